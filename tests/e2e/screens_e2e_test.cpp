// The text screens in a real terminal (tmux on a private socket): text in the
// palette's colours where the terminal has 24-bit colour, and screens taller
// than the terminal shown in pages, after asking the terminal to grow.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"
#include "tmux_program.h"

namespace {

using testing_support::TmuxProgram;

struct Rgb {
  int red = -1, green = -1, blue = -1;  // -1: not a 24-bit colour
  bool operator==(const Rgb&) const = default;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The 24-bit foreground of `column` (from 1) in a line captured with its SGR
// codes, as tmux writes them.
Rgb ForegroundAt(const std::string& line, int column) {
  Rgb colour;
  int at = 0;
  for (size_t i = 0; i < line.size();) {
    if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
      const size_t end = line.find_first_of("ABCDEFGHJKSTfmhl", i + 2);
      if (end == std::string::npos) break;
      if (line[end] == 'm') {
        std::vector<int> n;
        std::istringstream parameters(line.substr(i + 2, end - i - 2));
        for (std::string part; std::getline(parameters, part, ';');) n.push_back(part.empty() ? 0 : std::stoi(part));
        if (n.empty()) n.push_back(0);
        for (size_t k = 0; k < n.size(); ++k) {
          if (n[k] == 0 || n[k] == 39) {
            colour = Rgb{};
          } else if ((n[k] == 38 || n[k] == 48) && k + 4 < n.size() && n[k + 1] == 2) {
            if (n[k] == 38) colour = Rgb{n[k + 2], n[k + 3], n[k + 4]};
            k += 4;
          } else if ((n[k] >= 30 && n[k] <= 37) || (n[k] >= 90 && n[k] <= 97)) {
            colour = Rgb{};
          }
        }
      }
      i = end + 1;
      continue;
    }
    if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80 && ++at == column) return colour;
    ++i;
  }
  return Rgb{};
}

class ScreensEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    for (const char* name : {"TORUS.BMP", "PT1.BMP", "MIR1.MAP"}) {
      std::filesystem::copy_file(std::filesystem::path(MIRVAL_SAMPLES_DIR) / name, scratch_.Path() / name);
    }
  }
  // The screen's line `line` (from 1), without its colours.
  static std::string Line(TmuxProgram& program, int line) {
    const std::vector<std::string> lines = Lines(program.Screen());
    return line <= static_cast<int>(lines.size()) ? lines[line - 1] : std::string();
  }
  static bool WaitForLine(TmuxProgram& program, int line, const std::string& text) {
    return TmuxProgram::WaitUntil([&] { return Line(program, line) == text; });
  }
  static bool WaitForColour(TmuxProgram& program, int line, int column, Rgb colour) {
    return TmuxProgram::WaitUntil([&] {
      const std::vector<std::string> lines = Lines(program.ScreenWithColours());
      return line <= static_cast<int>(lines.size()) && ForegroundAt(lines[line - 1], column) == colour;
    });
  }
  static void EndProgram(TmuxProgram& program) {
    program.Type("q");
    ASSERT_TRUE(TmuxProgram::WaitUntil([] { return std::filesystem::exists("EXIT.TXT"); })) << program.Screen();
  }
  testing_support::ScratchDirectory scratch_;
};

constexpr char kColourKey[] = "01234567890123456789012345678901234567890123456789012345678901234567890123456789";

TEST_F(ScreensEndToEnd, TextDisplayInTheDacsColoursFollowsEveryPaletteCommand) {
  TmuxProgram program("truecolour", scratch_.Path(), MIRVAL_BINARY, 80, 50, "COLORTERM=truecolor");
  ASSERT_TRUE(program.WaitForText("Color Map: MIR1.MAP")) << program.Screen();
  EXPECT_TRUE(WaitForColour(program, 1, 1, {85, 85, 255})) << "the title in colour 9, register 57";

  program.Type("d");
  ASSERT_TRUE(program.WaitForText("Display File On-Screen:")) << program.Screen();
  program.Type("i");
  ASSERT_TRUE(program.WaitForText("(T)     TextDisplay")) << program.Screen();
  program.Type("t");
  ASSERT_TRUE(WaitForLine(program, 1, kColourKey)) << program.Screen();
  // The colour key: line 1 starts with colour 1 (register 1), line 50 with
  // colour 9 (register 57); the text palette's blue and light blue.
  struct Step {
    const char* key;
    Rgb line1;
    Rgb line50;
  };
  const Step steps[] = {
      {"", {0, 0, 170}, {85, 85, 255}},
      {"h", {0, 0, 0}, {56, 56, 56}},        // grey ramp: register r is r div 4
      {"v", {4, 4, 4}, {231, 231, 231}},     // varied: register r < 64 is (r, r, r)
      {"i", {251, 251, 251}, {24, 24, 24}},  // inverse: 63 - r
  };
  for (const Step& step : steps) {
    program.Type(step.key);
    EXPECT_TRUE(WaitForColour(program, 1, 1, step.line1)) << "after \"" << step.key << "\"\n"
                                                             << program.ScreenWithColours();
    EXPECT_TRUE(WaitForColour(program, 50, 1, step.line50)) << "after \"" << step.key << "\"";
  }
  // Back in the menu, the text palette again.
  program.Type("q");
  ASSERT_TRUE(program.WaitForText("Color Map: MIR1.MAP")) << program.Screen();
  EXPECT_TRUE(WaitForColour(program, 1, 1, {85, 85, 255}));
  EndProgram(program);
}

