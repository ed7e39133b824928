// Running the real program from a benchmark: its wall time, its peak
// resident memory and how it ended.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <time.h>
#include <cstdio>
#include <string>
#include <vector>

inline double NowSeconds() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

struct ProgramRun {
  double seconds;
  double cpu_seconds;  // user and system time of the program, all its threads
  long peak_kb;
  int status;  // as wait4 gives it
  bool Ok() const { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }
};

// Runs args[0] with its arguments in /tmp, stderr silenced, and waits for it.
inline ProgramRun RunProgram(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  double start = NowSeconds();
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir("/tmp") != 0 || !freopen("/dev/null", "w", stderr)) _exit(127);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  double cpu = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6 + usage.ru_stime.tv_sec +
               usage.ru_stime.tv_usec * 1e-6;
  return {NowSeconds() - start, cpu, usage.ru_maxrss, status};
}
