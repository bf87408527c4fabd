#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "FreshProcess.h"
#include "LoadingEngineWorld.h"
#include "GCNRender.h"
#include "trcDisc.h"
#include "os/os.h"
#include "os/os_test.h"
#include "vi/vi_test.h"
#include "dvd/dvd_test.h"
#include "kpad/kpad_test.h"
#include "wpad/wpad.h"

TEST(LoadingStats, TimesRanksAndMarkers)
{
    struct FCase { FLOAT Seconds; const char* Text; };
    for (const FCase& C : { FCase{ 3725.6f, "01:02:05" }, FCase{ 125.0f, "02:05" }, FCase{ 59.0f, "00:59" } })
    {
        char Out[20];
        StatsComputeTime(C.Seconds, Out, sizeof(Out), 2);
        EXPECT_STREQ(Out, C.Text);
    }
    EXPECT_STREQ(g_stPlayerStats.szTimeRank, "B");
    const char* const Letters[] = { "A", "A", "C", "E" };
    const INT Ranks[] = { 0, 1, 3, 9 };
    for (int i = 0; i < 4; i++)
    {
        char Letter[2];
        StatsRankLetter(Ranks[i], Letter);
        EXPECT_STREQ(Letter, Letters[i]);
    }
    EXPECT_STREQ(StatsRankTitle("FRE", 2), "Guerrier");
    EXPECT_STREQ(StatsRankTitle("XXX", 7), "Rookie");
    appStrcpy(g_stPlayerStats.szPrecision, "33%");
    char Out[64];
    StatsReplaceMarker("Aim $P, $Z and $P", Out, sizeof(Out));
    EXPECT_STREQ(Out, "Aim 33%, $Z and $P");
    StatsReplaceMarker("$C gone", Out, sizeof(Out));
    EXPECT_STREQ(Out, " gone");
}

namespace
{
    // The game object, its progress all done or all not.
    UVGame* NewGame()
    {
        UVGame::StaticClass();
        return (UVGame*)UObject::StaticConstructObject(UVGame::StaticClass(), UObject::GetTransientPackage(),
                                                       FName("Game", FNAME_Add), 0, nullptr, GError);
    }
    void SetProgress(UVGame* Game, UBOOL bDone)
    {
        Game->K13_done = Game->K14_done = Game->K15_done = Game->K16_done = Game->K21_Succes = bDone;
    }
}

TEST(LoadingNames, MapNameRules)
{
    RunInFreshProcess([] {
        StartObjectSystem();
        UVGame* const Game = NewGame();
        struct FCase { INT Mode; const char* Previous; const char* Map; UBOOL bDone; const char* NewPrevious; const char* NewMap; bool bSkip, bFailed; };
        const FCase Cases[] = {
            { 0, "K08WelcomeTokyo", "K09X", 0, "K08WelcomeTokyo", "K09X", true, false },
            { 1, "K05TuningGaragePart3", "Anything", 0, "K05TuningGaragePart3", "RestartMission", false, false },
            { 2, "K01", "Anything", 0, "K01", "ReloadCheckpoint", false, false },
            { 0, "K15Financial", "K16Geisha", 1, "K15Financial", "H1DojoTransmission", false, false },
            { 0, "K15Financial", "K16Geisha", 0, "K15Financial", "K16Geisha", false, false },
            { 0, "K21FinalFightB", "Credits", 0, "K21FinalFight", "EchecGenerique", false, true },
            { 0, "K21FinalFightB", "menuOut", 0, "K21FinalFightB", "menuOut", false, false },
            { 0, "k11theplan", "X", 0, "k11theplan", "DecouverteH2Bar", false, false },
            { 0, "K13HarborTrafficsB", "k14fpp", 0, "K13HarborTraffics", "K14GamesFighting", false, false },
            { 0, "K01", "K18Treason", 0, "K01", "K18TreasonA", false, false },
        };
        for (const FCase& C : Cases)
        {
            loadingScreenMode = C.Mode;
            g_bSkipScorePage = false;
            appStrcpy(g_szPreviousMapName, C.Previous);
            char Map[LOADING_MapName];
            appStrcpy(Map, C.Map);
            SetProgress(Game, C.bDone);
            GCN_FixPreviousAndCurrentMapNames(Map);
            EXPECT_STREQ(g_szPreviousMapName, C.NewPrevious) << C.Previous;
            EXPECT_STREQ(Map, C.NewMap) << C.Previous << " " << C.Map;
            EXPECT_EQ(g_bSkipScorePage.load(), C.bSkip) << C.Previous;
            EXPECT_EQ(g_bGameFailed.load(), C.bFailed) << C.Previous;
        }
        loadingScreenMode = 0;
        char Event[64];
        EXPECT_STREQ(GetAnimatiqueEventName(Event, sizeof(Event), "K15Financial", "H1Dojo", 1), "62-Mangas.K15Financial_H1Dojo");
        EXPECT_STREQ(GetAnimatiqueEventName(Event, sizeof(Event), "K15Financial", "K16", 0), "62-Mangas.K16");
    });
}

