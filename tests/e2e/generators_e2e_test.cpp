// The program in a real terminal (tmux on a private socket): a Torus drawn
// and saved from the main menu's Generate Input, then hidden with H; then a
// pattern from Generate Pattern.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/dac.h"
#include "test_support.h"
#include "tmux_program.h"

namespace {

using testing_support::TmuxProgram;

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

bool FileHasSize(const char* name, uintmax_t size) {
  std::error_code error;
  return std::filesystem::file_size(name, error) == size && !error;
}

// A file being written has that size. It is written beside the file it
// replaces, under a hidden name, and takes that file's place when closed,
// after the palette commands.
bool FileBeingWrittenHasSize(uintmax_t size) {
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    std::error_code error;
    if (entry.path().filename().string().starts_with(".") && entry.file_size(error) == size && !error) return true;
  }
  return false;
}

TEST(GeneratorsEndToEnd, TorusFromTheMenuThenHiddenThenAPattern) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  testing_support::ScratchDirectory scratch;
  for (const char* name : {"TORUS.BMP", "PT1.BMP", "MIR1.MAP"}) {
    std::filesystem::copy_file(std::filesystem::path(MIRVAL_SAMPLES_DIR) / name, scratch.Path() / name);
  }
  TmuxProgram program("generators", scratch.Path(), MIRVAL_BINARY);
  ASSERT_TRUE(program.WaitForText("Input: TORUS.BMP")) << program.Screen();

  // Generate, Input: the scene menu, the Torus.
  program.Type("g");
  ASSERT_TRUE(program.WaitForText("Generate Standard Files:")) << program.Screen();
  program.Type("i");
  ASSERT_TRUE(program.WaitForText("(Y)in-Yang        (G)rillWork")) << program.Screen();
  program.Type("t");
  // Enter at the three height questions.
  for (const char* prompt : {"Default=0:", "Large values may get clipped   Default=0:", "Default=Auto Select:"}) {
    ASSERT_TRUE(program.WaitForText(prompt)) << program.Screen();
    program.Press("Enter");
  }
  ASSERT_TRUE(program.WaitForText("800x600x256")) << program.Screen();
  ASSERT_TRUE(program.WaitForText("<Enter> Default SVGA256")) << program.Screen();
  program.Press("Enter");
  ASSERT_TRUE(program.WaitForText("<Enter> Default Mode (d)")) << program.Screen();
  program.Type("a");  // 320 x 200

  // The rows are in the file once the scene is drawn; then the palette
  // commands wait, and Q ends them. Only then is the file MIRVAL.BMP.
  ASSERT_TRUE(TmuxProgram::WaitUntil([] { return FileBeingWrittenHasSize(65078); })) << program.Screen();
  EXPECT_FALSE(testing_support::Exists("MIRVAL.BMP"));
  program.Type("q");
  ASSERT_TRUE(program.WaitForText("Input: MIRVAL.BMP")) << program.Screen();

  const std::vector<uint8_t> depthMap = testing_support::ReadBytes("MIRVAL.BMP");
  ASSERT_EQ(depthMap.size(), 65078u);
  EXPECT_EQ(U32(depthMap, 18), 320u);
  EXPECT_EQ(U32(depthMap, 22), 200u);
  // Row y = 99 through the centre (159, 99) is file row 100. a = 99 and
  // S = 319 / 30 = 10.633: the hole at the centre, the top of the tube at
  // d = 71 (u = 0.0101) at level 11, the rim at d = 99 at level 0 (B).
  const size_t centreRow = 1078 + 100 * 320;
  EXPECT_EQ(depthMap[centreRow + 159], 0);
  EXPECT_EQ(depthMap[centreRow + 159 + 71], 11);
  EXPECT_EQ(depthMap[centreRow + 159 - 71], 11);
  // Q left the palette as the mode opened it.
  const platform::DacRegisters& dac = platform::StartingPalette256();
  for (int i = 0; i < 256; ++i) {
    ASSERT_EQ(depthMap[54 + 4 * i], 4 * dac[3 * i + 2]) << "entry " << i;
    ASSERT_EQ(depthMap[56 + 4 * i], 4 * dac[3 * i]) << "entry " << i;
  }

  // H hides the new depth map into HIDDEN.BMP, as large as it.
  program.Type("h");
  bool answeredDisplay = false;
  ASSERT_TRUE(TmuxProgram::WaitUntil([&] {
    // Should the hiding ask for a screen first, the text display keeps it in
    // the terminal.
    if (!answeredDisplay && program.Screen().find("Best Display - Select as desired") != std::string::npos) {
      program.Type("t");
      answeredDisplay = true;
    }
    return FileBeingWrittenHasSize(65078);
  })) << program.Screen();
  program.Type("q");
  ASSERT_TRUE(program.WaitForText("Input: MIRVAL.BMP")) << program.Screen();
  const std::vector<uint8_t> hidden = testing_support::ReadBytes("HIDDEN.BMP");
  ASSERT_EQ(hidden.size(), 65078u);
  EXPECT_EQ(U32(hidden, 18), 320u);
  EXPECT_EQ(U32(hidden, 22), 200u);

  // Generate, Pattern: 30 x 10 vertical lines on the default screen; the
  // pattern becomes the current one with its width as the repeat scale.
  program.Type("g");
  ASSERT_TRUE(program.WaitForText("Generate Standard Files:")) << program.Screen();
  program.Type("p");
  ASSERT_TRUE(program.WaitForText("Select Width (Usually ScreenWidth/10 pixels)")) << program.Screen();
  program.Type("30");
  program.Press("Enter");
  ASSERT_TRUE(program.WaitForText("Select Height (Usually ScreenHeight pixels)")) << program.Screen();
  program.Type("10");
  program.Press("Enter");
  ASSERT_TRUE(program.WaitForText("(W)aves")) << program.Screen();
  program.Type("v");
  ASSERT_TRUE(program.WaitForText("<Enter> Default SVGA256")) << program.Screen();
  program.Press("Enter");
  ASSERT_TRUE(program.WaitForText("<Enter> Default Mode (a)")) << program.Screen();
  program.Press("Enter");
  ASSERT_TRUE(TmuxProgram::WaitUntil([] { return FileBeingWrittenHasSize(1398); })) << program.Screen();
  program.Type("q");
  ASSERT_TRUE(program.WaitForText("Pattern: PTMIRVAL.BMP")) << program.Screen();
  EXPECT_TRUE(FileHasSize("PTMIRVAL.BMP", 1398));
  EXPECT_TRUE(program.WaitForText("(R)epeat Scale: 30")) << program.Screen();

  program.Type("q");
  ASSERT_TRUE(TmuxProgram::WaitUntil([] { return !testing_support::ReadBytes("EXIT.TXT").empty(); }))
      << program.Screen();
  EXPECT_EQ(testing_support::ReadBytes("EXIT.TXT"), (std::vector<uint8_t>{'0', '\n'}));
}

}  // namespace
