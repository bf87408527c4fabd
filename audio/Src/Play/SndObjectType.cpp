/*=============================================================================
    SndObjectType.cpp: sound object types with their host callbacks and
    volume fades, per-object volume records, the microphone and the volume
    lines.
=============================================================================*/
#include "AudioPrivate.h"
#include "Snd3D.h"

#include <new>

using namespace SND_Sound3d_PrivateMethods;

// Keeps the sound object types by handle, each with its host callbacks, one volume fade of its own
// and a list of volume records for single objects, beside the microphone and the host's volume
// lines. Levels are dB and fade lengths are seconds, both in 16.16 fixed point. A fade is worked
// out when it is read: ReadFade turns its timer into a level, and the read that finds the time
// used up also ends the fade. An object without a record counts as 0 dB. When an object is killed,
// its playing requests are marked, and the last of them to end takes the record away.
static const SndReal VOLUME_FLOOR = (SndReal)0xFFA00000;

/*-----------------------------------------------------------------------------
    Default host callbacks.
-----------------------------------------------------------------------------*/

static void fn_rRetObjectSoundSndVectorFloatDefault(void*, _SND_tdstVectorFloat* Out) { *Out = { 0, 0, 0 }; }
// Each output is optional: a null pointer is skipped and the others still get 1.0.
static void fn_vRetObjectSoundExtraCoefDefault(void*, SNDObjectHandle, float* Pitch, float* Pan, float* Volume)
{
    for (float* C : { Pitch, Pan, Volume })
        if (C)
            *C = 1.0f;
}
static int32_t fn_lRetObjectSoundSwitchDefault(void*, int32_t) { return 0; }
static int32_t fn_vRetObjectSoundMultiLayerDefault(void*, int32_t, int32_t) { return 0; }
static int32_t fn_vRetObjectSoundOccObstDefault(void*, _SND_tdstOccObstParam*) { return 0; }
static int32_t fn_bRetObjectSoundMicroLinkDefault(void*, void*) { return 1; }
static void fn_vRetObjectSoundVectorIDefault(void*, _SND_tdstVectorFloat* Out) { *Out = { 1, 0, 0 }; }
static void fn_vRetObjectSoundVectorJDefault(void*, _SND_tdstVectorFloat* Out) { *Out = { 0, 1, 0 }; }
static void fn_vRetObjectSoundVectorKDefault(void*, _SND_tdstVectorFloat* Out) { *Out = { 0, 0, 1 }; }
static void fn_rRetChannelSoundSndVectorFloatDefault(void*, int32_t, _SND_tdstVectorFloat* Out) { *Out = { 0, 0, 0 }; }

// Source of the callbacks a host leaves null. The two null entries have no default, and
// fn_vUpdateTypeObjectSoundInfos does not touch them, so in a type they hold whatever the host
// gave.
_SND_tdstAllRetSoundObject g_astTypeObjectSoundInfosDefault = {
    fn_rRetObjectSoundSndVectorFloatDefault, nullptr, fn_rRetObjectSoundSndVectorFloatDefault, fn_vRetObjectSoundExtraCoefDefault,
    fn_lRetObjectSoundSwitchDefault, fn_vRetObjectSoundMultiLayerDefault, fn_vRetObjectSoundOccObstDefault, nullptr,
    fn_bRetObjectSoundMicroLinkDefault, fn_vRetObjectSoundVectorIDefault, fn_vRetObjectSoundVectorJDefault,
    fn_vRetObjectSoundVectorKDefault,
};
_SND_tdstAllRetSoundChannel g_astChannelSoundInfosDefault = {
    fn_rRetChannelSoundSndVectorFloatDefault, fn_rRetChannelSoundSndVectorFloatDefault, 1,
};

HuralMap<void*, CTypeObjectInfos> g_TypeObjectSoundInfosMap;

/*-----------------------------------------------------------------------------
    Types.
-----------------------------------------------------------------------------*/

template<class F> static void Fill(F& Slot, F Default)
{
    // A callback the host supplied is kept; only a null slot takes the default.
    if (!Slot)
        Slot = Default;
}

