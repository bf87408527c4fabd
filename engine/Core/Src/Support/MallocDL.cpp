/*=============================================================================
    MallocDL.cpp: the console's allocator over one memory space per block.
=============================================================================*/
#include "CorePrivate.h"
#include "os/os.h"
#include "mspace/mspace.h"

#include <new>
#include <vector>

// Room left in MEM1's OS heap for the OS's own users (the GPU's command FIFO
// among them) after the Fast block takes the rest.
static constexpr DWORD FAST_HEADROOM  = 0x96000;
static constexpr DWORD USERPRO_SIZE   = GMemBlockInfo[MEMBLOCK_UserProfileMem].Size;
static constexpr DWORD AUDIO_SIZE     = GMemBlockInfo[MEMBLOCK_AudioMem].Size;
static constexpr DWORD TRACES_SIZE    = GMemBlockInfo[MEMBLOCK_TracesMem].Size;
// Block bases in MEM2 are 32-byte aligned for the GPU and the DSP.
static constexpr DWORD MEM2_ALIGN     = 32;

void FMallocDL::CountIn(SBlock& Block, DWORD Size)
{
    if (IsFirstBuild())
        Block.CountIn(Size);
}

void FMallocDL::CountOut(SBlock& Block, DWORD Size)
{
    if (IsFirstBuild())
        Block.CountOut(Size);
}

// New memory of Size bytes in the block: a free pool slot of the size class
// when pools may serve, else the block's memory space. No statistics.
static void* Obtain(SBlock& Block, size_t Size, size_t Align, UBOOL bUsePools, DWORD& Counted)
{
    if (!Block.m_pHeap)
        return nullptr;
    if (!Align && bUsePools)
        if (FMallocPool* Pool = Block.m_oPoolList.FindPoolForSize(Size))
            if (void* Slot = FMallocPoolList::TakeSlot(Pool))
            {
                Counted = Pool->m_iAllocSize;
                return Slot;
            }
    void* Ptr = Align ? mspace_memalign(Block.m_pHeap, Align, Size) : mspace_malloc(Block.m_pHeap, Size);
    if (Ptr)
        Counted = (DWORD)dlmalloc_usable_size(Ptr);
    return Ptr;
}

// Gives memory back to its pool or its memory space. No statistics.
static void GiveBack(SBlock& Block, void* Ptr)
{
    if (FMallocPool* Pool = Block.m_oPoolList.FindPoolOf(Ptr))
        FMallocPoolList::GiveSlot(Pool, Ptr);
    else
        mspace_free(Block.m_pHeap, Ptr);
}

/*-----------------------------------------------------------------------------
    Start-up.
-----------------------------------------------------------------------------*/

FMallocDL::~FMallocDL()
{
    // The pool tables live inside the blocks, which outlive the allocator.
    for (SBlock& Block : m_aBlock)
    {
        Block.m_oPoolList.m_aPool = nullptr;
        Block.m_oPoolList.m_aSizeToPool = nullptr;
    }
}

void FMallocDL::Init()
{
    NameBlocks();

    CarveBlocks();

    PushMemblock(SMemBlock::TracesMem);
    FMalloc::Init();
    PopMemblock();

    // The lock lives in Main; taking its memory needs no lock yet.
    PushMemblock(SMemBlock::MainMem);
    void* LockMemory = Malloc(sizeof(FCriticalSection), "new", appCaller());
    PopMemblock();
    if (!LockMemory)
    {
        GError->Logf("FMallocDL::Init: no memory for the allocator's lock");
        return;
    }
    CriticalSection = new (LockMemory) FCriticalSection;
}

