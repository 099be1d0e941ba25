#include "decode/repeat_search.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace {

// Grey levels this close count as equal: a stereogram's copies are exact,
// but a picture that went through a lossy step is not.
constexpr int kEqualWithin = 2;

// Repeats shorter than this are taken for the texture of a picture.
constexpr int kShortestRepeat = 4;
// A peak is measured against the profile this many shifts to either side.
constexpr int kShoulder = 3;
// A repeat must make this share of the picture's pixels match beyond its
// shoulders: a stereogram of a scene without a flat background (waves over
// the whole picture) has no separation that many pixels share, while
// photographs stay below a hundredth.
constexpr double kLeastPeak = 0.02;

// The most pixel comparisons the profile is worth.
constexpr int64_t kProfileBudget = 150'000'000;
// The longest repeat looked for: a stereogram repeats its pattern many
// times across the row; a picture that repeats only once or twice, or every
// thousand pixels and more, is not one.
constexpr int kLongestRepeat = 1500;

#if defined(__GNUC__) && defined(__x86_64__) && !defined(__clang__)
#define MIRVAL_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define MIRVAL_VECTOR_CLONES
#endif

// How many pixels x = s .. W - 1 of the row equal the pixel s to their left.
MIRVAL_VECTOR_CLONES
int CountRepeats(const uint8_t* row, int W, int s) {
  int count = 0;
  for (int x = s; x < W; ++x) count += std::abs(row[x] - row[x - s]) <= kEqualWithin;
  return count;
}

}  // namespace

RepeatProfile MeasureRepeatProfile(const GreyPicture& picture, int largestShift, int workers) {
  RepeatProfile profile;
  const int W = picture.width;
  const int H = picture.height;
  largestShift = std::min(largestShift, W - 1);
  if (largestShift < 1 || H < 1) return profile;
  profile.matchShare.assign(static_cast<size_t>(largestShift) + 1, 0.0);
  const int64_t perRow = static_cast<int64_t>(W) * largestShift;
  const int sampledRows = static_cast<int>(std::clamp<int64_t>(kProfileBudget / perRow, 1, H));
  // The sampled rows are shared out among the threads, each counting its
  // own matches.
  const int threads = std::clamp(workers, 1, sampledRows);
  std::vector<std::vector<int64_t>> counted(static_cast<size_t>(threads),
                                            std::vector<int64_t>(static_cast<size_t>(largestShift) + 1, 0));
  auto count = [&](int thread) {
    std::vector<int64_t>& matches = counted[static_cast<size_t>(thread)];
    for (int i = thread; i < sampledRows; i += threads) {
      // Rows spread evenly from the top to the bottom.
      const int y = static_cast<int>((static_cast<int64_t>(2 * i + 1) * H) / (2 * sampledRows));
      const uint8_t* row = picture.Row(y);
      for (int s = 1; s <= largestShift; ++s) matches[static_cast<size_t>(s)] += CountRepeats(row, W, s);
    }
  };
  std::vector<std::thread> helpers;
  for (int thread = 1; thread < threads; ++thread) helpers.emplace_back(count, thread);
  count(0);
  for (std::thread& helper : helpers) helper.join();
  std::vector<int64_t> matches(static_cast<size_t>(largestShift) + 1, 0);
  for (const std::vector<int64_t>& part : counted) {
    for (size_t s = 0; s < matches.size(); ++s) matches[s] += part[s];
  }
  for (int s = 1; s <= largestShift; ++s) {
    const int64_t pairs = static_cast<int64_t>(W - s) * sampledRows;
    profile.matchShare[static_cast<size_t>(s)] = static_cast<double>(matches[static_cast<size_t>(s)]) / static_cast<double>(pairs);
  }
  profile.pairsAtLargestShift = static_cast<int64_t>(W - largestShift) * sampledRows;
  return profile;
}

RepeatSearch FindRepeat(const RepeatProfile& profile) {
  RepeatSearch search;
  const std::vector<double>& share = profile.matchShare;
  const int largest = static_cast<int>(share.size()) - 1;
  if (largest < kShoulder + 2 || profile.pairsAtLargestShift < 1) return search;
  // A peak's strength: how far it stands above its shoulders kShoulder
  // shifts away on either side. A repeat gives a sharp peak; pictures that
  // are merely smooth fall off gently and have none.
  std::vector<double> strength(static_cast<size_t>(largest) + 1, 0.0);
  double strongest = 0;
  for (int s = kShortestRepeat; s <= largest - kShoulder; ++s) {
    const double shoulder = std::max(share[static_cast<size_t>(std::max(1, s - kShoulder))], share[static_cast<size_t>(s + kShoulder)]);
    strength[static_cast<size_t>(s)] = share[static_cast<size_t>(s)] - shoulder;
    strongest = std::max(strongest, strength[static_cast<size_t>(s)]);
  }
  // Chance alone lets a peak stand out by a few standard errors at most.
  const double standardError = std::sqrt(0.25 / static_cast<double>(profile.pairsAtLargestShift));
  if (strongest < std::max(kLeastPeak, 8 * standardError)) return search;
  // The shortest repeat that matches about as well as the best: the others
  // are its multiples.
  int repeat = 0;
  for (int s = kShortestRepeat; s <= largest - kShoulder && repeat == 0; ++s) {
    if (strength[static_cast<size_t>(s)] >= 0.6 * strongest) {
      while (s + 1 <= largest - kShoulder && strength[static_cast<size_t>(s + 1)] > strength[static_cast<size_t>(s)]) ++s;
      repeat = s;
    }
  }
  // A stereogram whose hidden scene itself repeats (a row of equal objects)
  // repeats as a whole at the scene's period, more strongly than its pattern
  // does; the pattern's repeat then divides it, and is what it is made of.
  const double clearPeak = std::max(kLeastPeak, 0.2 * strongest);
  for (int n = repeat / kShortestRepeat; n >= 2; --n) {
    const int s = (repeat + n / 2) / n;
    int peak = 0;
    for (int t = std::max(kShortestRepeat, s - 1); t <= std::min(largest - kShoulder, s + 1); ++t) {
      if (strength[static_cast<size_t>(t)] >= clearPeak && (peak == 0 || strength[static_cast<size_t>(t)] > strength[static_cast<size_t>(peak)])) peak = t;
    }
    if (peak > 0) {
      repeat = peak;
      break;
    }
  }
  search.found = repeat > 0;
  search.repeatDistance = repeat;
  return search;
}

RepeatSearch FindRepeat(const GreyPicture& picture, int workers) {
  return FindRepeat(MeasureRepeatProfile(picture, std::min(picture.width / 2, kLongestRepeat), workers));
}
