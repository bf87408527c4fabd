/*=============================================================================
    SndRequestUpdate.cpp: what happens to a request once it plays: its
    updates, fades, counted pauses, stops, the second half of a StopNGo and
    its death.
=============================================================================*/
#include "AudioPrivate.h"
#include "Snd3D.h"

using namespace SND_Sound3d_PrivateMethods;

// Carries playing requests from one update to the next and ends them. SetParamAsso descends the
// request tree by kind, passing sound parameters down to the voices while stop, start and pause
// fades lower the volume on copies. Pause, resume and stop calls often just record a count, a
// state or a timer that a later update acts on. Functions that may free a request take its pointer
// by reference and null it, so loops save the next sibling first. Times and fade progress are
// 16.16 fixed point, where 65536 is 1.0.
static const SndReal FADE_DEFAULT = -65536;          // -1.0: the configured default
static const int32_t PAUSE_FADE_NONE = 0, PAUSE_FADE_IN = 1, PAUSE_FADE_OUT = 2;

static bool Running(void* Timer) { return Timer != SND_INVALID_TIMER && Timer != nullptr; }

static void DestroyTimer(void*& Timer)
{
    if (Running(Timer))
        SND_fn_vDestroyTimer(Timer);
    Timer = SND_INVALID_TIMER;
}

// Seconds to 16.16 fixed point: 1.5 gives 98304. An argument of -1.0 gives -65536, which is
// FADE_DEFAULT, so a caller can ask for the configured fade in plain seconds.
static SndReal Seconds(float Value) { return SND_fn_rFloatToReal((double)Value * 65536.0); }

// volume += the curve's attenuation at Part / Whole, floored.
static void Attenuate(_SoundParam* Record, SndReal Part, SndReal Whole, _SND_tdeFadeType Curve)
{
    // A length of zero or less counts as complete (0x10000 is 1.0) and avoids a zero divisor. Part
    // 32768 of Whole 131072 gives a quarter, 16384.
    const SndReal Progress = Whole > 0 ? SND_fn_rDivRealRealSnd(Part, Whole) : 0x10000;
    // Summed in 64 bits so that the addition cannot wrap before the floor is applied. Several
    // fades may run over one record, and their attenuations add up.
    Record->rVolume = SND_fn_rFloorVolume((int64_t)Record->rVolume + fn_rGetVolFadeAttenuation(Progress, Curve));
}

static HURALFXCHAININFO& EffectsOf(void* Type)
{
    static HURALFXCHAININFO None;
    CTypeObjectInfos* Info = SND_fn_pstGetType(Type);
    return Info ? Info->stFx : None;
}

/*-----------------------------------------------------------------------------
    Tests.
-----------------------------------------------------------------------------*/

bool IsAssoDynamic(const ASSOCIATION_DESCRIPTION_* A)
{
    // A switch or StopNGo answers for its child and uses its own bMicroLinked while it has none. A
    // play needs both its own flag and the one in its event.
    switch (A->lKind)
    {
    case ASSO_PLAY:    return A->bMicroLinked && A->pEvent->Word(56);
    case ASSO_SWITCH:
    case ASSO_STOPNGO: return A->pChild ? IsAssoDynamic(A->pChild) : A->bMicroLinked != 0;
    case ASSO_MULTI:   return IsAssoMultiEventDynamic(A);
    default:           return false;
    }
}

bool IsAssoMultiEventDynamic(const ASSOCIATION_DESCRIPTION_* A)
{
    for (const ASSOCIATION_DESCRIPTION_* C = A->stChildren.pHead; C; C = C->pNext)
        if (IsAssoDynamic(C))
            return true;
    return false;
}

bool IsAssoStopable(const ASSOCIATION_DESCRIPTION_* A)
{
    // The play event at the bottom of a switch or StopNGo chain decides. A childless container and
    // a multi-event answer true, the latter without asking its children.
    switch (A->lKind)
    {
    case ASSO_PLAY:    return A->pEvent->Word(52) != 0;
    case ASSO_SWITCH:
    case ASSO_STOPNGO: return A->pChild ? IsAssoStopable(A->pChild) : true;
    default:           return true;
    }
}

/*-----------------------------------------------------------------------------
    Kill.
-----------------------------------------------------------------------------*/

