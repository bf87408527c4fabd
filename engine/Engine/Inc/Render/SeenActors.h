/*=============================================================================
    SeenActors.h: what the outermost view drew, kind by kind, on the screen.

    Every kind of thing the level shows has a name ("Pawn", "StaticMesh",
    "Corona", ...) and a test on the actor in one table (SeenActors.cpp):
    extend that table for a new kind. While the outermost view of a frame
    renders (BeginSeenView .. EndSeenView), the draw code hands over what it
    projected: a drawn actor its world box (its render record's, or the
    one an emitter or a trail keeps of what it drew), a corona its
    quad's corners, a projector the world vertices of the projections it
    drew. Each actor's points go to the screen through that view, and when
    the view ends, the actor of the widest rectangle of each kind is kept as
    the frame's: the last frame's list is what the program reports. A point
    behind the eye leaves its actor out of the frame's choice (its rectangle
    would not be its picture).
=============================================================================*/
#pragma once

#include "Core.h"

class AActor;
class FLevelSceneNode;

// How an actor of a kind reaches the screen.
enum ESeenSource
{
    SEEN_Drawn,         // its render record drew it (meshes, emitters, trails, ...)
    SEEN_Corona,        // the corona pass drew its light's flare
    SEEN_Projection,    // a projector: the projections it laid on the level and meshes
};

// One kind's actor in a frame: its screen rectangle in the frame's pixels
// (the viewport's placed at its offset), [X0, X1) x [Y0, Y1), clipped to
// the viewport.
struct FSeenActor
{
    const TCHAR* Kind = nullptr;
    FName        Actor;
    INT          X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
};

// Whether views are watched at all (off at first): the program that
// reports them turns it on, so that a renderer nobody asks pays nothing.
// Either way the last frame's list starts empty.
void WatchSeenActors(UBOOL bWatch);

// The outermost view of a frame starts and ends; views inside it (skies,
// mirrors, portals) and views drawn outside one hand over nothing.
void BeginSeenView(FLevelSceneNode* SceneNode);
void EndSeenView(FLevelSceneNode* SceneNode);

// The outermost view being watched now, or null: draw code asks before it
// works out what to hand over.
extern FLevelSceneNode* GSeenView;

// What a source drew for Actor: Count world points (none for an actor of no kind).
void AddSeenPoints(ESeenSource Source, AActor* Actor, const FVector* Points, INT Count);
// A drawn actor's world box, as the drawing used it.
void AddSeenBox(AActor* Actor, const FBox& Box);

// The last finished outermost view's actors, one of each kind it drew, in
// the table's order: how many, and each.
INT NumLastSeenActors();
const FSeenActor& LastSeenActor(INT Index);

// Actors tagged "Shown" (a level's show pieces: a material or a sprite
// style on display) are kept each on its own, whatever their kind, the
// first SEEN_MaxShown drawn: What names what one shows, its first skin's
// class (its mesh's without one), "Sprite" and its style for a sprite,
// an emitter's first particle emitter's class, or "Projector" or
// "ShadowProjector" for the projections of one. The last finished
// outermost view's, in the order drawn.
enum { SEEN_MaxShown = 64 };
struct FShownActor
{
    FName   Actor, What;
    INT     X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
};
INT NumLastShownActors();
const FShownActor& LastShownActor(INT Index);
