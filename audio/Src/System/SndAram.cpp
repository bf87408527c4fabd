/*=============================================================================
    SndAram.cpp: the audio-memory allocator and sub-block transfers.
=============================================================================*/
#include "AudioPrivate.h"

#include "os/os.h"

// Hands out audio memory and moves sub-block data into it or into main memory.
// SND_fn_eInitAramPriv picks the mode: either requests go to the host's audio callbacks, or one
// large block is carved into fixed clusters kept on a list and marked free or taken. Block type 1
// means main memory, and types 0, 2 and 3 audio memory. An asynchronous transfer is a start call
// that returns a handle, then synch calls until the result is no longer running; that last call
// frees the handle.
enum { ALLOC_HOST = 1, ALLOC_CLUSTERS = 2 };
enum { TRANSFER_ERROR = 0, TRANSFER_FAILED = 1, TRANSFER_RUNNING = 2, TRANSFER_FINISHED = 3 };

// Audio memory of the console less what the DSP layer keeps for itself: the
// stream ring, the silence buffer and a share per hardware stream.
static const uint32_t ARAM_TOTAL = 0xE00000;
static const uint32_t ARAM_DSP_FIXED = 0x6500;
static const uint32_t ARAM_PER_HW_STREAM = 0x2020;

// Audio memory is handed out in 32-byte units: a smaller cluster would only
// multiply records (a size of 0 would never reach the block's end).
static const uint32_t ARAM_MIN_CLUSTER = 32;

// Synch calls accept only the valid tags; the done tags are written just before a record is freed.
static const uint32_t TAG_VALID = 0x11223344, TAG_DONE = 0x55667788;
static const uint32_t INNER_VALID = 0x112233, INNER_DONE = 0x44556677;
// Hardware transfers have no record of their own; this non-null token stands for one, because a
// null inner handle means the start failed.
static void* const ARAM_INNER = (void*)(intptr_t)1;

struct _tdstMemoryCluster
{
    int32_t  bFree;
    int32_t  lClusterKind;
    uint32_t ulSize;
    uint8_t* pAddress;
};

struct FClusterNode
{
    FClusterNode* pNext;
    FClusterNode* pPrev;
    _tdstMemoryCluster* pstCluster;
};

static int32_t  gs_eMemoryAllocatorType = 0;
static uint32_t gs_ulARAMSize = 0;
static void*    gs_pvARAMBaseAddr = nullptr;     // -1 while the host allocates
static void*    gs_pvARAMBlock = nullptr;        // kept across initialisations
static uint32_t gs_ulARAMBlockSize = 0;          // what that block really holds
static struct { FClusterNode* pHead; FClusterNode* pTail; int32_t lCount; } gs_listMemoryCluster = { nullptr, nullptr, 0 };
// Held while a cluster is looked up and marked. Building and freeing the list do not take it, so
// neither may overlap with allocations.
static OSMutex  ARAMMutex;
// Hardware transfers started and not yet synchronised to an end.
static int32_t  gs_lNbAramTransfer = 0;

struct FTransferHandle { uint32_t ulTag; _tdeBlockType eType; void* pInner; };
struct FToolTransfer { const void* pSource; void* pBlock; uint32_t ulSize; uint32_t ulTag; };

static bool IsAramType(_tdeBlockType Type) { return Type == 0 || Type == 2 || Type == 3; }

/*-----------------------------------------------------------------------------
    The private allocator.
-----------------------------------------------------------------------------*/

static bool AppendCluster(int32_t Kind, uint32_t Size, uint8_t* Address)
{
    _tdstMemoryCluster* Cluster = (_tdstMemoryCluster*)SND_fn_pvMallocSnd(sizeof(_tdstMemoryCluster));
    FClusterNode* Node = (FClusterNode*)SND_fn_pvMallocSnd(sizeof(FClusterNode));
    // Both records must exist before anything is linked; if one allocation fails, the other is
    // given back and the list is unchanged.
    if (!Cluster || !Node)
    {
        if (Cluster) SND_fn_vFreeSnd(Cluster);
        if (Node) SND_fn_vFreeSnd(Node);
        return false;
    }
    *Cluster = { 1, Kind, Size, Address };
    *Node = { nullptr, gs_listMemoryCluster.pTail, Cluster };
    if (gs_listMemoryCluster.pTail)
        gs_listMemoryCluster.pTail->pNext = Node;
    else
        gs_listMemoryCluster.pHead = Node;
    gs_listMemoryCluster.pTail = Node;
    gs_listMemoryCluster.lCount++;
    return true;
}