static void ClearPauseFade(ASSOCIATION_DESCRIPTION_* A)
{
    DestroyTimer(A->stPauseFade.hTimer);
    A->stPauseFade.lState = PAUSE_FADE_NONE;
    A->stPauseFade.rDuration = A->stPauseFade.rOffset = 0;
}

// Frees a request with everything below it and nulls the caller's pointer. The voice is stopped
// first, then the subtree goes, then the timers and the volume structure; unlinking comes just
// before the memory is freed. Null is accepted, which the calls for a missing child and for a
// waited id that no longer resolves rely on.
void KillAndDestroyAsso(ASSOCIATION_DESCRIPTION_*& A)
{
    if (!A)
        return;
    switch (A->lKind)
    {
    case ASSO_PLAY:
        if (A->hVoice != -1)
            SND_fn_vStopSnd(A->hVoice);
        A->hVoice = -1;
        break;
    case ASSO_STOPNGO:
        // A StopNGo that is still waiting takes the requests it waits for with it. They can be
        // neighbours in s_AssociationList, so a successor saved by a caller may be gone
        // afterwards.
        while (tdstWaitNode* W = A->stWait.pHead)
        {
            A->stWait.pHead = W->pNext;
            ASSOCIATION_DESCRIPTION_* Waited = GetAsso(W->lRequestId);
            KillAndDestroyAsso(Waited);
            SND_fn_vFreeSnd(W);
        }
        A->stWait = {};
        break;
    default:
        break;
    }
    KillAndDestroyAsso(A->pChild);
    // C is a local copy, so the loop ends only because UnlinkAsso takes the killed child off this
    // list.
    while (ASSOCIATION_DESCRIPTION_* C = A->stChildren.pHead)
        KillAndDestroyAsso(C);
    DestroyTimer(A->stFadeIn.hTimer);
    DestroyTimer(A->stFadeOut.hTimer);
    ClearPauseFade(A);
    A->lPauseCount = 0;
    A->bResumePending = 0;
    DeleteObjectVolumeStructure(A);
    UnlinkAsso(A);
    SND_fn_vFreeSnd(A);
    A = nullptr;
}

/*-----------------------------------------------------------------------------
    Pause and resume.
-----------------------------------------------------------------------------*/

void PauseAssoRecursif(ASSOCIATION_DESCRIPTION_* A)
{
    if (!A)
        return;
    if (A->lKind == ASSO_PLAY && A->hVoice != -1)
        SND_fn_vPauseSnd(A->hVoice);
    PauseAssoRecursif(A->pChild);
    for (ASSOCIATION_DESCRIPTION_* C = A->stChildren.pHead; C; C = C->pNext)
        PauseAssoRecursif(C);
}

void ResumeAssoRecursif(ASSOCIATION_DESCRIPTION_* A)
{
    if (!A)
        return;
    if (A->lKind == ASSO_PLAY && A->hVoice != -1)
        SND_fn_vResumeSnd(A->hVoice);
    ResumeAssoRecursif(A->pChild);
    for (ASSOCIATION_DESCRIPTION_* C = A->stChildren.pHead; C; C = C->pNext)
        ResumeAssoRecursif(C);
}

// Pauses nest, and each accepted one needs its own resume. The first silences the voices at once;
// a later one just counts, unless a pause fade is still running, which it cuts short. So a plain
// pause during a faded one raises the count from 1 to 2 and stops the voices now.
void PauseAsso(ASSOCIATION_DESCRIPTION_* A)
{
    if (!A || A->bStopping)
        return;
    const bool WasPaused = A->lPauseCount > 0;
    A->lPauseCount++;
    if (WasPaused && A->stPauseFade.lState == PAUSE_FADE_NONE)
        return;
    ClearPauseFade(A);
    // A resume recorded but not yet carried out has to be dropped, or an update could restart the
    // voices just paused.
    A->bResumePending = 0;
    PauseAssoRecursif(A);
}

// Takes back one pause and does nothing when none is outstanding. The voices are not restarted
// here: bResumePending leaves that to an update, after new parameters have been set.
void ResumeAsso(ASSOCIATION_DESCRIPTION_* A)
{
    if (!A || A->bStopping || A->lPauseCount == 0)
        return;
    if (--A->lPauseCount > 0)
        return;
    // During a fade-out the voices have not been paused yet, so there is nothing to restart. The
    // state must be read before ClearPauseFade wipes it.
    A->bResumePending = A->stPauseFade.lState == PAUSE_FADE_OUT ? 0 : 1;
    ClearPauseFade(A);
}

