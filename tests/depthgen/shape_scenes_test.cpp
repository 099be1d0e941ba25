// Message, Test Pattern-256 and Disks-Random against pictures the test
// computes: the lettering from the font table, the bars from their index
// formula, the disks from the same random numbers drawn again.
#include "depthgen/shape_scenes.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/font8x8.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "scene_test_support.h"

namespace {

using scene_testing::kMode320x200;
using scene_testing::kMode800x600;
using scene_testing::OpenScreen;
using scene_testing::Picture;
using scene_testing::ScreenEquals;

HeightParameters Levels(int background, int base, double size) {
  HeightParameters p;
  p.BackgroundLevel = static_cast<int16_t>(background);
  p.BaseLevel = static_cast<int16_t>(base);
  p.ObjectSize = size;
  return p;
}

// Text at magnification m, its middle on (x, y): each character an 8m x 8m
// cell, each set font bit an m x m block.
void PutText(Picture& picture, const std::string& text, int m, int x, int y, int level) {
  const int left = x - 8 * m * static_cast<int>(text.size()) / 2;
  const int top = y - 8 * m / 2;
  for (size_t i = 0; i < text.size(); ++i) {
    for (int row = 0; row < 8 * m; ++row) {
      for (int column = 0; column < 8 * m; ++column) {
        const uint8_t bits = platform::kFont8x8[static_cast<uint8_t>(text[i])][row / m];
        if (bits & (0x80 >> (column / m))) picture.Put(left + 8 * m * static_cast<int>(i) + column, top + row, level);
      }
    }
  }
}

class ShapeSceneTest : public scene_testing::SceneTest {};

TEST_F(ShapeSceneTest, MessageFitsTheScreenWidthWithOneCellOfMargin) {
  const struct {
    std::string typed;
    std::string shown;
    int magnification;
  } cases[] = {
      {"", "MIRVAL", 12},   // 799 div 64: letters of 96 x 96 pixels, a line 576 wide
      {"A", "A", 33},       // 799 div 24
      {"Hi there", "Hi there", 9},  // 799 div 80
      {std::string(100, 'W'), std::string(100, 'W'), 1},  // 799 div 816 = 0 is drawn at 1
  };
  for (const auto& c : cases) {
    platform::StartHeadless(c.typed + "\r");
    OpenScreen(kMode800x600);
    DrawMessage(Levels(5, 10, 799 / 30.0 - 10));  // lettering at Round(26.633) = 27
    Picture expected;
    expected.Fill(5);
    PutText(expected, c.shown, c.magnification, 399, 299, 27);
    EXPECT_TRUE(ScreenEquals(expected)) << '"' << c.typed << '"';
  }
}

TEST_F(ShapeSceneTest, MessagePromptIsShownWhileTheLineIsTyped) {
  platform::StartHeadless("x\r");
  OpenScreen(kMode800x600);
  // The first drawing is the prompt, at 799 div 184 = 4, in colour 100.
  std::vector<uint8_t> firstDrawing;
  watcher.onChange = [&](int, int, int, int) {
    if (firstDrawing.empty()) firstDrawing = platform::Framebuffer();
  };
  DrawMessage(Levels(0, 0, 10));
  Picture expected;
  PutText(expected, "Write a short Message", 4, 399, 299, 100);
  EXPECT_EQ(firstDrawing, expected.pixels);
}

TEST_F(ShapeSceneTest, TestPatternCoversTheScreenWithTheIndices) {
  for (const int mode : {kMode320x200, kMode800x600}) {
    OpenScreen(mode);
    DrawTestPattern();
    // Bar (c, r) spans c x cw to (c + 1) x cw; the later bar owns a shared
    // edge, so a pixel belongs to column min(x div cw, 15) and row
    // min(y div ch, 15), and nothing lies beyond 16 bars.
    Picture expected;
    const int cw = expected.width / 16;
    const int ch = expected.height / 16;
    for (int y = 0; y <= std::min(16 * ch, expected.height - 1); ++y) {
      for (int x = 0; x <= std::min(16 * cw, expected.width - 1); ++x) {
        expected.Put(x, y, 16 * std::min(y / ch, 15) + std::min(x / cw, 15));
      }
    }
    EXPECT_TRUE(ScreenEquals(expected)) << "mode " << mode;
  }
}

TEST_F(ShapeSceneTest, TestPatternOnTheSmallScreen) {
  OpenScreen(kMode320x200);
  DrawTestPattern();
  // cw = 20, ch = 12: index 255 covers x 300..319 and y 180..192.
  EXPECT_EQ(platform::GetPixel(0, 0), 0);
  EXPECT_EQ(platform::GetPixel(319, 0), 15);
  EXPECT_EQ(platform::GetPixel(20, 12), 17) << "the shared corner belongs to the later bar";
  EXPECT_EQ(platform::GetPixel(19, 11), 0);
  EXPECT_EQ(platform::GetPixel(300, 180), 255);
  EXPECT_EQ(platform::GetPixel(319, 192), 255);
  EXPECT_EQ(platform::GetPixel(299, 192), 254);
  for (int y = 193; y < 200; ++y) EXPECT_EQ(platform::GetPixel(160, y), 0) << "row " << y;
}

TEST_F(ShapeSceneTest, RandomDisksDrawThreeNumbersPerDiskInOrder) {
  const HeightParameters p = Levels(4, 10, 20);
  for (const int mode : {kMode320x200, kMode800x600}) {
    OpenScreen(mode);
    platform::RandSeed(77);
    DrawRandomDisks(p);
    const int afterScene = platform::Random(1 << 30);
    const std::vector<uint8_t> drawn = platform::Framebuffer();

    // The same disks again from the same numbers: radius, then x, then y,
    // level Round(k / N x S + B), drawn with the screen's filled circle.
    const int maxX = platform::GetMaxX();
    const int maxY = platform::GetMaxY();
    const int N = maxX / 10;  // 31 or 79
    platform::RandSeed(77);
    platform::SetFillColor(4);
    platform::Bar(0, 0, maxX, maxY);
    for (int k = 1; k <= N; ++k) {
      const int r = platform::Random(50);
      const int x = platform::Random(maxX);
      const int y = platform::Random(maxY);
      const int level = scene_testing::RoundEven(20.0 * k / N + 10);
      platform::SetColor(level);
      platform::SetFillColor(level);
      platform::FillEllipse(x, y, r, r);
    }
    EXPECT_EQ(platform::Framebuffer(), drawn) << "mode " << mode;
    EXPECT_EQ(platform::Random(1 << 30), afterScene) << "exactly 3 N numbers drawn";
  }
}

TEST_F(ShapeSceneTest, RandomDisksRiseToTheFullSizeAndStopOnAKey) {
  OpenScreen(kMode800x600);
  platform::RandSeed(5);
  DrawRandomDisks(Levels(0, 10, 20));
  // The last disk (k = N = 79) is at Round(20 + 10) and covers its centre.
  platform::RandSeed(5);
  int x = 0;
  int y = 0;
  for (int k = 1; k <= 79; ++k) {
    platform::Random(50);
    x = platform::Random(799);
    y = platform::Random(599);
  }
  EXPECT_EQ(platform::GetPixel(x, y), 30);

  OpenScreen(kMode800x600);
  watcher.changes = 0;
  watcher.keyAfter = 1 + 10;  // the fill and ten disks
  DrawRandomDisks(Levels(0, 10, 20));
  EXPECT_EQ(watcher.changes, 11);
  EXPECT_TRUE(platform::KeyPressed());
}

}  // namespace
