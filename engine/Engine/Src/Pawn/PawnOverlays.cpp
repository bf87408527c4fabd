/*=============================================================================
    PawnOverlays.cpp: what a rendered pawn draws over the scene for its
    viewer: its script's overlay, or a team beacon above a team mate's head
    with the mate's name and health queued for the viewer's next print.
=============================================================================*/
#include "OverlayPrivate.h"
#include "OverlayHooks.h"
#include "Classes/ScriptFields.h"
#include "EngineNames.h"
#include "TextureClasses.h"
#include "GameStateClasses.h"
#include "Canvas.h"
#include "SceneNode.h"
#include "Viewport.h"

// Decides whether a pawn's viewer gets script drawing, a team beacon or nothing, and draws the
// outcome on that viewer's canvas. PostRender asks OverlayBegin for the viewer and canvas, filters
// by viewer, team and texture, and passes what is left to DrawTeamBeacon, which filters again by
// distance, angle and sight. The free Overlay functions keep no state between calls and work from
// the arguments they are given. The hook table starts zeroed, and a null Beacon entry means that a
// drawn beacon is reported to nobody.
FOverlayHooks GOverlayHooks = {};

/*-----------------------------------------------------------------------------
    Shared with the vehicles' overlays.
-----------------------------------------------------------------------------*/

UBOOL OverlayViewerOf(FLevelSceneNode* SceneNode, FOverlayViewer& Out)
{
    // Each link is tested before it is followed. A missing canvas also counts as failure, although
    // Viewer has been filled in by then.
    if (!SceneNode || !SceneNode->Viewport || !SceneNode->Viewport->Actor)
        return 0;
    Out.Viewer = SceneNode->Viewport->Actor;
    Out.Canvas = SceneNode->Viewport->Canvas;
    return Out.Canvas != nullptr;
}

FVector2D OverlayScreenPoint(FSceneNode* SceneNode, UCanvas* Canvas, const FVector& Point)
{
    // Projected coordinates run from -1 to 1 with Y upward, while the canvas counts pixels down
    // from the top. With ClipX 800 and ClipY 600, a projected (0.5, 0.5) lands on pixel (600,
    // 150).
    const FPlane P = SceneNode->Project(Point);
    return FVector2D(0.5f * Canvas->ClipX * (1.f + P.X), 0.5f * Canvas->ClipY * (1.f - P.Y));
}

UBOOL OverlayBegin(APawn* Pawn, FLevelSceneNode* SceneNode, FOverlayViewer& Out)
{
    if (!OverlayViewerOf(SceneNode, Out))
        return 0;
    // Script drawing replaces the beacon: once the event is sent, 0 tells the caller to stop,
    // whatever the script did with it.
    if (Pawn->bScriptPostRender)
    {
        const FVector2D Screen = OverlayScreenPoint(SceneNode, Out.Canvas,
                                                    Pawn->Location + FVector(0.f, 0.f, Pawn->CollisionHeight));
        // This is the event's parameter block, so its members must match the script function's
        // parameters in order and type.
        struct { UCanvas* Canvas; FLOAT ScreenLocX, ScreenLocY; } Parms = { Out.Canvas, Screen.X, Screen.Y };
        Pawn->SendEvent(ENGINE_PostRender2D, &Parms, 0);
        return 0;
    }
    return !Pawn->bNoTeamBeacon;
}

FPlane OverlayTeamColor(INT TeamIndex)
{
    switch (TeamIndex)
    {
    case 0: return FPlane(1.f, 0.25f, 0.25f, 1.f);
    case 1: return FPlane(0.25f, 0.35f, 1.f, 1.f);
    case 2: return FPlane(0.f, 1.f, 0.25f, 1.f);
    default: return FPlane(1.f, 1.f, 0.f, 1.f);
    }
}

UBOOL OverlayIsSpectating(APlayerController* Viewer)
{
    return Viewer->PlayerReplicationInfo && Viewer->PlayerReplicationInfo->bOnlySpectator
        && !Viewer->bHideSpectatorBeacons;
}

