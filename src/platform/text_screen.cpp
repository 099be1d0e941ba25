// The console model: cells, cursor, colour, and the wrap and scroll rules.
#include <algorithm>
#include <cassert>

#include "platform/console.h"

namespace platform {

// Any row count other than 50 becomes 25, here and in SetRows, so the screen only ever has those
// two heights.
TextScreen::TextScreen(int rows) : rows_(rows == 50 ? 50 : 25) {
  cells_.resize(static_cast<size_t>(rows_) * kConsoleColumns);
  Clear();
}

const TextCell& TextScreen::Cell(int column, int row) const {
  assert(column >= 1 && column <= kConsoleColumns && row >= 1 && row <= rows_);
  // Positions are 1-based and cells are stored row by row: column c of row r sits after r - 1 full
  // rows of cells plus c - 1 cells.
  return cells_[static_cast<size_t>(row - 1) * kConsoleColumns + (column - 1)];
}

TextCell& TextScreen::At(int column, int row) {
  assert(column >= 1 && column <= kConsoleColumns && row >= 1 && row <= rows_);
  return cells_[static_cast<size_t>(row - 1) * kConsoleColumns + (column - 1)];
}

std::string TextScreen::RowText(int row) const {
  std::string text;
  if (row < 1 || row > rows_) return text;
  text.reserve(kConsoleColumns);
  for (int column = 1; column <= kConsoleColumns; ++column) {
    text += static_cast<char>(Cell(column, row).character);
  }
  text.erase(text.find_last_not_of(' ') + 1);  // npos + 1 == 0: all blank
  return text;
}

void TextScreen::SetRows(int rows) {
  rows_ = rows == 50 ? 50 : 25;
  cells_.assign(static_cast<size_t>(rows_) * kConsoleColumns, TextCell{});
  Clear();
}

void TextScreen::Clear() {
  // Blank cells take the current attribute, so a clear fills the screen with the current
  // background; the cursor goes home.
  std::fill(cells_.begin(), cells_.end(), TextCell{' ', attribute_});
  cursorColumn_ = 1;
  cursorRow_ = 1;
}

void TextScreen::MoveCursor(int column, int row) {
  // Out-of-range positions are pinned to the nearest edge, e.g. column 0 becomes 1.
  cursorColumn_ = std::clamp(column, 1, kConsoleColumns);
  cursorRow_ = std::clamp(row, 1, rows_);
}

bool TextScreen::Put(uint8_t character) {
  At(cursorColumn_, cursorRow_) = TextCell{character, attribute_};
  // Writing in the last column wraps to the next line, scrolling on the bottom row; true tells the
  // caller a wrap happened.
  if (cursorColumn_ < kConsoleColumns) {
    ++cursorColumn_;
    return false;
  }
  LineEnd();
  return true;
}

void TextScreen::LineEnd() {
  cursorColumn_ = 1;
  if (cursorRow_ < rows_) {
    ++cursorRow_;
  } else {
    ScrollUp();
  }
}

void TextScreen::ScrollUp() {
  // Moves every row up one by copying the buffer one row earlier; the cursor row is not changed
  // here.
  std::copy(cells_.begin() + kConsoleColumns, cells_.end(), cells_.begin());
  std::fill(cells_.end() - kConsoleColumns, cells_.end(), TextCell{' ', attribute_});
}

}  // namespace platform
