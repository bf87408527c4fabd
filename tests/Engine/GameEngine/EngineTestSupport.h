/*=============================================================================
    EngineTestSupport.h: a small engine world for the engine object's tests.

    FEngineWorld, made inside a fresh process, installs a host folder with a
    system and a user ini as GFileManager and GConfig, starts the object
    system, registers the engine classes and the recording stand-ins below,
    and marks the program a client. Stand-ins write what is done to them into
    one shared call log (GCalls), so a test can compare the order of calls.
=============================================================================*/
#pragma once

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Engine.h"
#include "ErrorTrap.h"
#include "FreshProcess.h"
#include "HostFileManager.h"

// One line per call of a stand-in, in call order.
inline std::vector<std::string>& GCalls()
{
    static std::vector<std::string> Calls;
    return Calls;
}
inline void LogCall(const std::string& Text) { GCalls().push_back(Text); }

// The URL defaults the tests assume; the extensions are the shipped ones.
inline const char* TestUrlSection()
{
    return "[URL]\r\nProtocol=game\r\nProtocolDescription=Game protocol\r\nName=Player\r\nMap=Entry.qnr\r\n"
           "LocalMap=Start.qnr\r\nNetBrowseMap=NetStart.qnr\r\nHost=\r\nPortal=\r\nMapExt=qnr\r\nSaveExt=qsa\r\n"
           "Port=7777\r\n";
}

class URecordingAudio : public UAudioSubsystem
{
    DECLARE_CLASS(URecordingAudio, UAudioSubsystem, 0, Engine)
    URecordingAudio() {}
    static inline UBOOL InitResult = 1;
    static inline INT Live = 0;

    UBOOL Init() override { LogCall("Audio.Init"); Live++; return InitResult; }
    void Destroy() override { LogCall("Audio.Destroy"); Live--; Super::Destroy(); }
    void SetViewport(UViewport* InViewport) override { LogCall("Audio.SetViewport"); Viewport = InViewport; }
    UViewport* GetViewport() override { return Viewport; }
    UViewport* Viewport = nullptr;
};

class URecordingUI : public UUserInterfaceSubsystem
{
    DECLARE_CLASS(URecordingUI, UUserInterfaceSubsystem, 0, Engine)
    URecordingUI() {}
    static inline UBOOL InitResult = 1;

    UBOOL Init() override { LogCall("UI.Init"); return InitResult; }
    void SetUGameEngine(UEngine* InEngine) override { LogCall("UI.SetUGameEngine"); Engine = InEngine; }
    UEngine* Engine = nullptr;
};

// The engine base alone, as a concrete class.
class UTestEngine : public UEngine
{
    DECLARE_CLASS(UTestEngine, UEngine, 0, Engine)
    UTestEngine() {}
};

class URecordingClient : public UClient
{
    DECLARE_CLASS(URecordingClient, UClient, 0, Engine)
    URecordingClient() {}
    void Flush(INT AllowPrecache) override { LogCall("Client.Flush " + std::to_string(AllowPrecache)); }
    void UpdateGamma() override { LogCall("Client.UpdateGamma"); }
    void RestoreGamma() override { LogCall("Client.RestoreGamma"); }
};

// The engine-wide ini the tests start from; Extra is appended to it.
class FEngineWorld
{
public:
    FHostFileManager Disk;

    explicit FEngineWorld(const std::string& ExtraSystemIni = "", const std::string& UserIni = "")
    {
        Disk.Put("Test.ini", std::string(TestUrlSection())
                 + "[Engine.Engine]\r\nCacheSizeMegs=3\r\nAudioDevice=Engine.RecordingAudio\r\nUserInterface=Engine.RecordingUI\r\n"
                 + ExtraSystemIni);
        Disk.Put("TestUser.ini", UserIni);
        GFileManager = &Disk;
        Config = (FConfigCacheIni*)FConfigCacheIni::Factory();
        Config->Init("Test.ini", "TestUser.ini", 0);
        GConfig = Config;
        appStrncpy(GIni, "Test.ini", ARRAY_COUNT(GIni));
        appStrncpy(GUserIni, "TestUser.ini", ARRAY_COUNT(GUserIni));
        GIsClient = 1;
        GCmdLine[0] = 0;
        StartObjectSystem();
        RegisterGameEngineClasses();
        URecordingAudio::StaticClass();
        URecordingUI::StaticClass();
        UTestEngine::StaticClass();
        URecordingClient::StaticClass();
        GCalls().clear();
    }

    template<class T> static T* New(UClass* Class = T::StaticClass())
    {
        return ConstructObject<T>(Class);
    }

private:
    FConfigCacheIni* Config = nullptr;
};
