/*=============================================================================
    UnGameExec.cpp: the game engine's console commands: travel, shut-down,
    tick rates, saves and checkpoints, cancelling, log-name suppression, the
    audio restart, diagnostics and the guard on "SET"; every other line goes
    to the level, the game's script and the engine base.
=============================================================================*/
#include "GameEnginePrivate.h"
#include "LevelNet.h"
#include "PendingLevel.h"
#include "EngineNames.h"
#include "Level.h"
#include "UnEngine.h"
#include "Viewport.h"
#include "UnGame.h"

// Carries out console lines by passing each one down a fixed chain: travel commands, session
// commands, the level, the game's script, the guard on SET and finally the engine base. The two
// command groups report through bHandled whether the chain stops, separately from their return
// value. Commands that change the map mostly go through the first viewport's client travel, and
// fall back to Browse from LastURL when there is no viewport, as on a dedicated server. Checkpoint
// commands only leave a request in a member, and do no saving or loading themselves.
INT GIsServer = 0;

enum { EXEC_MaxToken = 256 };
// Asks the platform for an outside server browser; the platform launches nothing.
static const TCHAR* const LauncherWord = "SERVERBROWSER";

UViewport* UGameEngine::FirstViewport() const
{
    // The viewport that console travel acts on; null without a client or while no viewport is
    // open, which callers take as the sign to browse directly.
    return Client && Client->Viewports.Num() ? Client->Viewports(0) : nullptr;
}

static UBOOL BeginsWithHttp(const TCHAR* Str)
{
    return appStrnicmp(Str, "http://", 7) == 0;
}

static UBOOL IsNetClient(ULevel* Level)
{
    return Level->GetLevelInfo() && Level->GetLevelInfo()->NetMode == NM_Client;
}

// Str is shared by the first two steps and may have moved past a word, whereas Cmd stays at the
// start of the line for all the later ones.
UBOOL UGameEngine::Exec(const TCHAR* Cmd, FOutputDevice& Ar)
{
    const TCHAR* Str = Cmd;
    UBOOL bHandled = 0;
    UBOOL Result = ExecTravel(Str, Ar, bHandled);
    if (bHandled)
        return Result;
    Result = ExecSession(Str, Cmd, Ar, bHandled);
    if (bHandled)
        return Result;
    if (GLevel && GLevel->Exec(Cmd, Ar))
        return 1;
    AGameInfo* const Game = GLevel && GLevel->GetLevelInfo() ? GLevel->GetLevelInfo()->Game : nullptr;
    if (Game && Game->ScriptConsoleExec(Cmd, Ar, nullptr))
        return 1;
    // Has to come right before the engine base, so that a refused SET never gets there. The level
    // and the game's script have already been offered the line by then.
    if (GuardSet(Cmd, Ar))
        return 1;
    return UEngine::Exec(Cmd, Ar);
}

// Entries up to the server's own; a non-dedicated "SERVERTRAVEL" leaves the cursor after its word.
UBOOL UGameEngine::ExecTravel(const TCHAR*& Str, FOutputDevice& Ar, UBOOL& bHandled)
{
    bHandled = 1;
    const UBOOL bDedicated = GIsServer && !GIsClient;
    if (ParseCommand(&Str, "OPEN"))
        ExecOpen(Str, Ar);
    else if (ParseCommand(&Str, "TRAVEL"))
    {
        if (UViewport* const Viewport = FirstViewport())
            SetClientTravel(Viewport, Str, 1, TRAVEL_Absolute);
    }
    else if (ParseCommand(&Str, "SHADOWFLIP"))
        DisplayShadow = !DisplayShadow;
    else if (ParseCommand(&Str, "NAMECOUNT"))
        Ar.Logf("Name count is: %d", FName::GetMaxNames());
    else if (ParseCommand(&Str, "START") || ParseCommand(&Str, "MAP"))
        ExecStart(Str, Ar);
    else if (ParseCommand(&Str, "SERVERTRAVEL") && bDedicated)
    {
        if (ALevelInfo* const Info = GLevel ? GLevel->GetLevelInfo() : nullptr)
        {
            // SendEvent receives just an address, so the fields must keep the order and types of
            // the script event's parameters.
            struct { FString URL; UBOOL bItems; } Parms = { Str, 0 };
            Info->SendEvent(ENGINE_ServerTravel, &Parms, 0);
        }
    }
    else
        bHandled = 0;
    return 1;
}

