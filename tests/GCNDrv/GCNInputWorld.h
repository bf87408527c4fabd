// The console's viewport manager over the engine tests' small world: an
// engine that logs its input events and draws, a viewport manager with its
// input manager, and remotes scripted on the platform's channels.
#pragma once

#include <string>
#include <vector>

#include "../Engine/GameEngine/EngineTestSupport.h"
#include "GCNDrv.h"
#include "GCNViewport.h"
#include "NativeEvents.h"
#include "kpad/kpad_test.h"
#include "wpad/wpad_test.h"

class UInputTestEngine : public UTestEngine
{
    DECLARE_CLASS(UInputTestEngine, UTestEngine, 0, Engine)
    UInputTestEngine() {}
    UBOOL InputEvent(UViewport* Viewport, EInputKey Key, EInputAction Action, FLOAT Delta) override
    {
        Events.push_back({ Viewport, (INT)Key, (INT)Action, Delta });
        return 1;
    }
    void Draw(UViewport* Viewport, INT Blit, BYTE*, INT*) override
    {
        LogCall("Draw " + std::to_string(Viewport->ViewportIndex) + (Blit ? " last" : ""));
    }
    struct FEvent { UViewport* Viewport; INT Key, Action; FLOAT Delta; };
    std::vector<FEvent> Events;
};

// Logs the axes sent straight to the input object.
class UAxisInput : public UInput
{
    DECLARE_CLASS(UAxisInput, UInput, 0, Engine)
    UAxisInput() {}
    void DirectAxis(EInputKey Key, FLOAT Length, FLOAT InDelta) override
    {
        LogCall("Axis " + std::to_string((INT)Key) + " " + std::to_string(Length));
    }
};

namespace GCNInputTest
{
// The game's player controller: it alone drives the speaker, as it allows;
// its SliceDetection event logs "Slice <direction>". In a namespace of its
// own: the game's real class has the same name.
class APC_PlayerController : public APlayerController
{
    DECLARE_CLASS(APC_PlayerController, APlayerController, 0, Engine)
    UBOOL bAllowSpeaker;
    APC_PlayerController() {}
    void StaticConstructor()
    {
        UObject* const Memory = StaticAllocateObject(UBoolProperty::StaticClass(), GetClass(), FName("bAllowSpeaker", FNAME_Add),
                                                     ObjectFlags_Public, nullptr, GError, nullptr, nullptr);
        UBoolProperty* const Allow = new(Memory) UBoolProperty(EC_CppProperty, (INT)offsetof(APC_PlayerController, bAllowSpeaker),
                                                               "Speaker", 0);
        Allow->BitMask = 1;
    }
    void execSlice(FFrame& Stack, void* const Result)
    {
        LogCall("Slice " + std::to_string((INT)*(BYTE*)Stack.Locals));
    }
    static void AddSliceEvent()
    {
        AddNativeEvent(StaticClass(), "SliceDetection", static_cast<Native>(&APC_PlayerController::execSlice), 12);
        HashNativeEvents(StaticClass());
    }
};
} // namespace GCNInputTest

struct FGCNInputWorld
{
    FEngineWorld      World;
    UInputTestEngine* Engine = nullptr;
    UGCNClient*       Client = nullptr;

    // ExtraIni is appended to the engine's ini section (e.g. a canvas class).
    explicit FGCNInputWorld(INT Viewports = 1, const std::string& ExtraIni = "") : World(ExtraIni)
    {
        WPADTestReset();
        KPADTestReset();
        g_iInputTick = 0;
        g_bHBMReconnect = 0;
        GIsWideScreen = 0;
        UInputTestEngine::StaticClass();
        UAxisInput::StaticClass();
        Engine = FEngineWorld::New<UInputTestEngine>();
        Client = ConstructObject<UGCNClient>(UGCNClient::StaticClass(), Engine);
        Client->WantedNumberOfActiveViewports = Viewports;
        Client->FOVRatioXY = 1.f;
        Client->FullscreenViewportX = 640;
        Client->FullscreenViewportY = 480;
        Client->Init(Engine);
        GCNDrvFillEngineHooks();
        Engine->Client = Client;
        for (INT i = 0; i < Viewports; i++)
        {
            UGCNViewport* const Viewport = ConstructObject<UGCNViewport>(UGCNViewport::StaticClass(), Client);
            Viewport->ViewportIndex = i;
        }
        GCalls().clear();
    }

    UGCNViewport* Viewport(INT i) { return (UGCNViewport*)Client->Viewports(i); }

    // A remote of that type whose address ends in Id.
    static void Connect(INT Channel, BYTE Id, DWORD Type = WPAD_DEV_CORE)
    {
        const uint8_t Address[6] = { 1, 2, 3, 4, 5, Id };
        WPADTestConnect(Channel, Type, Address);
    }

    static KPADStatus Sample(DWORD Hold)
    {
        KPADStatus S = {};
        S.hold = S.trig = Hold;
        return S;
    }

    // The events of the last tick for one key, as "action delta" texts.
    std::vector<std::string> EventsFor(INT Key) const
    {
        std::vector<std::string> Found;
        for (const auto& E : Engine->Events)
            if (E.Key == Key)
                Found.push_back(std::to_string(E.Action) + " " + std::to_string(E.Delta));
        return Found;
    }

    INT IndexOf(INT Key, INT Action) const
    {
        for (size_t i = 0; i < Engine->Events.size(); i++)
            if (Engine->Events[i].Key == Key && Engine->Events[i].Action == Action)
                return (INT)i;
        return -1;
    }
};
