// GeneratePattern from the questions to PTMIRVAL.BMP: the screens, the
// clamps of the answers, the padded rows bottom row first, bfSize, the colour
// table, the settings it changes, and the refusal of the text display.
#include "patterngen/generate_pattern.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "core/settings.h"
#include "depthgen/scene_test_support.h"
#include "platform/console.h"
#include "platform/console_internal.h"
#include "platform/console_presenter.h"
#include "platform/dac.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "test_support.h"

namespace {

using testing_support::ReadBytes;

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// Keeps every text screen as it stood just before it was cleared.
struct ClearedScreens : platform::ConsolePresenter {
  std::vector<std::vector<std::string>>* screens;
  explicit ClearedScreens(std::vector<std::vector<std::string>>* s) : screens(s) {}
  void Clearing(const platform::TextScreen& screen) override {
    std::vector<std::string> rows;
    for (int row = 1; row <= screen.Rows(); ++row) rows.push_back(screen.RowText(row));
    screens->push_back(rows);
  }
};

class GeneratePatternTest : public scene_testing::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    Settings = SettingsRecord{};
    Settings.PatternWidth = 64;
    Settings.RepeatScale = 50;
  }
  void TearDown() override {
    platform::detail::SetPresenter(platform::detail::PresenterKind::kHeadless, nullptr);
    SceneTest::TearDown();
    Settings = SettingsRecord{};
  }
  testing_support::ScratchDirectory scratch;
};

TEST_F(GeneratePatternTest, AskCountTakesOneToHundredElse30) {
  const struct {
    const char* typed;
    int count;
  } cases[] = {
      {"5\r", 5},     {"1\r", 1},       {"100\r", 100},  {"  7 and more\r", 7},  // the rest of the line is dropped
      {"0\r", 30},    {"101\r", 30},    {"-4\r", 30},    {"abc\r", 30},
      {"99999\r", 30},  // beyond a 16-bit number
      {"\r\r12\r", 12},  // empty lines keep the prompt waiting
  };
  for (const auto& c : cases) {
    platform::StartHeadless(c.typed);
    EXPECT_EQ(AskCount("# of Circles"), c.count) << '"' << c.typed << '"';
  }
  platform::StartHeadless("12\r");
  AskCount("% to Pepper");
  EXPECT_EQ(platform::ConsoleScreen().RowText(1), "Enter % to Pepper (1-100):12");
}