// Clusters of an earlier start go before new ones are carved, whatever kind
// that start had, so no record is carved twice or lost.
static void FreeClusterList()
{
    for (FClusterNode* Node = gs_listMemoryCluster.pHead; Node;)
    {
        // Read before the node is freed, as the link lives inside it.
        FClusterNode* Next = Node->pNext;
        SND_fn_vFreeSnd(Node->pstCluster);
        SND_fn_vFreeSnd(Node);
        Node = Next;
    }
    gs_listMemoryCluster.pHead = gs_listMemoryCluster.pTail = nullptr;
    gs_listMemoryCluster.lCount = 0;
}

// Cuts the sets one after another from the block's start. On failure it returns 0, but clusters
// already appended stay on the list until the next start or shutdown.
static int32_t CarveClusters(const _tdstSoundMemoryAllocator* Allocator)
{
    // A block kept from an earlier start may be smaller than the size now
    // computed: clusters are carved from what the block holds.
    uint8_t* Address = (uint8_t*)gs_pvARAMBlock;
    const uint8_t* const End = Address + (gs_ulARAMSize < gs_ulARAMBlockSize ? gs_ulARAMSize : gs_ulARAMBlockSize);
    for (int32_t S = 0; S < Allocator->lNbSets && Allocator->pstSets; S++)
    {
        const _tdstClusterSet& Set = Allocator->pstSets[S];
        for (uint32_t C = 0; C < Set.ulNbClusters; C++)
        {
            // A cluster ending exactly at the block's end is refused too: 64 bytes with 32-byte
            // clusters yield one, then 32 >= 32 stops the carving.
            if (Set.ulClusterSize >= (uint64_t)(End - Address))
                return 0;                                 // the cluster would reach the block's end
            if (Set.ulClusterSize < ARAM_MIN_CLUSTER)
                return 0;                                 // sizes come from the project file
            if (!AppendCluster(Set.lClusterKind, Set.ulClusterSize, Address))
                return 0;
            Address += Set.ulClusterSize;
        }
    }
    return 1;
}

// May be called again to reconfigure: old cluster records are dropped first, so addresses handed
// out earlier can no longer be returned through SND_fn_vAramFreePriv in cluster mode.
int32_t SND_fn_eInitAramPriv(_tdstSoundMemoryAllocator* Allocator, uint32_t maxHWStreams)
{
    OSInitMutex(&ARAMMutex);
    FreeClusterList();
    // 64-bit arithmetic keeps a large stream count from wrapping. For 64 streams, 0x80800 + 0x6500
    // = 0x86D00 is reserved, leaving 0xD79300; a reservation above the total leaves 0.
    const uint64_t Reserved = (uint64_t)maxHWStreams * ARAM_PER_HW_STREAM + ARAM_DSP_FIXED;
    gs_ulARAMSize = Reserved < ARAM_TOTAL ? (uint32_t)(ARAM_TOTAL - Reserved) : 0;
    if (!Allocator)
        return 0;
    if (Allocator->lKind == ALLOC_HOST)
        gs_pvARAMBaseAddr = (void*)(intptr_t)-1;
    else if (Allocator->lKind == ALLOC_CLUSTERS)
    {
        // The block is allocated once and reused by later starts, even when the computed size has
        // changed.
        if (!gs_pvARAMBlock && gs_ulARAMSize)
        {
            gs_pvARAMBlock = SND_fn_pvAramAlloc(gs_ulARAMSize);
            gs_ulARAMBlockSize = gs_pvARAMBlock ? gs_ulARAMSize : 0;
        }
        if (!gs_pvARAMBlock)
            return 0;
        gs_pvARAMBaseAddr = gs_pvARAMBlock;
    }
    // An unknown kind is stored as well, so later allocations reach the error branch instead of
    // using the previous mode.
    gs_eMemoryAllocatorType = Allocator->lKind;
    if (Allocator->lKind == ALLOC_CLUSTERS)
        return CarveClusters(Allocator);
    if (Allocator->lKind == ALLOC_HOST)
        return 1;
    SND_fn_vDisplayError(8, "Error while initializing SPU memory.");
    return 0;
}

void SND_fn_vDesInitAramPriv()
{
    // Frees the records only; the audio block stays for the next start.
    FreeClusterList();
}

// The first cluster that matches, marked with its new state; null when none.
template<class Pred> static _tdstMemoryCluster* TakeCluster(Pred Matches, int32_t NewFree)
{
    // Search and marking happen under one lock, so two threads cannot take the same cluster.
    OSLockMutex(&ARAMMutex);
    _tdstMemoryCluster* Found = nullptr;
    for (FClusterNode* Node = gs_listMemoryCluster.pHead; Node && !Found; Node = Node->pNext)
        if (Matches(*Node->pstCluster))
            Found = Node->pstCluster;
    if (Found)
        Found->bFree = NewFree;
    OSUnlockMutex(&ARAMMutex);
    return Found;
}

