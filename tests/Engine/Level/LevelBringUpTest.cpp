// What bringing a level up does natively to the level and its actors, and a
// level that listens without a network layer pacing the frames at its
// driver's server rate.
#include "LevelTestSupport.h"
#include "NativeEvents.h"

namespace
{
    // An ini with a network driver's rates, for one test.
    class FNetIniScope
    {
    public:
        FNetIniScope()
        {
            GConfig = FConfigCacheIni::Factory();
            GConfig->Init("NetTest.ini", "NetTestUser.ini", 0);
            GConfig->SetString("Engine.Engine", "NetworkDevice", "IpDrv.TcpNetDriver");
            GConfig->SetString("IpDrv.TcpNetDriver", "NetServerMaxTickRate", "25");
            GConfig->SetString("IpDrv.TcpNetDriver", "LanServerMaxTickRate", "40");
        }
        ~FNetIniScope()
        {
            delete GConfig;
            GConfig = SavedConfig;
        }

    private:
        FConfigCache* SavedConfig = GConfig;
    };
}

// What bringing a level up does to the level and its level info natively.
TEST_F(LevelWorld, BringingALevelUpSetsItsFlagsClockAndVersions)
{
    Info->bBegunPlay = 0;
    Info->TimeSeconds = 7.f;
    Level->TimeSeconds = 7.0;
    Info->TimeDilation = 3.f;
    Level->PlayStep(LPS_ResetForPlay);
    EXPECT_EQ(Level->TimeSeconds, 0.0);
    EXPECT_EQ(Info->TimeSeconds, 0.f);
    ASSERT_NE(Info->GetDefaultPhysicsVolume(), nullptr);
    EXPECT_TRUE(Info->GetDefaultPhysicsVolume()->bNoDelete);

    Level->PlayStep(LPS_BeginPlayFlags);
    EXPECT_TRUE(Info->bBegunPlay);
    EXPECT_TRUE(Info->bStartup);
    EXPECT_EQ(Info->TimeDilation, ((ALevelInfo*)ALevelInfo::StaticClass()->GetDefaultObject())->TimeDilation);
    Level->PlayStep(LPS_EndStartup);
    EXPECT_FALSE(Info->bStartup);

    // A saved game takes its clock from the level info.
    Info->bIsSaveGame = 1;
    Info->TimeSeconds = 42.f;
    Level->PlayStep(LPS_EndSavedGame);
    EXPECT_EQ(Level->TimeSeconds, 42.0);
    EXPECT_FALSE(Info->bIsSaveGame);

    UEngine* const Engine = reinterpret_cast<UEngine*>((PTRINT)0x1000);     // only stored
    Level->PlayStep(LPS_StampVersions, Engine);
    EXPECT_STREQ(*Info->ComputerName, appComputerName());
    EXPECT_STREQ(*Info->EngineVersion, "3339");
    EXPECT_STREQ(*Info->MinNetVersion, "3180");
    EXPECT_EQ(Level->Engine, Engine);

    Info->NetMode = NM_Client;
    EXPECT_FALSE(Level->IsServer());
    Info->NetMode = NM_Standalone;
    EXPECT_TRUE(Level->IsServer());
    // Without a game the game's events are not raised.
    EXPECT_FALSE(Level->InitGame("?Game=X"));
    EXPECT_EQ(Level->IsMultiPlayer(), -1);
}

namespace
{
    // A game that answers bIsMultiPlayer with what the test sets.
    UBOOL GGameIsMultiPlayer = 0;

    class AMultiPlayerTestGame : public AGameInfo
    {
        DECLARE_CLASS(AMultiPlayerTestGame, AGameInfo, 0, Engine)
        AMultiPlayerTestGame() {}
        void StaticConstructor() {}
        void execAnswer(FFrame& Stack, void* const) { *(UBOOL*)Stack.Locals = GGameIsMultiPlayer; }
    };
}
IMPLEMENT_CLASS(AMultiPlayerTestGame)

