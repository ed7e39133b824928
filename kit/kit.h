// The game kit: everything the game asks of the machine, in one place.
//
// Game code includes this header and nothing from SDL or the OS. Two backends
// implement it and are picked at link time: kit/sdl (a real window, sound and
// devices, or an offscreen renderer for headless runs) and kit/record (no
// window at all; records every call for the tests).
//
// Conventions shared by every backend:
// - Image, sound, font and file handles are positive integers. 0 and -1 mean
//   "nothing": drawing, playing or deleting them does nothing.
// - All text passed in is CP932 (the game's own literals are compiled as CP932
//   and the scripts are CP932); the kit converts at its own boundary.
// - Relative paths beginning with "dat/" are resolved against the data root
//   chosen at start-up (see kit_host.h).
#pragma once

#include <cstdint>
#include <cstdio>

#include "kit/replay.h"  // the game's nine keys, which the bindings feed

// The game's screen: every frame is drawn at this size, whatever the window.
inline constexpr int SCREEN_W = 640, SCREEN_H = 480;

// ---- lifetime and frame -----------------------------------------------------
int KitInit();                        // -1 on failure
int KitEnd();
int ChangeWindowMode(int windowed);   // call before KitInit; 1 = window
int SetWindowTitle(const char* text);
int SetDrawTargetBack(int screen);    // -2 = back buffer; non-zero on failure
int PumpMessages();                   // non-zero once the window is closed
int ClearScreen();                    // 0 = ok
int FlipScreen();                     // present the back buffer

// ---- time and chance --------------------------------------------------------
int GetMilliseconds(int unused);
void SleepMilliseconds(int ms);
int RandomInt(int n);                 // uniform in 0..n inclusive
void SeedRandom(uint32_t seed);

// ---- input ------------------------------------------------------------------
// One byte per DirectInput scan code, 1 = down.
int ReadKeyboardState(unsigned char keys[256]);
// Pad 1: bits 0..3 down, left, right, up; buttons 1, 2, 3... from bit 4.
int ReadPadState(int pad);

enum KitKey {
  KEY_ESCAPE = 0x01, KEY_LCONTROL = 0x1D, KEY_LSHIFT = 0x2A, KEY_Z = 0x2C,
  KEY_X = 0x2D, KEY_UP = 0xC8, KEY_LEFT = 0xCB, KEY_RIGHT = 0xCD, KEY_DOWN = 0xD0,
};

// ---- the player's controls ------------------------------------------------------
// Each of the game's nine keys (in ReplayKey order) is fed by up to four keys of
// the keyboard and up to four inputs of the pad; the game sees only its nine
// keys, so replays and traces keep meaning them whatever the bindings.
enum { KIT_BINDINGS_PER_KEY = 4 };
struct KitBindings {
  int keys[RKEY_COUNT][KIT_BINDINGS_PER_KEY];  // keyboard key ids, 0 = none
  int pad[RKEY_COUNT][KIT_BINDINGS_PER_KEY];   // pad input ids, 0 = none
};
// The arrows, Z, X, Left Shift, Left Ctrl and Escape; on the pad the d-pad and
// the left stick, jump on the bottom face button, shot on the left one,
// special on the right one, skip on the top one, pause on Start.
KitBindings KitDefaultBindings();
// A keyboard key by SDL's name for it ("X", "Space", "Left Shift", any case):
// its id, or 0 when SDL knows no such key.
int KitKeyFromName(const char* name);
// A pad input: a game-controller button by SDL's name ("a", "start",
// "dpleft"), a trigger ("lefttrigger"), or half of a stick ("-leftx" left,
// "+lefty" down): its id, or 0 when there is no such input.
int KitPadInputFromName(const char* name);
// The names those take back: "" for an id that has none.
const char* KitKeyName(int key);
const char* KitPadInputName(int input);
// The ids of the inputs that are never a game key's: F1 on the keyboard and
// the pad's Back button open the options; the arrows, Return and Escape, the
// pad's d-pad, A and B always move through them.
enum KitFixedInput {
  FIXED_KEY_OPTIONS, FIXED_KEY_UP, FIXED_KEY_DOWN, FIXED_KEY_LEFT, FIXED_KEY_RIGHT, FIXED_KEY_CONFIRM,
  FIXED_KEY_BACK, FIXED_PAD_OPTIONS, FIXED_PAD_UP, FIXED_PAD_DOWN, FIXED_PAD_LEFT, FIXED_PAD_RIGHT,
  FIXED_PAD_CONFIRM, FIXED_PAD_BACK, FIXED_INPUTS
};
int KitFixedInputId(int fixed);
// The bindings in force: the configured ones until SetBindings changes them.
KitBindings GetBindings();
void SetBindings(const KitBindings& bindings);

