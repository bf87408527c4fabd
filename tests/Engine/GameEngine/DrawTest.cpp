// Drawing a frame: presenting the previous one, precaching once, the normal
// frame's clears; choosing shadow projectors and the refresh budget; the
// zone-visibility test; the table of skinned vertex streams.
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>
#include "EngineTestSupport.h"

namespace
{

// Real levels and the viewport's player, made anew in each test's process (FDrawLevels).
ULevel* PlayLevel = nullptr;
ULevel* OtherLevel = nullptr;
APlayerController* Player1 = nullptr;
AActor* Projector(INT i) { return reinterpret_cast<AActor*>((PTRINT)(0x20000 + 0x10 * i)); }
UObject* Texture(INT i) { return reinterpret_cast<UObject*>((PTRINT)(0x30000 + 0x10 * i)); }
INT ProjectorNumber(AActor* A) { return (INT)(((PTRINT)A - 0x20000) / 0x10); }
INT TextureNumber(UObject* T) { return (INT)(((PTRINT)T - 0x30000) / 0x10); }

// A volume that answers every check with one fixed result.
struct FFixedVolume : public FVisibilityVolume
{
    INT Result;
    explicit FFixedVolume(INT InResult) : Result(InResult) {}
    INT BoxCheck(const FVector&, const FVector&) const override { return Result; }
    INT SphereCheck(const FSphere&) const override { return Result; }
};

// The player's render map and level.
struct FDrawLevels
{
    INT& RendMap;
    ULevel*& PlayerLevel;

    FDrawLevels() : RendMap(MakePlayer()->RendMap), PlayerLevel(Player1->XLevel) { RendMap = 5; }
    static APlayerController* MakePlayer()
    {
        PlayLevel = NewTestLevel("Castle");
        OtherLevel = NewTestLevel("Other");
        PlayLevel->AddToRoot();
        OtherLevel->AddToRoot();
        Player1 = (APlayerController*)PlaceTestActor(PlayLevel, APlayerController::StaticClass());
        return Player1;
    }
};

// Projectors stand at their number times 100 units from the view; all are in view.
class FRecordingDraw : public FRenderServices
{
public:
    FFixedVolume Frustum{ 1 };
    TArray<AActor*> Table;
    AActor* Used[6] = {};
    INT NbrUsed = 0;
    std::map<INT, INT> TextureOf;         // projector -> texture, -1 none
    std::map<INT, INT> ProjectorOf;       // texture -> projector, -1 none
    std::map<INT, UBOOL> Dirty;
    std::map<INT, FLOAT> LastUpdate;
    UBOOL bFinishedPrecaching = 0, bRenderLevel = 0;

    FVector SceneAt{ 0, 0, 0 };
    void* NewSceneNode(UViewport*, AActor*, const FVector& Location, const FRotator&, FLOAT) override
    {
        SceneAt = Location;
        return (void*)this;
    }
    void DeleteSceneNode(void*) override {}
    FVector ViewOrigin(void*) override { return FVector(0, 0, 0); }
    void SetFixedViewMatrix(APlayerController*, UViewport*, const FVector&, const FRotator&, INT RendMap) override
    {
        LogCall("SetFixedViewMatrix " + std::to_string(RendMap));
    }
    void RenderScene(void*, FRenderInterface*) override { LogCall("RenderScene"); }
    const FVisibilityVolume* ViewFrustum(void*) override { return &Frustum; }
    UBOOL* FinishedPrecaching(ULevel*) override { return &bFinishedPrecaching; }
    UBOOL* RenderLevel(UViewport*) override { return &bRenderLevel; }

    TArray<AActor*>* ShadowProjectorTable(ULevel*) override { return &Table; }
    AActor** ShadowProjectorsUsed(ULevel*) override { return Used; }
    INT* NbrShadowUsed(ULevel*) override { return &NbrUsed; }
    UBOOL ShadowActorReady(AActor*) override { return 1; }
    FVector ShadowActorLocation(AActor* P) override { return FVector(100.0f * ProjectorNumber(P), 0, 0); }
    FBox UpdateBox(AActor*) override { return FBox(FVector(0, 0, 0), FVector(1, 1, 1)); }
    UObject* ShadowTexture(AActor* P) override
    {
        auto It = TextureOf.find(ProjectorNumber(P));
        return It == TextureOf.end() || It->second < 0 ? nullptr : Texture(It->second);
    }
    void LinkToShadowTexture(AActor* P, UObject* T) override
    {
        TextureOf[ProjectorNumber(P)] = TextureNumber(T);
        ProjectorOf[TextureNumber(T)] = ProjectorNumber(P);
    }
    void UnlinkShadowTexture(AActor* P) override
    {
        LogCall("Unlink " + std::to_string(ProjectorNumber(P)));
        const INT T = TextureOf[ProjectorNumber(P)];
        TextureOf[ProjectorNumber(P)] = -1;
        if (T >= 0)
            ProjectorOf[T] = -1;
    }
    UBOOL AnimatesShadow(AActor*) override { return 1; }
    // The projectors here are numbers, not actors: nothing to place or refresh.
    void UpdateAttach(AActor*, void*) override {}
    void RefreshShadowActor(AActor*, void*) override {}
    AActor* TextureProjector(UObject* T) override
    {
        auto It = ProjectorOf.find(TextureNumber(T));
        return It == ProjectorOf.end() || It->second < 0 ? nullptr : Projector(It->second);
    }
    UBOOL IsDirty(UObject* T) override { return Dirty[TextureNumber(T)]; }
    void SetDirty(UObject* T) override { Dirty[TextureNumber(T)] = 1; }
    FLOAT LastUpdateTime(UObject* T) override { return LastUpdate[TextureNumber(T)]; }
    void UpdateShadowTexture(UObject* T, UViewport*) override
    {
        LogCall("Refresh " + std::to_string(TextureNumber(T)));
        Dirty[TextureNumber(T)] = 0;
    }
};

struct FDrawWorld
{
    FEngineWorld World;
    FDrawLevels Levels;
    FRecordingDraw Draw;
    UGameEngine* Engine = nullptr;
    URecordingViewport* Viewport = nullptr;
    URecordingRenderDevice* Device = nullptr;

