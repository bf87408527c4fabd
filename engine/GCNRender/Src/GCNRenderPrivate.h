/*=============================================================================
    GCNRenderPrivate.h: shared by the GPU render device's sources.
=============================================================================*/
#pragma once

#include "GCNRender.h"
#include "GCNViewport.h"
#include "trcConsole.h"
#include "trcDisc.h"
#include "os/os.h"
#include "os/os_system.h"
#include "os/os_exit.h"
#include "sc/sc.h"
#include "vi/vi.h"
