#include "core/program.h"

#include <string>

#include "core/command_line.h"
#include "core/settings.h"
#include "display/graphics_screen.h"
#include "engine/hide_image.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/random.h"
#include "ui/console_helpers.h"
#include "ui/main_menu.h"

int RunBatch() {
  // A batch run is unattended: bytes on a piped standard input are data for
  // its waits, never a key (or a Ctrl-Break) that stops the hiding.
  platform::SetPipedInputCountsAsKey(false);
  if (Settings.InputName == kNoFile || Settings.PatternName == kNoFile) {
    ReportMissingFile("Necessary");
    platform::RestoreStartTextMode();
    return kExitFileMissing;
  }
  platform::ClrScr();
  ShowBanner();
  platform::WriteLn("Hiding: " + Settings.InputName + " w/ " + Settings.PatternName + " --> " +
                    Settings.OutputName + " <-- " + Settings.ColorMapName);
  platform::WriteLn("      Lines to Process");
  const HideResult result = HideImage(Settings.InputName, Settings.PatternName, Settings.OutputName);
  platform::RestoreStartTextMode();
  switch (result.outcome) {
    case HideOutcome::kHidden:
      return 0;
    case HideOutcome::kRefused:
      WriteColored(result.refusal, kColorBlinkingLightRed);
      platform::WriteLn();
      break;
    case HideOutcome::kStoppedByKey:
      platform::WriteLn("Stopped by a key: " + std::to_string(result.rowsWritten) + " of " +
                        std::to_string(result.rowsTotal) + " rows written to " + Settings.OutputName);
      break;
    case HideOutcome::kUndecodable:
      break;  // the reader said why
  }
  return kExitNothingHidden;
}

int RunProgram(const std::vector<std::string>& arguments) {
  platform::Randomize();
  InitSettings(arguments);
  int exitCode = 0;
  if (Settings.ExecuteMode == "BATCH") {
    // The end of a script must not stop the hiding: it only answers key waits.
    platform::SetExhaustedInputCountsAsKey(false);
    exitCode = RunBatch();
  }
  if (Settings.ExecuteMode == "MENU") {
    RegisterVideoDrivers();
    Settings.QuitRequested = false;
    platform::SetExhaustedInputCountsAsKey(true);
    while (!Settings.QuitRequested) MainMenu();
    // The closing line lands in the terminal's normal scrollback.
    platform::RestoreStartTextMode();
  }
  if (Settings.ExecuteMode == "BATCH" && exitCode == 0) {
    platform::WriteLn();
    platform::WriteLn("Hidden: " + Settings.InputName + " w/ " + Settings.PatternName + " -> " +
                      Settings.OutputName + " <- " + Settings.ColorMapName);
  }
  platform::WriteLn();
  platform::WriteLn("Back in the System...");
  return exitCode;
}
