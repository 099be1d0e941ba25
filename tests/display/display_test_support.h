// Observers for the display tests: what the text screen, the framebuffer and
// the DAC held at the moments a headless run cannot be stopped at (each wait
// for a key, each palette write), and keys typed at the beep.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/console_internal.h"
#include "platform/console_presenter.h"
#include "platform/dac.h"
#include "platform/graphics.h"
#include "platform/graphics_internal.h"
#include "platform/platform.h"

namespace testing_support {

// What the user could see at one moment.
struct Seen {
  std::vector<std::string> rows;  // text rows 1.., trailing blanks removed
  std::vector<uint8_t> pixels;    // the framebuffer (empty: no screen open)
  int screenWidth = 0;
  platform::DacRegisters dac{};
};

inline Seen SeeNow() {
  Seen seen;
  const platform::TextScreen& screen = platform::ConsoleScreen();
  for (int row = 1; row <= screen.Rows(); ++row) seen.rows.push_back(screen.RowText(row));
  seen.pixels = platform::Framebuffer();
  seen.screenWidth = platform::GraphOpen() ? platform::GetMaxX() + 1 : 0;
  platform::ReadDacRegisters(0, 256, seen.dac.data());
  return seen;
}

// A headless console presenter that records the screens at every wait for a
// key, and types `keys` when the tone sounds for the `bell`-th time.
class Recorder : public platform::ConsolePresenter {
 public:
  void WaitingForInput(const platform::TextScreen&) override { waits.push_back(SeeNow()); }
  void Bell() override {
    if (++bells == keysAtBell) platform::AddHeadlessKeys(keys);
  }

  std::vector<Seen> waits;
  int bells = 0;
  int keysAtBell = 0;
  std::string keys;
};

// Installs a Recorder for the rest of the test (StartHeadless drops it).
inline Recorder& InstallRecorder() {
  auto recorder = std::make_unique<Recorder>();
  Recorder& ref = *recorder;
  platform::detail::SetPresenter(platform::detail::PresenterKind::kHeadless, std::move(recorder));
  return ref;
}

// Counts the palette writes and keeps the DAC and framebuffer of each.
class PaletteWatcher : public platform::PicturePresenter {
 public:
  PaletteWatcher() { platform::SetPicturePresenter(this); }
  ~PaletteWatcher() override { platform::SetPicturePresenter(nullptr); }
  void Opened(int, int, int) override {}
  void Closed() override {}
  void PixelsChanged(int, int, int, int) override {}
  void PaletteChanged() override { writes.push_back(SeeNow()); }

  std::vector<Seen> writes;
};

// Keeps the picture's status (its name and what its keys do) at every change.
class StatusWatcher : public platform::PicturePresenter {
 public:
  StatusWatcher() { platform::SetPicturePresenter(this); }
  ~StatusWatcher() override { platform::SetPicturePresenter(nullptr); }
  void Opened(int, int, int) override {}
  void Closed() override {}
  void PixelsChanged(int, int, int, int) override {}
  void PaletteChanged() override {}
  void StatusChanged() override { statuses.push_back(platform::PictureStatus()); }

  std::vector<std::string> statuses;
};

// The six-bit channel c (0 red, 1 green, 2 blue) of DAC entry i.
inline int Channel(const platform::DacRegisters& dac, int i, int c) { return dac[3 * i + c]; }

inline platform::DacRegisters CurrentDac() {
  platform::DacRegisters dac;
  platform::ReadDacRegisters(0, 256, dac.data());
  return dac;
}

inline int PixelAt(const Seen& seen, int x, int y) {
  return seen.pixels[static_cast<size_t>(y) * seen.screenWidth + x];
}

}  // namespace testing_support
