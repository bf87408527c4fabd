#include "GCNRenderFixture.h"

namespace
{
    class RenderDeviceTest : public GCNRenderTest
    {
    protected:
        void SetUp() override
        {
            GCNRenderTest::SetUp();
            GiveBuffers();
            FRenderViewports::Get();
            InitGCNRenderPackage();
            Device = ConstructObject<UGCNRenderDevice>(UGCNRenderDevice::StaticClass());
            Device->Init();
            ASSERT_NE(GCNRenderInterface, nullptr);
            // The interface outlives the test: the saved setup must not put the old one back.
            Saved.Interface = GCNRenderInterface;
        }
        static UGCNViewport* Viewport(INT i) { return FRenderViewports::Get().Viewports[i]; }

        UGCNRenderDevice* Device = nullptr;
    };
}

TEST_F(RenderDeviceTest, TheDeviceClassIsRegisteredInItsPackage)
{
    UClass* const Class = UGCNRenderDevice::StaticClass();
    EXPECT_STREQ(Class->GetName(), "GCNRenderDevice");
    EXPECT_STREQ(Class->GetOuter()->GetName(), "GCNDrv");
    EXPECT_EQ(Class->GetSuperClass(), URenderDevice::StaticClass());
    EXPECT_TRUE(Class->ClassFlags & ClassFlags_Config);
    InitGCNRenderPackage();             // a second call builds nothing new
    EXPECT_EQ(UGCNRenderDevice::StaticClass(), Class);
}

TEST_F(RenderDeviceTest, InitMakesTheOneInterfaceOnce)
{
    FGCNRenderInterface* const Interface = GCNRenderInterface;
    EXPECT_EQ(g_bIsRIInitialised, 1);
    EXPECT_EQ(Interface->ResX, 640);
    UGCNRenderDevice* const Second = ConstructObject<UGCNRenderDevice>(UGCNRenderDevice::StaticClass());
    EXPECT_EQ(Second->Init(), 1);
    EXPECT_EQ(GCNRenderInterface, Interface);
    EXPECT_EQ(Device->Lock(nullptr, nullptr, nullptr), Interface);     // nothing locked
    EXPECT_TRUE(GXTestTakeFrames().empty());
    EXPECT_EQ(Device->Lock(Viewport(0), nullptr, nullptr), Interface);
    EXPECT_EQ(Interface->LockedViewport, Viewport(0));
    EXPECT_EQ(GXTestTakeFrames().size(), 1u);
    Device->Tick(0.25f);
    EXPECT_EQ(Interface->DeltaTime, 0.25f);
}

TEST_F(RenderDeviceTest, TheFixedAnswers)
{
    EXPECT_EQ(Device->SetRes(Viewport(1), 1024, 768, 0), 1);
    EXPECT_EQ(Viewport(1)->SizeX, 640);
    EXPECT_EQ(Device->SetRes(Viewport(1), 1024, 768, 0, 4, 0), 0);
    Viewport(1)->SizeX = 320;
    FStringOutputDevice Out;
    EXPECT_EQ(Device->Exec("PS2Toggle", Out), 1);
    EXPECT_EQ(Device->Exec("SHOW FOG", Out), 0);
    FRenderCaps* const Caps = Device->GetRenderCaps();
    EXPECT_EQ(Device->GetRenderCaps(), Caps);
    EXPECT_EQ(Caps->MaxSimultaneousTerrainLayers, 1);
    EXPECT_EQ(Caps->HardwareTL, 0);
    EXPECT_EQ(Device->SetPostEffectStates(PES_DoPostEffect, 1, 0.f, nullptr), 0);
    EXPECT_EQ(GCNRenderInterface->PostEffectManager->DoPostEffect, 1);
    Device->SetPostEffectStates(PES_DoPostEffect, 0, 0.f, nullptr);
}

TEST_F(RenderDeviceTest, FlushFreesTheCachedListsAndLeavesEightBuckets)
{
    FGCNDisplayListCache& Cache = GCNRenderInterface->DisplayListCache;
    Device->Flush(nullptr);
    EXPECT_EQ(Cache.Num(), 0);
    EXPECT_EQ(Cache.BucketCount(), 8);
    for (QWORD Key = 0; Key < 40; Key++)
        Cache.Set(Key << 8 | 0xE2, GMalloc->Malloc(64, "DisplayList", nullptr));
    EXPECT_GT(Cache.BucketCount(), 8);
    Device->Flush(nullptr);
    EXPECT_EQ(Cache.Num(), 0);
    EXPECT_EQ(Cache.BucketCount(), 8);
}

