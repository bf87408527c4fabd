// The GPU stand-in's fill rate: frames of a generated 640 x 448 scene (a
// textured background, a perspective grid of lit, textured, depth-tested
// triangles and 200 blended sprites) rasterised per second of wall time, on
// one thread and on the stand-in's worker threads (bands of rows on up to
// four), with the CPU time of every thread a frame ("CPUms"), against the 60
// frames a second the console shows ("x60Hz" is the rate over 60). And the
// engine's tiling of a 512 x 512 RGBA8 image into the GPU's layout against
// a plain copy of the same bytes. Buffers come from the program's allocator.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "GCTex.h"
#include "gx/gx.h"
#include "gx/gx_test.h"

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

    void CommonState(GXTexObj& Tex)
    {
        GXSetViewport(0, 0, 640, 448, 0, 1);
        GXSetScissor(0, 0, 640, 448);
        GXSetDispCopySrc(0, 0, 640, 448);
        GXLoadTexObj(&Tex, GX_TEXMAP0);
        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
        GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
        GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
        GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
        GXSetNumChans(1);
        GXSetNumTexGens(1);
        GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
        GXSetNumTevStages(1);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
        GXSetCullMode(GX_CULL_NONE);
    }

    void Vertex(float X, float Y, float Z, float S, float T, GXColor C)
    {
        GXPosition3f32(X, Y, Z);
        GXNormal3f32(0.f, 0.f, 1.f);
        GXColor4u8(C.r, C.g, C.b, C.a);
        GXTexCoord2f32(S, T);
    }

    void PixelSpace()
    {
        Mtx44 Ortho;
        C_MTXOrtho(Ortho, 0.f, 448.f, 0.f, 640.f, 0.f, 1000.f);
        GXSetProjection(Ortho, GX_ORTHOGRAPHIC);
        Mtx Identity;
        PSMTXIdentity(Identity);
        GXLoadPosMtxImm(Identity, GX_PNMTX0);
        GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
    }

    void Scene()
    {
        const GXColor White{ 255, 255, 255, 255 };
        // The background, far away, every pixel.
        PixelSpace();
        GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        Vertex(0, 0, -999, 0, 0, White);
        Vertex(640, 0, -999, 2, 0, White);
        Vertex(640, 448, -999, 2, 2, White);
        Vertex(0, 448, -999, 0, 2, White);
        GXEnd();

        // A lit floor grid in perspective, 32 x 32 cells as strips.
        Mtx44 Perspective;
        C_MTXPerspective(Perspective, 60.f, 640.f / 448.f, 1.f, 500.f);
        GXSetProjection(Perspective, GX_PERSPECTIVE);
        GXLightObj Light{};
        GXInitLightColor(&Light, White);
        GXInitLightPos(&Light, 0.f, 50.f, -20.f);
        GXInitLightAttn(&Light, 1, 0, 0, 1, 0.001f, 0);
        GXLoadLightObjImm(&Light, GX_LIGHT0);
        GXSetChanAmbColor(GX_COLOR0A0, GXColor{ 40, 40, 40, 255 });
        GXSetChanCtrl(GX_COLOR0A0, GX_TRUE, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT0, GX_DF_CLAMP, GX_AF_SPOT);
        for (int Row = 0; Row < 32; Row++)
        {
            GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, 66);
            for (int Col = 0; Col <= 32; Col++)
                for (int Side = 0; Side < 2; Side++)
                {
                    const float X = -40.f + 2.5f * Col, Z = -5.f - 4.f * (Row + Side);
                    Vertex(X, -8.f, Z, Col / 8.f, (Row + Side) / 8.f, White);
                }
            GXEnd();
        }

        // 200 blended sprites of 48 x 48 pixels.
        PixelSpace();
        GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
        for (int i = 0; i < 200; i++)
        {
            const float X = (float)((i * 97) % 592), Y = (float)((i * 61) % 400), Z = -1.f - (float)(i % 50);
            const GXColor C{ (uint8_t)(i * 5), 200, (uint8_t)(255 - i), 160 };
            GXBegin(GX_QUADS, GX_VTXFMT0, 4);
            Vertex(X, Y, Z, 0, 0, C);
            Vertex(X + 48, Y, Z, 1, 0, C);
            Vertex(X + 48, Y + 48, Z, 1, 1, C);
            Vertex(X, Y + 48, Z, 0, 1, C);
            GXEnd();
        }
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
        CommonState(Tex);
        const double Start = ProcessSeconds();
        for (auto _ : State)
        {
            Scene();
            GXCopyDisp(nullptr, GX_TRUE);
            benchmark::DoNotOptimize(GXTestLastDisplayCopy());  // rasterising waits for a look
            GXTestTakeFrames();         // the recorder keeps no frames between iterations
        }
        State.counters["x60Hz"] = benchmark::Counter((double)State.iterations() / 60.0, benchmark::Counter::kIsRate);
        // Every thread's CPU a frame, in milliseconds.
        State.counters["CPUms"] = 1000.0 * (ProcessSeconds() - Start) / (double)std::max<int64_t>(State.iterations(), 1);
        appFree(Texels);
        GXTestSetRasterThreads(0);
    }
    // On one thread, and on the stand-in's worker threads (0: as many as it takes).
    BENCHMARK(BM_RasteriseFrame640x448)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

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
