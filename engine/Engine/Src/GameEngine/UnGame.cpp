/*=============================================================================
    UnGame.cpp: the game engine's start-up and shut-down: the engine's parts
    in their fixed order, the entry level, the start URL, the four
    split-screen viewports, and the first browse.
=============================================================================*/
#include "GameEnginePrivate.h"
#include "PhysicsKitEntry.h"
#include "Client.h"
#include "Input.h"
#include "Interaction.h"
#include "RenderDevice.h"
#include "UnEngine.h"
#include "UnGame.h"
#include "Viewport.h"
#include "Level.h"
#include "ProjectorClasses.h"
#include "SaveGameDevice.h"

INT GameEngineIsInitialized = 0;
INT GOverrideMainMenu = 0;

IMPLEMENT_CLASS(UGameEngine)

/*-----------------------------------------------------------------------------
    Construction.
-----------------------------------------------------------------------------*/

UGameEngine::UGameEngine()
    : LastURL("")
{
    PendingRecordMovie = "";
    DynStreamCurTime = -1.0f;
    DisplayShadow = 1;
    // Whether checkpoints may be taken and whether there is sound are
    // settings of the class, read from its section of the system ini as its
    // config properties are; the native class reflects none of its flag
    // bits, so they are read here.
    UBOOL bAllow = 0;
    if (GConfig && GetClass() && GConfig->GetBool(GetClass()->GetPathName(), "bAllowCheckpoint", bAllow))
        bAllowCheckpoint = bAllow ? 1 : 0;
    UBOOL bSound = 0;
    if (GConfig && GetClass() && GConfig->GetBool(GetClass()->GetPathName(), "UseSound", bSound))
        UseSound = bSound ? 1 : 0;
}

/*-----------------------------------------------------------------------------
    Init.
-----------------------------------------------------------------------------*/

// A part of the engine of the class the ini names, in the transient package.
template<class T> static T* NewPartFromIni(const TCHAR* IniName, DWORD LoadFlags)
{
    UClass* const Class = UObject::StaticLoadClass(T::StaticClass(), nullptr, IniName, nullptr, LoadFlags, nullptr);
    return Class ? ConstructObject<T>(Class) : nullptr;
}

void UGameEngine::Init()
{
    InitParts();
    InitPlay(ParseStartURL(appCmdLine()));
}

void UGameEngine::Init(const FStartURL& Start)
{
    InitParts();
    InitPlay(Start);
}

// Everything but the start map: physics, the shared parts, the client's
// parts, the user interface, shadow textures, audio and the entry level.
void UGameEngine::InitParts()
{
    KInitGameNovodex();
    Streaming::FStreamManager::S_vCreate(&GSLinker);

    UEngine::Init();
    GLevel = nullptr;
    appCleanFileCache();
    if (GIsClient)
        CreateClientParts();
    UserInterface = InitUserInterface();

    ShadowTextures = (UObject**)appMalloc(SHADOW_TEXTURES * sizeof(UObject*), "ShadowTextures table");
    for (INT i = 0; i < SHADOW_TEXTURES; i++)
        ShadowTextures[i] = UObject::StaticConstructObject(UShadowBitmapMaterial::StaticClass(),
                                                           UObject::GetTransientPackage(), NAME_None, 0, nullptr,
                                                           GError, nullptr);
    PendingBrowse = 0;

    InitAudio();
    if (Audio)
    {
        if (ParseParam(appCmdLine(), "auto"))
            Audio->EnableSoundLog(0);
        Audio->SetViewport(nullptr);
    }
    if (Client)
        LoadEntryLevel();
}

void UGameEngine::InitPlay(const FStartURL& Start)
{
    if (Client)
        CreateViewportsAndConsole();
    BrowseToStartURL(Start);
    if (Client)
        StartPlay(Start.URL);
    GameEngineIsInitialized = 1;
}

// The viewport manager, the render device and the save-game device.
void UGameEngine::CreateClientParts()
{
    Client = NewPartFromIni<UClient>("ini:Engine.Engine.ViewportManager", LoadFlags_Fatal);
    if (Client)
        Client->Init(this);
    GRenDev = NewPartFromIni<URenderDevice>("ini:Engine.Engine.RenderDevice", LoadFlags_Fatal);
    if (GRenDev)
        GRenDev->Init();
    SaveGameDevice = NewPartFromIni<USaveGameDevice>("ini:Engine.Engine.SaveGameDevice", LoadFlags_None);
    if (SaveGameDevice)
        SaveGameDevice->Init(this);
}

