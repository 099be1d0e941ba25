// THIMB and THIMB-H: the linking pass of Thimbleby, Inglis and Witten. Each
// column xs asks that the two pixels showing its point to the left and right
// eye, one Separation apart around xs, have the same colour. The constraints
// are chained in sameLink and resolved from right to left; a free pixel shows
// the tiled pattern of WorkRow at its own position (no halfR shift).
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/linking_passes.h"

namespace {

// The published method divides by mu x E (60); this program multiplies by
// this decimal constant instead, which is slightly smaller than 1 / 60.
constexpr double kOneOverMuE = 0.0166666;

constexpr int kDepthValues = 65536;
constexpr int kDepthOffset = 32768;

// Works out what THIMB needs to know about one depth value d.
//
// Its point lies at Z = d x 0.03125 (single precision; exact for 16-bit d).
// The hidden-surface test follows the two sight lines from that point: at
// distance t from the column they pass at the height
//   zt = Z + 2 x (2 - mu x Z) x t x 0.0166666
// (double precision, in this order), and a neighbour at Z' hides the point
// unless Z' < zt; the test ends once zt reaches 1. A neighbour's Z' is
// d' / 32 exactly, so Z' < zt is d' < 32 zt, and for a whole d' that is
// d' < ceil(32 zt): the test becomes a comparison of depth values with one
// whole-number height per t. zt grows with t, so the heights never fall.
//
// The heights are kept twice, once for t = 1, 2, ... (the right side, read
// forward from xs + 1) and once reversed (the left side, read forward from
// xs - t), so that both sides are plain runs of comparisons.
HideRows::ThimbDepth MakeThimbDepth(int d, std::vector<int16_t>& heights) {
  HideRows::ThimbDepth entry;
  // From depth 96 on the separation is 0 or negative (and past the pole of
  // the formula near 192 positive again, but meaningless): no link.
  if (d >= kThimbFirstUnlinkedDepth) return entry;
  const float z = static_cast<float>(d) * 0.03125f;
  entry.separation = Separation(z);
  const double zs = z;
  const double rise = 2 * (2 - kDepthOfField * zs);
  // For depths of -32768 and more, 32 zt lies between -32768 and about 400.
  std::vector<int16_t> forward;
  for (int t = 1;; ++t) {
    const double zt = zs + rise * t * kOneOverMuE;
    forward.push_back(static_cast<int16_t>(std::ceil(32 * zt)));
    if (zt >= 1) break;
  }
  entry.heightCount = static_cast<int>(forward.size());
  entry.firstHeight = static_cast<int>(heights.size());
  heights.insert(heights.end(), forward.rbegin(), forward.rend());
  heights.insert(heights.end(), forward.begin(), forward.end());
  return entry;
}

// The first time a depth value is met in the run.
__attribute__((noinline)) int32_t AddThimbDepth(HideRows& rows, int d) {
  const int32_t entry = static_cast<int32_t>(rows.thimbDepths.size());
  rows.thimbDepths.push_back(MakeThimbDepth(d, rows.thimbHeights));
  rows.thimbEntryOfDepth[static_cast<size_t>(d + kDepthOffset)] = entry;
  return entry;
}

inline const HideRows::ThimbDepth& ThimbDepthOf(HideRows& rows, int d) {
  int32_t entry = rows.thimbEntryOfDepth[static_cast<size_t>(d + kDepthOffset)];
  if (__builtin_expect(entry < 0, 0)) entry = AddThimbDepth(rows, d);
  return rows.thimbDepths[static_cast<size_t>(entry)];
}

// Whether the surface leaves both sight lines from column xs open: no
// neighbour at distance t = 1 .. T reaches the height for t. A look beyond the
// row never hides. The method stops at the first t that hides; taking all t
// at once gives the same answer and lets the compiler use vector compares.
// Since the heights only rise, a first height above the deepest depth of the
// row means nothing can hide the point: that column is done at once.
// `reversed` holds the heights for t = T .. 1, `heights` those for t = 1 .. T.
//
// blockLargest[b] is the deepest depth of columns 16b .. 16b + 15: when no
// block around xs reaches the first height, nothing near can hide the point
// either.
constexpr int kBlockShift = 4;

bool PointIsVisible(const int16_t* depth, int W, int xs, const int16_t* reversed, int T, int rowLargest,
                    const int16_t* blockLargest) {
  const int16_t* heights = reversed + T;
  if (heights[0] > rowLargest) return true;
  if (xs >= T && xs + T <= W - 1) {
    int nearLargest = INT16_MIN;
    for (int b = (xs - T) >> kBlockShift; b <= (xs + T) >> kBlockShift; ++b) {
      nearLargest = std::max<int>(nearLargest, blockLargest[b]);
    }
    if (heights[0] > nearLargest) return true;
    const int16_t* left = depth + xs - T;  // distances T .. 1
    const int16_t* right = depth + xs + 1;  // distances 1 .. T
    int hidden = 0;
    for (int i = 0; i < T; ++i) hidden |= (left[i] >= reversed[i]) | (right[i] >= heights[i]);
    return hidden == 0;
  }
  // Near the row's ends only the neighbours inside the row count.
  for (int t = 1; t <= T; ++t) {
    const int height = heights[t - 1];
    if (xs - t >= 0 && depth[xs - t] >= height) return false;
    if (xs + t <= W - 1 && depth[xs + t] >= height) return false;
  }
  return true;
}

}  // namespace

