/*=============================================================================
    GCNDrv.h: the console driver package — remote filters and slice detection.
=============================================================================*/

#pragma once

#include "Core.h"
#include "AccFilters.h"
#include "SliceDetection.h"
#include "PointerSteadying.h"
#include "RemoteReading.h"
