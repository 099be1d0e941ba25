#include "decode/row_matcher.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <tuple>

// The loops over the candidates are written to be vectorized. All of the
// matcher is inlined into MatchRows; where the machine has wider vector
// instructions than the baseline, a second copy of it is made for them and
// chosen when the program starts.
#if defined(__GNUC__) && defined(__x86_64__) && !defined(__clang__)
#define MIRVAL_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define MIRVAL_VECTOR_CLONES
#endif
#define MIRVAL_INLINE [[gnu::always_inline]] inline

namespace {

// The window is (2 r + 1) pixels square.
constexpr int kWindowRadius = 1;
// A grey difference counts up to this much: a pixel that does not match
// costs the same however badly it misses.
constexpr int kCostCeiling = 12;
// The smoothness rule: a step of one pixel of separation between neighbours
// costs half a mismatched pixel, a larger jump three.
constexpr int kStepPenalty = 6;
constexpr int kJumpPenalty = 36;
// A pixel whose grey level misses its partner's by more than this does not
// match (the partner's level taken anywhere within half a pixel of it, so
// that a partner lying between two pixels matches too).
constexpr int kMatchedPixelCost = 4;
// A window whose costs add up to more than this (two thirds of its pixels
// missing by the ceiling) does not match: on a sloping surface a few of a
// window's pixels lie at the next separation, but in noise the best of the
// candidates still misses nearly everywhere.
constexpr int kMatchedWindowCost = 6 * kCostCeiling;

// Every cost is a byte, so that a vector instruction takes as many
// candidates as it can: a window sums at most 9 x 12 = 108, a path adds at
// most a jump to a window's sum (144), and the sum of two paths is cut off
// at 255.
using Cost = uint8_t;
constexpr int kWindowPixels = (2 * kWindowRadius + 1) * (2 * kWindowRadius + 1);
constexpr int kLargestPath = kWindowPixels * kCostCeiling + kJumpPenalty;
static_assert(kLargestPath + kStepPenalty <= 255);
// Path costs beyond the ends of the candidate range: above every real one.
constexpr Cost kOutOfRange = 200;
static_assert(kOutOfRange > kLargestPath && kOutOfRange + kStepPenalty <= 255);
// The candidates are handled in vectors of 32 bytes (on machines without
// such wide instructions the compiler splits them); the last vector of a
// pixel's candidates is filled up with spare lanes, which cost more than any
// candidate and are never chosen.
constexpr int kVectorBytes = 32;
typedef uint8_t Lanes __attribute__((vector_size(kVectorBytes)));
typedef uint8_t UnalignedLanes __attribute__((vector_size(kVectorBytes), aligned(1)));
constexpr Cost kSpareColumnCost = (2 * kWindowRadius + 1) * kCostCeiling;
// Each row of path costs has this many pad lanes on either side, so that the
// steps from the neighbouring candidates at -1 and beyond the last lane read
// kOutOfRange.
constexpr int kPathPad = kVectorBytes;
// The rows whose grey levels are kept reversed: the window's and the one
// leaving it.
constexpr int kReversedRows = 2 * kWindowRadius + 2;

MIRVAL_INLINE Lanes Load(const Cost* at) { return *reinterpret_cast<const UnalignedLanes*>(at); }
MIRVAL_INLINE void Store(Cost* at, Lanes value) { *reinterpret_cast<UnalignedLanes*>(at) = value; }
MIRVAL_INLINE Lanes Min(Lanes a, Lanes b) { return a < b ? a : b; }
MIRVAL_INLINE Lanes Max(Lanes a, Lanes b) { return a > b ? a : b; }
// Every lane `value` (lane 0 shuffled into all).
MIRVAL_INLINE Lanes Broadcast(Cost value) { return __builtin_shuffle(Lanes{value}, Lanes{}); }

// The order that swaps each lane i with lane i ^ distance.
template <int kDistance>
MIRVAL_INLINE Lanes Swapped(Lanes v) {
  typedef uint8_t Order __attribute__((vector_size(kVectorBytes)));
  Order order;
  for (int i = 0; i < kVectorBytes; ++i) order[i] = static_cast<uint8_t>(i ^ kDistance);
  return __builtin_shuffle(v, order);
}

// The smallest of the lanes: each step folds every lane onto the one at the
// same place in the other half of a block twice as wide.
MIRVAL_INLINE Cost Least(Lanes v) {
  static_assert(kVectorBytes == 32);
  v = Min(v, Swapped<16>(v));
  v = Min(v, Swapped<8>(v));
  v = Min(v, Swapped<4>(v));
  v = Min(v, Swapped<2>(v));
  v = Min(v, Swapped<1>(v));
  return v[0];
}

// |a - b| cut off at the ceiling, lane by lane.
MIRVAL_INLINE Lanes CeilingCosts(Lanes a, Lanes b) { return Min(Max(a, b) - Min(a, b), Broadcast(kCostCeiling)); }

// 0, 1, ..., 31: each lane's place in its vector.
constexpr std::array<uint8_t, kVectorBytes> kLanePlaces = [] {
  std::array<uint8_t, kVectorBytes> places{};
  for (int i = 0; i < kVectorBytes; ++i) places[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  return places;
}();

// Brings one column's sums up to date: adds the costs of the row entering
// the window (grey level a at this column, partners `entering`) and removes
// those of the row leaving it (b, `leaving`); either may be absent (null).
// Only the candidates k < valid have a partner in the row: the others cost
// the ceiling (`missing` is the ceiling times the rows added less the rows
// removed). The spare lanes beyond the candidates are left alone.
MIRVAL_INLINE void UpdateColumnSums(Cost* column, const uint8_t* entering, uint8_t a, const uint8_t* leaving,
                                    uint8_t b, Cost missing, int valid, int candidates, const Cost* candidateMask,
                                    int lanes) {
  const Lanes as = Broadcast(a);
  const Lanes bs = Broadcast(b);
  if (valid == candidates && entering != nullptr && leaving != nullptr) {
    // The common case: every candidate has its partner, a row enters and
    // one leaves.
    for (int k = 0; k < lanes; k += kVectorBytes) {
      const Lanes change = CeilingCosts(as, Load(entering + k)) - CeilingCosts(bs, Load(leaving + k));
      Store(column + k, Load(column + k) + (change & Load(candidateMask + k)));
    }
    return;
  }
  const Lanes lane = Load(kLanePlaces.data());
  const Lanes missingCost = Broadcast(missing);
  for (int k = 0; k < lanes; k += kVectorBytes) {
    Lanes change = Lanes{};
    if (entering != nullptr) change += CeilingCosts(as, Load(entering + k));
    if (leaving != nullptr) change -= CeilingCosts(bs, Load(leaving + k));
    const Lanes hasPartner = (Lanes)(lane < Broadcast(static_cast<Cost>(std::clamp(valid - k, 0, kVectorBytes))));
    const Lanes isCandidate = Load(candidateMask + k);
    change = (change & hasPartner) | (missingCost & isCandidate & ~hasPartner);
    Store(column + k, Load(column + k) + change);
  }
}

// The step from one pixel to the next along the row, left to right: the
// window sums move on by one column (window = sum + in - out, in and out the
// column sums entering and leaving the window), and the cheapest paths from
// the left take one step: from the path costs `previous` of the neighbour
// (readable at -1 and beyond the last lane, holding kOutOfRange) to those of
// this pixel. Every path cost is kept relative to the neighbour's cheapest
// (previousLeast), so that it stays within kLargestPath. Returns the
// smallest new path cost.
MIRVAL_INLINE Cost StepRight(const Cost* sum, const Cost* in, const Cost* out, Cost* window, const Cost* previous,
                             Cost previousLeast, Cost* next, int lanes) {
  const Lanes jump = Broadcast(static_cast<Cost>(previousLeast + kJumpPenalty));
  const Lanes base = Broadcast(previousLeast);
  Lanes least = Broadcast(255);
  for (int k = 0; k < lanes; k += kVectorBytes) {
    const Lanes moved = Load(sum + k) + Load(in + k) - Load(out + k);
    Store(window + k, moved);
    const Lanes step = Min(Load(previous + k - 1), Load(previous + k + 1)) + kStepPenalty;
    const Lanes cost = moved + (Min(Min(Load(previous + k), step), jump) - base);
    Store(next + k, cost);
    least = Min(least, cost);
  }
  return Least(least);
}

// The step from one pixel to the next right to left, with the window sums
// already known; the new path costs are added to the paths from the left
// (`left`) into `total`, cut off at 255. Returns the smallest new path cost;
// leastTotal receives the smallest total.
MIRVAL_INLINE Cost StepLeft(const Cost* window, const Cost* previous, Cost previousLeast, Cost* next,
                            const Cost* left, Cost* total, Cost& leastTotal, int lanes) {
  const Lanes jump = Broadcast(static_cast<Cost>(previousLeast + kJumpPenalty));
  const Lanes base = Broadcast(previousLeast);
  Lanes least = Broadcast(255);
  Lanes leastSum = Broadcast(255);
  for (int k = 0; k < lanes; k += kVectorBytes) {
    const Lanes step = Min(Load(previous + k - 1), Load(previous + k + 1)) + kStepPenalty;
    const Lanes cost = Load(window + k) + (Min(Min(Load(previous + k), step), jump) - base);
    Store(next + k, cost);
    least = Min(least, cost);
    const Lanes sum = Load(left + k) + cost;
    const Lanes cut = sum | (Lanes)(sum < cost);  // 255 where the sum wrapped
    Store(total + k, cut);
    leastSum = Min(leastSum, cut);
  }
  leastTotal = Least(leastSum);
  return Least(least);
}

// The first k at which total[k] equals `least`.
MIRVAL_INLINE int FirstAt(const Cost* total, Cost least, int S) {
  return static_cast<int>(static_cast<const Cost*>(std::memchr(total, least, static_cast<size_t>(S))) - total);
}

// The range of grey levels a row takes within half a pixel of each pixel:
// the pixel's own level and the means with its two neighbours.
MIRVAL_INLINE void HalfPixelRanges(const uint8_t* row, int W, uint8_t* lowest, uint8_t* highest) {
  for (int x = 0; x < W; ++x) {
    const int here = row[x];
    const int before = x > 0 ? (here + row[x - 1]) / 2 : here;
    const int after = x + 1 < W ? (here + row[x + 1]) / 2 : here;
    lowest[x] = static_cast<uint8_t>(std::min({here, before, after}));
    highest[x] = static_cast<uint8_t>(std::max({here, before, after}));
  }
}

class BandMatcher {
 public:
  MIRVAL_INLINE BandMatcher(const GreyPicture& picture, const MatchSettings& settings, MatcherScratch& scratch)
      : picture_(picture),
        W_(picture.width),
        H_(picture.height),
        lo_(settings.searchFrom),
        S_(settings.searchTo - settings.searchFrom + 1),
        lanes_((S_ + kVectorBytes - 1) / kVectorBytes * kVectorBytes),
        pathStride_(static_cast<size_t>(lanes_) + 2 * kPathPad),
        scratch_(scratch) {
    // The lanes beyond the last candidate cost as much as a window that
    // matches nowhere, and are never updated.
    scratch_.columnCost.assign(static_cast<size_t>(W_) * static_cast<size_t>(lanes_), 0);
    for (int x = 0; x < W_; ++x) std::fill(Column(x) + S_, Column(x) + lanes_, kSpareColumnCost);
    scratch_.leftPath.assign(static_cast<size_t>(W_) * pathStride_, kOutOfRange);  // the pads stay
    // Each reversed row is followed by room for the last vector of partners
    // read past its end (the lanes beyond the candidates, masked out).
    reversedStride_ = static_cast<size_t>(W_ + lo_ + lanes_);
    scratch_.reversedRows.assign(static_cast<size_t>(kReversedRows) * reversedStride_, 0);
    scratch_.chosen.resize(static_cast<size_t>(W_));
    scratch_.claimant.resize(static_cast<size_t>(W_));
    scratch_.windowCost.resize(static_cast<size_t>(W_) * static_cast<size_t>(lanes_));
    ListHarmonics();
    rightPath_.assign(2 * pathStride_, kOutOfRange);
    total_.resize(static_cast<size_t>(lanes_));
    zeros_.assign(static_cast<size_t>(lanes_), 0);
    candidateMask_.assign(static_cast<size_t>(lanes_), 0);
    std::fill_n(candidateMask_.begin(), S_, 0xFF);
    pixelCost_.resize(static_cast<size_t>(W_));
    chosenWindowCost_.resize(static_cast<size_t>(W_));
    lowest_.resize(static_cast<size_t>(W_));
    highest_.resize(static_cast<size_t>(W_));
  }

  MIRVAL_INLINE void Match(int firstRow, int endRow, const PixelMatches& out) {
    for (int y = std::max(0, firstRow - kWindowRadius); y <= std::min(H_ - 1, firstRow + kWindowRadius); ++y) {
      PrepareReversed(y);
      for (int x = 0; x < W_; ++x) UpdateColumn(x, -1, y);
    }
    for (int y = firstRow; y < endRow; ++y) {
      // From the second row on, the window slides down one row: each column
      // sum is brought up to date just before the row's pass first needs it.
      entering_ = y > firstRow && y + kWindowRadius < H_ ? y + kWindowRadius : -1;
      leaving_ = y > firstRow && y - kWindowRadius - 1 >= 0 ? y - kWindowRadius - 1 : -1;
      if (entering_ >= 0) PrepareReversed(entering_);
      PathsFromTheLeft();
      ChooseFromTheRight(y);
      KeepUniqueMatches();
      Write(y, out);
    }
  }

 private:
  MIRVAL_INLINE Cost* Column(int x) { return scratch_.columnCost.data() + static_cast<size_t>(x) * static_cast<size_t>(lanes_); }
  MIRVAL_INLINE Cost* Window(int x) { return scratch_.windowCost.data() + static_cast<size_t>(x) * static_cast<size_t>(lanes_); }
  MIRVAL_INLINE Cost* LeftPath(int x) { return scratch_.leftPath.data() + static_cast<size_t>(x) * pathStride_ + kPathPad; }
  // Row y's grey levels reversed, so that the partners x - s for s = lo, lo +
  // 1, ... of pixel x lie at increasing addresses from Partners(y, x).
  MIRVAL_INLINE uint8_t* ReversedRow(int y) {
    return scratch_.reversedRows.data() + static_cast<size_t>(y % kReversedRows) * reversedStride_;
  }
  MIRVAL_INLINE const uint8_t* Partners(int y, int x) { return ReversedRow(y) + (W_ - 1 - x) + lo_; }
  // The candidates of pixel x whose partner lies in the row.
  MIRVAL_INLINE int ValidCandidates(int x) const { return std::clamp(x - lo_ + 1, 0, S_); }

  MIRVAL_INLINE void PrepareReversed(int y) {
    uint8_t* out = ReversedRow(y);
    const uint8_t* row = picture_.Row(y);
    for (int x = 0; x < W_; ++x) out[W_ - 1 - x] = row[x];
  }

  // Adds row `adding` (if not -1) to column x's sums and removes row
  // `removing` (if not -1).
  MIRVAL_INLINE void UpdateColumn(int x, int removing, int adding) {
    const Cost missing = static_cast<Cost>((adding >= 0 ? kCostCeiling : 0) - (removing >= 0 ? kCostCeiling : 0));
    UpdateColumnSums(Column(x), adding >= 0 ? Partners(adding, x) : nullptr, adding >= 0 ? picture_.Row(adding)[x] : 0,
                     removing >= 0 ? Partners(removing, x) : nullptr, removing >= 0 ? picture_.Row(removing)[x] : 0,
                     missing, ValidCandidates(x), S_, candidateMask_.data(), lanes_);
  }

  MIRVAL_INLINE void BringColumnUpToDate(int x) {
    if (entering_ >= 0 || leaving_ >= 0) UpdateColumn(x, leaving_, entering_);
  }

  // The window sums along the row and the cheapest paths from the left.
  MIRVAL_INLINE void PathsFromTheLeft() {
    Cost* first = Window(0);
    std::fill_n(first, lanes_, 0);
    for (int x = 0; x <= std::min(W_ - 1, kWindowRadius); ++x) {
      BringColumnUpToDate(x);
      const Cost* column = Column(x);
      for (int k = 0; k < lanes_; ++k) first[k] = static_cast<Cost>(first[k] + column[k]);
    }
    std::copy_n(first, lanes_, LeftPath(0));
    Cost least = *std::min_element(first, first + lanes_);
    const Cost* none = zeros_.data();
    for (int x = 1; x < W_; ++x) {
      const int entering = x + kWindowRadius;
      if (entering < W_) BringColumnUpToDate(entering);
      least = StepRight(Window(x - 1), entering < W_ ? Column(entering) : none,
                        x - kWindowRadius - 1 >= 0 ? Column(x - kWindowRadius - 1) : none, Window(x),
                        LeftPath(x - 1), least, LeftPath(x), lanes_);
    }
  }

  // The cheapest paths from the right, added to those from the left: each
  // pixel takes the separation of the cheapest total, and is checked.
  MIRVAL_INLINE void ChooseFromTheRight(int y) {
    const uint8_t* row = picture_.Row(y);
    HalfPixelRanges(row, W_, lowest_.data(), highest_.data());
    Cost* current = rightPath_.data() + kPathPad;
    Cost* previous = rightPath_.data() + pathStride_ + kPathPad;
    Cost least = 0;
    for (int x = W_ - 1; x >= 0; --x) {
      const Cost* window = Window(x);
      Cost bestTotal = 0;
      if (x == W_ - 1) {
        std::copy_n(window, lanes_, current);
        least = *std::min_element(window, window + lanes_);
        const Cost* left = LeftPath(x);
        for (int k = 0; k < lanes_; ++k) total_[k] = static_cast<Cost>(std::min(left[k] + current[k], 255));
        bestTotal = *std::min_element(total_.begin(), total_.end());
      } else {
        least = StepLeft(window, previous, least, current, LeftPath(x), total_.data(), bestTotal, lanes_);
      }
      const int best = ShortestRepeat(FirstAt(total_.data(), bestTotal, lanes_), bestTotal);
      std::swap(current, previous);
      Refine(x, best, row, window);
    }
  }

  // A region that repeats every s pixels also repeats every 2s, 3s, ...:
  // the shortest repeat that matches about as well is taken.
  MIRVAL_INLINE int ShortestRepeat(int best, int bestTotal) const {
    const int enough = bestTotal + kStepPenalty;
    for (int i = harmonicStart_[best]; i < harmonicStart_[best + 1]; ++i) {
      // Candidates k - 1 .. k + 1, all inside the range (see ListHarmonics).
      const Cost* around = total_.data() + harmonics_[i] - 1;
      const int least = std::min({around[0], around[1], around[2]});
      if (least <= enough) return harmonics_[i] - 1 + static_cast<int>(std::find(around, around + 3, least) - around);
    }
    return best;
  }

  // For each candidate k, the candidates whose separation is about its
  // separation divided by n = 2, 3, ..., shortest first.
  void ListHarmonics() {
    harmonicStart_.assign(static_cast<size_t>(S_) + 1, 0);
    harmonics_.clear();
    for (int k = 0; k < S_; ++k) {
      harmonicStart_[k] = static_cast<int>(harmonics_.size());
      const int s = lo_ + k;
      for (int n = s / lo_; n >= 2; --n) {
        // Looked at with its two neighbours, which must be candidates too.
        const int harmonic = (s + n / 2) / n - lo_;
        if (harmonic >= 1 && harmonic + 1 < S_) harmonics_.push_back(harmonic);
      }
    }
    harmonicStart_[S_] = static_cast<int>(harmonics_.size());
  }

  // How far the grey level of pixel x lies outside the range its partner's
  // row takes within half a pixel of the partner (0 when inside), so that a
  // partner lying between two pixels matches too.
  MIRVAL_INLINE int PixelCost(int level, int partner) const {
    return std::max({0, level - highest_[static_cast<size_t>(partner)], lowest_[static_cast<size_t>(partner)] - level});
  }

  // Where the separation steps, the smoothness rule may put the step a pixel
  // early or late: of the chosen separation and its two neighbours, the
  // pixel takes the one that matches it best (by its own cost, then the
  // smoothness rule's choice, then the window's cost), if any matches, and
  // if the window around it matches too: alone, a pixel matches a grey level
  // of noise all too often.
  MIRVAL_INLINE void Refine(int x, int best, const uint8_t* row, const Cost* window) {
    int chosen = -1;
    int chosenCost = 0;
    // The smoothness rule's choice matching exactly cannot be bettered.
    if (x - (lo_ + best) >= 0 && PixelCost(row[x], x - (lo_ + best)) == 0) {
      chosen = best;
    } else {
      auto rank = [&](int k, int cost) { return std::tuple(cost, k == best ? 0 : 1, window[k]); };
      for (int k = std::max(0, best - 1); k <= std::min(S_ - 1, best + 1); ++k) {
        const int partner = x - (lo_ + k);
        if (partner < 0) continue;
        const int cost = PixelCost(row[x], partner);
        if (cost > kMatchedPixelCost) continue;
        if (chosen < 0 || rank(k, cost) < rank(chosen, chosenCost)) {
          chosen = k;
          chosenCost = cost;
        }
      }
    }
    if (chosen >= 0 && window[chosen] > kMatchedWindowCost) chosen = -1;
    scratch_.chosen[x] = chosen;
    if (chosen < 0) return;
    pixelCost_[x] = static_cast<uint8_t>(chosenCost);
    chosenWindowCost_[x] = window[chosen];
  }

  // No two pixels may claim the same partner: of two, the one that matches
  // better keeps it.
  MIRVAL_INLINE void KeepUniqueMatches() {
    std::vector<int32_t>& chosen = scratch_.chosen;
    std::vector<int32_t>& claimant = scratch_.claimant;
    std::fill(claimant.begin(), claimant.end(), -1);
    for (int x = 0; x < W_; ++x) {
      if (chosen[x] < 0) continue;
      const int partner = x - (lo_ + chosen[x]);
      int32_t& holder = claimant[static_cast<size_t>(partner)];
      if (holder < 0) {
        holder = x;
        continue;
      }
      const bool better = std::pair(pixelCost_[x], chosenWindowCost_[x]) <
                          std::pair(pixelCost_[holder], chosenWindowCost_[holder]);
      if (better) {
        chosen[static_cast<size_t>(holder)] = -1;
        holder = x;
      } else {
        chosen[x] = -1;
      }
    }
  }

  MIRVAL_INLINE void Write(int y, const PixelMatches& out) {
    const size_t at = static_cast<size_t>(y - out.firstRow) * static_cast<size_t>(W_);
    float* separation = out.separation + at;
    uint8_t* confident = out.confident + at;
    for (int x = 0; x < W_; ++x) {
      const int k = scratch_.chosen[x];
      separation[x] = k < 0 ? 0.0f : static_cast<float>(lo_ + k);
      confident[x] = k < 0 ? 0 : 1;
    }
  }

  const GreyPicture& picture_;
  const int W_;
  const int H_;
  const int lo_;  // the separation of candidate 0
  const int S_;      // candidates
  const int lanes_;  // candidates and the spare lanes after them
  const size_t pathStride_;
  MatcherScratch& scratch_;
  int entering_ = -1;  // the row entering the window for the current row, or -1
  int leaving_ = -1;   // the row leaving it, or -1
  std::vector<int> harmonicStart_;
  std::vector<int> harmonics_;
  std::vector<Cost> rightPath_;
  std::vector<Cost> total_;
  std::vector<Cost> zeros_;  // the column sums beyond the row's ends
  std::vector<Cost> candidateMask_;  // 0xFF for the candidates, 0 for the spare lanes
  size_t reversedStride_ = 0;
  std::vector<uint8_t> pixelCost_;
  std::vector<Cost> chosenWindowCost_;
  std::vector<uint8_t> lowest_;   // per pixel of the row: the range within half a pixel
  std::vector<uint8_t> highest_;
};

}  // namespace

MIRVAL_VECTOR_CLONES
void MatchRows(const GreyPicture& picture, const MatchSettings& settings, int firstRow, int endRow,
               const PixelMatches& out, MatcherScratch& scratch) {
  if (picture.width < 1 || settings.searchTo < settings.searchFrom || settings.searchFrom < 1 ||
      firstRow >= endRow) {
    return;
  }
  BandMatcher(picture, settings, scratch).Match(firstRow, endRow, out);
}
