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

// ---- images -----------------------------------------------------------------
int LoadImage(const char* path, int flags = 0);   // -1 on failure
// Cuts a sheet into frames numbered row by row; frames past the grid get -1.
int LoadImageFrames(const char* path, int count, int columns, int rows,
                    int width, int height, int* handles, int flags = 0);
// A hint that the sheet will soon be loaded with this grid: the kit may
// decode it meanwhile on a thread of its own and hold its pixels for the
// load. The load gives the same frames either way, waiting for the decoding
// if it is not over yet. -1 when the sheet is not fetched ahead (its load
// then decodes it as usual); asking twice for the same sheet fetches it once.
int PrefetchImageFrames(const char* path, int columns, int rows, int width, int height);
// The same for a picture loaded by LoadImage, or by LoadImageFrames when it
// is not a JPEG grid: meant for pictures of a few MB at most.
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
int SetSoundVolume(int volume, int handle);       // 0..255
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
