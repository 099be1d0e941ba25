// What the full-screen terminal shows of the console, without a terminal: the
// pages of a console taller than the terminal, text in the DAC's colours, the
// status line beside a picture window, and the escape codes that bring a
// terminal from one frame to the next (read back by a small interpreter).
#include "platform/terminal_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/console_internal.h"
#include "platform/console_presenter.h"
#include "platform/keyboard.h"
#include "platform/platform.h"
#include "virtual_terminal.h"

namespace platform {
namespace {

using terminal_testing::DistinctColour;
using terminal_testing::DistinctPalette;
using terminal_testing::VirtualTerminal;

constexpr int kPgUp[2] = {kKeyExtended, kScanPgUp};
constexpr int kPgDn[2] = {kKeyExtended, kScanPgDn};

void WriteAt(TextScreen& screen, int column, int row, const std::string& text, uint8_t attribute = 7) {
  screen.MoveCursor(column, row);
  screen.SetAttribute(attribute);
  for (char c : text) screen.Put(static_cast<uint8_t>(c));
}

// A console of `rows` rows whose rows 1..textRows say "Row n"; the cursor
// waits at the start of the row after them, as a key read leaves it.
TextScreen Numbered(int rows, int textRows) {
  TextScreen screen(rows);
  for (int row = 1; row <= textRows; ++row) WriteAt(screen, 1, row, "Row " + std::to_string(row));
  screen.MoveCursor(1, std::min(textRows + 1, rows));
  return screen;
}

TerminalFrame Show(const TextScreen& screen, ConsolePager& pager, int lines, int columns,
                   const TextColours& colours = TextColours::Console()) {
  TerminalFrame frame;
  frame.Reset(lines, columns);
  ComposeConsole(screen, pager.Layout(screen, lines, columns), colours, frame);
  return frame;
}

TEST(ConsolePagerTest, NoticeOnlyWhenSomethingDoesNotFit) {
  struct Case {
    const char* what;
    int rows, textRows, lines, columns;
    const char* notice;  // the terminal's last line; "" when everything fits
  };
  const Case cases[] = {
      {"a 19-row report in the 50-row mode", 50, 19, 25, 80, ""},
      {"the whole 50-row mode", 50, 50, 50, 80, ""},
      {"a menu of 24 rows waiting on row 25", 25, 24, 24, 80, ""},
      {"50 rows in 25 lines", 50, 50, 25, 80, "Rows 1-24 of 50. Any key: rows 25-48."},
      {"a short text in 60 columns", 25, 20, 25, 60, ""},
      {"26 rows in 25 lines", 50, 26, 25, 80, "Rows 1-24 of 26. Any key: rows 3-26."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ConsolePager pager;
    const TextScreen screen = Numbered(c.rows, c.textRows);
    const TerminalFrame frame = Show(screen, pager, c.lines, c.columns);
    EXPECT_EQ(frame.LineText(0), "Row 1") << "the top comes first";
    if (*c.notice == '\0') {
      for (int line = 0; line < c.lines; ++line) {
        const std::string expected = line < c.textRows ? "Row " + std::to_string(line + 1) : "";
        EXPECT_EQ(frame.LineText(line), expected) << "line " << line;
      }
      EXPECT_FALSE(pager.Paging());
    } else {
      EXPECT_EQ(frame.LineText(c.lines - 2), "Row " + std::to_string(c.lines - 1));
      EXPECT_EQ(frame.LineText(c.lines - 1), c.notice);
      EXPECT_EQ(frame.At(c.lines - 1, 0).style, FrameCell::kReverse);
      EXPECT_TRUE(pager.Paging());
    }
  }
}

TEST(ConsolePagerTest, TextCutAtTheRightAndAPromptBelowTheTerminalAreNoticed) {
  ConsolePager pager;
  TextScreen cut = Numbered(25, 19);
  WriteAt(cut, 70, 3, "far right");
  const TerminalFrame frame = Show(cut, pager, 25, 60);
  EXPECT_EQ(frame.LineText(24), "Terminal 60x25 is smaller than 80x25: showing what fits");
  EXPECT_EQ(frame.LineText(18), "Row 19");

  // A prompt on row 30 of a 19-row screen must be seen before a key is typed.
  TextScreen prompt = Numbered(50, 19);
  WriteAt(prompt, 1, 30, ">");
  ConsolePager promptPager;
  EXPECT_EQ(Show(prompt, promptPager, 25, 80).LineText(24), "Rows 1-24 of 30. Any key: rows 7-30.");
}

TEST(ConsolePagerTest, KeysTurnPagesUntilTheLastIsSeenThenReachTheProgram) {
  const TextScreen screen = Numbered(50, 50);
  ConsolePager pager;
  EXPECT_FALSE(pager.TakesKey('x', -1)) << "nothing laid out yet";

  struct Step {
    const int* key;  // a plain key when null
    bool taken;
    const char* firstLine;
    const char* notice;
  };
  const Step steps[] = {
      {nullptr, true, "Row 25", "Rows 25-48 of 50. Any key: rows 27-50. PgUp: back."},
      {nullptr, true, "Row 27", "Rows 27-50 of 50. PgUp: rows above."},  // the last page ends with row 50
      {nullptr, false, "Row 27", "Rows 27-50 of 50. PgUp: rows above."},  // seen: the key is the program's
      {kPgUp, true, "Row 25", "Rows 25-48 of 50. PgUp/PgDn: other rows."},
      {kPgUp, true, "Row 1", "Rows 1-24 of 50. PgDn: rows below."},
      {kPgUp, false, "Row 1", "Rows 1-24 of 50. PgDn: rows below."},  // nothing above
      {kPgDn, true, "Row 25", "Rows 25-48 of 50. PgUp/PgDn: other rows."},
      {nullptr, false, "Row 25", "Rows 25-48 of 50. PgUp/PgDn: other rows."},
      {kPgDn, true, "Row 27", "Rows 27-50 of 50. PgUp: rows above."},
      {kPgDn, false, "Row 27", "Rows 27-50 of 50. PgUp: rows above."},  // nothing below
  };
  TerminalFrame frame = Show(screen, pager, 25, 80);
  ASSERT_EQ(frame.LineText(24), "Rows 1-24 of 50. Any key: rows 25-48.");
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    const Step& step = steps[i];
    const bool taken = step.key ? pager.TakesKey(step.key[0], step.key[1]) : pager.TakesKey('x', -1);
    EXPECT_EQ(taken, step.taken);
    frame = Show(screen, pager, 25, 80);
    EXPECT_EQ(frame.LineText(0), step.firstLine);
    EXPECT_EQ(frame.LineText(24), step.notice);
  }

  // New content: the top first again, and nothing seen.
  pager.Cleared();
  EXPECT_EQ(Show(screen, pager, 25, 80).LineText(0), "Row 1");
  EXPECT_TRUE(pager.TakesKey('x', -1));
  // A terminal that grows shows everything: the key goes through.
  EXPECT_EQ(Show(screen, pager, 50, 80).LineText(49), "Row 50");
  EXPECT_FALSE(pager.TakesKey('x', -1));
}

// A headless terminal of 80 x 25 that pages the console as the full-screen
// terminal does; it notes the first line of every page it shows.
class PagedTerminal : public ConsolePresenter {
 public:
  void Clearing(const TextScreen&) override { pager.Cleared(); }
  void WaitingForInput(const TextScreen& screen) override { ShowPage(screen); }
  bool TakesKey(const TextScreen& screen, int code, int scanCode, bool waiting) override {
    if (!pager.TakesKey(code, scanCode, waiting)) return false;
    ShowPage(screen);
    return true;
  }
  void ShowPage(const TextScreen& screen) { firstLines.push_back(Show(screen, pager, 25, 80).LineText(0)); }

