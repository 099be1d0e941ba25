#include "display/palette_effects.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

#include "bmp/bmp_file.h"
#include "colormap/colormap_file.h"
#include "core/settings.h"
#include "platform/console.h"
#include "platform/dos_file.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/random.h"
#include "ui/menu_support.h"

namespace {

constexpr int kDelayStepMs = 20;
constexpr int kLongestDelayMs = 2000;
constexpr int kHighestLevel = 255;
constexpr uint8_t kFullBlock = 219;  // code page 437
constexpr int kLevels = 256;

// What the keys do, for the picture's status line.
constexpr std::string_view kPaletteKeys = "palette keys O M R G B H V I 0-8 S C W live; Q/Enter/Esc end them";
constexpr std::string_view kShimmerKeys = "shimmer: Up faster, Down slower, any other key stops it";
constexpr std::string_view kCycleKeys = "colour cycling: Up faster, Down slower, any other key stops it";
constexpr std::string_view kAnalyzerKeys = "what-height: Up/Down change the level, any other key stops it";

// Says what the keys do while it lives; then what they did before.
class PictureKeysNote {
 public:
  explicit PictureKeysNote(std::string_view keys) : before_(platform::PictureKeys()) {
    platform::SetPictureKeys(keys);
  }
  ~PictureKeysNote() { platform::SetPictureKeys(before_); }
  PictureKeysNote(const PictureKeysNote&) = delete;
  PictureKeysNote& operator=(const PictureKeysNote&) = delete;

 private:
  std::string before_;
};

uint8_t RandomValue() { return static_cast<uint8_t>(platform::Random(64)); }

// Three random values into one entry, drawn red, green, blue in that order.
void SetRandomEntry(DacPalette& palette, int index) {
  const uint8_t red = RandomValue();
  const uint8_t green = RandomValue();
  const uint8_t blue = RandomValue();
  SetDacEntry(palette, index, red, green, blue);
}

// R, G, B and H: one channel (or all three for H) rising from 0 to 63, four
// indices per step.
void ShowRamp(bool red, bool green, bool blue) {
  DacPalette palette{};
  for (int i = 0; i < kLevels; ++i) {
    const uint8_t level = static_cast<uint8_t>(i / 4);
    SetDacEntry(palette, i, red ? level : 0, green ? level : 0, blue ? level : 0);
  }
  WriteDacBlock(0, 256, palette);
}

// V: a grey ramp, then red, green and blue ramps over a dark base. The bytes
// stored go up to 255; the DAC shows them modulo 64, so each quarter rises
// from 0 to 63 again.
void ShowVariedPalette() {
  constexpr uint8_t kBase = 10;
  DacPalette palette{};
  for (int i = 0; i < kLevels; ++i) {
    const uint8_t v = static_cast<uint8_t>(i);
    switch (i / 64) {
      case 0: SetDacEntry(palette, i, v, v, v); break;
      case 1: SetDacEntry(palette, i, v, kBase, kBase); break;
      case 2: SetDacEntry(palette, i, kBase, v, kBase); break;
      default: SetDacEntry(palette, i, kBase, kBase, v); break;
    }
  }
  WriteDacBlock(0, 256, palette);
}

// I: every channel d of the screen palette becomes 63 - d.
void InversePalette() {
  DacPalette palette;
  ReadDacBlock(0, 256, palette);
  for (uint8_t& value : palette) value = static_cast<uint8_t>(63 - value);
  WriteDacBlock(0, 256, palette);
}

// S: entries 1..255 take fresh random colours on every step, entry 0 stays
// black. One block write per step, as fast as the delay allows.
void Shimmer() {
  const PictureKeysNote keys(kShimmerKeys);
  DacPalette palette{};
  int delayMs = 0;
  while (true) {
    for (int i = 1; i < kLevels; ++i) SetRandomEntry(palette, i);
    WriteDacBlock(0, 256, palette);
    if (!HandleAnimationKey(delayMs)) return;
    if (delayMs > 0) platform::Delay(delayMs);
  }
}

// C: every step moves the colours one index down (entry i - 1 takes entry
// i's colour, entry 255 the colour of entry 0), so in a depth map they travel
// from higher to lower levels.
void ColorCycle() {
  const PictureKeysNote keys(kCycleKeys);
  DacPalette palette;
  ReadDacBlock(0, 256, palette);
  int delayMs = 0;
  while (true) {
    std::rotate(palette.begin(), palette.begin() + 3, palette.end());
    WriteDacBlock(0, 256, palette);
    if (!HandleAnimationKey(delayMs)) return;
    if (delayMs > 0) platform::Delay(delayMs);
  }
}

// W: level h flickers in ever new colours, and so does its label in the
// middle of the left edge, drawn in colour h. The palette starts as the
// screen's, so the rest of the picture keeps its colours.
void WhatHeightAnalyze() {
  const PictureKeysNote keys(kAnalyzerKeys);
  DacPalette palette;
  ReadDacBlock(0, 256, palette);
  const int labelY = platform::GetMaxY() / 2;
  const bool sixteenColors = platform::GetMaxColor() == 15;
  const std::string blocks(3, static_cast<char>(kFullBlock));  // covers any label
  // The label is plain 8x8 text with its top-left corner on the point, whatever
  // style the picture's own drawing left behind.
  platform::SetTextMagnification(1);
  platform::SetTextJustifyCentre(false);
  int level = 0;
  while (true) {
    SetRandomEntry(palette, level);
    WriteDacBlock(0, 256, palette);
    platform::SetColor(0);
    platform::OutTextXY(0, labelY, blocks);
    platform::SetColor(level);
    platform::OutTextXY(0, labelY, AnalyzerLabel(level, sixteenColors));
    if (!HandleAnalyzerKey(level, palette)) break;
  }
  platform::SetColor(0);
  platform::OutTextXY(0, labelY, blocks);
}


}  // namespace

