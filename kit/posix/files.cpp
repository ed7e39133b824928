// Files and folders where the system's calls are POSIX's and paths are bytes
// (UTF-8 as they stand): Linux, and the browser's file system.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "kit/kit.h"
#include "kit/kit_host.h"
#include "kit/platform.h"

FILE* KitOpenFile(const char* path, const char* mode) { return fopen(path, mode); }

bool KitMakeFolders(const char* path) {
  std::string all = path;
  for (size_t slash = all.find('/', 1);; slash = all.find('/', slash + 1)) {
    std::string part = all.substr(0, slash);
    if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}

bool KitPathExists(const char* path) {
  struct stat existing;
  return stat(path, &existing) == 0;
}
