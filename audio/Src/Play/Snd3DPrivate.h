/*=============================================================================
    Snd3DPrivate.h: the 3D sound layer's own records: object types with
    their volume fades, per-object volume records, the associations of
    playing requests and the steps that create, update and stop them.
=============================================================================*/
#pragma once

#include <cstdint>

#include "Snd3D.h"
#include "SndDispatch.h"

// A volume fade: from, target (16.16 dB), state, timer, duration, elapsed offset (16.16 s), curve.
enum { SND_FADE_NONE = 0, SND_FADE_RISING = 1, SND_FADE_FALLING = 2 };
// The defaults describe an idle fade at 0 dB. In 16.16 a target of -6 dB is stored as -393216, and
// an elapsed offset of 1.5 s as 98304.
struct tdstVolumeFade
{
    SndReal rFrom = 0;
    SndReal rTarget = 0;
    int32_t lState = SND_FADE_NONE;
    // Compare with SND_INVALID_TIMER to tell whether a timer is held.
    void*   hTimer = SND_INVALID_TIMER;
    SndReal rDuration = 0;
    SndReal rOffset = 0;
    _SND_tdeFadeType eCurve = SND_E_FADE_LINEAR;
};

// One object's own fade, as a node of its type's stVolumes list. The object and link pointers have
// no defaults, so whoever creates a node must set them.
struct tdstVolumeChanged_
{
    void* pObject;
    tdstVolumeFade stFade;
    tdstVolumeChanged_* pNext;
    tdstVolumeChanged_* pPrev;
};

// A new type starts from the default callback tables and an idle fade. Copying an entry copies the
// head and tail pointers of stVolumes but not the nodes, so two copies would share one list.
class CTypeObjectInfos
{
public:
    _SND_tdstAllRetSoundObject stObject = g_astTypeObjectSoundInfosDefault;
    _SND_tdstAllRetSoundChannel stChannel = g_astChannelSoundInfosDefault;
    void* pUserData = nullptr;
    SndRollOffCallback pfnRollOff = nullptr;
    uint32_t ulLastEventId = 0xFFFFFFFF;
    tdstVolumeFade stFade;
    HURALFXCHAININFO stFx;
    struct { tdstVolumeChanged_* pHead = nullptr; tdstVolumeChanged_* pTail = nullptr; uint32_t ulCount = 0; } stVolumes;
};

// Keyed by the type's address; the map holds the records themselves, not pointers to them.
extern HuralMap<void*, CTypeObjectInfos> g_TypeObjectSoundInfosMap;
// Tells that the 3D layer has been started, not that sounds can play: SND_fn_eInitSound raises it
// even when the playback layer failed.
extern int32_t SND_g_bInitDoneSound;

// Object types, microphones and volume lines.
bool  IsValidType(void* Type);
// Callers must be ready for null, as CheckMicroLink is.
CTypeObjectInfos* SND_fn_pstGetType(void* Type);

void    ChangeVolumeForType(void* Type, SndReal dB);
// Takes float seconds, while the fade record counts its elapsed offset in 16.16 seconds.
void    ChangeVolumeForTypeWithFade(void* Type, SndReal dB, float Seconds, _SND_tdeFadeType Curve);
SndReal GetDynamicVolumeForType(void* Type, int32_t Advance);
void    ChangeVolumeForObject(void* Object, void* Type, SndReal dB);
void    ChangeVolumeForObjectWithFade(void* Object, void* Type, SndReal dB, float Seconds, _SND_tdeFadeType Curve);
SndReal GetDynamicVolumeForObject(void* Object, void* Type, int32_t Advance);
void    ResetVolumeForObject(void* Object, void* Type);
void    PrepareToDeleteObjectVolumeStructureForObject(void* Object, void* Type);
void    PrepareToDeleteObjectVolumeStructureForType(void* Type);
void    ResurectObjectVolumeStructure(void* Object, void* Type);
struct ASSOCIATION_DESCRIPTION_;
void    DeleteObjectVolumeStructure(ASSOCIATION_DESCRIPTION_* Request);

// SynchroMicros reads position, speed, front and lateral axis of each microphone through this
// table.
extern _SND_tdstAllRetSoundMicro g_st_pfnRetMicroSound;
// The microphones in list order, and a microphone's lower-layer handle.
void* SND_fn_pFirstSoundMicro();
// Null ends the walk, which is how SynchroMicros leaves its loop.
void* SND_fn_pNextSoundMicro(void* Micro);
// SND_fn_vSetMicroParamSnd expects this handle; the list's own microphone pointer belongs to the
// 3D layer and its callbacks.
void* SND_fn_pLowerSoundMicro(void* Micro);
// A 16.16 dB sum floored at -96 dB.
SndReal SND_fn_rFloorVolume(int64_t Sum);

/*-----------------------------------------------------------------------------
    Associations: the live record of one playing request.
-----------------------------------------------------------------------------*/

enum { ASSO_PLAY = 1, ASSO_SWITCH = 2, ASSO_STOPNGO = 3, ASSO_MULTI = 4 };
enum { SND_MAX_ASSOCIATIONS = 256 };

