/*=============================================================================
    GCNRenderInterface.h: the render interface on the console's GPU, in
    immediate mode: state goes straight to the GX library.

    There is one, GCNRenderInterface, made by the render device's Init. The
    first viewport's Lock of a frame finishes and shows the previous frame
    (wait for the GPU and the retrace, pace, copy the embedded frame buffer
    out) and resets the per-frame buffers; every Lock sets the viewport up.
    The transforms are kept transposed (the GPU multiplies column vectors).
    Light positions go to camera space when set: set the camera transform
    first. The state stack holds ten levels; a push past them or a pop of
    nothing is refused with a warning and changes nothing.

    Texture binding, streams and drawing are in GCNRenderDraw.cpp; materials
    in GCNRenderMaterial.cpp and GCNRenderStages.cpp.
=============================================================================*/
#pragma once

#include "Engine.h"
#include "gx/gx.h"
#include "GCNPostEffects.h"
#include "GCNMaterial.h"
#include "GCNStageWriter.h"

class FGCNDisplayListCache : public TMap<QWORD, void*>
{
public:
    INT BucketCount() const { return HashCount; }
};

class FGCNRenderInterface : public FRenderInterface, public TGCNStageWriter<FGCNRenderInterface>
{
public:
    enum { MAX_STACK = 10, MAX_LIGHTS = 8, MAX_STREAMS = 16 };

    INT   MatrixTime = 0, BrushTransformTime = 0, BrushRenderTime = 0, LandscapeTransformTime = 0,
          LandscapeRenderTime = 0, FlushDMATime = 0, SetupTime = 0, RenderTime = 0;
    DWORD Surfs = 0, Polys = 0, Tiles = 0, Thrashes = 0;
    FLOAT MinU = 0.f, MinV = 0.f;
    INT   LightMask = 0;
    FDynamicLight* ActiveLights[MAX_LIGHTS] = {};
    GXLightObj     GCNLights[MAX_LIGHTS] = {};
    FBaseTexture*  CurrentTextures[8] = {};
    GXColor SavedAmbientColor = { 0, 0, 0, 0 };
    INT   SavedAmbientLighting = 0;
    // The material list replayed last takes the lit colour though the draw is
    // unlit: its colour channel stays on, at the material colour (white).
    INT   bUnlitTakesLitList = 0;
    INT   FirstStaticMeshRenderOfFrame = 0, FirstBSPRenderOfFrame = 0, FirstTerrainRenderOfFrame = 0,
          FirstEmitterRenderOfFrame = 0;
    FMatrix SavedTextureMatrix[MAX_STACK];
    INT   SavedTextureTransformType[MAX_STACK] = {};
    FLOAT PushedViewPX[MAX_STACK] = {}, PushedViewPY[MAX_STACK] = {}, PushedViewPWidth[MAX_STACK] = {},
          PushedViewPHeight[MAX_STACK] = {};
    FIndexBuffer*  SavedIndexBuffer = nullptr;
    INT   SavedBaseIndex = 0;
    FVertexStream* SavedVertexStreams[MAX_STREAMS] = {};
    INT   SavedNumVertexStreams = 0;
    FMatrix SavedLocalToWorld, SavedWorldToCamera, SavedCameraToScreen, SavedLocalToCamera;
    FMatrix PushedMatrix1[MAX_STACK], PushedMatrix2[MAX_STACK], PushedMatrix3[MAX_STACK], PushedMatrix4[MAX_STACK];
    GXColor PushedAmbientLightColor[MAX_STACK] = {};
    INT   PushedAmbientLight[MAX_STACK] = {};
    GXCullMode PushedCullMode[MAX_STACK] = {};
    // The cull mode the engine asked for goes back with the state too: a
    // mirrored view asks for the other side, and the materials set after it
    // would otherwise cull what the outer view faces.
    GXCullMode PushedUserCullMode[MAX_STACK] = {};
    BYTE  PushedDoPostEffect[MAX_STACK] = {};
    INT   bOverrideFogColor = 0;
    FColor OverriddenFogColor = FColor(0, 0, 0, 0);
    INT   FogEnable = 0;
    FColor mFogColor = FColor(0, 0, 0, 0);
    FLOAT FogZNear = 10.f, FogZFar = 65535.f;
    FLOAT ViewFOVY = 90.f;
    FLOAT ZClippingNear = 0.f, ZClippingFar = 0.f;
    FLOAT PushedFogStart[MAX_STACK] = {}, PushedFogEnd[MAX_STACK] = {}, PushedFogZNear[MAX_STACK] = {},
          PushedFogZFar[MAX_STACK] = {};
    INT   PushedFogEnable[MAX_STACK] = {};
    FColor PushedFogColor[MAX_STACK];
    FLOAT FogEnd = 30000.f;
    INT   StackTop = 0;
    FRenderTarget* SavedRenderTarget = nullptr;
    FGCNDisplayListCache DisplayListCache;
    GXCullMode gxCullMode = GX_CULL_NONE;
    GXCullMode gxUserCullMode = GX_CULL_FRONT;
    void* m_pDisplayPackage = nullptr;
    FPostEffectManager* PostEffectManager = nullptr;
    FLOAT ViewPX = 0.f, ViewPY = 0.f, ViewPWidth = 0.f, ViewPHeight = 0.f;
    // Set from a viewport's Lock to the device's Unlock: the viewports set
    // meanwhile are scissored to the locked viewport's own rectangle.
    INT   bScissorInLocked = 0;
    FLOAT DeltaTime = 0.f;
    INT   ResX = 0, ResY = 0;
    FLOAT FogStart = 1000.f;
    FLOAT FogScale = 0.f;
    INT   SurfTime = 0, PolyTime = 0, TileTime = 0, ThrashTime = 0, VU1Time = 0, VU1Chunks = 0;
    INT   numComponent = 0;
    INT   isDynamicStream = 0, isDynamicIndex = 0;
    void* baseDynamicStreamAddress = nullptr;
    void* baseDynamicIndexAddress = nullptr;
    INT   isCreatingADL = 0;

