/*
 * Moves the 256-entry palette between the DAC registers and byte buffers, sets single entries,
 * copies the entries 16-colour screens show through, and stores the screen palette as a BMP colour
 * table.
 */
#include "display/palette_access.h"

#include "bmp/bmp_file.h"
#include "platform/dac.h"
#include "platform/dos_file.h"

void ReadDacBlock(int first, int count, DacPalette& buffer) {
  platform::ReadDacRegisters(first, count, buffer.data());
}

void WriteDacBlock(int first, int count, const DacPalette& buffer) {
  platform::WriteDacRegisters(first, count, buffer.data());
}

void SetDacEntry(DacPalette& buffer, int index, uint8_t red, uint8_t green, uint8_t blue) {
  // index must lie in 0..255; std::array's operator[] does not check it.
  buffer[3 * index] = red;
  buffer[3 * index + 1] = green;
  buffer[3 * index + 2] = blue;
}

void SixteenColorMap(DacPalette& buffer) {
  for (int channel = 0; channel < 3; ++channel) buffer[3 * 20 + channel] = buffer[3 * 6 + channel];
  for (int i = 8; i <= 15; ++i) {
    for (int channel = 0; channel < 3; ++channel) buffer[3 * (i + 48) + channel] = buffer[3 * i + channel];
  }
}

void WritePaletteAsColorTable(platform::DosFile& file) {
  DacPalette palette;
  ReadDacBlock(0, 256, palette);
  // Zero-initialised, so each entry's fourth (reserved) byte stays 0.
  BmpPalette table{};
  for (int i = 0; i < 256; ++i) {
    // BMP entries run blue, green, red; a DAC value of 63 is stored as 252.
    table[4 * i] = static_cast<uint8_t>(4 * palette[3 * i + 2]);
    table[4 * i + 1] = static_cast<uint8_t>(4 * palette[3 * i + 1]);
    table[4 * i + 2] = static_cast<uint8_t>(4 * palette[3 * i]);
  }
  file.Seek(kHeadersBytes);
  file.BlockWrite(table.data(), table.size());
}
