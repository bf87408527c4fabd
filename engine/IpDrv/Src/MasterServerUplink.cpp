/*=============================================================================
    MasterServerUplink.cpp: a server's announcement to the master server,
    its answers to server queries and its statistics lines. On this console
    the master server never resolves, so the channel never opens, no
    heartbeat goes out and statistics lines are held (the newest
    MSU_MaxStatsLines of them); on an open channel a line goes out at once
    through the link's send archive.
=============================================================================*/
#include "IpDrvPrivate.h"

namespace
{
    // The level's internet driver, if its driver is one.
    UTcpNetDriver* GameDriver(AActor* Actor)
    {
        return Actor->XLevel ? Cast<UTcpNetDriver>(Actor->XLevel->NetDriver) : nullptr;
    }

    // Archive operators take a reference because they serve both loading and saving. The by-value
    // parameter gives constants such as 1 a variable to refer to.
    void WriteByte(FArchive& Ar, BYTE Value)
    {
        Ar << Value;
    }
}

/*-----------------------------------------------------------------------------
    Heartbeats and query answers.
-----------------------------------------------------------------------------*/

void FNATHeartbeatLink::SendHeartbeat(FIpAddr Destination, INT Code)
{
    // The writer begins with its four version bytes, so a heartbeat is 9 bytes: 4 for the version,
    // 1 for the type and 4 for the code. Nothing leaves before Flush.
    FArchiveUdpWriter Ar(this, Destination);
    WriteByte(Ar, HeartbeatType);
    Ar << Code;
    Ar.Flush();
}

FServerQueryInterface::FServerQueryInterface(FMasterServerUplinkLink* InUplink, INT InPort)
    : FNATHeartbeatLink(0), Uplink(InUplink)
{
    BindPort(InPort);
}

void FServerQueryInterface::SendRules(FArchive& Ar)
{
    // The leading 1 tells the receiver that rules follow, and each further datagram must repeat
    // it.
    WriteByte(Ar, 1);
    TArray<FKeyValuePair>& Rules = Uplink->Actor->ServerState.ServerInfo;
    for (INT i = 0; i < Rules.Num(); i++)
    {
        // The size is tested before a pair is added, so a pair is never split between datagrams,
        // but the last one may carry a datagram past MSU_DatagramSplit. Flush writes the next
        // version header itself, leaving only the command byte to repeat here.
        if (Ar.Tell() > MSU_DatagramSplit)
        {
            Ar.Flush();
            WriteByte(Ar, 1);
        }
        Ar << Rules(i).Key << Rules(i).Value;
    }
    // With no rules at all this still sends a datagram holding just the header and the 1.
    Ar.Flush();
}

void FServerQueryInterface::SendPlayers(FArchive& Ar)
{
    TArray<FPlayerResponseLine>& Players = Uplink->Actor->ServerState.PlayerInfo;
    // Unlike the rules, an empty player list sends no datagram.
    if (!Players.Num())
        return;
    WriteByte(Ar, 2);
    for (INT i = 0; i < Players.Num(); i++)
    {
        if (Ar.Tell() > MSU_DatagramSplit)
        {
            Ar.Flush();
            WriteByte(Ar, 2);
        }
        FPlayerResponseLine& P = Players(i);
        // This field order is the wire format, so the reader at the other end must match it.
        Ar << P.PlayerNum << P.PlayerName << P.Ping << P.Score << P.StatsID;
    }
    Ar.Flush();
}

void FServerQueryInterface::OnReceivedData(FIpAddr SrcAddr, BYTE* Data, INT Count)
{
    FArchiveUdpReader ArRecv(Data, Count);
    FArchiveUdpWriter ArSend(this, SrcAddr);
    BYTE Command = 0;
    ArRecv << Command;
    // A request must be exactly one command byte after the four-byte version. Five bytes pass;
    // four leave no command to read, and six leave one over.
    if (ArRecv.ArIsError || !ArRecv.AtEnd())
        return;
    switch (Command)
    {
        // Command 0 is accepted silently. The writer already holds its header, but without a Flush
        // nothing is sent.
        case 0:
            break;
        case 1:
            SendRules(ArSend);
            break;
        case 2:
            SendPlayers(ArSend);
            break;
        case 3:
            // SendRules ends with a flush, so the players start in a datagram of their own.
            SendRules(ArSend);
            SendPlayers(ArSend);
            break;
        case 4:
            WriteByte(ArSend, 4);
            WriteByte(ArSend, 0x50);
            ArSend.Flush();
            break;
        default:
            GWarn->Logf("Unknown ping request command: %d", (INT)Command);
            break;
    }
}

