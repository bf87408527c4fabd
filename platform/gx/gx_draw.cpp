/*=============================================================================
    gx_draw.cpp: the recording graphics processor: state model, draws,
    frames and render modes.
=============================================================================*/
#include "gx/gx.h"
#include "gx/gx_test.h"
#include "os/os_script.h"
#include "os/os_system.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

// Keeps the state of a graphics processor in memory and records what is drawn with it. Setters
// hand a small function to Set, which applies it to the recorder's state. GXCopyDisp gathers the
// draws recorded since the last copy into a frame, counts it and queues it for rasterising, and
// GXDrawDone works the queue off. The GXTest functions hand frames, draws and state over to tests.
// The recorder is shared between threads under its Lock and sits behind an atomic pointer, so that
// GXSetCurrentGXThreadAlone can put a fresh one in its place.
GXRenderModeObj GXNtsc480IntDf      = { 0, 640, 480, 480, 40, 0, 640, 480, 1, 0, 0 };
GXRenderModeObj GXNtsc480ProgSoft   = { 2, 640, 480, 480, 40, 0, 640, 480, 0, 0, 0 };
GXRenderModeObj GXEurgb60Hz480IntDf = { 20, 640, 480, 480, 40, 0, 640, 480, 1, 0, 0 };

#include "gx/gx_recorder.h"

using namespace gxrec;

namespace
{
    // Never destroyed: threads may draw at exit.
    std::atomic<FRecorder*>& RecorderRoom()
    {
        // The initialiser runs once even when several threads arrive together, so the pointer is
        // never seen null or its state before ResetState.
        static std::atomic<FRecorder*> Room{ [] {
            FRecorder* const R = new FRecorder;
            ResetState(R->State);
            return R;
        }() };
        return Room;
    }
}

// Fetch the recorder anew in each call rather than keep the reference: after
// GXSetCurrentGXThreadAlone a kept one may name the recorder left behind.
gxrec::FRecorder& gxrec::Recorder()
{
    return *RecorderRoom().load(std::memory_order_acquire);
}

namespace
{
    // A draw still being recorded stays the last of the recorder's draws,
    // to be handed out once it ends.
    void KeepDrawInProgress(FRecorder& R, std::vector<FDrawRecord>& Taken)
    {
        // Expects R.Draws to have just been swapped into Taken. With three records taken and the
        // third still open, Taken keeps two and R.Draws starts again with that one.
        if (!R.bInDraw || Taken.empty())
            return;
        R.Draws.push_back(std::move(Taken.back()));
        Taken.pop_back();
    }

    // The draws as tests see them, each with its own copy of its state.
    std::vector<GXTestDraw> ForTests(std::vector<FDrawRecord>&& Records)
    {
        std::vector<GXTestDraw> Draws;
        Draws.reserve(Records.size());
        for (FDrawRecord& Record : Records)
        {
            GXTestDraw& Draw = Draws.emplace_back(Record.Primitive, Record.VtxFmt, *Record.State);
            // Takes the vertices out of the record, so the records passed in are spent afterwards.
            Draw.Vertices = std::move(Record.Vertices);
        }
        return Draws;
    }
}

void GXInvalidateVtxCache(void) { OSTraceCall("GXInvalidateVtxCache"); }
void GXInvalidateTexAll(void)
{
    OSTraceCall("GXInvalidateTexAll");
    gxrast::InvalidateAllTextures();
}

void GXSetViewport(float Left, float Top, float Width, float Height, float Near, float Far)
{
    Set([&](GXTestState& S) {
        // The order here fixes the meaning of Viewport's six places, which are filled by position.
        const float V[6] = { Left, Top, Width, Height, Near, Far };
        std::memcpy(S.Viewport, V, sizeof(V));
    });
}

void GXSetScissor(uint32_t Left, uint32_t Top, uint32_t Width, uint32_t Height)
{
    // Stored as given, even past the frame buffer's edges; ScissorOf in gx_frames.cpp does its own
    // limiting when it needs the rectangle.
    Set([&](GXTestState& S) { S.Scissor[0] = Left; S.Scissor[1] = Top; S.Scissor[2] = Width; S.Scissor[3] = Height; });
}

void GXSetCullMode(GXCullMode Mode) { Set([&](GXTestState& S) { S.CullMode = Mode; }); }

