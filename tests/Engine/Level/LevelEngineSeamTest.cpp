// The level's answers to the game engine: its class and package, the level
// info's play flags, the game it spawns, and a level that listens without a
// network layer pacing the frames at its driver's server rate.
#include "LevelTestSupport.h"
#include "EngineHooks.h"

namespace
{
    // The level seam and an ini with a network driver's rates, for one test.
    class FSeamScope
    {
    public:
        FSeamScope()
        {
            EngineInstallLevelSeam();
            GConfig = FConfigCacheIni::Factory();
            GConfig->Init("SeamTest.ini", "SeamTestUser.ini", 0);
            GConfig->SetString("Engine.Engine", "NetworkDevice", "IpDrv.TcpNetDriver");
            GConfig->SetString("IpDrv.TcpNetDriver", "NetServerMaxTickRate", "25");
            GConfig->SetString("IpDrv.TcpNetDriver", "LanServerMaxTickRate", "40");
        }
        ~FSeamScope()
        {
            delete GConfig;
            GConfig = SavedConfig;
            GLevelSeam = SavedSeam;
        }

    private:
        FLevelSeam* SavedSeam = GLevelSeam;
        FConfigCache* SavedConfig = GConfig;
    };
}

TEST_F(LevelWorld, TheLevelSeamAnswersForALoadedLevel)
{
    FSeamScope Scope;
    EXPECT_EQ(GLevelSeam->LevelClass(), ULevel::StaticClass());
    EXPECT_EQ(GLevelSeam->AsLevel(Level), Level);
    EXPECT_EQ(GLevelSeam->AsLevel(Info), nullptr);
    EXPECT_EQ(GLevelSeam->Package(Level), Level->GetOuter());
    EXPECT_EQ(GLevelSeam->Actors(Level), &Level->Actors);
    EXPECT_EQ(GLevelSeam->LevelInfoActor(Level), Info);
    EXPECT_EQ(GLevelSeam->LevelInfo(Level).NextURL, &Info->NextURL);

    Info->bBegunPlay = 0;
    EXPECT_FALSE(GLevelSeam->BegunPlay(Level));
    GLevelSeam->LevelStep(Level, LPS_BeginPlayFlags);
    EXPECT_TRUE(GLevelSeam->BegunPlay(Level));

    Info->NetMode = NM_Client;
    EXPECT_FALSE(GLevelSeam->IsServer(Level));
    Info->NetMode = NM_Standalone;
    EXPECT_TRUE(GLevelSeam->IsServer(Level));
    EXPECT_FALSE(GLevelSeam->HasGame(Level));
    GLevelSeam->SpawnGame(Level, GLevelSeam->GameInfoClass());
    EXPECT_TRUE(GLevelSeam->HasGame(Level));
    EXPECT_TRUE(Info->Game && Info->Game->IsA(AGameInfo::StaticClass()));
}

TEST_F(LevelWorld, AListeningLevelWithoutNetworkRunsAtItsDriversServerRate)
{
    FSeamScope Scope;
    EXPECT_FALSE(GNetServices->NetTickRates(Level).HasNetDriver);
    const UBOOL SavedClient = GIsClient;
    GIsClient = 0;
    FString Error;
    EXPECT_TRUE(GNetServices->Listen(Level, Error));
    GIsClient = SavedClient;
    EXPECT_EQ(Info->NetMode, NM_DedicatedServer);
    const FNetTickRates Rates = GNetServices->NetTickRates(Level);
    EXPECT_TRUE(Rates.HasNetDriver);
    EXPECT_EQ(Rates.NetNetServerMaxTickRate, 25.0f);
    EXPECT_EQ(Rates.NetLanServerMaxTickRate, 40.0f);
    // Another level has not listened.
    EXPECT_FALSE(GNetServices->NetTickRates(NewLevel()).HasNetDriver);
}
