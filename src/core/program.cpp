#include "core/program.h"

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
  int exitCode = 0;
  if (Settings.InputName == kNoFile || Settings.PatternName == kNoFile) {
    ReportMissingFile("Necessary");
    exitCode = kExitFileMissing;
  } else {
    platform::ClrScr();
    ShowBanner();
    platform::WriteLn("Hiding: " + Settings.InputName + " w/ " + Settings.PatternName + " --> " +
                      Settings.OutputName + " <-- " + Settings.ColorMapName);
    platform::WriteLn("      Lines to Process");
    const HideOutcome outcome = HideImage(Settings.InputName, Settings.PatternName, Settings.OutputName);
    if (outcome != HideOutcome::kHidden) exitCode = kExitNothingHidden;
  }
  platform::RestoreStartTextMode();
  return exitCode;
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
  if (Settings.ExecuteMode == "BATCH") {
    platform::WriteLn();
    platform::WriteLn("Hidden: " + Settings.InputName + " w/ " + Settings.PatternName + " -> " +
                      Settings.OutputName + " <- " + Settings.ColorMapName);
  }
  platform::WriteLn();
  platform::WriteLn("Back in the System...");
  return exitCode;
}
