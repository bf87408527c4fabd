// Drawing a frame: presenting the previous one, precaching once, the normal
// frame's clears; the zone-visibility test; the table of skinned vertex
// streams. (The shadow projectors' choice: ShadowProjectorTest.)
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "DrawProbe.h"
#include "EngineTestSupport.h"

namespace
{

// Real levels and the viewport's player, made anew in each test's process (FDrawLevels).
ULevel* PlayLevel = nullptr;
ULevel* OtherLevel = nullptr;
APlayerController* Player1 = nullptr;

// A volume that answers every check with one fixed result.
struct FFixedVolume : public FVisibilityVolume
{
    INT Result;
    explicit FFixedVolume(INT InResult) : Result(InResult) {}
    INT BoxCheck(const FVector&, const FVector&) const override { return Result; }
    INT SphereCheck(const FSphere&) const override { return Result; }
};

// A level info whose script fills its precache lists as the level's script
// would: the material list is left alone, the static-mesh list gets Meshes.
class APrecacheInfo : public ALevelInfo
{
    DECLARE_CLASS(APrecacheInfo, ALevelInfo, 0, Engine)
    APrecacheInfo() {}
    static inline std::vector<UStaticMesh*> Meshes;
    void ProcessEvent(UFunction* Function, void* Parms, void* Result) override
    {
        LogCall(std::string(Function->GetName()) + (*(UBOOL*)Parms ? " full" : ""));
        if (Function->GetFName() == FName("FillPrecacheStaticMeshesArray"))
            for (UStaticMesh* Mesh : Meshes)
                PrecacheStaticMeshes.AddItem(Mesh);
    }
};
IMPLEMENT_CLASS(APrecacheInfo)

// The player's render map and level.
struct FDrawLevels
{
    INT& RendMap;
    ULevel*& PlayerLevel;

    FDrawLevels() : RendMap(MakePlayer()->RendMap), PlayerLevel(Player1->XLevel) { RendMap = 16; }
    static APlayerController* MakePlayer()
    {
        RegisterEngineNames();
        UClass* const InfoClass = APrecacheInfo::StaticClass();
        if (!InfoClass->FindFunction(FName("FillPrecacheMaterialsArray", FNAME_Add)))
        {
            AddNativeEvent(InfoClass, "FillPrecacheMaterialsArray", nullptr, (INT)sizeof(UBOOL));
            AddNativeEvent(InfoClass, "FillPrecacheStaticMeshesArray", nullptr, (INT)sizeof(UBOOL));
            HashNativeEvents(InfoClass);
        }
        PlayLevel = NewTestLevelObject("Castle", ULevel::StaticClass());
        PlaceTestActor(PlayLevel, InfoClass);
        OtherLevel = NewTestLevel("Other");
        PlayLevel->AddToRoot();
        OtherLevel->AddToRoot();
        Player1 = (APlayerController*)PlaceTestActor(PlayLevel, APlayerController::StaticClass());
        return Player1;
    }
};

// A level drawn for real whose one actor shows in every view: its draw
// logs "RenderScene" and keeps where the view stood.
struct FDrawWorld
{
    FEngineWorld World;
    FDrawLevels Levels;
    UGameEngine* Engine = nullptr;
    URecordingViewport* Viewport = nullptr;
    URecordingRenderDevice* Device = nullptr;
    static inline FVector SceneAt{ 0, 0, 0 };

    FDrawWorld()
    {
        StartCanvasDrawing();
        GIsRunning = 1;
        Engine = FEngineWorld::New<UGameEngine>();
        Engine->GLevel = PlayLevel;
        PlayLevel->BuiltRenderData = 1;
        PlayLevel->Model = ConstructObject<UModel>(UModel::StaticClass(), UObject::GetTransientPackage());
        ShowInEveryView(PlaceTestActor(PlayLevel, AActor::StaticClass()));
        UDrawProbeInstance::OnRender = [](const FDrawProbeCall& Call) {
            SceneAt = Call.SceneNode->ViewOrigin;
            LogCall("RenderScene");
        };
        URecordingClient* const Client = FEngineWorld::New<URecordingClient>();
        Viewport = ConstructObject<URecordingViewport>(URecordingViewport::StaticClass(), Client);
        Device = FEngineWorld::New<URecordingRenderDevice>();
        // The frame's render-interface calls join the engine's call log.
        Device->RI.Echo = LogCall;
        Device->RI.EchoNames = { "SetPrecacheMode", "SetViewport", "Clear" };
        Viewport->RenDev = Device;
        Viewport->Actor = Player1;
        Viewport->SizeX = 640;
        Viewport->SizeY = 480;
        Viewport->ScaleX = Viewport->ScaleY = 1.f;
        // The canvas that draws the level.
        UCanvas* const Canvas = ConstructObject<UCanvas>(UCanvas::StaticClass());
        Canvas->Viewport = Viewport;
        Canvas->bRenderLevel = 1;
        Viewport->Canvas = Canvas;
        GCalls().clear();
    }
    ~FDrawWorld() { UDrawProbeInstance::OnRender = nullptr; }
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
        // The scene's own clear: its view stands outside every zone.
        EXPECT_EQ(GCalls(), (FCalls{ "RenDev.Lock", "Clear 0 FFFFFFFF", "Clear 1 00000000", "RenderScene",
                                     "RenDev.Unlock" }));
        EXPECT_EQ(W.Viewport->PendingFrame, 1);
        GCalls().clear();
        W.Engine->Draw(W.Viewport, 0, nullptr, nullptr);
        EXPECT_EQ(GCalls().front(), "RenDev.Present");
        EXPECT_EQ(W.Viewport->PendingFrame, 0);      // not left pending without Blit
        GCalls().clear();
        W.Levels.RendMap = 8;
        W.Engine->Draw(W.Viewport, 1, nullptr, nullptr);
        // The depth-complexity view clears once more for its count.
        EXPECT_EQ(GCalls(), (FCalls{ "RenDev.Lock", "Clear 0 FFFFFFF0", "Clear 1 00000000", "Clear 1 00000000",
                                     "RenderScene", "RenDev.Unlock" }));
    });
}

