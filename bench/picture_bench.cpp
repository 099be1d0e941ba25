// Costs of showing pictures: a palette animation step (one block write of
// all 256 registers, as the colour cycle does) and a 1280 x 1024 picture
// drawn row by row with a key poll per row (as a file display does), with no
// presenter, with the SDL window and with the terminal preview (into a sink
// that counts bytes). The window uses the X display when DISPLAY is set,
// else SDL's dummy video driver (the same code, drawing into memory).
#include <chrono>
#include <cstdio>
#include <functional>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/dac.h"
#include "platform/graphics.h"
#include "platform/graphics_internal.h"
#include "platform/keyboard.h"
#include "platform/keyboard_internal.h"
#include "platform/platform.h"
#include "platform/terminal_preview.h"
#include "platform/window_presenter.h"

namespace {

using Clock = std::chrono::steady_clock;
using platform::GraphicsDriver;

struct CountingTerminal : platform::PreviewTerminal {
  platform::PreviewSize size{200, 60};
  long long bytes = 0;
  long long writes = 0;
  platform::PreviewSize Size() override { return size; }
  void Write(std::string_view text) override {
    bytes += static_cast<long long>(text.size());
    ++writes;
  }
};

// What StartPlatform installs with a presenter: its event pump runs in every
// keyboard poll.
std::function<void()> g_pump;
void Pump() {
  if (g_pump) g_pump();
}

struct Shown {
  const char* name;
  platform::PicturePresenter* presenter;
  std::function<void()> pump;
  std::function<void()> flush;
};

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Fills the screen with a diagonal gradient of all 256 indices.
void DrawGradient() {
  const int width = platform::GetMaxX() + 1;
  std::vector<uint8_t> row(static_cast<size_t>(width));
  for (int y = 0; y <= platform::GetMaxY(); ++y) {
    for (int x = 0; x < width; ++x) row[x] = static_cast<uint8_t>(x + y);
    platform::PutRow(0, y, row.data(), width);
  }
}

// Rotates the palette one register per step for `seconds`; returns steps.
long long AnimatePalette(double seconds) {
  uint8_t palette[768];
  platform::ReadDacRegisters(0, 256, palette);
  long long steps = 0;
  const Clock::time_point start = Clock::now();
  while (Seconds(Clock::now() - start) < seconds) {
    uint8_t first[3] = {palette[0], palette[1], palette[2]};
    std::copy(palette + 3, palette + 768, palette);
    std::copy(first, first + 3, palette + 765);
    platform::WriteDacRegisters(0, 256, palette);
    platform::KeyPressed();  // the effect loop polls the keyboard each step
    ++steps;
  }
  return steps;
}

// `frames` counts the frames the presenter has drawn so far.
void BenchPalette(const Shown& shown, const std::function<long long()>& frames,
                  CountingTerminal* terminal) {
  platform::StartHeadless();
  platform::SetPicturePresenter(shown.presenter);
  g_pump = shown.pump;
  platform::detail::SetEventPump(g_pump ? Pump : nullptr);
  platform::InitGraph(GraphicsDriver::kSvga256, 3);  // 800 x 600
  DrawGradient();
  const long long framesBefore = frames ? frames() : 0;
  const long long bytesBefore = terminal != nullptr ? terminal->bytes : 0;
  constexpr double kSeconds = 2.0;
  const long long steps = AnimatePalette(kSeconds);
  std::printf("palette step, 800x600, %-16s %7.2f us/step", shown.name, 1e6 * kSeconds / steps);
  if (frames) {
    const long long drawn = frames() - framesBefore;
    std::printf("  %5.1f frames/s", drawn / kSeconds);
    if (terminal != nullptr && drawn > 0) {
      std::printf("  %7.0f bytes/frame", static_cast<double>(terminal->bytes - bytesBefore) / drawn);
    }
  }
  std::printf("\n");
  platform::CloseGraph();
  platform::SetPicturePresenter(nullptr);
  platform::detail::SetEventPump(nullptr);
  g_pump = nullptr;
}

void BenchPicture(const Shown& shown) {
  platform::StartHeadless();
  platform::SetPicturePresenter(shown.presenter);
  g_pump = shown.pump;
  platform::detail::SetEventPump(g_pump ? Pump : nullptr);
  constexpr int kRuns = 5;
  double best = 1e9;
  for (int run = 0; run < kRuns; ++run) {
    platform::InitGraph(GraphicsDriver::kSvga256, 6);  // 1280 x 1024
    std::vector<uint8_t> row(1280);
    const Clock::time_point start = Clock::now();
    for (int y = 0; y < 1024; ++y) {
      for (int x = 0; x < 1280; ++x) row[x] = static_cast<uint8_t>(x ^ y ^ run);
      platform::PutRow(0, y, row.data(), 1280);
      if (platform::KeyPressed()) break;
    }
    if (shown.flush) shown.flush();  // the last rows reach the screen
    best = std::min(best, Seconds(Clock::now() - start));
    platform::CloseGraph();
  }
  std::printf("1280x1024 row by row, %-16s %9.1f ms (best of %d)\n", shown.name, 1e3 * best, kRuns);
  platform::SetPicturePresenter(nullptr);
  platform::detail::SetEventPump(nullptr);
  g_pump = nullptr;
}

}  // namespace

int main() {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') setenv("SDL_VIDEODRIVER", "dummy", 1);
  const bool video = platform::StartWindowVideo();
  std::printf("window: %s\n", video ? (display != nullptr && *display ? display : "SDL dummy driver")
                                    : "SDL video did not start");

  CountingTerminal terminal;
  BenchPalette({"no presenter", nullptr, nullptr, nullptr}, nullptr, nullptr);
  if (video) {
    platform::WindowPresenter window;
    BenchPalette({"window", &window, [&] { window.Pump(); }, nullptr},
                 [&] { return static_cast<long long>(window.Redraws()); }, nullptr);
  }
  {
    platform::TerminalPreview preview(terminal);
    BenchPalette({"preview 200x60", &preview, [&] { preview.Pump(); }, nullptr},
                 [&] { return terminal.writes; }, &terminal);
  }

  BenchPicture({"no presenter", nullptr, nullptr, nullptr});
  if (video) {
    platform::WindowPresenter window;
    BenchPicture({"window", &window, [&] { window.Pump(); }, [&] { window.Flush(); }});
  }
  {
    platform::TerminalPreview preview(terminal);
    BenchPicture({"preview 200x60", &preview, [&] { preview.Pump(); }, [&] { preview.Flush(); }});
  }
  if (video) platform::StopWindowVideo();
  return 0;
}
