// The JSON a module's trace writer adds to a frame, as text.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/trace_writer.h"

// `write` adds its keys inside one object: {"key":...}.
inline std::string TraceText(void (*write)(TraceWriter*)) {
  char* text = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&text, &size);
  TraceWriter w = {out, 0};
  TraceBeginObject(&w, nullptr);
  write(&w);
  TraceEndObject(&w);
  fclose(out);
  std::string result(text, size);
  free(text);
  return result;
}
