/*=============================================================================
    PathBuilderPrivate.h: what the general link step (PathBuilder.cpp) and
    the special points' links (PathPoints.cpp) share.

    Every link maker keeps one spare spec: a link is the spare reset and
    filled, appended to its start's PathList, and a new spare follows. The
    spare left at the end is referenced by nothing and goes with the next
    garbage collection.
=============================================================================*/
#pragma once

#include "PawnPrivate.h"

// Movers, level geometry and world-geometry actors; with the first hit only.
enum
{
    TRACE_PathBlockers = 0x86,
    TRACE_PathFirstBlocker = 0x286,
};

// One kind of link: the pawn size it takes, its flags and length.
struct FPathLink
{
    INT   Radius;
    INT   Height;
    INT   Flags;
    INT   Distance;
    UBOOL bForced;
};

// A map-check entry (0 error, 1 warning) on the actor.
void PathMapCheck(INT Kind, AActor* Actor, const FString& Text);
// A new reach path with no name, saved with the level's package.
UReachSpec* NewSpareSpec(ANavigationPoint* Nav);
// The straight distance between the two points, truncated.
INT StraightDistance(ANavigationPoint* A, ANavigationPoint* B);
// The spare becomes the link from Start to End; Spare is then a new spare.
void MakeLink(UReachSpec*& Spare, ANavigationPoint* Start, ANavigationPoint* End, const FPathLink& Link);
// Whether the link scan of Self passes over Nav.
UBOOL SkippedByLinkScan(ANavigationPoint* Self, ANavigationPoint* Nav, UBOOL bIgnoreNoAutoConnect);
// The proscribed link (Proscribed 2) or the forced one that Self names Nav
// in; 1 when one was made.
UBOOL LinkByName(UReachSpec*& Spare, ANavigationPoint* Self, ANavigationPoint* Nav, INT Proscribed, APawn* Scout);
// A missing physics volume is dry and has no gravity.
UBOOL InWaterVolume(AActor* Actor);
FLOAT VolumeGravityZ(AActor* Actor);
// A trace from Source's point of view; blocked when the hit's time is below 1.
UBOOL TraceBlocked(AActor* Source, const FVector& End, const FVector& Start, DWORD TraceFlags, const FVector& Extent,
                   FCheckResult& Hit);

// The standard scout sizes of the special links.
static constexpr INT PATH_LinkRadius = 35, PATH_LinkHeight = 95;
