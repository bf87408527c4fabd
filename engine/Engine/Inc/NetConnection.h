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

class UNetConnection;
class UChannel;
class UActorChannel;
class FInBunch;
class FOutBunch;

enum { MAX_CHANNELS = 1023 };   // channel indices travel as ints below this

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

    UNetDriver() {}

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
    TMap<AActor*, UActorChannel*>    ActorChannels;

    UNetConnection() {}

    // The channel at an index read from a peer: none outside the table.
    UChannel* ChannelAt(INT Index) const
    {
        return Index >= 0 && Index < MAX_CHANNELS ? Channels[Index] : nullptr;
    }
};

/*-----------------------------------------------------------------------------
    UChannel, UActorChannel: the state bunches and object references read.
-----------------------------------------------------------------------------*/

class UChannel : public UObject
{
    DECLARE_ABSTRACT_CLASS(UChannel, UObject, ClassFlags_Transient, Engine)
    DECLARE_CONFIG_NAME("System")

    UNetConnection* Connection;     // owner; null once destroyed
    INT             OpenAcked;      // the other side acknowledged the opening bunch
    INT             Closing;        // a closing bunch went out, or the channel is torn down
    INT             ChIndex;
    INT             OpenedLocally;
    INT             OpenPacketId;   // -1 until the first send
    INT             OpenTemporary;  // opened by an unreliable bunch
    INT             ChType;         // EChannelType
    INT             NumInRec;       // early reliable bunches held
    INT             NumOutRec;      // reliable bunches sent and not acknowledged
    INT             NegotiatedVer;
    FInBunch*       InRec;
    FOutBunch*      OutRec;
    INT             Broken;
    INT             bTornOff;

    UChannel() {}
};

class UActorChannel : public UChannel
{
    DECLARE_CLASS(UActorChannel, UChannel, ClassFlags_Transient, Engine)
    DECLARE_CONFIG_NAME("System")

    ULevel*  Level;
    AActor*  Actor;         // null once closed or torn off
    UClass*  ActorClass;

    UActorChannel() {}
};
