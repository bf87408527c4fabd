/*=============================================================================
    LoopbackNetDriver.h: a net driver whose links stay inside the process.

    This console's socket drivers carry nothing, so a server and a client
    in one program talk through this transport: naming
    "Engine.LoopbackNetDriver" as the engine's network device makes a
    listening level's driver one end and a connecting pending level's
    driver the other. A client driver's InitConnect joins the driver that
    listens last, when its notify object accepts the connection; otherwise
    the client's server connection reaches nobody and times out.

    A loopback connection's LowLevelSend queues the packet for its peer;
    the peer's driver hands it to the peer's ReceivedRawPacket in its next
    TickDispatch, as a transport reads its socket there. Packets never
    leave the process: the only address is "127.0.0.1", and a packet is at
    most 512 bytes. A driver with bKeepSent keeps every packet its
    connections sent (Sent), for tests that read the bytes.

    Main thread only.
=============================================================================*/
#pragma once

#include "Channel.h"

enum { LOOPBACK_MaxPacket = 512 };

class ULoopbackConnection : public UNetConnection
{
    DECLARE_CLASS(ULoopbackConnection, UNetConnection, ClassFlags_Transient, Engine)

    ULoopbackConnection*  Peer = nullptr;
    TArray<TArray<BYTE>>  Inbox;        // sent by the peer, read at this driver's next dispatch
    TArray<TArray<BYTE>>  Sent;         // what this side sent, in order, when its driver keeps it
    UBOOL                 bDeliver = 1; // 0: packets are lost on the way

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

    INT   DispatchCount = 0;    // TickDispatch calls
    INT   FlushCount = 0;       // TickFlush calls
    UBOOL bKeepSent = 0;        // its connections keep what they send

    ULoopbackNetDriver() {}

    // A client: its server connection, joined to the last listening driver.
    UBOOL InitConnect(FNetworkNotify* InNotify, FURL& ConnectURL, FString& Error) override;
    // A server: the driver clients join from now on.
    UBOOL InitListen(FNetworkNotify* InNotify, FURL& ListenURL, FString& Error) override;
    void TickDispatch(FLOAT DeltaTime) override;
    void TickFlush() override;
    void LowLevelDestroy() override;
    FString LowLevelGetNetworkNumber() override { return FString("127.0.0.1"); }

    // A new open connection of this driver: its server connection, or one
    // more client connection (told to the notify object).
    ULoopbackConnection* AddConnection(UBOOL bToServer);
};
