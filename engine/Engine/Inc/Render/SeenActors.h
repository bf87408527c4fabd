/*=============================================================================
    SeenActors.h: what the outermost view of a frame drew, handed to
    whoever watches it.

    While the outermost view of a frame renders (BeginSeenView ..
    EndSeenView), the draw code hands over what it projected: a drawn actor
    its world box (its render record's, or the one an emitter or a trail
    keeps of what it drew), a corona its quad's corners, a projector the
    world vertices of the projections it drew. The watcher fills GSeenHooks
    at start-up; with no watcher every call is a test of a null pointer,
    and draw code that has work to do for what it hands over first asks
    GSeenView. A portal the canvas draws into a rectangle of the watched
    view is handed over with its camera's view and the rectangle the
    script gave.
=============================================================================*/
#pragma once

#include "Core.h"

class AActor;
class FLevelSceneNode;
class FCameraSceneNode;

// How an actor reaches the screen.
enum ESeenSource
{
    SEEN_Drawn,         // its render record drew it (meshes, emitters, trails, ...)
    SEEN_Corona,        // the corona pass drew its light's flare
    SEEN_Projection,    // a projector: the projections it laid on the level and meshes
};

// The watcher of the views drawn. BeginView is told of every view a frame
// starts and sets GSeenView to the one it watches (views inside it, skies,
// mirrors and portals, are not); EndView of every view that ends. AddPoints
// gets Count world points a source drew for Actor, AddBox a drawn actor's
// world box, as the drawing used it; AddPortal a portal drawn from Camera
// through the view Portal into the canvas's rectangle [X0, X1) x [Y0, Y1)
// (the viewport's pixels, from its corner); each only while GSeenView is set.
struct FSeenHooks
{
    void (*BeginView)(FLevelSceneNode* SceneNode);
    void (*EndView)(FLevelSceneNode* SceneNode);
    void (*AddPoints)(ESeenSource Source, AActor* Actor, const FVector* Points, INT Count);
    void (*AddBox)(AActor* Actor, const FBox& Box);
    void (*AddPortal)(AActor* Camera, const FCameraSceneNode* Portal, INT X0, INT Y0, INT X1, INT Y1);
};
extern FSeenHooks GSeenHooks;

// The outermost view being watched now, or null.
extern FLevelSceneNode* GSeenView;

inline void BeginSeenView(FLevelSceneNode* SceneNode)
{
    if (GSeenHooks.BeginView)
        GSeenHooks.BeginView(SceneNode);
}

inline void EndSeenView(FLevelSceneNode* SceneNode)
{
    if (GSeenHooks.EndView)
        GSeenHooks.EndView(SceneNode);
}

inline void AddSeenPoints(ESeenSource Source, AActor* Actor, const FVector* Points, INT Count)
{
    if (GSeenView && GSeenHooks.AddPoints)
        GSeenHooks.AddPoints(Source, Actor, Points, Count);
}

inline void AddSeenBox(AActor* Actor, const FBox& Box)
{
    if (GSeenView && GSeenHooks.AddBox)
        GSeenHooks.AddBox(Actor, Box);
}

inline void AddSeenPortal(AActor* Camera, const FCameraSceneNode* Portal, INT X0, INT Y0, INT X1, INT Y1)
{
    if (GSeenView && GSeenHooks.AddPortal)
        GSeenHooks.AddPortal(Camera, Portal, X0, Y0, X1, Y1);
}
