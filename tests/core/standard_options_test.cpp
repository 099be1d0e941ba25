// --help and --version through the real binary: plain text on standard
// output, exit code 0, and nothing else run.
#include <gtest/gtest.h>

#include <filesystem>

#include "run_binary.h"
#include "test_support.h"

namespace {

using testing_support::HasLine;
using testing_support::Lines;
using testing_support::RunBinary;

const std::string kVersion = "MIRVAL 3.0\n";

TEST(StandardOptions, AnswerOnStandardOutputAndRunNothingElse) {
  testing_support::ScratchDirectory dir;
  // With the default files present, a batch run would write HIDDEN.BMP.
  for (const char* sample : {"TORUS.BMP", "PT1.BMP", "MIR1.MAP"}) {
    std::filesystem::copy_file(std::filesystem::path(MIRVAL_SAMPLES_DIR) / sample, sample);
  }
  struct Case {
    std::vector<std::string> arguments;
    bool version;  // the version line, else the usage
    const char* what;
  };
  const Case cases[] = {
      {{"--version"}, true, "the version alone"},
      {{"+eBATCH", "--version"}, true, "wins over a batch run"},
      {{"--version", "--help"}, true, "the first of the two counts"},
      {{"--help"}, false, "the usage"},
      {{"?", "--help", "+eBATCH"}, false, "wins over the usage screen and a batch run"},
  };
  for (const Case& c : cases) {
    const auto run = RunBinary(MIRVAL_BINARY, c.arguments);
    EXPECT_EQ(run.exitCode, 0) << c.what << "\n" << run.output;
    if (c.version) {
      EXPECT_EQ(run.output, kVersion) << c.what;
    } else {
      for (const char* line : {"MIRVAL v3.0", "Usage: mirval30 [Option(s)]", "+c<ColorMapName (*.MAP)>",
                               "+v<ViewStyle (NORMAL,INVERT)>", "--help -- This text", "--version -- The version",
                               "Default : +iTORUS.BMP +pPT1.BMP +cMIR1.MAP +oHIDDEN.BMP"}) {
        EXPECT_TRUE(HasLine(run.output, line)) << c.what << ": " << line << "\n" << run.output;
      }
      EXPECT_EQ(Lines(run.output).back(), "How to use MIRVAL, see MIRVAL.DOC or the manual page mirval30(1)");
      // Plain text: no terminal codes, no wait for a key, no closing line.
      EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << c.what;
      EXPECT_FALSE(HasLine(run.output, "Help Information:")) << c.what;
      EXPECT_FALSE(HasLine(run.output, "Back in the System...")) << c.what;
    }
    EXPECT_FALSE(testing_support::Exists("HIDDEN.BMP")) << c.what << ": nothing was hidden";
  }
}

}  // namespace
