// The colour map generator: the swatch grid, the labels, the file it writes
// from the palette the user leaves, and the refusal on the text display.
// The keys script the screen dialog ("\r\r": 800 x 600, mode 3; "\ra":
// 320 x 200, mode 0; "t": the text display), then the palette commands, then
// the last key.
#include "colormap/colormap_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "colormap/colormap_file.h"
#include "colormap/screen_recorder.h"
#include "core/settings.h"
#include "platform/dac.h"
#include "platform/graphics.h"
#include "test_support.h"

namespace {

using testing_support::KeyWait;
using testing_support::ReadBytes;
using testing_support::ScratchDirectory;
using testing_support::StartRecording;
using testing_support::WriteText;

constexpr const char* kMessage = "Generating Random Map File MIRVAL.MAP";

std::string AsText(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

class ColorMapGeneratorTest : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = Settings; }
  void TearDown() override {
    Settings = saved_;
    platform::StartHeadless();
  }

  // The picture as the user saw it at the last key, before the screen closed.
  const KeyWait& LastWait() const { return waits_.back(); }

  ScratchDirectory scratch_;
  std::vector<KeyWait> waits_;
  SettingsRecord saved_;
};

// Draws on a fresh 800 x 600 screen what one swatch should look like: its
// colour with four label lines in the colour opposite it on the palette,
// and compares that with the swatch at (column, row) of the recorded screen.
void ExpectSwatch(const KeyWait& wait, int column, int row, const std::vector<std::string>& labelLines) {
  constexpr int kCellWidth = 50;   // 800 div 16
  constexpr int kCellHeight = 37;  // 600 div 16
  const int index = row * 16 + column;
  platform::InitGraph(platform::GraphicsDriver::kSvga256, 3);
  platform::SetFillColor(index);
  platform::Bar(0, 0, kCellWidth - 1, kCellHeight - 1);
  platform::SetColor((index + 127) % 256);
  for (size_t line = 0; line < labelLines.size(); ++line) {
    platform::OutTextXY(0, static_cast<int>(8 * line), labelLines[line]);
  }
  int differing = 0;
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < kCellWidth; ++x) {
      if (wait.Pixel(column * kCellWidth + x, row * kCellHeight + y) != platform::GetPixel(x, y)) ++differing;
    }
  }
  platform::CloseGraph();
  EXPECT_EQ(differing, 0) << "swatch " << index;
}

// The message at (0, 0): exactly its glyph pixels carry `color` in the band
// it covers (no swatch or label of the top row has that colour).
void ExpectMessage(const KeyWait& wait, platform::GraphicsDriver driver, int mode, int color) {
  platform::InitGraph(driver, mode);
  platform::SetColor(color);
  platform::OutTextXY(0, 0, kMessage);
  int differing = 0;
  const int width = 8 * static_cast<int>(std::string(kMessage).size());
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < width; ++x) {
      if ((wait.Pixel(x, y) == color) != (platform::GetPixel(x, y) == color)) ++differing;
    }
  }
  platform::CloseGraph();
  EXPECT_EQ(differing, 0);
}

std::string LabelValue(char channel, int value) { return channel + std::to_string(value); }

TEST_F(ColorMapGeneratorTest, TextDisplayOrEscRefusesAndWritesNothing) {
  struct Case {
    const char* why;
    std::string keys;
  };
  const std::vector<Case> cases = {
      {"the text display", "tx"},
      {"Esc at the driver prompt", "\x1b"},
      {"Esc at the mode prompt", "\r\x1b"},
  };
  for (const Case& c : cases) {
    Settings.ColorMapName = "MIR1.MAP";
    waits_.clear();
    StartRecording(c.keys, waits_);
    GenerateColorMap();
    ASSERT_FALSE(waits_.empty());
    EXPECT_EQ(LastWait().Row(1), "Must Use SVGA Modes to (G)enerate Color Map Files") << c.why;
    EXPECT_EQ(LastWait().text.Cell(1, 1).attribute, 140) << c.why;
    EXPECT_FALSE(LastWait().graphOpen) << c.why;
    EXPECT_FALSE(testing_support::Exists("MIRVAL.MAP")) << c.why;
    EXPECT_EQ(Settings.ColorMapName, "MIR1.MAP") << c.why;
  }
}

