/*=============================================================================
    gx_recorder.h: the recording graphics processor's one state model,
    shared by the stand-in's sources (not for callers).
=============================================================================*/
#pragma once

#include "gx/gx.h"
#include "gx/gx_raster.h"
#include "gx/gx_test.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace gxrec
{
    // A draw or a display copy waiting to be rasterised. Draws one after
    // another with the same state share one copy of it.
    struct FRasterJob
    {
        std::shared_ptr<const GXTestState> State;
        uint32_t                     Primitive = 0;
        std::vector<gxrast::FVertex> Vertices;
        bool                         bCopy = false, bClear = false;
        // The rows a draw still fills (a frame wiped by a later copy keeps
        // only what lies outside the copy).
        int                          Top = 0, Bottom = gxrast::EFB_HEIGHT;
    };

    // A draw as the recorder keeps it for tests. A state is large and draws
    // are many: draws one after another with the same state share one copy
    // of it (which their raster jobs share too), and a test's GXTestDraw is
    // made only when the test takes the draws.
    struct FDrawRecord
    {
        uint32_t                           Primitive = 0, VtxFmt = 0;
        std::vector<GXTestVertex>          Vertices;
        std::shared_ptr<const GXTestState> State;
    };

    struct FFrameRecord
    {
        void*                              Dest = nullptr;
        GXBool                             bClear = GX_FALSE;
        std::vector<FDrawRecord>           Draws;
        GXTestState                        State{};    // at the copy
    };

    struct FRecorder
    {
        std::mutex                      Lock;
        GXTestState                     State{};
        std::vector<FDrawRecord>        Draws;
        std::deque<FFrameRecord>        Frames;
        std::shared_ptr<const GXTestState> LastDrawState;  // the state the last draw began with
        uint64_t                        FrameCount = 0;
        uint64_t                        DrawDoneCount = 0;
        bool                            bInDraw = false;
        // The draw being recorded is the last of Draws, and stays there when
        // the draws before it are taken; Spare stands in for it outside a
        // draw.
        FDrawRecord                     Spare{};
        FDrawRecord&       Current()       { return bInDraw && !Draws.empty() ? Draws.back() : Spare; }
        const FDrawRecord& Current() const { return bInDraw && !Draws.empty() ? Draws.back() : Spare; }
        GXDrawDoneCallback              DrawDone = nullptr;
        std::vector<GXTestTexCopy>      TexCopies;
        std::vector<GXTestListCall>     ListCalls;
        std::vector<const GXTexRegion*> Invalidated;
        // Adds a record to one of the three lists above, letting go of the
        // oldest half once it holds twice the records kept.
        template <typename T> static void Note(std::vector<T>& List, const T& Record)
        {
            if (List.size() >= 2 * (size_t)GX_TEST_KEPT_RECORDS)
                List.erase(List.begin(), List.begin() + GX_TEST_KEPT_RECORDS);
            List.push_back(Record);
        }
        GXFifoObj                       Fifo{};

        // The current draw's vertices as the rasteriser takes them, and
        // which colour and coordinate each write of a vertex fills: the
        // attributes the vertex description declares, in order.
        std::vector<gxrast::FVertex>    RasterVertices;
        uint8_t                         ColorAttrs[2] = { 0, 1 }, NumColorAttrs = 0, NextColor = 0;
        uint8_t                         TexAttrs[GX_MAX_TEXCOORD] = {}, NumTexAttrs = 0, NextTex = 0;
        // How the current draw reads each attribute, made once at its start
        // from its vertex format: the component type and count (colours:
        // the colour type), the bytes a value takes and the scale of its
        // fraction bits; and the attributes a vertex of it carries, in order.
        struct FAttrRead
        {
            uint32_t Type = 0, Count = 0, Bytes = 0;
            float    Scale = 1.f;
        };
        FAttrRead                       AttrReads[GX_VA_MAX_ATTR];
        uint8_t                         VertexAttrs[GX_VA_MAX_ATTR] = {}, NumVertexAttrs = 0;

        gxrast::FEfb                    Efb;
        GXTestBuffer                    LastCopy;
        // Rasterising waits until a picture is asked for (gx_frames.cpp);
        // Baseline, when set, is a clearing copy still to apply first.
        std::vector<FRasterJob>         Pending;
        size_t                          PendingVertices = 0;
        bool                            bBaseline = false;
        GXTestState                     Baseline{};
        std::string                     FramesSetting;      // ASHGROVE_FRAMES as last seen
        uint32_t                        FramesWritten = 0;
    };

    FRecorder& Recorder();

    // A room of the stand-in's that its one lock guards (T has Lock), which
    // a thread whose others are stopped for good can always have: when the
    // lock is still held at Deadline, the holder is taken to be stopped
    // inside it, the room is left to it and a fresh one takes its place,
    // Carry moving over what must go on. Answers whether it was replaced.
    template <typename T, typename C>
    bool TakeRoom(std::atomic<T*>& Room, std::chrono::steady_clock::time_point Deadline, C&& Carry)
    {
        T* const Old = Room.load(std::memory_order_acquire);
        for (;;)
        {
            if (Old->Lock.try_lock())
            {
                Old->Lock.unlock();
                return false;
            }
            if (std::chrono::steady_clock::now() >= Deadline)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        T* const Fresh = new T;                 // the old one is never freed: its holder may still reach it
        Carry(*Old, *Fresh);
        Room.store(Fresh, std::memory_order_release);
        return true;
    }

    // The same for the rooms beside the recorder's: the texture cache, and
    // the frames' writer, which from then on draws and packs on the
    // caller's thread alone.
    void TakeTextureCache(std::chrono::steady_clock::time_point Deadline);
    void TakeFrameWriter(std::chrono::steady_clock::time_point Deadline);

    // Runs Change on the state model under the recorder's lock.
    template <typename F> void Set(F&& Change)
    {
        FRecorder& R = Recorder();
        std::lock_guard<std::mutex> Guard(R.Lock);
        Change(R.State);
    }

    // The draw just ended and the display copy just asked, queued for the rasteriser.
    void QueueDraw(FRecorder& R);
    void QueueCopy(FRecorder& R, bool bClear);
    // Rasterises what is queued: the EFB and the last copy are then up to date.
    void Materialise(FRecorder& R);
    // Forgets what is queued.
    void DropQueue(FRecorder& R);

    // The reset state: every stage passes its colour on, no texture, no
    // lights, identity matrices, depth test on.
    void ResetState(GXTestState& S);
}
