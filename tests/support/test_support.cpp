#include "support/test_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string FixtureRoot(const std::string& area) { return std::string(FIXTURE_DIR) + "/" + area; }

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
  std::vector<std::string> argv = {GRELVANE_BIN};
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

// ---- a JSON walker just big enough for the trace ----------------------------------

static size_t SkipSpace(const std::string& s, size_t i) {
  while (i < s.size() && (s[i] == ' ' || s[i] == '\n' || s[i] == '\t' || s[i] == '\r')) i++;
  return i;
}

static size_t SkipString(const std::string& s, size_t i) {  // i at the opening quote
  for (i++; i < s.size(); i++) {
    if (s[i] == '\\') i++;
    else if (s[i] == '"') return i + 1;
  }
  return s.size();
}

// The end of the value starting at i.
static size_t SkipValue(const std::string& s, size_t i) {
  i = SkipSpace(s, i);
  if (i >= s.size()) return i;
  if (s[i] == '"') return SkipString(s, i);
  if (s[i] == '{' || s[i] == '[') {
    int depth = 0;
    for (; i < s.size(); i++) {
      if (s[i] == '"') {
        i = SkipString(s, i) - 1;
      } else if (s[i] == '{' || s[i] == '[') {
        depth++;
      } else if (s[i] == '}' || s[i] == ']') {
        if (--depth == 0) return i + 1;
      }
    }
    return i;
  }
  while (i < s.size() && s[i] != ',' && s[i] != '}' && s[i] != ']') i++;
  return i;
}

// Finds the member `key` (object) or element `key` (array index) of the value at i.
static bool Step(const std::string& s, size_t* pos, const std::string& key) {
  size_t i = SkipSpace(s, *pos);
  if (i >= s.size()) return false;
  bool object = s[i] == '{';
  if (!object && s[i] != '[') return false;
  long index = object ? -1 : strtol(key.c_str(), nullptr, 10);
  i++;
  for (long n = 0;; n++) {
    i = SkipSpace(s, i);
    if (i >= s.size() || s[i] == '}' || s[i] == ']') return false;
    bool match = false;
    if (object) {
      size_t end = SkipString(s, i);
      match = s.compare(i + 1, end - i - 2, key) == 0 && end - i - 2 == key.size();
      i = SkipSpace(s, end);
      if (i >= s.size() || s[i] != ':') return false;
      i++;
    } else {
      match = n == index;
    }
    if (match) {
      *pos = SkipSpace(s, i);
      return true;
    }
    i = SkipSpace(s, SkipValue(s, i));
    if (i < s.size() && s[i] == ',') i++;
  }
}

std::string JsonAt(const std::string& json, const std::string& path) {
  size_t pos = 0;
  std::stringstream parts(path);
  std::string key;
  while (std::getline(parts, key, '.'))
    if (!Step(json, &pos, key)) return "";
  return json.substr(pos, SkipValue(json, pos) - pos);
}

double JsonNumber(const std::string& json, const std::string& path) {
  std::string raw = JsonAt(json, path);
  if (raw.empty()) return NAN;
  char* end = nullptr;
  double v = strtod(raw.c_str(), &end);
  return end && *end == 0 ? v : NAN;
}

std::vector<double> TraceSeries(const std::vector<std::string>& trace, const std::string& path) {
  std::vector<double> out;
  for (const std::string& line : trace) out.push_back(JsonNumber(line, path));
  return out;
}
