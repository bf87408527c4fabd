/*=============================================================================
    LoopbackNet.h: a net driver pair joined in process, for the network
    tests.

    A loopback connection's LowLevelSend queues the packet for its peer; the
    peer's driver hands it to the peer's ReceivedRawPacket in its next
    TickDispatch, as a transport reads its socket there. Packets never
    leave the process: the only address is "127.0.0.1", and MaxPacket is
    512 bytes.

    FLoopbackPair is a server driver and a client driver whose connections
    are each other's peers, both open, with recording notify objects.
    Every packet sent is also kept (Sent) for tests that read the bytes.
=============================================================================*/
#pragma once

#include "NetTestConnection.h"

enum { LOOPBACK_MaxPacket = 512 };

class ULoopbackConnection : public UNetConnection
{
    DECLARE_CLASS(ULoopbackConnection, UNetConnection, ClassFlags_Transient, Engine)

    ULoopbackConnection*  Peer = nullptr;
    TArray<TArray<BYTE>>  Inbox;        // sent by the peer, read at this driver's next dispatch
    TArray<TArray<BYTE>>  Sent;         // every packet this side sent, in order
    UBOOL                 bDeliver = 1; // 0: packets are kept in Sent only (lost on the way)

    ULoopbackConnection() {}
    ULoopbackConnection(UNetDriver* InDriver, const FURL& InURL) : UNetConnection(InDriver, InURL) {}

    // UObject: the peer forgets this side.
    void Destroy() override;

    FString LowLevelGetRemoteAddress() override { return FString("127.0.0.1"); }
    FString LowLevelDescribe() override;
    void LowLevelSend(void* Data, INT Count) override;
};

class ULoopbackNetDriver : public UNetDriver
{
    DECLARE_CLASS(ULoopbackNetDriver, UNetDriver, ClassFlags_Transient | ClassFlags_Config, Engine)

    INT DispatchCount = 0;      // TickDispatch calls
    INT FlushCount = 0;         // TickFlush calls

    ULoopbackNetDriver() {}

    UBOOL InitConnect(FNetworkNotify* InNotify, FURL& ConnectURL, FString& Error) override;
    UBOOL InitListen(FNetworkNotify* InNotify, FURL& ListenURL, FString& Error) override;
    void TickDispatch(FLOAT DeltaTime) override;
    void TickFlush() override;
    FString LowLevelGetNetworkNumber() override { return FString("127.0.0.1"); }

    // A new open connection of this driver: its server connection, or one
    // more client connection (told to the notify object).
    ULoopbackConnection* AddConnection(UBOOL bToServer);
};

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
