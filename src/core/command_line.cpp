/*
 * Builds the start-up Settings: InitSettings writes the defaults, ParseCommandLine overwrites them
 * from the arguments, and then each file name is passed through ExistingFileOrNul and the pattern
 * is checked. The usage text lives in two tables of lines. ShowUsage writes them to the console,
 * and HelpText joins them into the --help text with two extra lines between them. ShowUsage ends
 * by throwing ProgramExit, which main catches.
 */
#include "core/command_line.h"

#include <algorithm>

#include "bmp/bmp_file.h"
#include "core/settings.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/platform.h"
#include "ui/console_helpers.h"
#include "ui/file_chooser.h"
#include "ui/menu_support.h"
#include "ui/read_number.h"

namespace {

// The usage screen below the banner; --help prints the same lines.
constexpr const char* kUsageOptionLines[] = {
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
};
// The example and default lines follow the option lines both on the usage screen and in the --help
// text.
constexpr const char* kUsageExampleLines[] = {
    "",
    "Example: mirval30 +imypic.bmp +ohidpic.bmp +vINVERT +aSYMM +eBATCH",
    "Does batch conversion of mypic.bmp to hidpic.bmp with symmetric, inverted",
    "view style and other options defaulted",
    "",
    // The defaults, whatever the command line says.
    "Default : +iTORUS.BMP +pPT1.BMP +cMIR1.MAP +oHIDDEN.BMP",
    "Settings: +eMENU +z1 +aLTR +vNORMAL",
};

// The --help and --version lines sit between the two tables, so they appear only in this text and
// not on the usage screen.
std::string HelpText() {
  std::string text = "MIRVAL v3.0\nMIRVAL AutoStereogram\n\n";
  for (const char* line : kUsageOptionLines) text += std::string(line) + "\n";
  text += "--help -- This text\n";
  text += "--version -- The version\n";
  for (const char* line : kUsageExampleLines) text += std::string(line) + "\n";
  text += "\nHow to use MIRVAL, see MIRVAL.DOC or the manual page mirval30(1)\n";
  return text;
}

}  // namespace

// "+z2.5" gives 2.5, while "+zX" or an empty value gives 0.0 rather than leaving the default.
double ParseZScale(const std::string& text) { return ParseDecimalReal(text).value_or(0.0); }

std::optional<std::string> StandardOptionText(const std::vector<std::string>& arguments) {
  // Only the first match counts: "--version --help" prints the version alone.
  const auto first = std::find_if(arguments.begin(), arguments.end(),
                                  [](const std::string& a) { return a == "--help" || a == "--version"; });
  if (first == arguments.end()) return std::nullopt;
  if (*first == "--version") return std::string("MIRVAL 3.0\n");
  return HelpText();
}

void ParseCommandLine(const std::vector<std::string>& arguments) {
  // With no arguments every default set by InitSettings stays.
  if (arguments.empty()) return;
  // "?" is honoured only as the first argument, and ShowUsage does not return. A later "?" is one
  // character long and is skipped below.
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
      case 'M':  // the letter that has always set the colour map
      case 'C':  // the letter the usage screen shows
        Settings.ColorMapName = value;
        break;
      case 'O': Settings.OutputName = value; break;
      case 'A': Settings.Algorithm = value; break;
      case 'V': Settings.ViewStyle = value; break;
      // The Z value goes through ParseZScale; every other value is stored as text.
      case 'Z': Settings.ZScale = ParseZScale(value); break;
      default: break;  // unknown letters set nothing
    }
  }
}

// The order matters: defaults first, so options override them, and the file checks last, so they
// apply to the names the options chose.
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
  // Checks the name left after the existence check, so the pattern is measured only once that
  // check has been made.
  CheckPatternFile(Settings.PatternName);
  Settings.ColorMapName = ExistingFileOrNul(Settings.ColorMapName);
}

void ShowUsage() {
  platform::ClrScr();
  ShowBanner();
  for (const char* line : kUsageOptionLines) platform::WriteLn(line);
  for (const char* line : kUsageExampleLines) platform::WriteLn(line);
  ReadKeyPress();
  ShowHelp();
  // Leaves through the exception main catches, which stops the platform and returns exit code 0.
  throw platform::ProgramExit{0};
}
