// A batch run in a real terminal (tmux on a private socket): a key typed on
// the terminal stops the hide and leaves a valid shorter picture, and what a
// run that did not finish says stays on the terminal after it ends.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bmp_builder.h"
#include "test_support.h"
#include "tmux_program.h"

namespace {

using testing_support::TmuxProgram;
using Bytes = std::vector<uint8_t>;

uint32_t U32(const Bytes& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

std::string ExitCode() {
  const Bytes text = testing_support::ReadBytes("RC.TXT");
  return std::string(text.begin(), text.end());
}

// The program with `arguments`, started once GO exists, so that keys can be
// typed into the terminal before it reads them. Its exit code lands in
// RC.TXT, and the terminal stays open with what it left there.
std::filesystem::path StartScript(const std::string& arguments) {
  const std::filesystem::path script = std::filesystem::current_path() / "start.sh";
  std::ofstream(script) << "#!/bin/sh\nwhile [ ! -f GO ]; do sleep 0.05; done\n'" << MIRVAL_BINARY << "' "
                        << arguments << "\necho $? > RC.TXT\nexec sleep 600\n";
  ::chmod(script.c_str(), 0755);
  return script;
}

TEST(BatchEndToEnd, AKeyTypedOnTheTerminalStopsTheHideWithAValidShorterPicture) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  testing_support::ScratchDirectory scratch;
  constexpr int kWidth = 40;
  constexpr int kHeight = 3000;
  testing_support::WriteBytes("TORUS.BMP", testing_support::MakeBmp8(std::vector<Bytes>(kHeight, Bytes(kWidth, 3))));
  testing_support::WriteBytes("PT1.BMP", testing_support::MakeBmp8({{1, 2, 3, 4, 5, 6, 7, 8}}));
  testing_support::WriteText("MIR1.MAP", "");
  TmuxProgram program("batch-key", scratch.Path(), StartScript("+eBATCH +oOUT.BMP"));
  program.Type("x");
  testing_support::WriteText("GO", "");

  ASSERT_TRUE(TmuxProgram::WaitUntil([] { return !ExitCode().empty(); })) << program.Screen();
  EXPECT_EQ(ExitCode(), "1\n") << program.Screen();
  const std::string screen = program.Screen();
  const std::string said = "Stopped by a key: ";
  const size_t at = screen.find(said);
  ASSERT_NE(at, std::string::npos) << screen;
  const int rows = std::atoi(screen.c_str() + at + said.size());
  EXPECT_NE(screen.find(" of 3000 rows written to OUT.BMP"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("Hidden:"), std::string::npos) << screen;
  ASSERT_GE(rows, 1);
  ASSERT_LT(rows, kHeight);

  // Every size in the header agrees with the rows the file holds.
  const Bytes file = testing_support::ReadBytes("OUT.BMP");
  const uint32_t stride = kWidth;
  ASSERT_EQ(file.size(), 1078 + rows * stride);
  EXPECT_EQ(U32(file, 2), file.size()) << "bfSize";
  EXPECT_EQ(U32(file, 22), static_cast<uint32_t>(rows)) << "biHeight";
  EXPECT_EQ(U32(file, 34), rows * stride) << "biSizeImage";
  // And a standard reader takes it.
  if (std::system("command -v identify >/dev/null 2>&1") == 0) {
    EXPECT_EQ(testing_support::CommandOutput("identify -format '%w %h' OUT.BMP 2>&1"),
              std::to_string(kWidth) + " " + std::to_string(rows));
  }
}

TEST(BatchEndToEnd, WhyARunWasRefusedStaysOnTheTerminal) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  testing_support::ScratchDirectory scratch;
  testing_support::WriteBytes("TORUS.BMP", testing_support::MakeBmp8(std::vector<Bytes>(4, Bytes(8, 0))));
  testing_support::WriteBytes("PT1.BMP", testing_support::MakeBmp8({{1, 2, 3, 4, 5, 6, 7, 8}}));
  testing_support::WriteText("MIR1.MAP", "4 8 12\r\n");
  TmuxProgram program("batch-refused", scratch.Path(), StartScript("+eBATCH +oMIR1.MAP"));
  testing_support::WriteText("GO", "");
  ASSERT_TRUE(TmuxProgram::WaitUntil([] { return !ExitCode().empty(); })) << program.Screen();
  EXPECT_EQ(ExitCode(), "1\n");
  EXPECT_NE(program.Screen().find("The output MIR1.MAP would overwrite the colour map"), std::string::npos)
      << program.Screen();
  EXPECT_EQ(testing_support::ReadBytes("MIR1.MAP"), (Bytes{'4', ' ', '8', ' ', '1', '2', '\r', '\n'}));
}

}  // namespace
