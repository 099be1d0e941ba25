#include "ui/console_helpers.h"

#include <string>

#include "core/settings.h"
#include "platform/console.h"

namespace {
constexpr uint8_t kHorizontalLine = 196;  // box-drawing character of code page 437
}

void Beep() {
  if (!Settings.BeepToggle) return;
  platform::Sound(1000);
  // Without a sound to wait for (output to a pipe or a file), a batch run
  // need not pause.
  if (platform::ToneAudible()) platform::Delay(50);
  platform::NoSound();
}

void WriteColored(std::string_view text, int color) {
  const std::string copy(text);  // the caller may change its text meanwhile
  platform::TextColor(color);
  platform::Write(copy);
  platform::TextColor(kColorWhite);
}

void ShowBanner() {
  platform::TextColor(kColorLightBlue);
  std::string title = "MIRVAL v3.0";
  title.resize(80, ' ');  // a full row: the cursor wraps by itself
  platform::Write(title);
  platform::WriteLn("MIRVAL AutoStereogram");
  platform::Write(std::string(80, static_cast<char>(kHorizontalLine)));
  platform::TextColor(kColorWhite);
}

void ShowHelp() {
  platform::ClrScr();
  ShowBanner();
  platform::WriteLn("Help Information:");
  platform::WriteLn("----------------");
  platform::WriteLn("How to use MIRVAL, see MIRVAL.DOC");
}
