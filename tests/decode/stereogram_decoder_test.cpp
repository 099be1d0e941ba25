// The decoder against the program's own stereograms. Each is hidden in memory
// by the hiding core with the separation of every link recorded, so that the
// decoded separations are measured against what the linking pass did, never
// against a stored copy of the decoder's output.
#include "decode/stereogram_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <cmath>
#include <functional>
#include <span>
#include <utility>
#include <random>
#include <string>
#include <vector>

#include "colormap/colormap_file.h"
#include "core/settings.h"
#include "decode_samples.h"
#include "display/palette_effects.h"
#include "engine/hide_image.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "test_support.h"

namespace {

constexpr int kMode640x480 = 2;  // SVGA256

// The share of the constrained pixels whose decoded separation is within
// one pixel of the separation the linking pass used there.
double ShareWithinOnePixel(const HiddenPicture& hidden, const DecodedStereogram& decoded) {
  int64_t constrained = 0;
  int64_t agreeing = 0;
  for (size_t i = 0; i < hidden.trueSeparation.size(); ++i) {
    if (hidden.trueSeparation[i] <= 0) continue;
    ++constrained;
    const float found = decoded.separation[i];
    if (found > 0 && std::fabs(found - static_cast<float>(hidden.trueSeparation[i])) <= 1.0f) ++agreeing;
  }
  return constrained == 0 ? 0.0 : static_cast<double>(agreeing) / static_cast<double>(constrained);
}

// The mean decoded height over the pixels where the depth map is above or at
// its background.
double MeanHeight(const DecodedStereogram& decoded, const IndexedPicture& depthMap, bool onObjects) {
  double sum = 0;
  int64_t count = 0;
  for (size_t i = 0; i < depthMap.pixels.size(); ++i) {
    if ((depthMap.pixels[i] > 0) != onObjects) continue;
    sum += decoded.depth[i];
    ++count;
  }
  return count == 0 ? 0.0 : sum / static_cast<double>(count);
}

DecodedStereogram DecodeIndexed(const IndexedPicture& picture, const Colours& colours, int workers = -1) {
  IndexedPictureRows rows(picture, colours);
  DecodeOptions options;
  options.workers = workers;
  return DecodeStereogram(rows, options);
}

// ---------------------------------------------------------------------------
// Scenes hidden by each family of linking pass.

struct SceneCase {
  char scene;            // the generator's key
  bool samplePattern;    // PT1.BMP's marbles, otherwise random dots
  const char* algorithm;
  int repeatDistance;    // of the background: the pattern's 100, THIMB's far plane 90
  double leastShare;     // of the constrained pixels within one pixel
  // Of the pixels matched with confidence, the most that no link ties to
  // the left. SYMM leaves the pattern untouched for a repeat right of the
  // middle, which repeats by itself: those pixels match without a link.
  double mostUnlinked;
};

void PrintTo(const SceneCase& c, std::ostream* out) {
  *out << c.scene << (c.samplePattern ? " PT1 " : " dots ") << c.algorithm;
}

// Of the pixels matched with confidence, the share that no link ties to a
// pixel on its left: matches the picture makes by chance.
double ShareUnlinked(const HiddenPicture& hidden, const DecodedStereogram& decoded) {
  int64_t confident = 0;
  int64_t unlinked = 0;
  for (size_t i = 0; i < hidden.trueSeparation.size(); ++i) {
    if (!decoded.confident[i]) continue;
    ++confident;
    if (hidden.trueSeparation[i] == 0) ++unlinked;
  }
  return confident == 0 ? 0.0 : static_cast<double>(unlinked) / static_cast<double>(confident);
}

std::string Name(const testing::TestParamInfo<SceneCase>& info) {
  std::string name = std::string(1, info.param.scene) + (info.param.samplePattern ? "_PT1_" : "_Dots_") +
                     info.param.algorithm;
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

class DecodeScene : public testing::TestWithParam<SceneCase> {};

TEST_P(DecodeScene, FindsTheRepeatAndTheSeparationsTheLinksUsed) {
  const SceneCase& c = GetParam();
  const IndexedPicture depthMap = DrawStandardDepthMap(c.scene, kMode640x480);
  const IndexedPicture pattern = c.samplePattern ? SamplePattern() : RandomDotPattern(100, 100, 7);
  const HiddenPicture hidden = HideInMemory(depthMap, pattern, c.algorithm);
  const DecodedStereogram decoded = DecodeIndexed(hidden.picture, SampleColourMap());

  ASSERT_EQ(decoded.outcome, DecodeOutcome::kDecoded);
  ASSERT_TRUE(decoded.summary.repeatFound);
  EXPECT_EQ(decoded.summary.repeatDistance, c.repeatDistance);
  EXPECT_GE(ShareWithinOnePixel(hidden, decoded), c.leastShare);
  EXPECT_LE(ShareUnlinked(hidden, decoded), c.mostUnlinked);
  // The range reported is that of the surfaces: the background's separation
  // and the nearest the scene reaches.
  EXPECT_EQ(decoded.summary.farthestSeparation, static_cast<float>(c.repeatDistance));
  EXPECT_LT(decoded.summary.nearestSeparation, c.repeatDistance - 10);
  // Nearer is brighter: the objects stand out of a dark background.
  EXPECT_GT(MeanHeight(decoded, depthMap, true), 3 * MeanHeight(decoded, depthMap, false) + 50);
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, DecodeScene,
    testing::Values(SceneCase{'T', false, "LTR", 100, 0.95, 0.02}, SceneCase{'T', false, "RTL", 100, 0.95, 0.02},
                    SceneCase{'T', false, "SYMM", 100, 0.95, 0.22}, SceneCase{'T', false, "THIMB", 90, 0.95, 0.02},
                    SceneCase{'D', false, "THIMB-H", 90, 0.95, 0.03},
                    // The marbles' plain patches match many shifts; the
                    // smoothness along the row settles them.
                    SceneCase{'P', true, "LTR", 100, 0.95, 0.02}, SceneCase{'T', true, "RTL", 100, 0.90, 0.04},
                    // The correcting variants fill the gaps with colours of
                    // their own, which carry no link.
                    SceneCase{'D', false, "SYMM-EC", 100, 0.95, 0.22},
                    SceneCase{'T', true, "LTR-ECX", 100, 0.90, 0.05}),
    Name);

TEST(DecodeStereogram, ASceneWithoutABackgroundIsFoundByItsCommonestRepeat) {
  // Waves cover the whole picture: no separation is shared by more than a
  // few hundredths of the pixels.
  const IndexedPicture depthMap = DrawStandardDepthMap('W', kMode640x480);
  const HiddenPicture hidden = HideInMemory(depthMap, RandomDotPattern(100, 100, 7), "LTR");
  const DecodedStereogram decoded = DecodeIndexed(hidden.picture, SampleColourMap());
  ASSERT_TRUE(decoded.summary.repeatFound);
  EXPECT_GE(ShareWithinOnePixel(hidden, decoded), 0.95);
}

TEST(DecodeStereogram, WorkerThreadsChangeNothing) {
  const IndexedPicture depthMap = DrawStandardDepthMap('D', kMode640x480);
  const HiddenPicture hidden = HideInMemory(depthMap, RandomDotPattern(100, 100, 3), "LTR");
  const Colours colours = SampleColourMap();
  const DecodedStereogram alone = DecodeIndexed(hidden.picture, colours, 0);
  const DecodedStereogram shared = DecodeIndexed(hidden.picture, colours, 3);
  EXPECT_TRUE(std::equal(alone.separation.begin(), alone.separation.end(), shared.separation.begin()));
  EXPECT_TRUE(std::equal(alone.confident.begin(), alone.confident.end(), shared.confident.begin()));
  EXPECT_TRUE(std::equal(alone.depth.begin(), alone.depth.end(), shared.depth.begin()));
}

// ---------------------------------------------------------------------------
// The harness hides in memory; a batch run through the pipeline must make the
// same picture, and its file must decode the same through the BMP reader.

TEST(DecodeStereogram, ABatchRunsFileDecodesAsTheSamePictureInMemory) {
  testing_support::ScratchDirectory directory;
  const IndexedPicture depthMap = DrawStandardDepthMap('T', kMode640x480);
  const IndexedPicture pattern = RandomDotPattern(100, 100, 11);
  WriteGreyBmp("DEPTH.BMP", depthMap.width, depthMap.height, depthMap.pixels);
  WriteGreyBmp("PAT.BMP", pattern.width, pattern.height, pattern.pixels);
  platform::RandSeed(30);
  WriteColorMapFile("COLOURS.MAP", RandomizedPalette(3));
  platform::StartHeadless();
  Settings = SettingsRecord{};
  Settings.ExecuteMode = "BATCH";
  Settings.ColorMapName = "COLOURS.MAP";
  Settings.Algorithm = "SYMM";
  Settings.PatternWidth = Settings.RepeatScale = 100;
  ASSERT_EQ(HideImage("DEPTH.BMP", "PAT.BMP", "HIDDEN.BMP").outcome, HideOutcome::kHidden);

  // The file holds the very picture hidden in memory (8-bit rows of 640
  // bytes from offset 1078, bottom row first).
  const HiddenPicture hidden = HideInMemory(depthMap, pattern, "SYMM");
  const std::vector<uint8_t> bytes = testing_support::ReadBytes("HIDDEN.BMP");
  ASSERT_EQ(bytes.size(), 1078u + hidden.picture.pixels.size());
  for (int y = 0; y < hidden.picture.height; ++y) {
    const uint8_t* stored = bytes.data() + 1078 + static_cast<size_t>(hidden.picture.height - 1 - y) * 640;
    ASSERT_TRUE(std::equal(stored, stored + 640, hidden.picture.Row(y))) << "row " << y;
  }
  BmpFileRows file("HIDDEN.BMP");
  ASSERT_EQ(file.Problem(), "");
  const DecodedStereogram fromFile = DecodeStereogram(file);
  const DecodedStereogram inMemory = DecodeIndexed(hidden.picture, SampleColourMap());
  ASSERT_EQ(fromFile.outcome, DecodeOutcome::kDecoded);
  ASSERT_EQ(fromFile.width, depthMap.width);
  ASSERT_EQ(fromFile.height, depthMap.height);
  // The file delivers its rows bottom row first.
  for (int y = 0; y < fromFile.height; ++y) {
    const int top = fromFile.height - 1 - y;
    for (int x = 0; x < fromFile.width; ++x) {
      ASSERT_EQ(fromFile.SeparationAt(x, y), inMemory.SeparationAt(x, top)) << x << "," << top;
    }
  }
  EXPECT_EQ(DescribeDecode(fromFile.summary), DescribeDecode(inMemory.summary));
  EXPECT_GE(ShareWithinOnePixel(hidden, inMemory), 0.95);
}

// ---------------------------------------------------------------------------
// Pictures that are not stereograms, and sizes no stereogram has.

// A picture made by a rule from (x, y), in grey.
struct FormulaPicture : PictureRows {
  int width;
  int height;
  std::function<uint8_t(int, int)> level;
  int next = 0;
  FormulaPicture(int w, int h, std::function<uint8_t(int, int)> f) : width(w), height(h), level(std::move(f)) {}
  int Width() const override { return width; }
  int Height() const override { return height; }
  bool ReadRow(std::span<Rgb> row) override {
    for (int x = 0; x < width; ++x) row[static_cast<size_t>(x)] = {level(x, next), level(x, next), level(x, next)};
    ++next;
    return true;
  }
};

void ExpectNothingMatched(const DecodedStereogram& decoded, int width, int height, const std::string& what) {
  EXPECT_EQ(decoded.outcome, DecodeOutcome::kDecoded) << what;
  EXPECT_FALSE(decoded.summary.repeatFound) << what;
  EXPECT_EQ(decoded.summary.matchedShare, 0.0) << what;
  ASSERT_EQ(decoded.depth.size(), static_cast<size_t>(width) * static_cast<size_t>(height)) << what;
  EXPECT_TRUE(std::all_of(decoded.depth.begin(), decoded.depth.end(), [](uint8_t d) { return d == 0; })) << what;
  EXPECT_TRUE(std::all_of(decoded.confident.begin(), decoded.confident.end(), [](uint8_t c) { return c == 0; }))
      << what;
  EXPECT_EQ(DescribeDecode(decoded.summary), "No repeat found: this picture does not look like a stereogram");
}

TEST(DecodeStereogram, PicturesThatAreNotStereogramsHaveNoRepeat) {
  const IndexedPicture torus = DrawStandardDepthMap('T', kMode640x480);
  std::mt19937 random(5);
  std::vector<uint8_t> noise(640 * 480);
  for (uint8_t& level : noise) level = static_cast<uint8_t>(random());
  struct Case {
    const char* what;
    std::function<uint8_t(int, int)> level;
  };
  const Case cases[] = {
      {"one plain colour", [](int, int) { return 77; }},
      {"noise", [&](int x, int y) { return noise[static_cast<size_t>(y * 640 + x)]; }},
      // A smooth picture, as a photograph is: the torus shaded by height.
      {"smooth shading", [&](int x, int y) { return static_cast<uint8_t>(9 * torus.Row(y)[x]); }},
      {"rows of one colour each", [](int, int y) { return static_cast<uint8_t>(y * 37); }},
  };
  for (const Case& c : cases) {
    FormulaPicture picture(640, 480, c.level);
    ExpectNothingMatched(DecodeStereogram(picture), 640, 480, c.what);
  }
}

TEST(DecodeStereogram, WhatIsNotPartOfTheStereogramIsNotMatched) {
  // The left half a stereogram, the right half noise: the repeat is found
  // and matched on the left, and the noise is left unmatched.
  const IndexedPicture depthMap = DrawStandardDepthMap('T', kMode640x480);
  const HiddenPicture hidden = HideInMemory(depthMap, RandomDotPattern(100, 100, 7), "LTR");
  const Colours colours = SampleColourMap();
  std::mt19937 random(17);
  std::vector<uint8_t> noise(640 * 480);
  for (uint8_t& level : noise) level = static_cast<uint8_t>(random());
  FormulaPicture picture(640, 480, [&](int x, int y) {
    return x < 320 ? GreyLevel(colours[hidden.picture.Row(y)[x]]) : noise[static_cast<size_t>(y * 640 + x)];
  });
  const DecodedStereogram decoded = DecodeStereogram(picture);
  ASSERT_TRUE(decoded.summary.repeatFound);
  EXPECT_EQ(decoded.summary.repeatDistance, 100);
  int64_t matchedLeft = 0;
  int64_t matchedRight = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) (x < 320 ? matchedLeft : matchedRight) += decoded.ConfidentAt(x, y);
  }
  EXPECT_GT(matchedLeft, 320 * 480 * 6 / 10);
  EXPECT_LT(matchedRight, 320 * 480 / 50);
}

