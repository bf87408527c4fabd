/*=============================================================================
    InternetLink.cpp: the link actor base and its natives, and the native
    TCP and UDP links, inert on this console.
=============================================================================*/
#include "IpDrvPrivate.h"

// Supplies the script link actors' defaults and natives, and the state tests of the native TCP and
// UDP links. The static throttle switches and budgets are shared by all links, so one budget
// limits them together. Every constructor written out here runs InitSockets, which enters the
// package's names again and checks the class layouts until they have passed once. Natives made by
// the inert macro hand their call to SkipEngineNativeCall, while the others compute a result from
// their arguments or the actor's fields.
INT FInternetLink::ThrottleSend = 0;
INT FInternetLink::ThrottleReceive = 0;
INT FInternetLink::BandwidthSendBudget = 0;
INT FInternetLink::BandwidthReceiveBudget = 0;

UBOOL FInternetLink::HasBudgetToRecv()
{
    // A zero ThrottleReceive lifts the limit whatever the budget holds. With throttling on, a
    // budget of 0 refuses and a budget of 1 allows.
    return ThrottleReceive == 0 || BandwidthReceiveBudget > 0;
}

/*-----------------------------------------------------------------------------
    FTcpLink.
-----------------------------------------------------------------------------*/

FTcpLink::FTcpLink()
:   LastTrafficTime((DWORD)GCurrentTime)
{
    FString Error;
    // Called for its side effects: neither the result nor the string is tested, so construction
    // goes on either way.
    InitSockets(Error);
}

FTcpLink::~FTcpLink()
{
    // The link owns its send archive. Deleting a null pointer does nothing, so a link without one
    // needs no test.
    delete ArSend;
}

UBOOL FTcpLink::HasBudgetToRecv()
{
    // A link that is shutting down takes in nothing more, even with budget left.
    return FInternetLink::HasBudgetToRecv() && LinkState != LINK_ShutdownPending;
}

UBOOL FTcpLink::HasSendPending()
{
    // Queued bytes count only while the budget lets them go. With ThrottleSend 1, a budget of 0
    // and 20 bytes queued, bQueued is 0, yet a pending shutdown still makes the whole answer true
    // because it has work of its own to finish.
    const UBOOL bQueued = PendingSend.Num() && (ThrottleSend == 0 || BandwidthSendBudget > 0);
    return (bQueued || LinkState == LINK_ShutdownPending) && LinkState != LINK_ClosePending &&
           LinkState != LINK_Closed;
}

INT FTcpLink::DataAvailable()
{
    // Only archive mode would count a receive archive instead, and no link reaches it here.
    return InternalDataAvailable();
}

/*-----------------------------------------------------------------------------
    FUdpLink.
-----------------------------------------------------------------------------*/

FUdpLink::FUdpLink()
{
    FString Error;
    InitSockets(Error);
    GWarn->Logf("Defaulting to false");
}

FUdpLink::FUdpLink(const FSocketData& InSocketData) : ExternalSocket(1)
{
    FString Error;
    InitSockets(Error);
    // ExternalSocket records that this socket came from the caller rather than from the link
    // itself.
    SocketData = InSocketData;
}

/*-----------------------------------------------------------------------------
    AInternetLink.
-----------------------------------------------------------------------------*/

AInternetLink::AInternetLink()
{
    FString Error;
    InitSockets(Error);
    LinkMode = 0;
    // Zero can be a real socket descriptor, so -1 marks the absence of one.
    Socket = -1;
    Port = 0;
    RemoteSocket = -1;
    DataPending = 0;
    ReceiveMode = 1;
}

void AInternetLink::execIsDataPending(FFrame& Stack, void* const Result)
{
    P_FINISH;
    *(DWORD*)Result = DataPending != 0;
}

void AInternetLink::execParseURL(FFrame& Stack, void* const Result)
{
    // Each macro takes the next argument from the script stack, so these lines must keep the order
    // of the script declaration.
    P_GET_STR(URL);
    P_GET_REF(FString, Host);
    P_GET_REF(INT, OutPort);
    P_GET_REF(FString, Map);
    P_GET_REF(FString, Portal);
    P_FINISH;
    // With a null base and absolute travel, no part is inherited from an earlier URL. The result
    // is 1 for any text.
    const FURL Parsed(nullptr, *URL, TRAVEL_Absolute);
    *Host = Parsed.Host;
    *OutPort = Parsed.Port;
    *Map = Parsed.Map;
    *Portal = Parsed.Portal;
    *(DWORD*)Result = 1;
}

void AInternetLink::execIpAddrToString(FFrame& Stack, void* const Result)
{
    P_GET_STRUCT(FIpAddr, Address);
    P_FINISH;
    // The unsigned copy keeps the top byte within 0 to 255 after the shift. The highest byte
    // prints first: 0x01020304 gives 1, 2, 3, 4, followed by the port.
    const DWORD A = Address.Addr;
    *(FString*)Result = FString::Printf("%i.%i.%i.%i:%i", (INT)(A >> 24), (INT)((A >> 16) & 0xFF),
                                        (INT)((A >> 8) & 0xFF), (INT)(A & 0xFF), (INT)Address.Port);
}

// Nothing resolves, converts, or answers on this console: each takes its
// parameters as script declares them and leaves no result.
#define IPDRV_INERT_NATIVE(TClass, Name) \
    void TClass::exec##Name(FFrame& Stack, void* const Result) \
    { \
        SkipEngineNativeCall(this, Stack, #Name, 0); \
    }
IPDRV_INERT_NATIVE(AInternetLink, Resolve)
IPDRV_INERT_NATIVE(AInternetLink, StringToIpAddr)
IPDRV_INERT_NATIVE(AInternetLink, GetLastError)
IPDRV_INERT_NATIVE(AInternetLink, GameSpyGameName)
IPDRV_INERT_NATIVE(AInternetLink, GameSpyValidate)
IPDRV_INERT_NATIVE(AInternetLink, GetLocalIP)

IPDRV_INERT_NATIVE(ATcpLink, BindPort)
IPDRV_INERT_NATIVE(ATcpLink, Listen)
IPDRV_INERT_NATIVE(ATcpLink, Open)
IPDRV_INERT_NATIVE(ATcpLink, Close)
IPDRV_INERT_NATIVE(ATcpLink, IsConnected)
IPDRV_INERT_NATIVE(ATcpLink, SendText)
IPDRV_INERT_NATIVE(ATcpLink, SendBinary)
IPDRV_INERT_NATIVE(ATcpLink, ReadText)
IPDRV_INERT_NATIVE(ATcpLink, ReadBinary)

IPDRV_INERT_NATIVE(AUdpLink, BindPort)
IPDRV_INERT_NATIVE(AUdpLink, SendText)
IPDRV_INERT_NATIVE(AUdpLink, SendBinary)
IPDRV_INERT_NATIVE(AUdpLink, ReadText)
IPDRV_INERT_NATIVE(AUdpLink, ReadBinary)

IPDRV_INERT_NATIVE(AServerQueryClient, PingServer)
#undef IPDRV_INERT_NATIVE

FSocketData AUdpLink::GetSocketData() const
{
    FSocketData Data;
    // Only the descriptor is filled in; the other fields keep the defaults of FSocketData.
    Data.Socket = Socket;
    return Data;
}

/*-----------------------------------------------------------------------------
    The internet driver.
-----------------------------------------------------------------------------*/

FSocketData UTcpNetDriver::GetSocketData() const
{
    FSocketData Data;
    Data.Socket = Socket;
    return Data;
}
