/*=============================================================================
    NetReceiveSaved.h: the values an actor's PreNetReceive keeps for its
    PostNetReceive. After the first step of PostNetReceive they hold the
    received values while the actor is back in its old state.
=============================================================================*/
#pragma once

struct FNetReceiveSaved
{
    FVector    SavedLocation;
    FRotator   SavedRotation;
    FVector    SavedRelativeLocation;
    FRotator   SavedRelativeRotation;
    AActor*    SavedBase = nullptr;
    UBOOL      SavedCollision = 0;
    FLOAT      SavedRadius = 0.f;
    FLOAT      SavedHeight = 0.f;
    FAnimRep   SavedSimAnim;
    FLOAT      SavedDrawScale = 0.f;
    FVector    SavedDrawScale3D;
    BYTE       SavedDrawType = 0;
    UMaterial* SavedRepSkin = nullptr;
    BYTE       SavedPhysics = 0;
    UBOOL      SavedClientTrigger = 0;
    // Pawns.
    BYTE       SavedPawnPosition[sizeof(FCompressedPosition)];
    FName      SavedAnimAction;
    FLOAT      SavedHeadScale = 0.f;
    AVehicle*  SavedDrivenVehicle = nullptr;
    // The level info.
    FLOAT      SavedGravity = 0.f;
};

extern FNetReceiveSaved GNetSaved;
