// Viewports: construction, the frame (Lock, Unlock, Present) with its view
// classification and near-zone runs on a small zone graph, and the console
// commands that do not need a network.
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <utility>
#include <vector>
#include "EngineTestSupport.h"

namespace
{

// A level of five zones; the camera stands in zone 1. Transition portals:
// node 10 to zone 2 (a fifth of the zone's reach away), node 11 to zone 2
// again (two fifths), node 12 to zone 3 (three fifths) and node 13 to zone 4,
// out of reach. The zone actor reaches 1000 units with graphics, 500 with sound.
class AZoneWithReach : public AZoneInfo
{
    DECLARE_CLASS(AZoneWithReach, AZoneInfo, 0, Engine)
public:
    // These are the starting reaches; tests overwrite them and lock the viewport again to get new
    // zone runs.
    FLOAT PortalTransitionDistGraph = 1000.0f, PortalTransitionDistSound = 500.0f;
    AZoneWithReach() {}
    // Registers both floats as properties of the class, so that they can be found by name. Each
    // name is a plain string beside its offsetof, so renaming a member means changing the string
    // as well.
    void StaticConstructor()
    {
        for (const auto& Field : { std::pair<const char*, INT>{ "PortalTransitionDistGraph",
                                                                (INT)offsetof(AZoneWithReach, PortalTransitionDistGraph) },
                                   std::pair<const char*, INT>{ "PortalTransitionDistSound",
                                                                (INT)offsetof(AZoneWithReach, PortalTransitionDistSound) } })
        {
            // Allocation only reserves the object under its class and name; the placement new
            // below then builds the property in that memory with the field's offset, so the two
            // steps cannot change places.
            UObject* const Memory = StaticAllocateObject(UFloatProperty::StaticClass(), GetClass(),
                                                         FName(Field.first, FNAME_Add), ObjectFlags_Public, nullptr,
                                                         GError, nullptr, nullptr);
            new(Memory) UFloatProperty(EC_CppProperty, Field.second, "Zone", 0);
        }
    }
};
IMPLEMENT_CLASS(AZoneWithReach)

// The model's checks place every point in zone 1 and keep the last one asked.
class FZoneOneChecks : public FModelChecks
{
public:
    // Static, because the checks object is handed to the level and the tests keep no pointer to
    // it.
    static inline FVector UsedCamera = FVector(0, 0, 0);
    using FModelChecks::FModelChecks;
    FPointRegion PointRegion(AZoneInfo* Zone, const FVector& Location) override
    {
        UsedCamera = Location;
        // The base still fills in the rest of the region; only the zone number is overridden.
        FPointRegion Region = FModelChecks::PointRegion(Zone, Location);
        Region.ZoneNumber = 1;
        return Region;
    }
};

struct FZoneGraph
{
    AZoneWithReach* Zone = nullptr;

    // Node Node faces the camera at (5, 5, 5) from Distance units ahead, a
    // square far wider than any reach, between zones Zone0 and Zone1.
    static void AddPortal(UModel* Model, INT Node, FLOAT Distance, BYTE Zone0, BYTE Zone1)
    {
        // Fills the array with empty nodes up to the wanted index. The first call, for node 10,
        // adds nodes 0 to 10; the next one adds only node 11.
        while (Model->Nodes.Num() <= Node)
            Model->Nodes.AddItem(FBspNode());
        // The reference stays valid because only Points and Verts grow below; adding to Nodes
        // while it is in use could move the node away.
        FBspNode& N = Model->Nodes(Node);
        // For node 10 the plane lies at X = 5 + 200 = 205. Both this and the sphere bound are
        // written for a camera at (5, 5, 5), so moving the camera means changing them too.
        const FLOAT X = 5.f + Distance, Far = 1e5f;
        N.Plane = FPlane(1.f, 0.f, 0.f, X);
        N.ExclusiveSphereBound = FSphere(FVector(5.f, 5.f, 5.f), 1.f);
        // Taken before the vertices are added, so it is the index of the first of the four.
        N.iVertPool = Model->Verts.Num();
        N.NumVertices = 4;
        for (const FVector& P : { FVector(X, -Far, -Far), FVector(X, Far, -Far), FVector(X, Far, Far), FVector(X, -Far, Far) })
        {
            // The point goes in first, so that Num() - 1 in the next statement is its own index.
            Model->Points.AddItem(P);
            Model->Verts.AddItem(FVert{ Model->Points.Num() - 1, 0 });
        }
        N.iZone[0] = Zone0;
        N.iZone[1] = Zone1;
    }

