// The stage picture behind everything, drawn from the camera scroll.
#pragma once

void DrawStageBackground();
