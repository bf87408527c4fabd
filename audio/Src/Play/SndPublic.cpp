/*=============================================================================
    SndPublic.cpp: the 3D layer's public entries: requests, objects and
    types, volumes, lengths, remote speakers, wave-marker callbacks, and the
    loaders' stop before an event is unloaded.
=============================================================================*/
#include "AudioPrivate.h"
#include "Snd3D.h"
#include "SndSample.h"

using namespace SND_Sound3d_PrivateMethods;

// Turns the host's calls into work on the list of playing requests and on the volume state of
// types and objects, most of them inside the sound section. Host values are floats in seconds and
// dB; those for stops and volumes become 16.16 fixed point here, while pauses and resumes pass
// their seconds on as floats. Calls on an object or a type go through the whole request list and
// act on each match, so one call can reach several requests. Kills and volume changes also settle
// what happens to an object's volume record, and must do so before they start the fade.
static SndReal Fixed(float Value) { return SND_fn_rFloatToReal((double)Value * 65536.0); }

void SND_fn_vDisableError() { SND_fn_vDisableDisplayError(); }

void SND_fn_vSetSoundEffect(int32_t Effect)
{
    FSndSoundLock Lock;
    SND_fn_vSetEffectSnd(Effect);
}

// EAX is reported as absent, and enabling it answers 0 whatever is asked.
int32_t SND_fn_bIsEAXCompatible() { return 0; }
int32_t SND_fn_bEnableEAX(int32_t) { return 0; }
void SND_StopOnAtomicUnload(uint32_t, int32_t) {}

void SND_fn_vGetSoundEngineVersion(int32_t* Major, int32_t* Minor, int32_t* Build)
{
    // All outputs are set to 0 first, so a part the text lacks reads as 0. Each pointer may be
    // null.
    int32_t* const Out[3] = { Major, Minor, Build };
    for (int32_t* O : Out)
        if (O)
            *O = 0;
    const char* const Version = "24.6.0";
    if (Version[0] == 'M')
        SND_fn_vDisplayError(8, "Sound engine version cannot begin with the character 'M'.");
    char Text[16];
    SND_fn_vStrncpy(Text, Version, sizeof(Text));
    const char* Part = Text;
    // atoi stops at the dot and strchr finds where the next part begins: "24.6.0" gives 24, then
    // 6, then 0. A null output is passed over, but its part is still stepped across.
    for (int32_t I = 0; I < 3 && Part; I++)
    {
        if (Out[I])
            *Out[I] = atoi(Part);
        Part = strchr(Part, '.');
        if (Part)
            Part++;
    }
}

/*-----------------------------------------------------------------------------
    Requests, objects and types.
-----------------------------------------------------------------------------*/

void SND_fn_vStopSoundRequestWithFade(int32_t Id, float Seconds, _SND_tdeFadeType Curve)
{
    fn_vStopSoundRequestWithFade(Id, Seconds, Curve);
}

// A request counts for as long as it is on the list, so one that is paused or fading out still
// answers true.
bool SND_fn_bIsSoundObjectPlaying(void* Object, void* Type)
{
    FSndSoundLock Lock;
    for (ASSOCIATION_DESCRIPTION_* A = s_AssociationList.pHead; A; A = A->pNext)
        if (A->pObject == Object && A->pType == Type)
            return true;
    return false;
}

void SND_fn_vKillSoundChannel(int32_t Channel, void* Object, void* Type)
{
    FSndSoundLock Lock;
    // -1 names no channel, so it must not be compared with the requests' channels.
    if (Channel == -1)
        return;
    for (ASSOCIATION_DESCRIPTION_* A = s_AssociationList.pHead; A; A = A->pNext)
        if (A->lChannel == Channel && A->pObject == Object && A->pType == Type)
            A->bMicroLinked = 0;
}

void SND_fn_vKillSoundObjectWithFade(void* Object, void* Type, float Seconds, _SND_tdeFadeType Curve)
{
    FSndSoundLock Lock;
    // Marked before the stop begins, because DeleteObjectVolumeStructure removes the volume record
    // only for a request that carries the mark. If nothing plays, the record goes right here.
    PrepareToDeleteObjectVolumeStructureForObject(Object, Type);
    StopAllSoundWithFade(Object, Type, Fixed(Seconds), Curve);
}

