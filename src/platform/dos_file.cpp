#include "platform/dos_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/dos_file_internal.h"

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

std::string ResolveDirectory(std::string_view directory) {
  const std::string typed(directory);
  if (IsDirectory(typed)) return typed;
  // Component by component: each one as typed where that exists, else an
  // entry of the same name in another letter case.
  std::string current = typed.starts_with('/') ? "/" : ".";
  size_t start = 0;
  while (start <= typed.size()) {
    size_t end = typed.find('/', start);
    if (end == std::string::npos) end = typed.size();
    const std::string component = typed.substr(start, end - start);
    start = end + 1;
    if (component.empty()) continue;
    const std::string exact = JoinPath(current, component);
    if (IsDirectory(exact)) {
      current = exact;
      continue;
    }
    if (component == "." || component == "..") return {};
    DIR* dir = ::opendir(current.c_str());
    if (dir == nullptr) return {};
    const std::string wanted = UpperCase(component);
    std::vector<std::string> matches;
    while (const dirent* entry = ::readdir(dir)) {
      if (UpperCase(entry->d_name) == wanted && IsDirectory(JoinPath(current, entry->d_name))) {
        matches.emplace_back(entry->d_name);
      }
    }
    ::closedir(dir);
    if (matches.empty()) return {};
    std::sort(matches.begin(), matches.end());
    current = JoinPath(current, matches.front());
  }
  return current;
}

std::string ResolveExistingPath(std::string_view name) {
  std::string typedDirectory;
  std::string leaf;
  SplitPath(name, typedDirectory, leaf);
  if (leaf.empty()) return {};
  const std::string directory = ResolveDirectory(typedDirectory);
  if (directory.empty()) return {};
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

// The path to create: an existing file of that name in any letter case, or a
// new upper-case name; 3 when the directory does not exist, 5 for a directory.
std::string PathToCreate(std::string_view name) {
  std::string path = ResolveExistingPath(name);
  if (path.empty()) {
    std::string typedDirectory;
    std::string leaf;
    SplitPath(name, typedDirectory, leaf);
    const std::string directory = ResolveDirectory(typedDirectory);
    if (directory.empty()) RaiseRuntimeError(kPathNotFound, "Rewrite", name);
    path = JoinPath(directory, UpperCase(leaf));
  }
  if (IsDirectory(path)) RaiseRuntimeError(kAccessDenied, "Rewrite", name);
  return path;
}

// --- Writing beside, then replacing -------------------------------------------
//
// A file being written lives under a temporary name in the folder of the file
// it replaces, and takes that file's place only when it is closed complete.
// The slots below name the files being written, so that a signal handler can
// remove them (plain characters and a flag: async-signal-safe) and so that
// the program can read back what it is writing under the final name.

constexpr int kReplacementSlots = 16;

struct ReplacementSlot {
  volatile std::sig_atomic_t used;
  char target[PATH_MAX];     // the absolute path of the file to replace
  char temporary[PATH_MAX];  // where the new contents are written meanwhile
};

ReplacementSlot g_replacements[kReplacementSlots];

// The absolute path of the file that a new version of `path` replaces: a
// symbolic link is followed to the file it names, so the link stays.
std::string ReplacedFile(const std::string& path) {
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) != nullptr) return resolved;
  std::string directory;
  std::string leaf;
  SplitPath(path, directory, leaf);
  if (::realpath(directory.c_str(), resolved) == nullptr) return {};
  return JoinPath(resolved, leaf);
}

// The temporary that stands for `name` while it is being written, or nullptr.
const char* TemporaryFor(std::string_view name) {
  bool anyUsed = false;
  for (const ReplacementSlot& slot : g_replacements) anyUsed = anyUsed || slot.used;
  if (!anyUsed) return nullptr;
  std::string path = ResolveExistingPath(name);
  if (path.empty()) {
    std::string typedDirectory;
    std::string leaf;
    SplitPath(name, typedDirectory, leaf);
    const std::string directory = ResolveDirectory(typedDirectory);
    if (directory.empty() || leaf.empty()) return nullptr;
    path = JoinPath(directory, UpperCase(leaf));
  }
  const std::string target = ReplacedFile(path);
  for (const ReplacementSlot& slot : g_replacements) {
    if (slot.used && target == slot.target) return slot.temporary;
  }
  return nullptr;
}

// Creates the temporary for a new version of `name` and returns its
// descriptor (open for reading and writing); `slotIndex` is set to where it
// is noted, and only when it is.
int BeginReplacement(std::string_view name, int& slotIndex) {
  const std::string target = ReplacedFile(PathToCreate(name));
  if (target.empty() || target.size() >= PATH_MAX - 32) RaiseRuntimeError(kPathNotFound, "Rewrite", name);
  struct stat old {};
  const bool replacing = ::stat(target.c_str(), &old) == 0;
  // A file the user may not write stays as it is, as when it was written
  // in place.
  if (replacing && ::access(target.c_str(), W_OK) != 0) RaiseRuntimeError(ErrorForErrno(errno), "Rewrite", name);

  int freeSlot = -1;
  for (int i = 0; i < kReplacementSlots && freeSlot < 0; ++i) {
    if (!g_replacements[i].used) freeSlot = i;
  }
  if (freeSlot < 0) RaiseRuntimeError(kTooManyOpenFiles, "Rewrite", name);

  std::string directory;
  std::string leaf;
  SplitPath(target, directory, leaf);
  static std::atomic<unsigned> counter{0};
  // A hidden name that no mask for pictures or colour maps matches, short
  // enough for the file system whatever the length of the name it stands for.
  std::string prefix = ".";
  prefix.append(leaf, 0, 200);
  prefix += '.';
  prefix += std::to_string(::getpid());
  prefix += '-';
  int fd = -1;
  std::string temporary;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = JoinPath(directory, prefix + std::to_string(counter++) + ".tmp");
    fd = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) RaiseRuntimeError(ErrorForErrno(errno), "Rewrite", name);
  if (replacing) (void)::fchmod(fd, old.st_mode & 07777);  // the new version keeps the old one's access

  ReplacementSlot& slot = g_replacements[freeSlot];
  std::memcpy(slot.target, target.c_str(), target.size() + 1);
  std::memcpy(slot.temporary, temporary.c_str(), temporary.size() + 1);
  std::atomic_signal_fence(std::memory_order_seq_cst);  // the names before the flag, for the handler
  slot.used = 1;
  slotIndex = freeSlot;
  return fd;
}

