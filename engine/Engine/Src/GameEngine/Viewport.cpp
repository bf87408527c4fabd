/*=============================================================================
    Viewport.cpp: a local player's viewport: construction and destruction,
    input and text output, and the frame (Lock, Unlock, Present).
=============================================================================*/
#include "GameEnginePrivate.h"

#include <initializer_list>
#include "Client.h"
#include "Input.h"
#include "Viewport.h"
#include "Model.h"
#include "ViewportDrawing.h"


// Ties a local player's window to the render device, input, console and frame clock. The owning
// client lists the viewport from its constructor until Destroy takes it off again. A frame runs in
// a fixed order: Lock sorts the view into mode flags, advances CurrentTime and gets the render
// interface RI, Unlock gives RI back and marks the frame as pending, and Present captures it if
// asked, shows it and closes the frame's times. RenDev may be null at any of these steps; Lock
// then returns 0.
IMPLEMENT_CLASS(UViewport)

/*-----------------------------------------------------------------------------
    FViewportRenderTarget.
-----------------------------------------------------------------------------*/

FViewportRenderTarget::FViewportRenderTarget(UViewport* InViewport)
    : Viewport(InViewport), CacheId(MakeCacheID(CID_RenderTexture))
{
}

INT FViewportRenderTarget::GetWidth()
{
    return Viewport->SizeX;
}

INT FViewportRenderTarget::GetHeight()
{
    return Viewport->SizeY;
}

ETextureFormat FViewportRenderTarget::GetFormat()
{
    // Two bytes a pixel means 16-bit colour; any other value, such as the 4 set by the
    // constructor, means 32-bit.
    return Viewport->ColorBytes == 2 ? TEXF_RGB16 : TEXF_RGBA8;
}

FLOAT FViewportRenderTarget::GetFOVMultX()
{
    // Relative to a 4:3 screen: a ratio of 4/3 gives 1, and 16/9 gives 0.75. FOVRatioXY must not
    // be zero.
    return 1.3333334f / Viewport->FOVRatioXY;
}

/*-----------------------------------------------------------------------------
    Construction and destruction.
-----------------------------------------------------------------------------*/

static UInput* NewInput(FName Name)
{
    UClass* const InputClass = UObject::StaticLoadClass(UInput::StaticClass(), nullptr, "ini:Engine.Engine.Input", nullptr,
                                                        LoadFlags_Fatal, nullptr);
    return InputClass ? ConstructObject<UInput>(InputClass, UObject::GetTransientOuter(), Name) : nullptr;
}

UViewport::UViewport()
{
    memset(JoyID, 0, sizeof(JoyID));
    // The target keeps a pointer back to this viewport and reads size and colour depth through it
    // on each call, so a resize needs no update here.
    RenderTarget = FViewportRenderTarget(this);
    UClient* const Client = CastChecked<UClient>(GetOuter());
    Client->Viewports.AddItem(this);

    Canvas = NewViewportCanvas(this);
    Input = NewInput(NAME_None);
    // With a fixed step the clock starts at zero and Lock adds each step to it. Both times start
    // equal, so the first frame sees no time gone by before the viewport existed.
    CurrentTime = LastUpdateTime = GUseFixedTimeStep ? 0.0 : GCurrentTime;

    UseSoftwareRasterizer = 0;
    TerrainPointAtLocation = MouseScreenPos = MouseClientPos = FVector(0, 0, 0);
    bLockOnSelectedActors = 0;
    LockedActor = nullptr;
    bShowLargeVertices = 0;
    ColorBytes = 4;
    OffX = OffY = 0;
    ScaleX = ScaleY = 1.0f;
    bRenderCinematics = 0;
    CinematicsRatio = 1.66f;
    DirtyViewport = 0;

    InteractionMaster = Client->InteractionMaster;
    if (InteractionMaster)
        Console = InteractionMaster->Console;
    NearZoneIndexes.Empty(4);
    NearZoneWeight.Empty(4);
}

void UViewport::InitInput(TCHAR ViewportID)
{
    char SectionName[256];
    // ViewportID is used as a number, not as a digit character: 1 gives "Engine.PlayerInput1" and
    // a ViewportIndex of 0.
    appSnprintf(SectionName, ARRAY_COUNT(SectionName), "Engine.PlayerInput%d", (INT)ViewportID);
    Input = NewInput(FName(SectionName, FNAME_Add));
    if (Input)
        Input->LoadConfig(1);
    ViewportIndex = ViewportID - 1;
}

void UViewport::Destroy()
{
    // Audio must let go of this viewport before anything is torn down, or it would keep a pointer
    // to a destroyed object.
    if (GEngine && GEngine->Audio && GEngine->Audio->GetViewport() == this)
        GEngine->Audio->SetViewport(nullptr);
    CloseWindow();
    if (RenDev)
    {
        // A device that is also the engine's GRenDev may still serve others, so it is only
        // flushed; any other device is shut down here.
        if (!GEngine || RenDev != GEngine->GRenDev)
            RenDev->Exit(this);
        else
            RenDev->Flush(this);
        RenDev = nullptr;
    }
    if (UClient* const Client = Cast<UClient>(GetOuter()))
        Client->Viewports.RemoveItem(this);
    Super::Destroy();
}

