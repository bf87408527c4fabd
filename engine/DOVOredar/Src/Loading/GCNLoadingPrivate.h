/*=============================================================================
    GCNLoadingPrivate.h: what the loading screen's files share.
=============================================================================*/
#pragma once

#include "GCNLoading.h"

// The texture record of a table entry, or null for -1, an index outside the
// table or an entry never registered.
GCNTexture* LoadingTextureRecord(INT Index);
// A wait for the A button begins now (the stage's clock keeps running).
void GCNLoadingWaitStarted();
// The stage starts again from time 0 (a script's Loop).
void GCNLoadingRestartStage();
// In Japanese, a text that is an English rank title is drawn as its Japanese
// title with the ROM font: true when it was.
bool StatsDrawJapaneseRank(const char* Text);
// True when the map left is one of the four late K maps.
bool GCNPreviousIsLateKMap();
