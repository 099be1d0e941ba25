// The screen side of a hiding run from the menu: the depth map shown first,
// the stereogram drawn over it, the palette commands, and the palette left on
// the screen stored as the output's colour table.
#include <gtest/gtest.h>

#include "bmp_builder.h"
#include "core/settings.h"
#include "display_test_support.h"
#include "engine/hide_image.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/platform.h"
#include "test_support.h"

namespace {

using testing_support::InstallRecorder;
using testing_support::MakeBmp8;
using testing_support::PaletteWatcher;
using testing_support::ReadBytes;
using testing_support::Recorder;
using testing_support::ScratchDirectory;
using testing_support::WriteBytes;
using Bytes = std::vector<uint8_t>;

constexpr int kWidth = 8;
constexpr int kHeight = 40;

uint32_t U32(const Bytes& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

class MenuHideTest : public ::testing::Test {
 protected:
  // An 8 x 40 depth map with a raised block, a 4-pixel pattern of two rows.
  void SetUp() override {
    std::vector<Bytes> depth(kHeight, Bytes(kWidth, 0));
    for (int y = 10; y < 30; ++y) {
      for (int x = 2; x < 6; ++x) depth[y][x] = 1;
    }
    WriteBytes("DEPTH.BMP", MakeBmp8(depth));
    WriteBytes("PAT.BMP", MakeBmp8({{10, 11, 12, 13}, {20, 21, 22, 23}}));
  }
  // Runs the hiding with `keys` for the dialogs; `atBeep` is typed when the
  // hiding beeps (the second beep: the depth map's display beeps first).
  HideOutcome Hide(const std::string& keys, const std::string& atBeep = {}) {
    platform::StartHeadless(keys);
    platform::SetExhaustedInputCountsAsKey(false);
    recorder_ = &InstallRecorder();
    recorder_->keysAtBell = 2;
    recorder_->keys = atBeep;
    Settings = SettingsRecord{};
    Settings.ExecuteMode = "MENU";
    Settings.ColorMapName = "NUL";
    Settings.PatternWidth = 4;
    Settings.RepeatScale = 4;
    return HideImage("DEPTH.BMP", "PAT.BMP", "OUT.BMP").outcome;
  }
  // The output's colour table holds the grey ramp: entry i is 4 x (i div 4)
  // in blue, green and red.
  void ExpectGreyColourTable(const Bytes& file) {
    ASSERT_GE(file.size(), 1078u);
    for (int i = 0; i < 256; ++i) {
      const Bytes entry(file.begin() + 54 + 4 * i, file.begin() + 58 + 4 * i);
      const uint8_t grey = static_cast<uint8_t>(4 * (i / 4));
      EXPECT_EQ(entry, (Bytes{grey, grey, grey, 0})) << "entry " << i;
    }
  }
  Recorder* recorder_ = nullptr;
  ScratchDirectory dir_;
};

TEST_F(MenuHideTest, StereogramIsDrawnOverTheDepthMapAndItsPaletteIsStored) {
  PaletteWatcher watcher;
  ASSERT_EQ(Hide("\ra", "HQ"), HideOutcome::kHidden);
  EXPECT_EQ(platform::ToneStarts(), 2);
  EXPECT_FALSE(platform::GraphOpen()) << "the hiding closes the screen";
  EXPECT_FALSE(Settings.DisplayFromHiding);

  const Bytes file = ReadBytes("OUT.BMP");
  ASSERT_EQ(U32(file, 2), 1078u + kHeight * kWidth);
  ASSERT_EQ(file.size(), 1078u + kHeight * kWidth);
  ExpectGreyColourTable(file);

  // The screen when H recoloured it: every output row drawn over the depth
  // map (below the fusion marks at the top), nothing right of the picture.
  // (The last palette write is the text palette of the closed screen.)
  ASSERT_GE(watcher.writes.size(), 2u);
  const testing_support::Seen& seen = watcher.writes[watcher.writes.size() - 2];
  ASSERT_EQ(seen.screenWidth, 320);
  EXPECT_EQ(testing_support::Channel(seen.dac, 255, 1), 63) << "the grey ramp";
  for (int y = 5; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const int stored = file[1078 + (kHeight - 1 - y) * kWidth + x];
      EXPECT_EQ(testing_support::PixelAt(seen, x, y), stored) << x << ", " << y;
    }
  }
  int marks = 0;
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const int pixel = testing_support::PixelAt(seen, x, y);
      marks += pixel == 15 || pixel == 255;  // filled in 15, outlined in the drawing colour
    }
  }
  EXPECT_GT(marks, 0) << "the fusion marks";
  for (int y = 0; y < 200; ++y) {
    for (int x = 12; x < 320; ++x) ASSERT_EQ(testing_support::PixelAt(seen, x, y), 0) << x << ", " << y;
  }
}

TEST_F(MenuHideTest, KeyDuringTheDepthMapStopsAfterOneRowAndIsTheFirstCommand) {
  ASSERT_EQ(Hide("\raHQ"), HideOutcome::kStoppedByKey);
  const Bytes file = ReadBytes("OUT.BMP");
  EXPECT_EQ(U32(file, 2), 1078u + kWidth) << "one row written";
  EXPECT_EQ(U32(file, 22), 1u) << "a picture of the one row";
  ExpectGreyColourTable(file);
}

TEST_F(MenuHideTest, TextDisplayCountsTheRowsOnTheTextScreen) {
  ASSERT_EQ(Hide("T", "HQ"), HideOutcome::kHidden);
  EXPECT_FALSE(Settings.GraphicsActive);
  EXPECT_EQ(platform::ConsoleScreen().Rows(), 50);
  EXPECT_EQ(platform::ConsoleScreen().Cell(1, 5).character, '0') << "the last row count";
  const Bytes file = ReadBytes("OUT.BMP");
  EXPECT_EQ(U32(file, 2), 1078u + kHeight * kWidth);
  ExpectGreyColourTable(file);
}

TEST_F(MenuHideTest, ADepthMapOfTheWrongLengthIsRefusedBeforeAnyScreenIsAskedFor) {
  testing_support::BmpFixture fixture;
  fixture.width = 4;
  fixture.height = 1;
  fixture.pixelData = {1, 2, 3, 4};
  fixture.bfSizeOverride = 999;
  WriteBytes("DEPTH.BMP", testing_support::MakeBmp(fixture));
  WriteBytes("OUT.BMP", {'o', 'l', 'd'});
  EXPECT_EQ(Hide("nx"), HideOutcome::kRefused);
  EXPECT_TRUE(recorder_->waits.empty()) << "no screen dialog, no display warning";
  EXPECT_FALSE(platform::GraphOpen());
  EXPECT_EQ(ReadBytes("OUT.BMP"), (Bytes{'o', 'l', 'd'}));
}

}  // namespace
