/*=============================================================================
    MasterServerClient.cpp: server lists and pings for script. On this
    console a query asks script for a master server and starts a resolve
    that does nothing, so no result and no delegate ever arrives; the
    callbacks are what a working link layer would run.
=============================================================================*/
#include "IpDrvPrivate.h"

/*-----------------------------------------------------------------------------
    AMasterServerLink.
-----------------------------------------------------------------------------*/

void AMasterServerLink::execPoll(FFrame& Stack, void* const Result)
{
    P_GET_INT(WaitTime);
    P_FINISH;
    *(DWORD*)Result = Poll(WaitTime);
}

void AMasterServerLink::DeleteLink()
{
    // Clearing the pointer after the delete makes a second call harmless, which matters because
    // both Destroy and PostScriptDestroyed come here.
    delete LinkPtr;
    LinkPtr = nullptr;
}

void AMasterServerLink::Destroy()
{
    // The link goes first, while the actor is still whole.
    DeleteLink();
    Super::Destroy();
}

void AMasterServerLink::PostScriptDestroyed()
{
    DeleteLink();
}

void AMasterServerLink::eventGetMasterServer(FString& Name, INT& Port)
{
    // The block must match the parameters of the script event in order and type. It starts with
    // the caller's values and is copied back afterwards, so an event that writes nothing leaves
    // Name and Port as they were.
    struct { FString Name; INT Port; } Parms{ Name, Port };
    ObjectEvent(this, IPDRV_GetMasterServer, &Parms);
    Name = Parms.Name;
    Port = Parms.Port;
}

/*-----------------------------------------------------------------------------
    AServerQueryClient.
-----------------------------------------------------------------------------*/

void AServerQueryClient::Init()
{
    // An existing link is kept, so repeated calls are cheap. A LAN query with a negative LANPort
    // creates none, which is why callers test QueryLink() even after Init.
    if (LinkPtr || (bLANQuery && LANPort < 0))
        return;
    FServerQueryLink* const Link = new FServerQueryLink(this);
    // Outside LAN mode the port is 0, the socket convention for any free port.
    Link->BindPort(bLANQuery ? LANPort : 0);
    LinkPtr = Link;
}

UBOOL AServerQueryClient::Poll(INT WaitTime)
{
    if (FServerQueryLink* const Link = QueryLink())
        Link->Poll();
    return 0;
}

void AServerQueryClient::execNetworkError(FFrame& Stack, void* const Result)
{
    P_FINISH;
    // The link is made on demand, so script may ask before its first ping. If there is still none,
    // the answer is 0.
    Init();
    *(DWORD*)Result = QueryLink() ? QueryLink()->NetworkError() : 0;
}

void AServerQueryClient::execCancelPings(FFrame& Stack, void* const Result)
{
    P_FINISH;
    Init();
    // Forgetting the entries is the whole cancellation; the link itself stays for later pings.
    if (FServerQueryLink* const Link = QueryLink())
        Link->OutstandingPings.Empty();
}

/*-----------------------------------------------------------------------------
    AMasterServerClient.
-----------------------------------------------------------------------------*/

void AMasterServerClient::InitMasterLink()
{
    Init();
    // The old link is deleted before its successor exists, so any pointer to it is dead once this
    // returns. FMasterServerClientLink::Poll depends on knowing that.
    DeleteMasterLink();
    MSLinkPtr = new FMasterServerClientLink(this);
    MSLinkPtr->SetLinkMode(TCPLINK_FArchive);
}

void AMasterServerClient::DeleteMasterLink()
{
    delete MSLinkPtr;
    MSLinkPtr = nullptr;
}

UBOOL AMasterServerClient::Poll(INT WaitTime)
{
    AServerQueryClient::Poll(WaitTime);
    // The result is the master link's alone. This call may replace MSLinkPtr, so the old pointer
    // must not be used after it.
    return MSLinkPtr ? MSLinkPtr->Poll(WaitTime) : 0;
}

void AMasterServerClient::Destroy()
{
    DeleteMasterLink();
    Super::Destroy();
}

void AMasterServerClient::PostScriptDestroyed()
{
    Super::PostScriptDestroyed();
    DeleteMasterLink();
}

