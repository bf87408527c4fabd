/*=============================================================================
    BoxSweep.h: the swept-box test that traces against actors' boxes.
=============================================================================*/
#pragma once

#include "EnginePrivate.h"

// Where a box of Extent swept from Start to End first touches Box: the
// fraction of the sweep and the face's normal; 0 when it never does.
UBOOL SweepBox(const FBox& Box, const FVector& Start, const FVector& End, const FVector& Extent, FLOAT& OutTime,
               FVector& OutNormal);
