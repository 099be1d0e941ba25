/*
 * Works out what a full-screen terminal shows of the text console and the escape codes that get it
 * there. ConsolePager::Layout picks the rows and columns a terminal of a given size shows and the
 * notice under them, and TakesKey turns pages based on what the last Layout found. ComposeConsole
 * fills a TerminalFrame from the screen through that view in the chosen TextColours, and
 * ComposeStatus writes a status line instead. AppendFrameChanges compares that frame with the one
 * the terminal shows, writes codes for the cells that differ and updates the shown frame.
 */
#include "platform/terminal_view.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "platform/cp437.h"
#include "platform/graphics_internal.h"
#include "platform/keyboard.h"

namespace platform {
namespace {

// The console's colour order (blue first) to the terminal's SGR order (red first).
constexpr int kAnsiOfConsole[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// NUL and 255 count as blanks along with the space, both for finding text and for drawing.
bool IsBlank(uint8_t character) { return character == ' ' || character == 0 || character == 255; }

// Scans columns firstColumn through kConsoleColumns of a row, counting from 1; a start past the
// last column finds nothing.
bool RowHasText(const TextScreen& screen, int row, int firstColumn) {
  for (int column = firstColumn; column <= kConsoleColumns; ++column) {
    if (!IsBlank(screen.Cell(column, row).character)) return true;
  }
  return false;
}

// Each DAC register holds three 6-bit values, red, green and blue, at 3 * reg. Widening 32 gives
// 128 | 2 = 130, and the alpha byte makes the result a direct colour.
FrameColour Widened(const DacRegisters& dac, int reg) {
  auto widen = [](uint8_t v) -> uint32_t {
    v &= 63;
    return static_cast<uint32_t>(v << 2 | v >> 4);  // 6 bits to 8: 63 becomes 255
  };
  return 0xFF000000u | widen(dac[3 * reg]) << 16 | widen(dac[3 * reg + 1]) << 8 | widen(dac[3 * reg + 2]);
}

// Writes `text` (ASCII) in reverse video from the start of `line`, cut to the
// frame's width.
void PutLine(TerminalFrame& frame, int line, std::string_view text) {
  // Characters past the frame's width are dropped, and the rest of the line keeps its cells.
  const int length = std::min(static_cast<int>(text.size()), frame.columns);
  for (int x = 0; x < length; ++x) {
    frame.At(line, x) = FrameCell{static_cast<unsigned char>(text[x]), kTerminalDefault, kTerminalDefault,
                                  FrameCell::kReverse};
  }
}

void AppendNumber(std::string& out, uint32_t value) {
  char digits[16];
  const int length = std::snprintf(digits, sizeof digits, "%u", value);
  out.append(digits, static_cast<size_t>(length));
}

// ";38;2;r;g;b", ";3n", ";9n" or nothing (the default), for the foreground
// (base 30) or the background (base 40).
void AppendColour(std::string& out, FrameColour colour, int base) {
  // Direct colours use SGR 38 or 48 with ";2;" and three decimals, and the terminal default adds
  // nothing, so the reset that AppendRendition starts with leaves it.
  if (IsDirectColour(colour)) {
    out += ';';
    AppendNumber(out, static_cast<uint32_t>(base + 8));
    out += ";2;";
    AppendNumber(out, colour >> 16 & 0xFF);
    out += ';';
    AppendNumber(out, colour >> 8 & 0xFF);
    out += ';';
    AppendNumber(out, colour & 0xFF);
  } else if (IsConsoleColour(colour)) {
    const int index = static_cast<int>(colour - ConsoleColour(0));
    out += ';';
    // Bright console colours 8-15 use bases 90 and 100: console 9 (bright blue) as a foreground
    // gives 90 + kAnsiOfConsole[1] = 94.
    AppendNumber(out, static_cast<uint32_t>((index & 8 ? base + 60 : base) + kAnsiOfConsole[index & 7]));
  }
}

// Every rendition starts with a reset, so it sets the whole state of the cell rather than a change
// from the last one.
void AppendRendition(std::string& out, const FrameCell& cell) {
  out += "\x1b[0";
  AppendColour(out, cell.foreground, 30);
  AppendColour(out, cell.background, 40);
  if (cell.style & FrameCell::kBlink) out += ";5";
  if (cell.style & FrameCell::kReverse) out += ";7";
  out += 'm';
}

void AppendMoveTo(std::string& out, int line, int column) {  // both from 0
  out += "\x1b[";
  AppendNumber(out, static_cast<uint32_t>(line + 1));
  out += ';';
  AppendNumber(out, static_cast<uint32_t>(column + 1));
  out += 'H';
}

}  // namespace

// Negative counts become 0, giving an empty frame; the cursor is hidden at the first cell.
void TerminalFrame::Reset(int lineCount, int columnCount) {
  lines = std::max(lineCount, 0);
  columns = std::max(columnCount, 0);
  cells.assign(static_cast<size_t>(lines) * columns, FrameCell{});
  cursorVisible = false;
  cursorLine = cursorColumn = 0;
}

std::string TerminalFrame::LineText(int line) const {
  std::string text;
  if (line < 0 || line >= lines) return text;
  for (int x = 0; x < columns; ++x) AppendUtf8(text, At(line, x).character);
  // On an all-blank line find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text
  // is erased and the result is empty.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

TextColours TextColours::Console() {
  TextColours colours;
  for (int i = 0; i < 16; ++i) colours.foreground[i] = ConsoleColour(i);
  colours.background = ConsoleColour(0);
  return colours;
}

TextColours TextColours::ThroughDac(const DacRegisters& dac) {
  TextColours colours;
  // DisplayRegister picks, for each of the 16 attributes, the DAC register it shows through, so
  // the text follows the current palette.
  for (int i = 0; i < 16; ++i) colours.foreground[i] = Widened(dac, DisplayRegister(i, 16));
  colours.background = Widened(dac, 0);
  return colours;
}

void ConsolePager::Cleared() {
  page_ = 0;
  seenThrough_ = 0;
}

// Pages start at multiples of pageRows_ except the last, which is pulled up to end at extent_.
// With 24-row pages and extent 50, pages start at rows 0, 24 and 26, so the last overlaps the one
// before; the max keeps it at 0 when extent_ is below a page.
int ConsolePager::PageTop(int page) const {
  // The last page ends with the last row to be seen, so it is a full page.
  return std::max(std::min(page * pageRows_, extent_ - pageRows_), 0);
}

ConsoleView ConsolePager::Layout(const TextScreen& screen, int lines, int columns) {
  ConsoleView view;
  view.columns = std::clamp(columns, 0, kConsoleColumns);
  // The cursor's row counts once something stands before the cursor (a
  // prompt, typed text); a key read with the cursor at the start of an empty
  // row leaves nothing there to see.
  int extent = screen.CursorColumn() > 1 ? screen.CursorRow() : 0;
  for (int row = screen.Rows(); row > extent; --row) {
    if (RowHasText(screen, row, 1)) {
      extent = row;
      break;
    }
  }
  extent_ = extent;
  bool columnsCut = false;
  // Only a terminal narrower than the console can cut columns, and the search stops at the first
  // row that has text past them.
  for (int row = 1; row <= extent && columns < kConsoleColumns && !columnsCut; ++row) {
    columnsCut = RowHasText(screen, row, std::max(columns, 0) + 1);
  }
  const bool room = lines >= 2;  // for a notice under the rows
  // The notice needs a line only when columns are cut and there are at least two lines, so 25
  // lines hold a 19-row extent with columns cut.
  if (extent <= lines - (columnsCut && room ? 1 : 0)) {
    // Every row that matters fits.
    page_ = 0;
    pageCount_ = 1;
    pageRows_ = std::max(lines, 0);
    // A terminal taller than the screen shows every screen row: 30 lines and a 25-row screen give
    // 25 rows.
    view.rows = std::clamp(lines - (columnsCut && room ? 1 : 0), 0, screen.Rows());
    seenThrough_ = std::max(seenThrough_, view.rows);
    if (columnsCut && room) {
      char notice[96];
      std::snprintf(notice, sizeof notice, "Terminal %dx%d is smaller than %dx%d: showing what fits", columns,
                    lines, kConsoleColumns, screen.Rows());
      view.notice = notice;
    }
    return view;
  }

  pageRows_ = room ? lines - 1 : std::max(lines, 1);
  // Rounds up: an extent of 50 in 24-row pages gives 3 pages.
  pageCount_ = (extent + pageRows_ - 1) / pageRows_;
  // A new layout can have fewer pages than the last, so the current page is brought back into
  // range.
  page_ = std::clamp(page_, 0, pageCount_ - 1);
  view.top = PageTop(page_);
  view.rows = std::min(pageRows_, screen.Rows() - view.top);
  seenThrough_ = std::max(seenThrough_, view.top + view.rows);
  if (!room) return view;

  auto rows = [](int first, int last) { return std::to_string(first) + "-" + std::to_string(last); };
  // On the first of three 24-row pages with extent 50 this reads "Rows 1-24 of 50.", followed by "
  // Any key: rows 25-48." while rows remain unseen.
  std::string notice = "Rows " + rows(view.top + 1, view.top + view.rows) + " of " + std::to_string(extent);
  if (columnsCut) notice += ", columns " + rows(1, view.columns) + " of " + std::to_string(kConsoleColumns);
  notice += ".";
  const bool lastPage = page_ == pageCount_ - 1;
  // seenThrough_ was just raised to the end of this page, so this branch means some row up to the
  // extent has never been shown.
  if (seenThrough_ < extent_) {
    const int nextTop = PageTop(page_ + 1);
    notice += " Any key: rows " + rows(nextTop + 1, nextTop + pageRows_) + ".";
    if (page_ > 0) notice += " PgUp: back.";
  } else if (page_ > 0 && !lastPage) {
    notice += " PgUp/PgDn: other rows.";
  } else if (page_ > 0) {
    notice += " PgUp: rows above.";
  } else {
    notice += " PgDn: rows below.";
  }
  view.notice = std::move(notice);
  return view;
}

// Its decisions use page_, extent_ and seenThrough_ from the last Layout; a turned page counts as
// seen only when the next Layout shows it.
bool ConsolePager::TakesKey(int code, int scanCode, bool waiting) {
  if (pageCount_ <= 1) return false;
  const bool pageKey = code == kKeyExtended && (scanCode == kScanPgUp || scanCode == kScanPgDn);
  // A program that does not wait keeps every key except PgUp and PgDn.
  if (!waiting && !pageKey) return false;
  const bool unseen = seenThrough_ < extent_;
  if (code == kKeyExtended && scanCode == kScanPgUp) {
    if (page_ > 0) {
      --page_;
      return true;
    }
    // PgUp on the first page does nothing, but it is still held back from the program while rows
    // remain unseen.
    return unseen;  // the key still waits for the rest to be seen
  }
  if (code == kKeyExtended && scanCode == kScanPgDn && page_ < pageCount_ - 1) {
    ++page_;
    return true;
  }
  // Once every row was seen, other keys, and PgDn on the last page, reach the program. Until then
  // any key turns forward, held at the last page.
  if (!unseen) return false;
  page_ = std::min(page_ + 1, pageCount_ - 1);
  return true;
}

void ComposeConsole(const TextScreen& screen, const ConsoleView& view, const TextColours& colours,
                    TerminalFrame& frame) {
  const int rows = std::min(view.rows, frame.lines);
  const int columns = std::min(view.columns, frame.columns);
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < columns; ++x) {
      // Screen cells count from 1 and frame cells from 0, and view.top shifts the frame down the
      // screen.
      const TextCell& cell = screen.Cell(x + 1, view.top + y + 1);
      FrameCell& shown = frame.At(y, x);
      shown.background = colours.background;
      // This is done only with a direct background: with console colours the blank keeps its
      // attribute's foreground and blink.
      if (IsBlank(cell.character) && IsDirectColour(colours.background)) {
        // A blank looks the same in every foreground colour and blink, so a
        // palette write need not draw it again.
        shown.character = U' ';
        shown.foreground = colours.background;
        shown.style = 0;
      } else {
        // 255 is a no-break space, which a terminal may show oddly.
        shown.character = cell.character == 255 ? U' ' : Cp437ToUnicode(cell.character);
        // The attribute's low four bits pick the foreground and bit 7 sets blink; the background
        // is always colours.background.
        shown.foreground = colours.foreground[cell.attribute & 15];
        shown.style = cell.attribute & 128 ? FrameCell::kBlink : 0;
      }
    }
  }
  // The notice goes on the frame's last line, over any row drawn there.
  if (!view.notice.empty() && frame.lines > 0) PutLine(frame, frame.lines - 1, view.notice);
  const int cursorLine = screen.CursorRow() - 1 - view.top;
  const int cursorColumn = screen.CursorColumn() - 1;
  // The cursor is shown only where it falls inside the rows and columns the view shows.
  frame.cursorVisible = cursorLine >= 0 && cursorLine < rows && cursorColumn < columns;
  frame.cursorLine = frame.cursorVisible ? cursorLine : 0;
  frame.cursorColumn = frame.cursorVisible ? cursorColumn : 0;
}

void ComposeStatus(std::string_view status, TerminalFrame& frame) {
  // Only the last line and the cursor are set; the other cells keep what the frame held.
  if (frame.lines > 0) PutLine(frame, frame.lines - 1, status);
  frame.cursorVisible = false;
}

void AppendFrameChanges(const TerminalFrame& next, TerminalFrame& shown, std::string& out) {
  // A size change clears the terminal and resets shown to blank default cells, which match the
  // cleared screen, so only cells that differ from them are written. Clearing does not change
  // whether the cursor shows, so that is kept.
  if (shown.lines != next.lines || shown.columns != next.columns) {
    out += "\x1b[0m\x1b[H\x1b[2J";
    const bool cursorWasVisible = shown.cursorVisible;
    shown.Reset(next.lines, next.columns);
    shown.cursorVisible = cursorWasVisible;
  }
  bool renditionKnown = false;
  FrameCell rendition;
  int cursorLine = -1;
  int cursorColumn = -1;
  for (int line = 0; line < next.lines; ++line) {
    for (int column = 0; column < next.columns; ++column) {
      const FrameCell& cell = next.At(line, column);
      FrameCell& was = shown.At(line, column);
      if (cell == was) continue;
      was = cell;
      if (line != cursorLine || column != cursorColumn) AppendMoveTo(out, line, column);
      // A blank needs only its background: it keeps whatever foreground is set.
      const bool blankFits = renditionKnown && cell.character == U' ' && cell.style == 0 &&
                             rendition.style == 0 && rendition.background == cell.background;
      if (!blankFits && !(renditionKnown && rendition.foreground == cell.foreground &&
                          rendition.background == cell.background && rendition.style == cell.style)) {
        AppendRendition(out, cell);
        rendition = cell;
        renditionKnown = true;
      }
      AppendUtf8(out, cell.character);
      cursorLine = line;
      cursorColumn = column + 1;
    }
  }
  // Writing any cell set a rendition, so a reset follows to leave plain attributes behind.
  if (renditionKnown) out += "\x1b[0m";
  if (next.cursorVisible) {
    const bool wrote = cursorLine >= 0;
    // After any write the cursor stands just past the last written cell; with nothing written it
    // stays where the previous frame put it, known only if it was visible then.
    const bool there = wrote ? cursorLine == next.cursorLine && cursorColumn == next.cursorColumn
                             : shown.cursorVisible && shown.cursorLine == next.cursorLine &&
                                   shown.cursorColumn == next.cursorColumn;
    if (!there) AppendMoveTo(out, next.cursorLine, next.cursorColumn);
    if (!shown.cursorVisible) out += "\x1b[?25h";
  } else if (shown.cursorVisible) {
    out += "\x1b[?25l";
  }
  shown.cursorVisible = next.cursorVisible;
  shown.cursorLine = next.cursorLine;
  shown.cursorColumn = next.cursorColumn;
}

std::string ResizeRequest(int lines, int columns) {
  char request[32];
  // For example, 25 lines by 80 columns gives "\x1b[8;25;80t".
  std::snprintf(request, sizeof request, "\x1b[8;%d;%dt", lines, columns);
  return request;
}

}  // namespace platform
