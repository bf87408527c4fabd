/*=============================================================================
    LoopbackNet.h: a net driver pair joined in process, for the network
    tests.

    FLoopbackPair is a server driver and a client driver of the engine's
    loopback transport whose connections are each other's peers, both open,
    with recording notify objects. Every packet sent is also kept (Sent)
    for tests that read the bytes.
=============================================================================*/
#pragma once

#include "NetTestConnection.h"
#include "LoopbackNetDriver.h"

struct FLoopbackPair
{
    FTestNetNotify       ServerNotify;
    FTestNetNotify       ClientNotify;
    ULoopbackNetDriver*  ServerDriver = nullptr;
    ULoopbackNetDriver*  ClientDriver = nullptr;
    ULoopbackConnection* ServerSide = nullptr;     // the server's connection to the client
    ULoopbackConnection* ClientSide = nullptr;     // the client's connection to the server

    FLoopbackPair();
    ~FLoopbackPair();

    // One frame of both: the client's dispatch and flush, then the server's.
    void Tick(FLOAT DeltaTime = 0.1f);
};
