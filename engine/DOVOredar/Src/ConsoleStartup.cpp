/*=============================================================================
    ConsoleStartup.cpp: the frame buffer, the OS heap and the allocator, as
    the program starts them.
=============================================================================*/
#include "ConsoleStartup.h"
#include "os/os.h"

#include <mutex>

// The 480-line modes' external frame buffer: 640 pixels (a multiple of 16)
// by 480 lines, 2 bytes per pixel.
static constexpr DWORD FRAME_BUFFER_SIZE = 640 * 480 * 2;

// Texture buffer size in the GPU's 32-bit RGBA format (format 6): 4x4-texel
// tiles of 64 bytes.
static DWORD TexBufferSizeRGBA8(DWORD Width, DWORD Height)
{
    return ((Width + 3) / 4) * ((Height + 3) / 4) * 64;
}

// The GPU reads both regions: they start on 32-byte boundaries.
static constexpr INT GPU_ALIGN = 32;

static BYTE* GFirstFrameBuffer = nullptr;

void* GCNFirstFrameBuffer()
{
    return GFirstFrameBuffer;
}

void GCNRenderPreInitFB()
{
    BYTE* const FrameBuffer = Align((BYTE*)OSGetArenaLo(), GPU_ALIGN);
    GFirstFrameBuffer = FrameBuffer;
    GCineBuffer = Align(FrameBuffer + FRAME_BUFFER_SIZE, GPU_ALIGN);
    // Loading-screen textures of 320x240 and 640x480, the vertex and
    // display-list copy spaces (0x140000) and 0x800 of slack.
    g_iMemoryForCineSize = (INT)(TexBufferSizeRGBA8(320, 240) + TexBufferSizeRGBA8(640, 480) + 0x140000 + 0x800);
    OSSetArenaLo(Align(GCineBuffer + g_iMemoryForCineSize, GPU_ALIGN));
}

void CreateOSHeapOverMEM1()
{
    void* HeapStart = OSInitAlloc(OSGetArenaLo(), OSGetArenaHi(), 1);
    OSSetCurrentHeap(OSCreateHeap(HeapStart, OSGetArenaHi()));
}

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