// Completes the type's own copy of the callbacks, so the host's structure stays as it was passed.
// A callback added to the defaults also needs its line here, or types would keep it null.
static void fn_vUpdateTypeObjectSoundInfos(_SND_tdstAllRetSoundObject& C)
{
    const _SND_tdstAllRetSoundObject& D = g_astTypeObjectSoundInfosDefault;
    Fill(C.pfnPosition, D.pfnPosition);
    Fill(C.pfnSpeed, D.pfnSpeed);
    Fill(C.pfnExtraCoef, D.pfnExtraCoef);
    Fill(C.pfnSwitch, D.pfnSwitch);
    Fill(C.pfnMultiLayer, D.pfnMultiLayer);
    Fill(C.pfnOccObst, D.pfnOccObst);
    Fill(C.pfnMicroLink, D.pfnMicroLink);
    Fill(C.pfnVectorI, D.pfnVectorI);
    Fill(C.pfnVectorJ, D.pfnVectorJ);
    Fill(C.pfnVectorK, D.pfnVectorK);
}

// Handles come from the number of types present: the first type gets 0, the second 2, the third 3,
// and 1 is never given. Types are removed only all together, so the count grows until then and no
// handle repeats.
void* SND_fn_hAddSoundObjectType(_SND_tdstAllRetSoundObject* Callbacks, void* UserData)
{
    FSndSoundLock Lock;
    const uint32_t Present = g_TypeObjectSoundInfosMap.Size();
    void* const Handle = (void*)(uintptr_t)(Present == 0 ? 0 : Present + 1);
    CTypeObjectInfos Info;
    Info.pUserData = UserData;
    if (Callbacks)
        Info.stObject = *Callbacks;
    // Done even when no callbacks were passed, so such a type works with defaults throughout.
    fn_vUpdateTypeObjectSoundInfos(Info.stObject);
    // The map refuses a handle it already holds, and the caller then gets -1.
    if (!g_TypeObjectSoundInfosMap.InsertUnique(Lattix::SacPair<void*, CTypeObjectInfos>(Handle, Info)).second)
        return (void*)-1;
    return Handle;
}

// Null for an unknown handle. The volume functions take that as nothing to change, or as 0 dB when
// they read.
CTypeObjectInfos* SND_fn_pstGetType(void* Type)
{
    auto It = g_TypeObjectSoundInfosMap.Find(Type);
    return It == g_TypeObjectSoundInfosMap.End() ? nullptr : &It->second;
}

bool IsValidType(void* Type) { return SND_fn_pstGetType(Type) != nullptr; }

void SND_fn_vSetRetRollOffSoundObjectType(void* Type, SndRollOffCallback Callback)
{
    CTypeObjectInfos* Info = Type ? SND_fn_pstGetType(Type) : nullptr;
    if (!Info)
    {
        SND_fn_vDisplayError(8, "SND_fn_vSetRetRollOffSoundObjectType has been called with invalid type id.");
        return;
    }
    Info->pfnRollOff = Callback;
}

// Releases the timer and clears the course of the fade, but leaves rFrom and rTarget alone:
// rTarget is the level that holds once no fade runs, and ReadFade still needs it after this call.
static void StopFade(tdstVolumeFade& F)
{
    SND_fn_vDestroyTimer(F.hTimer);
    F.hTimer = SND_INVALID_TIMER;
    F.lState = SND_FADE_NONE;
    F.rDuration = F.rOffset = 0;
    F.eCurve = SND_E_FADE_LINEAR;
}

// Unlinks a record from its type's list and frees it with its timer. R must be on Info's own list,
// since the head, tail and count changed here are Info's, and the pointer is dead afterwards.
static void DeleteRecord(CTypeObjectInfos& Info, tdstVolumeChanged_* R)
{
    SND_fn_vDestroyTimer(R->stFade.hTimer);
    if (R->pPrev) R->pPrev->pNext = R->pNext; else Info.stVolumes.pHead = R->pNext;
    if (R->pNext) R->pNext->pPrev = R->pPrev; else Info.stVolumes.pTail = R->pPrev;
    Info.stVolumes.ulCount--;
    SND_fn_vFreeSnd(R);
}

void SND_fn_vDestroyAllSoundObjectTypes()
{
    for (auto It = g_TypeObjectSoundInfosMap.Begin(); It != g_TypeObjectSoundInfosMap.End(); ++It)
    {
        CTypeObjectInfos& Info = It->second;
        // The records are separate allocations linked by plain pointers, so they and the timers
        // have to go before the map is cleared.
        while (Info.stVolumes.pHead)
            DeleteRecord(Info, Info.stVolumes.pHead);
        StopFade(Info.stFade);
    }
    g_TypeObjectSoundInfosMap.Clear();
}

