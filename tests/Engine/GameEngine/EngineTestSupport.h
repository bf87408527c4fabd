/*=============================================================================
    EngineTestSupport.h: a small engine world for the engine object's tests.

    FEngineWorld, made inside a fresh process, installs a host folder with a
    system and a user ini as GFileManager and GConfig, starts the object
    system, registers the engine classes and the recording stand-ins below
    (and the recording render device of RecordingRender.h), and marks the
    program a client. Stand-ins write what is done to them into
    one shared call log (GCalls), so a test can compare the order of calls.
=============================================================================*/
#pragma once

#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>

#include "Engine.h"
#include "ErrorTrap.h"
#include "FreshProcess.h"
#include "HostFileManager.h"
#include "NativeEvents.h"
#include "RecordingRender.h"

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
    void SetViewport(UViewport* InViewport) override
    {
        LogCall(InViewport ? "Audio.SetViewport" : "Audio.SetViewport none");
        Viewport = InViewport;
    }
    void SetViewport(UViewport* InViewport, INT Index) override { LogCall("Audio.SetViewport " + std::to_string(Index)); }
    void EnableSoundLog(INT bEnable) override { LogCall("Audio.EnableSoundLog"); }
    void ResetMicros() override { LogCall("Audio.ResetMicros"); }
    void SetViewportNb(INT Count) override { LogCall("Audio.SetViewportNb " + std::to_string(Count)); }
    void LoadMap(const FString& MapName, ULevel* Level) override { LogCall(std::string("Audio.LoadMap ") + *MapName); }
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
    void Tick(FLOAT Milliseconds) override { LogCall("UI.Tick " + std::to_string((INT)Milliseconds)); }
    UBOOL ProcessInput(UViewport*, EInputKey Key, EInputAction Action, FLOAT, FVector) override
    {
        LogCall("UI.ProcessInput " + std::to_string((INT)Key) + " " + std::to_string((INT)Action));
        return 1;
    }
    void StartDialogBox(INT Type, INT Extra) override { LogCall("UI.StartDialogBox " + std::to_string(Type) + " " + std::to_string(Extra)); }
    void TravelFailed(const FString& Map) override { LogCall(std::string("UI.TravelFailed ") + *Map); }
    void DisplayCheckPoint(INT Viewport) override { LogCall("UI.DisplayCheckPoint"); }
    void Load(const FString& MapName, const FString& Options) override
    {
        LogCall(std::string("UI.Load ") + *MapName + " " + *Options);
    }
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
    static inline UBOOL bRecordGamma = 1;
    void Init(UEngine* InEngine) override { LogCall("Client.Init"); UClient::Init(InEngine); }
    void Flush(INT AllowPrecache) override { LogCall("Client.Flush " + std::to_string(AllowPrecache)); }
    void UpdateGamma() override
    {
        if (bRecordGamma)
            LogCall("Client.UpdateGamma");
        else
            UClient::UpdateGamma();
    }
    void RestoreGamma() override { LogCall("Client.RestoreGamma"); }
    void AttribPadToViewport() override { LogCall("Client.AttribPadToViewport"); }
    void Tick() override { LogCall("Client.Tick"); }
    UViewport* NewViewport(const FName Name) override;
};

// A viewport of the recording client: its window operations log.
class URecordingViewport : public UViewport
{
    DECLARE_CLASS(URecordingViewport, UViewport, 0, Engine)
    URecordingViewport() {}
    std::string Tag() const { return "VP"; }
    void CopyViewport(UViewport* Source) override { LogCall(Tag() + ".CopyViewport"); SizeX = Source->SizeX; SizeY = Source->SizeY; }
    void UnRegisterWindow() override { LogCall(Tag() + ".UnRegisterWindow"); }
    void UpdateSizeAndOffset(INT FullX, INT FullY) override
    {
        LogCall(Tag() + ".UpdateSizeAndOffset " + std::to_string(FullX) + "x" + std::to_string(FullY));
    }
    void UpdateInput(UBOOL Reset, FLOAT DeltaSeconds) override { LogCall("Viewport.UpdateInput"); }
    void OpenWindow(PTRINT Parent, UBOOL Temporary, INT NewX, INT NewY, INT OpenX, INT OpenY) override
    {
        LogCall("Viewport.OpenWindow");
    }
    void MovieEncodeStart(FString Filename, FLOAT Quality, INT Width, INT Height) override
    {
        LogCall(std::string("MovieEncodeStart ") + *Filename);
    }
};