void UViewport::Serialize(FArchive& Ar)
{
    Super::Serialize(Ar);
    // The casts pass the pointers by reference, so an archive can see these objects and also
    // replace the pointers in place.
    Ar << *(UObject**)&Console << MiscRes << *(UObject**)&Canvas << *(UObject**)&RenDev << *(UObject**)&Input;
}

/*-----------------------------------------------------------------------------
    Input and text output.
-----------------------------------------------------------------------------*/

// -1 is the caller's way of asking for the bindings without reading the pads.
void UViewport::ReadInput(FLOAT DeltaSeconds)
{
    if (DeltaSeconds != -1.0f)
        UpdateInput(0, DeltaSeconds);
    if (Input)
        Input->ReadInput(DeltaSeconds, *GLog);
}

void UViewport::Serialize(const TCHAR* Data, EName MsgType)
{
    if (InteractionMaster)
        InteractionMaster->MasterProcessMessage(FString(Data), (FLOAT)MsgType);
    GLog->Log(MsgType, Data);
}

INT UViewport::SetDrag(INT NewDrag)
{
    const INT OldDrag = Dragging;
    Dragging = NewDrag;
    if (GIsRunning && GEngine)
    {
        // Only a change of state is reported: 8 when a drag begins, 16 when it ends. Setting the
        // same state again sends nothing.
        if (NewDrag && !OldDrag)
            GEngine->MouseDelta(this, 8, 0.0f, 0.0f);
        else if (OldDrag && !NewDrag)
            GEngine->MouseDelta(this, 16, 0.0f, 0.0f);
    }
    return OldDrag;
}

UBOOL UViewport::IsLit()
{
    if (!Actor)
        return 0;
    const INT R = Actor->RendMap;
    // Mode 16 counts as lit only with a nonzero Misc1. ClassifyView applies the same list for
    // BF_IsLit, so change the two together.
    return R == 5 || R == 7 || R == 8 || R == 30 || (R == 16 && Actor->Misc1);
}

UBOOL UViewport::IsWire()
{
    if (!Actor)
        return 0;
    const INT RendMap = Actor->RendMap;
    const UBOOL bWireMode = RendMap == 1 || RendMap == 13 || RendMap == 14 || RendMap == 15;
    // In a level without BSP nodes other modes count as wire too, unless listed as solid below:
    // there mode 5 returns 1 and mode 16 returns 0.
    if (!bWireMode && BspHasNodes(Actor->XLevel))
        return 0;
    static const INT Solid[] = { 16, 18, 19, 20, 21, 26, 30, 31 };
    for (INT Value : Solid)
        if (RendMap == Value)
            return 0;
    return 1;
}

/*-----------------------------------------------------------------------------
    The frame.
-----------------------------------------------------------------------------*/

static UBOOL IsOneOf(INT Value, std::initializer_list<INT> Values)
{
    for (INT Each : Values)
        if (Value == Each)
            return 1;
    return 0;
}

// Every test on the controller's view fields is false without a controller.
void UViewport::ClassifyView(APlayerController* Controller)
{
    // -1 stands in for a missing controller because it matches none of the mode lists.
    const INT RendMap = Controller ? Controller->RendMap : -1;
    const DWORD ShowFlags = Controller ? (DWORD)Controller->ShowFlags : 0;
    const UBOOL bMisc1 = Controller && Controller->Misc1 != 0;

    BF_IsOrtho = Ortho3D || IsOneOf(RendMap, { 13, 14, 15 });
    BF_IsPerspective = IsOneOf(RendMap, { 1, 2, 3, 4, 5, 6, 7, 30, 35, 36 }) || (RendMap == 16 && bMisc1);
    BF_IsTopView = RendMap == 13;
    // Either of the two bits, 0x4000 or 0x800, is enough.
    BF_IsRealtime = (ShowFlags & 0x4800) != 0;
    BF_IsLit = IsOneOf(RendMap, { 5, 7, 8, 30 }) || (RendMap == 16 && bMisc1);
    BF_IsDepthComplexity = RendMap == 8;
}

UBOOL UViewport::Lock(BYTE* HitData, INT* HitSize)
{
    ClassifyView(Actor);
    if (GUseFixedTimeStep)
        CurrentTime += GFixedTimeStep;
    else
        CurrentTime = GCurrentTime;
    // Hit testing is on just when the caller supplies a buffer for the hits.
    HitTesting = HitData != nullptr;
    FrameCount++;
    RI = RenDev ? RenDev->Lock(this, HitData, HitSize) : nullptr;
    NextStencilMask = Actor && Actor->RendMap == 8 ? 16 : 1;
    UpdateNearZones();
    // On failure the clock and FrameCount have already moved on, so a failed Lock still counts as
    // a frame.
    return RI != nullptr;
}

void UViewport::Unlock()
{
    if (RenDev)
        RenDev->Unlock(RI);
    PendingFrame = 1;
}

void UViewport::Present()
{
    PendingFrame = 0;
    // The screenshot and the movie frame are both taken before the device presents.
    if (bDumpingFrames)
        Exec("SHOT", *GLog);
    MovieEncodeFrame();
    if (RenDev)
        RenDev->Present(this);
    DirtyViewport = 0;
    // The next Lock moves CurrentTime on, so the difference between the two is again the time of
    // one frame.
    LastUpdateTime = CurrentTime;
}