void SND_fn_vKillAllSoundObjectsWithFade(void* Type, float Seconds, _SND_tdeFadeType Curve)
{
    FSndSoundLock Lock;
    // Same order as for one object: marks first, then the stop.
    PrepareToDeleteObjectVolumeStructureForType(Type);
    StopObjectTypeWithFade(Type, Fixed(Seconds), Curve);
}

void SND_fn_vKillAllSoundObjects(void* Type) { SND_fn_vKillAllSoundObjectsWithFade(Type, 0.0f, SND_E_FADE_LINEAR); }

// Calls Act on each request that Match accepts, under one hold of the sound section. The next link
// is read after Act returns, so Act must leave the request on the list; an action that ends
// requests cannot be used here.
template<class FMatch> static void EachRequest(FMatch Match, void (*Act)(ASSOCIATION_DESCRIPTION_*, float, _SND_tdeFadeType),
                                               float Seconds, _SND_tdeFadeType Curve)
{
    FSndSoundLock Lock;
    // Before initialisation, pauses and resumes do nothing.
    if (!SND_g_bInitDoneSound)
        return;
    for (ASSOCIATION_DESCRIPTION_* A = s_AssociationList.pHead; A; A = A->pNext)
        if (Match(A))
            Act(A, Seconds, Curve);
}

// Pausing needs both object and type to match: the same object played under another type goes on.
void SND_fn_vPauseSoundObjectWithFade(void* Object, void* Type, float Seconds, _SND_tdeFadeType Curve)
{
    EachRequest([&](ASSOCIATION_DESCRIPTION_* A) { return A->pObject == Object && A->pType == Type; }, PauseAssoWithFade, Seconds, Curve);
}

void SND_fn_vResumeSoundObjectWithFade(void* Object, void* Type, float Seconds, _SND_tdeFadeType Curve)
{
    EachRequest([&](ASSOCIATION_DESCRIPTION_* A) { return A->pObject == Object && A->pType == Type; }, ResumeAssoWithFade, Seconds, Curve);
}

void SND_fn_vPauseSoundObjectTypeWithFade(void* Type, float Seconds, _SND_tdeFadeType Curve)
{
    EachRequest([&](ASSOCIATION_DESCRIPTION_* A) { return A->pType == Type; }, PauseAssoWithFade, Seconds, Curve);
}

void SND_fn_vResumeSoundObjectTypeWithFade(void* Type, float Seconds, _SND_tdeFadeType Curve)
{
    EachRequest([&](ASSOCIATION_DESCRIPTION_* A) { return A->pType == Type; }, ResumeAssoWithFade, Seconds, Curve);
}

/*-----------------------------------------------------------------------------
    Volumes and lengths.
-----------------------------------------------------------------------------*/

void SND_fn_vChangeVolumeSoundObjectWithFade(void* Object, void* Type, float dB, float Seconds, _SND_tdeFadeType Curve)
{
    FSndSoundLock Lock;
    // An object killed earlier may still have marked requests fading out. Without clearing their
    // marks, the last of them to end would delete the volume set on the next line.
    ResurectObjectVolumeStructure(Object, Type);
    ChangeVolumeForObjectWithFade(Object, Type, Fixed(dB), Seconds, Curve);
}

void SND_fn_vChangeVolumeSoundObjectTypeWithFade(void* Type, float dB, float Seconds, _SND_tdeFadeType Curve)
{
    FSndSoundLock Lock;
    ChangeVolumeForTypeWithFade(Type, Fixed(dB), Seconds, Curve);
}

// Gives the level the object is heading for, not the one heard in the middle of a fade, since
// Advance is 0. Reading therefore never ends a fade or deletes a record. An object without a
// record reads as 0.
float SND_fn_fGetVolumeSoundObject(void* Object, void* Type)
{
    FSndSoundLock Lock;
    return (float)(GetDynamicVolumeForObject(Object, Type, 0) / 65536.0);
}

float SND_fn_fGetVolumeSoundObjectType(void* Type)
{
    FSndSoundLock Lock;
    return (float)(GetDynamicVolumeForType(Type, 0) / 65536.0);
}

