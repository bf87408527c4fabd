// The animation cache: how the block tree divides for a request, eviction
// by use dates, merging, ageing, the chunks it tells of lost buffers, and
// sizes it must not lend.
#include "Classes/EngineClassTestSupport.h"
#include "ErrorTrap.h"
#include "AnimationCache.h"
#include "FileManagerHost.h"

#include <memory>
#include <vector>

namespace
{

class AnimationCacheTest : public EngineClassWorld
{
protected:
    UAnimationCache* Cache = nullptr;
    FLogCapture Log;

    void SetUp() override
    {
        Cache = ConstructObject<UAnimationCache>(UAnimationCache::StaticClass(), UObject::GetTransientPackage());
        Cache->vInitialize();
    }
    void TearDown() override { Cache->ConditionalDestroy(); }

    static AnimationBlockInfo* Root() { return AnimationBlockInfo::ms_poFirstBlock; }
    static AnimationBlockInfo* LeafOf(BYTE* Payload) { return (AnimationBlockInfo*)(Payload - 28); }

    // Takes a buffer for Chunk and marks the chunk as holding it.
    BYTE* Take(MotionChunk& Chunk, INT Size)
    {
        Chunk.m_pcUncompressedData = Cache->pcGetBuffer(&Chunk, Size);
        return Chunk.m_pcUncompressedData;
    }
};

} // namespace

TEST_F(AnimationCacheTest, FirstRequestHalvesTowardItsSize)
{
    EXPECT_TRUE(Log.Contains("262144"));
    MotionChunk Chunk;
    BYTE* const Payload = Take(Chunk, 1000);
    ASSERT_TRUE(Payload);
    // every first son on the way down, from the root's son to the lent leaf
    std::vector<INT> Payloads;
    for (AnimationBlockInfo* B = LeafOf(Payload); B->poGetFather(); B = B->poGetFather())
        Payloads.insert(Payloads.begin(), B->iGetRealSize());
    EXPECT_EQ(Payloads, (std::vector<INT>{ 131060, 65532, 32768, 16384, 8192, 4096, 2048, 1024 }));
    EXPECT_TRUE(LeafOf(Payload)->bIsOccupied());
    EXPECT_EQ(Payload, Cache->m_pcBuffer + 8 * 28 + 28);
    // the root's largest free block is its second son's
    EXPECT_EQ(Root()->m_iMaxFreeSize, 262144 - 28 - (131060 + 28));
    Cache->vReleaseBuffer(Payload);
    EXPECT_EQ(Chunk.m_pcUncompressedData, nullptr);
}

TEST_F(AnimationCacheTest, EvictionTakesTheOlderSideAndAgeingZeroesTheOldest)
{
    // the root's sons hold two chunks each of half a son
    MotionChunk A, B;
    BYTE* const PA = Take(A, 131000);
    BYTE* const PB = Take(B, 131000);
    ASSERT_TRUE(PA && PB);
    EXPECT_NE(PA, PB);
    Cache->vTouchBuffer(PB, &B);        // date 0
    Cache->vTouchBuffer(PA, &A);        // date 1
    Cache->vTouchBuffer(PA, &A);        // date 2
    EXPECT_EQ(Cache->m_iCurrentDate, 3u);
    EXPECT_EQ(Root()->m_iMinLastUsed, 0u);
    EXPECT_EQ(Root()->m_iMaxLastUsed, 2u);

    // full: the next request evicts B, whose dates sum to less
    MotionChunk C;
    BYTE* const PC = Take(C, 100000);
    EXPECT_EQ(PC, PB);
    EXPECT_EQ(B.m_pcUncompressedData, nullptr);
    EXPECT_EQ(A.m_pcUncompressedData, PA);

    Cache->vTouchBuffer(PC, &C);        // date 3
    Cache->vUpdate();
    EXPECT_EQ(Root()->m_iMinLastUsed, 0u);
    EXPECT_EQ(LeafOf(PA)->m_iMinLastUsed, 0u);
    EXPECT_EQ(LeafOf(PC)->m_iMinLastUsed, 1u);
    EXPECT_EQ(Cache->m_iCurrentDate, 4u);
}

TEST_F(AnimationCacheTest, OversizeRequestsMergeTheTreeOrAreRefused)
{
    std::vector<std::unique_ptr<MotionChunk>> Chunks;
    for (INT i = 0; i < 6; i++)
    {
        Chunks.emplace_back(new MotionChunk);
        ASSERT_TRUE(Take(*Chunks.back(), 5000 + 1000 * i));
    }
    // larger than either root son: every chunk in the cache loses its buffer
    MotionChunk Big;
    BYTE* const Payload = Take(Big, 200000);
    EXPECT_EQ(Payload, Cache->m_pcBuffer + 2 * 28);
    for (const auto& Chunk : Chunks)
        EXPECT_EQ(Chunk->m_pcUncompressedData, nullptr);

    // beyond the root's payload: nothing is lent and nothing is lost
    MotionChunk Huge;
    EXPECT_EQ(Cache->pcGetBuffer(&Huge, UAnimationCache::CACHE_LargestLoan + 1), nullptr);
    EXPECT_EQ(Big.m_pcUncompressedData, Payload);
    EXPECT_EQ(Cache->pcGetBuffer(&Huge, -1), nullptr);
    // the whole area goes to a request of the root's payload
    EXPECT_EQ(Take(Huge, UAnimationCache::CACHE_LargestLoan), Cache->m_pcBuffer + 28);
    EXPECT_EQ(Big.m_pcUncompressedData, nullptr);
}

