// A checkpoint reload on a server of the start map, while it records a demo:
// what the level owns beside its package (its network and demo drivers)
// comes through the reload, and the main loop keeps to the server's rate.
#include <gtest/gtest.h>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "FreshProcess.h"
#include "ServerOnGeneratedContent.h"
#include "DemoRecDriver.h"
#include "HostFileManager.h"
#include "os/os_test.h"

namespace fs = std::filesystem;

#ifdef ASHGROVE_CONTENTGEN

namespace
{
    void ServerFrames(UGameEngine* Engine, INT Count)
    {
        for (INT Frame = 0; Frame < Count; Frame++)
            Engine->Tick(1.f / 30.f);
    }

    // The console writes a demo to the development host: the recording
    // starts with a host folder standing in for it.
    void RecordDemo(UGameEngine* Engine, FHostFileManager& Host)
    {
        FFileManager* const Disc = GFileManager;
        GFileManager = &Host;
        Engine->Exec("DEMOREC t", *GLog);
        GFileManager = Disc;
    }
}

TEST(CheckpointDrivers, AServerRecordingADemoKeepsItsDriversThroughAReload)
{
    RunInFreshProcess([] {
        const fs::path Root = fs::temp_directory_path() / ("ashgrove-drivers-" + std::to_string(::getpid()));
        UGameEngine* const Engine = StartServerOnGeneratedContent(Root);
        ASSERT_NE(Engine, nullptr);
        ULevel* const Level = Engine->GLevel;
        ASSERT_NE(Level, nullptr);
        GIsRunning = 1;
        ASSERT_NE(Level->NetDriver, nullptr);
        const FLOAT Rate = Engine->GetMaxTickRate();
        EXPECT_EQ(Rate, 30.f);
        FHostFileManager Host;
        RecordDemo(Engine, Host);
        ASSERT_NE(Level->DemoRecDriver, nullptr);
        UNetDriver* const Net = Level->NetDriver;
        UDemoRecDriver* const Demo = Level->DemoRecDriver;
        ServerFrames(Engine, 10);
        Engine->Exec("SAVECHECKPOINT", *GLog);
        for (INT Frame = 0; Frame < 30 && Engine->bWantSaveCheckpoint; Frame++)
            ServerFrames(Engine, 1);
        ASSERT_TRUE(Engine->bCheckpointAvailable);
        // An actor the checkpoint does not hold, recorded by the demo.
        AActor* const Later = Level->SpawnActor(AInfo::StaticClass());
        ASSERT_NE(Later, nullptr);
        Later->bAlwaysRelevant = 1;
        Later->RemoteRole = ROLE_SimulatedProxy;
        ServerFrames(Engine, 10);
        UNetConnection* const Recording = AsNetDriver(Demo)->ClientConnections(0);
        UActorChannel* const LaterChannel = Recording->ActorChannels.FindRef(Later);
        ASSERT_NE(LaterChannel, nullptr);

        ASSERT_TRUE(Engine->LoadCheckpoint(nullptr));
        EXPECT_EQ(Engine->GLevel, Level);
        EXPECT_EQ(Level->NetDriver, Net);
        EXPECT_EQ(Level->DemoRecDriver, Demo);
        EXPECT_EQ(Engine->GetMaxTickRate(), Rate);
        // The actor is gone with the reload, and so is the demo's channel of it.
        EXPECT_EQ(Level->Actors.FindItemIndex(Later), INDEX_NONE);
        EXPECT_TRUE(LaterChannel->Closing);
        FStringOutputDevice Tick;
        Engine->Exec("GETMAXTICKRATE", Tick);
        EXPECT_STREQ(*Tick, "30.000000");

        // The main loop keeps to the server's rate: two seconds are about sixty frames.
        OSTestSetVirtualClock(1, 100);
        appStrncpy(GCmdLine, "SERVER testleve2 -novideo QUITAFTER=2", ARRAY_COUNT(GCmdLine));
        GIsRequestingExit = 0;
        const INT Before = GFrameCount;
        MainLoop(Engine);
        OSTestSetVirtualClock(0, 0);
        EXPECT_GE(GFrameCount - Before, 55);
        EXPECT_LE(GFrameCount - Before, 65);

        // The demo went on recording after the reload, and its stop is told.
        const INT Recorded = Demo->FrameNum;
        EXPECT_GT(Recorded, 70);
        GIsRunning = 1;
        ServerFrames(Engine, 30);
        FStringOutputDevice Stopped;
        Engine->Exec("STOPDEMO", Stopped);
        EXPECT_STREQ(*Stopped, *FString::Printf("Demo ..\\Demos\\t.demo4 stopped at frame %d", Recorded + 30));
        EXPECT_EQ(Level->DemoRecDriver, nullptr);
        EXPECT_GT(Host.Get("..\\Demos\\t.demo4").size(), 1000u);
        fs::remove_all(Root);
    });
}

#endif