int RandomStep(int previous, int spread) {
  const double r = platform::RandomReal();
  // nearbyint rounds a half to the even neighbour.
  const int v = static_cast<int>(std::nearbyint((r - 0.5) * 1.1 * std::ldexp(1.0, spread) + previous));
  if (v >= 0 && v <= 63) return v;
  return platform::Random(64);
}

DacPalette RandomizedPalette(int spread) {
  DacPalette palette{};
  SetRandomEntry(palette, 0);
  for (int i = 1; i < kLevels; ++i) {
    for (int channel = 0; channel < 3; ++channel) {
      palette[3 * i + channel] = static_cast<uint8_t>(RandomStep(palette[3 * (i - 1) + channel], spread));
    }
  }
  return palette;
}

void LoadColorMap(const std::string& colorMapName) {
  WriteDacBlock(0, 256, ColorMapPalette(ReadColorMapFile(colorMapName)));
}

void LoadFilePalette(const std::string& fileName) {
  DacPalette palette;
  ReadDacBlock(0, 256, palette);
  BmpPalette table{};
  int bits = 0;
  size_t entriesRead = 0;
  // A file that cannot be read leaves the palette as it is: ending the program
  // here would lose the picture the caller is about to save. A table cut
  // short by the end of the file sets the entries it holds.
  try {
    platform::DosFile file;
    file.Reset(fileName);
    if (file.FileSize() < kHeadersBytes) return;
    BmpFileHeader header;
    BmpInfoHeader info;
    ReadBmpHeaders(file, header, info);
    bits = info.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8) return;
    // The table is taken right after the headers, whatever bfOffBits and
    // biClrUsed say.
    const size_t entries = size_t{1} << bits;
    entriesRead = file.BlockReadSome(table.data(), 4 * entries) / 4;
    file.Close();
  } catch (const platform::RuntimeError&) {
    return;
  }
  for (size_t i = 0; i < entriesRead; ++i) {
    // Each entry is stored blue, green, red, reserved.
    SetDacEntry(palette, static_cast<int>(i), table[4 * i + 2] / 4, table[4 * i + 1] / 4, table[4 * i] / 4);
  }
  if (bits == 4) SixteenColorMap(palette);
  WriteDacBlock(0, 256, palette);
}

std::string AnalyzerLabel(int level, bool sixteenColors) {
  if (!sixteenColors) return std::to_string(level);
  // Pixel value 6 shows register 20, pixel values 8..15 registers 56..63.
  if ((level >= 0 && level <= 5) || level == 7) return std::to_string(level);
  if (level == 20) return "6";
  if (level >= 56 && level <= 63) return std::to_string(level - 48);
  std::string label = "|";
  label += std::to_string(level);
  label.resize(std::min<size_t>(label.size(), 3));  // cut to three characters
  return label;
}

bool HandleAnimationKey(int& delayMs) {
  if (!platform::KeyPressed()) return true;
  if (platform::ReadKey() != platform::kKeyExtended) return false;  // Q, Esc and every other key end
  const int scanCode = platform::ReadKey();
  if (scanCode == platform::kScanUp && delayMs > 0) delayMs -= kDelayStepMs;
  if (scanCode == platform::kScanDown && delayMs < kLongestDelayMs) delayMs += kDelayStepMs;
  return true;
}

bool HandleAnalyzerKey(int& level, DacPalette& palette) {
  if (!platform::KeyPressed()) return true;
  if (platform::ReadKey() != platform::kKeyExtended) return false;  // Q, Esc and every other key end
  const int scanCode = platform::ReadKey();
  if (scanCode == platform::kScanDown && level > 0) --level;
  if (scanCode == platform::kScanUp && level < kHighestLevel) {
    SetDacEntry(palette, 0, 0, 0, 0);
    ++level;
  }
  return true;
}

void PaletteEffects(const std::string& fileName, const std::string& colorMapName,
                    const std::string& executeMode) {
  if (executeMode != "MENU") {
    LoadColorMap(colorMapName);
    return;
  }
  const PictureKeysNote keys(kPaletteKeys);
  while (true) {
    const int key = UpperKey(platform::ReadKey());
    if (key == platform::kKeyExtended) {
      platform::ReadKey();  // a cursor or function key counts as one key press
      continue;
    }
    switch (key) {
      case 'Q':
      case platform::kKeyEnter:
      case platform::kKeyEsc:
        return;
      case 'O': LoadFilePalette(fileName); break;
      case 'M':
        // A map that cannot be read leaves the palette as it is, for the same
        // reason as O: the picture on the screen is not lost.
        try {
          LoadColorMap(colorMapName);
        } catch (const platform::RuntimeError&) {
        }
        break;
      case 'R': ShowRamp(true, false, false); break;
      case 'G': ShowRamp(false, true, false); break;
      case 'B': ShowRamp(false, false, true); break;
      case 'H': ShowRamp(true, true, true); break;
      case 'V': ShowVariedPalette(); break;
      case 'S': Shimmer(); break;
      case 'C': ColorCycle(); break;
      case 'W':
        if (Settings.GraphicsActive) WhatHeightAnalyze();
        break;
      case 'I': InversePalette(); break;
      default:
        if (key >= '0' && key <= '8') WriteDacBlock(0, 256, RandomizedPalette(key - '0'));
        break;
    }
  }
}