// Elapsed part of the running pause fade, reversed: the new fade starts at the level reached.
static SndReal Reversed(ASSOCIATION_DESCRIPTION_* A)
{
    // Example: 0.5 s into a 2 s fade-out, 131072 - 32768 gives an offset of 98304. The fade-out
    // stood at progress 0.75, and the fade-in begins at 98304 / 131072, also 0.75. An overrun fade
    // gives 0.
    const SndReal T = SND_fn_rGetCurrentTime(A->stPauseFade.hTimer);
    const int64_t Left = (int64_t)A->stPauseFade.rDuration - T - A->stPauseFade.rOffset;
    return Left < 0 ? 0 : (SndReal)Left;
}

void PauseAssoWithFade(ASSOCIATION_DESCRIPTION_* A, float SecondsValue, _SND_tdeFadeType Curve)
{
    if (!A || A->bStopping)
        return;
    if (SecondsValue == 0.0f)
    {
        PauseAsso(A);
        return;
    }
    const bool Already = A->lPauseCount > 0 || A->stPauseFade.lState == PAUSE_FADE_OUT;
    A->lPauseCount++;
    if (Already)
        return;
    // Turning round during a fade-in keeps the old duration and curve and ignores the arguments,
    // because the offset is measured against that duration. It has to be computed before the timer
    // is destroyed.
    if (A->stPauseFade.lState == PAUSE_FADE_IN && Running(A->stPauseFade.hTimer))
    {
        A->stPauseFade.rOffset = Reversed(A);
        DestroyTimer(A->stPauseFade.hTimer);
    }
    else
    {
        A->stPauseFade.eCurve = Curve;
        A->stPauseFade.rDuration = Seconds(SecondsValue);
        A->stPauseFade.rOffset = 0;
    }
    A->stPauseFade.lState = PAUSE_FADE_OUT;
    A->stPauseFade.hTimer = SND_fn_hCreateTimer();
    A->bResumePending = 0;
}

void ResumeAssoWithFade(ASSOCIATION_DESCRIPTION_* A, float SecondsValue, _SND_tdeFadeType Curve)
{
    if (!A || A->bStopping)
        return;
    if (SecondsValue == 0.0f)
    {
        ResumeAsso(A);
        return;
    }
    // The test also lowers the count: 0 is refused unchanged, 2 becomes 1 and stays paused, 1
    // becomes 0 and goes on to the fade.
    if (A->lPauseCount == 0 || --A->lPauseCount > 0)
        return;
    // Caught in mid fade-out, the voices still run and need no restart; otherwise bResumePending
    // asks an update to start them.
    if (A->stPauseFade.lState == PAUSE_FADE_OUT && Running(A->stPauseFade.hTimer))
    {
        A->stPauseFade.rOffset = Reversed(A);
        DestroyTimer(A->stPauseFade.hTimer);
        A->bResumePending = 0;
    }
    else
    {
        A->stPauseFade.eCurve = Curve;
        A->stPauseFade.rOffset = 0;
        A->stPauseFade.rDuration = Seconds(SecondsValue);
        A->bResumePending = 1;
    }
    A->stPauseFade.lState = PAUSE_FADE_IN;
    A->stPauseFade.hTimer = SND_fn_hCreateTimer();
}

// Passes the remaining time as Part, so progress falls from 1 to 0, and pauses the voices at the
// end. The state is then cleared while lPauseCount stays raised, which makes PausedWithoutFade
// true for the rest of that update.
void UpdateVolFadeOutForPause(ASSOCIATION_DESCRIPTION_* A, _SoundParam* Record)
{
    if (A->stPauseFade.lState != PAUSE_FADE_OUT)
        return;
    const int64_t Done = (int64_t)SND_fn_rGetCurrentTime(A->stPauseFade.hTimer) + A->stPauseFade.rOffset;
    if (Done < A->stPauseFade.rDuration)
    {
        Attenuate(Record, (SndReal)(A->stPauseFade.rDuration - Done), A->stPauseFade.rDuration, A->stPauseFade.eCurve);
        return;
    }
    ClearPauseFade(A);
    PauseAssoRecursif(A);
}

