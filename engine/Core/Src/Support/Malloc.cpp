/*=============================================================================
    Malloc.cpp: the allocator base, its thread contexts and pools, the
    stand-by allocator and the allocation wrappers.
=============================================================================*/
#include "CorePrivate.h"
#include "os/os.h"

#define MEMBLOCK(Member, Name, Size) INT SMemBlock::Member = MEMBLOCK_##Member;
#include "MemBlocks.inl"
#undef MEMBLOCK

static constinit FMallocError MallocError;
constinit FMalloc* GMalloc = &MallocError;
INT GMaxSizeAllocationBeforeRetry = -1;

// Survivable configuration problems: a warning when the devices exist, else
// the console's debug output.
static void MallocWarn(const char* Fmt, ...) FORMAT_PRINTF(1, 2);
static void MallocWarn(const char* Fmt, ...)
{
    char Text[512];
    va_list Args;
    va_start(Args, Fmt);
    appVsnprintf(Text, sizeof(Text), Fmt, Args);
    va_end(Args);
    if (GWarn)
        GWarn->Log(Text);
    else
        OSReport("%s\n", Text);
}

/*-----------------------------------------------------------------------------
    FMallocPoolList.
-----------------------------------------------------------------------------*/

static DWORD RoundSlotSize(DWORD Size)
{
    return Align(Size, MALLOC_POOL_SLOT_ALIGN);
}

FMallocPoolList::~FMallocPoolList()
{
    // The pool memory itself belongs to the block and goes with it.
    if (m_aPool)
        appFree(m_aPool);
    if (m_aSizeToPool)
        appFree(m_aSizeToPool);
}

// Chains Count slots of Size bytes from Buffer into a free list in address order.
static void* ChainSlots(BYTE* Buffer, DWORD Size, DWORD Count)
{
    if (Count == 0)
        return nullptr;
    for (DWORD i = 0; i + 1 < Count; i++)
        *(void**)(Buffer + (size_t)i * Size) = Buffer + (size_t)(i + 1) * Size;
    *(void**)(Buffer + (size_t)(Count - 1) * Size) = nullptr;
    return Buffer;
}

UBOOL FMallocPoolList::Init(INT NbPools, const SPoolInit* Inits)
{
    if (m_aPool || NbPools <= 0 || NbPools > MALLOC_MAX_POOLS_PER_BLOCK)
        return 0;
    QWORD Total = 0;
    DWORD MaxSize = 0;
    for (INT i = 0; i < NbPools; i++)
    {
        const DWORD Size = Inits[i].m_iAllocSize;
        if (Size == 0 || Size > MALLOC_POOL_MAX_SLOT)
            return 0;
        Total += (QWORD)Size * Inits[i].m_iNbMaxAllocs;
        MaxSize = Size > MaxSize ? Size : MaxSize;
    }
    const QWORD Storage = StorageBytes(NbPools, Inits);
    if (Storage > MAXINT)
        return 0;

    // One spare alignment step so the first slot can start 16-aligned.
    BYTE* Raw = (BYTE*)appMalloc((size_t)Storage + MALLOC_POOL_SLOT_ALIGN - 1, "new");
    FMallocPool* Pools = (FMallocPool*)appMalloc(sizeof(FMallocPool) * (NbPools + 1), "new");
    // One entry for every index a request up to MaxSize looks up ((Size + 3) / 4):
    // a largest size that is no multiple of 4 needs one past MaxSize / 4.
    const DWORD SizeClasses = (MaxSize + 3) / 4 + 1;
    WORD* SizeToPool = (WORD*)appMalloc(sizeof(WORD) * SizeClasses, "new");
    if (!Raw || !Pools || !SizeToPool)
    {
        appFree(Raw);
        appFree(Pools);
        appFree(SizeToPool);
        return 0;
    }
    for (DWORD i = 0; i < SizeClasses; i++)
        SizeToPool[i] = 0xFFFF;
    for (INT i = 0; i < NbPools; i++)
        SizeToPool[Inits[i].m_iAllocSize / 4] = (WORD)i;     // a later pool of the same class wins

    PlacePools(Raw, Pools, NbPools, Inits);
    m_iTotalSize = (DWORD)Total;
    m_iMaxAllocSize = MaxSize;
    m_aSizeToPool = SizeToPool;      // last: the list serves requests from here on
    return 1;
}

