// Runs a command several times with standard input and output on /dev/null and
// prints the shortest wall time in seconds and the peak resident memory (KB)
// of that run. Usage: run_timed <runs> <command> [arguments...]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: run_timed <runs> <command> [arguments...]\n");
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  double best = -1;
  long bestMemory = 0;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(null, 2);
      ::execv(argv[2], argv + 2);
      ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "run_timed: %s failed\n", argv[2]);
      return 1;
    }
    if (best < 0 || seconds < best) {
      best = seconds;
      bestMemory = usage.ru_maxrss;
    }
  }
  std::printf("%.4f %ld\n", best, bestMemory);
  return 0;
}