void FServerLANInterface::OnReceivedData(FIpAddr SrcAddr, BYTE* Data, INT Count)
{
    // Script gets to refresh the server state before the answer is built from it.
    Uplink->Actor->eventRefresh();
    // The reply is written by ReplyInterface, so it leaves from that link's socket rather than
    // from the LAN one.
    ReplyInterface->OnReceivedData(SrcAddr, Data, Count);
}

/*-----------------------------------------------------------------------------
    FMasterServerUplinkLink.
-----------------------------------------------------------------------------*/

FMasterServerUplinkLink::FMasterServerUplinkLink(AMasterServerUplink* InActor)
    : Actor(InActor), LastHeartbeatTime(GCurrentTime)
{
    SetLinkMode(TCPLINK_FArchive);
    // Without an internet driver there is no game socket: socket -1, port 0.
    UTcpNetDriver* const Driver = GameDriver(Actor);
    const FSocketData Game = Driver ? Driver->GetSocketData() : FSocketData();
    GameHeartbeat = new FNATHeartbeatLink(Game, 1);
    if (Actor->GamespyQueryLink)
        GSQueryHeartbeat = new FNATHeartbeatLink(Actor->GamespyQueryLink->GetSocketData(), 2);
    // The query port is one above the game port, so a port of 0 gives 1. This link must exist
    // before the LAN interface, which is handed a pointer to it.
    QueryInterface = new FServerQueryInterface(this, Game.Port + 1);
    if (Actor->LANServerPort >= 0)
        LANInterface = new FServerLANInterface(this, Actor->LANServerPort, QueryInterface);
}

FMasterServerUplinkLink::~FMasterServerUplinkLink()
{
    // The LAN interface goes first because it answers through the query interface.
    delete LANInterface;
    delete QueryInterface;
    delete GameHeartbeat;
    delete GSQueryHeartbeat;
}

void FMasterServerUplinkLink::HoldStatLine(const FString& Line)
{
    // At the limit the oldest line makes room, so the buffer keeps the newest lines in their order
    // of arrival.
    if (StatsBuffer.Num() >= MSU_MaxStatsLines)
        StatsBuffer.Remove(0);
    StatsBuffer.AddItem(Line);
}

INT FMasterServerUplinkLink::Poll(INT WaitTime)
{
    // The connection callbacks only set ConnectionFailed. Polling the base first lets a failure
    // found now reach script in the same call, from outside the callback.
    const INT Polled = FTcpLink::Poll(WaitTime);
    if (LANInterface)
        LANInterface->Poll();
    QueryInterface->Poll();
    if (ConnectionFailed)
    {
        Actor->eventConnectionFailed(ShouldTryReconnect);
        ConnectionFailed = 0;
    }
    else if (UplinkState == MSUS_ChannelOpen && (LinkState == LINK_Connected || LinkState == LINK_ClosePending) &&
             Actor->ServerBehindNAT && HeartbeatPeriod && GCurrentTime - LastHeartbeatTime > HeartbeatPeriod)
    {
        // Stamped before sending, so the next round waits a full period. The comparison is strict:
        // with a period of 10 and a last time of 100, nothing goes out at 110 but it does just
        // after. A period of 0 turns heartbeats off.
        LastHeartbeatTime = GCurrentTime;
        QueryInterface->SendHeartbeat(RemoteHost, 0);
        // Each socket sends its own heartbeat because address translation keeps a separate mapping
        // for each local port.
        GameHeartbeat->SendHeartbeat(RemoteHost, 0);
        if (GSQueryHeartbeat)
            GSQueryHeartbeat->SendHeartbeat(RemoteHost, 0);
    }
    if (GameHeartbeat->bConnectionBroken)
    {
        Actor->eventConnectionFailed(ShouldTryReconnect);
        ConnectionFailed = 0;
    }
    return Polled;
}

