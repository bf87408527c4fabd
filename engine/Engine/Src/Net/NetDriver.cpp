/*=============================================================================
    NetDriver.cpp: a level's network end point: its connections, its clock,
    its configuration and the master package map.
=============================================================================*/
#include "Channel.h"
#include "NetConnection.h"
#include "NetObjects.h"

// Runs a level's end of the network from two kinds of connection: the one to a server, held by a
// client, and a list of those from clients. TickDispatch advances the clock and clears out closed
// client connections, and TickFlush then ticks whatever is left. The connections refer back to
// shared state here, so Destroy takes them down before the low-level layer and the master package
// map. Deletion goes through DeleteNetObject, which also copes with being called during a garbage
// collection.
IMPLEMENT_CLASS(UNetDriver)

UNetDriver::UNetDriver()
{
    ServerConnection = nullptr;
    Notify = nullptr;
    Time = 0.0;
    SendCycles = RecvCycles = 0;
    RoleProperty = FindField<UProperty>(AActor::StaticClass(), "Role");
    RemoteRoleProperty = FindField<UProperty>(AActor::StaticClass(), "RemoteRole");
    if (!RoleProperty || !RemoteRoleProperty)
        GError->Logf("The actor class has no Role or RemoteRole property");
    MasterMap = ConstructObject<UPackageMap>(UPackageMap::StaticClass(), GetTransientPackage());
    ProfileStats = ParseParam(appCmdLine(), "profilestats");
    appMemset(VoiceInfos, 0, sizeof(VoiceInfos));
    // No slot is anyone's chatter yet.
    appMemset(VoiceAckMap, VOICEACK_None, sizeof(VoiceAckMap));
}

void UNetDriver::StaticConstructor()
{
    UClass* const Owner = GetClass();
    const DWORD Config = PropertyFlags_Config;
    static const TCHAR* const Floats[] = { "ConnectionTimeout", "InitialConnectTimeout", "KeepAliveTime",
                                           "RelevantTimeout", "SpawnPrioritySeconds", "ServerTravelPause" };
    // Offsets are counted from ConnectionTimeout, so the six floats must lie side by side in the
    // class in the order of this table. KeepAliveTime, for example, has i = 2 and is bound 8 bytes
    // past ConnectionTimeout. A float inserted or moved in the class alone would bind config names
    // to the wrong members.
    for (INT i = 0; i < (INT)ARRAY_COUNT(Floats); i++)
        DeclareNativeProperty<UFloatProperty>(Owner, Floats[i], offsetof(UNetDriver, ConnectionTimeout) + i * sizeof(FLOAT),
                                              "Client", Config);
    static const TCHAR* const Ints[] = { "MaxClientRate", "MaxInternetClientRate", "NetServerMaxTickRate",
                                         "LanServerMaxTickRate" };
    // The same layout rule holds for these integers, counted from MaxClientRate.
    for (INT i = 0; i < (INT)ARRAY_COUNT(Ints); i++)
        DeclareNativeProperty<UIntProperty>(Owner, Ints[i], offsetof(UNetDriver, MaxClientRate) + i * sizeof(INT),
                                            "Client", Config);
    DeclareNativeBool(Owner, "AllowDownloads", { offsetof(UNetDriver, AllowDownloads), 1 }, "Client");
    DeclareNativeProperty<UIntProperty>(Owner, "MaxDownloadSize", offsetof(UNetDriver, MaxDownloadSize), "Client", Config);
    DeclareNativeBool(Owner, "DisableKSecFix", { offsetof(UNetDriver, DisableKSecFix), 1 }, "Client");
    static const struct { const TCHAR* Name; size_t Offset; } Arrays[] = {
        { "DownloadManagers", offsetof(UNetDriver, DownloadManagers) },
        { "ClientRedirectURLs", offsetof(UNetDriver, ClientRedirectURLs) },
    };
    // An array property needs an inner property describing one element; its offset is 0 because it
    // is relative to the element, not to the driver. The inner property is made only if the array
    // itself was declared.
    for (const auto& Entry : Arrays)
        if (UArrayProperty* const Array = DeclareNativeProperty<UArrayProperty>(Owner, Entry.Name, Entry.Offset, "Client", Config))
            Array->Inner = DeclareNativeProperty<UStrProperty>(Array, "StrProperty0", 0, "Client", Config);
    MaxClientRate = 15000;
    MaxInternetClientRate = 10000;
}