class URecordingSaveGameDevice : public USaveGameDevice
{
    DECLARE_CLASS(URecordingSaveGameDevice, USaveGameDevice, 0, Engine)
    URecordingSaveGameDevice() {}
    void Init(UEngine* InEngine) override { LogCall("SaveGameDevice.Init"); }
    void Tick(FLOAT DeltaTime) override { LogCall("SaveGameDevice.Tick"); }
    INT Mode = 0;
    static inline UBOOL WriteResult = 1;
    INT GetMode() override { return Mode; }
    void SetMode(INT NewMode) override { LogCall("SaveGameDevice.SetMode " + std::to_string(NewMode)); Mode = NewMode; }
    void SaveAtTransition(const FString& MapName, const FString& Reason) override
    {
        LogCall(std::string("SaveGameDevice.SaveAtTransition ") + *MapName);
    }
    UBOOL WriteToSaveSlot() override { LogCall("SaveGameDevice.WriteToSaveSlot"); return WriteResult; }
    UBOOL WriteUserConfig(INT Flags) override { LogCall("SaveGameDevice.WriteUserConfig"); return 1; }
    INT GetLastError() override { return -9; }
};

class URecordingInput : public UInput
{
    DECLARE_CLASS(URecordingInput, UInput, 0, Engine)
    URecordingInput() {}
    void Init(UViewport* InViewport) override { LogCall(std::string("Input.Init ") + GetName()); UInput::Init(InViewport); }
    void ReadInput(FLOAT DeltaSeconds, FOutputDevice& Ar) override { LogCall("Input.ReadInput"); }
};

class URecordingConsole : public UConsole
{
    DECLARE_CLASS(URecordingConsole, UConsole, 0, Engine)
    URecordingConsole() {}
    void eventViewportInitialized() override { LogCall("Console.ViewportInitialized"); }
};

// Answers AddInteraction as the script would: the console becomes the first global interaction.
class URecordingMaster : public UInteractionMaster
{
    DECLARE_CLASS(URecordingMaster, UInteractionMaster, 0, Engine)
    URecordingMaster() {}
    static inline UBOOL bMakeConsole = 1;
    UInteraction* eventAddInteraction(const FString& Name, UPlayer* AttachTo) override
    {
        LogCall(std::string("Master.AddInteraction ") + *Name + (AttachTo ? " player" : " global"));
        if (!bMakeConsole || AttachTo)
            return nullptr;
        UInteraction* const Console = ConstructObject<URecordingConsole>(URecordingConsole::StaticClass());
        GlobalInteractions.AddItem(Console);
        return Console;
    }
    void DisplayCopyright() override { LogCall("Master.DisplayCopyright"); }
};

// A host file writer that can go back, as the package saver does to rewrite its summary.
class FSeekingFileWriter : public FHostFileArchive
{
public:
    explicit FSeekingFileWriter(FILE* InFile) : FHostFileArchive(InFile) { ArIsSaving = ArIsPersistent = 1; }
    void Serialize(void* V, INT Length) override
    {
        if (ArIsError || Length < 0 || std::fwrite(V, 1, (size_t)Length, File) != (size_t)Length)
        {
            ArIsError = 1;
            return;
        }
        Pos += Length;
        End = Pos > End ? Pos : End;
    }
    void Seek(INT InPos) override
    {
        if (InPos < 0 || InPos > End || std::fseek(File, InPos, SEEK_SET) != 0)
            ArIsError = 1;
        else
            Pos = InPos;
    }
    INT Tell() override { return Pos; }
    INT TotalSize() override { return End; }

private:
    INT Pos = 0;
    INT End = 0;
};

// The host folder, with writers that seek and copies that really copy (hub and save files).
class FEngineDisk : public FHostFileManager
{
public:
    FArchive* CreateFileWriter(const char* Filename, DWORD WriteFlags, FOutputDevice* Error) override
    {
        if (WriteFlags != 0)
            return FHostFileManager::CreateFileWriter(Filename, WriteFlags, Error);
        FILE* const F = std::fopen(HostPath(Filename).c_str(), "wb");
        return F ? new FSeekingFileWriter(F) : nullptr;
    }
    DWORD Copy(const char* Dest, const char* Src, INT Replace, INT, INT, DWORD, FCopyProgress*) override
    {
        if (!Exists(Src) || (!Replace && Exists(Dest)))
            return 0;
        Put(Dest, Get(Src));
        return 1;
    }
};

// The engine-wide ini the tests start from; Extra is appended to it.
class FEngineWorld
{
public:
    FEngineDisk Disk;

    explicit FEngineWorld(const std::string& ExtraSystemIni = "", const std::string& UserIni = "")
    {
        Disk.Put("Test.ini", std::string(TestUrlSection())
                 + "[Engine.Engine]\r\nCacheSizeMegs=3\r\nAudioDevice=Engine.RecordingAudio\r\nUserInterface=Engine.RecordingUI\r\n"
                 "ViewportManager=Engine.RecordingClient\r\nRenderDevice=Engine.RecordingRenderDevice\r\n"
                 "SaveGameDevice=Engine.RecordingSaveGameDevice\r\nInput=Engine.RecordingInput\r\n"
                 "Console=Engine.RecordingConsole\r\n"
                 + ExtraSystemIni);
        Disk.Put("TestUser.ini", UserIni);
        GFileManager = &Disk;
        URecordingRenderDevice::Sink = LogCall;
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
        MakeInputKeyEnum();
        URecordingClient::StaticClass();
        URecordingViewport::StaticClass();
        URecordingRenderDevice::StaticClass();
        URecordingSaveGameDevice::StaticClass();
        URecordingInput::StaticClass();
        URecordingConsole::StaticClass();
        URecordingMaster::StaticClass();
        GCalls().clear();
    }

