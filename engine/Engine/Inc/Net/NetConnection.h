/*=============================================================================
    NetConnection.h: the net driver, the connection and its packet format.

    A driver is one level's network end point: it owns its connections,
    the master package map, the driver clock and the configuration every
    connection reads. A connection is one end of a link: it packs its
    channels' bunches and its acknowledgements into packets, reads them
    back, measures loss and lag, spends a byte budget, keeps the link alive
    and times it out. The transport (LowLevelSend and friends) comes from a
    subclass.

    Packet: packet id (int < 16384), then items, then one 1 bit and zero
    padding to the byte. Item: IsAck bit; an ack is the acknowledged id
    (int < 16384); a bunch is bControl, [bOpen, bClose], bReliable,
    ChIndex (int < 1023), [ChSequence (int < 1024)], [ChType (int < 8)],
    data bit count (int < MaxPacket * 8), data. Bits fill each byte from
    its least significant bit.

    Rules:
    - Every packet is outside data. Channel indices run from 0 to
      MAX_CHANNELS - 1 and every count is checked against the bits left;
      a packet that reads badly ends there, what was read before stays.
    - Wrapped ids are widened against the receiver's last value, so they
      lie within half the modulus of it.
    - A connection owns its package map and its channels; a channel lives
      only as long as its connection. A driver owns its connections.
    - Main thread only.
=============================================================================*/
#pragma once

#include "Actor.h"
#include "ControllerClasses.h"
#include "Level.h"
#include "Player.h"
#include "Url.h"

#include "Bunch.h"

class UNetConnection;
class UDownload;
class UChannel;
class UActorChannel;
class UVoiceChannel;
class APlayerController;
class UProperty;

enum
{
    MAX_CHANNELS      = 1023,   // channel indices travel as ints below this
    MAX_CHSEQUENCE    = 1024,   // reliable sequences travel as ints below this
    MAX_PACKETID      = 16384,  // packet and ack ids travel as ints below this
    MAX_VOICE_SLOTS   = 64,     // voice slots 0 to 63
    LAG_SLOTS         = 256,    // send times kept, by packet id modulo this
    MAX_BUNCH_HEADER_BITS = 64,
    NET_MinSpeed      = 1800,   // bytes per second
    NET_DefaultSpeed  = 2600,   // bytes per second when the player sets none
    NET_ProtocolVersion = 1,
    NET_MinNegotiatedVersion = 3180,
};

// Flags of a package-map entry on the link.
enum
{
    PKG_AllowDownload  = 0x0001,    // the server lets clients download the file
    PKG_ClientOptional = 0x0002,    // a client may go on without it
    PKG_Need           = 0x8000,    // this client lacks the file and must fetch it
};

// The network versions both sides speak.
enum
{
    ENGINE_NetVersion     = 3339,   // sent as VER
    ENGINE_MinNetVersion  = 3180,   // sent as MINVER: the oldest accepted
    ENGINE_NoHelloVersion = 219,    // assumed when HELLO names none
    ENGINE_HandshakeRevision = 0,
};

enum EConnectionState
{
    USOCK_Invalid = 0,  // never opened
    USOCK_Closed  = 1,  // closed
    USOCK_Pending = 2,  // waiting for the other side
    USOCK_Open    = 3,  // open
};

enum EChannelType
{
    CHTYPE_None    = 0,
    CHTYPE_Control = 1,
    CHTYPE_Actor   = 2,
    CHTYPE_File    = 3,
    CHTYPE_Voice   = 4,
    CHTYPE_MAX     = 8,     // room for 8 types; 5 to 7 have no class
};

/*-----------------------------------------------------------------------------
    FNetworkNotify: what the level side answers to the network layer.
-----------------------------------------------------------------------------*/

enum EAcceptConnection
{
    ACCEPTC_Reject = 0,
    ACCEPTC_Accept = 1,
    ACCEPTC_Ignore = 2,
};

