/*=============================================================================
    Sprite.h: actors drawn as one camera-facing textured quad (sprites,
    editor icons, a pawn's corona). The quad is built in world space from
    the view's camera axes and sent as a dynamic stream of its own, so
    every sprite has its own cache id; one shared final blend gives it the
    blend of the actor's style or of the texture's flags.
=============================================================================*/
#pragma once

#include "Core.h"
#include "RenderResources.h"

class AActor;
class FLevelSceneNode;
class FRenderInterface;
class UMaterial;

struct FSpriteVertex
{
    FVector Position;
    FColor  Diffuse;
    FLOAT   U, V;
};
static_assert(sizeof(FSpriteVertex) == 24, "a sprite vertex is 24 bytes");

class FSpriteVertexStream : public FVertexStream
{
public:
    FSpriteVertex Vertices[4];
    QWORD         CacheId;

    FSpriteVertexStream();

    QWORD GetCacheId() override { return CacheId; }
    INT GetRevision() override { return 1; }
    INT GetStride() override { return sizeof(FSpriteVertex); }
    INT GetSize() override { return sizeof(Vertices); }
    INT GetComponents(FVertexComponent* Components) override;
    void GetStreamData(void* Dest) override;
    void GetRawStreamData(void** Dest, INT FirstVertex) override;
};

// Draws the actor's Texture as a quad centred on its Location; the caller
// makes sure it has one.
void DrawSprite(AActor* Actor, FLevelSceneNode* SceneNode, FRenderInterface* RI);

// The material a camera-facing quad draws with: a texture through the final
// blend kept in Slot, set for the texture's flags and the style; any other
// material as it is.
UMaterial* SpriteBlendMaterial(UMaterial* Material, BYTE Style, UMaterial*& Slot);
