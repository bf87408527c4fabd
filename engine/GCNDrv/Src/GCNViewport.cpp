/*=============================================================================
    GCNViewport.cpp: a split-screen player's viewport: its place on the
    screen, its repaint, its key events and its layout commands.
=============================================================================*/

#include "GCNDrv.h"
#include "GCNViewport.h"

// Places a split-screen viewport on the screen, draws it through the engine and carries out its
// layout commands. A layout is kept as fractions of the screen (fPosX, fPosY, fRatioX, fRatioY),
// which SetViewportPosSize stores and UpdateSizeAndOffset turns into pixels. The client object
// holds the viewport lists, the full screen size, the base field-of-view ratio and the wanted
// viewport count that the methods share. One viewport is marked as main by OpenWindow, and the
// commands that lay out the others act only when sent to it.
IMPLEMENT_CLASS(UGCNViewport)

// The client's ratio when it has none: just under 16/9 in single precision.
static const FLOAT DEFAULT_FOV_RATIO = 1.7777770f;

UGCNViewport::UGCNViewport()
{
    SizeX = 640;
    SizeY = 480;
    const FLOAT ClientRatio = GetClient()->FOVRatioXY;
    FOVRatioXY = ClientRatio != 0.f ? ClientRatio : DEFAULT_FOV_RATIO;
    bPadConnectionLost = 0;
}

// With "nohard" on the command line no device is looked up here, and RenDev keeps its value.
void UGCNViewport::OpenWindow(PTRINT ParentWindow, UBOOL Temporary, INT NewX, INT NewY, INT OpenX, INT OpenY)
{
    if (!RenDev && !ParseParam(appCmdLine(), "nohard"))
        TryRenderDevice("ini:Engine.Engine.GameRenderDevice", NewX, NewY, ColorBytes);
    // A start-up URL's split-screen viewports are made while the start map
    // loads, before this window has its device: they copied none and would
    // never draw. They draw through this one's.
    UGCNClient* const Client = GetClient();
    // Both lists are walked because a waiting viewport may sit in the inactive one. Viewports that
    // already have a device are left alone, since CopyViewport would also clear their main flag.
    for (TArray<UViewport*>* List : { &Client->Viewports, &Client->InactiveViewports })
        for (INT i = 0; i < List->Num(); i++)
            if (UViewport* const Other = (*List)(i); Other && Other != this && !Other->RenDev)
                Other->CopyViewport(this);
    UpdateWindowFrame();
    Repaint(1);
    bIsMainViewport = 1;
}

// Takes the device the engine already has instead of creating one from ClassName. A size of -1
// means the client's full screen size. The result is 1 in every case, so RenDev itself tells
// whether a device was found.
UBOOL UGCNViewport::TryRenderDevice(const TCHAR* ClassName, INT NewX, INT NewY, INT Fullscreen)
{
    UGCNClient* const Client = GetClient();
    SizeX = NewX == -1 ? Client->FullscreenViewportX : NewX;
    SizeY = NewY == -1 ? Client->FullscreenViewportY : NewY;
    RenDev = Client->Engine ? Client->Engine->GRenDev : nullptr;
    return 1;
}

INT g_lWantedNumberOfActiveViewports = 1;

void UGCNViewport::CopyViewport(UViewport* Source)
{
    RenDev = Source ? Source->RenDev : nullptr;
    bIsMainViewport = 0;
}

// Turns the stored fractions into pixels. Passing 0, 0 makes SizeX 0 for a viewport that has a
// layout, and Repaint then skips it. The fractions survive, so a later call with the full size
// brings it back.
void UGCNViewport::UpdateSizeAndOffset(INT NewSizeX, INT NewSizeY)
{
    g_lWantedNumberOfActiveViewports = GetClient()->WantedNumberOfActiveViewports;
    // A viewport without a positive width and height fraction has no layout yet and keeps its
    // present size and offset.
    if (!(fRatioX > 0.f && fRatioY > 0.f))
        return;
    // A 4:3 picture is letter-boxed: 60 + 360 + 60 lines.
    const INT Height = GIsWideScreen ? NewSizeY : 360;
    // For a lower half (fPosY and fRatioY 0.5) on a 480-line screen, the wide picture gives OffY
    // 240 and SizeY 240. The 4:3 picture gives 180 + 60 = 240 and SizeY 180.
    OffX = (INT)(NewSizeX * fPosX);
    OffY = (INT)(Height * fPosY);
    SizeX = (INT)(NewSizeX * fRatioX);
    SizeY = (INT)(Height * fRatioY);
    if (!GIsWideScreen)
        OffY += 60;
    if (Canvas)
        Canvas->SetClip(OffX, OffY, SizeX, SizeY);
}

void UGCNViewport::Repaint(UBOOL Last)
{
    UGCNClient* const Client = GetClient();
    if (SizeX && SizeY && Client->Engine)
        Client->Engine->Draw(this, Last, nullptr, nullptr);
}

INT UGCNViewport::CauseInputEvent(INT Key, EInputAction Action, FLOAT Delta)
{
    UGCNClient* const Client = GetClient();
    // The key is checked before the cast, so the engine gets values from 0 to IK_MAX - 1 only.
    if (Key < 0 || Key >= IK_MAX || !Client->Engine)
        return 0;
    return Client->Engine->InputEvent(this, (EInputKey)Key, Action, Delta);
}

void UGCNViewport::UpdateInput(UBOOL Reset, FLOAT DeltaSeconds)
{
    // The input manager is shared by the viewports, so only the first one ticks it; otherwise its
    // time would advance once per viewport.
    if (ViewportIndex == 0 && GetClient()->InputManager)
        GetClient()->InputManager->Tick(DeltaSeconds);
}

/*-----------------------------------------------------------------------------
    Commands.
-----------------------------------------------------------------------------*/

