/*=============================================================================
    NetConnection.h: the net driver, the connection and the channel as far
    as bunches, channels and the package map use them.

    Only what the channel layer reads and writes is declared here; the
    transport, the packet format, the connection's own tick and the
    driver's configuration come with the connection itself. Until then
    these classes are not part of the engine's umbrella header, so the
    program does not register them at start-up; code that needs them
    includes this header.

    Rules:
    - Channel indices run from 0 to MAX_CHANNELS - 1; every index read from
      a peer is checked against that before it touches Channels.
    - A connection owns its package map and its channels; a channel lives
      only as long as its connection.
    - Main thread only.
=============================================================================*/
#pragma once

#include "Engine.h"

#include "Bunch.h"

class UNetConnection;
class UChannel;
class UActorChannel;
class UVoiceChannel;
class APlayerController;
class UProperty;

enum
{
    MAX_CHANNELS      = 1023,   // channel indices travel as ints below this
    MAX_CHSEQUENCE    = 1024,   // reliable sequences travel as ints below this
    MAX_VOICE_SLOTS   = 64,     // voice slots 0 to 63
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

class FNetworkNotify
{
public:
    virtual ~FNetworkNotify() {}
    // The level that receives replicated actors.
    virtual ULevel* NotifyGetLevel() = 0;
    // A text line that arrived on a connection's control channel.
    virtual void NotifyReceivedText(UNetConnection* Connection, const TCHAR* Text) = 0;
    // Whether the package file of this GUID may be sent to the connection.
    virtual UBOOL NotifySendingFile(UNetConnection* Connection, FGuid GUID) = 0;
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

class UNetDriver : public UObject
{
    DECLARE_CLASS(UNetDriver, UObject, ClassFlags_Transient, Engine)
    DECLARE_CONFIG_NAME("System")

    TArray<UNetConnection*> ClientConnections;
    UNetConnection*         ServerConnection;   // null on a server
    UPackageMap*            MasterMap;
    DOUBLE                  Time;               // driver clock in seconds
    FNetworkNotify*         Notify;
    FLOAT                   SpawnPrioritySeconds;
    INT                     AllowDownloads;
    INT                     MaxDownloadSize;    // bytes; 0 or less: no limit
    UProperty*              RoleProperty;       // AActor's Role
    UProperty*              RemoteRoleProperty; // AActor's RemoteRole
    FVoiceInfo*             VoiceInfos[MAX_VOICE_SLOTS];
    BYTE                    VoiceAckMap[MAX_VOICE_SLOTS][MAX_VOICE_SLOTS];  // [talker][listener]

    // No slot is anyone's chatter yet.
    UNetDriver() { appMemset(VoiceAckMap, VOICEACK_None, sizeof(VoiceAckMap)); }

    // Only the demo-recording driver answers true: its bunches are not packed for the wire.
    virtual UBOOL IsDemoDriver() { return 0; }
};

/*-----------------------------------------------------------------------------
    UNetConnection.
-----------------------------------------------------------------------------*/

class UNetConnection : public UObject
{
    DECLARE_CLASS(UNetConnection, UObject, ClassFlags_Transient, Engine)
    DECLARE_CONFIG_NAME("System")

    UNetDriver*                      Driver;
    INT                              State;         // EConnectionState
    UPackageMap*                     PackageMap;    // a UPackageMapLevel whose Connection is this one
    INT                              MaxPacket;     // bytes
    INT                              NegotiatedVer;
    UChannel*                        Channels[MAX_CHANNELS];
    INT                              OutReliable[MAX_CHANNELS];     // last reliable sequence sent
    INT                              InReliable[MAX_CHANNELS];      // last reliable sequence delivered
    INT                              PendingOutRec[MAX_CHANNELS];   // first sequence a destroyed channel left unacknowledged
    TArray<UChannel*>                OpenChannels;
    TArray<AActor*>                  SentTemporaries;
    TMap<AActor*, UActorChannel*>    ActorChannels;

    // Merging: the last bunch written into Out, its stored reliable copy,
    // and the writer positions before and after it.
    FOutBunch                        LastOut;
    FOutBunch*                       LastOutBunch;
    FBitWriterMark                   LastStart;
    FBitWriterMark                   LastEnd;
    INT                              AllowMerge;
    FBitWriter                       Out;           // the packet being filled
    INT                              OutBunAcc;     // bunches written
    INT                              TimeSensitive;
    UVoiceChannel*                   VoiceChannel;
    FLOAT                            AverageFrameTime;
    APlayerController*               Actor;         // the connection's player controller

    UNetConnection() : LastOut(this), Out(0) {}

    // The channel at an index read from a peer: none outside the table.
    UChannel* ChannelAt(INT Index) const
    {
        return Index >= 0 && Index < MAX_CHANNELS ? Channels[Index] : nullptr;
    }

    // The transport. A connection class supplies these; the base has no
    // packet format and treats a call as the program's error.
    // Writes the bunch's header and data into Out, stamps the bunch with
    // the packet id and the driver time and answers the packet id.
    virtual INT SendRawBunch(FOutBunch& Bunch, UBOOL InAllowMerge);
    // Sends the packet being filled.
    virtual void FlushNet();
    // Whether the connection may send more this tick.
    virtual INT IsNetReady(UBOOL Saturate);
    // Binds the local player to its replicated controller and opens the connection.
    virtual void HandleClientPlayer(APlayerController* PC);
};

#include "Channel.h"
