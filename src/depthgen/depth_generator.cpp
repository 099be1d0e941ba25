#include "depthgen/depth_generator.h"

#include <cmath>

int RoundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

void ScaleHeightParameters(HeightParameters& p, int maxX) {
  const double autoSize = maxX / 30.0;
  if (p.ObjectSize == 0) p.ObjectSize = autoSize - p.BaseLevel;
  if (p.ObjectSize < 0) p.ObjectSize = autoSize;
  if (p.BaseLevel > 255 - p.ObjectSize) p.BaseLevel = static_cast<int16_t>(255 - RoundHalfEven(p.ObjectSize));
}
