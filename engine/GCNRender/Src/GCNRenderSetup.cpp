/*=============================================================================
    GCNRenderSetup.cpp: the video mode, the external frame buffer and the
    cinematics region, the GPU's bring-up, the retrace callback, the
    texture-cache regions and the three transient GPU buffers.
=============================================================================*/
#include "GCNRenderPrivate.h"
#include "GCNTexRegions.h"

GXRenderModeObj GXPal574IntDfScale =
{
    VI_TVMODE_PAL_INT, 640, 480, 574, 40, 0, 640, 574, VI_XFBMODE_DF, 0, 0,
    { { 6, 6 }, { 6, 6 }, { 6, 6 }, { 6, 6 }, { 6, 6 }, { 6, 6 },
      { 6, 6 }, { 6, 6 }, { 6, 6 }, { 6, 6 }, { 6, 6 }, { 6, 6 } },
    { 8, 8, 10, 12, 10, 8, 8 },
};

GXRenderModeObj* GRenderMode = nullptr;
BYTE*      GFrameBuffer1 = nullptr;
BYTE*      GCurrentBuffer = nullptr;
void*      GDefaultFifo = nullptr;
GXFifoObj* GDefaultFifoObj = nullptr;
BYTE*      GPostEffectBuffers = nullptr;
BYTE*      vertexSpace = nullptr;
DWORD      currentIndex = 0;
BYTE*      retPosForDL = nullptr;
BYTE*      DLCopySpace = nullptr;
DWORD      currentIndexDLCopy = 0;
GXTexRegion  GCN32bTexRegion[8];
GXTexRegion  GCNTexRegion[8];
GCNTexture*  currentAssigned32bTex[8];
GCNTexture*  currentAssignedTex[8];
INT          roundRobinIndex32bTex = 0, roundRobinIndexTex = 0;
GXTexRegion* lastAssignedRegion = nullptr;
FGCNRenderInterface* GCNRenderInterface = nullptr;
INT g_bIsRIInitialised = 0;

// The GPU reads every buffer it is given from a 32-byte boundary.
static constexpr INT GPU_ALIGN = 32;
static constexpr DWORD FIFO_SIZE = 0x40000;

// The cinematics region holds the loading screen's pictures (or the
// post-effect buffers), the vertex and display-list copy spaces, and 2 KiB of
// slack; this host's allocator keeps a 4.5 KiB size-class table at the start
// of the block, so 6 KiB more let the three buffers fit in it.
static constexpr DWORD CINE_SLACK = 0x800 + 0x1800;

static DWORD RoundUp32(DWORD Value) { return (Value + 31) & ~31u; }

// The loading screen's two pictures (320 x 240 and 640 x 480, 32-bit).
static DWORD PictureBuffersSize()
{
    return GXGetTexBufferSize(320, 240, GX_TF_RGBA8, GX_FALSE, 0) + GXGetTexBufferSize(640, 480, GX_TF_RGBA8, GX_FALSE, 0);
}

/*-----------------------------------------------------------------------------
    Render mode and frame buffers.
-----------------------------------------------------------------------------*/

static GXRenderModeObj* ChooseRenderMode()
{
    const UBOOL bProgressive = SCGetProgressiveMode() && VIGetDTVStatus();
    switch (VIGetTvFormat())
    {
    case VI_NTSC:
        return bProgressive ? &GXNtsc480ProgSoft : &GXNtsc480IntDf;
    case VI_PAL:
    case VI_EURGB60:
        if (!SCGetEuRgb60Mode())
            return &GXPal574IntDfScale;
        return bProgressive ? &GXEurgb60Hz480ProgSoft : &GXEurgb60Hz480IntDf;
    case VI_MPAL:
        return &GXMpal480IntDf;
    default:
        OSPanic("GCNRender", 543, "RMInit: invalid TV format\n");
        return nullptr;
    }
}

static DWORD FrameBufferSize(const GXRenderModeObj& Mode)
{
    return ((Mode.fbWidth + 15u) & ~15u) * Mode.xfbHeight * 2;
}

void GCNRenderPreInitFB()
{
    GRenderMode = ChooseRenderMode();
    GFrameBuffer1 = GCurrentBuffer = Align((BYTE*)OSGetArenaLo(), GPU_ALIGN);
    GCineBuffer = Align(GFrameBuffer1 + FrameBufferSize(*GRenderMode), GPU_ALIGN);
    trcSetRenderObject(GRenderMode, (char*)GFrameBuffer1);
    g_iMemoryForCineSize = (INT)(PictureBuffersSize() + VERTEX_SPACE_SIZE + DLCOPY_SPACE + CINE_SLACK);
    GPostEffectBuffers = vertexSpace = DLCopySpace = nullptr;
    OSSetArenaLo(Align(GCineBuffer + g_iMemoryForCineSize, GPU_ALIGN));
}