UBOOL UNetDriver::InitConnect(FNetworkNotify* InNotify, FURL& ConnectURL, FString& Error)
{
    Notify = InNotify;
    return 1;
}

UBOOL UNetDriver::InitListen(FNetworkNotify* InNotify, FURL& ListenURL, FString& Error)
{
    Notify = InNotify;
    return 1;
}

void UNetDriver::TickDispatch(FLOAT DeltaTime)
{
    Time += DeltaTime;
    SendCycles = RecvCycles = 0;
    // A client keeps its closed server connection: its level reacts to the state.
    if (ServerConnection)
        return;
    // Runs backwards because a deletion shrinks the list. The index is tested again since taking
    // one connection down may remove others: if deleting entry 2 leaves a single entry, i = 1 is
    // skipped instead of read past the end.
    for (INT i = ClientConnections.Num() - 1; i >= 0; i--)
        if (i < ClientConnections.Num() && ClientConnections(i)->State == USOCK_Closed)
            DeleteNetObject(ClientConnections(i), ClientConnections);
}

void UNetDriver::TickFlush()
{
    if (ServerConnection)
        ServerConnection->Tick();
    for (INT i = 0; i < ClientConnections.Num(); i++)
        ClientConnections(i)->Tick();
}

// Drops what the connections still hold on a destroyed actor: its entry among the sent temporaries
// and its open channel. An actor without a channel on a connection gives a null lookup and nothing
// to close there.
void UNetDriver::NotifyActorDestroyed(AActor* ThisActor)
{
    for (INT i = ClientConnections.Num() - 1; i >= 0; i--)
    {
        // Closing a channel may shorten the connection list, so an index that no longer exists is
        // passed over.
        if (i >= ClientConnections.Num())
            continue;
        UNetConnection* const Connection = ClientConnections(i);
        if (ThisActor->bNetTemporary)
            Connection->SentTemporaries.RemoveItem(ThisActor);
        if (UActorChannel* const Channel = Connection->ActorChannels.FindRef(ThisActor))
            Channel->Close();
    }
}

static void DescribeConnection(FOutputDevice& Ar, const char* Side, UNetConnection* Connection)
{
    Ar.Logf("   %s %s", Side, *Connection->LowLevelDescribe());
    for (INT i = 0; i < Connection->OpenChannels.Num(); i++)
    {
        UChannel* const Channel = Connection->OpenChannels(i);
        Ar.Logf("      Channel %i: %s", Channel->ChIndex, *Channel->Describe());
    }
}

// Returns 0 for a command other than SOCKETS, which tells the caller it was not handled here.
UBOOL UNetDriver::Exec(const TCHAR* Cmd, FOutputDevice& Ar)
{
    if (!ParseCommand(&Cmd, "SOCKETS"))
        return 0;
    Ar.Logf("Connections:");
    if (ServerConnection)
        DescribeConnection(Ar, "Server", ServerConnection);
    for (INT i = 0; i < ClientConnections.Num(); i++)
        DescribeConnection(Ar, "Client", ClientConnections(i));
    return 1;
}

void UNetDriver::Destroy()
{
    if (ServerConnection)
    {
        UNetConnection* const Connection = ServerConnection;
        DeleteNetObject(Connection);
        ServerConnection = nullptr;
    }
    // Takes the first entry each time; DeleteNetObject removes it from the list even when the
    // collector keeps the memory, so the count falls on every pass.
    while (ClientConnections.Num())
        DeleteNetObject(ClientConnections(0), ClientConnections);
    LowLevelDestroy();
    if (MasterMap)
        DeleteNetObject(MasterMap);
    MasterMap = nullptr;
    Super::Destroy();
}

void UNetDriver::Serialize(FArchive& Ar)
{
    Super::Serialize(Ar);
    // StaticConstructor declares none of these members as properties, so this is where an archive
    // that follows references, such as the garbage collector's, finds them.
    Ar << ClientConnections << ServerConnection << MasterMap << RoleProperty << RemoteRoleProperty;
}