void GXSetZMode(GXBool bCompare, GXCompare Func, GXBool bUpdate)
{
    Set([&](GXTestState& S) { S.bZCompare = bCompare; S.ZFunc = Func; S.bZUpdate = bUpdate; });
}

void GXSetAlphaCompare(GXCompare Comp0, uint8_t Ref0, GXAlphaOp Op, GXCompare Comp1, uint8_t Ref1)
{
    Set([&](GXTestState& S) {
        S.AlphaComp0 = Comp0; S.AlphaRef0 = Ref0; S.AlphaComp1 = Comp1; S.AlphaRef1 = Ref1; S.AlphaOp = Op;
    });
}

void GXSetBlendMode(GXBlendMode Mode, GXBlendFactor Src, GXBlendFactor Dst, GXLogicOp Logic)
{
    Set([&](GXTestState& S) { S.BlendMode = Mode; S.BlendSrc = Src; S.BlendDst = Dst; S.BlendLogic = Logic; });
}
void GXSetColorUpdate(GXBool bUpdate) { Set([&](GXTestState& S) { S.bColorUpdate = bUpdate; }); }
void GXSetAlphaUpdate(GXBool bUpdate) { Set([&](GXTestState& S) { S.bAlphaUpdate = bUpdate; }); }
void GXSetNumChans(uint8_t Count)     { Set([&](GXTestState& S) { S.NumChans = Count; }); }

void GXSetChanCtrl(GXChannelID Chan, GXBool bLighting, GXColorSrc AmbSrc, GXColorSrc MatSrc, uint32_t LightMask,
                   GXDiffuseFn Diffuse, GXAttnFn Attn)
{
    // GX_COLORnAn sets both halves of channel n.
    int First, Last;
    switch (Chan)
    {
    case GX_COLOR0: case GX_ALPHA0: case GX_COLOR1: case GX_ALPHA1: First = Last = Chan; break;
    case GX_COLOR0A0: First = 0; Last = 1; break;
    case GX_COLOR1A1: First = 2; Last = 3; break;
    // Other channel ids return before Set, so the state stays as it was.
    default: return;
    }
    Set([&](GXTestState& S) {
        for (int i = First; i <= Last; i++)
            S.Chans[i] = GXTestChanCtrl{ bLighting, (uint32_t)AmbSrc, (uint32_t)MatSrc, LightMask & 0xff,
                                         (uint32_t)Diffuse, (uint32_t)Attn };
        // These two fields repeat entry 0 of Chans and must change along with it, hence only when
        // the range starts there.
        if (First == 0)
        {
            S.bChan0Lighting = bLighting;
            S.Chan0MatSrc = MatSrc;
        }
    });
}

void GXSetNumTexGens(uint8_t Count) { Set([&](GXTestState& S) { S.NumTexGens = Count; }); }

void GXSetTexCoordGen(GXTexCoordID Dst, GXTexGenType Func, GXTexGenSrc Src, uint32_t Matrix)
{
    // The plain form also resets what an earlier GXSetTexCoordGen2 chose for this coordinate: no
    // normalising, and the identity as post matrix.
    GXSetTexCoordGen2(Dst, Func, Src, Matrix, GX_FALSE, GX_PTIDENTITY);
}

void GXSetTexCoordGen2(GXTexCoordID Dst, GXTexGenType Func, GXTexGenSrc Src, uint32_t Matrix, GXBool bNormalize,
                       uint32_t PostMtx)
{
    // Dst indexes TexGens below, so a coordinate out of range is ignored rather than written past
    // the array.
    if (Dst >= GX_MAX_TEXCOORD)
        return;
    Set([&](GXTestState& S) {
        S.TexGens[Dst] = GXTestTexGen{ (uint32_t)Func, (uint32_t)Src, Matrix, bNormalize, PostMtx };
        // Coordinate 0 is held twice, in TexGens and in the TexGen0 fields; both are written in
        // one Set so that they agree.
        if (Dst == GX_TEXCOORD0)
        {
            S.TexGen0Func = Func;
            S.TexGen0Src = Src;
            S.TexGen0Mtx = Matrix;
        }
    });
}


