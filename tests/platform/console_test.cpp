// The console model and the console operations, headless.
#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "platform/dac.h"
#include "platform/keyboard.h"
#include "platform/platform.h"

namespace platform {
namespace {

// --- The model ---------------------------------------------------------------

TEST(TextScreenTest, PutWrapsAfterColumn80) {
  // A default screen has 80 columns. After 79 characters the cursor stands in column 80, and every
  // one of those Puts has returned false.
  TextScreen screen;
  for (int i = 0; i < 79; ++i) EXPECT_FALSE(screen.Put('a'));
  EXPECT_EQ(screen.CursorColumn(), 80);
  EXPECT_TRUE(screen.Put('b'));  // the 80th character leaves the row
  EXPECT_EQ(screen.Cell(80, 1).character, 'b');
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_EQ(screen.CursorRow(), 2);
  // The wrap only moves the cursor, and the new row holds nothing until something is written
  // there.
  EXPECT_EQ(screen.RowText(2), "");
}

// Twenty-five lines are each ended. The last line end would move past row 25, so the screen
// scrolls and "row 1" is lost.
TEST(TextScreenTest, LineEndAndWrapScrollAtTheBottom) {
  TextScreen screen;
  for (int row = 1; row <= 25; ++row) {
    for (char c : "row " + std::to_string(row)) screen.Put(c);
    screen.LineEnd();
  }
  // The 25th line end scrolled: every row moved up one.
  EXPECT_EQ(screen.RowText(1), "row 2");
  EXPECT_EQ(screen.RowText(24), "row 25");
  EXPECT_EQ(screen.RowText(25), "");
  EXPECT_EQ(screen.CursorRow(), 25);

  // A wrap at the bottom-right scrolls too; the new row has the current colour.
  screen.SetAttribute(12);
  screen.MoveCursor(80, 25);
  EXPECT_TRUE(screen.Put('z'));
  EXPECT_EQ(screen.Cell(80, 24).character, 'z');
  EXPECT_EQ(screen.RowText(23), "row 25");
  EXPECT_EQ(screen.Cell(1, 25).attribute, 12);
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_EQ(screen.CursorRow(), 25);
}

TEST(TextScreenTest, ClearFillsBlanksInTheCurrentColourAndHomesTheCursor) {
  // This is a 50-row screen, and each Put stores the attribute that is current at that moment.
  TextScreen screen(50);
  screen.SetAttribute(140);
  screen.Put('A');
  screen.SetAttribute(9);
  screen.Put('B');
  EXPECT_EQ(screen.Cell(1, 1).attribute, 140);  // each cell keeps its own colour
  EXPECT_EQ(screen.Cell(2, 1).attribute, 9);

  // Clear ignores where the cursor stands and keeps the row count. It blanks every cell in the
  // attribute current at that moment, which is 9, not the 140 of the first cell.
  screen.MoveCursor(40, 30);
  screen.Clear();
  EXPECT_EQ(screen.Rows(), 50);
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_EQ(screen.CursorRow(), 1);
  EXPECT_EQ(screen.Cell(1, 1).character, ' ');
  EXPECT_EQ(screen.Cell(80, 50).attribute, 9);
}

// Columns are clamped to 1..80 and rows to 1..Rows(), which is 25 here.
TEST(TextScreenTest, MoveCursorClampsToTheScreen) {
  TextScreen screen;
  screen.MoveCursor(0, 99);
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_EQ(screen.CursorRow(), 25);
  screen.MoveCursor(81, -3);
  EXPECT_EQ(screen.CursorColumn(), 80);
  EXPECT_EQ(screen.CursorRow(), 1);
}

TEST(TextScreenTest, RowTextDropsOnlyTrailingBlanks) {
  TextScreen screen;
  // Leading blanks and the blanks inside stay, and only the three trailing ones are dropped.
  for (char c : std::string("  a  b   ")) screen.Put(c);
  EXPECT_EQ(screen.RowText(1), "  a  b");
}

// --- The console operations ----------------------------------------------------

TEST(ConsoleTest, EightyCharactersLeaveTheCursorOnTheNextRowWithoutALineEnd) {
  // Exactly 80 characters already move the cursor to row 2, so the next text starts there and no
  // empty row appears.
  StartHeadless();
  Write(std::string(80, 'x'));
  EXPECT_EQ(WhereX(), 1);
  EXPECT_EQ(WhereY(), 2);
  Write("y");
  EXPECT_EQ(ConsoleScreen().RowText(2), "y");  // no empty row in between
}

// The first write is exactly 80 characters and wraps to row 2. WriteLn then ends row 2, and 80 box
// characters (byte 196) fill row 3 and wrap to row 4.
TEST(ConsoleTest, BannerTakesThreeRows) {
  StartHeadless();
  TextColor(9);
  Write("MIRVAL v3.0" + std::string(69, ' '));
  WriteLn("MIRVAL AutoStereogram");
  for (int i = 0; i < 80; ++i) WriteChar(196);
  TextColor(15);
  EXPECT_EQ(WhereX(), 1);
  EXPECT_EQ(WhereY(), 4);
  EXPECT_EQ(ConsoleScreen().RowText(2), "MIRVAL AutoStereogram");
  // RowText returns the bytes as written, so byte 196 shows as 0xC4. The cells keep attribute 9
  // even though TextColor(15) came afterwards.
  EXPECT_EQ(ConsoleScreen().RowText(3), std::string(80, '\xC4'));
  EXPECT_EQ(ConsoleScreen().Cell(80, 3).attribute, 9);
  EXPECT_EQ(TextAttr(), 15);
}

TEST(ConsoleTest, ControlBytesInTextActAsOnTheConsole) {
  StartHeadless();
  // \r returns to column 1, so X overwrites a. \n starts row 2 at column 1. \b steps back one
  // column, so E overwrites d.
  Write("abc\rX\ncd\bE");
  EXPECT_EQ(ConsoleScreen().RowText(1), "Xbc");
  EXPECT_EQ(ConsoleScreen().RowText(2), "cE");
}

// Spaces are added in front up to the width. A wider number is written whole, and width 0 adds no
// padding.
TEST(ConsoleTest, WriteIntRightAlignsLikeWriteWithAWidth) {
  struct Case {
    long long value;
    int width;
    const char* expected;
  };
  const Case cases[] = {
      {0, 0, "0"},        {42, 5, "   42"},     {-7, 3, " -7"},
      {12345, 3, "12345"},  // too wide: never cut
      {-12, 0, "-12"},    {1000, 6, "  1000"},
  };
  for (const Case& c : cases) {
    StartHeadless();
    WriteInt(c.value, c.width);
    EXPECT_EQ(ConsoleScreen().RowText(1), c.expected) << c.value << ":" << c.width;
  }
}

TEST(ConsoleTest, WriteFixedWritesDecimalsRightAligned) {
  struct Case {
    double value;
    int width;
    int decimals;
    const char* expected;
  };
  // Taken from the cases: -0.25 to one decimal gives -0.2, and 3.7 with no decimals gives 4 with
  // no point. The width only pads in front.
  const Case cases[] = {
      {1.0, 4, 3, "1.000"},    // width smaller than the number
      {20.0, 4, 3, "20.000"},  {2.5, 8, 2, "    2.50"}, {-0.25, 0, 1, "-0.2"},
      {3.7, 0, 0, "4"},        // no decimals: rounded, no point
      {0.5, 6, 1, "   0.5"},
  };
  for (const Case& c : cases) {
    StartHeadless();
    WriteFixed(c.value, c.width, c.decimals);
    EXPECT_EQ(ConsoleScreen().RowText(1), c.expected) << c.value;
  }
}

TEST(ConsoleTest, SetTextModeClearsAndLoadsTheTextPalette) {
  StartHeadless();
  TextColor(14);
  WriteLn("old");
  // Register 0 is set to red first, so reading it back after SetTextMode shows that the text
  // palette was reloaded.
  const uint8_t red[3] = {63, 0, 0};
  WriteDacRegisters(0, 1, red);

  SetTextMode(50);
  EXPECT_EQ(ConsoleScreen().Rows(), 50);
  EXPECT_EQ(ConsoleScreen().RowText(1), "");
  EXPECT_EQ(WhereX(), 1);
  EXPECT_EQ(WhereY(), 1);
  EXPECT_EQ(TextAttr(), 14);  // the colour is the program's, not the mode's
  EXPECT_EQ(ConsoleScreen().Cell(80, 50).attribute, 14);
  uint8_t entry[3];
  ReadDacRegisters(0, 1, entry);
  EXPECT_EQ(entry[0], TextPalette()[0]);
  EXPECT_EQ(entry[1], TextPalette()[1]);
  EXPECT_EQ(entry[2], TextPalette()[2]);

  SetTextMode(25);
  EXPECT_EQ(ConsoleScreen().Rows(), 25);
}

// --- Reading a line --------------------------------------------------------------

TEST(ReadLnTest, EchoesAtTheCursorAndEndsTheLine) {
  // StartHeadless takes the keys to be typed. The echo goes wherever the cursor stands, after the
  // prompt, and Enter ends row 3.
  StartHeadless("hello\r");
  GotoXY(1, 3);
  Write("Name: ");
  EXPECT_EQ(ReadLn(), "hello");
  EXPECT_EQ(ConsoleScreen().RowText(3), "Name: hello");
  EXPECT_EQ(WhereX(), 1);
  EXPECT_EQ(WhereY(), 4);
}

TEST(ReadLnTest, EditsAndIgnoresWhatIsNoCharacter) {
  struct Case {
    const char* keys;
    const char* line;
    const char* why;
  };
  // Escape sequences such as ESC [ A (an arrow) or ESC O P (a function key) are consumed whole,
  // and a lone ESC or Tab adds nothing. After CR the LF belongs to the same Enter, so y is never
  // read.
  const Case cases[] = {
      {"abX\x7f" "c\r", "abc", "DEL is Backspace"},
      {"ab\b\bx\r", "x", "BS twice"},
      {"\b\ba\r", "a", "Backspace on an empty line"},
      {"a\x1b[Ab\tc\x1b" "d\r", "abcd", "arrow, Tab and Esc ignored"},
      {"\x1bOPq\r", "q", "function key ignored"},
      {"x\r\ny\r", "x", "CR LF is one Enter"},
  };
  for (const Case& c : cases) {
    StartHeadless(c.keys);
    EXPECT_EQ(ReadLn(), c.line) << c.why;
    EXPECT_EQ(ConsoleScreen().RowText(1), c.line) << c.why << ": the echo";
  }
}

TEST(ReadLnTest, BackspaceRemovesAnEchoThatWrapped) {
  // From column 79, a and b fill the row and c wraps to row 2. The two Backspaces erase c on row 2
  // and then b back on row 1.
  StartHeadless("abc\b\b\r");
  GotoXY(79, 1);
  EXPECT_EQ(ReadLn(), "a");
  EXPECT_EQ(ConsoleScreen().Cell(79, 1).character, 'a');
  EXPECT_EQ(ConsoleScreen().Cell(80, 1).character, ' ');
  EXPECT_EQ(ConsoleScreen().Cell(1, 2).character, ' ');
}

TEST(ReadLnTest, StopsTakingCharactersAt255) {
  // ReadLn keeps 255 characters and drops the other 45 keys without echo. From column 1, rows 1 to
  // 3 hold 240 characters and row 4 holds 15, and Enter then moves to row 5.
  StartHeadless(std::string(300, 'x') + "\r");
  EXPECT_EQ(ReadLn().size(), 255u);
  EXPECT_EQ(ConsoleScreen().RowText(4), std::string(255 - 240, 'x'));
  EXPECT_EQ(WhereY(), 5);
}

// --- The end of the input ----------------------------------------------------------

TEST(ExhaustedInputTest, ReadsReturnAtOnce) {
  // The input ends without an Enter. ReadLn returns what arrived and echoes the line end; from
  // then on ReadLn returns an empty line and ReadKey returns kKeyEsc, each call at once.
  StartHeadless("ab");
  Write("? ");
  EXPECT_EQ(ReadLn(), "ab");  // what was typed before the end
  EXPECT_EQ(WhereY(), 2);     // the line end is echoed
  EXPECT_TRUE(InputExhausted());
  EXPECT_EQ(ReadLn(), "");
  EXPECT_EQ(ReadKey(), kKeyEsc);
  EXPECT_EQ(ReadKey(), kKeyEsc);
}

TEST(ExhaustedInputTest, KeyPressedFollowsTheSetting) {
  // While a key waits, KeyPressed is true and the input is not exhausted. Once the key is read,
  // KeyPressed is false unless exhausted input is set to count as a key, which then reads as
  // kKeyEsc.
  StartHeadless("k");
  EXPECT_TRUE(KeyPressed());
  EXPECT_FALSE(InputExhausted());  // a key still waits
  EXPECT_EQ(ReadKey(), 'k');
  EXPECT_TRUE(InputExhausted());
  EXPECT_FALSE(KeyPressed());
  SetExhaustedInputCountsAsKey(true);
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), kKeyEsc);

