// Keyboard and pad: SDL's devices through the player's bindings in the game's
// terms, or the keys of the replay being played; the keys of a live run kept
// for --record.
#include <cstdio>
#include <cstring>

#include "kit/common/kit_common.h"
#include "kit/kit.h"
#include "kit/sdl/sdl_internal.h"

// A pad without a game-controller mapping is read by the commonest raw
// layout: these buttons in this order, the first hat as the d-pad and the
// first two axes as the left stick.
static const SDL_GameControllerButton kRawButtons[] = {
    SDL_CONTROLLER_BUTTON_A,     SDL_CONTROLLER_BUTTON_B,         SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,     SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_BACK,  SDL_CONTROLLER_BUTTON_START,     SDL_CONTROLLER_BUTTON_GUIDE,
    SDL_CONTROLLER_BUTTON_LEFTSTICK, SDL_CONTROLLER_BUTTON_RIGHTSTICK,
};

// The one pad the game reads: the first one plugged in, preferably one SDL
// has a mapping for.
static SDL_GameController* controller;
static SDL_Joystick* raw;
static SDL_JoystickID pad_id = -1;
static uint16_t frame_keys, frame_pad;  // what the devices gave this frame
static long long recorded_frame = -1;

// Presses since the options screen last read them, from the events.
enum { PRESSES_MAX = 32 };
static KitPress presses[PRESSES_MAX];
static int press_count;
// Which halves of the pad's axes are past half-way, to see one cross over.
static bool axis_half_held[2 * KIT_PAD_AXES];
// Inputs held when the game was told to let them be, until they are let go.
static uint8_t held_back_keys[KIT_KEYBOARD_KEYS];
static KitPadState held_back_pad;

static bool ReadPadDevice(KitPadState* out);

static void OpenFirstPad() {
  if (controller || raw || !SDL_WasInit(SDL_INIT_JOYSTICK)) return;
  int count = SDL_NumJoysticks();
  for (int i = 0; i < count; i++) {
    if (SDL_IsGameController(i) && (controller = SDL_GameControllerOpen(i))) {
      pad_id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
      return;
    }
  }
  for (int i = 0; i < count; i++) {
    if ((raw = SDL_JoystickOpen(i))) {
      pad_id = SDL_JoystickInstanceID(raw);
      const char* name = SDL_JoystickName(raw);
      fprintf(stderr, "kit: no mapping for the pad \"%s\"; reading it as a common pad (see the README)\n",
              name ? name : "?");
      return;
    }
  }
}

static void ClosePad() {
  if (controller) SDL_GameControllerClose(controller);
  if (raw) SDL_JoystickClose(raw);
  controller = nullptr;
  raw = nullptr;
  pad_id = -1;
}

void InitInput() {
  ClosePad();
  press_count = 0;
  memset(axis_half_held, 0, sizeof axis_half_held);
  memset(held_back_keys, 0, sizeof held_back_keys);
  held_back_pad = {};
  recorded_frame = -1;
  frame_keys = frame_pad = 0;
  const char* mappings = KitConfig().pad_mappings;
  if (mappings && SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_GameControllerAddMappingsFromFile(mappings) < 0)
    fprintf(stderr, "kit: cannot read the pad mappings %s: %s\n", mappings, SDL_GetError());
  OpenFirstPad();
}

void QuitInput() { ClosePad(); }

int PadConnected() { return controller || raw ? 1 : 0; }

static void NotePress(int device, int input, int repeat) {
  if (press_count < PRESSES_MAX) presses[press_count++] = {device, input, repeat};
}

static int PadButtonId(int button) { return 1 + button; }
static int PadAxisHalfId(int axis, bool positive) { return PAD_AXIS_BASE + 2 * axis + (positive ? 1 : 0); }

// An axis moved: a half that goes past half-way is pressed.
static void NoteAxis(int axis, int value) {
  if (axis < 0 || axis >= KIT_PAD_AXES) return;
  for (int positive = 0; positive < 2; positive++) {
    bool held = positive ? value > HALF_WAY : value < -HALF_WAY;
    bool& was = axis_half_held[2 * axis + positive];
    if (held && !was) NotePress(DEVICE_PAD, PadAxisHalfId(axis, positive), 0);
    was = held;
  }
}

