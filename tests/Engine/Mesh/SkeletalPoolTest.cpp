// The transient pose pool: who gets which slot (free, expired, untouched this
// frame, least recently claimed), the warning of the first saturated frame a
// player sees, release and reset, the ini's test mode, and the engine's hold
// on the pool.
#include "Level/LevelTestSupport.h"
#include "ErrorTrap.h"

namespace
{

const char* const PoolWarning = "CRITIC : Too many skeletal meshs displayed";

// Owners are only compared, never followed: addresses stand for instances.
UObject* Owner(INT i)
{
    return reinterpret_cast<UObject*>((PTRINT)(0x10000 + 64 * i));
}

// An ini of its own for the pool's constructor; the key is absent unless set.
class FPoolIni
{
public:
    explicit FPoolIni(const char* TestMode = nullptr)
    {
        GConfig = FConfigCacheIni::Factory();
        GConfig->Init("PoolTest.ini", "PoolTestUser.ini", 0);
        if (TestMode)
            GConfig->SetString("Engine.Engine", "SkeletalMeshInstanceTestMode", TestMode);
    }
    ~FPoolIni()
    {
        delete GConfig;
        GConfig = Saved;
    }

private:
    FConfigCache* Saved = GConfig;
};

class SkeletalPool : public LevelWorld
{
protected:
    void SetUp() override
    {
        LevelWorld::SetUp();
        Viewport = (UViewport*)SeatViewportPlayer()->Player;   // a player sees the frames
    }

    INT SlotOf(FSkeletalMeshTransientData* Data) const { return Data ? (INT)(Data - &Pool.m_aPool(0)) : -1; }
    INT Request(INT i) { return SlotOf(Pool.pRequestAssociatedData(Owner(i))); }
    INT Find(INT i) { return SlotOf(Pool.pFindAssociatedData(Owner(i))); }
    // Owners First..Last-1 ask for their slots, as a frame's drawing does.
    void RequestAll(INT First, INT Last)
    {
        for (INT i = First; i < Last; i++)
            Request(i);
    }
    INT Warnings() const
    {
        INT Count = 0;
        for (const FCapturedLine& Line : Log.Lines)
            Count += Line.Text == PoolWarning && Line.Event == NAME_Error;
        return Count;
    }

    FPoolIni Ini;
    FSkeletalMeshTransientPool Pool;
    FFakeSystemScope System;        // named lines pass the logging start-up gate
    FLogCapture Log;
    UViewport* Viewport = nullptr;
};

} // namespace

TEST_F(SkeletalPool, TheTwentyFirstOwnerOfAFrameSharesASlotAndOnlyTheFirstSeenSaturatedFrameWarns)
{
    ASSERT_EQ(Pool.m_aPool.Num(), 20);
    for (INT i = 0; i < 20; i++)
        EXPECT_EQ(Request(i), i);

    // While the first viewport precaches, an overflow is not counted.
    Viewport->Precaching = 1;
    EXPECT_EQ(Request(20), 0);
    EXPECT_EQ(Pool.m_iNbSaturations, 0u);
    Viewport->Precaching = 0;

    // Nothing untouched is left: the earliest claim goes each time.
    EXPECT_EQ(Request(21), 1);
    EXPECT_EQ(Request(22), 2);
    EXPECT_EQ(Find(0), -1);
    EXPECT_EQ(Find(20), 0);
    EXPECT_EQ(Warnings(), 2);       // once per overflow of the first saturated frame

    // A later saturated frame says nothing, even when it overflows more.
    Pool.Tick();
    RequestAll(100, 126);
    EXPECT_EQ(Pool.m_iNbSaturations, 2u);
    EXPECT_EQ(Pool.m_iMaxNbMissing, 26u);
    EXPECT_EQ(Warnings(), 2);

    // After a reset the next saturated frame warns again.
    Pool.Reset();
    Pool.Tick();
    RequestAll(0, 21);
    EXPECT_EQ(Warnings(), 3);
}

TEST_F(SkeletalPool, ASlotOutlivesOneFrameUndrawnAndAFreeSlotIsTakenBeforeAnExpiredOne)
{
    RequestAll(0, 20);
    Pool.Tick();
    RequestAll(1, 20);              // owner 0 not drawn: its slot is untouched this frame
    EXPECT_EQ(Request(20), 0);      // taken, but only because the pool is full
    EXPECT_EQ(Pool.m_iNbMissing, 1u);
    EXPECT_EQ(Find(0), -1);

    // Two ticks without a look-up expire a slot; it goes without an overflow.
    Pool.Tick();
    RequestAll(1, 20);
    Pool.Tick();
    RequestAll(2, 20);
    EXPECT_EQ(Request(21), 0);
    EXPECT_EQ(Pool.m_iNbMissing, 0u);

    // Owner 2 leaves (slot 2 free) while slot 1 has expired: the free one goes first.
    Pool.ReleaseOwner(Owner(2));
    Pool.Tick();
    Pool.Tick();
    EXPECT_EQ(Request(30), 2);
    EXPECT_EQ(Request(31), 0);
}