  StartHeadless();  // the setting starts off again
  EXPECT_FALSE(KeyPressed());
}

TEST(ExhaustedInputTest, MoreScriptedKeysRevive) {
  StartHeadless();
  EXPECT_TRUE(InputExhausted());
  // Keys added after the end revive the input. ESC [ B reads as two keys: 0, then kScanDown.
  AddHeadlessKeys("\x1b[B");
  EXPECT_FALSE(InputExhausted());
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_EQ(ReadKey(), kScanDown);
  EXPECT_TRUE(InputExhausted());
}

// --- Ctrl-C -------------------------------------------------------------------------

int ExitCodeOf(void (*operation)()) {
  // Returns the code of a ProgramExit that the operation throws, or -1 when the operation returns;
  // other exceptions pass on.
  try {
    operation();
  } catch (const ProgramExit& exit) {
    return exit.code;
  }
  return -1;
}

TEST(BreakTest, CtrlCEndsTheProgramAtTheNextConsoleOperation) {
  // Each console operation sees it, keyboard reads included.
  void (*const operations[])() = {
      [] { WriteLn("text"); }, [] { GotoXY(3, 3); }, [] { ReadKey(); },
      [] { KeyPressed(); },    [] { ReadLn(); },     [] { Delay(10); },
  };
  // Ctrl-C waits behind x, yet each operation finds it before doing its own work. Row 1 shows only
  // ^C, with neither text nor x, the line is ended, and the program ends with code 130.
  for (auto operation : operations) {
    StartHeadless("x\x03y");
    SetBreakCheck(true);
    EXPECT_EQ(ExitCodeOf(operation), 130);
    EXPECT_EQ(ConsoleScreen().RowText(1), "^C");
    EXPECT_EQ(WhereY(), 2);
  }
}

TEST(BreakTest, WithCheckingOffCtrlCIsTheKey3) {
  // With checking off, byte 3 is an ordinary key, and WriteLn takes no keys from the input.
  StartHeadless("\x03" "a");
  EXPECT_FALSE(BreakCheck());  // off after start
  WriteLn("text");
  EXPECT_EQ(ReadKey(), kKeyCtrlC);
  EXPECT_EQ(ReadKey(), 'a');

  // Arrived while on, but checking went off before the next operation.
  StartHeadless("\x03");
  SetBreakCheck(true);
  EXPECT_FALSE(InputExhausted());  // reads the keyboard, ends nothing
  SetBreakCheck(false);
  EXPECT_EQ(ReadKey(), kKeyCtrlC);
}

TEST(ToneTest, EachSoundCountsOnce) {
  // Every Sound call counts as a start, including the second one after NoSound, and StartHeadless
  // sets the count back to 0.
  StartHeadless();
  Sound(1000);
  Delay(50);
  NoSound();
  Sound(1000);
  EXPECT_EQ(ToneStarts(), 2);
  StartHeadless();
  EXPECT_EQ(ToneStarts(), 0);
}

}  // namespace
}  // namespace platform
