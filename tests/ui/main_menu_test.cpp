/*
 * Drives the main menu on a headless console. DrawMainMenu paints the 25-row menu from the global
 * Settings and a free-space byte count. Each MainMenu call reads one command key, runs its dialog
 * or action, and returns, so a test calls it once per command and then checks Settings, the
 * screen, or the files in a scratch directory. Dialogs reached from the menu read the rest of the
 * scripted keys, and once the script ends every read gives Esc. Because the menu reads and writes
 * the shared global Settings, the fixture resets it before each case.
 */
#include "ui/main_menu.h"

#include <gtest/gtest.h>

#include "bmp/bmp_file.h"
#include "core/settings.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/platform.h"
#include "bmp_builder.h"
#include "test_support.h"

namespace {

using testing_support::ScratchDirectory;

// Row texts come back without trailing blanks: the banner's colour covers columns 1 to 80, but its
// row reads as just the title.
std::string Row(int row) { return platform::ConsoleScreen().RowText(row); }
int Attribute(int column, int row) { return platform::ConsoleScreen().Cell(column, row).attribute; }

// Every cell of columns [from, to] of `row` has `attribute`.
void ExpectColors(int row, int from, int to, int attribute, const char* what) {
  // The range is inclusive, and each wrong cell is reported with its column, so a field that
  // starts one column off shows exactly where.
  for (int column = from; column <= to; ++column) {
    EXPECT_EQ(Attribute(column, row), attribute) << what << " at column " << column << ", row " << row;
  }
}

class MainMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Settings is the global shared by the menu and every dialog, so each case starts from a
    // default record.
    Settings = SettingsRecord{};
    // Width and repeat scale 100 make the repeat-scale row read 100. They also let the repeat
    // dialog, whose upper clamp is the pattern width, accept values up to 100.
    Settings.PatternWidth = 100;
    Settings.RepeatScale = 100;
    platform::StartHeadless();
  }
};

TEST_F(MainMenuTest, DrawsEveryRowOfTheMenu) {
  // 1024000 bytes is exactly 1000 KB, the smallest amount that earns the Sufficient note; 999 KB
  // does not.
  DrawMainMenu(1024000);
  // Row 3 is 80 copies of the same byte, filling the whole row.
  const char* const expected[] = {
      "MIRVAL v3.0",
      "MIRVAL AutoStereogram",
      "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
      "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
      "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
      "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4",
      "See the file MIRVAL.DOC for more information",
      "",
      "(H)ide: Input w/ Pattern --> Output",
      "",
      "FILE OPTIONS                     PALETTE OPTIONS (when image displayed/hidden)",
      "(C)hange File Settings           *(W)hat-Height Analyze",
      "(D)isplay File on Screen         *(S)himmer  *(C)olor-Cycle",
      "(I)nfo about File                *These use Up/Down Arrows",
      "(G)enerate Standard Files        (0..8) Randomized",
      "(Q)uit Program                   (M)ap File Colors",
      "(?) Help                         (O)riginal File Colors",
      "                                 (R)eds (G)reens (B)lues",
      "                                 (H)eight-GrayScale (V)aried",
      "                                 (I)nverse current palette",
      "",
      "CURRENT FILE SETTINGS & HIDING OPTIONS   (B)eep Toggle: ON",
      "Input: TORUS.BMP                         (Z)-Scale Multiplier: 1.000",
      "Pattern: PT1.BMP                         (R)epeat Scale: 100",
      "Output: HIDDEN.BMP                       (A)lgo/Symmetry: LTR",
      "Color Map: MIR1.MAP                      (V)iew Style: NORMAL",
      "Free Disk Space: 1000 KB -- Sufficient for creating up to 1024x768 images",
      "",
  };
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(Row(row), expected[row - 1]) << "row " << row;
  // The cursor is left at the start of row 25, the line where refusals from the H command later
  // appear.
  EXPECT_EQ(platform::WhereX(), 1);
  EXPECT_EQ(platform::WhereY(), 25);

  // Labels use attribute 15, values 14, and the hotkey "(H)" 13. Drawing leaves the current text
  // attribute at 15.
  ExpectColors(1, 1, 80, 9, "banner");
  ExpectColors(6, 1, 3, 13, "(H)");
  ExpectColors(6, 4, 35, 15, "ide:");
  ExpectColors(8, 1, 78, 15, "plain text");
  ExpectColors(19, 42, 56, 15, "beep label");
  ExpectColors(19, 57, 58, 14, "ON");
  ExpectColors(20, 1, 7, 15, "input label");
  ExpectColors(20, 8, 16, 14, "input name");
  ExpectColors(20, 64, 68, 14, "Z-scale");
  ExpectColors(21, 58, 60, 14, "repeat scale");
  ExpectColors(22, 59, 61, 14, "algorithm");
  ExpectColors(23, 56, 61, 14, "view style");
  ExpectColors(24, 18, 21, 14, "free space");
  ExpectColors(24, 22, 73, 15, "sufficiency note");
  EXPECT_EQ(platform::TextAttr(), 15);
}

