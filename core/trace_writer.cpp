#include "core/trace_writer.h"

#include <cmath>
#include <cstring>

static void Separate(TraceWriter* w) {
  if (w->need_comma) fputc(',', w->out);
  w->need_comma = 1;
}

static bool InList(const char* list, const char* key) {
  size_t length = strlen(key);
  for (const char* p = list; *p;) {
    const char* end = strchr(p, ',');
    size_t n = end ? (size_t)(end - p) : strlen(p);
    if (n == length && strncmp(p, key, n) == 0) return true;
    if (!end) break;
    p = end + 1;
  }
  return false;
}

// Writes the key of the value that follows, or returns false when the value
// is left out (a key of the outermost object not asked for, or anything
// inside such a value). The frame number is always written.
static bool TraceKey(TraceWriter* w, const char* key) {
  if (w->muted) return false;
  if (w->depth == 1 && w->only && key && strcmp(key, "frame") != 0 && !InList(w->only, key))
    return false;
  Separate(w);
  if (key) fprintf(w->out, "\"%s\":", key);
  return true;
}

static bool Open(TraceWriter* w, const char* key, char bracket) {
  bool written = TraceKey(w, key);
  w->depth++;
  if (!written) {
    w->muted++;
    return false;
  }
  fputc(bracket, w->out);
  w->need_comma = 0;
  return true;
}

static void Close(TraceWriter* w, char bracket) {
  w->depth--;
  if (w->muted) {
    w->muted--;
    return;
  }
  fputc(bracket, w->out);
  w->need_comma = 1;
}

void TraceInt(TraceWriter* w, const char* key, long long value) {
  if (!TraceKey(w, key)) return;
  fprintf(w->out, "%lld", value);
}

void TraceFloat(TraceWriter* w, const char* key, double value) {
  if (!TraceKey(w, key)) return;
  // 17 significant digits read back to the same double (and so to the same
  // float for single-precision fields). JSON has no NaN or infinity.
  if (std::isfinite(value)) fprintf(w->out, "%.17g", value);
  else fputs("null", w->out);
}

static void WriteEscaped(FILE* out, const char* s) {
  fputc('"', out);
  for (; *s; s++) {
    unsigned char c = (unsigned char)*s;
    if (c == '"' || c == '\\') fprintf(out, "\\%c", c);
    else if (c == '\n') fputs("\\n", out);
    else if (c == '\r') fputs("\\r", out);
    else if (c == '\t') fputs("\\t", out);
    else if (c < 0x20) fprintf(out, "\\u%04x", c);
    else fputc(c, out);
  }
  fputc('"', out);
}

void TraceString(TraceWriter* w, const char* key, const char* utf8) {
  if (!TraceKey(w, key)) return;
  if (utf8) WriteEscaped(w->out, utf8);
  else fputs("null", w->out);
}

void TraceBeginObject(TraceWriter* w, const char* key) { Open(w, key, '{'); }
void TraceEndObject(TraceWriter* w) { Close(w, '}'); }
void TraceBeginArray(TraceWriter* w, const char* key) { Open(w, key, '['); }
void TraceEndArray(TraceWriter* w) { Close(w, ']'); }

void TraceArrayInt(TraceWriter* w, long long value) { TraceInt(w, nullptr, value); }
void TraceArrayString(TraceWriter* w, const char* utf8) { TraceString(w, nullptr, utf8); }
