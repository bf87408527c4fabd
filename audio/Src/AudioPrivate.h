/*=============================================================================
    AudioPrivate.h: shared by the audio engine's sources only.
=============================================================================*/
#pragma once

#include "Audio.h"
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