TEST_F(MainMenuTest, UnsetFilesAndOtherValuesShowTheirNotes) {
  Settings.InputName = "NUL";
  Settings.PatternName = "NUL";
  Settings.OutputName = "NUL";
  Settings.ColorMapName = "NUL";
  Settings.BeepToggle = false;
  Settings.ZScale = 0.5;
  Settings.RepeatScale = 0;
  Settings.Algorithm = "THIMB-H";
  Settings.ViewStyle = "INVERT";
  // -1 stands for a failed free-space query and shows as 0 KB with the low-space note.
  DrawMainMenu(-1);  // a failed query
  EXPECT_EQ(Row(19), "CURRENT FILE SETTINGS & HIDING OPTIONS   (B)eep Toggle: OFF");
  EXPECT_EQ(Row(20), "Input: NUL-->Need to Generate/Change     (Z)-Scale Multiplier: 0.500");
  EXPECT_EQ(Row(21), "Pattern: NUL-->Need to Generate/Change   (R)epeat Scale: 0");
  EXPECT_EQ(Row(22), "Output: NUL-->Will Not Create            (A)lgo/Symmetry: THIMB-H");
  EXPECT_EQ(Row(23), "Color Map: NUL-->Need to Generate/Change (V)iew Style: INVERT");
  EXPECT_EQ(Row(24), "Free Disk Space: 0 KB -- <1MB You may need more space");
  // A NUL name is followed by a note: Need to Generate/Change for the three inputs in attribute
  // 12, and Will Not Create for the output in attribute 10.
  ExpectColors(20, 8, 10, 14, "NUL");
  ExpectColors(20, 11, 36, 12, "input note");
  ExpectColors(21, 13, 38, 12, "pattern note");
  ExpectColors(22, 12, 29, 10, "output note");
  ExpectColors(23, 15, 40, 12, "colour map note");
  ExpectColors(24, 23, 53, 12, "low-space note");

  // 20, the top of the Z-scale range, widens the value to 6 characters, which still fits its
  // place.
  Settings.ZScale = 20;
  DrawMainMenu(0);
  EXPECT_EQ(Row(20), "Input: NUL-->Need to Generate/Change     (Z)-Scale Multiplier: 20.000");
}

TEST_F(MainMenuTest, FreeSpaceInKilobytesAndItsNote) {
  struct Case {
    int64_t bytes;
    const char* row;
  };
  // 1023999 / 1024 truncates to 999 KB, below the 1000 KB cut. 5 << 40 bytes is 5368709120 KB,
  // which is above the 32-bit maximum, so it shows as 2147483647 KB.
  const Case cases[] = {
      {1023999, "Free Disk Space: 999 KB -- <1MB You may need more space"},
      {1024000, "Free Disk Space: 1000 KB -- Sufficient for creating up to 1024x768 images"},
      {1023, "Free Disk Space: 0 KB -- <1MB You may need more space"},
      {-1, "Free Disk Space: 0 KB -- <1MB You may need more space"},
      {int64_t{5} << 40, "Free Disk Space: 2147483647 KB -- Sufficient for creating up to 1024x768 images"},
  };
  for (const Case& c : cases) {
    platform::StartHeadless();
    DrawMainMenu(c.bytes);
    EXPECT_EQ(Row(24), c.row) << c.bytes;
  }
  // FreeKilobytes keeps the sign and truncates toward zero, so -1 byte is 0 KB, which is what the
  // menu showed for -1.
  EXPECT_EQ(FreeKilobytes(-2048), -2);  // a signed division toward zero
  EXPECT_EQ(FreeKilobytes(-1025), -1);
  // 2199023255551 is the largest byte count that still divides to 2147483647 KB; one byte more
  // reaches 2^31 KB.
  EXPECT_EQ((int64_t{2147483647} << 10) + 1023, int64_t{2199023255551});
  EXPECT_EQ(FreeKilobytes(int64_t{2199023255551}), 2147483647);
}

