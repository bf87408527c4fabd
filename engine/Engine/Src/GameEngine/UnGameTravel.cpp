/*=============================================================================
    UnGameTravel.cpp: browsing: what a travel URL means (a link file, a
    return to the entry level, a hub pop, a restart, a saved game, a local
    map, a network address or an outside address), the loading screen around
    it, and the notice to the interactions that the level changes.
=============================================================================*/
#include "GameEnginePrivate.h"
#include "DemoRecDriver.h"

#include <initializer_list>
#include "BspDrawLists.h"
#include "TextureClasses.h"
#include "GameStateClasses.h"
#include "Interaction.h"
#include "Level.h"
#include "UnEngine.h"
#include "Viewport.h"
#include "EngineSeams.h"
#include "UnGame.h"
#include "PendingLevel.h"

// The loading screen for the duration of one browse; only once start-up has finished.
class LogoProcess
{
public:
    TCHAR szName[256];

    LogoProcess(const TCHAR* MapName, UEngine* Engine)
    {
        szName[0] = 0;
        if (!GameEngineIsInitialized)
            return;
        INT Mode = 0;
        if (appStricmp(MapName, "Index.qnr") == 0)
            Mode = 1;
        else if (appStricmp(MapName, "LoadCheckpoint") == 0)
            Mode = 2;
        else
            appStrncpy(szName, MapName, ARRAY_COUNT(szName));
        if (GEngineHooks.InitLogoProcess)
            GEngineHooks.InitLogoProcess(Mode, szName, Engine);
    }
    ~LogoProcess()
    {
        if (GameEngineIsInitialized && GEngineHooks.StopLogoProcess)
            GEngineHooks.StopLogoProcess();
    }
};

// The save directory of the system object.
static FString SavePath()
{
    return GSys ? FString(*GSys->SavePath) : FString();
}

static UBOOL HasAnyOption(const FURL& URL, std::initializer_list<const TCHAR*> Options)
{
    for (const TCHAR* Option : Options)
        if (URL.HasOption(Option))
            return 1;
    return 0;
}

UBOOL UGameEngine::Browse(FURL URL, const FTravelInfo* TravelInfo, FString& Error)
{
    GMalloc->SetCurrentLevelName("LoadMap");
    struct FRestoreLevelName
    {
        UGameEngine* Engine;
        ~FRestoreLevelName() { GMalloc->SetCurrentLevelName(*Engine->LastURL.Map); }
    } RestoreLevelName{ this };
    LogoProcess Logo(*URL.Map, this);
    Error = "";

    const INT Link = URL.Map.InStr(".ombrix");
    if (Link >= 0 && Link == URL.Map.Len() - 7)
    {
        FString Server;
        if (!GConfig->GetString("Link", "Server", Server, *URL.Map))
        {
            Error = LocalizeErrorFill("InvalidLink", "Engine", { *URL.Map });
            return 0;
        }
        URL = FURL(nullptr, *Server, TRAVEL_Absolute);
    }
    if (!URL.Valid)
    {
        Error = LocalizeErrorFill("InvalidUrl", "Engine", { *URL.String(0, 1) });
        return 0;
    }
    if (HasAnyOption(URL, { "failed", "disconnect", "closed", "entry" }))
        return BrowseToEntry(URL);
    if (URL.HasOption("pop"))
    {
        ALevelInfo* const Info = GLevel ? GLevel->GetLevelInfo() : nullptr;
        if (!Info || Info->HubStackLevel <= 0)
            return 0;
        const FString Portal = URL.Portal;
        URL = FURL(&URL, *FString::Printf("%s/Game%i.qsa", *SavePath(), Info->HubStackLevel - 1), TRAVEL_Partial);
        URL.Portal = Portal;
    }
    else if (URL.HasOption("restart"))
    {
        URL = LastURL;
        URL.Restart = 1;
    }
    else if (const TCHAR* const Slot = URL.GetOption("load=", nullptr))
    {
        return BrowseLoadGame(appAtoi(Slot));
    }

    if (URL.IsLocalInternal())
    {
        GLinearLoadSwitcher->ChangeMap(*URL.Map);
        GLinearLoadSwitcher->ChangeMode(URL.GetOption("GAME=", ""));
        const UBOOL bLoaded = LoadMap(URL, nullptr, TravelInfo, Error) != nullptr;
        URL.RemoveOption("BonusVehicles=");
        LastURL.RemoveOption("BonusVehicles=");
        return bLoaded;
    }
    if (URL.IsInternal() && GIsClient)
    {
        if (GPendingLevel)
            CancelPending();
        GPendingLevel = new(UObject::GetTransientPackage(), FName(NAME_None)) UNetPendingLevel(this, URL);
        if (!GPendingLevel->HasDriver())
        {
            SetProgress(*FString::Printf("menu:%s", *DisconnectMenuClass), "Networking Failed", *GPendingLevel->Error,
                        -1.0f);
            DeletePendingLevel(GPendingLevel);
            GPendingLevel = nullptr;
        }
        return 0;
    }
    if (URL.IsInternal())
    {
        Error = LocalizeError("ServerOpen", "Engine");
        return 0;
    }
    appLaunchURL(*URL.String(), "", &Error);
    return 0;
}

