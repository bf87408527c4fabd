/*=============================================================================
    MasterServerLinks.h: the native links of the master-server client and
    of a server's uplink, and the UDP query protocol the uplink answers.

    Query (client to server): the datagram header and exactly one command
    byte. Answers, each in datagrams of the usual framing: rules (byte 1,
    then key and value texts), players (byte 2, then per player an int, a
    text and three ints), both for command 3, and the short ping answer
    (bytes 4 and 0x50) for command 4. A datagram that passed 450 bytes is
    sent and the next starts with the command byte again. A malformed query
    gets no answer. Heartbeats: header, the link's type byte, a 32-bit
    code. Statistics lines: byte 2 and the line as a text.

    Every answer goes to the sender the link layer names; a live link layer
    must rate-limit them per source, since a short query can draw several
    datagrams. This console has none: nothing ever arrives.
=============================================================================*/
#pragma once

#include "IpDrvClasses.h"

enum EMasterServerClientState
{
    MSCS_WaitingChallenge = 0,
    MSCS_WaitingApproval  = 1,
    MSCS_SentQuery        = 2,
    MSCS_WaitQueryData    = 3,
    MSCS_WaitingReview    = 4,
};

enum EMastserServerUplinkState
{
    MSUS_WaitingChallenge      = 0,
    MSUS_WaitingApproval       = 1,
    MSUS_WaitingForUDPResponse = 2,
    MSUS_ChannelOpen           = 3,
};

// An answer datagram is sent once it holds more than this, header included.
enum { MSU_DatagramSplit = 450, MSU_MaxStatsLines = 256 };

class FServerQueryLink : public FUdpLink
{
public:
    AServerQueryClient*          Actor;
    TArray<FOutstandingPingInfo> OutstandingPings;

    explicit FServerQueryLink(AServerQueryClient* InActor) : Actor(InActor) {}
    ~FServerQueryLink() override { OutstandingPings.Empty(); }
    void Poll() override {}
    void OnReceivedData(FIpAddr SrcAddr, BYTE* Data, INT Count) override {}
};

class FMasterServerClientLink : public FTcpLink
{
public:
    EMasterServerClientState ClientState = MSCS_WaitingChallenge;
    AMasterServerClient*     Actor;
    INT                      ResultCount = -1;
    INT                      ReceiveCount = 0;
    BYTE                     ResultsCompressed = 0;
    BYTE                     QueryType = 0;
    FString                  MasterServerName;
    INT                      MasterServerPort = 0;
    // A failed connection asks for the next master server at the next poll:
    // the restart replaces this very link, which must not happen inside its
    // own callback.
    UBOOL                    bRestartPending = 0;

    explicit FMasterServerClientLink(AMasterServerClient* InActor) : Actor(InActor) {}

    void StartQuery(BYTE InQueryType);
    INT Poll(INT WaitTime) override;
    void OnResolved(FIpAddr Address) override;
    void OnResolveFailed() override;
    void OnConnectionSucceeded() override;
    void OnConnectionFailed() override;
    void OnClosed() override;
    void OnDataReceived() override {}
};

// A UDP link on another object's socket that tells the master server its
// outside port.
class FNATHeartbeatLink : public FUdpLink
{
public:
    BYTE HeartbeatType;

    FNATHeartbeatLink(const FSocketData& InSocketData, BYTE InType) : FUdpLink(InSocketData), HeartbeatType(InType) {}
    virtual void SendHeartbeat(FIpAddr Destination, INT Code);
    void OnReceivedData(FIpAddr SrcAddr, BYTE* Data, INT Count) override {}

protected:
    // A link with a socket of its own (the query interfaces).
    explicit FNATHeartbeatLink(BYTE InType) : HeartbeatType(InType) {}
};

class FMasterServerUplinkLink;

class FServerQueryInterface : public FNATHeartbeatLink
{
public:
    FMasterServerUplinkLink* Uplink;

    FServerQueryInterface(FMasterServerUplinkLink* InUplink, INT InPort);
    void OnReceivedData(FIpAddr SrcAddr, BYTE* Data, INT Count) override;
    void SendRules(FArchive& Ar);
    void SendPlayers(FArchive& Ar);
};

class FServerLANInterface : public FServerQueryInterface
{
public:
    FServerQueryInterface* ReplyInterface;

    FServerLANInterface(FMasterServerUplinkLink* InUplink, INT InPort, FServerQueryInterface* InReply)
        : FServerQueryInterface(InUplink, InPort), ReplyInterface(InReply) {}
    void OnReceivedData(FIpAddr SrcAddr, BYTE* Data, INT Count) override;
};

class FMasterServerUplinkLink : public FTcpLink
{
public:
    FServerQueryInterface*    QueryInterface = nullptr;
    FServerLANInterface*      LANInterface = nullptr;
    FNATHeartbeatLink*        GameHeartbeat = nullptr;
    FNATHeartbeatLink*        GSQueryHeartbeat = nullptr;
    EMastserServerUplinkState UplinkState = MSUS_WaitingChallenge;
    AMasterServerUplink*      Actor;
    TArray<FString>           StatsBuffer;      // at most MSU_MaxStatsLines, the oldest dropped first
    DOUBLE                    LastRefreshTime = -60.0;
    INT                       ConnectionFailed = 0;
    INT                       ShouldTryReconnect = 1;
    INT                       HeartbeatPeriod = 0;
    DOUBLE                    LastHeartbeatTime;
    FIpAddr                   RemoteHost;
    DWORD                     QueryNatPort = 0, GameNatPort = 0, GamespyNatPort = 0;
    FString                   MasterServerName;
    INT                       MasterServerPort = 0;

    explicit FMasterServerUplinkLink(AMasterServerUplink* InActor);
    ~FMasterServerUplinkLink() override;

    // Keeps a statistics line until the channel opens.
    void HoldStatLine(const FString& Line);
    INT Poll(INT WaitTime) override;
    void OnResolved(FIpAddr Address) override;
    void OnResolveFailed() override;
    void OnConnectionSucceeded() override;
    void OnConnectionFailed() override;
    void OnClosed() override;
    void OnDataReceived() override {}
};
