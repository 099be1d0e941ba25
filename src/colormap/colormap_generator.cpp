#include "colormap/colormap_generator.h"

#include <string>

#include "colormap/colormap_file.h"
#include "core/settings.h"
#include "display/file_display.h"
#include "display/graphics_screen.h"
#include "display/palette_access.h"
#include "display/palette_effects.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "ui/console_helpers.h"
#include "ui/menu_support.h"

namespace {

constexpr int kGridSide = 16;  // 16 x 16 swatches, one per palette index
constexpr const char* kMapFileName = "MIRVAL.MAP";

int SwatchIndex(int column, int row) { return row * kGridSide + column; }

// Swatch (p, q) shows index q x 16 + p; a remainder of the screen at the
// right or bottom stays undrawn.
void DrawSwatchGrid(int cellWidth, int cellHeight) {
  for (int p = 0; p < kGridSide; ++p) {
    for (int q = 0; q < kGridSide; ++q) {
      platform::SetFillColor(SwatchIndex(p, q));
      platform::Bar(p * cellWidth, q * cellHeight, (p + 1) * cellWidth, (q + 1) * cellHeight);
    }
  }
}

// Writes each swatch's index and its red, green and blue DAC values on four
// text lines, in a colour half-way round the palette from the swatch's own.
void LabelSwatches(int cellWidth, int cellHeight, const DacPalette& palette) {
  for (int p = 0; p < kGridSide; ++p) {
    for (int q = 0; q < kGridSide; ++q) {
      const int index = SwatchIndex(p, q);
      const int x = p * cellWidth;
      const int y = q * cellHeight;
      platform::SetColor((index + 127) % 256);
      LabelSwatch(x, y, index, palette);
    }
  }
}

}  // namespace

void GenerateColorMap() {
  OpenGraphicsScreen(8, 800, 600);
  if (!Settings.GraphicsActive) {
    platform::ClrScr();
    WriteColored("Must Use SVGA Modes to (G)enerate Color Map Files", kColorBlinkingLightRed);
    ReadKeyPress();
    return;
  }
  platform::SetPictureName(kMapFileName);
  const int cellWidth = (platform::GetMaxX() + 1) / kGridSide;
  const int cellHeight = (platform::GetMaxY() + 1) / kGridSide;
  DrawSwatchGrid(cellWidth, cellHeight);

  // The swatches change colour with the palette while the user works on it.
  PaletteEffects(Settings.PatternName, Settings.ColorMapName, Settings.ExecuteMode);
  DacPalette palette;
  ReadDacBlock(0, 256, palette);

  // The first mode of a driver (320 x 200) has no room for the labels.
  if (platform::GetGraphMode() > 0) LabelSwatches(cellWidth, cellHeight, palette);

  WriteColorMapFile(kMapFileName, palette);
  Settings.ColorMapName = kMapFileName;
  platform::OutTextXY(0, 0, std::string("Generating Random Map File ") + kMapFileName);
  ReadKeyPress();
  platform::CloseGraph();
}
