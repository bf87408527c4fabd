/*=============================================================================
    PendingLevel.cpp: a client connecting to a server: the handshake's
    client half, the server's package list and the downloads of what is
    missing.
=============================================================================*/
#include "Channel.h"
#include "PendingLevel.h"
#include "Download.h"
#include "NetObjects.h"
#include "NetUrlOptions.h"
#include "Client.h"
#include "Level.h"
#include "UnEngine.h"
#include "Viewport.h"
#include "UnGame.h"

// Drives the client's side of joining a server. The constructor opens the link and says HELLO,
// Tick pumps the driver, and the server's text lines come back through NotifyReceivedText, which
// hands them to one handler per keyword. USES lines fill the connection's package list and DLMGR
// lines its download managers; WELCOME then checks that list and starts the downloads, so it has
// to come after them. From there each finished file calls for the next one. Failures are left as
// text in Error, and the first one stored by a download or by Tick is kept.
IMPLEMENT_CLASS(UPendingLevel)
IMPLEMENT_CLASS(UNetPendingLevel)

enum
{
    USES_NameMax = 64,      // PKG values are read into a name of this many characters
    LINE_TextMax = 1024,
};

// Download manager classes a server may name; a client loads no other class on its word.
static const TCHAR* const AllowedDownloadManagers[] = { "Engine.ChannelDownload", "IpDrv.HTTPDownload" };

/*-----------------------------------------------------------------------------
    Names from a peer.
-----------------------------------------------------------------------------*/

UBOOL IsBareNetName(const TCHAR* Name)
{
    // Null and empty names are refused here, so callers can pass an unset name without testing it
    // first.
    if (!Name || !*Name)
        return 0;
    // The cast to BYTE makes characters above 127 compare as large values instead of negative
    // ones, so accented names are not taken for control characters.
    for (const TCHAR* C = Name; *C; C++)
        if ((BYTE)*C < 32 || *C == 127 || *C == '/' || *C == '\\' || *C == ':')
            return 0;
    // Single dots are fine, two in a row are not: "My.Map" passes, "..Map" and "a..b" fail.
    return appStrstr(Name, "..") == nullptr;
}

// The last path component of a file name.
static const TCHAR* LastComponent(const TCHAR* Path)
{
    // With no separator the whole string is the name. "C:\Maps\Arena.unr" gives "Arena.unr", and a
    // path ending in a separator gives an empty string.
    const TCHAR* Name = Path;
    for (const TCHAR* C = Path; *C; C++)
        if (*C == '/' || *C == '\\' || *C == ':')
            Name = C + 1;
    return Name;
}

// Turns one USES line into a package entry. PKG is required and must be a bare name; the package
// object is created last, so a refused line leaves no package behind.
UBOOL ParseUsesLine(const TCHAR* Str, FPackageInfo& Info)
{
    TCHAR PackageName[USES_NameMax];
    TCHAR FileName[LINE_TextMax];
    if (!Parse(Str, "PKG=", PackageName, ARRAY_COUNT(PackageName)) || !IsBareNetName(PackageName))
        return 0;
    // FNAME is optional. The buffer is emptied first because Parse may find nothing to write, and
    // an empty file name is accepted below.
    FileName[0] = 0;
    Parse(Str, "FNAME=", FileName, ARRAY_COUNT(FileName));
    // Directories in the server's file name are dropped before the test, so "../System/Foo.u" is
    // reduced to "Foo.u" and accepted as that.
    const TCHAR* const BareFile = LastComponent(FileName);
    if (*BareFile && !IsBareNetName(BareFile))
        return 0;
    Parse(Str, "GUID=", Info.Guid);
    Parse(Str, "GEN=", Info.RemoteGeneration);
    Parse(Str, "SIZE=", Info.FileSize);
    Info.DownloadSize = Info.FileSize;
    Parse(Str, "FLAGS=", Info.PackageFlags);
    Info.URL = BareFile;
    Info.Parent = UObject::CreatePackage(nullptr, PackageName);
    return 1;
}

UBOOL HavePackageLocally(const FPackageInfo& Info)
{
    // A peer's name never reaches the file search unless it is a bare name;
    // native modules are not looked for at all.
    if (!Info.Parent || !IsBareNetName(Info.Parent->GetName()))
        return 0;
    TCHAR Found[PACKAGE_PATH_MAX];
    // The GUID and the server's generation go into the search along with the name, so a file that
    // merely has the same name is not enough.
    return appFindPackageFile(Info.Parent->GetName(), &Info.Guid, Found, Info.RemoteGeneration);
}

// For error texts: an entry without a package object gives an empty name, not a null pointer.
static const TCHAR* EntryName(const FPackageInfo& Info)
{
    return Info.Parent ? Info.Parent->GetName() : "";
}

