/*=============================================================================
    Bunch.cpp: outgoing and incoming bunches.
=============================================================================*/
#include "Channel.h"
#include "NetConnection.h"
#include "Bunch.h"

// Demo recordings keep values unpacked; every other connection packs them for the wire.
static INT NetPackDataFor(UNetConnection* Connection)
{
    // A connection with no driver yet counts as a network one and gets 1.
    return Connection->Driver && Connection->Driver->IsDemoDriver() ? 0 : 1;
}

// Channel stays null here, so names and objects cannot be written until it is set: both operators
// below reach the package map through it.
FOutBunch::FOutBunch(UNetConnection* InConnection)
    : FBitWriter(0)
    , Next(nullptr), Channel(nullptr), Time(0.0), ReceivedAck(0), ChIndex(0), ChType(0), ChSequence(0)
    , PacketId(0), bOpen(0), bClose(0), bReliable(0)
{
    ArNetPackData = NetPackDataFor(InConnection);
}

// Capacity is one packet less the bunch header: a MaxPacket of 500 gives 4000 bits minus
// BUNCH_HEADER_BITS. With NumOutRec at MAX_OUT_RELIABLE an ordinary bunch starts out overflowed,
// while a closing one fails only at one more. Callers test IsError before UChannel::SendBunch,
// which asserts on it and fills in bOpen and ChSequence.
FOutBunch::FOutBunch(UChannel* InChannel, INT bInClose)
    : FBitWriter(InChannel->Connection->MaxPacket * 8 - BUNCH_HEADER_BITS)
    , Next(nullptr), Channel(InChannel), Time(0.0), ReceivedAck(0), ChIndex(InChannel->ChIndex)
    , ChType(InChannel->ChType), ChSequence(0), PacketId(0), bOpen(0), bClose(bInClose ? 1 : 0), bReliable(0)
{
    ArNetPackData = NetPackDataFor(InChannel->Connection);
    // One more reliable bunch is allowed when it closes the channel.
    if (InChannel->NumOutRec >= MAX_OUT_RELIABLE + (bInClose ? 1 : 0))
        SetOverflowed();
}

FArchive& FOutBunch::operator<<(FName& Name)
{
    Channel->Connection->PackageMap->SerializeName(*this, Name);
    return *this;
}

FArchive& FOutBunch::operator<<(UObject*& Object)
{
    Channel->Connection->PackageMap->SerializeObject(*this, UObject::StaticClass(), Object);
    return *this;
}

// Holds the connection itself, so reading names and objects needs no channel.
FInBunch::FInBunch(UNetConnection* InConnection)
    : FBitReader(nullptr, 0)
    , PacketId(0), Next(nullptr), Connection(InConnection), ChIndex(0), ChType(0), ChSequence(0)
    , bOpen(0), bClose(0), bReliable(0)
{
    ArNetPackData      = NetPackDataFor(InConnection);
    ArMaxSerializeSize = MAX_BUNCH_ITEM_BYTES;
}

FArchive& FInBunch::operator<<(FName& Name)
{
    Connection->PackageMap->SerializeName(*this, Name);
    return *this;
}

FArchive& FInBunch::operator<<(UObject*& Object)
{
    // Only the base class is asked for, so a reader needing a narrower type must check Object
    // itself.
    Connection->PackageMap->SerializeObject(*this, UObject::StaticClass(), Object);
    return *this;
}