    explicit FZoneGraph(FEngineLevel& Map)
    {
        ULevel* const Level = Map.Level;
        UModel* const Model = ConstructObject<UModel>(UModel::StaticClass(), UObject::GetTransientPackage());
        // Counts zones 0 to 4. Only zone 1 gets an actor, since that is where the checks place the
        // camera.
        Model->NumZones = 5;
        Zone = Map.Spawn<AZoneWithReach>();
        Model->Zones[1].ZoneActor = Zone;
        for (INT Node : { 10, 11, 12, 13 })
            Model->Zones[1].TransitionPortalNodes.AddItem(Node);
        // The zone pairs are given in both orders, so the search has to pick the side that is not
        // zone 1. With a reach of 1000 the distances 200, 400, 600 and 1000 give raw weights of
        // 0.8, 0.6, 0.4 and 0.
        AddPortal(Model, 10, 200.f, 1, 2);
        AddPortal(Model, 11, 400.f, 2, 1);
        AddPortal(Model, 12, 600.f, 3, 1);
        AddPortal(Model, 13, 1000.f, 1, 4);
        Level->Model = Model;
        // The previous checks are deleted before the pointer is overwritten, as nothing here would
        // hold them afterwards. The new ones are built on the model just given to the level.
        delete Level->ModelChecks;
        Level->ModelChecks = new FZoneOneChecks(Model);
    }
};

// The viewport's player is a controller in a real level whose camera logic
// puts the camera at (5, 5, 5).
// The viewport's level counts the resets of the player's static filter state.
class UFilterLevel : public ULevel
{
    DECLARE_CLASS(UFilterLevel, ULevel, 0, Engine)
    UFilterLevel() {}
    // Nothing here sets the count back, so a test that expects an exact number relies on its
    // process starting from zero.
    static inline INT ResetFilters = 0;
    // Counts only and does not call the base. A null actor or one that is not a player controller
    // is ignored.
    void ResetStaticFilterState(AActor* Actor) override
    {
        if (Actor && Actor->IsA(APlayerController::StaticClass()))
            ResetFilters++;
    }
};
IMPLEMENT_CLASS(UFilterLevel)

struct FViewportWorld
{
    // Members are built in this order and destroyed in reverse: the world comes first, then the
    // level, and the zone graph last because its constructor changes that level.
    FEngineWorld World;
    FEngineLevel Map{ "ViewportMap", UFilterLevel::StaticClass() };
    FZoneGraph Levels{ Map };
    ARecordingController* Player1 = nullptr;
    URecordingClient* Client = nullptr;
    URecordingViewport* Viewport = nullptr;

    explicit FViewportWorld(const std::string& UserIni = "")
        : World("", UserIni)
    {
        Map.Level->TimeSeconds = 1.0;
        // The separators and the ".." are there for the screenshot names, which must not let them
        // through.
        Map.Info()->Title = "Dock/../Yard";
        Player1 = Map.Spawn<ARecordingController>();
        Player1->RendMap = 5;
        Player1->ShowFlags = 0;
        Player1->Misc1 = 0;
        // The event name is tested before the cast, because Parms has the FCalcViewParms layout
        // only for that event. The hook is static and shared by the controllers, so the destructor
        // takes it out again.
        ARecordingController::OnEvent = [](ARecordingController*, const std::string& Event, void* Parms) {
            if (Event == "PlayerCalcView")
                ((FCalcViewParms*)Parms)->CameraLocation = FVector(5, 5, 5);
        };
        Client = FEngineWorld::New<URecordingClient>();
        // The client is passed as the outer object, and construction alone adds the viewport to
        // the client's list.
        Viewport = ConstructObject<URecordingViewport>(URecordingViewport::StaticClass(), Client);
        Viewport->RenDev = FEngineWorld::New<URecordingRenderDevice>();
        Viewport->Actor = Player1;
        // Drops the calls recorded during the set-up, so that tests can compare the whole list
        // with their own calls.
        GCalls().clear();
    }
    ~FViewportWorld() { ARecordingController::OnEvent = nullptr; }
};

std::vector<INT> Zones(const UViewport* V)
{
    return std::vector<INT>(V->NearZoneIndexes.GetData(), V->NearZoneIndexes.GetData() + V->NearZoneIndexes.Num());
}

// Adds up the weights of one run, entries First to First + Count - 1; the two runs lie one after
// the other in the same array.
FLOAT RunSum(const UViewport* V, INT First, INT Count)
{
    FLOAT Sum = 0.0f;
    for (INT i = First; i < First + Count; i++)
        Sum += V->NearZoneWeight(i);
    return Sum;
}

} // namespace