/*-----------------------------------------------------------------------------
    UPendingLevel.
-----------------------------------------------------------------------------*/

UPendingLevel::UPendingLevel(UEngine* InEngine, const FURL& InURL)
    : ULevelBase(InEngine, InURL)
{
    Success = SentJoin = LonePlayer = FilesNeeded = 0;
}

void UPendingLevel::NotifyProgress(const TCHAR* Cmd, const TCHAR* Str1, const TCHAR* Str2, FLOAT Seconds)
{
    if (Engine)
        Engine->SetProgress(Cmd, Str1, Str2, Seconds);
}

// Passes the request to the running download; the result is 0 when there is no link or nothing is
// being downloaded.
UBOOL UPendingLevel::TrySkipFile()
{
    UNetConnection* const Server = NetDriver ? NetDriver->ServerConnection : nullptr;
    return Server && Server->Download && Server->Download->TrySkipFile();
}

void DeletePendingLevel(UPendingLevel* Pending)
{
    DeleteNetObject(Pending);
}

void UPendingLevel::CloseServerLink()
{
    if (UNetConnection* const Server = NetDriver ? NetDriver->ServerConnection : nullptr)
        Server->CloseControlChannel();
}

UPackageMap* UPendingLevel::ServerPackageMap()
{
    UNetDriver* const Driver = GetDriver();
    return Driver && Driver->ServerConnection ? Driver->ServerConnection->PackageMap : nullptr;
}

// Tells the server which packages this client holds in another generation than the server's. With
// local generation 3 and remote 5 the line says GEN=3; equal generations cost no line.
void UPendingLevel::SendHaveLines()
{
    UNetDriver* const Driver = GetDriver();
    UNetConnection* const Server = Driver ? Driver->ServerConnection : nullptr;
    if (!Server)
        return;
    UPackageMap* const Map = Server->PackageMap;
    // Computed before the LonePlayer exit, so the map is ready for use even when no HAVE line is
    // sent.
    Map->Compute();
    if (LonePlayer)
        return;
    for (INT i = 0; i < Map->List.Num(); i++)
    {
        const FPackageInfo& Info = Map->List(i);
        if (Info.LocalGeneration != Info.RemoteGeneration)
            Server->Logf("HAVE GUID=%s GEN=%i", Info.Guid.String(), Info.LocalGeneration);
    }
}

// The PKG_Need flag in the list is the only record of what is still missing, so every search
// starts again from the front and no index is kept between files.
static INT FirstNeeded(UNetConnection* Connection)
{
    const TArray<FPackageInfo>& List = Connection->PackageMap->List;
    for (INT i = 0; i < List.Num(); i++)
        if (List(i).PackageFlags & PKG_Need)
            return i;
    return INDEX_NONE;
}

// Asks for the first package still flagged as needed, using the download manager numbered Attempt.
// When none is left, the last download object is deleted and the pointer cleared, so TrySkipFile
// finds nothing to skip.
void UPendingLevel::ReceiveNextFile(UNetConnection* Connection, INT Attempt)
{
    const INT Index = FirstNeeded(Connection);
    if (Index != INDEX_NONE)
    {
        Connection->ReceiveFile(Index, Attempt);
        return;
    }
    if (Connection->Download)
        DeleteNetObject(Connection->Download);
    Connection->Download = nullptr;
}

// Called at the end of each download, good or bad. A failure moves on to the next download
// manager, a success to the next package, starting again with manager 0.
void UPendingLevel::NotifyReceivedFile(UNetConnection* Connection, INT PackageIndex, const TCHAR* InError, INT Skipped,
                                       INT Attempt)
{
    TArray<FPackageInfo>& List = Connection->PackageMap->List;
    if (InError && *InError)
    {
        // With two managers, a failure on attempt 0 starts attempt 1, and a failure on attempt 1
        // ends in the error below. The package keeps PKG_Need, so the retry picks the same one.
        if (Attempt + 1 < Connection->DownloadInfo.Num())
        {
            ReceiveNextFile(Connection, Attempt + 1);
            return;
        }
        if (!Error.Len())
        {
            // The index may lie outside the list, in which case the message goes out with an empty
            // name.
            const TCHAR* const Name = PackageIndex >= 0 && PackageIndex < List.Num() ? EntryName(List(PackageIndex)) : "";
            Error = LocalizeErrorFill("DownloadFailed", "Engine", { Name, InError });
        }
        return;
    }
    if (PackageIndex < 0 || PackageIndex >= List.Num())
        return;
    // The flag goes before the entry is removed: after Remove the same index belongs to the
    // following package, or to none.
    List(PackageIndex).PackageFlags &= ~PKG_Need;
    FilesNeeded--;
    if (Skipped)
        List.Remove(PackageIndex);
    ReceiveNextFile(Connection, 0);
}

