/*=============================================================================
    DemoRecDriver.h: demo files: a net driver whose one connection writes
    what it would send to a client into a file, and plays such a file back
    through the same connection, channel and replication code.

    File: a header, then records to the end of the file. Every number is
    little-endian; a string is a compact count that includes its zero
    terminator (0 for none), then the characters and the zero.
      header: "VESKAR DEMO FILE" and 0x1A (17 bytes); int32 byte sum of
              those 17 bytes; map; game class; int32 goal score; int32
              time limit; int32 client-demo flag; name; time stamp; int32
              package count; per package: name, GUID (4 x uint32), int32
              remote generation.
      record: float32 delta time; int32 frame number; int32 byte count
              (0 opens a frame); that many bytes of one packet (at most
              DEMO_MaxPacket).

    Rules:
    - A demo file is outside data: a count, a string or a record that does
      not fit what is left, or a packet larger than the recorder writes,
      ends the demo as a read error; nothing is read past the file.
    - Recording and playing are told apart by the driver's connection: a
      client connection records, a server connection plays.
    - Main thread only.
=============================================================================*/
#pragma once

#include "Channel.h"
#include "PendingLevel.h"

enum
{
    DEMO_MaxPacket   = 512,     // the recorder's packets; playback refuses larger ones
    DEMO_MagicBytes  = 17,
    DEMO_MaxString   = 1024,    // a header string longer than this is a broken file
    DEMO_RecordHead  = 12,      // delta time, frame number, byte count
    DEMO_NetSpeed    = 1000000, // a demo connection sends as fast as the game makes data
};

extern const BYTE GDemoMagic[DEMO_MagicBytes];

class UDemoRecDriver : public UNetDriver
{
    DECLARE_CLASS(UDemoRecDriver, UNetDriver, ClassFlags_Transient | ClassFlags_Config, Engine)
    DECLARE_CONFIG_NAME("System")

    // The reflected property comes first: the class's script layout puts it there.
    FString   DemoSpectatorClass;       // config: the controller class of a server demo's view
    FString   DemoFilename;
    FArchive* FileAr;
    INT       NoFrameCap;               // "timedemo": never wait
    INT       DemoEnded;
    INT       Loop;
    INT       bNoRender;                // this frame is late: not drawn
    DOUBLE    PlaybackStartTime;
    DOUBLE    LastFrameTime;
    INT       FrameNum;
    INT       InitialFrameStart;
    FLOAT     LastDeltaTime;
    FURL      LoopURL;
    DOUBLE    LastClientRecordTime;
    FLOAT     DemoRecMultiFrameDeltaTime;
    INT       bWriteFailed;             // a write of the file failed: reported when it closes
    INT       bTracePositions;          // "-demotrace": every place recorded or played goes to the log
    INT       LastRecordFrame;          // playing: the frame of the last record read

    UDemoRecDriver();
    void StaticConstructor();
    // A driver of the ini's DemoRecordingDevice class, its settings read from the ini.
    static UDemoRecDriver* MakeFromIni();

    // UNetDriver.
    void LowLevelDestroy() override;
    FString LowLevelGetNetworkNumber() override { return FString(); }
    UBOOL InitConnect(FNetworkNotify* InNotify, FURL& ConnectURL, FString& Error) override;
    UBOOL InitListen(FNetworkNotify* InNotify, FURL& ListenURL, FString& Error) override;
    void TickDispatch(FLOAT DeltaTime) override;
    UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar) override;
    UBOOL IsDemoDriver() override { return 1; }

    // The state recording and playing share, reset for the demo the URL's map names.
    void InitBase(const FURL& URL);
    // Recording: whether this tick records a frame. Playing: paces the
    // frame and puts the recorded delta time in; answers 0.
    UBOOL UpdateDemoTime(FLOAT* DeltaTime, FLOAT TimeDilation);
    void SpawnDemoRecSpectator(UNetConnection* Connection);
    ULevel* GetLevel();

    UBOOL IsRecording() const { return !ServerConnection && ClientConnections.Num(); }
    UBOOL IsPlaying() const { return ServerConnection != nullptr; }
    // One record of the current frame.
    void WriteRecord(const BYTE* Data, INT Count);
    // With bTracePositions: logs the place of each of the connection's actors
    // whose place the frame's bunches carried, as "DemoTrace: frame <frame>
    // channel <index> <class> at <x> <y> <z>" (whole units), the same lines
    // for the recording and for its playback.
    void TracePositions(UNetConnection* Connection, INT Frame);
    // Whether the pending level it plays into refused the recorded game (it
    // has an error, a package the demo needs and lacks): its link closed for
    // that, not for a broken record.
    UBOOL RefusedByPendingLevel() const;

private:
    // The header's check of the magic bytes.
    static INT MagicSum();
    void WriteHeader(ULevel* Level, UBOOL bClientDemo);
    UBOOL ReadHeader();
    void EndDemo();
    // A record that cannot be played ends the demo, the file and its fault told.
    void EndDamagedDemo(const TCHAR* Fault);
    void WriteBenchmarkFiles(FLOAT Rate);
};

class UDemoRecConnection : public UNetConnection
{
    DECLARE_CLASS(UDemoRecConnection, UNetConnection, ClassFlags_Transient, Engine)
    DECLARE_CONFIG_NAME("User")

    UDemoRecConnection() {}
    UDemoRecConnection(UNetDriver* InDriver, const FURL& InURL);

    FString LowLevelGetRemoteAddress() override { return FString(); }
    FString LowLevelDescribe() override { return FString("Demo recording driver connection"); }
    void LowLevelSend(void* Data, INT Count) override;
    void FlushNet() override;
    INT IsNetReady(UBOOL Saturate) override { return 1; }
    void HandleClientPlayer(APlayerController* PC) override;

    UDemoRecDriver* GetDriver() const { return (UDemoRecDriver*)Driver; }
};

class UDemoPlayPendingLevel : public UPendingLevel
{
    DECLARE_CLASS(UDemoPlayPendingLevel, UPendingLevel, ClassFlags_Transient, Engine)
    DECLARE_CONFIG_NAME("System")

    UDemoPlayPendingLevel() {}
    // Opens the demo the URL's map names; without a driver afterwards, Error says why.
    UDemoPlayPendingLevel(UEngine* InEngine, const FURL& InURL);

    // UPendingLevel.
    void Tick(FLOAT DeltaTime) override;
    UNetDriver* GetDriver() override { return DemoRecDriver; }
    void SendJoin() override { SentJoin = 1; }
    UBOOL TrySkipFile() override { return 0; }
    // FNetworkNotify: a demo opens every channel and answers only its own texts.
    UBOOL NotifyAcceptingChannel(UChannel* Channel) override { return 1; }
    void NotifyReceivedText(UNetConnection* Connection, const TCHAR* Text) override;

    UDemoRecDriver* Driver() const { return DemoRecDriver; }
};

// The level's demo steps of its tick: before the actors (the recording
// frame decision, playback's records and pacing) and after them (the
// frame's replication into a recording, and the demo driver's flush).
// BeginLevelDemoTick answers whether this tick records a frame.
UBOOL BeginLevelDemoTick(ULevel* Level, FLOAT& DeltaSeconds, UBOOL bPaused);
void EndLevelDemoTick(ULevel* Level, FLOAT DeltaSeconds, UBOOL bRecordFrame);
// A demo driver's view while it plays: true when this frame is not to be drawn.
UBOOL DemoSkipsDrawing(ULevel* Level);
