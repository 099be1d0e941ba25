// The screen palette: 256 DAC registers of 6-bit red, green and blue, always
// transferred whole. Files hold 8-bit values: a file value v becomes v div 4
// on the screen, a screen value d is written as 4 x d.
#pragma once

#include <array>
#include <cstdint>

namespace platform {
class DosFile;
}

// 256 entries; entry i at bytes 3i, 3i + 1, 3i + 2 (red, green, blue). A byte
// above 63 may be stored; only its low six bits take effect.
using DacPalette = std::array<uint8_t, 768>;

void ReadDacBlock(int first, int count, DacPalette& buffer);
void WriteDacBlock(int first, int count, const DacPalette& buffer);
void SetDacEntry(DacPalette& buffer, int index, uint8_t red, uint8_t green, uint8_t blue);

// For 16-colour screens, which show pixel 6 through register 20 and pixels
// 8..15 through 56..63: copies entry 6 to 20 and entries 8..15 to 56..63.
void SixteenColorMap(DacPalette& buffer);

// Reads the screen palette and writes it as a BMP colour table at offset 54:
// for entry i the bytes 4 x blue, 4 x green, 4 x red, 0.
void WritePaletteAsColorTable(platform::DosFile& file);
