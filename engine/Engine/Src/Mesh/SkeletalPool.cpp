/*=============================================================================
    SkeletalPool.cpp: the transient pose pool shared by skeletal instances,
    and the engine's start-up, tick, reset and shut-down of it.
=============================================================================*/
#include "SkeletalMeshClasses.h"
#include "SkeletalPool.h"
#include <new>
#include "Client.h"
#include "UnEngine.h"
#include "Viewport.h"

// Lends a fixed number of pose slots to skeletal instances, which find theirs by owner. A slot
// gets a countdown when claimed, Tick lowers it once per call, and at zero another owner may take
// the slot. pAllocateSlot prefers a free slot, then an expired one, and takes one still in use
// only when it must, so an owner can lose its slot and has to look it up again. The engine
// creates, ticks, resets and destroys the pool through the functions at the end, which share one
// global pointer with the instances.
FSkeletalMeshTransientPool* GSkeletalMeshDataPool = nullptr;
// A reference to the global and not a second pointer, so instances see at once when the pool is
// created or destroyed.
FSkeletalMeshTransientPool*& USkeletalMeshInstance::ms_pDataPool = GSkeletalMeshDataPool;

// A slot outlives one frame in which its owner is not drawn.
static constexpr INT NormalFrameDelay = 2;
INT FSkeletalMeshTransientData::ms_iDeactivateFrameDelay = NormalFrameDelay;

// Room for the bones of a usual character, so a first pose allocates nothing.
static constexpr INT PoolReservedBones = 60;

/*-----------------------------------------------------------------------------
    One slot.
-----------------------------------------------------------------------------*/

FSkeletalMeshTransientData::FSkeletalMeshTransientData()
:   m_pOwner(nullptr)
,   m_iWasUpdated(ms_iDeactivateFrameDelay)
,   m_iLastUseInFrame(0)
{
    // Reserves memory only; the arrays stay empty until a pose is built.
    SpaceBases.SetMax(PoolReservedBones);
    CachedOrientations.SetMax(PoolReservedBones);
    CachedPositions.SetMax(PoolReservedBones);
    CachedScale.SetMax(PoolReservedBones);
    CachedOrientationsAdditive.SetMax(PoolReservedBones);
    CachedPositionsAdditive.SetMax(PoolReservedBones);
    m_aiTimersWhenSmoothOperationActiveForThisBone.SetMax(PoolReservedBones);
    ZeroTimers();
}

template<class T> static void EmptyPoseArray(TArray<T>& Array, UBOOL bFreeMemory)
{
    // Empty gives the memory back, while the other branch drops the elements and keeps the room,
    // so a slot that changes owner need not allocate again.
    if (bFreeMemory)
        Array.Empty();
    else
        Array.RemoveWithoutRealloc(0, Array.Num());
}

void FSkeletalMeshTransientData::EmptyArrays(UBOOL bFreeMemory)
{
    EmptyPoseArray(SpaceBases, bFreeMemory);
    EmptyPoseArray(CachedOrientations, bFreeMemory);
    EmptyPoseArray(CachedPositions, bFreeMemory);
    EmptyPoseArray(CachedScale, bFreeMemory);
    EmptyPoseArray(CachedOrientationsAdditive, bFreeMemory);
    EmptyPoseArray(CachedPositionsAdditive, bFreeMemory);
    EmptyPoseArray(m_aiTimersWhenSmoothOperationActiveForThisBone, bFreeMemory);
}

void FSkeletalMeshTransientData::ZeroTimers()
{
    for (INT i = 0; i < SKELPOOL_NumSmoothTimers; i++)
        m_afSmoothDurations[i] = m_afSmoothTimers[i] = 0.f;
}

/*-----------------------------------------------------------------------------
    The pool.
-----------------------------------------------------------------------------*/

FSkeletalMeshTransientPool::FSkeletalMeshTransientPool()
:   m_pLastAccessOwner(nullptr)
,   m_pLastAccessData(nullptr)
,   m_iNbSaturations(0)
,   m_iNbMissing(0)
,   m_iMaxNbMissing(0)
,   m_iLastUseInFrameCounter(0)
{
    UBOOL bTestMode = 0;
    if (GConfig && !GConfig->GetBool("Engine.Engine", "SkeletalMeshInstanceTestMode", bTestMode))
        bTestMode = 0;     // absent: a normal run
    // Test runs draw crowds: every instance keeps its slot for good.
    const INT Slots = bTestMode ? TestModeSlots : NormalSlots;
    // Set before the slots are made, because their constructor copies this delay into the
    // countdown.
    FSkeletalMeshTransientData::ms_iDeactivateFrameDelay = bTestMode ? MAXINT : NormalFrameDelay;
    // All the room is taken at once, so the slots do not move while they are added. Later code
    // keeps pointers into this array.
    m_aPool.SetMax(Slots);
    for (INT i = 0; i < Slots; i++)
        new(&m_aPool(m_aPool.Add())) FSkeletalMeshTransientData();
}

