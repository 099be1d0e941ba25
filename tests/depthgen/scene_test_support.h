// What the scene tests share: a reference Round, an expected picture built
// by the test and compared with the whole framebuffer, and a picture
// presenter that watches the drawing (counts the operations, remembers where
// each single pixel went, and can press a key after a given number of them).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics.h"
#include "platform/graphics_internal.h"
#include "platform/platform.h"

namespace scene_testing {

constexpr int kMode320x200 = 0;  // SVGA256 modes
constexpr int kMode800x600 = 3;
constexpr int kMode1280x1024 = 6;

// Round to nearest, an exact half to the even neighbour, written out.
inline int RoundEven(double v) {
  const double lower = std::floor(v);
  const double fraction = v - lower;
  if (fraction > 0.5) return static_cast<int>(lower) + 1;
  if (fraction < 0.5) return static_cast<int>(lower);
  return static_cast<int>(lower) % 2 == 0 ? static_cast<int>(lower) : static_cast<int>(lower) + 1;
}

inline void OpenScreen(int mode) { platform::InitGraph(platform::GraphicsDriver::kSvga256, mode); }

// A picture the test computes for itself, the size of the open screen.
struct Picture {
  int width = platform::GetMaxX() + 1;
  int height = platform::GetMaxY() + 1;
  std::vector<uint8_t> pixels = std::vector<uint8_t>(static_cast<size_t>(width) * height, 0);

  void Fill(int level) { std::fill(pixels.begin(), pixels.end(), static_cast<uint8_t>(level)); }
  // Off the picture: ignored. A level keeps its low 8 bits, as the screen does.
  void Put(int x, int y, int level) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    pixels[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(level & 0xFF);
  }
  int At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The whole framebuffer against the expected picture; names the first few
// pixels that differ.
inline ::testing::AssertionResult ScreenEquals(const Picture& expected) {
  const std::vector<uint8_t>& screen = platform::Framebuffer();
  if (screen.size() != expected.pixels.size()) {
    return ::testing::AssertionFailure() << "screen has " << screen.size() << " pixels, expected "
                                         << expected.pixels.size();
  }
  std::ostringstream report;
  int differences = 0;
  for (size_t i = 0; i < screen.size(); ++i) {
    if (screen[i] == expected.pixels[i]) continue;
    if (++differences <= 5) {
      report << " (" << i % expected.width << ", " << i / expected.width << "): " << int{screen[i]}
             << " instead of " << int{expected.pixels[i]} << ";";
    }
  }
  if (differences == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differences << " pixels differ:" << report.str();
}

// Watches the drawing operations. After `keyAfter` of them (0: never) it
// presses `key`, as a user would while the scene draws.
struct WatchingPresenter : platform::PicturePresenter {
  int changes = 0;
  int keyAfter = 0;
  std::string key = "q";
  std::vector<std::pair<int, int>> singlePixels;  // where each one-pixel change went
  std::function<void(int, int, int, int)> onChange;

  void Opened(int, int, int) override {}
  void Closed() override {}
  void PaletteChanged() override {}
  void PixelsChanged(int x0, int y0, int x1, int y1) override {
    ++changes;
    if (x0 == x1 && y0 == y1) singlePixels.emplace_back(x0, y0);
    if (onChange) onChange(x0, y0, x1, y1);
    if (changes == keyAfter) platform::AddHeadlessKeys(key);
  }
};

// A headless platform with a watching presenter, removed at the end.
class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::StartHeadless();
    platform::SetPicturePresenter(&watcher);
  }
  void TearDown() override {
    platform::SetPicturePresenter(nullptr);
    platform::StartHeadless();
  }
  WatchingPresenter watcher;
};

}  // namespace scene_testing
