/*
 * Checks DosFile, DosTextFile and the path helpers inside a scratch directory, working with
 * relative names. Names resolve without regard to case, new names are created upper-case, and
 * failures raise RuntimeError carrying DOS error numbers. A rewritten file takes the old one's
 * place only on Close; until then the program reads its own new bytes while the disk keeps the old
 * ones. ErrorCodeOf turns a raised error into its number, and FilesHere lists the current
 * directory so that a test can check no extra file is left beside the real ones.
 */
#include "platform/dos_file.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <filesystem>

#include "platform/keyboard.h"
#include "platform/platform.h"

#include "test_support.h"

namespace {

using platform::DosFile;
using platform::DosTextFile;
using platform::RaiseRuntimeError;
using platform::RuntimeError;
using testing_support::ScratchDirectory;

// Returns the code of a RuntimeError the action raises, or 0 when it returns normally; other
// exceptions pass on.
int ErrorCodeOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const RuntimeError& error) {
    return error.code;
  }
  return 0;
}

// Reset finds a file under any case, and Rewrite of a new name creates it upper-case. Rewrite
// under a different case truncates the file under its existing spelling.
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
  // Each case sets up its files and folder first, so that only the named condition fails, and is
  // checked by the error number alone.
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

// BlockReadSome returns how many bytes came, here 2 from position 3 of a 5-byte file. Seeking past
// the end is accepted and then reads 0 bytes.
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

// NUL names no file under any case: writes vanish, no file is made, and reads see an empty file
// already at its end.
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
  // Each ReadChar takes the first character of a line. SkipLine passes CR LF, LF and a lone CR
  // alike, and Ctrl-Z ends the file before the 5.
  while (!file.Eof()) {
    seen += static_cast<char>(file.ReadChar());
    file.SkipLine();
  }
  EXPECT_EQ(seen, "1234");

  DosTextFile out;
  out.Rewrite("OUT.MAP");
  out.WriteLn("252 0 128");
  out.Close();
  // The 9 characters plus a two-byte line end make 11.
  EXPECT_EQ(testing_support::ReadBytes("OUT.MAP").size(), 11u);
}

TEST(DirectorySearch, MasksMatchCaseInsensitivelyInNameOrderRegularFilesOnly) {
  ScratchDirectory dir;
  for (const char* name : {"torus.bmp", "PT1.BMP", "pt2.bmp", "MIR1.MAP", "notes.txt"}) {
    testing_support::WriteBytes(name, {0});
  }
  std::filesystem::create_directory("PTDIR.BMP");
  using V = std::vector<std::string>;
  // Only regular files match, so the directory PTDIR.BMP is not listed. Names come back upper-case
  // and sorted, ? matches one character, and a mask in a missing folder finds nothing.
  EXPECT_EQ(platform::FindFiles("*.BMP"), (V{"PT1.BMP", "PT2.BMP", "TORUS.BMP"}));
  EXPECT_EQ(platform::FindFiles("PT*.BMP"), (V{"PT1.BMP", "PT2.BMP"}));
  EXPECT_EQ(platform::FindFiles("pt?.bmp"), (V{"PT1.BMP", "PT2.BMP"}));
  EXPECT_EQ(platform::FindFiles("*.map"), (V{"MIR1.MAP"}));
  EXPECT_EQ(platform::FindFiles("TORUS.BMP"), (V{"TORUS.BMP"}));
  EXPECT_TRUE(platform::FindFiles("X*.BMP").empty());
  EXPECT_TRUE(platform::FindFiles("missing/*.BMP").empty());
}

std::string ReadText(const std::string& name) {
  const std::vector<uint8_t> bytes = testing_support::ReadBytes(name);
  return std::string(bytes.begin(), bytes.end());
}

