// The program entry: starts the platform, runs the program, and turns every
// way of ending into a restored terminal and an exit code.
#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "core/command_line.h"
#include "core/program.h"
#include "platform/dos_file.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  // --help and --version answer on standard output as plain text, before the
  // terminal is taken over, and wait for nothing.
  if (const std::optional<std::string> text = StandardOptionText(arguments)) {
    std::fputs(text->c_str(), stdout);
    const bool written = std::fflush(stdout) == 0 && !std::ferror(stdout);
    return written ? 0 : 101;  // 101: the program's number for a failed write
  }
  int exitCode = 0;
  try {
    platform::StartPlatform();
    exitCode = RunProgram(arguments);
    platform::StopPlatform();
  } catch (const platform::RuntimeError& error) {
    platform::StopPlatform();
    std::printf("Runtime error %d at %s.\n", error.code, error.place.c_str());
    exitCode = error.code;
  } catch (const platform::ProgramExit& exit) {
    platform::StopPlatform();
    exitCode = exit.code;
  } catch (const std::bad_alloc&) {
    platform::StopPlatform();
    std::printf("Runtime error 203 at NewMemory.\n");  // out of memory
    exitCode = 203;
  }
  std::fflush(stdout);
  return exitCode;
}