    FGCNRenderInterface();
    ~FGCNRenderInterface() override;

    // The stage writer's back end: state goes to the GPU at once.
    void ApplyTexModifier(const FModifierInfo* Info);
    void ApplyFinalBlend(FModifierInfo* Info);
    void HandleLightmap_SP(FModifierInfo* Info);
    void SetBlendMode(GXBlendMode Mode, GXBlendFactor Src, GXBlendFactor Dst, GXLogicOp Op);
    // A projection over the surface under it, and the shared particle
    // material. Neither adds a stage when it finds no bitmap to draw.
    void SetProjectorMaterial(UProjectorMaterial* ProjectorMaterial, FModifierInfo* Info);
    void SetParticleMaterial(URevPartMat* ParticleMaterial, FModifierInfo* Info);
    // Stage 0 becomes texture times lit colour (alpha inverted or doubled on request).
    void HandleDiffuse_Patch(GXTevStageID gxTevID, INT InvertOutputAlpha, INT DoubleAlpha);

    // FRenderInterface, in slot order.
    void PushState() override;
    void PopState() override;
    // A render target is remembered, not drawn into: the GPU draws only into
    // its frame buffer here, so a caller gets 0 for any other target.
    INT SetRenderTarget(FRenderTarget* RenderTarget) override;
    void SetViewport(INT X, INT Y, INT Width, INT Height) override;
    void Clear(INT UseColor, FColor Color, INT UseDepth, FLOAT Depth, INT UseStencil, DWORD StencilValue) override;
    void PushHit(const BYTE* Data, INT Count) override {}
    void PopHit(INT Count, INT bForce) override {}
    void SetCullMode(ECullMode CullMode) override;
    void SetAmbientLight(FColor Color) override;
    void EnableLighting(INT DynamicLighting, INT StaticLighting, INT Modulate, FBaseTexture* Lightmap,
                        INT LightingOnly, FSphere LitSphere) override;
    void SetLight(INT LightIndex, FDynamicLight* LightInfo) override;
    void UnSetAllLight() override { LightMask = 0; }
    void SetDistanceFog(INT Enable, FLOAT InFogStart, FLOAT InFogEnd, FColor Color) override;
    void SetDistanceFog(INT Enable, FLOAT InFogStart, FLOAT InFogEnd, FColor Color, FLOAT ZNear, FLOAT ZFar) override;
    void SetGlobalColor(FColor Color) override;
    void SetTransform(ETransformType Type, const FMatrix& Matrix) override;
    // FresnelMaterial, when given, points at the fresnel modifier whose stage closes the material.
    void SetMaterial(UMaterial* InMaterial, FString* ErrorString, UMaterial** FresnelMaterial,
                     INT* NumPasses) override;
    void SetStencilOp(ECompareFunction Test, DWORD Ref, DWORD Mask, EStencilOp FailOp, EStencilOp ZFailOp,
                      EStencilOp PassOp, DWORD WriteMask) override {}
    void SetZBias(INT Bias) override;
    INT SetVertexStreams(EVertexShader Shader, FVertexStream** Streams, INT NumStreams) override;
    INT SetDynamicStream(EVertexShader Shader, FVertexStream* Stream) override;
    INT SetIndexBuffer(FIndexBuffer* IndexBuffer, INT BaseVertexIndex) override;
    INT SetDynamicIndexBuffer(FIndexBuffer* IndexBuffer, INT BaseVertexIndex) override;
    void DrawPrimitive(EPrimitiveType PrimitiveType, INT FirstIndex, INT NumPrimitives, INT MinIndex,
                       INT MaxIndex) override;
    void DrawQuads(INT FirstVertex, INT NumPrimitives) override;
    void ApplyPostEffectBeforeTransp() override { PostEffectManager->ApplyPostEffectBeforeTransp(); }
    void ApplyPostEffect() override { PostEffectManager->ApplyPostEffect(); }
    void BeginGlowPass() override { PostEffectManager->BeginGlowPass(); }
    void EndGlowPass() override { PostEffectManager->EndGlowPass(); }
    void BeginRefractPass() override { PostEffectManager->BeginRefractPass(); }
    void EndRefractPass() override { PostEffectManager->EndRefractPass(); }
    void BeginShadowRendering(FAuxRenderTarget* ShadowTexture) override;
    void EndShadowRendering(FAuxRenderTarget* ShadowTexture, FLOAT BlurAmount) override;
    // While creating, SetTransform, SetAmbientLight and DrawPrimitive record into the list
    // being written instead of drawing.
    void CreateDisplayLists() override;
    void EndCreateDisplayLists() override;
    void* BeginDisplayList(INT bIsTransp) override;
    void EndDisplayList(void* displayList) override;
    INT CallDisplayList(void* displayList, INT bMatDL) override;
    void SetDL_ColorStream(FVertexStream* Stream) override;
    // The fresnel colour of a material's list without a light map (recorded first when missing).
    void SetDL_FresnelColor(void* DisplayList, FColor Color) override;
    // Both patches answer a copy valid for this frame (null without room).
    void* PatchDL_Stream(void* DisplayList, FVertexStream* Stream) override;
    void* PatchDL_DynamicPrimitive(void* DisplayList, INT, EPrimitiveType PrimitiveType, INT FirstIndex,
                                   INT NumPrimitives, INT MinIndex, INT MaxIndex) override;
    void BeginDisplayListTransp(void* dspList) override;
    void BeginDisplayListOpaque(void* dspList) override;
    void DestroyDisplayList(void* DisplayList) override;
    void DestroyMaterialDisplayList(void* DisplayList) override;
    INT IsDLTranspInitialized(void* DisplayList) override;
    INT IsDLOpaqueInitialized(void* DisplayList) override;
    void SetMaterialSequence() override;
    void InvalidDisplayList(void* DisplayList) override;

