/*
 * Runs the full-screen settings dialogs: each clears the screen, writes its explanation through
 * WriteLines, shows the current value and returns the new one. Numeric answers come through
 * read_number, fall back to the current value when they do not parse, and are then clamped to
 * their range. Single-key answers map to fixed names, with a default for any other key.
 * FormatZScale also gives the text the main menu shows on its Z-scale row.
 */
#include "ui/settings_dialogs.h"

#include <cstdio>
#include <initializer_list>

#include "core/settings.h"
#include "platform/console.h"
#include "ui/menu_support.h"
#include "ui/read_number.h"

namespace {

void WriteLines(std::initializer_list<const char*> lines) {
  for (const char* line : lines) platform::WriteLn(line);
}

}  // namespace

std::string FormatZScale(double zScale) {
  // The menu shows the value between column 64 and column 79.
  constexpr int kLongestFixed = 16;
  char text[400];  // any double in fixed notation
  std::snprintf(text, sizeof text, "%4.3f", zScale);
  // Fixed form can run to hundreds of characters: 12.5 gives "12.500", but 1E20 gives 25
  // characters and is rewritten as "1.000E+20".
  if (std::string_view(text).size() > kLongestFixed) std::snprintf(text, sizeof text, "%.3E", zScale);
  return text;
}

std::string ChooseOutputName(const std::string& current) {
  platform::ClrScr();
  WriteLines({"Choose Output FileName",
              "Filename NUL cancels DOS Output File Creation -- Screen still Visible"});
  platform::WriteLn("Current Output: " + FitText(current, kMaxTextLength));
  platform::Write("Output Filename (Default is HIDDEN.BMP): ");
  // Upper-cased, so a typed "nul" also means no output file.
  const std::string answer = UpperCase(platform::ReadLn());
  return answer.empty() ? std::string("HIDDEN.BMP") : answer;
}

double ChooseZScale(double current) {
  platform::ClrScr();
  WriteLines({"The Z-Scale Multiplier controls the apparent depth or 3D-ness of the picture",
              "It is used to enhance the quality of the hidden image",
              "Too much depth distorts the screen, too little makes images hard to see",
              "",
              "A setting of 20 gives maximum allowable depth",
              "  2.0 makes the pixture twice as high as the original",
              "  1.0 is the original depth of the file",
              "  0.5 makes the picture half as high as the original",
              "  0.0 makes everything flat",
              ""});
  platform::WriteLn("Current Z-Scale Setting: " + FormatZScale(current));
  platform::WriteLn();
  platform::Write("Set Z-Scale (0..20): ");
  // ReadReal takes forms such as "2E1", which gives 20, but refuses "inf" and hex.
  const std::optional<double> answer = ReadReal();
  // An answer that is not a number (or the end of the input) keeps the setting.
  if (!answer) return current;
  // Written as a negated test, so any answer not at least 0 becomes 0: -3 gives 0, 25 gives 20,
  // and 2.5 stays.
  if (!(*answer >= 0)) return 0;
  if (*answer > 20) return 20;
  return *answer;
}

std::string ChooseAlgorithm(const std::string& current) {
  platform::ClrScr();
  platform::WriteLn("Current Symmetry/Algorithm Setting: " + FitText(current, kMaxTextLength));
  WriteLines({"",
              "Possible Algorithms:",
              "(L)eft-To-Right LTR                  (1) LTR  w/ Error Correct",
              "(S)ymmetric     SYMM                 (2) SYMM w/ Error Correct",
              "(R)ight-To-Left RTL                  (3) RTL  w/ Error Correct",
              "(X)perimental LTR w/ Error Correct",
              "",
              "(T)himbleby/Inglis/Witten Method --- (H)idden Line Removal",
              "The TIW Hidden Line Removal is significantly slower",
              "",
              "*Error Correcting Modes Work Only Sometimes*",
              "Input and Pattern Dependent",
              "Best on \"smoothly varying\" pics and \"plasma-like\" pats",
              ""});
  platform::Write("Set New Algorithm (Default is LTR): ");
  // UpperKey lets lower-case keys count; a cursor or function key, 256 or more, reaches the
  // default.
  switch (UpperKey(ReadKeyPress())) {
    case 'S': return "SYMM";
    case 'R': return "RTL";
    case '1': return "LTR-EC";
    case '2': return "SYMM-EC";
    case '3': return "RTL-EC";
    case 'X': return "LTR-ECX";
    case 'T': return "THIMB";
    case 'H': return "THIMB-H";
    default: return "LTR";  // L, and every key without a meaning
  }
}

std::string ChooseViewStyle(const std::string& current) {
  platform::ClrScr();
  platform::WriteLn("Current Hidden View Style Setting: " + FitText(current, kMaxTextLength));
  WriteLines({"", "(N)ormal", "(I)nverted", ""});
  platform::Write("Set New Hidden View Style (Default is NORMAL): ");
  return UpperKey(ReadKeyPress()) == 'I' ? "INVERT" : "NORMAL";
}

int16_t ChooseRepeatScale(int16_t current, int16_t patternWidth) {
  platform::ClrScr();
  WriteLines({"The Repeat Scale Factor controls the apparent distance of the picture",
              "A large setting gives maximum distance, small brings it closer",
              "A good setting has the hidden image indicators about an inch apart",
              "However, images can be seen from about a 1/4 inch to about 2 1/2 inches",
              "Setting the scale to less than maximum will chop out parts of the pattern",
              ""});
  platform::WriteLn("Current Repeat Scale Setting: " + std::to_string(current));
  platform::WriteLn();
  // The prompt shows the real upper bound, which is the pattern's width and not a fixed number.
  platform::Write("Set Repeat Scale (10.." + std::to_string(patternWidth) + "): ");
  const std::optional<int16_t> answer = ReadInteger16();
  // An answer that is not a 16-bit number (or the end of the input) keeps the setting.
  if (!answer) return current;
  // With a pattern 300 wide: 5 gives 10, 400 gives 300, and 150 stays; 40000 is not a 16-bit
  // number and keeps the current value.
  int16_t n = *answer;
  if (n < 10) n = 10;
  if (n > patternWidth) n = patternWidth;  // last: a pattern narrower than 10 gives its width
  return n;
}
