// Prints how loud the shipped music and effects come out of the mixer at the
// volumes the game gives them: every piece alone, then every effect alone,
// heard through SDL's disk audio driver (real time, about 55 s).
//
//     sound_mix DATA_ROOT        (the directory holding dat/, e.g. build)
//
// Levels are dBFS of the mixed output: a piece's average over its first 3 s,
// an effect's loudest 50 ms, each heard in a run of its own; effects are also
// given against the stage-1 piece.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "kit/kit.h"
#include "kit/kit_host.h"
#include "kit/sdl/sdl_internal.h"

static const int RATE = 44100;

static std::string output_file;

static std::vector<double> ReadLeft(const char* path) {
  std::vector<double> left;
  FILE* f = fopen(path, "rb");
  if (!f) return left;
  int16_t frame[2];
  while (fread(frame, sizeof frame, 1, f) == 1) left.push_back(frame[0] / 32768.0);
  fclose(f);
  return left;
}

static double Rms(const std::vector<double>& x, size_t from, size_t count) {
  double sum = 0;
  size_t end = std::min(x.size(), from + count);
  for (size_t i = from; i < end; i++) sum += x[i] * x[i];
  return end > from ? sqrt(sum / (double)(end - from)) : 0;
}

static double LoudestWindow(const std::vector<double>& x) {
  const size_t window = RATE / 20, hop = RATE / 200;
  double best = 0;
  for (size_t i = 0; i + window <= x.size(); i += hop) best = std::max(best, Rms(x, i, window));
  return best;
}

static double Db(double x) { return x > 0 ? 20 * log10(x) : -INFINITY; }

// One run of the device: `play` starts sounds, then the output of `ms`
// milliseconds is read back from the first sample that is not silent.
template <typename Play>
static std::vector<double> Hear(Play play, int ms) {
  KitSoundInit(0);
  play();
  SDL_Delay((Uint32)ms);
  KitSoundQuit();
  std::vector<double> x = ReadLeft(output_file.c_str());
  size_t first = 0;
  while (first < x.size() && x[first] == 0) first++;
  x.erase(x.begin(), x.begin() + (long)first);
  return x;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: sound_mix DATA_ROOT\n");
    return 2;
  }
  output_file = std::string(getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp") + "/sound_mix.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", output_file.c_str(), 1);
  KitHostConfig config;
  config.data_root = argv[1];
  KitConfigure(config);

  static const char* const kKinds[] = {"ttl", "stg", "stg", "stg", "stg",
                                       "boss", "boss", "boss", "boss"};
  static const int kNumbers[] = {0, 0, 1, 2, 3, 0, 1, 2, 3};
  double music_level = 0;
  printf("%-18s %8s\n", "piece (volume 10)", "dBFS");
  for (int i = 0; i < 9; i++) {
    bool loaded = true;
    std::vector<double> x = Hear([&] {
      LoadMusic(kKinds[i], kNumbers[i]);
      loaded = music.music_handle > 0;
      PlaySound(music.music_handle, PLAY_LOOP, 1);
    }, 3000);
    if (!loaded) {
      fprintf(stderr, "sound_mix: no dat/bgm/%s_%d.ogg under %s\n", kKinds[i], kNumbers[i], argv[1]);
      return 1;
    }
    double level = Db(Rms(x, 0, x.size()));
    if (i == 1) music_level = level;
    printf("%s_%-13d %8.1f\n", kKinds[i], kNumbers[i], level);
  }

  static const char* const kEffects[] = {
      "0 shot", "1 jump", "2 dash", "3 player damage", "4 charged shot", "5 player death",
      "6 enemy damage", "7 enemy death", "8 enemy attack", "9 charge", "10", "11 menu decide",
      "12 menu select", "13 special attack", "14 knife", "15 warp", "16 boss shot"};
  printf("\n%-18s %8s %20s\n", "effect (loudest 50 ms)", "dBFS", "over stage-1 piece");
  for (int slot = 0; slot <= 16; slot++) {
    if (slot == 10) continue;
    std::vector<double> x = Hear([&] {
      LoadSoundEffects();
      PlaySound(se_handle[slot], PLAY_ONCE, 1);
    }, 1600);
    double level = Db(LoudestWindow(x));
    printf("%-22s %8.1f %+20.1f\n", kEffects[slot], level, level - music_level);
  }
  remove(output_file.c_str());
  return 0;
}
