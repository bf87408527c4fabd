/*=============================================================================
    DemoPlayback.cpp: playing a demo back: the file's header and records
    fed into the playback connection frame by frame, paced by the recorded
    delta times (or flat out with "timedemo"), the end with its statistics,
    benchmark files and "loop"; the pending level that plays until the map
    is loaded; and the level's demo ticks.
=============================================================================*/
#include "Channel.h"
#include "NetConnection.h"
#include "PendingLevel.h"
#include "DemoRecDriver.h"
#include "Download.h"
#include "LevelNetNotify.h"
#include "NetObjects.h"
#include "Client.h"
#include "Level.h"
#include "UnEngine.h"
#include "UnGame.h"

IMPLEMENT_CLASS(UDemoPlayPendingLevel)

// The level tick hands the driver its time dilation divided by this.
static const FLOAT DEMO_DilationScale = 1.1f;

// A recorded frame longer than this plays as this long: the level's tick takes less of it
// anyway, and a file's huge delta would hold playback in its wait or overflow the link's budget.
static const FLOAT DEMO_MaxFrameDelta = 1.f;

/*-----------------------------------------------------------------------------
    Opening the file.
-----------------------------------------------------------------------------*/

// Reads a header string; a count that does not fit what is left breaks the file.
static UBOOL ReadString(FArchive& Ar)
{
    FString Text;
    Ar << Text;
    return !Ar.IsError();
}

UBOOL UDemoRecDriver::ReadHeader()
{
    FArchive& Ar = *FileAr;
    Ar.ArMaxSerializeSize = DEMO_MaxString;
    for (INT i = 0; i < 2 && ReadString(Ar); i++)      // map, game class
        ;
    INT GoalScore = 0, TimeLimit = 0, ClientFlag = 0, Count = 0;
    Ar << GoalScore << TimeLimit << ClientFlag;
    ReadString(Ar);                                     // name
    ReadString(Ar);                                     // time stamp
    Ar << Count;
    // Each package takes at least its empty name, its GUID and its generation.
    const INT Left = Ar.TotalSize() - Ar.Tell();
    if (Ar.IsError() || Count < 0 || Left < 0 || (QWORD)Count * 21 > (QWORD)Left)
        return 0;
    for (INT i = 0; i < Count && !Ar.IsError(); i++)
    {
        ReadString(Ar);
        DWORD Part = 0;
        INT Generation = 0;
        Ar << Part << Part << Part << Part << Generation;
    }
    return !Ar.IsError();
}

UBOOL UDemoRecDriver::InitConnect(FNetworkNotify* InNotify, FURL& ConnectURL, FString& Error)
{
    if (!UNetDriver::InitConnect(InNotify, ConnectURL, Error))
        return 0;
    InitBase(ConnectURL);
    UDemoRecConnection* const Connection =
        new(GetTransientPackage(), FName(NAME_None)) UDemoRecConnection(this, ConnectURL);
    Connection->CurrentNetSpeed = DEMO_NetSpeed;
    Connection->State = USOCK_Pending;
    ServerConnection = Connection;
    FileAr = GFileManager->CreateFileReader(*DemoFilename, 0, GNull);
    if (!FileAr)
    {
        Error = FString::Printf("Couldn't open demo file %s for reading", *DemoFilename);
        return 0;
    }
    FileAr->Seek(DEMO_MagicBytes);
    INT Check = 0;
    *FileAr << Check;
    if (FileAr->IsError() || Check != MagicSum() || !ReadHeader())
    {
        delete FileAr;
        FileAr = nullptr;
        Error = "Incompatible Demo file (probably an earlier version)";
        return 0;
    }
    LoopURL = ConnectURL;
    NoFrameCap = ConnectURL.HasOption("timedemo");
    Loop = ConnectURL.HasOption("loop");
    LastFrameTime = appSeconds();
    return 1;
}

/*-----------------------------------------------------------------------------
    Records.
-----------------------------------------------------------------------------*/

UBOOL UDemoRecDriver::RefusedByPendingLevel() const
{
    const UPendingLevel* const Pending = dynamic_cast<const UPendingLevel*>(Notify);
    return Pending && Pending->Error.Len();
}