UBOOL UGameEngine::ExecSession(const TCHAR*& Str, const TCHAR* Cmd, FOutputDevice& Ar, UBOOL& bHandled)
{
    bHandled = 1;
    const UBOOL bDedicated = GIsServer && !GIsClient;
    // Str may already stand after "SERVERTRAVEL", but Whole still begins at the first word.
    // Commands read from Whole must therefore open the line: "SERVERTRAVEL QUIT" on a
    // non-dedicated game does not quit.
    const TCHAR* Whole = Cmd;
    if (ParseCommand(&Str, "LINKERLIST"))
        return 1;                       // its figures go to a debug line that is silent here
    if (bDedicated && ParseCommand(&Str, "SAY"))
    {
        if (AGameInfo* const Game = GLevel && GLevel->GetLevelInfo() ? GLevel->GetLevelInfo()->Game : nullptr)
            Game->eventBroadcast(nullptr, Str, NAME_None);
        return 1;
    }
    if (ParseCommand(&Str, "DISCONNECT"))
    {
        ExecDisconnect(Str, Ar);
        return 1;
    }
    if (ParseCommand(&Str, "RECONNECT"))
    {
        ExecReconnect(Ar);
        return 1;
    }
    if (ParseCommand(&Whole, "EXIT") || ParseCommand(&Whole, "QUIT"))
    {
        ExecQuit(Ar);
        return 1;
    }
    if (ParseCommand(&Str, "GETCURRENTTICKRATE"))
        Ar.Logf("%f", CurrentTickRate);
    else if (ParseCommand(&Str, "GETMAXTICKRATE"))
        Ar.Logf("%f", GetMaxTickRate());
    else if (ParseCommand(&Str, "SETMAXTICKRATE"))
    {
        TCHAR Token[EXEC_MaxToken];
        if (ParseToken(Str, Token, ARRAY_COUNT(Token), 0))
            SetMaxTickRate(appAtof(Token));
    }
    else if (ParseCommand(&Str, LauncherWord))
        appLaunchURL("", "", nullptr);
    else if (ParseCommand(&Str, "SAVEGAME"))
    {
        // A slot number is required: "SAVEGAME 12" saves to slot 12, while "SAVEGAME" alone or
        // followed by a letter is accepted and does nothing.
        if (Str[0] >= '0' && Str[0] <= '9')
            SaveGame(appAtoi(Str));
    }
    else if (ParseCommand(&Str, "SAVECHECKPOINT"))
    {
        // Checkpoints are for single-player levels only; in other levels the command counts as
        // handled but has no effect.
        if (GLevel && GLevel->IsMultiPlayer() == 0)
            bWantSaveCheckpoint = 3;
    }
    else if (ParseCommand(&Str, "LOADCHECKPOINT"))
    {
        if (GLevel && GLevel->IsMultiPlayer() == 0)
            bWantLoadCheckpoint = 1;
    }
    else if (ParseCommand(&Str, "INFORM_OF_PLAYERSDEATH"))
        NbDeathSinceLastCheckpoint++;
    else if (ParseCommand(&Whole, "CANCEL"))
        ExecCancel();
    else if (ParseCommand(&Whole, "UNSUPPRESS"))
        ExecSuppress(Whole, Ar, 0);
    else if (ParseCommand(&Whole, "SUPPRESS"))
        ExecSuppress(Whole, Ar, 1);
    else if (ParseCommand(&Whole, "SOUND_REBOOT"))
        ExecSoundReboot();
    else if (ParseCommand(&Whole, "DUMPFNAMES"))
    {
        // Numbers the dumps within one run, so a second dump goes to FNamesDump_1.xls and does not
        // overwrite FNamesDump_0.xls.
        static INT iCount = 0;
        FName::DumpNamesList(*FString::Printf("FNamesDump_%d.xls", iCount++));
    }
    else
        bHandled = 0;
    return 1;
}

/*-----------------------------------------------------------------------------
    Travel.
-----------------------------------------------------------------------------*/

void UGameEngine::ExecOpen(const TCHAR* Str, FOutputDevice& Ar)
{
    UViewport* const Viewport = FirstViewport();
    // Web addresses are handed to the viewport as they are and never reach Browse. Without a
    // viewport they are ignored.
    if (BeginsWithHttp(Str))
    {
        if (Viewport)
            SetClientTravel(Viewport, Str, 0, TRAVEL_Absolute);
        return;
    }
    // Open menus are closed before travelling. A viewport without a GUI controller does not return
    // here but goes on to Browse, unlike in ExecStart, where any viewport is enough to use client
    // travel.
    if (Viewport && Viewport->GUIController)
    {
        Viewport->GUIController->eventCloseAll(0, 1);
        SetClientTravel(Viewport, Str, 0, TRAVEL_Partial);
        return;
    }
    FString Error;
    // A failure that gives no error text is not reported; the same holds for the other Browse
    // calls in these commands.
    if (!Browse(FURL(&LastURL, Str, TRAVEL_Partial), nullptr, Error) && Error.Len())
        Ar.Logf("Open failed: %s", *Error);
}

