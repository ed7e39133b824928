/*
 * Turns the game's and the player's volumes into a 0..1 gain, with both ends exact.
 */
#include <cmath>

#include "kit/common/kit_common.h"
#include "kit/kit.h"

double VolumeGain(int volume, int player_volume) {
  if (volume <= 0 || player_volume <= 0) return 0;
  if (volume >= SOUND_VOLUME_MAX && player_volume >= 100) return 1;
  return std::sqrt(volume / (double)SOUND_VOLUME_MAX * player_volume / 100.0);
}
