#include "platform/dos_file.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

using platform::DosFile;
using platform::DosTextFile;
using platform::RuntimeError;
using testing_support::ScratchDirectory;

int ErrorCodeOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const RuntimeError& error) {
    return error.code;
  }
  return 0;
}

TEST(DosFile, NamesResolveWithoutRegardToCaseAndNewFilesAreUpperCase) {
  ScratchDirectory dir;
  testing_support::WriteBytes("torus.bmp", {1, 2, 3});
  DosFile file;
  file.Reset("TORUS.BMP");
  uint8_t bytes[3] = {};
  file.BlockRead(bytes, 3);
  EXPECT_EQ(bytes[2], 3);
  file.Close();

  DosFile out;
  out.Rewrite("hidden.bmp");
  out.BlockWrite("ab", 2);
  out.Close();
  EXPECT_TRUE(testing_support::Exists("HIDDEN.BMP"));
  EXPECT_FALSE(testing_support::Exists("hidden.bmp"));

  // Rewriting an existing file under another case replaces that file.
  out.Rewrite("Torus.Bmp");
  out.Close();
  EXPECT_TRUE(testing_support::Exists("torus.bmp"));
  EXPECT_FALSE(testing_support::Exists("TORUS.BMP"));
  EXPECT_TRUE(testing_support::ReadBytes("torus.bmp").empty());
}

TEST(DosFile, FailuresRaiseTheirDosNumbers) {
  ScratchDirectory dir;
  testing_support::WriteBytes("SHORT.BIN", {9, 9});
  std::filesystem::create_directory("SUB");
  struct Case {
    const char* what;
    std::function<void()> action;
    int code;
  };
  const Case cases[] = {
      {"missing file", [] { DosFile f; f.Reset("NOPE.BMP"); }, 2},
      {"missing directory", [] { DosFile f; f.Reset("nodir/X.BMP"); }, 3},
      {"create in missing directory", [] { DosFile f; f.Rewrite("nodir/X.BMP"); }, 3},
      {"directory opened as file", [] { DosFile f; f.Reset("SUB"); }, 5},
      {"read past the end", [] { DosFile f; f.Reset("SHORT.BIN"); uint8_t b[3]; f.BlockRead(b, 3); }, 100},
      {"not open", [] { DosFile f; uint8_t b; f.BlockRead(&b, 1); }, 103},
      {"text file missing", [] { DosTextFile f; f.Reset("none.map"); }, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorCodeOf(c.action), c.code) << c.what;
}

TEST(DosFile, PartialReadsSeekAndEof) {
  ScratchDirectory dir;
  testing_support::WriteBytes("DATA.BIN", {10, 11, 12, 13, 14});
  DosFile file;
  file.Reset("data.bin");
  EXPECT_EQ(file.FileSize(), 5);
  file.Seek(3);
  uint8_t bytes[4] = {0, 0, 0, 0};
  EXPECT_EQ(file.BlockReadSome(bytes, 4), 2u);
  EXPECT_EQ(bytes[0], 13);
  EXPECT_EQ(bytes[1], 14);
  EXPECT_TRUE(file.Eof());
  file.Seek(100);  // past the end is allowed, reads nothing
  EXPECT_EQ(file.BlockReadSome(bytes, 4), 0u);
  EXPECT_TRUE(file.Eof());
}

TEST(DosFile, NulReadsEmptyAndSwallowsWrites) {
  ScratchDirectory dir;
  DosFile file;
  file.Rewrite("NUL");
  file.BlockWrite("xyz", 3);
  file.Close();
  EXPECT_FALSE(testing_support::Exists("NUL"));
  file.Reset("nul");
  EXPECT_EQ(file.FileSize(), 0);
  EXPECT_TRUE(file.Eof());
  DosTextFile text;
  text.Reset("NUL");
  EXPECT_TRUE(text.Eof());
}

TEST(DosTextFile, CtrlZEndsTheFileAndAllLineEndsAreSkipped) {
  ScratchDirectory dir;
  testing_support::WriteText("A.MAP", "1\r\n2\n3\r4\x1a" "5");
  DosTextFile file;
  file.Reset("a.map");
  std::string seen;
  while (!file.Eof()) {
    seen += static_cast<char>(file.ReadChar());
    file.SkipLine();
  }
  EXPECT_EQ(seen, "1234");

  DosTextFile out;
  out.Rewrite("OUT.MAP");
  out.WriteLn("252 0 128");
  out.Close();
  EXPECT_EQ(testing_support::ReadBytes("OUT.MAP").size(), 11u);
}

TEST(DirectorySearch, MasksMatchCaseInsensitivelyInNameOrderRegularFilesOnly) {
  ScratchDirectory dir;
  for (const char* name : {"torus.bmp", "PT1.BMP", "pt2.bmp", "MIR1.MAP", "notes.txt"}) {
    testing_support::WriteBytes(name, {0});
  }
  std::filesystem::create_directory("PTDIR.BMP");
  using V = std::vector<std::string>;
  EXPECT_EQ(platform::FindFiles("*.BMP"), (V{"PT1.BMP", "PT2.BMP", "TORUS.BMP"}));
  EXPECT_EQ(platform::FindFiles("PT*.BMP"), (V{"PT1.BMP", "PT2.BMP"}));
  EXPECT_EQ(platform::FindFiles("pt?.bmp"), (V{"PT1.BMP", "PT2.BMP"}));
  EXPECT_EQ(platform::FindFiles("*.map"), (V{"MIR1.MAP"}));
  EXPECT_EQ(platform::FindFiles("TORUS.BMP"), (V{"TORUS.BMP"}));
  EXPECT_TRUE(platform::FindFiles("X*.BMP").empty());
  EXPECT_TRUE(platform::FindFiles("missing/*.BMP").empty());
}

TEST(DiskFree, ReportsSomeSpace) { EXPECT_GT(platform::DiskFree(), 0); }

}  // namespace