void UDemoRecDriver::TickDispatch(FLOAT DeltaTime)
{
    UNetDriver::TickDispatch(DeltaTime);
    UNetConnection* const Server = ServerConnection;
    // Closed by what it was sent, not by the file's end: a record was broken
    // (unless the pending level refused the recorded game, and told why).
    if (Server && FileAr && Server->State == USOCK_Closed && !DemoEnded && !RefusedByPendingLevel())
        return EndDamagedDemo("its link closed before the recording's end");
    if (!Server || (Server->State != USOCK_Pending && Server->State != USOCK_Open) || !FileAr)
        return;
    BYTE Data[DEMO_MaxPacket + 8];
    for (;;)
    {
        if (FileAr->IsError())
            return EndDamagedDemo("a record cannot be read");
        if (FileAr->AtEnd())
        {
            // The recorded welcome makes the link open: a demo that never got there has no level to play.
            if (Server->State == USOCK_Pending)
                return EndDamagedDemo("it ends before its level is entered");
            EndDemo();
            return;
        }
        FLOAT RecordDelta = 0.f;
        INT RecordFrame = 0, Count = 0;
        *FileAr << RecordDelta << RecordFrame;
        if (FileAr->IsError())
            return EndDamagedDemo("it ends inside a record");
        // Each recorded tick is the one after the last: any other frame number is broken.
        if (RecordFrame < LastRecordFrame || RecordFrame > LastRecordFrame + 1)
            return EndDamagedDemo(*FString::Printf("frame %i follows frame %i", RecordFrame, LastRecordFrame));
        if (RecordFrame > FrameNum)
        {
            FileAr->Seek(FileAr->Tell() - 8);
            return;
        }
        LastRecordFrame = RecordFrame;
        *FileAr << Count;
        if (FileAr->IsError())
            return EndDamagedDemo("it ends inside a record");
        // The recorder writes no larger packet: a count beyond it is a broken file.
        if (Count < 0 || Count > DEMO_MaxPacket)
            return EndDamagedDemo(*FString::Printf("a packet of %i bytes is not one a recording holds", Count));
        if (Count)
        {
            FileAr->Serialize(Data, Count);
            if (FileAr->IsError())
                return EndDamagedDemo("a packet runs past the end of the file");
            const INT Before = Server->State;
            Server->ReceivedRawPacket(Data, Count);
            TracePositions(Server, RecordFrame);
            // A recording stopped as it should closes its link last: the demo
            // is over. Closed before its level was entered, a packet was
            // broken, unless the pending level refused a package the demo
            // needs: that failure is its own, named by the pending level,
            // and the engine drops the demo with it.
            if (Server->State == USOCK_Closed)
            {
                if (Before == USOCK_Pending && RefusedByPendingLevel())
                    return;
                if (Before == USOCK_Pending)
                    return EndDamagedDemo("its link closed before its level was entered");
                EndDemo();
                return;
            }
        }
        if (Server->State == USOCK_Pending)
        {
            FrameNum = RecordFrame;
            return;
        }
        if (Server->State != USOCK_Open)
            return;
    }
}

UBOOL UDemoRecDriver::UpdateDemoTime(FLOAT* DeltaTime, FLOAT TimeDilation)
{
    const DOUBLE Now = appSeconds();
    bNoRender = 0;
    if (!ServerConnection)
    {
        DemoRecMultiFrameDeltaTime += *DeltaTime;
        ULevel* const Level = GetLevel();
        ALevelInfo* const Info = Level ? Level->GetLevelInfo() : nullptr;
        const UBOOL bDedicated = Info && Info->NetMode == NM_DedicatedServer;
        // A rate of 0 sets no cap: every tick records a frame.
        if (!bDedicated && NetServerMaxTickRate > 0 && Now - LastClientRecordTime < 1.0 / NetServerMaxTickRate)
            return 0;
        FrameNum++;
        LastClientRecordTime = Now;
        LastDeltaTime = DemoRecMultiFrameDeltaTime;
        DemoRecMultiFrameDeltaTime = 0.f;
        WriteRecord(nullptr, 0);
        return 1;
    }

    LastFrameTime = Clamp(LastFrameTime, Now - 1.0, Now);
    FrameNum++;
    ULevel* const Level = GetLevel();
    if (Level && Level->FinishedPrecaching && InitialFrameStart == 0)
    {
        PlaybackStartTime = Now;
        InitialFrameStart = FrameNum;
    }
    if (ServerConnection->State == USOCK_Open && FileAr && !FileAr->AtEnd() && !FileAr->IsError())
    {
        FLOAT RecordDelta = 0.f;
        INT RecordFrame = 0;
        const INT At = FileAr->Tell();
        *FileAr << RecordDelta << RecordFrame;
        const UBOOL bPeeked = !FileAr->IsError();
        if (bPeeked)
            FileAr->Seek(At);
        // No frame runs back in time; NaN fails the comparison too.
        if (bPeeked && !(RecordDelta >= 0.f))
        {
            GWarn->Logf("Demo %s: frame %i has a bad delta time", *DemoFilename, RecordFrame);
            EndDemo();
            return 0;
        }
        RecordDelta = Min(RecordDelta, DEMO_MaxFrameDelta);
        if (bPeeked && !NoFrameCap)
        {
            const DOUBLE Due = LastFrameTime + RecordDelta / (DEMO_DilationScale * Max(TimeDilation, 0.01f));
            if (!GUseFixedTimeStep && appSeconds() > Due)
                bNoRender = 1;
            else
                while (appSeconds() < Due)
                    ;
        }
        if (bPeeked)
            *DeltaTime = RecordDelta;
    }
    LastDeltaTime = *DeltaTime;
    LastFrameTime = appSeconds();
    return 0;
}