void UGameEngine::ExecStart(const TCHAR* Str, FOutputDevice& Ar)
{
    // Passwords are masked because the URL is written to the log.
    GLog->Logf("START %s", *FURL::HidePasswords(Str));
    if (UViewport* const Viewport = FirstViewport())
    {
        if (!BeginsWithHttp(Str) && Viewport->GUIController)
            Viewport->GUIController->eventCloseAll(0, 1);
        SetClientTravel(Viewport, Str, 0, TRAVEL_Absolute);
        return;
    }
    FString Error;
    if (!Browse(FURL(&LastURL, Str, TRAVEL_Absolute), nullptr, Error) && Error.Len())
        Ar.Logf("Start failed: %s", *Error);
}

void UGameEngine::CloseNetLinks()
{
    if (GLevel)
        CloseLevelServerLink(GLevel);
}

void UGameEngine::ExecDisconnect(const TCHAR* Str, FOutputDevice& Ar)
{
    // LastURL is what ExecReconnect goes back to and the base for later URLs, so the hosting
    // options are taken out to keep them from returning with it.
    LastURL.RemoveOption("Listen");
    LastURL.RemoveOption("LAN");
    while (*Str == ' ' || *Str == '\t')
        Str++;
    // Anything after the command becomes a further option: "DISCONNECT abc" travels to
    // "?disconnect?abc", and a bare command to "?disconnect".
    FString Target = "?disconnect";
    if (*Str)
    {
        Target += "?";
        Target += Str;
    }
    if (GIsSoaking)
        UObject::StaticExec("OBJ LIST", *GLog);
    if (UViewport* const Viewport = FirstViewport())
    {
        // The server link is closed before the travel is requested. With no viewport this step is
        // not taken and the job is left to Browse.
        CloseNetLinks();
        SetClientTravel(Viewport, *Target, 0, TRAVEL_Absolute);
        return;
    }
    FString Error;
    if (!Browse(FURL(&LastURL, *Target, TRAVEL_Absolute), nullptr, Error) && Error.Len())
        Ar.Logf("Disconnect failed: %s", *Error);
}

void UGameEngine::ExecReconnect(FOutputDevice& Ar)
{
    if (UViewport* const Viewport = FirstViewport())
    {
        // A demo being played has no server to return to, so the player is sent to the entry level
        // instead of LastURL.
        if (GLevel && IsDemoPlayback(GLevel))
        {
            SetClientTravel(Viewport, "?entry", 0, TRAVEL_Absolute);
            return;
        }
        if (Viewport->GUIController)
            Viewport->GUIController->eventCloseAll(0, 1);
        SetClientTravel(Viewport, *LastURL.String(), 0, TRAVEL_Absolute);
        return;
    }
    FString Error;
    if (!Browse(LastURL, nullptr, Error) && Error.Len())
        Ar.Logf("Reconnect failed: %s", *Error);
}

void UGameEngine::ExecQuit(FOutputDevice& Ar)
{
    // Links are closed while the level still exists, and before the exit request. GameEnding is
    // skipped on a network client, whose game is run by the server.
    CloseNetLinks();
    if (GLevel && !IsNetClient(GLevel))
        GLevel->GameEnding();
    Ar.Log("Closing by request");
    appRequestExit(0);
}

void UGameEngine::ExecCancel()
{
    // Guards against re-entry: a CANCEL raised while one is being carried out returns at once.
    // Each way out below has to reset it, or later cancels would be ignored for good.
    static INT InCancel = 0;
    if (InCancel)
        return;
    InCancel = 1;
    const FString Menu = FString::Printf("menu:%s", *DisconnectMenuClass);
    // The disconnect menu is offered only when the player is in the entry level with no GUI
    // active; otherwise it would open over something already on screen.
    const UBOOL bAtEntry = GLevel == GEntry && !GUIActive(nullptr);
    if (GPendingLevel)
    {
        // A file that can be skipped ends the cancel here: CancelPending is not reached, so the
        // pending level carries on without that file.
        if (GPendingLevel->TrySkipFile())
        {
            InCancel = 0;
            return;
        }
        if (bAtEntry)
            SetProgress(*Menu, LocalizeProgress("CancelledConnect", "Engine"), "", -1.0f);
    }
    else if (bAtEntry)
        SetProgress(*Menu, LocalizeProgress("CancelledConnect", "Engine"), "noreconnect", -1.0f);
    else
        SetProgress("", "", "", 0.0f);
    CancelPending();
    InCancel = 0;
}

/*-----------------------------------------------------------------------------
    Log names, audio, and the SET guard.
-----------------------------------------------------------------------------*/

