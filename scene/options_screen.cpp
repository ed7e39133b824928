/*
 * The options screen drawn over a frozen picture of the game: a main page of settings and two
 * controls pages, one for keys and one for the pad, where each game key gets its bindings.
 * SetUpOptionsScreen stores the settings in force and the file path; OpenOptionsScreen copies them
 * into screen.before and screen.now and takes the snapshot. Each frame RunOptionsScreen passes the
 * presses through Press, which turns them into moves for MainPress, ControlsPress or WaitingPress;
 * these edit screen.now and push most changes into the game at once, and then the screen is drawn.
 * Leave compares now with before, writes what changed, and Close hands now back to in_force, which
 * outlives each opening.
 */
#include "scene/options_screen.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "assets/catalogue.h"
#include "audio/audio.h"
#include "core/game_options.h"
#include "core/progress.h"
#include "core/texts.h"

// MESSAGE_MAX bounds screen.message; a longer settings path is cut to PATH_MAX_BYTES - 1 bytes
// when stored.
enum { MESSAGE_MAX = 192, PATH_MAX_BYTES = 1024 };

// ---- what the screen holds --------------------------------------------------------

enum MainItem {
  // The cursor order and the drawing order; kItemLabels is indexed by this enum, and HasValue
  // counts on every item with a value coming before ITEM_KEYS.
  ITEM_LANGUAGE, ITEM_MUSIC, ITEM_EFFECTS, ITEM_DISPLAY, ITEM_SCALE, ITEM_FILTER, ITEM_SPEED,
  ITEM_INVINCIBLE, ITEM_SPECIALS, ITEM_CALM, ITEM_START_STAGE, ITEM_TIMER, ITEM_KEYS, ITEM_PAD,
  ITEM_RESET, ITEM_BACK, MAIN_ITEMS
};

// The controls pages list the game keys in the order a player thinks of
// them, then their own two items.
static const int kActionOrder[] = {RKEY_LEFT, RKEY_RIGHT, RKEY_UP,      RKEY_DOWN, RKEY_JUMP,
                                   RKEY_SHOT, RKEY_SPECIAL, RKEY_SKIP, RKEY_PAUSE};
// Rows of a controls page: rows 0 to ACTION_ROWS - 1 are game keys in kActionOrder order, then the
// defaults row and the back row; with nine keys that is rows 9 and 10, and CONTROL_ROWS is 11.
enum {
  ACTION_ROWS = sizeof kActionOrder / sizeof kActionOrder[0],
  ROW_DEFAULTS = ACTION_ROWS,
  ROW_BACK,
  CONTROL_ROWS
};
// Fails the build when kActionOrder's length and RKEY_COUNT differ.
static_assert((int)ACTION_ROWS == (int)RKEY_COUNT, "every game key has its row");

// Everything about one opening; OpenOptionsScreen zeroes it, so nothing carries over from one
// opening to the next.
struct Screen {
  int open;
  // cursor is the main page's item and row the controls page's; ShowPage resets row and slot but
  // not cursor, so coming back lands on the same main item.
  int page, cursor, row, slot;
  int waiting;              // a key or button is awaited for (row, slot)
  // before is compared with now in Leave and handed to SaveSettingsChanges; only now is edited.
  Settings before, now;     // in force when it opened, and now
  int reset;                // the defaults were chosen while it was open
  int save_failed;          // leaving once more closes it without trying again
  int snapshot;             // the picture it opened over
  char message[MESSAGE_MAX];
};
static Screen screen;
// Survives between openings: set by SetUpOptionsScreen and replaced by screen.now on every Close.
static Settings in_force;
static char settings_path[PATH_MAX_BYTES];

void SetUpOptionsScreen(const Settings& settings, const char* path) {
  in_force = settings;
  // A null path is kept as an empty one, and Leave then never tries to write.
  snprintf(settings_path, sizeof settings_path, "%s", path ? path : "");
}

int OptionsScreenIsOpen() { return screen.open; }

// One field carries either the main cursor or the controls row, chosen by page; the settings and
// message pointers point into the static screen, so they follow later changes.
OptionsView ViewOptionsScreen() {
  int cursor = screen.page == PAGE_MAIN ? screen.cursor : screen.row;
  return {screen.page, cursor, screen.slot, screen.waiting, &screen.now, screen.message};
}

