// What the whole game costs, frame by frame: the real program plays the
// full-game replay headless, drawing with the software renderer, and writes
// its timings and trace; the frames are sorted by the phase they ran and the
// figures printed:
//   start-up         from the start of the process to the first title frame
//                    (the median of five runs, and their spread: one run is noisy)
//   stage loads      the frame that loads each stage
//   title            a title frame
//   play             an ordinary frame of play (no special attack)
//   special attacks  in the first and the last stage's boss fights
//   a restart        at the checkpoint, after a death in the last boss fight
//   memory           peak resident memory after each stage and at the end
// and, as a player starts a game, stage 1's load after two seconds of the
// title: headless, and in a window too when there is a display (e.g. under
// xvfb-run), with the window's peak memory. Beside each frame's real time
// stands the processor time of the game's thread (cpu), which a busy machine
// does not inflate.
//
//   game_bench [replay] [data root] [program]
//
// The program is the game built beside the bench unless another is named (a
// build of an earlier version, say, to compare on the same machine).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/run_program.h"

struct Frame {
  long long work_us;
  long long cpu_us;
  int handler_state;  // the phase whose handler ran in the frame
  int stage;
  bool special;
};

static std::string program = GRELVANE_BIN;

// Files of this run's own: other benchmarks may run beside it.
static std::string TempFile(const char* what) {
  return "/tmp/game_bench." + std::to_string(getpid()) + "." + what;
}

static ProgramRun RunGame(const std::string& replay, const std::string& data, long frames, bool timed) {
  std::vector<std::string> args = {program, "--headless", "--data", data, "--replay", replay};
  if (frames > 0) args.insert(args.end(), {"--frames", std::to_string(frames)});
  if (timed) args.insert(args.end(), {"--timings", TempFile("timings"), "--trace", TempFile("trace")});
  return RunProgram(args);
}

static int NumberAfter(const std::string& line, const char* key) {
  size_t at = line.find(key);
  return at == std::string::npos ? -1 : atoi(line.c_str() + at + strlen(key));
}

static std::vector<Frame> ReadFrames() {
  std::vector<Frame> frames;
  FILE* timings = fopen(TempFile("timings").c_str(), "r");
  FILE* trace = fopen(TempFile("trace").c_str(), "r");
  if (!timings || !trace) {
    if (timings) fclose(timings);
    if (trace) fclose(trace);
    return frames;
  }
  std::string line;
  int state_before = 0, stage_before = 0;
  bool special_before = false;
  char buf[1 << 16];
  long long number, work, cpu;
  int wait;
  while (fscanf(timings, "%lld %lld %d %lld", &number, &work, &wait, &cpu) == 4) {
    frames.push_back({work, cpu, state_before, stage_before, special_before});
    line.clear();
    while (fgets(buf, sizeof buf, trace)) {  // one line of the trace, however long
      line += buf;
      if (!line.empty() && line.back() == '\n') break;
    }
    state_before = NumberAfter(line, "\"func_state\":");
    stage_before = NumberAfter(line, "\"stage_index\":");
    special_before = NumberAfter(line, "\"special\":{\"active\":") == 1;
  }
  fclose(timings);
  fclose(trace);
  return frames;
}

static void PrintSpreadOf(const char* name, std::vector<long long> us) {
  std::sort(us.begin(), us.end());
  double mean = 0;
  for (long long u : us) mean += (double)u;
  mean /= (double)us.size();
  printf("%-34s %6zu frames  mean %7.2f ms  p99 %7.2f ms  worst %7.2f ms\n", name, us.size(), mean / 1000,
         us[std::min(us.size() - 1, us.size() * 99 / 100)] / 1000.0, us.back() / 1000.0);
}

static void PrintSpread(const char* name, const std::vector<Frame>& frames) {
  if (frames.empty()) {
    printf("%-34s none in this replay\n", name);
    return;
  }
  std::vector<long long> work, cpu;
  for (const Frame& f : frames) {
    work.push_back(f.work_us);
    cpu.push_back(f.cpu_us);
  }
  PrintSpreadOf(name, work);
  PrintSpreadOf("  cpu", cpu);
}

