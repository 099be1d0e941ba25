// Choosing and tearing down the back-ends of the platform layer.
#pragma once

#include <string_view>

namespace platform {

// Ends the program from anywhere: the entry point catches it, restores the
// terminal and exits with `code` (the usage screen, Ctrl-Break, a signal).
struct ProgramExit {
  int code;
};

// Picks the back-ends once at start-up: the full-screen terminal when
// standard output is a terminal, plain lines otherwise; keys from the terminal
// in raw mode or from the bytes of standard input; the tone; the picture
// presenter. Installs the handlers that restore the terminal on SIGTERM,
// SIGHUP, SIGINT and SIGQUIT.
void StartPlatform();

// Restores the terminal and releases every device. Idempotent; also safe
// after a failure half-way through start-up.
void StopPlatform();

// Tests: no terminal, no window, no sound. `keys` is the whole keyboard
// input (escape sequences are decoded as from a pipe); after it, the input is
// exhausted. Resets the console model (25 rows, colour 7), the keyboard queue,
// break checking (off), the graphics screen (closed) and the DAC.
void StartHeadless(std::string_view keys = {});
// Tests: appends more keyboard input to a headless run.
void AddHeadlessKeys(std::string_view keys);

}  // namespace platform
