/*=============================================================================
    RecordingRender.h: a render interface and a render device that record
    what the engine asks of them, for every drawing test.

    FRecordingRenderInterface keeps one line of text per call ("SetViewport
    0 0 640 480"), the state it was left in (with a ten-level stack as the
    console device has), the four transforms, the bytes it pulled from
    dynamic streams and index buffers, and every draw with its ranges.
    With bRecordDisplayLists set, display lists are numbered from 1 in the order BeginDisplayList makes
    them; the handle handed out points at that number. CallDisplayList
    records the list and the mode (1 material, 0 geometry) and answers 0 for
    a material list, as for a list the device flags invalid, so the caller
    sets the material itself. Every SetTransform is also kept in order.
    Echo, when set, also receives the short line of each call whose name is
    in EchoNames, so a test can merge chosen calls into its own log.
    bCountOnly turns recording into counting (calls by name and primitives
    drawn) for benchmarks: no text and no bytes are kept.

    URecordingRenderDevice hands out its interface from Lock and tells Sink
    what is done to it ("RenDev.Lock").
=============================================================================*/
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Engine.h"

// The state a PushState saves and PopState restores.
struct FRecordedRenderState
{
    INT ViewX = 0, ViewY = 0, ViewWidth = 0, ViewHeight = 0;
    INT CullMode = 0;
    FColor Ambient = FColor(0, 0, 0, 0);
    INT FogEnable = 0;
    FLOAT FogStart = 0.0f, FogEnd = 0.0f;
    FColor FogColor = FColor(0, 0, 0, 0);
    INT ZBias = 0;
    FRenderTarget* RenderTarget = nullptr;
    std::array<FMatrix, 4> Transforms;      // by ETransformType

    FRecordedRenderState();
};

// One DrawPrimitive or DrawQuads, with what was bound for it.
struct FRecordedDraw
{
    EPrimitiveType Type;
    INT FirstIndex, NumPrimitives, MinIndex, MaxIndex;
    FIndexBuffer* IndexBuffer;
    INT BaseVertexIndex;
    INT NumStreams;
};

class FRecordingRenderInterface : public FRenderInterface
{
public:
    static constexpr INT MaxStack = 10;

    std::vector<std::string> Calls;
    std::function<void(const std::string&)> Echo;
    std::set<std::string> EchoNames;
    bool bCountOnly = false;
    std::map<std::string, INT, std::less<>> Counts;
    INT PrimitivesDrawn = 0;

    FRecordedRenderState State;
    std::vector<FRecordedRenderState> Stack;
    std::vector<FRecordedDraw> Draws;
    // The material of each SetMaterial, in call order.
    std::vector<UMaterial*> Materials;
    // Bytes copied by each SetDynamicStream and SetDynamicIndexBuffer, in call order.
    std::vector<std::vector<BYTE>> StreamBytes;
    std::vector<std::vector<BYTE>> IndexBytes;
    FVertexStream* Streams[16] = {};
    INT NumStreams = 0;
    FIndexBuffer* IndexBuffer = nullptr;
    INT BaseVertexIndex = 0;
    // Where the next dynamic stream's vertices start, as a device that appends them.
    INT DynamicVertexBase = 0;
    // Every SetTransform: its type and matrix, in call order.
    std::vector<std::pair<INT, FMatrix>> TransformLog;
    // The display lists made so far (ids from 1) and each CallDisplayList: list id and mode.
    std::vector<std::unique_ptr<INT>> DisplayLists;
    std::vector<std::pair<INT, INT>> ListCalls;
    INT RecordingList = 0;      // the list between BeginDisplayList and EndDisplayList, 0 for none
    // Off: the display-list calls are the base interface's quiet defaults.
    bool bRecordDisplayLists = false;

    void Reset();

