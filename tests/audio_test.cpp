// Sound effects and music through the recording kit: which effects a frame
// plays, and how the music follows the phases of the game.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "audio/audio.h"
#include "core/input.h"
#include "kit/kit.h"
#include "kit/kit_host.h"
#include "kit/record/kit_record.h"
#include "support/trace_text.h"

static const char* const kEffectFiles[] = {
    "frima_shot.wav", "ch_jump.wav", "ch_dash.wav", "ch_damage.wav", "frima_tameshot.wav",
    "ch_death.wav", "e_damage.wav", "e_death.wav", "e_atack.wav", "tame.wav",
    "button_kettei.wav", "button_sentaku.wav", "ch_bomb.wav", "dolcet_knife1.wav",
    "dolcet_warp.wav", "boss_shot.wav"};
static const char* const kPieces[] = {"ttl_0", "stg_0", "stg_1", "stg_2", "stg_3",
                                      "boss_0", "boss_1", "boss_2", "boss_3"};

static void Touch(const std::string& path) {
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  fclose(f);
}

// A data root holding every sound file name the game asks for (the recording
// kit only needs them to exist), less the ones in `missing`.
static std::string MakeSoundRoot(const std::vector<std::string>& missing = {}) {
  char dir_template[] = "/tmp/grelvane-audio-XXXXXX";
  std::string root = mkdtemp(dir_template);
  mkdir((root + "/dat").c_str(), 0755);
  mkdir((root + "/dat/se").c_str(), 0755);
  mkdir((root + "/dat/bgm").c_str(), 0755);
  auto wanted = [&](const std::string& name) {
    for (const std::string& m : missing)
      if (m == name) return false;
    return true;
  };
  for (const char* name : kEffectFiles)
    if (wanted(name)) Touch(root + "/dat/se/" + name);
  for (const char* name : kPieces)
    if (wanted(std::string(name) + ".ogg")) Touch(root + "/dat/bgm/" + name + ".ogg");
  return root;
}

static std::string root_storage;

static void UseSoundRoot(const std::vector<std::string>& missing = {}) {
  root_storage = MakeSoundRoot(missing);
  KitHostConfig config;
  config.data_root = root_storage.c_str();
  KitConfigure(config);
}

static std::string BaseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The sound calls recorded since the last clear, one short word each:
//   load:ttl_0.ogg=5  vol:10@5  loop:0@5  play:5/loop  stop:5  del:5
static std::string SoundCalls() {
  std::string out;
  for (const RecordedCall& c : RecordedCalls()) {
    char word[128];
    int h = 0;
    if (c.op == "LoadSound") {
      snprintf(word, sizeof word, "load:%s=%d", BaseName(c.text).c_str(), (int)c.result);
    } else if (c.op == "PlaySound") {
      h = (int)c.args[0];
      snprintf(word, sizeof word, "play:%d/%s", h, c.args[1] == (double)PLAY_LOOP ? "loop" : "once");
    } else if (c.op == "StopSound") {
      snprintf(word, sizeof word, "stop:%d", (int)c.args[0]);
    } else if (c.op == "DeleteSound") {
      snprintf(word, sizeof word, "del:%d", (int)c.args[0]);
    } else if (c.op == "SetSoundVolume") {
      snprintf(word, sizeof word, "vol:%d@%d", (int)c.args[0], (int)c.args[1]);
    } else if (c.op == "SetSoundLoopPoint") {
      snprintf(word, sizeof word, "loop:%d@%d", (int)c.args[0], (int)c.args[1]);
    } else {
      continue;
    }
    if (!out.empty()) out += ' ';
    out += word;
  }
  return out;
}

// ---- sound effects ------------------------------------------------------------------

