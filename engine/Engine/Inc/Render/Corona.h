/*=============================================================================
    Corona.h: the glow sprites of light actors.

    A light with bCorona and a texture as its first skin shows a corona: a
    camera-facing flare that brightens while the light is seen and fades
    once it is hidden. The one renderer, GCoronaRender, keeps the coronas
    shown now with their brightness, the lights the visibility pass found in
    this frame, and per corona the result of its last line-of-sight trace,
    which is redone only every third of a second or so (with a random part
    that spreads the traces of many coronas over frames).

    The outermost view empties the visible list, offers the lights of its
    visible leaves (AddVisibleLight) and draws the coronas after its
    translucent pass (RenderCoronas). The level empties everything when it
    goes, changes detail or reconciles its actors (Reset), and frees the
    coronas of destroyed lights when it cleans them up (CleanupDestroyed).
=============================================================================*/
#pragma once

#include "Core.h"

class AActor;
class FLevelSceneNode;
class FRenderInterface;

// One corona shown now; a null Actor marks a free entry.
struct FCoronaInfo
{
    AActor* Actor;
    INT     iActor;         // the light's index in its level's actor list
    FLOAT   Bright;         // 0..1
    DOUBLE  LastTrace;      // viewport time of the last occlusion trace
    INT     LastOccluded;   // that trace's answer
};
static_assert(sizeof(FCoronaInfo) == 32, "a corona entry is 32 bytes");

class FCoronaRender
{
public:
    enum { MaxCoronas = 64, MaxVisible = 64 };

    FCoronaInfo CoronaLights[MaxCoronas];
    AActor*     VisibleLights[MaxVisible];
    DOUBLE      LastTime;   // viewport time of the last RenderCoronas
    FLOAT       Delta;      // the fade step of the current frame
    INT         iFree;      // where the search for a free entry starts
    INT         iVisible;   // entries of VisibleLights in use

    FCoronaRender();

    // Forgets every corona and visible light and the last frame's time.
    void Reset();
    // Frees the coronas of lights that are being deleted.
    void CleanupDestroyed();
    // Lists a light found visible in this frame, once; the 65th distinct
    // light of a frame starts again from the front.
    void AddVisibleLight(AActor* Light);
    // 1 when the light's corona is hidden from the eye.
    INT IsOccluded(FLevelSceneNode* SceneNode, AActor* Light);
    // Brightens a visible light's corona, or gives it an entry.
    void AddCoronaLight(FLevelSceneNode* SceneNode, AActor* Light, FLOAT InDelta);
    // Fades, adds and draws the coronas of the frame.
    void RenderCoronas(FLevelSceneNode* SceneNode, FRenderInterface* RI);

private:
    // The light's entry, or MaxCoronas when it has none.
    INT EntryOf(const AActor* Light) const;
};

extern FCoronaRender GCoronaRender;