FSkeletalMeshTransientPool::~FSkeletalMeshTransientPool()
{
    m_aPool.Empty();
}

// Searches the whole pool and remembers the match as the last access. It returns null when the
// owner has no slot, and does not claim one.
FSkeletalMeshTransientData* FSkeletalMeshTransientPool::FindSlow(UObject* Owner)
{
    for (FSkeletalMeshTransientData& Data : m_aPool)
        if (Data.m_pOwner == Owner)
        {
            m_pLastAccessOwner = Owner;
            m_pLastAccessData = &Data;
            return Touch(&Data);
        }
    return nullptr;
}

// Hands a slot to a new owner whatever its state. The previous owner is not told; it finds out
// when its next search fails. The old pose is emptied but its memory is kept.
FSkeletalMeshTransientData* FSkeletalMeshTransientPool::Claim(FSkeletalMeshTransientData& Data, UObject* Owner)
{
    Data.m_pOwner = Owner;
    Data.m_iWasUpdated = FSkeletalMeshTransientData::ms_iDeactivateFrameDelay;
    Data.m_iLastUseInFrame = (INT)m_iLastUseInFrameCounter;
    Data.EmptyArrays(0);
    Data.ZeroTimers();
    m_pLastAccessOwner = Owner;
    m_pLastAccessData = &Data;
    return &Data;
}

FSkeletalMeshTransientData* FSkeletalMeshTransientPool::FirstSlot(INT (*Test)(const FSkeletalMeshTransientData&))
{
    for (FSkeletalMeshTransientData& Data : m_aPool)
        if (Test(Data))
            return &Data;
    return nullptr;
}

static INT IsFree(const FSkeletalMeshTransientData& Data) { return Data.m_pOwner == nullptr; }
// With the normal delay of 2, a slot claimed in one frame stands at 1 after the first tick and at
// 0 after the second, unless it is renewed in between.
static INT IsExpired(const FSkeletalMeshTransientData& Data) { return Data.m_iWasUpdated <= 0; }
// Not asked for since the last tick.
static INT IsUntouched(const FSkeletalMeshTransientData& Data)
{
    // A claim sets the full delay and a tick takes one off, so a lower value means that a tick has
    // passed since the slot was last renewed.
    return Data.m_iWasUpdated < FSkeletalMeshTransientData::ms_iDeactivateFrameDelay;
}

// The first slot claimed earliest, starting from the current counter so that
// slot 0 answers when none was claimed before it.
FSkeletalMeshTransientData& FSkeletalMeshTransientPool::LeastRecentlyClaimed()
{
    INT Best = 0;
    INT Oldest = (INT)m_iLastUseInFrameCounter;
    // The comparison is strict, so the first of equals wins: with the counter at 9 and stamps 5, 2
    // and 2, slot 1 is returned.
    for (INT i = 0; i < m_aPool.Num(); i++)
        if (m_aPool(i).m_iLastUseInFrame < Oldest)
        {
            Oldest = m_aPool(i).m_iLastUseInFrame;
            Best = i;
        }
    return m_aPool(Best);
}

// An overflow counts only while a player sees the frame (not while precaching).
static UBOOL OverflowIsSeen()
{
    // The engine, its client and the first viewport can each be missing, for instance during
    // start-up; an overflow is then not counted.
    const UClient* const Client = GEngine ? GEngine->Client : nullptr;
    return Client && Client->Viewports.Num() > 0 && Client->Viewports(0) && !Client->Viewports(0)->Precaching;
}