// The entry level is loaded once and stays; its display lists live in the alternate memory.
void UGameEngine::LoadEntryLevel()
{
    FString Error;
    if (!LoadMap(FURL("Entry"), nullptr, nullptr, Error))
        GError->Logf("%s", *LocalizeErrorFill("FailedBrowse", "Engine", { "Entry", *Error }));
    if (GEngineHooks.UseAltAddressForDisplayList)
        GEngineHooks.UseAltAddressForDisplayList();
    GLevel->BuildRenderData();
    if (GEngineHooks.UseStdAddressForDisplayList)
        GEngineHooks.UseStdAddressForDisplayList();
    Exchange(GLevel, GEntry);
}

// The player's stored options travel with the start map.
UGameEngine::FStartURL UGameEngine::ParseStartURL(const TCHAR* CmdLine)
{
    FStartURL Start;
    Start.Defaults.LoadURLConfig("DefaultPlayer", "User");
    TCHAR Parm[4096];
    memset(Parm, 0, sizeof(Parm));
    const TCHAR* Tmp = CmdLine;
    UBOOL bFound = ParseToken(Tmp, Parm, ARRAY_COUNT(Parm), 0);
    if (bFound && appStricmp(Parm, "SERVER") == 0)
        bFound = ParseToken(Tmp, Parm, ARRAY_COUNT(Parm), 0);
    if (!bFound || Parm[0] == '-')
        appStrncpy(Parm, *FURL::DefaultLocalMap, ARRAY_COUNT(Parm));
    Start.Word = Parm;
    Start.URL = FURL(&Start.Defaults, Parm, TRAVEL_Partial);
    if (!Start.URL.Valid)
        GError->Logf("%s", *LocalizeErrorFill("InvalidUrl", "Engine", { *FURL::HidePasswords(Parm) }));
    return Start;
}

UInteractionMaster* UGameEngine::CreateInteractionMaster()
{
    return NewPartFromIni<UInteractionMaster>("engine.InteractionMaster", LoadFlags_Fatal);
}

void UGameEngine::CreateViewportsAndConsole()
{
    UInput::StaticInitInput();
    UInteractionMaster* const Master = CreateInteractionMaster();
    Client->InteractionMaster = Master;
    if (Master)
    {
        Master->Client = Client;
        Master->DisplayCopyright();
    }
    UViewport* const Viewport = Client->NewViewport(NAME_None);
    if (!Viewport || !Master)
    {
        GError->Logf("Error creating the first viewport");
        return;
    }

    UInteraction* const Console = Master->eventAddInteraction("ini:Engine.Engine.Console", nullptr);
    if (!Console)
        GError->Logf("Error creating console! Please check the Console line of the [Engine.Engine] section of the Talvik.ini file.");
    Master->Console = Console;
    Console->ViewportOwner = Viewport;
    Viewport->Console = Console;
    Master->eventAddInteraction("ini:Engine.Engine.StreamPlayer", Viewport);
    if (UConsole* const TheConsole = Cast<UConsole>(Console))
        TheConsole->eventViewportInitialized();

    TCHAR MenuClass[1024];
    if (Parse(appCmdLine(), "-MainMenu=", MenuClass, ARRAY_COUNT(MenuClass)))
    {
        GOverrideMainMenu = 1;
        MainMenuClass = MenuClass;
    }

    Viewport->fPosX = Viewport->fPosY = 0.0f;
    Viewport->fRatioX = Viewport->fRatioY = 0.5f;
    Viewport->UpdateSizeAndOffset(Viewport->SizeX, Viewport->SizeY);
    CreateNewViewport(Viewport, 2, 0.5f, 0.5f, 0.5f, 0.5f);
    CreateNewViewport(Viewport, 3, 0.0f, 0.5f, 0.5f, 0.5f);
    CreateNewViewport(Viewport, 4, 0.5f, 0.0f, 0.5f, 0.5f);
    if (Viewport->Input)
        Viewport->Input->Init(Viewport);
    Viewport->OpenWindow(0, 0, -1, -1, -1, -1);
    if (GEngineHooks.FirstViewportMade)
        GEngineHooks.FirstViewportMade();
}

