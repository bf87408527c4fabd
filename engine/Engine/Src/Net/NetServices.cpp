/*=============================================================================
    NetServices.cpp: what the engine asks of the network layer: a level's
    drivers, listening, its server link and tick rates. No pending level
    connects yet, and no demo records or plays.
=============================================================================*/
#include "EnginePrivate.h"
#include "NetConnection.h"
#include "NetObjects.h"
#include "LevelNetNotify.h"
#include "PendingLevel.h"
#include "DemoRecDriver.h"

// Answers the engine's requests about pending levels, drivers, demos and tick rates by going to
// the objects that hold the state, with null checks that turn a missing level or pending level
// into none, false or an empty string. TakePendingDrivers passes a pending level's drivers to the
// real level, and DetachDrivers then makes the pending level let go of them. Listen starts a
// server; when the driver class does not load, it records the level in Listening, which
// NetTickRates reads and DeleteDrivers clears.
UPendingLevel* FNetServices::NewNetPendingLevel(UEngine* Engine, const FURL& URL)
{
    return new(UObject::GetTransientPackage(), FName(NAME_None)) UNetPendingLevel(Engine, URL);
}

UBOOL FNetServices::HasNetDriver(UPendingLevel* Pending)
{
    return Pending && (Pending->NetDriver || Pending->DemoRecDriver);
}

void FNetServices::Tick(UPendingLevel* Pending, FLOAT DeltaSeconds)
{
    if (Pending)
        Pending->Tick(DeltaSeconds);
}

FString FNetServices::Error(UPendingLevel* Pending)
{
    return Pending ? Pending->Error : FString();
}

// True only in the stretch where the connection succeeded, no file is still needed and the join
// has not gone out. Once SentJoin is set the answer is false again, even though Success still
// holds.
UBOOL FNetServices::ReadyToLoad(UPendingLevel* Pending)
{
    return Pending && Pending->Success && !Pending->FilesNeeded && !Pending->SentJoin;
}

FURL* FNetServices::URL(UPendingLevel* Pending)
{
    return Pending ? &Pending->URL : nullptr;
}

UBOOL FNetServices::IsLonePlayer(UPendingLevel* Pending)
{
    return Pending && Pending->LonePlayer;
}

void FNetServices::SendJoin(UPendingLevel* Pending)
{
    if (Pending)
        Pending->SendJoin();
}

void FNetServices::DetachDrivers(UPendingLevel* Pending)
{
    if (!Pending)
        return;
    // Only the pointers are cleared; nothing is deleted. After TakePendingDrivers the level and
    // the pending level point at the same drivers, and this leaves the level as the only holder of
    // the two.
    Pending->NetDriver = nullptr;
    Pending->DemoRecDriver = nullptr;
}

UBOOL FNetServices::TrySkipFile(UPendingLevel* Pending)
{
    return Pending && Pending->TrySkipFile();
}

void FNetServices::Delete(UPendingLevel* Pending)
{
    DeleteNetObject(Pending);
}

void FNetServices::CloseControlChannel(UPendingLevel* Pending)
{
    UNetConnection* const Server = Pending && Pending->NetDriver ? Pending->NetDriver->ServerConnection : nullptr;
    if (!Server)
        return;
    // Close only queues its work on the connection, so the flush below follows it to push the data
    // out now instead of waiting for a later tick.
    if (Server->Channels[0])
        Server->Channels[0]->Close();
    Server->FlushNet();
}

UPackageMap* FNetServices::PendingPackageMap(UPendingLevel* Pending)
{
    UNetDriver* const Driver = Pending ? Pending->GetDriver() : nullptr;
    return Driver && Driver->ServerConnection ? Driver->ServerConnection->PackageMap : nullptr;
}

