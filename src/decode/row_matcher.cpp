#include "decode/row_matcher.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <tuple>

namespace {

// The window is (2 r + 1) pixels square.
constexpr int kWindowRadius = 2;
// A grey difference counts up to this much: a pixel that does not match
// costs the same however badly it misses.
constexpr int kCostCeiling = 20;
// The smoothness rule: a step of one pixel of separation between neighbours
// costs about one mismatched pixel, a larger jump several.
constexpr int kStepPenalty = 20;
constexpr int kJumpPenalty = 120;
// A pixel whose grey level misses its partner's by more than this does not
// match (the partner's level taken anywhere within half a pixel of it, so
// that a partner lying between two pixels matches too).
constexpr int kMatchedPixelCost = 4;
// Path costs beyond the ends of the candidate range.
constexpr uint16_t kOutOfRange = 0x3FFF;

struct Band {
  const GreyPicture& picture;
  int W;
  int H;
  int lo;  // the separation of candidate 0
  int S;   // candidates
  MatcherScratch& scratch;

  // The grey row y reversed, so that the pixels x - s for s = lo, lo + 1, ...
  // lie at increasing addresses.
  const uint8_t* Reversed(int y) const {
    return scratch.reversedRows.data() + static_cast<size_t>(y % (2 * kWindowRadius + 2)) * static_cast<size_t>(W);
  }

  void PrepareReversed(int y) {
    uint8_t* out = scratch.reversedRows.data() + static_cast<size_t>(y % (2 * kWindowRadius + 2)) * static_cast<size_t>(W);
    const uint8_t* row = picture.Row(y);
    for (int x = 0; x < W; ++x) out[W - 1 - x] = row[x];
  }

  // Adds (sign +1) or removes (sign -1) the costs of row y to the window
  // column sums.
  void AccumulateRow(int y, int sign) {
    const uint8_t* row = picture.Row(y);
    const uint8_t* reversed = Reversed(y);
    for (int x = 0; x < W; ++x) {
      uint16_t* column = scratch.columnCost.data() + static_cast<size_t>(x) * static_cast<size_t>(S);
      // Candidate k compares x with x - lo - k, which lies in the row for
      // k <= x - lo; beyond it there is no partner and the cost is the ceiling.
      const int valid = std::clamp(x - lo + 1, 0, S);
      const int a = row[x];
      const uint8_t* partners = reversed + (W - 1 - x) + lo;
      if (sign > 0) {
        for (int k = 0; k < valid; ++k) {
          column[k] = static_cast<uint16_t>(column[k] + std::min(std::abs(a - partners[k]), kCostCeiling));
        }
        for (int k = valid; k < S; ++k) column[k] = static_cast<uint16_t>(column[k] + kCostCeiling);
      } else {
        for (int k = 0; k < valid; ++k) {
          column[k] = static_cast<uint16_t>(column[k] - std::min(std::abs(a - partners[k]), kCostCeiling));
        }
        for (int k = valid; k < S; ++k) column[k] = static_cast<uint16_t>(column[k] - kCostCeiling);
      }
    }
  }
};

// One step of the cheapest path along the row: from the path costs `previous`
// of the neighbour (padded with kOutOfRange at -1 and S) to those of this
// pixel, whose window costs are `window`. Returns the smallest new cost.
inline uint16_t PathStep(const uint16_t* previous, uint16_t previousLeast, const uint16_t* window, uint16_t* next,
                         int S) {
  const uint16_t jump = static_cast<uint16_t>(previousLeast + kJumpPenalty);
  uint16_t least = 0xFFFF;
  for (int k = 0; k < S; ++k) {
    const uint16_t step = static_cast<uint16_t>(std::min(previous[k - 1], previous[k + 1]) + kStepPenalty);
    const uint16_t best = std::min(std::min(previous[k], step), jump);
    const uint16_t cost = static_cast<uint16_t>(window[k] + best - previousLeast);
    next[k] = cost;
    least = std::min(least, cost);
  }
  return least;
}

// How far the grey level at x lies outside the range the row takes within
// half a pixel of `partner` (0 when inside).
inline int PixelCost(const uint8_t* row, int W, int x, int partner) {
  const int here = row[partner];
  const int before = partner > 0 ? (here + row[partner - 1]) / 2 : here;
  const int after = partner + 1 < W ? (here + row[partner + 1]) / 2 : here;
  const int lowest = std::min({here, before, after});
  const int highest = std::max({here, before, after});
  return std::max({0, row[x] - highest, lowest - row[x]});
}

}  // namespace