void FMallocDL::CarveBlocks()
{
    BYTE* const Mem1Lo = (BYTE*)OSGetArenaLo();
    BYTE* const Mem1Hi = (BYTE*)OSGetArenaHi();
    const PTRINT Mem1Free = Mem1Hi > Mem1Lo ? (PTRINT)(Mem1Hi - Mem1Lo) : 0;
    const DWORD FastSize = Mem1Free > FAST_HEADROOM ? (DWORD)(Mem1Free - FAST_HEADROOM) : 0;
    OSSetArenaLo(Mem1Hi);
    CarveBlock(SMemBlock::FastMem, FastSize ? (BYTE*)OSAllocFromHeap(__OSCurrHeap, FastSize) : nullptr, FastSize);

    CarveBlock(SMemBlock::UserProfileMem, (BYTE*)OSAllocFromMEM2ArenaLo(USERPRO_SIZE, 4), USERPRO_SIZE);
    CarveBlock(SMemBlock::AudioMem, (BYTE*)OSAllocFromMEM2ArenaLo(AUDIO_SIZE, MEM2_ALIGN), AUDIO_SIZE);
    CarveBlock(SMemBlock::TracesMem, (BYTE*)OSAllocFromMEM2ArenaLo(TRACES_SIZE, MEM2_ALIGN), TRACES_SIZE);
    CarveBlock(SMemBlock::CineMem, GCineBuffer, g_iMemoryForCineSize > 0 ? (DWORD)g_iMemoryForCineSize : 0);

    const PTRINT Mem2Lo = Align((PTRINT)OSGetMEM2ArenaLo(), MEM2_ALIGN);
    const PTRINT Mem2Hi = (PTRINT)OSGetMEM2ArenaHi();
    const DWORD MainSize = Mem2Hi > Mem2Lo ? (DWORD)(Mem2Hi - Mem2Lo) : 0;
    CarveBlock(SMemBlock::MainMem, MainSize ? (BYTE*)OSAllocFromMEM2ArenaLo(MainSize, MEM2_ALIGN) : nullptr, MainSize);
}

void FMallocDL::CarveBlock(INT BlockIndex, BYTE* Base, DWORD Size)
{
    SBlock& Block = m_aBlock[BlockIndex];
    if (!Base || !Size)
    {
        GError->Logf("FMallocDL::Init: cannot reserve %u bytes for block %s", Size, Block.m_szName);
        return;
    }
    Block.m_pReserved = Base;
    Block.m_iSize = Size;
    Block.m_pEnd = Base + Size;
    Block.m_pHeap = create_mspace_with_base(Base, Size, 0);
    if (!Block.m_pHeap)
        GError->Logf("FMallocDL::Init: block %s of %u bytes cannot hold a heap", Block.m_szName, Size);
}

/*-----------------------------------------------------------------------------
    Allocation.
-----------------------------------------------------------------------------*/

// The calling thread's block and alignment. Looking up rather than declaring
// a context lets any number of threads allocate in Main; only threads that
// push take one of the few context slots.
void FMallocDL::CurrentTarget(INT& BlockIndex, INT& Align)
{
    const SThreadContext* Context = FindCurrentThreadContext();
    BlockIndex = Context ? Context->CurrentBlock() : SMemBlock::MainMem;
    Align = Context ? Context->CurrentAlign() : 0;
}

SBlock* FMallocDL::BlockOf(const void* Ptr)
{
    for (INT i = 0; i < m_iNbBlocks; i++)
        if (m_aBlock[i].Holds(Ptr))
            return &m_aBlock[i];
    return nullptr;
}

DWORD FMallocDL::SizeOf(SBlock& Block, void* Ptr)
{
    const FMallocPool* Pool = Block.m_oPoolList.FindPoolOf(Ptr);
    return Pool ? Pool->m_iAllocSize : (DWORD)dlmalloc_usable_size(Ptr);
}

void FMallocDL::ForeignPointer(const char* Operation, const void* Ptr)
{
    GError->Logf("FMallocDL::%s: pointer %p lies in no memory block", Operation, Ptr);
}

// New memory in the block, counted in its statistics.
void* FMallocDL::AllocateIn(SBlock& Block, size_t Size, size_t Align, UBOOL bUsePools)
{
    DWORD Counted = 0;
    void* Ptr = Obtain(Block, Size, Align, bUsePools, Counted);
    if (Ptr)
        CountIn(Block, Counted);
    return Ptr;
}

