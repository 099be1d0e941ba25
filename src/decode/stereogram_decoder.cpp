#include "decode/stereogram_decoder.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "decode/repeat_search.h"
#include "decode/row_matcher.h"

namespace {

// Grey level of a colour: its luma, in whole levels.
uint8_t GreyOf(const Rgb& colour) {
  return static_cast<uint8_t>((77 * colour.red + 150 * colour.green + 29 * colour.blue + 128) >> 8);
}

int WorkersFor(const DecodeOptions& options) {
  if (options.workers >= 0) return options.workers;
  const unsigned cores = std::thread::hardware_concurrency();
  return cores <= 1 ? 0 : static_cast<int>(std::min(cores, 8u));
}

// Rows per piece of work: enough that the window's first rows, which every
// piece sums afresh, cost little.
constexpr int kRowsPerBand = 32;

// Matches rows firstRow .. endRow - 1 in bands, on `workers` threads (0: this
// one).
void MatchAllRows(const GreyPicture& grey, const MatchSettings& settings, int firstRow, int endRow,
                  const PixelMatches& out, int workers) {
  const int bands = (endRow - firstRow + kRowsPerBand - 1) / kRowsPerBand;
  std::atomic<int> nextBand{0};
  auto work = [&] {
    MatcherScratch scratch;
    for (int band = nextBand++; band < bands; band = nextBand++) {
      const int first = firstRow + band * kRowsPerBand;
      MatchRows(grey, settings, first, std::min(endRow, first + kRowsPerBand), out, scratch);
    }
  };
  if (workers <= 1 || bands <= 1) {
    work();
    return;
  }
  std::vector<std::thread> threads;
  for (int i = 0; i < std::min(workers, bands); ++i) threads.emplace_back(work);
  for (std::thread& thread : threads) thread.join();
}

// The depth map: each confident pixel x with separation s shows the point
// halfway between x - s and x, so its height goes to x - s / 2; where two
// land on one place the nearer (smaller separation) wins. A gap that no
// height reached, between two that did, is a part of the farther surface
// that one eye cannot see behind the nearer one, or a few pixels that did
// not match: when it is no wider than the range of separations (the widest
// such shadow), it takes the farther of its two neighbours.
void MakeDepthMap(DecodedStereogram& result) {
  const int W = result.width;
  const float nearest = result.summary.nearestSeparation;
  const float farthest = result.summary.farthestSeparation;
  const float span = std::max(farthest - nearest, 1.0f);
  std::vector<float> placed(static_cast<size_t>(W));
  for (int y = 0; y < result.height; ++y) {
    std::fill(placed.begin(), placed.end(), 0.0f);
    const float* separation = result.separation.data() + static_cast<size_t>(y) * static_cast<size_t>(W);
    for (int x = 0; x < W; ++x) {
      const float s = separation[x];
      if (s <= 0) continue;
      const int at = x - static_cast<int>(s / 2);
      if (at < 0) continue;
      float& here = placed[static_cast<size_t>(at)];
      if (here == 0 || s < here) here = s;
    }
    const int longestGapFilled = std::max(4, static_cast<int>(farthest - nearest));
    for (int x = 0; x < W; ++x) {
      if (placed[static_cast<size_t>(x)] != 0) continue;
      int end = x;
      while (end < W && placed[static_cast<size_t>(end)] == 0) ++end;
      if (x > 0 && end < W && end - x <= longestGapFilled) {
        const float fill = std::max(placed[static_cast<size_t>(x - 1)], placed[static_cast<size_t>(end)]);
        for (int i = x; i < end; ++i) placed[static_cast<size_t>(i)] = fill;
      }
      x = end;
    }
    uint8_t* depth = result.depth.data() + static_cast<size_t>(y) * static_cast<size_t>(W);
    for (int x = 0; x < W; ++x) {
      const float s = placed[static_cast<size_t>(x)];
      if (s == 0) {
        depth[x] = 0;
        continue;
      }
      // Nearest 255, farthest 0 as the background of a depth map.
      const float height = 255.0f * std::clamp((farthest - s) / span, 0.0f, 1.0f);
      depth[x] = static_cast<uint8_t>(std::lround(height));
    }
  }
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
  constexpr int kSurveyRows = 32;
  const int rows = std::min(H, kSurveyRows);
  std::vector<float> separation(static_cast<size_t>(W) * static_cast<size_t>(H), 0.0f);
  std::vector<uint8_t> confident(separation.size(), 0);
  std::atomic<int> next{0};
  auto work = [&] {
    MatcherScratch scratch;
    for (int i = next++; i < rows; i = next++) {
      const int y = static_cast<int>((static_cast<int64_t>(2 * i + 1) * H) / (2 * rows));
      MatchRows(grey, wide, y, y + 1, {separation.data(), confident.data()}, scratch);
    }
  };
  if (workers <= 1) {
    work();
  } else {
    std::vector<std::thread> threads;
    for (int i = 0; i < std::min(workers, rows); ++i) threads.emplace_back(work);
    for (std::thread& thread : threads) thread.join();
  }
  std::vector<int64_t> count(static_cast<size_t>(wide.searchTo) + 1, 0);
  int64_t matched = 0;
  for (size_t i = 0; i < separation.size(); ++i) {
    if (!confident[i]) continue;
    ++count[static_cast<size_t>(separation[i])];
    ++matched;
  }
  // The separations of a picture's surfaces run on from the background's
  // without a break; a pixel that matched a pixel two links away (the sum of
  // two separations) lies beyond a gap. So the range grows from the repeat
  // distance outward as long as separations matched by more than a few
  // pixels follow each other closely.
  const int64_t few = std::max<int64_t>(2, matched / 500);
  if (std::getenv("DECODE_SURVEY")) {
    for (int s = wide.searchFrom; s <= wide.searchTo; ++s) std::fprintf(stderr, "%d:%lld ", s, (long long)count[static_cast<size_t>(s)]);
    std::fprintf(stderr, "\nmatched %lld few %lld\n", (long long)matched, (long long)few);
  }
  const int longestBreak = std::max(3, repeatDistance / 8);
  auto present = [&](int s) { return s >= wide.searchFrom && s <= wide.searchTo && count[static_cast<size_t>(s)] >= few; };
  MatchSettings narrow;
  narrow.searchFrom = narrow.searchTo = repeatDistance;
  for (int s = repeatDistance - 1; s >= wide.searchFrom && s >= narrow.searchFrom - longestBreak; --s) {
    if (present(s)) narrow.searchFrom = s;
  }
  for (int s = repeatDistance + 1; s <= wide.searchTo && s <= narrow.searchTo + longestBreak; ++s) {
    if (present(s)) narrow.searchTo = s;
  }
  const int margin = std::max(2, (narrow.searchTo - narrow.searchFrom) / 10);
  narrow.searchFrom = std::max(wide.searchFrom, narrow.searchFrom - margin);
  narrow.searchTo = std::min(wide.searchTo, narrow.searchTo + margin);
  return narrow;
}

}  // namespace

