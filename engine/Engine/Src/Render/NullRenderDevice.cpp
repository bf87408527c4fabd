/*=============================================================================
    NullRenderDevice.cpp: the render device that draws nothing.
=============================================================================*/
#include "RenderInterface.h"
#include "RenderResources.h"
#include "Viewport.h"
#include "NullRenderDevice.h"

// Stands in for a real renderer by accepting each request and drawing nothing. The constructor
// links the device to its render interface, and Init gives it a zeroed scratch buffer. Dynamic
// vertex streams are still asked for their data, which is written into that one shared buffer and
// overwritten by the next stream.
IMPLEMENT_CLASS(UNullRenderDevice)

namespace
{
    enum { NullDeviceScratchBytes = 65536 };
}

UNullRenderDevice::UNullRenderDevice()
{
    RenderInterface.RenDev = this;
    RenderCaps.MaxSimultaneousTerrainLayers = 1;
    RenderCaps.PixelShaderVersion = 0;
    RenderCaps.HardwareTL = 0;
}

UBOOL UNullRenderDevice::Init()
{
    DynamicData.Empty();
    DynamicData.AddZeroed(NullDeviceScratchBytes);
    return 1;
}

UBOOL UNullRenderDevice::SetRes(UViewport* Viewport, INT NewX, INT NewY, INT Fullscreen, INT ColorBytes,
                                INT bSaveSize)
{
    if (Viewport)
        Viewport->ResizeViewport(0x10, NewX, NewY, 1);
    return 1;
}

INT FNullRenderInterface::SetDynamicStream(EVertexShader Shader, FVertexStream* Stream)
{
    if (!Stream || !RenDev)
        return 0;
    TArray<BYTE>& Scratch = RenDev->DynamicData;
    const INT Size = Stream->GetSize();
    // The buffer only grows here, so a 70000-byte stream adds 4464 bytes to the initial 65536.
    if (Size > Scratch.Num())
        Scratch.AddZeroed(Size - Scratch.Num());
    Stream->GetStreamData(Scratch.GetData());
    return 0;
}
