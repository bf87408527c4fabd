/*=============================================================================
    SndWaveMarker.cpp: wave-marker occurrences, time intervals and the
    pending occurrences per key.
=============================================================================*/
#include "AudioPrivate.h"
#include "SndWaveMarker.h"

#include <new>

/*-----------------------------------------------------------------------------
    Occurrences.
-----------------------------------------------------------------------------*/

_SND_tdstWaveMarkerOccurence::_SND_tdstWaveMarkerOccurence(void* Object, const char* Name) : hObjectId(Object)
{
    // SetName reads pszName before writing it, so on entry the member must hold null or a block
    // this object owns. The same holds for each call made through the copy constructor.
    SetName(Name);
}

_SND_tdstWaveMarkerOccurence::_SND_tdstWaveMarkerOccurence(const _SND_tdstWaveMarkerOccurence& Other) : hObjectId(Other.hObjectId)
{
    // Copies the characters into a block of its own, because each occurrence frees its name in its
    // destructor. Two objects sharing one pointer would free it twice. hObjectId is copied as a
    // plain handle and is not owned.
    SetName(Other.pszName);
}

_SND_tdstWaveMarkerOccurence& _SND_tdstWaveMarkerOccurence::operator=(const _SND_tdstWaveMarkerOccurence& Other)
{
    // Self-assignment has to be skipped: SetName frees the old name before it reads the new one,
    // and here both would be the same block.
    if (this != &Other)
    {
        hObjectId = Other.hObjectId;
        SetName(Other.pszName);
    }
    return *this;
}

_SND_tdstWaveMarkerOccurence::~_SND_tdstWaveMarkerOccurence() { SetName(nullptr); }

// Replaces the owned name with a copy of Name; null just drops the old one, which is how the
// destructor uses it. Name must not point into the current pszName, since that block is freed
// first. Returns false when the allocation fails, and the name is then null rather than the old
// text.
bool _SND_tdstWaveMarkerOccurence::SetName(const char* Name)
{
    if (pszName)
        SND_fn_vFreeSnd(pszName);
    pszName = nullptr;
    if (!Name)
        return true;
    const size_t Length = strlen(Name);
    // The extra byte is for the terminator, which the memcpy below copies along with the text:
    // "hit" takes 4 bytes.
    pszName = (char*)SND_fn_pvMallocSnd((uint32_t)Length + 1);
    if (!pszName)
    {
        SndReportf(0, "Wave Marker Element Name %s : Memory Allocation Failed", Name);
        return false;
    }
    memcpy(pszName, Name, Length + 1);
    return true;
}

/*-----------------------------------------------------------------------------
    Intervals.
-----------------------------------------------------------------------------*/

CInterval::CInterval(float Low, float High, const tdeIntervalState& State, int32_t& Valid)
    : m_fLow(Low), m_fHigh(High), m_eState(State)
{
    // Reports through Valid whether the bounds are in order. The members are stored either way, so
    // the caller has to check it. Equal bounds pass: 2 to 2 is valid, 3 to 2 is not.
    Valid = Low > High ? 0 : 1;
}

bool CInterval::IsInside(float X) const
{
    // Each end decides by itself whether its bound belongs to the interval. From 2 closed to 5
    // opened, 2 is inside and 5 is not. With equal bounds, one opened end is enough to leave the
    // interval empty.
    const bool AboveLow = IsLeftOpened() ? X > m_fLow : X >= m_fLow;
    const bool BelowHigh = IsRightOpened() ? X < m_fHigh : X <= m_fHigh;
    return AboveLow && BelowHigh;
}

/*-----------------------------------------------------------------------------
    Pending occurrences per key: a lazily made map from key to a growing
    array (growth to 1.5 times, or to what is needed).
-----------------------------------------------------------------------------*/