INT OverlayTeamOf(APlayerReplicationInfo* PRI)
{
    // -1 means no team and stays distinct from 0, which is a valid index.
    return PRI && PRI->Team ? PRI->Team->TeamIndex : -1;
}

FString OverlayName(APlayerReplicationInfo* PRI)
{
    if (!PRI)
        return FString();
    return PRI->bBot ? PRI->eventGetNameCallSign() : (const FString&)PRI->PlayerName;
}

FLOAT OverlayFOVBias(APlayerController* Viewer)
{
    return ScriptValue<FLOAT>(Viewer, "FOVBias", 1.f);
}

void OverlayQueueName(const FOverlayViewer& View, const FString& Text, const FPlane& Color, FLOAT X, FLOAT Y)
{
    FLOAT XL = 0.f, YL = 0.f;
    View.Canvas->ClippedStrLen(View.Canvas->SmallFont, 1.f, 1.f, XL, YL, *Text);
    // AddZeroed returns the new entry's index. The reference points into the array's storage, so
    // nothing may be added to the array while it is in use.
    FPlayerNameInfo& Entry = View.Viewer->PlayerNameArray(View.Viewer->PlayerNameArray.AddZeroed());
    Entry.PlayerName = Text;
    Entry.NameColor = FColor(Color);
    Entry.XPos = X;
    // Raises the text by its own height so that it ends where the beacon begins: Y 200 with text
    // 12 pixels high gives 188.
    Entry.YPos = Y - YL;
}

void OverlayTile(UCanvas* Canvas, UMaterial* Material, INT USize, INT VSize, FLOAT X, FLOAT Y, FLOAT XL, FLOAT YL,
                 const FPlane& Color)
{
    Canvas->Style = STY_AlphaZ;
    Canvas->DrawTile(Material, X, Y, XL, YL, 0.f, 0.f, (FLOAT)USize, (FLOAT)VSize, 0.f, Color,
                     FPlane(0.f, 0.f, 0.f, 0.f));
}

FString APlayerReplicationInfo::eventGetNameCallSign()
{
    struct { FString ReturnValue; } Parms;
    SendEvent(ENGINE_GetNameCallSign, &Parms, 0);
    return Parms.ReturnValue;
}

/*-----------------------------------------------------------------------------
    The pawn's beacon.
-----------------------------------------------------------------------------*/

// The team whose beacon the pawn shows; -1 for none.
static INT BeaconTeam(APawn* Pawn, APlayerReplicationInfo* PRI)
{
    // The replication info decides first; the driven vehicle's team serves only when there is no
    // info or it has no team.
    if (PRI && PRI->Team)
        return PRI->Team->TeamIndex;
    return Pawn->DrivenVehicle ? Pawn->DrivenVehicle->Team : -1;
}

// Whether the viewer looks through this pawn (or the vehicle it drives) itself.
static UBOOL IsOwnView(APawn* Pawn, APlayerController* Viewer)
{
    // Both the view target and the possessed pawn must match, so someone merely watching this pawn
    // still sees its beacon.
    if (Viewer->ViewTarget == Pawn && Viewer->Pawn == Pawn)
        return 1;
    AVehicle* const Vehicle = Pawn->DrivenVehicle;
    return Vehicle && Viewer->ViewTarget == Vehicle && Viewer->Pawn == Vehicle;
}

void APawn::PostRender(FLevelSceneNode* SceneNode, FRenderInterface* RI)
{
    FOverlayViewer View;
    if (!OverlayBegin(this, SceneNode, View) || IsOwnView(this, View.Viewer))
        return;
    APlayerController* const Viewer = View.Viewer;
    const UBOOL bSpectating = OverlayIsSpectating(Viewer);
    const INT ViewerTeam = OverlayTeamOf(Viewer->PlayerReplicationInfo);
    // Players on neither team 0 nor team 1 see no beacons. Only spectators get past this with
    // another team index, or with none.
    if (!bSpectating && ViewerTeam != 0 && ViewerTeam != 1)
        return;
    // A driver may have no replication info of its own while driving, so the vehicle's is used in
    // its place; the result can still be null.
    APlayerReplicationInfo* const PRI = PlayerReplicationInfo ? PlayerReplicationInfo
                                        : DrivenVehicle ? DrivenVehicle->PlayerReplicationInfo : nullptr;
    const INT Team = BeaconTeam(this, PRI);
    if (Team < 0 || (!bSpectating && Team != ViewerTeam) || !Viewer->TeamBeaconTexture)
        return;
    DrawTeamBeacon(SceneNode, View, PRI, Team);
}