    // The device's own operations, in this order.
    virtual INT SetRes(UViewport* Viewport, INT NewX, INT NewY, INT Fullscreen);
    virtual void Init();
    // The GX state every draw starts from (depth, colour and alpha writes,
    // line width, vertex formats); a loading screen that drew with its own
    // leaves it behind, so the game's video takes it up again.
    void RestoreGXDefaults();
    virtual void Flush(UViewport* Viewport, INT Flags) {}
    virtual void Exit(UViewport* Viewport) {}
    virtual INT Exec(const TCHAR* Cmd, FOutputDevice& Ar);
    virtual void Clear(INT UseColor, FColor Color, INT UseDepth, FLOAT Depth) {}
    virtual void UpdateGamma(UViewport* Viewport) {}
    virtual void SetTexture(INT TextureIndex, FBaseTexture* Texture);
    virtual void ReadPixels(UViewport* Viewport, FColor* Pixels) {}

    // The frame starts here (see the banner).
    void Lock(UViewport* Viewport, BYTE* HitData, INT* HitSize);
    void SetGXCullMode(GXCullMode Mode);

    // Records (once per light-map state) and replays the material's list; 0
    // when there is no list to be had, and the material is then set directly.
    UBOOL SetMaterialFromList(UMaterial* InMaterial, FString* ErrorString, UMaterial** FresnelMaterial,
                              INT* NumPasses);
    // Bit 0: a diffuse vertex colour; bit 1: a specular one (3: both).
    void SetLighting(INT NbVtxColor);
    // Clears by drawing a rectangle over the given pixels.
    // Screen-space primitives for the post effects: no matrix, no lighting set-up.
    void Draw2DPrimitive(EPrimitiveType PrimitiveType, INT FirstIndex, INT NumPrimitives);
    // Reserves Size bytes of the frame's vertex space (32-aligned); null when it is full.
    BYTE* ReserveVertexSpace(INT Size);
    void SetZ(INT UseColor, const FColor& Color, INT _iTopInPix, INT _iBottomInPix, INT _iLeftInPix, INT _iRightInPix,
              INT UseDepth);

protected:
    friend class TGCNStageWriter<FGCNRenderInterface>;
    UMaterial* FindKind(UMaterial* Material, FModifierInfo* Info, DWORD Bit, UClass* Class);
    void LoadKonstant(INT Id, INT Stage, FColor Color, UBOOL bColor, UBOOL bAlpha);
    void KonstantOneAlpha(INT Stage);
    void BindBitmap(UBitmapMaterial* Bitmap);
    void WriteColor(INT Stage, const GCNTev::FColorIn& In, GXTevOp Op, GXTevScale Scale);
    void WriteAlpha(INT Stage, const GCNTev::FAlphaIn& In, GXTevOp Op, GXTevScale Scale);
    void OrderWithoutTexture(INT Stage, GXChannelID Channel);
    void RedirectLastStage(GXTevRegID Register);
    void LightStageZero();
    void StageZeroLitLater() {}
    void LightSimpleMaterial(const FModifierInfo& R);
    void ShaderOutput(UShader* Shader, FModifierInfo& R);

private:
    friend class FGDRenderInterface;
    void RecomputeLocalToCamera();
    void SendFog(FLOAT ZNear, FLOAT ZFar);
    void SetScreenOrthoProjection(FLOAT FarZ);
    void BuildLight(GXLightObj& Light, const FDynamicLight& Info);
    const BYTE* StreamData(INT i, INT FirstVertex);
    void DrawDirect(EPrimitiveType PrimitiveType, INT FirstIndex, INT Count, UBOOL bFlat);
    void DrawIndexed(EPrimitiveType PrimitiveType, INT FirstIndex, INT Count);
    void* FindOrRecordIndexList(EPrimitiveType PrimitiveType, INT FirstIndex, INT Count, UBOOL bPacked);

    void* LastDynamicStreamAddress = nullptr;
};

// The last TT_CameraToScreen was orthographic.
extern INT g_bOrtho;
// The mesh section being drawn: the engine's (SkeletalRender.h).
extern WORD g_wMeshID;

// The operation and scale of the last colour and alpha operation a recipe
// set, read back to redirect a stage's output into a register.
extern INT gxlastTevColOp, gxlastTevColScale, gxlastTevAlpOp, gxlastTevAlpScale;
// The inputs of the last colour and alpha stage written, for the same purpose.
extern INT gxlastTevCa, gxlastTevCb, gxlastTevCc, gxlastTevCd, gxlastTevAa, gxlastTevAb, gxlastTevAc, gxlastTevAd;