TEST_F(MainMenuTest, LongValuesStayInTheirPlaces) {
  Settings.InputName = std::string(60, 'I');
  Settings.ColorMapName = std::string(255, 'C');
  Settings.Algorithm = std::string(255, 'A');
  Settings.ViewStyle = "LINE\nBREAK";
  Settings.ZScale = 1e300;
  DrawMainMenu(1024000);
  EXPECT_EQ(Row(1), "MIRVAL v3.0");  // nothing scrolled
  // Left values end by column 40 (33 columns after "Input: "), right values
  // by column 79: the start, "..." and the last third of what fits.
  EXPECT_EQ(Row(20), "Input: " + std::string(20, 'I') + "..." + std::string(10, 'I') +
                         " (Z)-Scale Multiplier: 1.000E+300");
  // Worked numbers: the input field has 33 columns, leaving 30 after "...", of which 10 come from
  // the end and 20 from the start. The algorithm value runs from column 59 to 79, which is 21
  // columns: 18 remain after "...", split 6 from the end and 12 from the start.
  EXPECT_EQ(Row(22), "Output: HIDDEN.BMP                       (A)lgo/Symmetry: " + std::string(12, 'A') +
                         "..." + std::string(6, 'A'));
  // "Color Map: " leaves columns 12 to 40, which is 29 columns, so 26 characters are split 18 and
  // 8. The newline in the view style is shown as '?' and moves nothing.
  EXPECT_EQ(Row(23), "Color Map: " + std::string(18, 'C') + "..." + std::string(8, 'C') +
                         " (V)iew Style: LINE?BREAK");
  EXPECT_EQ(Row(24), "Free Disk Space: 1000 KB -- Sufficient for creating up to 1024x768 images");
}

TEST_F(MainMenuTest, KeysChangeTheirSettings) {
  struct Case {
    const char* keys;
    const char* what;
    std::function<bool(const SettingsRecord&)> holds;
  };
  // Each key string is one command plus its dialog's answer. Z99 is clamped to 20 and r5 raised to
  // 10. "a2" picks SYMM-EC, and "co\r" takes the HIDDEN.BMP default. Esc or Q at the file-kind
  // list returns to the menu without quitting and without changing any name.
  const Case cases[] = {
      {"z2.5\r", "Z-scale", [](auto& s) { return s.ZScale == 2.5; }},
      {"Z99\r", "Z-scale clamped", [](auto& s) { return s.ZScale == 20; }},
      {"r64\r", "repeat scale", [](auto& s) { return s.RepeatScale == 64; }},
      {"r5\r", "repeat scale clamped", [](auto& s) { return s.RepeatScale == 10; }},
      {"a2", "algorithm", [](auto& s) { return s.Algorithm == "SYMM-EC"; }},
      {"Ah", "algorithm H", [](auto& s) { return s.Algorithm == "THIMB-H"; }},
      {"vi", "view style", [](auto& s) { return s.ViewStyle == "INVERT"; }},
      {"b", "beep", [](auto& s) { return !s.BeepToggle; }},
      {"co\r", "output name, empty line", [](auto& s) { return s.OutputName == "HIDDEN.BMP"; }},
      {"cOnul\r", "output name NUL", [](auto& s) { return s.OutputName == "NUL"; }},
      {"c\x1b", "Esc at the file kind",
       [](auto& s) { return s.OutputName == "OLD.BMP" && s.InputName == "TORUS.BMP"; }},
      {"cq", "Q at the file kind", [](auto& s) { return s.OutputName == "OLD.BMP"; }},
  };
  for (const Case& c : cases) {
    // TEST_F runs SetUp once per test, so the loop calls it again to give each case fresh
    // Settings. OutputName is then set to OLD.BMP so a case that leaves the name alone can be told
    // apart from one that sets HIDDEN.BMP.
    SetUp();
    Settings.OutputName = "OLD.BMP";
    platform::StartHeadless(c.keys);
    MainMenu();
    EXPECT_TRUE(c.holds(Settings)) << c.what;
    EXPECT_FALSE(Settings.QuitRequested) << c.what;
  }
}

