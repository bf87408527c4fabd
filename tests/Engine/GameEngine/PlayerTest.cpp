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

// A level whose own commands know one word.
class UChainLevel : public ULevel
{
    DECLARE_CLASS(UChainLevel, ULevel, 0, Engine)
    UChainLevel() {}
    UBOOL Exec(const TCHAR* Cmd, FOutputDevice&) override
    {
        LogCall(std::string("Level ") + Cmd);
        return appStricmp(Cmd, "LEVELCMD") == 0;
    }
};
IMPLEMENT_CLASS(UChainLevel)

// A game and a controller that log the script lines offered to them under
// their tag and take the word "Shared"; the controller logs its native hook too.
static UBOOL SharedLine(const char* Tag, const char* Cmd)
{
    LogCall(std::string(Tag) + " " + Cmd);
    return appStrcmp(Cmd, "Shared") == 0;
}

class AChainGame : public AGameInfo
{
    DECLARE_CLASS(AChainGame, AGameInfo, 0, Engine)
    AChainGame() {}
    UBOOL ScriptConsoleExec(const char* Cmd, FOutputDevice&, UObject*) override { return SharedLine("Game", Cmd); }
};
IMPLEMENT_CLASS(AChainGame)

class AChainController : public APlayerController
{
    DECLARE_CLASS(AChainController, APlayerController, 0, Engine)
    AChainController() {}
    UBOOL ScriptConsoleExec(const char* Cmd, FOutputDevice&, UObject*) override { return SharedLine("Controller", Cmd); }
    UBOOL NativeExec(const TCHAR* Cmd) override
    {
        LogCall(std::string("Native ") + Cmd);
        return 1;
    }
};
IMPLEMENT_CLASS(AChainController)

// The HUD, the pawn and its weapon, each logging the lines offered to it.
class AChainHud : public AHUD
{
    DECLARE_CLASS(AChainHud, AHUD, 0, Engine)
    AChainHud() {}
    UBOOL ScriptConsoleExec(const char* Cmd, FOutputDevice&, UObject*) override { return SharedLine("Hud", Cmd); }
};
IMPLEMENT_CLASS(AChainHud)

class AChainPawn : public APawn
{
    DECLARE_CLASS(AChainPawn, APawn, 0, Engine)
    AChainPawn() {}
    UBOOL ScriptConsoleExec(const char* Cmd, FOutputDevice&, UObject*) override { return SharedLine("Pawn", Cmd); }
};
IMPLEMENT_CLASS(AChainPawn)

class AChainWeapon : public AWeapon
{
    DECLARE_CLASS(AChainWeapon, AWeapon, 0, Engine)
    AChainWeapon() {}
    UBOOL ScriptConsoleExec(const char* Cmd, FOutputDevice&, UObject*) override { return SharedLine("Weapon", Cmd); }
};
IMPLEMENT_CLASS(AChainWeapon)

namespace
{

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
        FEngineLevel Map("ChainMap", UChainLevel::StaticClass());
        GEngine = FEngineWorld::New<UTestEngine>();
        UViewport* const Viewport = ConstructObject<URecordingViewport>(URecordingViewport::StaticClass(),
                                                                        FEngineWorld::New<URecordingClient>());
        FStringOutputDevice Ar;

        // No controller: nobody hears the line, not even the engine.
        GCalls().clear();
        EXPECT_FALSE(Viewport->UPlayer::Exec("FLUSH", Ar));
        EXPECT_TRUE(GCalls().empty());

        AChainController* const Controller = Map.Spawn<AChainController>();
        Viewport->Actor = Controller;
        Map.Info()->Game = Map.Spawn<AChainGame>();
        Controller->PlayerInput = Target("Input", "Fire");
        Viewport->LocalInteractions.AddItem(Target("Local", "Local"));

        struct FCase { const char* Cmd; UBOOL Handled; FCalls Calls; };
        const FCase Cases[] = {
            { "LEVELCMD", 1, { "Level LEVELCMD" } },
            { "Shared", 1, { "Level Shared", "Game Shared" } },
            { "Fire", 1, { "Level Fire", "Game Fire", "Controller Fire", "Input Fire" } },
            { "FLUSH", 1, { "Level FLUSH", "Game FLUSH", "Controller FLUSH", "Input FLUSH" } },
            { "Local", 1, { "Level Local", "Game Local", "Controller Local", "Input Local", "Native Local", "Local Local" } },
            { "Nobody", 0, { "Level Nobody", "Game Nobody", "Controller Nobody", "Input Nobody", "Native Nobody", "Local Nobody" } },
        };
        for (const FCase& C : Cases)
        {
            GCalls().clear();
            EXPECT_EQ(Viewport->UPlayer::Exec(C.Cmd, Ar), C.Handled) << C.Cmd;
            EXPECT_EQ(GCalls(), C.Calls) << C.Cmd;
        }
        EXPECT_NE(std::string(*Ar).find("Flushed engine caches"), std::string::npos);

        // With a HUD, cheat and admin managers and a pawn with a weapon, each
        // hears the line in its place: the HUD and managers after the game,
        // the pawn and its weapon after the input object.
        Controller->myHUD = Map.Spawn<AChainHud>();
        Controller->CheatManager = Target("Cheat", "");
        Controller->AdminManager = Target("Admin", "");
        AChainPawn* const Pawn = Map.Spawn<AChainPawn>();
        Pawn->Weapon = Map.Spawn<AChainWeapon>();
        Controller->Pawn = Pawn;
        GCalls().clear();
        EXPECT_FALSE(Viewport->UPlayer::Exec("Nobody", Ar));
        EXPECT_EQ(GCalls(), (FCalls{ "Level Nobody", "Game Nobody", "Hud Nobody", "Cheat Nobody", "Admin Nobody",
                                     "Controller Nobody", "Input Nobody", "Pawn Nobody", "Weapon Nobody",
                                     "Native Nobody", "Local Nobody" }));
    });
}

TEST(PlayerChain, DestroyingAPlayerTakesItsControllerUnlessItStays)
{
    RunInFreshProcess([] {
        FEngineWorld World;
        FEngineLevel Map;
        GIsRunning = 1;
        URecordingClient* const Client = FEngineWorld::New<URecordingClient>();
        UViewport* const Kept = ConstructObject<URecordingViewport>(URecordingViewport::StaticClass(), Client);
        UViewport* const Gone = ConstructObject<URecordingViewport>(URecordingViewport::StaticClass(), Client);
        APlayerController* const Staying = Map.Spawn<APlayerController>();
        APlayerController* const Going = Map.Spawn<APlayerController>();
        Kept->Actor = Staying;
        Gone->Actor = Going;
        Staying->Player = Kept;
        Going->Player = Gone;

        Gone->ConditionalDestroy();
        EXPECT_EQ(Going->Player, nullptr);
        EXPECT_TRUE(Going->bDeleteMe);
        EXPECT_EQ(Gone->Actor, nullptr);

        Staying->RendMap = 20;
        Kept->ConditionalDestroy();
        EXPECT_EQ(Staying->Player, nullptr);
        EXPECT_FALSE(Staying->bDeleteMe);
    });
}
