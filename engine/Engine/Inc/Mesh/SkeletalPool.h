/*=============================================================================
    SkeletalPool.h: the transient pose pool of skeletal mesh instances.

    An instance does not own the memory of its evaluated pose. The per-bone
    arrays that pose evaluation fills each frame live in a fixed number of
    slots shared by every instance of the program, so pose memory is bounded
    by the characters actually animated or drawn. A slot belongs to the
    owner (the instance) that last claimed it; each look-up or claim gives
    the slot a countdown of ms_iDeactivateFrameDelay ticks, and a slot whose
    countdown ran out may be claimed by another owner.

    Rules for callers:
    - Use the pool on the main thread only; it takes no lock.
    - pFindAssociatedData answers null when the owner has no slot: there is
      no pose this frame. pRequestAssociatedData always answers a slot, at
      worst one another owner used in the same frame: ask again each frame
      and never keep the pointer across a Tick.
    - ReleaseOwner before an owner changes its mesh or goes away, so that no
      later object at the same address inherits its slot.
    - The slot count is fixed when the pool is made; Reset frees the arrays'
      memory (map and checkpoint loads), a claim only empties them.

    GSkeletalMeshDataPool is the one pool, made by the engine's start-up and
    deleted by its shut-down (null outside).
=============================================================================*/
#pragma once

#include "MeshInstanceOps.h"

class UObject;

// Which timer's smoothing applies to a bone (m_aiTimersWhenSmoothOperationActiveForThisBone).
enum { SKELPOOL_NumSmoothTimers = SMOOTH_BodySpine2 + 1 };

// One slot: the pose arrays of one owner.
struct FSkeletalMeshTransientData
{
    TArray<FCoords> SpaceBases;
    TArray<FQuat>   CachedOrientations;
    TArray<FVector> CachedPositions;
    TArray<FVector> CachedScale;
    TArray<FQuat>   CachedOrientationsAdditive;
    TArray<FVector> CachedPositionsAdditive;
    TArray<SBYTE>   m_aiTimersWhenSmoothOperationActiveForThisBone;
    FLOAT           m_afSmoothDurations[SKELPOOL_NumSmoothTimers];
    FLOAT           m_afSmoothTimers[SKELPOOL_NumSmoothTimers];
    UObject*        m_pOwner;
    INT             m_iWasUpdated;      // ticks left before another owner may take the slot
    INT             m_iLastUseInFrame;  // the pool's claim counter when the slot was last claimed

    // The countdown a touched slot gets (set by the pool's constructor).
    static INT ms_iDeactivateFrameDelay;

    FSkeletalMeshTransientData();

    // Empties the seven arrays: keeping their memory (a claim) or freeing it (Reset).
    void EmptyArrays(UBOOL bFreeMemory);
    void ZeroTimers();
};

class FSkeletalMeshTransientPool
{
public:
    GMALLOC_CLASS_OPERATORS

    enum { NormalSlots = 20, TestModeSlots = 200 };

    TArray<FSkeletalMeshTransientData> m_aPool;
    UObject*                     m_pLastAccessOwner;
    FSkeletalMeshTransientData*  m_pLastAccessData;
    DWORD m_iNbSaturations;         // frames in which the pool overflowed
    DWORD m_iNbMissing;             // overflows in the current frame
    DWORD m_iMaxNbMissing;
    DWORD m_iLastUseInFrameCounter; // claims in the current frame

    // Reads SkeletalMeshInstanceTestMode of [Engine.Engine] in the system
    // ini: test mode gives 200 slots that never expire.
    FSkeletalMeshTransientPool();
    ~FSkeletalMeshTransientPool();
    FSkeletalMeshTransientPool(const FSkeletalMeshTransientPool&) = delete;
    FSkeletalMeshTransientPool& operator=(const FSkeletalMeshTransientPool&) = delete;

    // The owner's slot (touched), or null.
    FSkeletalMeshTransientData* pFindAssociatedData(UObject* Owner)
    {
        if (Owner == m_pLastAccessOwner && m_pLastAccessData)
            return Touch(m_pLastAccessData);
        return FindSlow(Owner);
    }
    // Always a slot, now Owner's, its arrays empty.
    FSkeletalMeshTransientData* pAllocateSlot(UObject* Owner);
    FSkeletalMeshTransientData* pRequestAssociatedData(UObject* Owner)
    {
        FSkeletalMeshTransientData* const Data = pFindAssociatedData(Owner);
        return Data ? Data : pAllocateSlot(Owner);
    }
    // Once per game tick: ages every slot and starts a new frame's counts.
    void Tick();
    // Drops every owner and frees the slots' memory.
    void Reset();
    // Frees every slot Owner holds (their arrays keep their memory).
    void ReleaseOwner(UObject* Owner);

private:
    static FSkeletalMeshTransientData* Touch(FSkeletalMeshTransientData* Data)
    {
        Data->m_iWasUpdated = FSkeletalMeshTransientData::ms_iDeactivateFrameDelay;
        return Data;
    }
    FSkeletalMeshTransientData* FindSlow(UObject* Owner);
    FSkeletalMeshTransientData* Claim(FSkeletalMeshTransientData& Data, UObject* Owner);
    FSkeletalMeshTransientData* FirstSlot(INT (*Test)(const FSkeletalMeshTransientData&));
    FSkeletalMeshTransientData& LeastRecentlyClaimed();
    void CountOverflow();
};

extern FSkeletalMeshTransientPool* GSkeletalMeshDataPool;

// The engine's hold on the pool: made by its start-up (a second call makes
// a fresh one), ticked each frame, emptied by map and checkpoint loads and
// deleted by its shut-down; tick and reset do nothing without a pool.
void CreateSkeletalPool();
void DestroySkeletalPool();
void TickSkeletalPool();
void ResetSkeletalPool();
