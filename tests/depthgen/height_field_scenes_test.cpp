// The height-field scenes against pictures the test computes from the
// formulas, the worked values at the centre and on the rims, the random
// surface choice of the Transparent Ellipsoid, and the stop on a key.
#include "depthgen/height_field_scenes.h"

#include <gtest/gtest.h>

#include <string>

#include "expected_height_fields.h"
#include "platform/keyboard.h"
#include "platform/random.h"
#include "scene_test_support.h"

namespace {

using depthgen_testing::ExpectedHeightField;
using scene_testing::kMode320x200;
using scene_testing::kMode800x600;
using scene_testing::OpenScreen;
using scene_testing::ScreenEquals;

HeightParameters Levels(int background, int base, double size) {
  HeightParameters p;
  p.BackgroundLevel = static_cast<int16_t>(background);
  p.BaseLevel = static_cast<int16_t>(base);
  p.ObjectSize = size;
  return p;
}

// B = 10 with Auto Select on an 800-pixel-wide screen.
const double kSize800Base10 = 799 / 30.0 - 10;  // 16.633...

class HeightFieldTest : public scene_testing::SceneTest, public ::testing::WithParamInterface<char> {};

TEST_P(HeightFieldTest, WholeScreenFollowsTheFormula) {
  const char scene = GetParam();
  // Two screens; the defaults, and levels where background, base and size
  // all differ (a swap of any two shows).
  for (const int mode : {kMode320x200, kMode800x600}) {
    for (const HeightParameters& p : {Levels(0, 0, 0), Levels(7, 20, 100.25)}) {
      OpenScreen(mode);
      HeightParameters scaled = p;
      ScaleHeightParameters(scaled, platform::GetMaxX());
      DrawHeightFieldScene(scene, scaled);
      EXPECT_TRUE(ScreenEquals(ExpectedHeightField(scene, scaled)))
          << scene << " on " << platform::GetMaxX() + 1 << " x " << platform::GetMaxY() + 1 << ", BG "
          << scaled.BackgroundLevel << " B " << scaled.BaseLevel << " S " << scaled.ObjectSize;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(DeterministicScenes, HeightFieldTest, ::testing::Values('T', 'E', 'P', 'Q', 'C', 'W', 'R'),
                         [](const auto& info) { return std::string(1, info.param); });

// Worked values on an 800 x 600 screen (centre (399, 299), a = 299) with
// BG = 5, B = 10 and S = 16.633: Round(B + S) = 27.
class HeightFieldValuesTest : public scene_testing::SceneTest {
 protected:
  void Draw(char scene) {
    OpenScreen(kMode800x600);
    DrawHeightFieldScene(scene, Levels(5, 10, kSize800Base10));
  }
};

TEST_F(HeightFieldValuesTest, CentrePixel) {
  const struct {
    char scene;
    int centre;
  } cases[] = {
      {'T', 5},  // u = -2.5: the hole of the ring
      {'E', 27}, {'P', 27}, {'Q', 27}, {'C', 27}, {'R', 27},
  };
  for (const auto& c : cases) {
    Draw(c.scene);
    EXPECT_EQ(platform::GetPixel(399, 299), c.centre) << c.scene;
  }
  Draw('W');
  EXPECT_EQ(platform::GetPixel(0, 0), 18) << "Round(10 + 16.633 / 2) = Round(18.32)";
}

TEST_F(HeightFieldValuesTest, TorusAcrossItsTube) {
  Draw('T');
  // Along the row through the centre, d = x - 399. The tube spans d from
  // 3a/7 = 128.14 to a = 299; its top, B + S, is on d = 5a/7 = 213.57.
  const struct {
    int d;
    int level;
    const char* why;
  } cases[] = {
      {128, 5, "u = -1.0017: inside the hole"},
      {129, 12, "u = -0.98997: 10 + 16.633 x 0.1413 = 12.35"},
      {213, 27, "u = -0.0067: 26.633"},
      {298, 13, "u = 0.9883: 12.54"},
      {299, 10, "u = 1 exactly: the rim is at B"},
      {300, 5, "u > 1: background"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::GetPixel(399 + c.d, 299), c.level) << c.why;
    if (c.d <= 299) {
      EXPECT_EQ(platform::GetPixel(399, 299 - c.d), c.level) << c.why << " (upwards)";
    }
  }
}

TEST_F(HeightFieldValuesTest, RimsThatLandExactlyOnTheBaseGetTheBase) {
  Draw('C');
  EXPECT_EQ(platform::GetPixel(399 + 299, 299), 10) << "Cone: h = 10 exactly";
  EXPECT_EQ(platform::GetPixel(399 + 300, 299), 5) << "Cone: one pixel further out";
  Draw('E');
  EXPECT_EQ(platform::GetPixel(399 + 299, 299), 10) << "Ellipsoid at v = 1";
  EXPECT_EQ(platform::GetPixel(399 + 115, 299 + 276), 10) << "115^2 + 276^2 = 299^2: v = 1 as well";
  Draw('P');
  // (1 - 69/299) - 230/299 is a hair below 0 in floating point.
  EXPECT_EQ(platform::GetPixel(399 + 69, 299 + 230), 10) << "Pyramid: |dx| + |dy| = a";
  EXPECT_EQ(platform::GetPixel(399 + 70, 299 + 230), 5) << "Pyramid: one step outside";
  Draw('Q');
  EXPECT_EQ(platform::GetPixel(799, 299), 27) << "Cross: the arms run to the screen edges at B + S";
  EXPECT_EQ(platform::GetPixel(399 + 299, 299 + 299), 10) << "Cross: |dx| x |dy| = a x a";
  EXPECT_EQ(platform::GetPixel(399 + 300, 299 + 299), 5) << "Cross: beyond";
}

TEST_F(HeightFieldValuesTest, TorusRimOnTheSmallScreen) {
  // a = 99 on 320 x 200: (d - 5a/7) / (2a/7) is 1.0000000000000002 at d = 99
  // in floating point; the rim still gets B.
  OpenScreen(kMode320x200);
  DrawHeightFieldScene('T', Levels(5, 10, 20));
  EXPECT_EQ(platform::GetPixel(159 + 99, 99), 10);
  EXPECT_EQ(platform::GetPixel(159 - 99, 99), 10);
  EXPECT_EQ(platform::GetPixel(159 + 100, 99), 5);
}

TEST_F(HeightFieldValuesTest, TransparentEllipsoidDrawsOneRandomPerPixelInsideTheCircle) {
  OpenScreen(kMode320x200);
  const HeightParameters p = Levels(5, 10, 100);
  platform::RandSeed(4242);
  DrawHeightFieldScene('*', p);
  const double next = platform::RandomReal();
  const std::vector<uint8_t> drawn = platform::Framebuffer();

  // The reference reseeds and draws the same numbers: the same picture, and
  // the generator left at the same place (no Random outside the circle).
  EXPECT_TRUE(ScreenEquals(depthgen_testing::ExpectedTransparentEllipsoid(p, 4242)));
  EXPECT_EQ(platform::RandomReal(), next);

  // Centre: lower surface B (10) or upper surface B + S (110); the lower
  // surface at about 70 per cent of the inside pixels.
  int lower = 0;
  int upper = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const int dx = x - 159;
      const int dy = y - 99;
      if (dx * dx + dy * dy > 99 * 99) continue;
      (drawn[static_cast<size_t>(y) * 320 + x] <= 60 ? lower : upper)++;
    }
  }
  const double share = static_cast<double>(lower) / (lower + upper);
  EXPECT_GT(share, 0.68);
  EXPECT_LT(share, 0.72);

  platform::RandSeed(4243);
  DrawHeightFieldScene('*', p);
  EXPECT_NE(platform::Framebuffer(), drawn) << "another seed, another scatter";
}

TEST_F(HeightFieldValuesTest, KeyStopsTheSceneAndStaysWaiting) {
  // The key arrives when row 100 is on the screen; the next pixel computed
  // sees it and is not drawn. Rows below keep 0, not the background 5.
  OpenScreen(kMode320x200);
  watcher.keyAfter = 101;  // rows are put whole: row 100 is the 101st change
  watcher.key = "h";
  const HeightParameters p = Levels(5, 10, 20);
  DrawHeightFieldScene('W', p);

  scene_testing::Picture expected = ExpectedHeightField('W', p);
  for (int y = 101; y < expected.height; ++y) {
    for (int x = 0; x < expected.width; ++x) expected.Put(x, y, 0);
  }
  EXPECT_TRUE(ScreenEquals(expected));
  EXPECT_EQ(watcher.changes, 101);
  ASSERT_TRUE(platform::KeyPressed());
  EXPECT_EQ(platform::ReadKey(), 'h') << "the key is left for the palette commands";
}

}  // namespace