TEST(Draw, AFixedVisibilityFrameIsSeenFromTheFixedPlace)
{
    RunInFreshProcess([] {
        FDrawWorld W;
        Player1->UseFixedVisibility = 1;
        Player1->FixedLocation = FVector(1, 2, 3);
        // The live camera stands at (100, 0, 0) facing +Y.
        Player1->Location = FVector(100, 0, 0);
        Player1->Rotation = FRotator(0, 16384, 0);
        W.Engine->Draw(W.Viewport, 1, nullptr, nullptr);
        EXPECT_EQ(GCalls(), (FCalls{ "RenDev.Lock", "Clear 1 00000000", "Clear 0 FFFFFFFF", "Clear 1 00000000",
                                     "RenderScene", "RenDev.Unlock" }));
        EXPECT_EQ(W.SceneAt, FVector(1, 2, 3));
        // The controller keeps the live camera's view: the camera at the
        // origin, looking down camera Z, world Z up as camera Y.
        const FMatrix& View = Player1->RenderWorldToCamera;
        const struct { FVector World, Camera; } Points[] = {
            { FVector(100, 0, 0), FVector(0, 0, 0) },
            { FVector(100, 10, 0), FVector(0, 0, 10) },
            { FVector(100, 10, 4), FVector(0, 4, 10) },
        };
        for (const auto& P : Points)
        {
            const FVector C = View.TransformFVector(P.World);
            EXPECT_NEAR((C - P.Camera).Size(), 0.f, 1e-3f) << P.World.Y << "," << P.World.Z;
        }
    });
}

TEST(Draw, APrecachingFrameRendersOnceAndPresentsNothing)
{
    RunInFreshProcess([] {
        FDrawWorld W;
        W.Viewport->PendingFrame = 1;
        W.Device->PrecacheOnFlip = 1;
        // Three meshes on the list: one with vertices, its colours and one
        // set of texture coordinates; one without vertices; none.
        UStaticMesh* const Mesh = ConstructObject<UStaticMesh>(UStaticMesh::StaticClass(), UObject::GetTransientPackage());
        Mesh->VertexStream.Vertices.AddZeroed(3);
        Mesh->UseVertexColor = 1;
        Mesh->ColorStream.Colors.AddZeroed(3);
        Mesh->UVStreams.AddZeroed(1);
        UMaterial* const Skin = ConstructObject<UShader>(UShader::StaticClass(), UObject::GetTransientPackage());
        FStaticMeshMaterial Slot;
        Slot.Material = Skin;
        Mesh->Materials.AddItem(Slot);
        UStaticMesh* const Empty = ConstructObject<UStaticMesh>(UStaticMesh::StaticClass(), UObject::GetTransientPackage());
        APrecacheInfo::Meshes = { Mesh, Empty, nullptr };
        W.Device->RI.EchoNames.insert({ "SetVertexStreams", "SetIndexBuffer" });
        W.Engine->Draw(W.Viewport, 1, nullptr, nullptr);
        EXPECT_EQ(GCalls(), (FCalls{ "FillPrecacheMaterialsArray full", "FillPrecacheStaticMeshesArray full",
                                     "RenDev.Lock", "SetPrecacheMode 1", "Clear 1 00000000", "RenderScene",
                                     "SetVertexStreams 3", "SetIndexBuffer buffer 0", "SetViewport 640x480",
                                     "Clear 1 FFFFFFFF", "RenDev.Unlock" }));
        ALevelInfo* const Info = PlayLevel->GetLevelInfo();
        EXPECT_EQ(Info->PrecacheStaticMeshes.Num(), 0) << "the list is used once";
        ASSERT_EQ(Info->PrecacheMaterials.Num(), 1);
        EXPECT_EQ(Info->PrecacheMaterials(0), Skin);
        EXPECT_EQ(W.Device->PrecacheOnFlip, 0);
        EXPECT_EQ(W.Viewport->PendingFrame, 0);
        EXPECT_EQ(W.Viewport->Precaching, 0);
        EXPECT_TRUE(PlayLevel->FinishedPrecaching);
        GCalls().clear();
        W.Engine->Draw(W.Viewport, 1, nullptr, nullptr);
        EXPECT_NE(GCalls().front(), "RenDev.Present");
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
