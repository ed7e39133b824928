/*
 * Writes one frame's trace as a single JSON object on one line. The phase counters come first,
 * then the sound slots requested this frame, then the kit's debug and message-box texts, then each
 * part's own section in a fixed order. One TraceWriter carries the file, the comma state and
 * `only` through every writer it is passed to.
 */
#include "app/trace.h"

#include "app/main_loop.h"
#include "audio/audio.h"
#include "boss/boss.h"
#include "core/trace_writer.h"
#include "effect/effect.h"
#include "enemy/enemy.h"
#include "enemy/enemy_shots.h"
#include "kit/kit_host.h"
#include "player/player.h"
#include "player/shots.h"
#include "scene/scene.h"

// Writes the kit's messages of one kind for this frame as an array of strings under `key`, fetched
// by index up to the kit's count.
static void WriteFrameMessages(TraceWriter* w, const char* key, int kind) {
  TraceBeginArray(w, key);
  for (int i = 0; i < KitFrameMessageCount(kind); i++) TraceArrayString(w, KitFrameMessage(kind, i));
  TraceEndArray(w);
}

void WriteFrameTrace(FILE* out, long long frame, const char* only) {
  // need_comma starts at 0 so that no comma comes before the opening brace.
  TraceWriter w = {out, 0, only};
  TraceBeginObject(&w, nullptr);
  TraceInt(&w, "frame", frame);
  TraceInt(&w, "func_state", func_state);
  TraceInt(&w, "stage_index", stage_index);
  TraceInt(&w, "fade_level", fade_level);
  TraceInt(&w, "screen_timer", screen_timer);
  TraceInt(&w, "state_timer", state_timer);
  TraceBeginArray(&w, "se");
  // Lists the slot numbers whose request flag is set; for example, requests on slots 0 and 8 give
  // [0,8].
  for (int i = 0; i < SE_SLOTS; i++)
    if (se_request[i]) TraceArrayInt(&w, i);
  TraceEndArray(&w);
  WriteFrameMessages(&w, "debug", KIT_MSG_DEBUG);
  WriteFrameMessages(&w, "msgbox", KIT_MSG_BOX);
  WriteSceneTrace(&w);
  WritePlayerTrace(&w);
  WriteEnemyTrace(&w);
  WriteEnemyShotTrace(&w);
  WriteMusicTrace(&w);
  WriteShotTrace(&w);
  WriteEffectTrace(&w);
  WriteBossTrace(&w);
  TraceEndObject(&w);
  fputc('\n', out);
}