TEST(LoadingNames, MapNamesBecomePlainStems)
{
    struct FCase { const char* In; const char* Out; };
    for (const FCase& C : { FCase{ "K01Restaurant", "K01Restaurant" }, FCase{ "../Maps/K02.unr?Game=X", "K02" },
                            FCase{ "..\\..\\evil/../x y", "xy" }, FCase{ "", "" } })
    {
        char Out[LOADING_MapName];
        GCNMakeMapStem(C.In, Out, sizeof(Out));
        EXPECT_STREQ(Out, C.Out) << C.In;
    }
    char Small[4];
    GCNMakeMapStem("ABCDEFG", Small, sizeof(Small));
    EXPECT_STREQ(Small, "ABC");
}

// Time on a message screen does not move the script's clock.
TEST(LoadingClock, MessageScreensDoNotCount)
{
    OSTestSetVirtualClock(1, 0);
    GCNLoadingResetStage();
    g_eCurrentLoadingState = ePlayIntro;
    const char Script[] = "x\n[Timeline]\nstartframe=100\n";
    GCNParseLoadingScript(Script, sizeof(Script) - 1, 1, "");
    GCNLoadingMain();                                        // the stage's first frame
    OSTestAdvanceClock(OSMillisecondsToTicks(500));
    GCNLoadingMain();
    EXPECT_NEAR(GCNLoadingElapsed(), 0.5f, 1e-3f);
    timeSpentInTRCMsgs += OSSecondsToTicks(10);
    OSTestAdvanceClock(OSSecondsToTicks(10) + OSMillisecondsToTicks(100));
    GCNLoadingMain();
    EXPECT_NEAR(GCNLoadingElapsed(), 0.6f, 1e-3f);
    EXPECT_NEAR(timeElapsed, 0.1f, 1e-3f);
    EXPECT_EQ(timeSpentInTRCMsgs, 0);
    OSTestSetVirtualClock(0, 0);
    FreeTextureArray();
}

// With no scripts on the disc every stage has only its end: the sequence
// plays outro, score page and intro, and the stop returns once it ended.
// The render device's buffers are freed before the thread starts and come
// back once it has been joined.
TEST(LoadingSequence, TheStopWaitsForTheEnd)
{
    alignas(32) static char FrameBuffer[64];
    trcSetRenderObject(&GXNtsc480IntDf, FrameBuffer);
    VITestSetRetracePeriod(0);
    // The render device's buffers, as its Init leaves them.
    ASSERT_EQ(DLCopySpace, nullptr);
    GCNRestoreGXBuffers();
    ASSERT_NE(DLCopySpace, nullptr);
    appStrcpy(g_szPreviousMapName, "K01Restaurant");
    GCNLoadingStart(0, "../Maps/K02Escape.unr");
    EXPECT_TRUE(gbLoading.load());
    EXPECT_EQ(DLCopySpace, nullptr) << "their memory serves the loading screen";
    EXPECT_EQ(vertexSpace, nullptr);
    EXPECT_EQ(GPostEffectBuffers, nullptr);
    GCNLoadingStart(0, "Other");                         // one sequence at a time
    GCNLoadingStop();
    EXPECT_NE(DLCopySpace, nullptr) << "back once the thread has been joined";
    EXPECT_NE(vertexSpace, nullptr);
    EXPECT_NE(GPostEffectBuffers, nullptr);
    GCNRemoveGXBuffers();
    EXPECT_TRUE(g_bAnimEnded.load());
    EXPECT_FALSE(gbLoading.load());
    EXPECT_EQ(g_eCurrentLoadingState.load(), (INT)ePlayIntro);
    EXPECT_STREQ(g_szPreviousMapName, "K02Escape");
    GCNLoadingStop();                                   // nothing runs: nothing to do
    VITestSetRetracePeriod(16683);
}

