// Start-up and tear-down of the console, keyboard, picture presenters, tone
// and signal handling.
#include "platform/platform.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <exception>
#include <memory>

#include "platform/console_internal.h"
#include "platform/dos_file_internal.h"
#include "platform/graphics_internal.h"
#include "platform/keyboard_internal.h"
#include "platform/plain_presenter.h"
#include "platform/sdl_library.h"
#include "platform/terminal_presenter.h"
#include "platform/terminal_preview.h"
#include "platform/tone.h"
#include "platform/window_presenter.h"

namespace platform {
namespace {

volatile std::sig_atomic_t g_pendingSignal = 0;
volatile std::sig_atomic_t g_endingSignals = 0;  // SIGTERM, SIGHUP, SIGINT seen so far
volatile std::sig_atomic_t g_fullScreen = 0;
bool g_started = false;
bool g_atExitRegistered = false;

// Opens the window at the first graphics screen: SDL2 is loaded and its
// video started only then, so that runs that never show a picture (a batch
// run, a session of menus) never pay for them. When video cannot start, or a
// window cannot be made, the screen goes to the fallback (the terminal
// preview, or nothing).
class LazyWindowPresenter final : public PicturePresenter {
 public:
  explicit LazyWindowPresenter(PicturePresenter* fallback) : fallback_(fallback) {}
  ~LazyWindowPresenter() override {
    window_.reset();
    if (videoStarted_) StopWindowVideo();
  }

  void Opened(int width, int height, int colours) override {
    if (!triedVideo_) {
      triedVideo_ = true;
      videoStarted_ = StartWindowVideo();
      if (videoStarted_) window_ = std::make_unique<WindowPresenter>(fallback_);
    }
    if (PicturePresenter* shown = Current()) shown->Opened(width, height, colours);
    NoteWindow(window_ && window_->WindowOpen());
  }
  void Closed() override {
    if (PicturePresenter* shown = Current()) shown->Closed();
    NoteWindow(false);
  }
  void PixelsChanged(int x0, int y0, int x1, int y1) override {
    if (PicturePresenter* shown = Current()) shown->PixelsChanged(x0, y0, x1, y1);
  }
  void PaletteChanged() override {
    if (PicturePresenter* shown = Current()) shown->PaletteChanged();
  }
  void StatusChanged() override {
    if (PicturePresenter* shown = Current()) shown->StatusChanged();
  }
  void Pump() {
    if (window_) window_->Pump();
  }

 private:
  PicturePresenter* Current() { return window_ ? window_.get() : fallback_; }
  // The window has the picture, and with it the user's eyes: the full-screen
  // terminal says so instead of showing the console under it.
  static void NoteWindow(bool open) {
    if (TerminalPresenter* terminal = TerminalPresenter::Current()) terminal->ShowPictureWindow(open);
  }

  PicturePresenter* fallback_;
  std::unique_ptr<WindowPresenter> window_;
  bool triedVideo_ = false;
  bool videoStarted_ = false;
};

// The picture presenters and the tone chosen at start-up.
struct Devices {
  std::unique_ptr<SdlTone> tone;
  std::unique_ptr<CursesPreviewTerminal> previewTerminal;
  std::unique_ptr<TerminalPreview> preview;
  std::unique_ptr<LazyWindowPresenter> window;
};
Devices g_devices;

// A display server to open windows on. Without one SDL would open an
// invisible offscreen window rather than fail.
bool DisplayReachable() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

// Runs in every keyboard wait and poll and during delays.
void PumpPictureEvents() {
  if (g_devices.window) g_devices.window->Pump();
  if (g_devices.preview) g_devices.preview->Pump();
}

// Before curses: the audio back-end may print to standard error while it
// starts (silenced, but curses must not be up yet in any case). The tone
// only sounds in the full-screen terminal; plain mode is silent.
void StartSdlDevices(bool terminal) {
  if (terminal) g_devices.tone = SdlTone::Open();
}

// After curses: a window when a display is reachable, else the preview in
// the terminal when the console is full-screen there, else nothing.
void ChoosePicturePresenter(bool fullScreen) {
  if (fullScreen) {
    g_devices.previewTerminal = std::make_unique<CursesPreviewTerminal>();
    g_devices.preview = std::make_unique<TerminalPreview>(*g_devices.previewTerminal);
  }
  if (DisplayReachable()) g_devices.window = std::make_unique<LazyWindowPresenter>(g_devices.preview.get());
  PicturePresenter* presenter = g_devices.window ? static_cast<PicturePresenter*>(g_devices.window.get())
                                                 : g_devices.preview.get();
  SetPicturePresenter(presenter);
  detail::SetEventPump(presenter != nullptr ? PumpPictureEvents : nullptr);
  if (fullScreen && g_devices.tone) detail::SetToneOutput(g_devices.tone.get());
}

void StopSdlDevices() {
  detail::SetEventPump(nullptr);
  SetPicturePresenter(nullptr);
  detail::SetToneOutput(nullptr);
  // The window closes and the preview gives the terminal back to curses,
  // which is still up.
  g_devices.window.reset();
  g_devices.preview.reset();
  g_devices.previewTerminal.reset();
  g_devices.tone.reset();
  if (const SdlLibrary* sdl = SdlIfLoaded()) sdl->Quit();
}

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT};

// Restores the terminal from a signal handler: async-signal-safe calls only.
void RestoreTerminalNow() {
  detail::RestoreTerminalModesFromSignal();
  if (g_fullScreen) {
    // Leave the alternate screen, reset the colours, show the cursor.
    static const char kLeave[] = "\x1b[?1049l\x1b[0m\x1b[?25h";
    ssize_t ignored = write(STDOUT_FILENO, kLeave, sizeof kLeave - 1);
    (void)ignored;
  }
}

void OnSignal(int signal) {
  if (signal == SIGWINCH) {
    TerminalPresenter::NoteResize();
    return;
  }
  // SIGQUIT (Ctrl-\) always ends at once; so does a second ending signal,
  // when the program did not get round to the first. A file half written
  // goes; the one it would have replaced stays.
  if (signal == SIGQUIT || g_endingSignals > 0) {
    detail::RemoveUnfinishedFilesFromSignal();
    RestoreTerminalNow();
    _exit(128 + signal);
  }
  g_endingSignals = g_endingSignals + 1;
  g_pendingSignal = signal;
}

void InstallSignalHandlers(bool on) {
  struct sigaction action {};
  action.sa_handler = on ? OnSignal : SIG_DFL;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocking wait wakes up and sees the flag
  for (int signal : kEndingSignals) sigaction(signal, &action, nullptr);
  sigaction(SIGQUIT, &action, nullptr);
  sigaction(SIGWINCH, &action, nullptr);
}

void StopAtExit() { StopPlatform(); }

// An exception nobody catches ends the program without unwinding, so no
// destructor drops the files being written: drop them here.
std::terminate_handler g_previousTerminate = nullptr;
void OnTerminate() {
  detail::RemoveUnfinishedFilesFromSignal();
  RestoreTerminalNow();
  if (g_previousTerminate != nullptr) g_previousTerminate();
  std::abort();
}

}  // namespace

