// How well the decoder reads the program's own stereograms back. The
// standard scenes (Torus, Pyramid, Test Pattern, Random Disks at 800 x 600,
// default heights) are hidden with the sample pattern PT1 and with a 100 x 100
// random-dot pattern by each of the nine algorithms, through the hiding core
// in memory with the separation of every link recorded, coloured with the
// sample colour map as a batch run colours them, and decoded. Printed for
// each: the repeat distance found, the share of the constrained pixels whose
// decoded separation is within one pixel of the true one, the share of all
// pixels matched with confidence, and the rank correlation of the decoded
// heights with the depth map.
//
// Usage: decode_quality [-o directory] [scenes [patterns [algorithms...]]]
//   scenes: keys of the generator's menu (default TPXD); patterns: PT1 and/or
//   RD joined by commas (default PT1,RD). With -o the decoded maps and the
//   stereograms are written there as BMP files.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "decode/stereogram_decoder.h"
#include "decode_samples.h"

namespace {

const char* const kAlgorithms[] = {"LTR", "RTL", "SYMM", "THIMB", "THIMB-H", "LTR-EC", "RTL-EC", "SYMM-EC", "LTR-ECX"};

const char* SceneName(char key) {
  switch (key) {
    case 'T': return "Torus";
    case 'P': return "Pyramid";
    case 'X': return "TestPattern";
    case 'D': return "RandomDisks";
    default: return "Scene";
  }
}

// Ranks of 8-bit values, ties given their mean rank.
std::vector<double> RanksOf(std::span<const uint8_t> values) {
  std::vector<int64_t> count(256, 0);
  for (uint8_t v : values) ++count[v];
  std::vector<double> rankOfValue(256, 0);
  int64_t below = 0;
  for (int v = 0; v < 256; ++v) {
    rankOfValue[static_cast<size_t>(v)] = static_cast<double>(below) + (static_cast<double>(count[static_cast<size_t>(v)]) + 1) / 2;
    below += count[static_cast<size_t>(v)];
  }
  std::vector<double> ranks(values.size());
  for (size_t i = 0; i < values.size(); ++i) ranks[i] = rankOfValue[values[i]];
  return ranks;
}

double RankCorrelation(std::span<const uint8_t> a, std::span<const uint8_t> b) {
  const std::vector<double> ra = RanksOf(a);
  const std::vector<double> rb = RanksOf(b);
  const double n = static_cast<double>(a.size());
  double ma = 0, mb = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    ma += ra[i];
    mb += rb[i];
  }
  ma /= n;
  mb /= n;
  double sab = 0, saa = 0, sbb = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    sab += (ra[i] - ma) * (rb[i] - mb);
    saa += (ra[i] - ma) * (ra[i] - ma);
    sbb += (rb[i] - mb) * (rb[i] - mb);
  }
  return saa > 0 && sbb > 0 ? sab / std::sqrt(saa * sbb) : 0.0;
}

struct Figures {
  int repeat = 0;
  int searchedFrom = 0;
  int searchedTo = 0;
  double withinOne = 0;  // of the constrained pixels
  double matched = 0;    // of all pixels
  double rank = 0;
  double seconds = 0;
};

