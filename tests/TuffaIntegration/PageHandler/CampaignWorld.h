// The single-player menus' view of a game: the user-interface subsystem up,
// a game engine whose commands are recorded, its save-game device with a
// profile name and a slot, a client with one viewport and the game's player
// controller in it.
#pragma once

#include <string>
#include <vector>

#include "../TuffaUIWorld.h"
#include "GameContent.h"

// Records each console command and answers 1. With bPassOn, every command
// but a map change or checkpoint load goes on down the engine's real chain.
class UCampaignGameEngine : public UGameEngine
{
    DECLARE_CLASS(UCampaignGameEngine, UGameEngine, 0, Engine)
    UCampaignGameEngine() {}
    UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar) override
    {
        Commands.push_back(Cmd);
        const TCHAR* Str = Cmd;
        const bool bRecordOnly = ParseCommand(&Str, "START") || ParseCommand(&Str, "LOADCHECKPOINT");
        return bPassOn && !bRecordOnly ? UGameEngine::Exec(Cmd, Ar) : 1;
    }
    std::vector<std::string> Commands;
    bool bPassOn = false;
};

class UCampaignClient : public UClient
{
    DECLARE_CLASS(UCampaignClient, UClient, 0, Engine)
    UCampaignClient() {}
};

class UCampaignViewport : public UViewport
{
    DECLARE_CLASS(UCampaignViewport, UViewport, 0, Engine)
    UCampaignViewport() {}
};

class CampaignWorld : public TuffaUIWorld
{
protected:
    void SetUp() override
    {
        TuffaUIWorld::SetUp();
        Game = NewObject<UCampaignGameEngine>();
        Game->Client = NewObject<UCampaignClient>();
        Game->SaveGameDevice = NewObject<USaveGameDevice>();
        Game->SaveGameDevice->SlotNumber = -1;
        Level = NewObject<ULevel>();
        Level->Engine = Game;
        Game->GLevel = Level;
        // A viewport lives inside its client.
        Viewport = (UViewport*)UObject::StaticConstructObject(UCampaignViewport::StaticClass(), Game->Client, NAME_None,
                                                              0, nullptr, GError);
        Viewport->ViewportIndex = 0;
        Game->Client->Viewports.AddItem(Viewport);
        PC = NewObject<APC_PlayerController>();
        Viewport->Actor = PC;
        Host->m_pUGameEngine = Game;
    }

    void TearDown() override
    {
        Viewport->Actor = nullptr;
        Game->Client->Viewports.Empty();
        Game->GLevel = nullptr;
        Host->m_pUGameEngine = nullptr;
        TuffaUIWorld::TearDown();
    }

    void SetProfile(const char* Name, INT Slot)
    {
        Game->SaveGameDevice->UserName = Name;
        Game->SaveGameDevice->SlotNumber = Slot;
        Game->Commands.clear();
    }

    UCampaignGameEngine* Game = nullptr;
    ULevel* Level = nullptr;
    UViewport* Viewport = nullptr;
    APC_PlayerController* PC = nullptr;
};
