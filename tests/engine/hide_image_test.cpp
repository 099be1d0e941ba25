/*
 * Tests of HideImage in batch mode and of the steps it is built from: the depth table, the pattern
 * tiling, the choice of linking pass and the rows made ahead on worker threads. Each fixture test
 * starts from default settings on a headless platform, writes small 8-bit BMPs into a scratch
 * directory, runs HideImage and reads OUT.BMP back, skipping the 1078 bytes before its pixels.
 * Checks cover hand-worked pixel values, header fields, refusals and later failures that must
 * leave an existing OUT.BMP untouched, and output with several workers that must equal the output
 * with none.
 */
#include "engine/hide_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "bmp_builder.h"
#include "core/settings.h"
#include "engine/linking_passes.h"
#include "platform/console.h"
#include "platform/dos_file.h"
#include "platform/keyboard.h"
#include "platform/platform.h"
#include "test_support.h"

namespace {

using testing_support::MakeBmp;
using testing_support::MakeBmp8;
using testing_support::ReadBytes;
using testing_support::ScratchDirectory;
using testing_support::WriteBytes;
using Bytes = std::vector<uint8_t>;

// A batch-mode run over files in a scratch directory.
class HideImageTest : public ::testing::Test {
 protected:
  // Every test begins from a fresh SettingsRecord, so settings changed by an earlier test never
  // carry over; the colour map NUL gives an all-black colour table.
  void SetUp() override {
    platform::StartHeadless();
    Settings = SettingsRecord{};
    Settings.ExecuteMode = "BATCH";
    Settings.ColorMapName = "NUL";
  }
  // PatternWidth comes from the length of the first row, so rowsTopFirst must not be empty.
  // RepeatScale equals that width, so the tiling repeats the pattern without skipping any column.
  void UsePattern(const std::vector<Bytes>& rowsTopFirst) {
    WriteBytes("PAT.BMP", MakeBmp8(rowsTopFirst));
    Settings.PatternWidth = static_cast<int16_t>(rowsTopFirst[0].size());
    Settings.RepeatScale = Settings.PatternWidth;
  }
  // The whole result is kept in result_ so that tests can read refusal, rowsWritten and rowsTotal
  // after the outcome.
  HideOutcome Hide() {
    result_ = HideImage("DEPTH.BMP", "PAT.BMP", "OUT.BMP");
    return result_.outcome;
  }
  // The stored rows of OUT.BMP, bottom row first, with their padding.
  Bytes PixelData() {
    // 1078 is the 14-byte file header, the 40-byte info header and 256 colour entries of 4 bytes
    // each.
    const Bytes file = ReadBytes("OUT.BMP");
    return Bytes(file.begin() + 1078, file.end());
  }
  HideResult result_;
  ScratchDirectory dir_;
};

// Reads little-endian. The top byte is cast first because a uint8_t is promoted to int, and
// shifting a byte of 128 or more left by 24 would overflow it.
uint32_t U32(const Bytes& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// A picture whose header gives no pixels (and the file holds none).
testing_support::BmpFixture NoPixels(int width, int height) {
  // Only the size is set and pixelData keeps its default.
  testing_support::BmpFixture fixture;
  fixture.width = width;
  fixture.height = height;
  return fixture;
}

// The names in the current directory, hidden ones included, in order.
std::vector<std::string> FilesHere() {
  std::vector<std::string> names;
  // directory_iterator gives no fixed order, hence the sort.
  for (const auto& entry : std::filesystem::directory_iterator(".")) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Tracing the formula: x = 0 gives pattern[2] = 12, x = 3 gives pattern[0] = 10 and x = 7 gives
// pattern[9 mod 5 = 4] = 14.
TEST_F(HideImageTest, FlatDepthGivesThePatternShiftedByHalfR) {
  // R = PW = 5, halfR = 2: OutputRow[x] = pattern[(x + 2) mod 5].
  UsePattern({{10, 11, 12, 13, 14}});
  WriteBytes("DEPTH.BMP", MakeBmp8({Bytes(8, 0)}));
  ASSERT_EQ(Hide(), HideOutcome::kHidden);
  EXPECT_EQ(PixelData(), (Bytes{12, 13, 14, 10, 11, 12, 13, 14}));
}

TEST_F(HideImageTest, LeftToRightLinksWorkedByHand) {
  // Pattern 10..13 tiled with R = 4; depth 1 at x = 2, 3. Worked through the
  // links by hand: WorkRow[4..9] becomes 10, 12, 13, 13, 10, 12.
  UsePattern({{10, 11, 12, 13}});
  // A single row six pixels wide, stored padded to eight bytes.
  WriteBytes("DEPTH.BMP", MakeBmp8({{0, 0, 1, 1, 0, 0}}));
  ASSERT_EQ(Hide(), HideOutcome::kHidden);
  // Six pixels plus the first two once more as padding.
  EXPECT_EQ(PixelData(), (Bytes{12, 13, 10, 12, 13, 13, 12, 13}));

  // INVERT negates the depths: the same row with depth -1 links rightward.
  Settings.ViewStyle = "INVERT";
  // Same depth file as the previous run; only the view style differs, and OUT.BMP is overwritten.
  ASSERT_EQ(Hide(), HideOutcome::kHidden);
  EXPECT_EQ(PixelData(), (Bytes{12, 13, 10, 11, 12, 12, 12, 13}));
}

TEST_F(HideImageTest, SevenPixelRowsArePaddedWithTheirFirstByte) {
  // With no padding a row would be seven bytes, so each stored row gets one extra byte, the row's
  // first output byte 4.
  UsePattern({{1, 2, 3, 4, 5, 6, 7}});  // R = 7, halfR = 3
  WriteBytes("DEPTH.BMP", MakeBmp8({Bytes(7, 0), Bytes(7, 0)}));
  ASSERT_EQ(Hide(), HideOutcome::kHidden);
  const Bytes row = {4, 5, 6, 7, 1, 2, 3, 4};
  Bytes both = row;
  both.insert(both.end(), row.begin(), row.end());
  EXPECT_EQ(PixelData(), both);
  const Bytes file = ReadBytes("OUT.BMP");
  // The offsets are the standard header fields: 2 bfSize, 10 bfOffBits, 18 biWidth, 22 biHeight,
  // 28 bits per pixel. 1078 + 2 rows × 8 bytes = 1094.
  EXPECT_EQ(U32(file, 2), 1078u + 16u);  // bfSize is the real length
  EXPECT_EQ(U32(file, 18), 7u);
  EXPECT_EQ(U32(file, 22), 2u);
  EXPECT_EQ(file[28], 8);
  EXPECT_EQ(U32(file, 10), 1078u);
}

TEST_F(HideImageTest, ShortPatternRepeatsFromItsFirstStoredRow) {
  // A 1-pixel pattern of 5 rows holding 1..5 from the bottom; 12 depth rows.
  UsePattern({{5}, {4}, {3}, {2}, {1}});
  // Rows four pixels wide need no padding, so stored row r starts at byte 4 × r.
  WriteBytes("DEPTH.BMP", MakeBmp8(std::vector<Bytes>(12, Bytes{0, 0, 0, 0})));
  ASSERT_EQ(Hide(), HideOutcome::kHidden);
  const Bytes data = PixelData();
  // The pattern is given top first, so its bottom stored row holds 1. Output row 5 wraps back to 1
  // and row 10 wraps again.
  const int expected[12] = {1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 1, 2};
  for (int r = 0; r < 12; ++r) EXPECT_EQ(data[4 * r], expected[r]) << "stored row " << r;
}

TEST_F(HideImageTest, ColourMapBecomesTheColourTableRoundedToMultiplesOfFour) {
  UsePattern({{1, 2, 3, 4}});
  WriteBytes("DEPTH.BMP", MakeBmp8({Bytes(4, 0)}));
  // Each line is red, green, blue. Entry 0 (255, 0, 7) is stored as blue 4, green 0, red 252, and
  // entry 1 (12, 34, 56) as 56, 32, 12: every component drops to the multiple of four below it.
  testing_support::WriteText("MY.MAP", "255 0 7\r\n12 34 56\r\n");
  Settings.ColorMapName = "MY.MAP";
  ASSERT_EQ(Hide(), HideOutcome::kHidden);
  const Bytes file = ReadBytes("OUT.BMP");
  // Entries are blue, green, red, 0.
  EXPECT_EQ(Bytes(file.begin() + 54, file.begin() + 62), (Bytes{4, 0, 252, 0, 56, 32, 12, 0}));
  // Byte 2 of the last entry is its red component; the map gives only two entries.
  EXPECT_EQ(file[54 + 4 * 255 + 2], 0);  // missing entries are black
}

TEST_F(HideImageTest, RefusalsComeBeforeTheOutputAndKeepAnExistingFile) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
  };
  const Bytes depth = MakeBmp8({Bytes(4, 0)});
  Bytes lying = depth;
  // Byte 2 is the low byte of bfSize.
  lying[2] += 1;  // bfSize one more than the length
  // Each case changes one thing from a valid baseline. ZScale 200 makes depth 255 about 51000,
  // beyond the 32640 allowed. The last case names the output in other letter case, so the names
  // are matched without regard to case.
  const Case cases[] = {
      {"length differs from bfSize", [&] { WriteBytes("DEPTH.BMP", lying); }},
      {"too short for headers", [&] { WriteBytes("DEPTH.BMP", Bytes(20, 0)); }},
      {"repeat scale above the pattern width", [&] { Settings.RepeatScale = 9; }},
      {"repeat scale 0", [&] { Settings.RepeatScale = 0; }},
      {"pattern width 0", [&] { Settings.PatternWidth = 0; }},
      {"depths beyond 16 bits", [&] { Settings.ZScale = 200; }},
      {"unknown compression", [&] {
         Bytes odd = depth;
         // Byte 30 is the low byte of biCompression.
         odd[30] = 3;
         WriteBytes("DEPTH.BMP", odd);
       }},
      {"top-down rows", [&] {
         Bytes odd = depth;
         // biHeight becomes −1; a negative height means rows stored top-down.
         for (int i = 22; i < 26; ++i) odd[i] = 0xFF;
         WriteBytes("DEPTH.BMP", odd);
       }},
      // A picture with no pixels: once a null row reached the linking passes.
      {"depth map 0 pixels wide", [&] { WriteBytes("DEPTH.BMP", MakeBmp(NoPixels(0, 1))); }},
      {"depth map 0 rows high", [&] { WriteBytes("DEPTH.BMP", MakeBmp8({})); }},
      {"pattern 0 pixels wide", [&] { WriteBytes("PAT.BMP", MakeBmp(NoPixels(0, 3))); }},
      {"pattern 0 rows high", [&] { WriteBytes("PAT.BMP", MakeBmp(NoPixels(4, 0))); }},
      {"output is the colour map", [&] { Settings.ColorMapName = "out.bmp"; }},
  };
  // Each case restores the baseline before its change, so cases do not build on one another. An
  // OUT.BMP holding "old" shows whether the refusal came before the output was touched.
  for (const Case& c : cases) {
    UsePattern({{1, 2, 3, 4}});
    Settings.ZScale = 1;
    Settings.ColorMapName = "NUL";
    WriteBytes("DEPTH.BMP", depth);
    WriteBytes("OUT.BMP", {'o', 'l', 'd'});
    c.arrange();
    platform::StartHeadless();
    EXPECT_EQ(Hide(), HideOutcome::kRefused) << c.what;
    EXPECT_EQ(ReadBytes("OUT.BMP"), (Bytes{'o', 'l', 'd'})) << c.what;
    EXPECT_FALSE(result_.refusal.empty()) << c.what << ": says why";
    EXPECT_EQ(result_.refusal.find('\n'), std::string::npos) << c.what << ": in one line";
    // HideImage only returns the reason; it must not print it to the console.
    EXPECT_TRUE(platform::ConsoleScreen().RowText(1).empty()) << c.what << ": the caller shows it";
  }
  // No temporary file may remain after any refusal.
  EXPECT_EQ(FilesHere(), (std::vector<std::string>{"DEPTH.BMP", "OUT.BMP", "PAT.BMP"})) << "nothing left behind";
}

TEST_F(HideImageTest, AFailureAfterTheChecksLeavesTheOldOutputAsItWas) {
  // Two rows of RLE8: the second moves down with a delta, which cannot be
  // decoded row by row.
  testing_support::BmpFixture rle;
  rle.width = 4;
  rle.height = 2;
  rle.compression = 1;
  // In RLE8 encoding: a run of 4 pixels of value 7, end of line, a delta of 0 right and 1 down,
  // end of bitmap.
  rle.pixelData = {4, 7, 0, 0, 0, 2, 0, 1, 0, 1};
  struct Case {
    const char* what;
    std::function<void()> arrange;
    const char* ending;
    // A non-empty console row 5 shows that row progress was printed.
    bool rowsMade;  // whether a row count was shown
  };
  const Case cases[] = {
      {"an RLE8 delta down a row", [&] { WriteBytes("DEPTH.BMP", MakeBmp(rle)); }, "undecodable", true},
      // Read before the output is created and before any row is made.
      {"a colour map with a bad number", [] {
         testing_support::WriteText("BAD.MAP", "12 ab 7\r\n");
         Settings.ColorMapName = "BAD.MAP";
       }, "runtime error 106", false},
      {"Ctrl-Break during the rows", [] {
         // The queued byte is Ctrl-C, and break checking is turned on so that it ends the program.
         platform::StartHeadless("\x03");
         platform::SetBreakCheck(true);
       }, "program end 130", false},
  };
  for (const Case& c : cases) {
    UsePattern({{1, 2, 3, 4}});
    Settings.ColorMapName = "NUL";
    WriteBytes("DEPTH.BMP", MakeBmp8(std::vector<Bytes>(6, Bytes{0, 1, 2, 3})));
    WriteBytes("OUT.BMP", {'o', 'l', 'd'});
    // The platform is started before arrange here, unlike the refusal loop, so the input that the
    // Ctrl-Break case queues is not wiped.
    platform::StartHeadless();
    c.arrange();
    std::string ending;
    try {
      // Each way of ending becomes a string: an outcome, or the code carried by a RuntimeError or
      // ProgramExit.
      ending = Hide() == HideOutcome::kUndecodable ? "undecodable" : "something else";
    } catch (const platform::RuntimeError& error) {
      ending = "runtime error " + std::to_string(error.code);
    } catch (const platform::ProgramExit& exit) {
      ending = "program end " + std::to_string(exit.code);
    }
    EXPECT_EQ(ending, c.ending) << c.what;
    EXPECT_EQ(!platform::ConsoleScreen().RowText(5).empty(), c.rowsMade) << c.what;
    EXPECT_EQ(ReadBytes("OUT.BMP"), (Bytes{'o', 'l', 'd'})) << c.what;
    std::vector<std::string> files = FilesHere();
    // The colour-map case writes BAD.MAP itself, so only that file is excused.
    std::erase(files, "BAD.MAP");
    EXPECT_EQ(files, (std::vector<std::string>{"DEPTH.BMP", "OUT.BMP", "PAT.BMP"})) << c.what << ": no half file";
  }
}

TEST_F(HideImageTest, OutputNulWritesNoFile) {
  UsePattern({{1, 2, 3, 4}});
  WriteBytes("DEPTH.BMP", MakeBmp8({Bytes(4, 0)}));
  EXPECT_EQ(HideImage("DEPTH.BMP", "PAT.BMP", "NUL").outcome, HideOutcome::kHidden);
  EXPECT_FALSE(testing_support::Exists("NUL"));
  // depth.bmp names DEPTH.BMP in other letter case and is still refused.
  EXPECT_EQ(HideImage("DEPTH.BMP", "PAT.BMP", "depth.bmp").outcome, HideOutcome::kRefused) << "would overwrite its input";
}

TEST(DepthTable, RoundsHalvesToEvenAndInvertNegates) {
  DepthTable table{};
  ASSERT_TRUE(MakeDepthTable(0.5, "NORMAL", table));
  // With ZScale 0.5: 5 → 2.5 → 2, 7 → 3.5 → 4, 3 → 1.5 → 2, 1 → 0.5 → 0 and 255 → 127.5 → 128, so
  // halves go to the even neighbour.
  const std::pair<int, int> normal[] = {{5, 2}, {7, 4}, {3, 2}, {1, 0}, {255, 128}, {0, 0}};
  for (auto [v, depth] : normal) EXPECT_EQ(table[v], depth) << v;
  ASSERT_TRUE(MakeDepthTable(0.5, "INVERT", table));
  for (auto [v, depth] : normal) EXPECT_EQ(table[v], -depth) << v;
  // An unknown view style makes the table fail.
  EXPECT_FALSE(MakeDepthTable(1.0, "SIDEWAYS", table));
}

TEST(TilePattern, SkipsOneColumnInEveryQWhenTheRepeatIsShorter) {
  const uint8_t pattern[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  struct Case {
    int R;
    std::vector<std::pair<int, int>> expected;  // {x, WorkRow[x]}
  };
  // Worked from pattern[(PW + x + x div q) mod PW] with q = PW div (PW - R).
  const Case cases[] = {
      {10, {{-10, 0}, {-1, 9}, {0, 0}, {13, 3}}},                          // R = PW: plain repeat
      {5, {{-5, 3}, {-2, 7}, {-1, 9}, {0, 0}, {1, 1}, {2, 3}, {3, 4}, {4, 6}}},  // q = 2 at R = PW / 2
      {4, {{-4, 2}, {0, 0}, {1, 2}, {2, 4}, {5, 0}}},                      // q = 1: every second column
      {9, {{-9, 1}, {0, 0}, {9, 9}, {10, 1}, {12, 3}}},                    // q = 10
  };
  // Division truncates toward zero. At R = 5, q = 2: x = −5 gives (10 − 5 − 2) mod 10 = 3. At R =
  // 9, q = 10: x = 10 gives 21 mod 10 = 1.
  for (const Case& c : cases) {
    HideRows rows;
    AllocateHideRows(rows, 4, c.R, 10, 0);
    TilePattern(rows, pattern);
    // WorkRow is indexed from −R, so negative x down to −R are valid here.
    for (auto [x, value] : c.expected) EXPECT_EQ(rows.WorkRow()[x], value) << "R=" << c.R << " x=" << x;
  }
}

TEST(SelectLinkingPass, ChoosesByPrefixAndAdditionsByExactName) {
  struct Case {
    const char* name;
    LinkingPass pass;
    CorrectionStep correction;
    bool hidden;
  };
  const Case cases[] = {
      {"LTR", LinkingPass::kLtr, CorrectionStep::kNone, false},
      {"LTR-EC", LinkingPass::kLtr, CorrectionStep::kMean, false},
      {"LTR-ECX", LinkingPass::kLtr, CorrectionStep::kBlend, false},
      {"LTRX", LinkingPass::kLtr, CorrectionStep::kNone, false},
      {"RTL-EC", LinkingPass::kRtl, CorrectionStep::kMean, false},
      {"SYMM-EC", LinkingPass::kSymm, CorrectionStep::kMean, false},
      {"SYMMETRIC", LinkingPass::kSymm, CorrectionStep::kNone, false},
      {"THIMB", LinkingPass::kThimb, CorrectionStep::kNone, false},
      {"THIMB-H", LinkingPass::kThimb, CorrectionStep::kNone, true},
      {"THIMB-HX", LinkingPass::kThimb, CorrectionStep::kNone, false},
      {"XYZ", LinkingPass::kNone, CorrectionStep::kNone, false},
  };
  for (const Case& c : cases) {
    // The pass is chosen by the name's beginning; correction and hidden surface only by the exact
    // names.
    const AlgorithmChoice choice = SelectLinkingPass(c.name);
    EXPECT_EQ(choice.pass, c.pass) << c.name;
    EXPECT_EQ(choice.correction, c.correction) << c.name;
    EXPECT_EQ(choice.hiddenSurface, c.hidden) << c.name;
  }
}

}  // namespace

namespace {

// A tall picture of smooth domes and steps: many blocks of rows.
Bytes TallDepthMap(int width, int height) {
  std::vector<Bytes> rows(static_cast<size_t>(height), Bytes(static_cast<size_t>(width), 0));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The domes repeat every 97 columns and 89 rows with height 40 − r²/60, clamped at 0. Steps
      // of 0, 7 or 14 are added, changing every 37 columns and 53 rows, so depths stay in 0..54.
      const int dx = x % 97 - 48;
      const int dy = y % 89 - 44;
      const int dome = 40 - (dx * dx + dy * dy) / 60;
      rows[static_cast<size_t>(y)][static_cast<size_t>(x)] =
          static_cast<uint8_t>(std::max(dome, 0) + ((x / 37 + y / 53) % 3) * 7);
    }
  }
  return MakeBmp8(rows);
}