DecodedStereogram DecodeStereogram(PictureRows& picture, const DecodeOptions& options) {
  DecodedStereogram result;
  const int W = std::max(picture.Width(), 0);
  const int H = std::max(picture.Height(), 0);
  result.width = W;
  result.height = H;
  if (static_cast<int64_t>(W) * H > kLargestPicturePixels) {
    result.outcome = DecodeOutcome::kTooLarge;
    result.width = result.height = 0;
    return result;
  }
  const size_t pixels = static_cast<size_t>(W) * static_cast<size_t>(H);
  GreyPicture grey;
  grey.width = W;
  grey.height = H;
  grey.pixels.resize(pixels);
  std::vector<Rgb> row(static_cast<size_t>(W));
  for (int y = 0; y < H; ++y) {
    if (!picture.ReadRow(row)) {
      result.outcome = DecodeOutcome::kUnreadable;
      result.width = result.height = 0;
      return result;
    }
    uint8_t* out = grey.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(W);
    for (int x = 0; x < W; ++x) out[x] = GreyOf(row[static_cast<size_t>(x)]);
  }
  result.separation.assign(pixels, 0.0f);
  result.confident.assign(pixels, 0);
  result.depth.assign(pixels, 0);

  const RepeatSearch repeat = FindRepeat(grey);
  if (!repeat.found) return result;
  result.summary.repeatFound = true;
  result.summary.repeatDistance = repeat.repeatDistance;
  const int workers = WorkersFor(options);
  const MatchSettings settings = SurveySeparations(grey, repeat.repeatDistance, workers);
  result.summary.searchedFrom = settings.searchFrom;
  result.summary.searchedTo = settings.searchTo;
  MatchAllRows(grey, settings, 0, H, {result.separation.data(), result.confident.data()}, workers);

  // The range of separations: all but the rarest few matches at either end,
  // so that a handful of strays neither widen the summary nor flatten the
  // depth map's shades.
  std::vector<int64_t> count(static_cast<size_t>(settings.searchTo) + 2, 0);
  int64_t matched = 0;
  for (size_t i = 0; i < pixels; ++i) {
    if (!result.confident[i]) continue;
    ++count[static_cast<size_t>(std::clamp(static_cast<int>(result.separation[i]), 0, settings.searchTo + 1))];
    ++matched;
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
  MakeDepthMap(result);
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
