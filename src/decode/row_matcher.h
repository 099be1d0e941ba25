// The second step of decoding: each pixel's separation, found by matching the
// picture with itself shifted by every separation searched.
//
// The cost of separation s at pixel (x, y) is the difference of the grey
// levels at x and x - s, cut off at a ceiling so that a pixel that does not
// match costs the same however badly it misses; summed over a square window
// around the pixel, kept as running sums down the rows and along the row for
// every candidate at once. Along the row a smoothness rule then settles what
// a window alone cannot (plain-coloured patches match many shifts): the cost
// of a path of separations through the row is the sum of its window costs
// plus a small penalty for each step of one pixel and a large one for each
// jump, and each pixel takes the separation of the cheapest path through it,
// paths from the left and from the right added (semi-global matching along
// the row). Last, a pixel is kept only if its window matches well and no
// other pixel of its row claims the same partner with a better match.
#pragma once

#include <cstdint>
#include <vector>

#include "decode/repeat_search.h"

struct MatchSettings {
  int searchFrom = 0;  // the separations tried, searchFrom <= s <= searchTo
  int searchTo = 0;
};

// What the matcher writes for each pixel of the rows it was given, at index
// (y - firstRow) * width + x.
struct PixelMatches {
  float* separation = nullptr;  // 0 where no match was made
  uint8_t* confident = nullptr;
  int firstRow = 0;
};

// Working memory of one thread, reused from band to band.
struct MatcherScratch {
  std::vector<uint8_t> columnCost;  // per x and candidate: the window's column sums
  std::vector<uint8_t> windowCost;  // per x and candidate: the window sums of the row
  std::vector<uint8_t> leftPath;    // per x and candidate: the cheapest path from the left
  std::vector<uint8_t> reversedRows;
  std::vector<int32_t> chosen;       // per x: the candidate chosen, -1 none
  std::vector<int32_t> claimant;     // per partner pixel: the x that claims it, -1 none
};

// Matches rows firstRow .. endRow - 1 of the picture; results go to the
// pixels of those rows in `out`.
void MatchRows(const GreyPicture& picture, const MatchSettings& settings, int firstRow, int endRow,
               const PixelMatches& out, MatcherScratch& scratch);
