// What changing the music costs the frame that does it, with a real audio
// device: SDL's disk driver, which takes the mix at the pace of a sound card.
//
// For each of the game's nine pieces, the frame makes the game's calls in the
// game's order (stop and delete the last piece, load, volume, loop start,
// play) and the frames after it run as most of the game's do, with no sound
// call (present, then wait for the next 1/60 s). Printed per piece: what those calls cost the frame, the
// whole frame with its present, the worst of the next 30 frames, and how long
// after the play the piece is heard.
//
// Usage: music_load [DATA_ROOT]   (the directory holding dat/bgm)
#include <SDL.h>
#include <SDL_mixer.h>

#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kit/kit.h"
#include "kit/kit_host.h"

static double NowMs() { return SDL_GetPerformanceCounter() * 1000.0 / SDL_GetPerformanceFrequency(); }

// Processor time of the game's thread alone: what a busy machine cannot inflate.
static double ThreadCpuMs() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// One frame's worth: `work` in ms so far, then the present and the pacing.
static double FinishFrame(double started) {
  FlipScreen();
  double spent = NowMs() - started;
  if (spent < 1000.0 / 60) SDL_Delay((Uint32)(1000.0 / 60 - spent));
  return spent;
}

struct Piece {
  const char* kind;
  int number;
};

static const Piece kPieces[] = {
    {"ttl", 0}, {"stg", 0}, {"boss", 0}, {"stg", 1}, {"boss", 1},
    {"stg", 2}, {"boss", 2}, {"stg", 3}, {"boss", 3},
};

int main(int argc, char** argv) {
  std::string root = argc > 1 ? argv[1] : DATA_DIR;
  std::string out = std::string(getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp") + "/music_load_mix.raw";
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
  KitHostConfig config;
  config.data_root = root.c_str();
  KitConfigure(config);
  ChangeWindowMode(1);
  if (KitInit() != 0 || SetDrawTargetBack(-2) != 0) {
    fprintf(stderr, "music_load: the kit did not start\n");
    return 1;
  }
  printf("music_load: the game's nine pieces from %s/dat/bgm, audio driver %s\n", root.c_str(),
         SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "(none)");
  printf("%-10s %12s %12s %12s %14s %14s\n", "piece", "calls", "calls (cpu)", "whole frame", "worst after",
         "heard after");

  int handle = -1;
  double worst_load = 0, total_load = 0, worst_cpu = 0, worst_after = 0, worst_heard = 0;
  for (const Piece& piece : kPieces) {
    char path[64];
    snprintf(path, sizeof path, "dat/bgm/%s_%d.ogg", piece.kind, piece.number);
    double started = NowMs(), cpu_started = ThreadCpuMs();
    StopSound(handle);
    DeleteSound(handle, 0);
    handle = LoadSound(path, 3, -1);
    SetSoundVolume(10, handle);
    SetSoundLoopPoint(0, handle);
    PlaySound(handle, PLAY_LOOP, 1);
    double played = NowMs();
    double load = played - started, load_cpu = ThreadCpuMs() - cpu_started;
    double load_frame = FinishFrame(started);
    if (handle <= 0) {
      printf("%-10s could not be loaded\n", path + 8);
      continue;
    }
    double heard = Mix_Playing(-1) > 0 ? NowMs() - played : -1;
    double after = 0;
    for (int frame = 0; frame < 30 || (heard < 0 && frame < 600); frame++) {
      double spent = FinishFrame(NowMs());
      if (spent > after) after = spent;
      if (heard < 0 && Mix_Playing(-1) > 0) heard = NowMs() - played;
    }
    printf("%-10s %9.1f ms %9.1f ms %9.1f ms %11.1f ms %11.1f ms\n", path + 8, load, load_cpu, load_frame, after,
           heard);
    if (load > worst_load) worst_load = load;
    if (load_cpu > worst_cpu) worst_cpu = load_cpu;
    if (after > worst_after) worst_after = after;
    if (heard > worst_heard) worst_heard = heard;
    total_load += load;
  }
  printf("music calls: worst %.1f ms (%.1f ms of processor), mean %.1f ms; frames after: worst %.1f ms; "
         "heard after at most %.1f ms\n",
         worst_load, worst_cpu, total_load / (sizeof kPieces / sizeof kPieces[0]), worst_after, worst_heard);
  KitEnd();
  remove(out.c_str());
  return 0;
}
