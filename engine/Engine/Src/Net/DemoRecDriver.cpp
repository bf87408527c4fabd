/*=============================================================================
    DemoRecDriver.cpp: recording a demo: the header, the frame records and
    every packet the demo connection flushes; the spectator of a server
    demo; the driver's console commands.
=============================================================================*/
#include "Channel.h"
#include "GameStateClasses.h"
#include "NetConnection.h"
#include "DemoRecDriver.h"
#include "LevelNetNotify.h"
#include "NetObjects.h"
#include "EngineNames.h"
#include "UnEngine.h"
#include "UnGame.h"

// Records a level's network traffic by posing as a server with one extra client whose packets go
// into a file. InitListen opens the file, writes the header, then opens the control channel and
// welcomes the connection. From then on whatever that connection flushes arrives in LowLevelSend,
// and WriteRecord appends it behind a small frame header. Write errors collect in bWriteFailed and
// are reported once, when LowLevelDestroy closes the archive. The same classes serve playback,
// told apart by a ServerConnection on the driver, and then the connection sends nothing.
IMPLEMENT_CLASS(UDemoRecDriver)
IMPLEMENT_CLASS(UDemoRecConnection)

const BYTE GDemoMagic[DEMO_MagicBytes] = { 'V', 'E', 'S', 'K', 'A', 'R', ' ', 'D', 'E', 'M', 'O', ' ',
                                           'F', 'I', 'L', 'E', 0x1A };

// The sum is derived from the marker at run time, so a change to GDemoMagic carries over to the
// value WriteHeader stores behind it.
INT UDemoRecDriver::MagicSum()
{
    INT Sum = 0;
    for (BYTE Byte : GDemoMagic)
        Sum += Byte;
    return Sum;
}

UDemoRecDriver::UDemoRecDriver()
{
    FileAr = nullptr;
    NoFrameCap = DemoEnded = Loop = bNoRender = 0;
    PlaybackStartTime = LastFrameTime = LastClientRecordTime = 0.0;
    FrameNum = InitialFrameStart = 0;
    LastDeltaTime = DemoRecMultiFrameDeltaTime = 0.f;
    bWriteFailed = 0;
    bTracePositions = 0;
}

void UDemoRecDriver::StaticConstructor()
{
    // Registered as a config property, so LoadConfig in MakeFromIni fills in the class name that
    // SpawnDemoRecSpectator later loads.
    DeclareNativeProperty<UStrProperty>(GetClass(), "DemoSpectatorClass", offsetof(UDemoRecDriver, DemoSpectatorClass),
                                        "Client", PropertyFlags_Config);
}

// The ini names the driver class, so a subclass can take this one's place. The caller owns the
// result and disposes of it with DeleteNetObject.
UDemoRecDriver* UDemoRecDriver::MakeFromIni()
{
    UClass* const DriverClass = StaticLoadClass(UDemoRecDriver::StaticClass(), nullptr,
                                                "ini:Engine.Engine.DemoRecordingDevice", nullptr, LoadFlags_Fatal, nullptr);
    UDemoRecDriver* const Demo = ConstructObject<UDemoRecDriver>(DriverClass, GetTransientPackage());
    // The class's defaults may come from its package: the driver takes its settings from the ini.
    Demo->LoadConfig();
    return Demo;
}

// Resets what belongs to a single demo. The map part of the URL carries the demo's file name here,
// not a level.
void UDemoRecDriver::InitBase(const FURL& URL)
{
    DemoFilename = URL.Map;
    Time = 0.0;
    FrameNum = 0;
    LastRecordFrame = 0;
    DemoEnded = 0;
    bTracePositions = ParseParam(appCmdLine(), "demotrace");
}

