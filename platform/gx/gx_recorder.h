/*=============================================================================
    gx_recorder.h: the recording graphics processor's one state model,
    shared by the stand-in's sources (not for callers).
=============================================================================*/
#pragma once

#include "gx/gx.h"
#include "gx/gx_test.h"

#include <deque>
#include <mutex>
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
    };

    FRecorder& Recorder();

    // Runs Change on the state model under the recorder's lock.
    template <typename F> void Set(F&& Change)
    {
        FRecorder& R = Recorder();
        std::lock_guard<std::mutex> Guard(R.Lock);
        Change(R.State);
    }

    // Runs Change on the draw's last vertex under the recorder's lock; an
    // attribute with no vertex before it is dropped.
    template <typename F> void SetLastVertex(F&& Change)
    {
        FRecorder& R = Recorder();
        std::lock_guard<std::mutex> Guard(R.Lock);
        if (!R.Current.Vertices.empty())
            Change(R.Current.Vertices.back());
    }

    // A new vertex, started by its position (direct or indexed).
    template <typename F> void StartVertex(F&& Fill)
    {
        FRecorder& R = Recorder();
        std::lock_guard<std::mutex> Guard(R.Lock);
        GXTestVertex V{};
        V.PosIndex = V.NrmIndex = V.ClrIndex = V.TexIndex = -1;
        Fill(V);
        R.Current.Vertices.push_back(V);
    }

    // The reset state: every stage passes its colour on, no texture, no
    // lights, identity matrices, depth test on.
    void ResetState(GXTestState& S);
}
