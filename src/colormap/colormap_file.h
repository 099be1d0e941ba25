// Colour map files (".MAP"): plain text, one line per palette index, red,
// green and blue as decimal numbers 0..255 separated by blanks.
#pragma once

#include <string>
#include <vector>

#include "display/palette_access.h"

struct ColorMapEntry {
  int red = 0;
  int green = 0;
  int blue = 0;
  bool operator==(const ColorMapEntry&) const = default;
};

// The entries present in the file, at most 256, with the file's values.
// Numbers may be separated by any run of blanks, tabs and line ends; the rest
// of a line after its third number is skipped; Ctrl-Z ends the file. A token
// that is not a decimal integer 0..255 is the runtime error 106.
std::vector<ColorMapEntry> ReadColorMapFile(const std::string& name);

// The screen palette of a map: each value div 4, entries the file lacks black.
DacPalette ColorMapPalette(const std::vector<ColorMapEntry>& entries);

// Creates (replacing) the file and writes the 256 lines of a palette, each
// 4 x red, 4 x green, 4 x blue of one entry, with CR LF line ends. Like the
// screen, it takes a byte above 63 modulo 64.
void WriteColorMapFile(const std::string& name, const DacPalette& palette);
