/*=============================================================================
    InternetLink.h: addresses, socket descriptions, the native links the
    master-server classes are built on, and the archives that frame UDP
    datagrams.

    This console has no socket layer: binding reports success and opens
    nothing, sending sends nothing, polling receives nothing, resolving and
    connecting do nothing, so no completion callback ever runs. What works
    is what needs no network: address texts, the throttling predicates and
    the datagram framing.

    A datagram: a 4-byte little-endian version (a fresh writer's 150), then
    the payload as a persistent archive writes it. A reader never reads
    past its length: a short read copies nothing, sets ArIsError and leaves
    nothing more to read.
=============================================================================*/
#pragma once

#include "Engine.h"

// An IPv4 address (first octet in the top byte) and a port.
struct FIpAddr
{
    DWORD Addr = 0;
    DWORD Port = 0;

    // Addresses print as "gni" on this console, whatever is asked.
    FString GetString(UBOOL bAppendPort) const { return FString("gni"); }
};

// The socket description links hand each other; Socket -1 is no socket.
struct FSocketData
{
    INT Addr = 0;
    INT Port = 0;
    INT Socket = -1;
};

enum ETcpLinkState
{
    LINK_Closed          = 0,
    LINK_Listening       = 1,
    LINK_Connecting      = 2,
    LINK_Connected       = 3,
    LINK_ClosePending    = 4,
    LINK_ShutdownPending = 5,
};

enum ETcpLinkMode
{
    TCPLINK_Raw      = 0,
    TCPLINK_FArchive = 1,
};

// The four bytes of a value reversed: on the console, host order to the
// datagram header's little-endian order and back.
inline INT INTEL_ORDER32(INT Value)
{
    const DWORD V = (DWORD)Value;
    return (INT)((V >> 24) | ((V >> 8) & 0xFF00u) | ((V << 8) & 0xFF0000u) | (V << 24));
}

// Enters the package's script names and checks its classes' layouts (a
// mismatch is fatal). Every link constructor runs it; the layout check stops
// once a pass found all eight link classes registered and matching. Answers
// GIpDrvInitialized: no socket layer starts on this console.
UBOOL InitSockets(FString& Error);

// Whether the socket layer started; nothing sets it here, so it stays 0.
extern INT GIpDrvInitialized;

/*-----------------------------------------------------------------------------
    Native links.
-----------------------------------------------------------------------------*/

class FInternetLink
{
public:
    FSocketData SocketData;

    // Throttling, class-wide; nothing in the system sets them.
    static INT ThrottleSend, ThrottleReceive, BandwidthSendBudget, BandwidthReceiveBudget;

    virtual UBOOL HasBudgetToRecv();
    virtual UBOOL NetworkError() { return 0; }
    virtual ~FInternetLink() {}
};

class FArchiveTcpWriter;

class FTcpLink : public FInternetLink
{
public:
    TArray<BYTE>  ReceivedData;
    TArray<BYTE>  PendingSend;
    void*         ResolveInfo = nullptr;
    INT           StatBytesSent = 0;
    INT           StatBytesReceived = 0;
    DWORD         LastTrafficTime = 0;      // whole seconds of GCurrentTime
    ETcpLinkState LinkState = LINK_Closed;
    ETcpLinkMode  LinkMode = TCPLINK_Raw;
    // The send archive of a link in archive mode, which the link owns; none
    // is made on this console, as no link changes its mode.
    FArchiveTcpWriter* ArSend = nullptr;

    FTcpLink();

    UBOOL HasBudgetToRecv() override;
    // The received bytes not yet consumed.
    virtual INT InternalDataAvailable() { return ReceivedData.Num(); }
    virtual UBOOL HasSendPending();
    ~FTcpLink() override;
    virtual INT Send(BYTE* Data, INT Count) { return 0; }
    virtual INT Recv(BYTE* Data, INT Count) { return 0; }
    virtual void PeekData(BYTE*& Data, INT& Count) {}
    virtual INT DataAvailable();
    virtual void SetLinkMode(ETcpLinkMode Mode) {}
    virtual void Listen(INT Port) {}
    virtual void Connect(FIpAddr Address) {}
    virtual INT Poll(INT WaitTime) { return 0; }
    virtual void WaitForConnections(INT WaitTime) {}
    virtual void ReceivePendingData() {}
    virtual void SendPendingData() {}
    virtual void Close(INT bForce) {}
    virtual void Resolve(const TCHAR* HostName) {}
    virtual void OnResolved(FIpAddr Address) {}
    virtual void OnResolveFailed() {}
    virtual void OnIncomingConnection(FSocketData Incoming) {}
    virtual void OnConnectionSucceeded() {}
    virtual void OnConnectionFailed() {}
    virtual void OnClosed() {}
    virtual void OnDataReceived() {}
};

class FUdpLink : public FInternetLink
{
public:
    INT ExternalSocket = 0;
    INT StatBytesSent = 0;
    INT StatBytesReceived = 0;
    INT bConnectionBroken = 0;

    // Its own socket (none yet); warns "Defaulting to false".
    FUdpLink();
    // Another object's socket.
    explicit FUdpLink(const FSocketData& InSocketData);
    ~FUdpLink() override {}

    virtual UBOOL BindPort(INT Port) { return 1; }
    virtual void Poll() {}
    virtual INT SendTo(FIpAddr Destination, BYTE* Data, INT Count) { return 0; }
    virtual void OnReceivedData(FIpAddr SrcAddr, BYTE* Data, INT Count) = 0;
};

/*-----------------------------------------------------------------------------
    Datagram archives.
-----------------------------------------------------------------------------*/

class FArchiveUdpReader : public FArchive
{
public:
    FArchiveUdpReader(BYTE* InData, INT InLength);
    void Serialize(void* V, INT Count) override;
    UBOOL AtEnd() override { return Length <= 0; }

    BYTE* Data;
    INT   Length;
};

// A TCP link's send archive: what is written waits in the archive, and a
// flush queues it on the link's pending bytes for the link to send.
class FArchiveTcpWriter : public FArchive
{
public:
    explicit FArchiveTcpWriter(FTcpLink* InLink);
    void Serialize(void* V, INT Count) override;
    void Flush() override;

    FTcpLink*    Link;
    TArray<BYTE> SendData;
};

class FArchiveUdpWriter : public FArchive
{
public:
    FArchiveUdpWriter(FUdpLink* InLink, FIpAddr InDest);
    void Serialize(void* V, INT Count) override;
    INT Tell() override { return SendData.Num(); }
    void Flush() override;

    FUdpLink*    Link;
    FIpAddr      Dest;
    TArray<BYTE> SendData;

private:
    void PutHeader();
};
