/*
 * Reads whole files, builds fixture paths and pulls values out of JSON trace lines without a full
 * parser. JsonAt splits a dotted path and calls Step once per key, each call moving a position to
 * the start of the named member or element. SkipValue then measures that value so its raw text can
 * be cut out. JsonNumber reads that text as a number, and TraceSeries does this for every line of
 * a trace.
 */
#include "support/test_support.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string FixtureRoot(const std::string& area) { return std::string(FIXTURE_DIR) + "/" + area; }

// ---- a JSON walker just big enough for the trace ----------------------------------

static size_t SkipSpace(const std::string& s, size_t i) {
  while (i < s.size() && (s[i] == ' ' || s[i] == '\n' || s[i] == '\t' || s[i] == '\r')) i++;
  return i;
}

static size_t SkipString(const std::string& s, size_t i) {  // i at the opening quote
  for (i++; i < s.size(); i++) {
    // A backslash skips the next character, so an escaped quote does not end the string.
    if (s[i] == '\\') i++;
    else if (s[i] == '"') return i + 1;
  }
  // An unterminated string runs to the end of the text.
  return s.size();
}

// The end of the value starting at i.
static size_t SkipValue(const std::string& s, size_t i) {
  i = SkipSpace(s, i);
  if (i >= s.size()) return i;
  if (s[i] == '"') return SkipString(s, i);
  if (s[i] == '{' || s[i] == '[') {
    int depth = 0;
    for (; i < s.size(); i++) {
      if (s[i] == '"') {
        // The minus one offsets the loop's increment; brackets inside strings never change the
        // depth.
        i = SkipString(s, i) - 1;
      } else if (s[i] == '{' || s[i] == '[') {
        depth++;
      } else if (s[i] == '}' || s[i] == ']') {
        if (--depth == 0) return i + 1;
      }
    }
    return i;
  }
  while (i < s.size() && s[i] != ',' && s[i] != '}' && s[i] != ']') i++;
  return i;
}

// Finds the member `key` (object) or element `key` (array index) of the value at i.
static bool Step(const std::string& s, size_t* pos, const std::string& key) {
  size_t i = SkipSpace(s, *pos);
  if (i >= s.size()) return false;
  bool object = s[i] == '{';
  if (!object && s[i] != '[') return false;
  // For arrays the key is read as an index, and a non-numeric key reads as 0.
  long index = object ? -1 : strtol(key.c_str(), nullptr, 10);
  i++;
  for (long n = 0;; n++) {
    i = SkipSpace(s, i);
    // Reaching the container's end means the key is absent.
    if (i >= s.size() || s[i] == '}' || s[i] == ']') return false;
    bool match = false;
    if (object) {
      size_t end = SkipString(s, i);
      match = s.compare(i + 1, end - i - 2, key) == 0 && end - i - 2 == key.size();
      i = SkipSpace(s, end);
      if (i >= s.size() || s[i] != ':') return false;
      i++;
    } else {
      match = n == index;
    }
    if (match) {
      *pos = SkipSpace(s, i);
      return true;
    }
    i = SkipSpace(s, SkipValue(s, i));
    if (i < s.size() && s[i] == ',') i++;
  }
}

std::string JsonAt(const std::string& json, const std::string& path) {
  size_t pos = 0;
  std::stringstream parts(path);
  std::string key;
  while (std::getline(parts, key, '.'))
    if (!Step(json, &pos, key)) return "";
  // For "enemies.0.hp" this means the object's "enemies" member, then its first element, then that
  // element's "hp".
  return json.substr(pos, SkipValue(json, pos) - pos);
}

double JsonNumber(const std::string& json, const std::string& path) {
  std::string raw = JsonAt(json, path);
  if (raw.empty()) return NAN;
  char* end = nullptr;
  double v = strtod(raw.c_str(), &end);
  // The whole text must parse, so strings, true or null give NaN.
  return end && *end == 0 ? v : NAN;
}

std::vector<double> TraceSeries(const std::vector<std::string>& trace, const std::string& path) {
  std::vector<double> out;
  // Absent values stay as NaN, so index i still matches frame i.
  for (const std::string& line : trace) out.push_back(JsonNumber(line, path));
  return out;
}