void FSkeletalMeshTransientPool::CountOverflow()
{
    if (!OverflowIsSeen())
        return;
    // Tick sets m_iNbMissing to zero, so this holds for the first overflow after a tick and
    // m_iNbSaturations counts frames, not requests.
    if (m_iNbMissing == 0)
        m_iNbSaturations++;
    m_iNbMissing++;
    // Goes on only when the frame passes the highest number so far. In the first saturated frame
    // three overflows raise it to 1, 2 and 3, and each is logged; in the next frame
    // m_iNbSaturations is 2 and the log stays quiet.
    if (m_iNbMissing <= m_iMaxNbMissing)
        return;
    m_iMaxNbMissing = m_iNbMissing;
    // Only the first saturated frame since start-up or a reset speaks: later
    // ones would repeat it every frame.
    if (m_iNbSaturations == 1)
        GLog->Logf(NAME_Error, "CRITIC : Too many skeletal meshs displayed");
}

// Returns a slot in every case, at the cost of another owner when the pool is full. It does not
// look for a slot the owner already has, so callers search first.
FSkeletalMeshTransientData* FSkeletalMeshTransientPool::pAllocateSlot(UObject* Owner)
{
    // Raised before the claim, so that each claim within a frame has a higher stamp than the one
    // before.
    m_iLastUseInFrameCounter++;
    if (FSkeletalMeshTransientData* const Free = FirstSlot(IsFree))
        return Claim(*Free, Owner);
    // An expired slot still names its old owner, who may go on using it until someone else needs
    // it here.
    if (FSkeletalMeshTransientData* const Expired = FirstSlot(IsExpired))
        return Claim(*Expired, Owner);
    CountOverflow();
    if (FSkeletalMeshTransientData* const Untouched = FirstSlot(IsUntouched))
        return Claim(*Untouched, Owner);
    // Two owners now share a slot within the frame; each rebuilds its pose when it asks.
    return Claim(LeastRecentlyClaimed(), Owner);
}

void FSkeletalMeshTransientPool::Tick()
{
    // The countdown stops at zero and the owner stays, so an instance that returns late can still
    // find its pose if nobody took the slot.
    for (FSkeletalMeshTransientData& Data : m_aPool)
        if (Data.m_iWasUpdated > 0)
            Data.m_iWasUpdated--;
    // The remembered pair is dropped so that it does not outlast the frame.
    m_pLastAccessOwner = nullptr;
    m_pLastAccessData = nullptr;
    m_iNbMissing = 0;
    m_iLastUseInFrameCounter = 0;
}

void FSkeletalMeshTransientPool::Reset()
{
    m_pLastAccessOwner = nullptr;
    m_pLastAccessData = nullptr;
    m_iNbSaturations = m_iNbMissing = m_iMaxNbMissing = 0;
    for (FSkeletalMeshTransientData& Data : m_aPool)
    {
        // Frees the arrays' memory, including the room reserved at construction, so the first
        // poses after a reset allocate again.
        Data.EmptyArrays(1);
        Data.m_pOwner = nullptr;
        Data.m_iWasUpdated = FSkeletalMeshTransientData::ms_iDeactivateFrameDelay;
    }
}

void FSkeletalMeshTransientPool::ReleaseOwner(UObject* Owner)
{
    // The remembered pair must go as well, or it would still tie the released owner to the slot.
    if (m_pLastAccessOwner == Owner)
    {
        m_pLastAccessOwner = nullptr;
        m_pLastAccessData = nullptr;
    }
    // Goes through the whole pool without stopping at the first match, so no slot is left naming
    // the owner. Freed slots are the first that pAllocateSlot hands out.
    for (FSkeletalMeshTransientData& Data : m_aPool)
        if (Data.m_pOwner == Owner)
            Data.m_pOwner = nullptr;
}

/*-----------------------------------------------------------------------------
    The engine's hold on the pool.
-----------------------------------------------------------------------------*/

void CreateSkeletalPool()
{
    // Deleting a null pointer does nothing, so the first creation and a later one take the same
    // path.
    delete GSkeletalMeshDataPool;
    GSkeletalMeshDataPool = new FSkeletalMeshTransientPool;
    if (!GSkeletalMeshDataPool)
        GError->Logf("Out of memory for the skeletal pose pool");
}

void DestroySkeletalPool()
{
    delete GSkeletalMeshDataPool;
    // Cleared because instances test this pointer and do without a pose slot when it is null.
    GSkeletalMeshDataPool = nullptr;
}

void TickSkeletalPool()
{
    if (GSkeletalMeshDataPool)
        GSkeletalMeshDataPool->Tick();
}

void ResetSkeletalPool()
{
    if (GSkeletalMeshDataPool)
        GSkeletalMeshDataPool->Reset();
}
