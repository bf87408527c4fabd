// What the loading-screen readers reach of the loading thread, for the fuzz
// target that builds them without the program (and so without the engine).
#include "GCNLoading.h"

FLOAT timeElapsed = 0.0f;

void GCNLoadingWaitStarted() {}
void GCNLoadingRestartStage() {}
// The ROM font's drawing state: nothing is drawn here.
void LoadingRomFontState() {}
void DrawString(INT, INT, FLOAT, FLOAT, const FPlane*, const char*) {}
