// What a batch run leaves on the disk and says when it cannot finish, through
// the real binary with standard input and output on pipes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "bmp_builder.h"
#include "run_binary.h"
#include "test_support.h"

namespace {

using testing_support::HasLine;
using testing_support::ReadBytes;
using testing_support::RunBinary;
using testing_support::WriteBytes;
using testing_support::WriteText;
using Bytes = std::vector<uint8_t>;

constexpr size_t kWholeOutputBytes = 1078 + 40 * 30;

uint32_t U32(const Bytes& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// The names in a folder, hidden ones included, in order.
std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

class BatchOutputsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A 40 x 30 depth map, an 8-pixel pattern, a colour map.
    std::vector<Bytes> depth(30, Bytes(40, 0));
    for (int y = 10; y < 20; ++y) {
      for (int x = 15; x < 25; ++x) depth[y][x] = 2;
    }
    WriteBytes("TORUS.BMP", testing_support::MakeBmp8(depth));
    WriteBytes("PT1.BMP", testing_support::MakeBmp8(std::vector<Bytes>(4, {1, 2, 3, 4, 5, 6, 7, 8})));
    std::string map;
    for (int i = 0; i < 256; ++i) map += std::to_string(i) + " 0 0\r\n";
    WriteText("MIR1.MAP", map);
  }
  testing_support::ScratchDirectory dir_;
};

TEST_F(BatchOutputsTest, ARunThatCannotFinishKeepsTheOldFilesSaysWhyAndNeverClaimsSuccess) {
  // Two rows of RLE8 whose second moves down a row with a delta.
  testing_support::BmpFixture rle;
  rle.width = 4;
  rle.height = 2;
  rle.compression = 1;
  rle.pixelData = {4, 7, 0, 0, 0, 2, 0, 1, 0, 1};
  WriteBytes("BADRLE.BMP", testing_support::MakeBmp(rle));
  WriteText("BADTOK.MAP", "12 ab 7\r\n");
  testing_support::BmpFixture empty;
  empty.height = 1;  // 0 pixels wide, no pixel data
  WriteBytes("ZERO.BMP", testing_support::MakeBmp(empty));
  struct Case {
    std::vector<std::string> arguments;
    const char* kept;  // an existing file the run must leave as it was
    const char* line;  // what the run says
    int exitCode;
  };
  const Case cases[] = {
      {{"+iBADRLE.BMP", "+oOUT.BMP"}, "OUT.BMP", "This file needs to be uncompressed before running MIRVAL", 1},
      {{"+mBADTOK.MAP", "+oOUT.BMP"}, "OUT.BMP", "Runtime error 106 at Read(BADTOK.MAP).", 106},
      {{"+oMIR1.MAP"}, "MIR1.MAP", "The output MIR1.MAP would overwrite the colour map", 1},
      {{"+iZERO.BMP", "+oOUT.BMP"}, "OUT.BMP", "ZERO.BMP has no pixels (0 x 1)", 1},
      {{"+iNONE.BMP", "+oOUT.BMP"}, "OUT.BMP", "Necessary File Missing -- Check CURRENT FILE SETTINGS", 2},
  };
  for (const Case& c : cases) {
    std::filesystem::copy_file("TORUS.BMP", "OUT.BMP", std::filesystem::copy_options::overwrite_existing);
    const std::vector<std::string> before = FilesIn(".");
    const Bytes kept = ReadBytes(c.kept);
    std::vector<std::string> arguments = {"+eBATCH"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const auto run = RunBinary(MIRVAL_BINARY, arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    EXPECT_NE(run.output.find(c.line), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Hidden:"), std::string::npos) << "no hide was finished:\n" << run.output;
    EXPECT_TRUE(ReadBytes(c.kept) == kept) << c.line;
    EXPECT_EQ(FilesIn("."), before) << c.line << ": no half file beside";
    if (c.exitCode == 106) {
      // The colour map is read before any row is made: no row count shown.
      for (const std::string& line : testing_support::Lines(run.output)) {
        EXPECT_FALSE(line.ends_with("Lines to Process") && line[0] != ' ') << line;
      }
    }
  }
}

TEST_F(BatchOutputsTest, PipedInputNeverStopsTheHide) {
  for (const std::string input : {"\n", "x", "\x03q\x1b[A", "12345678901234567890"}) {
    std::filesystem::remove("HIDDEN.BMP");
    const auto run = RunBinary(MIRVAL_BINARY, {"+eBATCH"}, input);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(HasLine(run.output, "Hidden: TORUS.BMP w/ PT1.BMP -> HIDDEN.BMP <- MIR1.MAP")) << run.output;
    const Bytes file = ReadBytes("HIDDEN.BMP");
    ASSERT_EQ(file.size(), kWholeOutputBytes) << run.output;
    EXPECT_EQ(U32(file, 22), 30u);
  }
}

TEST_F(BatchOutputsTest, FoldersInNamesAreTheUsers) {
  // Option values arrive upper-cased; folders are found without regard to
  // case, the file's own name is made upper-case.
  std::filesystem::create_directories("pictures/In");
  std::filesystem::copy_file("TORUS.BMP", "pictures/In/depth.bmp");
  const std::string absolute = (dir_.Path() / "pictures" / "abs2.bmp").string();
  struct Case {
    std::vector<std::string> arguments;
    const char* made;
  };
  const Case cases[] = {
      {{"+opictures/abs.bmp"}, "pictures/ABS.BMP"},
      {{"+o" + absolute}, "pictures/ABS2.BMP"},
      {{"+ipictures/in/depth.bmp", "+opictures/in/out.bmp"}, "pictures/In/OUT.BMP"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"+eBATCH"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const auto run = RunBinary(MIRVAL_BINARY, arguments);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(ReadBytes(c.made).size(), kWholeOutputBytes) << c.made << "\n" << run.output;
  }
}

}  // namespace
