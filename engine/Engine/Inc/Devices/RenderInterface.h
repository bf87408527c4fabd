/*=============================================================================
    RenderInterface.h: the engine's per-frame drawing interface.

    Everything that draws (the level renderer, meshes, particles, the canvas,
    the post effects) sets state, binds vertex streams and index buffers and
    issues primitives through an FRenderInterface that the render device's
    Lock hands out. The operations below are in the order of their virtual
    slots; keep it. Pure operations are the ones every device must provide;
    the others answer with the quiet default written beside them, which a
    device keeps unless it does that work.

    Callers nest at most ten PushState calls and pop only what they pushed.
    The enumerations whose values a device does not interpret (stencil
    operations, precache modes, vertex shaders) travel as plain numbers.
=============================================================================*/
#pragma once

#include "Core.h"

class FAuxRenderTarget;
class FBaseTexture;
class FDynamicLight;
class FIndexBuffer;
class FRenderTarget;
class FVertexStream;
class UMaterial;

enum ETransformType : INT
{
    TT_LocalToWorld             = 0,
    TT_WorldToCamera            = 1,
    TT_CameraToScreen           = 2,
    TT_CameraToScreenGameCube   = 3,
};

enum EPrimitiveType : INT
{
    PT_TriangleList     = 0,
    PT_TriangleStrip    = 1,
    PT_TriangleFan      = 2,
    PT_PointList        = 3,
    PT_LineList         = 4,
    PT_QuadList         = 5,
};

enum ERenderingMode : INT
{
    ERenMode_Normal     = 0,
    ERenMode_Glow       = 1,
    ERenMode_Refract    = 2,
    ERenMode_Shadow     = 3,
};

// 0 and 1 cull one face each; any other value culls nothing.
enum ECullMode : INT {};
enum ECompareFunction : INT {};
enum EStencilOp : INT {};
enum EPrecacheMode : INT {};
enum EVertexShader : INT { VS_FixedFunction = 0 };

class FRenderInterface
{
public:
    // The pass being drawn: set by the code that runs a pass, read by the material code.
    ERenderingMode CurRenderingMode = ERenMode_Normal;