TEST_F(RenderDeviceTest, UnlockDrawsTheLostRemoteMessageOnlyWhenTheRemoteIsGone)
{
    FRenderInterface* const RI = Device->Lock(Viewport(1), nullptr, nullptr);
    GXTestTakeDraws();
    Viewport(1)->bPadConnectionLost = 0;
    Device->Unlock(RI);
    EXPECT_TRUE(GXTestTakeDraws().empty());
    Viewport(1)->bPadConnectionLost = 1;
    Device->Unlock(RI, 0);
    EXPECT_FALSE(GXTestTakeDraws().empty());
    Viewport(1)->bPadConnectionLost = 0;
}

TEST_F(RenderDeviceTest, ExitLeavesNoInterfaceForTheRetraceOrTheNextLock)
{
    RunInFreshProcess([this] {
        Device->Lock(Viewport(0), nullptr, nullptr);
        GCNRenderInterface->DisplayListCache.Set(1, GMalloc->Malloc(32, "DisplayList", nullptr));
        Device->Exit(nullptr);
        EXPECT_EQ(GCNRenderInterface, nullptr);
        EXPECT_EQ(g_bIsRIInitialised, 0);
        VIPostCallback(1);              // must not reach the freed interface
        EXPECT_EQ(Device->Lock(Viewport(0), nullptr, nullptr), nullptr);
        EXPECT_EQ(Device->Init(), 1);   // one interface per program
        EXPECT_EQ(GCNRenderInterface, nullptr);
    });
}

namespace
{
    INT GLoadingAsked = 0;
    UBOOL LoadingNow()
    {
        GLoadingAsked++;
        return 1;
    }
}

// The retrace reads the remotes only once the interface is up and a frame
// is locked, and never while a level loads.
TEST_F(RenderDeviceTest, TheRetraceLooksForTheRemotesOnlyOnceAFrameIsLocked)
{
    const FEngineHooks SavedHooks = GEngineHooks;
    GEngineHooks.IsLoading = &LoadingNow;
    GLoadingAsked = 0;
    GCNRenderInterface->LockedViewport = nullptr;
    VIPostCallback(1);
    EXPECT_EQ(GLoadingAsked, 0);
    Device->Lock(Viewport(1), nullptr, nullptr);
    g_bIsRIInitialised = 0;
    VIPostCallback(2);
    EXPECT_EQ(GLoadingAsked, 0);
    g_bIsRIInitialised = 1;
    VIPostCallback(3);                  // loading: asked, and nothing read
    EXPECT_EQ(GLoadingAsked, 1);
    GEngineHooks = SavedHooks;
}

// A viewport the engine sets inside a frame (a view drawn into a rectangle,
// the viewport given back after it) is scissored to the locked viewport: a
// clear of the whole screen through it leaves the bands of a letterboxed
// view and the other player's view as they were. Once the frame is unlocked
// (the loading screen's way back to the game) the whole screen is reached.
TEST_F(RenderDeviceTest, AViewportSetInAFrameDrawsOnlyInsideTheLockedOne)
{
    struct FCase { INT OffX, OffY, SizeX, SizeY, OutX, OutY; const char* What; };
    static const FCase Cases[] = {
        { 0, 60, 640, 360, 320, 30, "letterboxed, the band above" },
        { 0, 60, 640, 360, 320, 440, "letterboxed, the band below" },
        { 320, 0, 320, 480, 100, 240, "the right player's, the left one's view" },
    };
    UGCNViewport* const View = ConstructObject<UGCNViewport>(UGCNViewport::StaticClass(), FRenderViewports::Get().Client);
    View->ViewportIndex = 1;
    View->FOVRatioXY = 1.f;
    const auto PaintAll = [](FRenderInterface* RI, FColor Color) {
        RI->SetViewport(0, 0, 640, 480);
        RI->Clear(1, Color, 0, 1.f, 0, 0);
    };
    const FColor Black(0, 0, 0, 255), White(255, 255, 255, 255);
    for (const FCase& C : Cases)
    {
        View->OffX = C.OffX;
        View->OffY = C.OffY;
        View->SizeX = C.SizeX;
        View->SizeY = C.SizeY;
        PaintAll(GCNRenderInterface, Black);
        FRenderInterface* const RI = Device->Lock(View, nullptr, nullptr);
        ASSERT_NE(RI, nullptr);
        PaintAll(RI, White);
        GXTestBuffer Efb = GXTestReadEfb();
        EXPECT_EQ(Efb.At(C.OffX + C.SizeX / 2, C.OffY + C.SizeY / 2).r, 255) << C.What;
        EXPECT_EQ(Efb.At(C.OutX, C.OutY).r, 0) << C.What;
        Device->Unlock(RI);
        PaintAll(GCNRenderInterface, White);
        Efb = GXTestReadEfb();
        EXPECT_EQ(Efb.At(C.OutX, C.OutY).r, 255) << C.What << ", unlocked";
    }
}
