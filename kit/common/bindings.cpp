// Which keys and pad inputs feed the game's nine keys, and SDL's names for
// them. Keyboard key ids are SDL scancodes (a key's place on the keyboard);
// pad input ids number the game controller's buttons from 1 and the halves of
// its axes from PAD_AXIS_BASE.
#include <SDL.h>

#include <cstdio>

#include "kit/common/kit_common.h"

static int PadButton(SDL_GameControllerButton button) { return 1 + (int)button; }
static int PadAxisHalf(SDL_GameControllerAxis axis, bool positive) {
  return PAD_AXIS_BASE + 2 * (int)axis + (positive ? 1 : 0);
}

KitBindings KitDefaultBindings() {
  KitBindings b = {};
  static const SDL_Scancode keys[RKEY_COUNT] = {
      SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT,  SDL_SCANCODE_RIGHT, SDL_SCANCODE_UP,     SDL_SCANCODE_Z,
      SDL_SCANCODE_LCTRL, SDL_SCANCODE_X,    SDL_SCANCODE_LSHIFT, SDL_SCANCODE_ESCAPE};
  for (int k = 0; k < RKEY_COUNT; k++) b.keys[k][0] = keys[k];
  // Directions on the d-pad and on the left stick; the face buttons by where
  // they sit: jump at the bottom, shot on the left, special on the right,
  // skip at the top.
  static const SDL_GameControllerButton buttons[RKEY_COUNT] = {
      SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
      SDL_CONTROLLER_BUTTON_DPAD_UP,   SDL_CONTROLLER_BUTTON_X,         SDL_CONTROLLER_BUTTON_Y,
      SDL_CONTROLLER_BUTTON_A,         SDL_CONTROLLER_BUTTON_B,         SDL_CONTROLLER_BUTTON_START};
  for (int k = 0; k < RKEY_COUNT; k++) b.pad[k][0] = PadButton(buttons[k]);
  b.pad[RKEY_DOWN][1] = PadAxisHalf(SDL_CONTROLLER_AXIS_LEFTY, true);
  b.pad[RKEY_LEFT][1] = PadAxisHalf(SDL_CONTROLLER_AXIS_LEFTX, false);
  b.pad[RKEY_RIGHT][1] = PadAxisHalf(SDL_CONTROLLER_AXIS_LEFTX, true);
  b.pad[RKEY_UP][1] = PadAxisHalf(SDL_CONTROLLER_AXIS_LEFTY, false);
  return b;
}

int KitKeyFromName(const char* name) {
  if (!name || !*name) return 0;
  return (int)SDL_GetScancodeFromName(name);
}

static bool IsTrigger(SDL_GameControllerAxis axis) {
  return axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
}

int KitPadInputFromName(const char* name) {
  if (!name || !*name) return 0;
  if (name[0] == '+' || name[0] == '-') {
    SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(name + 1);
    if (axis == SDL_CONTROLLER_AXIS_INVALID || name[1] == '+' || name[1] == '-') return 0;
    // A trigger rests at 0 and only ever moves up.
    if (IsTrigger(axis) && name[0] == '-') return 0;
    return PadAxisHalf(axis, name[0] == '+');
  }
  SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(name);
  if (button != SDL_CONTROLLER_BUTTON_INVALID) return PadButton(button);
  SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(name);
  if (axis != SDL_CONTROLLER_AXIS_INVALID && IsTrigger(axis)) return PadAxisHalf(axis, true);
  return 0;
}

const char* KitKeyName(int key) {
  if (key <= 0 || key >= SDL_NUM_SCANCODES) return "";
  return SDL_GetScancodeName((SDL_Scancode)key);
}

const char* KitPadInputName(int input) {
  if (input >= 1 && input <= SDL_CONTROLLER_BUTTON_MAX) {
    const char* name = SDL_GameControllerGetStringForButton((SDL_GameControllerButton)(input - 1));
    return name ? name : "";
  }
  int half = input - PAD_AXIS_BASE;
  if (half < 0 || half >= 2 * SDL_CONTROLLER_AXIS_MAX) return "";
  SDL_GameControllerAxis axis = (SDL_GameControllerAxis)(half / 2);
  const char* name = SDL_GameControllerGetStringForAxis(axis);
  if (!name) return "";
  if (IsTrigger(axis)) return half % 2 ? name : "";
  // The halves of the sticks, as the settings file writes them.
  static char halves[2 * SDL_CONTROLLER_AXIS_MAX][24];
  char* text = halves[half];
  snprintf(text, sizeof halves[0], "%c%s", half % 2 ? '+' : '-', name);
  return text;
}

int KitFixedInputId(int fixed) {
  static const int ids[FIXED_INPUTS] = {
      SDL_SCANCODE_F1,     SDL_SCANCODE_UP,    SDL_SCANCODE_DOWN,
      SDL_SCANCODE_LEFT,   SDL_SCANCODE_RIGHT, SDL_SCANCODE_RETURN,
      SDL_SCANCODE_ESCAPE, PadButton(SDL_CONTROLLER_BUTTON_BACK),
      PadButton(SDL_CONTROLLER_BUTTON_DPAD_UP), PadButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN),
      PadButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT), PadButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT),
      PadButton(SDL_CONTROLLER_BUTTON_A), PadButton(SDL_CONTROLLER_BUTTON_B)};
  return fixed >= 0 && fixed < FIXED_INPUTS ? ids[fixed] : 0;
}

KitBindings GetBindings() { return KitConfig().bindings; }
void SetBindings(const KitBindings& bindings) { KitConfig().bindings = bindings; }

uint16_t KeysFromKeyboard(const KitBindings& b, const uint8_t* held, int count) {
  uint16_t keys = 0;
  for (int k = 0; k < RKEY_COUNT; k++)
    for (int id : b.keys[k])
      if (id > 0 && id < count && held[id]) keys |= (uint16_t)(1u << k);
  return keys;
}

static bool PadInputHeld(const KitPadState& pad, int id) {
  if (id >= 1 && id <= KIT_PAD_BUTTONS) return pad.buttons[id - 1] != 0;
  int half = id - PAD_AXIS_BASE;
  if (half < 0 || half >= 2 * KIT_PAD_AXES) return false;
  int value = pad.axes[half / 2];
  return half % 2 ? value > HALF_WAY : value < -HALF_WAY;
}

uint16_t KeysFromPad(const KitBindings& b, const KitPadState& pad) {
  uint16_t keys = 0;
  for (int k = 0; k < RKEY_COUNT; k++)
    for (int id : b.pad[k])
      if (PadInputHeld(pad, id)) keys |= (uint16_t)(1u << k);
  return keys;
}

// The game numbers its pad bits like its logical buttons: the four directions,
// then shot, skip, jump and special, and pause on bit 10.
int PadMaskFromKeys(uint16_t keys) {
  int mask = keys & 0xFF;
  if (keys & (1u << RKEY_PAUSE)) mask |= 1 << 10;
  return mask;
}
