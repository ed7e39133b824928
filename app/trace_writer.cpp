/*
 * Streams JSON straight to a FILE: each call writes a comma if one is needed, then the quoted key,
 * then the value. need_comma is the only state. Opening an object or array clears it, so its first
 * member gets no comma. Every value and every closing bracket sets it, so the member that follows
 * gets one. A null key writes a bare value, which is how array elements are written.
 */
#include "app/trace_writer.h"

#include <cmath>

static void Separate(TraceWriter* w) {
  if (w->need_comma) fputc(',', w->out);
  w->need_comma = 1;
}

void TraceKey(TraceWriter* w, const char* key) {
  Separate(w);
  if (key) fprintf(w->out, "\"%s\":", key);
}

void TraceInt(TraceWriter* w, const char* key, long long value) {
  TraceKey(w, key);
  fprintf(w->out, "%lld", value);
}

void TraceFloat(TraceWriter* w, const char* key, double value) {
  TraceKey(w, key);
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
  TraceKey(w, key);
  if (utf8) WriteEscaped(w->out, utf8);
  else fputs("null", w->out);
}

void TraceBeginObject(TraceWriter* w, const char* key) {
  TraceKey(w, key);
  fputc('{', w->out);
  w->need_comma = 0;
}

void TraceEndObject(TraceWriter* w) {
  fputc('}', w->out);
  w->need_comma = 1;
}

void TraceBeginArray(TraceWriter* w, const char* key) {
  TraceKey(w, key);
  fputc('[', w->out);
  w->need_comma = 0;
}

void TraceEndArray(TraceWriter* w) {
  fputc(']', w->out);
  w->need_comma = 1;
}

void TraceArrayInt(TraceWriter* w, long long value) { TraceInt(w, nullptr, value); }
void TraceArrayString(TraceWriter* w, const char* utf8) { TraceString(w, nullptr, utf8); }
