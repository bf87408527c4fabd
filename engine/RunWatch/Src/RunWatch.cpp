/*=============================================================================
    RunWatch.cpp: the watch's face: the start map's reports, the frame
    watchers in their order, the end's reports.
=============================================================================*/
#include "RunWatchPrivate.h"

INT GWatchFrame = 0;

namespace
{
    // What the frame watchers last told; one record per player, up to four
    // on one console.
    struct FRunWatches
    {
        FPlayerWatch  Players[4];
        FAIWatch      AIs;
        FPawnWatch    Pawns;
        FGameWatch    GamePlayers;
        FCampaignWatch Campaign;
        FPhysicsWatch Physics;
        FStageWatch   Stage;
        FVerdictWatch Verdicts;
        FLevelWatch   Levels;
    };

    FRunWatches& Watches()
    {
        static FRunWatches Instance;
        return Instance;
    }
}

void RunWatchStarted(UEngine* Engine)
{
    Watches() = FRunWatches();
    ReportStartMap(Engine);
    ReportMapCheck(Engine);
    ReportProjections(Engine);
    ReportNavigation(Engine);
    ReportPlayers(Engine);
    // A client reports what its last frame showed (ReportSeenActors).
    WatchSeenActors(Engine->Client != nullptr);
}

void RunWatchFrame(UEngine* Engine, INT Frame)
{
    GWatchFrame = Frame;
    FRunWatches& W = Watches();
    ReportPlayerMotion(Engine, W.Players, ARRAY_COUNT(W.Players));
    ReportAIMotion(Engine, W.AIs);
    ReportPawnMotion(Engine, W.Pawns);
    ReportGameContent(Engine, W.GamePlayers);
    ReportCampaign(Engine, W.Campaign);
    ReportPhysics(Engine, W.Physics);
    ReportStage(Engine, W.Stage);
    ReportVerdicts(Engine, W.Verdicts);
    ReportStreaming(Engine);
    ReportNetClients(Engine);
    ReportLevelAndDemo(Engine, W.Levels);
    ReportHomeMenu();
}

void RunWatchEnded(UEngine* Engine)
{
    ReportRunEnd(Engine);
    ReportLevelRate(Watches().Levels);
}

void RunWatchFillHooks()
{
    FillSeenHooks();
    FillMenuTextHooks();
    FillHudTextHooks();
    FillCrashHooks();
    FillOverlayHooks();
    FillPageHooks();
}