// Declared ahead because the list below points to requests, and a request in turn contains a list.
struct ASSOCIATION_DESCRIPTION_;

// The top-level requests, or a multi-event's children.
struct FAssociationList
{
    // The count must stay in step with the links: SynchroRequests compares it before and after an
    // update to notice that a kill took further requests along.
    ASSOCIATION_DESCRIPTION_* pHead;
    ASSOCIATION_DESCRIPTION_* pTail;
    uint32_t ulCount;
};

// Names the awaited request by id and not by address, so a node does not dangle when that request
// is released first.
struct tdstWaitNode
{
    int32_t lRequestId;
    tdstWaitNode* pNext;
    tdstWaitNode* pPrev;
};

// Unlike tdstVolumeFade it carries no start or target volume. It has no defaults either, so a new
// request must set the timer explicitly.
struct tdstAssoFade
{
    void*   hTimer;
    SndReal rDuration;
    SndReal rOffset;
    _SND_tdeFadeType eCurve;
    int32_t bWaitsForStart;
};

// One record serves the four kinds: lKind tells which of the groups below is in use. Children are
// records of the same type, so a request can be the root of a tree, and code that acts on a
// request must consider its children as well.
struct ASSOCIATION_DESCRIPTION_
{
    _SND_tdstBlockEvent* pEvent;
    int32_t lChannel;
    void*   pObject;
    void*   pType;
    int32_t lRequestId;
    // A count, not a flag: SynchroRequests carries out a pending resume only once it is back to 0.
    int32_t lPauseCount;
    int32_t lKind;
    // Play: theme channel, voice (a play handle of the dispatch), random pitch factor, resource.
    int32_t  lThemeChannel;
    // As wide as a pointer because the dispatch hands out slot addresses as handles; a 32-bit
    // integer would cut them on a 64-bit platform. -1 is the dispatch's answer for a refused play.
    intptr_t hVoice;
    SndReal  rRandomPitch;
    _tdstBlockResourceMem* pResource;
    // Switch: current value and child. StopNGo: wait list and child. Multi-event: children.
    int32_t  lSwitchValue;
    ASSOCIATION_DESCRIPTION_* pChild;
    struct { tdstWaitNode* pHead; tdstWaitNode* pTail; uint32_t ulCount; } stWait;
    FAssociationList stChildren;
    tdstAssoFade stFadeIn;
    tdstAssoFade stFadeOut;
    // Has a state and timer of its own, so a pause fade does not overwrite the progress of
    // stFadeIn or stFadeOut.
    struct { int32_t lState; void* hTimer; SndReal rDuration; SndReal rOffset; _SND_tdeFadeType eCurve; } stPauseFade;
    ASSOCIATION_DESCRIPTION_* pNext;
    ASSOCIATION_DESCRIPTION_* pPrev;
    // Either s_AssociationList or a parent's stChildren. UnlinkAsso receives just the request, so
    // this is the way to the head, tail and count it has to correct.
    FAssociationList* pList;
    int32_t bDeleteObjectVolume;
    // While it is 0, CheckMicroLink leaves the request alone and does not ask the object's
    // callback.
    int32_t bMicroLinked;
    int32_t bStopping;
    int32_t bFirstUpdateDone;
    // For a request that is not dynamic, SynchroRequests resumes the voices and clears this once
    // lPauseCount is 0.
    int32_t bResumePending;
};

namespace SND_Sound3d_PrivateMethods
{
// Holds the top-level requests; children hang in their parent's list and are not met when walking
// this one.
extern FAssociationList s_AssociationList;

ASSOCIATION_DESCRIPTION_* AllocAsso(int32_t Channel, void* Object, void* Type, _SND_tdstBlockEvent* Event);
ASSOCIATION_DESCRIPTION_* GetAsso(int32_t Id);
bool fn_bCheckRollOffValidity(const _SND_tdstRollOffParam& RollOff, const char*& Message);
} // namespace SND_Sound3d_PrivateMethods

int32_t GenerateNewSoundHandle();
// The counter's next value (tests move it to see the wrap).
void SND_fn_vSetNextSoundHandle(int32_t Next);

// Requests.
int32_t fn_lSendSoundRequestOnChannelWithFadeIn(int32_t Channel, void* Object, void* Type, const SNDObjectHandle& Event, int32_t Unused,
                                                float fadeIn, _SND_tdeFadeType Curve, uint32_t startingPart,
                                                _SND_tdeSynthExcitationType excitation);
int32_t CreateAsso(int32_t Channel, void* Object, void* Type, _SND_tdstBlockEvent* Event, int32_t Unused, float fadeIn,
                   _SND_tdeFadeType Curve, uint32_t startingPart, _SND_tdeSynthExcitationType excitation, _SoundParam* Preset,
                   ASSOCIATION_DESCRIPTION_** Out);
