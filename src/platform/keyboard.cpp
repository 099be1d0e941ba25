// The key queue and its sources: the terminal in raw mode, the bytes of
// standard input, scripted bytes for tests, and keys pushed by the window.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/console_internal.h"
#include "platform/key_decoder.h"
#include "platform/keyboard.h"
#include "platform/keyboard_internal.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

enum class Source { kNone, kHeadless, kStream, kTerminal };

// Reading stops while this many codes wait, so a large piped file is read
// as the program consumes it.
constexpr size_t kMaxQueuedCodes = 4096;
// A terminal sends the bytes of one key together; an ESC followed by nothing
// for this long was the Esc key.
constexpr auto kEscapePause = std::chrono::milliseconds(25);
// Waits poll in slices this long, so other event sources and the ESC pause
// are served while the terminal stays silent.
constexpr int kWaitSliceMs = 10;

struct Keyboard {
  std::deque<int> queue;
  KeyDecoder decoder;
  Source source = Source::kNone;
  bool ended = true;   // the source has delivered its last byte
  std::string script;  // headless bytes not read yet
  bool breakCheck = false;
  bool breakPending = false;
  bool exhaustedCountsAsKey = false;
  bool pipedInputCountsAsKey = true;
  bool bytesSinceFlush = false;  // the terminal delivered bytes since the last flush
  bool secondCodeDue = false;    // the program took the 0 of an extended key, its second code is next
  Clock::time_point lastByte{};
  void (*eventPump)() = nullptr;
};

Keyboard g_keyboard;

// The terminal modes at start. Plain globals: the signal handlers read them.
termios g_inputModes;
termios g_outputModes;
volatile std::sig_atomic_t g_inputModesSaved = 0;
volatile std::sig_atomic_t g_outputModesSaved = 0;
volatile std::sig_atomic_t g_rawModeOn = 0;

// Queues decoded codes. Ctrl-C becomes a break request while checking is on,
// unless it is a byte of a pipe whose bytes are not key presses.
void Deliver(const std::vector<int>& codes) {
  const bool typed = g_keyboard.source != Source::kStream || g_keyboard.pipedInputCountsAsKey;
  for (size_t i = 0; i < codes.size(); ++i) {
    if (codes[i] == 0 && i + 1 < codes.size()) {
      g_keyboard.queue.push_back(0);
      g_keyboard.queue.push_back(codes[++i]);
    } else if (codes[i] == kKeyCtrlC && g_keyboard.breakCheck && typed) {
      g_keyboard.breakPending = true;
    } else {
      g_keyboard.queue.push_back(codes[i]);
    }
  }
}

void FeedBytes(const char* bytes, size_t count) {
  std::vector<int> codes;
  for (size_t i = 0; i < count; ++i) g_keyboard.decoder.Feed(static_cast<uint8_t>(bytes[i]), codes);
  Deliver(codes);
}

void FlushDecoder() {
  std::vector<int> codes;
  g_keyboard.decoder.Flush(codes);
  Deliver(codes);
  g_keyboard.bytesSinceFlush = false;
}

void EndOfInput() {
  FlushDecoder();
  g_keyboard.ended = true;
}

void ReadDescriptor() {
  char buffer[256];
  while (g_keyboard.queue.size() < kMaxQueuedCodes) {
    pollfd ready{STDIN_FILENO, POLLIN, 0};
    if (poll(&ready, 1, 0) <= 0) break;  // nothing, or a signal: its flag is checked next
    if (ready.revents & POLLNVAL) {
      EndOfInput();  // standard input is closed
      break;
    }
    const ssize_t count = read(STDIN_FILENO, buffer, sizeof buffer);
    if (count > 0) {
      FeedBytes(buffer, static_cast<size_t>(count));
      g_keyboard.lastByte = Clock::now();
      g_keyboard.bytesSinceFlush = true;
    } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
      EndOfInput();  // the end of a pipe or file, or a terminal that hung up
      break;
    } else {
      break;
    }
  }
  if (g_keyboard.source == Source::kTerminal && g_keyboard.bytesSinceFlush &&
      Clock::now() - g_keyboard.lastByte >= kEscapePause) {
    FlushDecoder();
  }
}