TEST_F(SkeletalPool, ALookUpRefreshesTheCountdownAlsoFromTheCache)
{
    ASSERT_EQ(Request(0), 0);
    Pool.Tick();                                // empties the cache
    FSkeletalMeshTransientData& Slot = Pool.m_aPool(0);
    for (INT Round = 0; Round < 2; Round++)     // a scan, then the one-entry cache
    {
        Slot.m_iWasUpdated = 0;
        EXPECT_EQ(Find(0), 0) << Round;
        EXPECT_EQ(Slot.m_iWasUpdated, 2) << Round;
    }
    EXPECT_EQ(Find(1), -1);
    EXPECT_EQ(Slot.m_iWasUpdated, 2);           // a miss changes nothing
}

TEST_F(SkeletalPool, ReleaseKeepsTheArraysMemoryAndResetFreesItAndRestartsAtSlotZero)
{
    Request(0);
    FSkeletalMeshTransientData* const Data = Pool.pRequestAssociatedData(Owner(1));
    Data->SpaceBases.AddZeroed(80);
    Data->m_afSmoothTimers[SMOOTH_FaceBones] = 1.f;
    void* const Memory = Data->SpaceBases.GetData();

    // Released while the cache names it: the owner is gone for good.
    Pool.ReleaseOwner(Owner(1));
    EXPECT_EQ(Find(1), -1);
    EXPECT_EQ(Find(0), 0);
    EXPECT_EQ(Request(2), 1);
    EXPECT_EQ(Data->SpaceBases.Num(), 0);
    EXPECT_EQ(Data->SpaceBases.GetData(), Memory);  // a second claim allocates nothing
    EXPECT_EQ(Data->m_afSmoothTimers[SMOOTH_FaceBones], 0.f);

    const DWORD Claims = Pool.m_iLastUseInFrameCounter;
    Pool.Reset();
    EXPECT_EQ(Data->SpaceBases.GetData(), nullptr);
    EXPECT_EQ(Data->CachedOrientations.GetData(), nullptr);
    EXPECT_EQ(Find(0), -1);
    EXPECT_EQ(Find(2), -1);
    EXPECT_EQ(Pool.m_iLastUseInFrameCounter, Claims);
    EXPECT_EQ(Request(3), 0);
    EXPECT_EQ(Request(4), 1);
}

TEST_F(SkeletalPool, TheIniTestModeGivesTwoHundredSlotsThatNeverExpire)
{
    struct FCase { const char* TestMode; INT Slots; INT Delay; };
    static const FCase Cases[] = {
        { nullptr, 20, 2 }, { "False", 20, 2 }, { "True", 200, MAXINT },
    };
    for (const FCase& C : Cases)
    {
        const char* const Name = C.TestMode ? C.TestMode : "absent";
        FPoolIni ModeIni(C.TestMode);
        FSkeletalMeshTransientPool ModePool;
        EXPECT_EQ(ModePool.m_aPool.Num(), C.Slots) << Name;
        EXPECT_EQ(FSkeletalMeshTransientData::ms_iDeactivateFrameDelay, C.Delay) << Name;
        for (INT i = 0; i < C.Slots; i++)
            ModePool.pRequestAssociatedData(Owner(i));
        for (INT Frame = 0; Frame < 3; Frame++)
            ModePool.Tick();
        // With the normal delay the slots have expired and the next owner takes
        // slot 0 quietly; in test mode it overflows into a slot not touched since.
        EXPECT_EQ(ModePool.pRequestAssociatedData(Owner(C.Slots)), &ModePool.m_aPool(0)) << Name;
        EXPECT_EQ(ModePool.m_iNbMissing, C.Delay == MAXINT ? 1u : 0u) << Name;
    }
}

// The engine makes, ticks, resets and deletes the one pool through its mesh services.
TEST_F(SkeletalPool, TheEngineHoldsTheOnePool)
{
    FSkeletalMeshTransientPool* const Saved = GSkeletalMeshDataPool;
    GSkeletalMeshDataPool = nullptr;
    CreateSkeletalPool();
    ASSERT_NE(GSkeletalMeshDataPool, nullptr);
    FSkeletalMeshTransientData* const Data = GSkeletalMeshDataPool->pRequestAssociatedData(Owner(0));
    TickSkeletalPool();
    EXPECT_EQ(Data->m_iWasUpdated, 1);
    ResetSkeletalPool();
    EXPECT_EQ(GSkeletalMeshDataPool->pFindAssociatedData(Owner(0)), nullptr);
    DestroySkeletalPool();
    EXPECT_EQ(GSkeletalMeshDataPool, nullptr);
    TickSkeletalPool();          // no pool: nothing to do
    GSkeletalMeshDataPool = Saved;
}
