// A small JSON writer for the per-frame trace. Each module adds its own keys.
#pragma once

#include <cstdio>

struct TraceWriter {
  FILE* out;
  int need_comma;  // a value was written at the current nesting level
  // The keys of the outermost object to write, comma-separated; null for all.
  const char* only = nullptr;
  int depth = 0;  // objects and arrays open
  int muted = 0;  // of those, the ones opened inside a value left out
};

void TraceInt(TraceWriter* w, const char* key, long long value);
// Printed with enough digits to read back exactly.
void TraceFloat(TraceWriter* w, const char* key, double value);
void TraceString(TraceWriter* w, const char* key, const char* utf8);  // null -> null
void TraceBeginObject(TraceWriter* w, const char* key);  // key null inside arrays
void TraceEndObject(TraceWriter* w);
void TraceBeginArray(TraceWriter* w, const char* key);
void TraceEndArray(TraceWriter* w);
void TraceArrayInt(TraceWriter* w, long long value);
void TraceArrayString(TraceWriter* w, const char* utf8);