TEST(SoundEffects, LoadEveryFileIntoItsSlotThenSetTheVolumes) {
  UseSoundRoot();
  LoadSoundEffects();
  std::vector<RecordedCall> loads = RecCallsOf("LoadSound");
  ASSERT_EQ(loads.size(), 16u);
  // Every load comes before the first volume.
  size_t last_load = 0, first_volume = RecordedCalls().size();
  for (size_t i = 0; i < RecordedCalls().size(); i++) {
    if (RecordedCalls()[i].op == "LoadSound") last_load = i;
    if (RecordedCalls()[i].op == "SetSoundVolume" && i < first_volume) first_volume = i;
  }
  EXPECT_LT(last_load, first_volume);

  struct Row {
    int slot;
    const char* file;
    int volume;  // -1: never set, the kit's default applies
  };
  // slot  file                      volume
  const Row rows[] = {
      {0, "frima_shot.wav", 8},       {1, "ch_jump.wav", 32},
      {2, "ch_dash.wav", 2},          {3, "ch_damage.wav", 32},
      {4, "frima_tameshot.wav", 128}, {5, "ch_death.wav", 32},
      {6, "e_damage.wav", 128},       {7, "e_death.wav", 32},
      {8, "e_atack.wav", 32},         {9, "tame.wav", 2},
      {11, "button_kettei.wav", 32},  {12, "button_sentaku.wav", 32},
      {13, "ch_bomb.wav", 128},       {14, "dolcet_knife1.wav", 16},
      {15, "dolcet_warp.wav", -1},    {16, "boss_shot.wav", -1},
  };
  for (size_t i = 0; i < 16; i++) {
    const Row& row = rows[i];
    SCOPED_TRACE(row.slot);
    EXPECT_EQ(loads[i].text, std::string("dat/se/") + row.file);
    EXPECT_EQ(loads[i].args[0], 3);  // three buffers
    EXPECT_GT(se_handle[row.slot], 0);
    EXPECT_EQ(RecSoundPath(se_handle[row.slot]), loads[i].text);
    EXPECT_EQ(RecSoundVolume(se_handle[row.slot]), row.volume);
  }
  for (int slot : {10, 17, 24, 31}) EXPECT_EQ(se_handle[slot], 0) << slot;
}

TEST(SoundEffects, AMissingFileLeavesAFailedHandleThatPlaysNothing) {
  UseSoundRoot({"ch_jump.wav"});
  LoadSoundEffects();
  EXPECT_EQ(se_handle[SE_JUMP], -1);
  RecClearCalls();
  se_request[SE_JUMP] = 1;
  se_request[SE_SHOT] = 1;
  PlayRequestedSounds();
  for (const RecordedCall& c : RecCallsOf("PlaySound"))
    EXPECT_EQ(c.result, c.args[0] == se_handle[SE_SHOT] ? 0 : -1);
  EXPECT_EQ(IsSoundPlaying(se_handle[SE_SHOT]), 1);
}

// A request restarts an effect that is still playing, except the enemy
// attack, which is left to finish; an effect that has finished just plays.
TEST(SoundEffects, ARequestRestartsAPlayingEffectButNotTheEnemyAttack) {
  UseSoundRoot();
  LoadSoundEffects();
  struct Case {
    int slot;
    bool still_playing;
    const char* expected;  // %d is the slot's handle
  };
  const Case cases[] = {
      {SE_PLAYER_DAMAGE, true, "stop:%d play:%d/once"},
      {SE_PLAYER_DAMAGE, false, "play:%d/once"},
      {SE_ENEMY_ATTACK, true, ""},
      {SE_ENEMY_ATTACK, false, "play:%d/once"},
      {SE_CHARGE, true, "stop:%d play:%d/once"},
      {SE_BOSS_SHOT, true, "stop:%d play:%d/once"},
  };
  for (const Case& c : cases) {
    int h = se_handle[c.slot];
    SCOPED_TRACE(testing::Message() << "slot " << c.slot << (c.still_playing ? " playing" : " done"));
    PlaySound(h, PLAY_ONCE, 1);
    if (!c.still_playing) RecFinishSound(h);
    RecClearCalls();
    memset(se_request, 0, sizeof se_request);
    se_request[c.slot] = 1;
    PlayRequestedSounds();
    char expected[64];
    snprintf(expected, sizeof expected, c.expected, h, h);
    EXPECT_EQ(SoundCalls(), expected);
    EXPECT_EQ(IsSoundPlaying(h), 1);
  }
}

TEST(SoundEffects, EveryRaisedFlagPlaysOnceInSlotOrderAndEmptySlotsPlayNothing) {
  UseSoundRoot();
  LoadSoundEffects();
  RecClearCalls();
  se_request[SE_SPECIAL] = 1;
  se_request[SE_SHOT] = 1;
  se_request[SE_SHOT] = 1;  // a second request in the same frame
  se_request[10] = 1;       // no sound in these slots
  se_request[31] = 1;
  PlayRequestedSounds();
  std::vector<RecordedCall> plays = RecCallsOf("PlaySound");
  std::vector<int> played;
  for (const RecordedCall& c : plays)
    if (c.result == 0) played.push_back((int)c.args[0]);
  EXPECT_EQ(played, (std::vector<int>{se_handle[SE_SHOT], se_handle[SE_SPECIAL]}));
}

