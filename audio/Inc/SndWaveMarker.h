/*=============================================================================
    SndWaveMarker.h: what the voice layer reports of the wave markers a
    playing sound crosses: the occurrence record, the time interval a check
    covers, the key a play reports under, and the pending occurrences kept
    per key until the per-frame synchronisation hands them to the observers.
=============================================================================*/
#pragma once

#include <cstdint>

#include "SndResource.h"

// One crossed marker: its name (a copy) and the object the sound plays on.
struct _SND_tdstWaveMarkerOccurence
{
    _SND_tdstWaveMarkerOccurence(void* Object, const char* Name);
    _SND_tdstWaveMarkerOccurence(const _SND_tdstWaveMarkerOccurence& Other);
    _SND_tdstWaveMarkerOccurence& operator=(const _SND_tdstWaveMarkerOccurence& Other);
    ~_SND_tdstWaveMarkerOccurence();

    // False (and no name) when the copy cannot be allocated.
    bool SetName(const char* Name);

    char* pszName = nullptr;
    void* hObjectId = nullptr;
};

enum tdeIntervalState : int32_t
{
    E_INTERVAL_CLOSED = 0,
    E_INTERVAL_OPEN = 2,
    E_INTERVAL_LEFT_OPEN = 3,
    E_INTERVAL_RIGHT_OPEN = 4,
};

class CInterval
{
public:
    // Valid is 0 when Low lies above High.
    CInterval(float Low, float High, const tdeIntervalState& State, int32_t& Valid);

    bool IsLeftOpened() const { return m_eState == E_INTERVAL_OPEN || m_eState == E_INTERVAL_LEFT_OPEN; }
    bool IsRightOpened() const { return m_eState == E_INTERVAL_OPEN || m_eState == E_INTERVAL_RIGHT_OPEN; }
    bool IsInside(float X) const;

private:
    float m_fLow;
    float m_fHigh;
    tdeIntervalState m_eState;
};

// The key a play's markers are reported under (its object type) and the
// data each occurrence carries (its object). A key of -1 asks for nothing.
struct CWaveMarkerParams
{
    void* pKey;
    void* pUserData;
};

typedef void (*SndWaveMarkerCallback)(uint32_t Count, const _SND_tdstWaveMarkerOccurence* First);

// Pending occurrences per key. A key must be registered (by whoever observes
// it) before occurrences are kept for it; its callback receives a frame's
// occurrences in one call, outside the sound section.
class CWaveMarkerSubjects
{
public:
    struct FSnapshot;

    static bool Register(void* Key, SndWaveMarkerCallback Callback = nullptr);
    static void Unregister(void* Key);
    static bool IsRegistered(void* Key);
    // False when the key is not registered or the list cannot grow.
    static bool Append(void* Key, const _SND_tdstWaveMarkerOccurence& Occurence);
    static uint32_t PendingCount(void* Key);
    static const _SND_tdstWaveMarkerOccurence* Pending(void* Key, uint32_t Index);
    static void ClearPending(void* Key);
    // Drops every key and occurrence.
    static void Reset();
    // Takes the pending occurrences out (under the sound section): null when none.
    static FSnapshot* Snapshot();
    // Hands a snapshot to the callbacks registered now (outside the section) and frees it.
    static void Deliver(FSnapshot* Taken);
};
