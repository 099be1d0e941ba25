// A small interpreter of the escape codes the terminal presenters write
// (cursor moves, clearing, 24-bit colours, reverse video, blink, UTF-8 text):
// what a terminal would show, cell by cell. Expected colours are widened
// here by the 6-to-8-bit rule, independently of the code under test.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace terminal_testing {

// What a terminal shows, as far as the preview drives it: cursor moves,
// clearing, 24-bit colours, reverse video and UTF-8 text.
struct ShownCell {
  std::string text = " ";
  uint32_t foreground = 0;  // 0xRRGGBB, or 0 for the default
  uint32_t background = 0;
  bool reverse = false;
  bool blink = false;
};

class VirtualTerminal {
 public:
  VirtualTerminal(int columns, int rows)
      : columns_(columns), rows_(rows), cells_(static_cast<size_t>(columns) * rows) {}

  const ShownCell& At(int row, int column) const { return cells_[static_cast<size_t>(row) * columns_ + column]; }
  // Characters put since the last call.
  int TakeCharactersPut() { return std::exchange(put_, 0); }
  bool CursorVisible() const { return cursorVisible_; }
  int CursorRow() const { return row_; }
  int CursorColumn() const { return column_; }
  // The characters of a row, trailing blanks removed.
  std::string RowText(int row) const {
    std::string text;
    for (int column = 0; column < columns_; ++column) text += At(row, column).text;
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }

  void Feed(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size();) {
      if (bytes[i] == '\x1b') {
        ASSERT_LT(i + 1, bytes.size());
        ASSERT_EQ(bytes[i + 1], '[');
        size_t end = i + 2;
        while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
        ASSERT_LT(end, bytes.size()) << "an unfinished escape sequence";
        Control(bytes.substr(i + 2, end - i - 2), bytes[end]);
        i = end + 1;
        continue;
      }
      const auto lead = static_cast<unsigned char>(bytes[i]);
      const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
      ASSERT_GE(lead, 0x20) << "a control byte in the output";
      ASSERT_LT(column_, columns_) << "a character past the right edge";
      ASSERT_LT(row_, rows_);
      ShownCell& cell = cells_[static_cast<size_t>(row_) * columns_ + column_];
      cell.text = bytes.substr(i, length);
      cell.foreground = reverse_ ? background_ : foreground_;
      cell.background = reverse_ ? foreground_ : background_;
      cell.reverse = reverse_;
      cell.blink = blink_;
      ++column_;
      ++put_;
      i += length;
    }
  }

 private:
  static std::vector<int> Numbers(const std::string& parameters) {
    std::vector<int> numbers;
    int value = 0;
    bool any = false;
    for (char c : parameters) {
      if (c == ';') {
        numbers.push_back(value);
        value = 0;
        any = false;
      } else if (c >= '0' && c <= '9') {
        value = value * 10 + (c - '0');
        any = true;
      }
    }
    if (any || !numbers.empty()) numbers.push_back(value);
    return numbers;
  }

  void Control(const std::string& parameters, char final) {
    if (!parameters.empty() && parameters[0] == '?') {
      if (parameters == "?25" && final == 'l') cursorVisible_ = false;
      if (parameters == "?25" && final == 'h') cursorVisible_ = true;
      return;
    }
    const std::vector<int> n = Numbers(parameters);
    switch (final) {
      case 'H':
        row_ = (n.size() > 0 ? n[0] : 1) - 1;
        column_ = (n.size() > 1 ? n[1] : 1) - 1;
        break;
      case 'J':
        ASSERT_EQ(n, std::vector<int>{2});
        for (ShownCell& cell : cells_) cell = ShownCell{};
        break;
      case 'K':  // the whole line
        ASSERT_EQ(n, std::vector<int>{2});
        for (int column = 0; column < columns_; ++column) cells_[static_cast<size_t>(row_) * columns_ + column] = ShownCell{};
        break;
      case 'm':
        if (n.empty()) foreground_ = background_ = 0, reverse_ = blink_ = false;
        for (size_t k = 0; k < n.size(); ++k) {
          if (n[k] == 0) {
            foreground_ = background_ = 0;
            reverse_ = blink_ = false;
          } else if (n[k] == 7) {
            reverse_ = true;
          } else if (n[k] == 5) {
            blink_ = true;
          } else if ((n[k] == 38 || n[k] == 48) && k + 4 < n.size() && n[k + 1] == 2) {
            const uint32_t rgb = static_cast<uint32_t>(n[k + 2] << 16 | n[k + 3] << 8 | n[k + 4]);
            (n[k] == 38 ? foreground_ : background_) = rgb;
            k += 4;
          } else {
            FAIL() << "unexpected SGR parameter " << n[k];
          }
        }
        break;
      default:
        FAIL() << "unexpected control " << final;
    }
  }

  int columns_;
  int rows_;
  std::vector<ShownCell> cells_;
  int row_ = 0;
  int column_ = 0;
  uint32_t foreground_ = 0;
  uint32_t background_ = 0;
  bool reverse_ = false;
  bool blink_ = false;
  bool cursorVisible_ = true;
  int put_ = 0;
};

inline uint32_t Widen(uint8_t red, uint8_t green, uint8_t blue) {
  auto widen = [](uint32_t v) { return v * 4 + v / 16; };  // 63 -> 255, 32 -> 130
  return widen(red) << 16 | widen(green) << 8 | widen(blue);
}


// Register i: red i mod 64, green 63 - i mod 64, blue (3 i) mod 64: neighbours
// differ in every channel, so swapped channels or registers show.
inline std::array<uint8_t, 768> DistinctPalette() {
  std::array<uint8_t, 768> palette{};
  for (int i = 0; i < 256; ++i) {
    palette[3 * i] = static_cast<uint8_t>(i % 64);
    palette[3 * i + 1] = static_cast<uint8_t>(63 - i % 64);
    palette[3 * i + 2] = static_cast<uint8_t>(3 * i % 64);
  }
  return palette;
}

inline uint32_t DistinctColour(int i) {
  return Widen(static_cast<uint8_t>(i % 64), static_cast<uint8_t>(63 - i % 64), static_cast<uint8_t>(3 * i % 64));
}

}  // namespace terminal_testing
