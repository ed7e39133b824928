// What the browser's kit files share (kit/web/): the page's clock and the
// frame the game's pacing asked for.
#pragma once

// Milliseconds the page has been shown since the kit started: time while the
// tab is hidden does not count, so the game's pacing finds no frames to catch
// up when the player comes back.
double WebClockMs();
// When the next frame is due on that clock: set by the pacing's sleep.
double WebNextFrameDue();
// The tab is hidden: no frame runs, not even one the pacing still owes.
bool WebPageHidden();