TEST_F(MainMenuTest, KeysWithoutACommandChangeNothing) {
  // Palette keys, digits, a cursor key (its second code 72 is 'H') and a
  // function key: nothing happens, the next pass reads the next key.
  const char* cases[] = {"w", "s", "m", "o", "5", "\r", "\x1b[A", "\x1bOP", "c\x1b[Bq"};
  // In "c\x1b[Bq", c opens the file-kind list, Down is ignored there, and q leaves the list, so
  // the q appended below is the one that quits.
  for (const char* keys : cases) {
    SetUp();
    Settings.PatternName = "NUL";  // a stray H would report the missing file
    const SettingsRecord before = Settings;
    // The trailing q checks that the first pass used up every code of the key. A leftover second
    // code of a cursor key would be read as a command before the q, and a stray H would put the
    // missing-pattern report on row 25.
    platform::StartHeadless(std::string(keys) + "q");
    MainMenu();
    EXPECT_FALSE(Settings.QuitRequested) << keys;
    EXPECT_EQ(Row(25), "") << keys;
    MainMenu();
    EXPECT_TRUE(Settings.QuitRequested) << keys << ": the next key quits";
    Settings.QuitRequested = false;
    EXPECT_EQ(Settings.InputName, before.InputName) << keys;
    EXPECT_EQ(Settings.OutputName, before.OutputName) << keys;
    EXPECT_EQ(Settings.Algorithm, before.Algorithm) << keys;
  }
}

TEST_F(MainMenuTest, QuitKeys) {
  // For the empty script, keys[0] is the terminating zero, so the failure message prints 0. The
  // int cast prints control bytes as readable numbers.
  const char* cases[] = {"q", "Q", "\x1b", "\x03", ""};  // the end of the input reads as Esc
  for (const char* keys : cases) {
    SetUp();
    platform::StartHeadless(keys);
    MainMenu();
    EXPECT_TRUE(Settings.QuitRequested) << int(keys[0]);
  }
}

TEST_F(MainMenuTest, BreakCheckIsOffDuringAPassAndOnAfterIt) {
  // Ctrl-C inside a dialog is just a key while the pass runs.
  platform::SetBreakCheck(true);
  // "a" opens the algorithm dialog, where Ctrl-C arrives as an ordinary key that names no
  // algorithm. The result is LTR, no exception escapes, and break checking is on again after the
  // pass.
  platform::StartHeadless("a\x03");
  platform::SetBreakCheck(true);
  Settings.Algorithm = "RTL";
  EXPECT_NO_THROW(MainMenu());
  EXPECT_EQ(Settings.Algorithm, "LTR");
  EXPECT_TRUE(platform::BreakCheck());
}