void GXSetTevOrder(GXTevStageID Stage, GXTexCoordID Coord, GXTexMapID Map, GXChannelID Chan)
{
    if (Stage >= GX_MAX_TEVSTAGE)
        return;
    Set([&](GXTestState& S) {
        S.Tev[Stage].TexCoord = Coord;
        S.Tev[Stage].TexMap = Map;
        S.Tev[Stage].Channel = Chan;
    });
}

void GXLoadTexObj(const GXTexObj* Obj, GXTexMapID Map)
{
    if (!Obj || Map >= GX_MAX_TEXMAP)
        return;
    // The region callback runs outside the recorder: it may ask the texture object.
    GXTexRegionCallback Callback;
    {
        FRecorder& R = Recorder();
        std::lock_guard<std::mutex> Guard(R.Lock);
        // Copied under the lock because GXSetTexRegionCallback may change it from another thread;
        // the inner block then ends the guard before the call.
        Callback = R.State.TexRegion;
    }
    // Called with the lock released: std::mutex is not recursive, so a callback using a function
    // that locks the recorder, such as GXTestGetState, would otherwise hang. Without a callback
    // the region is null.
    const GXTexRegion* const Region = Callback ? Callback(Obj, Map) : nullptr;
    Set([&](GXTestState& S) {
        // The texture object is copied, so the caller may reuse its own; the region is kept as the
        // pointer the callback gave.
        S.TexMaps[Map] = *Obj;
        S.TexMapRegions[Map] = Region;
        if (Map == GX_TEXMAP0)
            S.TexMap0 = *Obj;
    });
}

// Slot of a matrix id counted in rows of three from First; -1 when it is none of Count.
static int MatrixSlot(uint32_t Id, uint32_t First, int Count)
{
    // The test against First comes first because the subtraction is unsigned and would wrap. With
    // First 30 and Count 10, id 36 is slot 2, 37 falls between matrices and gives -1, and 60 would
    // be slot 10, one too far, and gives -1.
    if (Id < First || (Id - First) % 3 != 0 || (int)((Id - First) / 3) >= Count)
        return -1;
    return (int)((Id - First) / 3);
}

void GXLoadTexMtxImm(const Mtx M, uint32_t Id, GXTexMtxType Type)
{
    // One id is looked up in both ranges, texture matrices and post matrices; an id found in
    // neither stores nothing.
    const int Slot = MatrixSlot(Id, GX_TEXMTX0, 10), PostSlot = MatrixSlot(Id, GX_PTTEXMTX0, 20);
    Set([&](GXTestState& S) {
        if (Slot >= 0)
        {
            // The size is taken from the type Mtx, since M is a pointer inside the function and
            // sizeof(M) would be the size of that pointer.
            std::memcpy(S.TexMtx[Slot], M, sizeof(Mtx));
            S.TexMtxType[Slot] = Type;
        }
        if (PostSlot >= 0)
            std::memcpy(S.PostTexMtx[PostSlot], M, sizeof(Mtx));
        if (Id == GX_TEXMTX0)
            std::memcpy(S.TexMtx0, M, sizeof(Mtx));
    });
}

void GXLoadPosMtxImm(const Mtx M, uint32_t Id)
{
    const int Slot = MatrixSlot(Id, GX_PNMTX0, 10);
    if (Slot < 0)
        return;
    Set([&](GXTestState& S) {
        std::memcpy(S.PosMtx[Slot], M, sizeof(Mtx));
        // PosMtx0 repeats slot 0 and must be kept equal to it.
        if (Id == GX_PNMTX0)
            std::memcpy(S.PosMtx0, M, sizeof(Mtx));
    });
}

void GXLoadNrmMtxImm(const Mtx M, uint32_t Id)
{
    // Normal matrices go by the same ids as position matrices, so one id names a pair that is
    // loaded by two calls.
    const int Slot = MatrixSlot(Id, GX_PNMTX0, 10);
    if (Slot < 0)
        return;
    Set([&](GXTestState& S) {
        // Only the left three columns of M are taken; the fourth, a translation, has no meaning
        // for normals and stays zero.
        std::memset(S.NrmMtx[Slot], 0, sizeof(Mtx));
        for (int Row = 0; Row < 3; Row++)
            for (int Col = 0; Col < 3; Col++)
                S.NrmMtx[Slot][Row][Col] = M[Row][Col];
    });
}

