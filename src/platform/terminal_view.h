// What the full-screen terminal shows of the console, worked out without a
// terminal: the cells of a frame (the console's rows through a pager, the
// pager's line, or the status of a picture shown in a window), and the escape
// codes that bring a terminal from one frame to the next in 24-bit colour.
// The terminal presenter draws the frames; tests read them back.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/dac.h"

namespace platform {

// A colour as a frame holds it: the terminal's default, one of the 16 console
// colours, or a 24-bit colour (0xFFRRGGBB, as the picture presenters use).
using FrameColour = uint32_t;
constexpr FrameColour kTerminalDefault = 0;
constexpr FrameColour ConsoleColour(int index) { return 0x100u + static_cast<FrameColour>(index & 15); }
constexpr bool IsConsoleColour(FrameColour colour) { return colour >= 0x100u && colour < 0x110u; }
constexpr bool IsDirectColour(FrameColour colour) { return colour >= 0xFF000000u; }

struct FrameCell {
  static constexpr uint8_t kBlink = 1;
  static constexpr uint8_t kReverse = 2;  // the pager's line and the status line

  char32_t character = U' ';
  FrameColour foreground = kTerminalDefault;
  FrameColour background = kTerminalDefault;
  uint8_t style = 0;
  bool operator==(const FrameCell&) const = default;
};

// The whole terminal: lines x columns cells and where the cursor is.
struct TerminalFrame {
  int lines = 0;
  int columns = 0;
  std::vector<FrameCell> cells;
  bool cursorVisible = false;
  int cursorLine = 0;  // from 0
  int cursorColumn = 0;

  void Reset(int lineCount, int columnCount);  // every cell blank in the default colours
  FrameCell& At(int line, int column) { return cells[static_cast<size_t>(line) * columns + column]; }
  const FrameCell& At(int line, int column) const {
    return cells[static_cast<size_t>(line) * columns + column];
  }
  // The characters of a line as UTF-8, trailing blanks removed (for tests).
  std::string LineText(int line) const;
};

// The colours text is drawn in. The console's attributes 0..15 are DAC
// registers (0-5 and 7 themselves, 6 register 20, 8-15 registers 56-63) on
// register 0 as the background, so every palette write recolours the text;
// where the terminal has no 24-bit colour they are its 16 colours on black.
struct TextColours {
  std::array<FrameColour, 16> foreground{};
  FrameColour background = kTerminalDefault;

  static TextColours Console();                          // the 16 colours, on black
  static TextColours ThroughDac(const DacRegisters& dac);  // 24-bit, through the DAC
};

// The part of the console a terminal shows, and the line under it.
struct ConsoleView {
  int top = 0;      // the first model row shown, from 0
  int rows = 0;     // model rows shown, from the terminal's first line
  int columns = 0;  // model columns shown
  std::string notice;  // the last terminal line, or empty when everything fits
};

// Shows a console taller than the terminal in pages, top first, with a line
// saying how to see the rest. A page counts as seen once a frame showed it;
// while rows are left that were not seen, every key the program waits for
// turns to the next page instead of reaching the program. PgUp and PgDn turn
// pages back and forth as long as there is a page in their direction.
//
// What has to be seen runs from the top to the last row that holds text (or
// the cursor after a prompt), so a 50-row mode with a 19-row report fits a
// 25-line terminal.
class ConsolePager {
 public:
  // The screen has new content (cleared, or a mode set): the top comes first
  // and nothing is seen yet.
  void Cleared();
  // The view for a terminal of lines x columns; marks its rows as seen.
  ConsoleView Layout(const TextScreen& screen, int lines, int columns);
  // Whether the last layout left rows out.
  bool Paging() const { return pageCount_ > 1; }
  // The key `code` arrived (`scanCode` is its second code when `code` is 0):
  // true when the pager takes it to turn a page. `waiting`: the program waits
  // for a key; a program that only asks whether one is waiting (a drawing, an
  // animation) gives up PgUp and PgDn alone, and keeps its other keys.
  bool TakesKey(int code, int scanCode, bool waiting = true);

 private:
  int PageTop(int page) const;

  int page_ = 0;
  int seenThrough_ = 0;  // rows 1..seenThrough_ have been shown
  int extent_ = 0;       // the last row that has to be seen
  int pageRows_ = 0;
  int pageCount_ = 1;
};

// The console as the view shows it, in `colours`; the notice, if any, in
// reverse video on the terminal's last line.
void ComposeConsole(const TextScreen& screen, const ConsoleView& view, const TextColours& colours,
                    TerminalFrame& frame);
// A blank terminal with `status` in reverse video on its last line: what the
// terminal shows while the picture is in a window.
void ComposeStatus(std::string_view status, TerminalFrame& frame);

// Brings a terminal that shows `shown` to `next` with escape codes (24-bit
// SGR colours, cursor moves, UTF-8): only cells that differ are written, and
// a colour is only set where it changes. `shown` becomes `next`. The cursor
// is placed last (which also ends the pending wrap of a terminal whose last
// cell was written, so it never scrolls).
void AppendFrameChanges(const TerminalFrame& next, TerminalFrame& shown, std::string& out);

// The request that asks an xterm-like terminal to be lines x columns
// characters (terminals without it ignore it).
std::string ResizeRequest(int lines, int columns);

}  // namespace platform