// Removes the temporary: the file it would have replaced stays as it was.
void AbandonReplacement(int slotIndex) {
  ReplacementSlot& slot = g_replacements[slotIndex];
  ::unlink(slot.temporary);
  slot.used = 0;
}

// Puts the complete temporary, already flushed to the disk and closed, in
// the place of the file it replaces.
void CommitReplacement(int slotIndex, std::string_view name) {
  ReplacementSlot& slot = g_replacements[slotIndex];
  if (::rename(slot.temporary, slot.target) != 0) {
    AbandonReplacement(slotIndex);
    RaiseRuntimeError(kDiskWriteError, "Close", name);
  }
  slot.used = 0;
  // The new directory entry to the disk as well.
  std::string directory;
  std::string leaf;
  SplitPath(slot.target, directory, leaf);
  const int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    (void)::fsync(dirFd);
    ::close(dirFd);
  }
}

// The path of an existing file to open for reading, or the runtime error:
// 2 when the directory exists but the file does not, 3 when the directory
// does not, 5 for a directory. A file this program is writing reads as what
// has been written so far.
std::string PathToOpen(std::string_view name) {
  if (const char* temporary = TemporaryFor(name)) return temporary;
  const std::string path = ResolveExistingPath(name);
  if (path.empty()) {
    std::string directory;
    std::string leaf;
    SplitPath(name, directory, leaf);
    RaiseRuntimeError(ResolveDirectory(directory).empty() ? kPathNotFound : kFileNotFound, "Reset", name);
  }
  if (IsDirectory(path)) RaiseRuntimeError(kAccessDenied, "Reset", name);
  return path;
}

}  // namespace

namespace detail {

void RemoveUnfinishedFilesFromSignal() {
  for (ReplacementSlot& slot : g_replacements) {
    if (slot.used) {
      ::unlink(slot.temporary);
      slot.used = 0;
    }
  }
}

}  // namespace detail

// --- DosFile -----------------------------------------------------------------

DosFile::~DosFile() {
  if (fd_ >= 0) ::close(fd_);
  if (replacementSlot_ >= 0) AbandonReplacement(replacementSlot_);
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
  if (writing) {
    fd_ = BeginReplacement(name, replacementSlot_);
  } else {
    fd_ = ::open(PathToOpen(name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) RaiseRuntimeError(ErrorForErrno(errno), "Reset", name);
    struct stat info {};
    if (::fstat(fd_, &info) != 0) RaiseRuntimeError(kDiskReadError, "Reset", name);
    size_ = static_cast<int64_t>(info.st_size);
  }
  null_ = false;
  open_ = true;
}

void DosFile::Close() {
  RequireOpen("Close");
  open_ = false;
  if (fd_ < 0) return;
  const int fd = std::exchange(fd_, -1);
  const int slot = std::exchange(replacementSlot_, -1);
  // A new file goes to the disk before it takes the old one's place.
  bool written = slot < 0 || ::fsync(fd) == 0;
  written = ::close(fd) == 0 && written;
  if (!written) {
    if (slot >= 0) AbandonReplacement(slot);
    RaiseRuntimeError(kDiskWriteError, "Close", name_);
  }
  if (slot >= 0) CommitReplacement(slot, name_);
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
  if (replacementSlot_ >= 0) AbandonReplacement(replacementSlot_);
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
  if (writing) {
    const int fd = BeginReplacement(name, replacementSlot_);
    file_ = ::fdopen(fd, "wb");
    if (file_ == nullptr) {
      const int error = errno;
      ::close(fd);
      AbandonReplacement(std::exchange(replacementSlot_, -1));
      RaiseRuntimeError(ErrorForErrno(error), "Rewrite", name);
    }
  } else {
    file_ = std::fopen(PathToOpen(name).c_str(), "rbe");
    if (file_ == nullptr) RaiseRuntimeError(ErrorForErrno(errno), "Reset", name);
  }
}

void DosTextFile::Close() {
  if (null_) {
    null_ = false;
    return;
  }
  if (file_ == nullptr) RaiseRuntimeError(kFileNotOpen, "Close", name_);
  std::FILE* file = std::exchange(file_, nullptr);
  const int slot = std::exchange(replacementSlot_, -1);
  bool written = true;
  if (writing_) {
    written = std::fflush(file) == 0 && std::ferror(file) == 0;
    // A new file goes to the disk before it takes the old one's place.
    if (slot >= 0) written = ::fsync(::fileno(file)) == 0 && written;
  }
  written = std::fclose(file) == 0 && written;
  if (writing_ && !written) {
    if (slot >= 0) AbandonReplacement(slot);
    RaiseRuntimeError(kDiskWriteError, "Close", name_);
  }
  if (slot >= 0) CommitReplacement(slot, name_);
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
  std::string typedDirectory;
  std::string leafMask;
  SplitPath(mask, typedDirectory, leafMask);
  std::vector<std::string> names;
  if (leafMask.empty()) return names;
  const std::string directory = ResolveDirectory(typedDirectory);
  if (directory.empty()) return names;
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