    FDrawWorld()
    {
        GRenderServices = &Draw;
        GIsRunning = 1;
        Engine = FEngineWorld::New<UGameEngine>();
        Engine->GLevel = PlayLevel;
        Engine->ShadowTextures = (UObject**)appMalloc(6 * sizeof(UObject*), "ShadowTextures table");
        for (INT i = 0; i < 6; i++)
            Engine->ShadowTextures[i] = Texture(i);
        Engine->DisplayShadow = 1;
        URecordingClient* const Client = FEngineWorld::New<URecordingClient>();
        Viewport = ConstructObject<URecordingViewport>(URecordingViewport::StaticClass(), Client);
        Device = FEngineWorld::New<URecordingRenderDevice>();
        // The frame's render-interface calls join the engine's call log.
        Device->RI.Echo = LogCall;
        Device->RI.EchoNames = { "SetPrecacheMode", "SetViewport", "Clear" };
        Viewport->RenDev = Device;
        Viewport->Actor = Player1;
        GCalls().clear();
    }
    std::vector<INT> UsedProjectors() const
    {
        std::vector<INT> Numbers;
        for (INT i = 0; i < Draw.NbrUsed; i++)
            Numbers.push_back(ProjectorNumber(Draw.Used[i]));
        return Numbers;
    }
};

using FCalls = std::vector<std::string>;

} // namespace

TEST(Draw, NormalFramePresentsThePreviousOneAndClearsDepthAndStencil)
{
    RunInFreshProcess([] {
        FDrawWorld W;
        // A controller in another level draws nothing.
        W.Levels.PlayerLevel = OtherLevel;
        W.Engine->Draw(W.Viewport, 1, nullptr, nullptr);
        EXPECT_TRUE(GCalls().empty());
        W.Levels.PlayerLevel = PlayLevel;

        W.Engine->Draw(W.Viewport, 1, nullptr, nullptr);
        EXPECT_EQ(GCalls(), (FCalls{ "RenDev.Lock", "Clear 0 FFFFFFFF", "RenderScene", "RenDev.Unlock" }));
        EXPECT_EQ(W.Viewport->PendingFrame, 1);
        GCalls().clear();
        W.Engine->Draw(W.Viewport, 0, nullptr, nullptr);
        EXPECT_EQ(GCalls().front(), "RenDev.Present");
        EXPECT_EQ(W.Viewport->PendingFrame, 0);      // not left pending without Blit
        GCalls().clear();
        W.Levels.RendMap = 8;
        W.Engine->Draw(W.Viewport, 1, nullptr, nullptr);
        EXPECT_EQ(GCalls(), (FCalls{ "RenDev.Lock", "Clear 0 FFFFFFF0", "RenderScene", "RenDev.Unlock" }));
    });
}

TEST(Draw, AFixedVisibilityFrameIsSeenFromTheFixedPlace)
{
    RunInFreshProcess([] {
        FDrawWorld W;
        Player1->UseFixedVisibility = 1;
        Player1->FixedLocation = FVector(1, 2, 3);
        W.Engine->Draw(W.Viewport, 1, nullptr, nullptr);
        EXPECT_EQ(GCalls(), (FCalls{ "RenDev.Lock", "SetFixedViewMatrix 5", "Clear 1 00000000", "Clear 0 FFFFFFFF",
                                     "RenderScene", "RenDev.Unlock" }));
        EXPECT_EQ(W.Draw.SceneAt, FVector(1, 2, 3));
    });
}

TEST(Draw, APrecachingFrameRendersOnceAndPresentsNothing)
{
    RunInFreshProcess([] {
        FDrawWorld W;
        W.Viewport->PendingFrame = 1;
        W.Device->PrecacheOnFlip = 1;
        W.Engine->Draw(W.Viewport, 1, nullptr, nullptr);
        EXPECT_EQ(GCalls(), (FCalls{ "RenDev.Lock", "SetPrecacheMode 1", "RenderScene", "SetViewport 640x480",
                                     "Clear 1 FFFFFFFF", "RenDev.Unlock" }));
        EXPECT_EQ(W.Device->PrecacheOnFlip, 0);
        EXPECT_EQ(W.Viewport->PendingFrame, 0);
        EXPECT_EQ(W.Viewport->Precaching, 0);
        EXPECT_TRUE(W.Draw.bFinishedPrecaching);
        GCalls().clear();
        W.Engine->Draw(W.Viewport, 1, nullptr, nullptr);
        EXPECT_NE(GCalls().front(), "RenDev.Present");
    });
}

