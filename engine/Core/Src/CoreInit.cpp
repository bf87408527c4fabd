/*=============================================================================
    CoreInit.cpp: the Core's start-up (appInit) and shut-down (appPreExit,
    appExit), and the choice and creation of the two ini files.
=============================================================================*/
#include "CorePrivate.h"

INT   GIsStrict       = 0;
INT   GIsPrompted     = 1;
INT   GIsSoaking      = 0;
INT   GShowBuildLabel = 1;
TCHAR GModName[256]   = "";
TCHAR GModDef[1024]   = "";
TCHAR GIni[1024]      = "";
TCHAR GUserIni[1024]  = "";
TCHAR GBuildLabel[256] = "No Label";
TCHAR GMachineOS[1024]    = "No OS";
TCHAR GMachineCPU[1024]   = "No CPU";
TCHAR GMachineVideo[1024] = "No Video";
FCriticalSection* gethostbyname_mutex = nullptr;

static const TCHAR* const ErrorBanner = "General protection fault!\r\n\r\nHistory: ";
static const TCHAR* const VersionText = "1.97.2";

enum
{
    COMMAND_FILE_SIZE  = 1024,
    MEM_CHUNK_SIZE     = 32768,
    LANGUAGE_SIZE      = 256,
};

const TCHAR* appCmdLine()
{
    return GCmdLine;
}

UBOOL appIsOnConsole()
{
    return appStricmp(UObject::GetLanguage(), "qce") == 0;
}

/*-----------------------------------------------------------------------------
    The command file.
-----------------------------------------------------------------------------*/

// The program's own temporary files are "<path><4 to 8 hex digits>.tmp"
// (appCreateTempFilename). Only such a file is deleted once read: whatever
// else the command line names belongs to someone else.
static UBOOL IsProgramTempFile(const TCHAR* Filename)
{
    const TCHAR* Base = Filename;
    for (const TCHAR* C = Filename; *C; C++)
        if (*C == '/' || *C == '\\')
            Base = C + 1;
    const INT Len = appStrlen(Base);
    const INT Digits = Len - 4;
    if (Digits < 4 || Digits > 8 || appStricmp(Base + Digits, ".tmp") != 0)
        return 0;
    for (INT i = 0; i < Digits; i++)
        if (!((Base[i] >= '0' && Base[i] <= '9') || (Base[i] >= 'A' && Base[i] <= 'F')))
            return 0;
    return 1;
}

// The file's text becomes the whole command line, cut to GCmdLine's size.
static void ReadCommandFile()
{
    TCHAR File[COMMAND_FILE_SIZE];
    if (!Parse(GCmdLine, "COMMAND=", File, ARRAY_COUNT(File)))
        return;
    FString Text;
    if (!appLoadFileToString(Text, File))
        return;
    appStrncpy(GCmdLine, *Text, ARRAY_COUNT(GCmdLine));
    if (IsProgramTempFile(File))
        GFileManager->Delete(File, 0, 0);
}

/*-----------------------------------------------------------------------------
    The ini files.
-----------------------------------------------------------------------------*/

// A fatal error with a localised text of the Core naming Argument. Before
// start-up the text is its bare key, which still names the file.
static void MissingFileError(const TCHAR* Key, const TCHAR* Argument, const TCHAR* Also = "")
{
    GError->Logf("%s%s", *LocalizeErrorFill(Key, "Core", { Argument }), Also);
}

// Target is made from the text of Source; a missing Source is fatal with
// ErrorKey, and the message names both.
static void CreateFromDefault(const TCHAR* Target, const TCHAR* Source, const TCHAR* ErrorKey)
{
    FString Text;
    if (!appLoadFileToString(Text, Source))
    {
        MissingFileError(ErrorKey, Source, *FString::Printf(" (%s is missing and is made from it)", Target));
        return;
    }
    appSaveStringToFile(Text, Target);
}

static UBOOL FileExists(const TCHAR* Filename)
{
    return GFileManager->FileSize(Filename) >= 0;
}

static void ChooseIniFiles(const TCHAR* InPackage, UBOOL RequireConfig)
{
    if (!Parse(GCmdLine, "INI=", GIni, ARRAY_COUNT(GIni)))
        appSnprintf(GIni, ARRAY_COUNT(GIni), "%s.ini", InPackage);
    if (!FileExists(GIni) && RequireConfig)
        CreateFromDefault(GIni, "Default.ini", "MissingIni");

    if (!Parse(GCmdLine, "USERINI=", GUserIni, ARRAY_COUNT(GUserIni)))
        appStrncpy(GUserIni, "User.ini", ARRAY_COUNT(GUserIni));
    if (!FileExists(GUserIni) && RequireConfig)
        CreateFromDefault(GUserIni, "DefUser.ini", "MissingIni");
}

// Target is Base (the first of Bases that exists) combined with the mod's own
// defaults, written as changed.
static void CreateModIni(const TCHAR* Target, const TCHAR* Base, const TCHAR* Fallback, const TCHAR* ModDefaults)
{
    FConfigFile File;
    File.Read(FileExists(Base) ? Base : Fallback);
    File.Combine(ModDefaults);
    File.Dirty = 1;
    File.Write(Target);
}

