#include "ui/main_menu.h"

#include "platform/keyboard.h"
#include "ui/console_helpers.h"

void ReportMissingFile(const std::string& what) {
  WriteColored(what + " File Missing -- Check CURRENT FILE SETTINGS", kColorBlinkingLightRed);
  platform::ReadKey();
}