// Through the real frame: the title menu raises the select flag in its
// handler; it plays in that frame and is gone in the next, though the key is
// still held (and a flag left over from before the frame never plays).
TEST(SoundEffects, AFlagRaisedInTheHandlerPlaysInItsFrameAndNeverCarriesOver) {
  UseSoundRoot();
  LoadSoundEffects();
  InitButtons();
  music.music_state = 2;  // the title piece is already playing
  func_state = STATE_TITLE_10;
  se_request[SE_ENEMY_DEATH] = 1;  // stale: from before the frame
  RecSetKey(KEY_UP, 1);
  RecClearCalls();
  RunFrame();
  EXPECT_EQ(SoundCalls(), "play:" + std::to_string(se_handle[SE_MENU_SELECT]) + "/once");
  RecClearCalls();
  RunFrame();
  EXPECT_EQ(SoundCalls(), "");
  EXPECT_EQ(se_request[SE_MENU_SELECT], 0);
}

// ---- music ---------------------------------------------------------------------------

struct MusicFrame {
  FuncState func_state;
  int stage_index;
  int music_state_after;
  const char* calls;  // $ is the handle loaded last, # the one before it
};

static std::string Expand(const char* pattern, int handle, int previous) {
  std::string out;
  for (const char* p = pattern; *p; p++) {
    if (*p == '$') out += std::to_string(handle);
    else if (*p == '#') out += std::to_string(previous);
    else out += *p;
  }
  return out;
}

// Runs UpdateMusic once per row, checking the calls of each frame.
static void RunMusicFrames(const MusicFrame* frames, size_t count) {
  int handle = music.music_handle, previous = 0;
  for (size_t i = 0; i < count; i++) {
    const MusicFrame& f = frames[i];
    SCOPED_TRACE(testing::Message() << "row " << i << ", func_state " << f.func_state);
    func_state = f.func_state;
    stage_index = f.stage_index;
    RecClearCalls();
    UpdateMusic();
    if (music.music_handle != handle) {
      previous = handle;
      handle = music.music_handle;
    }
    EXPECT_EQ(SoundCalls(), Expand(f.calls, handle, previous));
    EXPECT_EQ(music.music_state, f.music_state_after);
  }
}

TEST(Music, FollowsTheGameFromTheTitleThroughTwoStages) {
  UseSoundRoot();
  static const MusicFrame frames[] = {
      // func  stage  after  calls
      {STATE_SPLASH_1, 0, 1, "stop:0 del:0 load:ttl_0.ogg=$ vol:10@$ loop:0@$"},  // the boot frame
      {STATE_SPLASH_1, 0, 1, ""},
      {STATE_TITLE_10, 0, 2, "play:$/loop"},
      {STATE_TITLE_10, 0, 2, ""},
      {STATE_LOAD_STAGE_11, 0, 2, ""},
      {STATE_STAGE_START_19, 0, 3, "stop:# del:# load:stg_0.ogg=$ vol:10@$ loop:0@$"},
      {STATE_OPENING_CONVERSATION_20, 0, 4, "play:$/loop"},
      {STATE_PLAY_30, 0, 4, ""},
      {STATE_BOSS_APPROACH_33, 0, 4, ""},
      {STATE_BOSS_ENTRANCE_40, 0, 5, "stop:# del:# load:boss_0.ogg=$ vol:10@$ loop:0@$"},
      {STATE_BOSS_CONVERSATION_41, 0, 5, ""},
      {STATE_BOSS_FIGHT_50, 0, 6, "play:$/loop"},
      {STATE_BOSS_DEFEATED_59, 0, 6, ""},
      {STATE_VICTORY_CONVERSATION_60, 0, 2, ""},
      {STATE_STAGE_FADE_OUT_61, 0, 2, ""},
      {STATE_NEXT_STAGE_62, 1, 2, ""},
      {STATE_LOAD_STAGE_11, 1, 2, ""},
      {STATE_STAGE_START_19, 1, 3, "stop:# del:# load:stg_1.ogg=$ vol:10@$ loop:0@$"},
      {STATE_OPENING_CONVERSATION_20, 1, 4, "play:$/loop"},
      {STATE_BOSS_ENTRANCE_40, 1, 5, "stop:# del:# load:boss_1.ogg=$ vol:10@$ loop:0@$"},
      {STATE_BOSS_FIGHT_50, 1, 6, "play:$/loop"},
      {STATE_VICTORY_CONVERSATION_60, 1, 2, ""},
  };
  RunMusicFrames(frames, sizeof frames / sizeof frames[0]);
}