void UpdateVolFadeInForResume(ASSOCIATION_DESCRIPTION_* A, _SoundParam* Record)
{
    if (A->stPauseFade.lState != PAUSE_FADE_IN)
        return;
    const int64_t Done = (int64_t)SND_fn_rGetCurrentTime(A->stPauseFade.hTimer) + A->stPauseFade.rOffset;
    if (Done < A->stPauseFade.rDuration)
        Attenuate(Record, (SndReal)Done, A->stPauseFade.rDuration, A->stPauseFade.eCurve);
    else
        ClearPauseFade(A);
}

static void PauseFades(ASSOCIATION_DESCRIPTION_* A, _SoundParam* Record)
{
    UpdateVolFadeOutForPause(A, Record);
    UpdateVolFadeInForResume(A, Record);
}

static bool PausedWithoutFade(const ASSOCIATION_DESCRIPTION_* A)
{
    return A->lPauseCount >= 1 && A->stPauseFade.lState == PAUSE_FADE_NONE;
}

/*-----------------------------------------------------------------------------
    Updates.
-----------------------------------------------------------------------------*/

static void DefaultFade(SndReal& Duration, _SND_tdeFadeType& Curve, bool FadeIn)
{
    // Callers pass local copies, so the marker stays in the stored fade and a changed default also
    // reaches a fade already running.
    if (Duration != FADE_DEFAULT)
        return;
    Duration = FadeIn ? SND_fn_rGetDefaultEventFadeInDur() : SND_fn_rGetDefaultEventFadeOutDur();
    Curve = FadeIn ? SND_fn_eGetDefaultEventFadeInType() : SND_fn_eGetDefaultEventFadeOutType();
}

// Works on a copy so that this play's volume changes do not reach its siblings. The stop fade
// comes first because it may end the request; the start and pause fades follow, and the sum goes
// to the voice. Returns 0 once the request has been killed, with A null.
static int32_t SetParamPlay(ASSOCIATION_DESCRIPTION_*& A, const _SoundParam* Record)
{
    _SoundParam Copy = *Record;
    GetEventParam(A, &Copy);
    if (Running(A->stFadeOut.hTimer))
    {
        SndReal D = A->stFadeOut.rDuration;
        _SND_tdeFadeType Curve = A->stFadeOut.eCurve;
        DefaultFade(D, Curve, false);
        const int64_t E = (int64_t)SND_fn_rGetCurrentTime(A->stFadeOut.hTimer) - A->stFadeOut.rOffset;
        if (E >= D)
        {
            KillAndDestroyAsso(A);
            return 0;
        }
        Attenuate(&Copy, (SndReal)(D - E), D, Curve);
    }
    if (Running(A->stFadeIn.hTimer))
    {
        if (A->stFadeIn.bWaitsForStart)
        {
            // The start fade's timer is held until the voice is under way, so a slow start does
            // not use up the fade. A position of -1, which SND_fn_fGetPosSeq returns, counts as
            // started, since a positive one might not come.
            const float Pos = SND_fn_fGetPosSnd(A->hVoice);
            if (Pos == -1.0f || Pos > 0.0f)
            {
                SND_fn_vResumeTimer(A->stFadeIn.hTimer);
                A->stFadeIn.bWaitsForStart = 0;
            }
        }
        SndReal D = A->stFadeIn.rDuration;
        _SND_tdeFadeType Curve = A->stFadeIn.eCurve;
        DefaultFade(D, Curve, true);
        const int64_t T = (int64_t)SND_fn_rGetCurrentTime(A->stFadeIn.hTimer) + A->stFadeIn.rOffset;
        if (T >= D)
        {
            DestroyTimer(A->stFadeIn.hTimer);
            A->stFadeIn.rOffset = 0;
        }
        else
            Attenuate(&Copy, (SndReal)T, D, Curve);
    }
    PauseFades(A, &Copy);
    if (PausedWithoutFade(A))
        return 1;
    HURALFXCHAININFO& Fx = EffectsOf(A->pType);
    const bool Alive = SND_fn_bSetParamSnd(A->hVoice, &Copy, &gs_stMLParam, Fx);
    Fx.ResetEffectUpdate();
    if (!Alive)
    {
        // The voice is over and its handle may already be freed, as SND_fn_bSetParamSeq does for a
        // sequence. With -1 the kill does not try to stop it.
        A->hVoice = -1;
        KillAndDestroyAsso(A);
        return 0;
    }
    // Comes after the new parameters are set, so the voice does not resume at its old volume.
    if (A->bResumePending)
    {
        ResumeAssoRecursif(A);
        A->bResumePending = 0;
    }
    return 1;
}

