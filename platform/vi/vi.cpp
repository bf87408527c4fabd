/*=============================================================================
    vi.cpp: the video interface stand-in, first cut.
=============================================================================*/
#include "vi/vi.h"
#include "os/os_system.h"

#include <atomic>

namespace
{
    std::atomic<VIRetraceCallback> GPreRetrace{nullptr};
    std::atomic<VIRetraceCallback> GPostRetrace{nullptr};
}

void VIInit(void)
{
    OSTraceCall("VIInit");
}

VIRetraceCallback VISetPreRetraceCallback(VIRetraceCallback Callback)
{
    OSTraceCall("VISetPreRetraceCallback");
    return GPreRetrace.exchange(Callback);
}

VIRetraceCallback VISetPostRetraceCallback(VIRetraceCallback Callback)
{
    OSTraceCall("VISetPostRetraceCallback");
    return GPostRetrace.exchange(Callback);
}

/*-----------------------------------------------------------------------------
    Frame buffer, black, dimming and retraces.
-----------------------------------------------------------------------------*/

#include "vi/vi_test.h"
#include "os/os.h"
#include "os/os_test.h"
#include "os/os_interrupt.h"
#include "os/os_thread.h"

#include <chrono>
#include <deque>
#include <mutex>
#include <thread>

namespace
{
    enum { VI_KEPT_RETRACES = 256 };
    // The real time a retrace on the virtual clock leaves the other threads.
    constexpr int VIRTUAL_RETRACE_PAUSE_US = 1000;

    struct FVideo
    {
        std::mutex                Lock;
        VITestRetrace             Pending{nullptr, 1, 1, nullptr};  // black until the program shows a frame
        VITestRetrace             Flushed{nullptr, 1, 1, nullptr};
        std::deque<VITestRetrace> Retraces;
        uint32_t                  Count = 0;
        uint32_t                  PeriodUs = 16683;
    };

    FVideo& Video()
    {
        static FVideo* Instance = new FVideo;
        return *Instance;
    }
}

void VIConfigure(const GXRenderModeObj* Mode)
{
    OSTraceCall("VIConfigure");
    std::lock_guard<std::mutex> Guard(Video().Lock);
    Video().Pending.Mode = Mode;
}

// The field time of the configured mode: PAL's 50 Hz, every other 60 Hz.
static uint32_t FieldMicroseconds(const GXRenderModeObj* Mode)
{
    return Mode && Mode->viTVmode / 4 == VI_PAL ? 20000 : 16683;
}

void VIFlush(void)
{
    OSTraceCall("VIFlush");
    FVideo& V = Video();
    std::lock_guard<std::mutex> Guard(V.Lock);
    V.Flushed = V.Pending;
}

void VIWaitForRetrace(void)
{
    OSStandInSuspendPoint();
    OSTraceCall("VIWaitForRetrace");
    uint32_t Period, Field;
    {
        std::lock_guard<std::mutex> Guard(Video().Lock);
        Period = Video().PeriodUs;
        Field = FieldMicroseconds(Video().Flushed.Mode);
    }
    // On the virtual clock a retrace is one field later, at once; unless
    // retraces take no time at all (period 0), the wait still gives the
    // other threads a moment, as the console's does, so that a thread
    // drawing frame after frame under a lock (a loading screen) lets the
    // one it woke take the lock in between.
    if (OSTestVirtualClockOn())
    {
        OSTestAdvanceClock(OSMicrosecondsToTicks(Field));
        if (Period)
            std::this_thread::sleep_for(std::chrono::microseconds(VIRTUAL_RETRACE_PAUSE_US));
    }
    else if (Period)
        std::this_thread::sleep_for(std::chrono::microseconds(Period));
    else
        std::this_thread::yield();
    FVideo& V = Video();
    // The retrace itself is an interrupt: its callbacks run at interrupt level,
    // both with the new count, the pre-retrace one before the retrace shows.
    std::lock_guard<std::recursive_mutex> Interrupt(OSStandInInterruptLock());
    uint32_t Count;
    {
        std::lock_guard<std::mutex> Guard(V.Lock);
        Count = ++V.Count;
    }
    if (const VIRetraceCallback Pre = GPreRetrace.load())
        Pre(Count);
    {
        std::lock_guard<std::mutex> Guard(V.Lock);
        V.Retraces.push_back(V.Flushed);
        if (V.Retraces.size() > VI_KEPT_RETRACES)
            V.Retraces.pop_front();
    }
    if (const VIRetraceCallback Post = GPostRetrace.load())
        Post(Count);
}

void VISetNextFrameBuffer(void* FrameBuffer)
{
    std::lock_guard<std::mutex> Guard(Video().Lock);
    Video().Pending.FrameBuffer = FrameBuffer;
}

void VISetBlack(int32_t bBlack)
{
    OSTraceCall(bBlack ? "VISetBlack TRUE" : "VISetBlack FALSE");
    std::lock_guard<std::mutex> Guard(Video().Lock);
    Video().Pending.bBlack = bBlack != 0;
}

int32_t VIEnableDimming(int32_t bEnable)
{
    OSTraceCall("VIEnableDimming");
    std::lock_guard<std::mutex> Guard(Video().Lock);
    const int32_t Old = Video().Pending.bDimming;
    Video().Pending.bDimming = bEnable != 0;
    return Old;
}

uint32_t VIGetRetraceCount(void)
{
    std::lock_guard<std::mutex> Guard(Video().Lock);
    return Video().Count;
}

std::vector<VITestRetrace> VITestTakeRetraces(void)
{
    FVideo& V = Video();
    std::lock_guard<std::mutex> Guard(V.Lock);
    std::vector<VITestRetrace> Taken(V.Retraces.begin(), V.Retraces.end());
    V.Retraces.clear();
    return Taken;
}

void VITestSetRetracePeriod(uint32_t Microseconds)
{
    std::lock_guard<std::mutex> Guard(Video().Lock);
    Video().PeriodUs = Microseconds;
}

VITestRetrace VITestPending(void)
{
    std::lock_guard<std::mutex> Guard(Video().Lock);
    return Video().Pending;
}

namespace
{
    std::atomic<uint32_t> GDimmingCount{0};
    std::atomic<uint32_t> GTvFormat{VI_NTSC};
    std::atomic<uint32_t> GDTV{0};
}

uint32_t VIGetDimmingCount(void) { return GDimmingCount.load(); }
uint32_t VIGetTvFormat(void)     { return GTvFormat.load(); }
uint32_t VIGetDTVStatus(void)    { return GDTV.load(); }

void VITestSetDimmingCount(uint32_t Count) { GDimmingCount.store(Count); }

void VITestSetTvFormat(uint32_t Format, uint32_t bProgressiveDisplay)
{
    GTvFormat.store(Format);
    GDTV.store(bProgressiveDisplay);
}

uint32_t VIGetNextField(void)
{
    std::lock_guard<std::mutex> Guard(Video().Lock);
    return Video().Count & 1;
}
