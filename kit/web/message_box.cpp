// Message boxes in a browser: the page shows them (Module.grelvaneMessage in
// page.js), and answers the start-up question with the way the player started
// the game (its button for full screen, or the one for the page).
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "kit/common/kit_common.h"
#include "kit/kit.h"

EM_JS(int, AskThePage, (const char* caption, const char* text, int yes_no), {
  var c = UTF8ToString(caption), t = UTF8ToString(text);
  if (Module.grelvaneMessage) return Module.grelvaneMessage(c, t, !!yes_no) ? 1 : 0;
  if (yes_no) return confirm(c + "\n\n" + t) ? 1 : 0;
  alert(c + "\n\n" + t);
  return 1;
});

int ShowMessageBox(const char* text, const char* caption, int style) {
  KitNoteMessageBox(text ? text : "");
  std::string utf8_text = Cp932ToUtf8(text ? text : "");
  std::string utf8_caption = Cp932ToUtf8(caption ? caption : "");
  bool yes_no = (style & MB_YESNO) == MB_YESNO;
  fprintf(stderr, "[%s] %s\n", utf8_caption.c_str(), utf8_text.c_str());
  if (KitConfig().headless) return yes_no ? ID_NO : ID_OK;
  int yes = AskThePage(utf8_caption.c_str(), utf8_text.c_str(), yes_no ? 1 : 0);
  if (!yes_no) return ID_OK;
  return yes ? ID_YES : ID_NO;
}