// A stage's load frame, and the worst of the frames from it to the first
// frame of play (the start and the opening conversation, whose first frames
// draw the screens the stage opens on).
static void PrintLoad(const std::vector<Frame>& frames, size_t load) {
  size_t worst = load;
  for (size_t i = load; i < frames.size() && frames[i].handler_state != 30; i++)
    if (frames[i].work_us > frames[worst].work_us) worst = i;
  printf("%-34s %7.1f ms (cpu %5.1f ms; frame %zu); worst until play %5.1f ms (cpu %5.1f ms; frame %zu)\n",
         ("stage " + std::to_string(frames[load].stage + 1) + " load").c_str(), frames[load].work_us / 1000.0,
         frames[load].cpu_us / 1000.0, load, frames[worst].work_us / 1000.0, frames[worst].cpu_us / 1000.0,
         worst);
}

// A player's start: the title shown for two seconds, then a new game, whose
// stage 1 loads while the heap has been made ready behind the title.
static void LoadAfterTheTitle(const std::string& data, bool window) {
  std::string title_replay = TempFile("title.txt");
  FILE* replay = fopen(title_replay.c_str(), "w");
  if (!replay) return;
  fputs("seed 1\n1 -\n1 shot\n120 -\n1 shot\n60 -\n", replay);
  fclose(replay);
  ProgramRun run = RunProgram({program, window ? "--window" : "--headless", "--data", data, "--replay",
                               title_replay, "--frames", "180", "--timings", TempFile("timings"), "--trace",
                               TempFile("trace"), "--trace-only", "func_state,stage_index"});
  remove(title_replay.c_str());
  std::vector<Frame> frames = ReadFrames();
  const char* where = window ? "window" : "headless";
  for (size_t i = 0; run.Ok() && i < frames.size(); i++)
    if (frames[i].handler_state == 11) {
      printf("%-34s %7.1f ms (cpu %.1f ms; frame %zu, %s; peak memory %.1f MB)\n",
             "stage 1 load after 2 s of title", frames[i].work_us / 1000.0, frames[i].cpu_us / 1000.0, i, where,
             run.peak_kb / 1024.0);
      return;
    }
  printf("%-34s the game did not run (%s)\n", "stage 1 load after 2 s of title", where);
}

// The replay's first `frames` frames and then `idle` frames of no key: a
// player who stops in a boss fight and loses a life to it.
static bool CutReplay(const std::string& from, long frames, long idle, const std::string& to) {
  FILE* in = fopen(from.c_str(), "r");
  FILE* out = fopen(to.c_str(), "w");
  if (!in || !out) {
    if (in) fclose(in);
    if (out) fclose(out);
    return false;
  }
  char line[4096];
  long so_far = 0;
  while (so_far < frames && fgets(line, sizeof line, in)) {
    long count;
    char keys[4000];
    if (sscanf(line, "%ld %3999[^\n]", &count, keys) != 2) {  // the seed, a comment
      fputs(line, out);
      continue;
    }
    count = std::min(count, frames - so_far);
    fprintf(out, "%ld %s\n", count, keys);
    so_far += count;
  }
  fprintf(out, "%ld -\n", idle);
  fclose(in);
  return fclose(out) == 0;
}

// A restart at the checkpoint after a death in the last stage's boss fight,
// whose camera jumps back from the arena: the restart's frame and the worst
// of the few after it, which draw the checkpoint's screens.
static void RestartAtTheCheckpoint(const std::string& replay, const std::string& data, long fight) {
  std::string cut = TempFile("restart.txt");
  const long idle = 4000;
  if (!CutReplay(replay, fight + 5, idle, cut)) return;
  ProgramRun run = RunGame(cut, data, fight + 5 + idle, true);
  remove(cut.c_str());
  std::vector<Frame> frames = ReadFrames();
  for (size_t i = (size_t)fight; run.Ok() && i < frames.size(); i++)
    if (frames[i].handler_state == 32) {
      size_t worst = i;
      for (size_t k = i; k < frames.size() && k < i + 6; k++)
        if (frames[k].cpu_us > frames[worst].cpu_us) worst = k;
      printf("%-34s %7.1f ms (cpu %5.1f ms; frame %zu); worst of the next five %5.1f ms (cpu %5.1f ms)\n",
             "stage 4 restart at the checkpoint", frames[i].work_us / 1000.0, frames[i].cpu_us / 1000.0, i,
             frames[worst].work_us / 1000.0, frames[worst].cpu_us / 1000.0);
      return;
    }
  printf("%-34s no death in %ld frames of standing in the fight\n", "stage 4 restart at the checkpoint", idle);
}