namespace
{
// One key's occurrences and callback. The struct has no destructor and copies shallowly, so the
// code moving it around must see that exactly one copy ends up owning pItems. Slots from ulCount
// up to ulCapacity are raw memory without constructed objects.
struct CMultipleDataSubject
{
    _SND_tdstWaveMarkerOccurence* pItems = nullptr;
    uint32_t ulCount = 0;
    uint32_t ulCapacity = 0;
    SndWaveMarkerCallback pfnCallback = nullptr;
};

// Returns a reference to the pointer itself, so that Register can set it and Reset can put it back
// to null. Null means no key has been registered since the start or the last Reset.
HuralMap<void*, CMultipleDataSubject>*& Subjects()
{
    static HuralMap<void*, CMultipleDataSubject>* Map = nullptr;
    return Map;
}

CMultipleDataSubject* Find(void* Key)
{
    if (!Subjects())
        return nullptr;
    auto It = Subjects()->Find(Key);
    return It == Subjects()->End() ? nullptr : &It->second;
}

// Destroys the occurrences, which frees their names, but keeps the array and its capacity for the
// next ones.
void Clear(CMultipleDataSubject& Pending)
{
    for (uint32_t I = 0; I < Pending.ulCount; I++)
        Pending.pItems[I].~_SND_tdstWaveMarkerOccurence();
    Pending.ulCount = 0;
}

void Release(CMultipleDataSubject& Pending)
{
    Clear(Pending);
    if (Pending.pItems)
        SND_fn_vFreeSnd(Pending.pItems);
    // Resets the callback too, so an entry still in the map after this would be registered but
    // have nothing to call.
    Pending = CMultipleDataSubject();
}

// Makes room for Needed elements. On failure it returns false with the old array and count
// untouched. Starting empty and adding one at a time, the capacity goes 1, 2, 3, 4, 6, 9: half of
// 1 rounds down to 0, so Needed takes over there.
bool Grow(CMultipleDataSubject& Pending, uint32_t Needed)
{
    if (Needed <= Pending.ulCapacity)
        return true;
    uint32_t Capacity = Pending.ulCapacity + Pending.ulCapacity / 2;
    Capacity = Capacity > Needed ? Capacity : Needed;
    auto* Items = (_SND_tdstWaveMarkerOccurence*)SND_fn_pvMallocSnd(Capacity * (uint32_t)sizeof(_SND_tdstWaveMarkerOccurence));
    if (!Items)
        return false;
    for (uint32_t I = 0; I < Pending.ulCount; I++)
    {
        // The new block is raw memory, so each element is copy-constructed in place and the old
        // one destroyed. Its name is duplicated for a moment, then the old copy is freed.
        new (&Items[I]) _SND_tdstWaveMarkerOccurence(Pending.pItems[I]);
        Pending.pItems[I].~_SND_tdstWaveMarkerOccurence();
    }
    if (Pending.pItems)
        SND_fn_vFreeSnd(Pending.pItems);
    Pending.pItems = Items;
    Pending.ulCapacity = Capacity;
    return true;
}
} // namespace

bool CWaveMarkerSubjects::Register(void* Key, SndWaveMarkerCallback Callback)
{
    if (!Subjects())
    {
        void* Memory = SND_fn_pvMallocSnd(sizeof(HuralMap<void*, CMultipleDataSubject>));
        if (!Memory)
            return false;
        Subjects() = new (Memory) HuralMap<void*, CMultipleDataSubject>();
    }
    // Registering a key again only swaps the callback; occurrences already pending stay and go to
    // the new one.
    if (CMultipleDataSubject* Existing = Find(Key))
    {
        Existing->pfnCallback = Callback;
        return true;
    }
    CMultipleDataSubject Fresh;
    Fresh.pfnCallback = Callback;
    return Subjects()->InsertUnique(Lattix::SacPair<void*, CMultipleDataSubject>(Key, Fresh)).second;
}

void CWaveMarkerSubjects::Unregister(void* Key)
{
    if (!Subjects())
        return;
    auto It = Subjects()->Find(Key);
    if (It == Subjects()->End())
        return;
    // The array must be freed before the entry is erased, since erasing runs no cleanup for
    // pItems.
    Release(It->second);
    Subjects()->Erase(It);
}

bool CWaveMarkerSubjects::IsRegistered(void* Key) { return Find(Key) != nullptr; }

bool CWaveMarkerSubjects::Append(void* Key, const _SND_tdstWaveMarkerOccurence& Occurence)
{
    CMultipleDataSubject* Pending = Find(Key);
    if (!Pending || !Grow(*Pending, Pending->ulCount + 1))
        return false;
    // The slot past the last element is unconstructed, so assignment would be wrong here. The
    // count goes up only once the object exists.
    new (&Pending->pItems[Pending->ulCount]) _SND_tdstWaveMarkerOccurence(Occurence);
    Pending->ulCount++;
    return true;
}

