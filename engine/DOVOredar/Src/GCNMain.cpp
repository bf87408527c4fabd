/*=============================================================================
    GCNMain.cpp: the program's entry, the console start-up and the engine's
    construction.
=============================================================================*/
#include "GCNMain.h"
#include "GCNStartupSteps.h"
#include "ConsoleStartup.h"
#include "Engine.h"
#include "EngineHooks.h"
#include "PointerSteadying.h"
#include "RemoteReading.h"
#include "trcDisc.h"
#include "dvd/dvd.h"
#include "os/os.h"
#include "os/os_system.h"
#include "os/os_test.h"
#include "pad/pad.h"
#include "sc/sc.h"
#include "vi/vi.h"

#include <cstdlib>

INT iProgramHeapSize = 0;
INT iMainMemoryHeapSize = 0;
OSHeapHandle heapHandle = -1;

// MEM1 kept back from the program heap figure the loading screen shows.
enum { GCN_Mem1Reserve = 0x96000 };

/*-----------------------------------------------------------------------------
    The console.
-----------------------------------------------------------------------------*/

static void ReportArena(void* Lo, void* Hi)
{
    OSReport("%lx, %lx, %ld\n", (unsigned long)(PTRINT)Lo, (unsigned long)(PTRINT)Hi, (long)((BYTE*)Hi - (BYTE*)Lo));
}

void InitializeGCN()
{
    OSInit();
    ReportArena(OSGetArenaLo(), OSGetArenaHi());
    ReportArena(OSGetMEM2ArenaLo(), OSGetMEM2ArenaHi());
    DVDInit();
    GDiscRead = &trcDVDRead;
    VIInit();
    PADInit();
    SCInit();
    // The paired-single quantisation registers and the stack fill have no
    // counterpart on this host.
    InitWPADLibrary();
    trcInitializeHomeButtonMenu();
    GCNRenderPreInitFB();
    GCNRenderPreInitRM();
    CreateOSHeapOverMEM1();
    heapHandle = __OSCurrHeap;
    InitNandDrv();
    FFileGCN::FIOAvailable = FIOInit();
    GCNRenderPreInitGX();
    while (SCCheckStatus() == SC_STATUS_BUSY)
    {
    }
    OSSetPowerCallback(&trcPowerButtonCallback);
}

/*-----------------------------------------------------------------------------
    The engine.
-----------------------------------------------------------------------------*/

// Script colours get the member order of the native FColor (R, G, B, A).
static void MatchScriptColorLayout()
{
    UStruct* const Color = Cast<UStruct>(UObject::StaticLoadObject(UStruct::StaticClass(), nullptr, "Core.Color",
                                                                   nullptr, 1, nullptr));
    if (!Color)
        return;
    for (TFieldIterator<UProperty> It(Color); It; ++It)
    {
        if (appStricmp(It->GetName(), "R") == 0)
            It->Offset = 0;
        else if (appStricmp(It->GetName(), "B") == 0)
            It->Offset = 2;
    }
}

// One line on the log for the map the engine started on.
static void ReportStartMap(UEngine* Engine)
{
    UGameEngine* const Game = Cast<UGameEngine>(Engine);
    ULevel* const Level = Game ? Game->GLevel : nullptr;
    if (!Level)
        return;
    GLog->Logf("Start map %s loaded: %i actors, at most %g frames a second", Level->GetOuter()->GetName(),
               Level->Actors.Num(), Engine->GetMaxTickRate());
}

UEngine* InitEngine()
{
    MatchScriptColorLayout();
    UClass* const EngineClass = UObject::StaticLoadClass(UGameEngine::StaticClass(), nullptr,
                                                         "ini:Engine.Engine.GameEngine", nullptr, 1, nullptr);
    if (!EngineClass)
        return nullptr;
    UEngine* const Engine = ConstructObject<UEngine>(EngineClass, UObject::GetTransientPackage());
    if (!Engine)
        return nullptr;
    GCN_InitLogoProcess(0, szMapName, Engine);
    InitWPAD();
    Engine->Init();
    ReportStartMap(Engine);
    return Engine;
}

/*-----------------------------------------------------------------------------
    The entry.
-----------------------------------------------------------------------------*/

FFileManager* ChooseFileManager()
{
    FFileManager* Manager = &FileManagerBase;
    if (GLinearLoad || GLinearSave)
    {
        // The linear-load manager is not built yet: the disc serves every file.
        LinearLoadingInit(CmdLineBuf);
        OSReport("Linear loading is not available; reading from the disc\n");
    }
#if !ASHGROVE_SECOND_BUILD
    if (GDisableFileCache)
        FileManagerBase.UseCache = 0;
#endif
    GLinearLoadSwitcher->SwitchToCommon();
    return Manager;
}

