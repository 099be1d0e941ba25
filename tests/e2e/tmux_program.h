// The program's binary in a tmux window of its own, for tests that type keys
// and read the screen as a user would.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace testing_support {

inline std::string CommandOutput(const std::string& command) {
  std::string text;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, got);
    ::pclose(pipe);
  }
  return text;
}

// One tmux server of our own (its socket named after `name` and the process)
// with one window of columns x lines (80 x 50 unless given) running the
// program in `directory`, with `environment` ("NAME=value ...") added; the
// server goes when the test ends. No display: pictures go to the terminal
// preview, never a window. The exit code lands in EXIT.TXT (tmux does not
// always keep a pane's).
class TmuxProgram {
 public:
  TmuxProgram(const std::string& name, const std::filesystem::path& directory, const std::string& binary,
              int columns = 80, int lines = 50, const std::string& environment = "")
      : tmux_("tmux -u -f /dev/null -L mirval-" + name + "-" + std::to_string(::getpid()) + " ") {
    const std::string command = "cd '" + directory.string() +
                                "' && env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy " + environment + " '" +
                                binary + "'; echo \\$? > EXIT.TXT";
    std::system((tmux_ + "new-session -d -s e2e -x " + std::to_string(columns) + " -y " + std::to_string(lines) +
                 " \"" + command + "\" >/dev/null 2>&1")
                    .c_str());
  }
  ~TmuxProgram() { std::system((tmux_ + "kill-server >/dev/null 2>&1").c_str()); }
  TmuxProgram(const TmuxProgram&) = delete;
  TmuxProgram& operator=(const TmuxProgram&) = delete;

  void Type(const std::string& keys) { std::system((tmux_ + "send-keys -t e2e -l '" + keys + "'").c_str()); }
  void Press(const std::string& keyName) { std::system((tmux_ + "send-keys -t e2e " + keyName).c_str()); }
  std::string Screen() { return CommandOutput(tmux_ + "capture-pane -p -t e2e 2>/dev/null"); }
  // The screen with its colours as SGR codes.
  std::string ScreenWithColours() { return CommandOutput(tmux_ + "capture-pane -p -e -t e2e 2>/dev/null"); }
  void Resize(int columns, int lines) {
    std::system((tmux_ + "resize-window -t e2e -x " + std::to_string(columns) + " -y " + std::to_string(lines))
                    .c_str());
  }
  // From now on, every byte the program writes to its terminal is appended to `path`.
  void CopyOutputTo(const std::filesystem::path& path) {
    std::system((tmux_ + "pipe-pane -O -t e2e 'cat >> \"" + path.string() + "\"'").c_str());
  }

  // Polls the screen until `wanted` appears; false after the timeout.
  bool WaitForText(const std::string& wanted) {
    return WaitUntil([&] { return Screen().find(wanted) != std::string::npos; });
  }
  // Polls until `done`; false after a generous timeout (a sanitizer build on
  // a busy machine).
  static bool WaitUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < deadline) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

 private:
  std::string tmux_;
};

}  // namespace testing_support
