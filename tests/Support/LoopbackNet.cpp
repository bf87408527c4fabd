/*
 * Carries packets between two net drivers in one process by copying bytes from a send straight
 * into the peer connection's inbox. The bytes wait there until the peer's driver dispatches, so a
 * send never runs the receiver's code directly. FLoopbackPair builds a listening driver and a
 * connecting one, then joins their connections, and its Tick runs both in a fixed order.
 */
#include "LoopbackNet.h"

IMPLEMENT_CLASS(ULoopbackConnection)
IMPLEMENT_CLASS(ULoopbackNetDriver)

void ULoopbackConnection::Destroy()
{
    // The back link is cleared only if it still points here, so a peer that has since been joined
    // to another connection keeps its link.
    if (Peer && Peer->Peer == this)
        Peer->Peer = nullptr;
    Peer = nullptr;
    Super::Destroy();
}

FString ULoopbackConnection::LowLevelDescribe()
{
    return FString::Printf("127.0.0.1 state: %s", State == USOCK_Open ? "Open" : State == USOCK_Pending ? "Pending"
                                                   : State == USOCK_Closed ? "Closed" : "Invalid");
}

void ULoopbackConnection::LowLevelSend(void* Data, INT Count)
{
    TArray<BYTE> Packet;
    Packet.Add(Count);
    appMemcpy(Packet.GetData(), Data, Count);
    Sent.AddItem(Packet);
    // Without a peer, or with bDeliver at 0, the packet ends up in Sent alone and no error is
    // raised.
    if (bDeliver && Peer)
        Peer->Inbox.AddItem(Packet);
}

UBOOL ULoopbackNetDriver::InitConnect(FNetworkNotify* InNotify, FURL& ConnectURL, FString& Error)
{
    if (!Super::InitConnect(InNotify, ConnectURL, Error))
        return 0;
    AddConnection(1);
    return 1;
}

UBOOL ULoopbackNetDriver::InitListen(FNetworkNotify* InNotify, FURL& ListenURL, FString& Error)
{
    return Super::InitListen(InNotify, ListenURL, Error);
}

ULoopbackConnection* ULoopbackNetDriver::AddConnection(UBOOL bToServer)
{
    ULoopbackConnection* const Connection =
        new(GetTransientPackage(), FName(NAME_None)) ULoopbackConnection(this, FURL(nullptr, "127.0.0.1", TRAVEL_Absolute));
    Connection->MaxPacket = LOOPBACK_MaxPacket;
    Connection->InitOut();
    Connection->State = USOCK_Open;
    if (bToServer)
        ServerConnection = Connection;
    else
    {
        ClientConnections.AddItem(Connection);
        if (Notify)
            Notify->NotifyAcceptedConnection(Connection);
    }
    return Connection;
}

void ULoopbackNetDriver::TickDispatch(FLOAT DeltaTime)
{
    Super::TickDispatch(DeltaTime);
    DispatchCount++;
    // Works on a copy, so the server connection can be appended without entering
    // ClientConnections.
    TArray<UNetConnection*> Connections = ClientConnections;
    if (ServerConnection)
        Connections.AddItem(ServerConnection);
    for (INT i = 0; i < Connections.Num(); i++)
    {
        ULoopbackConnection* const Connection = (ULoopbackConnection*)Connections(i);
        // The inbox is emptied before any packet is handled, so one that arrives meanwhile waits
        // for the next dispatch.
        const TArray<TArray<BYTE>> Packets = Connection->Inbox;
        Connection->Inbox.Empty();
        // The state is checked before each packet: if the first of three closes the connection,
        // the other two are dropped.
        for (INT j = 0; j < Packets.Num() && Connection->State != USOCK_Closed; j++)
        {
            TArray<BYTE> Packet = Packets(j);
            Connection->ReceivedRawPacket(Packet.GetData(), Packet.Num());
        }
    }
}

void ULoopbackNetDriver::TickFlush()
{
    Super::TickFlush();
    FlushCount++;
}

/*-----------------------------------------------------------------------------
    FLoopbackPair.
-----------------------------------------------------------------------------*/

FLoopbackPair::FLoopbackPair()
{
    // The channel classes fill the table of channel types as they register.
    UControlChannel::StaticClass();
    UActorChannel::StaticClass();
    UFileChannel::StaticClass();
    UVoiceChannel::StaticClass();

    FString Error;
    FURL URL(nullptr, "127.0.0.1", TRAVEL_Absolute);
    ServerDriver = ConstructObject<ULoopbackNetDriver>(ULoopbackNetDriver::StaticClass(), UObject::GetTransientPackage());
    ServerDriver->InitListen(&ServerNotify, URL, Error);
    ClientDriver = ConstructObject<ULoopbackNetDriver>(ULoopbackNetDriver::StaticClass(), UObject::GetTransientPackage());
    ClientDriver->InitConnect(&ClientNotify, URL, Error);
    ClientSide = (ULoopbackConnection*)ClientDriver->ServerConnection;
    // The accept notification runs inside this call, before the peers are joined, so a packet sent
    // from it would not be delivered.
    ServerSide = ServerDriver->AddConnection(0);
    ServerSide->Peer = ClientSide;
    ClientSide->Peer = ServerSide;
}

FLoopbackPair::~FLoopbackPair()
{
    delete ClientDriver;
    delete ServerDriver;
}

void FLoopbackPair::Tick(FLOAT DeltaTime)
{
    // With the client first, what it sends here reaches the server in the same Tick, while the
    // server's answer is read in the next one.
    ClientDriver->TickDispatch(DeltaTime);
    ClientDriver->TickFlush();
    ServerDriver->TickDispatch(DeltaTime);
    ServerDriver->TickFlush();
}
