/*
 * Fills Options from argv. A bare flag sets its field. A flag with a value takes the next
 * argument, which must pass that flag's check, and skips over it. An unknown flag, or a value that
 * is missing or fails its check, stops parsing with a message naming the flag and returns -1.
 * Single-valued flags given twice keep the last value. The two screenshot flags append entries.
 * Path values point into argv itself. Two flag combinations are refused only after every argument
 * has been read.
 */
#include "app/options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/game_options.h"
#include "core/phase.h"

// Accepts a non-empty base-10 count of 0 or more: "12x", "-3", "" and out-of-range values fail,
// and out is written only on success.
static int ParseCount(const char* text, long long* out) {
  if (!text || !*text) return 0;
  // Cleared so a nonzero errno afterwards can only be strtoll reporting overflow.
  errno = 0;
  char* end = nullptr;
  long long value = strtoll(text, &end, 10);
  if (errno || *end || value < 0) return 0;
  *out = value;
  return 1;
}

// Splits "N:FILE" at the first colon: "120:shot.png" gives frame 120 and a path pointing just past
// the colon in the argument. An empty N, an empty FILE or an N of 32 characters or more fails.
static int ParseScreenshot(const char* text, Screenshot* out) {
  const char* colon = text ? strchr(text, ':') : nullptr;
  if (!colon || !colon[1]) return 0;
  char number[32];
  size_t length = (size_t)(colon - text);
  if (length == 0 || length >= sizeof number) return 0;
  memcpy(number, text, length);
  number[length] = 0;
  if (!ParseCount(number, &out->frame)) return 0;
  out->path = colon + 1;
  return 1;
}

int ParseOptions(int argc, char** argv, Options* o, char* error, int error_size) {
  // Zero is each field's default: frames 0 means no limit, stage 0 means the first stage, every
  // has_ flag is off and every path is null.
  memset(o, 0, sizeof *o);
  for (int i = 1; i < argc; i++) {
    const char* arg = argv[i];
    // Null for the last argument, so a flag that needs a value falls through to the error branch.
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    long long number = 0;
    if (!strcmp(arg, "--help") || !strcmp(arg, "-h")) {
      o->help = 1;
    } else if (!strcmp(arg, "--version")) {
      o->version = 1;
    } else if (!strcmp(arg, "--window")) {
      o->window = 1;
    } else if (!strcmp(arg, "--fullscreen")) {
      o->fullscreen = 1;
    } else if (!strcmp(arg, "--headless")) {
      o->headless = 1;
    } else if (!strcmp(arg, "--nodraw")) {
      o->nodraw = 1;
    } else if (!strcmp(arg, "--data") && value) {
      o->data_dir = value, i++;
    } else if (!strcmp(arg, "--seed") && ParseCount(value, &number) &&
               number <= 0xFFFFFFFFll) {
      // The range check above keeps the cast lossless: 4294967295 is accepted and 4294967296 is a
      // bad option.
      o->has_seed = 1, o->seed = (unsigned)number, i++;
    } else if (!strcmp(arg, "--replay") && value) {
      o->replay_path = value, i++;
    } else if (!strcmp(arg, "--record") && value) {
      o->record_path = value, i++;
    } else if (!strcmp(arg, "--frames") && ParseCount(value, &number) && number > 0) {
      o->frames = number, i++;
    } else if (!strcmp(arg, "--stage") && ParseCount(value, &number) && number >= 1 &&
               number <= STAGE_COUNT) {
      o->stage = (int)number, i++;
    } else if (!strcmp(arg, "--trace") && value) {
      o->trace_path = value, i++;
    } else if (!strcmp(arg, "--timings") && value) {
      o->timings_path = value, i++;
    } else if (!strcmp(arg, "--lang") && ParseLanguage(value, &o->language)) {
      // ParseLanguage writes into o->language directly; has_language is what tells a given
      // language from the zeroed default.
      o->has_language = 1, i++;
    } else if (!strcmp(arg, "--speed") && ParseSpeed(value, &o->speed)) {
      o->has_speed = 1, i++;
    } else if (!strcmp(arg, "--progress") && value) {
      o->progress_path = value, i++;
    } else if (!strcmp(arg, "--assist") && ParseAssists(value, &o->assists)) {
      o->has_assists = 1, i++;
    } else if (!strcmp(arg, "--trace-only") && value) {
      o->trace_only = value, i++;
    } else if (!strcmp(arg, "--screenshot") && o->screenshot_count < MAX_SCREENSHOTS &&
               ParseScreenshot(value, &o->screenshots[o->screenshot_count])) {
      // The count is checked before parsing, so a 65th screenshot is reported as a bad option
      // instead of writing past the array.
      o->screenshot_count++, i++;
    } else if (!strcmp(arg, "--options-screenshot") && o->options_screenshot_count < MAX_SCREENSHOTS &&
               ParseScreenshot(value, &o->options_screenshots[o->options_screenshot_count])) {
      o->options_screenshot_count++, i++;
    } else {
      snprintf(error, (size_t)error_size, "bad or incomplete option: %s", arg);
      return -1;
    }
  }
  // Checked after the loop, so the order in which these flags appear does not matter.
  if (o->nodraw && !o->headless) {
    snprintf(error, (size_t)error_size, "--nodraw needs --headless");
    return -1;
  }
  if (o->window && o->fullscreen) {
    snprintf(error, (size_t)error_size, "--window and --fullscreen exclude each other");
    return -1;
  }
  return 0;
}
