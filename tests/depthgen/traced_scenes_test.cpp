// GrillWork, Spiral and Yin-Yang: the whole screen against the traces the
// test runs itself from the descriptions, the worked values (the centre,
// n = 118 at the rim, Yin-Yang's 30 and 29, the eyes), the number of puts,
// and where each scene stops on a key.
#include "depthgen/traced_scenes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "scene_test_support.h"

namespace {

using scene_testing::kMode1280x1024;
using scene_testing::kMode320x200;
using scene_testing::kMode800x600;
using scene_testing::OpenScreen;
using scene_testing::Picture;
using scene_testing::RoundEven;
using scene_testing::ScreenEquals;
constexpr double kPi = std::numbers::pi;

HeightParameters Levels(int background, int base, double size) {
  HeightParameters p;
  p.BackgroundLevel = static_cast<int16_t>(background);
  p.BaseLevel = static_cast<int16_t>(base);
  p.ObjectSize = size;
  return p;
}

// The point at radius r and angle t around the centre.
std::pair<int, int> Polar(const Picture& picture, double r, double t) {
  const int cx = (picture.width - 1) / 2;
  const int cy = (picture.height - 1) / 2;
  return {RoundEven(r * std::cos(t) + cx), RoundEven(r * std::sin(t) + cy)};
}

Picture ExpectedGrillWork(const HeightParameters& p) {
  Picture picture;
  picture.Fill(p.BackgroundLevel);
  const int a = (picture.height - 1) / 2;
  for (int i = 0; i <= a; ++i) {
    const int n = RoundEven(static_cast<double>(i) / a * 600 * kPi / 16);
    for (int j = 0; j <= n; ++j) {
      for (int set = 0; set < 2; ++set) {
        for (int k = 1; k <= 8; ++k) {
          const double angle = j / 300.0 + (k + 0.5 * set) * kPi / 4;
          const double share = set == 0 ? i / (a * 2.0) : 1 - i / (a * 2.0);
          const auto [x, y] = Polar(picture, i, angle);
          picture.Put(x, y, RoundEven(share * p.ObjectSize + p.BaseLevel));
        }
      }
    }
  }
  return picture;
}

Picture ExpectedSpiral(const HeightParameters& p) {
  Picture picture;
  picture.Fill(p.BackgroundLevel);
  const int a = (picture.height - 1) / 2;
  double angle = 0;
  for (int i = (a - 20) * 100; i >= 0; --i) {
    angle += 0.002;
    for (int k = 0; k <= 20; ++k) {
      const auto [x, y] = Polar(picture, i / 100.0 + k, angle);
      picture.Put(x, y, RoundEven((i / 100.0 * p.ObjectSize) / a + p.BaseLevel));
    }
  }
  return picture;
}

// The Yin-Yang without its eyes (the test adds them with the graphics layer's
// own filled circle, which is not the code under test).
Picture ExpectedYinYangWithoutEyes(const HeightParameters& p) {
  Picture picture;
  picture.Fill(p.BackgroundLevel);
  const int maxY = picture.height - 1;
  const int cx = (picture.width - 1) / 2;
  const int cy = maxY / 2;
  const int B = p.BaseLevel;
  for (int i = 1; i <= RoundEven(maxY * 0.4); ++i) {
    for (int j = 0; j <= RoundEven(i * 2 * kPi); ++j) {
      const double t = j / (i * 4.0);
      const int dx = RoundEven(i * std::cos(t));
      const int dy = RoundEven(i * std::sin(t));
      picture.Put(cx + dx, cy - dy, B + (cy + dy) / 10);
      picture.Put(cx - dx, cy - dy, B + (cy - dy) / 10);
      picture.Put(cx + dx, cy + dy, B + (cy - dy) / 10);
      picture.Put(cx - dx, cy + dy, B + (cy + dy) / 10);
    }
  }
  const int q = RoundEven(maxY * 0.8 / 4);
  for (int i = 0; i <= 200; ++i) {
    const double r = (maxY * i) * 0.8 / 400;
    for (int j = -2 * i; j <= 2 * i; ++j) {
      const double t = j * kPi / (i * 4 + 1);
      const int dx = RoundEven(r * std::cos(t) / 2);
      const int dy = RoundEven(r * std::sin(t) / 2);
      picture.Put(cx - dx, cy + dy - q, B + (cy - dy + q) / 10);
      picture.Put(cx + dx, cy + dy + q, B + (cy + dy + q) / 10);
    }
  }
  return picture;
}

// Adds the eyes: the screen's own filled circles at the background level,
// drawn on a copy of the expected picture.
Picture WithEyes(const Picture& picture, const HeightParameters& p) {
  const int maxY = picture.height - 1;
  const int cx = (picture.width - 1) / 2;
  const int cy = maxY / 2;
  const int q = RoundEven(maxY * 0.8 / 4);
  const int e = RoundEven(maxY * 0.8 / 12);
  platform::ClearDevice();
  platform::SetColor(255);
  platform::SetFillColor(255);
  platform::FillEllipse(cx, cy + q, e, e);
  platform::FillEllipse(cx, cy - q, e, e);
  Picture result = picture;
  const std::vector<uint8_t>& eyes = platform::Framebuffer();
  for (size_t i = 0; i < eyes.size(); ++i) {
    if (eyes[i] == 255) result.pixels[i] = static_cast<uint8_t>(p.BackgroundLevel);
  }
  return result;
}

class TracedSceneTest : public scene_testing::SceneTest {};

TEST_F(TracedSceneTest, GrillWorkFollowsItsTrace) {
  for (const int mode : {kMode320x200, kMode800x600}) {
    for (const HeightParameters& p : {Levels(0, 0, 26.633), Levels(3, 40, 100.5)}) {
      OpenScreen(mode);
      DrawGrillWork(p);
      EXPECT_TRUE(ScreenEquals(ExpectedGrillWork(p))) << "mode " << mode << " BG " << p.BackgroundLevel;
    }
  }
}

TEST_F(TracedSceneTest, GrillWorkWorkedValues) {
  OpenScreen(kMode800x600);
  DrawGrillWork(Levels(3, 40, 100.5));
  // Radius 0: sixteen puts at the centre, the last of the second set:
  // Round(S + B) = Round(140.5) = 140.
  EXPECT_EQ(platform::GetPixel(399, 299), 140);
  // One fill, then 16 puts per step j = 0..n of each radius; at the rim
  // (i = a = 299) n = Round(600 pi / 16) = Round(117.8) = 118.
  long long puts = 0;
  for (int i = 0; i <= 299; ++i) puts += 16LL * (RoundEven(i / 299.0 * 600 * kPi / 16) + 1);
  EXPECT_EQ(watcher.changes, 1 + puts);
  // The very last put: j = 118, the eighth blade of the second set.
  const double last = 118 / 300.0 + 8.5 * kPi / 4;
  EXPECT_EQ(watcher.singlePixels.back(),
            std::make_pair(RoundEven(299 * std::cos(last) + 399), RoundEven(299 * std::sin(last) + 299)));
  // Background between the blades near the centre: at radius 50 the first
  // set's blade at 45 degrees spans about (pi/8) x (50/299) = 0.066 radians;
  // halfway between two blades (about 0.2 radians further) is background.
  const double between = kPi / 4 + 0.2;
  EXPECT_EQ(platform::GetPixel(RoundEven(50 * std::cos(between) + 399), RoundEven(50 * std::sin(between) + 299)), 3);
}

TEST_F(TracedSceneTest, GrillWorkLeavesSingleGapsOnTheLargestScreen) {
  // a = 511: the angular step 1/300 is 1.7 pixels of arc at the rim.
  OpenScreen(kMode1280x1024);
  DrawGrillWork(Levels(3, 40, 100));
  int gaps = 0;
  for (int x = 639 + 500; x <= 639 + 511; ++x) {
    for (int y = 511 - 60; y <= 511 + 60; ++y) gaps += platform::GetPixel(x, y) == 3;
  }
  EXPECT_GT(gaps, 0);
}

TEST_F(TracedSceneTest, SpiralFollowsItsTrace) {
  for (const int mode : {kMode320x200, kMode800x600}) {
    const HeightParameters p = Levels(3, 40, 100.5);
    OpenScreen(mode);
    DrawSpiral(p);
    EXPECT_TRUE(ScreenEquals(ExpectedSpiral(p))) << "mode " << mode;
  }
}

TEST_F(TracedSceneTest, SpiralWorkedValues) {
  OpenScreen(kMode800x600);
  DrawSpiral(Levels(3, 40, 100));
  // 27901 steps of 21 puts after the fill.
  EXPECT_EQ(watcher.changes, 1 + 27901 * 21);
  // The first put: inner radius 279 at angle 0.002, level 40 + 100 x 279/299.
  EXPECT_EQ(watcher.singlePixels.front(),
            std::make_pair(RoundEven(279 * std::cos(0.002) + 399), RoundEven(279 * std::sin(0.002) + 299)));
  EXPECT_EQ(platform::GetPixel(399 + 279, 299 + 1), RoundEven(40 + 100 * 279.0 / 299));
  // The band ends at the centre at level B; the corners stay background.
  EXPECT_EQ(platform::GetPixel(399, 299), 40);
  EXPECT_EQ(platform::GetPixel(0, 0), 3);
}

TEST_F(TracedSceneTest, YinYangFollowsItsTrace) {
  for (const int mode : {kMode320x200, kMode800x600}) {
    for (const HeightParameters& p : {Levels(0, 0, 26.6), Levels(7, 50, 10)}) {
      OpenScreen(mode);
      const Picture expected = WithEyes(ExpectedYinYangWithoutEyes(p), p);
      OpenScreen(mode);
      DrawYinYang(p);
      EXPECT_TRUE(ScreenEquals(expected)) << "mode " << mode << " B " << p.BaseLevel;
    }
  }
}

TEST_F(TracedSceneTest, YinYangWorkedValues) {
  OpenScreen(kMode800x600);
  DrawYinYang(Levels(0, 0, 26.6));
  EXPECT_EQ(platform::GetPixel(399 - 100, 300), 30) << "left half: 300 div 10";
  EXPECT_EQ(platform::GetPixel(399 + 100, 300), 29) << "right half: (598 - 300) div 10";
  // Away from the small disks: row 399 is 39 on the left, (598 - 399) div 10
  // = 19 on the right.
  EXPECT_EQ(platform::GetPixel(399 - 200, 399), 39);
  EXPECT_EQ(platform::GetPixel(399 + 200, 399), 19);
  // The S: right of the centre line at the bottom of the disk (row 539) lies
  // the lower small disk's right half, which carries the left half's ramp.
  EXPECT_EQ(platform::GetPixel(399 - 1, 539), 53);
  EXPECT_EQ(platform::GetPixel(399 + 1, 539), 53);
  EXPECT_EQ(platform::GetPixel(399 + 130, 539 - 50), (598 - 489) / 10) << "outside the small disk: the right ramp";

  // With a base, the eyes (radius 40 around rows 179 and 419) stay at the
  // background level; the ramps are lifted by B.
  OpenScreen(kMode800x600);
  DrawYinYang(Levels(7, 50, 26.6));
  for (const int eyeY : {299 - 120, 299 + 120}) {
    EXPECT_EQ(platform::GetPixel(399, eyeY), 7);
    EXPECT_EQ(platform::GetPixel(399 + 39, eyeY), 7);
  }
  EXPECT_EQ(platform::GetPixel(399 - 100, 300), 80);
  EXPECT_EQ(platform::GetPixel(0, 0), 7) << "outside the disk: background";
}

TEST_F(TracedSceneTest, YinYangLevelsAbove255KeepTheirLowBits) {
  OpenScreen(kMode800x600);
  DrawYinYang(Levels(0, 250, 10));
  EXPECT_EQ(platform::GetPixel(399 - 100, 300), (250 + 30) % 256);
  EXPECT_EQ(platform::GetPixel(399 + 100, 300), (250 + 29) % 256);
}

TEST_F(TracedSceneTest, KeyDuringTheYinYangDiskStopsBeforeTheCurveAndTheEyes) {
  // Steps of the disk through ring n: Round(2 pi i) + 1 per ring, 4 puts each.
  auto stepsThrough = [](int n) {
    int steps = 0;
    for (int i = 1; i <= n; ++i) steps += RoundEven(i * 2 * kPi) + 1;
    return steps;
  };
  OpenScreen(kMode800x600);
  watcher.keyAfter = 1 + 4 * (stepsThrough(9) + 5);  // the fill, then a few puts into ring 10
  DrawYinYang(Levels(7, 50, 10));
  EXPECT_EQ(watcher.changes, 1 + 4 * stepsThrough(10)) << "ring 10 is finished, nothing follows";
  EXPECT_EQ(platform::GetPixel(399, 299 - 120), 7) << "no S-curve, no eye: the background";
  EXPECT_EQ(platform::GetPixel(399 - 10, 299), 50 + 29) << "ring 10 is drawn";
  EXPECT_TRUE(platform::KeyPressed());
}

TEST_F(TracedSceneTest, KeyStopsGrillWorkAndSpiralAtOnce) {
  for (const char scene : {'G', 'S'}) {
    OpenScreen(kMode320x200);
    watcher.changes = 0;
    watcher.keyAfter = 1 + 500;  // after the fill and 500 puts
    if (scene == 'G') DrawGrillWork(Levels(3, 40, 100));
    if (scene == 'S') DrawSpiral(Levels(3, 40, 100));
    EXPECT_EQ(watcher.changes, 1 + 500) << scene << ": the poll follows every put";
    EXPECT_TRUE(platform::KeyPressed());
    platform::ReadKey();
  }
}

}  // namespace
