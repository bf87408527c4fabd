/*=============================================================================
    Bunch.h: the unit of data one channel sends or receives.

    A bunch is a bit stream with a small header (channel index and type,
    reliable sequence, open and close flags). Names and object references
    written into it go through the connection's package map, so only small
    indices travel.

    Rules:
    - An outgoing bunch holds at most MaxPacket * 8 - BUNCH_HEADER_BITS
      bits: the rest of the packet is the room the connection needs for
      its packet and bunch headers.
    - A bunch made for a channel whose reliable buffer is full starts in
      the writer's error state. Callers test ArIsError before filling or
      sending one and skip the send when it is set; nothing is thrown.
    - An incoming bunch bounds every length-prefixed item it reads to
      MAX_BUNCH_ITEM_BYTES; a reader error ends the bunch for its receiver.
    - A bunch owns its buffer; a copy copies the buffer and every header
      field, so the reliable lists keep copies of what was sent.
=============================================================================*/
#pragma once

#include "Core.h"

class UChannel;
class UNetConnection;

enum
{
    BUNCH_HEADER_BITS     = 81,     // packet and bunch headers the connection adds
    MAX_OUT_RELIABLE      = 127,    // unacknowledged reliable bunches a channel may hold
    MAX_BUNCH_ITEM_BYTES  = 10000,  // longest string or array a received bunch accepts
};

/*-----------------------------------------------------------------------------
    FOutBunch.
-----------------------------------------------------------------------------*/

class FOutBunch : public FBitWriter
{
public:
    FOutBunch*  Next;           // in the channel's list of unacknowledged reliable bunches
    UChannel*   Channel;
    DOUBLE      Time;           // driver time of the last send, set by the connection
    INT         ReceivedAck;
    INT         ChIndex;
    INT         ChType;
    INT         ChSequence;     // reliable bunches only
    INT         PacketId;       // packet that last carried it, set by the connection
    BYTE        bOpen;
    BYTE        bClose;
    BYTE        bReliable;

    // The connection's remembered last bunch: empty, of no channel, only ever assigned by copy.
    explicit FOutBunch(UNetConnection* InConnection);
    // A bunch of the channel, in error at once when the channel's reliable buffer is full.
    FOutBunch(UChannel* InChannel, INT bInClose);

    FArchive& operator<<(FName& Name) override;
    FArchive& operator<<(UObject*& Object) override;
};

/*-----------------------------------------------------------------------------
    FInBunch.
-----------------------------------------------------------------------------*/

class FInBunch : public FBitReader
{
public:
    INT             PacketId;
    FInBunch*       Next;       // in the channel's list of early reliable bunches
    UNetConnection* Connection;
    INT             ChIndex;
    INT             ChType;
    INT             ChSequence;
    BYTE            bOpen;
    BYTE            bClose;
    BYTE            bReliable;

    // An empty bunch that the connection's packet reader fills.
    explicit FInBunch(UNetConnection* InConnection);

    FArchive& operator<<(FName& Name) override;
    FArchive& operator<<(UObject*& Object) override;
};
