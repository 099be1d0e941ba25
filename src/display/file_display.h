// Putting a file on the screen: a BMP picture, or a colour map as swatches.
#pragma once

#include <string>

#include "display/palette_access.h"

// Shows the picture at its own size in the top-left corner of a screen chosen
// by the user (or as coloured digits on the text display), row by row, beeps,
// and then, unless the hiding pipeline is showing its depth map, runs the
// palette commands. Leaves the graphics screen open for the caller.
void ShowPictureFile(const std::string& fileName, const std::string& colorMapName,
                     const std::string& executeMode);

// Shows the colour map as 16 x 16 labelled swatches (or its report on the
// text display), waits for a key and closes the screen.
void ShowColorMap(const std::string& mapName);

// Labels the swatch of palette entry `index` whose top-left corner is (x, y):
// the index, then R, G and B with the entry's DAC values, on four lines of
// the 8x8 font in the current drawing colour.
void LabelSwatch(int x, int y, int index, const DacPalette& palette);
