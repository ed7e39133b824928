#include "app/places.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

static void Copy(const fs::path& path, char* out, int size) {
  snprintf(out, (size_t)size, "%s", path.c_str());
}

static bool HoldsData(const char* root) {
  std::error_code error;
  return fs::is_directory(fs::path(root) / "dat", error);
}

void FindDataRoot(const char* data_option, const char* exe_dir, DataSearch* out) {
  *out = {};
  out->found = -1;
  if (data_option) {
    Copy(data_option, out->roots[out->count++], PLACE_MAX);
  } else {
    Copy(".", out->roots[out->count++], PLACE_MAX);
    if (exe_dir && *exe_dir) {
      Copy(exe_dir, out->roots[out->count++], PLACE_MAX);
      Copy((fs::path(exe_dir) / ".." / "share" / "grelvane").lexically_normal(), out->roots[out->count++],
           PLACE_MAX);
    }
  }
  for (int i = 0; i < out->count; i++) {
    std::error_code error;
    fs::path dat = fs::path(out->roots[i]) / "dat";
    fs::path shown = fs::absolute(dat, error);
    Copy(error ? dat : shown.lexically_normal(), out->shown[i], PLACE_MAX);
    if (out->found < 0 && HoldsData(out->roots[i])) out->found = i;
  }
}

void ExecutableDir(char* out, int size) {
  std::error_code error;
  fs::path exe = fs::read_symlink("/proc/self/exe", error);
  Copy(error ? fs::path() : exe.parent_path(), out, size);
}

// An XDG base folder: the variable when it holds an absolute path, otherwise
// the usual place under HOME.
static int XdgPath(const char* variable, const char* under_home, const char* rest, char* out, int size) {
  const char* base = getenv(variable);
  fs::path path;
  if (base && base[0] == '/') {
    path = base;
  } else {
    const char* home = getenv("HOME");
    if (!home || !*home) return 0;
    path = fs::path(home) / under_home;
  }
  Copy(path / "grelvane" / rest, out, size);
  return 1;
}

int SettingsPath(char* out, int size) { return XdgPath("XDG_CONFIG_HOME", ".config", "settings.ini", out, size); }
int ScreenshotDir(char* out, int size) {
  return XdgPath("XDG_DATA_HOME", ".local/share", "screenshots", out, size);
}
