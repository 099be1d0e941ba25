#include "colormap/colormap_file.h"

#include <string>

#include "platform/dos_file.h"

namespace {

constexpr size_t kMaxTokenLength = 32;

// Skips characters up to code 32 (blanks, tabs, line ends), then reads the
// following run of characters above 32 as a number. Nothing left: 0.
int ReadNumber(platform::DosTextFile& file) {
  while (!file.Eof() && file.PeekChar() <= ' ') file.ReadChar();
  std::string token;
  while (!file.Eof() && file.PeekChar() > ' ' && token.size() < kMaxTokenLength) {
    token += static_cast<char>(file.ReadChar());
  }
  if (token.empty()) return 0;
  size_t start = token[0] == '+' ? 1 : 0;
  if (start == token.size()) platform::RaiseRuntimeError(platform::kInvalidNumericFormat, "Read", file.Name());
  int value = 0;
  for (size_t i = start; i < token.size(); ++i) {
    const char c = token[i];
    if (c < '0' || c > '9') platform::RaiseRuntimeError(platform::kInvalidNumericFormat, "Read", file.Name());
    value = value * 10 + (c - '0');
    // Values above 255 are not colours: refused like any other bad token.
    if (value > 255) platform::RaiseRuntimeError(platform::kInvalidNumericFormat, "Read", file.Name());
  }
  return value;
}

}  // namespace

std::vector<ColorMapEntry> ReadColorMapFile(const std::string& name) {
  platform::DosTextFile file;
  file.Reset(name);
  std::vector<ColorMapEntry> entries;
  for (int i = 0; i < 256; ++i) {
    if (file.Eof()) break;  // every further entry is missing as well
    ColorMapEntry entry;
    entry.red = ReadNumber(file);
    entry.green = ReadNumber(file);
    entry.blue = ReadNumber(file);
    file.SkipLine();
    entries.push_back(entry);
  }
  file.Close();
  return entries;
}

DacPalette ColorMapPalette(const std::vector<ColorMapEntry>& entries) {
  DacPalette palette{};
  for (size_t i = 0; i < entries.size() && i < 256; ++i) {
    palette[3 * i] = static_cast<uint8_t>(entries[i].red / 4);
    palette[3 * i + 1] = static_cast<uint8_t>(entries[i].green / 4);
    palette[3 * i + 2] = static_cast<uint8_t>(entries[i].blue / 4);
  }
  return palette;
}

void WriteColorMapFile(const std::string& name, const DacPalette& palette) {
  // A buffer byte above 63 shows modulo 64 on the screen; writing it the same
  // way keeps every value a multiple of 4 from 0 to 252, which the reader
  // accepts and turns back into the colour that was shown.
  const auto fileValue = [&palette](int at) { return std::to_string(4 * (palette[at] & 63)); };
  platform::DosTextFile file;
  file.Rewrite(name);
  for (int i = 0; i < 256; ++i) {
    file.WriteLn(fileValue(3 * i) + " " + fileValue(3 * i + 1) + " " + fileValue(3 * i + 2));
  }
  file.Close();
}
