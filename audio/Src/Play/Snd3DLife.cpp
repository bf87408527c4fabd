/*=============================================================================
    Snd3DLife.cpp: the 3D layer's start and stop.
=============================================================================*/
#include "AudioPrivate.h"
#include "Snd3D.h"

using namespace SND_Sound3d_PrivateMethods;

// Holds whether SND_fn_eInitSnd answered 1. SND_g_bInitDoneSound is raised whatever that answer
// was, so SND_fn_vDesInitSound needs this second flag to decide whether the playback layer has to
// be taken down too.
static int32_t gs_bInitDoneSnd = 0;

// Takes the head again after each kill instead of a saved successor, because releasing one request
// may release others in the list. The loop ends because a kill unlinks at least the head.
static void KillAllAssociations()
{
    while (s_AssociationList.pHead)
        KillAsso(s_AssociationList.pHead);
}

int32_t SND_fn_eInitSound(_SND_tdstInitStruct* Init)
{
    SND_fn_vInitErrorSnd();
    // Only the error module has been started at this point, so closing it is the whole cleanup of
    // this exit.
    if (!SND_fn_bInitMallocSnd())
    {
        SND_fn_vDesInitErrorSnd();
        return 0;
    }
    SND_fn_vInitThreadSnd();
    QuitCriticalSectionTool();
    SND_fn_hAddSoundObjectType(&g_astTypeObjectSoundInfosDefault, nullptr);
    SND_fn_vDestroyAllSoundMicros();
    _SND_tdstAllRetSoundMicro Defaults = g_st_pfnRetMicroSound;
    SND_fn_vSetRetSoundMicros(&Defaults);
    // Has to come before SND_fn_eInitSnd, which marks the play slots free without stopping what
    // they hold. Requests left in the list would keep handles to emptied slots.
    KillAllAssociations();
    const int32_t Lower = SND_fn_eInitSnd(Init);
    SND_fn_vInitRandomSnd();
    SND_fn_eInitEngineConf();
    SND_fn_bInitSndToc();
    SND_fn_vInitTimer();
    gs_bInitDoneSnd = Lower == 1 ? 1 : 0;
    // Raised even when the lower layer failed, so that SND_fn_vDesInitSound still releases the
    // modules started above.
    SND_g_bInitDoneSound = 1;
    SND_fn_vQuitCriticalSectionThreadSnd();
    return Lower == 1 ? 1 : 0;
}

void SND_fn_vDesInitSound()
{
    if (!SND_g_bInitDoneSound)
        return;
    // Lowered first, so a synchronisation that gets the lock from here on skips the microphones
    // and requests.
    SND_g_bInitDoneSound = 0;
    SND_fn_vDestroyAllSoundMicros();
    {
        FSndSoundLock Lock;
        // Requests go while the playback layer is still up and can stop their voices, and before
        // the object types they point to.
        KillAllAssociations();
        SND_fn_vDestroyAllSoundObjectTypes();
        SND_fn_vDestroyAllSoundVolumeLines();
        if (SND_fn_bIsProjectInitialised())
            SND_fn_bDesInitDataLoadSnd();
        SND_fn_vDesinitTimer();
    }
    if (gs_bInitDoneSnd)
    {
        SND_fn_vDesInitEngineConf();
        SND_fn_vDesInitSndToc();
        SND_fn_vDesInitSnd();
    }
    gs_bInitDoneSnd = 0;
    SND_fn_vDesInitSndData();
    CWaveMarkerSubjects::Reset();
    // The pending lists are blocks of the sound allocator, so they are released before
    // SND_fn_vDesInitMallocSnd.
    CResourcePlaySubjects::Reset();
    SND_fn_vDesInitThreadSnd();
    SND_fn_vDesInitMallocSnd();
    SND_fn_vDesInitErrorSnd();
}

/*-----------------------------------------------------------------------------
    The per-frame synchronisation.
-----------------------------------------------------------------------------*/

static int32_t bSynchroRunning = 0;

// Exact comparison: a very short vector does not count as null and goes on to Normalise.
static bool IsZero(const _SND_tdstVectorFloat& V) { return V.x == 0.0f && V.y == 0.0f && V.z == 0.0f; }

// Axes far from unit length are brought back to it.
static void Normalise(_SND_tdstVectorFloat& V)
{
    // A measured length of 1.2 leaves the axis as it is; 2.0 halves its components. The caller
    // must replace a null vector first, or this divides by zero.
    const float Norm = SND_fn_fPseudoNormeVectorSnd(&V);
    if (Norm >= 0.55f && Norm <= 1.45f)
        return;
    V.x /= Norm;
    V.y /= Norm;
    V.z /= Norm;
}

