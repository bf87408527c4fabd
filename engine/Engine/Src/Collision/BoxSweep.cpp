/*=============================================================================
    BoxSweep.cpp: the swept-box test: a slab test of the sweep against the
    box grown by the sweep's extent.
=============================================================================*/
#include "Collision/BoxSweep.h"

// Clips the sweep's 0 to 1 range against the grown box one axis at a time, so that the moving box
// can be treated as a point; on a miss the outputs stay unwritten.
UBOOL SweepBox(const FBox& Box, const FVector& Start, const FVector& End, const FVector& Extent, FLOAT& OutTime,
               FVector& OutNormal)
{
    const FVector Min = Box.Min - Extent, Max = Box.Max + Extent;
    const FVector Dir = End - Start;
    FLOAT TEnter = 0.f, TExit = 1.f;
    FVector Normal(0.f, 0.f, 0.f);
    for (INT Axis = 0; Axis < 3; Axis++)
    {
        const FLOAT S = (&Start.X)[Axis], D = (&Dir.X)[Axis];
        const FLOAT Lo = (&Min.X)[Axis], Hi = (&Max.X)[Axis];
        if (D == 0.f)
        {
            if (S < Lo || S > Hi)
                return 0;
            continue;
        }
        FLOAT T0 = (Lo - S) / D, T1 = (Hi - S) / D;
        FLOAT Side = -1.f;
        if (T0 > T1)
        {
            Exchange(T0, T1);
            Side = 1.f;
        }
        // Only an entry later than 0 sets the normal, so a start inside or touching the box
        // reports time 0 and a zero normal. Lo 8, S 0 and D 16 give 8 / 16 = 0.5.
        if (T0 > TEnter)
        {
            TEnter = T0;
            Normal = FVector(0.f, 0.f, 0.f);
            (&Normal.X)[Axis] = Side;
        }
        TExit = ::Min(TExit, T1);
        if (TEnter > TExit)
            return 0;
    }
    OutTime = TEnter;
    OutNormal = Normal;
    return 1;
}
