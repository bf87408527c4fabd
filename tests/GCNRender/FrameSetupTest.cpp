#include "GCNRenderFixture.h"
#include "GCNTexRegions.h"

#include <string>

// The mode follows the TV format and the settings; the frame buffer is
// fbWidth x xfbHeight x 2 bytes and the cinematics region follows it.
TEST_F(GCNRenderTest, TheRenderModeAndTheFrameBufferFollowTheTvFormat)
{
    struct FCase
    {
        uint32_t Format;
        uint8_t Progressive, DTV, EuRgb60;
        const GXRenderModeObj* Mode;
        DWORD FrameBytes;
    };
    const FCase Cases[] = {
        { VI_NTSC, 1, 0, 0, &GXNtsc480IntDf, 614400 },          // no component cable: interlaced
        { VI_NTSC, 1, 1, 0, &GXNtsc480ProgSoft, 614400 },
        { VI_PAL, 1, 1, 0, &GXPal574IntDfScale, 734720 },       // 50 Hz never progressive
        { VI_PAL, 1, 1, 1, &GXEurgb60Hz480ProgSoft, 614400 },
        { VI_EURGB60, 0, 1, 1, &GXEurgb60Hz480IntDf, 614400 },
        { VI_MPAL, 1, 1, 0, &GXMpal480IntDf, 614400 },
    };
    for (const FCase& C : Cases)
    {
        VITestSetTvFormat(C.Format, C.DTV);
        SCTestSetVideoModes(C.Progressive, C.EuRgb60);
        OSArenaPushForTest();
        BYTE* const Low = (BYTE*)OSGetArenaLo();
        GCNRenderPreInitFB();
        EXPECT_EQ(GRenderMode, C.Mode) << C.Format;
        EXPECT_EQ(GFrameBuffer1, Align(Low, 32));
        EXPECT_EQ(GCurrentBuffer, GFrameBuffer1);
        EXPECT_EQ(GCineBuffer, Align(GFrameBuffer1 + C.FrameBytes, 32)) << C.Format;
        // The pictures, the two spaces, 2 KiB of slack and 6 KiB for the allocator's table.
        EXPECT_EQ(g_iMemoryForCineSize, 2848768 + 0x1800);
        EXPECT_EQ((BYTE*)OSGetArenaLo(), Align(GCineBuffer + g_iMemoryForCineSize, 32));
        OSArenaPopForTest();
    }
    // The PAL mode copies its 480 lines to 574.
    EXPECT_EQ(GXPal574IntDfScale.efbHeight, 480);
    EXPECT_EQ(GXPal574IntDfScale.viHeight, 574);
}

TEST_F(GCNRenderTest, AnUnknownTvFormatHaltsTheProgram)
{
    VITestSetTvFormat(VI_DEBUG, 0);
    try
    {
        GCNRenderPreInitFB();
        ADD_FAILURE() << "no panic";
    }
    catch (const platform::Exit& Exit)
    {
        EXPECT_EQ(Exit.Kind, platform::EXIT_Panic);
        EXPECT_EQ(Exit.Code, 543);
        EXPECT_STREQ(Exit.File, "GCNRender");
        EXPECT_NE(std::string(Exit.Text).find("RMInit: invalid TV format"), std::string::npos);
    }
}

TEST_F(GCNRenderTest, TheGpuComesUpWithTheModesCopyAndTheTextureRegions)
{
    // A non-interlaced mode shows both fields of the first copy.
    GXRenderModeObj NonInterlaced = GXNtsc480ProgSoft;
    NonInterlaced.viTVmode = 1;
    GRenderMode = &NonInterlaced;
    GCNRenderPreInitGX();
    const GXTestState S = GXTestGetState();
    ASSERT_NE(S.Fifo, nullptr);
    EXPECT_EQ(S.Fifo->Size, 0x40000u);
    EXPECT_EQ(S.Viewport[2], 640.f);
    EXPECT_EQ(S.Viewport[3], 480.f);
    EXPECT_EQ(S.CopyDst[1], 480);
    EXPECT_EQ(S.CopyYScale, 1.f);
    EXPECT_EQ(S.PixelFmt, (uint32_t)GX_PF_RGBA6_Z24);
    EXPECT_EQ(S.TexRegion, &GCNTexRegionCallback);
    EXPECT_EQ(GCNGameTexRegionCallback, &GCNTexRegionCallback);
    EXPECT_EQ(S.MatColors[0].r, 255);
    EXPECT_EQ(S.MatColors[0].a, 255);
    EXPECT_EQ(GCN32bTexRegion[7].TmemEven, 0x38000u);
    EXPECT_EQ(GCN32bTexRegion[7].TmemOdd, 0xB8000u);
    EXPECT_EQ(GCNTexRegion[0].TmemEven, 0x40000u);
    EXPECT_EQ(GCNTexRegion[7].TmemOdd, 0xF8000u);
    // The first copy is shown, for two fields.
    const std::vector<GXTestFrame> Frames = GXTestTakeFrames();
    ASSERT_EQ(Frames.size(), 1u);
    EXPECT_EQ(Frames[0].Dest, GFrameBuffer1);
    const std::vector<VITestRetrace> Retraces = VITestTakeRetraces();
    ASSERT_EQ(Retraces.size(), 2u);
    EXPECT_EQ(Retraces[0].FrameBuffer, GFrameBuffer1);

    GRenderMode = &GXNtsc480IntDf;
    GCNRenderPreInitGX();
    EXPECT_EQ(VITestTakeRetraces().size(), 1u);
    GXSetTexRegionCallback(nullptr);
}

