// The palette commands offered while a picture is on the screen. Every pixel
// is a palette index, so recolouring the 256 DAC entries recolours the picture
// without touching it. In a batch run there is no key loop: the colour map is
// loaded and the function returns.
#pragma once

#include <string>

#include "display/palette_access.h"

// The key loop: O, M, R, G, B, H, V, 0..8, S, C, W (graphics screen only) and
// I run their command; Q, Enter or Esc end the loop; every other key, and an
// extended key as a whole, is ignored. fileName is the BMP whose colour table
// O loads, colorMapName the map M loads.
void PaletteEffects(const std::string& fileName, const std::string& colorMapName,
                    const std::string& executeMode);

// O: the colour table of a 1-, 4- or 8-bit BMP file (2, 16 or 256 entries
// right after the headers, each value div 4; a 16-colour table through
// SixteenColorMap). Entries the table does not set keep the screen's values;
// other bit depths, and files that cannot be read, change nothing.
void LoadFilePalette(const std::string& fileName);

// M and the batch run: loads the colour map into the screen palette (entries
// the file lacks black). A map that cannot be read is the runtime error.
void LoadColorMap(const std::string& colorMapName);

// The Randomized palette of spread n (0..8): entry 0 random, each further
// channel a random step from the entry before; not written to the screen.
DacPalette RandomizedPalette(int spread);
// A random step of spread n from p, or a fresh random value 0..63 when the
// step leaves 0..63.
int RandomStep(int previous, int spread);

// The analyzer's label for level h: h itself on a 256-colour screen; on a
// 16-colour screen the pixel value that shows register h, or "|" and h cut
// to three characters for registers no pixel value shows.
std::string AnalyzerLabel(int level, bool sixteenColors);

// The key handling of the animated commands, one waiting key at a time (no
// key waiting: nothing happens). The result is false when the key ends the
// command.
//
// S and C: Up lowers the delay by 20 ms down to 0, Down raises it by 20 ms up
// to 2000; any other arrow or function key does nothing; every other key ends.
bool HandleAnimationKey(int& delayMs);
// W: Down lowers the level down to 0; Up raises it up to 255 and blacks out
// entry 0 of the analyzer's palette; any other arrow or function key does
// nothing; every other key ends.
bool HandleAnalyzerKey(int& level, DacPalette& palette);
