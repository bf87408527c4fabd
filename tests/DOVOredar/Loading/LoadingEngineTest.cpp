// The loading screen's view of the engine: the sequence's bank set and sound
// events, the player's statistics for the score page, and the text canvas.
// Each scenario builds classes and objects, so it runs in a fresh process.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "LoadingEngineWorld.h"
#include "trcDisc.h"
#include "GCNNandCopy.h"
#include "dvd/dvd_test.h"
#include "nand/nand.h"
#include "nand/nand_test.h"

// The bank set "mg_" + map is loaded, the outro and intro events are kept
// through garbage collection, each plays on the first frame of its stage
// after every sound stopped; the stop destroys them and unloads the set.
TEST(LoadingEngine, TheSequencesSounds)
{
    RunInFreshProcess([] {
        FLoadingEngine E;
        UPackage* const Pkg = UObject::CreatePackage(nullptr, "62-Mangas");
        Pkg->DllHandle = (void*)Pkg;            // in memory only: no package file to look for
        ConstructObject<LSound>(LSound::StaticClass(), Pkg, FName("K01_K02", FNAME_Add));
        ConstructObject<LCanvas>(LCanvas::StaticClass(), Pkg, FName("K02", FNAME_Add));     // no sound
        LoadingLoadSounds("mg_K02", "62-Mangas.K01_K02", "62-Mangas.K02");
        UObject* const Outro = UObject::StaticFindObject(LSound::StaticClass(), Pkg, "K01_K02");
        ASSERT_TRUE(Outro);
        EXPECT_TRUE(Outro->GetFlags() & ObjectFlags_Native);
        LoadingStartStageSound(ePlayOutro);
        LoadingStartStageSound(ePlayScorePage);
        LoadingStartStageSound(ePlayIntro);     // its event is no sound: silent
        LoadingUnloadSounds("mg_K02");
        const std::vector<std::string> Expected = {
            "LoadBankset mg_K02",
            "StopSounds All", "SetStreamBufferSize 1", "PlaySound K01_K02 Menu 0 0 0 1",
            "StopSounds All", "SetStreamBufferSize 1",
            "StopSounds All", "SetStreamBufferSize 1",
            "UnloadBankset mg_K02",
        };
        EXPECT_EQ(ULoadingAudio::Calls, Expected);
        EXPECT_FALSE(UObject::StaticFindObject(LSound::StaticClass(), Pkg, "K01_K02"));
        // Without an audio subsystem when it starts the sequence is silent,
        // even once the engine has one (the start-up's sequence begins before
        // the engine makes its device on the main thread).
        UAudioSubsystem* const Device = E.Engine->Audio;
        E.Engine->Audio = nullptr;
        ULoadingAudio::Calls.clear();
        LoadingLoadSounds("mg_K03", "62-Mangas.K02_K03", "62-Mangas.K03");
        E.Engine->Audio = Device;
        LoadingStartStageSound(ePlayOutro);
        LoadingUnloadSounds("mg_K03");
        EXPECT_TRUE(ULoadingAudio::Calls.empty());
    });
}

// The console's screens pause, resume and stop every sound of the engine;
// without an audio subsystem they do nothing.
TEST(LoadingEngine, ScreensPauseAndResumeAllSounds)
{
    RunInFreshProcess([] {
        FLoadingEngine E;
        trcPauseSounds();
        trcResumeSounds();
        trcStopSounds();
        const std::vector<std::string> Expected = { "PauseSound All", "ResumeSound All", "StopSounds All" };
        EXPECT_EQ(ULoadingAudio::Calls, Expected);
        E.Engine->Audio = nullptr;
        trcPauseSounds();
        EXPECT_EQ(ULoadingAudio::Calls.size(), 3u);
    });
}