/*-----------------------------------------------------------------------------
    Vertex and display-list copy spaces.
-----------------------------------------------------------------------------*/

TEST_F(GCNRenderTest, TheVertexSpaceServesOneScratchAreaAFrameUpToItsEnd)
{
    GiveBuffers();
    BYTE* const First = getVertexSpaceForDL(100);
    EXPECT_EQ(First, vertexSpace);
    EXPECT_EQ(getVertexSpaceForDL(5000), First);       // the same area, whatever is asked
    EXPECT_EQ(currentIndex, 128u);

    // A request ending exactly at the end fits; one byte more does not.
    currentIndex = 0x100;
    retPosForDL = nullptr;
    EXPECT_EQ(getVertexSpaceForDL(VERTEX_SPACE_SIZE - 0x100), vertexSpace + 0x100);
    retPosForDL = nullptr;
    currentIndex = 0x100;
    FReportCapture Reports;
    EXPECT_EQ(getVertexSpaceForDL(VERTEX_SPACE_SIZE - 0x100 + 1), nullptr);
    EXPECT_EQ(Reports.Text(), "!!! Warning : VERTEX_SPACE_SIZE too small !!!\n");
    EXPECT_EQ(currentIndex, 0x100u);
}

TEST_F(GCNRenderTest, TheCopySpaceWaitsForTheGpuAndStartsAgainWhenFull)
{
    GiveBuffers();
    EXPECT_EQ(getDLCopySpace(40), DLCopySpace);
    EXPECT_EQ(getDLCopySpace(8), DLCopySpace + 64);
    currentIndexDLCopy = DLCOPY_SPACE - 32;
    const uint64_t DrawDones = GXTestDrawDoneCount();
    FReportCapture Reports;
    EXPECT_EQ(getDLCopySpace(33), DLCopySpace);
    EXPECT_EQ(Reports.Text(), "!!! Warning : DLCOPY_SPACE too small !!!\n");
    EXPECT_EQ(GXTestDrawDoneCount(), DrawDones + 1);
    EXPECT_EQ(currentIndexDLCopy, 64u);
    // More than the whole ring is refused, not written past its end.
    EXPECT_EQ(getDLCopySpace(DLCOPY_SPACE + 1), nullptr);
}

/*-----------------------------------------------------------------------------
    Texture-cache regions.
-----------------------------------------------------------------------------*/

