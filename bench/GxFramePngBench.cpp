// The frame files' cost: a rendered 640 x 448 frame (the GPU stand-in's
// generated scene) written as a PNG file, on one thread and on the
// stand-in's worker threads, with the CPU time of every thread a write
// ("CPUms") and the file's size ("KiB"); against zlib's quickest level
// packing the same rows on one thread, the way the files were written before.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "GCTex.h"
#include "gx/gx.h"
#include "gx/gx_raster.h"
#include "gx/gx_test.h"
#include "GxFrameScene.h"

#include <unistd.h>
#include <zlib.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
    constexpr uint16_t TexSize = 256;

    double ProcessSeconds()
    {
        timespec Now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &Now);
        return (double)Now.tv_sec + (double)Now.tv_nsec * 1e-9;
    }

    // The scene's frame as the display copy gives it.
    GXTestBuffer RenderedFrame()
    {
        StartConsoleMemory();
        GXTestReset();
        std::vector<BYTE> Linear((size_t)TexSize * TexSize * 4);
        for (INT i = 0; i < TexSize * TexSize; i++)
        {
            const INT X = i % TexSize, Y = i / TexSize;
            const BYTE Texel[4] = { (BYTE)X, (BYTE)Y, (BYTE)((X ^ Y) * 3), (BYTE)(128 + (X & 127)) };
            std::memcpy(&Linear[(size_t)i * 4], Texel, 4);
        }
        static BYTE* const Tiled = (BYTE*)appMalloc(GCTex::ComputeNeededSizeForDolphinFormat(32, TexSize, TexSize, 1), "Bench");
        GCTex::ConvertImageToDolphinFormat2(Tiled, 32, Linear.data(), (INT)Linear.size(), TexSize, TexSize);
        GXTexObj Tex;
        GXInitTexObj(&Tex, Tiled, TexSize, TexSize, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, GX_FALSE);
        GXInitTexObjLOD(&Tex, GX_LINEAR, GX_LINEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
        GxFrameScene::CommonState(Tex);
        GxFrameScene::Scene();
        GXSetDispCopySrc(0, 0, 640, 448);
        GXCopyDisp(nullptr, GX_TRUE);
        return GXTestLastDisplayCopy();
    }

    std::string TempPath()
    {
        return (std::filesystem::temp_directory_path() / ("gxframe_png_bench_" + std::to_string(getpid()) + ".png")).string();
    }

    void BM_WriteFramePng640x448(benchmark::State& State)
    {
        const GXTestBuffer Frame = RenderedFrame();
        GXTestSetRasterThreads((unsigned)State.range(0));
        const std::string Path = TempPath();
        const double Start = ProcessSeconds();
        for (auto _ : State)
            if (!gxrast::WritePng(Path.c_str(), Frame))
                State.SkipWithError("the frame file could not be written");
        State.counters["CPUms"] = 1000.0 * (ProcessSeconds() - Start) / (double)State.iterations();
        State.counters["KiB"] = (double)std::filesystem::file_size(Path) / 1024.0;
        std::filesystem::remove(Path);
        GXTestSetRasterThreads(0);
    }
    BENCHMARK(BM_WriteFramePng640x448)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

    // The same rows, unfiltered, through zlib's quickest level: what the files cost before.
    void BM_ZlibQuickestLevel640x448(benchmark::State& State)
    {
        const GXTestBuffer Frame = RenderedFrame();
        std::vector<uint8_t> Rows;
        for (uint32_t Y = 0; Y < Frame.Height; Y++)
        {
            Rows.push_back(0);
            for (uint32_t X = 0; X < Frame.Width; X++)
                for (const uint8_t V : { Frame.At(X, Y).r, Frame.At(X, Y).g, Frame.At(X, Y).b })
                    Rows.push_back(V);
        }
        std::vector<uint8_t> Packed(compressBound(Rows.size()));
        uLongf Size = 0;
        const double Start = ProcessSeconds();
        for (auto _ : State)
        {
            Size = Packed.size();
            compress2(Packed.data(), &Size, Rows.data(), Rows.size(), 1);
            benchmark::DoNotOptimize(Packed.data());
        }
        State.counters["CPUms"] = 1000.0 * (ProcessSeconds() - Start) / (double)State.iterations();
        State.counters["KiB"] = (double)Size / 1024.0;
    }
    BENCHMARK(BM_ZlibQuickestLevel640x448)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK_MAIN();