void* FMallocDL::Malloc(size_t Size, const char* Tag, void* Caller)
{
    FMallocLock Lock(CriticalSection);
    INT BlockIndex, Align;
    CurrentTarget(BlockIndex, Align);
    NbMallocsPerFrame++;
    return AllocateIn(m_aBlock[BlockIndex], Size, (size_t)Align, 1);
}

void* FMallocDL::MallocAlign(size_t Size, size_t Align, const char* Tag, void* Caller)
{
    FMallocLock Lock(CriticalSection);
    INT BlockIndex, ThreadAlign;
    CurrentTarget(BlockIndex, ThreadAlign);
    NbMallocsPerFrame++;
    return AllocateIn(m_aBlock[BlockIndex], Size, Align, 0);
}

void FMallocDL::Free(void* Ptr)
{
    if (!Ptr)
        return;
    FMallocLock Lock(CriticalSection);
    SBlock* Block = BlockOf(Ptr);
    NbFreesPerFrame++;
    if (!Block)
    {
        ForeignPointer("Free", Ptr);
        return;
    }
    if (IsFirstBuild())
        CountOut(*Block, SizeOf(*Block, Ptr));
    GiveBack(*Block, Ptr);
}

void* FMallocDL::Realloc(void* Ptr, size_t NewSize, const char* Tag, void* Caller)
{
    FMallocLock Lock(CriticalSection);
    INT BlockIndex, Align;
    CurrentTarget(BlockIndex, Align);
    // A reallocation never moves memory to another block.
    SBlock* Block = Ptr ? BlockOf(Ptr) : &m_aBlock[BlockIndex];
    if (!Block)
    {
        ForeignPointer("Realloc", Ptr);
        return nullptr;
    }
    return ReallocInBlock(*Block, Ptr, NewSize, Align);
}

// The new memory is found before the old is let go, so a failure returns
// null with the old memory and the block's statistics untouched.
void* FMallocDL::ReallocInBlock(SBlock& Block, void* Ptr, size_t NewSize, INT Align)
{
    FMallocPool* const NewPool = Align ? nullptr : Block.m_oPoolList.FindPoolForSize(NewSize);
    const UBOOL bOldInPool = Ptr && Block.m_oPoolList.FindPoolOf(Ptr);
    const DWORD OldSize = Ptr ? SizeOf(Block, Ptr) : 0;
    if (Ptr && NewSize && FitsInPlace(Ptr, OldSize, NewSize, NewPool, (size_t)Align))
    {
        NbReallocsSameSizePerFrame++;
        return Ptr;
    }

    if (Ptr && NewSize && !Align && !NewPool && !bOldInPool)
    {
        // A heap chunk growing or shrinking: the memory space moves it itself.
        NbReallocsPerFrame++;
        void* Resized = mspace_realloc(Block.m_pHeap, Ptr, NewSize);
        if (!Resized)
            return nullptr;
        CountOut(Block, OldSize);
        CountIn(Block, (DWORD)dlmalloc_usable_size(Resized));
        return Resized;
    }

    void* NewPtr = nullptr;
    DWORD Counted = 0;
    if (NewSize)
    {
        NbMallocsPerFrame++;
        NewPtr = Obtain(Block, NewSize, (size_t)Align, 1, Counted);
        if (!NewPtr)
            return nullptr;
    }
    if (Ptr)
    {
        CountOut(Block, OldSize);
        if (NewPtr)
            appMemcpy(NewPtr, Ptr, (INT)(NewSize < OldSize ? NewSize : OldSize));
        GiveBack(Block, Ptr);
        NbFreesPerFrame++;
    }
    if (NewPtr)
        CountIn(Block, Counted);
    return NewPtr;
}

/*-----------------------------------------------------------------------------
    Reset.
-----------------------------------------------------------------------------*/

