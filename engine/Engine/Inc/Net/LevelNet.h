/*=============================================================================
    LevelNet.h: a level's network side as the game engine, the level and
    the player controller use it: listening for clients, the figures of its
    drivers for the frame-rate limit, its server connection, taking over a
    pending level's drivers, and starting a demo recording or playback.
    The pending level's own steps are UPendingLevel's (PendingLevel.h);
    listening is the level's own Listen, defined with these.
=============================================================================*/
#pragma once

#include "Core.h"

class FURL;
class ULevel;
class UNetConnection;
class UPendingLevel;

// What the network layer tells about a level for the frame-rate limit.
struct FNetTickRates
{
    UBOOL HasNetDriver = 0;
    UBOOL HasServerConnection = 0;
    UBOOL HasDemoDriverWithoutServer = 0;
    FLOAT NetLanServerMaxTickRate = 0, NetNetServerMaxTickRate = 0;
    FLOAT DemoLanServerMaxTickRate = 0, DemoNetServerMaxTickRate = 0;
    INT   CurrentNetSpeed = 0, CurrentVoiceBandwidth = 0;
    FLOAT MoveRepSize = 1, MaxClientFrameRate = 90;
};

// What the level's drivers tell for the frame-rate limit.
FNetTickRates NetTickRates(ULevel* Level);
// The connection of a client level to its server, or null.
UNetConnection* LevelServerConnection(ULevel* Level);
// Closes the control channel of the level's server connection and flushes it.
void CloseLevelServerLink(ULevel* Level);
// Drops the level's net and demo drivers.
void DeleteLevelNetDrivers(ULevel* Level);
// The level takes the pending level's drivers and becomes a client.
void TakePendingDrivers(ULevel* Level, UPendingLevel* Pending);
// The level plays a demo back.
UBOOL IsDemoPlayback(ULevel* Level);

// Starts recording into the URL's map; 0 with Error set on failure.
UBOOL StartDemoRecording(ULevel* Level, const FURL& URL, FString& Error);
// Makes the game engine's pending level a playback of the URL's map (a
// pending level it had is cancelled first); 0 with Error set on failure.
UBOOL StartDemoPlayback(ULevel* Level, const FURL& URL, FString& Error);