static void WriteExitLog(const char* State)
{
    FArchive* const Ar = GFileManager->CreateFileWriter("exit.log", 0, GNull);
    if (!Ar)
        return;
    FString Text = FString(State) + "  -  command line : " + appCmdLine() + "\r\n";
    Ar->Serialize((void*)*Text, Text.Len());
    Ar->Flush();
    delete Ar;
}

static void SetConsoleLanguage()
{
    const BYTE Code = SCGetLanguage();
    g_Language = Code >= 6 ? 1 : Code;
    GIsWideScreen = SCGetAspectRatio() == SC_ASPECT_RATIO_16x9 || ParseParam(CmdLineBuf, "widescreen");
}

static void PlayStartMovies()
{
    if (GRestart)
    {
        GCNPlayMovie(GIsWideScreen ? "../trailer.thp" : "../trailer_43.thp");
        return;
    }
    trcDrawStrapWarning();
    GCNPlayMovie(GIsWideScreen ? "../logo25.thp" : "../logo25_43.thp");
}

// "SERVER" as a flag, or as the first word (the game engine then takes the
// second word as the map: "SERVER testleve2").
static UBOOL IsServerCommandLine(const TCHAR* CmdLine)
{
    FString First;
    return ParseParam(CmdLine, "SERVER") || (ParseToken(CmdLine, First, 0) && appStricmp(*First, "SERVER") == 0);
}

// From the console start-up to the end of the main loop.
static void GuardedMain()
{
    InitializeGCN();
    SetConsoleLanguage();
    if (!appIsDebuggerPresent())
        GCNInitDbgMonitor();
    GIsGuarded = 1;
    GIsClient = 1;
    ParseStartupFlags();
    FFileManager* const FileManager = ChooseFileManager();
    iProgramHeapSize = (INT)((BYTE*)OSGetArenaHi() - (BYTE*)OSGetArenaLo()) - GCN_Mem1Reserve;
    iMainMemoryHeapSize = (INT)((BYTE*)OSGetMEM2ArenaHi() - (BYTE*)OSGetMEM2ArenaLo());
    appInit(GPackage, CmdLineBuf, &GCNMalloc(), GCNLogDevice(), &Error, &Warn, FileManager,
            FConfigCacheIni::Factory, 1);
    trcCopyHBMSoundFileToNAND();
    UObject::SetLanguage(LanguageForCode(SCGetLanguage()));
    PlayStartMovies();
    // The flash-memory manager is not built yet: saves keep the stand-by manager.
    EngineFillCoreHooks();
    EngineInstallLevelSeam();
    RegisterNativeClasses();

    GIsServer = 1;
    GIsScriptable = 1;
    GIsClient = !IsServerCommandLine(appCmdLine());
    GLazyLoad = !GIsClient || ParseParam(appCmdLine(), "LAZY");
    if (!GIsPrompted)
    {
        WriteExitLog("NOT OK  -  launching");
        if (FFileGCN::FIOAvailable && !appIsDebuggerPresent())
            GCNSetDbgMonitorAction(&FIOKillTarget);
    }

    UEngine* const Engine = InitEngine();
    if (GLinearSave)
        GIsRequestingExit = 1;
    GCN_StopLogoProcess();
    OSCheckHeap(heapHandle);
    if (Engine && !GIsRequestingExit)
        MainLoop(Engine);

    GFileManager->Delete("Running.ini", 0, 0);
    if (!GIsPrompted)
        WriteExitLog("OK  -  exiting");
    VISetPostRetraceCallback(nullptr);
    appPreExit();
    GIsGuarded = 0;
}

// With ASHGROVE_CLOCK=virtual the program runs on the os stand-in's virtual
// clock: time moves one microsecond at every reading, so a run takes as many
// frames as its tick rate and "QUITAFTER=" give, however fast the host is.
static void ChooseClock()
{
    const char* const Setting = std::getenv("ASHGROVE_CLOCK");
    if (Setting && appStricmp(Setting, "virtual") == 0)
        OSTestSetVirtualClock(1, OS_TIMER_CLOCK / 1000000);
}

int AshgroveMain(int argc, const char* const* argv)
{
    ChooseClock();
    GIsStarted = 1;
    g_lWantedNumberOfActiveViewports = 1;
    appStrncpy(GPackage, "DOVOredar", ARRAY_COUNT(GPackage));
    // A host program always has its own name as argument 0: without more,
    // it starts as the console does with no arguments at all.
    BuildCommandLine(argc <= 1 ? 0 : argc, argv);
    for (FNativeLookup& Slot : GNativeLookupFuncs)
        Slot = nullptr;

    try
    {
        GuardedMain();
    }
    catch (...)
    {
        Error.HandleError();
    }

    GLog->Logf("Exiting after %i frames", GFrameCount);
    appExit();
    if (FFileGCN::FIOAvailable && !GIsPrompted)
        FIOKillTarget();
    GIsStarted = 0;
    return 0;
}
