/*=============================================================================
    NetReceiveSaved.h: the values an actor's PreNetReceive keeps for its
    PostNetReceive. After the first step of PostNetReceive they hold the
    received values while the actor is back in its old state.
=============================================================================*/
#pragma once

struct FNetReceiveSaved
{
    FVector    Location;
    FRotator   Rotation;
    FVector    RelativeLocation;
    FRotator   RelativeRotation;
    AActor*    Base = nullptr;
    UBOOL      bCollision = 0;
    FLOAT      Radius = 0.f;
    FLOAT      Height = 0.f;
    FAnimRep   SimAnim;
    FLOAT      DrawScale = 0.f;
    FVector    DrawScale3D;
    BYTE       DrawType = 0;
    UMaterial* RepSkin = nullptr;
    BYTE       Physics = 0;
    UBOOL      bClientTrigger = 0;
    // Pawns.
    BYTE       PawnPosition[sizeof(FCompressedPosition)];
    FName      AnimAction;
    FLOAT      HeadScale = 0.f;
    AVehicle*  DrivenVehicle = nullptr;
    // The level info.
    FLOAT      Gravity = 0.f;
};

extern FNetReceiveSaved GNetSaved;