TEST_F(MainMenuTest, MissingFilesAreReportedBelowTheMenuOrTheKindList) {
  struct Case {
    const char* keys;
    const char* unset;
    int row;
    const char* heading;
    const char* message;
  };
  const Case cases[] = {
      {"h", "pattern", 25, "MIRVAL v3.0", "Necessary File Missing -- Check CURRENT FILE SETTINGS"},
      {"H", "input", 25, "MIRVAL v3.0", "Necessary File Missing -- Check CURRENT FILE SETTINGS"},
      {"go", "input", 9, "Generate Standard Files:", "Necessary File Missing -- Check CURRENT FILE SETTINGS"},
      {"di", "input", 9, "Display File On-Screen:", "Input File Missing -- Check CURRENT FILE SETTINGS"},
      {"dp", "pattern", 9, "Display File On-Screen:", "Pattern File Missing -- Check CURRENT FILE SETTINGS"},
      {"do", "output", 9, "Display File On-Screen:", "Output File Missing -- Check CURRENT FILE SETTINGS"},
      {"dc", "map", 9, "Display File On-Screen:", "Color Map File Missing -- Check CURRENT FILE SETTINGS"},
      {"ii", "input", 9, "Information about File:", "Input File Missing -- Check CURRENT FILE SETTINGS"},
      {"Ip", "pattern", 9, "Information about File:", "Pattern File Missing -- Check CURRENT FILE SETTINGS"},
      {"iO", "output", 9, "Information about File:", "Output File Missing -- Check CURRENT FILE SETTINGS"},
      {"ic", "map", 9, "Information about File:", "Color Map File Missing -- Check CURRENT FILE SETTINGS"},
  };
  for (const Case& c : cases) {
    SetUp();
    // The conditional operator yields a reference to the chosen Settings field, so a single
    // assignment unsets whichever file the case names.
    const std::string unset = c.unset;
    (unset == "input" ? Settings.InputName
     : unset == "pattern" ? Settings.PatternName
     : unset == "output"  ? Settings.OutputName
                          : Settings.ColorMapName) = "NUL";
    platform::StartHeadless(c.keys);
    MainMenu();
    EXPECT_EQ(Row(1), c.heading) << c.keys;
    EXPECT_EQ(Row(c.row), c.message) << c.keys;
    // Attribute 140 covers exactly the message's length, starting at column 1.
    ExpectColors(c.row, 1, static_cast<int>(std::string(c.message).size()), 140, c.keys);
    EXPECT_FALSE(Settings.QuitRequested) << c.keys;
  }
}

TEST_F(MainMenuTest, NamedFilesThatAreNotThereAreReportedToo) {
  // An output not made yet, or a file deleted after it was chosen: reported
  // like an unset one instead of ending the session with a runtime error.
  ScratchDirectory dir;
  // The pattern is a real 6-pixel BMP and the colour map an empty file, so only the default input
  // TORUS.BMP and output HIDDEN.BMP are absent from the directory.
  testing_support::WriteBytes("PT1.BMP", testing_support::MakeBmp8({{1, 2, 3, 4, 5, 6}}));
  testing_support::WriteBytes("MIR1.MAP", {});
  const std::pair<const char*, const char*> cases[] = {
      {"do", "Output File Missing -- Check CURRENT FILE SETTINGS"},
      {"io", "Output File Missing -- Check CURRENT FILE SETTINGS"},
      {"di", "Input File Missing -- Check CURRENT FILE SETTINGS"},
      {"ii", "Input File Missing -- Check CURRENT FILE SETTINGS"},
      {"go", "Necessary File Missing -- Check CURRENT FILE SETTINGS"},
  };
  for (const auto& [keys, message] : cases) {
    SetUp();  // TORUS.BMP and HIDDEN.BMP are not in the directory
    platform::StartHeadless(keys);
    MainMenu();
    EXPECT_EQ(Row(9), message) << keys;
  }
  // Settings still hold the last SetUp's defaults, so H finds its input file missing, and no
  // output file is written.
  platform::StartHeadless("h");
  MainMenu();
  EXPECT_EQ(Row(25), "Necessary File Missing -- Check CURRENT FILE SETTINGS");
  EXPECT_FALSE(testing_support::Exists("HIDDEN.BMP"));
}

