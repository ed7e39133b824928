// The program's frame loop where the program owns its thread: a plain loop,
// the game's pacing sleeping between frames.
#include "kit/kit_host.h"

void KitRunFrames(int (*frame)(void* context), void (*end)(void* context), void* context) {
  while (!frame(context)) {
  }
  if (end) end(context);
}
