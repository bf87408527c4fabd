/*=============================================================================
    LevelNetNotify.h: what a running level answers its net driver: which
    connections and channels it takes, files it serves, and the control
    lines it reacts to.
=============================================================================*/
#pragma once

#include "Channel.h"

class FLevelNetNotify : public FNetworkNotify
{
public:
    explicit FLevelNetNotify(ULevel* InLevel) : Level(InLevel) {}

    EAcceptConnection NotifyAcceptingConnection() override;
    void NotifyAcceptedConnection(UNetConnection* Connection) override {}
    UBOOL NotifyAcceptingChannel(UChannel* Channel) override;
    ULevel* NotifyGetLevel() override { return Level; }
    void NotifyReceivedText(UNetConnection* Connection, const TCHAR* Text) override;
    UBOOL NotifySendingFile(UNetConnection* Connection, FGuid GUID) override;
    void NotifyReceivedFile(UNetConnection* Connection, INT PackageIndex, const TCHAR* Error, INT Skipped,
                            INT Attempt) override;
    void NotifyProgress(const TCHAR* Str1, const TCHAR* Str2, const TCHAR* Str3, FLOAT Seconds) override;

private:
    ULevel* Level;

    // The level is a client: its driver has a server connection.
    UBOOL IsClient() const;
};

// The server's handling of a client's control line.
void ServerReceivedText(ULevel* Level, UNetConnection* Connection, const TCHAR* Text);

// The notify object of a level that has a net driver; made by Listen, or
// when a level takes over a pending level's driver.
FLevelNetNotify* LevelNetNotify(ULevel* Level);
// Forgets the level's notify object.
void ForgetLevelNetNotify(ULevel* Level);