// A state whose condition holds falls through to the next test in the same
// call; the wait after a boss ends the call at once.
TEST(Music, OneCallFallsThroughEveryStateWhoseConditionHolds) {
  UseSoundRoot();
  struct Case {
    int music_state;
    FuncState func_state;
    int after;
    const char* calls;
  };
  const Case cases[] = {
      {0, STATE_TITLE_10, 2, "load:ttl_0.ogg play:loop"},
      {0, STATE_STAGE_START_19, 1, "load:ttl_0.ogg"},
      {2, STATE_RESTART_AT_STAGE_START_29, 3, "load:stg_2.ogg"},
      {3, STATE_BOSS_APPROACH_33, 4, "play:loop"},
      {6, STATE_VICTORY_CONVERSATION_60, 2, ""},
      {6, STATE_BOSS_FIGHT_50, 6, ""},
      {4, STATE_BOSS_FIGHT_50, 4, ""},
      {7, STATE_BOSS_ENTRANCE_40, 7, ""},  // outside the table
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "music_state " << c.music_state << ", func_state " << c.func_state);
    music.music_state = c.music_state;
    func_state = c.func_state;
    stage_index = 2;
    RecClearCalls();
    UpdateMusic();
    std::string summary;
    for (const RecordedCall& call : RecordedCalls()) {
      std::string word;
      if (call.op == "LoadSound") word = "load:" + BaseName(call.text);
      if (call.op == "PlaySound") word = call.args[1] == (double)PLAY_LOOP ? "play:loop" : "play:once";
      if (word.empty()) continue;
      summary += (summary.empty() ? "" : " ") + word;
    }
    EXPECT_EQ(summary, c.calls);
    EXPECT_EQ(music.music_state, c.after);
  }
}

// A death in the boss fight restarts play without touching the music: the
// boss piece plays on through the restart, the second entrance and fight.
TEST(Music, TheBossPieceKeepsPlayingThroughADeathInTheFight) {
  UseSoundRoot();
  static const MusicFrame frames[] = {
      // func  stage  after  calls
      {STATE_STAGE_START_19, 3, 3, "stop:0 del:0 load:stg_3.ogg=$ vol:10@$ loop:0@$"},
      {STATE_OPENING_CONVERSATION_20, 3, 4, "play:$/loop"},
      {STATE_BOSS_ENTRANCE_40, 3, 5, "stop:# del:# load:boss_3.ogg=$ vol:10@$ loop:0@$"},
      {STATE_BOSS_FIGHT_50, 3, 6, "play:$/loop"},
      {STATE_RESTART_AT_STAGE_START_29, 3, 6, ""},  // lost a life: back to the stage start
      {STATE_OPENING_CONVERSATION_20, 3, 6, ""},
      {STATE_PLAY_30, 3, 6, ""},
      {STATE_RESTART_AT_CHECKPOINT_32, 3, 6, ""},
      {STATE_BOSS_APPROACH_33, 3, 6, ""},
      {STATE_BOSS_ENTRANCE_40, 3, 6, ""},
      {STATE_BOSS_CONVERSATION_41, 3, 6, ""},
      {STATE_BOSS_FIGHT_50, 3, 6, ""},
  };
  music.music_state = 2;
  RunMusicFrames(frames, sizeof frames / sizeof frames[0]);
  EXPECT_EQ(RecSoundPath(music.music_handle), "dat/bgm/boss_3.ogg");
  EXPECT_EQ(IsSoundPlaying(music.music_handle), 1);
}

// Losing the last life: at game over the piece is stopped and deleted, and
// the next frame loads the title piece without starting it; it starts with
// the title.
TEST(Music, GameOverStopsThePieceAndTheNextFrameLoadsTheTitlePieceSilently) {
  UseSoundRoot();
  static const MusicFrame frames[] = {
      // func  stage  after  calls
      {STATE_BOSS_ENTRANCE_40, 1, 5, "stop:0 del:0 load:boss_1.ogg=$ vol:10@$ loop:0@$"},
      {STATE_BOSS_FIGHT_50, 1, 6, "play:$/loop"},
      {STATE_GAME_OVER_100, 1, 0, "stop:$ del:$"},
      {STATE_GAME_OVER_PICTURE_101, 1, 1, "stop:# del:# load:ttl_0.ogg=$ vol:10@$ loop:0@$"},
      {STATE_GAME_OVER_PICTURE_101, 1, 1, ""},
      {STATE_BACK_TO_START_102, 1, 1, ""},
  };
  music.music_state = 4;
  RunMusicFrames(frames, sizeof frames / sizeof frames[0]);
  EXPECT_EQ(RecSoundPath(music.music_handle), "dat/bgm/ttl_0.ogg");
  EXPECT_EQ(IsSoundPlaying(music.music_handle), 0);
}

