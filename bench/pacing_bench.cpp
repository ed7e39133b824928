// Pacing in a real window: the real program plays the full-game replay in a
// window for a minute (3600 frames) at its own pace and writes its timings.
// Printed: frames per second over the run, the work of a frame (mean, p99,
// worst), the frames whose work overran their 16.7 ms, and the same for the
// frames of the special attack. The intervals between the pictures the player
// sees are clocked outside the game, at each SDL_RenderPresent, by
// present_clock loaded into the program: frames per second from the first
// play frame to the last, and the share of intervals within 1.5 ms of
// 16.7 ms. Run it where there is a display, e.g.
//   xvfb-run -a -s "-screen 0 1024x768x24" build/bench/pacing_bench
// and with SDL_RENDER_DRIVER=software for SDL's software renderer.
//
//   pacing_bench [frames] [replay] [data root]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/run_program.h"

static void Print(const char* name, std::vector<long long> us) {
  if (us.empty()) return;
  std::sort(us.begin(), us.end());
  double mean = 0;
  long overruns = 0;
  for (long long u : us) {
    mean += (double)u;
    overruns += u > 16667;
  }
  mean /= (double)us.size();
  printf("%-26s %6zu frames  work mean %6.2f ms  p99 %6.2f ms  worst %6.2f ms  overran %ld\n", name, us.size(),
         mean / 1000, us[std::min(us.size() - 1, us.size() * 99 / 100)] / 1000.0, us.back() / 1000.0, overruns);
}

// The intervals from one present to the next, from frame `first` on.
static void PrintIntervals(const std::vector<long long>& presents, size_t first) {
  if (presents.size() < first + 2) {
    printf("present clock: too few presents recorded (%zu)\n", presents.size());
    return;
  }
  std::vector<long long> gaps;
  for (size_t i = first + 1; i < presents.size(); i++) gaps.push_back(presents[i] - presents[i - 1]);
  long within = 0;
  for (long long g : gaps) within += g >= 16667 - 1500 && g <= 16667 + 1500;
  std::sort(gaps.begin(), gaps.end());
  double seconds = (double)(presents.back() - presents[first]) / 1e6;
  printf("presents from frame %zu: %zu intervals in %.3f s: %.3f frames per second\n", first, gaps.size(),
         seconds, (double)gaps.size() / seconds);
  printf("%-26s %.2f %% within 1.5 ms of 16.7 ms  min %6.2f ms  p1 %6.2f ms  p99 %6.2f ms  worst %6.2f ms\n",
         "interval", 100.0 * (double)within / (double)gaps.size(), gaps.front() / 1000.0,
         gaps[gaps.size() / 100] / 1000.0, gaps[std::min(gaps.size() - 1, gaps.size() * 99 / 100)] / 1000.0,
         gaps.back() / 1000.0);
}

static std::vector<long long> ReadPresents(const char* path) {
  std::vector<long long> presents;
  FILE* in = fopen(path, "r");
  long long us, present_us;
  while (in && fscanf(in, "%lld %lld", &us, &present_us) == 2) presents.push_back(us);
  if (in) fclose(in);
  return presents;
}

int main(int argc, char** argv) {
  long frames = argc > 1 ? atol(argv[1]) : 3600;
  std::string replay = argc > 2 ? argv[2] : SOURCE_DIR "/tests/replays/full-game.txt";
  std::string data = argc > 3 ? argv[3] : DATA_DIR;
  remove("/tmp/pacing_bench.presents");
  setenv("LD_PRELOAD", PRESENT_CLOCK, 1);
  setenv("PRESENT_CLOCK_OUT", "/tmp/pacing_bench.presents", 1);
  ProgramRun run = RunProgram({GRELVANE_BIN, "--window", "--data", data, "--replay", replay, "--frames",
                               std::to_string(frames), "--timings", "/tmp/pacing_bench.timings", "--trace",
                               "/tmp/pacing_bench.trace", "--trace-only", "special"});
  FILE* timings = fopen("/tmp/pacing_bench.timings", "r");
  FILE* trace = fopen("/tmp/pacing_bench.trace", "r");
  if (!run.Ok() || !timings || !trace) {
    printf("the game did not run in a window (is there a display?)\n");
    return 1;
  }
  std::vector<long long> all, special;
  long long frame, work;
  int wait;
  bool special_before = false;
  char line[4096];
  // The stage load is the longest frame; the pacing runs the frames after it
  // without a wait until the schedule is caught up.
  long long longest = 0, longest_frame = 0, caught_up = 0;
  while (fscanf(timings, "%lld %lld %d %*d", &frame, &work, &wait) == 3) {
    if (frame >= 10) {  // past the boot and the first pictures
      all.push_back(work);
      if (special_before) special.push_back(work);
    }
    if (work > longest) longest = work, longest_frame = frame, caught_up = 0;
    if (frame > longest_frame && wait > 0 && !caught_up) caught_up = frame;
    if (fgets(line, sizeof line, trace)) special_before = strstr(line, "\"active\":1") != nullptr;
  }
  fclose(timings);
  fclose(trace);
  printf("pacing_bench: %ld frames in a window in %.2f s: %.2f frames per second\n", frames, run.seconds,
         (double)frames / run.seconds);
  Print("every frame", all);
  Print("special attack", special);
  std::vector<long long> presents = ReadPresents("/tmp/pacing_bench.presents");
  PrintIntervals(presents, 10);
  printf("(the longest frame, %.1f ms, is frame %lld; the schedule caught up at frame %lld)\n", longest / 1000.0,
         longest_frame, caught_up);
  PrintIntervals(presents, (size_t)std::max(caught_up, 10LL));
  return 0;
}
