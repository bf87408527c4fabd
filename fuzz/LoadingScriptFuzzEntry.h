// One input of the loading-screen readers: a script (first byte even) read in
// the mode of the second byte, its entries run and its layers ticked; or (first
// byte odd) subtitle times and texts split at the first NUL. Shared by the fuzz
// target and the replay test of the program's package.
#pragma once

#include <cstdint>
#include <cstring>

#include "GCNLoading.h"
#include "gx/gx_test.h"

inline void LoadingScriptFuzzOne(const uint8_t* Data, size_t Size)
{
    if (Size < 2)
        return;
    const char* const Text = (const char*)Data + 2;
    const INT Length = (INT)(Size - 2);
    if ((Data[0] & 1) == 0)
    {
        GCNResetLayers();
        GCNParseLoadingScript(Text, Length, Data[1] & 1, "");
        timeElapsed = 1.0f / 60.0f;
        for (currentFrame = 0; currentFrame >= 0 && currentFrame < numFrames; currentFrame++)
            if (gArrayOfFrames[currentFrame].Command != LOADING_Loop)
                gArrayOfFrames[currentFrame].ExecuteCommand();
        for (GCNLoadingLayer* Layer : gArrayOfLayers)
            if (Layer && Layer->bIsActive)
                Layer->Tick();
        // The loading screen's frame ends in a copy that hands the draws the
        // GPU recorded over to its few kept frames; one input is no frame,
        // so its draws are dropped here, else every input would keep its own.
        GXTestTakeDraws();
        FreeTextureArray();
        GCNResetLayers();
        return;
    }
    const void* const Nul = memchr(Text, 0, (size_t)Length);
    const INT TimesLength = Nul ? (INT)((const char*)Nul - Text) : Length;
    GCNParseSubtitles(Text, TimesLength, Nul ? Text + TimesLength + 1 : nullptr, Nul ? Length - TimesLength - 1 : 0);
}
