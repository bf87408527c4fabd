/*=============================================================================
    Malloc.h: the allocator interface, the named memory blocks, the per-thread
    block and alignment stacks, and the fixed-size pools.

    Every engine allocation goes through GMalloc. Memory is divided into six
    named blocks (SMemBlock); each thread has a context holding a stack of
    block indices and a stack of alignments, and code pushes a block (or an
    alignment) around a group of allocations and pops it afterwards. Inside a
    block, pools configured by "PoolsInit.txt" serve exact size classes before
    the block's heap is used.

    Rules for callers:
    - appMalloc and appRealloc can return null (after printing a report); the
      caller decides what then.
    - The global operator new and delete are the C++ runtime's. Engine types
      that live in GMalloc's blocks expand GMALLOC_CLASS_OPERATORS (or are
      made with appMalloc), so their new and delete reach GMalloc; their new
      returns null on failure instead of throwing.
    - At most MALLOC_MAX_THREAD_CONTEXTS threads may push blocks or
      alignments; a thread that only allocates without pushing uses Main with
      no alignment and needs no context of its own.
    - Pool slots are rounded up to 16 bytes and start 16-aligned, like the
      host heap's results; a pool still serves only the 4-byte size class it
      was configured for, and m_iTotalSize still counts the configured sizes.
    - Before start-up GMalloc is the stand-by FMallocError: every allocation
      fails and every free is fatal.
=============================================================================*/
#pragma once

#include "CoreTypes.h"
#include "CorePlatform.h"

class FFile;

// The blocks' indices, from their list.
enum EMemBlock
{
#define MEMBLOCK(Member, Name, Size) MEMBLOCK_##Member,
#include "MemBlocks.inl"
#undef MEMBLOCK
    MEMBLOCK_Count
};

// A block's name and the size the console allocator reserves (0: see the list).
struct FMemBlockInfo
{
    const char* Name;
    DWORD       Size;
};
inline constexpr FMemBlockInfo GMemBlockInfo[MEMBLOCK_Count] =
{
#define MEMBLOCK(Member, Name, Size) { Name, Size },
#include "MemBlocks.inl"
#undef MEMBLOCK
};

enum
{
    MALLOC_MAX_BLOCKS           = MEMBLOCK_Count,
    MALLOC_MAX_THREAD_CONTEXTS  = 4,
    MALLOC_BLOCK_STACK_SIZE     = 32,      // entry 0 plus 31 pushes
    MALLOC_ALIGN_STACK_SIZE     = 4,       // entry 0 plus 3 pushes
    MALLOC_MAX_POOLS_PER_BLOCK  = 256,
    MALLOC_POOL_FILE_MAX        = 4103,    // longest "PoolsInit.txt" read
    MALLOC_POOL_SLOT_ALIGN      = 16,
    MALLOC_POOL_MAX_SLOT        = 65536,   // larger requests gain nothing from a pool
};

// Marks a free thread-context slot.
#define MALLOC_FREE_THREAD ((void*)(PTRINT)0x7FFFFFFF)

/*-----------------------------------------------------------------------------
    Block indices.
-----------------------------------------------------------------------------*/

struct SMemBlock
{
#define MEMBLOCK(Member, Name, Size) static INT Member;
#include "MemBlocks.inl"
#undef MEMBLOCK
};

/*-----------------------------------------------------------------------------
    Pools.
-----------------------------------------------------------------------------*/

struct FMallocPool
{
    BYTE* m_pBuffer   = nullptr;     // first slot
    void* m_pFreeList = nullptr;     // each free slot's first word links the next
    DWORD m_iAllocSize = 0;          // slot size in bytes (rounded, see banner)
};

class FMallocPoolList
{
public:
    struct SPoolInit
    {
        DWORD m_iAllocSize;
        DWORD m_iNbMaxAllocs;
    };
    struct SPoolInfo
    {
        DWORD m_iAllocSize;
        DWORD m_iMaxNbAllocs;
        DWORD m_iFreeListLen;
        BYTE* m_pBegin;
        BYTE* m_pEnd;
    };