    void PushState() override;
    void PopState() override;
    INT SetRenderTarget(FRenderTarget* RenderTarget) override;
    void SetViewport(INT X, INT Y, INT Width, INT Height) override;
    void Clear(INT UseColor, FColor Color, INT UseDepth, FLOAT Depth, INT UseStencil, DWORD StencilValue) override;
    void PushHit(const BYTE* Data, INT Count) override;
    void PopHit(INT Count, INT bForce) override;
    void SetCullMode(ECullMode CullMode) override;
    void SetMaterialSequence() override;
    void SetAmbientLight(FColor Color) override;
    void EnableLighting(INT DynamicLighting, INT StaticLighting, INT Modulate, FBaseTexture* Lightmap,
                        INT LightingOnly, FSphere LitSphere) override;
    void SetLight(INT LightIndex, FDynamicLight* LightInfo) override;
    void UnSetAllLight() override;
    void SetDistanceFog(INT Enable, FLOAT FogStart, FLOAT FogEnd, FColor Color) override;
    void SetDistanceFog(INT Enable, FLOAT FogStart, FLOAT FogEnd, FColor Color, FLOAT ZNear, FLOAT ZFar) override;
    void PixoSetHint(DWORD Hint) override;
    void ApplyPostEffect() override;
    void SetGlobalColor(FColor Color) override;
    void SetTransform(ETransformType Type, const FMatrix& Matrix) override;
    void SetMaterial(UMaterial* InMaterial, FString* ErrorString, UMaterial** FresnelMaterial,
                     INT* NumPasses) override;
    void SetStencilOp(ECompareFunction Test, DWORD Ref, DWORD Mask, EStencilOp FailOp, EStencilOp ZFailOp,
                      EStencilOp PassOp, DWORD WriteMask) override;
    void SetPrecacheMode(EPrecacheMode Mode) override;
    void SetZBias(INT Bias) override;
    INT SetVertexStreams(EVertexShader Shader, FVertexStream** InStreams, INT InNumStreams) override;
    INT SetDynamicStream(EVertexShader Shader, FVertexStream* Stream) override;
    INT SetIndexBuffer(FIndexBuffer* InIndexBuffer, INT InBaseVertexIndex) override;
    INT SetDynamicIndexBuffer(FIndexBuffer* InIndexBuffer, INT InBaseVertexIndex) override;
    void DrawPrimitive(EPrimitiveType PrimitiveType, INT FirstIndex, INT NumPrimitives, INT MinIndex,
                       INT MaxIndex) override;
    void DrawQuads(INT FirstVertex, INT NumPrimitives) override;
    void CreateDisplayLists() override;
    void EndCreateDisplayLists() override;
    void* BeginDisplayList(INT Flags) override;
    void EndDisplayList(void* List) override;
    INT CallDisplayList(void* List, INT Mode) override;
    void* PatchDL_Stream(void* List, FVertexStream* Stream) override;
    // Recorded with the handle as the material gave it, and the colour.
    void SetDL_FresnelColor(void* List, FColor Color) override;
    void DestroyDisplayList(void* List) override;
    // Recorded with the handle as the material gave it.
    void DestroyMaterialDisplayList(void* List) override;
    // The id of a list handle this interface made; 0 for any other.
    INT ListId(void* List) const;

    // The calls recorded so far whose line starts with Prefix.
    std::vector<std::string> CallsStartingWith(const std::string& Prefix) const;

private:
    // Name is the call; Args the rest of its line.
    void Record(const char* Name, const std::string& Args = std::string(), const std::string& Short = std::string());
    void RecordDraw(EPrimitiveType Type, INT First, INT Num, INT Min, INT Max);

    std::vector<BYTE> Scratch;
};

// A render target of a given size with no texels, for drawing tests.
class FRecordingRenderTarget : public FRenderTarget
{
public:
    INT Width, Height;
    QWORD CacheId = MakeCacheID(CID_RenderTexture);

    FRecordingRenderTarget(INT InWidth = 640, INT InHeight = 480) : Width(InWidth), Height(InHeight) {}
    QWORD GetCacheId() override { return CacheId; }
    INT GetRevision() override { return 1; }
    INT GetWidth() override { return Width; }
    INT GetHeight() override { return Height; }
    INT GetFirstMip() override { return 0; }
    INT GetNumMips() override { return 1; }
    ETextureFormat GetFormat() override { return TEXF_RGBA8; }
    ETexClampMode GetUClamp() override { return TC_Clamp; }
    ETexClampMode GetVClamp() override { return TC_Clamp; }
    FLOAT GetFOVMultX() override { return 1.0f; }
    FLOAT GetFOVMultY() override { return 1.0f; }
};

class URecordingRenderDevice : public URenderDevice
{
    DECLARE_CLASS(URecordingRenderDevice, URenderDevice, 0, Engine)
    URecordingRenderDevice() {}

    // Where the device's own calls go; nothing by default.
    static inline std::function<void(const std::string&)> Sink;
    FRecordingRenderInterface RI;

    UBOOL Init() override { Log("RenDev.Init"); return 1; }
    void Tick(FLOAT DeltaTime) override { Log("RenDev.Tick"); }
    void SetEmulationMode(EHardwareEmulationMode Mode) override
    {
        Log("RenDev.SetEmulationMode " + std::to_string((INT)Mode));
    }
    FRenderInterface* Lock(UViewport* Viewport, BYTE* HitData, INT* HitSize) override
    {
        Log("RenDev.Lock");
        return &RI;
    }
    void Unlock(FRenderInterface* InRI) override { Log("RenDev.Unlock"); }
    void Present(UViewport* Viewport) override { Log("RenDev.Present"); }
    void UpdateGamma(UViewport* Viewport) override { Log("RenDev.UpdateGamma"); }
    void Flush(UViewport* Viewport) override { Log("RenDev.Flush"); }
    void ReadPixels(UViewport* Viewport, FColor* Pixels, INT Flag) override
    {
        for (INT i = 0; i < Viewport->SizeX * Viewport->SizeY; i++)
            Pixels[i] = FColor(1, 2, 3, 4);
    }

private:
    static void Log(const std::string& Text)
    {
        if (Sink)
            Sink(Text);
    }
};