QWORD FMallocPoolList::StorageBytes(INT NbPools, const SPoolInit* Inits)
{
    QWORD Storage = 0;
    for (INT i = 0; i < NbPools; i++)
        Storage += (QWORD)RoundSlotSize(Inits[i].m_iAllocSize) * Inits[i].m_iNbMaxAllocs;
    return Storage;
}

void FMallocPoolList::PlacePools(BYTE* Raw, FMallocPool* Pools, INT NbPools, const SPoolInit* Inits)
{
    BYTE* Pos = Align(Raw, MALLOC_POOL_SLOT_ALIGN);
    m_pBuffer = Pos;
    for (INT i = 0; i < NbPools; i++)
    {
        const DWORD Slot = RoundSlotSize(Inits[i].m_iAllocSize);
        new (&Pools[i]) FMallocPool;
        Pools[i].m_pBuffer = Pos;
        Pools[i].m_pFreeList = ChainSlots(Pos, Slot, Inits[i].m_iNbMaxAllocs);
        Pools[i].m_iAllocSize = Slot;
        Pos += (size_t)Slot * Inits[i].m_iNbMaxAllocs;
    }
    new (&Pools[NbPools]) FMallocPool;
    Pools[NbPools].m_pBuffer = Pos;
    m_aPool = Pools;
    m_iNbPools = (DWORD)NbPools;
}

void FMallocPoolList::GetPoolInfo(DWORD Index, SPoolInfo* Info) const
{
    *Info = SPoolInfo{};
    if (Index >= m_iNbPools)
        return;
    const FMallocPool& Pool = m_aPool[Index];
    Info->m_iAllocSize = Pool.m_iAllocSize;
    Info->m_iMaxNbAllocs = NbSlots(Index);
    for (void* Slot = Pool.m_pFreeList; Slot; Slot = *(void**)Slot)
        Info->m_iFreeListLen++;
    Info->m_pBegin = Pool.m_pBuffer;
    Info->m_pEnd = m_aPool[Index + 1].m_pBuffer;
}

FMallocPool* FMallocPoolList::FindPoolOf(const void* Ptr) const
{
    if (!Contains(Ptr))
        return nullptr;
    for (DWORD i = 0; i < m_iNbPools; i++)
        if ((const BYTE*)Ptr >= m_aPool[i].m_pBuffer && (const BYTE*)Ptr < m_aPool[i + 1].m_pBuffer)
            return &m_aPool[i];
    return nullptr;
}

/*-----------------------------------------------------------------------------
    FMalloc: default operations.
-----------------------------------------------------------------------------*/

void FMalloc::DumpSpecificTraces(INT BlockIndex, FFile& File)
{
    File.Print("0\n");
}

FMalloc::~FMalloc()
{
}

void FMalloc::Init()
{
    MemoryAllocationTracer = nullptr;
}

void* FMalloc::Malloc(size_t Size, const char* Tag, void* Caller)                  { return nullptr; }
void* FMalloc::Realloc(void* Ptr, size_t NewSize, const char* Tag, void* Caller)   { return nullptr; }
void  FMalloc::Free(void* Ptr)                                                     {}
void  FMalloc::DumpAllocs(bool Fast)                                               {}
void  FMalloc::HeapCheck(INT)                                                      {}
void  FMalloc::Exit()                                                              {}
void* FMalloc::MallocAlign(size_t Size, size_t Align, const char* Tag, void* Caller) { return nullptr; }
void  FMalloc::ResetBlock(INT BlockIndex)                                          {}

void FMalloc::CountMem(DWORD& TotalMem, DWORD& HeapOverhead, DWORD& TraceOverhead)
{
    TotalMem = HeapOverhead = TraceOverhead = 0;
}

const char* FMalloc::BlockName(INT BlockIndex) const
{
    if (BlockIndex < 0 || BlockIndex >= m_iNbBlocks || BlockIndex >= MALLOC_MAX_BLOCKS)
        return "";
    return m_aBlock[BlockIndex].m_szName;
}

UBOOL FMalloc::FitsInPlace(const void* Ptr, size_t OldSize, size_t NewSize, const FMallocPool* NewPool, size_t Align)
{
    const UBOOL bSameClass = NewPool ? NewPool->m_iAllocSize == OldSize
                                     : (NewSize <= OldSize && NewSize + 8 > OldSize);
    return bSameClass && (Align == 0 || (PTRINT)Ptr % (PTRINT)Align == 0);
}

