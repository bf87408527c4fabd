/*=============================================================================
    GCNRenderDevice.cpp: the render device of the console's GPU and its
    class's registration.
=============================================================================*/
#include "GCNRenderPrivate.h"

IMPLEMENT_CLASS(UGCNRenderDevice)

namespace
{
    // Init runs once per program: a second device finds the interface made.
    UBOOL GFirstInit = 1;
}

void InitGCNRenderPackage()
{
    OSTraceCall("InitGCNRenderPackage");
    // The returned class is not used; the call is made for its effect of setting the class up.
    UGCNRenderDevice::StaticClass();
    GCNInstallDisplayListHooks();
}

void UGCNRenderDevice::Tick(FLOAT DeltaTime)
{
    if (GCNRenderInterface)
        GCNRenderInterface->DeltaTime = DeltaTime;
}

UBOOL UGCNRenderDevice::Init()
{
    // Later calls report success and keep the existing interface.
    if (!GFirstInit)
        return 1;
    SupportsZBIAS = 1;
    PrecacheOnFlip = 1;
    GFirstInit = 0;
    // The global is set before the interface's own Init runs, so code reached from there already
    // finds it.
    GCNRenderInterface = new FGCNRenderInterface;
    GCNRenderInterface->Init();
    return 1;
}

void UGCNRenderDevice::Flush(UViewport* Viewport)
{
    if (!GCNRenderInterface)
        return;
    FGCNDisplayListCache& Cache = GCNRenderInterface->DisplayListCache;
    // The cache holds bare pointers to blocks it owns, and Empty drops only the entries. Freeing
    // has to come first, or the blocks would be lost. Later indexed draws record their lists
    // again.
    for (TMap<QWORD, void*>::TIterator It(Cache); It; ++It)
        GMalloc->Free(It.Value());
    Cache.Empty();
}

void UGCNRenderDevice::Exit(UViewport* Viewport)
{
    // Flush reaches the cache through the global interface, so it must run before that pointer is
    // cleared.
    Flush(Viewport);
    if (!GCNRenderInterface)
        return;
    GCNRenderInterface->Exit(Viewport);
    // The retrace callback stops reaching the interface before it goes.
    g_bIsRIInitialised = 0;
    FGCNRenderInterface* const Interface = GCNRenderInterface;
    // Cleared before the delete, so the null checks in the other methods already hold while the
    // destructor runs.
    GCNRenderInterface = nullptr;
    delete Interface;
}

UBOOL UGCNRenderDevice::Exec(const TCHAR* Cmd, FOutputDevice& Ar)
{
    return GCNRenderInterface ? GCNRenderInterface->Exec(Cmd, Ar) : 0;
}

FRenderInterface* UGCNRenderDevice::Lock(UViewport* Viewport, BYTE* HitData, INT* HitSize)
{
    // With no viewport the interface is still returned, but it has not been locked.
    if (GCNRenderInterface && Viewport)
        GCNRenderInterface->Lock(Viewport, HitData, HitSize);
    return GCNRenderInterface;
}

void UGCNRenderDevice::Unlock(FRenderInterface* RI)
{
    if (GCNRenderInterface)
        GCNRenderInterface->bScissorInLocked = 0;
    // Cast gives null for a viewport of another class, which then skips the lost-pad message just
    // as a connected pad does.
    UGCNViewport* const Viewport = GCNRenderInterface ? Cast<UGCNViewport>(GCNRenderInterface->LockedViewport) : nullptr;
    if (!Viewport || !Viewport->bPadConnectionLost)
        return;
    trcDrawPadLost(Viewport->ViewportIndex, (FLOAT)Viewport->OffX, (FLOAT)Viewport->OffY, (FLOAT)Viewport->SizeX,
                   (FLOAT)Viewport->SizeY);
}

FRenderCaps* UGCNRenderDevice::GetRenderCaps()
{
    // Static, so the returned pointer stays valid after the call and every caller shares the same
    // record, filled on the first request.
    static FRenderCaps Caps;
    static UBOOL bFilled = 0;
    if (!bFilled)
    {
        Caps.MaxSimultaneousTerrainLayers = 1;
        Caps.PixelShaderVersion = 0;
        Caps.HardwareTL = 0;
        bFilled = 1;
    }
    return &Caps;
}

INT UGCNRenderDevice::SetPostEffectStates(EPostEffectStates State, INT Param, FLOAT Value, void* Data)
{
    // The manager is checked separately from the interface; 0 is returned if either is absent.
    if (!GCNRenderInterface || !GCNRenderInterface->PostEffectManager)
        return 0;
    return GCNRenderInterface->PostEffectManager->SetPostEffectStates(State, Param, Value, Data);
}

void UGCNRenderDevice::InvalidDisplayList(void* DisplayList)
{
    if (GCNRenderInterface)
        GCNRenderInterface->InvalidDisplayList(DisplayList);
}

INT UGCNRenderDevice::SetRes(UViewport* Viewport, INT NewX, INT NewY, INT Fullscreen)
{
    // The result is 1 whether or not there is an interface to resize.
    if (GCNRenderInterface)
        GCNRenderInterface->SetRes(Viewport, NewX, NewY, Fullscreen);
    return 1;
}

void UGCNRenderDevice::ReadPixels(UViewport* Viewport, FColor* Pixels)
{
    // Without an interface, Pixels is left as the caller passed it.
    if (GCNRenderInterface)
        GCNRenderInterface->ReadPixels(Viewport, Pixels);
}

// Fixed figures: the vertex and display-list copy spaces, a 640 x 480
// 32-bit buffer and the 640 x 480 frame buffer.
void UGCNRenderDevice::CountMem(FCountMem& Count)
{
    Count.BeginUObject(this, "Engine.GraphicBuffers");
    UObject::CountMem(Count);
    // In bytes: 0x140000 is 1,310,720 for the copy spaces, 0x12C000 is 640 * 480 * 4 = 1,228,800,
    // and 0x96000 is 640 * 480 * 2 = 614,400. They are constants, so a change to a buffer's size
    // must be repeated here.
    Count.Add(0x140000);
    Count.Add(0x12C000);
    Count.Add(0x96000);
    Count.EndUObject(false);
}