class ThreadedRowsTest : public HideImageTest {
 protected:
  // Resets the worker count with −1 after each test, so the counts set here do not reach later
  // tests.
  void TearDown() override { SetHidingWorkers(-1); }
};

TEST_F(ThreadedRowsTest, RowsMadeAheadOnWorkersEqualOneRowAtATime) {
  WriteBytes("DEPTH.BMP", TallDepthMap(210, 450));
  std::vector<Bytes> pattern(13, Bytes(60));
  for (size_t r = 0; r < pattern.size(); ++r) {
    for (size_t x = 0; x < 60; ++x) pattern[r][x] = static_cast<uint8_t>((x * 37 + r * 11) % 251);
  }
  UsePattern(pattern);
  // A repeat of 50 below the width of 60 gives q = 60 div 10 = 6, so the tiling skips columns too.
  Settings.RepeatScale = 50;
  Settings.ZScale = 1.5;
  for (const char* algorithm : {"LTR", "SYMM", "RTL", "LTR-EC", "SYMM-EC", "RTL-EC", "LTR-ECX", "THIMB", "THIMB-H", "XYZ"}) {
    // The lists include the unknown algorithm XYZ and an unlisted view style, which must still
    // give identical output across worker counts.
    for (const char* viewStyle : {"NORMAL", "INVERT", "OTHER"}) {
      Settings.Algorithm = algorithm;
      Settings.ViewStyle = viewStyle;
      // The run with 0 workers is the reference; the runs with 1 and 3 workers must match it byte
      // for byte.
      SetHidingWorkers(0);
      ASSERT_EQ(Hide(), HideOutcome::kHidden);
      const Bytes alone = ReadBytes("OUT.BMP");
      for (int workers : {1, 3}) {
        SetHidingWorkers(workers);
        ASSERT_EQ(Hide(), HideOutcome::kHidden);
        // Comparing with == keeps a failure from dumping both files.
        EXPECT_TRUE(ReadBytes("OUT.BMP") == alone) << algorithm << " " << viewStyle << " with " << workers;
      }
    }
  }
}