// Keeps the id itself, not the slot that MatrixSlot would make of it.
void GXSetCurrentMtx(uint32_t Id) { Set([&](GXTestState& S) { S.CurrentMtx = Id; }); }

void GXSetProjection(const Mtx44 M, GXProjectionType Type)
{
    Set([&](GXTestState& S) { std::memcpy(S.Projection, M, sizeof(Mtx44)); S.ProjectionType = Type; });
}

/*-----------------------------------------------------------------------------
    Drawing.
-----------------------------------------------------------------------------*/

void GXClearVtxDesc(void)
{
    Set([&](GXTestState& S) { std::memset(S.VtxDesc, 0, sizeof(S.VtxDesc)); });
}

void GXSetVtxDesc(GXAttr Attr, GXAttrType Type)
{
    if (Attr < GX_VA_MAX_ATTR)
        Set([&](GXTestState& S) { S.VtxDesc[Attr] = Type; });
}

void GXSetVtxAttrFmt(GXVtxFmt Fmt, GXAttr Attr, GXCompCnt Count, GXCompType Type, uint8_t Frac)
{
    if (Fmt < GX_MAX_VTXFMT && Attr < GX_VA_MAX_ATTR)
        Set([&](GXTestState& S) { S.VtxAttrFmt[Fmt][Attr] = GXTestVtxAttrFmt{ (uint32_t)Count, (uint32_t)Type, Frac }; });
}

void GXSetArray(GXAttr Attr, const void* Base, uint8_t Stride)
{
    // Only the address is kept, so the array has to stay in place until a GXDrawDone has finished
    // the draws that use it.
    if (Attr < GX_VA_MAX_ATTR)
        Set([&](GXTestState& S) { S.ArrayBase[Attr] = Base; S.ArrayStride[Attr] = Stride; });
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
    FFrameRecord Frame;
    Frame.Dest = Dest;
    Frame.bClear = bClear;
    // Empties the recorder's list in one step; KeepDrawInProgress must follow, as it returns an
    // open draw from the taken list to the recorder's.
    Frame.Draws.swap(R.Draws);
    R.Draws.reserve(Frame.Draws.size());    // the next frame's draws grow without moving
    KeepDrawInProgress(R, Frame.Draws);
    // The state at the moment of the copy, which may differ from the state each draw was made
    // with.
    Frame.State = R.State;
    R.Frames.push_back(std::move(Frame));
    // Beyond the limit the oldest frame goes, so a program whose frames are never taken does not
    // grow without end. FrameCount still includes the dropped ones.
    if (R.Frames.size() > GX_TEST_KEPT_FRAMES)
        R.Frames.pop_front();
    // Counted before QueueCopy, which puts the number in the file name: when the count goes from 0
    // to 1, the picture is frame_000001.png.
    R.FrameCount++;
    QueueCopy(R, bClear != 0);
}

namespace
{
    // The script's "gx fault" lines (os_script.h), each due once after the
    // main loop's start: a data-access fault raised in the next GXDrawDone
    // with the recorder's lock held, as a fault the program does not choose
    // strikes while the game draws.
    struct FScriptedFaults
    {
        std::mutex          Lock;
        uint32_t            Generation = 0;
        std::vector<OSTime> Due;
    };

    // The pointer is volatile so that the compiler cannot assume it is null and reshape the read
    // made through it.
    int* volatile GFaultAddress = nullptr;
    // Once a thread has the graphics alone (the crash monitor), none is raised.
    std::atomic<bool> GDrawingAlone{ false };

    // The sanitizers' checks stay out of the fault's way.
    __attribute__((noinline, no_sanitize("address", "thread", "undefined"))) int FaultOnPurpose()
    {
        // The read is volatile too, since GXDrawDone ignores the result and the load could
        // otherwise be dropped.
        return *(volatile int*)GFaultAddress;
    }