std::string UpperCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The names in the current directory, hidden ones included, in order.
std::vector<std::string> FilesHere() {
  std::vector<std::string> names;
  // directory_iterator lists every entry except . and .., and the sort makes comparisons
  // independent of the order the file system returns.
  for (const auto& entry : std::filesystem::directory_iterator(".")) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Only Close puts the new version in place. A writer dropped by its destructor, by a RuntimeError
// or by a ProgramExit leaves the old content and no other file in the directory.
TEST(DosFile, ANewVersionTakesTheOldOnesPlaceOnlyWhenClosed) {
  ScratchDirectory dir;
  using Bytes = std::vector<uint8_t>;
  struct Case {
    const char* what;
    std::function<void()> write;  // writes "new" over OLD.BMP or OLD.MAP, or fails to
    bool replaced;
  };
  const Case cases[] = {
      {"closed", [] { DosFile f; f.Rewrite("old.bmp"); f.BlockWrite("new", 3); f.Close(); }, true},
      {"text closed", [] { DosTextFile f; f.Rewrite("old.map"); f.Write("new"); f.Close(); }, true},
      {"never closed", [] { DosFile f; f.Rewrite("old.bmp"); f.BlockWrite("new", 3); }, false},
      {"text never closed", [] { DosTextFile f; f.Rewrite("old.map"); f.Write("new"); }, false},
      {"an error half-way", [] {
         DosFile f;
         f.Rewrite("OLD.BMP");
         f.BlockWrite("new", 3);
         RaiseRuntimeError(101, "BlockWrite", "OLD.BMP");
       }, false},
      {"the program ended by a key", [] {
         DosTextFile f;
         f.Rewrite("OLD.MAP");
         f.WriteLn("new");
         throw platform::ProgramExit{130};
       }, false},
  };
  for (const Case& c : cases) {
    // Both files are recreated for each case so that every case starts alike, and OLD.BMP is given
    // mode 0640 to check that the new version keeps it.
    testing_support::WriteText("OLD.BMP", "old");
    testing_support::WriteText("OLD.MAP", "old");
    ::chmod("OLD.BMP", 0640);
    try {
      c.write();
    } catch (const RuntimeError&) {
    } catch (const platform::ProgramExit&) {
    }
    // Each case writes only one of the two files, so a change to either one counts as replaced.
    const bool replaced = testing_support::ReadBytes("OLD.BMP") == Bytes{'n', 'e', 'w'} ||
                          testing_support::ReadBytes("OLD.MAP") == Bytes{'n', 'e', 'w'};
    EXPECT_EQ(replaced, c.replaced) << c.what;
    EXPECT_EQ(FilesHere(), (std::vector<std::string>{"OLD.BMP", "OLD.MAP"})) << c.what << ": nothing beside";
    struct stat info {};
    ::stat("OLD.BMP", &info);
    EXPECT_EQ(info.st_mode & 0777, 0640u) << c.what << ": the new version keeps the old one's access";
  }
}

TEST(DosFile, AFileBeingWrittenReadsBackUnderItsNameAndStaysInvisibleOutside) {
  ScratchDirectory dir;
  testing_support::WriteText("PIC.BMP", "old");
  DosFile out;
  // Until Close the disk keeps the old content, yet a Reset in the same program reads what the
  // open writer wrote. The same holds for a new file that is not yet on disk.
  out.Rewrite("pic.bmp");
  out.BlockWrite("new!", 4);
  EXPECT_EQ(ReadText("PIC.BMP"), "old") << "other programs see the old file";
  DosFile back;
  back.Reset("PIC.BMP");
  char bytes[4] = {};
  back.BlockRead(bytes, 4);
  EXPECT_EQ(std::string(bytes, 4), "new!") << "the program reads what it wrote";
  back.Close();
  // A new file too, before it exists on the disk under its name.
  DosFile fresh;
  fresh.Rewrite("fresh.bmp");
  fresh.BlockWrite("x", 1);
  back.Reset("Fresh.Bmp");
  EXPECT_EQ(back.FileSize(), 1);
  back.Close();
  EXPECT_FALSE(testing_support::Exists("FRESH.BMP"));
  // Closing fresh and then out shows that FRESH.BMP appears only on its own Close, and that
  // PIC.BMP takes the new bytes only on its own Close.
  fresh.Close();
  out.Close();
  EXPECT_EQ(ReadText("PIC.BMP"), "new!");
  EXPECT_EQ(FilesHere(), (std::vector<std::string>{"FRESH.BMP", "PIC.BMP"}));
}

TEST(DosFile, ASignalThatEndsTheProgramLeavesNoHalfFile) {
  // In a child process with the program's signal handlers: a second SIGTERM
  // or a SIGQUIT ends it at once, in the handler; a first SIGTERM ends it at
  // the next console operation, through the destructors.
  ScratchDirectory dir;
  for (int signal : {SIGQUIT, SIGTERM}) {
    testing_support::WriteText("OUT.BMP", "old");
    const pid_t pid = ::fork();
    // The child starts the platform itself and leaves through _exit with the program's code, so
    // its exit status carries the outcome to the parent.
    if (pid == 0) {
      // No terminal for the child: plain lines, keys from an empty input.
      const int devNull = ::open("/dev/null", O_RDWR);
      ::dup2(devNull, 0);
      ::dup2(devNull, 1);
      try {
        platform::StartPlatform();
        DosFile out;
        out.Rewrite("OUT.BMP");
        out.BlockWrite("half", 4);
        ::raise(signal);
        // For SIGTERM, this console operation is where the program ends, through ProgramExit and
        // the destructors. The expected old content shows that neither run reaches Close.
        platform::KeyPressed();
        out.Close();
        ::_exit(0);
      } catch (const platform::ProgramExit& exit) {
        ::_exit(exit.code);
      }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << signal;
    // The exit code is 128 plus the signal number, and OUT.BMP keeps its old content with no
    // half-written file beside it.
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
    EXPECT_EQ(ReadText("OUT.BMP"), "old") << signal;
    EXPECT_EQ(FilesHere(), (std::vector<std::string>{"OUT.BMP"})) << signal;
  }
}

TEST(DosFile, FoldersAreTheUsersAndFoundWithoutRegardToCase) {
  ScratchDirectory dir;
  // Folder names resolve without regard to case, and the exact spelling wins when two folders
  // differ only in case. The file name itself is created upper-case.
  std::filesystem::create_directories("pictures/Old");
  std::filesystem::create_directories("Both");
  std::filesystem::create_directories("BOTH");
  // Names as the command line gives them, upper-cased whole.
  DosFile out;
  out.Rewrite("PICTURES/OLD/ABS.BMP");
  out.Close();
  EXPECT_TRUE(testing_support::Exists("pictures/Old/ABS.BMP"));
  // An absolute path upper-cased as a whole still finds the scratch directory's folders.
  const std::string absolute = UpperCase(dir.Path().string() + "/pictures/new.bmp");
  out.Rewrite(absolute);
  out.Close();
  EXPECT_TRUE(testing_support::Exists("pictures/NEW.BMP"));
  out.Rewrite("Both/X.BMP");
  out.Close();
  EXPECT_TRUE(testing_support::Exists("Both/X.BMP")) << "the exact spelling first";
  // ResolveExistingPath gives the actual spelling of an existing path and an empty string when
  // none exists. ABS.BMP lies in pictures/Old, not in pictures.
  EXPECT_EQ(platform::ResolveExistingPath("pictures/abs.bmp"), "");
  EXPECT_EQ(platform::ResolveExistingPath("PICTURES/OLD/abs.bmp"), "pictures/Old/ABS.BMP");
  EXPECT_EQ(platform::FindFiles("PICTURES/*.BMP"), (std::vector<std::string>{"NEW.BMP"}));
  DosFile in;
  in.Reset(absolute);
  in.Close();
  // A missing folder raises 3, and a missing file in a folder that exists raises 2.
  EXPECT_EQ(ErrorCodeOf([] { DosFile f; f.Rewrite("NOWHERE/X.BMP"); }), 3);
  EXPECT_EQ(ErrorCodeOf([] { DosFile f; f.Reset("PICTURES/NONE.BMP"); }), 2);
}

// DiskFree only has to report more than 0.
TEST(DiskFree, ReportsSomeSpace) { EXPECT_GT(platform::DiskFree(), 0); }

}  // namespace