// Length of the resource behind an event, or -1 when there is none to give. Types 1, 5 to 7 and 9
// are asked for their resource; the other types up to 12 answer -1 silently, and a type above 12
// is also reported.
float SND_fn_fGetLengthSoundEvent(const SNDObjectHandle& Event)
{
    if (!Event)
        return -1.0f;
    FSndSoundLock Lock;
    const uint32_t Type = Event->Type();
    if (Type > 12)
    {
        SND_fn_vDisplayError(22, "Invalid sound event type.");
        return -1.0f;
    }
    if (Type == 1 || (Type >= 5 && Type <= 7) || Type == 9)
        return SND_fn_fGetLengthSnd(_tduRefRes(GetResHi(Event)));
    return -1.0f;
}

/*-----------------------------------------------------------------------------
    Remote speakers.
-----------------------------------------------------------------------------*/

uint32_t SND_fn_ulSendSoundRequestOnRemote(const SNDObjectHandle& Event, uint32_t Remote)
{
    FSndSoundLock Lock;
    // Taken before the tests so that each message can name the event; a null event is shown as 0.
    const uint32_t Id = Event ? Event->EditorId() : 0;
    if (!Event || !Event->IsInitialised())
    {
        SndReportf(8, "SND_fn_vSendSoundRequestOnRemote cannot play event 0x%x; event is not loaded.", Id);
        return 0xFFFFFFFFu;
    }
    if (Event->Type() != 1)
    {
        SndReportf(8, "SND_fn_vSendSoundRequestOnRemote cannot play event 0x%x; event is not EVT_SON_PLAY.", Id);
        return 0xFFFFFFFFu;
    }
    _tdstBlockResourceMem* Res = GetResHi(Event);
    if (!Res || Res->eType != SND_RES_SAMPLE || SND_fn_pstSampleOf(Res)->bPlayedByTools == 1)
    {
        SndReportf(8, "SND_fn_vSendSoundRequestOnRemote cannot play event 0x%x; resource is not TYPE_SAMPLE and Hardware Mixing.", Id);
        return 0xFFFFFFFFu;
    }
    return SND_fn_ulPlaySampleOnRemote(_tduRefRes(Res), Remote);
}

void SND_fn_vStopSoundRequestOnRemote(uint32_t Handle)
{
    FSndSoundLock Lock;
    SND_fn_vStopSampleOnRemote(Handle);
}

/*-----------------------------------------------------------------------------
    Loaders and observers.
-----------------------------------------------------------------------------*/

void SND_fn_vStopEventBeforeUnloadSound(const SNDObjectHandle& Event)
{
    if (!Event)
        return;
    for (ASSOCIATION_DESCRIPTION_* A = s_AssociationList.pHead; A;)
    {
        // Used only when A is not killed; after a kill this pointer may be gone as well.
        ASSOCIATION_DESCRIPTION_* Next = A->pNext;
        if (A->pEvent == Event)
        {
            char Text[256];
            snprintf(Text, sizeof(Text),
                     "WARNING: Event 0x%x needed to be stopped because it is being unloaded. The gamedata should be modified so "
                     "that never happens again.",
                     Event->EditorId());
            SND_fn_vDisplayError(8, Text);
            KillAsso(A);
            // Starting over ends because each kill takes at least A off the list, so one matching
            // request fewer is left each time.
            A = s_AssociationList.pHead;        // a kill may take others with it
            continue;
        }
        A = Next;
    }
    // A type must not go on remembering an id whose event is gone. 0xFFFFFFFF stands for no last
    // event.
    for (auto It = g_TypeObjectSoundInfosMap.Begin(); It != g_TypeObjectSoundInfosMap.End(); ++It)
        if (It->second.ulLastEventId == Event->EditorId())
            It->second.ulLastEventId = 0xFFFFFFFF;
}

void SND_fn_vRegisterWaveMarkerCallback(void* Type, SndWaveMarkerCallback Callback)
{
    FSndSoundLock Lock;
    // The old callback is removed first, so registering again replaces it, and a null callback
    // only removes it.
    CWaveMarkerSubjects::Unregister(Type);
    if (Callback)
        CWaveMarkerSubjects::Register(Type, Callback);
}
