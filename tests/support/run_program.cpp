// Running the real program in a child process (POSIX: fork and exec); the
// rest of the test support is in test_support.cpp, which every system builds.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "support/test_support.h"

static std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream s(text);
  std::string line;
  while (std::getline(s, line))
    if (!line.empty()) out.push_back(line);
  return out;
}

// Runs argv in `dir` (a fresh directory when empty), stdout and stderr kept.
GameRun RunCommand(const std::vector<std::string>& args, const std::vector<std::string>& env,
                   const std::string& dir) {
  GameRun run{};
  run.dir = dir;
  if (run.dir.empty()) {
    char dir_template[] = "/tmp/grelvane-run-XXXXXX";
    run.dir = mkdtemp(dir_template);
  }
  std::vector<std::string> argv_strings = args;
  std::vector<char*> argv;
  for (std::string& a : argv_strings) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::string out_path = run.dir + "/stdout.txt", err_path = run.dir + "/stderr.txt";

  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(run.dir.c_str()) != 0) _exit(127);
    for (const std::string& entry : env) putenv(strdup(entry.c_str()));
    if (!freopen(out_path.c_str(), "w", stdout) || !freopen(err_path.c_str(), "w", stderr)) _exit(127);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = ReadWholeFile(out_path);
  run.err = ReadWholeFile(err_path);
  return run;
}

GameRun RunGame(const std::vector<std::string>& args, const std::string& replay,
                const std::vector<std::string>& env) {
  char dir_template[] = "/tmp/grelvane-run-XXXXXX";
  std::string dir = mkdtemp(dir_template);
  // The Windows build's tests put a stand-in here that runs both builds.
  const char* program = getenv("GRELVANE_TEST_PROGRAM");
  std::vector<std::string> argv = {program && *program ? program : GRELVANE_BIN};
  argv.insert(argv.end(), args.begin(), args.end());
  if (!replay.empty()) {
    std::ofstream(dir + "/keys.replay") << replay;
    argv.insert(argv.end(), {"--replay", dir + "/keys.replay"});
  }
  argv.insert(argv.end(), {"--trace", dir + "/trace.jsonl"});
  GameRun run = RunCommand(argv, env, dir);
  run.trace = Lines(ReadWholeFile(dir + "/trace.jsonl"));
  return run;
}
