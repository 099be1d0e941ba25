// The program in a real terminal (tmux on a private socket): the colour map
// generator from the main menu, then the Info listing of the map it wrote.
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

#include "test_support.h"
#include "tmux_program.h"

namespace {

using testing_support::TmuxProgram;

std::vector<std::string> FileLines(const std::string& name) {
  const std::vector<uint8_t> bytes = testing_support::ReadBytes(name);
  std::vector<std::string> lines;
  std::string line;
  for (uint8_t byte : bytes) {
    if (byte == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (byte != '\r') {
      line += static_cast<char>(byte);
    }
  }
  return lines;
}

// The listing text of entry i of a map line "r g b".
std::string ListingText(int i, const std::string& mapLine) {
  int red = -1;
  int green = -1;
  int blue = -1;
  std::sscanf(mapLine.c_str(), "%d %d %d", &red, &green, &blue);
  char text[64];
  std::snprintf(text, sizeof text, "Col#:%3d  R:%3d G:%3d B:%3d", i, red, green, blue);
  return text;
}

TEST(ColorMapEndToEnd, GeneratedMapBecomesTheCurrentMapAndItsListing) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  testing_support::ScratchDirectory scratch;
  for (const char* name : {"TORUS.BMP", "PT1.BMP", "MIR1.MAP"}) {
    std::filesystem::copy_file(std::filesystem::path(MIRVAL_SAMPLES_DIR) / name, scratch.Path() / name);
  }
  TmuxProgram program("colormap", scratch.Path(), MIRVAL_BINARY);
  ASSERT_TRUE(program.WaitForText("Color Map: MIR1.MAP")) << program.Screen();

  // Generate, Color Map: the 256-colour list, 640 x 480.
  program.Type("g");
  ASSERT_TRUE(program.WaitForText("Generate Standard Files:")) << program.Screen();
  program.Type("c");
  ASSERT_TRUE(program.WaitForText("<Enter> Default SVGA256")) << program.Screen();
  program.Press("Enter");
  ASSERT_TRUE(program.WaitForText("<Enter> Default Mode (d)")) << program.Screen();
  program.Type("c");
  // A randomized palette of spread 3, then the end of the palette commands:
  // the map is written before the last key.
  program.Type("3");
  program.Type("q");
  ASSERT_TRUE(TmuxProgram::WaitUntil([] { return FileLines("MIRVAL.MAP").size() == 256; }))
      << program.Screen();
  const std::vector<std::string> map = FileLines("MIRVAL.MAP");
  program.Type(" ");
  ASSERT_TRUE(program.WaitForText("Color Map: MIRVAL.MAP")) << program.Screen();

  // Info, Color Map: the first page lists entries 0 to 97 of the new map.
  program.Type("i");
  ASSERT_TRUE(program.WaitForText("Information about File:")) << program.Screen();
  program.Type("c");
  ASSERT_TRUE(program.WaitForText(ListingText(0, map[0]))) << program.Screen();
  const std::string page = program.Screen();
  EXPECT_NE(page.find(ListingText(48, map[48])), std::string::npos) << page;
  EXPECT_NE(page.find(ListingText(97, map[97])), std::string::npos) << page;
  program.Type(" ");
  ASSERT_TRUE(program.WaitForText(ListingText(98, map[98]))) << program.Screen();
  program.Type(" ");
  ASSERT_TRUE(program.WaitForText(ListingText(255, map[255]))) << program.Screen();
  program.Type(" ");
  ASSERT_TRUE(program.WaitForText("Color Map: MIRVAL.MAP")) << program.Screen();

  program.Type("q");
  ASSERT_TRUE(TmuxProgram::WaitUntil([] { return !FileLines("EXIT.TXT").empty(); })) << program.Screen();
  EXPECT_EQ(FileLines("EXIT.TXT"), std::vector<std::string>{"0"});
}

}  // namespace
