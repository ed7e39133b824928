// Files, folders and the program's place on Linux: paths are bytes, the
// system's calls take UTF-8 as it is.
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kit/kit.h"
#include "kit/common/kit_common.h"
#include "kit/kit_host.h"
#include "kit/platform.h"

// Opening files, making folders and asking for a path: kit/posix/files.cpp.

int KitMuteStderr() {
  fflush(stderr);
  int saved = dup(STDERR_FILENO);
  int null = open("/dev/null", O_WRONLY);
  if (saved < 0 || null < 0 || dup2(null, STDERR_FILENO) < 0) {
    if (saved >= 0) close(saved);
    saved = -1;
  }
  if (null >= 0) close(null);
  return saved;
}

void KitRestoreStderr(int saved) {
  if (saved < 0) return;
  fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
}

std::string KitProgramFolder() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "";
  path[n] = 0;
  char* slash = strrchr(path, '/');
  if (!slash) return "";
  return std::string(path, slash == path ? 1 : (size_t)(slash - path));
}

// main's arguments are the bytes of the command line already, and stdio
// writes bytes as they are.
void KitProgramStart(int*, char***) {}

int KitProgramDir(char* out, int size) {
  return snprintf(out, (size_t)size, "%s", KitProgramFolder().c_str()) > 0;
}

// The XDG base folders: the variable when it holds an absolute path,
// otherwise the usual place under HOME.
int KitPlayerDir(int which, char* out, int size) {
  const char* variable = which == KIT_PLAYER_SETTINGS ? "XDG_CONFIG_HOME" : "XDG_DATA_HOME";
  const char* under_home = which == KIT_PLAYER_SETTINGS ? ".config" : ".local/share";
  const char* base = getenv(variable);
  if (base && base[0] == '/') return snprintf(out, (size_t)size, "%s", base) > 0;
  const char* home = getenv("HOME");
  if (!home || !*home) return 0;
  return snprintf(out, (size_t)size, "%s/%s", home, under_home) > 0;
}

// A terminal or the desktop's log keeps stderr here already.
void KitLogStderrTo(const char*) {}

// The backends show the box (kit/sdl, kit/record). A program linked with no
// box of a backend (a benchmark of the kit's sound alone) has this one: none.
__attribute__((weak)) void KitShowFatalBox(const char*) {}

// Started from a terminal, stderr is seen; started from a desktop entry, only
// the box is.
void KitReportFatal(const char* utf8) {
  fputs(utf8, stderr);
  KitShowFatalBox(utf8);
}

// The temporary file sits in the same folder, so the rename never crosses a
// file system; it is named after the process, so two games never share one.
int SaveFileAtomically(const char* path, const char* bytes, int size) {
  if (!path || !*path || size < 0 || (size > 0 && !bytes)) return -1;
  std::string target = path;
  size_t slash = target.rfind('/');
  if (slash != std::string::npos && slash > 0 && !KitMakeFolders(target.substr(0, slash).c_str())) return -1;
  std::string temporary = target + ".tmp-" + std::to_string((long)getpid());
  int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return -1;
  bool written = true;
  for (int done = 0; written && done < size;) {
    ssize_t n = write(fd, bytes + done, (size_t)(size - done));
    if (n < 0 && errno == EINTR) continue;
    written = n > 0;
    if (written) done += (int)n;
  }
  written = written && fsync(fd) == 0;
  written = close(fd) == 0 && written;
  if (!written || rename(temporary.c_str(), target.c_str()) != 0) {
    unlink(temporary.c_str());
    return -1;
  }
  return 0;
}

bool KitAroundFork(void (*before)(), void (*in_parent)(), void (*in_child)()) {
  return pthread_atfork(before, in_parent, in_child) == 0;
}

long KitProcessId() { return (long)getpid(); }
