// The batch run through the real binary with output to a pipe.
#include <gtest/gtest.h>

#include "bmp_builder.h"
#include "run_binary.h"
#include "test_support.h"

namespace {

using testing_support::HasLine;
using testing_support::RunBinary;
using Bytes = std::vector<uint8_t>;

// Each test gets a scratch directory holding the three default inputs. The depth map is written in
// lower case while the run reports TORUS.BMP, so a passing run shows the name is matched without
// regard to case.
class BatchBinaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A 40 x 30 depth map with a raised square, an 8-pixel pattern, a map.
    std::vector<Bytes> depth(30, Bytes(40, 0));
    for (int y = 10; y < 20; ++y) {
      for (int x = 15; x < 25; ++x) depth[y][x] = 2;
    }
    testing_support::WriteBytes("torus.bmp", testing_support::MakeBmp8(depth));
    // The pattern is 4 rows of the same 8 pixels.
    testing_support::WriteBytes("PT1.BMP", testing_support::MakeBmp8(std::vector<Bytes>(4, {1, 2, 3, 4, 5, 6, 7, 8})));
    std::string map;
    // Line i of the map sets entry i to red i, green 0, blue 0, for all 256 entries.
    for (int i = 0; i < 256; ++i) map += std::to_string(i) + " 0 0\r\n";
    testing_support::WriteText("MIR1.MAP", map);
  }
  testing_support::ScratchDirectory dir_;
};

TEST_F(BatchBinaryTest, HidesTheDefaultsAndReportsInPlainLines) {
  // With no file options, the run uses the defaults shown in the expected lines.
  const auto run = RunBinary(MIRVAL_BINARY, {"+eBATCH"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(HasLine(run.output, "MIRVAL v3.0")) << run.output;
  EXPECT_TRUE(HasLine(run.output, "MIRVAL AutoStereogram")) << run.output;
  EXPECT_TRUE(HasLine(run.output, "Hiding: TORUS.BMP w/ PT1.BMP --> HIDDEN.BMP <-- MIR1.MAP")) << run.output;
  EXPECT_TRUE(HasLine(run.output, "Hidden: TORUS.BMP w/ PT1.BMP -> HIDDEN.BMP <- MIR1.MAP")) << run.output;
  EXPECT_TRUE(HasLine(run.output, "Back in the System...")) << run.output;
  // A short output shows that the row progress is not printed as one line per row.
  EXPECT_LT(testing_support::Lines(run.output).size(), 15u) << "the row count must not flood:\n" << run.output;
  const Bytes file = testing_support::ReadBytes("HIDDEN.BMP");
  // 1078 is the 54-byte header plus 256 four-byte palette entries. A 40-pixel row is already a
  // multiple of 4, so the rows carry no padding.
  ASSERT_EQ(file.size(), 1078u + 40u * 30u);
  // Palette entries start at 54 and hold 4 bytes each in blue, green, red order, so 54 + 4*200 + 2
  // is entry 200's red, which the map set to 200.
  EXPECT_EQ(file[54 + 4 * 200 + 2], 200);  // red of entry 200 from the map
}

TEST_F(BatchBinaryTest, OptionsNameFilesInAnyCase) {
  testing_support::WriteText("My.Map", "4 8 12\r\n");
  // The values arrive in mixed case, and the output names are expected upper-cased.
  const auto run = RunBinary(MIRVAL_BINARY, {"+eBATCH", "+iTORUS.bmp", "+ppt1.BMP", "+oout.bmp", "+z2",
                                             "+vINVERT", "+asymm", "+mmy.map"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(HasLine(run.output, "Hidden: TORUS.BMP w/ PT1.BMP -> OUT.BMP <- MY.MAP")) << run.output;
  const Bytes file = testing_support::ReadBytes("OUT.BMP");
  ASSERT_EQ(file.size(), 1078u + 40u * 30u);
  // The one-line map "4 8 12" gives entry 0 as red 4, green 8, blue 12, stored as 12, 8, 4, 0.
  EXPECT_EQ(Bytes(file.begin() + 54, file.begin() + 58), (Bytes{12, 8, 4, 0}));
}

TEST_F(BatchBinaryTest, MissingDepthMapHidesNothingAndSaysSo) {
  const auto run = RunBinary(MIRVAL_BINARY, {"+eBATCH", "+iNONE.BMP"});
  EXPECT_EQ(run.exitCode, 2) << run.output;
  EXPECT_NE(run.output.find("Necessary File Missing -- Check CURRENT FILE SETTINGS"), std::string::npos)
      << run.output;
  EXPECT_EQ(run.output.find("Hidden:"), std::string::npos) << run.output;
  EXPECT_TRUE(HasLine(run.output, "Back in the System...")) << run.output;
  EXPECT_FALSE(testing_support::Exists("HIDDEN.BMP"));
}

TEST_F(BatchBinaryTest, RefusedDepthMapKeepsTheOldOutputAndFails) {
  Bytes lying = testing_support::ReadBytes("torus.bmp");
  lying.pop_back();
  // The header still gives 2278 bytes (1078 + 1200), while the file now holds 2277.
  testing_support::WriteBytes("torus.bmp", lying);
  // A pre-existing output lets the test prove that a refused run leaves it untouched.
  testing_support::WriteText("HIDDEN.BMP", "precious");
  const auto run = RunBinary(MIRVAL_BINARY, {"+eBATCH"});
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("TORUS.BMP is 2277 bytes long but its header says 2278"), std::string::npos)
      << run.output;
  EXPECT_EQ(testing_support::ReadBytes("HIDDEN.BMP"), (Bytes{'p', 'r', 'e', 'c', 'i', 'o', 'u', 's'}));
}

TEST_F(BatchBinaryTest, FileErrorsEndWithTheRuntimeError) {
  struct Case {
    std::vector<std::string> arguments;
    const char* line;
    int code;
  };
  testing_support::WriteText("BAD.MAP", "1 2 x3\r\n");
  // In each case the exit code equals the runtime error number in the expected line.
  const Case cases[] = {
      {{"+eBATCH", "+oNODIR/X.BMP"}, "Runtime error 3 at Rewrite(NODIR/X.BMP).", 3},
      {{"+eBATCH", "+mBAD.MAP"}, "Runtime error 106 at Read(BAD.MAP).", 106},
  };
  for (const Case& c : cases) {
    const auto run = RunBinary(MIRVAL_BINARY, c.arguments);
    EXPECT_EQ(run.exitCode, c.code) << run.output;
    EXPECT_TRUE(HasLine(run.output, c.line)) << run.output;
  }
}

TEST_F(BatchBinaryTest, UsageScreenAndUnknownModes) {
  auto run = RunBinary(MIRVAL_BINARY, {"?"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(HasLine(run.output, "Usage: mirval30 [Option(s)]")) << run.output;
  EXPECT_TRUE(HasLine(run.output, "Default : +iTORUS.BMP +pPT1.BMP +cMIR1.MAP +oHIDDEN.BMP")) << run.output;
  EXPECT_TRUE(HasLine(run.output, "How to use MIRVAL, see MIRVAL.DOC")) << run.output;

  // An unknown execute mode hides nothing, but it still ends normally with exit code 0.
  run = RunBinary(MIRVAL_BINARY, {"+eNEITHER"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(HasLine(run.output, "Back in the System...")) << run.output;
  EXPECT_EQ(run.output.find("Hidden:"), std::string::npos);
}

}  // namespace
