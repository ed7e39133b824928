// The phase record: which phase the game is in and the counters the phases
// share. The main loop alone assigns the phase; the subsystems read it.
#pragma once

// The phases of the game. Each name carries its number: the trace and the
// table of the main loop speak in numbers, the code in names.
enum FuncState : int {
  STATE_BOOT_0 = 0,
  STATE_SPLASH_1 = 1,
  STATE_TITLE_ENTRY_9 = 9,
  STATE_TITLE_10 = 10,
  STATE_LOAD_STAGE_11 = 11,
  STATE_STAGE_START_19 = 19,
  STATE_OPENING_CONVERSATION_20 = 20,
  STATE_RESTART_AT_STAGE_START_29 = 29,
  STATE_PLAY_30 = 30,
  STATE_RESTART_AT_CHECKPOINT_32 = 32,
  STATE_BOSS_APPROACH_33 = 33,
  STATE_BOSS_ENTRANCE_40 = 40,
  STATE_BOSS_CONVERSATION_41 = 41,
  STATE_BOSS_FIGHT_50 = 50,
  STATE_BOSS_DEFEATED_59 = 59,
  STATE_VICTORY_CONVERSATION_60 = 60,
  STATE_STAGE_FADE_OUT_61 = 61,
  STATE_NEXT_STAGE_62 = 62,
  STATE_ENDING_START_79 = 79,
  STATE_ENDING_PART1_80 = 80,
  STATE_ENDING_LOAD_PART2_81 = 81,
  STATE_ENDING_PART2_82 = 82,
  STATE_ENDING_LOAD_PART3_83 = 83,
  STATE_ENDING_PART3_84 = 84,
  STATE_ENDING_FADE_89 = 89,
  STATE_END_PICTURE_90 = 90,
  STATE_GAME_OVER_100 = 100,
  STATE_GAME_OVER_PICTURE_101 = 101,
  STATE_BACK_TO_START_102 = 102,
  STATE_PAUSED_CONVERSATION_200 = 200,
  STATE_PAUSED_PLAY_300 = 300,
  STATE_PAUSED_APPROACH_330 = 330,
  STATE_PAUSED_FIGHT_500 = 500,
  STATE_QUIT_900 = 900,
};

// The stages of a game, one row each in stage_rows (stage/stage_rows.h).
enum { STAGE_COUNT = 4 };

extern FuncState func_state;  // current phase
extern int stage_index;   // 0..STAGE_COUNT - 1 (STAGE_COUNT for one frame after the last stage)
extern int fade_level;    // stage brightness for fades; may run below 0
extern int screen_timer;  // frame counter of the full-screen pictures
extern int state_timer;   // frame counter of play and of the stage fade-out
extern int pause_snapshot;
extern int new_game_stage;  // stage_index a new game begins at (0 unless --stage says)
