// The GPU stand-in's fill rate: frames of a generated 640 x 448 scene (a
// textured background, a perspective grid of lit, textured, depth-tested
// triangles and 200 blended sprites) rasterised per second of wall time, on
// one thread and on the stand-in's worker threads (bands of rows on up to
// four), with the CPU time of every thread a frame ("CPUms"), against the 60
// frames a second the console shows ("x60Hz" is the rate over 60); the same
// for a frame of several combiner stages (a light-mapped floor and a
// contrast pass over the whole frame, as the game draws them). And the
// engine's tiling of a 512 x 512 RGBA8 image into the GPU's layout against
// a plain copy of the same bytes. Buffers come from the program's allocator.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "GCTex.h"
#include "gx/gx.h"
#include "gx/gx_test.h"
#include "GxFrameScene.h"

#include <algorithm>
#include <cstring>
#include <ctime>

namespace
{
    constexpr uint16_t TexSize = 256;

    BYTE* MakeTexture()
    {
        std::vector<BYTE> Linear((size_t)TexSize * TexSize * 4);
        for (INT i = 0; i < TexSize * TexSize; i++)
        {
            const INT X = i % TexSize, Y = i / TexSize;
            const BYTE Texel[4] = { (BYTE)X, (BYTE)Y, (BYTE)((X ^ Y) * 3), (BYTE)(128 + (X & 127)) };
            memcpy(&Linear[(size_t)i * 4], Texel, 4);
        }
        BYTE* const Tiled = (BYTE*)appMalloc(GCTex::ComputeNeededSizeForDolphinFormat(32, TexSize, TexSize, 1), "Bench");
        GCTex::ConvertImageToDolphinFormat2(Tiled, 32, Linear.data(), (INT)Linear.size(), TexSize, TexSize);
        return Tiled;
    }

    // CPU time of the whole process (every worker thread) in seconds.
    double ProcessSeconds()
    {
        timespec Now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &Now);
        return (double)Now.tv_sec + (double)Now.tv_nsec * 1e-9;
    }

    void BM_RasteriseFrame640x448(benchmark::State& State)
    {
        StartConsoleMemory();
        GXTestReset();
        GXTestSetRasterThreads((unsigned)State.range(0));
        BYTE* const Texels = MakeTexture();
        GXTexObj Tex;
        GXInitTexObj(&Tex, Texels, TexSize, TexSize, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, GX_FALSE);
        GXInitTexObjLOD(&Tex, GX_LINEAR, GX_LINEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
        GxFrameScene::CommonState(Tex);
        const double Start = ProcessSeconds();
        for (auto _ : State)
        {
            GxFrameScene::Scene();
            GXCopyDisp(nullptr, GX_TRUE);
            GXDrawDone();               // the frame is drawn and copied out, as a game's frame ends
            GXTestTakeFrames();         // the recorder keeps no frames between iterations
        }
        // The picture is looked at once: handing it out is the test interface's cost, not a frame's.
        benchmark::DoNotOptimize(GXTestLastDisplayCopy());
        State.counters["x60Hz"] = benchmark::Counter((double)State.iterations() / 60.0, benchmark::Counter::kIsRate);
        // Every thread's CPU a frame, in milliseconds.
        State.counters["CPUms"] = 1000.0 * (ProcessSeconds() - Start) / (double)std::max<int64_t>(State.iterations(), 1);
        appFree(Texels);
        GXTestSetRasterThreads(0);
    }
    // On one thread, and on the stand-in's worker threads (0: as many as it takes).
    BENCHMARK(BM_RasteriseFrame640x448)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

    // The light-mapped floor and the contrast pass over the whole frame
    // (GxFrameScene::StagedScene), the combiner's several stages, as
    // BM_RasteriseFrame640x448 draws its scene.
    void BM_RasteriseStagedFrame640x448(benchmark::State& State)
    {
        StartConsoleMemory();
        GXTestReset();
        GXTestSetRasterThreads((unsigned)State.range(0));
        BYTE* const Texels = MakeTexture();
        GXTexObj Tex, Light;
        GXInitTexObj(&Tex, Texels, TexSize, TexSize, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, GX_FALSE);
        GXInitTexObjLOD(&Tex, GX_LINEAR, GX_LINEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
        GXInitTexObj(&Light, Texels, TexSize, TexSize, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
        GXInitTexObjLOD(&Light, GX_LINEAR, GX_LINEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
        GxFrameScene::CommonState(Tex);
        GXLoadTexObj(&Light, GX_TEXMAP1);
        const double Start = ProcessSeconds();
        for (auto _ : State)
        {
            GxFrameScene::StagedScene();
            GXCopyDisp(nullptr, GX_TRUE);
            GXDrawDone();
            GXTestTakeFrames();
        }
        benchmark::DoNotOptimize(GXTestLastDisplayCopy());
        State.counters["x60Hz"] = benchmark::Counter((double)State.iterations() / 60.0, benchmark::Counter::kIsRate);
        State.counters["CPUms"] = 1000.0 * (ProcessSeconds() - Start) / (double)std::max<int64_t>(State.iterations(), 1);
        appFree(Texels);
        GXTestSetRasterThreads(0);
    }
    BENCHMARK(BM_RasteriseStagedFrame640x448)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

    constexpr INT TileSide = 512;

    void BM_TileRGBA8_512(benchmark::State& State)
    {
        StartConsoleMemory();
        const INT Bytes = TileSide * TileSide * 4;
        BYTE* const Src = (BYTE*)appMalloc(Bytes, "Bench");
        BYTE* const Dst = (BYTE*)appMalloc(GCTex::ComputeNeededSizeForDolphinFormat(32, TileSide, TileSide, 1), "Bench");
        for (INT i = 0; i < Bytes; i++)
            Src[i] = (BYTE)(i * 13);
        for (auto _ : State)
        {
            benchmark::DoNotOptimize(GCTex::ConvertImageToDolphinFormat2(Dst, 32, Src, Bytes, TileSide, TileSide));
            benchmark::ClobberMemory();
        }
        State.SetBytesProcessed((int64_t)State.iterations() * Bytes);
        appFree(Src);
        appFree(Dst);
    }
    BENCHMARK(BM_TileRGBA8_512)->Unit(benchmark::kMicrosecond);

    void BM_MemcpyRGBA8_512(benchmark::State& State)
    {
        StartConsoleMemory();
        const INT Bytes = TileSide * TileSide * 4;
        BYTE* const Src = (BYTE*)appMalloc(Bytes, "Bench");
        BYTE* const Dst = (BYTE*)appMalloc(Bytes, "Bench");
        memset(Src, 0x5A, Bytes);
        for (auto _ : State)
        {
            memcpy(Dst, Src, Bytes);
            benchmark::ClobberMemory();
        }
        State.SetBytesProcessed((int64_t)State.iterations() * Bytes);
        appFree(Src);
        appFree(Dst);
    }
    BENCHMARK(BM_MemcpyRGBA8_512)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_MAIN();