// The score texts of the map just left, from the first viewport's player
// controller: its statistics for that map, brought up to date first, its
// save slot's running total and the game's rank title.
TEST(LoadingEngine, RecoverStatsReadsThePlayersStatistics)
{
    RunInFreshProcess([] {
        FLoadingEngine E;
        RecoverStats();                   // no controller: placeholders
        EXPECT_STREQ(g_stPlayerStats.szTime, "1");
        EXPECT_STREQ(g_stPlayerStats.szTotalRespect, "5");

        UStatsController* const PC = ConstructObject<UStatsController>(UStatsController::StaticClass());
        PC->MapsInfos[0].NomMap = "K01Restaurant";
        PC->MapsInfos[0].iIndexMap = 3;
        PC->MapsInfos[1].NomMap = "k02escape";
        PC->MapsInfos[1].iIndexMap = 5;
        PC->MapsInfos[2].iIndexMap = 7;                 // an empty name
        EXPECT_EQ(GetMapIndex("K02Escape", PC), 5);
        EXPECT_EQ(GetMapIndex("Elsewhere", PC), 0);
        EXPECT_EQ(GetMapIndex("", PC), 7);
        LoadingTest::FStatsPlayer& S = PC->LevelStats[5];
        S = LoadingTest::FStatsPlayer{ 10.0f, 3735.6f, 120, 40, 250, 0, 1000, 2, 0, 9 };
        PC->Slots[2].currentStats.iVuveredBonusAtLevelStart = 5000;
        PC->CHAPTER_SLOT = 2;
        E.Viewport->Actor = (APlayerController*)(void*)PC;
        appStrcpy(g_szPreviousMapName, "K02Escape");

        struct FCase { INT Slot, Chapter, Rank, Fired; const char* Total; const char* Precision; const char* Title; };
        const FCase Cases[] = {
            { 2, 2, 2, 120, "5310", "33%", "Warrior" },     // the chapter slot's own total
            { 1, 2, 1, 120, "1310", "33%", "Samurai" },     // another slot: the map's
            { 99, 99, 7, 0, "310", "0", "Rookie" },         // a slot outside the table; no shot
        };
        for (const FCase& C : Cases)
        {
            UStatsController::Calls.clear();
            UStatsController::SlotAnswer = C.Slot;
            UStatsController::RankAnswer = C.Rank;
            PC->CHAPTER_SLOT = C.Chapter;
            S.iBulletsFired = C.Fired;
            RecoverStats();
            EXPECT_STREQ(g_stPlayerStats.szTime, "01:02:05");
            EXPECT_STREQ(g_stPlayerStats.szTimeRank, "B");
            EXPECT_STREQ(g_stPlayerStats.szPrecision, C.Precision);
            EXPECT_STREQ(g_stPlayerStats.szPrecisionRank, "A");
            EXPECT_STREQ(g_stPlayerStats.szRespect, "250");
            EXPECT_STREQ(g_stPlayerStats.szRespectRank, "E");
            EXPECT_STREQ(g_stPlayerStats.szBonus, "60");
            EXPECT_STREQ(g_stPlayerStats.szTotalRespect, C.Total) << C.Slot;
            EXPECT_STREQ(g_stPlayerStats.pszRank, C.Title);
            const std::vector<std::string> Events = { "DoDumpPlayerStats", "GetGlobalRanking 5" };
            EXPECT_EQ(UStatsController::Calls, Events);
        }

        // A controller of another class (the entry level's after a demo)
        // answers none of the events: the placeholders, and nothing called.
        E.Viewport->Actor = (APlayerController*)(void*)ConstructObject<LSound>(LSound::StaticClass());
        UStatsController::Calls.clear();
        RecoverStats();
        EXPECT_STREQ(g_stPlayerStats.szTime, "1");
        EXPECT_STREQ(g_stPlayerStats.szTotalRespect, "5");
        EXPECT_TRUE(UStatsController::Calls.empty());
    });
}

// The text canvas is made once from the ini's class, sized 640 x 360 with the
// first viewport's tiny font, kept through collection, and destroyed at the stop.
TEST(LoadingEngine, TheTextCanvas)
{
    RunInFreshProcess([] {
        FLoadingEngine E;
        LoadingSetUpText();                      // the viewport has no canvas yet
        EXPECT_FALSE(TextCanvas.load());
        LCanvas* const ViewportCanvas = ConstructObject<LCanvas>(LCanvas::StaticClass());
        ViewportCanvas->TinyFont = ConstructObject<LSound>(LSound::StaticClass());
        E.Viewport->Canvas = (::UCanvas*)(void*)ViewportCanvas;
        LoadingSetUpText();
        ASSERT_TRUE(TextCanvas.load());
        EXPECT_NE(TextCanvas.load(), (UObject*)ViewportCanvas);
        EXPECT_EQ(TextFont.load(), ViewportCanvas->TinyFont);
        LCanvas* const Canvas = (LCanvas*)TextCanvas.load();
        EXPECT_EQ(Canvas->SizeX, 640);
        EXPECT_EQ(Canvas->SizeY, 360);
        EXPECT_FLOAT_EQ(Canvas->ClipX, 640.0f);
        EXPECT_FLOAT_EQ(Canvas->ClipY, 360.0f);
        EXPECT_EQ(Canvas->Font, TextFont.load());
        EXPECT_TRUE(Canvas->GetFlags() & ObjectFlags_Native);
        LoadingSetUpText();
        EXPECT_EQ(TextCanvas.load(), (UObject*)Canvas);        // made once
        GCNTextDesInit();
        EXPECT_FALSE(TextCanvas.load());
    });
}

