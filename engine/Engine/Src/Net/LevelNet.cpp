/*=============================================================================
    LevelNet.cpp: a level's network side: listening, its drivers' tick
    rates, its server link, the drivers it takes from a pending level, and
    starting a demo recording or playback.
=============================================================================*/
#include "LevelNet.h"
#include "Channel.h"
#include "NetObjects.h"
#include "LevelNetNotify.h"
#include "PendingLevel.h"
#include "DemoRecDriver.h"
#include "UnEngine.h"
#include "UnGame.h"

// The level that listens without a driver: it plays at its driver class's tick rates.
static ULevel* GListeningWithoutDriver = nullptr;

// The drivers keep their connections; what changes is whom they report to. Notify has to be
// switched to this level's, or incoming traffic would still go to the pending one.
void TakePendingDrivers(ULevel* Level, UPendingLevel* Pending)
{
    if (!Level || !Pending)
        return;
    Level->NetDriver = Pending->NetDriver;
    Level->DemoRecDriver = Pending->DemoRecDriver;
    FLevelNetNotify* const Notify = LevelNetNotify(Level);
    if (Level->NetDriver)
        Level->NetDriver->Notify = Notify;
    if (UNetDriver* const DemoDriver = Level->DemoRecDriver)
        DemoDriver->Notify = Notify;
    if (ALevelInfo* const Info = Level->GetLevelInfo())
        Info->NetMode = NM_Client;
}

// A demo driver with a server connection is playing back, while a recording one has none.
UBOOL IsDemoPlayback(ULevel* Level)
{
    UNetDriver* const Demo = Level ? Level->DemoRecDriver : nullptr;
    return Demo && Demo->ServerConnection;
}

// On failure the driver is deleted and the level's pointer cleared, so the caller has just Error
// to deal with.
UBOOL StartDemoRecording(ULevel* Level, const FURL& URL, FString& Error)
{
    if (!Level)
        return 0;
    UDemoRecDriver* const Demo = UDemoRecDriver::MakeFromIni();
    Level->DemoRecDriver = Demo;
    // InitListen takes a modifiable URL, so it gets a copy and the caller's stays as it was.
    FURL DemoURL = URL;
    if (Demo->InitListen(LevelNetNotify(Level), DemoURL, Error))
        return 1;
    DeleteNetObject(Demo);
    Level->DemoRecDriver = nullptr;
    return 0;
}

// Playback starts as a pending level, much like joining a server, so success here means the
// pending level exists, not that the demo is on screen. Without a game engine it returns 0 and
// leaves Error untouched.
UBOOL StartDemoPlayback(ULevel* Level, const FURL& URL, FString& Error)
{
    UGameEngine* const Engine = Level ? Cast<UGameEngine>(Level->Engine) : nullptr;
    if (!Engine)
        return 0;
    // GPendingLevel holds a single pending level, so an unfinished one is cancelled before its
    // pointer is overwritten.
    if (Engine->GPendingLevel)
        Engine->CancelPending();
    UDemoPlayPendingLevel* const Pending =
        new(UObject::GetTransientPackage(), FName(NAME_None)) UDemoPlayPendingLevel(Engine, URL);
    // A pending level without a demo driver has failed. Its message is copied before the object
    // holding it is deleted.
    if (!Pending->DemoRecDriver)
    {
        Error = Pending->Error;
        DeleteNetObject(Pending);
        return 0;
    }
    Engine->GPendingLevel = Pending;
    return 1;
}

UNetConnection* LevelServerConnection(ULevel* Level)
{
    return Level && Level->NetDriver ? Level->NetDriver->ServerConnection : nullptr;
}

void DeleteLevelNetDrivers(ULevel* Level)
{
    if (!Level)
        return;
    // Otherwise the static would keep pointing at a level that may be gone, and a later level at
    // the same address would be mistaken for it.
    if (Level == GListeningWithoutDriver)
        GListeningWithoutDriver = nullptr;
    if (Level->NetDriver)
        DeleteNetObject(Level->NetDriver);
    Level->NetDriver = nullptr;
    if (UNetDriver* const DemoDriver = Level->DemoRecDriver)
        DeleteNetObject(DemoDriver);
    Level->DemoRecDriver = nullptr;
    // Forgotten last: the drivers hold a pointer to this notify and may still use it while they
    // are being deleted.
    ForgetLevelNetNotify(Level);
}

void CloseLevelServerLink(ULevel* Level)
{
    if (UNetConnection* const Server = LevelServerConnection(Level))
        Server->CloseControlChannel();
}

// Spawns the engine's server actors, each line a class then key=value
// settings of its config properties.
static void SpawnServerActors(ULevel* Level, UGameEngine* Engine)
{
    // A line such as "MyPackage.MyActor Port=80" spawns MyActor and sets its Port to 80. An empty
    // line, or an actor that fails to spawn, is skipped and the loop goes on.
    for (INT i = 0; i < Engine->ServerActors.Num(); i++)
    {
        const TCHAR* Str = *Engine->ServerActors(i);
        TCHAR ClassName[240];
        if (!ParseToken(Str, ClassName, ARRAY_COUNT(ClassName), 1))
            continue;
        UClass* const Class = UObject::StaticLoadClass(AActor::StaticClass(), nullptr, ClassName, nullptr, LoadFlags_Fatal, nullptr);
        AActor* const Actor = Class ? Level->SpawnActor(Class) : nullptr;
        if (!Actor)
            continue;
        TCHAR Token[240];
        while (ParseToken(Str, Token, ARRAY_COUNT(Token), 1))
        {
            // The token is split in place at the sign, name before and value after. A token
            // without one is ignored.
            TCHAR* const Equals = appStrchr(Token, '=');
            if (!Equals)
                continue;
            *Equals = 0;
            for (TFieldIterator<UProperty> It(Class); It; ++It)
                if (appStricmp(It->GetName(), Token) == 0)
                {
                    // A property that is not a config one is left alone, and the search still ends
                    // there because the name has matched.
                    if (It->PropertyFlags & PropertyFlags_Config)
                        It->ImportText(Equals + 1, (BYTE*)Actor + It->Offset, 1);
                    break;
                }
        }
    }
}