int Separation(float z) {
  const double muZ = kDepthOfField * z;
  return static_cast<int>(std::nearbyint((1 - muZ) * kEyeSeparation / (2 - muZ)));
}

void MergeSameLink(int32_t* sameLink, int left, int right) {
  // Walk along left's chain to the place where right belongs, splicing the
  // two increasing chains together as they interleave. Every step moves left
  // rightward, so the walk ends.
  int k = sameLink[left];
  while (k != left && k != right) {
    if (k < right) {
      left = k;
    } else {
      sameLink[left] = right;
      left = right;
      right = k;
    }
    k = sameLink[left];
  }
  sameLink[left] = right;
}

namespace {

// The pass, recording each constraint's separation at its right pixel when
// kRecord is set (HideRows::linkSeparation).
template <bool kRecord>
void LinkThimblebyRow(HideRows& rows, bool hiddenSurface) {
  const int W = rows.W;
  const int16_t* depth = rows.DepthRow();
  int32_t* sameLink = rows.sameLink.data();
  if (rows.thimbEntryOfDepth.empty()) rows.thimbEntryOfDepth.assign(kDepthValues, -1);
  for (int x = 0; x < W; ++x) sameLink[x] = x;
  int rowLargest = INT16_MIN;
  int16_t* blockLargest = rows.thimbBlockLargest.data();
  if (hiddenSurface) {
    for (int x = 0; x < W; x += 1 << kBlockShift) {
      const int end = std::min(W, x + (1 << kBlockShift));
      blockLargest[x >> kBlockShift] = *std::max_element(depth + x, depth + end);
      rowLargest = std::max<int>(rowLargest, blockLargest[x >> kBlockShift]);
    }
  }

  // Records the constraint of column xs, if it makes one.
  auto linkColumn = [&](int xs) __attribute__((always_inline)) {
    const HideRows::ThimbDepth& entry = ThimbDepthOf(rows, depth[xs]);
    const int s = entry.separation;
    if (s <= 0) return;
    const int left = xs - s / 2;
    const int right = left + s;
    if (left < 0 || right > W - 1) return;
    if (hiddenSurface && !PointIsVisible(depth, W, xs, rows.thimbHeights.data() + entry.firstHeight,
                                         entry.heightCount, rowLargest, blockLargest)) {
      return;
    }
    // A left pixel not linked yet takes the constraint as it stands, as the
    // merge would; only a linked one needs the walk along its chain.
    if (sameLink[left] == left) {
      sameLink[left] = right;
    } else {
      MergeSameLink(sameLink, left, right);
    }
    // Every constraint holds in the output, so each is recorded; of two that
    // end at the same right pixel the shorter is kept.
    if constexpr (kRecord) {
      int32_t& recorded = rows.linkSeparation[static_cast<size_t>(right)];
      if (recorded == 0 || s < recorded) recorded = s;
    }
  };
  if constexpr (kRecord) std::fill(rows.linkSeparation.begin(), rows.linkSeparation.end(), 0);
  // The merge keeps every group of equal pixels as one increasing chain, and
  // for a given set of constraints there is only one such chaining: the row
  // does not depend on the order in which the columns are visited. The
  // method visits them from the middle outward; visiting them from right to
  // left gives the same row in about half the time, because each new left
  // pixel then usually lies left of every chain made so far and is still free,
  // so the merge rarely has to walk a chain.
  for (int xs = W - 1; xs >= 0; --xs) linkColumn(xs);

  // Each pixel takes the colour of the one it is linked to, which lies right
  // of it and is therefore already set.
  const uint8_t* work = rows.WorkRow();
  uint8_t* output = rows.OutputRow();
  for (int x = W - 1; x >= 0; --x) {
    output[x] = sameLink[x] == x ? work[x] : output[sameLink[x]];
  }
}

}  // namespace

void LinkThimbleby(HideRows& rows, bool hiddenSurface) {
  if (rows.linkSeparation.empty()) {
    LinkThimblebyRow<false>(rows, hiddenSurface);
  } else {
    LinkThimblebyRow<true>(rows, hiddenSurface);
  }
}