// ---- input outside the game's frames ------------------------------------------
// What the options screen reads: every key and pad input pressed, whatever it
// is bound to, in the order pressed. Only the devices' own presses count:
// while a replay gives the keys there are none.
enum KitDevice { DEVICE_KEYBOARD = 0, DEVICE_PAD = 1 };
struct KitPress {
  int device;  // KitDevice
  int input;   // a key id or a pad input id, as in KitBindings
  int repeat;  // 1: the keyboard repeating a key held down
};
// The presses since the last call, oldest first, at most `max` (a few more
// than fit are dropped): their count.
int ReadPresses(KitPress* out, int max);
// 1 while a pad is plugged in (the one the game reads).
int PadConnected();
// What is held now is kept from the game until it is let go: a key that
// closed the options screen is not also a press in the game's next frame.
void HoldBackHeldInputs();
// Presents the back buffer without ending a frame of the game: no input is
// recorded, the frame count and the timings stay, the clock of a headless run
// does not move. In a window it waits out the rest of a sixtieth of a second.
int FlipScreenStill();

// ---- the player's display and sound settings, changed while the game runs --------
// How the 640 x 480 picture is laid on a larger window or screen, the aspect
// kept: SHARP scales it up by the smallest whole multiple at least as large
// as the room with nearest pixels, then down to fit with linear filtering;
// PIXEL takes the largest whole multiple that fits, nearest pixels (wider
// bars); SMOOTH fills the room at once, linearly.
enum KitFilter { KIT_FILTER_SHARP = 0, KIT_FILTER_PIXEL = 1, KIT_FILTER_SMOOTH = 2 };
int SetScreenFilter(int filter);
int GetWindowMode();                  // 1 in a window, 0 full screen
// The window's size as a multiple of 640 x 480, 1..4, as far as the screen
// allows; in full screen it is the window's size on the way back.
int SetWindowScale(int scale);
// The player's music and effects volumes, 0..100, at once also for what plays.
int SetPlayerVolumes(int music, int effects);

// ---- images -----------------------------------------------------------------
int LoadImage(const char* path, int flags = 0);   // -1 on failure
// Cuts a sheet into frames numbered row by row; frames past the grid get -1.
// A JPEG sheet of a single scan (a stage's background) is streamed: the load
// reads no more than its header, and each frame is decoded once the frames
// drawn come near it, on a thread of the kit's own, and let go once they
// move away (drawn before it is decoded, a frame is decoded at once).
int LoadImageFrames(const char* path, int count, int columns, int rows,
                    int width, int height, int* handles, int flags = 0);
// Two streamed sheets side by side: the sheet of frame `right` continues the
// sheet of frame `left` to the right, so the frames near the seam are
// decoded ahead across it. -1 when either is not streamed.
int JoinImageSheets(int left, int right);
// A hint that a streamed sheet will soon be loaded with this grid and these
// of its frames drawn first (the screens a stage opens on): the kit decodes
// them meanwhile and keeps them decoded as long as the sheet is loaded,
// wherever the view goes, until frames of a sheet not loaded yet are asked
// for. Asking again adds frames. -1 when the sheet is not streamed.
int PrefetchImageFrames(const char* path, int columns, int rows, int width, int height, const int* frames,
                        int count);
// A hint that the picture will soon be loaded by LoadImage, or by
// LoadImageFrames when it is not streamed: the kit may decode it meanwhile
// on its thread and hold its pixels for the load, which gives the same
// picture either way. Meant for pictures of a few MB at most.
int PrefetchImage(const char* path);
int DeleteImage(int handle, int flags = 0);
int GetImageSize(int handle, int* width, int* height);
int MakeScreenImage(int width, int height, int alpha = 0);
int GetDrawScreenGraph(int x1, int y1, int x2, int y2, int handle, int flags = 1);

// ---- drawing ----------------------------------------------------------------
// `transparent` 1 leaves the image's transparent pixels out, 0 draws it opaque.
// Angles are radians, positive turning clockwise on the screen.
int DrawImage(int x, int y, int handle, int transparent);
int DrawImageRotated(float x, float y, double scale, double angle, int handle,
                     int transparent, int mirrored = 0);
