/*=============================================================================
    GCNDisplayCopy.cpp: the copy of a finished frame to the video, counted.
=============================================================================*/
#include "GCNDrv.h"
#include "gx/gx.h"

#include <atomic>

namespace
{
    std::atomic<QWORD> GDisplayCopies{0};
}

void GCNCopyDisplay(void* Buffer)
{
    GXCopyDisp(Buffer, GX_TRUE);
    GDisplayCopies.fetch_add(1, std::memory_order_relaxed);
}

QWORD GCNDisplayCopies()
{
    return GDisplayCopies.load(std::memory_order_relaxed);
}