TEST(Viewport, ConstructionJoinsTheManagerAndDestructionLeavesIt)
{
    RunInFreshProcess([] {
        FViewportWorld W;
        UViewport* const V = W.Viewport;
        EXPECT_EQ(W.Client->Viewports.Num(), 1);
        EXPECT_EQ(V->Input->GetClass(), URecordingInput::StaticClass());
        EXPECT_EQ(V->ColorBytes, 4);
        EXPECT_FLOAT_EQ(V->CinematicsRatio, 1.66f);
        // Room for four entries is reserved at construction, before any zone has been found.
        EXPECT_EQ(V->NearZoneIndexes.ArrayMax, 4);
        EXPECT_EQ(V->RenderTarget.GetCacheId() & 0xFF, 0xE0u);
        EXPECT_EQ(V->RenderTarget.GetFormat(), 5);
        UViewport* const Second = ConstructObject<URecordingViewport>(URecordingViewport::StaticClass(), W.Client);
        // Ids of successive viewports lie 256 apart, which leaves the low byte, 0xE0, the same for
        // both.
        EXPECT_EQ(Second->RenderTarget.GetCacheId(), V->RenderTarget.GetCacheId() + 256);

        // The number goes into the input object's name unchanged, while ViewportIndex is one less:
        // 3 gives index 2.
        V->InitInput(3);
        EXPECT_STREQ(V->Input->GetName(), "Engine.PlayerInput3");
        EXPECT_EQ(V->ViewportIndex, 2);

        // A device of its own is shut; the engine's shared one only flushed.
        GCalls().clear();
        V->ConditionalDestroy();
        // There were two viewports; the destroyed one has left the list and Second remains.
        EXPECT_EQ(W.Client->Viewports.Num(), 1);
        EXPECT_EQ(V->RenDev, nullptr);
    });
}

TEST(Viewport, ReadInputSkipsThePadsOnMinusOne)
{
    RunInFreshProcess([] {
        FViewportWorld W;
        W.Viewport->ReadInput(-1.0f);
        EXPECT_EQ(GCalls(), (std::vector<std::string>{ "Input.ReadInput" }));
        GCalls().clear();
        // With a real time step the viewport polls its devices first and the input object reads
        // afterwards; the list comparison checks that order too.
        W.Viewport->ReadInput(0.02f);
        EXPECT_EQ(GCalls(), (std::vector<std::string>{ "Viewport.UpdateInput", "Input.ReadInput" }));
    });
}