void FNetServices::SendHaveLines(UPendingLevel* Pending)
{
    UNetDriver* const Driver = Pending ? Pending->GetDriver() : nullptr;
    UNetConnection* const Server = Driver ? Driver->ServerConnection : nullptr;
    if (!Server)
        return;
    UPackageMap* const Map = Server->PackageMap;
    // The map is computed before the LonePlayer test, so a lone player gets a computed map too and
    // skips only the HAVE lines.
    Map->Compute();
    if (Pending->LonePlayer)
        return;
    for (INT i = 0; i < Map->List.Num(); i++)
    {
        const FPackageInfo& Info = Map->List(i);
        // Packages whose generations agree are passed over in silence. With local generation 2 and
        // remote generation 3 the server is told GEN=2.
        if (Info.LocalGeneration != Info.RemoteGeneration)
            Server->Logf("HAVE GUID=%s GEN=%i", Info.Guid.String(), Info.LocalGeneration);
    }
}

void FNetServices::TakePendingDrivers(ULevel* Level, UPendingLevel* Pending)
{
    if (!Level || !Pending)
        return;
    Level->NetDriver = Pending->NetDriver;
    Level->DemoRecDriver = Pending->DemoRecDriver;
    // Both drivers must report to the level from now on, so each gets the level's notify in place
    // of the one it had while pending.
    FLevelNetNotify* const Notify = LevelNetNotify(Level);
    if (Level->NetDriver)
        Level->NetDriver->Notify = Notify;
    if (UNetDriver* const DemoDriver = Level->DemoRecDriver)
        DemoDriver->Notify = Notify;
    // The level becomes a client whichever driver was handed over, also when it is only a demo
    // driver.
    if (ALevelInfo* const Info = Level->GetLevelInfo())
        Info->NetMode = NM_Client;
}

UBOOL FNetServices::IsDemoPlayPendingLevel(UPendingLevel* Pending)
{
    return Pending && Pending->IsA(UDemoPlayPendingLevel::StaticClass());
}

UBOOL FNetServices::IsDemoPlayback(ULevel* Level)
{
    UNetDriver* const Demo = Level ? Level->DemoRecDriver : nullptr;
    // A demo driver by itself does not mean playback; it must also have a server connection.
    // NetTickRates reports the opposite case in HasDemoDriverWithoutServer.
    return Demo && Demo->ServerConnection;
}

UBOOL FNetServices::StartDemoRecording(ULevel* Level, const FURL& URL, FString& Error)
{
    if (!Level)
        return 0;
    UDemoRecDriver* const Demo = UDemoRecDriver::MakeFromIni();
    Level->DemoRecDriver = Demo;
    // InitListen gets a copy, so the caller's URL stays as it was.
    FURL DemoURL = URL;
    if (Demo->InitListen(LevelNetNotify(Level), DemoURL, Error))
        return 1;
    // A failed start leaves the level with no demo driver, and Error keeps what InitListen wrote.
    DeleteNetObject(Demo);
    Level->DemoRecDriver = nullptr;
    return 0;
}

UBOOL FNetServices::StartDemoPlayback(ULevel* Level, const FURL& URL, FString& Error)
{
    UGameEngine* const Engine = Level ? Cast<UGameEngine>(Level->Engine) : nullptr;
    if (!Engine)
        return 0;
    // The engine has a single GPendingLevel slot, so a pending level already in it is cancelled
    // before the new one is built.
    if (Engine->GPendingLevel)
        Engine->CancelPending();
    UDemoPlayPendingLevel* const Pending =
        new(UObject::GetTransientPackage(), FName(NAME_None)) UDemoPlayPendingLevel(Engine, URL);
    // A constructor returns no result, so a missing DemoRecDriver is the sign of failure. The
    // error text must be copied before the delete, as it belongs to the pending level.
    if (!Pending->DemoRecDriver)
    {
        Error = Pending->Error;
        DeleteNetObject(Pending);
        return 0;
    }
    // Returning 1 means that playback is pending, not that it runs: from here the engine carries
    // it on through GPendingLevel.
    Engine->GPendingLevel = Pending;
    return 1;
}

void FNetServices::DemoSystemTime(INT& Year, INT& Month, INT& DayOfWeek, INT& Day, INT& Hour, INT& Min, INT& Sec,
                                  INT& MSec)
{
    appSystemTime(Year, Month, DayOfWeek, Day, Hour, Min, Sec, MSec);
}