// A child's update on the parent's copy; the parent dies with it.
static int32_t SetParamChild(ASSOCIATION_DESCRIPTION_*& A, _SoundParam* Copy)
{
    PauseFades(A, Copy);
    if (SetParamAsso(A->pChild, Copy))
    {
        if (A->bResumePending)
        {
            ResumeAssoRecursif(A->pChild);
            A->bResumePending = 0;
        }
        return 1;
    }
    KillAndDestroyAsso(A);
    return 0;
}

static int32_t SetParamSwitch(ASSOCIATION_DESCRIPTION_*& A, const _SoundParam* Record)
{
    _SoundParam Copy = *Record;
    if (A->pEvent->Word(8))
    {
        const CTypeObjectInfos* Info = SND_fn_pstGetType(A->pType);
        const _SND_tdstAllRetSoundObject& C = Info ? Info->stObject : g_astTypeObjectSoundInfosDefault;
        const int32_t Value = C.pfnSwitch(A->pObject, (int32_t)A->pEvent->Word(12));
        if (Value != A->lSwitchValue)
        {
            // A paused switch keeps its old child; the change happens once it is resumed.
            PauseFades(A, &Copy);
            // lSwitchValue still holds the old value here, so the next update sees the difference
            // again.
            if (PausedWithoutFade(A))
                return 1;
            // The old child goes first because CreateAsso fills the same pChild. If no element
            // fits the value or the creation fails, the whole request dies; the new value is
            // stored after success.
            KillAndDestroyAsso(A->pChild);
            _SND_tdstBlockEvent* Element = nullptr;
            GetSwitchEventElement(&Element, A->pEvent, Value);
            if (!Element ||
                !CreateAsso(A->lChannel, A->pObject, A->pType, Element, 0, 0.0f, SND_E_FADE_LINEAR, 0, SND_E_SYNTH_EXCITATION_NONE,
                            &Copy, &A->pChild))
            {
                KillAndDestroyAsso(A);
                return 0;
            }
            A->lSwitchValue = Value;
            return 1;
        }
    }
    if (!A->pChild)
        return 1;
    return SetParamChild(A, &Copy);
}

static void ReleaseWaitList(ASSOCIATION_DESCRIPTION_* A)
{
    while (tdstWaitNode* W = A->stWait.pHead)
    {
        A->stWait.pHead = W->pNext;
        SND_fn_vFreeSnd(W);
    }
    A->stWait = {};
}

// While a waited id still resolves, the request just stays alive. When none does and no pause is
// outstanding, the event in apRef[1] is created as the child, and later updates go to it. Waiting
// by id and not by pointer allows the waited requests to be freed in the meantime.
static int32_t SetParamStopNGo(ASSOCIATION_DESCRIPTION_*& A, const _SoundParam* Record)
{
    _SoundParam Copy = *Record;
    if (A->pChild)
        return SetParamChild(A, &Copy);
    for (tdstWaitNode* W = A->stWait.pHead; W; W = W->pNext)
        if (GetAsso(W->lRequestId))
            return 1;
    if (A->lPauseCount > 0)
        return 1;
    ReleaseWaitList(A);
    PauseFades(A, &Copy);
    if (!CreateAsso(A->lChannel, A->pObject, A->pType, (_SND_tdstBlockEvent*)A->pEvent->apRef[1], 0, 0.0f, SND_E_FADE_LINEAR, 0,
                    SND_E_SYNTH_EXCITATION_NONE, &Copy, &A->pChild))
    {
        KillAndDestroyAsso(A);
        return 0;
    }
    return 1;
}

static int32_t SetParamMulti(ASSOCIATION_DESCRIPTION_*& A, _SoundParam* Record)
{
    bool Alive = false;
    for (ASSOCIATION_DESCRIPTION_* C = A->stChildren.pHead; C;)
    {
        ASSOCIATION_DESCRIPTION_* Next = C->pNext;
        // The call stands left of the || so that a child is updated even when an earlier one was
        // found alive.
        Alive = SetParamAsso(C, Record) || Alive;
        C = Next;
    }
    if (A->bResumePending)
    {
        ResumeAssoRecursif(A);
        A->bResumePending = 0;
    }
    if (!Alive)
    {
        KillAndDestroyAsso(A);
        return 0;
    }
    return 1;
}