int main(int argc, char** argv) {
  std::string replay = argc > 1 ? argv[1] : SOURCE_DIR "/tests/replays/full-game.txt";
  std::string data = argc > 2 ? argv[2] : DATA_DIR;
  if (argc > 3) program = argv[3];
  ProgramRun whole = RunGame(replay, data, 0, true);
  std::vector<Frame> frames = ReadFrames();
  if (!whole.Ok() || frames.empty()) {
    printf("the game did not play %s through (data %s)\n", replay.c_str(), data.c_str());
    return 1;
  }
  printf("game_bench: %zu frames of %s, headless, software renderer\n\n", frames.size(), replay.c_str());

  size_t first_title = 0;
  while (first_title < frames.size() && frames[first_title].handler_state != 10) first_title++;
  enum { START_RUNS = 5 };
  std::vector<double> wall, cpu;
  for (int run = 0; run < START_RUNS; run++) {
    ProgramRun start = RunGame(replay, data, (long)first_title + 1, false);
    wall.push_back(start.seconds * 1000);
    cpu.push_back(start.cpu_seconds * 1000);
  }
  std::sort(wall.begin(), wall.end());
  std::sort(cpu.begin(), cpu.end());
  printf("%-34s %7.1f ms (median of %d runs, %.1f-%.1f; to frame %zu, the first title frame; includes ending the "
         "process)\n",
         "start-up", wall[START_RUNS / 2], START_RUNS, wall.front(), wall.back(), first_title);
  printf("%-34s %7.1f ms (median; user and system, all threads: steadier than the wall on a busy machine)\n",
         "  of which processor time", cpu[START_RUNS / 2]);

  std::vector<Frame> title, play, first_special, heaviest;
  std::vector<size_t> stage_ends;
  long last_fight = -1;
  for (size_t i = 0; i < frames.size(); i++) {
    const Frame& f = frames[i];
    if (f.handler_state == 50 && f.stage == 3 && last_fight < 0) last_fight = (long)i;
    if (f.handler_state == 11) PrintLoad(frames, i);
    if (f.handler_state == 62) stage_ends.push_back(i + 1);
    if (f.handler_state == 10) title.push_back(f);
    if (f.handler_state == 30 && !f.special) play.push_back(f);
    if (f.handler_state == 50 && f.stage == 0 && f.special) first_special.push_back(f);
    if (f.handler_state == 50 && f.stage == 3 && f.special) heaviest.push_back(f);
  }
  if (last_fight >= 0) RestartAtTheCheckpoint(replay, data, last_fight);
  LoadAfterTheTitle(data, false);
  if (getenv("DISPLAY")) LoadAfterTheTitle(data, true);
  PrintSpread("title frame", title);
  PrintSpread("play frame (no special attack)", play);
  PrintSpread("stage 1 boss fight, special attack", first_special);
  PrintSpread("stage 4 boss fight, special attack", heaviest);

  printf("\n%-34s %7.1f MB (whole game)\n", "peak resident memory", whole.peak_kb / 1024.0);
  for (size_t s = 0; s + 1 < stage_ends.size(); s++) {
    ProgramRun part = RunGame(replay, data, (long)stage_ends[s], false);
    printf("%-34s %7.1f MB\n", ("  up to the end of stage " + std::to_string(s + 1)).c_str(), part.peak_kb / 1024.0);
  }
  printf("(a frame has 16.67 ms at 60 frames per second)\n");
  remove(TempFile("timings").c_str());
  remove(TempFile("trace").c_str());
  return 0;
}
