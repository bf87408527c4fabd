/*=============================================================================
    GCNClient.cpp: the viewport manager: split-screen commands and layout,
    the per-frame repaint and the tying of remotes to viewports.
=============================================================================*/

#include "GCNDrv.h"
#include "GCNViewport.h"
#include "Rom2D.h"
#include "dvd/dvd.h"

// Keeps the viewports of a split screen: console commands add, remove and enlarge them,
// UpdateSplit divides a 640 by 480 screen among them, and Tick repaints them. Remotes are tied to
// viewports by address: AttribPadToViewport copies the address of an opened channel into a
// viewport's JoyID, and the input manager later finds the viewport by that address. Init must run
// first, as it creates the input manager and the McManager. The engine reaches GCN_ActiveViewports
// through the pointers set in GCNDrvFillEngineHooks.
IMPLEMENT_CLASS(UGCNClient)
IMPLEMENT_CLASS(UGCNMcManager)

const PadID EmptyPadID = { 0, 0, 0, 0, 0, 0 };
// Written by GCN_ActiveViewports on each change of viewports and kept after the call.
FURL        GURL(nullptr);
ULevel*     GLevel = nullptr;

static const INT SCREEN_X = 640, SCREEN_Y = 480;

static void ActiveViewportsHook(UClient* Client, ULevel* Level, const FURL& URL)
{
    GCN_ActiveViewports(Client, Level, URL);
}

static void AddAccFilterHook(INT Kind, FLOAT A, FLOAT B, UBOOL bNunchuk)
{
    AddAccFilter(Kind, A, B, bNunchuk != 0);
}

void GCNDrvFillEngineHooks()
{
    GEngineHooks.ActiveViewports = &ActiveViewportsHook;
    GEngineHooks.AddAccFilter = &AddAccFilterHook;
    GEngineHooks.StopAllAccFilters = &StopAllAccFilters;
    GEngineHooks.DisplaySavingBeforeBrowse = &DisplaySavingBeforeBrowse;
}

void UGCNClient::Init(UEngine* InEngine)
{
    UClient::Init(InEngine);
    // -1 means the split layout; any other value is an index into Viewports.
    FullscreenViewport = -1;
    Coronas = 1;
    if (ParseParam(appCmdLine(), "defaultres"))
    {
        WindowedViewportX = FullscreenViewportX = 800;
        WindowedViewportY = FullscreenViewportY = 600;
    }
    InputManager = ConstructObject<UGCNInputManager>(UGCNInputManager::StaticClass(), this);
    InputManager->Init();
    McManager = ConstructObject<UGCNMcManager>(UGCNMcManager::StaticClass(), this);
    // The back pointer is set before Init so that it is already valid while Init runs.
    McManager->Client = this;
    McManager->Init();
    // RefreshChannel reads this global copy, so it has to follow the client's value;
    // GCN_ActiveViewports copies it again.
    g_lWantedNumberOfActiveViewports = WantedNumberOfActiveViewports;
}

void UGCNClient::Destroy()
{
    UClient::Destroy();
    if (McManager)
    {
        delete McManager;
        // Tick, Exec and a second Destroy test this pointer, so it must not outlive the object.
        McManager = nullptr;
    }
}

void UGCNClient::Serialize(FArchive& Ar)
{
    UClient::Serialize(Ar);
    // Unreal's garbage collector finds references through Serialize; a manager left out here could
    // be collected while in use.
    Ar << InputManager << McManager;
}

void UGCNClient::ShutdownAfterError()
{
    if (Engine && Engine->Audio)
        Engine->Audio->ConditionalShutdownAfterError();
    // Counting down keeps the remaining indices valid should a viewport leave the list on the way.
    for (INT i = Viewports.Num() - 1; i >= 0; i--)
        if (Viewports(i))
            Viewports(i)->ConditionalShutdownAfterError();
    UClient::ShutdownAfterError();
}

UViewport* UGCNClient::NewViewport(const FName Name)
{
    return (UViewport*)StaticConstructObject(UGCNViewport::StaticClass(), this, Name, 0, nullptr, GError);
}

