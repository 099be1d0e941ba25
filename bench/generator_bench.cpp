// Generator throughput: every scene and pattern style drawn on an in-memory
// screen, and the captures of MIRVAL.BMP and PTMIRVAL.BMP, best of several
// runs each. The keyboard is a silent pipe, as when the program reads keys
// from a terminal or a pipe, so every key poll costs what it costs there.
// The capture is compared with reading the same screen one GetPixel at a
// time, the slow path it avoids.
//
// Usage: generator_bench [runs]   (writes its files in a temporary directory)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "depthgen/depth_generator.h"
#include "depthgen/depth_map_file.h"
#include "patterngen/pattern_files.h"
#include "patterngen/pattern_styles.h"
#include "platform/dos_file.h"
#include "platform/graphics.h"
#include "platform/keyboard_internal.h"
#include "platform/platform.h"
#include "platform/random.h"

namespace {

using Clock = std::chrono::steady_clock;

int g_runs = 5;

// The shortest of g_runs runs, in milliseconds.
double BestMs(const std::function<void()>& prepare, const std::function<void()>& work) {
  double best = 1e300;
  for (int run = 0; run < g_runs; ++run) {
    prepare();
    const Clock::time_point start = Clock::now();
    work();
    best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  return best;
}

void OpenMode(int mode) { platform::InitGraph(platform::GraphicsDriver::kSvga256, mode); }

void BenchScenes(int mode, const char* keyboard) {
  OpenMode(mode);
  const int width = platform::GetMaxX() + 1;
  const int height = platform::GetMaxY() + 1;
  const double megapixels = width * static_cast<double>(height) / 1e6;
  HeightParameters parameters;
  ScaleHeightParameters(parameters, platform::GetMaxX());
  std::printf("\nScenes on %d x %d (%.2f Mpx), keyboard: %s\n%-6s %10s %10s\n", width, height, megapixels, keyboard,
              "scene", "ms", "Mpx/s");
  for (const char scene : std::string("TE*PQCWRGSYXD")) {
    const double ms = BestMs([&] { OpenMode(mode); }, [&] { DrawScene(scene, parameters); });
    std::printf("%-6c %10.1f %10.1f\n", scene, ms, megapixels / (ms / 1000));
  }
}

void BenchDepthMapCapture(int mode) {
  OpenMode(mode);
  DrawScene('T', HeightParameters{0, 0, 20});
  const int width = platform::GetMaxX() + 1;
  const int height = platform::GetMaxY() + 1;
  const double rows = BestMs([] {}, [] {
    platform::DosFile file;
    file.Rewrite("MIRVAL.BMP");
    WriteScreenAsDepthMap(file, true);
    file.Close();
  });
  // The same capture with one GetPixel call per pixel into a row, then the
  // row written: what the capture would cost through the pixel path.
  const double pixels = BestMs([] {}, [&] {
    platform::DosFile file;
    file.Rewrite("SLOW.BMP");
    file.Seek(1078);
    std::vector<uint8_t> row(static_cast<size_t>(width));
    for (int y = height - 1; y >= 0; --y) {
      for (int x = 0; x < width; ++x) row[static_cast<size_t>(x)] = static_cast<uint8_t>(platform::GetPixel(x, y));
      file.BlockWrite(row.data(), row.size());
    }
    file.Close();
  });
  std::printf("\nMIRVAL.BMP capture of %d x %d: %.2f ms by rows, %.2f ms pixel by pixel (%.1fx)\n", width, height, rows,
              pixels, pixels / rows);
}

void BenchPatterns() {
  struct Case {
    char style;
    int W;
    int H;
    int N;
  };
  const Case cases[] = {{'C', 100, 600, 100}, {'M', 100, 600, 100}, {'V', 1200, 1024, 0}, {'P', 1200, 1024, 100},
                        {'S', 100, 600, 100}, {'B', 100, 600, 100}, {'L', 100, 600, 100}, {'W', 1200, 1024, 0},
                        {'?', 1200, 1024, 0}};
  std::printf("\nPattern styles\n%-6s %11s %5s %10s\n", "style", "W x H", "N", "ms");
  for (const Case& c : cases) {
    const double ms = BestMs([] { OpenMode(6); }, [&] { DrawPatternStyle(c.style, c.W, c.H, c.N); });
    std::printf("%-6c %5d x %4d %5d %10.1f\n", c.style, c.W, c.H, c.N, ms);
  }
  OpenMode(6);
  DrawPatternStyle('?', 1200, 1024, 0);
  const double capture = BestMs([] {}, [] {
    platform::DosFile file;
    file.Rewrite("PTMIRVAL.BMP");
    WriteScreenAsPattern(file, 1198, 1024);  // 2 bytes of padding per row
    file.Close();
  });
  std::printf("PTMIRVAL.BMP capture of 1198 x 1024: %.2f ms\n", capture);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) g_runs = std::max(1, std::atoi(argv[1]));
  const std::filesystem::path work = std::filesystem::temp_directory_path() / ("mirval-genbench-" + std::to_string(getpid()));
  std::filesystem::create_directories(work);
  std::filesystem::current_path(work);

  // A pipe that stays open and silent stands for the keyboard.
  int keys[2];
  if (pipe(keys) != 0 || dup2(keys[0], STDIN_FILENO) < 0) return 1;
  platform::StartHeadless();
  platform::detail::UseStreamKeys();
  platform::RandSeed(1);

  std::printf("Generator benchmark, best of %d runs\n", g_runs);
  BenchScenes(3, "a silent pipe");
  BenchScenes(6, "a silent pipe");
  BenchDepthMapCapture(6);
  BenchPatterns();

  // The share of the key polls: the same scenes with scripted keys, whose
  // poll reads no clock.
  platform::StartHeadless();
  BenchScenes(3, "scripted (no clock read per poll)");

  platform::StopPlatform();
  std::filesystem::current_path(work.parent_path());
  std::filesystem::remove_all(work);
  return 0;
}
