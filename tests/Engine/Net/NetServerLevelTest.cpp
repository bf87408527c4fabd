// The generated start map as a server: with a test ini naming the loopback
// driver as the network device, the level listens through that driver (its
// settings from the ini, the master map holding the map's package) and the
// level's tick dispatches and flushes it; the level's notify answers; and
// dropping the drivers leaves the level without one.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <unistd.h>
#include "ContentGen.h"
#include "ConsoleMemory.h"
#include "FreshProcess.h"
#include "LoopbackNet.h"
#include "PendingLevel.h"

namespace
{
namespace fs = std::filesystem;

// The fresh processes find the parent's content folder through the environment.
const char* const RootVariable = "ASHGROVE_NET_SERVER_ROOT";

class NetServerLevel : public ::testing::Test
{
protected:
    fs::path Root;
    bool bOwner = false;

    void SetUp() override
    {
        if (const char* const Inherited = std::getenv(RootVariable))
        {
            Root = Inherited;
            return;
        }
        bOwner = true;
        Root = fs::temp_directory_path() / ("ashgrove-net-server-" + std::to_string(::getpid()));
        fs::remove_all(Root);
        ::setenv(RootVariable, Root.c_str(), 1);
    }
    void TearDown() override
    {
        if (!bOwner)
            return;
        ::unsetenv(RootVariable);
        fs::remove_all(Root);
    }

    // The content, then the ini the object system reads: the generated game
    // ini with the loopback driver as the network device, and its settings.
    void Generate()
    {
        RunInFreshProcess([&] {
            FBareConsoleMemory Memory{ MALLOCDL_ThisBuild, 0 };
            StartContentObjectSystem(NewDiscWriterFiles(Root.string()), 0, &Memory.Malloc);
            std::vector<FContentFile> Written;
            EXPECT_TRUE(WriteContent(Written));
        });
        const std::string Game = std::regex_replace(GameIniText(), std::regex("NetworkDevice=IpDrv.TcpNetDriver"),
                                                    "NetworkDevice=Engine.LoopbackNetDriver");
        std::ofstream(Root / "System" / "ContentGen.ini", std::ios::binary)
            << Game << "[Engine.LoopbackNetDriver]\r\nNetServerMaxTickRate=25\r\nKeepAliveTime=0.5\r\n"
            << "InitialConnectTimeout=30\r\n";
    }
};

} // namespace

TEST_F(NetServerLevel, TheStartMapListensThroughTheIniDriverAndItsTickDrivesIt)
{
    Generate();
    RunInFreshProcess([&] {
        FBareConsoleMemory Memory{ MALLOCDL_ThisBuild, 0 };
        StartContentObjectSystem(NewDiscWriterFiles(Root.string()), 0, &Memory.Malloc);
        ULoopbackNetDriver::StaticClass();
        GPackageSearchPaths.AddItem("../System/*.q");
        GPackageSearchPaths.AddItem("../Maps/*.qnr");
        for (const char* Name : { "Core", "Engine" })
            ASSERT_NE(UObject::LoadPackage(nullptr, Name, LoadFlags_None), nullptr) << Name;
        UObject* const Map = UObject::LoadPackage(nullptr, "testleve2", LoadFlags_None);
        ASSERT_NE(Map, nullptr);
        ULevel* const Level = FindObject<ULevel>(Map, "MyLevel");
        ASSERT_NE(Level, nullptr);
        Level->Engine = ConstructObject<UGameEngine>(UGameEngine::StaticClass());

        FString Error;
        ASSERT_TRUE(Level->Listen(Error)) << *Error;
        ULoopbackNetDriver* const Driver = Cast<ULoopbackNetDriver>(Level->NetDriver);
        ASSERT_NE(Driver, nullptr);
        EXPECT_EQ(Level->GetLevelInfo()->NetMode, GIsClient ? NM_ListenServer : NM_DedicatedServer);
        EXPECT_EQ(Driver->NetServerMaxTickRate, 25);
        EXPECT_EQ(Driver->KeepAliveTime, 0.5f);
        EXPECT_EQ(Driver->MaxClientRate, 10000) << "the internet rate is the lower one";
        EXPECT_EQ(NetTickRates(Level).NetNetServerMaxTickRate, 25.f);
        ASSERT_GE(Driver->MasterMap->List.Num(), 1);
        EXPECT_EQ(Driver->MasterMap->List(0).Parent, Map);

        // The level answers its driver as a server.
        ASSERT_NE(Driver->Notify, nullptr);
        EXPECT_EQ(Driver->Notify->NotifyGetLevel(), Level);
        EXPECT_EQ(Driver->Notify->NotifyAcceptingConnection(), ACCEPTC_Accept);
        ULoopbackConnection* const Client = Driver->AddConnection(0);
        struct FCase { INT Type; INT Index; UBOOL bAccepted; };
        static const FCase Channels[] = {
            { CHTYPE_Control, 0, 1 }, { CHTYPE_Control, 4, 0 }, { CHTYPE_File, 5, 1 }, { CHTYPE_Actor, 6, 0 },
            { CHTYPE_Voice, 7, 0 },
        };
        for (const FCase& C : Channels)
            EXPECT_EQ(Driver->Notify->NotifyAcceptingChannel(Client->CreateChannel(C.Type, 0, C.Index)), C.bAccepted)
                << C.Type << " at " << C.Index;
        EXPECT_TRUE(Driver->Notify->NotifySendingFile(Client, FGuid()));
        Driver->Notify->NotifyReceivedText(Client, "USERFLAG 2");
        EXPECT_EQ(Client->UserFlags, 2);

        // The frame: received packets first, then every connection flushed.
        Level->Tick(LEVELTICK_TimeOnly, 0.05f);
        EXPECT_EQ(Driver->DispatchCount, 1);
        EXPECT_EQ(Driver->FlushCount, 1);
        EXPECT_NEAR(Driver->Time, 0.05, 1e-6);

        EXPECT_FALSE(Level->Listen(Error));
        EXPECT_STRNE(*Error, "");
        DeleteLevelNetDrivers(Level);
        EXPECT_EQ(Level->NetDriver, nullptr);
    });
}