// Through the real frame: back to the title (the pause menu's way out goes
// to the splash): the splash stops and deletes the stage piece in every
// frame, and the title piece starts from the top in the title's first frame.
TEST(Music, TheSplashDropsThePieceAndTheTitleStartsItsOwnFromTheTop) {
  UseSoundRoot();
  music.music_state = 2;
  func_state = STATE_STAGE_START_19;
  UpdateMusic();
  func_state = STATE_PLAY_30;
  UpdateMusic();
  int stage_piece = music.music_handle;
  ASSERT_EQ(IsSoundPlaying(stage_piece), 1);
  func_state = STATE_SPLASH_1;
  RecClearCalls();
  RunFrame();
  EXPECT_EQ(IsSoundPlaying(stage_piece), -1);  // deleted
  EXPECT_EQ(func_state, STATE_SPLASH_1);
  RunFrame();
  func_state = STATE_TITLE_ENTRY_9;
  RecClearCalls();
  RunFrame();
  EXPECT_EQ(func_state, STATE_TITLE_10);
  EXPECT_EQ(music.music_state, 2);
  EXPECT_EQ(RecSoundPath(music.music_handle), "dat/bgm/ttl_0.ogg");
  std::vector<RecordedCall> plays = RecCallsOf("PlaySound");
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].args, (std::vector<double>{(double)music.music_handle, PLAY_LOOP, 1}));
}

// The stage start stores a loop start for the stage piece, but the piece is
// loaded later with a cleared record: it loops from its beginning.
TEST(Music, EveryPieceLoopsFromItsBeginningWhateverWasStoredBefore) {
  UseSoundRoot();
  music.music_state = 2;
  music.loop_ms_stage = 28583;
  music.loop_ms_boss = 1234;
  for (FuncState state : {STATE_STAGE_START_19, STATE_OPENING_CONVERSATION_20, STATE_BOSS_ENTRANCE_40}) {
    func_state = state;
    UpdateMusic();
  }
  std::vector<RecordedCall> loops = RecCallsOf("SetSoundLoopPoint");
  ASSERT_EQ(loops.size(), 2u);
  for (const RecordedCall& c : loops) EXPECT_EQ(c.args[0], 0);
  EXPECT_EQ(music.music_volume, 10);
}

TEST(Music, AMissingPieceLeavesAFailedHandleAndTheMachineGoesOn) {
  UseSoundRoot({"stg_0.ogg"});
  music.music_state = 2;
  func_state = STATE_STAGE_START_19;
  UpdateMusic();
  EXPECT_EQ(music.music_handle, -1);
  func_state = STATE_OPENING_CONVERSATION_20;
  UpdateMusic();
  EXPECT_EQ(music.music_state, 4);
  std::vector<RecordedCall> plays = RecCallsOf("PlaySound");
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].result, -1);
}

// ---- trace ----------------------------------------------------------------------------

static std::string MusicTrace() { return TraceText(WriteMusicTrace); }

TEST(Music, TheTraceNamesTheLoadedPieceUntilItIsDeleted) {
  UseSoundRoot({"boss_2.ogg"});
  EXPECT_EQ(MusicTrace(), "{\"music_state\":0,\"music\":null}");
  stage_index = 2;
  func_state = STATE_STAGE_START_19;
  music.music_state = 2;
  UpdateMusic();
  EXPECT_EQ(MusicTrace(), "{\"music_state\":3,\"music\":\"dat/bgm/stg_2.ogg\"}");
  func_state = STATE_BOSS_ENTRANCE_40;
  music.music_state = 4;
  UpdateMusic();  // the boss piece is missing
  EXPECT_EQ(MusicTrace(), "{\"music_state\":5,\"music\":null}");
  func_state = STATE_SPLASH_1;
  UpdateMusic();
  EXPECT_EQ(MusicTrace(), "{\"music_state\":5,\"music\":null}");
  music.music_state = 0;
  UpdateMusic();
  EXPECT_EQ(MusicTrace(), "{\"music_state\":1,\"music\":\"dat/bgm/ttl_0.ogg\"}");
  DeleteSound(music.music_handle, 0);  // what the splash does
  EXPECT_EQ(MusicTrace(), "{\"music_state\":1,\"music\":null}");
}
