#include "platform/dos_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// Splits "dir/NAME" into the directory to search ("." when none) and the name.
void SplitPath(std::string_view path, std::string& directory, std::string& name) {
  const size_t slash = path.rfind('/');
  const std::string_view dirPart =
      slash == std::string_view::npos ? std::string_view(".")
                                      : (slash == 0 ? std::string_view("/") : path.substr(0, slash));
  directory.assign(dirPart.data(), dirPart.size());
  const std::string_view leaf = slash == std::string_view::npos ? path : path.substr(slash + 1);
  name.assign(leaf.data(), leaf.size());
}

std::string JoinPath(const std::string& directory, const std::string& name) {
  if (directory == ".") return name;
  if (directory == "/") return "/" + name;
  return directory + "/" + name;
}

bool IsDirectory(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The DOS error number for a failed open or create.
int ErrorForErrno(int error) {
  switch (error) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    default:
      return kAccessDenied;
  }
}

}  // namespace

void RaiseRuntimeError(int code, std::string_view operation, std::string_view fileName) {
  std::string place(operation);
  if (!fileName.empty()) {
    place += "(";
    place += fileName;
    place += ")";
  }
  throw RuntimeError{code, std::move(place)};
}

bool IsNullDevice(std::string_view name) { return UpperCase(name) == "NUL"; }

std::string ResolveExistingPath(std::string_view name) {
  std::string directory;
  std::string leaf;
  SplitPath(name, directory, leaf);
  if (leaf.empty()) return {};
  if (::access(JoinPath(directory, leaf).c_str(), F_OK) == 0) return JoinPath(directory, leaf);
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return {};
  const std::string wanted = UpperCase(leaf);
  std::vector<std::string> matches;
  while (const dirent* entry = ::readdir(dir)) {
    if (UpperCase(entry->d_name) == wanted) matches.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  if (matches.empty()) return {};
  std::sort(matches.begin(), matches.end());
  return JoinPath(directory, matches.front());
}

namespace {

// The path of an existing file to open for reading, or the runtime error:
// 2 when the directory exists but the file does not, 3 when the directory
// does not, 5 for a directory.
std::string PathToOpen(std::string_view name) {
  const std::string path = ResolveExistingPath(name);
  if (path.empty()) {
    std::string directory;
    std::string leaf;
    SplitPath(name, directory, leaf);
    RaiseRuntimeError(IsDirectory(directory) ? kFileNotFound : kPathNotFound, "Reset", name);
  }
  if (IsDirectory(path)) RaiseRuntimeError(kAccessDenied, "Reset", name);
  return path;
}

// The path to create: an existing file of that name in any letter case, or a
// new upper-case name; 3 when the directory does not exist, 5 for a directory.
std::string PathToCreate(std::string_view name) {
  std::string path = ResolveExistingPath(name);
  if (path.empty()) {
    std::string directory;
    std::string leaf;
    SplitPath(name, directory, leaf);
    if (!IsDirectory(directory)) RaiseRuntimeError(kPathNotFound, "Rewrite", name);
    path = JoinPath(directory, UpperCase(leaf));
  }
  if (IsDirectory(path)) RaiseRuntimeError(kAccessDenied, "Rewrite", name);
  return path;
}

}  // namespace

// --- DosFile -----------------------------------------------------------------

DosFile::~DosFile() {
  if (fd_ >= 0) ::close(fd_);
}

void DosFile::Reset(std::string_view name) { Open(name, false); }

void DosFile::Rewrite(std::string_view name) { Open(name, true); }

void DosFile::Open(std::string_view name, bool writing) {
  if (open_) Close();
  name_ = std::string(name);
  position_ = 0;
  size_ = 0;
  readAheadLength_ = 0;
  if (IsNullDevice(name)) {
    null_ = true;
    open_ = true;
    return;
  }
  const char* operation = writing ? "Rewrite" : "Reset";
  const std::string path = writing ? PathToCreate(name) : PathToOpen(name);
  fd_ = writing ? ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)
                : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) RaiseRuntimeError(ErrorForErrno(errno), operation, name);
  if (!writing) {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) RaiseRuntimeError(kDiskReadError, operation, name);
    size_ = static_cast<int64_t>(info.st_size);
  }
  null_ = false;
  open_ = true;
}