TEST(DecodeStereogram, SizesTooSmallForARepeatDecodeToNothing) {
  std::mt19937 random(9);
  const IndexedPicture depthMap = DrawStandardDepthMap('T', kMode640x480);
  const HiddenPicture hidden = HideInMemory(depthMap, RandomDotPattern(100, 100, 7), "LTR");
  const std::pair<int, int> sizes[] = {{1, 1}, {1, 60}, {60, 1}, {0, 0}, {0, 9}, {9, 0}, {7, 300}, {3, 2}};
  for (auto [width, height] : sizes) {
    FormulaPicture picture(width, height, [&](int, int) { return static_cast<uint8_t>(random()); });
    ExpectNothingMatched(DecodeStereogram(picture), width, height,
                         std::to_string(width) + " x " + std::to_string(height));
  }
  // A real stereogram cut narrower than its repeat shows no repeat either.
  FormulaPicture narrow(60, 480, [&](int x, int y) { return hidden.picture.Row(y)[x]; });
  ExpectNothingMatched(DecodeStereogram(narrow), 60, 480, "a stereogram 60 pixels wide");
  // Two rows of it are still a stereogram.
  FormulaPicture twoRows(640, 2, [&](int x, int y) { return hidden.picture.Row(y + 300)[x]; });
  const DecodedStereogram decoded = DecodeStereogram(twoRows);
  EXPECT_TRUE(decoded.summary.repeatFound);
  EXPECT_EQ(decoded.summary.repeatDistance, 100);
}

