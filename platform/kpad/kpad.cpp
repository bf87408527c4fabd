/*=============================================================================
    kpad.cpp: queued samples handed out by KPADRead, newest first.
=============================================================================*/

#include "kpad/kpad_test.h"
#include "wpad/wpad_test.h"

#include <cmath>

#include <deque>
#include <mutex>

namespace
{
std::mutex             GLock;
std::deque<KPADStatus> GQueue[WPAD_MAX_CONTROLLERS];
KPADTestSetup          GSetup[WPAD_MAX_CONTROLLERS];
int32_t                GInitCount, GResetCount;
float                  GObjInterval;

bool ValidChannel(int32_t Channel) { return Channel >= 0 && Channel < WPAD_MAX_CONTROLLERS; }
} // namespace

int32_t KPADRead(int32_t Channel, KPADStatus* Samples, uint32_t Length)
{
    if (!ValidChannel(Channel) || !Samples)
        return 0;
    std::lock_guard<std::mutex> Guard(GLock);
    std::deque<KPADStatus>& Queue = GQueue[Channel];
    // Samples older than the newest Length are lost, as on the console.
    while (Queue.size() > Length)
        Queue.pop_front();
    const int32_t Count = (int32_t)Queue.size();
    for (int32_t i = 0; i < Count; i++)
        Samples[i] = Queue[Count - 1 - i];
    Queue.clear();
    return Count;
}

WPADFSStatus* KPADGetWPADFSRingBuffer(int32_t Channel)
{
    return WPADStandInRing(Channel);
}

void KPADInit() { GInitCount++; }

void KPADReset()
{
    std::lock_guard<std::mutex> Guard(GLock);
    GResetCount++;
    for (std::deque<KPADStatus>& Queue : GQueue)
        Queue.clear();
}

void KPADSetPosParam(int32_t Channel, float PlayRadius, float Sensitivity)
{
    if (ValidChannel(Channel))
        GSetup[Channel].PosRadius = PlayRadius, GSetup[Channel].PosSensitivity = Sensitivity;
}

void KPADSetHoriParam(int32_t Channel, float PlayRadius, float Sensitivity)
{
    if (ValidChannel(Channel))
        GSetup[Channel].HoriRadius = PlayRadius, GSetup[Channel].HoriSensitivity = Sensitivity;
}

void KPADSetDistParam(int32_t Channel, float PlayRadius, float Sensitivity)
{
    if (ValidChannel(Channel))
        GSetup[Channel].DistRadius = PlayRadius, GSetup[Channel].DistSensitivity = Sensitivity;
}

void KPADSetAccParam(int32_t Channel, float PlayRadius, float Sensitivity)
{
    if (ValidChannel(Channel))
        GSetup[Channel].AccRadius = PlayRadius, GSetup[Channel].AccSensitivity = Sensitivity;
}

void KPADSetBtnRepeat(int32_t Channel, float DelaySec, float PulseSec)
{
    if (ValidChannel(Channel))
        GSetup[Channel].RepeatDelay = DelaySec, GSetup[Channel].RepeatPulse = PulseSec;
}

void KPADEnableAimingMode(int32_t Channel)
{
    if (ValidChannel(Channel))
        GSetup[Channel].Aiming = true;
}

void KPADSetObjInterval(float Interval) { GObjInterval = Interval; }

KPADTestSetup KPADTestGetSetup(int32_t Channel)
{
    KPADTestSetup Setup = ValidChannel(Channel) ? GSetup[Channel] : KPADTestSetup{};
    Setup.InitCount = GInitCount;
    Setup.ResetCount = GResetCount;
    return Setup;
}

float KPADTestObjInterval() { return GObjInterval; }

void KPADTestQueue(int32_t Channel, const KPADStatus& Sample)
{
    if (!ValidChannel(Channel))
        return;
    std::lock_guard<std::mutex> Guard(GLock);
    GQueue[Channel].push_back(Sample);
}

void KPADTestReset()
{
    std::lock_guard<std::mutex> Guard(GLock);
    for (std::deque<KPADStatus>& Queue : GQueue)
        Queue.clear();
    for (KPADTestSetup& Setup : GSetup)
        Setup = KPADTestSetup{};
    GInitCount = GResetCount = 0;
    GObjInterval = 0.f;
}

int32_t KPADTestHold(int32_t Channel, const KPADStatus& Sample, const WPADFSStatus& Raw, float Seconds)
{
    if (!ValidChannel(Channel) || !(Seconds > 0.f))
        return 0;
    const int32_t Count = (int32_t)std::lround(Seconds * (float)KPAD_TEST_SAMPLE_HZ);
    for (int32_t i = 0; i < Count; i++)
    {
        KPADTestQueue(Channel, Sample);
        WPADTestPushRaw(Channel, Raw);
    }
    return Count;
}