/*-----------------------------------------------------------------------------
    The end of a demo.
-----------------------------------------------------------------------------*/

// DEMOPLAY takes a plain demo name and puts it in the demo folder itself:
// the looped demo goes by its file's name, without folder and extension,
// with the URL's options behind it.
static FString LoopCommandName(const FURL& URL)
{
    FString Name = URL.Map;
    for (INT i = Name.Len() - 1; i >= 0; i--)
        if ((*Name)[i] == '\\' || (*Name)[i] == '/')
        {
            Name = Name.Mid(i + 1);
            break;
        }
    const INT Ext = Name.Caps().InStr(".DEMO4");
    if (Ext >= 0 && Ext == Name.Len() - 6)
        Name = Name.Left(Ext);
    for (INT i = 0; i < URL.Op.Num(); i++)
        Name += FString("?") + URL.Op(i);
    return Name;
}

void UDemoRecDriver::EndDamagedDemo(const TCHAR* Fault)
{
    GWarn->Logf("Demo %s is damaged at byte %i: %s", *DemoFilename, FileAr ? FileAr->Tell() : 0, Fault);
    EndDemo();
}

void UDemoRecDriver::EndDemo()
{
    ServerConnection->State = USOCK_Closed;
    DemoEnded = 1;
    const FLOAT Seconds = (FLOAT)(appSeconds() - PlaybackStartTime);
    const INT Frames = FrameNum - InitialFrameStart;
    const FLOAT Rate = Seconds > 0.f ? Frames / Seconds : 0.f;
    const FString Text = NoFrameCap
        ? FString::Printf("Demo %s ended: %d frames in %lf seconds (%.3f fps)", *DemoFilename, Frames, (double)Seconds, Rate)
        : FString::Printf("Demo %s ended: %d frames in %f seconds", *DemoFilename, Frames, Seconds);
    GLog->Logf("%s", *Text);
    // While the demo is still pending there is no controller to tell, and no level to loop in.
    if (APlayerController* const PC = ServerConnection->Actor)
        PC->eventClientMessage(Text, NAME_None);
    if (NoFrameCap && ParseParam(appCmdLine(), "EXITAFTERDEMO"))
        WriteBenchmarkFiles(Rate);
    ULevel* const Level = GetLevel();
    if (Loop && Level)
        Level->Exec(*FString::Printf("DEMOPLAY %s", *LoopCommandName(LoopURL)), *GLog);
}

