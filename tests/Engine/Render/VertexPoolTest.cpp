// Vertex pools: the stand-in answers for its client, and the end-of-view
// update that detaches every pool and flushes and deletes expired ones
// wherever they sit in the list.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Level/LevelTestSupport.h"
#include "RecordingRender.h"

namespace
{

// A client stream of three 12-byte vertices at revision 5.
class FClientStream : public FVertexStream
{
public:
    QWORD GetCacheId() override { return 77; }
    INT GetRevision() override { return 5; }
    INT GetStride() override { return 12; }
    INT GetSize() override { return 36; }
    INT GetComponents(FVertexComponent* Components) override { return 1; }
    void GetStreamData(void* Dest) override { appMemset(Dest, 0xAB, 36); }
    // The stream hands out its own address, so a test can tell that the call reached this very
    // object and not a copy of its data.
    void GetRawStreamData(void** Dest, INT FirstVertex) override { *Dest = this; }
};

// Counts how many pools have been deleted.
INT GDeletedPools = 0;
class FCountedPool : public FVertexPool
{
public:
    ~FCountedPool() override { GDeletedPools++; }
};

FCountedPool* NewPool(QWORD CacheId, INT LifeTime)
{
    // Allocated with new because UpdateVertexPools deletes a pool once it has expired; a test must
    // not delete or use such a pool afterwards.
    FCountedPool* const Pool = new FCountedPool;
    Pool->CacheId = CacheId;
    Pool->LifeTimeFrames = LifeTime;
    return Pool;
}

// A device that notes which cached copies it is told to drop.
std::vector<QWORD> GFlushed;
class UFlushLogDevice : public URecordingRenderDevice
{
    DECLARE_CLASS(UFlushLogDevice, URecordingRenderDevice, 0, Engine)
    UFlushLogDevice() {}
    void FlushResource(QWORD CacheId) override { GFlushed.push_back(CacheId); }
};
IMPLEMENT_CLASS(UFlushLogDevice)

class VertexPoolWorld : public LevelWorld
{
protected:
    UViewport* Viewport = nullptr;

    void SetUp() override
    {
        LevelWorld::SetUp();
        Viewport = (UViewport*)SeatViewportPlayer()->Player;
        Viewport->RenDev = ConstructObject<UFlushLogDevice>(UFlushLogDevice::StaticClass());
        // Both logs are globals that outlive a test. TearDown can delete a leftover pool after the
        // last check has run, so the count has to start again here.
        GDeletedPools = 0;
        GFlushed.clear();
    }

    void TearDown() override
    {
        // Only the head is deleted. The tests here leave at most one pool in the list, and
        // deleting null does nothing. The head is then cleared so that the next test doesn't start
        // from a dead pointer.
        delete VertexPools.FirstVertexPool;
        VertexPools.FirstVertexPool = nullptr;
        LevelWorld::TearDown();
    }

    // The cache identifiers of the list, head first.
    static std::vector<QWORD> ListIds()
    {
        std::vector<QWORD> Ids;
        for (FVertexPool* Pool = VertexPools.FirstVertexPool; Pool; Pool = Pool->NextPool)
            Ids.push_back(Pool->CacheId);
        return Ids;
    }
};

} // namespace

TEST_F(VertexPoolWorld, PoolAnswersForItsClientUnderItsOwnIdentity)
{
    FClientStream Client;
    FVertexPool Pool;
    Pool.CacheId = 0x1234E1;
    Pool.Size = 48;
    Pool.BaseClientRevision = 100;
    Pool.Client = &Client;
    EXPECT_EQ(Pool.GetCacheId(), 0x1234E1u);
    // The pool adds its client's revision to its own base, 100 + 5 = 105, and keeps the sum in
    // Revision. Stride comes from the client (12), while size is the pool's own 48 and not the
    // client's 36.
    EXPECT_EQ(Pool.GetRevision(), 105);
    EXPECT_EQ(Pool.Revision, 105);
    EXPECT_EQ(Pool.GetStride(), 12);
    EXPECT_EQ(Pool.GetSize(), 48);
    EXPECT_EQ(Pool.HintDynamic(), 1);
    EXPECT_EQ(Pool.UseNPatches(), 1);
    BYTE Bytes[36] = {};
    Pool.GetStreamData(Bytes);
    EXPECT_EQ(Bytes[35], 0xAB);
    void* Raw = nullptr;
    Pool.GetRawStreamData(&Raw, 0);
    EXPECT_EQ(Raw, &Client);
}

TEST_F(VertexPoolWorld, UpdateExpiresPoolsAtTheHeadInTheMiddleAndAtTheEnd)
{
    FClientStream Client;
    // 1 (two frames) -> 2 (one) -> 3 (two) -> 4 (one)
    FCountedPool* const Pools[4] = { NewPool(1, 2), NewPool(2, 1), NewPool(3, 2), NewPool(4, 1) };
    for (INT i = 0; i < 3; i++)
        Pools[i]->NextPool = Pools[i + 1];
    VertexPools.FirstVertexPool = Pools[0];
    for (FCountedPool* Pool : Pools)
        Pool->Client = &Client;

    // Each update takes one frame off every pool: 2, 1, 2, 1 becomes 1, 0, 1, 0. Pools 2 and 4
    // reach zero and go, so 1 must be linked to 3 and 3 must become the tail. The survivors lose
    // their client as well.
    UpdateVertexPools(Viewport);
    EXPECT_EQ(ListIds(), (std::vector<QWORD>{ 1, 3 }));
    EXPECT_EQ(GDeletedPools, 2);
    EXPECT_FALSE(Pools[0]->Client);
    EXPECT_FALSE(Pools[2]->Client);
    EXPECT_EQ(GFlushed, (std::vector<QWORD>{ 2, 4 }));

    // Now 1 and 3 run out together. Removing the head makes 3 the new head, which has to go in the
    // same pass.
    UpdateVertexPools(Viewport);
    EXPECT_TRUE(ListIds().empty());
    EXPECT_EQ(GDeletedPools, 4);
    EXPECT_EQ(GFlushed, (std::vector<QWORD>{ 2, 4, 1, 3 }));

    // An empty list stays empty.
    UpdateVertexPools(Viewport);
    EXPECT_TRUE(ListIds().empty());
    EXPECT_EQ(GDeletedPools, 4);
}

TEST_F(VertexPoolWorld, RemovingTheHeadMakesItsSuccessorTheHead)
{
    FCountedPool* const Head = NewPool(10, 1);
    Head->NextPool = NewPool(11, 3);
    VertexPools.FirstVertexPool = Head;
    UpdateVertexPools(Viewport);
    EXPECT_EQ(ListIds(), (std::vector<QWORD>{ 11 }));
    // The successor is still aged in the pass that removed the head before it: 3 - 1 = 2.
    EXPECT_EQ(VertexPools.FirstVertexPool->LifeTimeFrames, 2);
    EXPECT_EQ(GDeletedPools, 1);
}