// A pad without a mapping is read in the same shape as one with.
static void NoteRawPadEvent(const SDL_Event& event) {
  if (event.type == SDL_JOYBUTTONDOWN && event.jbutton.which == pad_id &&
      event.jbutton.button < SDL_arraysize(kRawButtons)) {
    NotePress(DEVICE_PAD, PadButtonId(kRawButtons[event.jbutton.button]), 0);
  } else if (event.type == SDL_JOYHATMOTION && event.jhat.which == pad_id && event.jhat.hat == 0) {
    static const struct {
      Uint8 bit;
      SDL_GameControllerButton button;
    } hat[] = {{SDL_HAT_UP, SDL_CONTROLLER_BUTTON_DPAD_UP},
               {SDL_HAT_DOWN, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
               {SDL_HAT_LEFT, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
               {SDL_HAT_RIGHT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT}};
    static Uint8 was;
    for (const auto& h : hat)
      if ((event.jhat.value & h.bit) && !(was & h.bit)) NotePress(DEVICE_PAD, PadButtonId(h.button), 0);
    was = event.jhat.value;
  } else if (event.type == SDL_JOYAXISMOTION && event.jaxis.which == pad_id && event.jaxis.axis < 2) {
    NoteAxis(event.jaxis.axis == 0 ? SDL_CONTROLLER_AXIS_LEFTX : SDL_CONTROLLER_AXIS_LEFTY, event.jaxis.value);
  }
}

// The scancode is read only from a key's event: another event's bytes there
// are not a scancode at all.
static int EventKey(const SDL_Event& event) {
  if (event.type != SDL_KEYDOWN) return 0;
  return (int)event.key.keysym.scancode;
}

static void NotePressEvent(const SDL_Event& event) {
  int key = EventKey(event);
  if (key > 0 && key < KIT_KEYBOARD_KEYS) {
    NotePress(DEVICE_KEYBOARD, key, event.key.repeat ? 1 : 0);
  } else if (controller && event.type == SDL_CONTROLLERBUTTONDOWN && event.cbutton.which == pad_id) {
    NotePress(DEVICE_PAD, PadButtonId(event.cbutton.button), 0);
  } else if (controller && event.type == SDL_CONTROLLERAXISMOTION && event.caxis.which == pad_id) {
    NoteAxis(event.caxis.axis, event.caxis.value);
  } else if (raw) {
    NoteRawPadEvent(event);
  }
}

int ReadPresses(KitPress* out, int max) {
  int count = 0;
  if (!KitActiveReplay())
    for (; count < press_count && count < max; count++) out[count] = presses[count];
  press_count = 0;
  return count;
}

void HoldBackHeldInputs() {
  int count = 0;
  const Uint8* state = SDL_GetKeyboardState(&count);
  for (int k = 0; k < KIT_KEYBOARD_KEYS; k++) held_back_keys[k] = k < count && state[k];
  held_back_pad = {};
  ReadPadDevice(&held_back_pad);
}

// A held-back input counts as up until it is let go; from then on it counts again.
static void LetHeldBackKeysBe(uint8_t* held, int count) {
  for (int k = 0; k < KIT_KEYBOARD_KEYS && k < count; k++) {
    if (!held_back_keys[k]) continue;
    if (held[k]) held[k] = 0;
    else held_back_keys[k] = 0;
  }
}

static void LetHeldBackPadBe(KitPadState* state) {
  for (int b = 0; b < KIT_PAD_BUTTONS; b++) {
    if (!held_back_pad.buttons[b]) continue;
    if (state->buttons[b]) state->buttons[b] = 0;
    else held_back_pad.buttons[b] = 0;
  }
  for (int a = 0; a < KIT_PAD_AXES; a++) {
    int was = held_back_pad.axes[a], now = state->axes[a];
    if (!was) continue;
    bool same_half = (was > HALF_WAY && now > HALF_WAY) || (was < -HALF_WAY && now < -HALF_WAY);
    if (same_half) state->axes[a] = 0;
    else held_back_pad.axes[a] = 0;
  }
}

// Pads come and go during play: the first one left is taken over.
void HandleInputEvent(const SDL_Event& event) {
  NotePressEvent(event);
  if (event.type == SDL_JOYDEVICEADDED || event.type == SDL_CONTROLLERDEVICEADDED) {
    OpenFirstPad();
  } else if (event.type == SDL_JOYDEVICEREMOVED && event.jdevice.which == pad_id) {
    ClosePad();
    OpenFirstPad();
  }
}

static void ReadRaw(KitPadState* state) {
  int buttons = SDL_JoystickNumButtons(raw);
  for (int i = 0; i < buttons && i < (int)SDL_arraysize(kRawButtons); i++)
    state->buttons[kRawButtons[i]] = SDL_JoystickGetButton(raw, i);
  if (SDL_JoystickNumHats(raw) > 0) {
    Uint8 hat = SDL_JoystickGetHat(raw, 0);
    state->buttons[SDL_CONTROLLER_BUTTON_DPAD_UP] = (hat & SDL_HAT_UP) != 0;
    state->buttons[SDL_CONTROLLER_BUTTON_DPAD_DOWN] = (hat & SDL_HAT_DOWN) != 0;
    state->buttons[SDL_CONTROLLER_BUTTON_DPAD_LEFT] = (hat & SDL_HAT_LEFT) != 0;
    state->buttons[SDL_CONTROLLER_BUTTON_DPAD_RIGHT] = (hat & SDL_HAT_RIGHT) != 0;
  }
  if (SDL_JoystickNumAxes(raw) >= 2) {
    state->axes[SDL_CONTROLLER_AXIS_LEFTX] = SDL_JoystickGetAxis(raw, 0);
    state->axes[SDL_CONTROLLER_AXIS_LEFTY] = SDL_JoystickGetAxis(raw, 1);
  }
}

static bool ReadPadDevice(KitPadState* out) {
  KitPadState& state = *out;
  if (controller) {
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX && b < KIT_PAD_BUTTONS; b++)
      state.buttons[b] = SDL_GameControllerGetButton(controller, (SDL_GameControllerButton)b);
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX && a < KIT_PAD_AXES; a++)
      state.axes[a] = SDL_GameControllerGetAxis(controller, (SDL_GameControllerAxis)a);
  } else if (raw) {
    ReadRaw(&state);
  } else {
    return false;
  }
  return true;
}