UPackageMap* FNetServices::MasterMap(UNetDriver* NetDriver)
{
    return NetDriver ? NetDriver->MasterMap : nullptr;
}

// Link is written only when there is a server connection. URL and CurrentNetSpeed are handed out
// as addresses inside the connection, so they must not be used after it is deleted, while
// MaxClientRate comes from the driver.
UBOOL FNetServices::ServerLink(ULevel* Level, FServerLink& Link)
{
    UNetDriver* const Driver = Level ? Level->NetDriver : nullptr;
    UNetConnection* const Server = Driver ? Driver->ServerConnection : nullptr;
    if (!Server)
        return 0;
    Link.URL = &Server->URL;
    Link.CurrentNetSpeed = &Server->CurrentNetSpeed;
    Link.MaxClientRate = Driver->MaxClientRate;
    Link.Control = Server;
    return 1;
}

void FNetServices::DeleteDrivers(ULevel* Level)
{
    if (!Level)
        return;
    // Listening is a bare pointer used for comparison in NetTickRates; left set, it could match a
    // later level at the same address.
    if (Level == Listening)
        Listening = nullptr;
    if (Level->NetDriver)
        DeleteNetObject(Level->NetDriver);
    Level->NetDriver = nullptr;
    if (UNetDriver* const DemoDriver = Level->DemoRecDriver)
        DeleteNetObject(DemoDriver);
    Level->DemoRecDriver = nullptr;
    // The notify goes last, once both drivers that were given it are deleted.
    ForgetLevelNetNotify(Level);
}

// Does for a running level what CloseControlChannel does for a pending one. The drivers stay in
// place; DeleteDrivers is what removes them.
void FNetServices::CloseNetLinks(ULevel* Level)
{
    UNetConnection* const Server = Level && Level->NetDriver ? Level->NetDriver->ServerConnection : nullptr;
    if (!Server)
        return;
    if (Server->Channels[0])
        Server->Channels[0]->Close();
    Server->FlushNet();
}

// Spawns the engine's server actors, each line a class then key=value
// settings of its config properties.
static void SpawnServerActors(ULevel* Level, UGameEngine* Engine)
{
    for (INT i = 0; i < Engine->ServerActors.Num(); i++)
    {
        // Str is a cursor that ParseToken moves forward; the engine's own string is not changed.
        // The first token is the class, and an entry without one is skipped.
        const TCHAR* Str = *Engine->ServerActors(i);
        TCHAR ClassName[240];
        if (!ParseToken(Str, ClassName, ARRAY_COUNT(ClassName), 1))
            continue;
        UClass* const Class = UObject::StaticLoadClass(AActor::StaticClass(), nullptr, ClassName, nullptr, LoadFlags_Fatal, nullptr);
        AActor* const Actor = Class ? Level->SpawnActor(Class) : nullptr;
        if (!Actor)
            continue;
        TCHAR Token[240];
        // A line such as "Pkg.Thing Port=7000" gives the token "Port=7000", which is cut at the
        // equals sign into the name "Port" and the value "7000". A token without the sign is
        // skipped. The actor has been spawned by now, so whatever it ran while spawning saw its
        // default values.
        while (ParseToken(Str, Token, ARRAY_COUNT(Token), 1))
        {
            TCHAR* const Equals = appStrchr(Token, '=');
            if (!Equals)
                continue;
            *Equals = 0;
            for (TFieldIterator<UProperty> It(Class); It; ++It)
                if (appStricmp(It->GetName(), Token) == 0)
                {
                    // The first property of that name ends the search, config or not, so a setting
                    // that names a property without the config flag changes nothing.
                    if (It->PropertyFlags & PropertyFlags_Config)
                        It->ImportText(Equals + 1, (BYTE*)Actor + It->Offset, 1);
                    break;
                }
        }
    }
}