/*-----------------------------------------------------------------------------
    Fades of types and objects.
-----------------------------------------------------------------------------*/

static void StartFade(tdstVolumeFade& F, SndReal Current, SndReal dB, float Seconds, _SND_tdeFadeType Curve)
{
    // Callers release the timer of an earlier fade first, because hTimer is overwritten below.
    // Current must be the level heard now, or the sound would jump as the fade starts.
    F.rFrom = Current;
    F.rTarget = dB;
    // Seconds in 16.16: half a second is stored as 32768.
    F.rDuration = SND_fn_rFloatToReal((double)Seconds * 65536.0);
    F.rOffset = 0;
    F.lState = Current < dB ? SND_FADE_RISING : SND_FADE_FALLING;
    F.eCurve = Curve;
    F.hTimer = SND_fn_hCreateTimer();
}

// The level of a running fade, or the target once it ended (*Ended set).
static SndReal ReadFade(tdstVolumeFade& F, bool* Ended)
{
    *Ended = false;
    // The timer's time is in the same 16.16 seconds as rDuration. The sum is taken in 64 bits so
    // that it cannot overflow. With a duration of 131072 (2 s) and 32768 elapsed (0.5 s), the
    // progress handed to the curve is 16384, a quarter.
    const SndReal T = SND_fn_rGetCurrentTime(F.hTimer);
    const int64_t Elapsed = (int64_t)F.rOffset + T;
    if (F.rDuration > 0 && Elapsed < F.rDuration)
        return fn_rGetVolFadeAttenuationFromTo(SND_fn_rDivRealRealSnd((SndReal)Elapsed, F.rDuration), F.eCurve, F.rFrom, F.rTarget);
    // Also reached at once when the duration rounded down to 0. From here on the state is
    // SND_FADE_NONE, so later reads return rTarget without asking a timer.
    StopFade(F);
    F.rFrom = F.rTarget;
    *Ended = true;
    return F.rTarget;
}

// Sets the level at once. A running fade is stopped first, or the next read would go on computing
// a level from the old course.
void ChangeVolumeForType(void* Type, SndReal dB)
{
    CTypeObjectInfos* Info = SND_fn_pstGetType(Type);
    if (!Info)
        return;
    if (Info->stFade.lState != SND_FADE_NONE)
    {
        StopFade(Info->stFade);
        Info->stFade.rFrom = dB;
    }
    Info->stFade.rTarget = dB;
}

// With Advance at 0 this gives the level the type is heading for, even in the middle of a fade,
// and changes nothing. Otherwise it gives the level of this moment and may end the fade.
SndReal GetDynamicVolumeForType(void* Type, int32_t Advance)
{
    CTypeObjectInfos* Info = SND_fn_pstGetType(Type);
    if (!Info)
        return 0;
    if (Info->stFade.lState != SND_FADE_NONE && Advance)
    {
        bool Ended;
        return ReadFade(Info->stFade, &Ended);
    }
    return Info->stFade.rTarget;
}

void ChangeVolumeForTypeWithFade(void* Type, SndReal dB, float Seconds, _SND_tdeFadeType Curve)
{
    if (Seconds == 0.0f)
    {
        ChangeVolumeForType(Type, dB);
        return;
    }
    CTypeObjectInfos* Info = SND_fn_pstGetType(Type);
    if (!Info)
        return;
    // With no fade running, rTarget is the level in force.
    SndReal Current = Info->stFade.rTarget;
    if (Info->stFade.lState != SND_FADE_NONE)
    {
        // A new fade starts from where the running one stands. If a fade from 0 to -20 dB reads
        // -10 dB now and the new target is 0, the new fade rises from -10 dB. The old timer is
        // released only after this read, which needs it.
        Current = GetDynamicVolumeForType(Type, 1);
        SND_fn_vDestroyTimer(Info->stFade.hTimer);
        Info->stFade.hTimer = SND_INVALID_TIMER;
    }
    StartFade(Info->stFade, Current, dB, Seconds, Curve);
}

// Linear search by object address. An object has at most one record in a type, because AddRecord
// is called only after this search has failed.
static tdstVolumeChanged_* FindRecord(CTypeObjectInfos& Info, void* Object)
{
    for (tdstVolumeChanged_* R = Info.stVolumes.pHead; R; R = R->pNext)
        if (R->pObject == Object)
            return R;
    return nullptr;
}

