// The loading screen's view of the engine: the sequence's bank set and sound
// events, the player's statistics for the score page, and the text canvas.
// Each scenario builds classes and objects, so it runs in a fresh process.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "../../Engine/GameEngine/EngineTestSupport.h"
#include "GCNLoading.h"
#include "trcDisc.h"
#include "GCNNandCopy.h"
#include "NativeEvents.h"
#include "dvd/dvd_test.h"
#include "nand/nand.h"
#include "nand/nand_test.h"

namespace LoadingTest
{
// The engine's sound event and canvas classes, as their script packages declare them.
class USound : public UObject
{
    DECLARE_CLASS(USound, UObject, 0, Engine)
    USound() {}
};

class UCanvas : public UObject
{
    DECLARE_CLASS(UCanvas, UObject, 0, Engine)
    UCanvas() {}
    UObject* Font;
    FLOAT    ClipX, ClipY;
    INT      SizeX, SizeY;
    UObject* TinyFont;
    void StaticConstructor()
    {
        UClass* const Class = GetClass();
        new(Class, "Font") UObjectProperty(EC_CppProperty, (INT)STRUCT_OFFSET(UCanvas, Font), "", 0, UObject::StaticClass());
        new(Class, "TinyFont") UObjectProperty(EC_CppProperty, (INT)STRUCT_OFFSET(UCanvas, TinyFont), "", 0,
                                               UObject::StaticClass());
        new(Class, "ClipX") UFloatProperty(EC_CppProperty, (INT)STRUCT_OFFSET(UCanvas, ClipX), "", 0);
        new(Class, "ClipY") UFloatProperty(EC_CppProperty, (INT)STRUCT_OFFSET(UCanvas, ClipY), "", 0);
        new(Class, "SizeX") UIntProperty(EC_CppProperty, (INT)STRUCT_OFFSET(UCanvas, SizeX), "", 0);
        new(Class, "SizeY") UIntProperty(EC_CppProperty, (INT)STRUCT_OFFSET(UCanvas, SizeY), "", 0);
    }
};

// The audio subsystem's calls, one text each.
class ULoadingAudio : public UAudioSubsystem
{
    DECLARE_CLASS(ULoadingAudio, UAudioSubsystem, 0, Engine)
    ULoadingAudio() {}
    static inline std::vector<std::string> Calls;
    void StopSounds(FString Slot) override { Calls.push_back(std::string("StopSounds ") + *Slot); }
    void PauseSound(FString Kind) override { Calls.push_back(std::string("PauseSound ") + *Kind); }
    void ResumeSound(FString Kind) override { Calls.push_back(std::string("ResumeSound ") + *Kind); }
    void SetStreamBufferSize(INT Size) override { Calls.push_back("SetStreamBufferSize " + std::to_string(Size)); }
    void LoadBankset(FString Name) override { Calls.push_back(std::string("LoadBankset ") + *Name); }
    void UnloadBankset(FString Name) override { Calls.push_back(std::string("UnloadBankset ") + *Name); }
    INT PlaySound(AActor* Actor, UObject* Sound, FString Slot, FLOAT Delay, FLOAT Fade, BYTE FadeType,
                  INT bIsStoppable) override
    {
        Calls.push_back(std::string("PlaySound ") + (Actor ? "actor " : "") + Sound->GetName() + " " + *Slot + " " +
                        std::to_string((INT)Delay) + " " + std::to_string((INT)Fade) + " " + std::to_string(FadeType) +
                        " " + std::to_string(bIsStoppable));
        return 1;
    }
};

// The game's player controller with the fields and events the score page reads.
struct FStatsPlayer
{
    FLOAT fStartTime, fEndTime;
    INT   iBulletsFired, iBHit, iVuveredBonus, iVuveredBonusEndOfMap, iVuveredBonusAtLevelStart;
    BYTE  RankTimeObtain, RankPrecisionObtain, RankVuverednPointObtain;
};
struct FSMapInfo
{
    FString NomMap;
    INT     iIndexMap;
};
struct FSlotInfos
{
    FStatsPlayer currentStats;
};

class UStatsController : public UObject
{
    DECLARE_CLASS(UStatsController, UObject, 0, Engine)
    UStatsController() {}
    FSMapInfo    MapsInfos[42];
    FStatsPlayer LevelStats[19];
    FSlotInfos   Slots[4];
    INT          CHAPTER_SLOT;

    static inline std::vector<std::string> Calls;
    static inline INT SlotAnswer = 0, RankAnswer = 1;

    void execDoDumpPlayerStats(FFrame&, void* const)
    {
        Calls.push_back("DoDumpPlayerStats");
        LevelStats[5].iVuveredBonusEndOfMap = 60;     // brought up to date before it is read
    }
    void execGetSaveSlotFromURLOptions(FFrame& Stack, void* const)
    {
        *(INT*)Stack.Locals = SlotAnswer;
    }
    void execGetGlobalRanking(FFrame& Stack, void* const)
    {
        Calls.push_back("GetGlobalRanking " + std::to_string(*(INT*)Stack.Locals));
        Stack.Locals[4] = (BYTE)RankAnswer;
    }