void GCNRenderPreInitRM()
{
    OSTraceCall("GCNRenderPreInitRM");
    trcSetRenderObject(GRenderMode, nullptr);
    VIConfigure(GRenderMode);
}

/*-----------------------------------------------------------------------------
    The GPU's bring-up.
-----------------------------------------------------------------------------*/

static void SetUpFrameCopy(const GXRenderModeObj& Mode)
{
    GXSetViewport(0.f, 0.f, Mode.fbWidth, Mode.efbHeight, 0.f, 1.f);
    GXSetScissor(0, 0, Mode.fbWidth, Mode.efbHeight);
    GXSetDispCopySrc(0, 0, Mode.fbWidth, Mode.efbHeight);
    GXSetDispCopyDst(Mode.fbWidth, Mode.xfbHeight);
    GXSetDispCopyYScale((FLOAT)Mode.xfbHeight / (FLOAT)Mode.efbHeight);
    GXSetCopyFilter(Mode.aa, Mode.sample_pattern, GX_TRUE, Mode.vfilter);
    // Without anti-aliasing the frame buffer keeps a destination alpha channel.
    GXSetPixelFmt(Mode.aa ? GX_PF_RGB565_Z16 : GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
}

// Texture memory in sixteen 32 KiB even/odd pairs: 32-bit textures use even
// 0x00000-0x3FFFF and odd 0x80000-0xBFFFF, the others even 0x40000-0x7FFFF
// and odd 0xC0000-0xFFFFF.
static void SetUpTextureRegions()
{
    for (INT i = 0; i < 8; i++)
    {
        GXInitTexCacheRegion(&GCN32bTexRegion[i], GX_TRUE, i * 0x8000, GX_TEXCACHE_32K, 0x80000 + i * 0x8000,
                             GX_TEXCACHE_32K);
        currentAssigned32bTex[i] = nullptr;
    }
    for (INT i = 0; i < 8; i++)
    {
        GXInitTexCacheRegion(&GCNTexRegion[i], GX_FALSE, 0x40000 + i * 0x8000, GX_TEXCACHE_32K, 0xC0000 + i * 0x8000,
                             GX_TEXCACHE_32K);
        currentAssignedTex[i] = nullptr;
    }
}

void GCNRenderPreInitGX()
{
    OSTraceCall("GCNRenderPreInitGX");
    GDefaultFifo = OSAllocFromHeap(__OSCurrHeap, FIFO_SIZE);
    GDefaultFifoObj = GXInit(GDefaultFifo, FIFO_SIZE);
    SetUpFrameCopy(*GRenderMode);
    GCNCopyDisplay(GCurrentBuffer);
    GXSetDispCopyGamma(GX_GM_1_0);
    VISetNextFrameBuffer(GFrameBuffer1);
    GCurrentBuffer = GFrameBuffer1;
    trcSetRenderObject(GRenderMode, (char*)GFrameBuffer1);
    VIFlush();
    VIWaitForRetrace();
    if (GRenderMode->viTVmode & 1)      // a non-interlaced mode shows both fields of the first copy
        VIWaitForRetrace();
    VISetPostRetraceCallback(&VIPostCallback);
    SetUpTextureRegions();
    WiiDefaultTexRegionCallback = GXSetTexRegionCallback(&GCNTexRegionCallback);
    GCNGameTexRegionCallback = &GCNTexRegionCallback;
    GXSetChanMatColor(GX_COLOR0A0, GXColor{ 255, 255, 255, 255 });
}

/*-----------------------------------------------------------------------------
    The retrace and the texture-cache regions.
-----------------------------------------------------------------------------*/

void VIPostCallback(uint32_t retraceCount)
{
    if (!g_bIsRIInitialised || !GCNRenderInterface || !GCNRenderInterface->LockedViewport)
        return;
    if (GEngineHooks.IsLoading && GEngineHooks.IsLoading())
        return;
    UGCNClient* const Client = Cast<UGCNClient>(GCNRenderInterface->LockedViewport->GetOuter());
    if (Client && Client->InputManager)
        Client->InputManager->PadsUpdate();
}

GXTexRegion* GCNTexRegionCallback(const GXTexObj* TexObj, GXTexMapID Map)
{
    GCNTexture* const Record = (GCNTexture*)GXGetTexObjUserData(TexObj);
    const UBOOL b32 = GXGetTexObjFmt(TexObj) == GX_TF_RGBA8;
    GXTexRegion* const Regions = b32 ? GCN32bTexRegion : GCNTexRegion;
    GCNTexture** const Owners = b32 ? currentAssigned32bTex : currentAssignedTex;
    INT& RoundRobin = b32 ? roundRobinIndex32bTex : roundRobinIndexTex;
    // A texture loaded without its record has no region of its own to keep.
    if (Record && Record->assignedCacheSlot < 8 && Owners[Record->assignedCacheSlot] == Record)
        return lastAssignedRegion = &Regions[Record->assignedCacheSlot];
    RoundRobin = (RoundRobin + 1) % 8;
    Owners[RoundRobin] = Record;
    if (Record)
        Record->assignedCacheSlot = (DWORD)RoundRobin;
    return lastAssignedRegion = &Regions[RoundRobin];
}

/*-----------------------------------------------------------------------------
    The per-frame reservations.
-----------------------------------------------------------------------------*/

BYTE* getVertexSpaceForDL(DWORD Size)
{
    if (retPosForDL)
        return retPosForDL;
    const DWORD Cur = currentIndex;
    if (!vertexSpace || (QWORD)Cur + Size > VERTEX_SPACE_SIZE)
    {
        OSReport("!!! Warning : VERTEX_SPACE_SIZE too small !!!\n");
        return nullptr;
    }
    currentIndex = RoundUp32(Cur + Size);
    retPosForDL = Align(vertexSpace + Cur, GPU_ALIGN);
    return retPosForDL;
}

BYTE* getDLCopySpace(DWORD Size)
{
    if (!DLCopySpace || Size > DLCOPY_SPACE)
    {
        // No buffer, or a request the whole ring cannot hold: nothing to hand out.
        OSReport("!!! Warning : DLCOPY_SPACE too small !!!\n");
        return nullptr;
    }
    if ((QWORD)currentIndexDLCopy + Size > DLCOPY_SPACE)
    {
        OSReport("!!! Warning : DLCOPY_SPACE too small !!!\n");
        GXDrawDone();
        currentIndexDLCopy = 0;
    }
    const DWORD Cur = currentIndexDLCopy;
    currentIndexDLCopy = RoundUp32(Cur + Size);
    return Align(DLCopySpace + Cur, GPU_ALIGN);
}

/*-----------------------------------------------------------------------------
    Releasing and restoring the buffers around a loading screen.
-----------------------------------------------------------------------------*/

void GCNRemoveGXBuffers()
{
    if (!DLCopySpace)
        return;
    GMalloc->Free(DLCopySpace);
    GMalloc->Free(GPostEffectBuffers);
    GMalloc->Free(vertexSpace);
    DLCopySpace = GPostEffectBuffers = vertexSpace = nullptr;
    GCurrentBuffer = GFrameBuffer1;
    trcSetRenderObject(GRenderMode, (char*)GFrameBuffer1);
}

static BYTE* AllocGXBuffer(DWORD Size)
{
    BYTE* const Buffer = (BYTE*)GMalloc->Malloc(Size, "GXBuffers", nullptr);
    if (!Buffer)
        appMallocFailureMessage(Size, "GXBuffers", "Malloc");
    return Buffer;
}

void GCNRestoreGXBuffers()
{
    if (DLCopySpace)
        return;                         // already there: a second restore would lose them
    const DWORD PostEffectSize = RoundUp32(PictureBuffersSize());
    GMalloc->PushMemblock(SMemBlock::CineMem);
    GMalloc->PushAlignment(GPU_ALIGN);
    GPostEffectBuffers = AllocGXBuffer(PostEffectSize);
    vertexSpace = AllocGXBuffer(VERTEX_SPACE_SIZE);
    DLCopySpace = AllocGXBuffer(DLCOPY_SPACE);
    GMalloc->PopAlignment();
    GMalloc->PopMemblock();
    // Either all three buffers or none: nothing draws through a missing one.
    if (!GPostEffectBuffers || !vertexSpace || !DLCopySpace)
    {
        for (BYTE** Buffer : { &GPostEffectBuffers, &vertexSpace, &DLCopySpace })
        {
            if (*Buffer)
                GMalloc->Free(*Buffer);
            *Buffer = nullptr;
        }
        return;
    }
    if (GCNRenderInterface && GCNRenderInterface->PostEffectManager)
        GCNRenderInterface->PostEffectManager->Init();
}