namespace detail {

int TakePendingSignal() {
  const int signal = g_pendingSignal;
  g_pendingSignal = 0;
  return signal;
}

void NoteFullScreenEnded() { g_fullScreen = 0; }

}  // namespace detail

void StartPlatform() {
  if (g_started) return;
  // The terminal's modes first, before curses or the keyboard change them.
  detail::SaveTerminalModes();
  g_started = true;
  // Handlers before curses, which then leaves them alone.
  InstallSignalHandlers(true);
  if (!g_atExitRegistered) {
    std::atexit(StopAtExit);
    g_previousTerminate = std::set_terminate(OnTerminate);
    g_atExitRegistered = true;
  }

  detail::ResetConsole(/*delaysSleep=*/true);
  const bool terminal = isatty(STDOUT_FILENO);
  StartSdlDevices(terminal);
  std::unique_ptr<ConsolePresenter> presenter;
  detail::PresenterKind kind = detail::PresenterKind::kPlain;
  if (terminal) {
    std::cout.flush();
    presenter = TerminalPresenter::Start();
    if (presenter) {
      kind = detail::PresenterKind::kTerminal;
      g_fullScreen = 1;
    }
  }
  if (!presenter) presenter = std::make_unique<PlainPresenter>(std::cout);
  detail::SetPresenter(kind, std::move(presenter));
  ChoosePicturePresenter(kind == detail::PresenterKind::kTerminal);

  // Curses first, then raw mode: curses saves the modes it finds.
  if (isatty(STDIN_FILENO)) {
    detail::UseTerminalKeys();
  } else {
    detail::UseStreamKeys();
  }
}

void StopPlatform() {
  if (!g_started) return;
  g_started = false;
  StopSdlDevices();
  const detail::PresenterKind kind = detail::CurrentPresenterKind();
  std::unique_ptr<ConsolePresenter> presenter = detail::TakePresenter();
  // Raw mode off before curses ends: endwin then finds the terminal as
  // curses left it.
  detail::StopKeys();
  const TextScreen& screen = ConsoleScreen();
  if (presenter) {
    presenter->Finish(screen);
    presenter.reset();
    if (kind == detail::PresenterKind::kTerminal) {
      g_fullScreen = 0;
      // The full screen is gone with the alternate screen; what the program
      // ended on (a help screen, the last messages) stays as plain lines.
      PlainPresenter(std::cout).PrintScreen(screen);
    }
  }
  std::cout.flush();
  InstallSignalHandlers(false);
  g_pendingSignal = 0;
  g_endingSignals = 0;
}

void StartHeadless(std::string_view keys) {
  StopPlatform();
  detail::SetPresenter(detail::PresenterKind::kHeadless, nullptr);
  detail::ResetConsole(/*delaysSleep=*/false);
  detail::ResetKeyboardSettings();
  detail::UseHeadlessKeys(keys);
  g_pendingSignal = 0;
  g_endingSignals = 0;
  detail::ResetGraphicsState();
}

void AddHeadlessKeys(std::string_view keys) { detail::AddHeadlessBytes(keys); }

}  // namespace platform