TEST_F(LevelWorld, TheLevelIsMultiPlayerWhenItsGameSaysSo)
{
    static const UBOOL bEvent = [] {
        AddNativeEvent(AMultiPlayerTestGame::StaticClass(), "bIsMultiPlayer",
                       static_cast<Native>(&AMultiPlayerTestGame::execAnswer), 4, 0);
        HashNativeEvents(AMultiPlayerTestGame::StaticClass());
        return 1;
    }();
    (void)bEvent;
    Info->Game = (AGameInfo*)Level->SpawnActor(AMultiPlayerTestGame::StaticClass());
    ASSERT_NE(Info->Game, nullptr);
    for (const UBOOL bMulti : { 1, 0 })
    {
        GGameIsMultiPlayer = bMulti;
        EXPECT_EQ(Level->IsMultiPlayer(), bMulti);
    }
    Info->Game = nullptr;
}

TEST_F(LevelWorld, BringingActorsUpSwapsRolesAndRemovesLeftovers)
{
    ALevelTestActor* const A = Spawn();
    A->Role = ROLE_Authority;
    A->RemoteRole = ROLE_SimulatedProxy;
    A->PlayStep(APS_SwapRoles);
    EXPECT_EQ(A->Role, ROLE_SimulatedProxy);
    EXPECT_EQ(A->RemoteRole, ROLE_Authority);

    ALevelTestActor* const B = Spawn();
    B->LastRenderTime = 5.f;
    B->Touching.AddItem(A);
    B->PlayStep(APS_ResetForPlay);
    EXPECT_EQ(B->LastRenderTime, 0.f);
    EXPECT_EQ(B->Touching.Num(), 0);
    EXPECT_EQ(B->PhysicsVolume, Info->GetDefaultPhysicsVolume());

    B->PlayStep(APS_SetZone);
    EXPECT_EQ(ALevelTestActor::Calls.back(), "SetZone");
    B->PlayStep(APS_Destroy);
    EXPECT_TRUE(B->bDeleteMe);
    // An actor on its way out hears no more events.
    const INT SeenByB = CountEvents("BeginPlay", B), SeenByA = CountEvents("BeginPlay", A);
    B->PlayEvent(ENGINE_BeginPlay, 0);
    EXPECT_EQ(CountEvents("BeginPlay", B), SeenByB);
    A->PlayEvent(ENGINE_BeginPlay, 0);
    EXPECT_EQ(CountEvents("BeginPlay", A), SeenByA + 1);
}

// Only the actors the level no longer lists are eliminated by the next collection.
TEST_F(LevelWorld, UnlistedActorsOfThePackageAreMarkedForElimination)
{
    ALevelTestActor* const Listed = Spawn();
    AActor* const Unlisted = ConstructObject<AActor>(ALevelTestActor::StaticClass(), Level->GetOuter());
    Level->MarkUnlistedActors();
    EXPECT_FALSE(Listed->GetFlags() & ObjectFlags_Keyword);
    EXPECT_TRUE(Unlisted->GetFlags() & ObjectFlags_Keyword);
    Level->MarkPackageActors();
    EXPECT_TRUE(Listed->GetFlags() & ObjectFlags_Keyword);
    Listed->ClearFlags(ObjectFlags_Keyword);
    Unlisted->ClearFlags(ObjectFlags_Keyword);
}

TEST_F(LevelWorld, AListeningLevelWithoutNetworkRunsAtItsDriversServerRate)
{
    FNetIniScope Scope;
    EXPECT_FALSE(NetTickRates(Level).HasNetDriver);
    const UBOOL SavedClient = GIsClient;
    GIsClient = 0;
    FString Error;
    EXPECT_TRUE(Level->Listen(Error));
    GIsClient = SavedClient;
    EXPECT_EQ(Info->NetMode, NM_DedicatedServer);
    const FNetTickRates Rates = NetTickRates(Level);
    EXPECT_TRUE(Rates.HasNetDriver);
    EXPECT_EQ(Rates.NetNetServerMaxTickRate, 25.0f);
    EXPECT_EQ(Rates.NetLanServerMaxTickRate, 40.0f);
    // Another level has not listened.
    EXPECT_FALSE(NetTickRates(NewLevel()).HasNetDriver);
}