// Appends a record with no fade and default levels; the caller sets them. Returns null when memory
// runs out, with the list unchanged.
static tdstVolumeChanged_* AddRecord(CTypeObjectInfos& Info, void* Object)
{
    tdstVolumeChanged_* R = (tdstVolumeChanged_*)SND_fn_pvMallocSnd(sizeof(tdstVolumeChanged_));
    if (!R)
        return nullptr;
    // The allocator returns raw memory, so the record is constructed in place.
    new (R) tdstVolumeChanged_{ Object, tdstVolumeFade(), nullptr, Info.stVolumes.pTail };
    if (Info.stVolumes.pTail) Info.stVolumes.pTail->pNext = R; else Info.stVolumes.pHead = R;
    Info.stVolumes.pTail = R;
    Info.stVolumes.ulCount++;
    return R;
}

void ResetVolumeForObject(void* Object, void* Type)
{
    CTypeObjectInfos* Info = SND_fn_pstGetType(Type);
    tdstVolumeChanged_* R = Info ? FindRecord(*Info, Object) : nullptr;
    if (R)
        DeleteRecord(*Info, R);
}

// Sets an object's level at once, creating its record when needed and ending its fade.
void ChangeVolumeForObject(void* Object, void* Type, SndReal dB)
{
    CTypeObjectInfos* Info = SND_fn_pstGetType(Type);
    if (!Info)
        return;
    // No record already means 0 dB, so going back to 0 removes the record.
    if (dB == 0)
    {
        ResetVolumeForObject(Object, Type);
        return;
    }
    tdstVolumeChanged_* R = FindRecord(*Info, Object);
    if (!R && !(R = AddRecord(*Info, Object)))
    {
        SND_fn_vDisplayError(10, "Cannot change volume for object, out of memory.");
        return;
    }
    StopFade(R->stFade);
    R->stFade.rFrom = R->stFade.rTarget = dB;
}

// Reads an object's level, with Advance working as it does for types. This read can delete the
// record, so a pointer obtained before the call must be looked up again.
SndReal GetDynamicVolumeForObject(void* Object, void* Type, int32_t Advance)
{
    CTypeObjectInfos* Info = SND_fn_pstGetType(Type);
    tdstVolumeChanged_* R = Info ? FindRecord(*Info, Object) : nullptr;
    if (!R)
        return 0;
    if (R->stFade.lState == SND_FADE_NONE || !Advance)
        return R->stFade.rTarget;
    bool Ended;
    const SndReal Level = ReadFade(R->stFade, &Ended);
    // A fade that ended at 0 dB leaves nothing to remember. The record had to live until now
    // because it carried the fade.
    if (Ended && R->stFade.rTarget == 0)
    {
        DeleteRecord(*Info, R);
        return 0;
    }
    return Level;
}

void ChangeVolumeForObjectWithFade(void* Object, void* Type, SndReal dB, float Seconds, _SND_tdeFadeType Curve)
{
    if (Seconds == 0.0f)
    {
        ChangeVolumeForObject(Object, Type, dB);
        return;
    }
    CTypeObjectInfos* Info = SND_fn_pstGetType(Type);
    if (!Info)
        return;
    // Read before the search below, as this call deletes the record when its fade to 0 dB has just
    // ended. Without a record the fade starts from 0 dB.
    const SndReal Current = GetDynamicVolumeForObject(Object, Type, 1);
    tdstVolumeChanged_* R = FindRecord(*Info, Object);
    // A record already aimed at this level takes it straight away, and a fade still on its way
    // there ends.
    if (R && R->stFade.rTarget == dB)
    {
        ChangeVolumeForObject(Object, Type, dB);
        return;
    }
    if (R)
    {
        SND_fn_vDestroyTimer(R->stFade.hTimer);
        R->stFade.hTimer = SND_INVALID_TIMER;
    }
    else if (!(R = AddRecord(*Info, Object)))
    {
        SND_fn_vDisplayError(10, "ChangeVolumeForObjectWithFade> Cannot change volume for object, out of memory.");
        return;
    }
    StartFade(R->stFade, Current, dB, Seconds, Curve);
}

/*-----------------------------------------------------------------------------
    Volume records of objects being killed.
-----------------------------------------------------------------------------*/