TEST_F(ScreensEndToEnd, ReportsInA25LineTerminalShowEveryRowInPagesTopFirst) {
  TmuxProgram program("pages", scratch_.Path(), MIRVAL_BINARY, 80, 25);
  ASSERT_TRUE(program.WaitForText("Color Map: MIR1.MAP")) << program.Screen();

  // Info on the depth map: the headers fit, with no notice.
  program.Type("i");
  ASSERT_TRUE(program.WaitForText("Select a file:")) << program.Screen();
  program.Type("i");
  ASSERT_TRUE(program.WaitForText("Palette Col# RGB Values to Follow:")) << program.Screen();
  EXPECT_EQ(Line(program, 1), "Information about File: TORUS.BMP 800x600x256");
  EXPECT_EQ(program.Screen().find("Rows "), std::string::npos) << program.Screen();
  EXPECT_EQ(program.Screen().find("smaller"), std::string::npos) << program.Screen();

  // The colour table: 49 rows a page, shown 24 at a time.
  struct Page {
    const char* notice;
    const char* firstEntry;  // on line 1
    const char* lastEntry;   // on line 24
  };
  const Page pages[] = {
      {"Rows 1-24 of 49. Any key: rows 25-48.", "Col#:  0", "Col#: 23"},
      {"Rows 25-48 of 49. Any key: rows 26-49. PgUp: back.", "Col#: 24", "Col#: 47"},
      {"Rows 26-49 of 49. PgUp: rows above.", "Col#: 25", "Col#: 48"},
  };
  for (const Page& page : pages) {
    program.Type(" ");
    ASSERT_TRUE(WaitForLine(program, 25, page.notice)) << program.Screen();
    EXPECT_EQ(Line(program, 1).rfind(page.firstEntry, 0), 0u) << program.Screen();
    EXPECT_EQ(Line(program, 24).rfind(page.lastEntry, 0), 0u) << program.Screen();
  }
  program.Press("PageUp");
  ASSERT_TRUE(WaitForLine(program, 25, "Rows 25-48 of 49. PgUp/PgDn: other rows.")) << program.Screen();
  // Everything seen: Q reaches the report and ends it.
  program.Type("q");
  ASSERT_TRUE(program.WaitForText("Color Map: MIR1.MAP")) << program.Screen();

  // Info on the colour map: 256 entries on three listing pages; the first key
  // after each one's last terminal page turns the listing page.
  program.Type("i");
  ASSERT_TRUE(program.WaitForText("Select a file:")) << program.Screen();
  program.Type("c");
  ASSERT_TRUE(WaitForLine(program, 25, "Rows 1-24 of 49. Any key: rows 25-48.")) << program.Screen();
  program.Type("  ");
  ASSERT_TRUE(WaitForLine(program, 25, "Rows 26-49 of 49. PgUp: rows above.")) << program.Screen();
  program.Type(" ");
  ASSERT_TRUE(program.WaitForText("Col#: 98")) << program.Screen();
  EXPECT_EQ(Line(program, 25), "Rows 1-24 of 49. Any key: rows 25-48.");
  program.Type("   ");
  ASSERT_TRUE(program.WaitForText("Col#:196")) << program.Screen();
  EXPECT_NE(program.Screen().find("Col#:255"), std::string::npos) << "the last entry, on row 11";
  program.Type("  ");
  ASSERT_TRUE(WaitForLine(program, 25, "Rows 26-49 of 49. PgUp: rows above.")) << program.Screen();
  program.Type(" ");
  ASSERT_TRUE(program.WaitForText("Color Map: MIR1.MAP")) << program.Screen();
  EndProgram(program);
}

TEST_F(ScreensEndToEnd, TextDisplayAsksTheTerminalToGrowAndIsWholeOnceItDoes) {
  TmuxProgram program("grow", scratch_.Path(), MIRVAL_BINARY, 80, 25);
  ASSERT_TRUE(program.WaitForText("Color Map: MIR1.MAP")) << program.Screen();
  const std::filesystem::path output = scratch_.Path() / "OUTPUT.BIN";
  program.CopyOutputTo(output);
  program.Type("d");
  ASSERT_TRUE(program.WaitForText("Display File On-Screen:")) << program.Screen();
  program.Type("i");
  ASSERT_TRUE(program.WaitForText("(T)     TextDisplay")) << program.Screen();
  program.Type("t");
  ASSERT_TRUE(WaitForLine(program, 25, "Rows 1-24 of 50. Any key: rows 25-48.")) << program.Screen();
  EXPECT_EQ(Line(program, 1), kColourKey) << "the top first";
  // tmux does not grow when asked; an xterm would.
  ASSERT_TRUE(TmuxProgram::WaitUntil([&] {
    const std::vector<uint8_t> bytes = testing_support::ReadBytes(output.string());
    return std::string(bytes.begin(), bytes.end()).find("\x1b[8;50;80t") != std::string::npos;
  })) << "no request to grow to 80 x 50";

  // Grown by hand: the whole screen, no notice, and the next key is the
  // palette command's (Q ends them).
  program.Resize(80, 50);
  ASSERT_TRUE(WaitForLine(program, 50, std::string(kColourKey, 70))) << program.Screen();
  EXPECT_EQ(program.Screen().find("Rows "), std::string::npos) << program.Screen();
  program.Type("q");
  ASSERT_TRUE(program.WaitForText("Color Map: MIR1.MAP")) << program.Screen();
  EndProgram(program);
}

}  // namespace
