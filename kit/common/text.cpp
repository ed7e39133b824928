// CP932 and UTF-8, converted with tables read off glibc's iconv at build time
// (tools/cp932_table.py): the same bytes on every platform, including those
// whose C library has no CP932. Where iconv stops at a byte (one that starts
// no character, a character that has no form on the other side, a sequence
// cut short), the conversion writes '?' and goes on with the next byte, as
// the game's converter always did, so a bad script shows as text instead of
// vanishing.
#include <cstdint>
#include <cstring>
#include <string>

#include "kit/common/kit_common.h"

namespace {

struct Cp932Encoding {
  uint16_t code_point;
  uint16_t bytes;  // one byte below 0x100, else lead and trail
};

enum : uint16_t { kCp932Invalid = 0xFFFF, kCp932Lead = 0xFFFE };
enum { kTrailFirst = 0x40, kTrailLast = 0xFC };

#include "cp932_table.inc"

// The code point of the CP932 character at `text` (`left` bytes), and its
// length in bytes; 0 when no character starts there.
int DecodeCp932(const unsigned char* text, size_t left, uint32_t* code_point) {
  uint16_t single = kCp932Single[text[0]];
  if (single == kCp932Invalid) return 0;
  if (single != kCp932Lead) {
    *code_point = single;
    return 1;
  }
  if (left < 2 || text[1] < kTrailFirst || text[1] > kTrailLast) return 0;
  int lead = text[0] < 0xA0 ? text[0] - 0x81 : text[0] - 0xE0 + 0x1F;
  uint16_t pair = kCp932Double[lead][text[1] - kTrailFirst];
  if (pair == 0) return 0;
  *code_point = pair;
  return 2;
}

int EncodeUtf8(uint32_t cp, char* out) {
  if (cp < 0x80) {
    out[0] = (char)cp;
    return 1;
  }
  if (cp < 0x800) {
    out[0] = (char)(0xC0 | cp >> 6);
    out[1] = (char)(0x80 | (cp & 0x3F));
    return 2;
  }
  out[0] = (char)(0xE0 | cp >> 12);
  out[1] = (char)(0x80 | (cp >> 6 & 0x3F));
  out[2] = (char)(0x80 | (cp & 0x3F));
  return 3;
}

// The code point of the UTF-8 character at `text`, and its length; 0 for a
// sequence that is not one: cut short, overlong, a surrogate, past U+10FFFF.
int DecodeUtf8(const unsigned char* text, size_t left, uint32_t* code_point) {
  unsigned char c = text[0];
  if (c < 0x80) {
    *code_point = c;
    return 1;
  }
  int length = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
  if (length == 0 || left < (size_t)length) return 0;
  uint32_t cp = c & (0x7F >> length);
  for (int i = 1; i < length; i++) {
    if ((text[i] & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (text[i] & 0x3F);
  }
  static const uint32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  *code_point = cp;
  return length;
}

// The CP932 bytes of a code point (1 or 2), or 0 when it has none.
int EncodeCp932(uint32_t cp, char* out) {
  size_t low = 0, high = sizeof kCp932Encodings / sizeof kCp932Encodings[0];
  while (low < high) {
    size_t mid = (low + high) / 2;
    if (kCp932Encodings[mid].code_point < cp) low = mid + 1;
    else high = mid;
  }
  if (low == sizeof kCp932Encodings / sizeof kCp932Encodings[0] || kCp932Encodings[low].code_point != cp)
    return 0;
  uint16_t bytes = kCp932Encodings[low].bytes;
  if (bytes < 0x100) {
    out[0] = (char)bytes;
    return 1;
  }
  out[0] = (char)(bytes >> 8);
  out[1] = (char)(bytes & 0xFF);
  return 2;
}

// One character of the way: read at `text`, written to `out` (4 bytes of
// room). The bytes read, with `written` set; 0 when no character starts there.
typedef int (*ConvertOne)(const unsigned char* text, size_t left, char* out, int* written);

int Cp932ToUtf8One(const unsigned char* text, size_t left, char* out, int* written) {
  uint32_t cp;
  int read = DecodeCp932(text, left, &cp);
  if (read) *written = EncodeUtf8(cp, out);
  return read;
}

int Utf8ToCp932One(const unsigned char* text, size_t left, char* out, int* written) {
  uint32_t cp;
  *written = 0;
  int read = DecodeUtf8(text, left, &cp);
  if (read && cp >= 0xE0000 && cp <= 0xE007F) return read;  // tags: iconv drops them
  if (read) *written = EncodeCp932(cp, out);
  return *written ? read : 0;
}

// Converts `text` into `out`, at most `size` - 1 bytes and terminated; what
// does not fit is dropped whole. The bytes written.
int ConvertInto(ConvertOne one, const char* text, char* out, int size) {
  if (!out || size <= 0) return 0;
  int used = 0;
  const unsigned char* at = (const unsigned char*)(text ? text : "");
  size_t left = strlen((const char*)at);
  while (left > 0) {
    char piece[4] = {'?'};
    int written = 1;
    int read = one(at, left, piece, &written);
    if (read == 0) {
      written = 1;
      piece[0] = '?';
      read = 1;
    }
    if (used + written > size - 1) break;
    memcpy(out + used, piece, (size_t)written);
    used += written;
    at += read;
    left -= (size_t)read;
  }
  out[used] = 0;
  return used;
}

std::string Convert(ConvertOne one, const char* text) {
  std::string out;
  const unsigned char* at = (const unsigned char*)(text ? text : "");
  size_t left = strlen((const char*)at);
  while (left > 0) {
    char piece[4];
    int written = 0;
    int read = one(at, left, piece, &written);
    if (read == 0) {
      out.push_back('?');
      read = 1;
    } else {
      out.append(piece, (size_t)written);
    }
    at += read;
    left -= (size_t)read;
  }
  return out;
}

}  // namespace

bool IsCp932LeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

int Cp932ToUtf8(const char* cp932, char* out, int size) { return ConvertInto(Cp932ToUtf8One, cp932, out, size); }
std::string Cp932ToUtf8(const char* cp932) { return Convert(Cp932ToUtf8One, cp932); }
std::string Utf8ToCp932(const char* utf8) { return Convert(Utf8ToCp932One, utf8); }
