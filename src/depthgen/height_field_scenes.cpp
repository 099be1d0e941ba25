#include "depthgen/height_field_scenes.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/random.h"

namespace {

// What every formula needs: the centre, the unit radius a and the levels.
struct SceneFrame {
  int32_t centreX;
  int32_t centreY;
  double a;
  double BG;
  double B;
  double S;
  double ringRadius;     // Torus: 5a/7, computed once
  double tubeHalfWidth;  // Torus: 2a/7
};

double Distance(int32_t dx, int32_t dy) {
  // The sum of squares is formed exactly in integers before the root.
  const int64_t squares = static_cast<int64_t>(dy) * dy + static_cast<int64_t>(dx) * dx;
  return std::sqrt(static_cast<double>(squares));
}

double Height(char scene, int32_t x, int32_t y, const SceneFrame& f) {
  const int32_t dx = x - f.centreX;
  const int32_t dy = y - f.centreY;
  const double a = f.a;
  switch (scene) {
    case 'T': {
      const double u = (Distance(dx, dy) - f.ringRadius) / f.tubeHalfWidth;
      if (u > 1 || u < -1) return f.BG;
      return f.B + f.S * std::sqrt(1 - u * u);
    }
    case 'E':
    case '*': {
      const double v = (dx / a) * (dx / a) + (dy / a) * (dy / a);
      if (v > 1) return f.BG;
      if (scene == 'E') return f.B + f.S * std::sqrt(1 - v);
      // Transparent: the lower surface at about 70 per cent of the pixels.
      if (platform::RandomReal() < 0.7) return f.B + 0.5 * f.S * (1 - std::sqrt(1 - v));
      return f.B + 0.5 * f.S * (std::sqrt(1 - v) + 1);
    }
    case 'P': {
      const double h = f.B + f.S * ((1 - std::abs(dx) / a) - std::abs(dy) / a);
      return h < f.B ? f.BG : h;
    }
    case 'Q': {
      const double h = f.B + f.S * (1 - (std::abs(dx) / a * std::abs(dy)) / a);
      return h < f.B ? f.BG : h;
    }
    case 'C': {
      const double h = f.B + f.S * (1 - Distance(dx, dy) / a);
      return h < f.B ? f.BG : h;
    }
    case 'W':
      return f.B + 0.5 * f.S * (std::cos(x / 64.0) * std::sin(y / 64.0) + 1);
    case 'R': {
      const double d = Distance(dx, dy);
      return f.B + 0.5 * f.S * (std::cos(d / 30) + 1) * std::exp(-d / 200);
    }
    default:
      return f.BG;
  }
}

}  // namespace

bool IsHeightFieldScene(char sceneKey) {
  switch (sceneKey) {
    case 'T': case 'E': case '*': case 'P': case 'Q': case 'C': case 'W': case 'R':
      return true;
    default:
      return false;
  }
}

void DrawHeightFieldScene(char sceneKey, const HeightParameters& parameters) {
  const int32_t maxX = platform::GetMaxX();
  const int32_t maxY = platform::GetMaxY();
  SceneFrame frame{};
  frame.centreX = maxX / 2;
  frame.centreY = maxY / 2;
  frame.a = frame.centreY;
  frame.BG = parameters.BackgroundLevel;
  frame.B = parameters.BaseLevel;
  frame.S = parameters.ObjectSize;
  frame.ringRadius = frame.a * 5 / 7;
  frame.tubeHalfWidth = frame.a * 2 / 7;
  std::vector<uint8_t> row(static_cast<size_t>(maxX) + 1);
  for (int32_t y = 0; y <= maxY; ++y) {
    for (int32_t x = 0; x <= maxX; ++x) {
      const double h = Height(sceneKey, x, y, frame);
      if (platform::KeyPressed()) {
        platform::PutRow(0, y, row.data(), x);  // what was computed before the key
        return;
      }
      // Indices are not clamped; the screen keeps the low bits.
      row[static_cast<size_t>(x)] = static_cast<uint8_t>(RoundHalfEven(h));
    }
    platform::PutRow(0, y, row.data(), maxX + 1);
  }
}
