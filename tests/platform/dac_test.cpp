// The DAC registers: 6-bit storage, block transfers at offsets and at the
// ends of the register file, the starting palettes, the 16-colour register
// mapping presenters show pixels through, and palette notifications.
#include "platform/dac.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <vector>

#include "platform/graphics.h"
#include "platform/graphics_internal.h"

namespace platform {
namespace {

// A presenter that does nothing but count its PaletteChanged calls.
struct PaletteCounter : PicturePresenter {
  int palette = 0;
  void Opened(int, int, int) override {}
  void Closed() override {}
  void PixelsChanged(int, int, int, int) override {}
  void PaletteChanged() override { ++palette; }
};

class DacTest : public ::testing::Test {
 protected:
  // Each test starts and ends in the reset graphics state. The presenter, a local of the test, is
  // detached before the reset.
  void SetUp() override { detail::ResetGraphicsState(); }
  void TearDown() override {
    SetPicturePresenter(nullptr);
    detail::ResetGraphicsState();
  }

  // Reads one register's three components through the block transfer.
  static std::array<uint8_t, 3> Register(int index) {
    std::array<uint8_t, 3> rgb{};
    ReadDacRegisters(index, 1, rgb.data());
    return rgb;
  }
};

TEST_F(DacTest, EveryByteValueIsStoredModulo64) {
  // All 256 byte values, spread over the 768 bytes of the registers (no
  // screen open: the DAC exists on its own).
  std::vector<uint8_t> written(768);
  // 7 shares no factor with 256, so i * 7 mod 256 takes all 256 byte values in each run of 256
  // values of i, three times over the 768 bytes.
  for (int i = 0; i < 768; ++i) written[i] = static_cast<uint8_t>(i * 7);  // 7 is odd: all values
  WriteDacRegisters(0, 256, written.data());
  std::vector<uint8_t> read(768);
  ReadDacRegisters(0, 256, read.data());
  for (int i = 0; i < 768; ++i) ASSERT_EQ(read[i], written[i] % 64) << "byte " << i;

  // 100 % 64 = 36, 63 stays as it is, and 64 becomes 0.
  const uint8_t hundred[3] = {100, 63, 64};
  WriteDacRegisters(9, 1, hundred);
  EXPECT_EQ(Register(9), (std::array<uint8_t, 3>{36, 63, 0}));
}

TEST_F(DacTest, BlocksTransferAtAnOffsetAndTouchNothingElse) {
  const uint8_t block[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  const auto before9 = Register(9);
  const auto before13 = Register(13);
  // Registers 10..12 take buffer entries 0..2, while registers 9 and 13 keep their previous
  // values.
  WriteDacRegisters(10, 3, block);
  EXPECT_EQ(Register(9), before9);
  EXPECT_EQ(Register(13), before13);
  EXPECT_EQ(Register(10), (std::array<uint8_t, 3>{1, 2, 3}));
  EXPECT_EQ(Register(12), (std::array<uint8_t, 3>{7, 8, 9}));
  uint8_t middle[3] = {};
  ReadDacRegisters(11, 1, middle);  // buffer entry 0 is register 11
  EXPECT_EQ(middle[0], 4);
  EXPECT_EQ(middle[2], 6);
}

TEST_F(DacTest, RangesBeyondTheRegistersTransferOnlyTheRegistersThatExist) {
  // Each register still pairs with buffer entry register - first.
  const uint8_t five[15] = {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5};
  WriteDacRegisters(-2, 5, five);  // registers 0..2 from entries 2..4
  EXPECT_EQ(Register(0), (std::array<uint8_t, 3>{3, 3, 3}));
  EXPECT_EQ(Register(2), (std::array<uint8_t, 3>{5, 5, 5}));
  WriteDacRegisters(254, 5, five);  // registers 254, 255 from entries 0, 1
  EXPECT_EQ(Register(254), (std::array<uint8_t, 3>{1, 1, 1}));
  EXPECT_EQ(Register(255), (std::array<uint8_t, 3>{2, 2, 2}));

  std::array<uint8_t, 15> out;
  out.fill(99);
  ReadDacRegisters(254, 5, out.data());  // entries 2..4 have no register
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[3], 2);
  EXPECT_EQ(out[6], 99);
  EXPECT_EQ(out[14], 99);

  // None of these writes changes anything: a first register past 255, a negative count, a range
  // wholly below 0, and a first register and count whose sum exceeds int.
  const DacRegisters before = DacContents();
  WriteDacRegisters(256, 10, five);
  WriteDacRegisters(0, -1, five);
  WriteDacRegisters(-100, 50, five);
  WriteDacRegisters(INT_MAX, INT_MAX, five);
  EXPECT_EQ(DacContents(), before);
}

// In 16-colour mode, pixels 6 and 8 to 15 show through registers 20 and 56 to 63, and the other
// pixels through the register of their own number.
TEST_F(DacTest, TheSixteenColourPaletteHoldsTheStandardColoursInTheRegistersPixelsShowThrough) {
  struct Standard {
    int pixel;
    int reg;
    std::array<uint8_t, 3> rgb;
  };
  const Standard colours[] = {
      {0, 0, {0, 0, 0}},        {1, 1, {0, 0, 42}},       {2, 2, {0, 42, 0}},
      {3, 3, {0, 42, 42}},      {4, 4, {42, 0, 0}},       {5, 5, {42, 0, 42}},
      {6, 20, {42, 21, 0}},     {7, 7, {42, 42, 42}},     {8, 56, {21, 21, 21}},
      {9, 57, {21, 21, 63}},    {10, 58, {21, 63, 21}},   {11, 59, {21, 63, 63}},
      {12, 60, {63, 21, 21}},   {13, 61, {63, 21, 63}},   {14, 62, {63, 63, 21}},
      {15, 63, {63, 63, 63}},
  };
  const DacRegisters& p16 = StartingPalette16();
  const DacRegisters& p256 = StartingPalette256();
  for (const Standard& c : colours) {
    SCOPED_TRACE(testing::Message() << "pixel " << c.pixel);
    EXPECT_EQ(DisplayRegister(c.pixel, 16), c.reg);
    EXPECT_EQ(DisplayRegister(c.pixel + 16, 16), c.reg);  // only the low 4 bits count
    EXPECT_EQ(DisplayRegister(c.pixel, 256), c.pixel);    // 256 colours: the register itself
    EXPECT_EQ((std::array<uint8_t, 3>{p16[3 * c.reg], p16[3 * c.reg + 1], p16[3 * c.reg + 2]}), c.rgb);
    // The 256-colour palette starts with the same 16 colours in order.
    EXPECT_EQ((std::array<uint8_t, 3>{p256[3 * c.pixel], p256[3 * c.pixel + 1], p256[3 * c.pixel + 2]}),
              c.rgb);
  }
  // Apart from 20 and 56..63, the 16-colour palette is the 256-colour one.
  for (int reg = 16; reg < 256; ++reg) {
    if (reg == 20 || (reg >= 56 && reg <= 63)) continue;
    for (int c = 0; c < 3; ++c) ASSERT_EQ(p16[3 * reg + c], p256[3 * reg + c]) << "register " << reg;
  }
  // The text palette is the 16-colour starting palette.
  EXPECT_EQ(TextPalette(), StartingPalette16());
}

// Registers 16..79 hold the grey ramp, with level = register - 16 in all three components.
TEST_F(DacTest, StartingPalettesAreSixBitAndTheGreyRampHoldsEveryLevel) {
  for (const DacRegisters* palette : {&StartingPalette256(), &StartingPalette16(), &TextPalette()}) {
    for (uint8_t v : *palette) ASSERT_LE(v, 63);
  }
  const DacRegisters& p = StartingPalette256();
  for (int level = 0; level < 64; ++level) {
    const int reg = 16 + level;
    EXPECT_EQ((std::array<uint8_t, 3>{p[3 * reg], p[3 * reg + 1], p[3 * reg + 2]}),
              (std::array<uint8_t, 3>{uint8_t(level), uint8_t(level), uint8_t(level)}));
  }
}

TEST_F(DacTest, PixelColoursWidenSixBitsToEightThroughTheDisplayRegister) {
  const uint8_t colour[3] = {63, 0, 32};
  // Register 20 is what pixel 6 of the 16-colour table and entry 20 of the 256-colour table show.
  // Each is given as alpha 0xFF followed by the widened red, green and blue.
  WriteDacRegisters(20, 1, colour);
  // 63 -> 255, 0 -> 0, 32 -> 128 | 2 = 130.
  EXPECT_EQ(PixelColoursArgb(16)[6], 0xFFFF0082u);
  EXPECT_EQ(PixelColoursArgb(256)[20], 0xFFFF0082u);
  EXPECT_EQ(PixelColoursArgb(256)[6], 0xFFAA5500u);  // brown 42, 21, 0 in register 6
  // All 64 levels through the grey ramp: 0 -> 0, 1 -> 4, 16 -> 65, 63 -> 255.
  LoadDacPalette(StartingPalette256());
  const std::array<uint32_t, 256> table = PixelColoursArgb(256);
  for (uint32_t level = 0; level < 64; ++level) {
    // Widening repeats the top two bits of the 6-bit value as the low two. For example, 42 gives
    // 168 + 2 = 170, which is the 0xAA of the brown above.
    const uint32_t wide = level * 4 + level / 16;
    EXPECT_EQ(table[16 + level], 0xFF000000u | wide << 16 | wide << 8 | wide) << "level " << level;
  }
}

TEST_F(DacTest, ScreenChangesLoadTheirPalettes) {
  // Grey is written into register 100 before each change, so equality shows the palette was
  // reloaded. The 256-colour and 16-colour drivers each load their starting palette, and
  // CloseGraph and the reset load the text palette.
  const uint8_t grey[3] = {9, 9, 9};
  WriteDacRegisters(100, 1, grey);
  InitGraph(GraphicsDriver::kTwk256, 0);
  EXPECT_EQ(DacContents(), StartingPalette256());
  WriteDacRegisters(100, 1, grey);
  InitGraph(GraphicsDriver::kTwk16, 0);
  EXPECT_EQ(DacContents(), StartingPalette16());
  WriteDacRegisters(100, 1, grey);
  CloseGraph();
  EXPECT_EQ(DacContents(), TextPalette());
  WriteDacRegisters(100, 1, grey);
  detail::ResetGraphicsState();
  EXPECT_EQ(DacContents(), TextPalette());
}

// Each write that reaches at least one register notifies once, however many registers it covers. A
// write wholly out of range and a read notify nothing, and LoadDacPalette notifies once.
TEST_F(DacTest, ThePresenterHearsOncePerBlockWrite) {
  PaletteCounter presenter;
  SetPicturePresenter(&presenter);
  std::vector<uint8_t> all(768, 5);
  WriteDacRegisters(0, 256, all.data());
  EXPECT_EQ(presenter.palette, 1);
  WriteDacRegisters(3, 1, all.data());
  EXPECT_EQ(presenter.palette, 2);
  WriteDacRegisters(300, 1, all.data());  // no register changed
  ReadDacRegisters(0, 256, all.data());
  EXPECT_EQ(presenter.palette, 2);
  LoadDacPalette(StartingPalette256());
  EXPECT_EQ(presenter.palette, 3);
}

}  // namespace
}  // namespace platform