UGCNViewport* UGCNClient::ActiveViewport(INT Index)
{
    // Null stands both for an index out of range and for a viewport of another class.
    return Index >= 0 && Index < Viewports.Num() ? Cast<UGCNViewport>(Viewports(Index)) : nullptr;
}

/*-----------------------------------------------------------------------------
    Commands and layout.
-----------------------------------------------------------------------------*/

UBOOL UGCNClient::Exec(const TCHAR* Cmd, FOutputDevice& Ar)
{
    if (UClient::Exec(Cmd, Ar))
        return 1;
    const TCHAR* Str = Cmd;
    if (ParseCommand(&Str, "ADDSPLIT"))
        return ExecAddSplit(Str, Ar);
    if (ParseCommand(&Str, "CLEARSPLIT"))
    {
        FullscreenViewport = -1;
        // The loop ends because deleting a viewport takes it out of Viewports; the first one is
        // kept.
        while (Viewports.Num() > 1)
        {
            UViewport* const Last = Viewports.Last();
            // The render device is shared with the first viewport, so it is detached before the
            // viewport that borrowed it is destroyed.
            Last->RenDev = nullptr;
            delete Last;
        }
        UpdateSplit();
        return 1;
    }
    if (ParseCommand(&Str, "FULLSCREENVIEWPORT"))
    {
        // Only a viewport that exists (or -1, the split layout) can fill the screen.
        const INT Index = appAtoi(Str);
        if (Index >= -1 && Index < Viewports.Num())
        {
            FullscreenViewport = Index;
            UpdateSplit();
        }
        return 1;
    }
    if (ParseCommand(&Str, "NUMVIEWPORTS"))
    {
        Ar.Logf("%u", (DWORD)Viewports.Num());
        return 1;
    }
    if (InputManager && InputManager->Exec(Cmd, Ar))
        return 1;
    return McManager && McManager->Exec(Cmd, Ar);
}

UBOOL UGCNClient::ExecAddSplit(const TCHAR* Cmd, FOutputDevice& Ar)
{
    FURL Defaults(nullptr);
    Defaults.LoadURLConfig("DefaultPlayer", "User");
    while (*Cmd == ' ')
        Cmd++;
    // The command text is laid over the DefaultPlayer settings, so options it leaves out keep
    // their configured values.
    FURL URL(&Defaults, Cmd, TRAVEL_Relative);
    UGCNViewport* const Viewport = ConstructObject<UGCNViewport>(UGCNViewport::StaticClass(), this);
    Viewport->RenDev = Viewports.Num() ? Viewports(0)->RenDev : nullptr;
    if (UClass* const ConsoleClass = StaticLoadClass(UConsole::StaticClass(), nullptr, "ini:Engine.Engine.Console",
                                                     nullptr, 0, nullptr))
        Viewport->Console = (UInteraction*)StaticConstructObject(ConsoleClass, GetTransientPackage(), NAME_None, 0,
                                                                 nullptr, GError);
    UGameEngine* const Game = Cast<UGameEngine>(Engine);
    FString Error;
    if (!Game || !Game->GLevel || !Game->GLevel->SpawnPlayActor(Viewport, ROLE_SimulatedProxy, URL, Error))
        GError->Logf("%s", *Error);
    // The new viewport is taken to be the last in the list: as the second one it gets index 1.
    Viewport->ViewportIndex = Viewports.Num() - 1;
    Viewport->OpenWindow(0, 0, -1, -1, -1, -1);
    if (Viewport->Input)
        Viewport->Input->Init(Viewport);
    UpdateSplit();
    return 1;
}

void UGCNClient::UpdateSplit()
{
    if (FullscreenViewport != -1)
    {
        for (INT i = 0; i < Viewports.Num(); i++)
        {
            const UBOOL bFull = i == FullscreenViewport;
            // The other viewports stay in the list with a size of zero, so the split can be
            // restored by setting FullscreenViewport back to -1.
            Viewports(i)->SizeX = bFull ? SCREEN_X : 0;
            Viewports(i)->SizeY = bFull ? SCREEN_Y : 0;
        }
        return;
    }
    const INT Count = Viewports.Num();
    // Three viewports have no layout of their own; sizes then stay as they are until the count
    // changes.
    if (Count != 1 && Count != 2 && Count != 4)
        return;
    for (INT i = 0; i < Count; i++)
    {
        // One viewport gets 640 by 480, two get 640 by 240 and four get 320 by 240.
        Viewports(i)->SizeX = Count == 4 ? SCREEN_X / 2 : SCREEN_X;
        Viewports(i)->SizeY = Count == 1 ? SCREEN_Y : SCREEN_Y / 2;
    }
}

