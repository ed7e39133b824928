// Keyboard and pad: SDL's devices through the player's bindings in the game's
// terms, or the keys of the replay being played; the keys of a live run kept
// for --record.
#include <cstdio>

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
  recorded_frame = -1;
  frame_keys = frame_pad = 0;
  const char* mappings = KitConfig().pad_mappings;
  if (mappings && SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_GameControllerAddMappingsFromFile(mappings) < 0)
    fprintf(stderr, "kit: cannot read the pad mappings %s: %s\n", mappings, SDL_GetError());
  OpenFirstPad();
}

void QuitInput() { ClosePad(); }

// Pads come and go during play: the first one left is taken over.
void HandleInputEvent(const SDL_Event& event) {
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

static int ReadPad() {
  KitPadState state = {};
  if (controller) {
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX && b < KIT_PAD_BUTTONS; b++)
      state.buttons[b] = SDL_GameControllerGetButton(controller, (SDL_GameControllerButton)b);
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX && a < KIT_PAD_AXES; a++)
      state.axes[a] = SDL_GameControllerGetAxis(controller, (SDL_GameControllerAxis)a);
  } else if (raw) {
    ReadRaw(&state);
  } else {
    return 0;
  }
  return PadMaskFromKeys(KeysFromPad(KitConfig().bindings, state));
}

static void ReadKeyboard(unsigned char keys[256]) {
  int count = 0;
  const Uint8* state = SDL_GetKeyboardState(&count);
  GameKeyboard(state, count, keys);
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