    WORD*        m_aSizeToPool = nullptr;   // pool per 4-byte size class; 0xFFFF none
    FMallocPool* m_aPool = nullptr;         // m_iNbPools pools, then the end marker
    DWORD        m_iNbPools = 0;
    DWORD        m_iTotalSize = 0;          // sum of configured slot size x slot count
    DWORD        m_iMaxAllocSize = 0;       // largest configured slot size
    BYTE*        m_pBuffer = nullptr;       // all pools back to back

    constexpr FMallocPoolList() {}
    ~FMallocPoolList();
    FMallocPoolList(const FMallocPoolList&) = delete;
    FMallocPoolList& operator=(const FMallocPoolList&) = delete;

    // Builds the pools in the calling thread's current block. Refuses (returns
    // 0, nothing built) a list already built, an empty or oversized
    // configuration, a slot size of 0 or above MALLOC_POOL_MAX_SLOT, and a
    // failed allocation.
    UBOOL Init(INT NbPools, const SPoolInit* Inits);
    // Lays out NbPools pools of free slots back to back from Raw (rounded up
    // to the slot alignment), slot sizes rounded, and Pools[NbPools] as the
    // end marker. Sets the buffer, the pools and their count, not the size table.
    void  PlacePools(BYTE* Raw, FMallocPool* Pools, INT NbPools, const SPoolInit* Inits);
    // The bytes PlacePools lays out: the slots at their rounded size, so more
    // than m_iTotalSize wherever a slot size is no multiple of the alignment.
    static QWORD StorageBytes(INT NbPools, const SPoolInit* Inits);
    void  GetPoolInfo(DWORD Index, SPoolInfo* Info) const;
    DWORD NbSlots(DWORD Index) const
    {
        return (DWORD)((m_aPool[Index + 1].m_pBuffer - m_aPool[Index].m_pBuffer) / m_aPool[Index].m_iAllocSize);
    }

    // The pool that serves a request of Size bytes (0 counts as 1), or null.
    FMallocPool* FindPoolForSize(size_t Size) const
    {
        const size_t N = Size ? Size : 1;
        if (!m_aSizeToPool || N > m_iMaxAllocSize)
            return nullptr;
        const WORD Index = m_aSizeToPool[(N + 3) / 4];
        return Index == 0xFFFF ? nullptr : &m_aPool[Index];
    }
    UBOOL Contains(const void* Ptr) const
    {
        return m_pBuffer && m_aPool && (const BYTE*)Ptr >= m_pBuffer && (const BYTE*)Ptr < m_aPool[m_iNbPools].m_pBuffer;
    }
    // The pool whose range holds Ptr, or null.
    FMallocPool* FindPoolOf(const void* Ptr) const;

    // Takes the first free slot of Pool, or null when the pool is full.
    static void* TakeSlot(FMallocPool* Pool)
    {
        void* Slot = Pool->m_pFreeList;
        if (Slot)
            Pool->m_pFreeList = *(void**)Slot;
        return Slot;
    }
    static void GiveSlot(FMallocPool* Pool, void* Slot)
    {
        *(void**)Slot = Pool->m_pFreeList;
        Pool->m_pFreeList = Slot;
    }
};

/*-----------------------------------------------------------------------------
    Blocks and thread contexts.
-----------------------------------------------------------------------------*/

struct SBlock
{
    void*  m_pHeap = nullptr;
    BYTE*  m_pReserved = nullptr;
    char   m_szName[8] = {};
    DWORD  m_iSize = 0;
    BYTE*  m_pEnd = nullptr;
    DWORD  m_iCurrentAllocatedSize = 0;
    DWORD  m_iMaxAllocatedSize = 0;
    DWORD  m_iNbAllocs = 0;
    DWORD  m_iMaxNbAllocs = 0;
    FMallocPoolList m_oPoolList;

    constexpr SBlock() {}

    UBOOL Holds(const void* Ptr) const
    {
        return m_pReserved && (const BYTE*)Ptr >= m_pReserved && (const BYTE*)Ptr < m_pEnd;
    }

