#include "decode/stereogram_decoder.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <thread>

#include "decode/repeat_search.h"
#include "decode/row_matcher.h"

namespace {

int WorkersFor(const DecodeOptions& options) {
  if (options.workers >= 0) return options.workers;
  const unsigned cores = std::thread::hardware_concurrency();
  return cores <= 1 ? 0 : static_cast<int>(std::min(cores, 8u));
}

// Runs work(firstRow, endRow, scratch) over rows 0 .. rows - 1 in bands of
// rowsPerBand, on `workers` threads (0 or 1: this one), each thread with
// matcher scratch of its own.
template <typename Work>
void ForEachBand(int rows, int rowsPerBand, int workers, const Work& work) {
  const int bands = (rows + rowsPerBand - 1) / rowsPerBand;
  std::atomic<int> nextBand{0};
  auto run = [&] {
    MatcherScratch scratch;
    for (int band = nextBand++; band < bands; band = nextBand++) {
      work(band * rowsPerBand, std::min(rows, (band + 1) * rowsPerBand), scratch);
    }
  };
  if (workers <= 1 || bands <= 1) {
    run();
    return;
  }
  std::vector<std::thread> threads;
  for (int i = 0; i < std::min(workers, bands); ++i) threads.emplace_back(run);
  for (std::thread& thread : threads) thread.join();
}

// Rows per band of matching: each band sums the window's first rows afresh,
// so bands are long, but there are a few per worker to share the work out.
int RowsPerBand(int rows, int workers) { return std::clamp(rows / (4 * std::max(1, workers)), 16, 256); }

// The depth map: each confident pixel x with separation s shows the point
// halfway between x - s and x, so its height goes to x - s / 2; where two
// land on one place the nearer (smaller separation) wins. A gap that no
// height reached, between two that did, is a part of the farther surface
// that one eye cannot see behind the nearer one, or a few pixels that did
// not match: when it is no wider than the range of separations (the widest
// such shadow), it takes the farther of its two neighbours.
void MakeDepthMap(DecodedStereogram& result, int workers) {
  const int W = result.width;
  const float nearest = result.summary.nearestSeparation;
  const float farthest = result.summary.farthestSeparation;
  const float heightPerPixel = 255.0f / std::max(farthest - nearest, 1.0f);
  const int longestGapFilled = std::max(4, static_cast<int>(farthest - nearest));
  // Nearest 255, farthest 0 as the background of a depth map.
  auto heightOf = [&](float s) {
    return static_cast<uint8_t>(std::clamp((farthest - s) * heightPerPixel, 0.0f, 255.0f) + 0.5f);
  };
  ForEachBand(result.height, RowsPerBand(result.height, workers), workers, [&](int firstRow, int endRow, MatcherScratch&) {
    std::vector<float> placed(static_cast<size_t>(W));
    for (int y = firstRow; y < endRow; ++y) {
      std::fill(placed.begin(), placed.end(), 0.0f);
      const float* separation = result.separation.data() + static_cast<size_t>(y) * static_cast<size_t>(W);
      for (int x = 0; x < W; ++x) {
        const float s = separation[x];
        const int at = x - static_cast<int>(s * 0.5f);
        if (s > 0 && at >= 0) {
          float& here = placed[static_cast<size_t>(at)];
          here = here == 0 || s < here ? s : here;
        }
      }
      uint8_t* depth = result.depth.data() + static_cast<size_t>(y) * static_cast<size_t>(W);
      for (int x = 0; x < W;) {
        if (placed[static_cast<size_t>(x)] != 0) {
          depth[x] = heightOf(placed[static_cast<size_t>(x)]);
          ++x;
          continue;
        }
        int end = x + 1;
        while (end < W && placed[static_cast<size_t>(end)] == 0) ++end;
        const bool fill = x > 0 && end < W && end - x <= longestGapFilled;
        const uint8_t height =
            fill ? heightOf(std::max(placed[static_cast<size_t>(x - 1)], placed[static_cast<size_t>(end)])) : 0;
        std::fill(depth + x, depth + end, height);
        x = end;
      }
    }
  });
}

// The separations worth searching. A survey of rows spread over the picture
// searches widely around the repeat distance, from a quarter of it to twice
// it; the run of separations it matches around the repeat distance, and a
// margin around them, are searched for every pixel.
MatchSettings SurveySeparations(const GreyPicture& grey, int repeatDistance, int workers) {
  const int W = grey.width;
  const int H = grey.height;
  MatchSettings wide;
  wide.searchFrom = std::max(2, (repeatDistance + 3) / 4);
  wide.searchTo = std::max(wide.searchFrom, std::min(W - 1, 2 * repeatDistance - 2));
  // Rows enough for some 60000 pixels, but no fewer than 12 and no more
  // than 32: a wide picture's rows each hold more of its surfaces.
  constexpr int kSurveyPixels = 60000;
  const int rows = std::min(H, std::clamp(kSurveyPixels / std::max(W, 1), 12, 32));
  std::vector<float> separation(static_cast<size_t>(W) * static_cast<size_t>(rows), 0.0f);
  std::vector<uint8_t> confident(separation.size(), 0);
  ForEachBand(rows, 1, workers, [&](int i, int, MatcherScratch& scratch) {
    // Rows spread evenly from the top to the bottom.
    const int y = static_cast<int>((static_cast<int64_t>(2 * i + 1) * H) / (2 * rows));
    const size_t at = static_cast<size_t>(i) * static_cast<size_t>(W);
    MatchRows(grey, wide, y, y + 1, {separation.data() + at, confident.data() + at, y}, scratch);
  });
  std::vector<int64_t> count(static_cast<size_t>(wide.searchTo) + 1, 0);
  int64_t matched = 0;
  for (size_t i = 0; i < separation.size(); ++i) {
    if (!confident[i]) continue;
    ++count[static_cast<size_t>(separation[i])];
    ++matched;
  }
  // The separations of the picture's surfaces form one cluster, beside the
  // background's; chance repeats (where the pattern shows through a
  // stereogram) and matches two links away scatter thinly over the rest.
  // The cluster grows from its median outward as long as the matches within
  // a few separations ahead still amount to a good part of its densest
  // stretch; the background's repeat distance is always searched.
  const int reach = std::max(3, repeatDistance / 8);
  auto massOf = [&](int from, int to) {  // matches with separations from..to
    int64_t mass = 0;
    for (int s = std::max(from, wide.searchFrom); s <= std::min(to, wide.searchTo); ++s) {
      if (std::abs(s - repeatDistance) > 1) mass += count[static_cast<size_t>(s)];
    }
    return mass;
  };
  MatchSettings narrow;
  narrow.searchFrom = narrow.searchTo = repeatDistance;
  const int64_t clusterMass = massOf(wide.searchFrom, wide.searchTo);
  if (clusterMass >= std::max<int64_t>(16, matched / 200)) {
    int median = wide.searchFrom;
    for (int64_t below = 0; median < wide.searchTo; ++median) {
      if (std::abs(median - repeatDistance) > 1) below += count[static_cast<size_t>(median)];
      if (2 * below >= clusterMass) break;
    }
    int64_t densest = 0;
    for (int s = wide.searchFrom; s <= wide.searchTo; ++s) densest = std::max(densest, massOf(s, s + reach - 1));
    const int64_t enough = std::max<int64_t>(2, densest / 20);
    int from = median;
    while (from > wide.searchFrom && massOf(from - reach, from - 1) >= enough) --from;
    while (from < median && count[static_cast<size_t>(from)] == 0) ++from;
    int to = median;
    while (to < wide.searchTo && massOf(to + 1, to + reach) >= enough) ++to;
    while (to > median && count[static_cast<size_t>(to)] == 0) --to;
    narrow.searchFrom = std::min(narrow.searchFrom, from);
    narrow.searchTo = std::max(narrow.searchTo, to);
  }
  // A margin for the sparse ends of the cluster (the tip of a cone), wider
  // on the cluster's side than on the background's.
  const int margin = std::max(3, (narrow.searchTo - narrow.searchFrom) / 6);
  narrow.searchFrom = std::max(wide.searchFrom, narrow.searchFrom - (narrow.searchFrom < repeatDistance ? margin : 2));
  narrow.searchTo = std::min(wide.searchTo, narrow.searchTo + (narrow.searchTo > repeatDistance ? margin : 2));
  return narrow;
}

}  // namespace