    template<class P> static P* Declare(UField* Owner, const char* Name, size_t Offset, INT Dim = 1)
    {
        P* const Property = new(Owner, Name) P(EC_CppProperty, (INT)Offset, "", 0);
        Property->ArrayDim = (SWORD)Dim;
        return Property;
    }
    static UStruct* Struct(UClass* Class, const char* Name, INT Size)
    {
        UStruct* const S = new(Class, Name, ObjectFlags_Public) UStruct(nullptr);
        S->PropertiesSize = (SWORD)Size;
        return S;
    }
    static void Link(UStruct* S)
    {
        FArchive NoArchive;
        S->Link(NoArchive, 0);
    }
    static void StructField(UClass* Class, const char* Name, size_t Offset, UStruct* S, INT Dim)
    {
        UObject* const Memory = StaticAllocateObject(UStructProperty::StaticClass(), Class, FName(Name, FNAME_Add),
                                                     ObjectFlags_Public, nullptr, GError, nullptr, nullptr);
        ((UStructProperty*)new(Memory) UStructProperty(EC_CppProperty, (INT)Offset, "", 0, S))->ArrayDim = (SWORD)Dim;
    }
    void StaticConstructor()
    {
        UClass* const Class = GetClass();
        UStruct* const Stats = Struct(Class, "StatsPlayer", sizeof(FStatsPlayer));
        Declare<UFloatProperty>(Stats, "fStartTime", offsetof(FStatsPlayer, fStartTime));
        Declare<UFloatProperty>(Stats, "fEndTime", offsetof(FStatsPlayer, fEndTime));
        Declare<UIntProperty>(Stats, "iBulletsFired", offsetof(FStatsPlayer, iBulletsFired));
        Declare<UIntProperty>(Stats, "iBHit", offsetof(FStatsPlayer, iBHit));
        Declare<UIntProperty>(Stats, "iVuveredBonus", offsetof(FStatsPlayer, iVuveredBonus));
        Declare<UIntProperty>(Stats, "iVuveredBonusEndOfMap", offsetof(FStatsPlayer, iVuveredBonusEndOfMap));
        Declare<UIntProperty>(Stats, "iVuveredBonusAtLevelStart", offsetof(FStatsPlayer, iVuveredBonusAtLevelStart));
        Declare<UByteProperty>(Stats, "RankTimeObtain", offsetof(FStatsPlayer, RankTimeObtain));
        Declare<UByteProperty>(Stats, "RankPrecisionObtain", offsetof(FStatsPlayer, RankPrecisionObtain));
        Declare<UByteProperty>(Stats, "RankVuverednPointObtain", offsetof(FStatsPlayer, RankVuverednPointObtain));
        Link(Stats);
        UStruct* const Map = Struct(Class, "SMapInfo", sizeof(FSMapInfo));
        Declare<UStrProperty>(Map, "NomMap", offsetof(FSMapInfo, NomMap));
        Declare<UIntProperty>(Map, "iIndexMap", offsetof(FSMapInfo, iIndexMap));
        Link(Map);
        UStruct* const Slot = Struct(Class, "SlotInfos", sizeof(FSlotInfos));
        UObject* const Memory = StaticAllocateObject(UStructProperty::StaticClass(), Slot, FName("currentStats", FNAME_Add),
                                                     ObjectFlags_Public, nullptr, GError, nullptr, nullptr);
        new(Memory) UStructProperty(EC_CppProperty, (INT)offsetof(FSlotInfos, currentStats), "", 0, Stats);
        Link(Slot);
        StructField(Class, "MapsInfos", STRUCT_OFFSET(UStatsController, MapsInfos), Map, 42);
        StructField(Class, "LevelStats", STRUCT_OFFSET(UStatsController, LevelStats), Stats, 19);
        StructField(Class, "Slots", STRUCT_OFFSET(UStatsController, Slots), Slot, 4);
        Declare<UIntProperty>(Class, "CHAPTER_SLOT", STRUCT_OFFSET(UStatsController, CHAPTER_SLOT));
        AddNativeEvent(Class, "DoDumpPlayerStats", static_cast<Native>(&UStatsController::execDoDumpPlayerStats), 0);
        AddNativeEvent(Class, "GetSaveSlotFromURLOptions",
                       static_cast<Native>(&UStatsController::execGetSaveSlotFromURLOptions), 4, 0);
        AddNativeEvent(Class, "GetGlobalRanking", static_cast<Native>(&UStatsController::execGetGlobalRanking), 5, 4);
        HashNativeEvents(Class);
    }
};

IMPLEMENT_CLASS(USound)
IMPLEMENT_CLASS(UCanvas)
IMPLEMENT_CLASS(ULoadingAudio)
IMPLEMENT_CLASS(UStatsController)

// An engine with the recording audio subsystem, a client and one viewport.
struct FLoadingEngine
{
    FEngineWorld      World;
    UEngine*          Engine;
    URecordingClient* Client;
    UViewport*        Viewport;

