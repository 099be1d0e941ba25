// A headless presenter that keeps what the user sees each time the program
// waits for a key: the text screen, the graphics framebuffer and the palette.
// It lets a test look at every page of a report, and at a picture that the
// program closes before it returns.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/console_internal.h"
#include "platform/console_presenter.h"
#include "platform/dac.h"
#include "platform/graphics.h"
#include "platform/platform.h"

namespace testing_support {

struct KeyWait {
  platform::TextScreen text;
  bool graphOpen = false;
  int maxX = 0;
  std::vector<uint8_t> framebuffer;
  platform::DacRegisters dac{};

  std::string Row(int row) const { return text.RowText(row); }
  int Pixel(int x, int y) const { return framebuffer[static_cast<size_t>(y) * (maxX + 1) + x]; }
};

class ScreenRecorder : public platform::ConsolePresenter {
 public:
  explicit ScreenRecorder(std::vector<KeyWait>& waits) : waits_(waits) {}
  void WaitingForInput(const platform::TextScreen& screen) override {
    KeyWait wait;
    wait.text = screen;
    wait.graphOpen = platform::GraphOpen();
    if (wait.graphOpen) {
      wait.maxX = platform::GetMaxX();
      wait.framebuffer = platform::Framebuffer();
    }
    platform::ReadDacRegisters(0, 256, wait.dac.data());
    waits_.push_back(std::move(wait));
  }

 private:
  std::vector<KeyWait>& waits_;
};

// Starts a headless run with the scripted keys and records every key wait
// into `waits`.
inline void StartRecording(std::string_view keys, std::vector<KeyWait>& waits) {
  platform::StartHeadless(keys);
  platform::detail::SetPresenter(platform::detail::PresenterKind::kHeadless,
                                 std::make_unique<ScreenRecorder>(waits));
}

}  // namespace testing_support
