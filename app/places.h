// Where the game's files live: the data tree it reads, the player's settings
// and the screenshots it writes.
#pragma once

enum { PLACE_MAX = 1024, DATA_PLACES_MAX = 3 };

// The folders that may hold dat/, in the order they are tried, and the first
// one that does.
struct DataSearch {
  int count;
  char roots[DATA_PLACES_MAX][PLACE_MAX];  // each a folder that may hold dat/
  char shown[DATA_PLACES_MAX][PLACE_MAX];  // its dat/ as an absolute path, for messages
  int found;                               // index into roots, -1 for none
};

// With --data DIR only DIR is tried; otherwise the working directory, the
// executable's folder `exe_dir`, and the installed data folder beside it
// (exe_dir/../share/grelvane).
void FindDataRoot(const char* data_option, const char* exe_dir, DataSearch* out);
// The folder of the running program ("" when it cannot be told).
void ExecutableDir(char* out, int size);

// The player's files, in the system's folders for settings and data (see
// KitPlayerDir). 0 when the system names no such folder (on Linux, when
// neither the XDG variable nor HOME is set).
// $XDG_CONFIG_HOME/grelvane/settings.ini (~/.config/grelvane/settings.ini);
// on Windows %APPDATA%\grelvane\settings.ini.
int SettingsPath(char* out, int size);
// $XDG_DATA_HOME/grelvane/screenshots (~/.local/share/grelvane/screenshots);
// on Windows %LOCALAPPDATA%\grelvane\screenshots.
int ScreenshotDir(char* out, int size);
// $XDG_DATA_HOME/grelvane/progress.ini (~/.local/share/grelvane/progress.ini);
// on Windows %LOCALAPPDATA%\grelvane\progress.ini.
int ProgressPath(char* out, int size);
// Where stderr is also kept on a system whose programs have no terminal
// (Windows): %LOCALAPPDATA%\grelvane\grelvane.log.
int LogPath(char* out, int size);