void DosFile::Close() {
  RequireOpen("Close");
  open_ = false;
  if (fd_ >= 0) {
    const int result = ::close(fd_);
    fd_ = -1;
    if (result != 0) RaiseRuntimeError(kDiskWriteError, "Close", name_);
  }
}

void DosFile::RequireOpen(std::string_view operation) const {
  if (!open_) RaiseRuntimeError(kFileNotOpen, operation, name_);
}

size_t DosFile::ReadDirect(uint8_t* bytes, size_t count, int64_t position) {
  size_t done = 0;
  while (done < count) {
    const ssize_t got = ::pread(fd_, bytes + done, count - done, position + static_cast<int64_t>(done));
    if (got < 0) {
      if (errno == EINTR) continue;
      RaiseRuntimeError(kDiskReadError, "BlockRead", name_);
    }
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return done;
}

size_t DosFile::BlockReadSome(void* buffer, size_t count) {
  RequireOpen("BlockRead");
  if (null_ || count == 0) return 0;
  auto* bytes = static_cast<uint8_t*>(buffer);
  constexpr size_t kReadAheadBytes = 64 * 1024;
  size_t done = 0;
  if (count >= kReadAheadBytes / 4) {
    done = ReadDirect(bytes, count, position_);
  } else {
    const bool inside = position_ >= readAheadStart_ &&
                        position_ + static_cast<int64_t>(count) <=
                            readAheadStart_ + static_cast<int64_t>(readAheadLength_);
    if (!inside) {
      readAhead_.resize(kReadAheadBytes);
      readAheadStart_ = position_;
      readAheadLength_ = ReadDirect(readAhead_.data(), kReadAheadBytes, position_);
    }
    const int64_t offset = position_ - readAheadStart_;
    const int64_t available = static_cast<int64_t>(readAheadLength_) - offset;
    done = static_cast<size_t>(std::clamp<int64_t>(available, 0, static_cast<int64_t>(count)));
    if (done > 0) std::memcpy(bytes, readAhead_.data() + offset, done);
  }
  position_ += static_cast<int64_t>(done);
  return done;
}

void DosFile::BlockRead(void* buffer, size_t count) {
  if (BlockReadSome(buffer, count) != count) RaiseRuntimeError(kDiskReadError, "BlockRead", name_);
}

void DosFile::BlockWrite(const void* buffer, size_t count) {
  RequireOpen("BlockWrite");
  if (null_ || count == 0) return;
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  size_t done = 0;
  while (done < count) {
    const ssize_t put = ::pwrite(fd_, bytes + done, count - done, position_ + static_cast<int64_t>(done));
    if (put < 0) {
      if (errno == EINTR) continue;
      RaiseRuntimeError(kDiskWriteError, "BlockWrite", name_);
    }
    if (put == 0) RaiseRuntimeError(kDiskWriteError, "BlockWrite", name_);
    done += static_cast<size_t>(put);
  }
  readAheadLength_ = 0;
  position_ += static_cast<int64_t>(done);
  size_ = std::max(size_, position_);
}

void DosFile::Seek(int64_t position) {
  RequireOpen("Seek");
  if (position < 0) RaiseRuntimeError(kDiskReadError, "Seek", name_);
  position_ = null_ ? 0 : position;
}

int64_t DosFile::FilePos() const {
  RequireOpen("FilePos");
  return position_;
}

int64_t DosFile::FileSize() const {
  RequireOpen("FileSize");
  return null_ ? 0 : size_;
}

bool DosFile::Eof() const {
  RequireOpen("Eof");
  return position_ >= FileSize();
}

// --- DosTextFile -------------------------------------------------------------

namespace {
constexpr int kCtrlZ = 26;
}

DosTextFile::~DosTextFile() {
  if (file_ != nullptr) std::fclose(file_);
}

void DosTextFile::Reset(std::string_view name) { Open(name, false); }

void DosTextFile::Rewrite(std::string_view name) { Open(name, true); }

void DosTextFile::Open(std::string_view name, bool writing) {
  if (file_ != nullptr || null_) Close();
  name_ = std::string(name);
  writing_ = writing;
  if (IsNullDevice(name)) {
    null_ = true;
    return;
  }
  const std::string path = writing ? PathToCreate(name) : PathToOpen(name);
  file_ = std::fopen(path.c_str(), writing ? "wbe" : "rbe");
  if (file_ == nullptr) RaiseRuntimeError(ErrorForErrno(errno), writing ? "Rewrite" : "Reset", name);
}

void DosTextFile::Close() {
  if (null_) {
    null_ = false;
    return;
  }
  if (file_ == nullptr) RaiseRuntimeError(kFileNotOpen, "Close", name_);
  const bool failed = std::ferror(file_) != 0;
  const int result = std::fclose(file_);
  file_ = nullptr;
  if (writing_ && (failed || result != 0)) RaiseRuntimeError(kDiskWriteError, "Close", name_);
}

int DosTextFile::PeekChar() {
  if (null_) return -1;
  if (file_ == nullptr || writing_) RaiseRuntimeError(kFileNotOpen, "Read", name_);
  const int c = std::fgetc(file_);
  if (c == EOF) {
    if (std::ferror(file_)) RaiseRuntimeError(kDiskReadError, "Read", name_);
    return -1;
  }
  std::ungetc(c, file_);
  return c;
}

bool DosTextFile::Eof() {
  const int c = PeekChar();
  return c < 0 || c == kCtrlZ;
}

int DosTextFile::ReadChar() {
  const int c = PeekChar();
  if (c >= 0) std::fgetc(file_);
  return c;
}

void DosTextFile::SkipLine() {
  while (!Eof()) {
    const int c = ReadChar();
    if (c == '\n') return;
    if (c == '\r') {
      if (PeekChar() == '\n') ReadChar();
      return;
    }
  }
}

void DosTextFile::Write(std::string_view text) {
  if (null_) return;
  if (file_ == nullptr || !writing_) RaiseRuntimeError(kFileNotOpen, "Write", name_);
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), file_) != text.size()) {
    RaiseRuntimeError(kDiskWriteError, "Write", name_);
  }
}

