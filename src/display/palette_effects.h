// The palette commands offered while a picture is on the screen. In a batch
// run there is no key loop: the colour map is loaded and the function returns.
#pragma once

#include <string>

#include "display/palette_access.h"

void PaletteEffects(const std::string& fileName, const std::string& colorMapName,
                    const std::string& executeMode);

// Loads the colour map into the screen palette (entries the file lacks black).
void LoadColorMap(const std::string& colorMapName);

// The Randomized palette of spread n (0..8): entry 0 random, each further
// channel a random step from the entry before; not written to the screen.
DacPalette RandomizedPalette(int spread);
// A random step of spread n from p, or a fresh random value 0..63 when the
// step leaves 0..63.
int RandomStep(int previous, int spread);