// A mod lives in a folder beside the working folder; its name becomes a
// path, so it must be a plain base name.
static void ChooseModIniFiles(UBOOL RequireConfig)
{
    appSnprintf(GModPath, ARRAY_COUNT(GModPath), "../%s", GModName);
    appSnprintf(GModDef, ARRAY_COUNT(GModDef), "%s/BraskMOD.ini", GModPath);
    if (!appIsConfigBaseName(GModName) || !FileExists(GModDef))
    {
        MissingFileError("BadMod", GModName);
        return;
    }

    TCHAR ModDefaults[1024];
    appSnprintf(GIni, ARRAY_COUNT(GIni), "%s/System/%s.ini", GModPath, GModName);
    if (!FileExists(GIni) && RequireConfig)
    {
        appSnprintf(ModDefaults, ARRAY_COUNT(ModDefaults), "%s/system/Default.ini", GModPath);
        CreateModIni(GIni, "Talvik.ini", "Default.ini", ModDefaults);
    }
    appSnprintf(GUserIni, ARRAY_COUNT(GUserIni), "%s/System/%sUser.ini", GModPath, GModName);
    if (!FileExists(GUserIni) && RequireConfig)
    {
        appSnprintf(ModDefaults, ARRAY_COUNT(ModDefaults), "%s/system/DefUser.ini", GModPath);
        CreateModIni(GUserIni, "User.ini", "DefUser.ini", ModDefaults);
    }
}

// Four more files join the cache when they exist; none is created.
static void CacheOptionalIniFiles()
{
    static const TCHAR* const Optional[] = { "gcnuser.ini", "gcngame.ini", "multi.ini", "tuffa.ini" };
    FConfigCacheIni* const Cache = dynamic_cast<FConfigCacheIni*>(GConfig);
    if (!Cache)
        return;
    for (const TCHAR* Name : Optional)
        Cache->Find(Name, 0);
}

/*-----------------------------------------------------------------------------
    Start-up.
-----------------------------------------------------------------------------*/

static void ReadSwitches()
{
    GIsStrict = ParseParam(GCmdLine, "STRICT");
    GIsPrompted = !ParseParam(GCmdLine, "AUTO");
    if (ParseParam(GCmdLine, "MAKENAMES"))
        GTransientNaming = 1;
    if (ParseParam(GCmdLine, "SOAKING"))
        GIsSoaking = 1;
    if (ParseParam(GCmdLine, "SHIP"))
        GShowBuildLabel = 0;
}

static void StartConfiguration(const TCHAR* InPackage, FConfigCache* (*ConfigFactory)(), UBOOL RequireConfig)
{
    if (Parse(GCmdLine, "MOD=", GModName, ARRAY_COUNT(GModName)))
        ChooseModIniFiles(RequireConfig);
    else
        ChooseIniFiles(InPackage, RequireConfig);

    GConfig = ConfigFactory();
    GConfig->Init(GIni, GUserIni, RequireConfig);
    CacheOptionalIniFiles();

    TCHAR Language[LANGUAGE_SIZE];
    if (GConfig->GetString("Engine.Engine", "Language", Language, ARRAY_COUNT(Language)))
        UObject::SetLanguage(Language);
}

void appInit(const TCHAR* InPackage, const TCHAR* InCmdLine, FMalloc* InMalloc, FOutputDevice* InLog,
             FOutputDeviceError* InError, FFeedbackContext* InWarn, FFileManager* InFileManager,
             FConfigCache* (*ConfigFactory)(), UBOOL RequireConfig)
{
    GFileManager = InFileManager;
    // GCRCTable and GLogs are constant-initialised: nothing to build.

    appStrncpy(GCmdLine, InCmdLine ? InCmdLine : "", ARRAY_COUNT(GCmdLine));
    appStrncpy(GErrorHist, ErrorBanner, ARRAY_COUNT(GErrorHist));

    // A device the host did not supply keeps its stand-by: the globals are never null.
    if (InLog)
        GLog = InLog;
    if (InError)
        GError = InError;
    if (InWarn)
        GWarn = InWarn;
    GMalloc = InMalloc;
    GMalloc->Init();

    GFileManager->SetDefaultDirectory(appBaseDir());
    GFileManager->Init(1);
    GMalloc->InitPool();

    ReadCommandFile();
    FName::StaticInit();
    appPlatformPreInit();
    ReadSwitches();
    StartConfiguration(InPackage ? InPackage : "", ConfigFactory, RequireConfig);

    appSnprintf(GBuildLabel, ARRAY_COUNT(GBuildLabel), "%s v. %s",
                LocalizeGeneral("Abbreviation", InPackage ? InPackage : ""), VersionText);
    UObject::StaticInit();
    GMem.Init(MEM_CHUNK_SIZE);
    appPlatformInit();
    gethostbyname_mutex = new FCriticalSection;
}

/*-----------------------------------------------------------------------------
    Shut-down.
-----------------------------------------------------------------------------*/

void appPreExit()
{
    appPlatformPreExit();
    GMem.Exit();
    UObject::StaticExit();
    // The object system freed the system object with everything else.
    GSys = nullptr;
}

void appExit()
{
    appPlatformExit();
    if (GConfig)
    {
        GConfig->Exit();
        delete GConfig;
        GConfig = nullptr;
    }
    FName::StaticExit();
    if (!GIsCriticalError)
        GMalloc->DumpAllocs(0);
    delete gethostbyname_mutex;
    gethostbyname_mutex = nullptr;
}