// Until a transport of the ini's driver class is built here, a level whose
// driver class does not load plays without connections.
UBOOL ULevel::Listen(FString& Error)
{
    // Succeeds in two ways: with a driver that listens, or without one when the class does not
    // load. Failures return 0 with Error set, and a driver created here is removed again.
    ULevel* const Level = this;
    ALevelInfo* const Info = GetLevelInfo();
    if (!Info)
    {
        Error = "no level info";
        return 0;
    }
    if (Level->NetDriver)
    {
        Error = LocalizeError("NetAlready", "Engine");
        return 0;
    }
    UClass* const DriverClass = UObject::StaticLoadClass(UNetDriver::StaticClass(), nullptr, "ini:Engine.Engine.NetworkDevice",
                                                nullptr, LoadFlags_NoWarning, nullptr);
    if (!DriverClass)
    {
        Info->NetMode = GIsClient ? NM_ListenServer : NM_DedicatedServer;
        // Remembered so that NetTickRates can report the ini's rates although there is no driver
        // object to ask.
        GListeningWithoutDriver = Level;
        GLog->Logf("No network driver: %s plays without connections", Level->GetOuter()->GetName());
        return 1;
    }
    if (!Level->GetLinker())
    {
        Error = LocalizeError("NetListen", "Engine");
        return 0;
    }

    UNetDriver* const Driver = ConstructObject<UNetDriver>(DriverClass, UObject::GetTransientPackage());
    Level->NetDriver = Driver;
    // The driver is attached to the level before this call, so on failure both the pointer and the
    // notify made for it are taken back.
    if (!Driver->InitListen(LevelNetNotify(Level), Level->URL, Error))
    {
        DeleteNetObject(Driver);
        Level->NetDriver = nullptr;
        ForgetLevelNetNotify(Level);
        return 0;
    }
    static const UBOOL bLanPlay = ParseParam(appCmdLine(), "lanplay");
    // Off a LAN the lower internet rate wins: 20000 with an internet rate of 10000 becomes 10000.
    // An internet rate of 2500 or less is ignored, and -lanplay keeps the full rate.
    if (!bLanPlay && Driver->MaxInternetClientRate < Driver->MaxClientRate && Driver->MaxInternetClientRate > 2500)
        Driver->MaxClientRate = Driver->MaxInternetClientRate;
    // A game for 17 or more players is held to 10000 per client, on a LAN too. A rate already
    // below that stays.
    if (Info->Game && Info->Game->MaxPlayers > 16)
        Driver->MaxClientRate = Min(Driver->MaxClientRate, 10000);
    UGameEngine* const Engine = Cast<UGameEngine>(Level->Engine);
    if (!Engine)
        GError->Logf("A listening level needs the game engine");
    Engine->BuildServerMasterMap(Driver, Level);
    SpawnServerActors(Level, Engine);
    // Set after the server actors are spawned, so while they start up they still see the previous
    // mode.
    Info->NetMode = GIsClient ? NM_ListenServer : NM_DedicatedServer;
    Info->NextSwitchCountdown = Driver->ServerTravelPause;
    return 1;
}

// Gathers the rates from the level's driver, the ini or neither. Fields with no source keep their
// defaults, so a null level yields a plain default result.
FNetTickRates NetTickRates(ULevel* Level)
{
    FNetTickRates Rates;
    if (!Level)
        return Rates;
    if (UNetDriver* const Driver = Level->NetDriver)
    {
        Rates.HasNetDriver = 1;
        Rates.NetLanServerMaxTickRate = (FLOAT)Driver->LanServerMaxTickRate;
        Rates.NetNetServerMaxTickRate = (FLOAT)Driver->NetServerMaxTickRate;
        if (UNetConnection* const Server = Driver->ServerConnection)
        {
            Rates.HasServerConnection = 1;
            Rates.CurrentNetSpeed = Server->CurrentNetSpeed;
            Rates.CurrentVoiceBandwidth = Server->CurrentVoiceBandwidth;
        }
    }
    else if (Level == GListeningWithoutDriver && GConfig)
    {
        // The setting's value is the driver class's name, which is also the ini section holding
        // its rates. A listening level counts as having a driver.
        const FString Driver = GConfig->GetStr("Engine.Engine", "NetworkDevice");
        Rates.HasNetDriver = 1;
        GConfig->GetFloat(*Driver, "NetServerMaxTickRate", Rates.NetNetServerMaxTickRate);
        GConfig->GetFloat(*Driver, "LanServerMaxTickRate", Rates.NetLanServerMaxTickRate);
    }
    if (UNetDriver* const DemoDriver = Level->DemoRecDriver)
    {
        // True for a recording and false for playback, the same distinction IsDemoPlayback makes.
        Rates.HasDemoDriverWithoutServer = !DemoDriver->ServerConnection;
        Rates.DemoLanServerMaxTickRate = (FLOAT)DemoDriver->LanServerMaxTickRate;
        Rates.DemoNetServerMaxTickRate = (FLOAT)DemoDriver->NetServerMaxTickRate;
    }
    return Rates;
}
