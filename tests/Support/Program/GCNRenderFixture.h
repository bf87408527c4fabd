// The GPU render device's test set-up: the GPU's recorder and the video
// output reset, retraces that do not wait, a frame buffer, vertex and copy
// spaces of the test's own, and one console client with two viewports of
// 320 x 480 side by side. The render device's tests and the user
// interface's pictures draw through it.
#pragma once

#include <gtest/gtest.h>
#include <vector>

#include "ProgramMemory.h"
#include "ErrorTrap.h"
#include "FreshProcess.h"
#include "GCNRender.h"
#include "GCNViewport.h"
#include "GCTex.h"
#include "trcDisc.h"
#include "gx/gx_test.h"
#include "os/os_exit.h"
#include "sc/sc_test.h"
#include "vi/vi_test.h"

// The globals of the frame set-up, put back when the test ends.
struct FSavedRenderSetup
{
    GXRenderModeObj* Mode = GRenderMode;
    BYTE* FrameBuffer = GFrameBuffer1;
    BYTE* Current = GCurrentBuffer;
    BYTE* Cine = GCineBuffer;
    INT CineSize = g_iMemoryForCineSize;
    BYTE* Vertex = vertexSpace;
    BYTE* Copy = DLCopySpace;
    BYTE* PostEffect = GPostEffectBuffers;
    FGCNRenderInterface* Interface = GCNRenderInterface;

    ~FSavedRenderSetup()
    {
        GRenderMode = Mode;
        GFrameBuffer1 = FrameBuffer;
        GCurrentBuffer = Current;
        GCineBuffer = Cine;
        g_iMemoryForCineSize = CineSize;
        vertexSpace = Vertex;
        DLCopySpace = Copy;
        GPostEffectBuffers = PostEffect;
        GCNRenderInterface = Interface;
        currentIndex = currentIndexDLCopy = 0;
        retPosForDL = nullptr;
        VITestSetTvFormat(VI_NTSC, 0);
        SCTestSetVideoModes(0, 0);
    }
};

// The console's client with two viewports, made once per test program.
struct FRenderViewports
{
    UGCNClient*   Client = nullptr;
    UGCNViewport* Viewports[2] = {};

    static FRenderViewports& Get()
    {
        static FRenderViewports World = [] {
            if (!UObject::GetInitialized())
                StartObjectSystem();
            FRenderViewports Made;
            Made.Client = ConstructObject<UGCNClient>(UGCNClient::StaticClass());
            for (INT i = 0; i < 2; i++)
            {
                UGCNViewport* const Viewport = ConstructObject<UGCNViewport>(UGCNViewport::StaticClass(), Made.Client);
                Viewport->ViewportIndex = i;
                Viewport->OffX = 320 * i;
                Viewport->OffY = 0;
                Viewport->SizeX = 320;
                Viewport->SizeY = 480;
                Viewport->FOVRatioXY = 1.f;
                Made.Viewports[i] = Viewport;
            }
            return Made;
        }();
        return World;
    }
};

// A 4 x 4 RGBA8 texture of the test's own texels (already in the GPU's
// layout), wrapping in U and clamped in V unless the test says otherwise.
class FTestTexture : public FTexture
{
public:
    std::vector<BYTE> Texels = std::vector<BYTE>(4 * 4 * 4, 0x80);
    INT Revision = 1;
    ETextureFormat Format = TEXF_RGBA8;
    ETexClampMode UClamp = TC_Wrap, VClamp = TC_Clamp;
    QWORD GetCacheId() override { return 0x200; }
    INT GetRevision() override { return Revision; }
    INT GetWidth() override { return 4; }
    INT GetHeight() override { return 4; }
    INT GetFirstMip() override { return 0; }
    INT GetNumMips() override { return 1; }
    ETextureFormat GetFormat() override { return Format; }
    void* GetRawTextureData(INT) override { return Texels.data(); }
    ETexClampMode GetUClamp() override { return UClamp; }
    ETexClampMode GetVClamp() override { return VClamp; }
    void GetTextureData(INT, void*, INT, ETextureFormat, INT) override {}
    void UnloadRawTextureData(INT) override {}
    UTexture* GetUTexture() override { return nullptr; }
};

// A 4 x 4 texture tiled by the engine from linear texels.
inline void Tiled(FTestTexture& Texture, const std::vector<BYTE>& Linear)
{
    Texture.Texels.assign(GCTex::ComputeNeededSizeForDolphinFormat(32, 4, 4, 1), 0);
    GCTex::ConvertImageToDolphinFormat2(Texture.Texels.data(), 32, (BYTE*)Linear.data(), (INT)Linear.size(), 4, 4);
    Texture.UClamp = TC_Clamp;
}

class GCNRenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GXTestReset();
        VITestSetRetracePeriod(0);
        VITestTakeRetraces();
        OSTestThrowExits(1);
    }
    void TearDown() override { OSTestThrowExits(0); }

    // Vertex and copy spaces of the test's own, aligned as the GPU reads them.
    void GiveBuffers()
    {
        Vertex.assign(VERTEX_SPACE_SIZE + 32, 0);
        Copy.assign(DLCOPY_SPACE + 32, 0);
        vertexSpace = Align(Vertex.data(), 32);
        DLCopySpace = Align(Copy.data(), 32);
        currentIndex = currentIndexDLCopy = 0;
        retPosForDL = nullptr;
    }

    FSavedRenderSetup Saved;
    std::vector<BYTE> Vertex, Copy;
};

// Drawing on a fresh render interface of the first viewport; the index
// lists it caches are freed when the test ends.
class GCNDrawTest : public GCNRenderTest
{
protected:
    void SetUp() override
    {
        GCNRenderTest::SetUp();
        GiveBuffers();
        RI.Init();
        RI.LockedViewport = FRenderViewports::Get().Viewports[0];
        GXTestReset();
    }
    void TearDown() override
    {
        for (TMap<QWORD, void*>::TIterator It(RI.DisplayListCache); It; ++It)
            GMalloc->Free(It.Value());
        RI.DisplayListCache.Empty();
        g_wMeshID = 0;
        GCNRenderTest::TearDown();
    }

    FGCNRenderInterface RI;
};

// Materials on a fresh render interface of the first viewport: the engine
// classes registered, the GPU's recorder reset.
class GCNMaterialTest : public GCNRenderTest
{
protected:
    void SetUp() override
    {
        GCNRenderTest::SetUp();
        FRenderViewports::Get();
        RegisterEngineClasses();
        GiveBuffers();
        RI.Init();
        RI.LockedViewport = FRenderViewports::Get().Viewports[0];
        GXTestReset();
    }

    // A new object of T in the transient package.
    template<class T> static T* New()
    {
        return (T*)UObject::StaticConstructObject(T::StaticClass(), UObject::GetTransientPackage(), NAME_None, 0,
                                                  nullptr, GError);
    }

    FGCNRenderInterface RI;
};