// The start-up's loading screen begins before the engine has a viewport:
// when the engine makes it, a running loading screen without a font takes
// it then; one that is not running, or has its font, is left alone.
TEST(LoadingEngine, ARunningLoadingScreenTakesTheFirstViewportsFont)
{
    RunInFreshProcess([] {
        FLoadingEngine E;
        LCanvas* const ViewportCanvas = ConstructObject<LCanvas>(LCanvas::StaticClass());
        ViewportCanvas->TinyFont = ConstructObject<LSound>(LSound::StaticClass());
        E.Viewport->Canvas = (::UCanvas*)(void*)ViewportCanvas;
        LoadingTakeViewportFont();
        EXPECT_FALSE(TextFont.load());
        gbLoading = true;
        LoadingTakeViewportFont();
        EXPECT_EQ(TextFont.load(), ViewportCanvas->TinyFont);
        EXPECT_TRUE(TextFont.load()->GetFlags() & ObjectFlags_Native);    // kept through the map load's collection
        UObject* const Canvas = TextCanvas.load();
        ViewportCanvas->TinyFont = nullptr;
        LoadingTakeViewportFont();
        EXPECT_NE(TextFont.load(), nullptr);
        EXPECT_EQ(TextCanvas.load(), Canvas);
        gbLoading = false;
        GCNTextDesInit();
    });
}

// A canvas class that makes no canvas is a fatal error.
TEST(LoadingEngine, ACanvasClassThatIsNoCanvasIsFatal)
{
    RunInFreshProcess([] {
        FLoadingEngine E("Canvas=Engine.Sound\r\n", false);
        E.Viewport->Canvas = (::UCanvas*)(void*)ConstructObject<LSound>(LSound::StaticClass());
        FErrorTrap Trap;
        try
        {
            LoadingSetUpText();
            ADD_FAILURE() << "no fatal error";
        }
        catch (const FTestFatalError& Error)
        {
            EXPECT_NE(std::string(Error.what()).find(" to Canvas failed"), std::string::npos) << Error.what();
        }
        EXPECT_FALSE(TextCanvas.load());
    });
}

namespace
{
    std::string ReadAll(const std::filesystem::path& Path)
    {
        std::ifstream In(Path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(In), {});
    }
}

// The animatic bank's ".ls7" copy replaces an older one in flash memory and
// goes at the stop; a bank name without an extension copies nothing.
TEST(LoadingFiles, TheAnimaticBankIsCopiedToFlash)
{
    namespace fs = std::filesystem;
    const fs::path Root = fs::temp_directory_path() / ("ashgrove-ls7-" + std::to_string(::getpid()));
    fs::remove_all(Root);
    fs::create_directories(Root / "disc" / "Sound");
    std::ofstream(Root / "disc" / "Sound" / "mg_K02.ls7", std::ios::binary) << "animatic";
    fs::create_directories(Root / "flash" / "tmp" / "kvlsst");
    std::ofstream(Root / "flash" / "tmp" / "kvlsst" / "anim.ls7", std::ios::binary) << "left by an earlier run";
    DVDTestSetRoot((Root / "disc").c_str());
    DVDInit();
    NANDTestSetRoot((Root / "flash").c_str());
    NANDInit();
    InitNandDrv();
    const fs::path Copy = Root / "flash" / "tmp" / "kvlsst" / "anim.ls7";
    GCNCopyAnimaticSoundBank("/Sound/mg_K02.sb7");
    EXPECT_EQ(ReadAll(Copy).substr(0, 8), "animatic");
    GCNDeleteAnimaticSoundBank();
    EXPECT_FALSE(fs::exists(Copy));
    GCNCopyAnimaticSoundBank("/Sound/NoExtension");
    GCNCopyAnimaticSoundBank("");
    EXPECT_FALSE(fs::exists(Copy));
    DVDTestSetRoot(nullptr);
    NANDTestSetRoot(nullptr);
    fs::remove_all(Root);
}