/*-----------------------------------------------------------------------------
    FMalloc: pool configuration.
-----------------------------------------------------------------------------*/

namespace
{
    struct FPoolConfig
    {
        INT NbPools[MALLOC_MAX_BLOCKS] = {};
        FMallocPoolList::SPoolInit Inits[MALLOC_MAX_BLOCKS][MALLOC_MAX_POOLS_PER_BLOCK];
    };
}

// Next token separated by newline, carriage return, tab or space; null at the end.
static char* NextPoolToken(char*& Cursor)
{
    static const char Separators[] = "\n\r\t ";
    while (*Cursor && appStrchr(Separators, *Cursor))
        Cursor++;
    if (!*Cursor)
        return nullptr;
    char* Token = Cursor;
    while (*Cursor && !appStrchr(Separators, *Cursor))
        Cursor++;
    if (*Cursor)
        *Cursor++ = 0;
    return Token;
}

// Reads "PoolsInit.txt" whole; 0 when it is missing, unreadable or too long.
static UBOOL ReadPoolFile(char (&Text)[MALLOC_POOL_FILE_MAX + 1])
{
    FArchive* Reader = GFileManager->CreateFileReader("PoolsInit.txt", 0, GNull);
    if (!Reader)
        return 0;
    const INT Size = Reader->TotalSize();
    UBOOL bRead = 0;
    if (Size < 0 || Size > MALLOC_POOL_FILE_MAX)
        MallocWarn("PoolsInit.txt: %d bytes, more than the %d read: no pools", Size, (INT)MALLOC_POOL_FILE_MAX);
    else
    {
        Reader->Serialize(Text, Size);
        Text[Size] = 0;
        bRead = !Reader->GetError();
        if (!bRead)
            MallocWarn("PoolsInit.txt: read failed: no pools");
    }
    delete Reader;
    return bRead;
}

// Splits the text into per-block lists; bad entries are reported and skipped.
static void ParsePoolFile(char* Text, INT NbBlocks, FPoolConfig& Config)
{
    char* Cursor = Text;
    while (char* Token = NextPoolToken(Cursor))
    {
        if (Token[0] == ';')
            continue;
        const char* SizeToken = NextPoolToken(Cursor);
        const char* CountToken = SizeToken ? NextPoolToken(Cursor) : nullptr;
        if (!CountToken)
        {
            MallocWarn("PoolsInit.txt: entry '%s' lacks a slot size or count: ignored", Token);
            return;
        }
        const INT Block = appAtoi(Token);
        const INT Size = appAtoi(SizeToken);
        const INT Count = appAtoi(CountToken);
        if (Block < 0 || Block >= NbBlocks)
            MallocWarn("PoolsInit.txt: block %d is not a memory block (0-%d): entry ignored", Block, NbBlocks - 1);
        else if (Size <= 0 || Size > MALLOC_POOL_MAX_SLOT || Count < 0)
            MallocWarn("PoolsInit.txt: pool of %d slots of %d bytes in block %d: entry ignored", Count, Size, Block);
        else if (Config.NbPools[Block] >= MALLOC_MAX_POOLS_PER_BLOCK)
            MallocWarn("PoolsInit.txt: block %d has more than %d pools: entry ignored", Block, (INT)MALLOC_MAX_POOLS_PER_BLOCK);
        else
            Config.Inits[Block][Config.NbPools[Block]++] = { (DWORD)Size, (DWORD)Count };
    }
}

void FMalloc::InitPool()
{
    if (m_iNbBlocks < 1)
        return;
    char Text[MALLOC_POOL_FILE_MAX + 1];
    if (!ReadPoolFile(Text))
        return;
    FPoolConfig Config;
    const INT NbBlocks = m_iNbBlocks < MALLOC_MAX_BLOCKS ? m_iNbBlocks : MALLOC_MAX_BLOCKS;
    ParsePoolFile(Text, NbBlocks, Config);
    for (INT Block = 0; Block < NbBlocks; Block++)
        if (Config.NbPools[Block] > 0)
            InitBlockPools(Block, Config.NbPools[Block], Config.Inits[Block]);
}

void FMalloc::InitBlockPools(INT BlockIndex, INT NbPools, const FMallocPoolList::SPoolInit* Inits)
{
    PushMemblock(BlockIndex);
    const UBOOL bBuilt = m_aBlock[BlockIndex].m_oPoolList.Init(NbPools, Inits);
    PopMemblock();
    if (!bBuilt)
        MallocWarn("PoolsInit.txt: the %d pools of block %d (%s) could not be built: none used",
                   NbPools, BlockIndex, BlockName(BlockIndex));
}