// Every active viewport at Size, with the client's ratio.
static void ResizeAll(UGCNClient* Client, INT SizeX, INT SizeY)
{
    for (INT i = 0; i < Client->Viewports.Num(); i++)
    {
        Client->Viewports(i)->UpdateSizeAndOffset(SizeX, SizeY);
        Client->Viewports(i)->FOVRatioXY = Client->FOVRatioXY;
    }
}

// The base class gets the command first. A command recognised here returns 1 even when its
// arguments are refused or it has nothing to do.
UBOOL UGCNViewport::Exec(const TCHAR* Cmd, FOutputDevice& Ar)
{
    if (UViewport::Exec(Cmd, Ar))
        return 1;
    UGCNClient* const Client = GetClient();
    const TCHAR* Str = Cmd;
    if (ParseCommand(&Str, "VIBRATE"))
    {
        FLOAT Length = 0.f;
        // The viewport's index doubles as its pad's index, hence the range check. Without
        // "Length=" the pad's decay value stays as it is.
        if (Client->InputManager && ViewportIndex >= 0 && ViewportIndex < GCN_PADS && Parse(Str, "Length=", Length))
            Client->InputManager->PadStates[ViewportIndex].VibrateDecay = Length;
        return 1;
    }
    if (ParseCommand(&Str, "SetViewportNumber"))
    {
        const INT Wanted = appAtoi(Str);
        // The manager keeps at most four viewports.
        if (Wanted >= 1 && Wanted <= GCN_PADS)
        {
            Client->WantedNumberOfActiveViewports = Wanted;
            g_lWantedNumberOfActiveViewports = Wanted;
            GCN_ActiveViewports(Client, GLevel, GURL);
        }
        return 1;
    }
    if (ParseCommand(&Str, "ExtendViewportBeforeMenu"))
    {
        // With one wanted viewport there is no split to undo, so the command changes nothing.
        if (bIsMainViewport && Client->WantedNumberOfActiveViewports != 1)
        {
            for (INT i = 0; i < Client->Viewports.Num(); i++)
                if (Client->Viewports(i) != this)
                    Client->Viewports(i)->UpdateSizeAndOffset(0, 0);
            SizeX = Client->FullscreenViewportX;
            SizeY = Client->FullscreenViewportY;
            // SetViewportPosSize may have scaled a viewport's ratio for its shape, so the client's
            // plain ratio is put back.
            for (INT i = 0; i < Client->Viewports.Num(); i++)
                Client->Viewports(i)->FOVRatioXY = Client->FOVRatioXY;
        }
        return 1;
    }
    if (ParseCommand(&Str, "RestoreViewports"))
    {
        // Undoes ExtendViewportBeforeMenu: the fractions were not touched by it, so the pixel
        // sizes can be worked out again from them.
        if (bIsMainViewport && Client->WantedNumberOfActiveViewports != 1)
            ResizeAll(Client, Client->FullscreenViewportX, Client->FullscreenViewportY);
        return 1;
    }
    if (ParseCommand(&Str, "SetViewportPosSize"))
    {
        SetViewportPosSize(Str);
        GCN_ActiveViewports(Client, GLevel, GURL);
        return 1;
    }
    return 0;
}

void UGCNViewport::SetViewportPosSize(const TCHAR* Cmd)
{
    UGCNClient* const Client = GetClient();
    INT Id = -1;
    // A value missing from the command stays 0 and is stored as such. A zero SizeX or SizeY makes
    // UpdateSizeAndOffset leave the viewport alone.
    FLOAT X = 0.f, Y = 0.f, RatioX = 0.f, RatioY = 0.f;
    Parse(Cmd, "id=", Id);
    Parse(Cmd, "X=", X);
    Parse(Cmd, "Y=", Y);
    Parse(Cmd, "SizeX=", RatioX);
    Parse(Cmd, "SizeY=", RatioY);
    // Only the main viewport lays the others out, and only viewports that exist.
    if (!bIsMainViewport || Id < 0 || Id >= Client->Viewports.Num() || Id >= GCN_PADS)
        return;
    UViewport* const Target = Client->Viewports(Id);
    Target->fPosX = X;
    Target->fPosY = Y;
    Target->fRatioX = RatioX;
    Target->fRatioY = RatioY;
    // A wide shape gets a larger ratio and a tall one a smaller: with a client ratio of 1.777777,
    // SizeX=1 SizeY=0.5 gives about 3.2 and SizeX=0.5 SizeY=1 gives about 0.8. Equal fractions
    // keep the viewport's present ratio.
    Target->FOVRatioXY = RatioX > RatioY ? Client->FOVRatioXY * 1.8f
                       : RatioX < RatioY ? Client->FOVRatioXY * 0.45f
                                         : Target->FOVRatioXY;
    // The client keeps the layout in separately numbered fields, so these tables turn Id into the
    // matching field. The range check above keeps Id inside them.
    FLOAT* const OffX[GCN_PADS] = { &Client->VP1OffX, &Client->VP2OffX, &Client->VP3OffX, &Client->VP4OffX };
    FLOAT* const OffY[GCN_PADS] = { &Client->VP1OffY, &Client->VP2OffY, &Client->VP3OffY, &Client->VP4OffY };
    FLOAT* const RatX[GCN_PADS] = { &Client->VP1RatioX, &Client->VP2RatioX, &Client->VP3RatioX, &Client->VP4RatioX };
    FLOAT* const RatY[GCN_PADS] = { &Client->VP1RatioY, &Client->VP2RatioY, &Client->VP3RatioY, &Client->VP4RatioY };
    *OffX[Id] = X;
    *OffY[Id] = Y;
    *RatX[Id] = RatioX;
    *RatY[Id] = RatioY;
}
