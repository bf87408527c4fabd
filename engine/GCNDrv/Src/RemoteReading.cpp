/*=============================================================================
    RemoteReading.cpp: raw samples through the acceleration filter chains.
=============================================================================*/

#include "GCNDrv.h"

KPADStatus kpads[KPAD_CHANNELS][KPAD_READ_MAX];
INT        kpad_reads[KPAD_CHANNELS];
FVector    accFiltered(0.f, 0.f, 0.f);
FVector    accFilteredFS(0.f, 0.f, 0.f);

void ProcessKPAD(long Channel)
{
    if (Channel < 0 || Channel >= KPAD_CHANNELS)
        return;
    const WPADFSStatus* Ring = KPADGetWPADFSRingBuffer((int32_t)Channel);
    if (!Ring)
        return;
    // At most a read's worth of samples, so the walk stays inside the ring.
    const INT Count = Clamp(kpad_reads[Channel], 0, (INT)KPAD_READ_MAX);
    INT Index = WPADGetLatestIndexInBuf((int32_t)Channel) - Count;
    if (Index < 0)
        Index += WPAD_RING_SIZE;
    for (INT n = 0; n < Count; n++)
    {
        WPADFSStatus Scratch = Ring[Index];
        Index = (Index + 1) % WPAD_RING_SIZE;
        if (Scratch.err != 0)
            continue;
        Scratch.accX = (int16_t)-Scratch.accX;
        Scratch.fsAccX = (int16_t)-Scratch.fsAccX;
        ApplyAllAccFilters(Scratch.accX, Scratch.accY, Scratch.accZ, &accFiltered.X, &accFiltered.Y, &accFiltered.Z, false);
        ApplyAllAccFilters(Scratch.fsAccX, Scratch.fsAccY, Scratch.fsAccZ, &accFilteredFS.X, &accFilteredFS.Y, &accFilteredFS.Z, true);
    }
}
