// Writes the benchmark's inputs: a W x H 8-bit depth map of smooth overlapping
// domes (depths 0..60, as real depth maps have) and a 100 x 100 random-dot
// pattern. Usage: make_bench_inputs <directory> <width> <height>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// An 8-bit BMP with a grey colour table; rows are produced bottom row first.
template <typename PixelOf>
bool WriteBmp(const std::string& path, int width, int height, PixelOf pixelOf) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const uint32_t stride = (static_cast<uint32_t>(width) + 3) / 4 * 4;
  const uint32_t size = 1078 + stride * static_cast<uint32_t>(height);
  uint8_t header[1078] = {'B', 'M'};
  Put32(header + 2, size);
  Put32(header + 10, 1078);
  Put32(header + 14, 40);
  Put32(header + 18, static_cast<uint32_t>(width));
  Put32(header + 22, static_cast<uint32_t>(height));
  header[26] = 1;
  header[28] = 8;
  Put32(header + 34, stride * static_cast<uint32_t>(height));
  Put32(header + 46, 256);
  for (int i = 0; i < 256; ++i) header[54 + 4 * i] = header[55 + 4 * i] = header[56 + 4 * i] = static_cast<uint8_t>(i);
  std::fwrite(header, 1, sizeof header, file);
  std::vector<uint8_t> row(stride, 0);
  for (int r = 0; r < height; ++r) {
    const int y = height - 1 - r;
    for (int x = 0; x < width; ++x) row[static_cast<size_t>(x)] = pixelOf(x, y);
    std::fwrite(row.data(), 1, stride, file);
  }
  return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_bench_inputs <directory> <width> <height>\n");
    return 2;
  }
  const std::string dir = argv[1];
  const int width = std::atoi(argv[2]);
  const int height = std::atoi(argv[3]);
  const bool depthOk = WriteBmp(dir + "/DEPTH.BMP", width, height, [&](int x, int y) {
    // Domes on a grid, repeating every 600 pixels in both directions.
    const double dx = (x % 600) - 300.0;
    const double dy = (y % 600) - 300.0;
    const double v = 1.0 - (dx * dx + dy * dy) / (250.0 * 250.0);
    return static_cast<uint8_t>(v > 0 ? 60.0 * std::sqrt(v) : 0.0);
  });
  uint32_t seed = 12345;
  const bool patternOk = WriteBmp(dir + "/PATTERN.BMP", 100, 100, [&](int, int) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<uint8_t>(seed >> 24);
  });
  return depthOk && patternOk ? 0 : 1;
}
