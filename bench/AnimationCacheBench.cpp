// Motion chunks decompressed into the animation cache: 64 chunks of 40
// tracks (animation-like keys, 6 to 20 KB unpacked each), each buffer given
// back before the chunk is asked for again so that every request unpacks;
// MB/s of unpacked keys, against zlib's bare uncompress of the same streams.
#include <benchmark/benchmark.h>
#include <zlib.h>
#include <memory>
#include <vector>
#include "LevelBenchSupport.h"

namespace
{

// Builds the compressed chunks both benchmarks use. Each track is packed, the packed bytes of a
// chunk's 40 tracks are joined into one block, and that block is compressed with zlib.
struct FChunkSet
{
    std::vector<std::unique_ptr<MotionChunk>> Chunks;
    QWORD UnpackedBytes = 0;

    FChunkSet()
    {
        for (INT c = 0; c < 64; c++)
        {
            auto* const Chunk = new MotionChunk;
            // Gives eight sizes in turn, from 30 keys (c = 0) to 114 (c = 7), then 30 again at c =
            // 8.
            const INT Keys = 30 + (c % 8) * 12;
            std::vector<BYTE> Block;
            for (INT t = 0; t < 40; t++)
            {
                AnalogTrackDataComplete Source;
                for (INT k = 0; k < Keys; k++)
                {
                    Source.KeyTime.AddItem((WORD)k);
                    const FLOAT A = 0.02f * (FLOAT)(k + t);
                    // A unit rotation about Z whose angle grows slowly with the key. Adding t
                    // shifts each track by one key against the previous one, so the tracks are
                    // similar but not identical.
                    Source.KeyQuat.AddItem(FQuat32(FQuat(0.f, 0.f, appSin(A), appCos(A))));
                    if (t < 4)
                        Source.KeyPos.AddItem(FVector((FLOAT)k, 0.5f * t, 3.f));
                }
                AnalogTrackDataVariable Packed;
                // The cast selects the assignment that takes the base track type, and that one
                // does the packing.
                Packed = (const AnalogTrackData&)Source;
                Block.insert(Block.end(), Packed.m_pcDataArray, Packed.m_pcDataArray + Packed.BlockSize());
                // The chunk's track keeps only the format and key count; the key bytes themselves
                // are in the shared block. Tracks are added in the same order as their bytes.
                auto* const Data = new AnalogTrackDataVariableExcludeData;
                Data->m_iFormatDesc = Packed.m_iFormatDesc;
                Data->m_iNumKeys = Packed.m_iNumKeys;
                Chunk->AnimTracks.AddItem(new AnalogTrack);
                Chunk->AnimTracks.Last()->m_poTrackData = Data;
            }
            // compressBound gives the worst case, so the buffer always suffices. compress then
            // overwrites Size with the real length, which is why m_iCompressedDataSize is set
            // after it.
            uLongf Size = compressBound((uLong)Block.size());
            Chunk->m_pcCompressedData = (BYTE*)appMalloc((INT)Size, "Bench");
            compress(Chunk->m_pcCompressedData, &Size, Block.data(), (uLong)Block.size());
            Chunk->m_iCompressedDataSize = (DWORD)Size;
            Chunk->m_iUncompressedDataSize = (DWORD)Block.size();
            UnpackedBytes += Block.size();
            // From here the vector's unique_ptr owns the chunk.
            Chunks.emplace_back(Chunk);
        }
    }
};

// Creates the one cache on first call. The level world must be started before any object is
// constructed, and AddToRoot keeps the cache from being garbage collected while only this static
// points to it.
UAnimationCache* Cache()
{
    static UAnimationCache* const One = []
    {
        StartLevelWorld();
        UAnimationCache* const Made =
            ConstructObject<UAnimationCache>(UAnimationCache::StaticClass(), UObject::GetTransientPackage());
        Made->AddToRoot();
        Made->vInitialize();
        return Made;
    }();
    return One;
}

} // namespace

static void BM_CacheDecompress(benchmark::State& State)
{
    // Called before the set is built so that the engine is running when the chunks allocate, and
    // so that its start-up is not timed.
    Cache();
    FChunkSet Set;
    for (auto _ : State)
        for (const auto& Chunk : Set.Chunks)
        {
            // Forget the buffer first so every request decompresses again.
            if (Chunk->m_pcUncompressedData)
                Cache()->vReleaseBuffer(Chunk->m_pcUncompressedData);
            Chunk->vUncompress();
        }
    State.SetBytesProcessed((int64_t)State.iterations() * (int64_t)Set.UnpackedBytes);
}
BENCHMARK(BM_CacheDecompress);

static void BM_BareUncompress(benchmark::State& State)
{
    // The cache itself is not used here; the call is made for the engine start-up that FChunkSet
    // relies on.
    Cache();
    FChunkSet Set;
    std::vector<BYTE> Out(UAnimationCache::CACHE_Bytes);
    for (auto _ : State)
        for (const auto& Chunk : Set.Chunks)
        {
            // Size is both input and output: uncompress replaces it with the unpacked length. It
            // must be set back to the full capacity each time, or a small chunk would leave too
            // little room for a larger one after it.
            uLongf Size = (uLongf)Out.size();
            uncompress(Out.data(), &Size, Chunk->m_pcCompressedData, Chunk->m_iCompressedDataSize);
            benchmark::DoNotOptimize(Out.data());
        }
    State.SetBytesProcessed((int64_t)State.iterations() * (int64_t)Set.UnpackedBytes);
}
BENCHMARK(BM_BareUncompress);

BENCHMARK_MAIN();
