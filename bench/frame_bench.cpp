// How fast and how lean is a frame? Runs the real game headless on the real
// data through a scripted play of the first stage, with and without drawing,
// for a short and a long run, and prints time per frame and peak memory.
// A long run that needs more memory than a short one would show a leak.
//
//   frame_bench [frames]      (default 36000: ten minutes of play)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/run_program.h"

// Start a game from the title, then run right with jumps and shots, forever.
static const char kReplay[] =
    "seed 1\n"
    "30 -\n1 shot\n20 -\n1 shot\n"
    "400 skip\n"
    "20 right\n1 right,jump\n20 right\n1 right,shot\n";

static ProgramRun Run(long frames, bool draw, const std::string& replay_path) {
  std::vector<std::string> args = {GRELVANE_BIN, "--headless", "--data", DATA_DIR,
                                   "--replay", replay_path, "--frames", std::to_string(frames)};
  if (!draw) args.push_back("--nodraw");
  return RunProgram(args);
}

int main(int argc, char** argv) {
  long frames = argc > 1 ? atol(argv[1]) : 36000;
  std::string replay_path = "/tmp/grelvane-bench.replay";
  FILE* f = fopen(replay_path.c_str(), "w");
  if (!f) return 1;
  fputs(kReplay, f);
  // Repeat the running part so the replay covers the whole run.
  for (long n = 0; n < frames / 42 + 1; n++) fputs("20 right\n1 right,jump\n20 right\n1 right,shot\n", f);
  fclose(f);

  printf("%-20s %8s %10s %10s %16s\n", "run", "frames", "seconds", "peak MB", "us/frame (marginal)");
  for (bool draw : {false, true}) {
    long counts[2] = {frames / 10, frames};
    ProgramRun results[2];
    for (int i = 0; i < 2; i++) {
      results[i] = Run(counts[i], draw, replay_path);
      if (results[i].status != 0) {
        printf("run failed (status %d)\n", results[i].status);
        return 1;
      }
    }
    // The difference of the two runs leaves out start-up and loading.
    double marginal = (results[1].seconds - results[0].seconds) * 1e6 / (double)(counts[1] - counts[0]);
    for (int i = 0; i < 2; i++)
      printf("%-20s %8ld %10.2f %10.1f %16s\n", draw ? "headless, drawing" : "headless, --nodraw",
             counts[i], results[i].seconds, results[i].peak_kb / 1024.0,
             i ? std::to_string((int)marginal).c_str() : "");
  }
  printf("(a frame has 16667 us at 60 frames per second)\n");
  return 0;
}
