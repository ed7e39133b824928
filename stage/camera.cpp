#include "stage/camera.h"

void DrawStageBackground() {}
