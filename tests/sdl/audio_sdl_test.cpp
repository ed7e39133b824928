// The kit's sound over SDL_mixer: handles, buffers, silence without a device,
// and what actually comes out of the mixer, heard through SDL's disk audio
// driver (which writes the mixed output to a file at the pace of a real
// device).
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "kit/kit_host.h"
#include "kit/sdl/sdl_internal.h"

// 10 ms windows hold whole cycles of every multiple of 100 Hz.
static const int RATE = 44100;
static const int WINDOW = 441;

static std::string NewDir() {
  std::string dir = ::testing::TempDir() + "grelvane_sound_XXXXXX";
  if (!mkdtemp(dir.data())) return ::testing::TempDir();
  return dir;
}

static void WriteLe(FILE* f, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; i++) fputc((int)(v >> (8 * i) & 0xFF), f);
}

// A 16-bit stereo WAV at 44.1 kHz; samples are interleaved left, right.
static std::string WriteWav(const std::string& path, const std::vector<int16_t>& samples) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return path;
  uint32_t data = (uint32_t)samples.size() * 2;
  fwrite("RIFF", 1, 4, f);
  WriteLe(f, 36 + data, 4);
  fwrite("WAVEfmt ", 1, 8, f);
  WriteLe(f, 16, 4);
  WriteLe(f, 1, 2);  // PCM
  WriteLe(f, 2, 2);
  WriteLe(f, RATE, 4);
  WriteLe(f, RATE * 4, 4);
  WriteLe(f, 4, 2);
  WriteLe(f, 16, 2);
  fwrite("data", 1, 4, f);
  WriteLe(f, data, 4);
  for (int16_t s : samples) WriteLe(f, (uint16_t)s, 2);
  fclose(f);
  return path;
}

// A sine of `hz` at `amplitude` (of full scale) for `ms`, appended to `out`.
static void AddTone(std::vector<int16_t>* out, int hz, double amplitude, int ms) {
  int n = RATE * ms / 1000;
  for (int i = 0; i < n; i++) {
    int16_t v = (int16_t)lround(32767 * amplitude * sin(2 * M_PI * hz * i / RATE));
    out->push_back(v);
    out->push_back(v);
  }
}

static std::vector<int16_t> Tone(int hz, double amplitude, int ms) {
  std::vector<int16_t> s;
  AddTone(&s, hz, amplitude, ms);
  return s;
}

// The mixed output: the left channel of the disk driver's file, as -1..1.
static std::vector<double> ReadOutput(const std::string& path) {
  std::vector<double> left;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return left;
  int16_t frame[2];
  while (fread(frame, sizeof frame, 1, f) == 1) left.push_back(frame[0] / 32768.0);
  fclose(f);
  return left;
}

// Amplitude of the `hz` component in window w (hz a multiple of 100).
static double ToneIn(const std::vector<double>& x, size_t w, int hz) {
  double re = 0, im = 0;
  for (int i = 0; i < WINDOW; i++) {
    double a = 2 * M_PI * hz * i / RATE;
    re += x[w * WINDOW + i] * cos(a);
    im += x[w * WINDOW + i] * sin(a);
  }
  return 2 * sqrt(re * re + im * im) / WINDOW;
}

static double RmsIn(const std::vector<double>& x, size_t first, size_t count) {
  double sum = 0;
  for (size_t i = first * WINDOW; i < (first + count) * WINDOW; i++) sum += x[i] * x[i];
  return sqrt(sum / (double)(count * WINDOW));
}

static double Db(double x) { return 20 * log10(x); }

// The first window from `from` on where `hz` is above `level`, or -1.
static long FirstWindowWith(const std::vector<double>& x, int hz, double level, size_t from = 0) {
  for (size_t w = from; (w + 1) * WINDOW <= x.size(); w++)
    if (ToneIn(x, w, hz) > level) return (long)w;
  return -1;
}

static long LastWindowWith(const std::vector<double>& x, int hz, double level) {
  for (long w = (long)(x.size() / WINDOW) - 1; w >= 0; w--)
    if (ToneIn(x, (size_t)w, hz) > level) return w;
  return -1;
}

class SoundTest : public ::testing::Test {
 protected:
  // driver: an SDL audio driver name, or "" for a headless run.
  void Start(const char* driver) {
    dir_ = NewDir();
    config_.data_root = dir_.c_str();
    KitConfigure(config_);
    if (driver) setenv("SDL_AUDIODRIVER", driver, 1);
    output_ = dir_ + "/mixed.raw";
    setenv("SDL_DISKAUDIOFILE", output_.c_str(), 1);
    KitSoundInit(driver ? 0 : 1);
  }
  void TearDown() override { KitSoundQuit(); }