// A source that breaks off after a few rows, or claims an absurd size.
struct BrokenPicture : PictureRows {
  int width;
  int height;
  int rowsDelivered = 0;
  int rowsItHas;
  BrokenPicture(int w, int h, int has) : width(w), height(h), rowsItHas(has) {}
  int Width() const override { return width; }
  int Height() const override { return height; }
  bool ReadRow(std::span<Rgb> row) override {
    if (rowsDelivered == rowsItHas) return false;
    std::fill(row.begin(), row.end(), Rgb{1, 2, 3});
    ++rowsDelivered;
    return true;
  }
};

TEST(DecodeStereogram, ASourceThatFailsOrIsTooLargeEndsTheDecodeWithoutPixels) {
  BrokenPicture cutShort(100, 50, 3);
  const DecodedStereogram unreadable = DecodeStereogram(cutShort);
  EXPECT_EQ(unreadable.outcome, DecodeOutcome::kUnreadable);
  EXPECT_EQ(cutShort.rowsDelivered, 3);
  EXPECT_TRUE(unreadable.depth.empty());

  // Too many pixels, or rows too wide for the matcher's working rows (one
  // row of a million pixels would want gigabytes of them).
  for (auto [width, height] : {std::pair{1'000'000, 1'000'000}, std::pair{1'000'000, 1}, std::pair{32768, 3}}) {
    BrokenPicture huge(width, height, 0);
    const DecodedStereogram tooLarge = DecodeStereogram(huge);
    EXPECT_EQ(tooLarge.outcome, DecodeOutcome::kTooLarge) << width << " x " << height;
    EXPECT_TRUE(tooLarge.depth.empty());
  }

  BrokenPicture negative(-5, -7, 0);
  const DecodedStereogram empty = DecodeStereogram(negative);
  EXPECT_EQ(empty.outcome, DecodeOutcome::kDecoded);
  EXPECT_EQ(empty.width, 0);
  EXPECT_EQ(empty.height, 0);
}

TEST(DecodeStereogram, TheSummaryLine) {
  DecodeSummary summary;
  summary.repeatFound = true;
  summary.repeatDistance = 100;
  summary.nearestSeparation = 73;
  summary.farthestSeparation = 100;
  summary.matchedShare = 0.9617;
  EXPECT_EQ(DescribeDecode(summary),
            "Repeat distance 100 pixels; separations 73 to 100; 96.2 % of the pixels matched with confidence");
}

}  // namespace