void DosTextFile::WriteLn(std::string_view text) {
  Write(text);
  Write("\r\n");
}

// --- Directory search and free space ------------------------------------------

bool MatchesMask(std::string_view name, std::string_view mask) {
  const std::string upperName = UpperCase(name);
  const std::string upperMask = UpperCase(mask);
  if (upperMask == "*.*" || upperMask == "*") return true;
  // Iterative wildcard match with backtracking to the last star.
  size_t n = 0;
  size_t m = 0;
  size_t starMask = std::string::npos;
  size_t starName = 0;
  while (n < upperName.size()) {
    if (m < upperMask.size() && (upperMask[m] == '?' || upperMask[m] == upperName[n])) {
      ++n;
      ++m;
    } else if (m < upperMask.size() && upperMask[m] == '*') {
      starMask = m++;
      starName = n;
    } else if (starMask != std::string::npos) {
      m = starMask + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (m < upperMask.size() && upperMask[m] == '*') ++m;
  return m == upperMask.size();
}

std::vector<std::string> FindFiles(std::string_view mask) {
  std::string directory;
  std::string leafMask;
  SplitPath(mask, directory, leafMask);
  std::vector<std::string> names;
  if (leafMask.empty()) return names;
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string leaf = entry->d_name;
    if (leaf == "." || leaf == "..") continue;
    if (!MatchesMask(leaf, leafMask)) continue;
    if (!IsRegularFile(JoinPath(directory, leaf))) continue;
    names.push_back(UpperCase(leaf));
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

int64_t DiskFree() {
  struct statvfs info {};
  if (::statvfs(".", &info) != 0) return -1;
  return static_cast<int64_t>(info.f_bavail) * static_cast<int64_t>(info.f_frsize);
}

}  // namespace platform
