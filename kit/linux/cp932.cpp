// CP932 and UTF-8 through glibc's iconv. A byte that does not convert
// becomes '?' and the next byte is read afresh; kit/windows/cp932.cpp gives
// the same answers for every input.
#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "kit/common/kit_common.h"

// One descriptor per direction, opened on first use and kept: opening one
// costs allocations, and text is converted every frame something new is
// drawn.
static iconv_t Descriptor(const char* to, const char* from, iconv_t* kept) {
  if (*kept == (iconv_t)-1) *kept = iconv_open(to, from);
  else if (*kept != (iconv_t)-1) iconv(*kept, nullptr, nullptr, nullptr, nullptr);  // fresh shift state
  return *kept;
}

static iconv_t to_utf8 = (iconv_t)-1, to_cp932 = (iconv_t)-1;

// Converts the NUL-terminated `text` into `out` (size bytes, always
// terminated; what does not fit is dropped whole). Bytes that do not convert
// come out as '?', so a bad script shows as text instead of vanishing.
static int ConvertInto(iconv_t cd, const char* text, char* out, int size) {
  if (!out || size <= 0) return 0;
  out[0] = 0;
  if (!text) return 0;
  size_t in_left = strlen(text);
  if (cd == (iconv_t)-1) {  // no converter: the bytes as they are
    size_t n = in_left < (size_t)size - 1 ? in_left : (size_t)size - 1;
    memcpy(out, text, n);
    out[n] = 0;
    return (int)n;
  }
  char* in = const_cast<char*>(text);
  char* dst = out;
  size_t out_left = (size_t)size - 1;
  while (in_left > 0) {
    size_t r = iconv(cd, &in, &in_left, &dst, &out_left);
    if (r != (size_t)-1) break;
    if (errno == E2BIG || out_left == 0) break;  // full: the rest is dropped
    *dst++ = '?';
    out_left--;
    in++;
    in_left--;
  }
  *dst = 0;
  return (int)(dst - out);
}

int Cp932ToUtf8(const char* cp932, char* out, int size) {
  return ConvertInto(Descriptor("UTF-8", "CP932", &to_utf8), cp932, out, size);
}

// The whole text, however long: converted in pieces of whole characters.
static std::string Convert(iconv_t cd, const char* text) {
  std::string out;
  if (!text) return out;
  if (cd == (iconv_t)-1) return text;
  size_t in_left = strlen(text);
  char* in = const_cast<char*>(text);
  char buffer[256];
  while (in_left > 0) {
    char* dst = buffer;
    size_t out_left = sizeof buffer;
    size_t r = iconv(cd, &in, &in_left, &dst, &out_left);
    out.append(buffer, (size_t)(dst - buffer));
    if (r == (size_t)-1 && errno != E2BIG) {
      out.push_back('?');
      in++;
      in_left--;
    }
  }
  return out;
}

std::string Cp932ToUtf8(const char* cp932) { return Convert(Descriptor("UTF-8", "CP932", &to_utf8), cp932); }
std::string Utf8ToCp932(const char* utf8) { return Convert(Descriptor("CP932", "UTF-8", &to_cp932), utf8); }