// In cluster mode the kind alone picks the cluster and Size is not consulted, so the caller must
// name a kind whose clusters are large enough. Null means no free cluster of that kind, which is
// also reported.
void* SND_fn_pvAramAllocPriv(uint32_t Size, int32_t clusterKind)
{
    if (gs_eMemoryAllocatorType == ALLOC_HOST)
        return SND_fn_pvAramAlloc(Size);
    if (gs_eMemoryAllocatorType != ALLOC_CLUSTERS)
    {
        SND_fn_vDisplayError(10, "Error while allocation SPU memory.");
        return nullptr;
    }
    _tdstMemoryCluster* Cluster = TakeCluster(
        [clusterKind](const _tdstMemoryCluster& C) { return C.bFree && C.lClusterKind == clusterKind; }, 0);
    if (!Cluster)
    {
        SND_fn_vDisplayError(10, "Error while allocating ARAM memory.");
        return nullptr;
    }
    return Cluster->pAddress;
}

void SND_fn_vAramFreePriv(void* Address)
{
    if (gs_eMemoryAllocatorType == ALLOC_HOST)
    {
        SND_fn_vAramFree(Address);
        return;
    }
    // The address must be exactly the one handed out. An address inside a cluster, or one already
    // freed, matches nothing and is reported.
    const bool bFreed = gs_eMemoryAllocatorType == ALLOC_CLUSTERS && TakeCluster(
        [Address](const _tdstMemoryCluster& C) { return !C.bFree && C.pAddress == Address; }, 1);
    if (!bFreed)
        SND_fn_vDisplayError(10, "Error while freeing SPU memory.");
}

/*-----------------------------------------------------------------------------
    Sub-blocks.
-----------------------------------------------------------------------------*/

void* SND_fn_pvMallocSubBlockHW(int32_t Size, const int32_t* Info)
{
    // The first word of Info is the cluster kind; without Info, kind 0 is asked for.
    return SND_fn_pvAramAllocPriv((uint32_t)Size, Info ? Info[0] : 0);
}

void SND_fn_vFreeSubBlockHW(void* Block) { SND_fn_vAramFreePriv(Block); }

void* SND_fn_pvMallocSubBlock(int32_t Size, const int32_t* Info, _tdeBlockType Type)
{
    // A size of zero or less gives null here, before the cast could turn a negative value into a
    // huge request.
    if (Type == 1)
        return Size > 0 ? SND_fn_pvMallocSnd((uint32_t)Size) : nullptr;
    if (IsAramType(Type))
        return SND_fn_pvMallocSubBlockHW(Size, Info);
    return nullptr;
}

void SND_fn_vFreeSubBlock(void* Block, _tdeBlockType Type)
{
    // Type must be the one given at allocation, since it decides which memory the block returns
    // to.
    if (Type == 1)
    {
        if (Block)
            SND_fn_vFreeSnd(Block);
    }
    else if (IsAramType(Type))
        SND_fn_vFreeSubBlockHW(Block);
}

int32_t SND_fn_lSubBlockTransferHW(void* File, int32_t Size, void* Block)
{
    // Audio memory is loaded in whole 32-byte units: 100 becomes 131 & ~31 = 128. The block must
    // have room for the rounded size, though the caller gets the original Size back.
    const uint32_t Rounded = ((uint32_t)Size + 31u) & ~31u;
    if (SND_fn_bLoadDataInARAM(File, Block, Rounded))
        return Size;
    SND_fn_vDisplayError(8, "Error while loading data in ARAM.");
    return 0;
}

// Loads before returning. Type 1 answers what the file read reports, audio types answer Size or 0,
// and other types answer 0.
int32_t SND_fn_lSubBlockTransfer(void* File, int32_t Size, void* Block, _tdeBlockType Type)
{
    if (Type == 1)
        return File == SND_INVALID_FILE ? 0 : (int32_t)SND_fn_ulReadFileSnd(File, (uint32_t)Size, Block);
    if (IsAramType(Type))
        return SND_fn_lSubBlockTransferHW(File, Size, Block);
    return 0;
}

void* SND_fn_hStartAsyncSubBlockTransferHW(const void* Source, void* Block, uint32_t Size)
{
    gs_lNbAramTransfer++;
    SND_fn_v_SendToAramAsync(Source, Block, Size);
    return ARAM_INNER;
}

