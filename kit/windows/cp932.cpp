// CP932 and UTF-8 with Windows' own code page 932, made to answer exactly as
// glibc's iconv does on Linux (kit/linux/cp932.cpp), so a text shows and
// measures the same on both: a byte that does not convert becomes '?' and
// the next byte is read afresh; a character CP932 lacks becomes one '?' per
// UTF-8 byte. Where the two tables differ, glibc's answer is written here.
// The kit's header comes first: windows.h makes macros of names kit.h
// declares (MB_OK and its kind).
#include "kit/common/kit_common.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX  // the C++ library may have set it
#define NOMINMAX
#endif
#include <windows.h>

#include <cstring>
#include <string>

enum { CP932 = 932 };

// Windows gives these single bytes characters (U+0080, private-use ones);
// glibc has none for them.
static bool IsUnmappedByte(unsigned char c) { return c == 0x80 || c == 0xA0 || c >= 0xFD; }

// Characters glibc writes in CP932 that Windows' table leaves out (it would
// only "best fit" them): the wave dash, the double vertical line, the minus
// sign, cent, pound, not, the em dash, yen and the overline.
static const struct {
  unsigned short code_point;
  unsigned char bytes[2];
  int count;
} kGlibcOnly[] = {
    {0x301C, {0x81, 0x60}, 2}, {0x2016, {0x81, 0x61}, 2}, {0x2212, {0x81, 0x7C}, 2},
    {0x00A2, {0x81, 0x91}, 2}, {0x00A3, {0x81, 0x92}, 2}, {0x00AC, {0x81, 0xCA}, 2},
    {0x2014, {0x81, 0x5C}, 2}, {0x00A5, {0x5C, 0}, 1},    {0x203E, {0x7E, 0}, 1},
};

// One character of CP932 at `in` as UTF-8 into `out` (up to 4 bytes): the
// bytes it took, or 0 when the first byte does not begin a character.
static int DecodeOne(const unsigned char* in, char* out, int* out_count) {
  unsigned char c = in[0];
  if (c < 0x80) {
    out[0] = (char)c;
    *out_count = 1;
    return 1;
  }
  if (IsUnmappedByte(c)) return 0;
  int length = IsCp932LeadByte(c) ? 2 : 1;
  if (length == 2 && in[1] == 0) return 0;
  wchar_t wide[2];
  int n = MultiByteToWideChar(CP932, MB_ERR_INVALID_CHARS, (const char*)in, length, wide, 2);
  if (n != 1) return 0;
  *out_count = WideCharToMultiByte(CP_UTF8, 0, wide, 1, out, 4, nullptr, nullptr);
  return *out_count > 0 ? length : 0;
}

// One UTF-8 character at `in`: its code point and length, or 0 when the
// first byte does not begin a well-formed one.
static int Utf8Length(const unsigned char* in, unsigned* code_point) {
  unsigned char c = in[0];
  int length;
  unsigned value, lowest;
  if (c < 0x80) return *code_point = c, 1;
  if (c >= 0xC2 && c <= 0xDF) length = 2, value = c & 0x1F, lowest = 0x80;
  else if (c >= 0xE0 && c <= 0xEF) length = 3, value = c & 0x0F, lowest = 0x800;
  else if (c >= 0xF0 && c <= 0xF4) length = 4, value = c & 0x07, lowest = 0x10000;
  else return 0;
  for (int i = 1; i < length; i++) {
    if ((in[i] & 0xC0) != 0x80) return 0;
    value = value << 6 | (in[i] & 0x3F);
  }
  if (value < lowest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  *code_point = value;
  return length;
}

// One code point in CP932 into `out` (1 or 2 bytes): the count, 0 for none.
static int EncodeOne(unsigned code_point, char* out) {
  if (code_point < 0x80) return out[0] = (char)code_point, 1;
  for (const auto& row : kGlibcOnly)
    if (row.code_point == code_point) return memcpy(out, row.bytes, 2), row.count;
  if (code_point > 0xFFFF || code_point == 0x80 || (code_point >= 0xF8F0 && code_point <= 0xF8F3)) return 0;
  wchar_t wide = (wchar_t)code_point;
  BOOL defaulted = FALSE;
  int n = WideCharToMultiByte(CP932, WC_NO_BEST_FIT_CHARS, &wide, 1, out, 2, nullptr, &defaulted);
  return defaulted ? 0 : n;
}

int Cp932ToUtf8(const char* cp932, char* out, int size) {
  if (!out || size <= 0) return 0;
  out[0] = 0;
  if (!cp932) return 0;
  const unsigned char* in = (const unsigned char*)cp932;
  int used = 0;
  while (*in) {
    char one[4] = {'?'};
    int count = 1;
    int took = DecodeOne(in, one, &count);
    if (used + count > size - 1) break;  // full: the rest is dropped
    memcpy(out + used, one, (size_t)count);
    used += count;
    in += took ? took : 1;
  }
  out[used] = 0;
  return used;
}

std::string Cp932ToUtf8(const char* cp932) {
  std::string out;
  if (!cp932) return out;
  for (const unsigned char* in = (const unsigned char*)cp932; *in;) {
    char one[4];
    int count = 0;
    int took = DecodeOne(in, one, &count);
    if (took) out.append(one, (size_t)count);
    else out.push_back('?');
    in += took ? took : 1;
  }
  return out;
}

std::string Utf8ToCp932(const char* utf8) {
  std::string out;
  if (!utf8) return out;
  for (const unsigned char* in = (const unsigned char*)utf8; *in;) {
    unsigned code_point = 0;
    int length = Utf8Length(in, &code_point);
    char bytes[2];
    int count = length ? EncodeOne(code_point, bytes) : 0;
    if (count) out.append(bytes, (size_t)count);
    else out.append(length ? (size_t)length : 1, '?');
    in += length ? length : 1;
  }
  return out;
}