class FNetworkNotify
{
public:
    virtual ~FNetworkNotify() {}
    // A peer without a connection sent a packet.
    virtual EAcceptConnection NotifyAcceptingConnection() = 0;
    // A new client connection was made.
    virtual void NotifyAcceptedConnection(UNetConnection* Connection) = 0;
    // The other side opens a channel; false refuses it.
    virtual UBOOL NotifyAcceptingChannel(UChannel* Channel) = 0;
    // The level that receives replicated actors.
    virtual ULevel* NotifyGetLevel() = 0;
    // A text line that arrived on a connection's control channel.
    virtual void NotifyReceivedText(UNetConnection* Connection, const TCHAR* Text) = 0;
    // Whether the package file of this GUID may be sent to the connection.
    virtual UBOOL NotifySendingFile(UNetConnection* Connection, FGuid GUID) = 0;
    // A download ended (Error empty on success).
    virtual void NotifyReceivedFile(UNetConnection* Connection, INT PackageIndex, const TCHAR* Error, INT Skipped,
                                    INT Attempt) = 0;
    // Progress text for the loading display.
    virtual void NotifyProgress(const TCHAR* Str1, const TCHAR* Str2, const TCHAR* Str3, FLOAT Seconds) = 0;
};

/*-----------------------------------------------------------------------------
    Voice chat state of a driver.
-----------------------------------------------------------------------------*/

enum EVoiceCodec
{
    CODEC_None = 0,
    CODEC_48NB = 1,
    CODEC_96WB = 2,
};

enum EVoicePacketType
{
    VOICEPACKET_Initialize    = 128,
    VOICEPACKET_AddChatter    = 129,
    VOICEPACKET_RemoveChatter = 130,
    VOICEPACKET_AckChatter    = 131,
};

// Ack states of a (talking slot, listening slot) pair.
enum
{
    VOICEACK_None      = 1,     // not a chatter, or removed
    VOICEACK_Announced = 2,     // chatter announced, awaiting acknowledgement
    VOICEACK_Acked     = 3,     // voice data is relayed
};

struct FVoiceInfo
{
    UObject* VoiceSound;
    INT      VoiceCodec;        // EVoiceCodec
    INT      PlayerID;
    INT      PacketSize;        // bytes of one voice packet
    DWORD    ServerOptions;     // VOICEOPT_LocalBroadcast: the last relayed packet was local
    BYTE*    PacketData;        // PacketSize bytes
    BYTE     VoiceIndex;
};

enum { VOICEOPT_LocalBroadcast = 2 };

/*-----------------------------------------------------------------------------
    UNetDriver.
-----------------------------------------------------------------------------*/

class UNetDriver : public USubsystem
{
    DECLARE_CLASS(UNetDriver, USubsystem, ClassFlags_Transient | ClassFlags_Config, Engine)
    DECLARE_CONFIG_NAME("System")

    // Configuration, from the driver class's section of the system ini. The
    // reflected properties describe these members, so they come first and
    // in this order.
    TArrayNoInit<FString>   DownloadManagers;
    TArrayNoInit<FString>   ClientRedirectURLs;
    FLOAT                   ConnectionTimeout;      // short receive time-out of an established link
    FLOAT                   InitialConnectTimeout;  // receive time-out of every other link
    FLOAT                   KeepAliveTime;          // seconds without sending before an empty packet goes
    FLOAT                   RelevantTimeout;
    FLOAT                   SpawnPrioritySeconds;
    FLOAT                   ServerTravelPause;
    INT                     MaxClientRate;
    INT                     MaxInternetClientRate;
    INT                     NetServerMaxTickRate;
    INT                     LanServerMaxTickRate;
    INT                     AllowDownloads;
    INT                     MaxDownloadSize;    // bytes; 0 or less: no limit
    INT                     DisableKSecFix;     // keep-alives even before the challenge is passed

    TArray<UNetConnection*> ClientConnections;  // server side: one per client
    UNetConnection*         ServerConnection;   // client side; null on a server
    FVoiceInfo*             VoiceInfos[MAX_VOICE_SLOTS];
    BYTE                    VoiceAckMap[MAX_VOICE_SLOTS][MAX_VOICE_SLOTS];  // [talker][listener]
    FNetworkNotify*         Notify;
    UPackageMap*            MasterMap;
    DOUBLE                  Time;               // driver clock in seconds
    INT                     ProfileStats;
    UProperty*              RoleProperty;       // AActor's Role
    UProperty*              RemoteRoleProperty; // AActor's RemoteRole
    INT                     SendCycles;
    INT                     RecvCycles;

    UNetDriver();
    void StaticConstructor();

    // UObject.
    void Destroy() override;
    void Serialize(FArchive& Ar) override;