void FMallocDL::ResetBlock(INT BlockIndex)
{
    FMallocLock Lock(CriticalSection);
    if (BlockIndex < 0 || BlockIndex >= m_iNbBlocks || !m_aBlock[BlockIndex].m_pHeap)
        return;
    RecreateBlock(BlockIndex);
}

// What a pool list needs to be built again: its slots and size classes.
namespace
{
    struct FPoolLayout
    {
        std::vector<FMallocPoolList::SPoolInit> Pools;
        std::vector<WORD> SizeToPool;
    };
}

static FPoolLayout SavePoolLayout(const FMallocPoolList& List)
{
    FPoolLayout Layout;
    if (!List.m_aPool)
        return Layout;
    for (DWORD i = 0; i < List.m_iNbPools; i++)
        Layout.Pools.push_back({ List.m_aPool[i].m_iAllocSize, List.NbSlots(i) });
    Layout.SizeToPool.assign(List.m_aSizeToPool, List.m_aSizeToPool + List.m_iMaxAllocSize / 4 + 1);
    return Layout;
}

// Builds the pools again, empty, in the given space; 0 when it cannot hold them.
static UBOOL RebuildPoolList(FMallocPoolList& List, mspace Space, const FPoolLayout& Layout)
{
    const INT NbPools = (INT)Layout.Pools.size();
    const QWORD Storage = FMallocPoolList::StorageBytes(NbPools, Layout.Pools.data());
    BYTE* Raw = (BYTE*)mspace_malloc(Space, (size_t)Storage + MALLOC_POOL_SLOT_ALIGN - 1);
    FMallocPool* Pools = (FMallocPool*)mspace_malloc(Space, sizeof(FMallocPool) * (NbPools + 1));
    WORD* Table = (WORD*)mspace_malloc(Space, sizeof(WORD) * Layout.SizeToPool.size());
    if (!Raw || !Pools || !Table)
        return 0;
    List.PlacePools(Raw, Pools, NbPools, Layout.Pools.data());
    appMemcpy(Table, Layout.SizeToPool.data(), (INT)(sizeof(WORD) * Layout.SizeToPool.size()));
    List.m_aSizeToPool = Table;
    return 1;
}

// Re-creates the block's memory space and, when the block has pools, builds
// them again, empty, with the same slots and size classes: their old tables
// lay in the discarded space. The new tables are not counted: the block's
// statistics keep the values they had.
void FMallocDL::RecreateBlock(INT BlockIndex)
{
    SBlock& Block = m_aBlock[BlockIndex];
    FMallocPoolList& List = Block.m_oPoolList;
    const FPoolLayout Layout = SavePoolLayout(List);

    destroy_mspace(Block.m_pHeap);
    Block.m_pHeap = create_mspace_with_base(Block.m_pReserved, Block.m_iSize, 0);
    List.m_aPool = nullptr;
    List.m_aSizeToPool = nullptr;
    List.m_pBuffer = nullptr;
    if (Layout.Pools.empty() || RebuildPoolList(List, Block.m_pHeap, Layout))
        return;

    // A block too small for its own pools goes on without them.
    destroy_mspace(Block.m_pHeap);
    Block.m_pHeap = create_mspace_with_base(Block.m_pReserved, Block.m_iSize, 0);
    List.m_aPool = nullptr;
    List.m_aSizeToPool = nullptr;
    List.m_pBuffer = nullptr;
    List.m_iNbPools = List.m_iTotalSize = List.m_iMaxAllocSize = 0;
}

/*-----------------------------------------------------------------------------
    Reports.
-----------------------------------------------------------------------------*/

static const char GStatsSeparator[] = "##STATS ------------------------------------------------\n";

static DOUBLE Mb(QWORD Bytes)
{
    return (DOUBLE)Bytes / 1048576.0;
}

