// Command-line options of the program. With none, the game follows the
// player's settings and finds its data by itself.
#pragma once

enum { MAX_SCREENSHOTS = 64 };

struct Screenshot {
  long long frame;
  const char* path;
};

struct Options {
  int help;         // --help, -h
  int version;      // --version
  int window;       // --window
  int fullscreen;   // --fullscreen
  int headless;     // --headless
  int nodraw;       // --nodraw
  const char* data_dir;     // --data DIR (holds dat/); null: look for it
  int has_seed;
  unsigned seed;            // --seed N
  const char* replay_path;  // --replay FILE
  const char* record_path;  // --record FILE
  long long frames;         // --frames N (0 = no limit)
  const char* trace_path;   // --trace FILE
  const char* timings_path; // --timings FILE
  const char* trace_only;   // --trace-only KEYS
  int stage;                // --stage N: 1..STAGE_COUNT, 0 = from the first
  int screenshot_count;
  Screenshot screenshots[MAX_SCREENSHOTS];
  int options_screenshot_count;
  Screenshot options_screenshots[MAX_SCREENSHOTS];  // --options-screenshot N:FILE
  int has_language;
  int language;             // --lang ja|en (GameLanguage)
  int has_speed;
  int speed;                // --speed N, percent of full speed
  int has_assists;
  int assists;              // --assist LIST (AssistBit mask)
  const char* progress_path;  // --progress FILE
};

// Fills `options` from argv. Returns 0 on success; otherwise writes a message
// into `error` and returns -1.
int ParseOptions(int argc, char** argv, Options* options, char* error, int error_size);
