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

// The first three rows of a column-form matrix, as the GPU takes them.
inline void GCNToMtx(const FMatrix& Source, Mtx Dest)
{
    for (INT Row = 0; Row < 3; Row++)
        for (INT Col = 0; Col < 4; Col++)
            Dest[Row][Col] = Source.M[Row][Col];
}