// Logs the actors whose position went over the wire since the last call, one line per actor
// channel, if -demotrace is on the command line.
void UDemoRecDriver::TracePositions(UNetConnection* Connection, INT Frame)
{
    if (!Connection)
        return;
    for (INT i = 0; i < Connection->OpenChannels.Num(); i++)
    {
        UActorChannel* const Channel = Cast<UActorChannel>(Connection->OpenChannels(i));
        if (!Channel || !Channel->bPositionOnWire)
            continue;
        // Cleared before the tests below, so a flag from an earlier frame cannot linger when
        // tracing is off or the actor is gone.
        Channel->bPositionOnWire = 0;
        AActor* const Actor = Channel->Actor;
        if (!bTracePositions || !Actor)
            continue;
        // Whole units, as the wire carries a place: the recording's line and
        // the playback's read the same.
        GLog->Logf("DemoTrace: frame %d channel %d %s at %d %d %d", Frame, Channel->ChIndex,
                   Actor->GetClass()->GetName(), appTrunc(Actor->Location.X), appTrunc(Actor->Location.Y),
                   appTrunc(Actor->Location.Z));
    }
}

ULevel* UDemoRecDriver::GetLevel()
{
    return Notify ? Notify->NotifyGetLevel() : nullptr;
}

// May be called again: FileAr is null after the first call, which makes the next one return at
// once.
void UDemoRecDriver::LowLevelDestroy()
{
    if (!FileAr)
        return;
    // Closed before the error is asked for, so a failure during the close itself counts too.
    FileAr->Close();
    // Every record went through the archive: a failed write shows here.
    if (IsRecording() && (bWriteFailed || FileAr->IsError()))
        GWarn->Logf("Demo recording to %s failed: the file could not be written", *DemoFilename);
    delete FileAr;
    FileAr = nullptr;
}

/*-----------------------------------------------------------------------------
    Recording.
-----------------------------------------------------------------------------*/

static void WriteString(FArchive& Ar, const FString& Text)
{
    // The archive operator reads as well as writes and so needs a modifiable string, hence the
    // copy.
    FString Copy = Text;
    Ar << Copy;
}

// The fields have no tags, so a reader has to take them in exactly this order: marker, sum, map,
// game class, three integers, name, time stamp, package list. MasterMap must be filled before the
// call.
void UDemoRecDriver::WriteHeader(ULevel* Level, UBOOL bClientDemo)
{
    FArchive& Ar = *FileAr;
    BYTE Magic[DEMO_MagicBytes];
    appMemcpy(Magic, GDemoMagic, sizeof(Magic));
    Ar.Serialize(Magic, sizeof(Magic));
    INT Sum = MagicSum();
    Ar << Sum;

    ALevelInfo* const Info = Level->GetLevelInfo();
    AGameReplicationInfo* const GRI = Info->GRI;
    WriteString(Ar, Level->URL.Map);
    // The running game's class comes first. A level without a game object, such as a client's,
    // falls back on the class name in the replication info, or on an empty string.
    WriteString(Ar, Info->Game ? FString(Info->Game->GetClass()->GetPathName()) : GRI ? GRI->GameClass : FString());
    // Without a replication info the numbers are 0 and the names empty.
    INT GoalScore = GRI ? GRI->GoalScore : 0, TimeLimit = GRI ? GRI->TimeLimit : 0, ClientFlag = bClientDemo;
    Ar << GoalScore << TimeLimit << ClientFlag;
    FString Name;
    // A dedicated server has no local player, so its demo carries the server's name, the short one
    // if set. Other modes take the player's name from the level's URL.
    if (Info->NetMode == NM_DedicatedServer)
        Name = GRI ? (GRI->ShortName.Len() ? GRI->ShortName : GRI->ServerName) : FString();
    else
        Name = Level->URL.GetOption("Name=", "");
    WriteString(Ar, Name);
    WriteString(Ar, FString(appTimestamp()));

    // The count precedes the entries so that a reader knows where the list ends. An entry without
    // a parent is written with an empty name rather than skipped, which keeps the count true.
    INT Count = MasterMap->List.Num();
    Ar << Count;
    for (INT i = 0; i < Count; i++)
    {
        FPackageInfo& Entry = MasterMap->List(i);
        WriteString(Ar, Entry.Parent ? FString(Entry.Parent->GetName()) : FString());
        Ar << Entry.Guid.A << Entry.Guid.B << Entry.Guid.C << Entry.Guid.D << Entry.RemoteGeneration;
    }
    // Or-ed in, so an error seen once stays set until the report at the end.
    bWriteFailed |= Ar.IsError();
}