// Runs before SynchroRequests, so that the updates of this pass work with the microphones' new
// placement.
static void SynchroMicros()
{
    for (void* Micro = SND_fn_pFirstSoundMicro(); Micro; Micro = SND_fn_pNextSoundMicro(Micro))
    {
        _MicroParam P;
        g_st_pfnRetMicroSound.pfnPosition(Micro, &P.stPosition);
        g_st_pfnRetMicroSound.pfnSpeed(Micro, &P.stSpeed);
        g_st_pfnRetMicroSound.pfnNormal(Micro, &P.stFront);
        g_st_pfnRetMicroSound.pfnTangent(Micro, &P.stLateral);
        // A null axis has no direction to normalise, so x stands for the front and y for the
        // lateral axis. 65536 is 1.0 in 16.16.
        if (IsZero(P.stFront))
            P.stFront = { 65536.0f, 0, 0 };
        if (IsZero(P.stLateral))
            P.stLateral = { 0, 65536.0f, 0 };
        Normalise(P.stFront);
        Normalise(P.stLateral);
        SND_fn_vSetMicroParamSnd(SND_fn_pLowerSoundMicro(Micro), &P);
    }
}

static void CheckMicroLink(ASSOCIATION_DESCRIPTION_* A)
{
    if (!A->bMicroLinked || A->pObject == (void*)-1)
        return;
    const CTypeObjectInfos* Info = SND_fn_pstGetType(A->pType);
    if (!Info || !Info->stObject.pfnMicroLink)
        return;
    if (Info->stObject.pfnMicroLink(A->pObject, SND_fn_pFirstSoundMicro()))
        return;
    SND_fn_vKillSoundChannel(A->lChannel, A->pObject, A->pType);
    A->bMicroLinked = 0;
}

// Compares addresses and does not read through Wanted, which may already be freed.
static bool IsListed(const ASSOCIATION_DESCRIPTION_* Wanted)
{
    for (const ASSOCIATION_DESCRIPTION_* A = s_AssociationList.pHead; A; A = A->pNext)
        if (A == Wanted)
            return true;
    return false;
}

// Updates the dynamic requests and retires the others once they have ended. Neighbouring requests
// of the same channel, object and type share one record, so three in a row call GetObjectParam
// once.
static void SynchroRequests()
{
    _SoundParam Record;
    bool Have = false;
    int32_t Channel = 0;
    void* Object = nullptr;
    void* Type = nullptr;
    for (ASSOCIATION_DESCRIPTION_* A = s_AssociationList.pHead; A;)
    {
        ASSOCIATION_DESCRIPTION_* Next = A->pNext;
        const uint32_t Before = s_AssociationList.ulCount;
        // SetParamAsso and KillAssoIfNotPlaying take this pointer by reference and null it when
        // the request is released, which the count check below relies on.
        ASSOCIATION_DESCRIPTION_* Entry = A;
        CheckMicroLink(Entry);
        if (IsAssoDynamic(Entry))
        {
            if (!Have || Entry->lChannel != Channel || Entry->pObject != Object || Entry->pType != Type)
            {
                memset(&Record, 0, sizeof(Record));
                Record.lNbMicros = (int32_t)SND_fn_ulGetNbActiveMicros();
                GetObjectParam(Entry->lChannel, Entry->pObject, Entry->pType, &Record);
                Record.pObject = Entry->pObject;
                Record.pObjectType = Entry->pType;
                Record.lRequestId = Entry->lRequestId;
                Record.ulEventId = Entry->pEvent->EditorId();
                Have = true;
                Channel = Entry->lChannel;
                Object = Entry->pObject;
                Type = Entry->pType;
            }
            SetParamAsso(Entry, &Record);
        }
        else
        {
            // A request that is not updated still needs its voices back after a resume.
            if (Entry->bResumePending && Entry->lPauseCount == 0)
            {
                ResumeAssoRecursif(Entry);
                Entry->bResumePending = 0;
            }
            KillAssoIfNotPlaying(Entry, { Entry->pType, Entry->pObject });
        }
        // A kill may take other requests with it (a StopNGo's waits): never follow a freed one.
        const uint32_t Expected = Before - (Entry ? 0 : 1);
        // With 5 requests before and Entry released, 4 are expected. If 3 remain, another one went
        // too, and Next is looked up before it is followed; when it is gone, the rest of the list
        // waits for the next pass.
        if (Next && s_AssociationList.ulCount != Expected && !IsListed(Next))
            break;
        A = Next;
    }
}

void SND_fn_vSynchroSound()
{
    CWaveMarkerSubjects::FSnapshot* Markers = nullptr;
    {
        FSndSoundLock Lock;
        SND_fn_vSynchroTimer();
        // The flag is up only while the lock is held, so finding it set means this call came from
        // inside a running pass. That is reported, not refused.
        if (bSynchroRunning)
            SND_fn_vDisplayError(3, "");
        bSynchroRunning = 1;
        if (SND_g_bInitDoneSound)
        {
            SynchroMicros();
            SynchroRequests();
        }
        Markers = CWaveMarkerSubjects::Snapshot();
        CResourcePlaySubjects::ClearAll();      // nothing observes resource plays in this system
        SND_fn_vSynchroSnd();
        bSynchroRunning = 0;
    }
    // Delivered after the lock is released, from the snapshot taken under it, so that receivers do
    // not run with the sound lock held.
    CWaveMarkerSubjects::Deliver(Markers);
}