void PrepareToDeleteObjectVolumeStructureForObject(void* Object, void* Type)
{
    // A request that is still fading out needs the object's volume until it ends, so the record is
    // only marked for removal. With no such request it goes at once.
    bool Marked = false;
    for (ASSOCIATION_DESCRIPTION_* A = s_AssociationList.pHead; A; A = A->pNext)
        if (A->pObject == Object && A->pType == Type)
        {
            A->bDeleteObjectVolume = 1;
            Marked = true;
        }
    if (!Marked)
        ResetVolumeForObject(Object, Type);
}

void PrepareToDeleteObjectVolumeStructureForType(void* Type)
{
    // The same for all objects of a type: its records are freed here only when no request of the
    // type exists.
    bool Marked = false;
    for (ASSOCIATION_DESCRIPTION_* A = s_AssociationList.pHead; A; A = A->pNext)
        if (A->pType == Type)
        {
            A->bDeleteObjectVolume = 1;
            Marked = true;
        }
    CTypeObjectInfos* Info = SND_fn_pstGetType(Type);
    if (!Marked && Info)
        while (Info->stVolumes.pHead)
            DeleteRecord(*Info, Info->stVolumes.pHead);
}

// Withdraws the mark, so the record outlives the requests now playing. Used when the host sets a
// new volume on an object that was killed.
void ResurectObjectVolumeStructure(void* Object, void* Type)
{
    for (ASSOCIATION_DESCRIPTION_* A = s_AssociationList.pHead; A; A = A->pNext)
        if (A->pObject == Object && A->pType == Type)
            A->bDeleteObjectVolume = 0;
}

// For a request that is ending. Of several marked requests on the same object and type, the
// earlier ones leave the record alone and the last one removes it.
void DeleteObjectVolumeStructure(ASSOCIATION_DESCRIPTION_* Request)
{
    if (!Request->bDeleteObjectVolume)
        return;
    // Request itself may still be on the list and must not count as another user of the record.
    for (ASSOCIATION_DESCRIPTION_* A = s_AssociationList.pHead; A; A = A->pNext)
        if (A != Request && A->pObject == Request->pObject && A->pType == Request->pType)
            return;
    ResetVolumeForObject(Request->pObject, Request->pType);
}

/*-----------------------------------------------------------------------------
    The microphone.
-----------------------------------------------------------------------------*/

struct FMicroNode
{
    // Handle of the microphone in the layer below, created and destroyed together with this node.
    void* pLower;
    FMicroNode* pNext;
    FMicroNode* pPrev;
};

static struct { FMicroNode* pHead; FMicroNode* pTail; uint32_t ulCount; } micros_sound = {};
static uint32_t gs_iNbActiveMicros = 0;

static void fn_vRetMicroSoundSndVectorFloatDefault(void*, _SND_tdstVectorFloat* Out) { *Out = { 0, 0, 0 }; }
// Without host callbacks the microphone rests at the origin, with its normal along z and its
// tangent along x.
static void fn_vRetMicroSoundNormalDefault(void*, _SND_tdstVectorFloat* Out) { *Out = { 0, 0, 1 }; }
static void fn_vRetMicroSoundTangeantDefault(void*, _SND_tdstVectorFloat* Out) { *Out = { 1, 0, 0 }; }
_SND_tdstAllRetSoundMicro g_st_pfnRetMicroSound = { fn_vRetMicroSoundSndVectorFloatDefault, fn_vRetMicroSoundSndVectorFloatDefault, fn_vRetMicroSoundNormalDefault,
                                                    fn_vRetMicroSoundTangeantDefault };

// Only one microphone can exist at a time; a second call gets -1 until
// SND_fn_vDestroyAllSoundMicros has run. The handle is the node's address.
void* SND_fn_hCreateSoundMicro()
{
    FSndSoundLock Lock;
    if (gs_iNbActiveMicros >= 1)
    {
        SND_fn_vDisplayError(8, "");
        return (void*)-1;
    }
    FMicroNode* Node = (FMicroNode*)SND_fn_pvMallocSnd(sizeof(FMicroNode));
    if (!Node)
        return (void*)-1;
    gs_iNbActiveMicros++;
    *Node = { nullptr, nullptr, micros_sound.pTail };
    if (micros_sound.pTail) micros_sound.pTail->pNext = Node; else micros_sound.pHead = Node;
    micros_sound.pTail = Node;
    micros_sound.ulCount++;
    Node->pLower = SND_fn_hCreateMicroSnd(nullptr);
    return Node;
}