// What a sequence asks of the engine, in order: statistics before the names
// change, the bank set and the two events named after the maps, the text
// canvas; at the stop the canvas, the sounds and the bank set go.
namespace LoadingTest
{
    // A canvas that notes its end in the audio subsystem's call log.
    class USequenceCanvas : public UCanvas
    {
        DECLARE_CLASS(USequenceCanvas, UCanvas, 0, Engine)
        USequenceCanvas() {}
        void StaticConstructor() {}
        void Destroy() override
        {
            ULoadingAudio::Calls.push_back("Canvas destroyed");
            Super::Destroy();
        }
    };
    IMPLEMENT_CLASS(USequenceCanvas)
}

TEST(LoadingSequence, TheEnginesPartInOrder)
{
    RunInFreshProcess([] {
        FLoadingEngine E("Canvas=Engine.SequenceCanvas\r\n");
        LoadingTest::USequenceCanvas::StaticClass();
        SetProgress(NewGame(), 1);
        UStatsController* const PC = ConstructObject<UStatsController>(UStatsController::StaticClass());
        PC->MapsInfos[0].NomMap = "K15Financial";
        PC->MapsInfos[0].iIndexMap = 3;
        PC->MapsInfos[1].NomMap = "K05TuningGaragePart3";
        PC->MapsInfos[1].iIndexMap = 4;
        E.Viewport->Actor = (APlayerController*)(void*)PC;
        LCanvas* const ViewportCanvas = ConstructObject<LCanvas>(LCanvas::StaticClass());
        ViewportCanvas->TinyFont = ConstructObject<LSound>(LSound::StaticClass());
        E.Viewport->Canvas = (::UCanvas*)(void*)ViewportCanvas;
        UPackage* const Events = UObject::CreatePackage(nullptr, "62-Mangas");
        Events->DllHandle = (void*)Events;                   // in memory only: no package file to look for
        for (const char* Name : { "K15Financial_H1Dojo", "H1DojoTransmission", "K05TuningGaragePart3_RestartMission",
                                  "RestartMission" })
            ConstructObject<LSound>(LSound::StaticClass(), Events, FName(Name, FNAME_Add));
        alignas(32) static char FrameBuffer[64];
        trcSetRenderObject(&GXNtsc480IntDf, FrameBuffer);
        VITestSetRetracePeriod(0);
        // A disc of its own, empty: the checkout's generated disc carries a default script.
        const std::filesystem::path Disc =
            std::filesystem::temp_directory_path() / ("ashgrove-noscripts-" + std::to_string(::getpid()));
        std::filesystem::create_directories(Disc);
        DVDTestSetRoot(Disc.c_str());
        DVDInit();
        // Without scripts on the disc the outro falls back to the intro: only the
        // intro's event plays, but both are loaded and kept until the stop.
        struct FCase
        {
            INT Mode; const char* Previous; const char* Map; const char* Ranking; const char* Outro; const char* Intro;
            std::vector<std::string> Calls;
        };
        const FCase Cases[] = {
            { 0, "K15Financial", "K16GeishaPleasures", "GetGlobalRanking 3", "K15Financial_H1Dojo", "H1DojoTransmission",
              { "LoadBankset mg_H1DojoTransmission", "PlaySound H1DojoTransmission Menu 0 0 0 1", "Canvas destroyed",
                "UnloadBankset mg_H1DojoTransmission" } },
            { 1, "K05TuningGaragePart3", "K05TuningGaragePart3", "GetGlobalRanking 4", "K05TuningGaragePart3_RestartMission",
              "RestartMission",
              { "LoadBankset mg_RestartMission", "PlaySound RestartMission Menu 0 0 0 1", "Canvas destroyed",
                "UnloadBankset mg_RestartMission" } },
        };
        for (const FCase& C : Cases)
        {
            ULoadingAudio::Calls.clear();
            UStatsController::Calls.clear();
            appStrcpy(g_szPreviousMapName, C.Previous);
            GCNLoadingStart(C.Mode, C.Map);
            EXPECT_TRUE(TextCanvas.load()) << C.Previous;
            for (const char* Name : { C.Outro, C.Intro })
            {
                UObject* const Event = UObject::StaticFindObject(LSound::StaticClass(), Events, Name);
                EXPECT_TRUE(Event && (Event->GetFlags() & ObjectFlags_Native)) << Name;
            }
            GCNLoadingStop();
            EXPECT_FALSE(TextCanvas.load()) << C.Previous;
            for (const char* Name : { C.Outro, C.Intro })
                EXPECT_FALSE(UObject::StaticFindObject(LSound::StaticClass(), Events, Name)) << Name;
            // The statistics of the map left, read before its name changed.
            EXPECT_EQ(UStatsController::Calls, (std::vector<std::string>{ "DoDumpPlayerStats", C.Ranking })) << C.Previous;
            std::vector<std::string> Calls;
            for (const std::string& Call : ULoadingAudio::Calls)
                if (Call.rfind("StopSounds", 0) != 0 && Call.rfind("SetStreamBufferSize", 0) != 0)
                    Calls.push_back(Call);                 // every stage's start: tested on its own
            EXPECT_EQ(Calls, C.Calls) << C.Previous;
        }
        VITestSetRetracePeriod(16683);
        DVDTestSetRoot(nullptr);
        std::filesystem::remove_all(Disc);
    });
}