Figures Measure(const IndexedPicture& depthMap, const HiddenPicture& hidden, const Colours& colours,
                DecodedStereogram* keep) {
  IndexedPictureRows rows(hidden.picture, colours);
  const auto start = std::chrono::steady_clock::now();
  DecodedStereogram decoded = DecodeStereogram(rows);
  Figures figures;
  figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  figures.repeat = decoded.summary.repeatFound ? decoded.summary.repeatDistance : 0;
  figures.matched = decoded.summary.matchedShare;
  figures.searchedFrom = decoded.summary.searchedFrom;
  figures.searchedTo = decoded.summary.searchedTo;
  int64_t constrained = 0;
  int64_t agree = 0;
  for (size_t i = 0; i < hidden.trueSeparation.size(); ++i) {
    const int truth = hidden.trueSeparation[i];
    if (truth <= 0) continue;
    ++constrained;
    const float found = decoded.separation.empty() ? 0.0f : decoded.separation[i];
    if (found > 0 && std::fabs(found - static_cast<float>(truth)) <= 1.0f) ++agree;
  }
  if (std::getenv("DECODE_DIAG")) {
    int64_t unconfident = 0, wrong = 0;
    std::vector<uint8_t> errorMap(hidden.trueSeparation.size(), 0);
    for (size_t i = 0; i < hidden.trueSeparation.size(); ++i) {
      const int truth = hidden.trueSeparation[i];
      const float found = decoded.separation[i];
      if (truth <= 0) { errorMap[i] = found > 0 ? 60 : 0; continue; }
      if (found <= 0) { ++unconfident; errorMap[i] = 128; }
      else if (std::fabs(found - truth) > 1) { ++wrong; errorMap[i] = 255; }
      else errorMap[i] = 30;
    }
    std::printf("constrained %lld unconfident %.1f%% wrong %.1f%%\n", (long long)constrained, 100.0 * unconfident / constrained, 100.0 * wrong / constrained);
    WriteGreyBmp("/tmp/dmaps/errors.bmp", hidden.picture.width, hidden.picture.height, errorMap);
  }
  figures.withinOne = constrained == 0 ? 0.0 : static_cast<double>(agree) / static_cast<double>(constrained);
  figures.rank = decoded.depth.empty() ? 0.0 : RankCorrelation(decoded.depth, depthMap.pixels);
  if (keep != nullptr) *keep = std::move(decoded);
  return figures;
}

std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t comma = text.find(',', start);
    parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return parts;
}

}  // namespace

int main(int argc, char** argv) {
  std::string saveTo;
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) {
      saveTo = argv[++i];
    } else {
      arguments.push_back(argv[i]);
    }
  }
  const std::string scenes = arguments.size() > 0 ? arguments[0] : "TPXD";
  const std::vector<std::string> patterns = Split(arguments.size() > 1 ? arguments[1] : "PT1,RD");
  std::vector<std::string> algorithms(arguments.begin() + std::min<size_t>(2, arguments.size()), arguments.end());
  if (algorithms.empty()) algorithms.assign(std::begin(kAlgorithms), std::end(kAlgorithms));

  const Colours colours = SampleColourMap();
  std::printf("%-8s %-12s %-8s %7s %9s %9s %9s %7s %8s\n", "pattern", "scene", "algo", "repeat", "searched",
              "within 1", "matched", "rank", "seconds");
  for (const std::string& patternName : patterns) {
    const IndexedPicture pattern = patternName == "PT1" ? SamplePattern() : RandomDotPattern(100, 100, 7);
    for (char scene : scenes) {
      const IndexedPicture depthMap = DrawStandardDepthMap(scene);
      for (const std::string& algorithm : algorithms) {
        const HiddenPicture hidden = HideInMemory(depthMap, pattern, algorithm);
        DecodedStereogram decoded;
        const Figures f = Measure(depthMap, hidden, colours, saveTo.empty() ? nullptr : &decoded);
        const std::string searched = std::to_string(f.searchedFrom) + "-" + std::to_string(f.searchedTo);
        std::printf("%-8s %-12s %-8s %7d %9s %8.1f%% %8.1f%% %7.3f %8.3f\n", patternName.c_str(), SceneName(scene),
                    algorithm.c_str(), f.repeat, searched.c_str(), 100 * f.withinOne, 100 * f.matched, f.rank,
                    f.seconds);
        std::fflush(stdout);
        if (!saveTo.empty()) {
          const std::string stem = saveTo + "/" + patternName + "_" + SceneName(scene) + "_" + algorithm;
          WriteGreyBmp(stem + "_decoded.bmp", decoded.width, decoded.height, decoded.depth);
          std::vector<uint8_t> greyStereogram(hidden.picture.pixels.size());
          for (size_t i = 0; i < greyStereogram.size(); ++i) {
            const Rgb& c = colours[hidden.picture.pixels[i]];
            greyStereogram[i] = static_cast<uint8_t>((77 * c.red + 150 * c.green + 29 * c.blue + 128) >> 8);
          }
          WriteGreyBmp(stem + "_hidden.bmp", hidden.picture.width, hidden.picture.height, greyStereogram);
        }
      }
    }
  }
  return 0;
}
