// The first step of decoding: the background's repeat distance, found from
// the whole picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The picture as the matcher sees it: one grey level per pixel.
struct GreyPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // index y * width + x

  const uint8_t* Row(int y) const { return pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width); }
};

// How often a pixel equals (within a grey level or two) the pixel s to its
// left, for each shift s = 0 .. the largest measured (index 0 unused).
struct RepeatProfile {
  std::vector<double> matchShare;
  int64_t pairsAtLargestShift = 0;  // how many pixel pairs the rarest shift was measured on
};

// Measures the profile on rows spread over the whole picture: every row when
// the picture is small, an even sample of them when measuring every row would
// cost more than a hundred million comparisons or so; `workers` threads share
// the rows.
RepeatProfile MeasureRepeatProfile(const GreyPicture& picture, int largestShift, int workers);

struct RepeatSearch {
  bool found = false;
  int repeatDistance = 0;  // the background's repeat distance
};

// The repeat distance is the shortest shift at which the picture matches
// itself markedly better than at the shifts around it. A picture whose
// profile has no such peak (a photograph, a plain colour, noise) has no
// repeat.
RepeatSearch FindRepeat(const GreyPicture& picture, int workers);
RepeatSearch FindRepeat(const RepeatProfile& profile);
