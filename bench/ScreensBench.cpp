// The console screens' per-frame work against the 16.7 ms field: decoding
// one 640 x 448 movie frame (libjpeg-turbo, as the movie player does), and
// one loading frame of 200 active layers drawn into the GPU recorder (the
// recorder's own bookkeeping is part of the figure; on the console the
// vertices go straight to the GPU's FIFO). The share of the field is the
// time per iteration over 16.7 ms.
#include <benchmark/benchmark.h>
#include <vector>

#include "BenchSupport.h"
#include "GCNLoading.h"
#include "gx/gx_test.h"
#include "thp/thp_test.h"

namespace
{
    // A frame with some detail, so the encoder does real work.
    std::vector<uint8_t> MovieFrame(uint32_t W, uint32_t H)
    {
        std::vector<uint8_t> Rgb(W * H * 3);
        for (uint32_t Y = 0; Y < H; Y++)
            for (uint32_t X = 0; X < W; X++)
            {
                uint8_t* const P = &Rgb[(Y * W + X) * 3];
                P[0] = (uint8_t)(X * 255 / W);
                P[1] = (uint8_t)(Y * 255 / H);
                P[2] = (uint8_t)((X ^ Y) & 0xFF);
            }
        return Rgb;
    }

    void BM_DecodeMovieFrame(benchmark::State& State)
    {
        const uint32_t W = 640, H = 448;
        const std::vector<uint8_t> Movie = THPTestMakeMovie(W, H, { MovieFrame(W, H) }, 85);
        // The frame table follows the 32-byte header: the one frame's offset and size.
        const uint32_t Offset = (uint32_t)Movie[32] << 24 | Movie[33] << 16 | Movie[34] << 8 | Movie[35];
        const uint32_t Size = (uint32_t)Movie[36] << 24 | Movie[37] << 16 | Movie[38] << 8 | Movie[39];
        std::vector<uint8_t> Rgb(W * H * 3);
        if (!THPTestDecode(&Movie[Offset], Size, Rgb.data(), W, H))
        {
            State.SkipWithError("the frame does not decode");
            return;
        }
        for (auto _ : State)
        {
            benchmark::DoNotOptimize(THPTestDecode(&Movie[Offset], Size, Rgb.data(), W, H));
            benchmark::ClobberMemory();
        }
    }
    BENCHMARK(BM_DecodeMovieFrame)->Unit(benchmark::kMillisecond);

    void BM_LoadingFrame200Layers(benchmark::State& State)
    {
        GCNResetLayers();
        for (INT Slot = 0; Slot < LOADING_Slots; Slot++)
        {
            GCNLoadingLayer* const Layer = Slot < LOADING_LayerPool ? &gLayerPool[Slot] : &gMosaicPool[Slot % LOADING_MosaicPool];
            Layer->Init();
            Layer->bIsActive = 1;
            Layer->X1 = (FLOAT)(Slot % 20) * 30;
            Layer->X2 = Layer->X1 + 64;
            Layer->Y2 = 64;
            Layer->PivotX = Layer->X1 + 32;
            Layer->PivotY = 32;
            Layer->PivotRelPosX = Layer->PivotRelPosY = 0.5f;
            Layer->Effects = EFF_ScrollX | EFF_Rotation | EFF_Pulse;
            Layer->AngularSpeed = 30.0f;
            Layer->AlphaSpeed = 0.5f;
            gArrayOfLayers[Slot] = Layer;
        }
        timeElapsed = 1.0f / 60.0f;
        for (auto _ : State)
        {
            GCNLoadingGXSetup();
            for (GCNLoadingLayer* Layer : gArrayOfLayers)
                if (Layer && Layer->bIsActive)
                    Layer->Tick();
            GXCopyDisp(nullptr, GX_TRUE);       // the frame ends, as every loading frame does
        }
        GCNResetLayers();
    }
    BENCHMARK(BM_LoadingFrame200Layers)->Unit(benchmark::kMillisecond);
}

BENCHMARK_MAIN();