// A wait for A at 2.0 s holds the script; once A is released the entries that
// fell due meanwhile run in that frame.
TEST(LoadingClock, AWaitForAButtonHoldsTheScript)
{
    OSTestSetVirtualClock(1, 0);
    GCNLoadingResetStage();
    g_eCurrentLoadingState = ePlayIntro;
    const char Script[] = "x\n[Timeline]\nstartframe=2.0\nWaitForKey\nstartframe=2.5\nAddLayer 1\nZoomUV=0\nstartframe=100\nTremble 1\n";
    GCNParseLoadingScript(Script, sizeof(Script) - 1, 1, "");
    GCNLoadingMain();
    OSTestAdvanceClock(OSMillisecondsToTicks(2100));
    GCNLoadingMain();
    EXPECT_TRUE(bWaitForKeypress.load());
    OSTestAdvanceClock(OSSecondsToTicks(3));
    GCNLoadingMain();
    EXPECT_EQ(gArrayOfLayers[1]->bIsActive, 0);             // still waiting
    KPADStatus Release{};
    Release.release = WPAD_BUTTON_A;
    KPADTestQueue(0, Release);
    GCNLoadingMain();
    EXPECT_FALSE(bWaitForKeypress.load());
    EXPECT_EQ(gArrayOfLayers[1]->bIsActive, 1);
    EXPECT_FALSE(gArrayOfLayers[1]->Effects & EFF_Tremble);
    OSTestSetVirtualClock(0, 0);
    FreeTextureArray();
    GCNResetLayers();
}