// A server's master map, with every texture package at generation 1.
static void BuildDemoMasterMap(UDemoRecDriver* Driver, ULevel* Level)
{
    if (UGameEngine* const Engine = Cast<UGameEngine>(Level->Engine))
        Engine->BuildServerMasterMap(Driver, Level);
    UBOOL bChanged = 0;
    for (INT i = 0; i < Driver->MasterMap->List.Num(); i++)
    {
        FPackageInfo& Entry = Driver->MasterMap->List(i);
        const INT Len = Entry.URL.Len();
        // The length test keeps the pointer inside the string: "ab.qtx" has 6 characters and is
        // compared from index 2, while a 3-character URL is not compared at all.
        if (Len >= 4 && appStricmp(*Entry.URL + Len - 4, ".qtx") == 0 && Entry.RemoteGeneration != 1)
        {
            GWarn->Logf("Fixing up %s from %i to 1", *Entry.URL, Entry.RemoteGeneration);
            Entry.RemoteGeneration = 1;
            bChanged = 1;
        }
    }
    // Runs after the loop, and just when a generation was altered, so that what Compute derives
    // from the entries matches them again.
    if (bChanged)
        Driver->MasterMap->Compute();
}

// Returns 0 with Error filled in when there is no level info or the file cannot be opened. The
// driver may be half set up by then, so the caller has to delete it, as StartDemoRecording does.
UBOOL UDemoRecDriver::InitListen(FNetworkNotify* InNotify, FURL& ListenURL, FString& Error)
{
    if (!UNetDriver::InitListen(InNotify, ListenURL, Error))
        return 0;
    InitBase(ListenURL);
    ULevel* const Level = GetLevel();
    ALevelInfo* const Info = Level ? Level->GetLevelInfo() : nullptr;
    if (!Info)
    {
        Error = "No LevelInfo!!";
        return 0;
    }
    UDemoRecConnection* const Connection =
        new(GetTransientPackage(), FName(NAME_None)) UDemoRecConnection(this, ListenURL);
    Connection->CurrentNetSpeed = DEMO_NetSpeed;
    Connection->State = USOCK_Open;
    Connection->InitOut();
    FileAr = GFileManager->CreateFileWriter(*DemoFilename, 0, GNull);
    // Listed before the file is checked, so the driver knows of its connection on the failure path
    // too.
    ClientConnections.AddItem(Connection);
    if (!FileAr)
    {
        Error = FString::Printf("Couldn't open demo file %s for writing", *DemoFilename);
        return 0;
    }

    const UBOOL bClientDemo = Info->NetMode == NM_Client;
    UNetConnection* const Server = Level->NetDriver ? Level->NetDriver->ServerConnection : nullptr;
    // A server or standalone game works out its own package list. A client repeats the list of the
    // server it is connected to, since that is what the recorded traffic was built on.
    if (!bClientDemo)
        BuildDemoMasterMap(this, Level);
    else if (Server)
        MasterMap->CopyLinkers(Server->PackageMap);
    // The header has to be in the file before the channel is created and the welcome sent: either
    // may lead to a flush, and a packet record ahead of the header would shift everything a reader
    // expects.
    WriteHeader(Level, bClientDemo);

    Connection->CreateChannel(CHTYPE_Control, 1, 0);
    FString Welcome = bClientDemo ? "NETCLIENTDEMO" : Info->NetMode == NM_Standalone ? "CLIENTDEMO" : "SERVERDEMO";
    UGameEngine* const Engine = Cast<UGameEngine>(Level->Engine);
    // A dedicated server's rate comes from the engine, rounded to a whole number. The other modes
    // announce the driver's own NetServerMaxTickRate.
    const INT TickRate = Info->NetMode == NM_DedicatedServer && Engine ? appRound(Engine->GetMaxTickRate())
                                                                       : NetServerMaxTickRate;
    Welcome += FString::Printf(" TICKRATE=%d", TickRate);
    Level->WelcomePlayer(Connection, *Welcome);

    // A server demo needs a viewer of its own to record for. A client demo already has a player,
    // who is told by an event that recording has started.
    if (!bClientDemo)
        SpawnDemoRecSpectator(Connection);
    else if (Server && Server->Actor)
        Server->Actor->SendEvent(ENGINE_StartClientDemoRec, (void*)nullptr, 0);
    return 1;
}

