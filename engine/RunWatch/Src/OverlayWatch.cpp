/*=============================================================================
    OverlayWatch.cpp: the team beacons the pawns draw for their viewers.
    Each viewer's beacon of each pawn is told when it is first drawn and
    whenever its tile or its name entry changes: the team, how deep the
    pawn stands in the viewer's view, the tile on the viewer's canvas, its
    colour, and the name entry queued for the viewer's print.
=============================================================================*/
#include "RunWatchPrivate.h"
#include "Engine.h"
#include "OverlayHooks.h"

namespace
{

struct FBeaconSeen
{
    APawn*             Pawn = nullptr;
    APlayerController* Viewer = nullptr;
    FString            Told;       // its last line without the frame
};
FBeaconSeen GBeacons[16];
ULevel* GBeaconLevel = nullptr;

void NoteBeacon(APawn* Pawn, APlayerController* Viewer, UCanvas* Canvas, INT Team, UTexture* Texture, FLOAT X, FLOAT Y,
                FLOAT XL, FLOAT YL, const FPlane& Color, FLOAT Depth, const FString* Name)
{
    if (!Pawn || !Viewer || !Canvas || !Texture)
        return;
    if (Pawn->XLevel != GBeaconLevel)
    {
        for (FBeaconSeen& Seen : GBeacons)
            Seen = FBeaconSeen();
        GBeaconLevel = Pawn->XLevel;
    }
    FBeaconSeen* Entry = nullptr;
    for (FBeaconSeen& Seen : GBeacons)
        if ((Seen.Pawn == Pawn && Seen.Viewer == Viewer) || (!Entry && !Seen.Pawn))
            Entry = &Seen;
    if (!Entry)
        return;
    const FString Named = Name ? FString::Printf("\"%s\"", **Name) : FString("none");
    const FString Line = FString::Printf(
        "Beacon of %s for %s: team %d, depth %.1f, tile at (%.2f, %.2f) %.2f x %.2f of the %d x %d texture, "
        "colour (%.2f, %.2f, %.2f, %.2f), canvas %.0f x %.0f, name %s",
        Pawn->GetName(), Viewer->GetName(), Team, Depth, X, Y, XL, YL, Texture->USize, Texture->VSize, Color.X,
        Color.Y, Color.Z, Color.W, Canvas->ClipX, Canvas->ClipY,
        *Named);
    if (Entry->Pawn == Pawn && Entry->Viewer == Viewer && Entry->Told == Line)
        return;
    Entry->Pawn = Pawn;
    Entry->Viewer = Viewer;
    Entry->Told = Line;
    GLog->Logf("%s, frame %i", *Line, GWatchFrame);
}

} // namespace

void FillOverlayHooks()
{
    GOverlayHooks.Beacon = &NoteBeacon;
}
