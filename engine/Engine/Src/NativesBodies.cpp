/*=============================================================================
    NativesBodies.cpp: the engine natives small enough to live with the
    tables: the warp zone's transforms, the weapon's fire-mode start, the
    music manager's end of a fight and the zone-sound iterator. Their rows
    in EngineNatives.inl say Body.
=============================================================================*/
#include "EngineNatives.h"
#include "SoundClasses.h"

/*-----------------------------------------------------------------------------
    AWarpZoneInfo: a location, a velocity and a rotation carried through the
    zone's frame (Warp: the transpose of WarpCoords; UnWarp: WarpCoords),
    each written back to the script's variable.
-----------------------------------------------------------------------------*/

static void TransformByWarpFrame(const FCoords& Frame, FVector& Location, FVector& Velocity, FRotator& Rotation)
{
    Location = Location.TransformPointBy(Frame);
    Velocity = Velocity.TransformVectorBy(Frame);
    Rotation = (GMath.UnitCoords / Rotation * Frame).OrthoRotation();
}

void AWarpZoneInfo::execWarp(FFrame& Stack, void* const Result)
{
    P_GET_REF(FVector, WarpLocation);
    P_GET_REF(FVector, WarpVelocity);
    P_GET_REF(FRotator, WarpRotation);
    P_FINISH;
    TransformByWarpFrame(WarpCoords.Transpose(), *WarpLocation, *WarpVelocity, *WarpRotation);
}

void AWarpZoneInfo::execUnWarp(FFrame& Stack, void* const Result)
{
    P_GET_REF(FVector, UnWarpLocation);
    P_GET_REF(FVector, UnWarpVelocity);
    P_GET_REF(FRotator, UnWarpRotation);
    P_FINISH;
    TransformByWarpFrame(WarpCoords, *UnWarpLocation, *UnWarpVelocity, *UnWarpRotation);
}

/*-----------------------------------------------------------------------------
    AWeapon: every fire mode in use gets its script execution prepared.
-----------------------------------------------------------------------------*/

void AWeapon::execInitWeaponFires(FFrame& Stack, void* const Result)
{
    P_FINISH;
    for (INT Mode = 0; Mode < GetNumFireModes(); Mode++)
        if (FireMode[Mode])
            FireMode[Mode]->InitExecution();
}

/*-----------------------------------------------------------------------------
    AZikManager: a fight that starts ends the close combat.
-----------------------------------------------------------------------------*/

void AZikManager::execZIK_Fight_On(FFrame& Stack, void* const Result)
{
    P_FINISH;
    bCorpsACorps = 0;
}

/*-----------------------------------------------------------------------------
    AZoneSoundInfo: an iterator that yields nothing. It still passes over
    its arguments and its loop, so the script goes on after the loop rather
    than running argument bytes as statements.
-----------------------------------------------------------------------------*/

void AZoneSoundInfo::execZoneSoundActors(FFrame& Stack, void* const Result)
{
    SkipEngineNativeCall(this, Stack, "ZoneSoundActors", ENGINE_NATIVE_ITERATOR_Iter);
}
