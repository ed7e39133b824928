#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "kit/common/kit_common.h"

bool IsCp932LeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Bytes that do not convert come out as '?', so a bad script shows as text
// instead of vanishing.
static std::string Convert(const char* to, const char* from, const char* text) {
  std::string out;
  if (!text) return out;
  iconv_t cd = iconv_open(to, from);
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
  iconv_close(cd);
  return out;
}

std::string Cp932ToUtf8(const char* cp932) { return Convert("UTF-8", "CP932", cp932); }
std::string Utf8ToCp932(const char* utf8) { return Convert("CP932", "UTF-8", utf8); }