void UDemoRecDriver::WriteBenchmarkFiles(FLOAT Rate)
{
    const INT Random = appRand();
    const FString RateLine = FString::Printf("%f fps         rand[%i]\r\n", Rate, Random);
    FString Log;
    appLoadFileToString(Log, "../Benchmark/benchmark.log");
    appSaveStringToFile(Log + RateLine, "../Benchmark/benchmark.log");

    INT Year = 0, Month = 0, DayOfWeek = 0, Day = 0, Hour = 0, Min = 0, Sec = 0, MSec = 0;
    appSystemTime(Year, Month, DayOfWeek, Day, Hour, Min, Sec, MSec);
    const FString Stamp = FString::Printf("%i-%02i-%02i-%02i-%02i-%02i", Year, Month, Day, Hour, Min, Sec);
    const FString Results = FString::Printf("%s\r\n%s\r\n%s\r\n%s\r\n\r\n%s\r\n\r\n", GBuildLabel, GMachineOS,
                                            GMachineCPU, GMachineVideo, appCmdLine())
                          + RateLine;
    appSaveStringToFile(Results, *FString::Printf("../Benchmark/Results/avgfps-%s.log", *Stamp));
    if (ParseParam(appCmdLine(), "UPT"))
        appSaveStringToFile(FString::Printf("%f", Rate), "dummy.ben");
    GLog->Flush();
    GFileManager->Copy(*FString::Printf("../Benchmark/Logs/Talvik-%s.log", *Stamp), "talvik.log", 1, 0, 0, 0, nullptr);
    GIsRequestingExit = 1;
}

/*-----------------------------------------------------------------------------
    UDemoPlayPendingLevel.
-----------------------------------------------------------------------------*/

UDemoPlayPendingLevel::UDemoPlayPendingLevel(UEngine* InEngine, const FURL& InURL)
    : UPendingLevel(InEngine, InURL)
{
    UDemoRecDriver* const Demo = UDemoRecDriver::MakeFromIni();
    DemoRecDriver = Demo;
    if (!Demo->InitConnect(this, URL, Error))
    {
        DeleteNetObject(Demo);
        DemoRecDriver = nullptr;
    }
}

void UDemoPlayPendingLevel::Tick(FLOAT DeltaTime)
{
    UDemoRecDriver* const Demo = Driver();
    if (!Demo)
        return;
    if (Demo->ServerConnection && Demo->ServerConnection->Download)
        Demo->ServerConnection->Download->Tick();
    if (FilesNeeded)
        return;
    Demo->UpdateDemoTime(&DeltaTime, 1.f);
    Demo->TickDispatch(DeltaTime);
    Demo->TickFlush();
}

void UDemoPlayPendingLevel::NotifyReceivedText(UNetConnection* Connection, const TCHAR* Text)
{
    const TCHAR* Str = Text;
    if (ParseCommand(&Str, "USES"))
    {
        FPackageInfo Info;
        if (ParseUsesLine(Str, Info))
            Connection->PackageMap->List.AddItem(Info);
        return;
    }
    if (!ParseCommand(&Str, "WELCOME"))
        return;
    UDemoRecDriver* const Demo = Driver();
    const UBOOL bDownloads = Demo->ClientRedirectURLs.Num() && Demo->AllowDownloads;
    const UBOOL bHaveAll = NeedPackages(Connection->PackageMap->List, bDownloads, [&](FPackageInfo& Info) {
        const FString Text =
            LocalizeErrorFill("DemoFileMissing", "Engine", { FString(Info.Parent ? Info.Parent->GetName() : "") });
        GWarn->Logf("Demo %s: %s", *Demo->DemoFilename, *Text);
        if (!Error.Len())
            Error = Text;
        UClient* const Client = Engine ? Engine->Client : nullptr;
        if (Client && Client->Viewports.Num() && Client->Viewports(0)->Actor)
            Client->Viewports(0)->Actor->eventClientMessage(Text, NAME_None);
        Connection->State = USOCK_Closed;
        return 1;
    });
    if (!bHaveAll)
        return;
    ReceiveNextFile(Connection, 0);
    Demo->Time = 0.0;
    Success = 1;
}

/*-----------------------------------------------------------------------------
    The level's demo steps.
-----------------------------------------------------------------------------*/

static UDemoRecDriver* DemoDriverOf(ULevel* Level)
{
    return Level ? Level->DemoRecDriver : nullptr;
}