    virtual void PushState() = 0;
    virtual void PopState() = 0;
    virtual INT SetRenderTarget(FRenderTarget* RenderTarget) = 0;
    virtual void SetViewport(INT X, INT Y, INT Width, INT Height) = 0;
    virtual void Clear(INT UseColor, FColor Color, INT UseDepth, FLOAT Depth, INT UseStencil, DWORD StencilValue) = 0;
    virtual void PushHit(const BYTE* Data, INT Count) = 0;
    virtual void PopHit(INT Count, INT bForce) = 0;
    virtual void SetCullMode(ECullMode CullMode) = 0;
    virtual void SetAmbientLight(FColor Color) = 0;
    virtual void EnableLighting(INT DynamicLighting, INT StaticLighting, INT Modulate, FBaseTexture* Lightmap,
                                INT LightingOnly, FSphere LitSphere) = 0;
    virtual void SetLight(INT LightIndex, FDynamicLight* LightInfo) = 0;
    virtual void UnSetAllLight() {}
    virtual void SetNPatchTesselation(FLOAT Tesselation) {}
    virtual void SetDistanceFog(INT Enable, FLOAT FogStart, FLOAT FogEnd, FColor Color) = 0;
    virtual void SetDistanceFog(INT Enable, FLOAT FogStart, FLOAT FogEnd, FColor Color, FLOAT ZNear, FLOAT ZFar) {}
    virtual void SetGlobalColor(FColor Color) = 0;
    virtual void SetTransform(ETransformType Type, FLOAT A, FLOAT B, FLOAT C, FLOAT D, FLOAT E, INT F) {}
    virtual void SetTransform(ETransformType Type, const FMatrix& Matrix) = 0;
    virtual void SetMaterial(UMaterial* InMaterial, FString* ErrorString, UMaterial** FresnelMaterial,
                             INT* NumPasses) = 0;
    virtual void SetStencilOp(ECompareFunction Test, DWORD Ref, DWORD Mask, EStencilOp FailOp, EStencilOp ZFailOp,
                              EStencilOp PassOp, DWORD WriteMask) = 0;
    virtual void SetPrecacheMode(EPrecacheMode Mode) {}
    virtual void SetZBias(INT Bias) = 0;
    // The stream operations answer the first vertex (or index) the next draw counts from.
    virtual INT SetVertexStreams(EVertexShader Shader, FVertexStream** Streams, INT NumStreams) = 0;
    virtual INT SetDynamicStream(EVertexShader Shader, FVertexStream* Stream) = 0;
    virtual INT SetIndexBuffer(FIndexBuffer* IndexBuffer, INT BaseVertexIndex) = 0;
    virtual INT SetDynamicIndexBuffer(FIndexBuffer* IndexBuffer, INT BaseVertexIndex) = 0;
    virtual void DrawPrimitive(EPrimitiveType PrimitiveType, INT FirstIndex, INT NumPrimitives, INT MinIndex,
                               INT MaxIndex) = 0;
    virtual void PixoSetHint(DWORD Hint) {}
    virtual void PixoResetHint(DWORD Hint) {}
    virtual void* PixoCreateTexture(FRenderTarget* RenderTarget, INT Flags) { return nullptr; }
    virtual INT LockDynBuffer(BYTE** OutBuffer, INT NumVertices, INT Stride, DWORD Flags)
    {
        *OutBuffer = nullptr;
        return 0;
    }
    virtual INT UnlockDynBuffer() { return 0; }
    virtual void DrawDynQuads(INT NumPrimitives) {}
    virtual void DrawQuads(INT FirstVertex, INT NumPrimitives) {}
    virtual void ApplyPostEffectBeforeTransp() {}
    virtual void ApplyPostEffect() {}
    virtual void BeginGlowPass() {}
    virtual void EndGlowPass() {}
    virtual void BeginRefractPass() {}
    virtual void EndRefractPass() {}
    virtual void BeginShadowRendering(FAuxRenderTarget* ShadowTexture) {}
    virtual void EndShadowRendering(FAuxRenderTarget* ShadowTexture, FLOAT BlurAmount) {}

    // Display lists: recorded between Begin and End, replayed by CallDisplayList (0: not played).
    virtual void CreateDisplayLists() {}
    virtual void EndCreateDisplayLists() {}
    virtual void* BeginDisplayList(INT Flags) { return nullptr; }
    virtual void EndDisplayList(void* List) {}
    virtual INT CallDisplayList(void* List, INT Mode) { return 0; }
    virtual void SetDL_ColorStream(FVertexStream* Stream) {}
    // Both patches answer this frame's copy of the list.
    virtual void* PatchDL_Stream(void* List, FVertexStream* Stream) { return nullptr; }
    virtual void* PatchDL_DynamicPrimitive(void* List, INT Flags, EPrimitiveType PrimitiveType, INT FirstIndex,
                                           INT NumPrimitives, INT MinIndex, INT MaxIndex) { return nullptr; }
    virtual void SetDL_FresnelColor(void* List, FColor Color) {}
    virtual void SetTranspPass(INT bTransp) {}
    virtual void BeginDisplayListTransp(void* List) {}
    virtual void BeginDisplayListOpaque(void* List) {}
    virtual void DestroyDisplayList(void* List) {}
    virtual void DestroyMaterialDisplayList(void* List) {}
    virtual INT IsDLTranspInitialized(void* List) { return 0; }
    virtual INT IsDLOpaqueInitialized(void* List) { return 0; }
    virtual void SetMaterialSequence() {}
    virtual void SetFresnelMaterial(void* List, UMaterial* Material) {}
    virtual void InvalidDisplayList(void* List) {}

    virtual ~FRenderInterface() {}
};