// The printf format attribute lets GCC and Clang check Say's arguments against its format.
static void Say(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Each message replaces the last, cut to MESSAGE_MAX - 1 bytes.
static void Say(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vsnprintf(screen.message, sizeof screen.message, format, args);
  va_end(args);
}

// ---- sounds of the screen, through the kit, apart from the game's requests ----------

static void Sound(int slot) {
  // A sound still playing is stopped first, so quick repeated presses restart it.
  int handle = se_handle[slot];
  if (IsSoundPlaying(handle) == 1) StopSound(handle);
  PlaySound(handle, PLAY_ONCE, 1);
}

// ---- applying a setting at once ----------------------------------------------------

static void ApplyBindings() { SetBindings(screen.now.bindings); }
static void ApplyVolumes() { SetPlayerVolumes(screen.now.music, screen.now.effects); }

// The game's own options go through its setters, so that a change made during
// a recorded run reaches the recording.
static void ApplyGameOptions() {
  SetLanguage(screen.now.language);
  game_options.speed = screen.now.speed;
  // The three assist switches go in as one set of flags.
  SetAssists((screen.now.invincible ? ASSIST_INVINCIBLE : 0) | (screen.now.specials ? ASSIST_SPECIALS : 0) |
             (screen.now.calm ? ASSIST_CALM : 0));
  SetTimer(screen.now.timer);
}

// Only a stage already reached can be where new games begin; a practice
// stage given on the command line holds until the player picks another.
static int LastStartStage() { return progress.reached > START_STAGE_MIN ? progress.reached : START_STAGE_MIN; }

// Pushes every part of screen.now into the game; used after the defaults replace it.
static void ApplyAll() {
  ApplyGameOptions();
  SetStartStage(screen.now.start_stage);
  ApplyVolumes();
  SetWindowScale(screen.now.scale);
  SetScreenFilter(screen.now.filter);
  ApplyBindings();
}

// ---- values of the main page -------------------------------------------------------

// A value moves in steps; one read from the file between two steps moves to
// the next step, either way.
static int Step(int value, int direction, int step, int low, int high) {
  // Example with step 10: 45 goes up to 50 and down to 40, since (45 + 9) / 10 - 1 is 4; 50 goes
  // up to 60 and down to 40. The result is then clamped to low and high.
  int next = direction > 0 ? (value / step + 1) * step : ((value + step - 1) / step - 1) * step;
  return next < low ? low : next > high ? high : next;
}

// Wraps both ways; the second modulo keeps a step below 0 positive, as (-1 % 3 + 3) % 3 gives 2.
static int Cycle(int value, int direction, int count) { return ((value + direction) % count + count) % count; }

// Nonzero while windowed, as ItemValue and OpenOptionsScreen both read it.
static int WindowShown() { return GetWindowMode(); }

static void ChangeItem(int item, int direction) {
  Settings& s = screen.now;
  switch (item) {
    case ITEM_LANGUAGE: s.language = Cycle(s.language, direction, LANGUAGE_COUNT); break;
    case ITEM_MUSIC: s.music = Step(s.music, direction, 10, 0, 100); break;
    case ITEM_EFFECTS: s.effects = Step(s.effects, direction, 10, 0, 100); break;
    // Toggles whatever the direction: windowed becomes full screen and the reverse, and the mode
    // is recorded in now so Leave sees it as a change.
    case ITEM_DISPLAY:
      s.mode = WindowShown() ? MODE_FULLSCREEN : MODE_WINDOW;
      ChangeWindowMode(s.mode == MODE_WINDOW);
      break;
    case ITEM_SCALE: s.scale = Step(s.scale, direction, 1, 1, 4); break;
    case ITEM_FILTER: s.filter = Cycle(s.filter, direction, 3); break;
    case ITEM_SPEED: s.speed = Step(s.speed, direction, 10, SPEED_MIN, SPEED_MAX); break;
    case ITEM_INVINCIBLE: s.invincible = !s.invincible; break;
    case ITEM_SPECIALS: s.specials = !s.specials; break;
    case ITEM_CALM: s.calm = !s.calm; break;
    case ITEM_START_STAGE:
      // The top is the furthest stage reached; SetStartStage is called here because
      // ApplyGameOptions does not cover the start stage.
      s.start_stage = Step(s.start_stage, direction, 1, START_STAGE_MIN, LastStartStage());
      SetStartStage(s.start_stage);
      break;
    case ITEM_TIMER: s.timer = !s.timer; break;
    // Items without a value change nothing, apply nothing and make no sound.
    default: return;
  }
  // Any change reapplies all game options and both volumes; window scale and filter are applied
  // only when they are the item changed.
  ApplyGameOptions();
  ApplyVolumes();
  if (item == ITEM_SCALE) SetWindowScale(s.scale);
  if (item == ITEM_FILTER) SetScreenFilter(s.filter);
  // The effects' new loudness is heard at once; every other change clicks.
  Sound(item == ITEM_EFFECTS ? SE_MENU_DECIDE : SE_MENU_SELECT);
}

static const char* OnOff(int on) { return GameText(on ? TEXT_VALUE_ON : TEXT_VALUE_OFF); }

// Fills out with the item's shown value, or leaves it empty for items without one; language and
// filter are table indexes, the filter kept within 3 by Cycle.
static void ItemValue(int item, char* out, int size) {
  const Settings& s = screen.now;
  static const char* const kLanguageNames[LANGUAGE_COUNT] = {"日本語", "English"};
  static const int kFilterTexts[] = {TEXT_VALUE_SHARP, TEXT_VALUE_PIXEL, TEXT_VALUE_SMOOTH};
  out[0] = 0;
  switch (item) {
    case ITEM_LANGUAGE: snprintf(out, (size_t)size, "%s", kLanguageNames[s.language]); break;
    case ITEM_MUSIC: snprintf(out, (size_t)size, "%d", s.music); break;
    case ITEM_EFFECTS: snprintf(out, (size_t)size, "%d", s.effects); break;
    case ITEM_DISPLAY: snprintf(out, (size_t)size, "%s", GameText(WindowShown() ? TEXT_VALUE_WINDOW : TEXT_VALUE_FULL_SCREEN)); break;
    // The translated text is the format, so it must take exactly one int.
    case ITEM_SCALE: snprintf(out, (size_t)size, GameText(TEXT_VALUE_SCALE), s.scale); break;
    case ITEM_FILTER: snprintf(out, (size_t)size, "%s", GameText(kFilterTexts[s.filter])); break;
    case ITEM_SPEED: snprintf(out, (size_t)size, "%d%%", s.speed); break;
    case ITEM_INVINCIBLE: snprintf(out, (size_t)size, "%s", OnOff(s.invincible)); break;
    case ITEM_SPECIALS: snprintf(out, (size_t)size, "%s", OnOff(s.specials)); break;
    case ITEM_CALM: snprintf(out, (size_t)size, "%s", OnOff(s.calm)); break;
    case ITEM_START_STAGE: snprintf(out, (size_t)size, GameText(TEXT_VALUE_STAGE), s.start_stage); break;
    case ITEM_TIMER: snprintf(out, (size_t)size, "%s", OnOff(s.timer)); break;
    default: break;
  }
}

// One label per item, in MainItem order.
static const int kItemLabels[MAIN_ITEMS] = {
    TEXT_OPTION_LANGUAGE,   TEXT_OPTION_MUSIC,      TEXT_OPTION_EFFECTS,  TEXT_OPTION_DISPLAY,
    TEXT_OPTION_SCALE,      TEXT_OPTION_FILTER,     TEXT_OPTION_SPEED,    TEXT_OPTION_INVINCIBLE,
    TEXT_OPTION_SPECIALS,   TEXT_OPTION_CALM,       TEXT_OPTION_START_STAGE, TEXT_OPTION_TIMER,
    TEXT_OPTION_KEYS,       TEXT_OPTION_PAD,        TEXT_OPTION_RESET,    TEXT_OPTION_BACK,
};

static bool HasValue(int item) { return item < ITEM_KEYS; }

// ---- names of keys and pad inputs -----------------------------------------------------

static const char* ActionName(int game_key) { return GameText(TEXT_ACTION_DOWN + game_key); }

// A pad input as its button is labelled on the common pads; the directions
// in the game's language.
static const char* PadLabel(int input) {
  struct Label {
    const char* name;
    int prefix;  // a text put before the label, or -1
    const char* label;
  };
  static const Label kLabels[] = {
      {"a", -1, "A"},          {"b", -1, "B"},          {"x", -1, "X"},
      {"y", -1, "Y"},          {"back", -1, "Back"},    {"guide", -1, "Guide"},
      {"start", -1, "Start"},  {"leftstick", -1, "L3"}, {"rightstick", -1, "R3"},
      {"leftshoulder", -1, "LB"}, {"rightshoulder", -1, "RB"}, {"lefttrigger", -1, "LT"},
      {"righttrigger", -1, "RT"}, {"dpup", TEXT_PAD_DPAD, "↑"}, {"dpdown", TEXT_PAD_DPAD, "↓"},
      {"dpleft", TEXT_PAD_DPAD, "←"}, {"dpright", TEXT_PAD_DPAD, "→"},
      {"-leftx", TEXT_PAD_LEFT_STICK, "←"}, {"+leftx", TEXT_PAD_LEFT_STICK, "→"},
      {"-lefty", TEXT_PAD_LEFT_STICK, "↑"}, {"+lefty", TEXT_PAD_LEFT_STICK, "↓"},
      {"-rightx", TEXT_PAD_RIGHT_STICK, "←"}, {"+rightx", TEXT_PAD_RIGHT_STICK, "→"},
      {"-righty", TEXT_PAD_RIGHT_STICK, "↑"}, {"+righty", TEXT_PAD_RIGHT_STICK, "↓"},
  };
  // Static: the text returned is overwritten by the next call, which is why Bind copies a label
  // before it may ask for another.
  static char text[64];
  const char* name = KitPadInputName(input);
  for (const Label& l : kLabels) {
    if (strcmp(name, l.name) != 0) continue;
    snprintf(text, sizeof text, "%s%s", l.prefix >= 0 ? GameText(l.prefix) : "", l.label);
    return text;
  }
  // Inputs missing from the table show under the kit's own name.
  return name;
}

static const char* InputLabel(int page, int input) {
  // Zero or less marks an empty slot, shown as nothing (the drawing puts "-" there).
  if (input <= 0) return "";
  return page == PAGE_PAD ? PadLabel(input) : KitKeyName(input);
}

// ---- rebinding -------------------------------------------------------------------------

typedef int BindingTable[RKEY_COUNT][KIT_BINDINGS_PER_KEY];

// A reference into screen.now: edits change the settings being edited, which reach the game only
// through ApplyBindings.
static BindingTable& TableOf(int page) {
  return page == PAGE_PAD ? screen.now.bindings.pad : screen.now.bindings.keys;
}

// Counts bindings; 0 is a gap.
static int CountOf(const int* ids) {
  int n = 0;
  for (int b = 0; b < KIT_BINDINGS_PER_KEY; b++) n += ids[b] > 0;
  return n;
}

// Bindings first, gaps after, in the order they were.
static void Compact(int* ids) {
  // With three slots, {0, 7, 3} becomes {7, 3, 0}.
  int kept[KIT_BINDINGS_PER_KEY] = {}, n = 0;
  for (int b = 0; b < KIT_BINDINGS_PER_KEY; b++)
    if (ids[b] > 0) kept[n++] = ids[b];
  memcpy(ids, kept, sizeof kept);
}

// A key the screen will not bind: the options' own, the kit's full-screen
// and screenshot keys, and one whose name the file could not hold.
static bool Bindable(int page, int input) {
  // On the pad only the options button is refused, along with names the file cannot hold.
  if (page == PAGE_PAD) return input != KitFixedInputId(FIXED_PAD_OPTIONS) && CanWriteBindingName(KitPadInputName(input));
  return input != KitFixedInputId(FIXED_KEY_OPTIONS) && input != KitKeyFromName("F11") &&
         input != KitKeyFromName("F12") && CanWriteBindingName(KitKeyName(input));
}

// `input` into slot `slot` of `game_key`. An input bound to another game key
// is taken from it; if that leaves it none, it gets the input this slot gave
// up, and on the keyboard it is never left with none.
static void Bind(int page, int game_key, int slot, int input) {
  BindingTable& table = TableOf(page);
  int* ids = table[game_key];
  // May be 0 when the slot was empty, which counts as nothing to give up.
  int given_up = ids[slot];
  char name[64];
  snprintf(name, sizeof name, "%s", InputLabel(page, input));
  screen.message[0] = 0;
  // If the input is already this key's in another slot the two trade; example {5, 6, 0}, slot 0,
  // input 6 gives {6, 5, 0}. In the same slot nothing changes.
  for (int b = 0; b < KIT_BINDINGS_PER_KEY; b++) {
    if (ids[b] != input) continue;
    ids[b] = given_up;  // already this key's: the two slots trade places
    ids[slot] = input;
    Compact(ids);
    return;
  }
  // The other != game_key test in the inner loop skips this key's own row.
  for (int other = 0; other < RKEY_COUNT; other++) {
    int* theirs = table[other];
    for (int b = 0; b < KIT_BINDINGS_PER_KEY && other != game_key; b++) {
      if (theirs[b] != input) continue;
      // On the keyboard, taking a key's only binding with nothing to give back is refused: a
      // message and no change. On the pad it goes ahead and leaves the other key empty.
      if (CountOf(theirs) == 1 && !given_up && page == PAGE_KEYS) {
        Say(GameText(TEXT_ONLY_KEY), name, ActionName(other));
        return;
      }
      // When the other key keeps another binding, the input given up here is not passed on and
      // leaves the table.
      if (CountOf(theirs) == 1 && given_up) {
        theirs[b] = given_up;
        Say(GameText(TEXT_SWAPPED_WITH), name, ActionName(other), InputLabel(page, given_up));
      } else {
        theirs[b] = 0;
        Say(GameText(TEXT_TAKEN_FROM), name, ActionName(other));
      }
      Compact(theirs);
    }
  }
  // After Compact the input may sit in an earlier slot: slot 2 with slots 0 and 1 empty ends in
  // slot 0.
  ids[slot] = input;
  Compact(ids);
}

// Applies at once, whereas Bind leaves ApplyBindings to WaitingPress.
static void Unbind(int page, int game_key, int slot) {
  int* ids = TableOf(page)[game_key];
  if (ids[slot] <= 0) return;
  // The keyboard keeps at least one binding per key; a pad key may be left with none.
  if (page == PAGE_KEYS && CountOf(ids) == 1) {
    Say(GameText(TEXT_ONLY_KEY), KitKeyName(ids[slot]), ActionName(game_key));
    return;
  }
  ids[slot] = 0;
  Compact(ids);
  ApplyBindings();
}

// ---- the presses ---------------------------------------------------------------------

enum Move { MOVE_NONE, MOVE_UP, MOVE_DOWN, MOVE_LEFT, MOVE_RIGHT, MOVE_CONFIRM, MOVE_BACK, MOVE_CLEAR };

// A press matches when it comes from that device and is the kit's id for that fixed input.
static bool Is(const KitPress& p, int device, int fixed) {
  return p.device == device && p.input == KitFixedInputId(fixed);
}

// Repeats are ignored so a held button does not open and close the screen over and over.
bool OpensOptions(const KitPress& p) {
  return !p.repeat && (Is(p, DEVICE_KEYBOARD, FIXED_KEY_OPTIONS) || Is(p, DEVICE_PAD, FIXED_PAD_OPTIONS));
}

// The arrows, Return and Escape, the pad's d-pad (and left stick), A and B,
// whatever they are bound to; and the keys that take a binding away.
static Move MoveOf(const KitPress& p) {
  static const struct {
    int device, fixed;
    Move move;
  } kFixed[] = {
      {DEVICE_KEYBOARD, FIXED_KEY_UP, MOVE_UP},       {DEVICE_KEYBOARD, FIXED_KEY_DOWN, MOVE_DOWN},
      {DEVICE_KEYBOARD, FIXED_KEY_LEFT, MOVE_LEFT},   {DEVICE_KEYBOARD, FIXED_KEY_RIGHT, MOVE_RIGHT},
      {DEVICE_KEYBOARD, FIXED_KEY_CONFIRM, MOVE_CONFIRM}, {DEVICE_KEYBOARD, FIXED_KEY_BACK, MOVE_BACK},
      {DEVICE_PAD, FIXED_PAD_UP, MOVE_UP},            {DEVICE_PAD, FIXED_PAD_DOWN, MOVE_DOWN},
      {DEVICE_PAD, FIXED_PAD_LEFT, MOVE_LEFT},        {DEVICE_PAD, FIXED_PAD_RIGHT, MOVE_RIGHT},
      {DEVICE_PAD, FIXED_PAD_CONFIRM, MOVE_CONFIRM},  {DEVICE_PAD, FIXED_PAD_BACK, MOVE_BACK},
  };
  // Held directions repeat, but a repeat of confirm or back does nothing; this relies on
  // MOVE_CONFIRM and later values following the four directions.
  for (const auto& f : kFixed)
    if (Is(p, f.device, f.fixed)) return p.repeat && f.move >= MOVE_CONFIRM ? MOVE_NONE : f.move;
  // The left stick and X are matched by name and do repeat; the keyboard's Delete and Backspace
  // clear only on a first press.
  if (p.device == DEVICE_PAD) {
    static const struct {
      const char* name;
      Move move;
    } kStick[] = {{"-lefty", MOVE_UP}, {"+lefty", MOVE_DOWN}, {"-leftx", MOVE_LEFT}, {"+leftx", MOVE_RIGHT}, {"x", MOVE_CLEAR}};
    for (const auto& s : kStick)
      if (p.input == KitPadInputFromName(s.name)) return s.move;
  } else if (!p.repeat && (p.input == KitKeyFromName("Delete") || p.input == KitKeyFromName("Backspace"))) {
    return MOVE_CLEAR;
  }
  return MOVE_NONE;
}

static void ShowPage(int page) {
  screen.page = page;
  screen.row = 0;
  screen.slot = 0;
  screen.message[0] = 0;
  // The pad page still opens with no pad, with a message saying so.
  if (page == PAGE_PAD && !PadConnected()) Say("%s", GameText(TEXT_NO_PAD));
}

// The window stays as it is; the file goes back to asking at start-up.
static void ResetToDefaults() {
  // mode becomes MODE_ASK in now only; reset makes Leave write even if now ends equal to before,
  // and passes that on.
  screen.now = DefaultSettings();
  screen.now.mode = MODE_ASK;
  screen.reset = 1;
  ApplyAll();
}

// MainPress leaves through Leave, defined further down.
static OptionsOutcome Leave();

static OptionsOutcome MainPress(Move move) {
  int& c = screen.cursor;
  switch (move) {
    // Wraps: up from the first item lands on the last, ITEM_BACK.
    case MOVE_UP: c = (c + MAIN_ITEMS - 1) % MAIN_ITEMS, Sound(SE_MENU_SELECT); break;
    case MOVE_DOWN: c = (c + 1) % MAIN_ITEMS, Sound(SE_MENU_SELECT); break;
    case MOVE_LEFT: ChangeItem(c, -1); break;
    case MOVE_RIGHT: ChangeItem(c, +1); break;
    case MOVE_BACK: return Leave();
    case MOVE_CONFIRM:
      // Confirm steps a value item to the right; ITEM_BACK, the only other item, leaves.
      if (HasValue(c)) ChangeItem(c, +1);
      else if (c == ITEM_KEYS) ShowPage(PAGE_KEYS), Sound(SE_MENU_DECIDE);
      else if (c == ITEM_PAD) ShowPage(PAGE_PAD), Sound(SE_MENU_DECIDE);
      else if (c == ITEM_RESET) ResetToDefaults(), Sound(SE_MENU_DECIDE);
      else return Leave();
      break;
    default: break;
  }
  return OPTIONS_STAY_OPEN;
}

static void ControlsPress(Move move) {
  int& r = screen.row;
  switch (move) {
    case MOVE_UP: r = (r + CONTROL_ROWS - 1) % CONTROL_ROWS, Sound(SE_MENU_SELECT); break;
    case MOVE_DOWN: r = (r + 1) % CONTROL_ROWS, Sound(SE_MENU_SELECT); break;
    // Left and right move the slot column on every row, the defaults and back rows included,
    // wrapping at both ends.
    case MOVE_LEFT: screen.slot = (screen.slot + KIT_BINDINGS_PER_KEY - 1) % KIT_BINDINGS_PER_KEY; break;
    case MOVE_RIGHT: screen.slot = (screen.slot + 1) % KIT_BINDINGS_PER_KEY; break;
    case MOVE_CLEAR:
      if (r < ACTION_ROWS) Unbind(screen.page, kActionOrder[r], screen.slot);
      break;
    // Back returns to the main page without leaving the screen.
    case MOVE_BACK:
      screen.page = PAGE_MAIN, screen.message[0] = 0;
      break;
    case MOVE_CONFIRM:
      Sound(SE_MENU_DECIDE);
      if (r == ROW_BACK) {
        screen.page = PAGE_MAIN, screen.message[0] = 0;
      } else if (r == ROW_DEFAULTS) {
        // Only this page's table is restored; the other device's bindings stay as they are.
        KitBindings defaults = KitDefaultBindings();
        if (screen.page == PAGE_PAD) memcpy(screen.now.bindings.pad, defaults.pad, sizeof defaults.pad);
        else memcpy(screen.now.bindings.keys, defaults.keys, sizeof defaults.keys);
        ApplyBindings();
      } else {
        // The next press goes to WaitingPress.
        screen.waiting = 1;
        Say(GameText(screen.page == PAGE_PAD ? TEXT_PRESS_BUTTON : TEXT_PRESS_KEY), ActionName(kActionOrder[r]));
      }
      break;
    default: break;
  }
}

// While a key (or button) is awaited, the next one pressed on the page's
// device is bound; Escape or the pad's Back gives up.
static void WaitingPress(const KitPress& p) {
  if (p.repeat) return;
  // Escape on the keyboard, or the options button on the pad, ends the wait with nothing bound.
  if (Is(p, DEVICE_KEYBOARD, FIXED_KEY_BACK) || Is(p, DEVICE_PAD, FIXED_PAD_OPTIONS)) {
    screen.waiting = 0;
    screen.message[0] = 0;
    return;
  }
  int page = screen.page;
  // A press from the other device is ignored and the wait goes on.
  if ((page == PAGE_PAD) != (p.device == DEVICE_PAD)) return;
  // The wait ends before the check, so a refused input ends it too.
  screen.waiting = 0;
  if (!Bindable(page, p.input)) {
    Say(GameText(TEXT_CANNOT_BIND), InputLabel(page, p.input));
    return;
  }
  Bind(page, kActionOrder[screen.row], screen.slot, p.input);
  ApplyBindings();
  Sound(SE_MENU_DECIDE);
}

static OptionsOutcome Press(const KitPress& p) {
  if (screen.waiting) {
    WaitingPress(p);
    return OPTIONS_STAY_OPEN;
  }
  Move move = MoveOf(p);
  if (move == MOVE_NONE) return OPTIONS_STAY_OPEN;
  if (screen.page == PAGE_MAIN) {
    // After a failed save the failure message stays through back and confirm presses and goes with
    // any other move.
    if (screen.save_failed && move != MOVE_BACK && move != MOVE_CONFIRM) screen.message[0] = 0;
    return MainPress(move);
  }
  // Confirm keeps the message, since it may have just set the press-a-key prompt.
  if (move != MOVE_CONFIRM) screen.message[0] = 0;
  ControlsPress(move);
  return OPTIONS_STAY_OPEN;
}

// ---- opening and leaving -----------------------------------------------------------------

void OpenOptionsScreen() {
  // Opening an open screen does nothing and keeps its edits.
  if (screen.open) return;
  screen = {};
  screen.open = 1;
  screen.before = in_force;
  // The mode comes from the window as it is, not from the file, so MODE_ASK in the file becomes
  // window or full screen here.
  screen.before.mode = GetWindowMode() ? MODE_WINDOW : MODE_FULLSCREEN;
  screen.now = screen.before;
  // The picture drawn behind every frame of the screen; Close deletes it.
  screen.snapshot = MakeScreenImage(SCREEN_W, SCREEN_H, 0);
  GetDrawScreenGraph(0, 0, SCREEN_W, SCREEN_H, screen.snapshot, 1);
}

static void Close() {
  if (screen.snapshot > 0) DeleteImage(screen.snapshot, 0);
  screen.snapshot = 0;
  screen.open = 0;
  // The edits stay in force for the session even when they were not written.
  in_force = screen.now;
}

// What changed is written; a file that cannot be written is named, and the
// screen stays open to say so until the player leaves once more.
static OptionsOutcome Leave() {
  // A byte comparison of the two settings; a reset counts as a change even when the values match.
  bool changed = screen.reset || memcmp(&screen.now, &screen.before, sizeof screen.now) != 0;
  // With no path, or once a write has failed, nothing is written and the screen closes.
  if (changed && settings_path[0] && !screen.save_failed &&
      SaveSettingsChanges(settings_path, screen.before, screen.now, screen.reset != 0) != 0) {
    fprintf(stderr, "grelvane: cannot write the settings %s\n", settings_path);
    Say(GameText(TEXT_CANNOT_SAVE), settings_path);
    screen.save_failed = 1;
    // Back to the main page, where a second back or confirm on Back leaves.
    screen.page = PAGE_MAIN;
    return OPTIONS_STAY_OPEN;
  }
  Close();
  return OPTIONS_LEFT;
}

void LeaveOptionsScreen() {
  // save_failed is cleared so the write is tried once more; if it fails again the screen is closed
  // anyway.
  if (screen.open) screen.save_failed = 0, Leave();
  if (screen.open) Close();
}

// Closes without writing; the edits still become in_force.
void DropOptionsScreen() {
  if (screen.open) Close();
}

// ---- drawing ----------------------------------------------------------------------------

static unsigned Grey() { return MakeColor(170, 170, 170); }

// Text cut to fit `width` pixels (never within a two-byte character).
static void DrawFitted(int x, int y, int width, unsigned color, const char* text) {
  // At most 127 bytes are kept before any measuring.
  char cut[128];
  snprintf(cut, sizeof cut, "%s", text);
  size_t n = strlen(cut);
  // Each pass drops the last character and measures again, until the text fits or is empty.
  while (n > 0 && TextWidthWithFont(text_font, "%s", cut) > width) {
    size_t back = 1;
    // A two-byte character's lead byte is always followed by its trail byte.
    for (size_t i = 0; i < n; i++) {
      // Bytes in these two ranges are taken as lead bytes; the walk from the start is needed to
      // tell whether the last character is one byte or two.
      bool lead = ((unsigned char)cut[i] >= 0x81 && (unsigned char)cut[i] <= 0x9F) ||
                  ((unsigned char)cut[i] >= 0xE0 && (unsigned char)cut[i] <= 0xFC);
      // back ends the walk holding the size of the last character: 2 only when it starts with a
      // lead byte whose trail is within n.
      back = lead && i + 1 < n ? 2 : 1;
      if (lead) i++;
    }
    n = n > back ? n - back : 0;
    cut[n] = 0;
  }
  DrawTextWithFont(x, y, color, text_font, "%s", cut);
}

static void DrawCentred(int y, unsigned color, const char* text) {
  int w = TextWidthWithFont(text_font, "%s", text);
  DrawTextWithFont(SCREEN_W / 2 - w / 2, y, color, text_font, "%s", text);
}

// The pause menu's dark band behind the chosen line.
static void DrawBand(int x1, int y, int x2) {
  // A black box at alpha 110 from one pixel above the line to 18 below; blending is turned off
  // after.
  SetBlendMode(BLEND_ALPHA, 110);
  DrawBox(x1, y - 1, x2, y + 18, MakeColor(0, 0, 0), 1);
  SetBlendMode(BLEND_NONE, 0);
}

// The snapshot, tinted red, under a nearly opaque black panel 28 px in from the sides and 12 from
// the top and bottom, a white outline and a red rule under the title.
static void DrawFrame() {
  DrawImage(0, 0, screen.snapshot, 0);
  SetBlendMode(BLEND_ALPHA, 80);
  DrawBox(0, 0, SCREEN_W, SCREEN_H, color_red, 1);
  SetBlendMode(BLEND_ALPHA, 225);
  DrawBox(28, 12, SCREEN_W - 28, SCREEN_H - 12, MakeColor(0, 0, 0), 1);
  SetBlendMode(BLEND_NONE, 0);
  DrawBox(28, 12, SCREEN_W - 28, SCREEN_H - 12, color_white, 0);
  DrawBox(48, 40, SCREEN_W - 48, 41, color_red, 1);
}

// Item i sits at y 52 + 22 i, so the sixteenth item is at 382.
enum { MAIN_TOP = 52, MAIN_STEP = 22, LABEL_X = 64, VALUE_X = 352, BAR_W = 100 };

static void DrawVolumeBar(int x, int y, int value) {
  DrawBox(x, y + 5, x + BAR_W, y + 12, Grey(), 0);
  // The fill is 98 px at 100: 50 fills 1 + 98 * 50 / 100 = 49 px; at 0 only the outline shows.
  if (value > 0) DrawBox(x + 1, y + 6, x + 1 + (BAR_W - 2) * value / 100, y + 11, color_white, 1);
}

static void DrawMainPage() {
  DrawCentred(18, color_white, GameText(TEXT_OPTIONS));
  for (int i = 0; i < MAIN_ITEMS; i++) {
    int y = MAIN_TOP + MAIN_STEP * i;
    bool chosen = i == screen.cursor;
    if (chosen) DrawBand(LABEL_X - 12, y, SCREEN_W - 52);
    DrawFitted(LABEL_X, y, VALUE_X - LABEL_X - 24, color_white, GameText(kItemLabels[i]));
    if (!HasValue(i)) continue;
    char value[64];
    ItemValue(i, value, sizeof value);
    int x = VALUE_X + 16;
    // Volumes draw the bar first and move the number BAR_W + 10 px to its right.
    if (i == ITEM_MUSIC || i == ITEM_EFFECTS) {
      DrawVolumeBar(x, y, i == ITEM_MUSIC ? screen.now.music : screen.now.effects);
      x += BAR_W + 10;
    }
    DrawTextWithFont(x, y, color_white, text_font, "%s", value);
    if (chosen) {
      DrawTextWithFont(VALUE_X, y, color_white, text_font, "<");
      DrawTextWithFont(SCREEN_W - 70, y, color_white, text_font, ">");
    }
  }
}

enum { CONTROLS_TOP = 84, CONTROLS_STEP = 24, ACTION_X = 48, SLOT_X = 162, SLOT_W = 92, DEFAULT_X = 536 };

static void DrawControlsPage() {
  bool pad = screen.page == PAGE_PAD;
  DrawCentred(18, color_white, GameText(pad ? TEXT_OPTION_PAD : TEXT_OPTION_KEYS));
  DrawTextWithFont(DEFAULT_X, CONTROLS_TOP - 28, Grey(), text_font, "%s", GameText(TEXT_CONTROLS_DEFAULT));
  const BindingTable& table = TableOf(screen.page);
  KitBindings defaults = KitDefaultBindings();
  for (int r = 0; r < CONTROL_ROWS; r++) {
    // The two rows after the keys drop 12 px more: the defaults row with nine keys sits at 84 +
    // 216 + 12 = 312.
    int y = CONTROLS_TOP + CONTROLS_STEP * r + (r >= ACTION_ROWS ? 12 : 0);
    bool chosen = r == screen.row;
    if (r >= ACTION_ROWS) {
      if (chosen) DrawBand(ACTION_X - 12, y, SCREEN_W - 52);
      int text = r == ROW_BACK ? TEXT_OPTION_BACK : pad ? TEXT_CONTROLS_DEFAULT_BUTTONS : TEXT_CONTROLS_DEFAULT_KEYS;
      DrawTextWithFont(ACTION_X, y, color_white, text_font, "%s", GameText(text));
      continue;
    }
    int game_key = kActionOrder[r];
    DrawFitted(ACTION_X, y, SLOT_X - ACTION_X - 8, color_white, ActionName(game_key));
    for (int b = 0; b < KIT_BINDINGS_PER_KEY; b++) {
      int x = SLOT_X + SLOT_W * b;
      if (chosen && b == screen.slot) {
        DrawBand(x - 4, y, x + SLOT_W - 8);
        if (screen.waiting) DrawBox(x - 4, y - 1, x + SLOT_W - 8, y + 18, color_red, 0);
      }
      const char* label = InputLabel(screen.page, table[game_key][b]);
      DrawFitted(x, y, SLOT_W - 12, color_white, label[0] ? label : "-");
    }
    // The grey column shows only each key's first default binding.
    const int* d = pad ? defaults.pad[game_key] : defaults.keys[game_key];
    DrawFitted(DEFAULT_X, y, SCREEN_W - 36 - DEFAULT_X, Grey(), InputLabel(screen.page, d[0]));
  }
}

static void DrawFooter() {
  if (screen.message[0]) DrawFitted(48, SCREEN_H - 62, SCREEN_W - 96, color_white, screen.message);
  int hint = screen.page == PAGE_MAIN ? TEXT_OPTIONS_HINT : screen.page == PAGE_PAD ? TEXT_PAD_HINT : TEXT_KEYS_HINT;
  int w = TextWidthWithFont(text_font, "%s", GameText(hint));
  DrawTextWithFont(SCREEN_W / 2 - w / 2, SCREEN_H - 36, Grey(), text_font, "%s", GameText(hint));
}

// The drawing state is the game's: what the screen sets it gives back.
static void DrawScreen() {
  int r, g, b, mode, param;
  GetDrawBrightness(&r, &g, &b);
  GetBlendMode(&mode, &param);
  // Full brightness, so the screen shows plainly whatever brightness the game had set; both are
  // put back at the end.
  SetDrawBrightness(255, 255, 255);
  DrawFrame();
  if (screen.page == PAGE_MAIN) DrawMainPage();
  else DrawControlsPage();
  DrawFooter();
  SetDrawBrightness(r, g, b);
  SetBlendMode(mode, param);
}

OptionsOutcome RunOptionsScreen(const KitPress* presses, int count) {
  // A closed screen reports that it was left and draws nothing.
  if (!screen.open) return OPTIONS_LEFT;
  // Presses run in order; once one leaves, later presses of the same frame are dropped and nothing
  // is drawn.
  for (int i = 0; i < count; i++)
    if (Press(presses[i]) == OPTIONS_LEFT) return OPTIONS_LEFT;
  DrawScreen();
  return OPTIONS_STAY_OPEN;
}

// ---- the title's line of keys ---------------------------------------------------------------

void DrawControlsLine(int y) {
  // Shows each of these keys' first binding on the device in use, skipping keys with none; the
  // options input is always added last.
  static const int kShown[] = {RKEY_SHOT, RKEY_JUMP, RKEY_SPECIAL, RKEY_PAUSE};
  bool pad = PadConnected() != 0;
  KitBindings bindings = GetBindings();
  char line[256] = "";
  auto add = [&line](int page, int input, const char* action) {
    size_t used = strlen(line);
    // Entries are joined by a full-width space and the line is cut at 255 bytes.
    snprintf(line + used, sizeof line - used, "%s%s %s", used ? "　" : "", InputLabel(page, input), action);
  };
  int page = pad ? PAGE_PAD : PAGE_KEYS;
  for (int game_key : kShown) {
    int input = pad ? bindings.pad[game_key][0] : bindings.keys[game_key][0];
    if (input > 0) add(page, input, ActionName(game_key));
  }
  add(page, KitFixedInputId(pad ? FIXED_PAD_OPTIONS : FIXED_KEY_OPTIONS), GameText(TEXT_ACTION_OPTIONS));
  int w = TextWidthWithFont(text_font, "%s", line);
  DrawTextWithFont(SCREEN_W / 2 - w / 2, y, color_white, text_font, "%s", line);
}