// A pending network connection answers with an empty error: then the
// network browse map, unless that was the start already.
void UGameEngine::BrowseToStartURL(const FStartURL& Start)
{
    FString Error;
    UBOOL bOk = Browse(Start.URL, nullptr, Error);
    if (!bOk && Error.Len() == 0 && appStricmp(*Start.Word, *FURL::DefaultNetBrowseMap) != 0)
        bOk = Browse(FURL(&Start.Defaults, *FURL::DefaultNetBrowseMap, TRAVEL_Partial), nullptr, Error);
    if (!bOk)
        GError->Logf("%s", *LocalizeErrorFill("FailedBrowse", "Engine", { *FURL::HidePasswords(*Start.Word), *Error }));
}

void UGameEngine::StartPlay(const FURL& StartURL)
{
    UViewport* const First = Client->Viewports.Num() ? Client->Viewports(0) : nullptr;
    URenderDevice* const Device = First ? First->RenDev : nullptr;
    const INT Detail = Device && Device->SuperHighDetailActors ? DM_SuperHigh : (Device && Device->HighDetailActors ? DM_High : DM_Low);
    if (GLevel)
        GLevel->DetailChange(Detail);
    if (GEngineHooks.ActiveViewports)
        GEngineHooks.ActiveViewports(Client, GLevel, StartURL);
    if (GLevel)
        GLevel->vPostLoadAnimSets();

    if (Audio)
    {
        if (ParseParam(appCmdLine(), "auto"))
            Audio->EnableSoundLog(0);
        Audio->SetViewport(First);
        if (Client->Viewports.Num() > 1)
        {
            Audio->ResetMicros();
            for (INT i = 0; i < Client->Viewports.Num(); i++)
                Audio->SetViewport(Client->Viewports(i), i);
        }
        Audio->SetViewportNb(Client->Viewports.Num());
        Audio->LoadMap(StartURL.Map, GLevel);
    }
    if (GIsClient && GLevel)
        GLevel->SetGrammar();
    GLinearLoadSwitcher->SwitchToTuffa();
    if (UserInterface)
        UserInterface->Load(StartURL.Map, StartURL.OptionString());
    GLinearLoadSwitcher->SwitchToNaught();
}

void UGameEngine::CreateNewViewport(UViewport* Template, TCHAR NewViewportID, FLOAT PosX, FLOAT PosY, FLOAT RatioX,
                                    FLOAT RatioY)
{
    if (!Client)
        return;
    const INT FullX = (INT)((FLOAT)Template->SizeX / Template->fRatioX);
    const INT FullY = (INT)((FLOAT)Template->SizeY / Template->fRatioY);
    UViewport* const Viewport = Client->NewViewport(NAME_None);
    if (!Viewport)
        return;
    Viewport->InitInput(NewViewportID);
    UInteractionMaster* const Master = Client->InteractionMaster;
    if (Master && Master->GlobalInteractions.Num())
        Viewport->Console = Master->GlobalInteractions(0);
    if (Viewport->Input)
        Viewport->Input->Init(Viewport);
    Viewport->CopyViewport(Template);
    Viewport->fPosX = PosX;
    Viewport->fPosY = PosY;
    Viewport->fRatioX = RatioX;
    Viewport->fRatioY = RatioY;
    Viewport->UpdateSizeAndOffset(FullX, FullY);
}

// The levels and the shadow textures stay while the engine holds them.
void UGameEngine::Serialize(FArchive& Ar)
{
    Super::Serialize(Ar);
    Ar << *(UObject**)&GLevel << *(UObject**)&GEntry << *(UObject**)&GPendingLevel;
    for (INT i = 0; i < SHADOW_TEXTURES && ShadowTextures; i++)
        Ar << ShadowTextures[i];
    // The save-game device this engine made lives as long as it does: the
    // engine base does not report it, and the collector would free it while
    // every frame still ticks it.
    Ar << *(UObject**)&SaveGameDevice;
}

/*-----------------------------------------------------------------------------
    Shut-down.
-----------------------------------------------------------------------------*/

void UGameEngine::Destroy()
{
    Streaming::FStreamManager::S_vDestroy();
    if (GPendingLevel)
        CancelPending();
    GLevel = nullptr;
    KTermGameNovodex();
    appFree(ShadowTextures);
    ShadowTextures = nullptr;
    Super::Destroy();
}
