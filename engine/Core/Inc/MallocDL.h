/*=============================================================================
    MallocDL.h: the console's allocator: six named blocks carved from the
    console's two memory arenas, one memory space per block.

    Init carves the blocks once (no OS call happens afterwards):
    - Fast:    the OS heap in MEM1, all of the arena's free size but 0x96000
               bytes; the MEM1 arena is then closed to other users.
    - UserPro, Audio, Traces: 0x4B000, 0xC00000 and 0xA00000 bytes from the
               low end of MEM2, in that order.
    - Cine:    the region the render start-up set aside after the frame
               buffer (GCineBuffer, g_iMemoryForCineSize).
    - Main:    the rest of MEM2.
    Each block runs its pools first (exact size classes) and its memory space
    for everything else. Statistics count what a block gives out: a pool
    slot's size, or the usable size of a heap chunk.

    Rules for callers:
    - One lock serialises every operation; any thread may allocate. A thread
      that never pushed a block allocates in Main with no alignment and
      takes no thread context.
    - A reallocation stays in the block that holds the old memory. When it
      fails it returns null and the old memory, and its statistics, stay as
      they were.
    - Freeing or reallocating memory that lies in no block is fatal.
    - ResetBlock throws away everything in a block at once; the block's pools
      are rebuilt empty, statistics keep their values.
    - Exit and the destructor release nothing: the blocks live as long as
      the program.
    - The second build of the program keeps no per-block statistics (they
      stay 0) and writes no memory reports; everything else, the per-frame
      counters included, is the same. Which build an allocator serves is
      fixed when it is constructed: the program's start-up passes
      MALLOCDL_ThisBuild, and tests may construct either.
=============================================================================*/
#pragma once

#include "Malloc.h"

enum EMallocDLBuild
{
    MALLOCDL_FirstBuild,
    MALLOCDL_SecondBuild,       // no statistics, no reports
};

// Chosen by the build flag ASHGROVE_SECOND_BUILD, in each translation unit
// (not inline: the second program compiles only its start-up with the flag).
#if defined(ASHGROVE_SECOND_BUILD) && ASHGROVE_SECOND_BUILD
constexpr EMallocDLBuild MALLOCDL_ThisBuild = MALLOCDL_SecondBuild;
#else
constexpr EMallocDLBuild MALLOCDL_ThisBuild = MALLOCDL_FirstBuild;
#endif

class FMallocDL : public FMalloc
{
public:
    explicit constexpr FMallocDL(EMallocDLBuild InBuild = MALLOCDL_ThisBuild) : Build(InBuild) {}
    ~FMallocDL() override;

    void  DumpSpecificTraces(INT BlockIndex, FFile& File) override;
    void  Init() override;
    void* Malloc(size_t Size, const char* Tag, void* Caller) override;
    void* Realloc(void* Ptr, size_t NewSize, const char* Tag, void* Caller) override;
    void  Free(void* Ptr) override;
    void  DumpAllocs(bool Fast) override;
    void  Exit() override;
    void* MallocAlign(size_t Size, size_t Align, const char* Tag, void* Caller) override;
    void  ResetBlock(INT BlockIndex) override;
    void  CountMem(DWORD& TotalMem, DWORD& HeapOverhead, DWORD& TraceOverhead) override;

private:
    const EMallocDLBuild Build;

    UBOOL  IsFirstBuild() const { return Build == MALLOCDL_FirstBuild; }
    void   CountIn(SBlock& Block, DWORD Size);
    void   CountOut(SBlock& Block, DWORD Size);
    void   CarveBlocks();
    void   CarveBlock(INT BlockIndex, BYTE* Base, DWORD Size);
    void   CurrentTarget(INT& BlockIndex, INT& Align);
    SBlock* BlockOf(const void* Ptr);
    void*  AllocateIn(SBlock& Block, size_t Size, size_t Align, UBOOL bUsePools);
    DWORD  SizeOf(SBlock& Block, void* Ptr);
    void*  ReallocInBlock(SBlock& Block, void* Ptr, size_t NewSize, INT Align);
    void   RecreateBlock(INT BlockIndex);
    void   ReportAllBlocks();
    void   ReportBlock(INT BlockIndex);
    void   ForeignPointer(const char* Operation, const void* Ptr);
};

/*-----------------------------------------------------------------------------
    The cinematics region the render start-up sets aside after the frame
    buffer, at the low end of MEM1, before the OS heap is made over the rest
    of the arena; the Cine block is exactly this region.
-----------------------------------------------------------------------------*/

extern BYTE* GCineBuffer;
extern INT   g_iMemoryForCineSize;

// One OS heap over what is left of the MEM1 arena, made current: the Fast
// block comes from it. The start-up makes it after the render start-up's
// regions and before the allocator's Init.
void CreateOSHeapOverMEM1();
