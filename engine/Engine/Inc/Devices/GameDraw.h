/*=============================================================================
    GameDraw.h: what drawing a frame needs: the zone-visibility test and the
    texture-stream linker.

    The renderer owns scene nodes, convex volumes and the render interface;
    the game engine calls them directly (SceneNode.h, ViewportDrawing.h).
    Volumes are seen through FVisibilityVolume, which the renderer's convex
    volume implements; textures answer the linker themselves.
=============================================================================*/
#pragma once

#include "Core.h"


// Box and sphere checks of a convex volume: 1 inside, 2 outside, 3 crossing.
class FVisibilityVolume
{
public:
    virtual ~FVisibilityVolume() {}
    virtual INT BoxCheck(const FVector& Origin, const FVector& Extent) const = 0;
    virtual INT SphereCheck(const FSphere& Sphere) const = 0;
};

class FVisibilityInterface
{
public:
    virtual ~FVisibilityInterface() {}
    virtual INT Visible(const FBox& Box) = 0;
    virtual INT Visible(const FSphere& Sphere) = 0;
};

// What a zone lets one see: through any portal, and not wholly behind an
// anti-portal. Owns neither its nodes nor their volumes (the frame's scene
// memory does).
class FZoneInfo : public FVisibilityInterface
{
public:
    struct FVolumeNode
    {
        const FVisibilityVolume* Volume;
        FVolumeNode*             Next;
    };
    FVolumeNode* Portals = nullptr;
    FVolumeNode* AntiPortals = nullptr;

    INT Visible(const FBox& Box) override;
    INT Visible(const FSphere& Sphere) override;

private:
    template<class F> INT VisibleBy(F Check) const;
};


// The texture streamer's view of textures: references and their streamed data.
class FStreamLinker : public Streaming::Linker
{
public:
    INT iGetNbRefs(UObject* Object) override;
    INT LinkObject(UObject* Object, void* Data) override;
    INT UnlinkObject(UObject* Object, void* Data) override;
    INT RelinkObject(UObject* Object, void* Data) override;
};
extern FStreamLinker GSLinker;
