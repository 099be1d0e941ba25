// Runs the program's binary in the current directory with standard input from
// a string and standard output captured (so it runs in plain mode).
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace testing_support {

// exitCode stays -1 when RunBinary returns early because a pipe could not be made.
struct RunResult {
  int exitCode = -1;
  std::string output;
};

inline RunResult RunBinary(const std::string& binary, const std::vector<std::string>& arguments,
                           const std::string& input = {}) {
  int inPipe[2];
  int outPipe[2];
  if (::pipe(inPipe) != 0 || ::pipe(outPipe) != 0) return {};
  const pid_t pid = ::fork();
  // The child reads input from one pipe and sends both stdout and stderr into the other. execv
  // does no PATH search, and exit code 127 means the exec itself failed.
  if (pid == 0) {
    ::dup2(inPipe[0], 0);
    ::dup2(outPipe[1], 1);
    ::dup2(outPipe[1], 2);
    ::close(inPipe[1]);
    ::close(outPipe[0]);
    // The argv array starts with the binary's path and ends with the null pointer that execv
    // requires.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(binary.c_str()));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(inPipe[0]);
  ::close(outPipe[1]);
  // The whole input is written in one call before any output is read. Closing the write end
  // afterwards gives the child end of file.
  if (!input.empty()) {
    [[maybe_unused]] ssize_t ignored = ::write(inPipe[1], input.data(), input.size());
  }
  ::close(inPipe[1]);
  RunResult result;
  char buffer[4096];
  ssize_t got;
  while ((got = ::read(outPipe[0], buffer, sizeof buffer)) > 0) result.output.append(buffer, static_cast<size_t>(got));
  ::close(outPipe[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A killed child reports 128 plus the signal number, so SIGKILL (9) gives 137.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

// Lines splits on '\n'. "a\n\nb" gives "a", "", "b", a trailing newline adds no empty line, and ""
// gives no lines.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Only a whole line matches, never a substring of one.
inline bool HasLine(const std::string& text, const std::string& line) {
  for (const std::string& l : Lines(text)) {
    if (l == line) return true;
  }
  return false;
}

}  // namespace testing_support
