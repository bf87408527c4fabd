/*=============================================================================
    gx_draw.cpp: the recording graphics processor: state model, draws,
    frames and render modes.
=============================================================================*/
#include "gx/gx.h"
#include "gx/gx_test.h"
#include "os/os_system.h"

#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>

GXRenderModeObj GXNtsc480IntDf      = { 0, 640, 480, 480, 40, 0, 640, 480, 1, 0, 0 };
GXRenderModeObj GXNtsc480ProgSoft   = { 2, 640, 480, 480, 40, 0, 640, 480, 0, 0, 0 };
GXRenderModeObj GXEurgb60Hz480IntDf = { 20, 640, 480, 480, 40, 0, 640, 480, 1, 0, 0 };

namespace
{
    struct FRecorder
    {
        std::mutex              Lock;
        GXTestState             State{};
        std::vector<GXTestDraw> Draws;
        std::deque<GXTestFrame> Frames;
        uint64_t                FrameCount = 0;
        bool                    bInDraw = false;
        GXTestDraw              Current;
        GXDrawDoneCallback      DrawDone = nullptr;
    };

    FRecorder& Recorder()
    {
        static FRecorder* Instance = new FRecorder;     // never destroyed: threads may draw at exit
        return *Instance;
    }

    // Runs Change on the state model under the recorder's lock.
    template <typename F> void Set(F&& Change)
    {
        FRecorder& R = Recorder();
        std::lock_guard<std::mutex> Guard(R.Lock);
        Change(R.State);
    }

    // Runs Change on the draw's last vertex under the recorder's lock; an
    // attribute with no vertex before it is dropped.
    template <typename F> void SetLastVertex(F&& Change)
    {
        FRecorder& R = Recorder();
        std::lock_guard<std::mutex> Guard(R.Lock);
        if (!R.Current.Vertices.empty())
            Change(R.Current.Vertices.back());
    }
}

void GXInvalidateVtxCache(void) { OSTraceCall("GXInvalidateVtxCache"); }
void GXInvalidateTexAll(void)   { OSTraceCall("GXInvalidateTexAll"); }

void GXSetViewport(float Left, float Top, float Width, float Height, float Near, float Far)
{
    Set([&](GXTestState& S) {
        const float V[6] = { Left, Top, Width, Height, Near, Far };
        std::memcpy(S.Viewport, V, sizeof(V));
    });
}

void GXSetScissor(uint32_t Left, uint32_t Top, uint32_t Width, uint32_t Height)
{
    Set([&](GXTestState& S) { S.Scissor[0] = Left; S.Scissor[1] = Top; S.Scissor[2] = Width; S.Scissor[3] = Height; });
}

void GXSetCullMode(GXCullMode Mode) { Set([&](GXTestState& S) { S.CullMode = Mode; }); }

void GXSetZMode(GXBool bCompare, GXCompare Func, GXBool bUpdate)
{
    Set([&](GXTestState& S) { S.bZCompare = bCompare; S.ZFunc = Func; S.bZUpdate = bUpdate; });
}

void GXSetAlphaCompare(GXCompare Comp0, uint8_t Ref0, GXAlphaOp, GXCompare Comp1, uint8_t Ref1)
{
    Set([&](GXTestState& S) { S.AlphaComp0 = Comp0; S.AlphaRef0 = Ref0; S.AlphaComp1 = Comp1; S.AlphaRef1 = Ref1; });
}

void GXSetBlendMode(GXBlendMode Mode, GXBlendFactor, GXBlendFactor, GXLogicOp)
{
    Set([&](GXTestState& S) { S.BlendMode = Mode; });
}
void GXSetColorUpdate(GXBool bUpdate) { Set([&](GXTestState& S) { S.bColorUpdate = bUpdate; }); }
void GXSetAlphaUpdate(GXBool bUpdate) { Set([&](GXTestState& S) { S.bAlphaUpdate = bUpdate; }); }
void GXSetNumChans(uint8_t Count)     { Set([&](GXTestState& S) { S.NumChans = Count; }); }

void GXSetChanCtrl(GXChannelID Chan, GXBool bLighting, GXColorSrc, GXColorSrc MatSrc, uint32_t, GXDiffuseFn, GXAttnFn)
{
    if (Chan == GX_COLOR0 || Chan == GX_COLOR0A0)
        Set([&](GXTestState& S) { S.bChan0Lighting = bLighting; S.Chan0MatSrc = MatSrc; });
}

void GXSetNumTexGens(uint8_t Count) { Set([&](GXTestState& S) { S.NumTexGens = Count; }); }