int DrawImageRotatedInt(int x, int y, double scale, double angle, int handle,
                        int transparent, int mirrored = 0);
// The width x height part from (src_x, src_y), its top-left corner at (x, y);
// what of it lies past the picture's edges draws nothing.
int DrawImageRect(int x, int y, int src_x, int src_y, int width, int height,
                  int handle, int transparent, int mirrored = 0);
// Corners clockwise from the top-left. A quad with its sides along the axes
// covers every pixel it overlaps, however thin (a strip of 0.3 px still fills
// its row); other quads fill the pixels whose centres they cover.
int DrawImageQuad(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4,
                  int handle, int transparent);
int DrawImageQuadF(float x1, float y1, float x2, float y2, float x3, float y3,
                   float x4, float y4, int handle, int transparent);
int DrawBox(int x1, int y1, int x2, int y2, unsigned color, int filled);

enum KitBlend { BLEND_NONE = 0, BLEND_ALPHA = 1, BLEND_ADD = 2 };
int SetBlendMode(int mode, int param);            // param clamped to 0..255
int SetDrawBrightness(int r, int g, int b);       // each clamped to 0..255
// What those are now, so that drawing outside the game's frames can leave
// them as the game had them.
void GetDrawBrightness(int* r, int* g, int* b);
void GetBlendMode(int* mode, int* param);
int SetSmoothScaling(int on);                     // 1 bilinear, 0 nearest
unsigned MakeColor(int r, int g, int b);

// ---- text -------------------------------------------------------------------
enum KitFontType { FONT_NORMAL = 0, FONT_ANTIALIAS = 2, FONT_ANTIALIAS_EDGE = 3 };
int CreateFontToHandle(const char* name, int size, int thickness, int font_type = -1,
                       int charset = -1, int edge_size = -1, int italic = 0);
int DrawText(int x, int y, unsigned color, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
int DrawTextWithFont(int x, int y, unsigned color, int font, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
int TextWidthWithFont(int font, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// ---- sound ------------------------------------------------------------------
enum KitPlay { PLAY_ONCE = 1, PLAY_LOOP = 3 };
int LoadSound(const char* path, int buffers = 3, int unused = -1);  // -1 on failure
int PlaySound(int handle, int play_type, int from_top = 1);
int StopSound(int handle);
int DeleteSound(int handle, int flags = 0);
int IsSoundPlaying(int handle);                   // 1 playing, 0 not, -1 no sound
// A sound's volume is 0..SOUND_VOLUME_MAX on a loudness scale (the curve is
// the kit's); a sound starts at the top.
inline constexpr int SOUND_VOLUME_MAX = 255;
int SetSoundVolume(int volume, int handle);
int SetSoundLoopPoint(int ms, int handle);

// ---- files ------------------------------------------------------------------
int OpenFile(const char* path, int mode = 0);     // 0 on failure
int CloseFile(int handle);
int AtEndOfFile(int handle);                      // non-zero at the end
// A line without its CR LF, at most size - 1 bytes, never splitting a CP932
// two-byte character. Returns the number of bytes stored, -1 at the end.
int ReadLine(char* buffer, int size, int handle);
int ReadByte(int handle);                         // -1 past the end
// Any file by its UTF-8 path (a player's folders may have any letters in
// them), as fopen's `mode` says but never translating line ends.
FILE* KitOpenFile(const char* path, const char* mode);

// Writes `size` bytes to `path` in one step: into a temporary file beside it,
// flushed to the disk, then renamed over it, so the file is either the old
// one whole or the new one whole. Missing folders on the way are made.
// 0 on success; -1 with the old file as it was.
int SaveFileAtomically(const char* path, const char* bytes, int size);

// ---- messages ---------------------------------------------------------------
// Formatted text added to the on-screen debug log (drawn over every presented
// frame) and copied to stderr.
int PrintDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));

enum KitMessageBox {
  MB_OK = 0x0, MB_YESNO = 0x4, MB_ICONQUESTION = 0x20,
  ID_OK = 1, ID_YES = 6, ID_NO = 7,
};
// A modal box (also before KitInit). Returns ID_OK, ID_YES or ID_NO.
int ShowMessageBox(const char* text, const char* caption, int style);