// A Loop starts the stage again from time 0, with its first-frame actions.
TEST(LoadingClock, ALoopRestartsTheStage)
{
    RunInFreshProcess([] {
        FLoadingEngine E;
        // Each start of the stage stops every sound first.
        const auto Starts = [] {
            INT Count = 0;
            for (const std::string& Call : ULoadingAudio::Calls)
                Count += Call == "StopSounds All";
            return Count;
        };
        // The stage's sequence plays on the engine's audio device.
        LoadingLoadSounds("mg_K02", "62-Mangas.K01_K02", "62-Mangas.K02");
        OSTestSetVirtualClock(1, 0);
        GCNLoadingResetStage();
        g_eCurrentLoadingState = ePlayIntro;
        const char Script[] = "x\n[Timeline]\nAddLayer 1\nZoomUV=0\nstartframe=1.0\nLoop 1\nstartframe=100\nTremble 1\n";
        GCNParseLoadingScript(Script, sizeof(Script) - 1, 1, "");
        GCNLoadingMain();
        EXPECT_EQ(Starts(), 1);
        EXPECT_EQ(gArrayOfLayers[1]->bIsActive, 1);
        OSTestAdvanceClock(OSMillisecondsToTicks(1100));
        GCNLoadingMain();                                   // the loop runs
        OSTestAdvanceClock(OSMillisecondsToTicks(300));
        GCNLoadingMain();
        EXPECT_EQ(Starts(), 2);
        EXPECT_NEAR(GCNLoadingElapsed(), 0.0f, 1e-3f);
        EXPECT_EQ(currentFrame, 1);                         // the entry at 0 s ran again
        OSTestAdvanceClock(OSMillisecondsToTicks(500));
        GCNLoadingMain();
        EXPECT_NEAR(GCNLoadingElapsed(), 0.5f, 1e-3f);
        OSTestSetVirtualClock(0, 0);
        FreeTextureArray();
        GCNResetLayers();
        LoadingUnloadSounds("mg_K02");
    });
}

// Stages: the outro leads to the score page unless it is skipped; a lost
// final fight ends after the score page; the intro ends the sequence.
TEST(LoadingStages, TheStageMachine)
{
    struct FCase { INT Stage; bool bSkip, bFailed; INT Returns; INT NextStage; bool bEnded; };
    const FCase Cases[] = {
        { ePlayOutro, false, false, 1, ePlayScorePage, false },
        { ePlayOutro, true, false, 1, ePlayIntro, false },
        { ePlayScorePage, false, false, 1, ePlayIntro, false },
        { ePlayScorePage, false, true, 0, ePlayScorePage, true },
        { ePlayIntro, false, false, 0, ePlayIntro, true },
    };
    for (const FCase& C : Cases)
    {
        g_eCurrentLoadingState = C.Stage;
        g_bSkipScorePage = C.bSkip;
        g_bGameFailed = C.bFailed;
        g_bAnimEnded = false;
        EXPECT_EQ(SetLoadingNextStage(), C.Returns) << C.Stage;
        EXPECT_EQ(g_eCurrentLoadingState.load(), C.NextStage) << C.Stage;
        EXPECT_EQ(g_bAnimEnded.load(), C.bEnded) << C.Stage;
    }
    g_bSkipScorePage = g_bGameFailed = false;
    FreeTextureArray();
    GCNResetLayers();
}

// A missing outro script plays the intro's script and subtitles instead.
TEST(LoadingFiles, AMissingOutroFallsBackToTheIntro)
{
    namespace fs = std::filesystem;
    const fs::path Root = fs::temp_directory_path() / ("ashgrove-loading-" + std::to_string(::getpid()));
    fs::create_directories(Root / "LoadingData" / "K02" );
    fs::create_directories(Root / "LoadingData" / "Dialogs");
    std::ofstream(Root / "LoadingData" / "K02" / "K02.txt") << "a.tpl\n[Timeline]\nstartframe=7\n";
    std::ofstream(Root / "LoadingData" / "Dialogs" / (std::string("K02_") + UObject::GetLanguage() + ".sbc"))
        << "h\nh\nTime=1.5\n";
    DVDTestSetRoot(Root.c_str());
    DVDInit();
    loadingScreenMode = 0;
    appStrcpy(g_szPreviousMapName, "K01");
    g_eCurrentLoadingState = ePlayOutro;
    GCNReadLoadingScript(0, "K02");
    EXPECT_EQ(g_eCurrentLoadingState.load(), (INT)ePlayIntro);
    EXPECT_FLOAT_EQ(gArrayOfFrames[numFrames].Time, 7.2f);
    EXPECT_STREQ(TextureArray[0].szName, "../LoadingData/a.tpl");
    EXPECT_FLOAT_EQ(gArrayOfSubtitles[0].fTime, 1.5f);
    EXPECT_STREQ(g_szPreviousMapName, "K02");
    FreeTextureArray();
    DVDTestSetRoot(nullptr);
    fs::remove_all(Root);
}
