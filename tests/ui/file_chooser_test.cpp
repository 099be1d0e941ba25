/*
 * Exercises ChooseFile, the full-screen list picker, and ExistingFileOrNul on a headless console.
 * Each test makes files in a scratch directory, queues keystrokes with platform::StartHeadless,
 * calls the function, and then checks the returned name and the text and attributes left in the
 * screen cells. Once the script is spent, every read gives Esc, so a short or empty script still
 * lets ChooseFile return. The list puts four right-aligned 20-column fields on each of rows 2 to
 * 24, which makes 92 entries a page; the numbers in the browsing cases come from that layout.
 */
#include "ui/file_chooser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/console.h"
#include "platform/platform.h"
#include "test_support.h"

namespace {

using testing_support::ScratchDirectory;
using testing_support::WriteText;

// Columns and rows are 1-based: the heading is row 1, and a 9-character name right-aligned in the
// first 20-column field starts at column 12.
std::string Row(int row) { return platform::ConsoleScreen().RowText(row); }
int Attribute(int column, int row) { return platform::ConsoleScreen().Cell(column, row).attribute; }

// Each file holds one byte; the chooser only looks at the names.
void MakeFiles(std::initializer_list<const char*> names) {
  for (const char* name : names) WriteText(name, "x");
}

// F001.BMP .. F<count>.BMP, in name order the same as in number order.
void MakeNumberedFiles(int count) {
  // The three-digit padding keeps every name 8 characters long, which is what the expected rows
  // assume: 12 blanks and 8 characters per 20-column field.
  for (int i = 1; i <= count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%03d.BMP", i);
    WriteText(name, "x");
  }
}

// With times 0 the result is empty.
std::string Repeat(const char* keys, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += keys;
  return out;
}

// Terminal escape sequences for the cursor and page keys; each is meant to count as one key press,
// not as Esc followed by letters.
constexpr const char* kUp = "\x1b[A";
constexpr const char* kDown = "\x1b[B";
constexpr const char* kRight = "\x1b[C";
constexpr const char* kLeft = "\x1b[D";
constexpr const char* kPgUp = "\x1b[5~";
constexpr const char* kPgDn = "\x1b[6~";

TEST(ChooseFile, InputListLeavesOutPatternFilesAndNamesStandRightAligned) {
  ScratchDirectory dir;
  // torus.bmp is stored in lower case but is listed and returned upper-cased. PT1.BMP and PT2.BMP
  // match *.BMP yet are absent from the list, and MIR1.MAP fails the extension, so the list has
  // one entry.
  MakeFiles({"torus.bmp", "PT1.BMP", "PT2.BMP", "MIR1.MAP"});

  platform::StartHeadless("\r");
  EXPECT_EQ(ChooseFile("*.BMP"), "TORUS.BMP");
  EXPECT_EQ(Row(1), "Choose File - Up,Down,Pg Up,Pg Down  -  (W) to write name");
  EXPECT_EQ(Attribute(1, 1), 9);
  EXPECT_EQ(Row(2), "           TORUS.BMP");  // columns 12 to 20
  EXPECT_EQ(Row(3), "");
  EXPECT_EQ(Attribute(12, 2), 14);  // the selection is highlighted

  // With the PT*.BMP mask both pattern files are listed. Right moves from the field ending at
  // column 20 to the one ending at column 40, so PT2.BMP starts at column 34 and PT1.BMP at column
  // 14.
  platform::StartHeadless(std::string(kRight) + "\r");
  EXPECT_EQ(ChooseFile("PT*.BMP"), "PT2.BMP");
  EXPECT_EQ(Row(2), "             PT1.BMP             PT2.BMP");
  EXPECT_EQ(Attribute(14, 2), 7);   // the old selection back in light grey
  EXPECT_EQ(Attribute(34, 2), 14);  // the new one yellow
}

TEST(ChooseFile, NothingToListGivesNul) {
  ScratchDirectory dir;
  MakeFiles({"PT1.BMP", "PT2.BMP"});
  // Both lists end up empty: the *.BMP list leaves out the two pattern files, and no .MAP file
  // exists. The "k" answers the Press any key prompt.
  const char* masks[] = {"*.BMP", "*.MAP"};  // only patterns; nothing at all
  for (const char* mask : masks) {
    platform::StartHeadless("k");
    EXPECT_EQ(ChooseFile(mask), "NUL") << mask;
    EXPECT_EQ(Row(1), std::string("No ") + mask + " files were found");
    EXPECT_EQ(Row(2), "Setting filename to \"NUL\"");
    EXPECT_EQ(Row(3), "Press any key");
  }
}

TEST(ChooseFile, BrowsingAHundredFiles) {
  ScratchDirectory dir;
  MakeNumberedFiles(100);
  struct Case {
    std::string keys;
    const char* expected;
    const char* what;
  };
  // Worked moves with 4 entries per row and 92 per page. Right, Right from F001 gives F003, and
  // Down adds 4 to give F007. From F004, 22 Downs reach F092, the page's last cell, so the extra
  // Right stays. PgDn from F013 would reach F105 and is clamped to F100. PgUp from F100 gives
  // F008. After PgDn to F093, Down gives F097, and a second Down would give F101, so it stays.
  const Case cases[] = {
      {"\r", "F001.BMP", "the first entry starts selected"},
      {std::string(kRight) + kRight + kDown + "\r", "F007.BMP", "right twice, one row down"},
      {std::string(kDown) + kUp + kUp + "\r", "F001.BMP", "up in the top row stays"},
      {std::string(kLeft) + "\r", "F001.BMP", "left at the first entry stays"},
      {Repeat(kRight, 3) + Repeat(kDown, 22) + kRight + "\r", "F092.BMP", "right at the page end stays"},
      {Repeat(kDown, 23) + "\r", "F089.BMP", "down in the bottom row stays"},
      {std::string(kPgDn) + "\r", "F093.BMP", "PgDn moves the selection 92 on"},
      {Repeat(kDown, 3) + kPgDn + "\r", "F100.BMP", "PgDn past the end: the last entry"},
      {std::string(kPgDn) + kPgDn + "\r", "F100.BMP", "PgDn on the last page: its last entry"},
      {std::string(kPgDn) + kDown + kDown + "\r", "F097.BMP", "down on the short last page"},
      {std::string(kPgDn) + kPgUp + "\r", "F001.BMP", "PgUp moves the selection 92 back"},
      {Repeat(kDown, 3) + kPgDn + kPgUp + "\r", "F008.BMP", "PgUp from entry 100"},
      {std::string(kRight) + kRight + kPgUp + "\r", "F001.BMP", "PgUp on the first page: its first entry"},
      {std::string("x5 ") + "\x1b[H" + "\x1bOP" + "\r", "F001.BMP", "other keys change nothing"},
      {std::string(kRight) + "\x1b", "NUL", "Esc"},
      {std::string(kRight) + "", "NUL", "the input has ended"},
  };
  // Each case starts a fresh session, so every key string begins with F001 selected.
  for (const Case& c : cases) {
    platform::StartHeadless(c.keys);
    EXPECT_EQ(ChooseFile("*.BMP"), c.expected) << c.what;
  }
}

TEST(ChooseFile, PagesShowTheirEntriesAtTheirPlaces) {
  ScratchDirectory dir;
  MakeNumberedFiles(100);
  // An empty script ends at once with Esc, which leaves the first page drawn: row 24 holds entries
  // 89 to 92, and row 25 stays blank.
  platform::StartHeadless("");
  ChooseFile("*.BMP");
  EXPECT_EQ(Row(2), "            F001.BMP            F002.BMP            F003.BMP            F004.BMP");
  EXPECT_EQ(Row(24), "            F089.BMP            F090.BMP            F091.BMP            F092.BMP");
  EXPECT_EQ(Row(25), "");

  // Down moves to F005, and PgDn then adds 92 to reach F097. The second page holds only entries 93
  // to 100, in two rows.
  platform::StartHeadless(std::string(kDown) + kPgDn);
  ChooseFile("*.BMP");
  EXPECT_EQ(Row(1), "Choose File - Up,Down,Pg Up,Pg Down  -  (W) to write name");
  EXPECT_EQ(Row(2), "            F093.BMP            F094.BMP            F095.BMP            F096.BMP");
  EXPECT_EQ(Row(3), "            F097.BMP            F098.BMP            F099.BMP            F100.BMP");
  EXPECT_EQ(Row(4), "");
  EXPECT_EQ(Attribute(13, 3), 14);  // entry 97 selected (5 + 92)
  EXPECT_EQ(Attribute(13, 2), 7);
}

TEST(ChooseFile, EveryNameOfALongListCanBeChosen) {
  ScratchDirectory dir;
  MakeNumberedFiles(300);
  // Three PgDns go 1, 93, 185, 277, so the fourth page starts at entry 277. Right then advances
  // entry by entry and stops at the last one, 300, well before the 30 presses run out.
  platform::StartHeadless(Repeat(kPgDn, 3) + Repeat(kRight, 30) + "\r");
  EXPECT_EQ(ChooseFile("*.BMP"), "F300.BMP");
  EXPECT_EQ(Row(2), "            F277.BMP            F278.BMP            F279.BMP            F280.BMP");
}

TEST(ChooseFile, LongAndOddNamesAreShownShortenedAndChosenWhole) {
  ScratchDirectory dir;
  MakeFiles({"a_very_long_name_of_a_file.bmp", "b.bmp", "tab\tname.bmp"});
  platform::StartHeadless("\r");
  // The whole 30-character name comes back even though the list shows 19 characters. Of those 19,
  // 3 go to "...", a third of the remaining 16 (5) is taken from the end, and the other 11 from
  // the start.
  EXPECT_EQ(ChooseFile("*.BMP"), "A_VERY_LONG_NAME_OF_A_FILE.BMP");
  // At most 19 characters, so that a blank parts the fields; the control
  // byte is shown, not acted on.
  EXPECT_EQ(Row(2), " A_VERY_LONG...E.BMP               B.BMP        TAB?NAME.BMP");
  EXPECT_EQ(Row(3), "");

  platform::StartHeadless(std::string(kRight) + kRight + "\r");
  // The tab that was shown as '?' is still part of the returned name.
  EXPECT_EQ(ChooseFile("*.BMP"), "TAB\tNAME.BMP");
}

TEST(ChooseFile, TypedNameGetsTheListsExtension) {
  ScratchDirectory dir;
  MakeFiles({"TORUS.BMP", "PT1.BMP", "PT2.BMP", "LONGFILE.BMP", "MIR1.MAP", "MIR1.BMP"});
  struct Case {
    const char* mask;
    const char* keys;
    const char* expected;
    const char* what;
  };
  // 'w' or 'W' switches to typing a name. The name is cut to 8 characters and given the mask's
  // extension: "longfilename" becomes LONGFILE.BMP, and "pt*" becomes a mask whose first match is
  // PT1.BMP. A name that finds no file, or an empty name, gives NUL.
  const Case cases[] = {
      {"*.BMP", "wtorus\r", "TORUS.BMP", "an existing file"},
      {"*.BMP", "Wnothere\r", "NUL", "no such file"},
      {"*.BMP", "wlongfilename\r", "LONGFILE.BMP", "the first 8 characters"},
      {"*.BMP", "wpt*\r", "PT1.BMP", "a mask gives its first file"},
      {"*.BMP", "w\r", "NUL", "an empty name"},
      {"PT*.BMP", "wPT2\r", "PT2.BMP", "pattern list"},
      {"*.MAP", "wmir1\r", "MIR1.MAP", "a colour map list takes .MAP"},
      {"*.BMP", "wmir1\r", "MIR1.BMP", "a picture list takes .BMP"},
  };
  for (const Case& c : cases) {
    platform::StartHeadless(c.keys);
    EXPECT_EQ(ChooseFile(c.mask), c.expected) << c.what;
    // In every case the typing prompt replaces the list heading on row 1.
    EXPECT_EQ(Row(1), "Type in name of file to choose:") << c.what;
  }
}

TEST(ExistingFileOrNul, NameOfTheFileFoundOrNul) {
  ScratchDirectory dir;
  MakeFiles({"torus.bmp", "PT2.BMP", "PT1.BMP"});
  std::filesystem::create_directory("sub");
  WriteText("sub/deep.bmp", "x");
  const std::pair<const char*, const char*> cases[] = {
      {"TORUS.BMP", "TORUS.BMP"},      // as the directory spells it, upper case
      {"torus.bmp", "TORUS.BMP"},
      {"PT*.BMP", "PT1.BMP"},          // a mask: the first in name order
      {"NOPE.BMP", "NUL"},
      {"NUL", "NUL"},
      {"", "NUL"},
      {"sub", "NUL"},                  // a directory is no file
      {"sub/deep.bmp", "sub/DEEP.BMP"},  // the file found, not a namesake here
      {"sub/torus.bmp", "NUL"},
  };
  // Names match regardless of case, and a directory part is kept as written and searched in that
  // directory. So sub/torus.bmp finds nothing even though torus.bmp exists in the current
  // directory.
  for (const auto& [name, expected] : cases) EXPECT_EQ(ExistingFileOrNul(name), expected) << name;
}

}  // namespace