bool GetCanalVoiceRecursive(void* Object, void* Type, ASSOCIATION_DESCRIPTION_* Asso, int32_t& Highest);
void GetSwitchEventElement(_SND_tdstBlockEvent** Out, _SND_tdstBlockEvent* Switch, int32_t Value);
_tdstBlockResourceMem* GetResHi(_SND_tdstBlockEvent* Event);
SndReal GetFadeDuration(const _SND_tdstBlockEvent* Event);
_SND_tdeFadeType GetTypeOfFade(const _SND_tdstBlockEvent* Event);
void LinkAsso(FAssociationList& List, ASSOCIATION_DESCRIPTION_* Asso);
void UnlinkAsso(ASSOCIATION_DESCRIPTION_* Asso);

// Updates, fades, pauses, stops and StopNGo.
bool IsAssoDynamic(const ASSOCIATION_DESCRIPTION_* Asso);
bool IsAssoMultiEventDynamic(const ASSOCIATION_DESCRIPTION_* Asso);
bool IsAssoStopable(const ASSOCIATION_DESCRIPTION_* Asso);
// Asso is an in-out pointer: null afterwards means the request was released during the update, and
// its address must not be used again.
int32_t SetParamAsso(ASSOCIATION_DESCRIPTION_*& Asso, _SoundParam* Record);
int32_t KillAssoIfNotPlaying(ASSOCIATION_DESCRIPTION_*& Asso, const CWaveMarkerParams& Markers);
// Stops an association's sounds and releases it with its children and wait list; Asso becomes null.
void KillAndDestroyAsso(ASSOCIATION_DESCRIPTION_*& Asso);
// Takes the pointer by value, so the caller's copy is not nulled and dangles afterwards. Call
// KillAndDestroyAsso where the variable lives on.
inline void KillAsso(ASSOCIATION_DESCRIPTION_* Asso) { KillAndDestroyAsso(Asso); }
void PauseAsso(ASSOCIATION_DESCRIPTION_* Asso);
void ResumeAsso(ASSOCIATION_DESCRIPTION_* Asso);
void PauseAssoWithFade(ASSOCIATION_DESCRIPTION_* Asso, float Seconds, _SND_tdeFadeType Curve);
void ResumeAssoWithFade(ASSOCIATION_DESCRIPTION_* Asso, float Seconds, _SND_tdeFadeType Curve);
void PauseAssoRecursif(ASSOCIATION_DESCRIPTION_* Asso);
void ResumeAssoRecursif(ASSOCIATION_DESCRIPTION_* Asso);
void UpdateVolFadeOutForPause(ASSOCIATION_DESCRIPTION_* Asso, _SoundParam* Record);
void UpdateVolFadeInForResume(ASSOCIATION_DESCRIPTION_* Asso, _SoundParam* Record);
// Duration is a 16.16 SndReal here, while the pause and resume functions above take float seconds.
// Half a second is 32768; passing 0.5f would convert to 0.
void StopAssoWithFade(ASSOCIATION_DESCRIPTION_*& Asso, SndReal Duration, _SND_tdeFadeType Curve);
void StopAssoWithFadeIfPossible(ASSOCIATION_DESCRIPTION_*& Asso, SndReal Duration, _SND_tdeFadeType Curve);
void StopAllSoundWithFade(void* Object, void* Type, SndReal Duration, _SND_tdeFadeType Curve);
void StopSoundEventWithFade(void* Object, void* Type, _SND_tdstBlockEvent* Event, SndReal Duration, _SND_tdeFadeType Curve);
void StopObjectTypeWithFade(void* Type, SndReal Duration, _SND_tdeFadeType Curve);
bool GetStopAssoForStopNGo(ASSOCIATION_DESCRIPTION_* Asso);
void ProcessStopOfStopNGo(ASSOCIATION_DESCRIPTION_* Asso, float Seconds, _SND_tdeFadeType Curve);
void fn_vStopSoundRequestWithFade(int32_t Id, float Seconds, _SND_tdeFadeType Curve);
void fn_vKillAllSoundObjectTypesWithFade(float Seconds, _SND_tdeFadeType Curve);

// Parameters of a play.
extern _MultiLayerParam gs_stMLParam;
// The caller clears the record and sets lNbMicros beforehand, as SynchroRequests does, and adds
// the request and event ids afterwards.
void GetObjectParam(int32_t Channel, void* Object, void* Type, _SoundParam* Param);
void GetEventParam(ASSOCIATION_DESCRIPTION_* Request, _SoundParam* Param);
void GetStaticRolloff(_SND_tdstBlockEvent* Event, _SoundParam* Param);
void GetDynamicRollOff(void* Object, void* Type, _SoundParam* Param);
void ConvertPublicToPrivateRollOffParam(const _SND_tdstRollOffParam& Public, _RollOffParam& Private);
void fn_vComputeRelToAbsCoord(const _SND_tdstVectorFloat& Origin, const _SND_tdstVectorFloat& Relative, const _SND_tdstVectorFloat& I,
                              const _SND_tdstVectorFloat& J, const _SND_tdstVectorFloat& K, _SND_tdstVectorFloat& Out);
