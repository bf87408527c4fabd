/*=============================================================================
    kpad.cpp: queued samples handed out by KPADRead, newest first.
=============================================================================*/

#include "kpad/kpad_test.h"

#include <deque>
#include <mutex>

namespace
{
std::mutex             GLock;
std::deque<KPADStatus> GQueue[WPAD_MAX_CONTROLLERS];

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
}