    // The transport's own: shut it, and the local address text.
    virtual void LowLevelDestroy() {}
    virtual FString LowLevelGetNetworkNumber() { return FString(); }
    virtual void AssertValid() {}
    // Store the notify object; transports then open their end.
    virtual UBOOL InitConnect(FNetworkNotify* InNotify, FURL& ConnectURL, FString& Error);
    virtual UBOOL InitListen(FNetworkNotify* InNotify, FURL& ListenURL, FString& Error);
    // Ticks every connection, which sends what was queued.
    virtual void TickFlush();
    // Advances the clock and deletes closed client connections; transports
    // then hand received packets to their connections.
    virtual void TickDispatch(FLOAT DeltaTime);
    // "SOCKETS".
    UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar) override;
    // Closes the actor's channels and forgets it as a sent temporary.
    virtual void NotifyActorDestroyed(AActor* ThisActor);
    // Only the demo-recording driver answers true: its bunches are not packed for the wire.
    virtual UBOOL IsDemoDriver() { return 0; }
};

/*-----------------------------------------------------------------------------
    UNetConnection.
-----------------------------------------------------------------------------*/

// A download manager a connection may try, in order.
struct FDownloadInfo
{
    UClass* Class = nullptr;    // null when it does not load
    FString ClassName;
    FString Params;
    INT     Compression = 0;
};

// A packet held back by the simulated network conditions.
struct DelayedPacket
{
    TArray<BYTE> Data;
    DOUBLE       SendTime = 0.0;    // on the appSeconds clock
};

class UNetConnection : public UPlayer
{
    DECLARE_CLASS(UNetConnection, UPlayer, ClassFlags_Transient, Engine)
    DECLARE_CONFIG_NAME("User")

    UNetDriver*                      Driver;
    INT                              State;         // EConnectionState
    FURL                             URL;
    UPackageMap*                     PackageMap;    // a UPackageMapLevel whose Connection is this one
    INT                              ProtocolVersion;
    INT                              MaxPacket;     // bytes; set by the transport before InitOut
    INT                              PacketOverhead;// bytes the transport adds to every packet
    INT                              InternalAck;   // no acks: everything sent counts as acknowledged
    INT                              Challenge;
    INT                              NegotiatedVer;
    INT                              UserFlags;
    FString                          RequestURL;    // carries the client's password: never logged
    FString                          EncStatsUsername;
    FString                          EncStatsPassword;

    DOUBLE                           LastReceiveTime;
    DOUBLE                           LastSendTime;
    DOUBLE                           LastTickTime;
    DOUBLE                           LastRepTime;
    INT                              QueuedBytes;   // bytes sent minus bytes allowed
    INT                              TickCount;
    INT                              PassedChallenge;

    // Merging: the writer positions before and after the last bunch, whether
    // it may take the next one, the last bunch written and its stored copy.
    FBitWriterMark                   LastStart;
    FBitWriterMark                   LastEnd;
    INT                              AllowMerge;
    INT                              TimeSensitive; // a bunch was written since the last flush
    FOutBunch*                       LastOutBunch;
    FOutBunch                        LastOut;

    // Statistics over StatPeriod.
    DOUBLE                           StatUpdateTime;
    FLOAT                            StatPeriod;
    FLOAT                            InRate, OutRate;
    FLOAT                            InPackets, OutPackets;
    FLOAT                            InBunches, OutBunches;
    FLOAT                            InLoss, OutLoss;
    FLOAT                            InOrder, OutOrder;
    FLOAT                            BestLag, AvgLag;
    FLOAT                            LagAcc, BestLagAcc;
    INT                              InLossAcc, OutLossAcc;
    INT                              InPktAcc, OutPktAcc;
    INT                              InBunAcc, OutBunAcc;
    INT                              InByteAcc, OutByteAcc;
    INT                              InOrdAcc, OutOrdAcc;
    INT                              LagCount;
    INT                              HighLossCount;
    DOUBLE                           CumulativeTime;
    DOUBLE                           AverageFrameTime;
    INT                              CountedFrames;

    FBitWriter                       Out;           // the packet being filled
    DOUBLE                           OutLagTime[LAG_SLOTS];
    INT                              OutLagPacketId[LAG_SLOTS];
    INT                              InPacketId;    // highest received; -1 none
    INT                              OutPacketId;   // the packet being filled
    INT                              OutAckPacketId;// highest the peer acknowledged; -1 none