void UGameEngine::ExecSuppress(const TCHAR* Str, FOutputDevice& Ar, UBOOL bSuppress)
{
    TCHAR Token[EXEC_MaxToken];
    if (!ParseToken(Str, Token, ARRAY_COUNT(Token), 0))
    {
        Ar.Log(bSuppress ? "You must specify a name to suppress!" : "You must specify a name to unsuppress");
        return;
    }
    if (!GSys)
        return;
    TArray<FName>& Suppress = GSys->Suppress;
    if (!bSuppress)
    {
        // Unsuppressing clears the flag but leaves the entry in the array. A later SUPPRESS of the
        // same name then finds that entry and only sets the flag again, so no duplicate is added.
        const FName Name(Token, FNAME_Add);
        for (INT i = 0; i < Suppress.Num(); i++)
            if (Suppress(i) == Name)
            {
                Suppress(i).ClearFlags(ObjectFlags_Suppressed);
                Ar.Logf("%s no longer suppressed!", *Suppress(i));
                return;
            }
        Ar.Logf("No entries named '%s' found in Suppress array!", Token);
        return;
    }
    for (INT i = 0; i < Suppress.Num(); i++)
    {
        if (appStricmp(*Suppress(i), Token) != 0)
            continue;
        if (Suppress(i).GetFlags() & ObjectFlags_Suppressed)
            Ar.Logf("%s is already being suppressed!", *Suppress(i));
        else
        {
            Suppress(i).SetFlags(ObjectFlags_Suppressed);
            Ar.Logf("'%s' will no longer appear in the log.", *Suppress(i));
        }
        return;
    }
    // Reached only when no entry matches. The flag is set on the stored element, and an optional
    // SAVE after the name writes the list to the configuration.
    const FName Added(Token, FNAME_Add);
    Suppress.AddItem(Added);
    Suppress.Last().SetFlags(ObjectFlags_Suppressed);
    if (ParseCommand(&Str, "SAVE"))
        GSys->SaveConfig(PropertyFlags_Config);
}

void UGameEngine::ExecSoundReboot()
{
    UViewport* Viewport = nullptr;
    if (Audio)
    {
        // The viewport has to be read before the audio object is deleted. The pointer is cleared
        // too, so nothing uses the old object while InitAudio sets up the new one.
        Viewport = Audio->GetViewport();
        delete Audio;
        Audio = nullptr;
    }
    if (!Viewport)
        Viewport = FirstViewport();
    if (!Viewport)
        return;
    InitAudio();
    // InitAudio may leave Audio null, so this is checked before the old viewport is attached
    // again.
    if (Audio)
        Audio->SetViewport(Viewport);
    Viewport->LoadSRGrammar(1, "None");
}

// 1 when the line is answered here (refused); 0 lets it through.
UBOOL UGameEngine::GuardSet(const TCHAR* Cmd, FOutputDevice& Ar)
{
    const TCHAR* Str = Cmd;
    TCHAR ClassName[EXEC_MaxToken], PropertyName[EXEC_MaxToken];
    // A line that is not a complete SET with class and property is let through, as are unknown
    // classes and properties further down; the engine base then deals with them.
    if (!ParseCommand(&Str, "SET") || !ParseToken(Str, ClassName, ARRAY_COUNT(ClassName), 1)
        || !ParseToken(Str, PropertyName, ARRAY_COUNT(PropertyName), 1))
        return 0;
    UClass* const Class = (UClass*)StaticFindObject(UClass::StaticClass(), OUTER_Any, ClassName);
    if (!Class)
        return 0;
    UProperty* Property = nullptr;
    for (TFieldIterator<UProperty> It(Class); It && !Property; ++It)
        if (appStricmp(It->GetName(), PropertyName) == 0)
            Property = *It;
    if (!Property)
        return 0;

    // Game info classes are actors too, but are deliberately counted out here, so they fall under
    // the stricter rule for non-actors below.
    const UBOOL bActor = Class->IsChildOf(AActor::StaticClass()) && !Class->IsChildOf(AGameInfo::StaticClass());
    // The property's outer is the class that declares it, so for an inherited property the message
    // names the parent and not the class that was typed.
    const TCHAR* const Owner = Property->GetOuter()->GetName();
    if (bActor)
    {
        // Actor properties may be set freely except on a network client. Without a level there is
        // no network play to protect, so the line passes.
        if (!GLevel || !IsNetClient(GLevel))
            return 0;
        Ar.Logf("Sorry, using the console to modify the value of %s.%s is not allowed during network play!", Owner,
                Property->GetName());
        return 1;
    }
    // For the other classes only configuration properties may be set, offline as well as online;
    // either flag is enough.
    if (Property->PropertyFlags & (PropertyFlags_Config | PropertyFlags_GlobalConfig))
        return 0;
    Ar.Logf("Sorry, using the console to modify the value of %s.%s is not allowed!", Owner, Property->GetName());
    return 1;
}
