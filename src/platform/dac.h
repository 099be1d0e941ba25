// The 256 colour registers of the display (red, green, blue, 6 bits each).
// They exist whether or not a graphics screen is open, so a batch run can load
// a colour map and read it back. A stored value above 63 shows, and reads
// back, modulo 64.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

using DacRegisters = std::array<uint8_t, 768>;  // entry i at 3i: red, green, blue

// Copies registers first..first+count-1 into buffer entries 0..count-1.
void ReadDacRegisters(int first, int count, uint8_t* buffer);
// Loads registers first..first+count-1 from buffer entries 0..count-1; the
// screen changes colour at once.
void WriteDacRegisters(int first, int count, const uint8_t* buffer);

// The starting palettes: the one a 256-colour mode opens with, the one a
// 16-colour mode opens with (the 16 standard colours in registers 0-5, 20, 7
// and 56-63), and the text palette that setting a text mode restores.
const DacRegisters& StartingPalette256();
const DacRegisters& StartingPalette16();
const DacRegisters& TextPalette();

// Loads one of the palettes above (used by the screen and text mode changes).
void LoadDacPalette(const DacRegisters& palette);

}  // namespace platform
