/*=============================================================================
    GCNLoadingPrivate.h: what the loading screen's files share.
=============================================================================*/
#pragma once

#include "GCNLoading.h"
#include "GCNDrv.h"

#include <cstdarg>
#include <cstdio>

// Formats a path into Out[Size]: false, with Out empty, when it does not fit
// (a path cut short would name another file).
inline bool LoadingPath(char* Out, INT Size, const char* Format, ...) FORMAT_PRINTF(3, 4);
inline bool LoadingPath(char* Out, INT Size, const char* Format, ...)
{
    va_list Args;
    va_start(Args, Format);
    const int Needed = vsnprintf(Out, (size_t)Size, Format, Args);
    va_end(Args);
    if (Needed >= 0 && Needed < Size)
        return true;
    Out[0] = 0;
    return false;
}

// The texture record of a table entry, or null for -1, an index outside the
// table or an entry never registered.
GCNTexture* LoadingTextureRecord(INT Index);
// A wait for the A button begins now (the stage's clock keeps running).
void GCNLoadingWaitStarted();
// The stage starts again from time 0 (a script's Loop).
void GCNLoadingRestartStage();
// The GPU state the ROM font's texts are drawn in: a 640 x 480 screen space,
// one modulating stage, every depth passing.
void LoadingRomFontState();
// In Japanese, a text that is an English rank title is drawn as its Japanese
// title with the ROM font: true when it was.
bool StatsDrawJapaneseRank(const char* Text);
// True when the map left is one of the four late K maps.
bool GCNPreviousIsLateKMap();