// A level listens through the driver class the ini names. Until a
// transport of that class is built here, a level whose driver class does
// not load plays without connections (said once on the log) at that class's
// server tick rates.
UBOOL FNetServices::Listen(ULevel* Level, FString& Error)
{
    ALevelInfo* const Info = Level ? Level->GetLevelInfo() : nullptr;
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
        // Success without a driver: NetDriver stays null, and Listening lets NetTickRates still
        // report server rates for this level.
        Info->NetMode = GIsClient ? NM_ListenServer : NM_DedicatedServer;
        Listening = Level;
        GLog->Logf("No network driver: %s plays without connections", Level->GetOuter()->GetName());
        return 1;
    }
    // A linker is demanded only once a driver class has loaded; the branch above accepts a level
    // without one.
    if (!Level->GetLinker())
    {
        Error = LocalizeError("NetListen", "Engine");
        return 0;
    }

    UNetDriver* const Driver = ConstructObject<UNetDriver>(DriverClass, UObject::GetTransientPackage());
    Level->NetDriver = Driver;
    // The level already points at the driver while InitListen runs. On failure this is undone in
    // order: driver, pointer, then the notify the driver was given.
    if (!Driver->InitListen(LevelNetNotify(Level), Level->URL, Error))
    {
        DeleteNetObject(Driver);
        Level->NetDriver = nullptr;
        ForgetLevelNetNotify(Level);
        return 0;
    }
    // The command line is read the first time a driver gets this far, and the answer is kept for
    // later calls.
    static const UBOOL bLanPlay = ParseParam(appCmdLine(), "lanplay");
    // Outside LAN play the lower internet rate wins: 15000 with an internet rate of 10000 becomes
    // 10000. An internet rate of 2500 or less is ignored, so 2000 would leave 15000.
    if (!bLanPlay && Driver->MaxInternetClientRate < Driver->MaxClientRate && Driver->MaxInternetClientRate > 2500)
        Driver->MaxClientRate = Driver->MaxInternetClientRate;
    // This cap holds for LAN play too. With 17 players 15000 falls to 10000, while 8000 stays;
    // with 16 nothing changes.
    if (Info->Game && Info->Game->MaxPlayers > 16)
        Driver->MaxClientRate = Min(Driver->MaxClientRate, 10000);
    UGameEngine* const Engine = Cast<UGameEngine>(Level->Engine);
    if (!Engine)
        GError->Logf("A listening level needs the game engine");
    Engine->BuildServerMasterMap(Driver, Level);
    SpawnServerActors(Level, Engine);
    // This function sets the net mode only here, after the server actors have been spawned.
    Info->NetMode = GIsClient ? NM_ListenServer : NM_DedicatedServer;
    Info->NextSwitchCountdown = Driver->ServerTravelPause;
    return 1;
}

// Net rates come from the level's driver or, for a level recorded in Listening, from the ini. Demo
// rates are filled in separately, so one answer can carry both. Fields that no branch reaches keep
// the defaults of FNetTickRates.
FNetTickRates FNetServices::NetTickRates(ULevel* Level)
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
    else if (Level == Listening && GConfig)
    {
        // The NetworkDevice value is the driver's class name, which is also the ini section
        // holding its rates. HasNetDriver is set although no driver object exists, and a key
        // absent from the section leaves its rate at the default.
        const FString Driver = GConfig->GetStr("Engine.Engine", "NetworkDevice");
        Rates.HasNetDriver = 1;
        GConfig->GetFloat(*Driver, "NetServerMaxTickRate", Rates.NetNetServerMaxTickRate);
        GConfig->GetFloat(*Driver, "LanServerMaxTickRate", Rates.NetLanServerMaxTickRate);
    }
    if (UNetDriver* const DemoDriver = Level->DemoRecDriver)
    {
        Rates.HasDemoDriverWithoutServer = !DemoDriver->ServerConnection;
        Rates.DemoLanServerMaxTickRate = (FLOAT)DemoDriver->LanServerMaxTickRate;
        Rates.DemoNetServerMaxTickRate = (FLOAT)DemoDriver->NetServerMaxTickRate;
    }
    return Rates;
}

static FNetServices GDefaultNetServices;
// The address of a static object is a constant, so this pointer is already set when other files'
// static initializers run.
FNetServices* GNetServices = &GDefaultNetServices;

// Every place of the network room has its body now.
void ListNetEmptySlots(TArray<FString>& Names)
{
}
