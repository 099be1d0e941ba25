/*
 * Draws tileable patterns on the open screen: shape points go through Plotter, which wraps them
 * into 0..W-1 and 0..H-1, so a shape crossing an edge re-enters at the opposite one. Sticks, boxes
 * and line segments take coordinates from 2W by 2H ranges, which wrap back onto the tile. Each
 * style makes a fixed sequence of Random calls, so a seed fixes the picture.
 */
#include "patterngen/pattern_styles.h"

#include <cmath>
#include <numbers>

#include "platform/graphics.h"
#include "platform/random.h"

namespace {

// A mod n in 0..n-1, also for negative a.
int Wrap(long long a, int n) {
  // In C++ the remainder keeps the sign of a: -3 % 10 is -3, and adding n gives 7.
  const long long r = a % n;
  return static_cast<int>(r < 0 ? r + n : r);
}

// With the default rounding mode a half goes to the even neighbour: 2.5 gives 2.
int Round(double v) { return static_cast<int>(std::nearbyint(v)); }

// Plots a point of a shape, re-entering at the left or top edge.
struct Plotter {
  int W;
  int H;
  void Plot(double ex, double ey, int colour) const {
    // Adding W and H changes nothing modulo W and H; ex = -0.4 rounds to W, which wraps to 0.
    platform::PutPixel(Wrap(Round(ex + W), W), Wrap(Round(ey + H), H), colour);
  }
  // 1281 points from (A, B) to (C, D).
  void Stick(int A, int B, int C, int D, int colour) const {
    // Steps stay below one pixel only while the stick spans fewer than 1280 pixels in each
    // direction.
    for (int k = 0; k <= 1280; ++k) {
      const double f = k / 1280.0;
      Plot(A + (C - A) * f, B + (D - B) * f, colour);
    }
  }
};

}  // namespace

void DrawPatternStyle(char style, int W, int H, int N) {
  const Plotter plot{W, H};
  switch (style) {
    case 'C':
      for (int i = 1; i <= N; ++i) {
        const int R = platform::Random(W / 2);
        const int X0 = platform::Random(W);
        const int Y0 = platform::Random(H);
        // t runs from 0.01 to 6.28, just short of 2 pi, so each circle is 628 points; circle i
        // takes colour i % 256.
        for (int k = 1; k <= 628; ++k) {
          const double t = k / 100.0;
          plot.Plot(X0 + R * std::cos(t), Y0 + R * std::sin(t), i % 256);
        }
      }
      break;
    case 'M':
      for (int i = 1; i <= N; ++i) {
        const int R = platform::Random(W / 8);
        const int X0 = platform::Random(W);
        const int Y0 = platform::Random(H);
        // A marble is a disc of concentric rings, each ring one colour above the last: marble 2,
        // ring 3 gets 20 x 2 + 3 = 43.
        for (int r = 0; r <= R; ++r) {
          for (int k = 1; k <= 628; ++k) {
            const double t = k / 100.0;
            plot.Plot(X0 + r * std::cos(t), Y0 + r * std::sin(t), (20 * i + r) % 256);
          }
        }
      }
      break;
    case 'V':
      for (int x = 0; x < W; ++x) {
        platform::SetColor(x % 256);
        platform::Line(x, 0, x, H - 1);
      }
      break;
    case 'P':
      for (int x = 0; x < W; ++x) {
        for (int y = 0; y < H; ++y) {
          // A pixel gets a random colour with probability N / 100, otherwise colour 0; N = 100
          // colours every pixel randomly.
          if (platform::RandomReal() < N / 100.0) {
            platform::PutPixel(x, y, platform::Random(256));
          } else {
            platform::PutPixel(x, y, 0);
          }
        }
      }
      break;
    case 'S':
      for (int i = 1; i <= N; ++i) {
        const int A = platform::Random(2 * W);
        const int B = platform::Random(2 * H);
        const int C = platform::Random(2 * W);
        const int D = platform::Random(2 * H);
        plot.Stick(A, B, C, D, i % 256);
      }
      break;
    case 'B':
      for (int i = 1; i <= N; ++i) {
        const int X0 = platform::Random(2 * W);
        const int Y0 = platform::Random(2 * H);
        // Boxes grow right and down from their corner; each pixel's colour varies by up to 9 above
        // 20 x i.
        const int X1 = X0 + platform::Random(W / 4);
        const int Y1 = Y0 + platform::Random(H / 4);
        for (int x = X0; x <= X1; ++x) {
          for (int y = Y0; y <= Y1; ++y) plot.Plot(x, y, (20 * i + platform::Random(10)) % 256);
        }
      }
      break;
    case 'L': {
      // Each segment starts where the previous one ended, so the N segments form one connected
      // path.
      int C = platform::Random(2 * W);
      int D = platform::Random(2 * H);
      for (int i = 1; i <= N; ++i) {
        const int A = C;
        const int B = D;
        C = platform::Random(2 * W);
        D = platform::Random(2 * H);
        plot.Stick(A, B, C, D, i % 256);
      }
      break;
    }
    case 'W':
      // Waves are plotted without the shift by W and H: Round(ex) mod W.
      for (int j = 1; j <= 10; ++j) {
        for (int k = 0; k <= 1280; ++k) {
          const double f = k / 1280.0;
          // Wave j spans one period across the width, shifted by j / 10 of a period.
          const double s = std::sin(2 * std::numbers::pi * (f + j / 10.0 + 0.5));
          platform::PutPixel(Wrap(Round(f * W), W), Wrap(Round((H / 2.0) * (1 - s) + 4 * j), H), j % 256);
          // The second copy lies H / 2 below the first, whose heights run from 4j to H + 4j before
          // wrapping.
          platform::PutPixel(Wrap(Round(f * W), W), Wrap(Round(H * ((1 - s) / 2 + 0.5) + 4 * j), H),
                             (j + 10) % 256);
        }
      }
      break;
    default:
      for (int x = 0; x < W; ++x) {
        for (int y = 0; y < H; ++y) platform::PutPixel(x, y, platform::Random(256));
      }
      break;
  }
}
