// Display costs: showing a 1280 x 1024 8-bit picture (the row reader and the
// row drawing of ShowPictureFile, headless) and one step of a palette
// animation (one block write of the 256 entries). Prints the figures; nothing
// is asserted.
//
// Usage: display_bench [runs]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bmp/bmp_file.h"
#include "core/settings.h"
#include "display/file_display.h"
#include "display/palette_access.h"
#include "platform/dos_file.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/platform.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// A width x height 8-bit picture: stored row s holds (x xor s) mod 256.
void WritePicture(const std::string& name, int width, int height) {
  BmpFileHeader header;
  BmpInfoHeader info;
  const int stride = (width + 3) / 4 * 4;
  info.biWidth = width;
  info.biHeight = height;
  info.biSizeImage = static_cast<uint32_t>(stride) * height;
  header.bfSize = kPixelDataOffset + info.biSizeImage;
  InitBmpHeaders(header, info);
  platform::DosFile file;
  file.Rewrite(name);
  WriteBmpHeaders(file, header, info);
  BmpPalette table{};
  file.BlockWrite(table.data(), table.size());
  std::vector<uint8_t> row(stride);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) row[x] = static_cast<uint8_t>((x ^ y) & 255);
    file.BlockWrite(row.data(), row.size());
  }
  file.Close();
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  char pattern[] = "/tmp/mirval-display-bench-XXXXXX";
  const std::filesystem::path folder = ::mkdtemp(pattern);
  std::filesystem::current_path(folder);
  constexpr int kWidth = 1280;
  constexpr int kHeight = 1024;
  WritePicture("PICTURE.BMP", kWidth, kHeight);

  // Showing the picture: Enter twice picks 1280 x 1024 x 256. As from the
  // hiding, no palette command follows, so only the display is timed.
  double bestShow = 1e9;
  for (int run = 0; run < runs; ++run) {
    platform::StartHeadless("\r\r");
    platform::SetExhaustedInputCountsAsKey(false);  // no key stops the drawing
    Settings.DisplayFromHiding = true;
    const Clock::time_point start = Clock::now();
    ShowPictureFile("PICTURE.BMP", "NUL", "MENU");
    bestShow = std::min(bestShow, SecondsSince(start));
    // Stored row s is picture row height - 1 - s and holds x xor s.
    if (platform::GetMaxX() != kWidth - 1 || platform::GetPixel(1000, 0) != ((1000 ^ (kHeight - 1)) & 255) ||
        platform::GetPixel(1279, kHeight - 1) != (1279 & 255)) {
      std::fprintf(stderr, "the picture was not shown whole in 1280 x 1024\n");
      return 1;
    }
    platform::CloseGraph();
  }

  // One animation step: the whole palette written as one block.
  platform::StartHeadless();
  platform::InitGraph(platform::GraphicsDriver::kSvga256, 6);
  DacPalette palette;
  ReadDacBlock(0, 256, palette);
  constexpr int kSteps = 200000;
  double bestStep = 1e9;
  for (int run = 0; run < runs; ++run) {
    const Clock::time_point start = Clock::now();
    for (int step = 0; step < kSteps; ++step) {
      std::rotate(palette.begin(), palette.begin() + 3, palette.end());  // as the colour cycle does
      WriteDacBlock(0, 256, palette);
    }
    bestStep = std::min(bestStep, SecondsSince(start) / kSteps);
  }
  platform::CloseGraph();

  std::filesystem::current_path("/");
  std::filesystem::remove_all(folder);
  std::printf("Show a %dx%d 8-bit picture (headless, best of %d): %.1f ms, %.1f Mpx/s\n", kWidth, kHeight, runs,
              bestShow * 1e3, kWidth * kHeight / bestShow / 1e6);
  std::printf("Palette animation step (rotate + one 256-entry block write, best of %d): %.3f us, %.0f steps/s\n",
              runs, bestStep * 1e6, 1.0 / bestStep);
  return 0;
}