TEST_F(ThreadedRowsTest, AKeyStopsAfterTheRowWrittenWhateverIsMadeAheadAndLeavesAValidPicture) {
  WriteBytes("DEPTH.BMP", TallDepthMap(64, 300));
  UsePattern({{1, 2, 3, 4, 5, 6, 7, 8}});
  SetHidingWorkers(0);
  ASSERT_EQ(Hide(), HideOutcome::kHidden);
  const Bytes whole = ReadBytes("OUT.BMP");
  for (int workers : {0, 2}) {
    SetHidingWorkers(workers);
    // The queued key is waiting before the first row, so the run stops after one row whatever the
    // workers made ahead.
    platform::StartHeadless("x");
    ASSERT_EQ(Hide(), HideOutcome::kStoppedByKey) << workers;
    EXPECT_EQ(result_.rowsWritten, 1) << workers;
    EXPECT_EQ(result_.rowsTotal, 300) << workers;
    // One row, then the key: a picture one row high, every size in its
    // header agreeing with the file, the row the bottom one of the whole.
    const Bytes file = ReadBytes("OUT.BMP");
    // 64 is a multiple of four, so the single row needs no padding.
    ASSERT_EQ(file.size(), 1078u + 64u) << workers;
    EXPECT_EQ(U32(file, 2), 1078u + 64u) << workers << ": bfSize";
    EXPECT_EQ(U32(file, 18), 64u) << workers << ": biWidth";
    EXPECT_EQ(U32(file, 22), 1u) << workers << ": biHeight, the rows it holds";
    EXPECT_EQ(U32(file, 34), 64u) << workers << ": biSizeImage";
    // The row written must be the first stored, bottom row of the whole picture.
    EXPECT_TRUE(std::equal(file.begin() + 1078, file.end(), whole.begin() + 1078)) << workers;
  }
}

}  // namespace