// A client's pending level logs in to the generated start map over the
// loopback pair: HELLO, CHALLENGE, NETSPEED and LOGIN, the server's USES and
// WELCOME (every package is here already), it is ready to load the map,
// and its JOIN gets it a player controller from the server game's login.
TEST_F(NetServerLevel, AClientPendingLevelLogsInToTheStartMapAndJoinsWithAPlayerController)
{
    Generate();
    RunInFreshProcess([&] {
        FBareConsoleMemory Memory{ MALLOCDL_ThisBuild, 0 };
        StartContentObjectSystem(NewDiscWriterFiles(Root.string()), 0, &Memory.Malloc);
        ULoopbackNetDriver::StaticClass();
        UNetPendingLevel::StaticClass();
        RegisterEngineNames();
        GIsScriptable = 1;
        GPackageSearchPaths.AddItem("../System/*.q");
        GPackageSearchPaths.AddItem("../Maps/*.qnr");
        for (const char* Name : { "Core", "Engine" })
            ASSERT_NE(UObject::LoadPackage(nullptr, Name, LoadFlags_None), nullptr) << Name;
        UObject* const Map = UObject::LoadPackage(nullptr, "testleve2", LoadFlags_None);
        ASSERT_NE(Map, nullptr);
        ULevel* const Level = FindObject<ULevel>(Map, "MyLevel");
        ASSERT_NE(Level, nullptr);
        UGameEngine* const Engine = ConstructObject<UGameEngine>(UGameEngine::StaticClass());
        Level->Engine = Engine;
        UClass* const GameClass = UObject::StaticLoadClass(AGameInfo::StaticClass(), nullptr, "ini:Engine.Engine.DefaultGame",
                                                           nullptr, LoadFlags_None, nullptr);
        ASSERT_NE(GameClass, nullptr);
        ALevelInfo* const Info = Level->GetLevelInfo();
        Info->Game = Cast<AGameInfo>(Level->SpawnActor(GameClass));
        ASSERT_NE(Info->Game, nullptr);

        FString Error;
        ASSERT_TRUE(Level->Listen(Error)) << *Error;
        UPendingLevel* const Pending =
            new (UObject::GetTransientPackage(), FName(NAME_None))
                UNetPendingLevel(Engine, FURL(nullptr, "127.0.0.1/testleve2?Name=Visitor", TRAVEL_Absolute));
        ASSERT_TRUE(Pending->HasDriver()) << *Pending->Error;
        for (INT i = 0; i < 40 && !Pending->ReadyToLoad() && !Pending->Error.Len(); i++)
        {
            Pending->Tick(0.05f);
            Level->Tick(LEVELTICK_TimeOnly, 0.05f);
        }
        ASSERT_TRUE(Pending->ReadyToLoad()) << *Pending->Error;
        EXPECT_STREQ(*Pending->URL.Map, "testleve2");
        UNetDriver* const Driver = Level->NetDriver;
        ASSERT_EQ(Driver->ClientConnections.Num(), 1);
        UNetConnection* const Visitor = Driver->ClientConnections(0);
        EXPECT_TRUE(Visitor->PassedChallenge);
        EXPECT_EQ(Visitor->NegotiatedVer, ENGINE_NetVersion);
        EXPECT_EQ(Pending->NetDriver->ServerConnection->PackageMap->List.Num(), Driver->MasterMap->List.Num());

        // The map is here already: the client joins, and the server's game
        // logs its player in: a player controller of the game's class for
        // the visitor's connection, the autonomous proxy of its player.
        EXPECT_TRUE(Visitor->bWelcomed);
        Info->bBegunPlay = 1;       // as a level brought up for play is
        Pending->SendJoin();
        for (INT i = 0; i < 40 && !Visitor->Actor && !Pending->Error.Len(); i++)
        {
            Pending->Tick(0.05f);
            Level->Tick(LEVELTICK_TimeOnly, 0.05f);
        }
        ASSERT_NE(Visitor->Actor, nullptr) << *Pending->Error;
        EXPECT_STREQ(Visitor->Actor->GetClass()->GetName(), "PC_PlayerController");
        EXPECT_EQ(Visitor->Actor->Player, Visitor);
        EXPECT_EQ(Visitor->Actor->RemoteRole, ROLE_AutonomousProxy);
        EXPECT_EQ(Visitor->Actor->XLevel, Level);
        DeletePendingLevel(Pending);
        DeleteLevelNetDrivers(Level);
    });
}
