#include "display/palette_effects.h"

#include <cmath>

#include "colormap/colormap_file.h"
#include "display/palette_access.h"
#include "platform/keyboard.h"
#include "platform/random.h"

int RandomStep(int previous, int spread) {
  const double r = platform::RandomReal();
  const int v = static_cast<int>(std::nearbyint((r - 0.5) * 1.1 * std::ldexp(1.0, spread) + previous));
  if (v >= 0 && v <= 63) return v;
  return platform::Random(64);
}

DacPalette RandomizedPalette(int spread) {
  DacPalette palette{};
  const uint8_t red = static_cast<uint8_t>(platform::Random(64));
  const uint8_t green = static_cast<uint8_t>(platform::Random(64));
  const uint8_t blue = static_cast<uint8_t>(platform::Random(64));
  SetDacEntry(palette, 0, red, green, blue);
  for (int i = 1; i < 256; ++i) {
    for (int channel = 0; channel < 3; ++channel) {
      palette[3 * i + channel] = static_cast<uint8_t>(RandomStep(palette[3 * (i - 1) + channel], spread));
    }
  }
  return palette;
}

void LoadColorMap(const std::string& colorMapName) {
  WriteDacBlock(0, 256, ColorMapPalette(ReadColorMapFile(colorMapName)));
}

void PaletteEffects(const std::string& fileName, const std::string& colorMapName,
                    const std::string& executeMode) {
  (void)fileName;
  if (executeMode != "MENU") {
    LoadColorMap(colorMapName);
    return;
  }
  // The key loop: Q, Enter or Esc end it.
  while (true) {
    int key = platform::ReadKey();
    if (key == platform::kKeyExtended) {
      platform::ReadKey();  // a cursor or function key counts as one key press
      continue;
    }
    if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
    if (key == 'Q' || key == platform::kKeyEnter || key == platform::kKeyEsc) return;
    if (key == 'M') LoadColorMap(colorMapName);
  }
}