TEST_F(ColorMapGeneratorTest, UntouchedPaletteIsWrittenAsTheModesStartingPaletteWithLabels) {
  WriteText("MIRVAL.MAP", std::string(5000, '7'));  // an earlier map, longer than the new one
  Settings.ColorMapName = "MIR1.MAP";
  StartRecording("\r\rq ", waits_);
  GenerateColorMap();

  const platform::DacRegisters& start = platform::StartingPalette256();
  std::string expected;
  for (int i = 0; i < 256; ++i) {
    expected += std::to_string(4 * start[3 * i]) + " " + std::to_string(4 * start[3 * i + 1]) + " " +
                std::to_string(4 * start[3 * i + 2]) + "\r\n";
  }
  EXPECT_EQ(AsText(ReadBytes("MIRVAL.MAP")), expected);
  EXPECT_EQ(Settings.ColorMapName, "MIRVAL.MAP");
  EXPECT_FALSE(platform::GraphOpen());

  const KeyWait& last = LastWait();
  ASSERT_TRUE(last.graphOpen);
  ASSERT_EQ(last.maxX, 799);
  for (const auto& [column, row] : std::vector<std::pair<int, int>>{{1, 1}, {0, 8}, {7, 3}, {15, 15}}) {
    const int i = row * 16 + column;
    ExpectSwatch(last, column, row,
                 {std::to_string(i), LabelValue('R', start[3 * i]), LabelValue('G', start[3 * i + 1]),
                  LabelValue('B', start[3 * i + 2])});
  }
  // Written in the colour of the last label, that of swatch 255.
  ExpectMessage(last, platform::GraphicsDriver::kSvga256, 3, (255 + 127) % 256);
}

TEST_F(ColorMapGeneratorTest, GreyRampGivesLinesOfFourTimesIndexDivFour) {
  StartRecording("\r\rhq ", waits_);
  GenerateColorMap();
  std::string expected;
  for (int i = 0; i < 256; ++i) {
    const std::string v = std::to_string(4 * (i / 4));
    expected += v + " " + v + " " + v + "\r\n";
  }
  EXPECT_EQ(AsText(ReadBytes("MIRVAL.MAP")), expected);
  ASSERT_FALSE(waits_.empty());
  ExpectSwatch(LastWait(), 5, 6, {"101", "R25", "G25", "B25"});
}

TEST_F(ColorMapGeneratorTest, MapReadBackGivesThePaletteTheGeneratorWroteFrom) {
  // A source map with every 6-bit level per channel and file values that are
  // not multiples of 4, loaded with the palette command M.
  std::string source;
  for (int i = 0; i < 256; ++i) {
    source += std::to_string(4 * (i % 64) + i % 4) + " " + std::to_string(4 * ((i * 7) % 64) + 3) + " " +
              std::to_string(255 - i) + "\r\n";
  }
  WriteText("SRC.MAP", source);
  Settings.ColorMapName = "SRC.MAP";
  StartRecording("\r\rmq ", waits_);
  GenerateColorMap();

  const std::vector<ColorMapEntry> written = ReadColorMapFile("MIRVAL.MAP");
  ASSERT_EQ(written.size(), 256u);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(written[i].red, 4 * (i % 64)) << i;
    EXPECT_EQ(written[i].green, 4 * ((i * 7) % 64)) << i;
    EXPECT_EQ(written[i].blue, 4 * ((255 - i) / 4)) << i;
  }
  // The palette on the screen when the file was written is what comes back.
  const DacPalette back = ColorMapPalette(written);
  const platform::DacRegisters& shown = LastWait().dac;
  EXPECT_TRUE(std::equal(back.begin(), back.end(), shown.begin()));
  EXPECT_EQ(Settings.ColorMapName, "MIRVAL.MAP");
  // Swatch 17 is labelled with the map's values div 4: 69, 223 and 238.
  ExpectSwatch(LastWait(), 1, 1, {"17", "R17", "G55", "B59"});
}

TEST_F(ColorMapGeneratorTest, FirstModeHasTheGridWithoutLabelsAndStillWritesTheFile) {
  StartRecording("\raq ", waits_);
  GenerateColorMap();

  const KeyWait& last = LastWait();
  ASSERT_TRUE(last.graphOpen);
  ASSERT_EQ(last.maxX, 319);
  // 320 x 200: cells of 20 x 12; the 8 rows below 16 x 12 stay undrawn. Each
  // bar reaches one pixel into the next cell, which the next bar covers, so
  // only the last column and row keep that extra pixel. Rows 0 to 7 hold the
  // message.
  int wrong = 0;
  for (int y = 8; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const int expected = y > 192 ? 0 : std::min(y / 12, 15) * 16 + std::min(x / 20, 15);
      if (last.Pixel(x, y) != expected) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
  ExpectMessage(last, platform::GraphicsDriver::kSvga256, 0, 255);  // the screen's first drawing colour
  EXPECT_EQ(ReadColorMapFile("MIRVAL.MAP").size(), 256u);
  EXPECT_EQ(Settings.ColorMapName, "MIRVAL.MAP");
}

}  // namespace
