/*=============================================================================
    SoundLayouts.cpp: stored records of sound behaviours.
=============================================================================*/
#include "SoundLayouts.h"
#include "StoredLayout.h"

FArchive& operator<<(FArchive& Ar, DelayedBehavior& B)
{
    SerializeObjectRef(Ar, B.Behavior);
    Ar << B.Delay;
    if (Ar.LicenseeVer() >= LVER_DelayedBehaviorRandom)
        return Ar << B.bIsRandomDelay << B.MinDelay << B.MaxDelay;
    if (!Ar.IsLoading())
        return Ar;                      // an older file's defaults are for loading only
    B.bIsRandomDelay = 0;
    B.MinDelay = B.MaxDelay = 0.f;
    return Ar;
}
