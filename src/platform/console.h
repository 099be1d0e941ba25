// The text console: an 80-column screen of 25 or 50 rows, a cursor and a
// current colour. Every write goes through the model below; a presenter
// (full-screen terminal, plain lines, or none in tests) shows it.
//
// Columns and rows count from 1. Characters are code page 437 bytes. A colour
// attribute is 0..15 for the foreground on black, plus 128 for blinking.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

constexpr int kConsoleColumns = 80;

struct TextCell {
  uint8_t character = ' ';
  uint8_t attribute = 7;
};

// The console model: cells, cursor and current colour with the wrap and
// scroll rules of the console. Tests read it back.
class TextScreen {
 public:
  explicit TextScreen(int rows = 25);

  int Rows() const { return rows_; }
  int Columns() const { return kConsoleColumns; }
  const TextCell& Cell(int column, int row) const;
  // The characters of a row as bytes, trailing blanks removed.
  std::string RowText(int row) const;
  int CursorColumn() const { return cursorColumn_; }
  int CursorRow() const { return cursorRow_; }
  uint8_t Attribute() const { return attribute_; }

  void SetRows(int rows);  // 25 or 50; clears
  void Clear();            // blank cells in the current colour, cursor home
  void MoveCursor(int column, int row);  // clamped to the screen
  void SetAttribute(uint8_t attribute) { attribute_ = attribute; }
  // Puts a character at the cursor and advances; after column 80 the cursor
  // wraps to the next row, and below the last row the screen scrolls up.
  // Returns true when the cursor left its row (a wrap).
  bool Put(uint8_t character);
  // Cursor to column 1 of the next row, scrolling at the bottom.
  void LineEnd();
  // Scrolls the whole screen up one row; the new bottom row is blank.
  void ScrollUp();

 private:
  TextCell& At(int column, int row);

  int rows_;
  std::vector<TextCell> cells_;
  int cursorColumn_ = 1;
  int cursorRow_ = 1;
  uint8_t attribute_ = 7;
};

// --- The console operations the program uses -------------------------------

// 25 or 50 rows; clears the screen (in the current colour, which stays) and
// loads the text palette into the DAC.
void SetTextMode(int rows);
void ClrScr();               // blank, cursor at column 1, row 1
void GotoXY(int column, int row);
int WhereX();
int WhereY();
void TextColor(int attribute);  // 0..255: colour, plus 128 to blink
int TextAttr();

// CP437 bytes at the cursor. As on the console, four control bytes act
// instead of showing: 7 sounds the bell, 8 steps back within the row, 13
// returns to column 1, and 10 ends the line (so "\n" works as in C++).
void Write(std::string_view text);
void WriteChar(uint8_t character);
void WriteLn(std::string_view text = {});  // text, then the line end
void WriteInt(long long value, int width = 0);  // right-aligned in `width`
void WriteFixed(double value, int width, int decimals);  // like Write(r:w:d)

// Reads a line with echo, ended by Enter, at most 255 characters; Backspace
// edits. The line end is echoed. At the end of a non-terminal input: empty.
std::string ReadLn();

// Leaves the full-screen terminal and goes back to the text mode the program
// started in: from here on, console text goes to the terminal as plain lines,
// so what follows lands in the user's normal scrollback.
void RestoreStartTextMode();

// The console model, for tests and presenters.
const TextScreen& ConsoleScreen();

// Waits `ms` milliseconds (keeps a picture window responsive meanwhile).
// Headless (tests), it returns at once.
void Delay(int ms);

// The tone: on at a frequency, off. Silent in plain mode.
void Sound(int hz);
void NoSound();
// Whether a tone can be heard: a sound device, or a terminal's bell. When
// not (plain lines, tests), a beep need not wait for its tone to end.
bool ToneAudible();
// Tests: how often the tone was switched on since the start.
int ToneStarts();

}  // namespace platform