/*-----------------------------------------------------------------------------
    UNetPendingLevel.
-----------------------------------------------------------------------------*/

UNetPendingLevel::UNetPendingLevel(UEngine* InEngine, const FURL& InURL)
    : UPendingLevel(InEngine, InURL)
{
    // The console's socket driver is not in this program: without a driver
    // class there is no connection, and the engine shows the networking failure.
    UClass* const DriverClass = StaticLoadClass(UNetDriver::StaticClass(), nullptr, "ini:Engine.Engine.NetworkDevice",
                                                nullptr, LoadFlags_NoWarning, nullptr);
    if (!DriverClass)
        return;
    NetDriver = ConstructObject<UNetDriver>(DriverClass, GetTransientPackage());
    // InitConnect can succeed and still leave no connection; that counts as a failure too.
    if (NetDriver->InitConnect(this, URL, Error) && !NetDriver->ServerConnection)
        Error = LocalizeError("ConnectionFailed", "Engine");
    if (!NetDriver->ServerConnection || Error.Len())
    {
        if (!Error.Len())
            Error = LocalizeError("ConnectionFailed", "Engine");
        // On failure the driver is deleted and NetDriver set back to null, which the other methods
        // test for and Tick insists on.
        DeleteNetObject(NetDriver);
        NetDriver = nullptr;
        return;
    }
    UNetConnection* const Server = NetDriver->ServerConnection;
    // The link's text lines need its control channel.
    if (!Server->Channels[0])
        Server->CreateChannel(CHTYPE_Control, 1, 0);
    Server->Logf("HELLO REVISION=%i MINVER=%i VER=%i", ENGINE_HandshakeRevision, ENGINE_MinNetVersion,
                 ENGINE_NetVersion);
    // Flushed at once, so that HELLO does not wait for the first Tick.
    Server->FlushNet();
}

void UNetPendingLevel::Tick(FLOAT DeltaTime)
{
    // A pending level whose constructor failed has no driver and must not be ticked.
    check(NetDriver);
    UNetConnection* const Server = NetDriver->ServerConnection;
    if (!Server || Server->State == USOCK_Closed)
    {
        // An error set by a handler that closed the link, such as a refused WELCOME, says more
        // than this one and is kept.
        if (!Error.Len())
            Error = LocalizeError("ConnectionFailed", "Engine");
        return;
    }
    // Receiving comes before flushing, so replies written by the text handlers leave in the same
    // tick.
    NetDriver->TickDispatch(DeltaTime);
    NetDriver->TickFlush();
}

void UNetPendingLevel::SendJoin()
{
    // Set even when there is no link, so it records that joining was asked for, not that JOIN went
    // out.
    SentJoin = 1;
    UNetConnection* const Server = NetDriver ? NetDriver->ServerConnection : nullptr;
    if (!Server)
        return;
    Server->Logf("JOIN");
    Server->FlushNet();
}

void UNetPendingLevel::NotifyReceivedText(UNetConnection* Connection, const TCHAR* Text)
{
    // ParseCommand moves Str past the keyword when it matches, so each handler sees the arguments
    // only. Lines with an unknown keyword are ignored.
    const TCHAR* Str = Text;
    if (ParseCommand(&Str, "UPGRADE"))
        ReceivedUpgrade(Str);
    else if (ParseCommand(&Str, "FAILCODE"))
        ReceivedFailCode(Str);
    else if (ParseCommand(&Str, "USES"))
        ReceivedUses(Connection, Str);
    else if (ParseCommand(&Str, "USERFLAG"))
        Connection->UserFlags = appAtoi(Str);
    else if (ParseCommand(&Str, "CHALLENGE"))
        ReceivedChallenge(Connection, Str);
    else if (ParseCommand(&Str, "DLMGR"))
        ReceivedDownloadManager(Connection, Str);
    else if (ParseCommand(&Str, "WELCOME"))
        ReceivedWelcome(Connection, Str);
}

void UNetPendingLevel::ReceivedUpgrade(const TCHAR* Str)
{
    INT MinVer = 0, Ver = 0;
    Parse(Str, "MINVER=", MinVer);
    Parse(Str, "VER=", Ver);
    UGameEngine* const Game = Cast<UGameEngine>(Engine);
    if (!Game)
        return;
    // If the server's minimum is above this client's version the client is the outdated side;
    // otherwise the server is.
    Game->SetProgress(*FString::Printf("menu:%s", *Game->DisconnectMenuClass), LocalizeError("ConnectionFailed", "Engine"),
                      LocalizeError(MinVer > ENGINE_NetVersion ? "ClientOutdated" : "ServerOutdated", "Engine"), -1.0f);
}