uint32_t CWaveMarkerSubjects::PendingCount(void* Key)
{
    const CMultipleDataSubject* Pending = Find(Key);
    return Pending ? Pending->ulCount : 0;
}

// Returns null for an unknown key or an index out of range. The pointer goes into the live array,
// so it holds only until that array grows, is cleared or is taken by Snapshot.
const _SND_tdstWaveMarkerOccurence* CWaveMarkerSubjects::Pending(void* Key, uint32_t Index)
{
    const CMultipleDataSubject* Pending = Find(Key);
    return Pending && Index < Pending->ulCount ? &Pending->pItems[Index] : nullptr;
}

void CWaveMarkerSubjects::ClearPending(void* Key)
{
    if (CMultipleDataSubject* Pending = Find(Key))
        Clear(*Pending);
}

void CWaveMarkerSubjects::Reset()
{
    if (!Subjects())
        return;
    for (auto It = Subjects()->Begin(); It != Subjects()->End(); ++It)
        Release(It->second);
    // The map was built with placement new in sound memory, so it is destroyed by hand and then
    // freed. Setting the pointer to null lets a later Register build a new one.
    Subjects()->~HuralMap<void*, CMultipleDataSubject>();
    SND_fn_vFreeSnd(Subjects());
    Subjects() = nullptr;
}

/*-----------------------------------------------------------------------------
    Delivery: the pending arrays are taken out under the section and handed
    to the callbacks registered at delivery time.
-----------------------------------------------------------------------------*/

struct CWaveMarkerSubjects::FSnapshot
{
    // Maps each key to the array taken from it. The callback in these entries stays null, because
    // Deliver looks up the current one.
    HuralMap<void*, CMultipleDataSubject> oTaken;
};

// Moves every non-empty pending array into a new snapshot and leaves the keys registered. It takes
// no lock itself, so the caller must hold the section. Returns null when nothing was pending;
// otherwise the result goes to Deliver, which frees it.
CWaveMarkerSubjects::FSnapshot* CWaveMarkerSubjects::Snapshot()
{
    if (!Subjects())
        return nullptr;
    FSnapshot* Taken = nullptr;
    for (auto It = Subjects()->Begin(); It != Subjects()->End(); ++It)
    {
        CMultipleDataSubject& P = It->second;
        if (P.ulCount == 0)
            continue;
        if (!Taken)
        {
            void* Memory = SND_fn_pvMallocSnd(sizeof(FSnapshot));
            if (!Memory)
            {
                Clear(P);                       // the frame's occurrences are dropped
                continue;
            }
            Taken = new (Memory) FSnapshot();
        }
        CMultipleDataSubject Moved;
        Moved.pItems = P.pItems;
        Moved.ulCount = P.ulCount;
        Moved.ulCapacity = P.ulCapacity;
        if (!Taken->oTaken.InsertUnique(Lattix::SacPair<void*, CMultipleDataSubject>(It->first, Moved)).second)
        {
            Clear(P);
            continue;
        }
        // Ownership passes only after the insert succeeded. Until then the live entry still owns
        // the array, which is why the failure path above can clear it.
        P.pItems = nullptr;
        P.ulCount = P.ulCapacity = 0;
    }
    return Taken;
}

void CWaveMarkerSubjects::Deliver(FSnapshot* Taken)
{
    if (!Taken)
        return;
    for (auto It = Taken->oTaken.Begin(); It != Taken->oTaken.End(); ++It)
    {
        SndWaveMarkerCallback Callback = nullptr;
        {
            // The lock covers just the lookup and is released before the callback runs. If the key
            // was unregistered since the snapshot, no callback is found and its occurrences are
            // freed undelivered.
            FSndSoundLock Lock;
            if (const CMultipleDataSubject* Now = Find(It->first))
                Callback = Now->pfnCallback;
        }
        if (Callback)
            Callback(It->second.ulCount, It->second.pItems);
        // The array is freed as soon as the callback returns, so a callback must copy whatever it
        // wants to keep.
        Release(It->second);
    }
    Taken->~FSnapshot();
    SND_fn_vFreeSnd(Taken);
}