TEST_F(AnimationCacheTest, SmallRequestsDoNotSplitBelowAHeader)
{
    // many tiny loans: every leaf keeps room for its header and a word
    std::vector<std::unique_ptr<MotionChunk>> Chunks;
    for (INT i = 0; i < 400; i++)
    {
        Chunks.emplace_back(new MotionChunk);
        BYTE* const Payload = Take(*Chunks.back(), 4);
        ASSERT_TRUE(Payload);
        ASSERT_GE(LeafOf(Payload)->iGetRealSize(), 4);
        ASSERT_LE(LeafOf(Payload)->iGetRealSize(), 4 + 512);
    }
}

TEST_F(AnimationCacheTest, ChunksDecompressIntoTheCacheAndLoseTheirKeys)
{
    // one exclude-data track of two byte-timed keys: a 12-byte block
    const BYTE Keys[12] = { 0, 5, 0, 0, 0x40, 0, 0, 0, 0x40, 0, 0, 1 };
    BYTE Packed[64];
    INT PackedSize = 0;
    ASSERT_TRUE(ZLibCompress(Keys, 12, Packed, sizeof(Packed), PackedSize));
    MotionChunk Chunk;
    auto* const Data = new AnalogTrackDataVariableExcludeData;
    Data->m_iFormatDesc = TRACKFMT_NoPos | TRACKFMT_NoScale | TRACKFMT_ByteTime;
    Data->m_iNumKeys = 2;
    Chunk.AnimTracks.AddItem(new AnalogTrack);
    Chunk.AnimTracks(0)->m_poTrackData = Data;
    Chunk.m_pcCompressedData = (BYTE*)appMalloc(PackedSize, "Test");
    appMemcpy(Chunk.m_pcCompressedData, Packed, PackedSize);
    Chunk.m_iCompressedDataSize = PackedSize;
    Chunk.m_iUncompressedDataSize = 12;

    Chunk.vUncompress();
    ASSERT_TRUE(Chunk.m_pcUncompressedData);
    EXPECT_EQ(Data->fGetKeyTime(1), 5.f);
    EXPECT_EQ(Data->oGetKeyQuat(1).D, 0x40000001u);
    EXPECT_EQ(Cache->m_iCurrentDate, 1u);
    Chunk.vUncompress();                 // kept: touched again, not decompressed
    EXPECT_EQ(Cache->m_iCurrentDate, 2u);

    Cache->vReleaseBuffer(Chunk.m_pcUncompressedData);
    EXPECT_FALSE(Data->bHasKeyData());
    EXPECT_FALSE(Chunk.AnimTracks(0)->bHasUsableKeys());
    Chunk.vUncompress();
    EXPECT_EQ(Data->oGetKeyQuat(1).D, 0x40000001u);

    // a stream that unpacks to less than stated gives its buffer back
    Cache->vReleaseBuffer(Chunk.m_pcUncompressedData);
    Chunk.m_iUncompressedDataSize = 16;
    Chunk.vUncompress();
    EXPECT_EQ(Chunk.m_pcUncompressedData, nullptr);
    EXPECT_FALSE(Data->bHasKeyData());

    // a chunk without compressed data gets no buffer and is not touched
    MotionChunk Empty;
    const DWORD Date = Cache->m_iCurrentDate;
    Empty.vUncompress();
    EXPECT_EQ(Empty.m_pcUncompressedData, nullptr);
    EXPECT_EQ(Cache->m_iCurrentDate, Date);
}

TEST_F(AnimationCacheTest, DestroyTellsEveryChunkAndCountsTheArea)
{
    MotionChunk A;
    Take(A, 3000);
    FString Dump;
    Root()->vDebugPrintTree(0, Dump);
    EXPECT_NE(appStrstr(*Dump, "+ F : 0, Size :262144"), nullptr);
    Cache->ConditionalDestroy();
    EXPECT_EQ(A.m_pcUncompressedData, nullptr);
    EXPECT_EQ(Root(), nullptr);
    EXPECT_EQ(UAnimationCache::GetCurrent(), nullptr);
    Cache = ConstructObject<UAnimationCache>(UAnimationCache::StaticClass(), UObject::GetTransientPackage());
    Cache->vInitialize();
}