void FMasterServerUplinkLink::OnResolved(FIpAddr Address)
{
    // Kept beyond the connect because later heartbeats are sent to this same host and port.
    RemoteHost = Address;
    RemoteHost.Port = MasterServerPort;
    GWarn->Logf("MasterServerUplink: Resolved %s as %s.", *MasterServerName, *RemoteHost.GetString(1));
    Connect(RemoteHost);
}

void FMasterServerUplinkLink::OnResolveFailed()
{
    GWarn->Logf("MasterServerUplink: Failed to resolve master server %s.", *MasterServerName);
    ConnectionFailed = 1;
    Actor->SaveConfig(PropertyFlags_Config, nullptr);
}

void FMasterServerUplinkLink::OnConnectionFailed()
{
    GWarn->Logf("MasterServerUplink: Uplink failed to connect to master server %s.", *MasterServerName);
    ConnectionFailed = 1;
    Actor->SaveConfig(PropertyFlags_Config, nullptr);
}

void FMasterServerUplinkLink::OnConnectionSucceeded()
{
    GWarn->Logf("MasterServerUplink: Connection to %s established.", *MasterServerName);
}

void FMasterServerUplinkLink::OnClosed()
{
    // Any close counts as a failed connection, which the next Poll passes on to script.
    ConnectionFailed = 1;
}

/*-----------------------------------------------------------------------------
    AMasterServerUplink.
-----------------------------------------------------------------------------*/

FMasterServerUplinkLink* AMasterServerUplink::MakeLink()
{
    // Created on first need, since a statistics line may be logged before the first reconnect.
    if (!LinkPtr)
        LinkPtr = new FMasterServerUplinkLink(this);
    return UplinkLink();
}

void AMasterServerUplink::eventConnectionFailed(UBOOL bShouldReconnect)
{
    // A script bool parameter fills 32 bits, so any nonzero value is reduced to exactly 1.
    struct { DWORD bShouldReconnect; } Parms{ bShouldReconnect ? 1u : 0u };
    ObjectEvent(this, IPDRV_ConnectionFailed, &Parms);
}

void AMasterServerUplink::eventRefresh()
{
    ObjectEvent(this, IPDRV_Refresh);
}

UBOOL AMasterServerUplink::Poll(INT WaitTime)
{
    return UplinkLink() ? UplinkLink()->Poll(WaitTime) : 0;
}

void AMasterServerUplink::execReconnect(FFrame& Stack, void* const Result)
{
    P_FINISH;
    FMasterServerUplinkLink* Link = UplinkLink();
    if (!Link)
        Link = MakeLink();
    else
        Link->Close(0);
    // Tested after the close, so a reconnect with DoUplink off still ends the existing connection
    // and then leaves it down.
    if (!DoUplink)
    {
        GWarn->Logf("DoUplink is False: not connecting to the master server.");
        return;
    }
    Link->UplinkState = MSUS_WaitingChallenge;
    // Cleared after the close, so a failure flagged while closing is not reported against the new
    // attempt.
    Link->ConnectionFailed = 0;
    Link->ShouldTryReconnect = 1;
    // Script may change the name and port here, so this must come before Resolve; OnResolved later
    // uses the port.
    eventGetMasterServer(Link->MasterServerName, Link->MasterServerPort);
    Link->Resolve(*Link->MasterServerName);
}

void AMasterServerUplink::execLogStatLine(FFrame& Stack, void* const Result)
{
    P_GET_STR(StatLine);
    P_FINISH;
    // Reuses the link or makes one, so a line has somewhere to be held even with no connection.
    // The result is 1 whether the line is sent or held.
    FMasterServerUplinkLink* const Link = MakeLink();
    // No channel opens on this console, so every line is held here; an open
    // channel without its send archive holds them too.
    if (Link->UplinkState == MSUS_ChannelOpen && Link->ArSend)
    {
        // The 2 leads the message and the text follows; Flush then hands both on together.
        WriteByte(*Link->ArSend, 2);
        *Link->ArSend << StatLine;
        Link->ArSend->Flush();
    }
    else
        Link->HoldStatLine(StatLine);
    *(DWORD*)Result = 1;
}
