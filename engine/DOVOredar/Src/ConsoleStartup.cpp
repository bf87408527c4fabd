/*=============================================================================
    ConsoleStartup.cpp: the frame buffer, the OS heap and the allocator, as
    the program starts them.
=============================================================================*/
#include "ConsoleStartup.h"
#include "GCNRender.h"

#include <mutex>

FMallocDL* StartConsoleMemory()
{
    // Never destroyed: it outlives every static that frees through it.
    static FMallocDL* Allocator = nullptr;
    static std::once_flag Once;
    std::call_once(Once, [] {
        GCNRenderPreInitFB();
        CreateOSHeapOverMEM1();
        Allocator = new FMallocDL(MALLOCDL_ThisBuild);
        GMalloc = Allocator;
        Allocator->Init();
    });
    return Allocator;
}
