/*=============================================================================
    DemoFiles.h: the real demo driver for a level test: its classes
    registered, every file in memory, and an ini of the test's own (when
    the world has none) that names the demo driver, with the spectator class
    of a server demo set.

    A fixture calls Install in SetUp, after the level world is up, and
    Remove in TearDown once the demo objects are gone.
=============================================================================*/
#pragma once

#include "DemoRecDriver.h"
#include "MemoryFileManager.h"
#include "OwnIniScope.h"

struct FDemoFiles
{
    FOwnIniScope       Ini;
    FMemoryFileManager Files;
    FFileManager*      SavedFiles = nullptr;

    void Install(const char* SpectatorClass)
    {
        UDemoRecDriver::StaticClass();
        UDemoRecConnection::StaticClass();
        UDemoPlayPendingLevel::StaticClass();
        UControlChannel::StaticClass();
        UActorChannel::StaticClass();
        SavedFiles = GFileManager;
        GFileManager = &Files;
        Ini.Own();
        GConfig->SetString("Engine.Engine", "DemoRecordingDevice", "Engine.DemoRecDriver");
        ((UDemoRecDriver*)UDemoRecDriver::StaticClass()->GetDefaultObject())->DemoSpectatorClass = SpectatorClass;
    }
    void Remove()
    {
        GFileManager = SavedFiles;
        Ini.Drop();
    }
};