 public:
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  KitHostConfig config_;
  std::string dir_, output_;
};

// ---- handles ----------------------------------------------------------------------------

TEST_F(SoundTest, WavAndOggShareOneHandleSpaceAndFailuresGiveMinusOne) {
  Start("dummy");
  mkdir(Path("dat").c_str(), 0755);
  mkdir(Path("dat/se").c_str(), 0755);
  WriteWav(Path("dat/se/beep.wav"), Tone(1000, 0.5, 100));
  FILE* junk = fopen(Path("junk.wav").c_str(), "wb");
  fputs("not a sound at all", junk);
  fclose(junk);

  int wav = LoadSound("dat/se/beep.wav", 3, -1);
  int ogg = LoadSound((std::string(FIXTURE_DIR) + "/audio/dat/bgm/tone.ogg").c_str(), 3, -1);
  EXPECT_GT(wav, 0);
  EXPECT_GT(ogg, 0);
  EXPECT_NE(wav, ogg);
  EXPECT_EQ(LoadSound("dat/se/missing.wav", 3, -1), -1);
  EXPECT_EQ(LoadSound(Path("junk.wav").c_str(), 3, -1), -1);

  for (int bad : {-1, 0, 12345}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(PlaySound(bad, PLAY_ONCE, 1), -1);
    EXPECT_EQ(StopSound(bad), -1);
    EXPECT_EQ(DeleteSound(bad, 0), -1);
    EXPECT_EQ(IsSoundPlaying(bad), -1);
    EXPECT_EQ(SetSoundVolume(10, bad), -1);
    EXPECT_EQ(SetSoundLoopPoint(10, bad), -1);
  }
  EXPECT_EQ(Mix_Playing(-1), 0);

  // A deleted handle is gone for good: the next sound gets a new number.
  EXPECT_EQ(DeleteSound(wav, 0), 0);
  EXPECT_EQ(IsSoundPlaying(wav), -1);
  EXPECT_EQ(PlaySound(wav, PLAY_ONCE, 1), -1);
  int again = LoadSound("dat/se/beep.wav", 3, -1);
  EXPECT_GT(again, 0);
  EXPECT_NE(again, wav);
  EXPECT_NE(again, ogg);
}

