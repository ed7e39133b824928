// The kit's CP932 tables against glibc's iconv, the converter the game used
// on Linux before it had tables: every character both ways, and text with
// bad bytes, cut short, or too long for its buffer comes out the same.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <string>

#include "kit/common/kit_common.h"

namespace {

// glibc's iconv, with the game's old rules around it: a byte where iconv
// stops becomes '?' and the conversion goes on from the next one; in a
// buffer, what does not fit is dropped whole.
struct Iconv {
  iconv_t cd;
  Iconv(const char* to, const char* from) : cd(iconv_open(to, from)) {}
  ~Iconv() {
    if (cd != (iconv_t)-1) iconv_close(cd);
  }

  std::string Whole(const std::string& text) const {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    char* in = const_cast<char*>(text.c_str());
    size_t in_left = strlen(in);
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

  std::string Into(const std::string& text, int size) const {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string out((size_t)size, '\0');
    char* in = const_cast<char*>(text.c_str());
    size_t in_left = strlen(in);
    char* dst = &out[0];
    size_t out_left = (size_t)size - 1;
    while (in_left > 0) {
      size_t r = iconv(cd, &in, &in_left, &dst, &out_left);
      if (r != (size_t)-1) break;
      if (errno == E2BIG || out_left == 0) break;
      *dst++ = '?';
      out_left--;
      in++;
      in_left--;
    }
    out.resize((size_t)(dst - &out[0]));
    return out;
  }
};

std::string Kit932Into(const std::string& text, int size) {
  std::string out((size_t)size, 'x');
  int n = Cp932ToUtf8(text.c_str(), &out[0], size);
  EXPECT_EQ(out[(size_t)n], '\0');
  out.resize((size_t)n);
  return out;
}

std::string Utf8Of(uint32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += (char)cp;
  } else if (cp < 0x800) {
    s += (char)(0xC0 | cp >> 6);
    s += (char)(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += (char)(0xE0 | cp >> 12);
    s += (char)(0x80 | (cp >> 6 & 0x3F));
    s += (char)(0x80 | (cp & 0x3F));
  } else {
    s += (char)(0xF0 | cp >> 18);
    s += (char)(0x80 | (cp >> 12 & 0x3F));
    s += (char)(0x80 | (cp >> 6 & 0x3F));
    s += (char)(0x80 | (cp & 0x3F));
  }
  return s;
}

TEST(Cp932Tables, EveryByteAndPairDecodesAsIconvDoes) {
  Iconv iconv_to_utf8("UTF-8", "CP932");
  ASSERT_NE(iconv_to_utf8.cd, (iconv_t)-1);
  for (int first = 1; first < 256; first++) {
    std::string one(1, (char)first);
    ASSERT_EQ(Cp932ToUtf8(one.c_str()), iconv_to_utf8.Whole(one)) << "byte " << std::hex << first;
    for (int second = 1; second < 256; second++) {
      // A pair, and the same pair before an ASCII letter: a bad trail byte
      // is read again as a character of its own.
      std::string pair = one + (char)second + "A";
      ASSERT_EQ(Cp932ToUtf8(pair.c_str()), iconv_to_utf8.Whole(pair))
          << "bytes " << std::hex << first << " " << second;
    }
  }
}

TEST(Cp932Tables, EveryCodePointEncodesAsIconvDoes) {
  Iconv iconv_to_cp932("CP932", "UTF-8");
  ASSERT_NE(iconv_to_cp932.cd, (iconv_t)-1);
  for (uint32_t cp = 1; cp < 0x110000; cp += cp < 0x10000 ? 1 : 97) {
    std::string text = Utf8Of(cp) + "A";
    ASSERT_EQ(Utf8ToCp932(text.c_str()), iconv_to_cp932.Whole(text)) << "U+" << std::hex << cp;
  }
}

// Bad UTF-8 of every kind: stray continuations, cut sequences, overlong
// forms, surrogates, past U+10FFFF, and five- and six-byte forms.
TEST(Cp932Tables, BadUtf8BecomesTheSameQuestionMarks) {
  Iconv iconv_to_cp932("CP932", "UTF-8");
  const char* const cases[] = {
      "\x80", "\xBF\x80", "\xC0\xAF", "\xC1\xBF", "\xC2", "\xC2" "A", "\xE3\x81", "\xE3\x81" "A",
      "\xE0\x80\xAF", "\xED\xA0\x80", "\xED\xBF\xBF", "\xF0\x82\x82\xAC", "\xF4\x90\x80\x80",
      "\xF5\x80\x80\x80", "\xF8\x88\x80\x80\x80", "\xFC\x84\x80\x80\x80\x80", "\xFE", "\xFF",
      "\xE3\x81\x82\xE3", "a\xE3\x81\x82\xCE\xA9z", "\xF0\x9F\x98\x80",  // あ Ω; an emoji, which CP932 lacks
  };
  for (const char* text : cases) EXPECT_EQ(Utf8ToCp932(text), iconv_to_cp932.Whole(text)) << text;
}

// Random text of real and broken characters, converted whole and into
// buffers of every small size, both ways.
TEST(Cp932Tables, RandomTextAndEveryBufferSizeMatchIconv) {
  Iconv iconv_to_utf8("UTF-8", "CP932"), iconv_to_cp932("CP932", "UTF-8");
  std::mt19937 random(932);
  const unsigned char pieces[][2] = {{'A', 0},    {0x83, 0x5C}, {0x82, 0xA0}, {0x87, 0x40},
                                     {0xB1, 0},   {0x81, 0x20}, {0x85, 0x40}, {0xFD, 0},
                                     {0xF0, 0x40}, {0x81, 0},   {0xEF, 0xFC}, {0xA0, 0}};
  for (int run = 0; run < 3000; run++) {
    std::string cp932;
    int length = (int)(random() % 8) + 1;
    for (int i = 0; i < length; i++) {
      const unsigned char* p = pieces[random() % (sizeof pieces / sizeof pieces[0])];
      cp932 += (char)p[0];
      if (p[1]) cp932 += (char)p[1];
    }
    ASSERT_EQ(Cp932ToUtf8(cp932.c_str()), iconv_to_utf8.Whole(cp932));
    for (int size = 1; size <= 14; size++)
      ASSERT_EQ(Kit932Into(cp932, size), iconv_to_utf8.Into(cp932, size)) << "size " << size;
    std::string utf8 = iconv_to_utf8.Whole(cp932);
    if (random() % 3 == 0) utf8.insert(random() % (utf8.size() + 1), 1, (char)(0x80 + random() % 0x80));
    ASSERT_EQ(Utf8ToCp932(utf8.c_str()), iconv_to_cp932.Whole(utf8));
  }
}

TEST(Cp932Tables, NoBufferAndNoTextAreSafe) {
  char out[4] = "abc";
  EXPECT_EQ(Cp932ToUtf8(nullptr, out, sizeof out), 0);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(Cp932ToUtf8("x", out, 0), 0);
  EXPECT_EQ(Cp932ToUtf8("x", nullptr, 4), 0);
  EXPECT_EQ(Cp932ToUtf8(nullptr), "");
}

}  // namespace