void SND_fn_vDestroyAllSoundMicros()
{
    FSndSoundLock Lock;
    // Resetting the count is what allows a microphone to be created again.
    gs_iNbActiveMicros = 0;
    while (FMicroNode* Node = micros_sound.pHead)
    {
        SND_fn_vDestroyMicroSnd(Node->pLower);
        // The next link is read before the node is freed.
        micros_sound.pHead = Node->pNext;
        SND_fn_vFreeSnd(Node);
    }
    micros_sound = {};
}

void SND_fn_vSetRetSoundMicros(_SND_tdstAllRetSoundMicro* Callbacks)
{
    FSndSoundLock Lock;
    // All four callbacks or none: an incomplete set is ignored and the former one stays in use, so
    // they can be called without a test.
    if (Callbacks && Callbacks->pfnPosition && Callbacks->pfnSpeed && Callbacks->pfnNormal && Callbacks->pfnTangent)
        g_st_pfnRetMicroSound = *Callbacks;
}

uint32_t SND_fn_ulGetNbActiveMicros() { return gs_iNbActiveMicros; }

// For the parameter record: the microphones in list order.
void* SND_fn_pFirstSoundMicro() { return micros_sound.pHead; }
// Null in gives null out, which ends a walk over the list.
void* SND_fn_pNextSoundMicro(void* Micro) { return Micro ? ((FMicroNode*)Micro)->pNext : nullptr; }
void* SND_fn_pLowerSoundMicro(void* Micro) { return Micro ? ((FMicroNode*)Micro)->pLower : nullptr; }

/*-----------------------------------------------------------------------------
    Volume lines: the level is the record's first field, so a line's handle
    can be an object type's user data.
-----------------------------------------------------------------------------*/

struct FVolumeLine
{
    SndReal rLevel;
    FVolumeLine* pNext;
    FVolumeLine* pPrev;
};

static struct { FVolumeLine* pHead; FVolumeLine* pTail; } g_VolumeLines = {};
static uint32_t gs_ulNbVolumeLines = 0;

// A new line starts at 0 dB and goes to the end of the list. Failure is null here, not the -1 of
// the microphone and the types.
void* SND_fn_hAddSoundVolumeLine()
{
    FSndSoundLock Lock;
    if (gs_ulNbVolumeLines == 0)
        g_VolumeLines = {};
    FVolumeLine* Line = (FVolumeLine*)SND_fn_pvMallocSnd(sizeof(FVolumeLine));
    if (!Line)
        return nullptr;
    *Line = { 0, nullptr, g_VolumeLines.pTail };
    if (g_VolumeLines.pTail) g_VolumeLines.pTail->pNext = Line; else g_VolumeLines.pHead = Line;
    g_VolumeLines.pTail = Line;
    gs_ulNbVolumeLines++;
    return Line;
}

void SND_fn_vSetSoundVolumeLine(void* Line, float dB)
{
    FSndSoundLock Lock;
    // -6 dB is stored as -393216.
    if (Line)
        ((FVolumeLine*)Line)->rLevel = SND_fn_rFloatToReal((double)dB * 65536.0);
}

float SND_fn_fGetSoundVolumeLine(void* Line) { return Line ? (float)(((FVolumeLine*)Line)->rLevel / 65536.0) : 0.0f; }

// Ends every line handle at once. A type whose user data is a line must not be used with it
// afterwards.
void SND_fn_vDestroyAllSoundVolumeLines()
{
    while (FVolumeLine* Line = g_VolumeLines.pHead)
    {
        g_VolumeLines.pHead = Line->pNext;
        SND_fn_vFreeSnd(Line);
    }
    g_VolumeLines = {};
    gs_ulNbVolumeLines = 0;
}

// Brings a sum of levels back into SndReal. The floor is -96 dB, as 0xFFA00000 is -6291456 and
// 6291456 / 65536 is 96; so -60 and -50 dB together give -96, not -110. The sum comes in 64 bits
// so that it can be clamped before it is narrowed.
SndReal SND_fn_rFloorVolume(int64_t Sum) { return Sum < VOLUME_FLOOR ? VOLUME_FLOOR : (SndReal)(Sum > INT32_MAX ? INT32_MAX : Sum); }
