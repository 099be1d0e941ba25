// Whole hiding runs, one per algorithm name and view style, compared byte for
// byte with expected files.
//
// tests/fixtures/algorithms/ holds the fixture depth map DEPTH.BMP (130 x 8:
// plateaus, ramps rising and falling in both directions, a lone near column,
// depths beyond THIMB's geometry, a very deep middle column in the last row
// hidden), the pattern PAT.BMP (24 x 5) and the expected outputs
// <NAME>.<VIEW>.BMP. All of them are written by tools/reference_hide.py, a
// separate model of the pipeline and the passes in Python made from their
// descriptions (THIMB resolved both by the SameLink chains and by plain
// grouping), which shares no code with the program. Rerun it after a change
// of the fixture.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "core/settings.h"
#include "engine/hide_image.h"
#include "platform/platform.h"
#include "test_support.h"

namespace {

using testing_support::ReadBytes;
using testing_support::ScratchDirectory;
using testing_support::WriteBytes;
using Bytes = std::vector<uint8_t>;

const std::string kFixtures = std::string(MIRVAL_FIXTURES_DIR) + "/algorithms/";

// The settings tools/reference_hide.py models.
void UseFixtureSettings(const std::string& algorithm, const std::string& viewStyle) {
  platform::StartHeadless();
  Settings = SettingsRecord{};
  Settings.ExecuteMode = "BATCH";
  Settings.ColorMapName = "NUL";  // an all-black colour table
  Settings.Algorithm = algorithm;
  Settings.ViewStyle = viewStyle;
  Settings.ZScale = 0.75;
  Settings.PatternWidth = 24;
  Settings.RepeatScale = 20;  // below the width: the tiling skips every sixth column
}

void CopyFixtureInputs() {
  WriteBytes("DEPTH.BMP", ReadBytes(kFixtures + "DEPTH.BMP"));
  WriteBytes("PAT.BMP", ReadBytes(kFixtures + "PAT.BMP"));
}

class AlgorithmBatch : public ::testing::TestWithParam<std::tuple<const char*, const char*>> {
 protected:
  ScratchDirectory dir_;
};

TEST_P(AlgorithmBatch, OutputMatchesTheReferenceFile) {
  const auto [algorithm, viewStyle] = GetParam();
  const std::string expectedName = kFixtures + algorithm + "." + viewStyle + ".BMP";
  ASSERT_TRUE(std::filesystem::exists(expectedName)) << expectedName;
  CopyFixtureInputs();
  UseFixtureSettings(algorithm, viewStyle);
  ASSERT_EQ(HideImage("DEPTH.BMP", "PAT.BMP", "OUT.BMP").outcome, HideOutcome::kHidden);

  const Bytes expected = ReadBytes(expectedName);
  const Bytes actual = ReadBytes("OUT.BMP");
  ASSERT_EQ(actual.size(), expected.size());
  // Name the first differing byte by row and column rather than dumping files.
  for (size_t i = 0; i < actual.size(); ++i) {
    if (actual[i] == expected[i]) continue;
    const long pixel = static_cast<long>(i) - 1078;
    FAIL() << "byte " << i
           << (pixel >= 0 ? " (stored row " + std::to_string(pixel / 132) + ", column " + std::to_string(pixel % 132) + ")"
                          : std::string(" (headers or colour table)"))
           << ": " << int{actual[i]} << ", expected " << int{expected[i]};
  }
}

std::string RunName(const ::testing::TestParamInfo<AlgorithmBatch::ParamType>& info) {
  std::string name = std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param);
  for (char& c : name) {
    if (c == '-') c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(NineAlgorithms, AlgorithmBatch,
                         ::testing::Combine(::testing::Values("LTR", "SYMM", "RTL", "LTR-EC", "SYMM-EC", "RTL-EC",
                                                              "LTR-ECX", "THIMB", "THIMB-H"),
                                            ::testing::Values("NORMAL", "INVERT")),
                         RunName);

// Names chosen by their beginning: the pass runs without the additions that
// only the exact names select, and an unknown name runs no pass at all.
INSTANTIATE_TEST_SUITE_P(PrefixNames, AlgorithmBatch,
                         ::testing::Combine(::testing::Values("LTRX", "RTL-ECX", "SYMMETRIC", "THIMBLE", "XYZ"),
                                            ::testing::Values("NORMAL")),
                         RunName);

// The largest Z-scale the pipeline accepts (255 x 128 = 32640) on the same
// fixture: depths far beyond the row and the repeat, under the sanitizers.
TEST(AlgorithmBatchBounds, LargestZScaleStaysInsideTheBuffers) {
  ScratchDirectory dir;
  CopyFixtureInputs();
  for (const char* algorithm : {"LTR", "SYMM", "RTL", "LTR-EC", "SYMM-EC", "RTL-EC", "LTR-ECX", "THIMB", "THIMB-H"}) {
    for (const char* viewStyle : {"NORMAL", "INVERT"}) {
      UseFixtureSettings(algorithm, viewStyle);
      Settings.ZScale = 128;
      EXPECT_EQ(HideImage("DEPTH.BMP", "PAT.BMP", "OUT.BMP").outcome, HideOutcome::kHidden) << algorithm << " " << viewStyle;
      EXPECT_EQ(ReadBytes("OUT.BMP").size(), 1078u + 8 * 132) << algorithm << " " << viewStyle;
    }
  }
}

}  // namespace