    // The statistics of what the block gives out and takes back.
    void CountIn(DWORD Size)
    {
        m_iCurrentAllocatedSize += Size;
        if (m_iCurrentAllocatedSize > m_iMaxAllocatedSize)
            m_iMaxAllocatedSize = m_iCurrentAllocatedSize;
        if (++m_iNbAllocs > m_iMaxNbAllocs)
            m_iMaxNbAllocs = m_iNbAllocs;
    }
    void CountOut(DWORD Size)
    {
        m_iCurrentAllocatedSize -= Size;
        m_iNbAllocs--;
    }
};

struct SThreadContext
{
    void* m_hThread = nullptr;      // slots at or past the count in use are unused
    DWORD m_uiBlockStackCurrent = 0;
    INT   m_aiBlockStack[MALLOC_BLOCK_STACK_SIZE] = {};
    DWORD m_uiAlignStackCurrent = 0;
    INT   m_aiAlignStack[MALLOC_ALIGN_STACK_SIZE] = {};

    INT CurrentBlock() const { return m_aiBlockStack[m_uiBlockStackCurrent]; }
    INT CurrentAlign() const { return m_aiAlignStack[m_uiAlignStackCurrent]; }
};

// Holds an allocator's lock for a scope; before the lock exists (early in the
// allocator's Init) it holds nothing.
class FMallocLock
{
public:
    explicit FMallocLock(FCriticalSection* InSection) : Section(InSection) { if (Section) Section->Lock(); }
    ~FMallocLock() { if (Section) Section->Unlock(); }
    FMallocLock(const FMallocLock&) = delete;
    FMallocLock& operator=(const FMallocLock&) = delete;

private:
    FCriticalSection* Section;
};

/*-----------------------------------------------------------------------------
    FMalloc.
-----------------------------------------------------------------------------*/

class FMalloc
{
public:
    INT               m_iNbBlocks = 0;
    SBlock            m_aBlock[MALLOC_MAX_BLOCKS];
    INT               m_iNbThreadContexts = 0;
    SThreadContext    m_aThreadContext[MALLOC_MAX_THREAD_CONTEXTS];
    FCriticalSection* CriticalSection = nullptr;
    void*             MemoryAllocationTracer = nullptr;
    DWORD             NbMallocsPerFrame = 0;
    DWORD             NbFreesPerFrame = 0;
    DWORD             NbReallocsPerFrame = 0;
    DWORD             NbReallocsSameSizePerFrame = 0;

    constexpr FMalloc() {}
    FMalloc(const FMalloc&) = delete;
    FMalloc& operator=(const FMalloc&) = delete;

    // Keep this order: the platform allocators override these slots.
    virtual void  DumpSpecificTraces(INT BlockIndex, FFile& File);
    virtual ~FMalloc();
    virtual void  Init();
    virtual void* Malloc(size_t Size, const char* Tag, void* Caller);
    virtual void* Realloc(void* Ptr, size_t NewSize, const char* Tag, void* Caller);
    virtual void  Free(void* Ptr);
    virtual void  DumpAllocs(bool Fast);
    virtual void  HeapCheck(INT);
    virtual void  Exit();
    virtual void* MallocAlign(size_t Size, size_t Align, const char* Tag, void* Caller);
    virtual void  ResetBlock(INT BlockIndex);
    virtual void  CountMem(DWORD& TotalMem, DWORD& HeapOverhead, DWORD& TraceOverhead);
    virtual void  InitPool();

    // Thread contexts. Declare returns the slot, or INDEX_NONE when all
    // MALLOC_MAX_THREAD_CONTEXTS slots are taken.
    INT  DeclareThreadContext(void* ThreadId);
    void RemoveThreadContext(void* ThreadId);
    // The calling thread's context, declared when it has none; running out of
    // slots is fatal.
    SThreadContext* RetrieveCurrentThreadContext();
    // The calling thread's context, or null when it never declared one (it
    // then allocates in Main with no alignment).
    SThreadContext* FindCurrentThreadContext();
    // Current block and alignment of the calling thread, without declaring.
    INT CurrentBlockIndex();
    INT CurrentAlignment();

    // Pushing past the stack, popping the base entry, a block index outside
    // the blocks in use or an alignment that is not a power of two is fatal.
    void PushMemblock(INT BlockIndex);
    void PopMemblock();
    void PushAlignment(DWORD Align);
    void PopAlignment();

