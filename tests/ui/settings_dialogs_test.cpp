/*
 * Tests the single-value dialogs one at a time on a headless console. Each call draws its
 * explanation, reads scripted keys, and returns the new value, with the current value passed in as
 * the fallback for bad or missing input. The dialogs that read a single key must swallow a cursor
 * key's whole sequence, which ExpectNothingLeft checks after each case.
 */
#include "ui/settings_dialogs.h"

#include <gtest/gtest.h>

#include "core/settings.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/platform.h"

namespace {

std::string Row(int row) { return platform::ConsoleScreen().RowText(row); }

// The scan code of a cursor key must not stay behind as a key of its own
// (72, the second code of Up, is 'H'): once the script has ended, the next
// read gives Esc.
void ExpectNothingLeft(const char* what) {
  // Reads after the script is spent give Esc, so anything else is a byte left over from the
  // previous key.
  EXPECT_EQ(platform::ReadKey(), platform::kKeyEsc) << what << ": a code was left in the queue";
}

TEST(ChooseZScale, ClampsToZeroTwentyAndKeepsTheSettingForANonNumber) {
  struct Case {
    const char* keys;
    double expected;
    const char* what;
  };
  // The value is clamped to [0, 20]. Only the line's first word is parsed, and it must be a whole
  // number: "1.5 and more" gives 1.5, but "1x" is refused. 1e999 overflows a double and is
  // refused, blank lines are skipped, and any refusal or the end of input returns the 1.5 passed
  // in.
  const Case cases[] = {
      {"-3\r", 0.0, "below 0"},
      {"25\r", 20.0, "above 20"},
      {"20\r", 20.0, "20 is valid"},
      {"0\r", 0.0, "0 is valid"},
      {"0.25\r", 0.25, "fraction"},
      {"2E1\r", 20.0, "exponent"},
      {"1.5 and more\r", 1.5, "the rest of the line is dropped"},
      {"\r\r  3\r", 3.0, "empty lines are skipped"},
      {"-0.001\r", 0.0, "just below 0"},
      {"20.001\r", 20.0, "just above 20"},
      {"abc\r", 1.5, "not a number: the setting stays"},
      {"1x\r", 1.5, "trailing junk: the setting stays"},
      {"1e999\r", 1.5, "beyond a real: the setting stays"},
      {"", 1.5, "the input has ended: the setting stays"},
  };
  for (const Case& c : cases) {
    platform::StartHeadless(c.keys);
    EXPECT_EQ(ChooseZScale(1.5), c.expected) << c.what;
  }
}

TEST(ChooseZScale, ScreenShowsTheCurrentValueAndEnterAloneKeepsThePromptWaiting) {
  platform::StartHeadless("\r0.5\r");
  // Row 11 shows the value passed in, formatted with three decimals.
  EXPECT_EQ(ChooseZScale(1.5), 0.5);
  EXPECT_EQ(Row(1), "The Z-Scale Multiplier controls the apparent depth or 3D-ness of the picture");
  EXPECT_EQ(Row(4), "");
  EXPECT_EQ(Row(6), "  2.0 makes the pixture twice as high as the original");
  EXPECT_EQ(Row(9), "  0.0 makes everything flat");
  EXPECT_EQ(Row(11), "Current Z-Scale Setting: 1.500");
  EXPECT_EQ(Row(13), "Set Z-Scale (0..20):");  // the empty answer moved the cursor down
  EXPECT_EQ(Row(14), "0.5");
}

TEST(FormatZScale, ThreeDecimalsAtLeastFourCharacters) {
  // Fixed form with three decimals is used while it fits in 16 characters. "123456789012.000" is
  // exactly 16, but -1234567890123.000 would take 18 and switches to exponent form, still with
  // three decimals.
  const std::pair<double, const char*> cases[] = {
      {1.0, "1.000"}, {0.5, "0.500"}, {20.0, "20.000"}, {0.25, "0.250"}, {0.0, "0.000"},
      {-15.0, "-15.000"}, {0.0005, "0.001"}, {123456789012.0, "123456789012.000"},
      // Too long for the 16 columns of its place on the menu row.
      {1e300, "1.000E+300"}, {-1234567890123.0, "-1.235E+12"},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(FormatZScale(value), expected) << value;
}

TEST(ChooseRepeatScale, RaisesToTenThenLowersToThePatternWidth) {
  struct Case {
    int16_t width;
    const char* keys;
    int16_t expected;
    const char* what;
  };
  // The raise to 10 runs first and the lowering to the width last, so a width under 10 always
  // wins: width 8 with input 3 goes to 10, then 8. Input must parse as a 16-bit integer, so 40000
  // and 6.5 keep the 42 passed in, while -32768 parses and is raised to 10.
  const Case cases[] = {
      {100, "5\r", 10, "below 10"},
      {100, "150\r", 100, "above the width"},
      {100, "64\r", 64, "inside"},
      {100, "10\r", 10, "10 is valid"},
      {100, "100\r", 100, "the width is valid"},
      {100, "-32768\r", 10, "the smallest 16-bit number"},
      {0, "50\r", 0, "width 0: the width wins"},
      {0, "5\r", 0, "width 0, below 10"},
      {8, "50\r", 8, "narrow pattern"},
      {8, "3\r", 8, "narrow pattern, below 10: the upper clamp comes last"},
      {100, "40000\r", 42, "not a 16-bit number: the setting stays"},
      {100, "6.5\r", 42, "not an integer: the setting stays"},
      {100, "", 42, "the input has ended: the setting stays"},
  };
  for (const Case& c : cases) {
    platform::StartHeadless(c.keys);
    EXPECT_EQ(ChooseRepeatScale(42, c.width), c.expected) << c.what;
  }
}

TEST(ChooseRepeatScale, PromptNamesTheRange) {
  // The prompt's range runs from 10 to the width passed in, and the answer echoes on the prompt
  // row.
  platform::StartHeadless("64\r");
  ChooseRepeatScale(42, 100);
  EXPECT_EQ(Row(1), "The Repeat Scale Factor controls the apparent distance of the picture");
  EXPECT_EQ(Row(5), "Setting the scale to less than maximum will chop out parts of the pattern");
  EXPECT_EQ(Row(7), "Current Repeat Scale Setting: 42");
  EXPECT_EQ(Row(9), "Set Repeat Scale (10..100): 64");
}

TEST(ChooseAlgorithm, EachKeyNamesItsAlgorithmAndEveryOtherKeyGivesLtr) {
  // Letter keys match in either case. Any other key, Esc, Enter and the end of input all give LTR
  // rather than keeping the RTL passed in.
  const std::pair<const char*, const char*> cases[] = {
      {"L", "LTR"},      {"s", "SYMM"},    {"r", "RTL"},         {"1", "LTR-EC"},   {"2", "SYMM-EC"},
      {"3", "RTL-EC"},   {"x", "LTR-ECX"}, {"t", "THIMB"},       {"h", "THIMB-H"},  {"H", "THIMB-H"},
      {"\x1b", "LTR"},   {"\r", "LTR"},    {"4", "LTR"},         {"q", "LTR"},
      {"\x1b[A", "LTR"},  // Up: its second code 72 is 'H', which must not count
      {"", "LTR"},        // the input has ended
  };
  for (const auto& [keys, expected] : cases) {
    platform::StartHeadless(keys);
    EXPECT_EQ(ChooseAlgorithm("RTL"), expected) << keys;
    ExpectNothingLeft(keys);
  }
  // These rows come from the last case's screen; the current-setting line shows the argument.
  EXPECT_EQ(Row(1), "Current Symmetry/Algorithm Setting: RTL");
  EXPECT_EQ(Row(4), "(L)eft-To-Right LTR                  (1) LTR  w/ Error Correct");
  EXPECT_EQ(Row(9), "(T)himbleby/Inglis/Witten Method --- (H)idden Line Removal");
  EXPECT_EQ(Row(14), "Best on \"smoothly varying\" pics and \"plasma-like\" pats");
  EXPECT_EQ(Row(16), "Set New Algorithm (Default is LTR):");
}

TEST(ChooseViewStyle, OnlyIInverts) {
  const std::pair<const char*, const char*> cases[] = {
      {"i", "INVERT"}, {"I", "INVERT"}, {"n", "NORMAL"}, {"N", "NORMAL"},
      {"\r", "NORMAL"}, {"\x1b", "NORMAL"}, {"\x1b[B", "NORMAL"}, {"", "NORMAL"},
  };
  for (const auto& [keys, expected] : cases) {
    platform::StartHeadless(keys);
    EXPECT_EQ(ChooseViewStyle("INVERT"), expected) << keys;
    ExpectNothingLeft(keys);
  }
  EXPECT_EQ(Row(1), "Current Hidden View Style Setting: INVERT");
  EXPECT_EQ(Row(3), "(N)ormal");
  EXPECT_EQ(Row(4), "(I)nverted");
  EXPECT_EQ(Row(6), "Set New Hidden View Style (Default is NORMAL):");
}

TEST(ChooseOutputName, UpperCasedLineOrHiddenBmp) {
  // The edited line is upper-cased: Backspace removes the b, so "ab\bc.bmp" gives AC.BMP. No
  // extension is added. An empty line or the end of input gives HIDDEN.BMP, not the current
  // OLD.BMP.
  const std::pair<const char*, const char*> cases[] = {
      {"\r", "HIDDEN.BMP"},       {"nul\r", "NUL"},         {"out.bmp\r", "OUT.BMP"},
      {"noext\r", "NOEXT"},       {"ab\bc.bmp\r", "AC.BMP"},  // Backspace edits
      {"", "HIDDEN.BMP"},         // the input has ended
  };
  for (const auto& [keys, expected] : cases) {
    platform::StartHeadless(keys);
    EXPECT_EQ(ChooseOutputName("OLD.BMP"), expected) << keys;
  }
  // Only the returned name is upper-cased; the echo on row 4 keeps the typed case.
  platform::StartHeadless("out.bmp\r");
  ChooseOutputName("OLD.BMP");
  EXPECT_EQ(Row(1), "Choose Output FileName");
  EXPECT_EQ(Row(2), "Filename NUL cancels DOS Output File Creation -- Screen still Visible");
  EXPECT_EQ(Row(3), "Current Output: OLD.BMP");
  EXPECT_EQ(Row(4), "Output Filename (Default is HIDDEN.BMP): out.bmp");  // the echo as typed
}

}  // namespace
