/*=============================================================================
    NetServices.h: what the rest of the engine asks of the network layer
    and the demo drivers: pending levels, a level's drivers and server
    link, listening, and demo recording and playback.

    The network subsystem answers through GNetServices. Until it is built,
    the default (Src/Net) connects nowhere, records and plays no demo, and
    lets a level that listens play without connections at its driver's
    tick rates; ListNetEmptySlots names what is still a default.
=============================================================================*/
#pragma once

#include "Core.h"

class FURL;
class ULevel;
class UNetDriver;
class UPackageMap;
class UPendingLevel;
class UEngine;

// A level's connection to a server: its URL, its speed, the driver's rate
// limit, and the control channel that takes text lines.
struct FServerLink
{
    FURL*          URL = nullptr;
    INT*           CurrentNetSpeed = nullptr;
    INT            MaxClientRate = 0;
    FOutputDevice* Control = nullptr;
};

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

class FNetServices
{
public:
    virtual ~FNetServices() {}

    // Pending levels (a network or demo connection being made). The default
    // makes none, so a network address never connects.
    virtual UPendingLevel* NewNetPendingLevel(UEngine* Engine, const FURL& URL);
    virtual UBOOL HasNetDriver(UPendingLevel* Pending);
    virtual void Tick(UPendingLevel* Pending, FLOAT DeltaSeconds);
    virtual FString Error(UPendingLevel* Pending);
    // It succeeded, needs no more files and has not sent its join yet.
    virtual UBOOL ReadyToLoad(UPendingLevel* Pending);
    virtual FURL* URL(UPendingLevel* Pending);
    virtual UBOOL IsLonePlayer(UPendingLevel* Pending);
    virtual void SendJoin(UPendingLevel* Pending);
    // The new level owns the drivers now.
    virtual void DetachDrivers(UPendingLevel* Pending);
    virtual UBOOL TrySkipFile(UPendingLevel* Pending);
    virtual void Delete(UPendingLevel* Pending);
    // Closes channel 0 of the server connection, when there is one, and flushes the connection.
    virtual void CloseControlChannel(UPendingLevel* Pending);
    // The net driver's master package map (what a server offers), or null.
    virtual UPackageMap* MasterMap(UNetDriver* NetDriver);
    // The map loading's part: the pending level's package map (the server
    // connection's), the HAVE lines of the packages whose generations
    // differ, and the new level taking the pending level's drivers.
    virtual UPackageMap* PendingPackageMap(UPendingLevel* Pending);
    virtual void SendHaveLines(UPendingLevel* Pending);
    virtual void TakePendingDrivers(ULevel* Level, UPendingLevel* Pending);
    // A pending level connecting to a demo.
    virtual UBOOL IsDemoPlayPendingLevel(UPendingLevel* Pending);

    // A level's drivers. 0 without a net driver or without a server connection.
    virtual UBOOL ServerLink(ULevel* Level, FServerLink& Link);
    // What the network layer tells about a level for the frame-rate limit.
    virtual FNetTickRates NetTickRates(ULevel* Level);
    // Opens the level for incoming connections; 0 with Error set on failure.
    virtual UBOOL Listen(ULevel* Level, FString& Error);
    // Drops the level's net and demo drivers.
    virtual void DeleteDrivers(ULevel* Level);
    // Closes the control channel of the level's server connection and flushes it.
    virtual void CloseNetLinks(ULevel* Level);
    // The level plays a demo back.
    virtual UBOOL IsDemoPlayback(ULevel* Level);

    // The demo drivers: start recording into the URL's map, or make a
    // playback pending level for it; 0 with Error set (or empty) on failure.
    virtual UBOOL StartDemoRecording(ULevel* Level, const FURL& URL, FString& Error);
    virtual UBOOL StartDemoPlayback(ULevel* Level, const FURL& URL, FString& Error);
    // The clock of a demo name's placeholders: the system time.
    virtual void DemoSystemTime(INT& Year, INT& Month, INT& DayOfWeek, INT& Day, INT& Hour, INT& Min, INT& Sec,
                                INT& MSec);

private:
    ULevel* Listening = nullptr;     // the level that listens without a driver
};

extern FNetServices* GNetServices;

// Appends the net room's places that are still defaults.
void ListNetEmptySlots(TArray<FString>& Names);