/*-----------------------------------------------------------------------------
    FMalloc: thread contexts and stacks.
-----------------------------------------------------------------------------*/

INT FMalloc::DeclareThreadContext(void* ThreadId)
{
    INT Slot = INDEX_NONE;
    for (INT i = 0; i < m_iNbThreadContexts && Slot == INDEX_NONE; i++)
        if (m_aThreadContext[i].m_hThread == MALLOC_FREE_THREAD)
            Slot = i;
    if (Slot == INDEX_NONE)
    {
        if (m_iNbThreadContexts >= MALLOC_MAX_THREAD_CONTEXTS)
            return INDEX_NONE;
        Slot = m_iNbThreadContexts++;
    }
    SThreadContext& Context = m_aThreadContext[Slot];
    Context.m_hThread = ThreadId;
    Context.m_uiBlockStackCurrent = 0;
    Context.m_aiBlockStack[0] = 0;
    Context.m_uiAlignStackCurrent = 0;
    Context.m_aiAlignStack[0] = 0;
    return Slot;
}

void FMalloc::RemoveThreadContext(void* ThreadId)
{
    for (INT i = 0; i < m_iNbThreadContexts; i++)
    {
        if (m_aThreadContext[i].m_hThread != ThreadId)
            continue;
        if (i == m_iNbThreadContexts - 1)
            m_iNbThreadContexts--;
        m_aThreadContext[i].m_hThread = MALLOC_FREE_THREAD;
        return;
    }
}

SThreadContext* FMalloc::FindCurrentThreadContext()
{
    void* const Self = appGetCurrentThreadId();
    for (INT i = 0; i < m_iNbThreadContexts; i++)
        if (m_aThreadContext[i].m_hThread == Self)
            return &m_aThreadContext[i];
    return nullptr;
}

SThreadContext* FMalloc::RetrieveCurrentThreadContext()
{
    if (SThreadContext* Context = FindCurrentThreadContext())
        return Context;
    const INT Slot = DeclareThreadContext(appGetCurrentThreadId());
    if (Slot != INDEX_NONE)
        return &m_aThreadContext[Slot];
    GError->Logf("Allocator: more than %d threads push memory blocks", (INT)MALLOC_MAX_THREAD_CONTEXTS);
    // Only a device that returns gets here: give the thread a private context
    // rather than share or overrun the table.
    static thread_local SThreadContext Overflow;
    Overflow.m_hThread = appGetCurrentThreadId();
    return &Overflow;
}

INT FMalloc::CurrentBlockIndex()
{
    const SThreadContext* Context = FindCurrentThreadContext();
    return Context ? Context->CurrentBlock() : 0;
}

INT FMalloc::CurrentAlignment()
{
    const SThreadContext* Context = FindCurrentThreadContext();
    return Context ? Context->CurrentAlign() : 0;
}

void FMalloc::PushMemblock(INT BlockIndex)
{
    if (BlockIndex < 0 || BlockIndex >= MALLOC_MAX_BLOCKS)
    {
        GError->Logf("PushMemblock: %d is not a memory block", BlockIndex);
        return;
    }
    SThreadContext* Context = RetrieveCurrentThreadContext();
    if (Context->m_uiBlockStackCurrent + 1 >= MALLOC_BLOCK_STACK_SIZE)
    {
        GError->Logf("PushMemblock: more than %d nested pushes", (INT)MALLOC_BLOCK_STACK_SIZE - 1);
        return;
    }
    Context->m_aiBlockStack[++Context->m_uiBlockStackCurrent] = BlockIndex;
}

void FMalloc::PopMemblock()
{
    SThreadContext* Context = RetrieveCurrentThreadContext();
    if (Context->m_uiBlockStackCurrent == 0)
    {
        GError->Logf("PopMemblock without a push");
        return;
    }
    Context->m_uiBlockStackCurrent--;
}

void FMalloc::PushAlignment(DWORD Align)
{
    if (Align & (Align - 1))
    {
        GError->Logf("PushAlignment: %u is not a power of two", Align);
        return;
    }
    SThreadContext* Context = RetrieveCurrentThreadContext();
    if (Context->m_uiAlignStackCurrent + 1 >= MALLOC_ALIGN_STACK_SIZE)
    {
        GError->Logf("PushAlignment: more than %d nested pushes", (INT)MALLOC_ALIGN_STACK_SIZE - 1);
        return;
    }
    Context->m_aiAlignStack[++Context->m_uiAlignStackCurrent] = (INT)Align;
}