// After a failure or a disconnect, the entry level and its menu.
UBOOL UGameEngine::BrowseToEntry(FURL& URL)
{
    for (const TCHAR* Option : { "SpectatorOnly=", "Listen", "LAN" })
        LastURL.RemoveOption(Option);
    for (const TCHAR* Option : { "SpectatorOnly=", "Listen", "LAN" })
        URL.RemoveOption(Option);
    if (GLevel && GLevel != GEntry)
    {
        GLevel->SetActorCollision(0, 1);
        UObject::ResetLoaders(GLevel->GetOuter(), 1, 0);
    }
    NotifyLevelChange();
    // What the level left still holds would live on in the entry: a
    // viewport's controller would go on ticking that level and never draw
    // the entry (the entry gives it one of its own below), its ambience
    // would play on.
    if (GLevel && GLevel != GEntry)
    {
        ReleaseViewportControllers(GEntry);
        if (Audio)
            Audio->UnloadMap();
    }
    GLevel = GEntry;
    if (GLevel)
    {
        ALevelInfo* const Info = GLevel->GetLevelInfo();
        if (Info)
            Info->LevelAction = LEVELACTION_None;
        const UBOOL bInLadderGame = Info && Info->Game && Info->Game->CurrentGameProfile
                                 && Info->Game->CurrentGameProfile->bInLadderGame;
        const FString Menu = URL.HasOption("closed") && GPendingLevel ? FString()
                           : bInLadderGame ? SinglePlayerMenuClass : MainMenuClass;
        MatchViewportsToActors(GLevel, Menu);
        if (Audio)
            Audio->SetViewport(Audio->GetViewport());
    }
    if (URL.HasOption("failed") && !GPendingLevel)
        SetProgress(*FString::Printf("menu:%s", *DisconnectMenuClass), LocalizeError("ConnectionFailed", "Engine"), "", -1.0f);
    return 1;
}

// A saved game: the save's hub levels become the running game's.
UBOOL UGameEngine::BrowseLoadGame(INT Slot)
{
    const FString Dir = SavePath();
    FString LoadError;
    ULevel* const Level = LoadMap(FURL(&LastURL, *FString::Printf("%s/Save%i.qsa?load", *Dir, Slot), TRAVEL_Partial),
                                  nullptr, nullptr, LoadError);
    if (!Level)
        return 0;
    ALevelInfo* const Info = Level->GetLevelInfo();
    const INT Depth = Info ? Info->HubStackLevel : 0;
    // The save's hub copies come one after another: none lies past the first
    // missing one, whatever depth the saved level claims.
    for (INT i = 0; i < Depth && GFileManager->FileSize(*FString::Printf("%s/Save%i%i.qsa", *Dir, Slot, i)) > 0; i++)
        GFileManager->Copy(*FString::Printf("%s/Game%i.qsa", *Dir, i), *FString::Printf("%s/Save%i%i.qsa", *Dir, Slot, i), 1, 0, 0, 0, nullptr);
    for (INT i = Depth; GFileManager->FileSize(*FString::Printf("%s/Game%i.qsa", *Dir, i)) > 0; i++)
        GFileManager->Delete(*FString::Printf("%s/Game%i.qsa", *Dir, i), 0, 0);
    LastURL = Level->URL;
    for (INT i = LastURL.Op.Num() - 1; i >= 0; i--)
        if (appStrnicmp(*LastURL.Op(i), "Menu=", 5) == 0)
        {
            LastURL.Op.Remove(i);
            break;
        }
    return 1;
}

void UGameEngine::NotifyLevelChange()
{
    UViewport* const First = Client && Client->Viewports.Num() ? Client->Viewports(0) : nullptr;
    if (First)
    {
        for (INT i = 0; i < Client->Viewports.Num(); i++)
            Client->Viewports(i)->bRenderCinematics = 0;
        if (UInteractionMaster* const Master = First->InteractionMaster)
        {
            Master->eventNotifyLevelChange(Master->GlobalInteractions);
            Master->eventNotifyLevelChange(First->LocalInteractions);
        }
        if (GUseFixedTimeStep)
        {
            GUseFixedTimeStep = 0;
            GFixedTimeStep = 0.0f;
        }
        First->MovieEncodeStop();
    }
    GDemoPlayback = GPendingLevel && GPendingLevel->IsA(UDemoPlayPendingLevel::StaticClass());
}

namespace
{
    void ReleaseTextureData(FBaseTexture* Texture)
    {
        if (!Texture || !Texture->gcnTexture)
            return;
        FreeInternalTextureData(Texture->gcnTexture);
        Texture->gcnTexture = nullptr;
    }
}

// A map change: the recorded lists go, and so does every texture's GPU-ready
// copy; both are made again when next drawn. The loading screen binds some of
// those copies (its font's pages): they go between its frames.
void UGameEngine::DestroyDisplayLists()
{
    const FDrawingLock Drawing;
    if (GEngineHooks.DestroyDisplayLists)
        GEngineHooks.DestroyDisplayLists();
    for (TObjectIterator<UTexture> It; It; ++It)
        ReleaseTextureData(It->GetRenderInterface());
    for (INT i = 0; i < SHADOW_TEXTURES && ShadowTextures; i++)
        if (UBitmapMaterial* const Shadow = Cast<UBitmapMaterial>(ShadowTextures[i]))
            ReleaseTextureData(Shadow->GetRenderInterface());
    ReleaseTextureData(LinearAttenuationTexture);
}

void UGameEngine::MatchViewportsToActors(ULevel* Level, const FString& MenuClassName)
{
    ::MatchViewportsToActors(Client, Level, LastURL, *MenuClassName);
}
