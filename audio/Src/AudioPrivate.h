/*=============================================================================
    AudioPrivate.h: shared by the audio engine's sources only.
=============================================================================*/
#pragma once

#include "AudioInternal.h"
#include "Core.h"

#include <cstdio>
#include <cmath>
#include <cstring>

// Formats a report into a stack buffer and hands it to the error display,
// as every module of the engine does.
void SndReportf(int32_t Code, const char* Format, ...) FORMAT_PRINTF(2, 3);

// Big-endian words of the engine's stored formats.
inline uint32_t SndReadBE32(const void* Src)
{
    const uint8_t* B = (const uint8_t*)Src;
    return ((uint32_t)B[0] << 24) | ((uint32_t)B[1] << 16) | ((uint32_t)B[2] << 8) | B[3];
}

/*-----------------------------------------------------------------------------
    Tools made on the platform's variant, then given their output format.
-----------------------------------------------------------------------------*/

// The platform's variant of a tool; -1 when none can be made.
template<class TTool, class TVariant> int32_t CreatePlatformTool(TTool** Out)
{
    TTool* const Tool = new TVariant();
    if (!Tool)
        return -1;
    *Out = Tool;
    return 0;
}

// A tool from MakeVariant with Format as its output; -1, and nothing made,
// when the variant cannot be made or refuses the format.
template<class TTool, class TFormat> int32_t CreateFormattedTool(TTool** Out, const TFormat& Format,
                                                                 int32_t (*MakeVariant)(TTool**))
{
    TTool* Tool = nullptr;
    if (MakeVariant(&Tool) != 0)
        return -1;
    if (!Tool->SetOutputFormat(Format))
    {
        delete Tool;
        return -1;
    }
    *Out = Tool;
    return 0;
}

// A new TMade handed out through Out once Ready(Made) accepts it; -1, and
// nothing made, when it cannot be made (NoMemory, when given, is reported)
// or Ready refuses it.
template<class TTool, class TMade, class TReady>
int32_t CreateReadyTool(TTool** Out, TReady&& Ready, const char* NoMemory = nullptr)
{
    TMade* const Made = new TMade();
    if (!Made)
    {
        if (NoMemory)
            SND_fn_vDisplayError(0, NoMemory);
        return -1;
    }
    if (!Ready(*Made))
    {
        delete Made;
        return -1;
    }
    *Out = Made;
    return 0;
}

template<class TTool> void DestroyTool(TTool** Out)
{
    delete *Out;
    *Out = nullptr;
}
