#include "depthgen/height_field_scenes.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/graphics.h"
#include "platform/random.h"

namespace {

// What every formula reads: the centre, the unit radius a = CentreY and the
// three levels.
struct SceneFrame {
  int32_t centreX;
  int32_t centreY;
  int64_t a;
  double BG;
  double B;
  double S;
};

// dy * dy + dx * dx, formed exactly in integers.
int64_t SquaredDistance(int32_t dx, int32_t dy) { return int64_t{dy} * dy + int64_t{dx} * dx; }

// The boundaries of the objects are where a height is exactly B (or u is
// exactly 1); the formulas below are arranged so that the part that decides
// the boundary is an exact integer before the one division, so rounding noise
// cannot turn a pixel on the rim into background. Elsewhere they agree with
// the plain formulas to the last bit or so.

// Torus: u = (d - 5a/7) / (2a/7), taken as (7d - 5a) / 2a, exact where d is
// a whole number.
double TorusHeight(int32_t x, int32_t y, const SceneFrame& f) {
  const int32_t dx = x - f.centreX;
  const int32_t dy = y - f.centreY;
  const double d = std::sqrt(static_cast<double>(SquaredDistance(dx, dy)));
  const double u = (7 * d - static_cast<double>(5 * f.a)) / static_cast<double>(2 * f.a);
  if (u > 1 || u < -1) return f.BG;
  return f.B + f.S * std::sqrt(1 - u * u);
}

// Ellipsoid: v = (dx/a)^2 + (dy/a)^2, taken as (dx^2 + dy^2) / a^2, which is
// exactly 1 on the circle of radius a.
double EllipsoidSquare(int32_t x, int32_t y, const SceneFrame& f) {
  const int32_t dx = x - f.centreX;
  const int32_t dy = y - f.centreY;
  return static_cast<double>(SquaredDistance(dx, dy)) / static_cast<double>(f.a * f.a);
}

double EllipsoidHeight(int32_t x, int32_t y, const SceneFrame& f) {
  const double v = EllipsoidSquare(x, y, f);
  if (v > 1) return f.BG;
  return f.B + f.S * std::sqrt(1 - v);
}

// The upper or lower surface of a full ellipsoid, one Random per pixel inside
// the circle (none outside); the lower one below 0.7, so at about 70 per cent.
double TransparentEllipsoidHeight(int32_t x, int32_t y, const SceneFrame& f) {
  const double v = EllipsoidSquare(x, y, f);
  if (v > 1) return f.BG;
  if (platform::RandomReal() < 0.7) return f.B + 0.5 * f.S * (1 - std::sqrt(1 - v));
  return f.B + 0.5 * f.S * (std::sqrt(1 - v) + 1);
}

// Pyramid: (1 - |dx|/a) - |dy|/a, taken as (a - |dx| - |dy|) / a.
double PyramidHeight(int32_t x, int32_t y, const SceneFrame& f) {
  const int32_t dx = x - f.centreX;
  const int32_t dy = y - f.centreY;
  const int64_t rise = f.a - std::abs(int64_t{dx}) - std::abs(int64_t{dy});
  const double h = f.B + f.S * (static_cast<double>(rise) / static_cast<double>(f.a));
  return h < f.B ? f.BG : h;
}

// Cross: 1 - (|dx|/a x |dy|)/a, taken as (a^2 - |dx| |dy|) / a^2.
double CrossHeight(int32_t x, int32_t y, const SceneFrame& f) {
  const int32_t dx = x - f.centreX;
  const int32_t dy = y - f.centreY;
  const int64_t rise = f.a * f.a - std::abs(int64_t{dx}) * std::abs(int64_t{dy});
  const double h = f.B + f.S * (static_cast<double>(rise) / static_cast<double>(f.a * f.a));
  return h < f.B ? f.BG : h;
}

double ConeHeight(int32_t x, int32_t y, const SceneFrame& f) {
  const int32_t dx = x - f.centreX;
  const int32_t dy = y - f.centreY;
  const double d = std::sqrt(static_cast<double>(SquaredDistance(dx, dy)));
  const double h = f.B + f.S * (1 - d / static_cast<double>(f.a));
  return h < f.B ? f.BG : h;
}

// Waves is anchored at the top left corner: the screen coordinates themselves.
double WavesHeight(int32_t x, int32_t y, const SceneFrame& f) {
  return f.B + 0.5 * f.S * (std::cos(x / 64.0) * std::sin(y / 64.0) + 1);
}

double RippleHeight(int32_t x, int32_t y, const SceneFrame& f) {
  const int32_t dx = x - f.centreX;
  const int32_t dy = y - f.centreY;
  const double d = std::sqrt(static_cast<double>(SquaredDistance(dx, dy)));
  return f.B + 0.5 * f.S * (std::cos(d / 30) + 1) * std::exp(-d / 200);
}

// The raster loop every height field shares: each pixel top row first, left
// to right; its height, then the key poll, then the pixel. A waiting key
// stops the scene before the pixel just computed is put; the rest of the
// screen keeps what it had. Rows go to the screen whole.
template <typename Formula>
void RasterScene(const SceneFrame& frame, Formula height) {
  const int32_t maxX = platform::GetMaxX();
  const int32_t maxY = platform::GetMaxY();
  std::vector<uint8_t> row(static_cast<size_t>(maxX) + 1);
  for (int32_t y = 0; y <= maxY; ++y) {
    for (int32_t x = 0; x <= maxX; ++x) {
      const double h = height(x, y, frame);
      if (KeyWaiting()) {
        platform::PutRow(0, y, row.data(), x);
        return;
      }
      // Clipping keeps every level within 0..255; the screen stores the low bits.
      row[static_cast<size_t>(x)] = static_cast<uint8_t>(RoundHalfEven(h));
    }
    platform::PutRow(0, y, row.data(), maxX + 1);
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
  const SceneFrame frame{CentreX(), CentreY(), CentreY(), static_cast<double>(parameters.BackgroundLevel),
                         static_cast<double>(parameters.BaseLevel), parameters.ObjectSize};
  switch (sceneKey) {
    case 'T': RasterScene(frame, TorusHeight); break;
    case 'E': RasterScene(frame, EllipsoidHeight); break;
    case '*': RasterScene(frame, TransparentEllipsoidHeight); break;
    case 'P': RasterScene(frame, PyramidHeight); break;
    case 'Q': RasterScene(frame, CrossHeight); break;
    case 'C': RasterScene(frame, ConeHeight); break;
    case 'W': RasterScene(frame, WavesHeight); break;
    case 'R': RasterScene(frame, RippleHeight); break;
    default: break;
  }
}