TEST_F(GeneratePatternTest, QuestionsThenTheDrawnPatternSaved) {
  std::vector<std::vector<std::string>> screens;
  // Width 45, height 7, Waves (no count), Enter twice in the mode dialog
  // (320 x 200 fits), and the palette commands end with the input.
  platform::StartHeadless("45\r" "7\r" "w" "\r\r");
  platform::detail::SetPresenter(platform::detail::PresenterKind::kHeadless, std::make_unique<ClearedScreens>(&screens));
  GeneratePattern();

  // The second screen cleared is the questions' (the first is the screen
  // before them), cleared by the mode dialog.
  ASSERT_GE(screens.size(), 2u);
  const std::vector<std::string> questions(screens[1].begin(), screens[1].begin() + 16);
  EXPECT_EQ(questions, (std::vector<std::string>{
                           "Select Width (Usually ScreenWidth/10 pixels)",
                           "45",
                           "Select Height (Usually ScreenHeight pixels)",
                           "7",
                           "Select Pattern Type",
                           "-------------------",
                           "(C)ircles",
                           "(M)arbles",
                           "(V)ertical Lines -- Hard to \"see\" but good for Algorithm testing",
                           "(P)eppered -- 100% = SIRD",
                           "(S)ticks",
                           "(B)oxes",
                           "(L)ine Connected",
                           "(W)aves",
                           "",  // the style key ends its line unechoed
                           "",  // no count for Waves
                       }));

  EXPECT_EQ(Settings.PatternName, "PTMIRVAL.BMP");
  EXPECT_EQ(Settings.PatternWidth, 45);
  EXPECT_EQ(Settings.RepeatScale, 45);
  EXPECT_FALSE(platform::GraphOpen());

  // 45 pixels and 3 bytes of padding per row.
  const std::vector<uint8_t> file = ReadBytes("PTMIRVAL.BMP");
  ASSERT_EQ(file.size(), 1078u + 7 * 48);
  EXPECT_EQ(U32(file, 2), file.size());  // bfSize
  EXPECT_EQ(U32(file, 18), 45u);
  EXPECT_EQ(U32(file, 22), 7u);
  EXPECT_EQ(U32(file, 34), 315u) << "biSizeImage counts the pixels, not the padding";

  // The waves, each one full period across the width: the second of a pair
  // half the height below the first, both 4 pixels lower per j.
  std::vector<uint8_t> waves(45 * 7, 0);
  for (int j = 1; j <= 10; ++j) {
    for (int k = 0; k <= 1280; ++k) {
      const double f = k / 1280.0;
      const double s = std::sin(2 * std::numbers::pi * (f + j / 10.0 + 0.5));
      const int x = scene_testing::RoundEven(f * 45) % 45;
      waves[(scene_testing::RoundEven(3.5 * (1 - s) + 4 * j) % 7) * 45 + x] = static_cast<uint8_t>(j);
      waves[(scene_testing::RoundEven(7 * ((1 - s) / 2 + 0.5) + 4 * j) % 7) * 45 + x] = static_cast<uint8_t>(j + 10);
    }
  }
  for (int k = 0; k < 7; ++k) {
    const size_t row = 1078 + static_cast<size_t>(k) * 48;
    const std::vector<uint8_t> stored(file.begin() + row, file.begin() + row + 45);
    const auto expected = std::vector<uint8_t>(waves.begin() + (6 - k) * 45, waves.begin() + (7 - k) * 45);
    EXPECT_EQ(stored, expected) << "file row " << k << " is screen row " << 6 - k;
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + row + 45, file.begin() + row + 48),
              std::vector<uint8_t>(stored.begin(), stored.begin() + 3))
        << "padding from the start of the row";
  }
}

TEST_F(GeneratePatternTest, AnswersAreClamped) {
  const struct {
    std::string width;
    std::string height;
    int W;
    int H;
    std::string mode;  // the keys of the mode dialog
  } cases[] = {
      {"10", "0", 30, 1, "\r\r"},
      {"-3", "1", 30, 1, "\r\r"},
      {"5000", "2000", 1200, 1024, "\r\r"},  // default mode g, 1280 x 1024
      {"abc", "x1", 100, 100, "\r\r"},      // not numbers: the 100 of the start
      {"1200", "1024", 1200, 1024, "\r\r"},
      {"100", "600", 100, 600, "\r\r"},     // rows need no padding: 61078 bytes
  };
  for (const auto& c : cases) {
    platform::StartHeadless(c.width + "\r" + c.height + "\r" + "v" + c.mode);
    GeneratePattern();
    const std::vector<uint8_t> file = ReadBytes("PTMIRVAL.BMP");
    const size_t stride = static_cast<size_t>((c.W + 3) / 4 * 4);
    ASSERT_EQ(file.size(), 1078 + stride * c.H) << c.width << " x " << c.height;
    EXPECT_EQ(U32(file, 18), static_cast<uint32_t>(c.W));
    EXPECT_EQ(U32(file, 22), static_cast<uint32_t>(c.H));
    EXPECT_EQ(Settings.PatternWidth, c.W);
    EXPECT_EQ(Settings.RepeatScale, c.W);
  }
}

TEST_F(GeneratePatternTest, ThirtyByTenGives1398Bytes) {
  platform::StartHeadless("30\r10\rv\r\r");
  GeneratePattern();
  const std::vector<uint8_t> file = ReadBytes("PTMIRVAL.BMP");
  ASSERT_EQ(file.size(), 1398u);
  EXPECT_EQ(U32(file, 2), 1398u);
  EXPECT_EQ(U32(file, 34), 300u);
  for (int k = 0; k < 10; ++k) {
    for (int x = 0; x < 30; ++x) ASSERT_EQ(file[1078 + 32 * k + x], x);
    EXPECT_EQ(file[1078 + 32 * k + 30], 0);
    EXPECT_EQ(file[1078 + 32 * k + 31], 1);
  }
  // Leaving the palette commands at once stores the mode's starting palette.
  const platform::DacRegisters& dac = platform::StartingPalette256();
  for (int i = 0; i < 256; ++i) {
    ASSERT_EQ(std::vector<uint8_t>(file.begin() + 54 + 4 * i, file.begin() + 58 + 4 * i),
              (std::vector<uint8_t>{static_cast<uint8_t>(4 * dac[3 * i + 2]), static_cast<uint8_t>(4 * dac[3 * i + 1]),
                                    static_cast<uint8_t>(4 * dac[3 * i]), 0}))
        << "entry " << i;
  }
}

