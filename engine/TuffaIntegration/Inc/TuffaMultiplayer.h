/*=============================================================================
    TuffaMultiplayer.h: the split-screen set-up: how the screen is split,
    the player-count and configuration pages on the first player's stack,
    each player's team, skin, bonus and wait pages on the player's own
    stack, and the launch when the last player waits. The handlers are made
    by class name through TuffaHandler; they edit the host engine's
    tuffa::MultiplayerParameters.
=============================================================================*/
#pragma once

#include "Engine.h"
#include "Tuffa.h"
#include "TuffaHandler.h"

// Each records the split in the host engine and has the first viewport lay
// the viewports out; without a player controller on the first viewport
// nothing happens. Each answers true.
bool SwitchToOneViewport();
bool SwitchToTwoHorizViewports();
bool SwitchToTwoVertViewports();
// Records one viewport: the multiplayer menu set turns that into four.
bool SwitchToThreeViewports();
bool SwitchToFourViewports();

namespace tuffa
{
struct MultiplayerParameters;
}

namespace multiplayer
{
// A page of the set-up's package "Multiplayer"; null while it is not loaded.
tuffa::Page* FindPage(const char* Name);
// The maps (by map index) and the game classes of the package "GameContent"
// (by game mode) a match is launched on.
inline const char* const MapNames[] = { "M01Multi", "M02Multi", "M03Multi", "M04Multi" };
inline const char* const GameClasses[] = { "MPKillerGameInfo", "MPDeathmatchGameInfo", "MPTDMGameInfo" };
// The configuration page offers only the game modes and the maps the
// content cache has records of, each boxed under its record's name, and
// names the weapons it has records of; a mode or map without a record is
// not chosen. A cache without records of a kind leaves its boxes alone.
void OfferCachedContent(tuffa::Page& Page, tuffa::MultiplayerParameters& Params);
}

// The i (0 to 3) for which the page is named Prefix followed by i; else -1.
int GetMultiPageStackIndex(tuffa::Page* page, const char* prefix);

#define TUFFA_ACTIVATE_HANDLER(Name)                           \
    class Name : public EventHandlerOmbrix                     \
    {                                                          \
    public:                                                    \
        static EventHandlerOmbrix* CreateObject();             \
        bool OnActivate(tuffa::Focusable& activated) override; \
    };

// Menu buttons that split the screen.
TUFFA_ACTIVATE_HANDLER(SwitchToOneViewportEventHandler)
TUFFA_ACTIVATE_HANDLER(SwitchToTwoHorizViewportEventHandler)
TUFFA_ACTIVATE_HANDLER(SwitchToTwoVertViewportsEventHandler)
TUFFA_ACTIVATE_HANDLER(SwitchToFourViewportsEventHandler)

// The configuration page's buttons: player count, mode, map, the two-player
// split, lock, time or score mode and the two limits, back and validate.
TUFFA_ACTIVATE_HANDLER(MPConfigNbPlayersEventHandler)
TUFFA_ACTIVATE_HANDLER(MPConfigMapChoiceEventHandler)
TUFFA_ACTIVATE_HANDLER(MPConfigSwitchEventHandler)
TUFFA_ACTIVATE_HANDLER(MPConfigViewportTypeEventHandler)
TUFFA_ACTIVATE_HANDLER(MPLockSwitchEventHandler)
TUFFA_ACTIVATE_HANDLER(MPTimeScoreSwitchEventHandler1)
TUFFA_ACTIVATE_HANDLER(MPConfigTimeLimitEventHandler)
TUFFA_ACTIVATE_HANDLER(MPConfigScoreLimitEventHandler)
TUFFA_ACTIVATE_HANDLER(MPConfigBackToMainEventHandler)
// Forward navigation: configuration, team, skin, bonus, wait.
TUFFA_ACTIVATE_HANDLER(MPConfigValidEventHandler)

// The players' pages: the first page of each player, the team switch, the
// skin and bonus steps.
TUFFA_ACTIVATE_HANDLER(MPTeamOrSkinPageEventHandler)
TUFFA_ACTIVATE_HANDLER(MPConfigSkinChoiceEventHandler)
TUFFA_ACTIVATE_HANDLER(MPBonusChoiceEventHandler)
#undef TUFFA_ACTIVATE_HANDLER

