// The menus over the console's own client: its split-screen viewports, each
// with an input object and a game player controller in the level, so that a
// viewport's command goes down the real chain (viewport, game engine, client,
// input manager). The game engine records every command it is given and
// passes all but map changes and checkpoint loads on. Menu sounds play
// through the drag world's recorder.
#pragma once

#include <string>
#include <vector>

#include "DragWorld.h"
#include "GCNDrv.h"
#include "GCNViewport.h"
#include "NativeEvents.h"
#include "kpad/kpad_test.h"
#include "wpad/wpad_test.h"

// Counts the writes of the user configuration.
class UCountingSaveDevice : public USaveGameDevice
{
    DECLARE_CLASS(UCountingSaveDevice, USaveGameDevice, 0, Engine)
    UCountingSaveDevice() {}
    UBOOL WriteUserConfig(INT) override
    {
        Writes++;
        return 1;
    }
    INT Writes = 0;
};

// The game's controller whose "StartRumble" event records its parameters.
class APC_RumbleTestController : public APC_PlayerController
{
    DECLARE_CLASS(APC_RumbleTestController, APC_PlayerController, 0, Engine)
    APC_RumbleTestController() {}
    void StaticConstructor() {}

    struct FRumble
    {
        FLOAT Duration;
        BYTE Intensity;
        INT Pattern;
    };
    static inline std::vector<FRumble> Rumbles;

    void execStartRumble(FFrame& Stack, void* const) { Rumbles.push_back(*(const FRumble*)Stack.Locals); }
    static void AddEvents()
    {
        static bool bAdded = false;
        if (bAdded)
            return;
        bAdded = true;
        AddNativeEvent(StaticClass(), "StartRumble", static_cast<Native>(&APC_RumbleTestController::execStartRumble),
                       (INT)sizeof(FRumble));
        HashNativeEvents(StaticClass());
    }
};

class OptionWorld : public DragWorld
{
protected:
    void SetUp() override
    {
        DragWorld::SetUp();
        WPADTestReset();
        KPADTestReset();
        GIsWideScreen = 0;
        SavedEngine = GEngine;
        GEngine = Game;
        SavedClient = Game->Client;
        // The bindings name keys through the key enumeration of the game's script.
        if (!FindObject<UEnum>(UInteractions::StaticClass(), "EInputKey"))
        {
            UEnum* const Keys = new(UInteractions::StaticClass(), "EInputKey") UEnum(nullptr);
#define INPUT_KEY(Name, Value) Keys->Names.AddItem(FName(#Name, FNAME_Add));
#include "InputKeys.inl"
#undef INPUT_KEY
        }
    }

    void TearDown() override
    {
        for (INT i = 0; i < EngineOmbrix::MAX_VIEWPORTS; i++)
            Host->m_pUViewport[i] = nullptr;
        if (Console)
        {
            for (INT i = 0; i < Console->Viewports.Num(); i++)
                Console->Viewports(i)->Actor = nullptr;
            Console->Viewports.Empty();
            Console->InactiveViewports.Empty();
        }
        Game->Client = SavedClient;
        Game->bPassOn = false;
        GEngine = SavedEngine;
        GIsScriptable = SavedScriptable;
        WPADTestReset();
        DragWorld::TearDown();
    }

    // Players viewports of the console, the first at the top when two; each
    // registered with the host as its menus are drawn.
    void UseConsole(INT Players)
    {
        Console = ConstructObject<UGCNClient>(UGCNClient::StaticClass(), Game);
        Console->WantedNumberOfActiveViewports = Players;
        Console->FOVRatioXY = 1.f;
        Console->FullscreenViewportX = 640;
        Console->FullscreenViewportY = 480;
        Console->Init(Game);
        Game->Client = Console;
        Game->bPassOn = true;
        for (INT i = 0; i < Players; i++)
        {
            UGCNViewport* const V = ConstructObject<UGCNViewport>(UGCNViewport::StaticClass(), Console);
            V->ViewportIndex = i;
            V->Input = ConstructObject<UInput>(UInput::StaticClass(), V);
            V->Input->Init(V);
            APC_PlayerController* const Controller = i == 0 ? PC : NewObject<APC_PlayerController>();
            Controller->XLevel = Level;
            V->Actor = Controller;
            Host->m_pUViewport[i] = V;
        }
        ConsoleViewport(0)->bIsMainViewport = 1;
        if (Players == 2)
        {
            Console->Viewports(0)->Exec("SetViewportPosSize id=0 X=0.0 Y=0.0 SizeX=1.0 SizeY=0.5", *GNull);
            Console->Viewports(0)->Exec("SetViewportPosSize id=1 X=0.0 Y=0.5 SizeX=1.0 SizeY=0.5", *GNull);
        }
        Game->Commands.clear();
    }

    UGCNViewport* ConsoleViewport(INT i) const { return (UGCNViewport*)Console->Viewports(i); }
    APC_PlayerController* Controller(INT i) const { return (APC_PlayerController*)Console->Viewports(i)->Actor; }
    std::string Binding(INT i, EInputKey Key) const { return *Console->Viewports(i)->Input->Binding(Key); }

    // The commands recorded so far that begin with Prefix, in order.
    std::vector<std::string> CommandsStarting(const std::string& Prefix) const
    {
        std::vector<std::string> Found;
        for (const std::string& Command : Game->Commands)
            if (Command.rfind(Prefix, 0) == 0)
                Found.push_back(Command);
        return Found;
    }
    size_t IndexOf(const std::string& Prefix) const
    {
        for (size_t i = 0; i < Game->Commands.size(); i++)
            if (Game->Commands[i].rfind(Prefix, 0) == 0)
                return i;
        return Game->Commands.size();
    }

    // A controller that takes script events, in viewport i, its level at TimeSeconds.
    APC_RumbleTestController* UseRumbleController(INT i, FLOAT TimeSeconds)
    {
        APC_RumbleTestController::AddEvents();
        APC_RumbleTestController::Rumbles.clear();
        SavedScriptable = GIsScriptable;
        GIsScriptable = 1;
        APC_RumbleTestController* const Controller = NewObject<APC_RumbleTestController>();
        Controller->XLevel = Level;
        Controller->AActor::Level = (ALevelInfo*)UObject::StaticConstructObject(ALevelInfo::StaticClass(), Level,
                                                                              NAME_None, 0, nullptr, GError);
        Controller->AActor::Level->bBegunPlay = 1;
        Controller->AActor::Level->TimeSeconds = TimeSeconds;
        Console->Viewports(i)->Actor = Controller;
        return Controller;
    }

    static APC_PlayerController* Defaults(APC_PlayerController* Controller)
    {
        return (APC_PlayerController*)Controller->GetClass()->Defaults.GetData();
    }

    UGCNClient* Console = nullptr;
    UClient* SavedClient = nullptr;
    UEngine* SavedEngine = nullptr;
    UBOOL SavedScriptable = GIsScriptable;
};
