// DOS-style files on a Linux file system: case-insensitive names in the current
// directory, the null device "NUL", and the program's runtime error for every
// failed operation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// DOS and file-layer error numbers; they are also the program's exit codes.
enum DosError : int {
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kDiskReadError = 100,
  kDiskWriteError = 101,
  kFileNotOpen = 103,
  kInvalidNumericFormat = 106,
};

// A failed file operation. The entry point restores the terminal, writes
// "Runtime error <code> at <place>." and exits with <code>.
struct RuntimeError {
  int code;
  std::string place;
};

// Throws RuntimeError{code, operation + "(" + fileName + ")"}.
[[noreturn]] void RaiseRuntimeError(int code, std::string_view operation,
                                    std::string_view fileName);

// True for the DOS null device name (any letter case).
bool IsNullDevice(std::string_view name);

// The path of an existing directory entry whose name equals `name` without
// regard to letter case (exact spelling preferred); empty when none exists.
// The folders of a directory part are the user's: each is taken as typed
// where it exists, else found without regard to letter case.
std::string ResolveExistingPath(std::string_view name);

// The existing folder that `directory` names, found as ResolveExistingPath
// finds folders; empty when there is none.
std::string ResolveDirectory(std::string_view directory);

// A binary file, read and written in blocks. "NUL" reads as an empty file and
// swallows writes. Every failure raises the runtime error.
//
// A file created by Rewrite is written beside the file it replaces, under a
// temporary name in the same folder, and takes that file's place at Close.
// Until then the old file stays as it was; a file never closed (an error, an
// exception, the end of the program by a key or a signal) is removed and
// leaves the old one untouched. While it is being written, opening its name
// for reading reads what has been written so far.
class DosFile {
 public:
  DosFile() = default;
  ~DosFile();  // closes quietly; a file being written is dropped
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;

  // Opens an existing file for reading. 2 when it does not exist.
  void Reset(std::string_view name);
  // Creates the file for reading and writing: the new version of an
  // existing one found case-insensitively, or a new file with the upper-case
  // name. 3 when the folder does not exist, 5 when the file or the folder
  // may not be written.
  void Rewrite(std::string_view name);
  // Closes; a file made by Rewrite goes to the disk and replaces the old one
  // (101 when that fails, and the old file stays).
  void Close();

  // Reads exactly `count` bytes; 100 when the file ends first.
  void BlockRead(void* buffer, size_t count);
  // Reads up to `count` bytes and returns how many arrived; never an error at
  // the end of the file.
  size_t BlockReadSome(void* buffer, size_t count);
  // Writes `count` bytes; 101 when they cannot all be written.
  void BlockWrite(const void* buffer, size_t count);

  void Seek(int64_t position);  // any position, also past the end
  int64_t FilePos() const;
  int64_t FileSize() const;
  bool Eof() const;  // position at or past the length

  bool IsOpen() const { return open_; }
  const std::string& Name() const { return name_; }

 private:
  void Open(std::string_view name, bool writing);
  void RequireOpen(std::string_view operation) const;
  size_t ReadDirect(uint8_t* buffer, size_t count, int64_t position);

  int fd_ = -1;
  int replacementSlot_ = -1;  // a file made by Rewrite, until Close puts it in place
  bool open_ = false;
  bool null_ = false;
  int64_t position_ = 0;
  int64_t size_ = 0;  // kept up to date by our own writes
  std::string name_;
  // Small reads (RLE pairs, headers) are served from a read-ahead buffer so
  // that they do not cost one system call each.
  std::vector<uint8_t> readAhead_;
  int64_t readAheadStart_ = 0;
  size_t readAheadLength_ = 0;
};

// A text file read character by character (Ctrl-Z or the physical end is the
// end of the file) or written line by line with CR LF line ends. Rewrite and
// Close replace a file as DosFile's do.
class DosTextFile {
 public:
  DosTextFile() = default;
  ~DosTextFile();
  DosTextFile(const DosTextFile&) = delete;
  DosTextFile& operator=(const DosTextFile&) = delete;

  void Reset(std::string_view name);    // open for reading
  void Rewrite(std::string_view name);  // create for writing
  void Close();

  // Reading.
  bool Eof();       // physical end, or Ctrl-Z at the current position
  int PeekChar();   // the next character, or -1 at the end
  int ReadChar();   // consumes it; -1 at the end
  void SkipLine();  // up to and including the next line end (CR LF, LF or CR)

  // Writing.
  void Write(std::string_view text);
  void WriteLn(std::string_view text = {});

  const std::string& Name() const { return name_; }

 private:
  void Open(std::string_view name, bool writing);

  std::FILE* file_ = nullptr;
  int replacementSlot_ = -1;
  bool null_ = false;
  bool writing_ = false;
  std::string name_;
};

// Directory search: regular files of the current directory (or of the
// directory part of `mask`) whose names match the mask with * and ?, letter
// case ignored, upper-case names without the directory part, in name order.
std::vector<std::string> FindFiles(std::string_view mask);

// DOS wildcard match of an upper-cased 8.3-style name against a mask.
bool MatchesMask(std::string_view name, std::string_view mask);

// Free bytes on the file system of the current directory; -1 on failure.
int64_t DiskFree();

}  // namespace platform
