/*=============================================================================
    ShadowRender.h: what draws a caster into its shadow image.

    The redraw (UShadowBitmapMaterial::Update) borrows the viewing player's
    camera and the viewport's size, points an orthographic camera down the
    light at the caster and draws the caster alone through a filtering
    render interface: every material becomes one flat dark colour (a
    shader keeps its opacity, so cut-outs keep their shape), and lighting,
    fog and colour tinting never reach the image.
=============================================================================*/
#pragma once

#include "SceneNode.h"
#include "RenderInterface.h"

class UConstantColor;
class UShader;

// The caster's view: the actor and those attachments that cast shadows.
class FShadowSceneNode : public FActorSceneNode
{
public:
    using FActorSceneNode::FActorSceneNode;

    FSceneNode* GetLodSceneNode() override;
    // 0 (left out) for a missing attachment or one that casts no shadow.
    INT FilterAttachment(AActor* Attached) override;
};

// Passes geometry on to the real interface and replaces every material
// with the flat shadow colour. Made on the stack for one redraw: it pushes
// the real interface's state when made and pops it when it goes.
class FShadowBitmapRenderInterface : public FRenderInterface
{
public:
    BYTE              Darkness;     // the colour drawn is 255 - Darkness in R, G and B
    FRenderInterface* RI;

    // The shared materials, made on first use; a garbage collection empties them.
    static UConstantColor* ShadowColor;
    static UShader*        ShadowShader;

    explicit FShadowBitmapRenderInterface(FRenderInterface* InRI, BYTE InDarkness = 255);
    ~FShadowBitmapRenderInterface() override;

    void PushState() override { RI->PushState(); }
    void PopState() override { RI->PopState(); }
    INT SetRenderTarget(FRenderTarget* RenderTarget) override { return RI->SetRenderTarget(RenderTarget); }
    void SetViewport(INT X, INT Y, INT Width, INT Height) override { RI->SetViewport(X, Y, Width, Height); }
    void Clear(INT UseColor, FColor Color, INT UseDepth, FLOAT Depth, INT UseStencil, DWORD StencilValue) override
    {
        RI->Clear(UseColor, Color, UseDepth, Depth, UseStencil, StencilValue);
    }
    void PushHit(const BYTE* Data, INT Count) override { RI->PushHit(Data, Count); }
    void PopHit(INT Count, INT bForce) override { RI->PopHit(Count, bForce); }
    void SetCullMode(ECullMode CullMode) override { RI->SetCullMode(CullMode); }
    // Lighting, fog and tinting stay out of the shadow image.
    void SetAmbientLight(FColor Color) override {}
    void EnableLighting(INT, INT, INT, FBaseTexture*, INT, FSphere) override {}
    void SetLight(INT LightIndex, FDynamicLight* LightInfo) override {}
    void SetNPatchTesselation(FLOAT Tesselation) override {}
    void SetDistanceFog(INT Enable, FLOAT FogStart, FLOAT FogEnd, FColor Color) override {}
    using FRenderInterface::SetDistanceFog;
    void SetGlobalColor(FColor Color) override {}
    void SetTransform(ETransformType Type, const FMatrix& Matrix) override { RI->SetTransform(Type, Matrix); }
    using FRenderInterface::SetTransform;
    void SetMaterial(UMaterial* InMaterial, FString* ErrorString, UMaterial** FresnelMaterial,
                     INT* NumPasses) override;
    void SetStencilOp(ECompareFunction Test, DWORD Ref, DWORD Mask, EStencilOp FailOp, EStencilOp ZFailOp,
                      EStencilOp PassOp, DWORD WriteMask) override
    {
        RI->SetStencilOp(Test, Ref, Mask, FailOp, ZFailOp, PassOp, WriteMask);
    }
    void SetPrecacheMode(EPrecacheMode Mode) override { RI->SetPrecacheMode(Mode); }
    void SetZBias(INT Bias) override { RI->SetZBias(Bias); }
    INT SetVertexStreams(EVertexShader Shader, FVertexStream** Streams, INT NumStreams) override
    {
        return RI->SetVertexStreams(Shader, Streams, NumStreams);
    }
    INT SetDynamicStream(EVertexShader Shader, FVertexStream* Stream) override
    {
        return RI->SetDynamicStream(Shader, Stream);
    }
    INT SetIndexBuffer(FIndexBuffer* IndexBuffer, INT BaseVertexIndex) override
    {
        return RI->SetIndexBuffer(IndexBuffer, BaseVertexIndex);
    }
    INT SetDynamicIndexBuffer(FIndexBuffer* IndexBuffer, INT BaseVertexIndex) override
    {
        return RI->SetDynamicIndexBuffer(IndexBuffer, BaseVertexIndex);
    }
    void DrawPrimitive(EPrimitiveType PrimitiveType, INT FirstIndex, INT NumPrimitives, INT MinIndex,
                       INT MaxIndex) override
    {
        RI->DrawPrimitive(PrimitiveType, FirstIndex, NumPrimitives, MinIndex, MaxIndex);
    }

    // Display lists are the real interface's.
    void CreateDisplayLists() override { RI->CreateDisplayLists(); }
    void EndCreateDisplayLists() override { RI->EndCreateDisplayLists(); }
    void* BeginDisplayList(INT Flags) override { return RI->BeginDisplayList(Flags); }
    void EndDisplayList(void* List) override { RI->EndDisplayList(List); }
    INT CallDisplayList(void* List, INT Mode) override { return RI->CallDisplayList(List, Mode); }
    void* PatchDL_Stream(void* List, FVertexStream* Stream) override { return RI->PatchDL_Stream(List, Stream); }
    void* PatchDL_DynamicPrimitive(void* List, INT Flags, EPrimitiveType PrimitiveType, INT FirstIndex,
                                   INT NumPrimitives, INT MinIndex, INT MaxIndex) override
    {
        return RI->PatchDL_DynamicPrimitive(List, Flags, PrimitiveType, FirstIndex, NumPrimitives, MinIndex,
                                            MaxIndex);
    }
    void SetTranspPass(INT bTransp) override { RI->SetTranspPass(bTransp); }
    void BeginDisplayListTransp(void* List) override { RI->BeginDisplayListTransp(List); }
    void BeginDisplayListOpaque(void* List) override { RI->BeginDisplayListOpaque(List); }
    void DestroyDisplayList(void* List) override { RI->DestroyDisplayList(List); }
    void DestroyMaterialDisplayList(void* List) override { RI->DestroyMaterialDisplayList(List); }
    INT IsDLTranspInitialized(void* List) override { return RI->IsDLTranspInitialized(List); }
    INT IsDLOpaqueInitialized(void* List) override { return RI->IsDLOpaqueInitialized(List); }
    void SetMaterialSequence() override { RI->SetMaterialSequence(); }
};
