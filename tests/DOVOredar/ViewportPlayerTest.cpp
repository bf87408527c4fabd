// The program's own start-up on the built-in content, then its level ticked
// with a viewport player: the level knows the player for what it is.
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "GCNMain.h"
#include "Engine.h"
#include "EngineHooks.h"
#include "FreshProcess.h"

namespace fs = std::filesystem;

// The loading screen the engine's start-up opens (the program's start-up step).
void GCN_StopLogoProcess();

#ifdef ASHGROVE_CONTENTGEN

// A viewport manager and a viewport with no devices behind them; reading the
// viewport's devices is counted, with the delta.
class UCountingClient : public UClient
{
    DECLARE_CLASS(UCountingClient, UClient, 0, Engine)
    UCountingClient() {}
};
IMPLEMENT_CLASS(UCountingClient)

class UCountingViewport : public UViewport
{
    DECLARE_CLASS(UCountingViewport, UViewport, 0, Engine)
    UCountingViewport() {}
    static inline INT Reads = 0;
    static inline FLOAT LastDelta = 0.0f;
    void UpdateInput(UBOOL Reset, FLOAT DeltaSeconds) override
    {
        Reads++;
        LastDelta = DeltaSeconds;
    }
};
IMPLEMENT_CLASS(UCountingViewport)

namespace
{
    // Starts the program as its main does, up to the engine on the start map
    // of a server run: the console, the Core on the disc, the native classes
    // and the engine of the ini.
    UGameEngine* StartProgram(const fs::path& Disc)
    {
        setenv("ASHGROVE_DISC", Disc.c_str(), 1);
        setenv("ASHGROVE_FLASH", (Disc.parent_path() / "flash").c_str(), 1);
        if (chdir(Disc.parent_path().c_str()) != 0)
            return nullptr;
        const char* const Args[] = { "ashgrove", "SERVER", "testleve2", "-novideo" };
        BuildCommandLine(4, Args);
        InitializeGCN();
        GIsClient = 1;
        ParseStartupFlags();
        appInit(GPackage, CmdLineBuf, &GCNMalloc(), GCNLogDevice(), &Error, &Warn, ChooseFileManager(),
                FConfigCacheIni::Factory, 1);
        EngineFillCoreHooks();
        EngineInstallLevelSeam();
        RegisterNativeClasses();
        GIsServer = 1;
        GIsScriptable = 1;
        GIsClient = 0;
        GLazyLoad = 1;
        UEngine* const Engine = InitEngine();
        GCN_StopLogoProcess();
        return Cast<UGameEngine>(Engine);
    }
}

TEST(ViewportPlayer, ThePausedStartMapStillReadsTheViewportPlayersInput)
{
    RunInFreshProcess([] {
        const fs::path Root = fs::temp_directory_path() / ("ashgrove-viewport-" + std::to_string(::getpid()));
        fs::remove_all(Root);
        fs::create_directories(Root / "disc");
        const std::string Generate = "'" ASHGROVE_CONTENTGEN "' '" + (Root / "disc").string() + "' > /dev/null 2>&1";
        ASSERT_EQ(std::system(Generate.c_str()), 0);

        UGameEngine* const Engine = StartProgram(Root / "disc");
        ASSERT_NE(Engine, nullptr);
        ULevel* const Level = Engine->GLevel;
        ASSERT_NE(Level, nullptr);
        ALevelInfo* const Info = Level->GetLevelInfo();
        ASSERT_NE(Info, nullptr);

        // A local player: a controller in the start map played through a viewport.
        APlayerController* const Player = Cast<APlayerController>(Level->SpawnActor(APlayerController::StaticClass()));
        ASSERT_NE(Player, nullptr);
        UClient* const Client = ConstructObject<UCountingClient>(UCountingClient::StaticClass());
        UViewport* const Viewport = ConstructObject<UCountingViewport>(UCountingViewport::StaticClass(), Client);
        Player->SetPlayer(Viewport);

        // Paused, the level ticks nobody but still reads its viewport players' input.
        Info->Pauser = Cast<APlayerReplicationInfo>(Level->SpawnActor(APlayerReplicationInfo::StaticClass()));
        ASSERT_TRUE(Level->IsPaused());
        GIsRunning = 1;
        Engine->Tick(0.05f);
        EXPECT_EQ(UCountingViewport::Reads, 1);
        EXPECT_GT(UCountingViewport::LastDelta, 0.0f);
        EXPECT_EQ(Player->bTicked, (DWORD)!Level->Ticked) << "the player counts as ticked";

        // A controller whose player is no viewport is no local player.
        APlayerController* const Other = Cast<APlayerController>(Level->SpawnActor(APlayerController::StaticClass()));
        ASSERT_NE(Other, nullptr);
        EXPECT_TRUE(IsViewportPlayer(Player));
        EXPECT_FALSE(IsViewportPlayer(Other));
        fs::remove_all(Root);
    });
}

#endif