static int ReadPad() {
  KitPadState state = {};
  if (!ReadPadDevice(&state)) return 0;
  LetHeldBackPadBe(&state);
  return PadMaskFromKeys(KeysFromPad(KitConfig().bindings, state));
}

static void ReadKeyboard(unsigned char keys[256]) {
  int count = 0;
  const Uint8* state = SDL_GetKeyboardState(&count);
  uint8_t held[KIT_KEYBOARD_KEYS] = {};
  if (count > KIT_KEYBOARD_KEYS) count = KIT_KEYBOARD_KEYS;
  memcpy(held, state, (size_t)count);
  LetHeldBackKeysBe(held, count);
  GameKeyboard(held, count, keys);
}

int ReadKeyboardState(unsigned char keys[256]) {
  if (KitReplayInput(keys, nullptr)) return 0;
  ReadKeyboard(keys);
  frame_keys = ReplayKeysFromScanCodes(keys);
  return 0;
}

// The game reads the pad after the keyboard, so the frame's input is
// complete here; recording now keeps a frame that ends the run early.
int ReadPadState(int number) {
  if (number != 1) return 0;
  int mask = 0;
  if (KitReplayInput(nullptr, &mask)) return mask;
  mask = ReadPad();
  frame_pad = (uint16_t)mask;
  RecordFrameInput();
  return mask;
}

void RecordFrameInput() {
  long long frame = KitFrameNumber();
  if (!KitRecording() || recorded_frame == frame) return;
  KitRecordFrameInput(frame_keys, frame_pad);
  recorded_frame = frame;
  frame_keys = frame_pad = 0;
}
