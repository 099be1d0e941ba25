// The standard depth maps: the scene menu, the height dialog, the scene drawn
// on a graphics screen, saved as MIRVAL.BMP.
#pragma once

// The scene menu, the height dialog and the screen; leaves the scene on an
// open graphics screen, or GraphicsActive false after the text display choice.
void DrawStandardInput();

// DrawStandardInput, then the screen saved as MIRVAL.BMP, which becomes the
// InputName; the palette commands recolour it before its colour table is written.
void GenerateInputFile();