void APawn::DrawTeamBeacon(FLevelSceneNode* SceneNode, const FOverlayViewer& View, APlayerReplicationInfo* PRI,
                           INT Team)
{
    APlayerController* const Viewer = View.Viewer;
    const FVector L = SceneNode->WorldToScreen.TransformFVector(Location);
    // L.Z is the depth along the view direction, so D is a depth scaled by the viewer's FOV bias,
    // not a straight-line distance. A negative D means the pawn is behind the viewer.
    const FLOAT D = L.Z * OverlayFOVBias(Viewer);
    // Big pawns carry their beacon up to twice as far.
    const FLOAT MaxDist = Viewer->TeamBeaconMaxDist * Clamp(0.04f * CollisionRadius, 1.f, 2.f);
    if (D < 0.f || D > 2.f * MaxDist)
        return;
    // Past the normal range only a pawn near the middle of the view keeps its beacon.
    if (D > MaxDist && L.X * L.X + L.Y * L.Y > 0.02f * D * D)
        return;
    if (!Viewer->LineOfSightTo(this, 0))
        return;
    const FPlane Color = OverlayTeamColor(Team);
    UTexture* Texture = Viewer->TeamBeaconTexture;
    // Shrinks with distance: half of MaxDist gives 0.14, while anything nearer than about a tenth
    // of it is held at 0.25. Beyond MaxDist the formula turns negative, and the lower clamp keeps
    // the beacon at 0.1.
    FLOAT Scale = Clamp(0.28f * (MaxDist - D) / MaxDist, 0.1f, 0.25f);
    if (Viewer->myHUD && PRI && Viewer->myHUD->PortraitPRI == PRI && Viewer->SpeakingBeaconTexture)
    {
        Texture = Viewer->SpeakingBeaconTexture;
        // Applied after the clamp, so a speaking beacon ranges from 0.3 to 0.75.
        Scale *= 3.f;
    }
    // Lifts the beacon further above the head as distance grows. At half of
    // TeamBeaconPlayerInfoMaxDist the factor is 1.275, at the full distance 1.7.
    const FLOAT Height = Clamp(0.85f * (1.f + D / Viewer->TeamBeaconPlayerInfoMaxDist), 1.1f, 1.75f);
    const FVector2D Screen = OverlayScreenPoint(SceneNode, View.Canvas,
                                                Location + FVector(0.f, 0.f, CollisionHeight * Height));
    const FLOAT XL = Texture->USize * Scale, YL = Texture->VSize * Scale;
    // Centres the tile on the projected point.
    const FLOAT X = Screen.X - 0.5f * XL, Y = Screen.Y - 0.5f * YL;
    OverlayTile(View.Canvas, Texture, Texture->USize, Texture->VSize, X, Y, XL, YL, Color);
    // Names need a near pawn and a canvas wider than 600 pixels; the beacon itself is drawn either
    // way.
    const UBOOL bNamed = D < Viewer->TeamBeaconPlayerInfoMaxDist && View.Canvas->ClipX > 600.f;
    const FString Name = bNamed ? FString::Printf("%s (%i)", *OverlayName(PRI), Health) : FString();
    if (bNamed)
        OverlayQueueName(View, Name, Color, X, Y);
    // The hook gets the values just drawn, with a null name when none was queued. The name is a
    // local string, so its pointer is good only during the call.
    if (GOverlayHooks.Beacon)
        GOverlayHooks.Beacon(this, Viewer, View.Canvas, Team, Texture, X, Y, XL, YL, Color, D, bNamed ? &Name : nullptr);
}
