// The player's progress file: whatever the bytes, the progress read is either
// the whole file, every value in its range, or the empty progress with a
// message naming a line of the file; what is read writes back as text that
// reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/progress.h"
#include "fuzz/fuzz_support.h"

static void CheckRanges(const Progress& p) {
  FUZZ_CHECK(p.reached >= START_STAGE_MIN && p.reached <= PROGRESS_STAGES);
  for (const auto& stage : p.stages) {
    for (const StageRecord& r : stage) {
      FUZZ_CHECK(r.frames >= 0 && r.frames <= RECORD_FRAMES_MAX);
      FUZZ_CHECK(r.lives_lost >= -1 && r.lives_lost <= RECORD_LIVES_MAX);
    }
  }
  for (int frames : p.game_frames) FUZZ_CHECK(frames >= 0 && frames <= RECORD_FRAMES_MAX);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Progress read, again;
  char message[PROGRESS_MESSAGE_MAX];
  memset(message, 'x', sizeof message);
  if (!ParseProgress((const char*)data, size, &read, message, sizeof message)) {
    FUZZ_CHECK(memchr(message, 0, sizeof message) != nullptr && message[0] != 0);
    Progress empty = EmptyProgress();
    FUZZ_CHECK(memcmp(&read, &empty, sizeof read) == 0);
    return 0;
  }
  CheckRanges(read);
  static char text[PROGRESS_TEXT_MAX];
  int length = FormatProgress(read, text, sizeof text);
  FUZZ_CHECK(length > 0);
  FUZZ_CHECK(ParseProgress(text, (size_t)length, &again, message, sizeof message));
  FUZZ_CHECK(memcmp(&read, &again, sizeof read) == 0);
  return 0;
}