TEST_F(GCNRenderTest, TexturesTakeTheRegionsInTurnAndKeepTheirsWhileTheyOwnIt)
{
    GXSetTexRegionCallback(&GCNTexRegionCallback);
    for (INT i = 0; i < 8; i++)
        currentAssignedTex[i] = currentAssigned32bTex[i] = nullptr;
    roundRobinIndexTex = roundRobinIndex32bTex = 0;
    GCNTexture Textures[9];
    for (GCNTexture& T : Textures)
    {
        T.assignedCacheSlot = GCN_NO_CACHE_SLOT;
        GXInitTexObj(&T.texObj, nullptr, 64, 64, GX_TF_CMPR, GX_REPEAT, GX_REPEAT, GX_FALSE);
        GXInitTexObjUserData(&T.texObj, &T);
    }
    for (GCNTexture& T : Textures)
        GXLoadTexObj(&T.texObj, GX_TEXMAP1);
    EXPECT_EQ(Textures[0].assignedCacheSlot, 1u);
    EXPECT_EQ(Textures[7].assignedCacheSlot, 0u);
    EXPECT_EQ(Textures[8].assignedCacheSlot, 1u);
    EXPECT_EQ(GXTestGetState().TexMapRegions[1], &GCNTexRegion[1]);
    // The ninth took the first's region: the first gets the next one.
    GXLoadTexObj(&Textures[0].texObj, GX_TEXMAP0);
    EXPECT_EQ(Textures[0].assignedCacheSlot, 2u);
    EXPECT_EQ(lastAssignedRegion, &GCNTexRegion[2]);
    // Still the owner: the same region again, the turn unmoved.
    GXLoadTexObj(&Textures[8].texObj, GX_TEXMAP0);
    EXPECT_EQ(lastAssignedRegion, &GCNTexRegion[1]);
    EXPECT_EQ(roundRobinIndexTex, 2);

    // A 32-bit texture goes to the other set.
    GCNTexture Rgba = { 0, GCN_NO_CACHE_SLOT, {} };
    GXInitTexObj(&Rgba.texObj, nullptr, 64, 64, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, GX_FALSE);
    GXInitTexObjUserData(&Rgba.texObj, &Rgba);
    GXLoadTexObj(&Rgba.texObj, GX_TEXMAP0);
    EXPECT_EQ(lastAssignedRegion, &GCN32bTexRegion[1]);
    GXSetTexRegionCallback(nullptr);
}

/*-----------------------------------------------------------------------------
    The buffers around a loading screen.
-----------------------------------------------------------------------------*/

TEST_F(GCNRenderTest, TheBuffersAreMadeInTheCinematicsBlockAndFreedAroundALoadingScreen)
{
    FConsoleMemory Memory;
    vertexSpace = DLCopySpace = GPostEffectBuffers = nullptr;
    GCNRemoveGXBuffers();                   // before the first restore: nothing
    EXPECT_EQ(DLCopySpace, nullptr);

    GCNRestoreGXBuffers();
    const BYTE* const RegionEnd = GCineBuffer + g_iMemoryForCineSize;
    for (BYTE* Buffer : { GPostEffectBuffers, vertexSpace, DLCopySpace })
    {
        ASSERT_NE(Buffer, nullptr);
        EXPECT_GE(Buffer, GCineBuffer);
        EXPECT_LE(Buffer, RegionEnd);
        EXPECT_EQ((PTRINT)Buffer % 32, 0);
    }
    EXPECT_LE(DLCopySpace + DLCOPY_SPACE, RegionEnd);
    EXPECT_LE(vertexSpace + VERTEX_SPACE_SIZE, RegionEnd);

    GCNRemoveGXBuffers();
    EXPECT_EQ(GPostEffectBuffers, nullptr);
    EXPECT_EQ(vertexSpace, nullptr);
    EXPECT_EQ(DLCopySpace, nullptr);
    // The loading screen gets the whole block meanwhile, and gives it back.
    GMalloc->PushMemblock(SMemBlock::CineMem);
    void* const Picture = GMalloc->Malloc(2000000, "Loading", nullptr);
    GMalloc->PopMemblock();
    EXPECT_NE(Picture, nullptr);
    GMalloc->Free(Picture);
    GCNRestoreGXBuffers();
    EXPECT_NE(DLCopySpace, nullptr);
    GCNRemoveGXBuffers();
}

TEST_F(GCNRenderTest, AFailedBufferAllocationLeavesNoBufferToDrawThrough)
{
    FConsoleMemory Memory;
    vertexSpace = DLCopySpace = GPostEffectBuffers = nullptr;
    // The loading screen still holds most of the block.
    GMalloc->PushMemblock(SMemBlock::CineMem);
    void* const Held = GMalloc->Malloc(2000000, "Loading", nullptr);
    GMalloc->PopMemblock();
    ASSERT_NE(Held, nullptr);
    FReportCapture Reports;
    GCNRestoreGXBuffers();
    EXPECT_NE(Reports.Text().find("GXBuffers"), std::string::npos) << Reports.Text();
    EXPECT_EQ(GPostEffectBuffers, nullptr);
    EXPECT_EQ(vertexSpace, nullptr);
    EXPECT_EQ(DLCopySpace, nullptr);
    EXPECT_EQ(getVertexSpaceForDL(64), nullptr);
    GMalloc->Free(Held);
}
