/*
 * Tests for the command-line parser and for settings start-up, both of which write into the global
 * Settings record. ParseCommandLine reads arguments made of any marker character, a letter and a
 * value, and upper-cases each value. InitSettings also checks that the named files exist,
 * replacing missing ones with NUL, and reads the pattern's width. The usage screen waits for a key
 * and then throws ProgramExit, so any test that reaches it first scripts a key through
 * StartHeadless.
 */
#include "core/command_line.h"

#include <gtest/gtest.h>

#include "core/settings.h"
#include "platform/console.h"
#include "platform/platform.h"
#include "test_support.h"

namespace {

TEST(ParseCommandLine, OptionsSetTheirFields) {
  struct Case {
    std::vector<std::string> arguments;
    const char* what;
    std::function<bool(const SettingsRecord&)> holds;
  };
  const Case cases[] = {
      {{"+asymm", "+vinvert", "+eBATCH"}, "values are upper-cased",
       [](auto& s) { return s.Algorithm == "SYMM" && s.ViewStyle == "INVERT" && s.ExecuteMode == "BATCH"; }},
      {{"-iPIC.BMP"}, "any marker character works", [](auto& s) { return s.InputName == "PIC.BMP"; }},
      {{"/pp.bmp"}, "slash too", [](auto& s) { return s.PatternName == "P.BMP"; }},
      {{"+iA.BMP", "+iB.BMP"}, "a later option wins", [](auto& s) { return s.InputName == "B.BMP"; }},
      {{"+cmy.map"}, "C, as the usage screen shows, sets the colour map",
       [](auto& s) { return s.ColorMapName == "MY.MAP"; }},
      {{"+mMY.MAP"}, "M sets the colour map", [](auto& s) { return s.ColorMapName == "MY.MAP"; }},
      {{"+mA.MAP", "-cB.MAP"}, "C and M are one option: the later wins",
       [](auto& s) { return s.ColorMapName == "B.MAP"; }},
      {{"--help", "--version"}, "the long options set nothing here",
       [](auto& s) { return s.ExecuteMode == "MENU" && s.InputName == "TORUS.BMP"; }},
      {{"+ohid.bmp"}, "output", [](auto& s) { return s.OutputName == "HID.BMP"; }},
      {{"+z2.5"}, "Z decimal", [](auto& s) { return s.ZScale == 2.5; }},
      {{"+z35"}, "Z not limited to 0..20", [](auto& s) { return s.ZScale == 35; }},
      {{"+zabc"}, "Z letters give 0", [](auto& s) { return s.ZScale == 0.0; }},
      {{"+z"}, "Z without a value gives 0", [](auto& s) { return s.ZScale == 0.0; }},
      {{"+z-1.5e1"}, "Z sign and exponent", [](auto& s) { return s.ZScale == -15; }},
      {{"+z1e999"}, "Z beyond the range of a real gives 0", [](auto& s) { return s.ZScale == 0.0; }},
      {{"+z.5"}, "Z leading point", [](auto& s) { return s.ZScale == 0.5; }},
      {{"+z1.2.3"}, "Z malformed", [](auto& s) { return s.ZScale == 0.0; }},
      {{"+xFOO", "+"}, "unknown letters and short arguments set nothing",
       [](auto& s) { return s.InputName == "TORUS.BMP" && s.ExecuteMode == "MENU"; }},
      {{"+eBATCH", "?"}, "? after the first argument sets nothing",
       [](auto& s) { return s.ExecuteMode == "BATCH"; }},
      {{"+i" + std::string(300, 'a')}, "texts keep at most 255 characters",
       [](auto& s) { return s.InputName.size() == 255; }},
  };
  for (const Case& c : cases) {
    // Settings is global and a parse overwrites only the fields its options name, so each case
    // starts from a fresh record or the previous case would leak into it.
    Settings = SettingsRecord{};
    ParseCommandLine(c.arguments);
    EXPECT_TRUE(c.holds(Settings)) << c.what;
  }
}

TEST(ParseCommandLine, QuestionMarkFirstShowsUsageAndEnds) {
  // The scripted key answers the usage screen's wait for a key before it ends the program.
  platform::StartHeadless("k");
  Settings = SettingsRecord{};
  Settings.InputName = "SOMETHING.BMP";
  // The usage path leaves by throwing ProgramExit, so catching it lets the test go on to inspect
  // the console.
  try {
    ParseCommandLine({"?", "+eBATCH"});
    FAIL() << "the usage screen ends the program";
  } catch (const platform::ProgramExit& exit) {
    EXPECT_EQ(exit.code, 0);
  }
  // The help screen stays on the console after the key.
  const platform::TextScreen& screen = platform::ConsoleScreen();
  EXPECT_EQ(screen.RowText(4), "Help Information:");
  EXPECT_EQ(screen.RowText(6), "How to use MIRVAL, see MIRVAL.DOC");
  // Only a first-place "?" shows the usage, and parsing stops there: the later "+eBATCH" is never
  // applied, so the mode stays MENU.
  EXPECT_EQ(Settings.ExecuteMode, "MENU");
}

TEST(InitSettings, MissingFilesBecomeNulAndThePatternWidthIsRead) {
  testing_support::ScratchDirectory dir;
  std::vector<uint8_t> pattern(60, 0);
  // Byte 18 is the low byte of the little-endian BMP width field, so this otherwise zero 60-byte
  // file reports a width of 100.
  pattern[18] = 100;
  testing_support::WriteBytes("pt1.bmp", pattern);
  // Written in mixed case, yet the name is reported as TORUS.BMP, so the lookup ignores case.
  testing_support::WriteBytes("Torus.BMP", pattern);
  platform::StartHeadless();
  // MY.MAP does not exist yet, so +m leaves the colour map as NUL.
  InitSettings({"+mMY.MAP"});
  EXPECT_EQ(Settings.InputName, "TORUS.BMP");
  EXPECT_EQ(Settings.PatternName, "PT1.BMP");
  EXPECT_EQ(Settings.PatternWidth, 100);
  // The repeat scale starts equal to the pattern width that was read.
  EXPECT_EQ(Settings.RepeatScale, 100);
  EXPECT_EQ(Settings.ColorMapName, "NUL");
  EXPECT_EQ(Settings.OutputName, "HIDDEN.BMP");

  // The map is created in lower case, and +cMY.MAP still finds it.
  testing_support::WriteText("my.map", "0 0 0\r\n");
  platform::StartHeadless();
  InitSettings({"+cMY.MAP"});
  EXPECT_EQ(Settings.ColorMapName, "MY.MAP") << "+c names an existing colour map";
  // A second call on the same run turns a missing map back into NUL, even though the previous call
  // had set MY.MAP.
  InitSettings({"+cNONE.MAP"});
  EXPECT_EQ(Settings.ColorMapName, "NUL") << "+c names a missing colour map";

  // The key answers the error message; the message names NUL, the value already put in place of
  // NOPE.BMP, and the width falls to 0.
  platform::StartHeadless("k");
  InitSettings({"+pNOPE.BMP"});
  EXPECT_EQ(Settings.PatternName, "NUL");
  EXPECT_EQ(platform::ConsoleScreen().RowText(1), "NUL is not a BMP File");
  EXPECT_EQ(Settings.PatternWidth, 0);
}

}  // namespace