void UNetPendingLevel::ReceivedFailCode(const TCHAR* Str)
{
    GWarn->Logf("FailCode %s", Str);
    UClient* const Client = Engine ? Engine->Client : nullptr;
    UViewport* const Viewport = Client && Client->Viewports.Num() ? Client->Viewports(0) : nullptr;
    if (!Viewport || !Viewport->Console)
        return;
    // The password is taken out of a copy; URL itself keeps it for the login.
    FURL Shown = URL;
    RemoveOptionsFrom(Shown, "PASSWORD=", 0);
    // Passed as the event's raw parameter block, so the order and types of these two fields must
    // match the script event's parameters.
    struct { FString Message, URL; } Parms = { FString(Str), Shown.String() };
    ObjectEvent(Viewport->Console, ENGINE_ConnectFailure, &Parms);
}

void UNetPendingLevel::ReceivedUses(UNetConnection* Connection, const TCHAR* Str)
{
    FPackageInfo Info;
    if (ParseUsesLine(Str, Info))
        Connection->PackageMap->List.AddItem(Info);
}

// Answers the server's challenge with the connection speed and then the login, whose URL carries
// neither the host nor a game option.
void UNetPendingLevel::ReceivedChallenge(UNetConnection* Connection, const TCHAR* Str)
{
    Parse(Str, "VER=", Connection->NegotiatedVer);
    Parse(Str, "CHALLENGE=", Connection->Challenge);
    INT Stats = 0;
    Parse(Str, "STATS=", Stats);

    FURL Login = URL;
    Login.Host = "";
    RemoveOptionsFrom(Login, "game=", 1);
    Connection->Logf("NETSPEED %i", Connection->CurrentNetSpeed);
    Connection->Logf("LOGIN RESPONSE=%i URL=%s", Engine ? Engine->ChallengeResponse(Connection->Challenge) : 0,
                     *Login.String());
    Connection->FlushNet();
}

void UNetPendingLevel::ReceivedDownloadManager(UNetConnection* Connection, const TCHAR* Str)
{
    FDownloadInfo Info;
    Parse(Str, "CLASS=", Info.ClassName);
    Parse(Str, "PARAMS=", Info.Params);
    UBOOL Compression = 0;
    ParseUBOOL(Str, "COMPRESSION=", Compression);
    Info.Compression = Compression;
    // The name is compared without regard to case, and before the class is loaded, so a name off
    // the list loads nothing.
    UBOOL bAllowed = 0;
    for (const TCHAR* Allowed : AllowedDownloadManagers)
        bAllowed |= appStricmp(*Info.ClassName, Allowed) == 0;
    if (!bAllowed)
        return;
    Info.Class = StaticLoadClass(UDownload::StaticClass(), nullptr, *Info.ClassName, nullptr,
                                 LoadFlags_NoWarning, nullptr);
    // The order of arrival is the order of trial: ReceivedFile's attempt number is an index into
    // this array.
    if (Info.Class)
        Connection->DownloadInfo.AddItem(Info);
}

// Takes the map, options and challenge from the server, then marks what must be downloaded.
// Success stays 0 if the map name is refused or a needed package may not be downloaded.
void UNetPendingLevel::ReceivedWelcome(UNetConnection* Connection, const TCHAR* Str)
{
    TCHAR Map[LINE_TextMax], GameClass[LINE_TextMax] = "";
    // The server's map becomes the map this client opens: a bare name only.
    if (!Parse(Str, "LEVEL=", Map, ARRAY_COUNT(Map)) || !IsBareNetName(Map))
    {
        Error = LocalizeError("ConnectionFailed", "Engine");
        Connection->State = USOCK_Closed;
        return;
    }
    URL.Map = Map;
    UBOOL Lone = 0;
    ParseUBOOL(Str, "LONE=", Lone);
    LonePlayer = Lone;
    Parse(Str, "CHALLENGE=", Connection->Challenge);
    Parse(Str, "GAME=", GameClass, ARRAY_COUNT(GameClass));
    URL.AddOption(*FString::Printf("GAME=%s", GameClass));

    // The callback runs for a package that is needed but may not be downloaded. It sets the error,
    // closes the link and returns 0, which ends the welcome below.
    const UBOOL bHaveAll = NeedPackages(Connection->PackageMap->List, NetDriver->AllowDownloads, [&](FPackageInfo& Info) {
        Error = LocalizeErrorFill("DownloadNotAllowed", "Engine", { EntryName(Info) });
        Connection->State = USOCK_Closed;
        return 0;
    });
    if (!bHaveAll)
        return;
    ReceiveNextFile(Connection, 0);
    // Means that the welcome was accepted, not that the files are here: the downloads have only
    // been started.
    Success = 1;
}
