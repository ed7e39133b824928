#include "scene/scene.h"

int scene_record;
int scene_line;
int scene_pos;
char scene_text[SCENE_TEXT_LINES][SCENE_TEXT_BYTES];
PortraitSlot portrait_slots[2];
int portrait_images[PORTRAIT_CHARACTERS][PORTRAIT_EXPRESSIONS];
int textbox_image;
int ending_back_images[2];

void LoadSceneImages() {}
void RunScene(int) {}
void UpdatePortraits() {}
void DrawPortraits() {}
void WriteSceneTrace(TraceWriter*) {}
