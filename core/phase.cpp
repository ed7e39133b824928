/*
 * Defines the phase globals; all start zeroed, so func_state begins as STATE_BOOT_0.
 */
#include "core/phase.h"

FuncState func_state;
int stage_index;
int fade_level;
int screen_timer;
int state_timer;
int pause_snapshot;
int new_game_stage;