TEST(Draw, SixNearProjectorsInTableOrderGetTheShadowTextures)
{
    RunInFreshProcess([] {
        FDrawWorld W;
        // Projector 15 stands exactly 1500 units away; 16 beyond.
        for (INT i : { 16, 15, 1, 2, 3, 4, 5, 6, 7, 8 })
            W.Draw.Table.AddItem(Projector(i));
        W.Engine->UpdateShadows(&W.Draw, PlayLevel, W.Viewport);
        EXPECT_EQ(W.UsedProjectors(), (std::vector<INT>{ 1, 2, 3, 4, 5, 6 }));
        for (INT i = 0; i < 6; i++)
            EXPECT_EQ(W.Draw.ProjectorOf[i], i + 1) << i;
        // Three refreshed, the lowest indices first on equal times.
        EXPECT_EQ(GCalls(), (FCalls{ "Refresh 0", "Refresh 1", "Refresh 2" }));

        // Next frame the three others are the oldest.
        W.Draw.LastUpdate = { { 0, 5.0f }, { 1, 5.0f }, { 2, 5.0f }, { 3, 1.0f }, { 4, 2.0f }, { 5, 0.5f } };
        GCalls().clear();
        W.Engine->UpdateShadows(&W.Draw, PlayLevel, W.Viewport);
        EXPECT_EQ(GCalls(), (FCalls{ "Refresh 3", "Refresh 4", "Refresh 5" }));

        // A projector that leaves the used set gives its texture to the next one.
        W.Draw.Table.Remove(W.Draw.Table.FindItemIndex(Projector(2)));
        GCalls().clear();
        W.Engine->UpdateShadows(&W.Draw, PlayLevel, W.Viewport);
        EXPECT_EQ(GCalls().front(), "Unlink 2");
        EXPECT_EQ(W.Draw.ProjectorOf[1], 7);

        // With four textures still dirty, none more is chosen.
        for (INT i = 0; i < 4; i++)
            W.Draw.Dirty[i] = 1;
        GCalls().clear();
        W.Engine->UpdateShadows(&W.Draw, PlayLevel, W.Viewport);
        EXPECT_EQ(GCalls(), (FCalls{ "Refresh 0", "Refresh 1", "Refresh 2", "Refresh 3" }));

        // Shadows off: every texture is let go.
        W.Engine->DisplayShadow = 0;
        GCalls().clear();
        W.Engine->UpdateShadows(&W.Draw, PlayLevel, W.Viewport);
        EXPECT_EQ(GCalls().size(), 6u);
    });
}

TEST(Draw, ZoneVisibilityNeedsAPortalAndNoContainingAntiPortal)
{
    const FBox Box(FVector(0, 0, 0), FVector(2, 2, 2));
    const FSphere Sphere(FVector(0, 0, 0), 1.0f);
    FFixedVolume Inside(1), Outside(2), Crossing(3);
    FZoneInfo Zone;
    EXPECT_FALSE(Zone.Visible(Box));
    FZoneInfo::FVolumeNode Portal = { &Outside, nullptr };
    FZoneInfo::FVolumeNode Portal2 = { &Crossing, &Portal };
    Zone.Portals = &Portal2;
    EXPECT_TRUE(Zone.Visible(Box));
    EXPECT_TRUE(Zone.Visible(Sphere));
    FZoneInfo::FVolumeNode Anti = { &Inside, nullptr };
    Zone.AntiPortals = &Anti;
    EXPECT_FALSE(Zone.Visible(Box));
    Anti.Volume = &Crossing;
    EXPECT_TRUE(Zone.Visible(Sphere));
    Zone.Portals = &Portal;
    EXPECT_FALSE(Zone.Visible(Box));
}

TEST(Draw, SkinnedStreamTableHoldsTwelveEntriesForOneFrame)
{
    RunInFreshProcess([] {
        FDrawWorld W;
        FVertexStream* const Stream = reinterpret_cast<FVertexStream*>(0x100);
        for (INT i = 0; i < 13; i++)
            W.Engine->AddStreamRef(Stream, reinterpret_cast<void*>((PTRINT)(0x1000 + i)), (BYTE)i);
        EXPECT_EQ(W.Engine->DynStreamNbr, 12);
        EXPECT_EQ(W.Engine->GetStreamBuf(Stream, 3), reinterpret_cast<void*>(0x1003));
        EXPECT_EQ(W.Engine->GetStreamBuf(Stream, 12), nullptr);
        EXPECT_EQ(W.Engine->GetStreamBuf(reinterpret_cast<FVertexStream*>(0x200), 3), nullptr);
    });
}