    explicit FLoadingEngine(const std::string& Ini = "Canvas=Engine.Canvas\r\n", bool bCanvasClass = true) : World(Ini)
    {
        GIsScriptable = 1;
        USound::StaticClass();
        if (bCanvasClass)
            UCanvas::StaticClass();
        UStatsController::StaticClass();
        Engine = FEngineWorld::New<UTestEngine>();
        Engine->Audio = ConstructObject<ULoadingAudio>(ULoadingAudio::StaticClass());
        Client = ConstructObject<URecordingClient>(URecordingClient::StaticClass(), Engine);
        Engine->Client = Client;
        Viewport = ConstructObject<URecordingViewport>(URecordingViewport::StaticClass(), Client);
        if (Client->Viewports.Num() == 0)
            Client->Viewports.AddItem(Viewport);
        GEngine = Engine;
        GCNInstallLoadingSeam();
        ULoadingAudio::Calls.clear();
    }
};
}

using LoadingTest::FLoadingEngine;
using LoadingTest::FStatsPlayer;
using LoadingTest::ULoadingAudio;
using LoadingTest::UStatsController;
using LSound = LoadingTest::USound;
using LCanvas = LoadingTest::UCanvas;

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
        LoadingSeam().LoadSounds("mg_K02", "62-Mangas.K01_K02", "62-Mangas.K02");
        UObject* const Outro = UObject::StaticFindObject(LSound::StaticClass(), Pkg, "K01_K02");
        ASSERT_TRUE(Outro);
        EXPECT_TRUE(Outro->GetFlags() & ObjectFlags_Native);
        LoadingSeam().StartStageSound(ePlayOutro);
        LoadingSeam().StartStageSound(ePlayScorePage);
        LoadingSeam().StartStageSound(ePlayIntro);     // its event is no sound: silent
        LoadingSeam().UnloadSounds("mg_K02");
        const std::vector<std::string> Expected = {
            "LoadBankset mg_K02",
            "StopSounds All", "SetStreamBufferSize 1", "PlaySound K01_K02 Menu 0 0 0 1",
            "StopSounds All", "SetStreamBufferSize 1",
            "StopSounds All", "SetStreamBufferSize 1",
            "UnloadBankset mg_K02",
        };
        EXPECT_EQ(ULoadingAudio::Calls, Expected);
        EXPECT_FALSE(UObject::StaticFindObject(LSound::StaticClass(), Pkg, "K01_K02"));
        // Without an audio subsystem the sequence is silent.
        E.Engine->Audio = nullptr;
        ULoadingAudio::Calls.clear();
        LoadingSeam().LoadSounds("mg_K03", "62-Mangas.K02_K03", "62-Mangas.K03");
        LoadingSeam().StartStageSound(ePlayOutro);
        LoadingSeam().UnloadSounds("mg_K03");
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
        LoadingSeam().RecoverStats();                   // no controller: placeholders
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
        FStatsPlayer& S = PC->LevelStats[5];
        S = FStatsPlayer{ 10.0f, 3735.6f, 120, 40, 250, 0, 1000, 2, 0, 9 };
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
            LoadingSeam().RecoverStats();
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
    });
}

// The text canvas is made once from the ini's class, sized 640 x 360 with the
// first viewport's tiny font, kept through collection, and destroyed at the stop.
TEST(LoadingEngine, TheTextCanvas)
{
    RunInFreshProcess([] {
        FLoadingEngine E;
        LoadingSeam().SetUpText();                      // the viewport has no canvas yet
        EXPECT_FALSE(TextCanvas);
        LCanvas* const ViewportCanvas = ConstructObject<LCanvas>(LCanvas::StaticClass());
        ViewportCanvas->TinyFont = ConstructObject<LSound>(LSound::StaticClass());
        E.Viewport->Canvas = (::UCanvas*)(void*)ViewportCanvas;
        LoadingSeam().SetUpText();
        ASSERT_TRUE(TextCanvas);
        EXPECT_NE(TextCanvas, (UObject*)ViewportCanvas);
        EXPECT_EQ(TextFont, ViewportCanvas->TinyFont);
        LCanvas* const Canvas = (LCanvas*)TextCanvas;
        EXPECT_EQ(Canvas->SizeX, 640);
        EXPECT_EQ(Canvas->SizeY, 360);
        EXPECT_FLOAT_EQ(Canvas->ClipX, 640.0f);
        EXPECT_FLOAT_EQ(Canvas->ClipY, 360.0f);
        EXPECT_EQ(Canvas->Font, TextFont);
        EXPECT_TRUE(Canvas->GetFlags() & ObjectFlags_Native);
        LoadingSeam().SetUpText();
        EXPECT_EQ(TextCanvas, (UObject*)Canvas);        // made once
        LoadingSeam().TearDownText();
        EXPECT_FALSE(TextCanvas);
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
            LoadingSeam().SetUpText();
            ADD_FAILURE() << "no fatal error";
        }
        catch (const FTestFatalError& Error)
        {
            EXPECT_NE(std::string(Error.what()).find(" to Canvas failed"), std::string::npos) << Error.what();
        }
        EXPECT_FALSE(TextCanvas);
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
