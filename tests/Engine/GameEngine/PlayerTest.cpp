// A player's command chain: the level, the script targets in order, the
// engine, the controller's native hook, the local interactions; and what
// destroying a player does to its controller.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "EngineTestSupport.h"

// A script target that knows one command word.
class UCommandTarget : public UInteraction
{
    DECLARE_CLASS(UCommandTarget, UInteraction, 0, Engine)
    UCommandTarget() {}
    std::string Known, Tag;
    UBOOL ScriptConsoleExec(const char* Cmd, FOutputDevice& Ar, UObject* Executor) override
    {
        LogCall(Tag + " " + Cmd);
        return Known == Cmd;
    }
};
IMPLEMENT_CLASS(UCommandTarget)

namespace
{

APlayerController* const Player1 = reinterpret_cast<APlayerController*>(0x3000);
ULevel* const PlayLevel = reinterpret_cast<ULevel*>(0x5000);

class FChainLevels : public FLevelSeam
{
public:
    std::vector<UObject*> Targets;
    UEngine* Engine = nullptr;
    INT RendMap = 0;
    ULevel* GetLevel(APlayerController*) override { return PlayLevel; }
    UBOOL LevelExec(ULevel*, const TCHAR* Cmd, FOutputDevice&) override
    {
        LogCall(std::string("Level ") + Cmd);
        return appStricmp(Cmd, "LEVELCMD") == 0;
    }
    void ScriptCommandTargets(APlayerController*, TArray<UObject*>& Out) override
    {
        for (UObject* Target : Targets)
            Out.AddItem(Target);
    }
    UEngine* LevelEngine(ULevel*) override { return Engine; }
    void ControllerNativeExec(APlayerController*, const TCHAR* Cmd) override { LogCall(std::string("Native ") + Cmd); }
    FPlayerViewFields ViewFields(APlayerController*) override
    {
        FPlayerViewFields View;
        View.RendMap = &RendMap;
        return View;
    }
    void ClearPlayer(APlayerController*) override { LogCall("ClearPlayer"); }
    void DestroyActor(ULevel*, AActor*, UBOOL bNetForce) override { LogCall("DestroyActor " + std::to_string(bNetForce)); }
};

UCommandTarget* Target(const char* Tag, const char* Known)
{
    UCommandTarget* const T = FEngineWorld::New<UCommandTarget>();
    T->Tag = Tag;
    T->Known = Known;
    return T;
}

using FCalls = std::vector<std::string>;

} // namespace

TEST(PlayerChain, ALineGoesDownTheChainToTheFirstTaker)
{
    RunInFreshProcess([] {
        FEngineWorld World;
        UCommandTarget::StaticClass();
        FChainLevels Levels;
        GLevelSeam = &Levels;
        Levels.Engine = FEngineWorld::New<UTestEngine>();
        UViewport* const Viewport = ConstructObject<URecordingViewport>(URecordingViewport::StaticClass(),
                                                                        FEngineWorld::New<URecordingClient>());
        FStringOutputDevice Ar;

        // No controller: nobody hears the line, not even the engine.
        GCalls().clear();
        EXPECT_FALSE(Viewport->UPlayer::Exec("FLUSH", Ar));
        EXPECT_TRUE(GCalls().empty());

        Viewport->Actor = Player1;
        Levels.Targets = { Target("Game", "Shared"), Target("Controller", "Shared"), Target("Weapon", "Fire") };
        Viewport->LocalInteractions.AddItem(Target("Local", "Local"));

        struct FCase { const char* Cmd; UBOOL Handled; FCalls Calls; };
        const FCase Cases[] = {
            { "LEVELCMD", 1, { "Level LEVELCMD" } },
            { "Shared", 1, { "Level Shared", "Game Shared" } },
            { "Fire", 1, { "Level Fire", "Game Fire", "Controller Fire", "Weapon Fire" } },
            { "FLUSH", 1, { "Level FLUSH", "Game FLUSH", "Controller FLUSH", "Weapon FLUSH" } },
            { "Local", 1, { "Level Local", "Game Local", "Controller Local", "Weapon Local", "Native Local", "Local Local" } },
            { "Nobody", 0, { "Level Nobody", "Game Nobody", "Controller Nobody", "Weapon Nobody", "Native Nobody", "Local Nobody" } },
        };
        for (const FCase& C : Cases)
        {
            GCalls().clear();
            EXPECT_EQ(Viewport->UPlayer::Exec(C.Cmd, Ar), C.Handled) << C.Cmd;
            EXPECT_EQ(GCalls(), C.Calls) << C.Cmd;
        }
        EXPECT_NE(std::string(*Ar).find("Flushed engine caches"), std::string::npos);
    });
}

TEST(PlayerChain, DestroyingAPlayerTakesItsControllerUnlessItStays)
{
    RunInFreshProcess([] {
        FEngineWorld World;
        FChainLevels Levels;
        GLevelSeam = &Levels;
        GIsRunning = 1;
        URecordingClient* const Client = FEngineWorld::New<URecordingClient>();
        UViewport* const Kept = ConstructObject<URecordingViewport>(URecordingViewport::StaticClass(), Client);
        UViewport* const Gone = ConstructObject<URecordingViewport>(URecordingViewport::StaticClass(), Client);
        Kept->Actor = Gone->Actor = Player1;

        GCalls().clear();
        Gone->ConditionalDestroy();
        EXPECT_EQ(GCalls(), (FCalls{ "ClearPlayer", "DestroyActor 1" }));
        EXPECT_EQ(Gone->Actor, nullptr);

        Levels.RendMap = 20;
        GCalls().clear();
        Kept->ConditionalDestroy();
        EXPECT_EQ(GCalls(), (FCalls{ "ClearPlayer" }));
    });
}