TEST_F(MainMenuTest, AHideThatWouldOverwriteItsInputsIsRefusedBeforeAnyScreenIsAskedFor) {
  ScratchDirectory dir;
  // All three inputs exist, so the output name is the only thing left to refuse. "torus.bmp"
  // counts as the same file as TORUS.BMP despite the different case.
  testing_support::WriteBytes("TORUS.BMP", testing_support::MakeBmp8({{0, 0, 9, 9, 0, 0, 0, 0}}));
  testing_support::WriteBytes("PT1.BMP", testing_support::MakeBmp8({{1, 2, 3, 4, 5, 6}}));
  testing_support::WriteText("MIR1.MAP", "4 8 12\r\n");
  struct Case {
    const char* keys;
    const char* output;
    int row;
    const char* heading;
    const char* message;
  };
  const Case cases[] = {
      {"h", "torus.bmp", 25, "MIRVAL v3.0", "The output torus.bmp would overwrite the depth map or the pattern"},
      {"go", "PT1.BMP", 9, "Generate Standard Files:", "The output PT1.BMP would overwrite the depth map or the pattern"},
      {"h", "MIR1.MAP", 25, "MIRVAL v3.0", "The output MIR1.MAP would overwrite the colour map"},
  };
  for (const Case& c : cases) {
    SetUp();
    // Pattern width and repeat scale are set to the 6-pixel pattern's width.
    Settings.PatternWidth = 6;
    Settings.RepeatScale = 6;
    Settings.OutputName = c.output;
    platform::StartHeadless(c.keys);
    MainMenu();
    // The menu (or the file-kind list) is still on the screen: no screen
    // dialog came first, and the refusal has a line of its own below it.
    EXPECT_EQ(Row(1), c.heading) << c.keys << " " << c.output;
    EXPECT_EQ(Row(c.row), c.message) << c.keys << " " << c.output;
    ExpectColors(c.row, 1, static_cast<int>(std::string(c.message).size()), 140, c.output);
  }
  // MIR1.MAP still has its 8 bytes ("4 8 12" plus CR LF), so the refused hide wrote nothing over
  // it.
  EXPECT_EQ(testing_support::ReadBytes("MIR1.MAP").size(), 8u);
}

TEST_F(MainMenuTest, FileKindChoiceIgnoresOtherKeys) {
  // SelectFileKind must drop the whole Down sequence, so the 'P' it returns is the script's last
  // byte; the read of Esc that follows confirms nothing else was left.
  platform::StartHeadless("xz9\x1b[BP");  // Down's second code is 80, 'P'
  platform::ClrScr();
  EXPECT_EQ(SelectFileKind(), 'P');
  EXPECT_EQ(Row(1), "Select a file:");
  EXPECT_EQ(Row(2), "--------------");
  EXPECT_EQ(Row(3), "(I)nput");
  EXPECT_EQ(Row(4), "(P)attern");
  EXPECT_EQ(Row(5), "(O)utput");
  EXPECT_EQ(Row(6), "(C)olor Map");
  EXPECT_EQ(platform::ReadKey(), platform::kKeyEsc) << "nothing left after the P";

  // Lower-case answers come back upper-cased, both Esc and the end of the script give 27, and 'q'
  // comes back as 'Q'.
  const std::pair<const char*, int> cases[] = {{"i", 'I'}, {"o", 'O'}, {"C", 'C'}, {"q", 'Q'}, {"\x1b", 27}, {"", 27}};
  for (const auto& [keys, expected] : cases) {
    platform::StartHeadless(keys);
    EXPECT_EQ(SelectFileKind(), expected) << keys;
  }
}

