/*=============================================================================
    NetServices.cpp: the network subsystem's defaults until it is built:
    no pending level connects, no demo records or plays, and a level that
    listens plays alone.
=============================================================================*/
#include "EnginePrivate.h"

UPendingLevel* FNetServices::NewNetPendingLevel(UEngine* Engine, const FURL& URL) { return nullptr; }
UBOOL FNetServices::HasNetDriver(UPendingLevel* Pending) { return 0; }
void FNetServices::Tick(UPendingLevel* Pending, FLOAT DeltaSeconds) {}
FString FNetServices::Error(UPendingLevel* Pending) { return FString(); }
UBOOL FNetServices::ReadyToLoad(UPendingLevel* Pending) { return 0; }
FURL* FNetServices::URL(UPendingLevel* Pending) { return nullptr; }
UBOOL FNetServices::IsLonePlayer(UPendingLevel* Pending) { return 0; }
void FNetServices::SendJoin(UPendingLevel* Pending) {}
void FNetServices::DetachDrivers(UPendingLevel* Pending) {}
UBOOL FNetServices::TrySkipFile(UPendingLevel* Pending) { return 0; }
void FNetServices::Delete(UPendingLevel* Pending) {}
void FNetServices::CloseControlChannel(UPendingLevel* Pending) {}
UPackageMap* FNetServices::MasterMap(UNetDriver* NetDriver) { return nullptr; }
UBOOL FNetServices::IsDemoPlayPendingLevel(UPendingLevel* Pending) { return 0; }
UBOOL FNetServices::ServerLink(ULevel* Level, FServerLink& Link) { return 0; }
void FNetServices::DeleteDrivers(ULevel* Level) {}
void FNetServices::CloseNetLinks(ULevel* Level) {}
UBOOL FNetServices::IsDemoPlayback(ULevel* Level) { return 0; }
UBOOL FNetServices::StartDemoRecording(ULevel* Level, const FURL& URL, FString& Error) { return 0; }
UBOOL FNetServices::StartDemoPlayback(ULevel* Level, const FURL& URL, FString& Error) { return 0; }
void FNetServices::DemoSystemTime(INT& Year, INT& Month, INT& DayOfWeek, INT& Day, INT& Hour, INT& Min, INT& Sec,
                                  INT& MSec)
{
    appSystemTime(Year, Month, DayOfWeek, Day, Hour, Min, Sec, MSec);
}

// Until the network layer exists, a level asked to listen plays without
// connections (said once on the log) at the server tick rates of the driver
// class the ini names.
UBOOL FNetServices::Listen(ULevel* Level, FString& Error)
{
    ALevelInfo* const Info = Level ? Level->GetLevelInfo() : nullptr;
    if (!Info)
    {
        Error = "no level info";
        return 0;
    }
    Info->NetMode = GIsClient ? NM_ListenServer : NM_DedicatedServer;
    Listening = Level;
    GLog->Logf("No network driver: %s plays without connections", Level->GetOuter()->GetName());
    return 1;
}

FNetTickRates FNetServices::NetTickRates(ULevel* Level)
{
    FNetTickRates Rates;
    if (!Level || Level != Listening || !GConfig)
        return Rates;
    const FString Driver = GConfig->GetStr("Engine.Engine", "NetworkDevice");
    Rates.HasNetDriver = 1;
    GConfig->GetFloat(*Driver, "NetServerMaxTickRate", Rates.NetNetServerMaxTickRate);
    GConfig->GetFloat(*Driver, "LanServerMaxTickRate", Rates.NetLanServerMaxTickRate);
    return Rates;
}

static FNetServices GDefaultNetServices;
FNetServices* GNetServices = &GDefaultNetServices;

void ListNetEmptySlots(TArray<FString>& Names)
{
    static const char* const Defaults[] = {
        "NewNetPendingLevel", "HasNetDriver", "Tick", "Error", "ReadyToLoad", "URL", "IsLonePlayer", "SendJoin",
        "DetachDrivers", "TrySkipFile", "Delete", "CloseControlChannel", "MasterMap", "IsDemoPlayPendingLevel",
        "ServerLink", "DeleteDrivers", "CloseNetLinks", "IsDemoPlayback", "Listen", "NetTickRates",
        "StartDemoRecording", "StartDemoPlayback",
    };
    AppendEmptySlots(Names, "Net", Defaults);
}