void FMalloc::PopAlignment()
{
    SThreadContext* Context = RetrieveCurrentThreadContext();
    if (Context->m_uiAlignStackCurrent == 0)
    {
        GError->Logf("PopAlignment without a push");
        return;
    }
    Context->m_uiAlignStackCurrent--;
}

/*-----------------------------------------------------------------------------
    FMalloc: per-frame counters.
-----------------------------------------------------------------------------*/

void FMalloc::Tick()
{
    NbMallocsPerFrame = NbFreesPerFrame = NbReallocsPerFrame = NbReallocsSameSizePerFrame = 0;
}

void FMalloc::GetFrameOps(INT* Mallocs, INT* Reallocs, INT* Frees, INT* ReallocsSameSize) const
{
    *Mallocs = (INT)NbMallocsPerFrame;
    *Reallocs = (INT)NbReallocsPerFrame;
    *Frees = (INT)NbFreesPerFrame;
    *ReallocsSameSize = (INT)NbReallocsSameSizePerFrame;
}

/*-----------------------------------------------------------------------------
    FMallocError.
-----------------------------------------------------------------------------*/

void FMallocError::Init()         { GError->Logf("Called %s before memory init", "FMallocError::Init"); }
void FMallocError::Exit()         { GError->Logf("Called %s before memory init", "FMallocError::Exit"); }
void FMallocError::HeapCheck(INT) { GError->Logf("Called %s before memory init", "appHeapCheck"); }
void FMallocError::Free(void*)    { GError->Logf("Called %s before memory init", "appFree"); }

/*-----------------------------------------------------------------------------
    Free functions.
-----------------------------------------------------------------------------*/

void* appMalloc(size_t Size, const char* Tag, void* Caller)
{
    void* Result = GMalloc->Malloc(Size, Tag, Caller ? Caller : appCaller());
    if (!Result)
        appMallocFailureMessage(Size, Tag, "Malloc");
    return Result;
}

void* appRealloc(void* Ptr, size_t NewSize, const char* Tag, void* Caller)
{
    void* Result = GMalloc->Realloc(Ptr, NewSize, Tag, Caller ? Caller : appCaller());
    if (!Result && NewSize)
        appMallocFailureMessage(NewSize, Tag, "Realloc");
    return Result;
}

void* appMallocRetry(size_t Size, INT Threshold, const char* Tag, void* Caller)
{
    if (!Caller)
        Caller = appCaller();
    void* Result = nullptr;
    if (Threshold == -1 || Size >= (size_t)(DWORD)Threshold)
        Result = GMalloc->Malloc(Size, Tag, Caller);
    if (Result)
        return Result;
    GMalloc->PushMemblock(SMemBlock::MainMem);
    Result = GMalloc->Malloc(Size, Tag, Caller);
    GMalloc->PopMemblock();
    if (!Result)
        appMallocFailureMessage(Size, Tag, "MallocRetry");
    return Result;
}

void appFree(void* Ptr)
{
    GMalloc->Free(Ptr);
}

void appMallocFailureMessage(size_t Size, const char* Tag, const char* Operation)
{
    static const char Separator[] = "------------------------------------------------\n";
    // Looking up (not declaring) the context: a report must not fail for want of a slot.
    const char* Block = GMalloc->BlockName(GMalloc->CurrentBlockIndex());
    OSReport("%s", Separator);
    OSReport("Memory allocation failed. Not enough memory\n");
    OSReport("%s", Separator);
    OSReport("%s %llu byte(s) for %s failed into block %s\n", Operation, (unsigned long long)Size, Tag ? Tag : "", Block);
    OSReport("%s", Separator);
}

void FMalloc::NameBlocks()
{
#define MEMBLOCK(Member, Name, Size) SMemBlock::Member = MEMBLOCK_##Member;
#include "MemBlocks.inl"
#undef MEMBLOCK
    m_iNbBlocks = MALLOC_MAX_BLOCKS;
    for (INT i = 0; i < MALLOC_MAX_BLOCKS; i++)
        appStrncpy(m_aBlock[i].m_szName, GMemBlockInfo[i].Name, sizeof(m_aBlock[i].m_szName));
}
