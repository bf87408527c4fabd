/*=============================================================================
    TuffaPageHandlers.h: the single-player menus' page handlers, made by
    class name through TuffaHandler.
=============================================================================*/
#pragma once

#include "Engine.h"
#include "Tuffa.h"

// A duration as "mm:ss", or "hh:mm:ss" from one hour on; szTime holds 16 bytes at least.
void ComputeTime(float seconds, char* szTime);
// The first viewport (0 to 3) whose page stack has the page on top; -1 when none.
int FindIndexFromPage(tuffa::Page& page);

// Fills the pause pages of objectives, mastering level, statistics and skills
// from the statistics of the viewport whose stack shows the page.
class StatisticPageHandler : public tuffa::PageHandler
{
public:
    StatisticPageHandler() : tuffa::PageHandler(true) {}
    static tuffa::PageHandler* CreateObject();
    bool OnEnter(tuffa::Page& page) override;

    void SetMasteringLevel(tuffa::Page& page);
    void SetFocusTarget(tuffa::Page& page);
    void SetSwordAttack(tuffa::Page& page);
    void SetSwordKatas(tuffa::Page& page);

    int m_iStatIndex = -1;
    tuffa::Rect m_InitialMasteringRect;
};

// The round-end statistics of a multiplayer game: the continue key is taken
// only once they have been shown for two seconds.
class MultiStatisticPageHandler : public StatisticPageHandler
{
public:
    static tuffa::PageHandler* CreateObject();
    bool OnEnter(tuffa::Page& page) override;
    bool OnKeyUp(tuffa::Page& page, const tuffa::KeyInput& key) override;

    static double m_dStartTime;
};

// The rematch page: the teams' victories, and validating starts the match again.
class MultiRevengePageHandler : public tuffa::PageHandler
{
public:
    MultiRevengePageHandler() : tuffa::PageHandler(true) {}
    static tuffa::PageHandler* CreateObject();
    bool OnEnter(tuffa::Page& page) override;
    bool OnKeyUp(tuffa::Page& page, const tuffa::KeyInput& key) override;
};
