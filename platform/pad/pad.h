/*=============================================================================
    pad.h: the console's classic pad library, first cut: start-up only.
    The remotes' library comes with remote reading.
=============================================================================*/
#pragma once

#include <cstdint>

// 1 when the library is ready.
int32_t PADInit(void);
