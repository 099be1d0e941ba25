// The binary's menu with standard input and output piped: plain lines, keys
// from the pipe, and at the end of the input the menu quits.
#include <gtest/gtest.h>

#include <filesystem>

#include "run_binary.h"
#include "test_support.h"

namespace {

using testing_support::HasLine;
using testing_support::Lines;
using testing_support::RunBinary;

class MenuPipedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* sample : {"TORUS.BMP", "PT1.BMP", "MIR1.MAP"}) {
      std::filesystem::copy_file(std::filesystem::path(MIRVAL_SAMPLES_DIR) / sample, sample);
    }
  }
  testing_support::ScratchDirectory dir_;
};

std::string LastLine(const std::string& output) {
  std::vector<std::string> lines = Lines(output);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines.empty() ? std::string() : lines.back();
}

TEST_F(MenuPipedTest, SettingsChangedAndQuit) {
  const auto result = RunBinary(MIRVAL_BINARY, {}, "z2.5\rvia2q");
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_TRUE(HasLine(result.output, "Input: TORUS.BMP                         (Z)-Scale Multiplier: 2.500"))
      << result.output;
  EXPECT_TRUE(HasLine(result.output, "Color Map: MIR1.MAP                      (V)iew Style: INVERT"));
  EXPECT_TRUE(HasLine(result.output, "Output: HIDDEN.BMP                       (A)lgo/Symmetry: SYMM-EC"));
  EXPECT_EQ(LastLine(result.output), "Back in the System...");
}

TEST_F(MenuPipedTest, TheEndOfTheInputQuits) {
  const char* inputs[] = {"", "c", "ci", "z", "?"};  // at the menu, the kind list, the chooser, a prompt, help
  for (const char* input : inputs) {
    const auto result = RunBinary(MIRVAL_BINARY, {}, input);
    EXPECT_EQ(result.exitCode, 0) << input << "\n" << result.output;
    EXPECT_EQ(LastLine(result.output), "Back in the System...") << input;
  }
}

}  // namespace
