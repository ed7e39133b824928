// Files and folders in a browser: emscripten's file system in memory. The
// program and its data are at the root (/dat, /fonts, packed with the page);
// the player's folders are under /save, which the page keeps in the
// browser's storage (IndexedDB) across visits.
#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "kit/kit.h"
#include "kit/kit_host.h"
#include "kit/platform.h"

static const char kSaved[] = "/save";  // page.js mounts the browser's storage here

// Opening files, making folders and asking for a path: kit/posix/files.cpp.

// The libraries' lines go to the browser's console, where nobody is troubled
// by them: nothing to mute.
int KitMuteStderr() { return -1; }
void KitRestoreStderr(int) {}

std::string KitProgramFolder() { return "/"; }

void KitProgramStart(int*, char***) {}

int KitProgramDir(char* out, int size) { return snprintf(out, (size_t)size, "/") > 0; }

int KitPlayerDir(int which, char* out, int size) {
  return snprintf(out, (size_t)size, "%s/%s", kSaved, which == KIT_PLAYER_SETTINGS ? "config" : "data") > 0;
}

EM_JS(void, AskThePageToKeepTheFiles, (), {
  if (Module.grelvaneKeepFiles) Module.grelvaneKeepFiles();
});

// Written whole beside the file, then renamed over it; the page then copies
// the player's folder to the browser's storage, the disk of a page.
int SaveFileAtomically(const char* path, const char* bytes, int size) {
  if (!path || !*path || size < 0 || (size > 0 && !bytes)) return -1;
  std::string target = path;
  size_t slash = target.rfind('/');
  if (slash != std::string::npos && slash > 0 && !KitMakeFolders(target.substr(0, slash).c_str())) return -1;
  std::string temporary = target + ".tmp";
  FILE* file = fopen(temporary.c_str(), "wb");
  if (!file) return -1;
  bool written = fwrite(bytes, 1, (size_t)size, file) == (size_t)size;
  written = fclose(file) == 0 && written;
  if (!written || rename(temporary.c_str(), target.c_str()) != 0) {
    remove(temporary.c_str());
    return -1;
  }
  AskThePageToKeepTheFiles();
  return 0;
}

// stderr is the browser's console, which keeps the messages already.
void KitLogStderrTo(const char*) {}

EM_JS(void, ShowOnThePage, (const char* text), {
  if (Module.grelvaneFatal) Module.grelvaneFatal(UTF8ToString(text));
});

// On the console, and on the page, where a player sees it.
void KitReportFatal(const char* utf8) {
  fputs(utf8, stderr);
  ShowOnThePage(utf8);
}

// One page, one program: no fork to guard, and the process's number is the
// only one there is.
bool KitAroundFork(void (*)(), void (*)(), void (*)()) { return true; }

long KitProcessId() { return (long)getpid(); }
