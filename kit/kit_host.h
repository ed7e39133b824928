// What the program's entry (and the tests) may ask of the kit beyond the game's
// own operations: how to run, where the data lives, where the keys come from,
// and what the frame reported. Game code never includes this header.
#pragma once

#include <cstdint>

#include "kit/kit.h"
#include "kit/replay.h"

struct KitHostConfig {
  int headless = 0;            // no window, no audio device, virtual clock,
                               // message boxes to stderr answered OK
  int nodraw = 0;              // with headless: drawing calls do nothing
  const char* data_root = ".";  // the directory that holds dat/
  int scale = 1;               // window size as a multiple of 640 x 480, 1..4
  int filter = KIT_FILTER_SHARP;  // KitFilter: how the picture is laid on a larger window
  int music_volume = 100;      // 0..100: sounds loaded from dat/bgm/
  int effects_volume = 100;    // 0..100: every other sound
  KitBindings bindings = KitDefaultBindings();
  const char* pad_mappings = nullptr;    // a file of extra game-controller mappings
  const char* screenshot_dir = nullptr;  // where F12 writes; none: F12 does nothing
};

// Before KitInit (and before ShowMessageBox).
void KitConfigure(const KitHostConfig& config);

// Keys come from `replay` instead of the devices from now on; frame n of the
// replay is the frame after n calls of FlipScreen. The replay must outlive use.
void KitUseReplay(const Replay* replay);
// Write the keys of a live run to `path` (replay format, with `seed`) at KitEnd.
void KitRecordTo(const char* path, uint32_t seed);
// A condition line of the recording's header ("lang", "en"), in the order
// given, and a change of a condition before the next frame ("at FRAME lang
// en"). Nothing when no recording is being made.
void KitRecordCondition(const char* name, const char* value);
void KitRecordChange(const char* name, const char* value);

// From now on, one line per presented frame to `path`: "FRAME WORK_US WAIT_MS
// CPU_US" (the frame from 0, its real time in microseconds apart from the
// pacing's sleep, the sleep asked for in ms, and the processor time of the
// calling thread in microseconds). Closed by KitEnd; null stops it.
// -1 when the file cannot be written.
int KitTimingsTo(const char* path);

// Texts reported during the current frame, UTF-8: kind 0 the PrintDebug texts,
// kind 1 the message boxes. Cleared by KitClearFrameMessages.
enum KitMessageKind { KIT_MSG_DEBUG = 0, KIT_MSG_BOX = 1 };
int KitFrameMessageCount(int kind);
const char* KitFrameMessage(int kind, int index);
void KitClearFrameMessages();

// The kit's part of a saved world: what the next frame of the game gets from
// the kit besides its own records. The random generator, the frame count (a
// replay is read by it), the virtual clock, the handles issued so far and which
// of them are alive (sounds: and playing, at which volume), and the drawing
// state in force. The recording kit keeps all of it; the SDL backend keeps the
// generator, the frame count and the virtual clock, and leaves its pictures
// and sounds as they are (a released texture cannot come back).
enum { KIT_STATE_IMAGES = 65536, KIT_STATE_SOUNDS = 1024, KIT_STATE_FONTS = 64 };
struct KitState {
  uint64_t random_state;
  long long frame_number;
  long long clock_ms;
  int image_count, sound_count, font_count;  // handles issued so far
  int bright[3], blend_mode, blend_param, smooth;
  unsigned char image_live[KIT_STATE_IMAGES / 8];  // one bit per image handle
  unsigned char sound_live[KIT_STATE_SOUNDS], sound_playing[KIT_STATE_SOUNDS];
  int sound_volume[KIT_STATE_SOUNDS];
  int font_size[KIT_STATE_FONTS];
};
void KitSaveState(KitState* out);
// Handles issued after the save are forgotten, and the next ones are issued
// again from there, so a restored run loads, plays and releases exactly as the
// run that was saved.
void KitRestoreState(const KitState* in);

// The picture most recently presented by FlipScreen, as a 640 x 480 PNG.
// 0 on success.
int KitSaveScreenshot(const char* png_path);

// The program's frame loop: `frame` once a frame until it returns non-zero,
// then `end`, each given `context`. On the desktop a plain loop, the game
// pacing its own frames, that returns after `end`. In a browser the page's
// animation frames call `frame` (as many a second as the game's pacing asks
// for; a headless run as fast as the page allows), and this returns at once.
void KitRunFrames(int (*frame)(void* context), void (*end)(void* context), void* context);

// ---- the system under the program ----------------------------------------------
// Paths are UTF-8 on every system.
// First thing in main. The arguments become UTF-8 (on Windows read again
// from the wide command line, main's own being in the system's code page),
// and stdout and stderr write their bytes as they are (Windows would turn
// "\n" into "\r\n"). On Linux nothing changes.
void KitProgramStart(int* argc, char*** argv);
// The folder of the running program; 0 when it cannot be told.
int KitProgramDir(char* out, int size);
// The system's folder for programs' settings (Linux: $XDG_CONFIG_HOME or
// ~/.config; Windows: %APPDATA%) or for their data (Linux: $XDG_DATA_HOME or
// ~/.local/share; Windows: %LOCALAPPDATA%). 0 when there is none.
enum KitPlayerDirKind { KIT_PLAYER_SETTINGS = 0, KIT_PLAYER_DATA = 1 };
int KitPlayerDir(int which, char* out, int size);
// From now on what the program writes to stderr also goes to the file at
// `path`, where a program started from the desktop without a terminal
// (Windows) leaves its messages; on Linux stderr is kept as it is.
void KitLogStderrTo(const char* path);
// An error that stops the program: on stderr, and in a message box too, since
// a player who started the game from the desktop sees no terminal (none in a
// headless run: KitConfigure says so first).
void KitReportFatal(const char* utf8);