TEST_F(SoundTest, ThreeBuffersLetThreePlaysOverlapAndStopEndsThemAll) {
  Start("dummy");
  int h = LoadSound(WriteWav(Path("long.wav"), Tone(500, 0.3, 3000)).c_str(), 3, -1);
  int single = LoadSound(Path("long.wav").c_str(), 1, -1);
  ASSERT_GT(h, 0);
  EXPECT_EQ(IsSoundPlaying(h), 0);
  for (int i = 0; i < 4; i++) EXPECT_EQ(PlaySound(h, PLAY_ONCE, 1), 0);
  EXPECT_EQ(IsSoundPlaying(h), 1);
  EXPECT_EQ(Mix_Playing(-1), 3);  // the fourth play took over the oldest buffer
  EXPECT_EQ(PlaySound(single, PLAY_ONCE, 1), 0);
  EXPECT_EQ(PlaySound(single, PLAY_ONCE, 1), 0);
  EXPECT_EQ(Mix_Playing(-1), 4);
  EXPECT_EQ(StopSound(h), 0);
  EXPECT_EQ(IsSoundPlaying(h), 0);
  EXPECT_EQ(IsSoundPlaying(single), 1);
  EXPECT_EQ(Mix_Playing(-1), 1);
  EXPECT_EQ(DeleteSound(single, 0), 0);
  EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(SoundTest, APlayOnceEndsByItselfAndALoopDoesNot) {
  Start("dummy");
  int once = LoadSound(WriteWav(Path("short.wav"), Tone(800, 0.3, 60)).c_str(), 3, -1);
  int loop = LoadSound(Path("short.wav").c_str(), 3, -1);
  ASSERT_EQ(PlaySound(once, PLAY_ONCE, 1), 0);
  ASSERT_EQ(PlaySound(loop, PLAY_LOOP, 1), 0);
  for (int waited = 0; waited < 3000 && IsSoundPlaying(once) == 1; waited += 20) SDL_Delay(20);
  EXPECT_EQ(IsSoundPlaying(once), 0);
  EXPECT_EQ(IsSoundPlaying(loop), 1);
}

TEST_F(SoundTest, LoopStartsPastTheEndOrBelowZeroAreRefused) {
  Start("dummy");
  int h = LoadSound(WriteWav(Path("half.wav"), Tone(400, 0.3, 500)).c_str(), 3, -1);
  EXPECT_EQ(SetSoundLoopPoint(499, h), 0);
  EXPECT_EQ(SetSoundLoopPoint(500, h), -1);
  EXPECT_EQ(SetSoundLoopPoint(-1, h), -1);
  EXPECT_EQ(SetSoundLoopPoint(0, h), 0);
}

// ---- without sound ---------------------------------------------------------------------

TEST(SilentSound, HeadlessOrWithoutADeviceTheGameRunsSilentlyWithOneLine) {
  for (const char* driver : {(const char*)nullptr, "no-such-driver"}) {
    SCOPED_TRACE(driver ? driver : "headless");
    std::string dir = NewDir();
    if (driver) setenv("SDL_AUDIODRIVER", driver, 1);
    KitHostConfig config;
    config.data_root = dir.c_str();
    KitConfigure(config);
    testing::internal::CaptureStderr();
    KitSoundInit(driver ? 0 : 1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;

    int h = LoadSound(WriteWav(dir + "/a.wav", Tone(600, 0.3, 100)).c_str(), 3, -1);
    int ogg = LoadSound((std::string(FIXTURE_DIR) + "/audio/dat/bgm/tone.ogg").c_str(), 3, -1);
    EXPECT_GT(h, 0);
    EXPECT_GT(ogg, h);
    EXPECT_EQ(LoadSound((dir + "/none.wav").c_str(), 3, -1), -1);
    EXPECT_EQ(SetSoundVolume(10, h), 0);
    EXPECT_EQ(SetSoundLoopPoint(50, h), 0);
    EXPECT_EQ(PlaySound(h, PLAY_LOOP, 1), 0);
    EXPECT_EQ(IsSoundPlaying(h), 0);
    EXPECT_EQ(StopSound(h), 0);
    EXPECT_EQ(DeleteSound(h, 0), 0);
    EXPECT_EQ(IsSoundPlaying(h), -1);
    KitSoundQuit();
  }
}

// ---- what the mixer puts out -------------------------------------------------------------

// A quiet 300 Hz "music" loop at the game's music volume 10, then a 2000 Hz
// "effect" at 128 over it: both must sound together, at the levels the
// volume curve gives (sqrt(v / 255), in the mixer's 128 steps).
TEST_F(SoundTest, MusicAndAnEffectAreMixedAtTheCurvesLevels) {
  Start("disk");
  const double amplitude = 0.5;
  int music = LoadSound(WriteWav(Path("music.wav"), Tone(300, amplitude, 1000)).c_str(), 3, -1);
  int effect = LoadSound(WriteWav(Path("effect.wav"), Tone(2000, amplitude, 400)).c_str(), 3, -1);
  ASSERT_GT(music, 0);
  ASSERT_GT(effect, 0);
  SetSoundVolume(10, music);
  SetSoundVolume(128, effect);
  PlaySound(music, PLAY_LOOP, 1);
  SDL_Delay(500);
  PlaySound(effect, PLAY_ONCE, 1);
  SDL_Delay(900);  // 400 ms of effect, with room for a slow machine
  KitSoundQuit();

  std::vector<double> out = ReadOutput(output_);
  const double music_level = amplitude * 25 / 128;   // 128 * sqrt(10 / 255) = 25.3
  const double effect_level = amplitude * 91 / 128;  // 128 * sqrt(128 / 255) = 90.7
  long music_start = FirstWindowWith(out, 300, music_level / 2);
  ASSERT_GE(music_start, 0) << "no music in " << out.size() << " samples";
  long effect_start = FirstWindowWith(out, 2000, effect_level / 2, (size_t)music_start);
  ASSERT_GT(effect_start, music_start + 20) << "the effect came too early or not at all";
  ASSERT_LE((size_t)(effect_start + 35) * WINDOW, out.size());

  // Music alone: every whole window between the two starts.
  for (long w = music_start + 1; w < effect_start - 1; w++) {
    EXPECT_NEAR(ToneIn(out, (size_t)w, 300), music_level, 0.03 * music_level) << "window " << w;
    EXPECT_LT(ToneIn(out, (size_t)w, 2000), 0.002) << "window " << w;
  }
  // Both at once while the effect lasts (400 ms).
  for (long w = effect_start + 1; w < effect_start + 38; w++) {
    EXPECT_NEAR(ToneIn(out, (size_t)w, 300), music_level, 0.03 * music_level) << "window " << w;
    EXPECT_NEAR(ToneIn(out, (size_t)w, 2000), effect_level, 0.03 * effect_level) << "window " << w;
  }
  double before = RmsIn(out, (size_t)music_start + 1, 20);
  double during = RmsIn(out, (size_t)effect_start + 1, 20);
  printf("mixed output: music alone %.1f dBFS RMS, music and effect %.1f dBFS RMS\n", Db(before),
         Db(during));
  EXPECT_NEAR(Db(during) - Db(before), 20 * log10(sqrt(25.0 * 25 + 91.0 * 91) / 25), 0.3);
}

// A volume set while a sound plays applies to that play at once: a looping
// 700 Hz tone at 255, turned down to 32 after 300 ms, then sounds at the
// curve's level for the rest of the play, with nothing in between but the
// one window where the change fell.
TEST_F(SoundTest, AVolumeChangedWhileASoundPlaysAppliesToThatPlay) {
  Start("disk");
  const double amplitude = 0.5;
  int h = LoadSound(WriteWav(Path("tone.wav"), Tone(700, amplitude, 500)).c_str(), 3, -1);
  ASSERT_GT(h, 0);
  PlaySound(h, PLAY_LOOP, 1);
  SDL_Delay(300);
  EXPECT_EQ(SetSoundVolume(32, h), 0);
  SDL_Delay(700);
  KitSoundQuit();

  std::vector<double> out = ReadOutput(output_);
  const double loud = amplitude, quiet = amplitude * 45 / 128;  // 128 * sqrt(32 / 255) = 45.3
  long start = FirstWindowWith(out, 700, loud / 2);
  ASSERT_GE(start, 0) << "no tone in " << out.size() << " samples";
  long turned = start + 1;  // the first window below halfway between the levels
  while ((size_t)(turned + 1) * WINDOW <= out.size() && ToneIn(out, (size_t)turned, 700) > (loud + quiet) / 2)
    turned++;
  long end = LastWindowWith(out, 700, quiet / 2);
  ASSERT_GT(turned, start + 10) << "turned down too early";
  ASSERT_GT(end, turned + 30) << "too little output after the change";
  for (long w = start + 1; w < turned - 1; w++) EXPECT_NEAR(ToneIn(out, (size_t)w, 700), loud, 0.03 * loud) << w;
  for (long w = turned + 1; w < end; w++) EXPECT_NEAR(ToneIn(out, (size_t)w, 700), quiet, 0.03 * quiet) << w;
}

// The player's volumes scale the game's on the same loudness curve: music
// (what lives under bgm/) at 25 and effects at 64 of 100 give the mixer
// 128 * sqrt(255/255 * 25/100) = 64 and 128 * sqrt(128/255 * 64/100) = 72.6.
TEST_F(SoundTest, ThePlayersMusicAndEffectsVolumesScaleTheGames) {
  config_.music_volume = 25;
  config_.effects_volume = 64;
  Start("disk");
  mkdir(Path("bgm").c_str(), 0755);
  const double amplitude = 0.5;
  int music = LoadSound(WriteWav(Path("bgm/music.wav"), Tone(300, amplitude, 1000)).c_str(), 3, -1);
  int effect = LoadSound(WriteWav(Path("effect.wav"), Tone(2000, amplitude, 1000)).c_str(), 3, -1);
  SetSoundVolume(128, effect);
  PlaySound(music, PLAY_LOOP, 1);
  PlaySound(effect, PLAY_ONCE, 1);
  SDL_Delay(600);
  KitSoundQuit();
  std::vector<double> out = ReadOutput(output_);
  long start = FirstWindowWith(out, 300, 0.05);
  ASSERT_GE(start, 0);
  ASSERT_LE((size_t)(start + 30) * WINDOW, out.size());
  for (long w = start + 2; w < start + 30; w++) {
    EXPECT_NEAR(ToneIn(out, (size_t)w, 300), amplitude * 64 / 128, 0.02) << "window " << w;
    EXPECT_NEAR(ToneIn(out, (size_t)w, 2000), amplitude * 73 / 128, 0.02) << "window " << w;
  }
}

// The same piece as an Ogg file (oggenc -q 6, within 0.005 of the WAV).
static const std::string kTwoTonesOgg = std::string(FIXTURE_DIR) + "/audio/dat/bgm/two_tones.ogg";

// A piece of a 500 Hz opening (300 ms) and a 1000 Hz rest (200 ms), played
// looping with `loop_ms` as its loop start for 1.8 s: a WAV made here, or the
// Ogg file `ogg`. Returns the output and sets `start` to the first window of
// sound.
static std::vector<double> PlayLoopingPiece(SoundTest* test, int loop_ms, long* start,
                                            const std::string& ogg = "") {
  std::vector<int16_t> piece;
  AddTone(&piece, 500, 0.4, 300);
  AddTone(&piece, 1000, 0.4, 200);
  std::string file = ogg.empty() ? WriteWav(test->Path("piece.wav"), piece) : ogg;
  int h = LoadSound(file.c_str(), 3, -1);
  EXPECT_EQ(SetSoundLoopPoint(loop_ms, h), 0);
  PlaySound(h, PLAY_LOOP, 1);
  for (int waited = 0; waited < 1800; waited += 10) {  // 1 s is examined; the rest is room for a slow machine
    KitSoundFrame();
    SDL_Delay(10);
  }
  KitSoundQuit();
  std::vector<double> out = ReadOutput(test->output_);
  *start = FirstWindowWith(out, 500, 0.2);
  EXPECT_GE(*start, 0);
  EXPECT_GE(out.size() / WINDOW, (size_t)*start + 100) << "too little output";
  return out;
}

// The opening: 30 windows of 500 Hz (the first and last may be cut by the
// window grid), then 1000 Hz steadily in every window up to the end (the
// last window that sounds is where the device closed, wherever that fell).
static void ExpectOpeningOnceThenTheRest(const std::vector<double>& out, long start) {
  ASSERT_GE(start, 0);
  for (long w = start + 1; w < start + 29; w++) EXPECT_NEAR(ToneIn(out, (size_t)w, 500), 0.4, 0.01) << w;
  long end = LastWindowWith(out, 1000, 0.05);
  EXPECT_GE(end, start + 100) << "too little output";
  for (size_t w = (size_t)start + 31; (long)w < end; w++) {
    EXPECT_NEAR(ToneIn(out, w, 1000), 0.4, 0.01) << "window " << w;
    EXPECT_LT(ToneIn(out, w, 500), 0.01) << "window " << w;
  }
}

// A looping piece with a loop start plays its opening once, then repeats
// only the rest, with no gap where the mixer moves from the one to the other;
// an Ogg piece too, whose loop start and play were asked for before it was
// decoded.
TEST_F(SoundTest, ALoopStartRepeatsOnlyTheTailWithoutAGap) {
  for (const std::string& ogg : {std::string(), kTwoTonesOgg}) {
    SCOPED_TRACE(ogg.empty() ? "wav" : "ogg");
    Start("disk");
    long start = -1;
    std::vector<double> out = PlayLoopingPiece(this, 300, &start, ogg);
    ExpectOpeningOnceThenTheRest(out, start);
  }
}

// ---- music decoded off the game's thread -------------------------------------------------

// The 400 Hz, 0.5 s fixture piece, asked to loop at volume 128 the moment it
// is loaded: the kit says it plays at once, and it is heard as soon as it is
// decoded, looping at the volume set before it arrived.
TEST_F(SoundTest, AnOggPieceIsPlayedAsAskedOnceDecoded) {
  Start("disk");
  int h = LoadSound((std::string(FIXTURE_DIR) + "/audio/dat/bgm/tone.ogg").c_str(), 3, -1);
  ASSERT_GT(h, 0);
  EXPECT_EQ(SetSoundVolume(128, h), 0);
  EXPECT_EQ(PlaySound(h, PLAY_LOOP, 1), 0);
  EXPECT_EQ(IsSoundPlaying(h), 1);
  for (int waited = 0; waited < 3000 && Mix_Playing(-1) == 0; waited += 5) {
    KitSoundFrame();
    SDL_Delay(5);
  }
  ASSERT_EQ(Mix_Playing(-1), 1) << "the piece never started";
  EXPECT_EQ(IsSoundPlaying(h), 1);
  SDL_Delay(1300);  // two and a half times round, and room for a slow machine
  KitSoundQuit();

  std::vector<double> out = ReadOutput(output_);
  const double level = 0.41 * 91 / 128;
  long start = FirstWindowWith(out, 400, level / 2);
  ASSERT_GE(start, 0);
  ASSERT_GE(out.size() / WINDOW, (size_t)start + 110) << "too little output";
  for (size_t w = (size_t)start + 1; w < (size_t)start + 110; w++)
    EXPECT_NEAR(ToneIn(out, w, 400), level, 0.05 * level) << "window " << w;
}

// Plays asked for before the piece arrives obey the buffers as other plays
// do; a stop or a delete before it arrives leaves nothing to hear; a file
// that only looks like an Ogg plays nothing.
TEST_F(SoundTest, PlaysStopsAndDeletesBeforeThePieceArrives) {
  Start("dummy");
  FILE* fake = fopen(Path("fake.ogg").c_str(), "wb");
  fputs("OggS and then nothing a decoder could read", fake);
  fclose(fake);
  auto settle = [] {
    for (int i = 0; i < 100; i++) {  // 1 s: every piece decoded
      KitSoundFrame();
      SDL_Delay(10);
    }
  };
  const std::string tone = std::string(FIXTURE_DIR) + "/audio/dat/bgm/tone.ogg";

  int four = LoadSound(tone.c_str(), 3, -1);
  for (int i = 0; i < 4; i++) EXPECT_EQ(PlaySound(four, PLAY_LOOP, 1), 0);
  int stopped = LoadSound(tone.c_str(), 3, -1);
  EXPECT_EQ(PlaySound(stopped, PLAY_LOOP, 1), 0);
  EXPECT_EQ(StopSound(stopped), 0);
  EXPECT_EQ(IsSoundPlaying(stopped), 0);
  int deleted = LoadSound(tone.c_str(), 3, -1);
  EXPECT_EQ(PlaySound(deleted, PLAY_LOOP, 1), 0);
  EXPECT_EQ(DeleteSound(deleted, 0), 0);
  int broken = LoadSound(Path("fake.ogg").c_str(), 3, -1);
  ASSERT_GT(broken, 0);
  EXPECT_EQ(PlaySound(broken, PLAY_LOOP, 1), 0);
  settle();

  EXPECT_EQ(Mix_Playing(-1), 3) << "three buffers of the first sound, nothing else";
  EXPECT_EQ(IsSoundPlaying(four), 1);
  EXPECT_EQ(IsSoundPlaying(stopped), 0);
  EXPECT_EQ(IsSoundPlaying(deleted), -1);
  EXPECT_EQ(IsSoundPlaying(broken), 0);
  EXPECT_EQ(PlaySound(stopped, PLAY_ONCE, 1), 0);  // the piece is there now
  EXPECT_EQ(Mix_Playing(-1), 4);
  EXPECT_EQ(StopSound(four), 0);
  EXPECT_EQ(Mix_Playing(-1), 1);
}

// In the game nothing but the frames may follow the play: presenting them is
// enough for the piece to start.
TEST_F(SoundTest, APieceStartsWithTheFramesAlone) {
  dir_ = NewDir();
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  output_ = dir_ + "/mixed.raw";
  setenv("SDL_DISKAUDIOFILE", output_.c_str(), 1);
  config_.data_root = FIXTURE_DIR "/audio";
  KitConfigure(config_);
  ChangeWindowMode(1);
  ASSERT_EQ(KitInit(), 0);
  int h = LoadSound("dat/bgm/tone.ogg", 3, -1);
  SetSoundVolume(10, h);
  SetSoundLoopPoint(0, h);
  PlaySound(h, PLAY_LOOP, 1);
  int frames = 0;
  for (; frames < 300 && Mix_Playing(-1) == 0; frames++) {
    FlipScreen();
    SDL_Delay(10);
  }
  EXPECT_EQ(Mix_Playing(-1), 1) << "not started after " << frames << " frames";
  KitEnd();
}

TEST_F(SoundTest, ALoopStartOfZeroRepeatsTheWholePiece) {
  Start("disk");
  long start = -1;
  std::vector<double> out = PlayLoopingPiece(this, 0, &start);
  ASSERT_GE(start, 0);
  // The second time round begins with the opening again, 500 ms in.
  for (long w = start + 51; w < start + 79; w++) EXPECT_NEAR(ToneIn(out, (size_t)w, 500), 0.4, 0.01) << w;
  for (long w = start + 81; w < start + 99; w++) EXPECT_NEAR(ToneIn(out, (size_t)w, 1000), 0.4, 0.01) << w;
}