// The demo connection gets every actor the game would send a client.
INT ULevel::TickDemoRecord(FLOAT DeltaSeconds)
{
    ULevel* const Level = this;
    UDemoRecDriver* const Demo = DemoDriverOf(this);
    if (!Demo || !Demo->ClientConnections.Num())
        return 1;
    UNetConnection* const Connection = Demo->ClientConnections(0);
    ALevelInfo* const Info = Level->GetLevelInfo();
    const UBOOL bClientDemo = Info && Info->NetMode == NM_Client;
    for (INT i = Max(Level->iFirstNetRelevantActor, 0); i < Level->Actors.Num(); i++)
    {
        AActor* const Actor = Level->Actors(i);
        if (!Actor || Actor->bDeleteMe)
            continue;
        const UBOOL bTake = (bClientDemo && Actor->bTearOff) || Actor->RemoteRole != ROLE_None
                            || (bClientDemo && Actor->Role != ROLE_None && Actor->Role != ROLE_Authority);
        if (!bTake)
            continue;
        if (Actor->bNetTemporary && Connection->SentTemporaries.FindItemIndex(Actor) != INDEX_NONE)
            continue;
        if (Actor->bStatic && ((AActor*)Actor->GetClass()->GetDefaultObject())->bStatic)
            continue;
        UActorChannel* Channel = Connection->ActorChannels.FindRef(Actor);
        if (!Channel && Connection->PackageMap->ObjectToIndex(Actor->GetClass()) != INDEX_NONE)
            if ((Channel = (UActorChannel*)Connection->CreateChannel(CHTYPE_Actor, 1, INDEX_NONE)) != nullptr)
                Channel->SetChannelActor(Actor);
        if (!Channel || !Channel->IsNetReady(0) || !Channel->Actor)
            continue;
        Actor->bNetDirty = 1;
        Actor->bDemoRecording = 1;
        Actor->bClientDemoRecording = bClientDemo;
        const BYTE Role = Actor->Role, RemoteRole = Actor->RemoteRole;
        if (bClientDemo)
        {
            if (Actor->bTearOff && Role == ROLE_Authority && RemoteRole == ROLE_None)
                Actor->RemoteRole = ROLE_SimulatedProxy;
            else
            {
                Actor->Role = RemoteRole;
                Actor->RemoteRole = Role;
            }
        }
        Channel->ReplicateActor();
        Actor->Role = Role;
        Actor->RemoteRole = RemoteRole;
        Actor->bDemoRecording = 0;
        Actor->bClientDemoRecording = 0;
    }
    Demo->TracePositions(Connection, Demo->FrameNum);
    return 1;
}

// A played demo's level leaves its loading state once the recorded player
// is in, and goes back to the entry level when the demo is over.
INT ULevel::TickDemoPlayback(FLOAT DeltaSeconds)
{
    UDemoRecDriver* const Demo = DemoDriverOf(this);
    if (!Demo || !Demo->ServerConnection)
        return 1;
    ALevelInfo* const Info = GetLevelInfo();
    UGameEngine* const Engine = Cast<UGameEngine>(this->Engine);
    if (Info && Info->LevelAction == LEVELACTION_Connecting && Demo->ServerConnection->State != USOCK_Pending)
    {
        Info->LevelAction = LEVELACTION_None;
        if (Engine)
            Engine->SetProgress("", "", "", 0.f);
    }
    if (Demo->ServerConnection->State == USOCK_Closed && !Demo->Loop && Engine && Engine->Client
        && Engine->Client->Viewports.Num())
        Engine->SetClientTravel(Engine->Client->Viewports(0), "?entry", 0, TRAVEL_Absolute);
    return 1;
}

UBOOL BeginLevelDemoTick(ULevel* Level, FLOAT& DeltaSeconds, UBOOL bPaused)
{
    UDemoRecDriver* Demo = DemoDriverOf(Level);
    if (!Demo || bPaused)
        return 0;
    ALevelInfo* const Info = Level->GetLevelInfo();
    const FLOAT Dilation = Info ? Info->TimeDilation : 1.f;
    const UBOOL bRecordFrame = Demo->UpdateDemoTime(&DeltaSeconds, Dilation / DEMO_DilationScale);
    Demo->TickDispatch(DeltaSeconds);
    // The dispatch may have ended the demo and started it again: the level's driver is the one to ask.
    if ((Demo = DemoDriverOf(Level)) != nullptr && Demo->IsPlaying())
        Level->TickDemoPlayback(DeltaSeconds);
    return bRecordFrame;
}

void EndLevelDemoTick(ULevel* Level, FLOAT DeltaSeconds, UBOOL bRecordFrame)
{
    UDemoRecDriver* const Demo = DemoDriverOf(Level);
    if (!Demo)
        return;
    if (Demo->IsRecording() && bRecordFrame)
        Level->TickDemoRecord(DeltaSeconds);
    Demo->TickFlush();
}

UBOOL DemoSkipsDrawing(ULevel* Level)
{
    UDemoRecDriver* const Demo = DemoDriverOf(Level);
    return Demo && Demo->IsPlaying() && Demo->bNoRender;
}
