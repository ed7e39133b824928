// Byte- and line-wise reading of the game's data files.
#include <cstdio>

#include "kit/common/kit_common.h"
#include "kit/kit.h"

enum { MAX_OPEN_FILES = 32 };
static FILE* open_files[MAX_OPEN_FILES];

static FILE* FileOf(int handle) {
  if (handle < 1 || handle > MAX_OPEN_FILES) return nullptr;
  return open_files[handle - 1];
}

int OpenFile(const char* path, int /*mode*/) {
  char buf[1024];
  FILE* f = KitOpenFile(ResolveDataPath(path, buf, sizeof buf), "rb");
  if (!f) return 0;
  for (int i = 0; i < MAX_OPEN_FILES; i++) {
    if (!open_files[i]) {
      open_files[i] = f;
      return i + 1;
    }
  }
  fclose(f);
  return 0;
}

int CloseFile(int handle) {
  FILE* f = FileOf(handle);
  if (!f) return -1;
  fclose(f);
  open_files[handle - 1] = nullptr;
  return 0;
}

void KitCloseAllFiles() {
  for (int i = 1; i <= MAX_OPEN_FILES; i++) CloseFile(i);
}

int AtEndOfFile(int handle) {
  FILE* f = FileOf(handle);
  if (!f) return 1;
  int c = getc(f);
  if (c == EOF) return 1;
  ungetc(c, f);
  return 0;
}

int ReadByte(int handle) {
  FILE* f = FileOf(handle);
  if (!f) return -1;
  int c = getc(f);
  return c == EOF ? -1 : c;
}

// The rest of a line that does not fit stays in the file for the next read.
// A two-byte character is never split: if only its lead byte would fit, the
// line stops before it.
int ReadLine(char* buffer, int size, int handle) {
  FILE* f = FileOf(handle);
  if (!f || !buffer || size <= 0) return -1;
  int c = getc(f);
  if (c == EOF) {
    buffer[0] = 0;
    return -1;
  }
  int n = 0;
  while (c != EOF && c != '\n') {
    if (c == '\r') {
      int next = getc(f);
      if (next == '\n' || next == EOF) break;
      ungetc(next, f);
    }
    bool two_byte = IsCp932LeadByte((unsigned char)c);
    if (n + (two_byte ? 2 : 1) > size - 1) {
      ungetc(c, f);
      break;
    }
    buffer[n++] = (char)c;
    if (two_byte) {
      int trail = getc(f);
      if (trail == EOF) break;
      buffer[n++] = (char)trail;
    }
    c = getc(f);
  }
  buffer[n] = 0;
  return n;
}
