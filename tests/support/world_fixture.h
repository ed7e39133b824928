// Where every game test starts, and the player placed for one.
//
// Before each test of the game's test program the world is put back as the
// program starts it (ResetWorld over the world list, app/world.h), with the
// recording kit emptied and configured afresh, the random generator at its
// first state and no progress: no test sees what the one before it left, so
// the tests pass run together in one process as they do one by one. A fixture
// sets only what its subject needs on top of that.
#pragma once

// The player standing ready at (x, y) as a stage start leaves it: active,
// facing right, 128 life points, two spare lives, three special attacks; the
// view at (scroll_x, scroll_y). Everything else of the player is zero.
void PlacePlayer(float x, float y, float scroll_x, float scroll_y);