void MatchRows(const GreyPicture& picture, const MatchSettings& settings, int firstRow, int endRow,
               const PixelMatches& out, MatcherScratch& scratch) {
  const int W = picture.width;
  const int H = picture.height;
  const int lo = settings.searchFrom;
  const int S = settings.searchTo - settings.searchFrom + 1;
  if (W < 1 || S < 1 || firstRow >= endRow) return;
  const size_t cells = static_cast<size_t>(W) * static_cast<size_t>(S);
  const size_t paddedS = static_cast<size_t>(S) + 2;
  scratch.columnCost.assign(cells, 0);
  scratch.windowCost.resize(cells);
  scratch.leftPath.resize(static_cast<size_t>(W) * paddedS);
  scratch.reversedRows.resize(static_cast<size_t>(2 * kWindowRadius + 2) * static_cast<size_t>(W));
  scratch.chosen.resize(static_cast<size_t>(W));
  scratch.claimant.resize(static_cast<size_t>(W));
  Band band{picture, W, H, lo, S, scratch};

  // The column sums of the first row's window.
  for (int y = std::max(0, firstRow - kWindowRadius); y <= std::min(H - 1, firstRow + kWindowRadius); ++y) {
    band.PrepareReversed(y);
    band.AccumulateRow(y, +1);
  }

  std::vector<uint16_t> windowSum(static_cast<size_t>(S));
  std::vector<uint16_t> rightPath(2 * paddedS);
  std::vector<uint16_t> total(static_cast<size_t>(S));
  std::vector<uint8_t> pixelCost(static_cast<size_t>(W));
  std::vector<uint16_t> chosenWindowCost(static_cast<size_t>(W));
  std::vector<uint16_t> chosenTotal(static_cast<size_t>(W));
  // For each pixel q, the cheapest total of any pixel that takes q as its
  // partner: the best match of q seen from the left.
  std::vector<uint16_t> bestAsPartner(static_cast<size_t>(W));

  for (int y = firstRow; y < endRow; ++y) {
    if (y > firstRow) {
      // Slide the window down one row.
      if (y + kWindowRadius < H) {
        band.PrepareReversed(y + kWindowRadius);
        band.AccumulateRow(y + kWindowRadius, +1);
      }
      if (y - kWindowRadius - 1 >= 0) band.AccumulateRow(y - kWindowRadius - 1, -1);
    }

    // Window sums along the row and the cheapest paths from the left.
    std::fill(windowSum.begin(), windowSum.end(), 0);
    for (int x = 0; x <= std::min(W - 1, kWindowRadius); ++x) {
      const uint16_t* column = scratch.columnCost.data() + static_cast<size_t>(x) * static_cast<size_t>(S);
      for (int k = 0; k < S; ++k) windowSum[k] = static_cast<uint16_t>(windowSum[k] + column[k]);
    }
    uint16_t previousLeast = 0;
    for (int x = 0; x < W; ++x) {
      if (x > 0) {
        if (x + kWindowRadius < W) {
          const uint16_t* entering = scratch.columnCost.data() + static_cast<size_t>(x + kWindowRadius) * static_cast<size_t>(S);
          for (int k = 0; k < S; ++k) windowSum[k] = static_cast<uint16_t>(windowSum[k] + entering[k]);
        }
        if (x - kWindowRadius - 1 >= 0) {
          const uint16_t* leaving = scratch.columnCost.data() + static_cast<size_t>(x - kWindowRadius - 1) * static_cast<size_t>(S);
          for (int k = 0; k < S; ++k) windowSum[k] = static_cast<uint16_t>(windowSum[k] - leaving[k]);
        }
      }
      uint16_t* window = scratch.windowCost.data() + static_cast<size_t>(x) * static_cast<size_t>(S);
      std::memcpy(window, windowSum.data(), static_cast<size_t>(S) * sizeof(uint16_t));
      uint16_t* path = scratch.leftPath.data() + static_cast<size_t>(x) * paddedS;
      path[0] = path[S + 1] = kOutOfRange;
      if (x == 0) {
        std::memcpy(path + 1, window, static_cast<size_t>(S) * sizeof(uint16_t));
        previousLeast = *std::min_element(window, window + S);
      } else {
        previousLeast = PathStep(path - paddedS + 1, previousLeast, window, path + 1, S);
      }
    }

    // The cheapest paths from the right, added to those from the left; each
    // pixel takes the separation of the cheapest total.
    const uint8_t* row = picture.Row(y);
    std::fill(bestAsPartner.begin(), bestAsPartner.end(), 0xFFFF);
    uint16_t* current = rightPath.data();
    uint16_t* previous = rightPath.data() + paddedS;
    current[0] = current[S + 1] = previous[0] = previous[S + 1] = kOutOfRange;
    for (int x = W - 1; x >= 0; --x) {
      const uint16_t* window = scratch.windowCost.data() + static_cast<size_t>(x) * static_cast<size_t>(S);
      if (x == W - 1) {
        std::memcpy(current + 1, window, static_cast<size_t>(S) * sizeof(uint16_t));
        previousLeast = *std::min_element(window, window + S);
      } else {
        previousLeast = PathStep(previous + 1, previousLeast, window, current + 1, S);
      }
      const uint16_t* left = scratch.leftPath.data() + static_cast<size_t>(x) * paddedS + 1;
      int best = 0;
      int bestTotal = 0x7FFFFFFF;
      for (int k = 0; k < S; ++k) {
        total[k] = static_cast<uint16_t>(left[k] + current[k + 1]);
        if (total[k] < bestTotal) {
          bestTotal = total[k];
          best = k;
        }
      }
      for (int k = 0; k < std::min(S, x - lo + 1); ++k) {
        uint16_t& seen = bestAsPartner[static_cast<size_t>(x - lo - k)];
        seen = std::min(seen, total[k]);
      }
      // A region that repeats every s pixels also repeats every 2s, 3s, ...:
      // take the shortest repeat that matches about as well.
      const int chosenS = lo + best;
      for (int n = chosenS / std::max(lo, 1); n >= 2; --n) {
        const int k = (chosenS + n / 2) / n - lo;
        int found = -1;
        for (int j = std::max(0, k - 1); j <= std::min(S - 1, k + 1); ++j) {
          if (total[j] <= bestTotal + kStepPenalty && (found < 0 || total[j] < total[found])) found = j;
        }
        if (found >= 0) {
          best = found;
          break;
        }
      }
      std::swap(current, previous);

      // Where the separation steps, the smoothness rule may put the step a
      // pixel early or late: of the chosen separation and its two
      // neighbours, the pixel takes the one that matches it best.
      // Ranked by the pixel's own cost, then the smoothness rule's choice,
      // then the window's cost.
      auto rank = [&](int k, int cost) { return std::tuple(cost, k == best ? 0 : 1, window[k]); };
      int bestCost = 0;
      scratch.chosen[x] = -1;
      for (int k = std::max(0, best - 1); k <= std::min(S - 1, best + 1); ++k) {
        const int partner = x - (lo + k);
        if (partner < 0) continue;
        const int cost = PixelCost(row, W, x, partner);
        if (cost > kMatchedPixelCost) continue;
        if (scratch.chosen[x] < 0 || rank(k, cost) < rank(scratch.chosen[x], bestCost)) {
          scratch.chosen[x] = k;
          bestCost = cost;
        }
      }
      if (scratch.chosen[x] < 0) continue;
      pixelCost[x] = static_cast<uint8_t>(bestCost);
      chosenWindowCost[x] = window[scratch.chosen[x]];
      chosenTotal[x] = total[scratch.chosen[x]];
    }

    // The partner must see this pixel as (about) its best match too: a pixel
    // that repeats a pattern by chance (where the tiled pattern shows through
    // a stereogram) is a worse match for its partner than the partner's own.
    // And no two pixels may claim the same partner: of two, the one that
    // matches better keeps it.
    std::fill(scratch.claimant.begin(), scratch.claimant.end(), -1);
    for (int x = 0; x < W; ++x) {
      if (scratch.chosen[x] < 0) continue;
      const int partner = x - (lo + scratch.chosen[x]);
      if (chosenTotal[x] > bestAsPartner[static_cast<size_t>(partner)] + kJumpPenalty) {
        scratch.chosen[x] = -1;
        continue;
      }
      int& holder = scratch.claimant[partner];
      if (holder < 0) {
        holder = x;
        continue;
      }
      const bool better = pixelCost[x] < pixelCost[holder] ||
                          (pixelCost[x] == pixelCost[holder] && chosenWindowCost[x] < chosenWindowCost[holder]);
      if (better) {
        scratch.chosen[holder] = -1;
        holder = x;
      } else {
        scratch.chosen[x] = -1;
      }
    }

    float* separation = out.separation + static_cast<size_t>(y) * static_cast<size_t>(W);
    uint8_t* confident = out.confident + static_cast<size_t>(y) * static_cast<size_t>(W);
    for (int x = 0; x < W; ++x) {
      const int k = scratch.chosen[x];
      separation[x] = k < 0 ? 0.0f : static_cast<float>(lo + k);
      confident[x] = k < 0 ? 0 : 1;
    }
  }
}