    // Answers true once for each due line and then forgets it. The guard ends on return, so
    // FaultOnPurpose runs without this lock held.
    bool ScriptedFaultDue()
    {
        if (GDrawingAlone.load())
            return false;
        static FScriptedFaults* const Faults = new FScriptedFaults;     // never destroyed: drawn at exit too
        std::lock_guard<std::mutex> Guard(Faults->Lock);
        const uint32_t Generation = OSScriptGeneration();
        // A new script generation replaces the whole list, including faults of the old script not
        // yet raised.
        if (Generation != Faults->Generation)
        {
            Faults->Generation = Generation;
            Faults->Due.clear();
            for (const OSScriptLine& Line : OSScriptLines("gx"))
                if (Line.Words.size() == 1 && Line.Words[0] == "fault")
                    Faults->Due.push_back(Line.At);
        }
        // The clock is read only for a script that has a fault to raise.
        if (Faults->Due.empty() || !OSScriptHasStart())
            return false;
        const OSTime Now = OSGetTime();
        // One fault a call: with Due holding 5 and 3 at time 4, the 3 is removed and the 5 waits.
        // If two are due, the second comes with the next GXDrawDone. Returning at once also avoids
        // walking on after the erase has shifted the list.
        for (size_t i = 0; i < Faults->Due.size(); i++)
            if (Faults->Due[i] <= Now)
            {
                Faults->Due.erase(Faults->Due.begin() + (std::ptrdiff_t)i);
                return true;
            }
        return false;
    }
}

void GXDrawDone(void)
{
    OSTraceCall("GXDrawDone");
    FRecorder& R = Recorder();
    std::lock_guard<std::mutex> Guard(R.Lock);
    // Comes before Materialise, so the fault strikes with the queued draws still waiting.
    if (ScriptedFaultDue())
        FaultOnPurpose();
    // Everything drawn so far is finished: textures, vertex arrays and lists
    // may change or go once this returns.
    Materialise(R);
    R.DrawDoneCount++;
}
void GXFlush(void)    { OSTraceCall("GXFlush"); }

GXDrawDoneCallback GXSetDrawDoneCallback(GXDrawDoneCallback Callback)
{
    FRecorder& R = Recorder();
    std::lock_guard<std::mutex> Guard(R.Lock);
    const GXDrawDoneCallback Old = R.DrawDone;
    // Read and replaced under one lock, so two threads setting callbacks each get the one they
    // really replaced.
    R.DrawDone = Callback;
    return Old;
}

std::vector<GXTestFrame> GXTestTakeFrames(void)
{
    FRecorder& R = Recorder();
    std::lock_guard<std::mutex> Guard(R.Lock);
    std::vector<GXTestFrame> Taken;
    Taken.reserve(R.Frames.size());
    for (FFrameRecord& Record : R.Frames)
    {
        GXTestFrame& Frame = Taken.emplace_back();
        Frame.Dest = Record.Dest;
        Frame.bClear = Record.bClear;
        Frame.Draws = ForTests(std::move(Record.Draws));
        Frame.State = Record.State;
    }
    // The loop moved the draws out, so the records left are hollow and must go. FrameCount is not
    // touched, and a second call returns just the frames copied since.
    R.Frames.clear();
    return Taken;
}

std::vector<GXTestDraw> GXTestTakeDraws(void)
{
    FRecorder& R = Recorder();
    std::lock_guard<std::mutex> Guard(R.Lock);
    std::vector<FDrawRecord> Taken;
    // These are the draws since the last display copy; earlier ones belong to their frames. The
    // raster queue is separate, so taking records does not stop them from being drawn.
    Taken.swap(R.Draws);
    KeepDrawInProgress(R, Taken);
    return ForTests(std::move(Taken));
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
    // The copy is made before the guard is released, so no setter holding the lock can change it
    // halfway.
    return R.State;
}

void GXTestReset(void)
{
    FRecorder& R = Recorder();
    std::lock_guard<std::mutex> Guard(R.Lock);
    // Returns state, records and pictures to the start, but leaves FrameCount, DrawDoneCount and
    // the draw-done callback as they are.
    R.State = GXTestState{};
    ResetState(R.State);
    R.Draws.clear();
    R.Frames.clear();
    R.LastDrawState.reset();
    R.TexCopies.clear();
    R.ListCalls.clear();
    R.Invalidated.clear();
    // An open draw is given up with its record; were the flag left set, KeepDrawInProgress would
    // take a later draw for one still in progress.
    R.bInDraw = false;
    R.RasterVertices.clear();
    // Waiting jobs are dropped undrawn, otherwise the next Materialise would paint them into the
    // frame buffer just reset.
    DropQueue(R);
    gxrast::ResetEfb(R.Efb);
    R.LastCopy = GXTestBuffer{};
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
    // Lines out per line in: 240 to 480 gives 2. A height of zero gives 1 instead of a division by
    // zero.
    return EfbHeight ? (float)XfbHeight / (float)EfbHeight : 1.0f;
}

