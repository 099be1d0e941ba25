// The eight pattern styles and the random dots against pictures the test
// computes from the same random numbers drawn again: the order of the Random
// calls, their count, the colours and the wrap-around at both edges.
#include "patterngen/pattern_styles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "depthgen/scene_test_support.h"
#include "platform/graphics.h"
#include "platform/random.h"

namespace {

using scene_testing::OpenScreen;
using scene_testing::Picture;
using scene_testing::RoundEven;
using scene_testing::ScreenEquals;
using platform::Random;
using platform::RandomReal;

// Keeps the remainder in 0..n-1 for positive n even when a is negative, where % alone would keep
// the sign. For example, Mod(-3, 37) = (-3 + 37) % 37 = 34.
int Mod(int a, int n) { return ((a % n) + n) % n; }

// A W x H pattern in the top-left corner of the expected screen. Plot wraps
// Round(e + W) mod W as the shapes do; it counts the points that left the
// pattern before wrapping, so a test can tell that the wrap was exercised.
struct ExpectedPattern {
  Picture picture;
  int W;
  int H;
  int wrappedX = 0;
  int wrappedY = 0;

  // Shifting by W and H before rounding means a point stays unwrapped only if its shifted
  // coordinate lies in W..2W-1. With W = 37, ex = -2.4 gives RoundEven(34.6) = 35, which is below
  // W, so wrappedX grows and the pixel goes to column Mod(35, 37) = 35.
  void Plot(double ex, double ey, int colour) {
    const int x = RoundEven(ex + W);
    const int y = RoundEven(ey + H);
    wrappedX += x < W || x >= 2 * W;
    wrappedY += y < H || y >= 2 * H;
    // Colours above 255, such as the marbles' 20 * i + r, are reduced to a byte here. For example,
    // 20 * 13 = 260 becomes 4.
    picture.Put(Mod(x, W), Mod(y, H), colour % 256);
  }
  // Plots 1281 evenly spaced points with both ends included, so k = 640 is the midpoint. Nothing
  // is rounded here, so Plot does all the rounding and wrapping.
  void Segment(double A, double B, double C, double D, int colour) {
    for (int k = 0; k <= 1280; ++k) Plot(A + (C - A) * (k / 1280.0), B + (D - B) * (k / 1280.0), colour);
  }
};

// Replays each style with the same random calls in the same order as the drawing must make them,
// so after the same seed the numbers match. Any key that is not a style letter falls to the random
// dots.
ExpectedPattern Expected(char style, int W, int H, int N) {
  ExpectedPattern e{Picture{}, W, H};
  switch (style) {
    case 'C':
      for (int i = 1; i <= N; ++i) {
        // For each circle the radius is drawn first, then the centre x and y. The 628 steps of
        // 1/100 radian go once round, stopping just short of 2π ≈ 6.283.
        const int R = Random(W / 2);
        const int X0 = Random(W);
        const int Y0 = Random(H);
        for (int k = 1; k <= 628; ++k) e.Plot(X0 + R * std::cos(k / 100.0), Y0 + R * std::sin(k / 100.0), i);
      }
      break;
    case 'M':
      for (int i = 1; i <= N; ++i) {
        // Each marble is a stack of full circles with radius 0 up to R, and ring r has colour 20 *
        // i + r. For example, ring 3 of marble 2 has colour 43.
        const int R = Random(W / 8);
        const int X0 = Random(W);
        const int Y0 = Random(H);
        for (int r = 0; r <= R; ++r) {
          for (int k = 1; k <= 628; ++k) e.Plot(X0 + r * std::cos(k / 100.0), Y0 + r * std::sin(k / 100.0), 20 * i + r);
        }
      }
      break;
    case 'V':
      // Makes no Random call: the colour is x % 256, so column 299 gets 43.
      for (int x = 0; x < W; ++x) {
        for (int y = 0; y < H; ++y) e.picture.Put(x, y, x % 256);
      }
      break;
    case 'P':
      for (int x = 0; x < W; ++x) {
        // Works column by column: each pixel takes one RandomReal, and only when that is below N /
        // 100 a second draw for its colour. The number of calls therefore depends on the draws
        // themselves.
        for (int y = 0; y < H; ++y) e.picture.Put(x, y, RandomReal() < N / 100.0 ? Random(256) : 0);
      }
      break;
    case 'S':
      for (int i = 1; i <= N; ++i) {
        // Both ends lie in a plane twice the pattern's size and are drawn in the order A, B, C, D.
        // Plot folds them back, which is how sticks cross the edges.
        const int A = Random(2 * W);
        const int B = Random(2 * H);
        const int C = Random(2 * W);
        const int D = Random(2 * H);
        e.Segment(A, B, C, D, i);
      }
      break;
    case 'B':
      for (int i = 1; i <= N; ++i) {
        // The corner lies in the doubled plane, and the box reaches Random(W / 4) and Random(H /
        // 4) beyond it, inclusive; with H = 3 the height draw is Random(0). After the four box
        // draws, each pixel takes its own Random(10), column by column.
        const int X0 = Random(2 * W);
        const int Y0 = Random(2 * H);
        const int X1 = X0 + Random(W / 4);
        const int Y1 = Y0 + Random(H / 4);
        for (int x = X0; x <= X1; ++x) {
          for (int y = Y0; y <= Y1; ++y) e.Plot(x, y, 20 * i + Random(10));
        }
      }
      break;
    case 'L': {
      // The first point is drawn before the loop and each segment starts at the previous end, so N
      // segments use 2N + 2 draws.
      int C = Random(2 * W);
      int D = Random(2 * H);
      for (int i = 1; i <= N; ++i) {
        const int A = C;
        const int B = D;
        C = Random(2 * W);
        D = Random(2 * H);
        e.Segment(A, B, C, D, i);
      }
      break;
    }
    case 'W':
      // Plotted as Round(e) mod W, without the shift by W and H.
      for (int j = 1; j <= 10; ++j) {
        for (int k = 0; k <= 1280; ++k) {
          const double f = k / 1280.0;
          // The phase f + j/10 + 0.5 shifts each of the ten waves by a tenth of a period. The
          // second curve, H/2·(1-s) + H/2 + 4j, is the first one moved down by H/2, and Mod folds
          // both.
          const double s = std::sin(2 * std::numbers::pi * (f + j / 10.0 + 0.5));
          e.picture.Put(Mod(RoundEven(f * W), W), Mod(RoundEven(H / 2.0 * (1 - s) + 4 * j), H), j);
          e.picture.Put(Mod(RoundEven(f * W), W), Mod(RoundEven(H * ((1 - s) / 2 + 0.5) + 4 * j), H), j + 10);
        }
      }
      break;
    default:
      // Draws one Random(256) per pixel with x outer and y inner, so the drawing must visit pixels
      // in that order.
      for (int x = 0; x < W; ++x) {
        for (int y = 0; y < H; ++y) e.picture.Put(x, y, Random(256));
      }
      break;
  }
  return e;
}

class PatternStyleTest : public scene_testing::SceneTest {};

TEST_F(PatternStyleTest, EveryStyleFollowsItsRecipe) {
  const struct {
    char style;
    int mode;  // screen
    int W;
    int H;
    int N;
    bool wraps;  // both edges are crossed by some shape
    const char* what;
  } cases[] = {
      {'C', 0, 37, 23, 12, true, "circles: radius, x, y"},
      {'C', 3, 400, 10, 5, true, "circles taller than a wide, low pattern"},
      {'M', 0, 97, 41, 12, true, "marbles: rings rising by one, 20 per marble"},
      {'M', 3, 400, 10, 25, true, "marbles wrapping vertically"},
      {'S', 0, 37, 23, 12, true, "sticks in a plane twice the size"},
      {'B', 0, 37, 23, 12, true, "boxes with one Random(10) per pixel"},
      {'B', 0, 37, 3, 12, true, "boxes one row high: Random(H div 4) = Random(0)"},
      {'L', 0, 37, 23, 12, true, "a polyline, each segment from the last end"},
      {'P', 0, 37, 23, 40, false, "peppered: one Random, then a colour when below N/100"},
      {'P', 0, 37, 23, 100, false, "peppered at 100 per cent"},
      {'P', 0, 37, 23, 1, false, "peppered at 1 per cent"},
      {'W', 0, 37, 23, 30, false, "waves, no randomness"},
      {'V', 0, 300, 23, 30, false, "vertical lines: colour x mod 256"},
      {'?', 0, 37, 23, 30, false, "any other key: random dots"},
      {'\r', 0, 37, 23, 30, false, "Enter: random dots"},
  };
  // The value of the next draw checks the count of random calls: after the same seed, drawing and
  // replay stand at the same point of the sequence only if both made the same number of calls.
  for (const auto& c : cases) {
    OpenScreen(c.mode);
    platform::RandSeed(1234);
    DrawPatternStyle(c.style, c.W, c.H, c.N);
    const int next = Random(1 << 30);
    const std::vector<uint8_t> drawn = platform::Framebuffer();

    platform::RandSeed(1234);
    const ExpectedPattern expected = Expected(c.style, c.W, c.H, c.N);
    EXPECT_TRUE(ScreenEquals(expected.picture)) << c.what;
    EXPECT_EQ(Random(1 << 30), next) << c.what << ": as many Random calls";
    // Only the shapes that go through Plot record wraps, so the styles that put pixels directly
    // carry false.
    if (c.wraps) {
      EXPECT_GT(expected.wrappedX, 0) << c.what;
      EXPECT_GT(expected.wrappedY, 0) << c.what;
    }
  }
}

// The colour index repeats after 255, so column 256 gets 0 and column 299 gets 43. Pixels outside
// the 300 x 23 pattern keep the background 0.
TEST_F(PatternStyleTest, VerticalLinesRepeatTheIndicesAfter255) {
  OpenScreen(0);
  DrawPatternStyle('V', 300, 23, 30);
  for (int x : {0, 17, 255}) EXPECT_EQ(platform::GetPixel(x, 22), x);
  EXPECT_EQ(platform::GetPixel(256, 0), 0);
  EXPECT_EQ(platform::GetPixel(299, 11), 43);
  EXPECT_EQ(platform::GetPixel(300, 0), 0) << "beyond the pattern";
  EXPECT_EQ(platform::GetPixel(0, 23), 0) << "below the pattern";
}

// At one per cent, 400 x 400 = 160000 pixels give about 1600 coloured ones, and the bounds 1300
// and 1900 leave room for chance.
TEST_F(PatternStyleTest, PepperedShareFollowsTheCount) {
  OpenScreen(3);
  platform::RandSeed(99);
  DrawPatternStyle('P', 400, 400, 1);
  int coloured = 0;
  for (int y = 0; y < 400; ++y) {
    for (int x = 0; x < 400; ++x) coloured += platform::GetPixel(x, y) != 0;
  }
  // About one pixel in a hundred (a colour drawn as 0 counts as uncoloured).
  EXPECT_GT(coloured, 1300);
  EXPECT_LT(coloured, 1900);
}

}  // namespace