  ConsolePager pager;
  std::vector<std::string> firstLines;
};

TEST(PagedKeyboardTest, KeysReachTheProgramOnlyOnceTheLastPageWasSeenAndWhole) {
  // a, b, PgUp, c, Up, PgDn, d, PgUp, e
  StartHeadless("ab\x1b[5~c\x1b[A\x1b[6~d\x1b[5~e");
  auto owned = std::make_unique<PagedTerminal>();
  PagedTerminal& terminal = *owned;
  detail::SetPresenter(detail::PresenterKind::kHeadless, std::move(owned));
  SetTextMode(50);
  for (int row = 1; row <= 50; ++row) {
    GotoXY(1, row);
    Write("Row " + std::to_string(row));
  }
  GotoXY(1, 1);

  EXPECT_EQ(ReadKey(), 'c') << "a and b show the next pages, PgUp the one before";
  EXPECT_EQ(ReadKey(), kKeyExtended) << "everything seen: Up is the program's";
  EXPECT_EQ(ReadKey(), kScanUp) << "and so is its second code";
  EXPECT_EQ(ReadKey(), 'd') << "PgDn turned a page";
  EXPECT_TRUE(KeyPressed()) << "a poll gives up PgUp, and e waits";
  EXPECT_EQ(ReadKey(), 'e');
  const std::vector<std::string> pages = {
      "Row 1",  "Row 25", "Row 27", "Row 25",  // the first wait: a, b, PgUp
      "Row 25",                                // Up
      "Row 25",                                // its second code
      "Row 25", "Row 27",                      // PgDn
      "Row 25",                                // the poll's PgUp
      "Row 25",                                // e
  };
  EXPECT_EQ(terminal.firstLines, pages);
  StartHeadless();
}

TEST(TextColoursTest, AttributesAreTheirDacRegistersOnRegisterZero) {
  const auto dac = DistinctPalette();
  const TextColours colours = TextColours::ThroughDac(dac);
  // 0-5 and 7 show through themselves, 6 through 20, 8-15 through 56-63.
  const int registers[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  for (int attribute = 0; attribute < 16; ++attribute) {
    EXPECT_EQ(colours.foreground[attribute], 0xFF000000u | DistinctColour(registers[attribute]))
        << "attribute " << attribute;
  }
  EXPECT_EQ(colours.background, 0xFF000000u | DistinctColour(0));
  // Values above 63 show modulo 64; 63 is full brightness.
  DacRegisters bright{};
  bright[3 * 7] = 63;
  bright[3 * 7 + 1] = 64 + 32;
  EXPECT_EQ(TextColours::ThroughDac(bright).foreground[7], 0xFFFF8200u);
}

TEST(FrameChangesTest, TextInDacColoursIsWrittenWhereItChangesOnly) {
  auto dac = DistinctPalette();
  TextScreen screen(25);
  WriteAt(screen, 1, 1, "0", 1);
  WriteAt(screen, 2, 1, "9", 9);
  WriteAt(screen, 3, 1, "X", 128 + 12);  // blinking light red
  WriteAt(screen, 1, 2, "> ", 7);
  ConsolePager pager;
  TerminalFrame shown;
  VirtualTerminal terminal(80, 25);
  auto showNow = [&] {
    std::string out;
    AppendFrameChanges(Show(screen, pager, 25, 80, TextColours::ThroughDac(dac)), shown, out);
    terminal.Feed(out);
    return out;
  };

  showNow();
  EXPECT_EQ(terminal.At(0, 0).text, "0");
  EXPECT_EQ(terminal.At(0, 0).foreground, DistinctColour(1));
  EXPECT_EQ(terminal.At(0, 0).background, DistinctColour(0));
  EXPECT_EQ(terminal.At(0, 1).foreground, DistinctColour(57));
  EXPECT_EQ(terminal.At(0, 2).foreground, DistinctColour(60));
  EXPECT_TRUE(terminal.At(0, 2).blink);
  EXPECT_EQ(terminal.At(24, 79).background, DistinctColour(0)) << "blank cells on register 0";
  EXPECT_TRUE(terminal.CursorVisible());
  EXPECT_EQ(terminal.CursorRow(), 1);
  EXPECT_EQ(terminal.CursorColumn(), 2);
  terminal.TakeCharactersPut();

  EXPECT_EQ(showNow(), "") << "nothing changed, nothing written";

  // Register 57 (attribute 9) changes: only the cell that shows it is written.
  dac[3 * 57] = 63;
  showNow();
  EXPECT_EQ(terminal.TakeCharactersPut(), 1);
  EXPECT_EQ(terminal.At(0, 1).foreground, DistinctColour(57) | 0xFF0000u);
  // Register 7 shows only in the prompt ">", the blank after it needs no redraw.
  dac[3 * 7 + 2] = 0;
  showNow();
  EXPECT_EQ(terminal.TakeCharactersPut(), 1);
  // Register 0 is every background: every cell is written again.
  dac[0] = 40;
  showNow();
  EXPECT_EQ(terminal.TakeCharactersPut(), 80 * 25);
  EXPECT_EQ(terminal.At(12, 40).background, DistinctColour(0) | 0xA20000u);
  EXPECT_EQ(terminal.RowText(0), "09X");
  EXPECT_EQ(terminal.CursorRow(), 1);
  EXPECT_EQ(terminal.CursorColumn(), 2);
}

TEST(FrameChangesTest, StatusLineBesideAPictureWindow) {
  const std::string status = "TORUS.BMP: palette keys live";
  TerminalFrame frame;
  frame.Reset(25, 80);
  ComposeStatus(status, frame);
  TerminalFrame shown;
  std::string out;
  AppendFrameChanges(frame, shown, out);
  VirtualTerminal terminal(80, 25);
  terminal.Feed(out);
  for (int row = 0; row < 24; ++row) EXPECT_EQ(terminal.RowText(row), "") << row;
  EXPECT_EQ(terminal.RowText(24), status);
  EXPECT_TRUE(terminal.At(24, 0).reverse);
  EXPECT_FALSE(frame.cursorVisible);

  frame.Reset(10, 12);  // a narrow terminal: cut to its width
  ComposeStatus(status, frame);
  EXPECT_EQ(frame.LineText(9), status.substr(0, 12));
}

}  // namespace
}  // namespace platform