TEST(Viewport, FrameLocksClassifiesUnlocksAndPresents)
{
    RunInFreshProcess([] {
        FViewportWorld W;
        UViewport* const V = W.Viewport;
        struct FCase { INT RendMap; INT Misc1; DWORD ShowFlags; UBOOL Ortho, Persp, Top, Realtime, Lit, Depth; BYTE Stencil; };
        // The columns follow FCase. RendMap 16 appears twice because Misc1 decides there: with 1
        // the view is perspective and lit, with 0 it is neither. The row with ShowFlags 0x4000 is
        // the only one to report depth complexity, and its stencil mask starts at 16 instead of 1.
        static const FCase Cases[] = {
            { 5, 0, 0, 0, 1, 0, 0, 1, 0, 1 },
            { 13, 0, 0x800, 1, 0, 1, 1, 0, 0, 1 },
            { 8, 0, 0x4000, 0, 0, 0, 1, 1, 1, 16 },
            { 16, 1, 0, 0, 1, 0, 0, 1, 0, 1 },
            { 16, 0, 0, 0, 0, 0, 0, 0, 0, 1 },
        };
        for (const FCase& C : Cases)
        {
            W.Player1->RendMap = C.RendMap;
            W.Player1->Misc1 = C.Misc1;
            W.Player1->ShowFlags = C.ShowFlags;
            EXPECT_TRUE(V->Lock());
            // The cast gives both sides of the comparison the type UBOOL.
            EXPECT_EQ((UBOOL)V->BF_IsOrtho, C.Ortho) << C.RendMap;
            EXPECT_EQ((UBOOL)V->BF_IsPerspective, C.Persp) << C.RendMap;
            EXPECT_EQ((UBOOL)V->BF_IsTopView, C.Top) << C.RendMap;
            EXPECT_EQ((UBOOL)V->BF_IsRealtime, C.Realtime) << C.RendMap;
            EXPECT_EQ((UBOOL)V->BF_IsLit, C.Lit) << C.RendMap;
            EXPECT_EQ((UBOOL)V->BF_IsDepthComplexity, C.Depth) << C.RendMap;
            EXPECT_EQ(V->NextStencilMask, C.Stencil) << C.RendMap;
        }
        // The five calls to Lock were enough to count five frames; neither Unlock nor Present was
        // called.
        EXPECT_EQ(V->FrameCount, 5);

        GCalls().clear();
        // A fixed step makes the clock predictable: the frame starts at 2.0 and adds 0.5, hence
        // the 2.5 expected below.
        GUseFixedTimeStep = 1;
        GFixedTimeStep = 0.5f;
        V->CurrentTime = 2.0;
        V->Lock();
        V->Unlock();
        // Unlock leaves the frame pending, and Present is what clears the mark.
        EXPECT_EQ(V->PendingFrame, 1);
        // Set by hand, so that its clearing by Present can be seen.
        V->DirtyViewport = 1;
        V->Present();
        EXPECT_EQ(V->PendingFrame, 0);
        EXPECT_EQ(V->DirtyViewport, 0);
        EXPECT_EQ(V->LastUpdateTime, 2.5);
        EXPECT_EQ(GCalls(), (std::vector<std::string>{ "RenDev.Lock", "RenDev.Unlock", "RenDev.Present" }));
    });
}

TEST(Viewport, NearZonesMakeTwoRunsWhoseWeightsSumToOne)
{
    RunInFreshProcess([] {
        FViewportWorld W;
        UViewport* const V = W.Viewport;

        // Graphics reach further: zones 1, 2, 3 for graphics, then 1, 2 for sound.
        V->Lock();
        EXPECT_EQ(FZoneOneChecks::UsedCamera, FVector(5, 5, 5));
        // Zone 2 is listed once per run although two portals lead to it. Zone 4 is missing because
        // its portal lies at the full reach of 1000, and zone 3, at 600, is beyond the sound reach
        // of 500.
        EXPECT_EQ(Zones(V), (std::vector<INT>{ 1, 2, 3, 1, 2 }));
        EXPECT_EQ(V->GraphNearZoneInd, 0);
        EXPECT_EQ(V->GraphNearZoneNbr, 3);
        EXPECT_EQ(V->SoundNearZoneInd, 3);
        EXPECT_EQ(V->SoundNearZoneNbr, 2);
        EXPECT_NEAR(RunSum(V, 0, 3), 1.0f, 1e-6f);
        EXPECT_NEAR(RunSum(V, 3, 2), 1.0f, 1e-6f);
        // The camera's own zone weighs 1, zone 2 weighs 1 - 200/1000 = 0.8 by its nearer portal
        // and zone 3 weighs 0.4. The sum is 2.2, by which each weight is divided.
        EXPECT_NEAR(V->NearZoneWeight(1), 0.8f / 2.2f, 1e-6f);
        // Entry 4 is zone 2 in the sound run: 1 - 200/500 = 0.6, divided by 1 + 0.6.
        EXPECT_NEAR(V->NearZoneWeight(4), 0.6f / 1.6f, 1e-6f);

        // Sound reaches further: the runs swap.
        W.Levels.Zone->PortalTransitionDistGraph = 500.0f;
        W.Levels.Zone->PortalTransitionDistSound = 1000.0f;
        // Runs are worked out when the viewport is locked, so the new reaches count only from here
        // on. The run with the longer reach comes first.
        V->Lock();
        EXPECT_EQ(V->SoundNearZoneInd, 0);
        EXPECT_EQ(V->SoundNearZoneNbr, 3);
        EXPECT_EQ(V->GraphNearZoneInd, 3);
        EXPECT_EQ(V->GraphNearZoneNbr, 2);

        // Equal distances: one run for both, no second list.
        W.Levels.Zone->PortalTransitionDistGraph = W.Levels.Zone->PortalTransitionDistSound = 800.0f;
        // At a reach of 800 zone 3 is still inside with 1 - 600/800 = 0.25, and zone 4 at 1000 is
        // not. Graphics and sound both point at entry 0.
        V->Lock();
        EXPECT_EQ(Zones(V), (std::vector<INT>{ 1, 2, 3 }));
        EXPECT_EQ(V->GraphNearZoneNbr, 3);
        EXPECT_EQ(V->SoundNearZoneNbr, 3);
        EXPECT_EQ(V->SoundNearZoneInd, 0);
        EXPECT_NEAR(RunSum(V, 0, 3), 1.0f, 1e-6f);
    });
}

