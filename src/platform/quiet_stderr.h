// Standard error pointed at /dev/null for a while. SDL's audio and video
// back-ends print diagnostics there (ALSA without a sound card, an X server
// that refuses), which would spoil a full-screen terminal.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace platform::detail {

class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      close(saved_);
    }
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace platform::detail