// Only records the request; the copy is made by the synch call. Source and Block must therefore
// stay valid, and the source unchanged, until then.
void* SND_fn_hStartAsyncSubBlockTransferTOOL(const void* Source, void* Block, uint32_t Size)
{
    FToolTransfer* Inner = (FToolTransfer*)SND_fn_pvMallocSnd(sizeof(FToolTransfer));
    if (!Inner)
    {
        SND_fn_vDisplayError(10, "Problem while Allocating memory.");
        return nullptr;
    }
    *Inner = { Source, Block, Size, INNER_VALID };
    return Inner;
}

void* SND_fn_hStartAsyncSubBlockTransfer(const void* Source, void* Block, uint32_t Size, _tdeBlockType Type)
{
    FTransferHandle* Handle = (FTransferHandle*)SND_fn_pvMallocSnd(sizeof(FTransferHandle));
    if (!Handle)
    {
        SND_fn_vDisplayError(10, "Problem while Allocating memory.");
        return nullptr;
    }
    *Handle = { TAG_VALID, Type, nullptr };
    if (Type == 1)
        Handle->pInner = SND_fn_hStartAsyncSubBlockTransferTOOL(Source, Block, Size);
    else if (IsAramType(Type))
        Handle->pInner = SND_fn_hStartAsyncSubBlockTransferHW(Source, Block, Size);
    // Reached with null when the tool record could not be allocated or the type is unknown; the
    // outer handle is freed, so the caller has nothing to synchronise.
    if (!Handle->pInner)
    {
        SND_fn_vFreeSnd(Handle);
        return nullptr;
    }
    return Handle;
}

int32_t SND_fn_eSynchAsyncSubBlockTransferTOOL(void* Handle)
{
    FToolTransfer* Inner = (FToolTransfer*)Handle;
    if (!Inner || Inner->ulTag != INNER_VALID)
    {
        SND_fn_vDisplayError(8, "Invalid sound transfer handle.");
        return TRANSFER_ERROR;
    }
    memcpy(Inner->pBlock, Inner->pSource, Inner->ulSize);
    // Marked done before the free, matching the test at the top.
    Inner->ulTag = INNER_DONE;
    SND_fn_vFreeSnd(Inner);
    return TRANSFER_FINISHED;
}

int32_t SND_fn_eSynchAsyncSubBlockTransferHW(void* Inner)
{
    if (Inner != ARAM_INNER)
    {
        SND_fn_vDisplayError(8, "Invalid sound transfer handle.");
        return TRANSFER_ERROR;
    }
    const int32_t Test = SND_fn_eTestASyncTransfer();
    // A running transfer keeps its place in the counter, as the caller will ask again.
    if (Test == TRANSFER_RUNNING)
        return TRANSFER_RUNNING;
    gs_lNbAramTransfer--;
    return Test == TRANSFER_FINISHED ? TRANSFER_FINISHED : TRANSFER_FAILED;
}

// Any result but running consumes the handle, including an error from the inner transfer. The
// caller must then forget it, and a transfer never synchronised keeps its memory.
int32_t SND_fn_eSynchAsyncSubBlockTransfer(void* Handle)
{
    FTransferHandle* Transfer = (FTransferHandle*)Handle;
    if (!Transfer || Transfer->ulTag != TAG_VALID)
    {
        SND_fn_vDisplayError(8, "Invalid sound transfer handle.");
        return TRANSFER_ERROR;
    }
    // Stays an error for a type that matches neither branch.
    int32_t Result = TRANSFER_ERROR;
    if (Transfer->eType == 1)
        Result = SND_fn_eSynchAsyncSubBlockTransferTOOL(Transfer->pInner);
    else if (IsAramType(Transfer->eType))
        Result = SND_fn_eSynchAsyncSubBlockTransferHW(Transfer->pInner);
    if (Result == TRANSFER_RUNNING)
        return Result;
    Transfer->ulTag = TAG_DONE;
    SND_fn_vFreeSnd(Transfer);
    return Result;
}

// Answers 0 or 1 for a sample held in memory, 1 for a multitrack whose word 48 is zero, and -2
// when there is no sub-block to load.
int32_t SND_fn_lGetSubBlockId(const _tdstBlockResourceDisk* Disk)
{
    if (!Disk)
        return -2;
    if (Disk->Type() == SND_RES_SAMPLE)
    {
        if (Disk->Word(40))
            return -2;                   // streamed: no sub-block
        return Disk->Word(44) ? 1 : 0;
    }
    if (Disk->Type() == SND_RES_MULTITRACK && Disk->Word(48) == 0)
        return 1;
    return -2;
}

// The answer is the same for each argument: the sub-block is kept after loading.
bool SND_fn_bCanFreeSubBlockAtEndOfLoading(int32_t) { return false; }