TEST(Viewport, ScreenshotsAreNamedFromTheMaskAndStayInTheShotDirectory)
{
    RunInFreshProcess([] {
        FViewportWorld W("[Screenshots]\r\nLocation=Shots\r\nShotCount=7\r\n");
        // A placeholder file, so that the shot directory exists on the test disk.
        W.World.Disk.Put("Shots/.keep", "");
        UViewport* const V = W.Viewport;
        V->SizeX = 4;
        V->SizeY = 2;
        FStringOutputDevice Ar;
        EXPECT_TRUE(V->Exec("SHOT", Ar));
        EXPECT_TRUE(W.World.Disk.Exists("Shots\\Shot00007.bmp"));
        // The 54 bytes are the bitmap's headers. A row of 4 pixels at 3 bytes each takes 12 bytes,
        // already a multiple of four, so the 2 rows need no padding.
        EXPECT_EQ(W.World.Disk.Get("Shots\\Shot00007.bmp").size(), 54u + 2 * 12);
        INT Count = 0;
        GConfig->GetInt("Screenshots", "ShotCount", Count, "User");
        // The shot used number 7, written with five digits, and the next number was stored.
        EXPECT_EQ(Count, 8);

        // Only the first "%d" is replaced; the title's separators never reach the path.
        EXPECT_TRUE(V->Exec("SHOT %m_%d_%d", Ar));
        INT Year, Month, DayOfWeek, Day, Hour, Min, Sec, MSec;
        appSystemTime(Year, Month, DayOfWeek, Day, Hour, Min, Sec, MSec);
        const std::string Date = std::to_string(Month) + "-" + std::to_string(Day) + "-" + std::to_string(Year);
        // "%m" gives the title, in which each "/" and each ".." turns into one underscore: "/../"
        // becomes "___". The date is written as month-day-year without leading zeros.
        EXPECT_TRUE(W.World.Disk.Exists("Shots\\Dock___Yard_" + Date + "_%d.bmp"));
        EXPECT_TRUE(V->Exec("SHOT ../../escape", Ar));
        // The same replacement turns "../../" into four underscores, so the file stays inside
        // Shots.
        EXPECT_TRUE(W.World.Disk.Exists("Shots\\____escape.bmp"));
    });
}