void RunEventPump() {
  if (g_keyboard.eventPump != nullptr) g_keyboard.eventPump();
}

void ApplyRawMode() {
  termios modes;
  if (tcgetattr(STDIN_FILENO, &modes) != 0) return;
  // Keys one by one, unechoed, CR as typed, Ctrl-S and Ctrl-Q as keys.
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
  modes.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON);
  // Signals stay on for Ctrl-\ (SIGQUIT, the way out that always works), but
  // Ctrl-C reads as the key 3 and Ctrl-Z does nothing.
  modes.c_lflag |= ISIG;
  modes.c_cc[VINTR] = _POSIX_VDISABLE;
  modes.c_cc[VSUSP] = _POSIX_VDISABLE;
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &modes) == 0) g_rawModeOn = 1;
}

void StartSource(Source source) {
  g_keyboard.queue.clear();
  g_keyboard.decoder = KeyDecoder();
  g_keyboard.source = source;
  g_keyboard.ended = source == Source::kNone;
  g_keyboard.script.clear();
  g_keyboard.breakPending = false;
  g_keyboard.bytesSinceFlush = false;
  g_keyboard.secondCodeDue = false;
}

// Offers the whole key at the front of the queue to the presenter, which may
// take it to turn a page of a console taller than the terminal; true when it
// did. `waiting`: the program waits for this key.
bool PresenterTakesFrontKey(bool waiting) {
  if (g_keyboard.queue.empty() || g_keyboard.secondCodeDue) return false;
  const int code = g_keyboard.queue.front();
  const int scanCode = code == kKeyExtended && g_keyboard.queue.size() > 1 ? g_keyboard.queue[1] : -1;
  if (!detail::CurrentPresenter().TakesKey(detail::MutableConsoleScreen(), code, scanCode, waiting)) return false;
  g_keyboard.queue.pop_front();
  if (scanCode >= 0) g_keyboard.queue.pop_front();
  return true;
}

}  // namespace

// --- The operations the program uses -----------------------------------------

bool KeyPressed() {
  detail::BeginConsoleOperation();
  RunEventPump();
  detail::CurrentPresenter().Poll(detail::MutableConsoleScreen());
  while (PresenterTakesFrontKey(false)) {
  }
  if (!g_keyboard.queue.empty()) return g_keyboard.source != Source::kStream || g_keyboard.pipedInputCountsAsKey;
  if (InputExhausted()) return g_keyboard.exhaustedCountsAsKey;
  return false;
}

int ReadKey() {
  detail::BeginConsoleOperation();
  int code = kKeyEsc;
  if (!detail::WaitForKey(code)) return kKeyEsc;
  return code;
}

bool InputExhausted() {
  detail::PumpKeys();
  return g_keyboard.ended && g_keyboard.queue.empty() && !g_keyboard.breakPending;
}

void SetExhaustedInputCountsAsKey(bool counts) { g_keyboard.exhaustedCountsAsKey = counts; }

void SetPipedInputCountsAsKey(bool counts) { g_keyboard.pipedInputCountsAsKey = counts; }

void SetBreakCheck(bool on) { g_keyboard.breakCheck = on; }
bool BreakCheck() { return g_keyboard.breakCheck; }

// --- The platform layer's side ------------------------------------------------

namespace detail {

void PushKeyCodes(std::initializer_list<int> codes) { Deliver(std::vector<int>(codes)); }

void SetEventPump(void (*pump)()) { g_keyboard.eventPump = pump; }

void SaveTerminalModes() {
  if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &g_inputModes) == 0) g_inputModesSaved = 1;
  if (isatty(STDOUT_FILENO) && tcgetattr(STDOUT_FILENO, &g_outputModes) == 0) {
    g_outputModesSaved = 1;
  }
}