// One record is the frame's delta time, the frame number and the byte count, four bytes each, then
// the packet: 100 bytes of data take 112 in the file. A count of 0 leaves a record that is just
// the header.
void UDemoRecDriver::WriteRecord(const BYTE* Data, INT Count)
{
    if (!FileAr)
        return;
    FLOAT Delta = LastDeltaTime;
    INT Frame = FrameNum, Bytes = Count;
    *FileAr << Delta << Frame << Bytes;
    if (Count > 0)
        FileAr->Serialize((void*)Data, Count);
    bWriteFailed |= FileAr->IsError();
}

// Places the spectator at the first APlayerStart in the actor list. With none it stays where
// SpawnActor put it. Empty slots in the list are passed over.
void UDemoRecDriver::SpawnDemoRecSpectator(UNetConnection* Connection)
{
    ULevel* const Level = GetLevel();
    UClass* const Class = StaticLoadClass(AActor::StaticClass(), nullptr, *DemoSpectatorClass, nullptr, LoadFlags_Fatal,
                                          nullptr);
    APlayerController* const Spectator = CastChecked<APlayerController>(Level->SpawnActor(Class));
    for (INT i = 0; i < Level->Actors.Num(); i++)
        if (Level->Actors(i) && Level->Actors(i)->IsA(APlayerStart::StaticClass()))
        {
            Spectator->Location = Level->Actors(i)->Location;
            Spectator->Rotation = Level->Actors(i)->Rotation;
            break;
        }
}

// Handles the demo commands while a demo is active. A new DEMOREC or DEMOPLAY is answered with the
// current file's name and counts as handled, so no second demo starts on top of this one.
UBOOL UDemoRecDriver::Exec(const TCHAR* Cmd, FOutputDevice& Ar)
{
    if (DemoEnded)
        return 0;
    const TCHAR* Str = Cmd;
    if (ParseCommand(&Str, "DEMOREC") || ParseCommand(&Str, "DEMOPLAY"))
    {
        Ar.Logf(IsPlaying() ? "Demo playback currently active: %s" : "Demo recording currently active: %s", *DemoFilename);
        return 1;
    }
    if (!ParseCommand(&Str, "STOPDEMO"))
        return 0;
    Loop = 0;
    Ar.Logf("Demo %s stopped at frame %d", *DemoFilename, FrameNum);
    if (IsPlaying())
    {
        // Playback is stopped by closing its connection; the driver itself stays alive here.
        ServerConnection->State = USOCK_Closed;
        return 1;
    }
    if (ULevel* const Level = GetLevel())
        if (Level->DemoRecDriver == this)
            Level->DemoRecDriver = nullptr;
    // The level's pointer is cleared first so that it does not dangle. This object is gone after
    // the call, so no member may be touched below it.
    DeleteNetObject(this);
    return 1;
}

/*-----------------------------------------------------------------------------
    UDemoRecConnection.
-----------------------------------------------------------------------------*/

UDemoRecConnection::UDemoRecConnection(UNetDriver* InDriver, const FURL& InURL)
    : UNetConnection(InDriver, InURL)
{
    MaxPacket = DEMO_MaxPacket;
    // A file never answers, so the connection must treat its packets as acknowledged by itself;
    // otherwise reliable bunches would wait for replies that cannot come.
    InternalAck = 1;
}

void UDemoRecConnection::LowLevelSend(void* Data, INT Count)
{
    // No server connection means this driver is recording. In playback the data is dropped, as
    // there is nobody to send it to.
    if (!Driver->ServerConnection)
        GetDriver()->WriteRecord((const BYTE*)Data, Count);
}

void UDemoRecConnection::FlushNet()
{
    if (!Driver->ServerConnection)
        UNetConnection::FlushNet();
}

void UDemoRecConnection::HandleClientPlayer(APlayerController* PC)
{
    UNetConnection::HandleClientPlayer(PC);
    // Set after the base class has taken the player on, and marks the controller as the one that
    // belongs to the demo.
    PC->bDemoOwner = 1;
}
