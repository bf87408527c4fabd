/*=============================================================================
    PathClasses.cpp: the bounded upstream-path record of jump destinations.
=============================================================================*/
#include "PathClasses.h"

// NumUpstreamPaths may come from a map with any value: a negative count
// starts over at entry 0, a full (or overfull) one takes nothing more.
UBOOL AJumpDest::AddUpstreamPath(UReachSpec* Path, const FVector& Jump, FLOAT GravityZ)
{
    const INT Used = GetNumUpstreamPaths();
    if (Used >= MaxUpstreamPaths)
        return 0;
    UpstreamPaths[Used] = Path;
    NeededJump[Used] = Jump;
    CalculatedGravityZ[Used] = GravityZ;
    NumUpstreamPaths = Used + 1;
    return 1;
}
