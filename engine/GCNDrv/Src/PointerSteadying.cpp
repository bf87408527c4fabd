/*=============================================================================
    PointerSteadying.cpp: pointer histories and the engine start-up of the
    remote filters.
=============================================================================*/

#include "GCNDrv.h"

namespace
{
// Steadies a value by how far it strays from its recent average, with a separate history and last
// output for each channel and slot, and registers the acceleration filters at start-up.
float buffer[STEADY_CHANNELS][NUM_FILTER_SLOTS][STEADY_HISTORY];
float lastOutput[STEADY_CHANNELS][NUM_FILTER_SLOTS];
bool  bufferInit = false;

bool ValidSlot(long Channel, FilterSlot Slot)
{
    return Channel >= 0 && Channel < STEADY_CHANNELS && Slot >= 0 && Slot < NUM_FILTER_SLOTS;
}
} // namespace

float GetDifferenceFromAverage(long Channel, FilterSlot Slot, float Value)
{
    if (!bufferInit)
    {
        appMemset(buffer, 0, sizeof(buffer));
        bufferInit = true;
    }
    if (!ValidSlot(Channel, Slot))
        return 0.f;
    float Sum = 0.f;
    for (float V : buffer[Channel][Slot])
        Sum += V;
    const float Diff = Value - Sum / (float)STEADY_HISTORY;
    return Diff < 0.f ? -Diff : Diff;
}

float FilterResponsiveAndSteady(long Channel, FilterSlot Slot, float Value)
{
    // The distance is measured before Value enters the history, so a sample does not soften its
    // own jump.
    const float D = GetDifferenceFromAverage(Channel, Slot, Value);
    if (!ValidSlot(Channel, Slot))
        return Value;
    float* History = buffer[Channel][Slot];
    for (INT i = 0; i < STEADY_HISTORY - 1; i++)
        History[i] = History[i + 1];
    History[STEADY_HISTORY - 1] = Value;
    // A distance of 1 or more passes Value through. At 0.25, a Value of 0.8 after an output of 0.4
    // gives 0.2 + 0.3 = 0.5.
    const float W = D < 1.f ? D : 1.f;
    const float Out = W * Value + (1.f - W) * lastOutput[Channel][Slot];
    lastOutput[Channel][Slot] = Out;
    return Out;
}

void InitWPAD()
{
    // Both chains get a filter before InitAccFilters runs; the flag is the one ProcessKPAD passes,
    // true for the fsAcc samples.
    AddAccFilter(5, 0.f, 0.f, false);
    AddAccFilter(5, 0.f, 0.f, true);
    InitAccFilters();
}