// Returns 1 while the request lives. For the four known kinds, 0 means that it has been freed and
// A is null.
int32_t SetParamAsso(ASSOCIATION_DESCRIPTION_*& A, _SoundParam* Record)
{
    if (!A)
        return 0;
    switch (A->lKind)
    {
    case ASSO_PLAY:    return SetParamPlay(A, Record);
    case ASSO_SWITCH:  return SetParamSwitch(A, Record);
    case ASSO_STOPNGO: return SetParamStopNGo(A, Record);
    case ASSO_MULTI:   return SetParamMulti(A, Record);
    default:           return 0;
    }
}

/*-----------------------------------------------------------------------------
    Retirement of requests that are not updated.
-----------------------------------------------------------------------------*/

static bool ChildPlays(ASSOCIATION_DESCRIPTION_*& C, const CWaveMarkerParams& Markers);

// 1 while one of a multi-event's children plays; the finished children are
// killed, and the multi-event with the last of them (0).
static int32_t KillAssoMultiEventIfNotPlaying(ASSOCIATION_DESCRIPTION_*& A, const CWaveMarkerParams& Markers)
{
    bool Any = false;
    for (ASSOCIATION_DESCRIPTION_* G = A->stChildren.pHead; G;)
    {
        ASSOCIATION_DESCRIPTION_* Next = G->pNext;
        // Called before Any is looked at, so finished children are killed even while another one
        // plays.
        Any = ChildPlays(G, Markers) || Any;
        G = Next;
    }
    if (Any)
        return 1;
    KillAndDestroyAsso(A);
    return 0;
}

// Whether a child still plays; a finished child is killed.
static bool ChildPlays(ASSOCIATION_DESCRIPTION_*& C, const CWaveMarkerParams& Markers)
{
    if (!C)
        return false;
    switch (C->lKind)
    {
    case ASSO_PLAY:
        if (SND_fn_bTestIsPlayingSnd(C->hVoice, Markers))
            return true;
        // A false answer can mean that the voice has freed itself, as SND_fn_bTestIsPlayingSeq
        // does, so the handle is dropped before the kill.
        C->hVoice = -1;
        break;
    case ASSO_SWITCH:
    case ASSO_STOPNGO:
        if (ChildPlays(C->pChild, Markers))
            return true;
        break;
    case ASSO_MULTI:
        return KillAssoMultiEventIfNotPlaying(C, Markers) != 0;
    default:
        break;
    }
    KillAndDestroyAsso(C);
    return false;
}

int32_t KillAssoIfNotPlaying(ASSOCIATION_DESCRIPTION_*& A, const CWaveMarkerParams& Markers)
{
    if (!A)
        return 0;
    // Unknown kinds are turned away first because ChildPlays would kill them. The range test
    // relies on ASSO_PLAY and ASSO_MULTI being the ends of the enumeration.
    if (A->lKind < ASSO_PLAY || A->lKind > ASSO_MULTI)
        return 0;
    return ChildPlays(A, Markers) ? 1 : 0;
}

/*-----------------------------------------------------------------------------
    Stops.
-----------------------------------------------------------------------------*/