    void Tick();
    void GetFrameOps(INT* Mallocs, INT* Reallocs, INT* Frees, INT* ReallocsSameSize) const;
    void SetCurrentLevelName(const char*) {}

    // The name of the block of that index, or "" outside the blocks in use.
    const char* BlockName(INT BlockIndex) const;

protected:
    // Sets the six block indices and names the blocks; the allocators' Init starts here.
    void NameBlocks();
    // Builds one block's pools from its configuration, inside that block.
    void InitBlockPools(INT BlockIndex, INT NbPools, const FMallocPoolList::SPoolInit* Inits);
    // Whether a reallocation keeps its memory: an array grows or shrinks within
    // the slack of its chunk (up to 7 bytes beyond the request) or stays in its
    // pool's size class (NewPool: the pool of the new size), and Ptr already
    // has the alignment (0: none) asked for.
    static UBOOL FitsInPlace(const void* Ptr, size_t OldSize, size_t NewSize, const FMallocPool* NewPool, size_t Align);
};

// The stand-by allocator before start-up: allocations fail, frees are fatal.
class FMallocError : public FMalloc
{
public:
    constexpr FMallocError() {}
    void Init() override;
    void Free(void* Ptr) override;
    void HeapCheck(INT) override;
    void Exit() override;
};

// The host heap, until the console allocator lands: six named blocks sharing
// the C library's heap, each with its own pools. It honours the thread's block
// (pools, statistics) and alignment stacks and counts per-frame operations;
// statistics count the bytes asked for (pool slots: the slot size). Heap
// allocations carry a 16-byte header with their size and block.
class FMallocAnsi : public FMalloc
{
public:
    void  Init() override;
    void* Malloc(size_t Size, const char* Tag, void* Caller) override;
    void* Realloc(void* Ptr, size_t NewSize, const char* Tag, void* Caller) override;
    void  Free(void* Ptr) override;
    void* MallocAlign(size_t Size, size_t Align, const char* Tag, void* Caller) override;

    // The block an allocation of this allocator was counted in.
    INT BlockOf(const void* Ptr);

private:
    void* AllocateIn(INT Block, size_t Size, size_t Align);
    void* ResizeHeap(void* Ptr, size_t NewSize);
    void  Release(void* Ptr);
    SBlock* PoolBlockOf(const void* Ptr);
};

/*-----------------------------------------------------------------------------
    Globals and free functions.
-----------------------------------------------------------------------------*/

extern FMalloc* GMalloc;
// Size threshold passed to appMallocRetry; -1 tries the current block first.
extern INT GMaxSizeAllocationBeforeRetry;

// A null Caller stands for the calling code's return address.
void* appMalloc(size_t Size, const char* Tag, void* Caller = nullptr);
void* appRealloc(void* Ptr, size_t NewSize, const char* Tag, void* Caller = nullptr);
void* appMallocRetry(size_t Size, INT Threshold, const char* Tag, void* Caller = nullptr);
void  appFree(void* Ptr);
void  appMallocFailureMessage(size_t Size, const char* Tag, const char* Operation);

// The allocation functions of a class whose instances live in GMalloc's
// blocks: new (with an optional tag) fails with null and a report, delete
// frees through GMalloc, and placement new stays available.
#define GMALLOC_CLASS_OPERATORS \
    static void* operator new(size_t Size) noexcept                        { return appMalloc(Size, "new"); } \
    static void* operator new(size_t Size, const char* Tag) noexcept       { return appMalloc(Size, Tag); } \
    static void* operator new[](size_t Size) noexcept                      { return appMalloc(Size, "new"); } \
    static void* operator new[](size_t Size, const char* Tag) noexcept     { return appMalloc(Size, Tag); } \
    static void* operator new(size_t, void* Mem) noexcept                  { return Mem; } \
    static void  operator delete(void* Ptr) noexcept                       { appFree(Ptr); } \
    static void  operator delete(void* Ptr, const char*) noexcept          { appFree(Ptr); } \
    static void  operator delete[](void* Ptr) noexcept                     { appFree(Ptr); } \
    static void  operator delete[](void* Ptr, const char*) noexcept        { appFree(Ptr); } \
    static void  operator delete(void*, void*) noexcept                    {}
