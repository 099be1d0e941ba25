#include "core/command_line.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "bmp/bmp_file.h"
#include "core/settings.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/platform.h"
#include "ui/console_helpers.h"
#include "ui/file_chooser.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Sign, digits with an optional fraction, an optional exponent; nothing else.
bool IsDecimalReal(const std::string& text) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t exponentDigits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  return i == text.size();
}

}  // namespace

double ParseZScale(const std::string& text) {
  if (!IsDecimalReal(text)) return 0.0;
  errno = 0;
  const double value = std::strtod(text.c_str(), nullptr);
  if (errno == ERANGE || !std::isfinite(value)) return 0.0;  // beyond the range of a real
  return value;
}

void ParseCommandLine(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return;
  if (arguments.front() == "?") ShowUsage();
  for (const std::string& argument : arguments) {
    if (argument.size() < 2) continue;
    // The first character is the marker and is not examined.
    const char letter = UpperCase(argument.substr(1, 1))[0];
    const std::string value = LimitText(UpperCase(argument.substr(2)));
    switch (letter) {
      case 'E': Settings.ExecuteMode = value; break;
      case 'I': Settings.InputName = value; break;
      case 'P': Settings.PatternName = value; break;
      case 'M': Settings.ColorMapName = value; break;
      case 'O': Settings.OutputName = value; break;
      case 'A': Settings.Algorithm = value; break;
      case 'V': Settings.ViewStyle = value; break;
      case 'Z': Settings.ZScale = ParseZScale(value); break;
      default: break;  // unknown letters, C among them, set nothing
    }
  }
}

void InitSettings(const std::vector<std::string>& arguments) {
  platform::SetBreakCheck(true);
  Settings.BeepToggle = true;
  Settings.DisplayFromHiding = false;
  Settings.InputName = "TORUS.BMP";
  Settings.PatternName = "PT1.BMP";
  Settings.ColorMapName = "MIR1.MAP";
  Settings.OutputName = "HIDDEN.BMP";
  Settings.ExecuteMode = "MENU";
  Settings.ZScale = 1.0;
  Settings.Algorithm = "LTR";
  Settings.ViewStyle = "NORMAL";
  ParseCommandLine(arguments);
  Settings.InputName = ExistingFileOrNul(Settings.InputName);
  Settings.PatternName = ExistingFileOrNul(Settings.PatternName);
  CheckPatternFile(Settings.PatternName);
  Settings.ColorMapName = ExistingFileOrNul(Settings.ColorMapName);
}

void ShowUsage() {
  platform::ClrScr();
  ShowBanner();
  for (const char* line : {
           "Usage: mirval30 [Option(s)]",
           "",
           "Options:",
           "? -- This help menu",
           "+e<ExecuteMode (MENU,BATCH)>",
           "+i<InputName (*.BMP)>",
           "+p<PatternName (*.BMP)>",
           "+c<ColorMapName (*.MAP)>",
           "+o<OutputName> (*.BMP)",
           "+z<Z-Scale (0..20)>",
           "+a<Algorithm (LTR,SYMM,RTL,LTR-EC,SYMM-EC,RTL-EC,LTR-ECX,THIMB,THIMB-H)>",
           "+v<ViewStyle (NORMAL,INVERT)>",
           "",
           "Example: mirval30 +imypic.bmp +ohidpic.bmp +vINVERT +aSYMM +eBATCH",
           "Does batch conversion of mypic.bmp to hidpic.bmp with symmetric, inverted",
           "view style and other options defaulted",
           "",
           // The defaults, whatever the command line says.
           "Default : +iTORUS.BMP +pPT1.BMP +cMIR1.MAP +oHIDDEN.BMP",
           "Settings: +eMENU +z1 +aLTR +vNORMAL",
       }) {
    platform::WriteLn(line);
  }
  platform::ReadKey();
  ShowHelp();
  throw platform::ProgramExit{0};
}