void AMasterServerClient::delegateOnQueryFinished(BYTE ResponseInfo, INT Info)
{
    // Neither bound nor declared: nobody listens.
    UObject* const Listener = __OnQueryFinished__Delegate.Object ? __OnQueryFinished__Delegate.Object : this;
    // A bound delegate is looked up on its own object under its own function name; an unbound one
    // falls back to OnQueryFinished on this client.
    const FName Function = __OnQueryFinished__Delegate.Object ? __OnQueryFinished__Delegate.FunctionName
                                                               : IPDRV_OnQueryFinished;
    if (!Listener->FindFunction(Function))
        return;
    // Native alignment puts Info at offset 4, after the byte and its padding.
    struct { BYTE ResponseInfo; INT Info; } Parms{ ResponseInfo, Info };
    ProcessDelegate(IPDRV_OnQueryFinished, &__OnQueryFinished__Delegate, &Parms);
}

void AMasterServerClient::execStartQuery(FFrame& Stack, void* const Result)
{
    P_GET_BYTE(QueryType);
    P_FINISH;
    InitMasterLink();
    // This is the actor's count, cleared so that an earlier query's total does not carry over.
    // OnClosed compares the link's own ResultCount.
    ResultCount = 0;
    MSLinkPtr->StartQuery(QueryType);
}

void AMasterServerClient::execStop(FFrame& Stack, void* const Result)
{
    P_FINISH;
    // Only the master link goes; the ping link and its outstanding pings remain.
    DeleteMasterLink();
}

void AMasterServerClient::execLaunchAutoUpdate(FFrame& Stack, void* const Result)
{
    P_FINISH;
    if (GFileManager->FileSize("AutoPatch.txt") > 0)
        appRequestExit(0);
}

/*-----------------------------------------------------------------------------
    FMasterServerClientLink.
-----------------------------------------------------------------------------*/

void FMasterServerClientLink::StartQuery(BYTE InQueryType)
{
    // Kept so that Poll can repeat the same query on a new link after a failed connection.
    QueryType = InQueryType;
    if (Actor)
        Actor->eventGetMasterServer(MasterServerName, MasterServerPort);
    Resolve(*MasterServerName);
}

INT FMasterServerClientLink::Poll(INT WaitTime)
{
    // Runs first because the restart flag is set by a connection callback. Restarting here rather
    // than in the callback avoids deleting the link while its base class is still working on it.
    const INT Polled = FTcpLink::Poll(WaitTime);
    if (bRestartPending && Actor)
    {
        // Replaces this link: nothing of it may be touched after this call.
        bRestartPending = 0;
        // Actor and query type are copied to locals because InitMasterLink deletes this object;
        // Polled is a local for the same reason.
        AMasterServerClient* const Owner = Actor;
        const BYTE Again = QueryType;
        Owner->InitMasterLink();
        Owner->ResultCount = 0;
        Owner->MSLinkPtr->StartQuery(Again);
    }
    return Polled;
}

void FMasterServerClientLink::OnResolved(FIpAddr Address)
{
    // The port comes from the script event, not from the lookup, so it must be set before
    // connecting.
    Address.Port = MasterServerPort;
    GWarn->Logf("Resolved %s -> %s", *MasterServerName, *Address.GetString(1));
    Connect(Address);
}

void FMasterServerClientLink::OnResolveFailed()
{
    GWarn->Logf("Failed to resolve '%s'", *MasterServerName);
    if (Actor)
        Actor->delegateOnQueryFinished(1, 0);
}

void FMasterServerClientLink::OnConnectionSucceeded()
{
    GWarn->Logf("Connection established.");
}

void FMasterServerClientLink::OnConnectionFailed()
{
    if (!Actor)
        return;
    GWarn->Logf("Master Server Connection Failed!");
    // The failed server is dropped so that the next attempt uses another. With two entries, one
    // removal leaves one and asks for a restart; removing that one too reports 1 to script.
    if (Actor->ActiveMasterServerList.IsValidIndex(Actor->LastMSIndex))
        Actor->ActiveMasterServerList.Remove(Actor->LastMSIndex);
    if (!Actor->ActiveMasterServerList.Num())
        Actor->delegateOnQueryFinished(1, 0);
    else
        bRestartPending = 1;
}

void FMasterServerClientLink::OnClosed()
{
    GWarn->Logf("Connection closed!! %i %i", ResultCount, ReceiveCount);
    // A negative ResultCount counts as incomplete even if ReceiveCount equals it. Otherwise 10
    // against 7 reports 2, while 10 against 10 reports nothing here.
    if (Actor && (ResultCount < 0 || ResultCount != ReceiveCount))
        Actor->delegateOnQueryFinished(2, 0);
}
