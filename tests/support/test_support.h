// Helpers for tests: running the real program headless and reading its trace.
#pragma once

#include <string>
#include <vector>

struct GameRun {
  int exit_code;
  std::vector<std::string> trace;  // one JSON object per frame
  std::string out;                 // what the program wrote to stdout
  std::string err;                 // what the program wrote to stderr
  std::string dir;                 // the run's working directory (txt.txt, screenshots)
};

// Runs GRELVANE_BIN (or the program named by $GRELVANE_TEST_PROGRAM) with
// `args` in a fresh working directory. When `replay` is
// not empty it is written to a file and passed with --replay; the trace is
// always requested. Typical args: {"--headless", "--nodraw", "--data", root}.
// `env` holds "NAME=value" entries set for the run.
GameRun RunGame(const std::vector<std::string>& args, const std::string& replay = "",
                const std::vector<std::string>& env = {});
// The same with any program and no trace: `argv[0]` is the program's path.
GameRun RunCommand(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                   const std::string& dir = "");

// The value at `path` in a JSON text ("player.x", "enemies.0.hp", "se"), as
// raw JSON text; "" when absent.
std::string JsonAt(const std::string& json, const std::string& path);
// The same, read as a number (NaN when absent or not a number).
double JsonNumber(const std::string& json, const std::string& path);
// The number at `path` in every line of a trace.
std::vector<double> TraceSeries(const std::vector<std::string>& trace, const std::string& path);

// The fixture data root of an area: FIXTURE_DIR/<area>.
std::string FixtureRoot(const std::string& area);
// Reads a whole file ("" when missing).
std::string ReadWholeFile(const std::string& path);