TEST_F(MainMenuTest, ChangeFileSettingsThroughTheChooser) {
  ScratchDirectory dir;
  using testing_support::WriteBytes;
  using testing_support::MakeBmp8;
  // The BMPs are 3, 12 and 37 pixels wide, so the width copied in by the pattern check shows which
  // file was chosen.
  WriteBytes("TORUS.BMP", MakeBmp8({{1, 2, 3}}));
  WriteBytes("PT1.BMP", MakeBmp8({std::vector<uint8_t>(12, 1)}));
  WriteBytes("PT2.BMP", MakeBmp8({std::vector<uint8_t>(37, 1)}));
  WriteBytes("MIR1.MAP", {});
  WriteBytes("MIR2.MAP", {});

  Settings.InputName = "NUL";
  // The keys mean change, input kind, then Enter on the first entry. The *.BMP list leaves out the
  // PT files, so TORUS.BMP comes first.
  platform::StartHeadless("ci\r");
  MainMenu();
  EXPECT_EQ(Settings.InputName, "TORUS.BMP");

  // The pattern list holds PT1.BMP then PT2.BMP, and Right selects PT2.BMP. Choosing a pattern
  // copies its width into both PatternWidth and RepeatScale.
  platform::StartHeadless("cp\x1b[C\r");
  MainMenu();
  EXPECT_EQ(Settings.PatternName, "PT2.BMP");
  EXPECT_EQ(Settings.PatternWidth, 37);  // the pattern check read the new width
  EXPECT_EQ(Settings.RepeatScale, 37);

  platform::StartHeadless("cc\x1b[C\r");
  MainMenu();
  EXPECT_EQ(Settings.ColorMapName, "MIR2.MAP");

  // The first C opens change and the second picks the colour map. 'w' then types mir1, which gets
  // .MAP from that list's mask.
  platform::StartHeadless("CCwmir1\r");
  MainMenu();
  EXPECT_EQ(Settings.ColorMapName, "MIR1.MAP");

  // Esc in the pattern list unsets the pattern; the check says so and waits.
  platform::StartHeadless("cp\x1b" "k");
  MainMenu();
  EXPECT_EQ(Settings.PatternName, "NUL");
  EXPECT_EQ(Row(1), "NUL is not a BMP File");
  // With the pattern unset, width and repeat scale fall to 0. The redrawn menu shows both the note
  // and the 0.
  EXPECT_EQ(Settings.PatternWidth, 0);
  EXPECT_EQ(Settings.RepeatScale, 0);
  DrawMainMenu(1024000);
  EXPECT_EQ(Row(21), "Pattern: NUL-->Need to Generate/Change   (R)epeat Scale: 0");
}

// The dialog shows MINE.BMP, but Enter alone gives HIDDEN.BMP rather than keeping the current
// name.
TEST_F(MainMenuTest, OutputNameDialogShowsTheCurrentName) {
  Settings.OutputName = "MINE.BMP";
  platform::StartHeadless("co\r");
  MainMenu();
  EXPECT_EQ(Row(3), "Current Output: MINE.BMP");
  EXPECT_EQ(Settings.OutputName, "HIDDEN.BMP");
}

TEST_F(MainMenuTest, HelpWaitsForAKey) {
  // The 'b' is used up by the help screen's wait, so BeepToggle stays on.
  platform::StartHeadless("?b");
  MainMenu();
  EXPECT_EQ(Row(4), "Help Information:");
  EXPECT_EQ(Row(6), "How to use MIRVAL, see MIRVAL.DOC");
  EXPECT_TRUE(Settings.BeepToggle) << "the key after the help screen is no command";
}

TEST_F(MainMenuTest, HideMakesTheOutputFile) {
  ScratchDirectory dir;
  using testing_support::WriteBytes;
  using testing_support::MakeBmp8;
  // An 8 by 2 depth map and a 6 by 2 pattern, one byte per pixel.
  WriteBytes("DEPTH.BMP", MakeBmp8({{0, 0, 9, 9, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}}));
  WriteBytes("PT1.BMP", MakeBmp8({{1, 2, 3, 4, 5, 6}, {6, 5, 4, 3, 2, 1}}));
  Settings.InputName = "DEPTH.BMP";
  Settings.OutputName = "OUT.BMP";
  platform::StartHeadless("h");
  // The pattern check reads PT1.BMP's width, 6, into RepeatScale before the hide; the ASSERT stops
  // here if it did not.
  CheckPatternFile(Settings.PatternName);
  ASSERT_EQ(Settings.RepeatScale, 6);
  MainMenu();  // the palette commands end with the end of the script
  const std::vector<uint8_t> out = testing_support::ReadBytes("OUT.BMP");
  // 54 header bytes plus 1024 for a 256-entry palette of 4 bytes, then 2 rows of 8 bytes. 8 is a
  // multiple of 4, so the rows need no padding.
  ASSERT_EQ(out.size(), 54u + 1024u + 2u * 8u);
  // Offset 18 is the start of the width field in the BMP info header; the output takes the depth
  // map's width.
  EXPECT_EQ(out[18], 8);  // the depth map's width
  EXPECT_FALSE(Settings.QuitRequested);

  // G, then O is the same command.
  std::filesystem::remove("OUT.BMP");
  // After the file is removed, G followed by O creates it again.
  platform::StartHeadless("gO");
  MainMenu();
  EXPECT_TRUE(testing_support::Exists("OUT.BMP"));
}

}  // namespace