bool PictureRows::ReadGreyRow(std::span<uint8_t> grey) {
  colours_.resize(grey.size());
  if (!ReadRow(colours_)) return false;
  for (size_t x = 0; x < grey.size(); ++x) grey[x] = GreyLevel(colours_[x]);
  return true;
}

DecodedStereogram DecodeStereogram(PictureRows& picture, const DecodeOptions& options) {
  DecodedStereogram result;
  const int W = std::max(picture.Width(), 0);
  const int H = std::max(picture.Height(), 0);
  result.width = W;
  result.height = H;
  if (W > kLargestPictureWidth || static_cast<int64_t>(W) * H > kLargestPicturePixels) {
    result.outcome = DecodeOutcome::kTooLarge;
    result.width = result.height = 0;
    return result;
  }
  const size_t pixels = static_cast<size_t>(W) * static_cast<size_t>(H);
  GreyPicture grey;
  grey.width = W;
  grey.height = H;
  grey.pixels.resize(pixels);
  for (int y = 0; y < H; ++y) {
    if (!picture.ReadGreyRow({grey.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(W), static_cast<size_t>(W)})) {
      result.outcome = DecodeOutcome::kUnreadable;
      result.width = result.height = 0;
      return result;
    }
  }
  // Without a repeat nothing matches: every pixel 0. With one, the matcher
  // and the depth map write every pixel, on the worker threads.
  const int workers = WorkersFor(options);
  const RepeatSearch repeat = FindRepeat(grey, workers);
  if (!repeat.found) {
    result.separation.assign(pixels, 0.0f);
    result.confident.assign(pixels, 0);
    result.depth.assign(pixels, 0);
    return result;
  }
  result.separation.resize(pixels);
  result.confident.resize(pixels);
  result.depth.resize(pixels);
  result.summary.repeatFound = true;
  result.summary.repeatDistance = repeat.repeatDistance;
  const MatchSettings settings = SurveySeparations(grey, repeat.repeatDistance, workers);
  result.summary.searchedFrom = settings.searchFrom;
  result.summary.searchedTo = settings.searchTo;
  // Each band also counts its matches by separation, for the range below.
  const int rowsPerBand = RowsPerBand(H, workers);
  const size_t histogramSize = static_cast<size_t>(settings.searchTo) + 2;
  std::vector<std::vector<int64_t>> bandCounts(static_cast<size_t>((H + rowsPerBand - 1) / rowsPerBand));
  ForEachBand(H, rowsPerBand, workers, [&](int firstRow, int endRow, MatcherScratch& scratch) {
    MatchRows(grey, settings, firstRow, endRow, {result.separation.data(), result.confident.data()}, scratch);
    std::vector<int64_t>& counts = bandCounts[static_cast<size_t>(firstRow / rowsPerBand)];
    counts.assign(histogramSize, 0);
    const size_t begin = static_cast<size_t>(firstRow) * static_cast<size_t>(W);
    const size_t end = static_cast<size_t>(endRow) * static_cast<size_t>(W);
    for (size_t i = begin; i < end; ++i) {
      if (result.confident[i]) ++counts[static_cast<size_t>(result.separation[i])];
    }
  });

  // The range of separations: all but the rarest few matches at either end,
  // so that a handful of strays neither widen the summary nor flatten the
  // depth map's shades.
  std::vector<int64_t> count(histogramSize, 0);
  int64_t matched = 0;
  for (const std::vector<int64_t>& counts : bandCounts) {
    for (size_t s = 0; s < counts.size(); ++s) {
      count[s] += counts[s];
      matched += counts[s];
    }
  }
  const int64_t strays = matched / 500;
  int nearest = 0;
  for (int64_t seen = 0; nearest < settings.searchTo && seen + count[static_cast<size_t>(nearest)] <= strays; ++nearest) {
    seen += count[static_cast<size_t>(nearest)];
  }
  int farthest = settings.searchTo + 1;
  for (int64_t seen = 0; farthest > nearest && seen + count[static_cast<size_t>(farthest)] <= strays; --farthest) {
    seen += count[static_cast<size_t>(farthest)];
  }
  result.summary.matchedShare = pixels == 0 ? 0.0 : static_cast<double>(matched) / static_cast<double>(pixels);
  result.summary.nearestSeparation = matched == 0 ? 0.0f : static_cast<float>(nearest);
  result.summary.farthestSeparation = matched == 0 ? 0.0f : static_cast<float>(farthest);
  MakeDepthMap(result, workers);
  return result;
}

std::string DescribeDecode(const DecodeSummary& summary) {
  if (!summary.repeatFound) return "No repeat found: this picture does not look like a stereogram";
  char line[200];
  std::snprintf(line, sizeof line, "Repeat distance %d pixels; separations %.0f to %.0f; %.1f %% of the pixels matched with confidence",
                summary.repeatDistance, summary.nearestSeparation, summary.farthestSeparation,
                100.0 * summary.matchedShare);
  return line;
}
