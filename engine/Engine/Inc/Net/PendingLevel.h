/*=============================================================================
    PendingLevel.h: the level in waiting while a client connects to a
    server (or a demo starts playing).

    A network pending level owns the net driver while the client connects:
    it says HELLO, answers the server's CHALLENGE with NETSPEED and LOGIN,
    records the packages and download managers the server announces, and
    on WELCOME finds what it lacks and fetches it, one package after
    another. The game engine ticks it, shows its Error as soon as one is
    set, and once it succeeded and needs no more files loads the map with
    it, hands its drivers to the new level and lets it send JOIN.

    Rules:
    - Every control line comes from the server: names it sends become
      package names, a map name and a cache index value only when they are
      bare names, and the download managers it names come from a fixed list.
    - Error keeps the first failure; a later one never replaces it.
    - Main thread only.
=============================================================================*/
#pragma once

#include "Channel.h"
#include "Level.h"

// Whether the package of the entry is already here, by name, GUID and generation.
UBOOL HavePackageLocally(const FPackageInfo& Info);

class UPendingLevel : public ULevelBase, public FNetworkNotify
{
    DECLARE_ABSTRACT_CLASS(UPendingLevel, ULevelBase, ClassFlags_Transient, Engine)
    DECLARE_CONFIG_NAME("System")

    INT     Success;        // the welcome came and every missing package may be fetched
    INT     SentJoin;
    INT     LonePlayer;     // the server's LONE flag
    INT     FilesNeeded;    // packages still to fetch
    FString Error;          // the first failure; empty while all goes well

    UPendingLevel() {}
    UPendingLevel(UEngine* InEngine, const FURL& InURL);

    // ULevelBase and FNetworkNotify: to the engine's progress display.
    void NotifyProgress(const TCHAR* Cmd, const TCHAR* Str1, const TCHAR* Str2, FLOAT Seconds) override;

    virtual void Tick(FLOAT DeltaTime) {}
    virtual UNetDriver* GetDriver() { return NetDriver; }
    virtual void SendJoin() {}
    // A net or demo driver was made.
    UBOOL HasDriver() const { return NetDriver || DemoRecDriver; }
    // It succeeded, needs no more files and has not sent its join yet.
    UBOOL ReadyToLoad() const { return Success && !FilesNeeded && !SentJoin; }
    // The new level owns the drivers now.
    void DetachDrivers()
    {
        NetDriver = nullptr;
        DemoRecDriver = nullptr;
    }
    // Closes the control channel of the server connection, when there is one, and flushes it.
    void CloseServerLink();
    // The map loading's part: the server connection's package map (null
    // without one), and the HAVE lines of the packages whose generations
    // differ (none for a lone player).
    UPackageMap* ServerPackageMap();
    void SendHaveLines();
    // True when the running download skipped its package.
    virtual UBOOL TrySkipFile();
    // A download ended: the next manager, the next package, or the failure.
    void NotifyReceivedFile(UNetConnection* Connection, INT PackageIndex, const TCHAR* Error, INT Skipped,
                            INT Attempt) override;

    // Starts fetching the first package still needed; none left: the download goes.
    void ReceiveNextFile(UNetConnection* Connection, INT Attempt);
    // Marks each package of List that is not here as needed and counts it
    // in FilesNeeded. One that cannot come by download either (bDownloads
    // clear, or the package does not allow it) goes to Missing, which
    // answers whether to look at the packages after it. 1 when none is
    // missing.
    template <class FMissing> UBOOL NeedPackages(TArray<FPackageInfo>& List, UBOOL bDownloads, FMissing&& Missing)
    {
        UBOOL bNoneMissing = 1;
        for (INT i = 0; i < List.Num(); i++)
        {
            FPackageInfo& Info = List(i);
            if (HavePackageLocally(Info))
                continue;
            FilesNeeded++;
            Info.PackageFlags |= PKG_Need;
            if (bDownloads && (Info.PackageFlags & PKG_AllowDownload))
                continue;
            bNoneMissing = 0;
            if (!Missing(Info))
                break;
        }
        return bNoneMissing;
    }

    // FNetworkNotify defaults of a level in waiting: it takes no one.
    EAcceptConnection NotifyAcceptingConnection() override { return ACCEPTC_Reject; }
    void NotifyAcceptedConnection(UNetConnection* Connection) override {}
    UBOOL NotifyAcceptingChannel(UChannel* Channel) override { return 0; }
    ULevel* NotifyGetLevel() override { return nullptr; }
    void NotifyReceivedText(UNetConnection* Connection, const TCHAR* Text) override {}
    UBOOL NotifySendingFile(UNetConnection* Connection, FGuid GUID) override { return 0; }
};

class UNetPendingLevel : public UPendingLevel
{
    DECLARE_CLASS(UNetPendingLevel, UPendingLevel, ClassFlags_Transient, Engine)
    DECLARE_CONFIG_NAME("System")

    UNetPendingLevel() {}
    // Makes the driver the ini names and says HELLO; without a driver afterwards, Error says why.
    UNetPendingLevel(UEngine* InEngine, const FURL& InURL);

    // UPendingLevel.
    void Tick(FLOAT DeltaTime) override;
    void SendJoin() override;
    // FNetworkNotify: the client half of the handshake.
    void NotifyReceivedText(UNetConnection* Connection, const TCHAR* Text) override;

private:
    void ReceivedUpgrade(const TCHAR* Str);
    void ReceivedFailCode(const TCHAR* Str);
    void ReceivedUses(UNetConnection* Connection, const TCHAR* Str);
    void ReceivedChallenge(UNetConnection* Connection, const TCHAR* Str);
    void ReceivedDownloadManager(UNetConnection* Connection, const TCHAR* Str);
    void ReceivedWelcome(UNetConnection* Connection, const TCHAR* Str);
};

// Deletes the pending level and the drivers it still owns.
void DeletePendingLevel(UPendingLevel* Pending);

// A name a peer sent that may become a package, map or file name here: no
// folders, no "..", no drive and no control characters.
UBOOL IsBareNetName(const TCHAR* Name);

// Fills a new package-map entry from a USES line; 0 when its PKG or FNAME
// is no bare name (FNAME is first cut to its last path component).
UBOOL ParseUsesLine(const TCHAR* Str, FPackageInfo& Info);

