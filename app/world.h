// The whole world of a running game, named once: every record the next frame
// depends on. A tool can save it, run on, and put it back to try again.
#pragma once

struct WorldRecord {
  const char* name;
  void* address;
  int size;
  // Cleared by the new-game reset before it sets the values a new game starts with.
  unsigned char new_game;
};
extern const WorldRecord world_records[];
extern const int world_record_count;

// Bytes SaveWorld writes: every record of the list, then the kit's part
// (random generator, virtual clock, frame count, handles).
int WorldBytes();
void SaveWorld(unsigned char* out);
void RestoreWorld(const unsigned char* in);

// Zeroes the records the new-game reset starts from.
void ClearNewGameRecords();
// Every record of the list back to where the program starts it: zero, and the
// game options at their defaults. Each game test starts from here.
void ResetWorld();
