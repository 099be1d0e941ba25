// THIMB and THIMB-H: the linking pass of Thimbleby, Inglis and Witten. Each
// column xs asks that the two pixels showing its point to the left and right
// eye, one Separation apart around xs, have the same colour. The constraints
// are chained in sameLink and resolved from right to left; a free pixel shows
// the tiled pattern of WorkRow at its own position (no halfR shift).
#include <cmath>

#include "engine/linking_passes.h"

namespace {

// The published method divides by mu x E (60); this program multiplies by
// this decimal constant instead, which is slightly smaller than 1 / 60.
constexpr double kOneOverMuE = 0.0166666;

// Whether the surface leaves both lines of sight from the point at column xs
// open: for t = 1, 2, ... the sight lines pass the columns xs - t and xs + t
// at the height zt; a neighbour at zt or above hides the point. The test ends
// once zt reaches 1, the near plane. A look beyond the row never hides.
bool PointIsVisible(const float* Z, int W, int xs) {
  const double zs = Z[xs];
  const double rise = 2 * (2 - kDepthOfField * zs);
  for (int t = 1;; ++t) {
    const double zt = zs + rise * t * kOneOverMuE;
    const bool leftOpen = xs - t < 0 || Z[xs - t] < zt;
    const bool rightOpen = xs + t > W - 1 || Z[xs + t] < zt;
    if (!(leftOpen && rightOpen)) return false;
    if (zt >= 1) return true;
  }
}

// Records the constraint of column xs, if it makes one.
void LinkColumn(const int16_t* depth, const float* Z, int W, int xs, bool hiddenSurface, int32_t* sameLink) {
  if (depth[xs] >= kThimbFirstUnlinkedDepth) return;
  const int s = Separation(Z[xs]);
  const int left = xs - s / 2;
  const int right = left + s;
  if (left < 0 || right > W - 1) return;
  if (hiddenSurface && !PointIsVisible(Z, W, xs)) return;
  MergeSameLink(sameLink, left, right);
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

void LinkThimbleby(HideRows& rows, bool hiddenSurface) {
  const int W = rows.W;
  const int16_t* depth = rows.DepthRow();
  float* Z = rows.z.data();
  int32_t* sameLink = rows.sameLink.data();
  for (int x = 0; x < W; ++x) {
    Z[x] = static_cast<float>(depth[x]) * 0.03125f;
    sameLink[x] = x;
  }
  // From the middle outward: c, c + 1, c - 1, c + 2, c - 2, ...
  const int c = W / 2;
  if (W > 0) LinkColumn(depth, Z, W, c, hiddenSurface, sameLink);
  for (int k = 1; c + k < W || c - k >= 0; ++k) {
    if (c + k < W) LinkColumn(depth, Z, W, c + k, hiddenSurface, sameLink);
    if (c - k >= 0) LinkColumn(depth, Z, W, c - k, hiddenSurface, sameLink);
  }
  // Each pixel takes the colour of the one it is linked to, which lies right
  // of it and is therefore already set.
  const uint8_t* work = rows.WorkRow();
  uint8_t* output = rows.OutputRow();
  for (int x = W - 1; x >= 0; --x) {
    output[x] = sameLink[x] == x ? work[x] : output[sameLink[x]];
  }
}
