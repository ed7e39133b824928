// Text in the game's code page: converted to UTF-8 for the screen and the
// trace (whole, and into buffers of every size), converted back, and cut
// into lines by the kit's line reader.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "kit/common/kit_common.h"
#include "kit/kit.h"

// Well-formed UTF-8 without NUL: what every conversion to UTF-8 must give.
static bool ValidUtf8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = (unsigned char)s[i];
    int more = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (c == 0 || more < 0 || (more == 1 && c < 0xC2) || i + more >= s.size()) return false;
    for (int k = 1; k <= more; k++)
      if (((unsigned char)s[i + k] & 0xC0) != 0x80) return false;
    i += (size_t)more + 1;
  }
  return true;
}

enum { CANARY = 0x5A, SLACK = 8 };

// Lines of at most size - 1 bytes, always terminated, never written past.
// From 3 bytes on a buffer holds any character, so every read moves on.
static void ReadAllLines(const uint8_t* data, size_t length, int size) {
  WriteFuzzFile("dat/lines.txt", data, length);
  int file = OpenFile("dat/lines.txt", 0);
  FUZZ_CHECK(file != 0);
  char buffer[64 + SLACK];
  size_t consumed_guard = 0;
  while (!AtEndOfFile(file)) {
    memset(buffer, CANARY, sizeof buffer);
    int n = ReadLine(buffer, size, file);
    FUZZ_CHECK(n >= 0 && n <= size - 1);
    FUZZ_CHECK(buffer[n] == 0);
    for (int k = size; k < (int)sizeof buffer; k++) FUZZ_CHECK((unsigned char)buffer[k] == CANARY);
    // Every call takes at least one byte, or the game's readers would spin.
    FUZZ_CHECK(++consumed_guard <= length);
  }
  CloseFile(file);
}

// Into a buffer of any size: always terminated, never written past, and the
// whole conversion cut at a whole character.
static void ConvertIntoBuffers(const char* text, const std::string& whole) {
  static const int kSizes[] = {1, 2, 3, 4, 7, 64, 4096};
  char buffer[4096 + SLACK];
  for (int size : kSizes) {
    memset(buffer, CANARY, sizeof buffer);
    int n = Cp932ToUtf8(text, buffer, size);
    FUZZ_CHECK(n >= 0 && n <= size - 1 && buffer[n] == 0);
    for (int k = size; k < (int)sizeof buffer; k++) FUZZ_CHECK((unsigned char)buffer[k] == CANARY);
    FUZZ_CHECK(ValidUtf8(std::string(buffer, (size_t)n)));
    FUZZ_CHECK(whole.compare(0, (size_t)n, buffer) == 0);
    if ((size_t)size > whole.size()) FUZZ_CHECK((size_t)n == whole.size());
  }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzDataRoot();
  std::string text((const char*)data, size);
  const char* c_text = text.c_str();  // up to the first NUL, as the game passes text
  std::string whole = Cp932ToUtf8(c_text);
  FUZZ_CHECK(ValidUtf8(whole));
  ConvertIntoBuffers(c_text, whole);
  std::string back = Utf8ToCp932(c_text);
  FUZZ_CHECK(back.find('\0') == std::string::npos);
  for (size_t i = 0; i < size; i++) IsCp932LeadByte(data[i]);
  if (size > 0) ReadAllLines(data + 1, size - 1, 3 + data[0] % 62);
  return 0;
}