static UGCNViewport* CheckedViewport(UViewport* Viewport)
{
    UGCNViewport* const Result = Cast<UGCNViewport>(Viewport);
    if (!Result)
        GError->Logf("Cast of %s to %s failed", Viewport ? Viewport->GetFullName() : "NULL",
                     UGCNViewport::StaticClass()->GetName());
    return Result;
}

void UGCNClient::Tick()
{
    if (FullscreenViewport != -1)
    {
        // The index is tested again because the list may have shrunk since it was stored. Repaint
        // receives 1 for the last viewport painted in the frame, which here is the sole one.
        if (UGCNViewport* const Viewport = FullscreenViewport < Viewports.Num() ? CheckedViewport(Viewports(FullscreenViewport)) : nullptr)
            Viewport->Repaint(1);
    }
    else
        for (INT i = 0; i < Viewports.Num(); i++)
            if (UGCNViewport* const Viewport = CheckedViewport(Viewports(i)))
                Viewport->Repaint(i == Viewports.Num() - 1);
    if (McManager)
        McManager->Tick(0.f);
}

/*-----------------------------------------------------------------------------
    Remotes and players.
-----------------------------------------------------------------------------*/

static UBOOL HeldByActiveViewport(const TArray<UViewport*>& Viewports, const BYTE* Address)
{
    // InactiveViewports is not searched, so an address kept there does not count as taken.
    for (INT i = 0; i < Viewports.Num(); i++)
        if (SamePadID(Viewports(i)->JoyID, Address))
            return 1;
    return 0;
}

void UGCNClient::AttribPadToViewport()
{
    if (!InputManager)
        return;
    // Probes the channels, so PadStates is current below. After a reconnect from the HOME menu it
    // also clears the JoyIDs, which makes the viewports eligible again.
    InputManager->GetNumberOfConnectedPads(1);
    for (INT i = 0; i < Viewports.Num(); i++)
    {
        UViewport* const Viewport = Viewports(i);
        // A viewport that already has an address keeps it, even if that remote is not connected
        // now.
        if (!SamePadID(Viewport->JoyID, EmptyPadID))
            continue;
        for (INT Channel = 0; Channel < GCN_PADS; Channel++)
        {
            const FGCNPadState& State = InputManager->PadStates[Channel];
            if (State.Opened && !HeldByActiveViewport(Viewports, State.WPADAddr))
            {
                // Storing the address at once marks the remote as taken for the next viewport:
                // with channels 0 and 1 open and two empty viewports, the first gets channel 0 and
                // the second channel 1.
                appMemcpy(Viewport->JoyID, State.WPADAddr, sizeof(PadID));
                break;
            }
        }
    }
}

INT UGCNClient::GetGetPadNumber()
{
    return InputManager ? InputManager->GetNumberOfConnectedPads(1) : 0;
}

void GCN_ActiveViewports(UClient* Client, ULevel* Level, FURL URL)
{
    if (!Client)
        return;
    GURL = URL;
    UGameEngine* const Game = Cast<UGameEngine>(Client->Engine);
    GLevel = Game ? Game->GLevel : nullptr;
    g_lWantedNumberOfActiveViewports = Client->WantedNumberOfActiveViewports;
    // The globals above are set first, so that code running inside this call finds the new URL,
    // level and viewport count.
    Client->ActiveViewports();
    MatchViewportsToActors(Client, GLevel, URL, nullptr);
}

INT GetDvdFileSize(char* Path)
{
    DVDFileInfo File;
    // A null path or a file that cannot be opened gives -1, which keeps 0 free for an empty file.
    if (!Path || !DVDOpen(Path, &File))
        return -1;
    const INT Length = (INT)DVDGetLength(&File);
    DVDClose(&File);
    return Length;
}
