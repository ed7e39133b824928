// Modal message boxes, also before the window exists. Without a display the
// question goes to the terminal; a headless run answers at once.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "kit/common/kit_common.h"
#include "kit/kit.h"
#include "kit/sdl/sdl_internal.h"

static int ShowSdlBox(const char* text, const char* caption, bool yes_no, int* answer) {
  static const SDL_MessageBoxButtonData kOk[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, ID_OK, "OK"}};
  static const SDL_MessageBoxButtonData kYesNo[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, ID_YES, "Yes"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, ID_NO, "No"}};
  SDL_MessageBoxData box = {};
  box.flags = (yes_no ? SDL_MESSAGEBOX_INFORMATION : SDL_MESSAGEBOX_WARNING) |
              SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
  box.window = screen.window;
  box.title = caption;
  box.message = text;
  box.numbuttons = yes_no ? 2 : 1;
  box.buttons = yes_no ? kYesNo : kOk;
  int button = -1;
  if (SDL_ShowMessageBox(&box, &button) != 0) return -1;
  // A box closed without a button is a No (or the only OK).
  *answer = button == ID_YES || button == ID_OK ? button : (yes_no ? ID_NO : ID_OK);
  return 0;
}

static int AskOnTerminal(const char* text, const char* caption, bool yes_no) {
  fprintf(stderr, "[%s] %s\n", caption, text);
  if (!yes_no) return ID_OK;
  if (!isatty(fileno(stdin))) return ID_NO;
  for (;;) {
    fprintf(stderr, "(y/n) ");
    char line[64];
    if (!fgets(line, sizeof line, stdin)) return ID_NO;
    if (line[0] == 'y' || line[0] == 'Y') return ID_YES;
    if (line[0] == 'n' || line[0] == 'N') return ID_NO;
  }
}

// Without a display SDL refuses the box, and stderr has said it already.
void KitShowFatalBox(const char* utf8) {
  if (KitConfig().headless) return;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Grelvane", utf8, screen.window);
}

int ShowMessageBox(const char* text, const char* caption, int style) {
  KitNoteMessageBox(text ? text : "");
  std::string utf8_text = Cp932ToUtf8(text ? text : "");
  std::string utf8_caption = Cp932ToUtf8(caption ? caption : "");
  bool yes_no = (style & MB_YESNO) == MB_YESNO;
  if (KitConfig().headless) {
    fprintf(stderr, "[%s] %s\n", utf8_caption.c_str(), utf8_text.c_str());
    return yes_no ? ID_NO : ID_OK;
  }
  int answer;
  if (ShowSdlBox(utf8_text.c_str(), utf8_caption.c_str(), yes_no, &answer) == 0) return answer;
  return AskOnTerminal(utf8_text.c_str(), utf8_caption.c_str(), yes_no);
}