TEST_F(GeneratePatternTest, ColorTableIsThePaletteTheCommandsLeave) {
  platform::StartHeadless("30\r10\rv\r\r" "h");  // H: grey, entry i = i div 4
  GeneratePattern();
  const std::vector<uint8_t> file = ReadBytes("PTMIRVAL.BMP");
  ASSERT_EQ(file.size(), 1398u);
  for (int i = 0; i < 256; ++i) {
    const uint8_t grey = static_cast<uint8_t>(i / 4 * 4);
    ASSERT_EQ(std::vector<uint8_t>(file.begin() + 54 + 4 * i, file.begin() + 58 + 4 * i),
              (std::vector<uint8_t>{grey, grey, grey, 0}))
        << "entry " << i;
  }
}

TEST_F(GeneratePatternTest, ScreenSmallerThanThePatternStoresZeroBeyondIt) {
  // 400 x 30 vertical lines on a 320 x 200 screen: columns 320..399 cannot
  // be drawn and read back as 0.
  platform::StartHeadless("400\r30\rv\ra");
  GeneratePattern();
  const std::vector<uint8_t> file = ReadBytes("PTMIRVAL.BMP");
  ASSERT_EQ(file.size(), 1078u + 400 * 30);
  EXPECT_EQ(file[1078 + 319], 319 % 256);
  EXPECT_EQ(file[1078 + 320], 0);
  EXPECT_EQ(file[1078 + 399], 0);
}

TEST_F(GeneratePatternTest, TextDisplayIsRefusedAfterTheWidthIsTaken) {
  testing_support::WriteText("PTMIRVAL.BMP", "an older pattern");
  platform::StartHeadless("30\r10\r" "c" "5\r" "t" "k" "z");
  GeneratePattern();
  EXPECT_EQ(platform::ConsoleScreen().RowText(1), "Must Use SVGA Modes to (G)enerate Pattern Files");
  EXPECT_EQ(platform::ConsoleScreen().Cell(1, 1).attribute, 140) << "blinking light red";
  EXPECT_EQ(platform::ReadKey(), 'z') << "one key was awaited";
  EXPECT_EQ(Settings.PatternName, "PT1.BMP");
  EXPECT_EQ(Settings.PatternWidth, 30);
  EXPECT_EQ(Settings.RepeatScale, 30);
  const std::vector<uint8_t> file = ReadBytes("PTMIRVAL.BMP");
  EXPECT_EQ(std::string(file.begin(), file.end()), "an older pattern");
}

TEST_F(GeneratePatternTest, ArrowAtTheStyleMenuDrawsRandomDotsWithoutACount) {
  // Had the arrow asked for a count, the count would swallow the Enters meant
  // for the mode dialog and no file would be made.
  platform::StartHeadless("32\r" "2\r" "\x1b[B" "\r\r");
  platform::RandSeed(8);
  GeneratePattern();
  const std::vector<uint8_t> file = ReadBytes("PTMIRVAL.BMP");
  ASSERT_EQ(file.size(), 1078u + 2 * 32);
  platform::RandSeed(8);
  std::vector<uint8_t> dots(64);
  for (int x = 0; x < 32; ++x) {
    for (int y = 0; y < 2; ++y) dots[static_cast<size_t>(y) * 32 + x] = static_cast<uint8_t>(platform::Random(256));
  }
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + 1078, file.begin() + 1110),
            std::vector<uint8_t>(dots.begin() + 32, dots.end()))
      << "bottom row first";
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + 1110, file.end()), std::vector<uint8_t>(dots.begin(), dots.begin() + 32));
}

}  // namespace