// The answer is the number of lines the display copy writes.
uint32_t GXSetDispCopyYScale(float Scale)
{
    uint32_t Lines = 0;
    Set([&](GXTestState& S) {
        S.CopyYScale = Scale;
        // Uses the source height set by GXSetDispCopySrc, or 480 while that is zero. Rounding to
        // nearest absorbs float error, so 448 lines scaled by 480/448 give 480; 480 lines scaled
        // by 3 would be 1440 and are held to 1024. CopyYScale itself is kept unlimited.
        Lines = (uint32_t)std::lround(std::clamp((S.CopySrc[3] ? S.CopySrc[3] : 480) * Scale, 0.f, 1024.f));
    });
    return Lines;
}

void GXSetCopyFilter(GXBool bAntiAlias, const uint8_t SamplePattern[12][2], GXBool bVertFilter,
                     const uint8_t VertFilter[7])
{
    Set([&](GXTestState& S) {
        S.bCopyAntiAlias = bAntiAlias;
        S.bCopyVertFilter = bVertFilter;
        // A null pattern or filter leaves the one stored before, while the two switches above are
        // set regardless.
        if (SamplePattern)
            std::memcpy(S.CopySamplePattern, SamplePattern, sizeof(S.CopySamplePattern));
        if (VertFilter)
            std::memcpy(S.CopyVertFilter, VertFilter, sizeof(S.CopyVertFilter));
    });
}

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
    // Swaps in one atomic step and returns the thread set before, null on the first call.
    return GGXThread.exchange(OSGetCurrentThread());
}

OSThread* GXSetCurrentGXThreadAlone(void)
{
    // Long enough for a thread that still runs to finish what it does
    // under a lock, however slow the host.
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
    // Set before anything is taken over, so that the calling thread's own GXDrawDone cannot run
    // into a scripted fault.
    GDrawingAlone.store(true);
    // The three takeovers share one point in time, so their waits do not add up. Draws, kept
    // frames and queued jobs are not carried into the fresh recorder.
    TakeRoom(RecorderRoom(), Deadline, [](FRecorder& Old, FRecorder& Fresh) {
        // The reset state; the frames go on being counted and written.
        ResetState(Fresh.State);
        Fresh.Fifo = Old.Fifo;
        // Must point at the copy inside Fresh; Old's pointer would tie the new state to the
        // recorder left behind.
        Fresh.State.Fifo = &Fresh.Fifo;
        Fresh.FrameCount = Old.FrameCount;
        Fresh.DrawDoneCount = Old.DrawDoneCount;
        // Carried together with FramesWritten: with the setting alone missing, FrameFileWanted
        // would see a changed setting and count again from zero, also retrying a folder that had
        // already failed.
        Fresh.FramesSetting = Old.FramesSetting;
        Fresh.FramesWritten = Old.FramesWritten;
    });
    TakeTextureCache(Deadline);
    // Also sets rasterising to one thread, so later drawing does not wait for band threads that a
    // stopped thread may hold.
    TakeFrameWriter(Deadline);
    return GXSetCurrentGXThread();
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
    // Kept in the state, where GXLoadTexObj reads it under the same lock; textures already loaded
    // keep the region they were given.
    R.State.TexRegion = Callback;
    return Old;
}

void GXSetPixelFmt(GXPixelFmt Format, GXZFmt16 ZFormat)
{
    Set([&](GXTestState& S) { S.PixelFmt = Format; S.ZFormat = ZFormat; });
}

void GXSetDispCopyGamma(GXGamma Gamma)
{
    Set([&](GXTestState& S) { S.Gamma = Gamma; });
}

void GXSetViewportJitter(float Left, float Top, float Width, float Height, float Near, float Far, uint32_t)
{
    // The last argument plays no part: the viewport is the same for either field.
    GXSetViewport(Left, Top, Width, Height, Near, Far);
}
