/*
 * Lists the globals that the next frame reads as a name, an address and a size, and turns that
 * list into one flat byte image. SaveWorld and RestoreWorld walk the list in the same order and
 * put the kit's state after it, so an image reads back correctly only when the list and the record
 * sizes match. WorldBytes gives the buffer size that either call needs. ResetWorld zeroes every
 * record and then restores the option defaults.
 */
#include "app/world.h"

#include <cstring>

#include "app/main_loop.h"
#include "app/pacing.h"
#include "assets/catalogue.h"
#include "audio/audio.h"
#include "boss/boss.h"
#include "boss/patterns.h"
#include "core/game_options.h"
#include "core/input.h"
#include "core/progress.h"
#include "effect/effect.h"
#include "enemy/enemy.h"
#include "enemy/enemy_shots.h"
#include "kit/kit_host.h"
#include "player/player.h"
#include "player/shots.h"
#include "scene/pause.h"
#include "scene/scene.h"
#include "scene/screens.h"
#include "scene/script.h"
#include "stage/stage_setup.h"
#include "terrain/terrain.h"

// #r gives the record's name as written, and sizeof covers the whole object, so an array such as
// se_request is saved in full (SE_SLOTS bytes). The last field marks the records that the new-game
// reset clears.
#define RECORD(r) {#r, &(r), (int)sizeof(r), 0}
#define NEW_GAME_RECORD(r) {#r, &(r), (int)sizeof(r), 1}

// The timing log's file and line count are left out: what was written to the
// log stays written, and nothing in play reads it back.
const WorldRecord world_records[] = {
    // the phase machine and its counters
    RECORD(func_state), RECORD(stage_index), RECORD(fade_level), RECORD(screen_timer),
    RECORD(state_timer), RECORD(pause_snapshot), RECORD(new_game_stage), RECORD(game_options),
    RECORD(run_clock),
    // input
    RECORD(key_count), RECORD(pad_count), RECORD(btn_down), RECORD(btn_left), RECORD(btn_right),
    RECORD(btn_up), RECORD(btn_shot), RECORD(btn_skip), RECORD(btn_jump), RECORD(btn_special),
    RECORD(btn_pause),
    // frame pacing
    RECORD(frame_index), RECORD(cycle_start_ms), RECORD(last_frame_ms), RECORD(frame_ms_history),
    RECORD(avg_frame_ms), RECORD(pace_run_start_ms), RECORD(pace_run_start_index), RECORD(pace_run_speed),
    // sound and music
    RECORD(se_request), RECORD(se_handle), RECORD(music), RECORD(music_path),
    // font and colours
    RECORD(text_font), RECORD(color_white), RECORD(color_red),
    // the stage
    RECORD(background_frames), RECORD(terrain_segments), RECORD(terrain_segment_count),
    // the player
    NEW_GAME_RECORD(player), RECORD(player_shots), RECORD(img_run), RECORD(img_dash),
    RECORD(img_stop), RECORD(img_run_shot), RECORD(img_dash_shot), RECORD(img_jump),
    RECORD(img_jump_shot), RECORD(img_shot), RECORD(img_bullet), RECORD(img_charge_bullet),
    RECORD(img_damage), RECORD(img_hp_unit), RECORD(img_hp_box), RECORD(img_face),
    RECORD(img_special_icon),
    // enemies
    RECORD(enemies), RECORD(enemy_placements), RECORD(enemy_shot_groups), RECORD(enemy_images),
    RECORD(enemy_bullet_image),
    // bosses
    RECORD(bosses), RECORD(boss_patterns), RECORD(boss_images), RECORD(boss_hp_unit_image),
    RECORD(boss_hp_box_image),
    // effects
    RECORD(effects), RECORD(death_markers), RECORD(screen_shake), RECORD(special_active),
    RECORD(special_timer), RECORD(ready_image), RECORD(magic_circle_image),
    RECORD(charged_glow_image), RECORD(charge_particle_image), RECORD(light_images),
    RECORD(cutin_image),
    // conversations, screens and menus
    RECORD(script_lines), RECORD(scene_record), RECORD(scene_line), RECORD(scene_pos),
    RECORD(scene_text), RECORD(portrait_slots), RECORD(portrait_images), RECORD(textbox_image),
    RECORD(ending_back_images), RECORD(splash_image), RECORD(gameover_image), RECORD(end_image),
    RECORD(title_back_image), RECORD(title_item_images), RECORD(title_cursor),
    RECORD(pause_cursor), RECORD(pause_cursor_short),
};
// The array is declared without a bound elsewhere, so this count is how other code learns its
// length.
const int world_record_count = (int)(sizeof world_records / sizeof world_records[0]);

#undef RECORD
#undef NEW_GAME_RECORD

static int RecordBytes() {
  int n = 0;
  for (const WorldRecord& r : world_records) n += r.size;
  return n;
}

// All record sizes added up, plus one KitState. For example, records summing to 5000 bytes with a
// 64-byte KitState need 5064 bytes.
int WorldBytes() { return RecordBytes() + (int)sizeof(KitState); }

// `out` must hold WorldBytes() bytes. Records are copied raw, in list order, with no header, so a
// pointer inside a record is saved as its address.
void SaveWorld(unsigned char* out) {
  for (const WorldRecord& r : world_records) {
    memcpy(out, r.address, (size_t)r.size);
    out += r.size;
  }
  KitState kit;
  KitSaveState(&kit);
  memcpy(out, &kit, sizeof kit);
}

// Reads back exactly the layout that SaveWorld wrote. The kit's state is restored only after every
// record is in place.
void RestoreWorld(const unsigned char* in) {
  for (const WorldRecord& r : world_records) {
    memcpy(r.address, in, (size_t)r.size);
    in += r.size;
  }
  KitState kit;
  memcpy(&kit, in, sizeof kit);
  KitRestoreState(&kit);
}

// game_options is one of the records, so the defaults must be set after the zeroing or they would
// be left at zero.
void ResetWorld() {
  for (const WorldRecord& r : world_records) memset(r.address, 0, (size_t)r.size);
  ResetGameOptions();
}

// Only `player` is marked, and the options and every other record are left untouched.
void ClearNewGameRecords() {
  for (const WorldRecord& r : world_records)
    if (r.new_game) memset(r.address, 0, (size_t)r.size);
}