class MPConfigTeamChoiceEventHandler : public EventHandlerOmbrix
{
public:
    static EventHandlerOmbrix* CreateObject();
    bool OnActivate(tuffa::Focusable& activated) override;
    bool OnEnterPageInstance(tuffa::PageInstance*, tuffa::Focusable&, tuffa::PageInstance&) override { return true; }
    // 0 to 3 for "MultiplayerTeamChoice0" to "...3", else -1.
    static int GetViewportIndex(tuffa::Page& page);
    // The indicators of the page's player show the team just joined.
    static void UpdateTeamVisual(tuffa::Page& page);
};

// The player-count page: the buttons of 2, 3 and 4 players follow the
// remotes that are connected.
class MultiplayerProfilePageHandler : public tuffa::PageHandler
{
public:
    MultiplayerProfilePageHandler() : tuffa::PageHandler(true) {}
    static tuffa::PageHandler* CreateObject();
    bool OnEnter(tuffa::Page& page) override;
    bool OnTick(tuffa::Page& page, unsigned int ms) override;
    // At most every 0.1 s: enables the buttons the connected remotes allow.
    bool CheckPadsConnection(tuffa::Page& page);

    tuffa::Focusable* m_listProfiles = nullptr;
    static double m_dStartTime;
};

// The profile list: choosing a profile other than the first adds a player.
class MultiplayerCountPageHandler : public tuffa::PageHandler
{
public:
    MultiplayerCountPageHandler() : tuffa::PageHandler(true) {}
    static tuffa::PageHandler* CreateObject();
    bool OnEnter(tuffa::Page& page) override;
    bool OnExit(tuffa::Page& page) override;

    bool m_bPlayerAdded = false;
};

class MultiplayerConfigPageHandler : public tuffa::PageHandler
{
public:
    MultiplayerConfigPageHandler() : tuffa::PageHandler(true) {}
    static tuffa::PageHandler* CreateObject();
    bool OnEnter(tuffa::Page& page) override;
    bool OnExit(tuffa::Page& page) override;
};

class MultiplayerTeamPageHandler : public tuffa::PageHandler
{
public:
    MultiplayerTeamPageHandler() : tuffa::PageHandler(true) {}
    static tuffa::PageHandler* CreateObject();
    bool OnEnter(tuffa::Page& page) override;
    bool OnKeyDown(tuffa::Page& page, const tuffa::KeyInput& key) override;
    bool OnKeyUp(tuffa::Page& page, const tuffa::KeyInput& key) override;
    bool OnPreDraw(tuffa::Page& page) override;
    bool OnTick(tuffa::Page& page, unsigned int ms) override;

    bool m_bMoveForward = false;
    // Per viewport: ticks since the page was entered, 0 to 3.
    int m_TuffaAnimAntiBug[4] = {};
};

class MultiplayerSkinPageHandler : public tuffa::PageHandler
{
public:
    MultiplayerSkinPageHandler() : tuffa::PageHandler(true) {}
    static tuffa::PageHandler* CreateObject();
    bool OnEnter(tuffa::Page& page) override;
    bool OnKeyDown(tuffa::Page& page, const tuffa::KeyInput& key) override;
    bool OnKeyUp(tuffa::Page& page, const tuffa::KeyInput& key) override;
    bool OnPreDraw(tuffa::Page& page) override;

    bool m_bMoveForward = false;
};

class MultiplayerBonusPageHandler : public tuffa::PageHandler
{
public:
    MultiplayerBonusPageHandler() : tuffa::PageHandler(true) {}
    static tuffa::PageHandler* CreateObject();
    bool OnEnter(tuffa::Page& page) override;
    bool OnKeyDown(tuffa::Page& page, const tuffa::KeyInput& key) override;
    bool OnKeyUp(tuffa::Page& page, const tuffa::KeyInput& key) override;
};

// The wait screen: the last player to reach it launches the match.
class MultiplayerWaitPageHandler : public tuffa::PageHandler
{
public:
    MultiplayerWaitPageHandler() : tuffa::PageHandler(true) {}
    static tuffa::PageHandler* CreateObject();
    bool OnEnter(tuffa::Page& page) override;
    // Applies the match's split and has the game engine travel to the match;
    // whether the engine took the command.
    static bool ValidLaunch();
};