void StopAssoWithFade(ASSOCIATION_DESCRIPTION_*& A, SndReal Duration, _SND_tdeFadeType Curve)
{
    if (!A)
        return;
    // Zero kills at once. Another duration is passed down to the plays, where SetParamPlay runs
    // the fade and kills the play at its end; the containers then die through their own updates.
    if (Duration == 0)
    {
        KillAndDestroyAsso(A);
        return;
    }
    switch (A->lKind)
    {
    case ASSO_PLAY:
    {
        tdstAssoFade& F = A->stFadeOut;
        // The first stop starts the fade. A later one can shorten it only if both durations are
        // positive, because FADE_DEFAULT is a negative marker and not a time to compare.
        if (!Running(F.hTimer))
        {
            F.hTimer = SND_fn_hCreateTimer();
            F.rDuration = Duration;
            F.rOffset = 0;
        }
        else if (F.rDuration > 0 && Duration > 0)
        {
            // A shorter stop: the fade goes on from the level reached and ends sooner.
            const SndReal T = SND_fn_rGetCurrentTime(F.hTimer);
            // Example: a 2 s stop arrives 1 s into a 4 s fade. Remaining is 3 s, Fraction 0.75,
            // Elapsed 2 - 1.5 = 0.5 s and rOffset 0.5 s. SetParamPlay then sees 0.5 s of 2 s gone,
            // again a level of 0.75, and the fade ends in 1.5 s instead of 3.
            const int64_t Remaining = (int64_t)F.rDuration - (T - F.rOffset);
            if (Remaining > Duration)
            {
                const SndReal Fraction = SND_fn_rDivRealRealSnd((SndReal)Remaining, F.rDuration);
                const SndReal Elapsed = Duration - SND_fn_rMulRealRealSnd(Duration, Fraction);
                F.rOffset = T - Elapsed;
                F.rDuration = Duration;
            }
        }
        F.eCurve = Curve;
        break;
    }
    case ASSO_SWITCH:
        StopAssoWithFade(A->pChild, Duration, Curve);
        break;
    case ASSO_STOPNGO:
        if (A->pChild)
            StopAssoWithFade(A->pChild, Duration, Curve);
        else
            KillAndDestroyAsso(A);
        break;
    case ASSO_MULTI:
        for (ASSOCIATION_DESCRIPTION_* C = A->stChildren.pHead; C;)
        {
            ASSOCIATION_DESCRIPTION_* Next = C->pNext;
            StopAssoWithFade(C, Duration, Curve);
            C = Next;
        }
        break;
    default:
        break;
    }
}

// A request with an outstanding pause is killed without a fade, and a stopable one fades. Another
// is left to play to its end, with bStopping making it ignore pause and resume calls.
void StopAssoWithFadeIfPossible(ASSOCIATION_DESCRIPTION_*& A, SndReal Duration, _SND_tdeFadeType Curve)
{
    if (!A)
        return;
    if (A->lPauseCount >= 1)
        KillAndDestroyAsso(A);
    else if (IsAssoStopable(A))
        StopAssoWithFade(A, Duration, Curve);
    else
    {
        A->bStopping = 1;
        A->bMicroLinked = 0;
    }
}

// The three walks go on with an entry's successor, or start again from the
// head after a kill; entries already stopping are harmless to visit again.
template<class FMatch, class FStop> static void Walk(FMatch Match, FStop Stop)
{
    for (ASSOCIATION_DESCRIPTION_* A = s_AssociationList.pHead; A;)
    {
        // A kill nulls Entry, and Next may then be freed too, since a waiting StopNGo takes other
        // requests with it. Each kill shortens the list, so the restarts come to an end.
        ASSOCIATION_DESCRIPTION_* Next = A->pNext;
        ASSOCIATION_DESCRIPTION_* Entry = A;
        if (Match(A))
            Stop(Entry);
        A = Entry ? Next : s_AssociationList.pHead;
    }
}

void StopAllSoundWithFade(void* Object, void* Type, SndReal Duration, _SND_tdeFadeType Curve)
{
    Walk([&](ASSOCIATION_DESCRIPTION_* A) { return A->pObject == Object && A->pType == Type; },
         [&](ASSOCIATION_DESCRIPTION_*& A) { StopAssoWithFadeIfPossible(A, Duration, Curve); });
}

static bool StopSoundEventWithFadeRecursive(ASSOCIATION_DESCRIPTION_*& A, _SND_tdstBlockEvent* Event, SndReal Duration,
                                            _SND_tdeFadeType Curve)
{
    // The outermost match is stopped as a whole, and its children are not searched further.
    if (A->pEvent == Event)
    {
        StopAssoWithFadeIfPossible(A, Duration, Curve);
        return true;
    }
    if (A->pChild)
        return StopSoundEventWithFadeRecursive(A->pChild, Event, Duration, Curve);
    bool Any = false;
    for (ASSOCIATION_DESCRIPTION_* C = A->stChildren.pHead; C;)
    {
        ASSOCIATION_DESCRIPTION_* Next = C->pNext;
        Any = StopSoundEventWithFadeRecursive(C, Event, Duration, Curve) || Any;
        C = Next;
    }
    return Any;
}

void StopSoundEventWithFade(void* Object, void* Type, _SND_tdstBlockEvent* Event, SndReal Duration, _SND_tdeFadeType Curve)
{
    Walk([&](ASSOCIATION_DESCRIPTION_* A) { return A->pObject == Object && A->pType == Type; },
         [&](ASSOCIATION_DESCRIPTION_*& A) { StopSoundEventWithFadeRecursive(A, Event, Duration, Curve); });
}

