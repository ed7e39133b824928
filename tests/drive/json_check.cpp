/*
 * Checks one trace line with a recursive-descent reader that builds no values. CheckTraceLine
 * requires an object, parses it and rejects trailing bytes. It then requires each name in
 * kFrameKeys among the top object's keys and compares the top-level frame number with the one due.
 * Reader moves one index through the text, and each method returns false on a fault. Fail keeps
 * the first fault only, with its byte offset, and CheckTraceLine returns that text.
 */
#include "drive/json_check.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <set>

namespace {

// A recursive-descent reader that only accepts; it keeps the keys of the top
// object and the first fault it meets.
struct Reader {
  explicit Reader(const std::string& text) : s(text) {}
  const std::string& s;
  size_t i = 0;
  std::string fault;
  std::string key;  // the member whose value is being read
  std::set<std::string> top_keys;
  // Stays -1 until the top object's frame member is read; a frame that is not a whole number reads
  // as 0.
  long long frame = -1;

  bool Fail(const std::string& what) {
    // Later failures, unwinding the recursion, return false without replacing the first message.
    if (fault.empty()) fault = what + " at byte " + std::to_string(i);
    return false;
  }
  bool At(char c) const { return i < s.size() && s[i] == c; }
  bool Eat(char c) {
    if (!At(c)) return Fail(std::string("expected '") + c + "'");
    i++;
    return true;
  }
  bool Literal(const char* word) {
    size_t n = strlen(word);
    if (s.compare(i, n, word) != 0) return Fail("bad literal");
    i += n;
    return true;
  }

  // UTF-8 sequences and escapes; no raw control characters.
  bool String(std::string* out) {
    if (!Eat('"')) return false;
    while (i < s.size() && s[i] != '"') {
      unsigned char c = (unsigned char)s[i];
      if (c < 0x20) return Fail("control character in a string");
      if (c == '\\') {
        if (++i >= s.size()) return Fail("cut escape");
        char e = s[i];
        if (e == 'u') {
          // The loop leaves i on the third hex digit, and the shared i++ below moves past the
          // fourth.
          for (int k = 1; k <= 4; k++)
            if (i + k >= s.size() || !isxdigit((unsigned char)s[i + k])) return Fail("bad \\u escape");
          i += 4;
        } else if (!strchr("\"\\/bfnrt", e)) {
          return Fail("bad escape");
        }
        if (out) out->push_back(e);
        i++;
        continue;
      }
      // The number of continuation bytes comes from the lead byte; 0xE2, for example, gives 2. A
      // stray continuation byte gives -1 and is refused.
      int more = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
      // A sequence cut short by the end of the text fails here instead of reading past it.
      if (more < 0 || i + more >= s.size()) return Fail("bad UTF-8 in a string");
      for (int k = 1; k <= more; k++)
        if (((unsigned char)s[i + k] & 0xC0) != 0x80) return Fail("bad UTF-8 in a string");
      if (out) out->append(s, i, (size_t)more + 1);
      i += (size_t)more + 1;
    }
    return Eat('"');
  }

  bool Digits() {
    size_t start = i;
    while (i < s.size() && isdigit((unsigned char)s[i])) i++;
    // Fail returns false, so this is true only when at least one digit was read.
    return i > start || Fail("expected a digit");
  }

  bool Number(long long* integer) {
    size_t start = i;
    if (At('-')) i++;
    // A leading 0 takes no more digits, so in 012 the 1 is met as the next token and fails there.
    if (At('0')) i++;
    else if (!Digits()) return false;
    bool whole = true;
    if (At('.')) {
      i++, whole = false;
      if (!Digits()) return false;
    }
    if (At('e') || At('E')) {
      i++, whole = false;
      if (At('+') || At('-')) i++;
      if (!Digits()) return false;
    }
    // Fractions and exponents are checked but leave *integer as it was.
    if (integer && whole) *integer = strtoll(s.c_str() + start, nullptr, 10);
    return true;
  }

  bool Value(int depth) {
    // The top object is depth 0 and its members are depth 1.
    if (depth > 32) return Fail("nested too deep");
    if (i >= s.size()) return Fail("cut value");
    char c = s[i];
    if (c == '{') return Object(depth);
    if (c == '[') return Array(depth);
    if (c == '"') return String(nullptr);
    if (c == 't') return Literal("true");
    if (c == 'f') return Literal("false");
    // The trace writes null for a float that is NaN or infinite; only the
    // music piece may be absent.
    if (c == 'n') return Literal("null") && (key == "music" || Fail("null (NaN or infinity) in " + key));
    long long value = 0;
    if (!Number(&value)) return false;
    // Only a direct member of the top object sets frame; a nested frame member does not.
    if (depth == 1 && key == "frame") frame = value;
    return true;
  }

  bool Object(int depth) {
    // Both callers check for '{' first, so this Eat cannot fail.
    Eat('{');
    if (At('}')) return Eat('}');
    for (;;) {
      std::string name;
      if (!String(&name) || !Eat(':')) return false;
      // Repeated names are refused only in the top object.
      if (depth == 0 && !top_keys.insert(name).second) return Fail("key " + name + " twice");
      // The enclosing name is restored after the value, so `key` always names the member being
      // read.
      std::string outer = key;
      key = name;
      if (!Value(depth + 1)) return false;
      key = outer;
      if (At('}')) return Eat('}');
      if (!Eat(',')) return false;
    }
  }

  bool Array(int depth) {
    Eat('[');
    if (At(']')) return Eat(']');
    for (;;) {
      if (!Value(depth + 1)) return false;
      if (At(']')) return Eat(']');
      if (!Eat(',')) return false;
    }
  }
};

// The keys of every frame's object, in the README's words.
const char* const kFrameKeys[] = {
    "frame", "func_state", "stage_index", "fade_level", "screen_timer", "state_timer",
    "se", "debug", "msgbox", "title_cursor", "pause_cursor", "pause_cursor_short",
    "scene", "player", "enemies", "enemy_shots", "bosses", "patterns", "music_state",
    "music", "shots", "effects", "special", "shake",
};

}  // namespace

std::string CheckTraceLine(const std::string& line, long long frame) {
  Reader r(line);
  if (!r.At('{')) return "not an object";
  if (!r.Object(0)) return r.fault;
  // Any byte after the object fails the line, a line feed included.
  if (r.i != line.size()) return "text after the object";
  for (const char* k : kFrameKeys)
    if (!r.top_keys.count(k)) return std::string("no ") + k;
  if (r.frame != frame)
    return "frame " + std::to_string(r.frame) + " where " + std::to_string(frame) + " was due";
  return "";
}