void RestoreTerminalModesFromSignal() {
  // tcsetattr is async-signal-safe. Standard output too: curses changed its
  // modes when it is a terminal other than standard input.
  if (g_outputModesSaved) tcsetattr(STDOUT_FILENO, TCSANOW, &g_outputModes);
  if (g_inputModesSaved) tcsetattr(STDIN_FILENO, TCSANOW, &g_inputModes);
}

void UseHeadlessKeys(std::string_view bytes) {
  StartSource(Source::kHeadless);
  AddHeadlessBytes(bytes);
}

void AddHeadlessBytes(std::string_view bytes) {
  if (g_keyboard.source != Source::kHeadless) return;
  g_keyboard.script.append(bytes);
  g_keyboard.ended = false;
}

void UseTerminalKeys() {
  StartSource(Source::kTerminal);
  ApplyRawMode();
}

void UseStreamKeys() { StartSource(Source::kStream); }

void StopKeys() {
  if (g_rawModeOn && g_inputModesSaved) tcsetattr(STDIN_FILENO, TCSANOW, &g_inputModes);
  g_rawModeOn = 0;
  StartSource(Source::kNone);
}

void ReapplyRawMode() {
  if (g_keyboard.source == Source::kTerminal) ApplyRawMode();
}

void PumpKeys() {
  switch (g_keyboard.source) {
    case Source::kNone:
      break;
    case Source::kHeadless:
      if (!g_keyboard.ended) {
        // A script is one whole input: fed at once and flushed at its end.
        std::string script = std::move(g_keyboard.script);
        g_keyboard.script.clear();
        FeedBytes(script.data(), script.size());
        EndOfInput();
      }
      break;
    case Source::kStream:
    case Source::kTerminal: {
      // Drawing loops ask for keys once per pixel: look at the descriptor at
      // most every millisecond, so that a poll costs a clock read, not a
      // system call.
      static Clock::time_point lastRead{};
      const Clock::time_point now = Clock::now();
      if (!g_keyboard.ended && now - lastRead >= std::chrono::milliseconds(1)) {
        lastRead = now;
        ReadDescriptor();
      }
      break;
    }
  }
}

bool TakeBreakRequest() {
  if (!g_keyboard.breakPending) return false;
  g_keyboard.breakPending = false;
  if (g_keyboard.breakCheck) return true;
  g_keyboard.queue.push_back(kKeyCtrlC);  // checking went off meanwhile: a plain key
  return false;
}

bool WaitForKey(int& code) {
  CurrentPresenter().WaitingForInput(MutableConsoleScreen());
  for (;;) {
    BeginConsoleOperation();
    if (PresenterTakesFrontKey(true)) continue;
    if (!g_keyboard.queue.empty()) {
      code = g_keyboard.queue.front();
      g_keyboard.queue.pop_front();
      // An extended key reaches the program whole: its second code follows.
      const bool second = std::exchange(g_keyboard.secondCodeDue, false);
      g_keyboard.secondCodeDue = !second && code == kKeyExtended && !g_keyboard.queue.empty();
      return true;
    }
    if (g_keyboard.ended) return false;
    RunEventPump();
    CurrentPresenter().Poll(MutableConsoleScreen());
    if (!g_keyboard.queue.empty()) continue;
    // Only a terminal or a pipe gets here: a script never waits.
    pollfd ready{STDIN_FILENO, POLLIN, 0};
    poll(&ready, 1, kWaitSliceMs);
  }
}

void SleepWithEvents(int ms) {
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    if (left.count() <= 0) break;
    poll(nullptr, 0, static_cast<int>(std::min<long long>(left.count(), kWaitSliceMs)));
    BeginConsoleOperation();
    RunEventPump();
    CurrentPresenter().Poll(MutableConsoleScreen());
  }
}

void ResetKeyboardSettings() {
  g_keyboard.breakCheck = false;
  g_keyboard.exhaustedCountsAsKey = false;
  g_keyboard.pipedInputCountsAsKey = true;
}

}  // namespace detail
}  // namespace platform