TEST(Viewport, RendShowAndStandaloneCommands)
{
    RunInFreshProcess([] {
        FViewportWorld W;
        UViewport* const V = W.Viewport;
        FStringOutputDevice Ar;

        // The flag is flipped although the command returns false, so the result does not tell
        // whether anything changed. The second call flips it back, from 0x10 to 0, and turns the
        // bones on.
        EXPECT_FALSE(V->Exec("REND COLNORMALS", Ar));
        EXPECT_EQ((DWORD)W.Player1->ShowFlags, 0x10u);
        EXPECT_TRUE(V->Exec("REND COLNORMALS BONE", Ar));
        EXPECT_EQ((DWORD)W.Player1->ShowFlags, 0u);
        EXPECT_EQ(V->bShowBones, 1);
        EXPECT_TRUE(V->Exec("REND NORMALS", Ar));
        EXPECT_EQ(V->bShowNormals, 1);
        EXPECT_TRUE(V->Exec("REND RESET", Ar));
        EXPECT_EQ(V->bShowNormals + V->bShowBones, 0);

        EXPECT_TRUE(V->Exec("SHOW FOG", Ar));
        EXPECT_EQ((DWORD)W.Player1->ShowFlags, 0x80000u);
        EXPECT_EQ(UFilterLevel::ResetFilters, 1);
        // An unknown name is still accepted and leaves the flags alone, yet the player's filter
        // state is reset once more.
        EXPECT_TRUE(V->Exec("SHOW NOTHING", Ar));
        EXPECT_EQ((DWORD)W.Player1->ShowFlags, 0x80000u);
        EXPECT_EQ(UFilterLevel::ResetFilters, 2);

        EXPECT_TRUE(V->Exec("RMODE 7", Ar));
        EXPECT_EQ(W.Player1->RendMap, 7);
        EXPECT_TRUE(V->Exec("CINEMATICS", Ar));
        EXPECT_EQ(V->bRenderCinematics, 1);
        EXPECT_TRUE(V->Exec("CINEMATICSRATIO 2.35", Ar));
        EXPECT_FLOAT_EQ(V->CinematicsRatio, 2.35f);

        // A network game refuses every command that changes the view.
        W.Map.Info()->NetMode = NM_DedicatedServer;
        // A refused command returns false and leaves RendMap at the 7 set earlier.
        EXPECT_FALSE(V->Exec("RMODE 3", Ar));
        EXPECT_EQ(W.Player1->RendMap, 7);
        EXPECT_FALSE(V->Exec("SHOW FOG", Ar));

        EXPECT_TRUE(V->Exec("ISFULLSCREEN", Ar));
        EXPECT_TRUE(V->Exec("GETPING", Ar));
        // Both answers are appended without a separator: "true", then the ping "0". The commands
        // before them wrote nothing to Ar.
        EXPECT_STREQ(*Ar, "true0");
    });
}

TEST(Viewport, FrameDumpsAndMovieRecording)
{
    RunInFreshProcess([] {
        FViewportWorld W;
        UViewport* const V = W.Viewport;
        FStringOutputDevice Ar;
        // Set without START, so the fixed time step is still off when the first STOP arrives.
        V->bDumpingFrames = 1;
        EXPECT_TRUE(V->Exec("DUMPFRAMES STOP", Ar));       // the fixed step is off: nothing changes
        EXPECT_EQ(V->bDumpingFrames, 1);
        EXPECT_TRUE(V->Exec("DUMPFRAMES START", Ar));
        EXPECT_EQ(GUseFixedTimeStep, 1);
        EXPECT_FLOAT_EQ(GFixedTimeStep, 0.0333333f);
        EXPECT_TRUE(V->Exec("DUMPFRAMES STOP", Ar));
        EXPECT_EQ(V->bDumpingFrames, 0);
        EXPECT_EQ(GUseFixedTimeStep, 0);

        // Without a FILENAME the command fails and prints its usage.
        EXPECT_FALSE(V->Exec("RECORDMOVIE START QUALITY=1", Ar));
        EXPECT_NE(std::string(*Ar).find("Usage is: RECORDMOVIE START FILENAME=<x>"), std::string::npos);
        EXPECT_TRUE(V->Exec("RECORDMOVIE START FILENAME=clip FPS=25", Ar));
        // The step is one frame's time: 1 / 25 = 0.04 seconds.
        EXPECT_FLOAT_EQ(GFixedTimeStep, 0.04f);
        // The list holds this single entry, so the frame dump commands above made no recorded
        // call.
        EXPECT_EQ(GCalls(), (std::vector<std::string>{ "MovieEncodeStart clip" }));
        EXPECT_TRUE(V->Exec("RECORDMOVIE STOP", Ar));
        EXPECT_EQ(GUseFixedTimeStep, 0);
        EXPECT_FALSE(V->Exec("RECORDMOVIE PAUSE", Ar));
    });
}

