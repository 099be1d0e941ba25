// The standard depth maps: scenes drawn on the graphics screen whose palette
// index at each pixel is a height level.
#pragma once

#include <cstdint>

// The three answers of the height dialog, local to one run of the generator.
struct HeightParameters {
  int16_t BackgroundLevel = 0;  // level of every pixel that belongs to no object
  int16_t BaseLevel = 0;        // level at which objects begin
  double ObjectSize = 0;        // levels an object rises above BaseLevel; 0 = Auto Select
};

// Auto Select and clipping for a screen whose largest x is maxX.
void ScaleHeightParameters(HeightParameters& parameters, int maxX);

// Round(v): the nearest integer, an exact half to the even neighbour.
int RoundHalfEven(double value);
