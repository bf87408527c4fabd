/*=============================================================================
    ScriptedTexture.h: a bitmap material whose image script draws at run
    time (a monitor, a sign, a menu surface), into a render target of the
    texture's own size, whenever the texture is about to be used and its
    contents are out of date.
=============================================================================*/
#pragma once

#include "EngineClassBase.h"
#include "MaterialClasses.h"
#include "RenderResources.h"
#include "SceneNode.h"

class URenderDevice;

// The texture's own render target: it answers its texture's size and revision.
class FScriptedRenderTarget : public FRenderTarget
{
public:
    UScriptedTexture* Texture;
    QWORD             CacheId;

    explicit FScriptedRenderTarget(UScriptedTexture* InTexture);

    QWORD GetCacheId() override { return CacheId; }
    INT GetRevision() override;
    INT GetWidth() override;
    INT GetHeight() override;
    INT GetFirstMip() override { return 0; }
    INT GetNumMips() override { return 1; }
    ETextureFormat GetFormat() override { return TEXF_RGBA8; }
    ETexClampMode GetUClamp() override { return TC_Wrap; }
    ETexClampMode GetVClamp() override { return TC_Wrap; }
    FLOAT GetFOVMultX() override { return 1.0f; }
    FLOAT GetFOVMultY() override { return 1.0f; }
};

// The level seen from a texture's portal camera.
class FScriptedPortalSceneNode : public FCameraSceneNode
{
public:
    using FCameraSceneNode::FCameraSceneNode;
    ~FScriptedPortalSceneNode() override {}
    // The viewport's level-of-detail view when it has one.
    FSceneNode* GetLodSceneNode() override;
};

class UScriptedTexture : public ENGINE_SUPER(UScriptedTexture)
{
    DECLARE_ENGINE_CLASS(UScriptedTexture)
    DECLARE_ENGINE_NATIVES(UScriptedTexture)

    // The render target, made on first use; a device that lost its copy
    // makes the contents be drawn again.
    FBaseTexture* GetRenderInterface() override;
    // Draws the contents again through the client's RenderTexture event
    // when they are out of date.
    void PreSetMaterial(UViewport* Viewport) override;
    void Destroy() override;
    void PostEditChange() override;

private:
    // Makes the render target if missing; a revision more when Device lost it.
    void EnsureRenderTarget(URenderDevice* Device);
    // What a texture without a client shows.
    void DrawDetached(FRenderInterface* RI);
};