    // The key enumeration that the script class Interactions declares.
    static void MakeInputKeyEnum()
    {
        UEnum* const Keys = new(UInteractions::StaticClass(), "EInputKey") UEnum(nullptr);
#define INPUT_KEY(Name, Value) Keys->Names.AddItem(FName(#Name, FNAME_Add));
#include "InputKeys.inl"
#undef INPUT_KEY
    }

    template<class T> static T* New(UClass* Class = T::StaticClass())
    {
        return ConstructObject<T>(Class);
    }

private:
    FConfigCacheIni* Config = nullptr;
};

// A player controller whose script events (ClientMessage, PlayerCalcView)
// reach OnEvent with their name and parameter record; a test may write the
// record's out parameters there.
class ARecordingController : public APlayerController
{
    DECLARE_CLASS(ARecordingController, APlayerController, 0, Engine)
    ARecordingController() {}
    static inline std::function<void(ARecordingController*, const std::string&, void*)> OnEvent;
    void ProcessEvent(UFunction* Function, void* Parms, void* Result) override
    {
        if (OnEvent)
            OnEvent(this, Function->GetName(), Parms);
    }
};

// The parameter record of PlayerCalcView.
struct FCalcViewParms
{
    AActor*  ViewActor;
    FVector  CameraLocation;
    FRotator CameraRotation;
};

// Real levels for the engine's tests: a level of LevelClass named "MyLevel"
// in a new package of that name, public and kept through collection as a
// loaded map's, with its level info in slot 0. NewTestLevel places the info
// and actors as a map holds them (not spawned: nothing runs for them);
// FEngineLevel spawns its level info, as a level brought up for play has it.
inline ULevel* NewTestLevelObject(const char* PackageName, UClass* LevelClass)
{
    UPackage* const Package = UObject::CreatePackage(nullptr, PackageName);
    return (ULevel*)UObject::StaticConstructObject(LevelClass, Package, FName("MyLevel", FNAME_Add),
                                                   ObjectFlags_Public | ObjectFlags_Standalone, nullptr, GError);
}

inline AActor* PlaceTestActor(ULevel* Level, UClass* Class, const char* Name = nullptr)
{
    AActor* const Actor = ConstructObject<AActor>(Class, Level->GetOuter(), Name ? FName(Name, FNAME_Add) : NAME_None,
                                                  ObjectFlags_Transactional);
    ALevelInfo* const Info = Level->Actors.Num() ? Level->GetLevelInfo() : (ALevelInfo*)Actor;
    Actor->XLevel = Level;
    Actor->Level = Info;
    Actor->Region.Zone = Info;
    Level->Actors.AddItem(Actor);
    return Actor;
}

inline ULevel* NewTestLevel(const char* PackageName, UClass* LevelClass = ULevel::StaticClass(),
                            const char* InfoName = nullptr)
{
    RegisterEngineNames();
    ULevel* const Level = NewTestLevelObject(PackageName, LevelClass);
    PlaceTestActor(Level, ALevelInfo::StaticClass(), InfoName);
    return Level;
}

// The level for the tests that reach levels, actors and controllers. The
// first one registers the engine classes and names (which script events go
// by) and readies the engine's memory stack; a second world of the same
// process keeps the names registered then.
struct FEngineLevel
{
    ULevel* Level = nullptr;

    explicit FEngineLevel(const char* MapName = "EngineTestMap", UClass* LevelClass = nullptr)
    {
        static bool bClassesReady = false;
        if (!bClassesReady)
        {
            RegisterEngineClasses();
            RegisterEngineNames();
            GEngineMem.Init(65536);
            UClass* const Controller = ARecordingController::StaticClass();
            AddNativeEvent(Controller, "ClientMessage", nullptr, (INT)(sizeof(FString) + sizeof(FName)));
            AddNativeEvent(Controller, "PlayerCalcView", nullptr, (INT)sizeof(FCalcViewParms));
            HashNativeEvents(Controller);
            ARecordingController::OnEvent = nullptr;
            bClassesReady = true;
        }
        // A second level of the same name gets a package of its own.
        static INT Made = 0;
        const FString Name = Made++ ? FString::Printf("%s%i", MapName, Made) : FString(MapName);
        Level = NewTestLevelObject(*Name, LevelClass ? LevelClass : ULevel::StaticClass());
        Level->SpawnActor(ALevelInfo::StaticClass());
    }
    ALevelInfo* Info() const { return Level->GetLevelInfo(); }
    // An actor at a place, spawned without placement checks.
    template<class T = AActor> T* Spawn(UClass* Class = T::StaticClass(), FVector At = FVector(0, 0, 0))
    {
        return (T*)Level->SpawnActor(Class, NAME_None, At, FRotator(0, 0, 0), nullptr, 1);
    }
};