void GXSetTexCoordGen(GXTexCoordID Dst, GXTexGenType Func, GXTexGenSrc Src, uint32_t Matrix)
{
    if (Dst == GX_TEXCOORD0)
        Set([&](GXTestState& S) { S.TexGen0Func = Func; S.TexGen0Src = Src; S.TexGen0Mtx = Matrix; });
}

void GXSetNumTevStages(uint8_t Count) { Set([&](GXTestState& S) { S.NumTevStages = Count; }); }

void GXSetTevOp(GXTevStageID Stage, GXTevMode Mode)
{
    if (Stage == GX_TEVSTAGE0)
        Set([&](GXTestState& S) { S.TevOp0 = Mode; });
}

void GXSetTevOrder(GXTevStageID, GXTexCoordID, GXTexMapID, GXChannelID) {}

void GXLoadTexObj(const GXTexObj* Obj, GXTexMapID Map)
{
    if (Obj && Map == GX_TEXMAP0)
        Set([&](GXTestState& S) { S.TexMap0 = *Obj; });
}

void GXLoadTexMtxImm(const Mtx M, uint32_t Id, GXTexMtxType)
{
    if (Id == GX_TEXMTX0)
        Set([&](GXTestState& S) { std::memcpy(S.TexMtx0, M, sizeof(Mtx)); });
}

void GXLoadPosMtxImm(const Mtx M, uint32_t Id)
{
    if (Id == GX_PNMTX0)
        Set([&](GXTestState& S) { std::memcpy(S.PosMtx0, M, sizeof(Mtx)); });
}

void GXSetCurrentMtx(uint32_t Id) { Set([&](GXTestState& S) { S.CurrentMtx = Id; }); }

void GXSetProjection(const Mtx44 M, GXProjectionType Type)
{
    Set([&](GXTestState& S) { std::memcpy(S.Projection, M, sizeof(Mtx44)); S.ProjectionType = Type; });
}

/*-----------------------------------------------------------------------------
    Drawing.
-----------------------------------------------------------------------------*/

void GXClearVtxDesc(void) {}
void GXSetVtxDesc(GXAttr, GXAttrType) {}
void GXSetVtxAttrFmt(GXVtxFmt, GXAttr, GXCompCnt, GXCompType, uint8_t) {}

void GXBegin(GXPrimitive Primitive, GXVtxFmt, uint16_t NumVertices)
{
    FRecorder& R = Recorder();
    std::lock_guard<std::mutex> Guard(R.Lock);
    R.bInDraw = true;
    R.Current = GXTestDraw{};
    R.Current.Primitive = Primitive;
    R.Current.Vertices.reserve(NumVertices);
    R.Current.State = R.State;
}

void GXPosition3s16(int16_t X, int16_t Y, int16_t Z)
{
    FRecorder& R = Recorder();
    std::lock_guard<std::mutex> Guard(R.Lock);
    GXTestVertex V{};
    V.X = X;
    V.Y = Y;
    V.Z = Z;
    R.Current.Vertices.push_back(V);
}

void GXTexCoord2s16(int16_t S, int16_t T)
{
    SetLastVertex([&](GXTestVertex& V) { V.S = S; V.T = T; });
}

void GXColor4u8(uint8_t Red, uint8_t Green, uint8_t Blue, uint8_t Alpha)
{
    SetLastVertex([&](GXTestVertex& V) { V.R = Red; V.G = Green; V.B = Blue; V.A = Alpha; });
}

void GXEnd(void)
{
    FRecorder& R = Recorder();
    std::lock_guard<std::mutex> Guard(R.Lock);
    if (!R.bInDraw)
        return;
    R.bInDraw = false;
    R.Draws.push_back(std::move(R.Current));
}

/*-----------------------------------------------------------------------------
    Frames.
-----------------------------------------------------------------------------*/

void GXSetCopyClear(GXColor Color, uint32_t Z)
{
    Set([&](GXTestState& S) { S.CopyClearColor = Color; S.CopyClearZ = Z; });
}

void GXCopyDisp(void* Dest, GXBool bClear)
{
    OSTraceCall("GXCopyDisp");
    FRecorder& R = Recorder();
    std::lock_guard<std::mutex> Guard(R.Lock);
    GXTestFrame Frame;
    Frame.Dest = Dest;
    Frame.bClear = bClear;
    Frame.Draws.swap(R.Draws);
    Frame.State = R.State;
    R.Frames.push_back(std::move(Frame));
    if (R.Frames.size() > GX_TEST_KEPT_FRAMES)
        R.Frames.pop_front();
    R.FrameCount++;
}

void GXDrawDone(void) { OSTraceCall("GXDrawDone"); }
void GXFlush(void)    { OSTraceCall("GXFlush"); }