void FMallocDL::ReportBlock(INT BlockIndex)
{
    SBlock& Block = m_aBlock[BlockIndex];
    OSReport("%s", GStatsSeparator);
    OSReport("##STATS Memory block %ld (%s) reserved at : 0x%lx\n\n", (long)BlockIndex, Block.m_szName, (unsigned long)(PTRINT)Block.m_pReserved);
    OSReport("##STATS Pool config: %ld pools initialized\n\n", (long)(Block.m_oPoolList.m_aPool ? Block.m_oPoolList.m_iNbPools : 0));
    for (DWORD i = 0; Block.m_oPoolList.m_aPool && i < Block.m_oPoolList.m_iNbPools; i++)
    {
        FMallocPoolList::SPoolInfo Info;
        Block.m_oPoolList.GetPoolInfo(i, &Info);
        OSReport("##STATS alloc size (without traces) : %ld\n", (long)Info.m_iAllocSize);
        OSReport("##STATS nb max allocs               : %ld\n", (long)Info.m_iMaxNbAllocs);
        OSReport("##STATS free list len               : %ld\n", (long)Info.m_iFreeListLen);
        OSReport("##STATS address from 0x%lx to 0x%lx\n\n", (unsigned long)(PTRINT)Info.m_pBegin, (unsigned long)(PTRINT)Info.m_pEnd);
    }
    const mspace_info Info = Block.m_pHeap ? mspace_mallinfo(Block.m_pHeap) : mspace_info{};
    OSReport("##STATS ------------------------\n");
    OSReport("##STATS dlmalloc infos :\n");
    OSReport("##STATS arena    :%10ld (%6.2f Mb) non-mmapped space allocated from system\n", (long)Info.arena, Mb(Info.arena));
    OSReport("##STATS ordblks  :%10ld             number of free chunks\n", (long)Info.ordblks);
    OSReport("##STATS hblkhd   :%10ld (%6.2f Mb) space in mmapped regions\n", (long)Info.hblkhd, Mb(Info.hblkhd));
    OSReport("##STATS usmblks  :%10ld (%6.2f Mb) maximum total allocated space\n", (long)Info.usmblks, Mb(Info.usmblks));
    OSReport("##STATS uordblks :%10ld (%6.2f Mb) total allocated space\n", (long)Info.uordblks, Mb(Info.uordblks));
    OSReport("##STATS fordblks :%10ld (%6.2f Mb) total free space\n", (long)Info.fordblks, Mb(Info.fordblks));
    OSReport("##STATS keepcost   :%10ld (%6.2f Mb) releasable space (via malloc_trim)\n", (long)Info.keepcost, Mb(Info.keepcost));
    OSReport("##STATS clientsize :%10ld (%6.2f Mb) client size\n", (long)Block.m_iCurrentAllocatedSize, Mb(Block.m_iCurrentAllocatedSize));
    OSReport("##STATS clientmax  :%10ld (%6.2f Mb) client size max reached\n\n", (long)Block.m_iMaxAllocatedSize, Mb(Block.m_iMaxAllocatedSize));
}

void FMallocDL::DumpAllocs(bool Fast)
{
    FMallocLock Lock(CriticalSection);
    PushMemblock(SMemBlock::TracesMem);
    if (IsFirstBuild())
        ReportAllBlocks();
    FMalloc::DumpAllocs(Fast);
    PopMemblock();
}

