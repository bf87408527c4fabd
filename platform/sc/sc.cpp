/*=============================================================================
    sc.cpp: the system settings stand-in: one scripted record.
=============================================================================*/
#include "sc/sc.h"
#include "sc/sc_test.h"
#include "os/os_system.h"

#include <atomic>

namespace
{
    std::atomic<uint8_t> GLanguage{SC_LANG_ENGLISH};
    std::atomic<uint8_t> GAspectRatio{SC_ASPECT_RATIO_4x3};
    // Busy answers still owed once SCInit has run.
    std::atomic<int32_t> GBusyPolls{0};
    std::atomic<bool>    GInitialised{false};
}

void SCInit(void)
{
    OSTraceCall("SCInit");
    GInitialised.store(true);
}

int32_t SCCheckStatus(void)
{
    OSTraceCall("SCCheckStatus");
    // This test comes before the countdown, so polls made before SCInit use up none of the
    // scripted busy answers.
    if (!GInitialised.load())
        return SC_STATUS_BUSY;
    if (GBusyPolls.load() > 0)
    {
        // With a count of 2 after SCInit, two calls answer busy and the third answers ready. A
        // zero or negative count gives ready at once.
        GBusyPolls.fetch_sub(1);
        return SC_STATUS_BUSY;
    }
    return SC_STATUS_READY;
}

// The getters read their value without looking at GInitialised; only SCCheckStatus depends on
// SCInit.
uint8_t SCGetLanguage(void)        { return GLanguage.load(); }
uint8_t SCGetAspectRatio(void)     { return GAspectRatio.load(); }
namespace
{
    std::atomic<uint8_t> GProgressive{0};
    std::atomic<uint8_t> GEuRgb60{0};
}

uint8_t SCGetProgressiveMode(void) { return GProgressive.load(); }
uint8_t SCGetEuRgb60Mode(void)     { return GEuRgb60.load(); }

void SCTestSetVideoModes(uint8_t bProgressive, uint8_t bEuRgb60)
{
    GProgressive.store(bProgressive);
    GEuRgb60.store(bEuRgb60);
}

void SCTestSetLanguage(uint8_t Language)       { GLanguage.store(Language); }
void SCTestSetAspectRatio(uint8_t AspectRatio) { GAspectRatio.store(AspectRatio); }
void SCTestSetBusyPolls(int32_t Count)         { GBusyPolls.store(Count); }

void SCTestReset(void)
{
    GLanguage.store(SC_LANG_ENGLISH);
    GAspectRatio.store(SC_ASPECT_RATIO_4x3);
    GBusyPolls.store(0);
    // SCCheckStatus answers busy again until the next SCInit.
    GInitialised.store(false);
}
