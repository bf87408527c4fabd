/*=============================================================================
    NetServerTick.h: the server's replication pass: one candidate of a
    connection's pass and the order the pass sends them in.

    Each frame the level's server tick (ULevel::TickNetServer) asks, per
    client connection, which actors the client should know about, orders
    them by FActorPriority::Priority and lets each actor's channel
    replicate it until the connection's budget is spent. Actors the pass
    could not send are considered again in the next frame.

    Main thread only, inside the level tick.
=============================================================================*/
#pragma once

#include "Channel.h"

struct FActorPriority
{
    INT            Priority;    // larger goes first
    AActor*        Actor;
    UActorChannel* Channel;     // the connection's channel for the actor; null when it has none yet
};

// Orders the candidates by Priority, highest first, in place and without
// recursion; entries of equal priority come out in no fixed order.
void SortActorPriorities(FActorPriority** List, INT Count);
