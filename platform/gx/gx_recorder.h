/*=============================================================================
    gx_recorder.h: the recording graphics processor's one state model,
    shared by the stand-in's sources (not for callers).
=============================================================================*/
#pragma once

#include "gx/gx.h"
#include "gx/gx_raster.h"
#include "gx/gx_test.h"

#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace gxrec
{
    struct FRecorder
    {
        std::mutex                      Lock;
        GXTestState                     State{};
        std::vector<GXTestDraw>         Draws;
        std::deque<GXTestFrame>         Frames;
        uint64_t                        FrameCount = 0;
        uint64_t                        DrawDoneCount = 0;
        bool                            bInDraw = false;
        GXTestDraw                      Current;
        GXDrawDoneCallback              DrawDone = nullptr;
        std::vector<GXTestTexCopy>      TexCopies;
        std::vector<GXTestListCall>     ListCalls;
        std::vector<const GXTexRegion*> Invalidated;
        GXFifoObj                       Fifo{};

        // The current draw's vertices as the rasteriser takes them, and
        // which colour and coordinate each write of a vertex fills: the
        // attributes the vertex description declares, in order.
        std::vector<gxrast::FVertex>    RasterVertices;
        uint8_t                         ColorAttrs[2] = { 0, 1 }, NumColorAttrs = 0, NextColor = 0;
        uint8_t                         TexAttrs[GX_MAX_TEXCOORD] = {}, NumTexAttrs = 0, NextTex = 0;

        gxrast::FEfb                    Efb;
        GXTestBuffer                    LastCopy;
        std::string                     FramesSetting;      // ASHGROVE_FRAMES as last seen
        uint32_t                        FramesWritten = 0;
    };

    FRecorder& Recorder();

    // Runs Change on the state model under the recorder's lock.
    template <typename F> void Set(F&& Change)
    {
        FRecorder& R = Recorder();
        std::lock_guard<std::mutex> Guard(R.Lock);
        Change(R.State);
    }

    // Writes the last copy as a PNG file when ASHGROVE_FRAMES asks for it.
    void WriteFrameFile(FRecorder& R);

    // The reset state: every stage passes its colour on, no texture, no
    // lights, identity matrices, depth test on.
    void ResetState(GXTestState& S);
}
