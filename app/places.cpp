/*
 * Works out where the game's files are, as UTF-8 strings. FindDataRoot lists the folders that may
 * hold dat/, stores an absolute form of each for messages, and marks the first one whose dat/ is a
 * directory. The player-file functions join a system folder from the kit with the game's own
 * folder and a name. Every path enters std::filesystem through char8_t and leaves through Copy,
 * which writes it in generic form and cuts it to the buffer.
 */
#include "app/places.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "kit/kit_host.h"

namespace fs = std::filesystem;

// Paths are UTF-8 in the game; the system's own form may be another
// (UTF-16 on Windows), so every path crosses through char8_t.
static fs::path PathOf(const char* utf8) {
  return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8)));
}

// The generic form uses '/' even on Windows. snprintf cuts a path longer than size-1 bytes and
// still ends it with NUL.
static void Copy(const fs::path& path, char* out, int size) {
  std::u8string utf8 = path.generic_u8string();
  snprintf(out, (size_t)size, "%s", reinterpret_cast<const char*>(utf8.c_str()));
}

static bool HoldsData(const char* root) {
  std::error_code error;
  // With an error_code a missing or unreadable folder gives false instead of throwing.
  return fs::is_directory(PathOf(root) / "dat", error);
}

void FindDataRoot(const char* data_option, const char* exe_dir, DataSearch* out) {
  *out = {};
  // found starts at -1 so the loop below marks only the first folder that holds data.
  out->found = -1;
  if (data_option) {
    Copy(PathOf(data_option), out->roots[out->count++], PLACE_MAX);
  } else {
    Copy(".", out->roots[out->count++], PLACE_MAX);
    if (exe_dir && *exe_dir) {
      Copy(PathOf(exe_dir), out->roots[out->count++], PLACE_MAX);
      // lexically_normal folds the "..": an exe_dir of /usr/bin gives /usr/share plus the game's
      // folder.
      Copy((PathOf(exe_dir) / ".." / "share" / "grelvane").lexically_normal(), out->roots[out->count++],
           PLACE_MAX);
    }
  }
  for (int i = 0; i < out->count; i++) {
    std::error_code error;
    fs::path dat = PathOf(out->roots[i]) / "dat";
    fs::path shown = fs::absolute(dat, error);
    // When absolute fails, the relative dat path is shown as it stands.
    Copy(error ? dat : shown.lexically_normal(), out->shown[i], PLACE_MAX);
    if (out->found < 0 && HoldsData(out->roots[i])) out->found = i;
  }
}

void ExecutableDir(char* out, int size) {
  // An empty result makes FindDataRoot try only the working directory.
  if (!KitProgramDir(out, size)) out[0] = 0;
}

// The system's folder for the kind, and the game's own folder in it.
static int PlayerPath(int kind, const char* rest, char* out, int size) {
  char base[PLACE_MAX];
  // When the kit names no folder, out is left untouched and 0 tells the caller.
  if (!KitPlayerDir(kind, base, sizeof base)) return 0;
  Copy(PathOf(base) / "grelvane" / rest, out, size);
  return 1;
}

int SettingsPath(char* out, int size) { return PlayerPath(KIT_PLAYER_SETTINGS, "settings.ini", out, size); }
int ScreenshotDir(char* out, int size) { return PlayerPath(KIT_PLAYER_DATA, "screenshots", out, size); }
int ProgressPath(char* out, int size) { return PlayerPath(KIT_PLAYER_DATA, "progress.ini", out, size); }
int LogPath(char* out, int size) { return PlayerPath(KIT_PLAYER_DATA, "grelvane.log", out, size); }