void FMallocDL::ReportAllBlocks()
{
    OSReport("%s", GStatsSeparator);
    OSReport("##STATS MEMORY DLMALLOC SPECIFIC TRACES\n");
    OSReport("##STATS ------------------------------------------------\n\n");

    QWORD NbAllocs = 0, MaxNbAllocs = 0, ClientMax = 0, ClientSize = 0, Allocated = 0;
    for (INT i = 0; i < m_iNbBlocks; i++)
    {
        ReportBlock(i);
        const SBlock& Block = m_aBlock[i];
        NbAllocs += Block.m_iNbAllocs;
        MaxNbAllocs += Block.m_iMaxNbAllocs;
        ClientMax += Block.m_iMaxAllocatedSize;
        ClientSize += Block.m_iCurrentAllocatedSize;
        if (Block.m_pHeap)
            Allocated += mspace_mallinfo(Block.m_pHeap).uordblks;
    }

    // The two count lines carry their count in "Mb" as well, like every total.
    OSReport("%s", GStatsSeparator);
    OSReport("##STATS Total nb allocs     = %10ld (%6.2f Mb)\n", (long)NbAllocs, Mb(NbAllocs));
    OSReport("##STATS Total max nb allocs = %10ld (%6.2f Mb)\n", (long)MaxNbAllocs, Mb(MaxNbAllocs));
    OSReport("##STATS Total client max    = %10ld (%6.2f Mb)\n", (long)ClientMax, Mb(ClientMax));
    OSReport("##STATS Total client size   = %10ld (%6.2f Mb)\n", (long)ClientSize, Mb(ClientSize));
    OSReport("%s", GStatsSeparator);
    OSReport("##STATS Total allocated     = %10ld (%6.2f Mb)\n", (long)Allocated, Mb(Allocated));
    OSReport("%s", GStatsSeparator);
}

void FMallocDL::DumpSpecificTraces(INT BlockIndex, FFile& File)
{
    if (!IsFirstBuild())
        return;
    if (BlockIndex < 0 || BlockIndex >= m_iNbBlocks || !m_aBlock[BlockIndex].m_pHeap)
        return;
    const mspace_info Info = mspace_mallinfo(m_aBlock[BlockIndex].m_pHeap);
    File.Print(";Number of specific lines dumped\n");
    File.Print("8\n");
    File.Print("DLMalloc SPECIFIC INFOS\n\n");
    File.Print("arena: %ld (%.2f Mb) non-mmapped space allocated from system\n", (long)Info.arena, Mb(Info.arena));
    File.Print("ordblks: %ld number of free chunks\n", (long)Info.ordblks);
    File.Print("hblkhd: %ld (%.2f Mb) space in mmapped regions\n", (long)Info.hblkhd, Mb(Info.hblkhd));
    File.Print("usmblks: %ld (%.2f Mb) maximum total allocated space\n", (long)Info.usmblks, Mb(Info.usmblks));
    File.Print("uordblks: %ld (%.2f Mb) total allocated space\n", (long)Info.uordblks, Mb(Info.uordblks));
    File.Print("fordblks: %ld (%.2f Mb) total free space\n", (long)Info.fordblks, Mb(Info.fordblks));
    File.Print("keepcost: %ld (%.2f Mb) releasable space (via malloc_trim)\n", (long)Info.keepcost, Mb(Info.keepcost));
    File.Print("\n");
}

void FMallocDL::CountMem(DWORD& TotalMem, DWORD& HeapOverhead, DWORD& TraceOverhead)
{
    FMallocLock Lock(CriticalSection);
    QWORD Total = 0, Client = 0;
    for (INT i = 0; i < m_iNbBlocks; i++)
    {
        if (m_aBlock[i].m_pHeap)
            Total += mspace_mallinfo(m_aBlock[i].m_pHeap).uordblks;
        Client += m_aBlock[i].m_iCurrentAllocatedSize;
    }
    TotalMem = (DWORD)Total;
    // Pool slots are counted both as clients and inside their pool's chunk,
    // so the clients can outnumber the heap: no overhead then, not a wrap.
    HeapOverhead = Total > Client ? (DWORD)(Total - Client) : 0;
    TraceOverhead = 0;
}

void FMallocDL::Exit()
{
}

/*-----------------------------------------------------------------------------
    The cinematics region, set aside by the render start-up.
-----------------------------------------------------------------------------*/

BYTE* GCineBuffer = nullptr;
INT   g_iMemoryForCineSize = 0;

void CreateOSHeapOverMEM1()
{
    void* HeapStart = OSInitAlloc(OSGetArenaLo(), OSGetArenaHi(), 1);
    OSSetCurrentHeap(OSCreateHeap(HeapStart, OSGetArenaHi()));
}