void StopObjectTypeWithFade(void* Type, SndReal Duration, _SND_tdeFadeType Curve)
{
    // Calls StopAssoWithFade directly, so requests that are paused or not stopable are faded as
    // well.
    Walk([&](ASSOCIATION_DESCRIPTION_* A) { return A->pType == Type; },
         [&](ASSOCIATION_DESCRIPTION_*& A) { StopAssoWithFade(A, Duration, Curve); });
}

/*-----------------------------------------------------------------------------
    StopNGo.
-----------------------------------------------------------------------------*/

bool GetStopAssoForStopNGo(ASSOCIATION_DESCRIPTION_* S)
{
    const _SND_tdstBlockEvent* Event = S->pEvent;
    const bool All = Event->Word(28) != 0;
    const void* Stop = Event->apRef[0];
    // Notes the ids of list entries with the same object and type: all of them if Word(28) is set,
    // otherwise those whose own event is apRef[0]. Children of the entries are not looked at.
    for (ASSOCIATION_DESCRIPTION_* A = s_AssociationList.pHead; A; A = A->pNext)
    {
        if (A->pObject != S->pObject || A->pType != S->pType || (!All && A->pEvent != Stop))
            continue;
        tdstWaitNode* W = (tdstWaitNode*)SND_fn_pvMallocSnd(sizeof(tdstWaitNode));
        if (!W)
        {
            ReleaseWaitList(S);
            SND_fn_vDisplayError(10, "Cannot launch StopNGo event correctly, out of memory.");
            return false;
        }
        *W = { A->lRequestId, nullptr, S->stWait.pTail };
        if (S->stWait.pTail) S->stWait.pTail->pNext = W; else S->stWait.pHead = W;
        S->stWait.pTail = W;
        S->stWait.ulCount++;
    }
    return S->stWait.ulCount > 0;
}

void ProcessStopOfStopNGo(ASSOCIATION_DESCRIPTION_* S, float SecondsValue, _SND_tdeFadeType Curve)
{
    const _SND_tdstBlockEvent* Event = S->pEvent;
    SndReal Duration = Seconds(SecondsValue);
    // Without a positive duration from the caller, the event's own is used. Word(16) is already
    // fixed point, so 131072 means 2 s. Word(20) is checked before the cast; a value out of range
    // or a zero duration gives the linear curve.
    if (SecondsValue <= 0.0f)
    {
        Duration = (SndReal)Event->Word(16);
        Curve = Duration != 0 && Event->Word(20) < (uint32_t)SND_E_FADE_NB ? (_SND_tdeFadeType)Event->Word(20) : SND_E_FADE_LINEAR;
    }
    if (Event->Word(28))
        StopAllSoundWithFade(S->pObject, S->pType, Duration, Curve);
    else if (Event->apRef[0])
        StopSoundEventWithFade(S->pObject, S->pType, (_SND_tdstBlockEvent*)Event->apRef[0], Duration, Curve);
}

void fn_vStopSoundRequestWithFade(int32_t Id, float SecondsValue, _SND_tdeFadeType Curve)
{
    FSndSoundLock Lock;
    ASSOCIATION_DESCRIPTION_* A = GetAsso(Id);
    // An id that no longer resolves, or a request that is not stopable, makes the call do nothing.
    if (A && IsAssoStopable(A))
        StopAssoWithFade(A, Seconds(SecondsValue), Curve);
}

void fn_vKillAllSoundObjectTypesWithFade(float SecondsValue, _SND_tdeFadeType Curve)
{
    // The types are copied under the lock, which is then taken afresh for each one, so it is not
    // held for the whole job and the map is not being iterated while requests stop. A type added
    // after the copy is not visited.
    HuralVector<void*> Types;
    {
        FSndSoundLock Lock;
        for (auto It = g_TypeObjectSoundInfosMap.Begin(); It != g_TypeObjectSoundInfosMap.End(); ++It)
            Types.PushBack(It->first);
    }
    for (uint32_t I = 0; I < Types.Size(); I++)
    {
        void* const Type = Types[I];
        FSndSoundLock Lock;
        PrepareToDeleteObjectVolumeStructureForType(Type);
        StopObjectTypeWithFade(Type, Seconds(SecondsValue), Curve);
    }
}