TEST(Viewport, NetSpeedWithoutANetworkSetsTheConfiguredSpeed)
{
    RunInFreshProcess([] {
        FViewportWorld W;
        FStringOutputDevice Ar;
        // The speed is kept on the default object of the player class, so it is read and set there
        // and not on the controller.
        UPlayer* const Defaults = (UPlayer*)UPlayer::StaticClass()->GetDefaultObject();
        Defaults->ConfiguredInternetSpeed = 2600;
        // The command counts as handled even when it does not take the speed over: 1000 leaves
        // 2600 in place.
        EXPECT_TRUE(W.Viewport->Exec("NETSPEED 1000", Ar));
        EXPECT_EQ(Defaults->ConfiguredInternetSpeed, 2600);
        EXPECT_TRUE(W.Viewport->Exec("NETSPEED 10000", Ar));
        EXPECT_EQ(Defaults->ConfiguredInternetSpeed, 10000);
    });
}

TEST(RenderDevice, SettingsLoadFromTheConcreteClassAndTheBaseAnswersQuietly)
{
    RunInFreshProcess([] {
        // The section carries the name of the concrete class although the settings are read
        // through the base type. HighDetailActors is left out and must come out as 0.
        FEngineWorld World("[Engine.RecordingRenderDevice]\r\nSuperHighDetailActors=True\r\nSkyboxHack=True\r\nTerrainLOD=3\r\n");
        URenderDevice* const Device = FEngineWorld::New<URecordingRenderDevice>();
        EXPECT_EQ(Device->HighDetailActors, 0u);
        EXPECT_EQ(Device->SuperHighDetailActors, 1u);
        EXPECT_EQ(Device->SkyboxHack, 1u);
        EXPECT_EQ(Device->TerrainLOD, 3u);
        EXPECT_EQ(Device->DecompFormat, 0);
        EXPECT_FALSE(Device->ResourceCached(0x1234));
        EXPECT_FALSE(Device->SetRes(nullptr, 640, 480, 1, 0, 1));
        EXPECT_EQ(Device->GetRenderCaps(), nullptr);
        EXPECT_EQ(Device->SetPostEffectStates(PES_DoPostEffect, 0, 0.0f, nullptr), 0);
        Device->Tick(0.1f);
    });
}

TEST(Viewport, CommandFilesRunLineByLineAndStopNestingThemselves)
{
    RunInFreshProcess([] {
        FViewportWorld W;
        FFakeSystemScope System;                // warnings pass the start-up gate
        UTextBufferFactory::StaticClass();
        // The file prints one ping and then runs itself, so each level of nesting adds one "0" to
        // the output.
        W.World.Disk.Put("Cmds.txt", "GETPING\r\nEXEC Cmds.txt\r\n");
        FStringOutputDevice Ar;
        EXPECT_TRUE(W.Viewport->Exec("EXEC Cmds.txt", Ar));
        const std::string Said = *Ar;
        // Searching backwards from position 0 can match only at the very start, so the eight zeros
        // must come before anything else.
        EXPECT_EQ(Said.rfind("00000000", 0), 0u) << Said;      // eight files deep, then no further
        EXPECT_NE(Said.find("nest too deeply"), std::string::npos) << Said;
        // Emptied, so that the next search cannot find text from the nested run.
        Ar.Empty();
        // A missing file still counts as a handled command; the failure shows only in the text.
        EXPECT_TRUE(W.Viewport->Exec("EXEC Missing.txt", Ar));
        EXPECT_NE(std::string(*Ar).find("FileNotFound"), std::string::npos) << *Ar;
    });
}

TEST(Viewport, ShowAllAndFixedVisibilityWorkOnThePlayersLevel)
{
    RunInFreshProcess([] {
        FViewportWorld W;
        FStringOutputDevice Ar;
        AActor* const Hidden = W.Map.Spawn();
        Hidden->bHidden = 1;
        EXPECT_TRUE(W.Viewport->Exec("SHOWALL", Ar));
        EXPECT_FALSE(Hidden->bHidden);

        // Fixed visibility freezes the camera the player's view logic gives.
        W.Player1->Location = FVector(1, 2, 3);
        EXPECT_TRUE(W.Viewport->Exec("FIXEDVISIBILITY", Ar));
        EXPECT_TRUE(W.Player1->UseFixedVisibility);
        EXPECT_EQ(W.Player1->FixedLocation, FVector(5, 5, 5));
        // The same command switches the mode off again but leaves the stored location as it was.
        EXPECT_TRUE(W.Viewport->Exec("FIXEDVISIBILITY", Ar));
        EXPECT_FALSE(W.Player1->UseFixedVisibility);
        EXPECT_EQ(W.Player1->FixedLocation, FVector(5, 5, 5));
    });
}
