/*=============================================================================
    Sprite.cpp: camera-facing quads of sprite actors.
=============================================================================*/
#include "Canvas.h"
#include "RenderInterface.h"
#include "RenderResources.h"
#include "SceneNode.h"
#include "Sprite.h"
#include "MaterialClasses.h"

// Draws an actor as a flat quad that spans the view's camera axes around its location. DrawSprite
// first gets its material from SpriteBlendMaterial, which turns texture flags and style into four
// settings and writes them into a blend kept in the caller's slot. It then fills a vertex stream
// on the stack, uploads it and draws from the index the upload returns. Since that one blend is
// shared, its settings hold just until the next sprite, so they must be set again before each
// draw.
FSpriteVertexStream::FSpriteVertexStream() : CacheId(MakeCacheID(CID_RenderVertices))
{
    CheckReUse = 0;
}

INT FSpriteVertexStream::GetComponents(FVertexComponent* Components)
{
    return FCanvasUtil::PositionColorUV(Components);
}

void FSpriteVertexStream::GetStreamData(void* Dest)
{
    appMemcpy(Dest, Vertices, sizeof(Vertices));
}

// Nothing is copied here: the pointer leads into the stream itself and is good for as long as the
// stream lives.
void FSpriteVertexStream::GetRawStreamData(void** Dest, INT FirstVertex)
{
    *Dest = &Vertices[FirstVertex];
}

namespace
{
    // One blend serves every sprite: made on first use and again after each garbage collection.
    UMaterial* GSpriteBlend = nullptr;


    // Frame-buffer blending, depth write, alpha test and alpha reference; -1 keeps the blend's value.
    struct FSpriteSettings
    {
        INT FrameBufferBlending, ZWrite, AlphaTest, AlphaRef;
    };

    // The texture's flags win over the style; a style not listed keeps the last sprite's settings.
    FSpriteSettings SpriteSettings(DWORD TextureFlags, BYTE Style)
    {
        // Tested first, so a texture flagged both masked and alpha is drawn masked: depth write
        // on, alpha test on against 127.
        if ((TextureFlags & SPRITE_Masked) || Style == STY_Masked)
            return { 0, 1, 1, 127 };
        if (TextureFlags & SPRITE_AlphaTexture)
            return { 2, 0, 1, 0 };
        switch (Style)
        {
            // The alpha test is off in these four cases, so the reference value is left as it was.
            case STY_Translucent:  return { 4, 0, 0, -1 };
            case STY_Modulated:    return { 1, 0, 0, -1 };
            case STY_Additive:     return { 6, 0, 0, -1 };
            case STY_Subtractive:  return { 5, 0, 0, -1 };
            default:               return { -1, -1, -1, -1 };
        }
    }

}

UMaterial* SpriteBlendMaterial(UMaterial* Material, BYTE Style, UMaterial*& Slot)
{
    // Other materials come back untouched, so the actor's style has no effect on them.
    if (!IsTextureMaterial(Material))
        return Material;
    UMaterial* const Blend = TempFinalBlend(Slot);
    if (!Blend)
        return Material;
    const FSpriteSettings S = SpriteSettings(SpriteTextureFlags(Material), Style);
    SetSpriteBlend(Blend, Material, S.FrameBufferBlending, S.ZWrite, S.AlphaTest, S.AlphaRef);
    return Blend;
}

void DrawSprite(AActor* Actor, FLevelSceneNode* SceneNode, FRenderInterface* RI)
{
    UMaterial* const Texture = Actor->Texture;
    // Half the quad's width along the camera axis. With a unit axis, a texture 64 wide, DrawScale
    // 2 and DrawScale3D.X 1 it is 64 units, making a quad 128 wide.
    const FVector SpriteX = SceneNode->CameraXNorm * Actor->DrawScale * Actor->DrawScale3D.X *
                            (FLOAT)CanvasMaterialUSize(Texture) * 0.5f;
    const FVector SpriteY = SceneNode->CameraYNorm * Actor->DrawScale * Actor->DrawScale3D.Y *
                            (FLOAT)CanvasMaterialVSize(Texture) * 0.5f;
    const FColor White(FPlane(1.f, 1.f, 1.f, 1.f));
    UMaterial* const Material = SpriteBlendMaterial(Texture, Actor->Style, GSpriteBlend);
    const FVector L = Actor->Location;
    FSpriteVertexStream Stream;
    // The corners run around the quad, so the fan 0-1-2, 0-2-3 covers it without crossing.
    Stream.Vertices[0] = { L - SpriteX - SpriteY, White, 0.f, 0.f };
    Stream.Vertices[1] = { L + SpriteX - SpriteY, White, 1.f, 0.f };
    Stream.Vertices[2] = { L + SpriteX + SpriteY, White, 1.f, 1.f };
    Stream.Vertices[3] = { L - SpriteX + SpriteY, White, 0.f, 1.f };
    const INT First = RI->SetDynamicStream(VS_FixedFunction, &Stream);
    // The corners are already world positions, so the actor's own transform must not be applied
    // again.
    RI->SetTransform(TT_LocalToWorld, FMatrix::Identity);
    RI->EnableLighting(0, 1, 0, nullptr, 0, FSphere(FVector(0.f, 0.f, 0.f), 0.f));
    RI->SetMaterial(Material, nullptr, nullptr, nullptr);
    RI->SetIndexBuffer(nullptr, 0);
    RI->DrawPrimitive(PT_TriangleFan, First, 2, -1, -1);
}
