/*=============================================================================
    SndImaAdpcm.h: the IMA-ADPCM tables: how far each nibble moves the step
    index, and the 89 steps. The decoder reads them; whatever writes such
    data must use the same.
=============================================================================*/
#pragma once

#include <cstdint>

extern const int32_t IMA_INDEX[16];
extern const int32_t IMA_STEP[89];