    UChannel*                        Channels[MAX_CHANNELS];
    INT                              OutReliable[MAX_CHANNELS];     // last reliable sequence sent
    INT                              InReliable[MAX_CHANNELS];      // last reliable sequence delivered
    INT                              PendingOutRec[MAX_CHANNELS];   // first sequence a destroyed channel left unacknowledged
    TArray<INT>                      QueuedAcks;    // acknowledged since the last flush
    TArray<INT>                      ResendAcks;    // sent once, to go again with the next packet
    TArray<UChannel*>                OpenChannels;
    TArray<AActor*>                  SentTemporaries;
    TMap<AActor*, UActorChannel*>    ActorChannels;
    UVoiceChannel*                   VoiceChannel;
    UDownload*                       Download;      // the package being fetched, or null
    TArray<FDownloadInfo>            DownloadInfo;
    INT                              CurrentPackageCount;
    INT                              ExpectedPackageCount;
    INT                              FinalPackageCount;
    AActor*                          Viewer;
    TArray<AActor*>                  OwnedConsiderList;     // owner-only actors of this replication pass
    // Server side: the welcome went out after a login that passed, so the
    // client's JOIN, HAVE and SKIP lines count.
    INT                              bWelcomed;

    // Simulated network conditions, from the command line.
    INT                              PktLoss, PktOrder, PktDup, PktLag, PktLagVariance;
    TArray<DelayedPacket>            Delayed;

    // The class default object's: empty members.
    UNetConnection();
    UNetConnection(UNetDriver* InDriver, const FURL& InURL);

    // UObject.
    void Destroy() override;
    void Serialize(FArchive& Ar) override;
    // FOutputDevice: one control-channel line.
    void Serialize(const TCHAR* Data, EName MsgType) override;
    // "GETPING", "GETLOSS", else the player's commands.
    UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar) override;
    void ReadInput(FLOAT DeltaSeconds) override {}

    // The transport's: the peer's address, a description, and one packet out.
    virtual FString LowLevelGetRemoteAddress() { return FString(); }
    virtual FString LowLevelDescribe() { return FString(); }
    virtual void LowLevelSend(void* Data, INT Count) {}
    // A new empty packet writer of MaxPacket bytes.
    virtual void InitOut();
    virtual void AssertValid() {}
    virtual void SendAck(INT AckPacketId, UBOOL FirstTime = 1);
    // Finishes and sends the packet when anything is in it or a keep-alive is due.
    virtual void FlushNet();
    // Closes channel 0 (the control channel), when it is open, and flushes.
    void CloseControlChannel();
    virtual void Tick();
    // Whether the byte budget allows more output; Saturate first spends what is unsent.
    virtual INT IsNetReady(UBOOL Saturate);
    // Binds the local player to its replicated controller and opens the connection.
    virtual void HandleClientPlayer(APlayerController* PC);

    // Writes the bunch's header and data into Out, stamps the bunch with
    // the packet id and the driver time and answers the packet id.
    virtual INT SendRawBunch(FOutBunch& Bunch, UBOOL InAllowMerge);
    // Bytes from the transport.
    void ReceivedRawPacket(void* Data, INT Count);
    // The packet reader.
    void ReceivedPacket(FBitReader& Reader);
    // A channel of the type at ChIndex, or at the first free index when -1.
    UChannel* CreateChannel(INT ChType, UBOOL bOpenedLocally, INT ChIndex = INDEX_NONE);
    // Server side: announces the packages of the map and the download
    // managers to the client.
    void SendPackageMap(ULevel* Level);
    // Client side: fetches the package at PackageIndex with download manager Attempt.
    void ReceiveFile(INT PackageIndex, INT Attempt);

    // The channel at an index read from a peer: none outside the table.
    UChannel* ChannelAt(INT Index) const
    {
        return Index >= 0 && Index < MAX_CHANNELS ? Channels[Index] : nullptr;
    }

protected:
    // Room for SizeBits more bits in Out, flushing first when they do not fit.
    void PreSend(INT SizeBits);
    // Flushes when Out is full.
    void PostSend();

private:
    void InitMembers();
    void SendPacket(TArray<BYTE>& Packet);
    void ReceivedAckItem(INT AckPacketId);
    void UpdateStatistics();
};

// The demo driver is a net driver; the level keeps it under its own class.
class UDemoRecDriver;
inline UNetDriver* AsNetDriver(UDemoRecDriver* Driver) { return (UNetDriver*)(UObject*)(void*)Driver; }

// Widens a value received modulo Max (a power of two) to the one nearest Reference.
INT BestSignedDifference(INT Value, INT Reference, INT Max);
INT MakeRelative(INT Value, INT Reference, INT Max);
