/*=============================================================================
    LoopbackNetDriver.cpp: links between drivers of one process.
=============================================================================*/
#include "Channel.h"
#include "LoopbackNetDriver.h"

// Joins two drivers of the same process by handing packets from one connection straight to the
// inbox of its Peer. InitListen puts a driver in a shared list, and InitConnect pairs a new
// connection with one made on the newest listener. LowLevelSend only queues the bytes; they are
// processed when the receiving driver runs TickDispatch, so both drivers have to be ticked for
// traffic to flow.
IMPLEMENT_CLASS(ULoopbackConnection)
IMPLEMENT_CLASS(ULoopbackNetDriver)

// The drivers that listen, the newest last.
static TArray<ULoopbackNetDriver*>& Listeners()
{
    static TArray<ULoopbackNetDriver*> List;
    return List;
}

// Every side that still sends here forgets this one, whether or not this side still
// names it: following Peer could reach a side destroyed first.
void ULoopbackConnection::Destroy()
{
    for (TObjectIterator<ULoopbackConnection> It; It; ++It)
        if (It->Peer == this)
            It->Peer = nullptr;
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
    // The bytes are copied because the caller's buffer may not outlive the call: FlushNet sends
    // from a local array.
    Packet.Add(Count);
    appMemcpy(Packet.GetData(), Data, Count);
    // Recording comes before the delivery test, so Sent also holds packets that reached nobody.
    if (((ULoopbackNetDriver*)Driver)->bKeepSent)
        Sent.AddItem(Packet);
    if (bDeliver && Peer)
        Peer->Inbox.AddItem(Packet);
}

UBOOL ULoopbackNetDriver::InitConnect(FNetworkNotify* InNotify, FURL& ConnectURL, FString& Error)
{
    if (!Super::InitConnect(InNotify, ConnectURL, Error))
        return 0;
    ULoopbackConnection* const Server = AddConnection(1);
    TArray<ULoopbackNetDriver*>& List = Listeners();
    // A driver that is itself the last in the list finds no listener, so it cannot connect to
    // itself.
    ULoopbackNetDriver* const Listener = List.Num() && List.Last() != this ? List.Last() : nullptr;
    // A server about to travel, or one that refuses, leaves the client unanswered.
    if (!Listener || !Listener->Notify || Listener->Notify->NotifyAcceptingConnection() != ACCEPTC_Accept)
        return 1;
    ULoopbackConnection* const Client = Listener->AddConnection(0);
    // AddConnection has already called NotifyAcceptedConnection by now, so during that notify the
    // two ends are not yet joined.
    Client->Peer = Server;
    Server->Peer = Client;
    return 1;
}

UBOOL ULoopbackNetDriver::InitListen(FNetworkNotify* InNotify, FURL& ListenURL, FString& Error)
{
    if (!Super::InitListen(InNotify, ListenURL, Error))
        return 0;
    // Taking the driver out first keeps it in the list only once and moves it to the end if it
    // listens again.
    Listeners().RemoveItem(this);
    Listeners().AddItem(this);
    GLog->Logf("Loopback driver listening on 127.0.0.1");
    return 1;
}

void ULoopbackNetDriver::LowLevelDestroy()
{
    if (Listeners().FindItemIndex(this) != INDEX_NONE)
        GLog->Logf("Loopback driver closed after %i dispatches", DispatchCount);
    Listeners().RemoveItem(this);
}

ULoopbackConnection* ULoopbackNetDriver::AddConnection(UBOOL bToServer)
{
    ULoopbackConnection* const Connection =
        new(GetTransientPackage(), FName(NAME_None)) ULoopbackConnection(this, FURL(nullptr, "127.0.0.1", TRAVEL_Absolute));
    // MaxPacket has to be set before InitOut, which sizes the outgoing buffer from it.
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
    // A copy, taken after the base class has dispatched, so changes to ClientConnections while
    // packets are handled do not disturb the loop.
    TArray<UNetConnection*> Connections = ClientConnections;
    if (ServerConnection)
        Connections.AddItem(ServerConnection);
    for (INT i = 0; i < Connections.Num(); i++)
    {
        ULoopbackConnection* const Connection = (ULoopbackConnection*)Connections(i);
        // The inbox is taken and emptied first, so packets that arrive while these are handled
        // wait for the next dispatch. Once the connection closes, the rest of the batch is
        // dropped.
        const TArray<TArray<BYTE>> Packets = Connection->Inbox;
        Connection->Inbox.Empty();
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
