// The 256 DAC colour registers and the starting palettes, built in code.
#include "platform/dac.h"

#include <algorithm>

#include "platform/graphics_internal.h"

namespace platform {

namespace {

struct Rgb {
  uint8_t r, g, b;
};

// The 16 standard text colours in their pixel-value order.
constexpr Rgb kStandardColours[16] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},    // black, blue, green, cyan
    {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},   // red, magenta, brown, light grey
    {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},   // dark grey, light blue, light green, light cyan
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};  // light red, light magenta, yellow, white

void Set(DacRegisters& palette, int index, Rgb colour) {
  palette[3 * index] = colour.r;
  palette[3 * index + 1] = colour.g;
  palette[3 * index + 2] = colour.b;
}

// One turn of the colour wheel in 48 steps (8 per sixth: red, yellow, green,
// cyan, blue, magenta, back toward red), every channel between `low` and
// `high`.
void HueRing(DacRegisters& palette, int firstIndex, int low, int high) {
  for (int k = 0; k < 48; ++k) {
    const int sixth = k / 8;
    const int step = k % 8;
    const int rising = low + ((high - low) * step + 4) / 8;
    const int falling = low + ((high - low) * (8 - step) + 4) / 8;
    const uint8_t hi = static_cast<uint8_t>(high);
    const uint8_t lo = static_cast<uint8_t>(low);
    const uint8_t up = static_cast<uint8_t>(rising);
    const uint8_t down = static_cast<uint8_t>(falling);
    const Rgb colours[6] = {{hi, up, lo}, {down, hi, lo}, {lo, hi, up},
                            {lo, down, hi}, {up, lo, hi}, {hi, lo, down}};
    Set(palette, firstIndex + k, colours[sixth]);
  }
}

// The 256-colour starting palette, made for depth maps and generators whose
// pixel values are heights:
//   0..15     the 16 standard colours, so text and the 16-colour values look
//             the same on every screen;
//   16..79    a grey ramp through all 64 levels, (i, i, i) at 16 + i;
//   80..127   a bright colour wheel (channels 0..63);
//   128..175  the same wheel darker (channels 0..42);
//   176..223  the same wheel in pastel (channels 32..63);
//   224..255  a glow ramp, black through red and yellow to white.
// Neighbouring values look alike within each block, so smooth heights show
// as smooth colour.
DacRegisters MakeStartingPalette256() {
  DacRegisters palette{};
  for (int i = 0; i < 16; ++i) Set(palette, i, kStandardColours[i]);
  for (int level = 0; level < 64; ++level) {
    const uint8_t v = static_cast<uint8_t>(level);
    Set(palette, 16 + level, {v, v, v});
  }
  HueRing(palette, 80, 0, 63);
  HueRing(palette, 128, 0, 42);
  HueRing(palette, 176, 32, 63);
  for (int i = 0; i < 32; ++i) {
    const int heat = i * 189 / 31;  // 0..189: red fills, then green, then blue
    auto channel = [heat](int from) { return static_cast<uint8_t>(std::clamp(heat - from, 0, 63)); };
    Set(palette, 224 + i, {channel(0), channel(63), channel(126)});
  }
  return palette;
}

// The 16-colour palette: the registers that 16-colour pixel values show
// through (0..5, 20, 7, 56..63) hold the standard colours; the rest are as in
// the 256-colour palette.
DacRegisters MakeStartingPalette16() {
  DacRegisters palette = MakeStartingPalette256();
  for (int i = 0; i < 16; ++i) Set(palette, DisplayRegister(i, 16), kStandardColours[i]);
  return palette;
}

DacRegisters& Registers() {
  static DacRegisters registers = TextPalette();
  return registers;
}

}  // namespace

const DacRegisters& StartingPalette256() {
  static const DacRegisters palette = MakeStartingPalette256();
  return palette;
}

const DacRegisters& StartingPalette16() {
  static const DacRegisters palette = MakeStartingPalette16();
  return palette;
}

const DacRegisters& TextPalette() { return StartingPalette16(); }

const DacRegisters& DacContents() { return Registers(); }

// Only registers 0..255 take part; each one still pairs with buffer entry
// register - first, so a range that sticks out on either side transfers its
// existing registers and leaves the other buffer entries alone.
void ReadDacRegisters(int first, int count, uint8_t* buffer) {
  const int64_t from = std::max<int64_t>(first, 0);
  const int64_t to = std::min<int64_t>(int64_t{first} + count, 256);
  for (int64_t reg = from; reg < to; ++reg) {
    std::copy_n(Registers().begin() + 3 * reg, 3, buffer + 3 * (reg - first));
  }
}

void WriteDacRegisters(int first, int count, const uint8_t* buffer) {
  const int64_t from = std::max<int64_t>(first, 0);
  const int64_t to = std::min<int64_t>(int64_t{first} + count, 256);
  if (from >= to) return;
  for (int64_t reg = from; reg < to; ++reg) {
    for (int c = 0; c < 3; ++c) {
      Registers()[3 * reg + c] = buffer[3 * (reg - first) + c] & 63;  // 6 bits: modulo 64
    }
  }
  ActivePicturePresenter().PaletteChanged();
}

void LoadDacPalette(const DacRegisters& palette) {
  WriteDacRegisters(0, 256, palette.data());
}

}  // namespace platform
