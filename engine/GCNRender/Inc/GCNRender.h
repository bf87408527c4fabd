/*=============================================================================
    GCNRender.h: the render device on the console's GPU.

    The frame set-up and the GPU buffers that the console start-up and the
    loading screen call, the immediate-mode render interface, and the render
    device the engine creates from the ini ("GCNDrv.GCNRenderDevice"),
    registered by InitGCNRenderPackage.
=============================================================================*/
#pragma once

#include "Core.h"
#include "Engine.h"
#include "gx/gx.h"

// The frame set-up and buffers.
#include "GCNTexture.h"
#include "GCNRenderSetup.h"

// The render interface and its helpers.
#include "GCNPostEffects.h"
#include "GCNStageWriter.h"
#include "GCNRenderInterface.h"

// The render device.
#include "GCNRenderDevice.h"