GXDrawDoneCallback GXSetDrawDoneCallback(GXDrawDoneCallback Callback)
{
    FRecorder& R = Recorder();
    std::lock_guard<std::mutex> Guard(R.Lock);
    const GXDrawDoneCallback Old = R.DrawDone;
    R.DrawDone = Callback;
    return Old;
}

std::vector<GXTestFrame> GXTestTakeFrames(void)
{
    FRecorder& R = Recorder();
    std::lock_guard<std::mutex> Guard(R.Lock);
    std::vector<GXTestFrame> Taken(std::make_move_iterator(R.Frames.begin()), std::make_move_iterator(R.Frames.end()));
    R.Frames.clear();
    return Taken;
}

std::vector<GXTestDraw> GXTestTakeDraws(void)
{
    FRecorder& R = Recorder();
    std::lock_guard<std::mutex> Guard(R.Lock);
    std::vector<GXTestDraw> Taken;
    Taken.swap(R.Draws);
    return Taken;
}

uint64_t GXTestFrameCount(void)
{
    FRecorder& R = Recorder();
    std::lock_guard<std::mutex> Guard(R.Lock);
    return R.FrameCount;
}

GXTestState GXTestGetState(void)
{
    FRecorder& R = Recorder();
    std::lock_guard<std::mutex> Guard(R.Lock);
    return R.State;
}

void GXTestReset(void)
{
    FRecorder& R = Recorder();
    std::lock_guard<std::mutex> Guard(R.Lock);
    R.State = GXTestState{};
    R.Draws.clear();
    R.Frames.clear();
    R.bInDraw = false;
}

// The whole-number copy of a float position, held to the 16-bit range (NaN as 0).
static int16_t ToS16(float Value)
{
    if (!(Value == Value))
        return 0;
    return (int16_t)(Value < -32768.0f ? -32768.0f : Value > 32767.0f ? 32767.0f : Value);
}

void GXPosition3f32(float X, float Y, float Z)
{
    GXPosition3s16(ToS16(X), ToS16(Y), ToS16(Z));
    SetLastVertex([&](GXTestVertex& V) { V.Xf = X; V.Yf = Y; V.Zf = Z; });
}

void GXTexCoord2f32(float S, float T)
{
    SetLastVertex([&](GXTestVertex& V) { V.Sf = S; V.Tf = T; });
}

void GXSetDispCopySrc(uint16_t Left, uint16_t Top, uint16_t Width, uint16_t Height)
{
    Set([&](GXTestState& S) { S.CopySrc[0] = Left; S.CopySrc[1] = Top; S.CopySrc[2] = Width; S.CopySrc[3] = Height; });
}

void GXSetDispCopyDst(uint16_t Width, uint16_t Height)
{
    Set([&](GXTestState& S) { S.CopyDst[0] = Width; S.CopyDst[1] = Height; });
}

float GXGetYScaleFactor(uint16_t EfbHeight, uint16_t XfbHeight)
{
    return EfbHeight ? (float)XfbHeight / (float)EfbHeight : 1.0f;
}

uint32_t GXSetDispCopyYScale(float Scale)
{
    (void)Scale;
    return 0;       // the stand-in copies no lines
}

void GXSetCopyFilter(GXBool, const uint8_t[12][2], GXBool, const uint8_t[7]) {}

void GXSetZCompLoc(GXBool bBeforeTex)
{
    Set([&](GXTestState& S) { S.bZCompBeforeTex = bBeforeTex; });
}

#include "os/os.h"

namespace
{
    std::atomic<OSThread*> GGXThread{nullptr};
}

OSThread* GXSetCurrentGXThread(void)
{
    return GGXThread.exchange(OSGetCurrentThread());
}

OSThread* GXGetCurrentGXThread(void)
{
    return GGXThread.load();
}

GXTexRegionCallback GXSetTexRegionCallback(GXTexRegionCallback Callback)
{
    FRecorder& R = Recorder();
    std::lock_guard<std::mutex> Guard(R.Lock);
    const GXTexRegionCallback Old = R.State.TexRegion;
    R.State.TexRegion = Callback;
    return Old;
}

void GXSetPixelFmt(GXPixelFmt Format, GXZFmt16)
{
    Set([&](GXTestState& S) { S.PixelFmt = Format; });
}

void GXSetDispCopyGamma(GXGamma Gamma)
{
    Set([&](GXTestState& S) { S.Gamma = Gamma; });
}

void GXSetViewportJitter(float Left, float Top, float Width, float Height, float Near, float Far, uint32_t)
{
    GXSetViewport(Left, Top, Width, Height, Near, Far);
}
