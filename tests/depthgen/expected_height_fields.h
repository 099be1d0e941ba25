// The height-field scenes as the test computes them, pixel by pixel from the
// formulas: the heights as written (d/a, dx/a, 5a/7 ...), whether a pixel
// belongs to the object decided exactly in integers (on the rim the height is
// exactly B, so the pixel gets B, not the background).
#pragma once

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "depthgen/depth_generator.h"
#include "platform/random.h"
#include "scene_test_support.h"

namespace depthgen_testing {

using scene_testing::Picture;
using scene_testing::RoundEven;

// The height of pixel (x, y); for '*' the surface comes from `lowerSurface`.
inline double ExpectedHeight(char scene, int x, int y, int centreX, int centreY, const HeightParameters& p,
                             bool lowerSurface = false) {
  const long long a = centreY;
  const long long dx = x - centreX;
  const long long dy = y - centreY;
  const long long d2 = dx * dx + dy * dy;
  const double d = std::sqrt(static_cast<double>(d2));
  const double A = static_cast<double>(a);
  const double BG = p.BackgroundLevel;
  const double B = p.BaseLevel;
  const double S = p.ObjectSize;
  const double adx = static_cast<double>(std::llabs(dx));
  const double ady = static_cast<double>(std::llabs(dy));
  switch (scene) {
    case 'T': {
      // |7d - 5a| <= 2a, that is 3a <= 7d <= 7a, squared.
      if (49 * d2 < 9 * a * a || 49 * d2 > 49 * a * a) return BG;
      const double u = (d - A * 5 / 7) / (A * 2 / 7);
      return B + S * std::sqrt(std::max(0.0, 1 - u * u));
    }
    case 'E':
    case '*': {
      if (d2 > a * a) return BG;
      const double v = (dx / A) * (dx / A) + (dy / A) * (dy / A);
      const double root = std::sqrt(std::max(0.0, 1 - v));
      if (scene == 'E') return B + S * root;
      return lowerSurface ? B + 0.5 * S * (1 - root) : B + 0.5 * S * (root + 1);
    }
    case 'P':
      if (std::llabs(dx) + std::llabs(dy) > a) return BG;
      return B + S * ((1 - adx / A) - ady / A);
    case 'Q':
      if (std::llabs(dx) * std::llabs(dy) > a * a) return BG;
      return B + S * (1 - (adx / A * ady) / A);
    case 'C':
      if (d2 > a * a) return BG;
      return B + S * (1 - d / A);
    case 'W':
      return B + 0.5 * S * (std::cos(x / 64.0) * std::sin(y / 64.0) + 1);
    case 'R':
      return B + 0.5 * S * (std::cos(d / 30) + 1) * std::exp(-d / 200);
  }
  return -1;
}

// The deterministic scenes on the open screen.
inline Picture ExpectedHeightField(char scene, const HeightParameters& p) {
  Picture picture;
  const int centreX = (picture.width - 1) / 2;
  const int centreY = (picture.height - 1) / 2;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      picture.Put(x, y, RoundEven(ExpectedHeight(scene, x, y, centreX, centreY, p)));
    }
  }
  return picture;
}

// The Transparent Ellipsoid after RandSeed(seed): one Random per pixel inside
// the circle, in raster order, below 0.7 the lower surface.
inline Picture ExpectedTransparentEllipsoid(const HeightParameters& p, uint64_t seed) {
  platform::RandSeed(seed);
  Picture picture;
  const long long centreX = (picture.width - 1) / 2;
  const long long centreY = (picture.height - 1) / 2;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const long long dx = x - centreX;
      const long long dy = y - centreY;
      const bool inside = dx * dx + dy * dy <= centreY * centreY;
      const bool lower = inside && platform::RandomReal() < 0.7;
      picture.Put(x, y,
                  RoundEven(ExpectedHeight('*', x, y, static_cast<int>(centreX), static_cast<int>(centreY), p, lower)));
    }
  }
  return picture;
}

}  // namespace depthgen_testing
