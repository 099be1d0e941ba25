// The floor a hiding run is measured against: read the depth map row by row
// and write a file of the output's size through a one-row buffer, as plainly
// as possible, and put it on the disk before it counts as written, as the
// program does with every file it completes. Usage: plain_copy <input BMP>
// <output file>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: plain_copy <input BMP> <output file>\n");
    return 2;
  }
  const int in = ::open(argv[1], O_RDONLY);
  const int out = ::open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || out < 0) return 1;
  uint8_t header[1078];
  if (::read(in, header, sizeof header) != static_cast<ssize_t>(sizeof header)) return 1;
  const auto u32 = [&](int at) {
    return static_cast<uint32_t>(header[at] | (header[at + 1] << 8) | (header[at + 2] << 16) |
                                 (static_cast<uint32_t>(header[at + 3]) << 24));
  };
  const uint32_t width = u32(18);
  const uint32_t height = u32(22);
  const size_t stride = (width + 3) / 4 * 4;
  if (::write(out, header, sizeof header) != static_cast<ssize_t>(sizeof header)) return 1;
  std::vector<uint8_t> row(stride);
  for (uint32_t r = 0; r < height; ++r) {
    if (::read(in, row.data(), stride) != static_cast<ssize_t>(stride)) return 1;
    if (::write(out, row.data(), stride) != static_cast<ssize_t>(stride)) return 1;
  }
  ::close(in);
  if (::fsync(out) != 0) return 1;
  return ::close(out) == 0 ? 0 : 1;
}
