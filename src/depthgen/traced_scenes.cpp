#include "depthgen/traced_scenes.h"

#include <cmath>
#include <numbers>

#include "platform/graphics.h"

namespace {

constexpr double kPi = std::numbers::pi;

struct Centre {
  int32_t x;
  int32_t y;
};

// Puts the point at radius r and angle t (radians; y grows downward, so a
// growing angle turns clockwise) around the centre.
void PutPolar(Centre centre, double r, double t, int level) {
  platform::PutPixel(RoundHalfEven(r * std::cos(t) + centre.x), RoundHalfEven(r * std::sin(t) + centre.y), level);
}

}  // namespace

void DrawGrillWork(const HeightParameters& parameters) {
  FillBackground(parameters);
  const Centre centre{CentreX(), CentreY()};
  const int32_t a = centre.y;
  const double B = parameters.BaseLevel;
  const double S = parameters.ObjectSize;
  for (int32_t i = 0; i <= a; ++i) {
    // Division first: the blade's angular width grows with i / a.
    const int32_t n = RoundHalfEven(static_cast<double>(i) / a * 600 * kPi / 16);
    const int rising = RoundHalfEven(i / (a * 2.0) * S + B);
    const int falling = RoundHalfEven((1 - i / (a * 2.0)) * S + B);
    for (int32_t j = 0; j <= n; ++j) {
      const double t = j / 300.0;
      for (int k = 1; k <= 8; ++k) {
        PutPolar(centre, i, t + k * kPi / 4, rising);
        if (KeyWaiting()) return;
      }
      for (int k = 1; k <= 8; ++k) {
        PutPolar(centre, i, t + (k + 0.5) * kPi / 4, falling);
        if (KeyWaiting()) return;
      }
    }
  }
}

void DrawSpiral(const HeightParameters& parameters) {
  FillBackground(parameters);
  const Centre centre{CentreX(), CentreY()};
  const int32_t a = centre.y;
  const double B = parameters.BaseLevel;
  const double S = parameters.ObjectSize;
  // The inner edge shrinks by 0.01 pixel per step while the angle grows by
  // 0.002: 5 pixels inward per radian, from the outside in.
  double p = 0;
  for (int32_t i = (a - 20) * 100; i >= 0; --i) {
    p += 0.002;
    const double r = i / 100.0;
    const int level = RoundHalfEven((i / 100.0 * S) / a + B);
    for (int k = 0; k <= 20; ++k) {
      PutPolar(centre, r + k, p, level);
      if (KeyWaiting()) return;
    }
  }
}

void DrawYinYang(const HeightParameters& parameters) {
  FillBackground(parameters);
  const int32_t maxY = platform::GetMaxY();
  const int32_t centreX = CentreX();
  const int32_t centreY = CentreY();
  const int32_t B = parameters.BaseLevel;

  // The disk, ring by ring, a quarter turn per ring mirrored into the four
  // quadrants: the left half rises toward the bottom, the right half toward
  // the top. On the vertical centre line the left half's value comes last.
  const int32_t R = RoundHalfEven(maxY * 0.4);
  for (int32_t i = 1; i <= R; ++i) {
    const int32_t n = RoundHalfEven(i * 2 * kPi);
    for (int32_t j = 0; j <= n; ++j) {
      const double t = j / (i * 4.0);
      const int32_t dx = RoundHalfEven(i * std::cos(t));
      const int32_t dy = RoundHalfEven(i * std::sin(t));
      platform::PutPixel(centreX + dx, centreY - dy, B + (centreY + dy) / 10);
      platform::PutPixel(centreX - dx, centreY - dy, B + (centreY - dy) / 10);
      platform::PutPixel(centreX + dx, centreY + dy, B + (centreY - dy) / 10);
      platform::PutPixel(centreX - dx, centreY + dy, B + (centreY + dy) / 10);
    }
    if (KeyWaiting()) return;
  }

  // The S-curve: the left half of the small disk above the centre takes the
  // right half's ramp, the right half of the small disk below the left's.
  // Once begun, it runs to its end.
  const int32_t q = RoundHalfEven(maxY * 0.8 / 4);
  for (int32_t i = 0; i <= 200; ++i) {
    const double r = (maxY * i) * 0.8 / 400;
    for (int32_t j = -2 * i; j <= 2 * i; ++j) {
      const double t = j * kPi / (i * 4 + 1);
      const int32_t dx = RoundHalfEven(r * std::cos(t) / 2);
      const int32_t dy = RoundHalfEven(r * std::sin(t) / 2);
      platform::PutPixel(centreX - dx, centreY + dy - q, B + (centreY - dy + q) / 10);
      platform::PutPixel(centreX + dx, centreY + dy + q, B + (centreY + dy + q) / 10);
    }
  }

  // The eyes, at the background level whatever the base.
  platform::SetColor(parameters.BackgroundLevel);
  platform::SetFillColor(parameters.BackgroundLevel);
  const int32_t e = RoundHalfEven(maxY * 0.8 / 12);
  platform::FillEllipse(centreX, centreY + q, e, e);
  platform::FillEllipse(centreX, centreY - q, e, e);
}
