/*=============================================================================
    SndFront.cpp: the voice-layer front: flat entry points over the one
    voice manager, by family (samples, multitracks, silences, transitions).
=============================================================================*/
#include "AudioPrivate.h"
#include "SndResourceLoad.h"
#include "SndVoice.h"
#include "SndTheme.h"

// Maps flat functions onto the single SndManager instance, which does the work for samples,
// multitracks, silences and transitions alike. Voice and microphone handles pass through as opaque
// pointers, and the only data defined here is a constant mix format. A few entries do more than
// forward: start-up and microphone calls also go to a separate SxdMic layer, result codes are
// converted, and multitrack and silence lengths are read straight from the resource.
static SndManager& Manager() { return SndManager::m_Instance; }

static const _SND_tdstToolFormat MIX_FORMAT = { TOOL_FORMAT_PCM, 16, 2, 32000 };

/*-----------------------------------------------------------------------------
    Life cycle.
-----------------------------------------------------------------------------*/

int32_t SND_fn_eInitSxd(_SND_tdstInitStruct* Init)
{
    // The microphone layer comes up first and reports success as 1. If it fails, the manager is
    // never initialised.
    if (SND_fn_eInitSxdMic(Init) != 1)
        return 0;
    // The manager reports success as 0, the opposite convention, so the result is turned into 1
    // for success and 0 for failure.
    return Manager().Init(MIX_FORMAT, Init) == 0 ? 1 : 0;
}

void SND_fn_vDesInitSxd() { Manager().DesInit(); }

void SND_fn_vSynchroSxd()
{
    // The manager's step runs before the theme step on each call.
    Manager().Synchro();
    SND_fn_vSynchroTheme();
}

int32_t SND_fn_ePostInitEngineConf() { return Manager().PostInitEngineConf() ? 1 : 0; }
void    SND_fn_vPostDesInitEngineConf() { Manager().PostDesInitEngineConf(); }

/*-----------------------------------------------------------------------------
    Voices by family.
-----------------------------------------------------------------------------*/

intptr_t SND_fn_lPlaySxd(const _tduRefRes& Res, _SoundParam* Param, int32_t Priority, int32_t quietCut, const HURALFXCHAININFO& Fx)
{
    return Manager().Play(Res, Param, Priority, quietCut, Fx);
}

intptr_t SND_fn_lPlayMultiTrackSxd(const _tduRefRes& Res, _SoundParam* Param, int32_t Priority, int32_t quietCut,
                                   const HURALFXCHAININFO& Fx)
{
    // The arguments are the same as for a sample, and nothing here checks that Res really is a
    // multitrack. The manager has to tell the kinds apart from the resource itself.
    return Manager().Play(Res, Param, Priority, quietCut, Fx);
}

intptr_t SND_fn_lPlaySilence(const _tduRefRes& Res, _SoundParam* Param, int32_t Priority, int32_t quietCut, const HURALFXCHAININFO& Fx)
{
    return Manager().Play(Res, Param, Priority, quietCut, Fx);
}

// Defines the six control functions of one voice family. The families differ only in the name
// suffix: the bodies are identical, and the voice handle alone selects what is acted on. The
// _MultiLayerParam argument is unnamed because it is not used; it is there only as part of the
// signature.
#define SND_VOICE_FAMILY(Family)                                                                                   \
    void SND_fn_vPause##Family(void* Voice) { Manager().Pause(Voice); }                                            \
    void SND_fn_vResume##Family(void* Voice) { Manager().Resume(Voice); }                                          \
    void SND_fn_vStop##Family(void* Voice) { Manager().Stop(Voice); }                                              \
    bool SND_fn_bTestIsPlaying##Family(void* Voice, const CWaveMarkerParams& Markers)                              \
    {                                                                                                              \
        return Manager().TestIsPlaying(Voice, Markers);                                                            \
    }                                                                                                              \
    bool SND_fn_bSetParam##Family(void* Voice, _SoundParam* Param, _MultiLayerParam*, const HURALFXCHAININFO& Fx) \
    {                                                                                                              \
        return Manager().SetParam(Voice, Param, Fx);                                                               \
    }                                                                                                              \
    float SND_fn_fGetPos##Family(void* Voice) { return Manager().GetPos(Voice); }
// The suffix is pasted onto each name, so this line yields SND_fn_vPauseSxd, SND_fn_fGetPosSxd and
// so on. A change to the macro reaches all three families at once.
SND_VOICE_FAMILY(Sxd)
SND_VOICE_FAMILY(MultiTrack)
SND_VOICE_FAMILY(Silence)
#undef SND_VOICE_FAMILY

float SND_fn_fGetLengthSxd(const _tduRefRes& Res) { return Manager().GetLengthSample(Res); }

float SND_fn_fGetLengthMultiTrack(const _tduRefRes& Res)
{
    // The null test must come first, since the type is read through the reference. A length of -1
    // means that no length is known.
    if (Res.IsNull() || Res->eType != SND_RES_MULTITRACK)
        return -1.0f;
    // Track 0 stands for the whole multitrack. A length word of 48000 with a frequency of 32000
    // gives 1.5, and a zero frequency is turned away before the division.
    const uint32_t Frequency = SND_fn_ulTrackWord(Res.Get(), 0, SND_TRACK_FREQUENCY);
    if (!Frequency)
        return -1.0f;
    return (float)SND_fn_ulTrackWord(Res.Get(), 0, SND_TRACK_LENGTH) / (float)Frequency;
}

float SND_fn_fGetLengthSilence(const _tduRefRes& Res)
{
    // A silence stores its duration directly, so nothing is computed; null or another resource
    // type gives -1, as for multitracks.
    return Res.IsNull() || Res->eType != SND_RES_SILENCE ? -1.0f : SND_fn_pstSilenceOf(Res.Get())->fDuration;
}

void SND_fn_vGetWaveMarkerOccurenceListSxd(void* Voice, const CWaveMarkerParams& Markers)
{
    // A key of -1 skips the lookup and hands the manager a null list. For other keys the list
    // comes from the resource the voice is playing, and the search uses the voice's position at
    // the moment of this call.
    const _tdstWaveMarkerList* List = Markers.pKey != (void*)-1 ? Manager().RetrieveWaveMarkerListFromResource(Voice) : nullptr;
    Manager().GetWaveMarkerOccurenceList(Voice, Manager().GetPos(Voice), Markers, List);
}

/*-----------------------------------------------------------------------------
    Loading.
-----------------------------------------------------------------------------*/

int32_t SND_fn_hASyncLoadResBinarySxd(const _tdstBlockResourceDisk* Disk, _tdstBlockResourceMem* Mem, const FSndResourceBytes& Bytes)
{
    // Samples load in two steps: this starts the load, and the value returned is the handle to
    // poll with SND_fn_eTestAsyncLoadResBinarySxd. Multitracks and silences have no such poll and
    // report their result as a bool from the one call.
    return Manager().ASyncLoadBinaryResourceSample(Disk, Mem, Bytes);
}

int32_t SND_fn_eTestAsyncLoadResBinarySxd(int32_t Handle) { return Manager().TestASyncLoadBinaryResourceSample(Handle); }

bool SND_fn_bLoadResBinaryMultiTrack(const _tdstBlockResourceDisk* Disk, _tdstBlockResourceMem* Mem, const FSndResourceBytes& Bytes)
{
    return Manager().LoadBinaryResourceMultiTrack(Disk, Mem, Bytes);
}

bool SND_fn_bLoadResBinarySilence(const _tdstBlockResourceDisk* Disk, _tdstBlockResourceMem* Mem, const FSndResourceBytes& Bytes)
{
    return Manager().LoadBinaryResourceSilence(Disk, Mem, Bytes);
}

// The only unload entry in this front. It goes by the memory block alone, with no separate version
// for multitracks or silences.
void SND_fn_vUnLoadResBinarySxd(_tdstBlockResourceMem* Mem) { Manager().UnloadResourceBinary(Mem); }

/*-----------------------------------------------------------------------------
    Settings and microphones.
-----------------------------------------------------------------------------*/

void SND_fn_vSetDefaultRollOffSxd(_RollOffParam* RollOff) { Manager().SetDefaultRollOff(RollOff); }
void SND_fn_vSetDopplerFactorSxd(SndReal Factor) { Manager().SetDopplerFactor(Factor); }
void SND_fn_vSetEffectSxd(int32_t reverbId) { Manager().SetEffect(reverbId); }

// The microphone layer's object is created first, because its handle is an argument to the
// manager's own creation call. The caller receives the manager's result, and the two functions
// below pass that same value to both layers.
void* SND_fn_hCreateMicroSxd(_MicroParam* Param) { return Manager().CreateMicro(Param, SND_fn_hCreateMicroSxdMic(Param)); }

void SND_fn_vSetMicroParamSxd(void* Micro, _MicroParam* Param)
{
    // Both layers receive each change, so an update made through only one of them would leave the
    // other with old parameters.
    SND_fn_vSetMicroParamSxdMic(Micro, Param);
    Manager().SetMicroParam(Micro, Param);
}

void SND_fn_vDestroyMicroSxd(void* Micro)
{
    // The microphone layer is told before the manager, in the same order as for parameter changes.
    SND_fn_vDestroyMicroSxdMic(Micro);
    Manager().DestroyMicro(Micro);
}

/*-----------------------------------------------------------------------------
    Transitions.
-----------------------------------------------------------------------------*/

intptr_t SND_fn_lPlayTransitionExSxd(const _tduRefRes& Theme, const _tduRefRes& From, const _tduRefRes& To, _SoundParam* Param,
                                     int32_t Priority, int32_t quietCut, void* User, const HURALFXCHAININFO& Fx)
{
    // The theme and both end points travel as separate references, and User is passed on without
    // being looked at.
    return Manager().PlayTransition(Theme, From, To, Param, Priority, quietCut, User, Fx);
}

// Transition voices use the same manager calls as the other families but are written out by hand,
// since their setter has no multi-layer argument and they have no playing test.
bool  SND_fn_bSetParamTransitionSxd(void* Voice, _SoundParam* Param, const HURALFXCHAININFO& Fx) { return Manager().SetParam(Voice, Param, Fx); }
float SND_fn_fGetPosTransitionSxd(void* Voice) { return Manager().GetPos(Voice); }
bool  SND_fn_bSetNextTransitionSxd(void* Voice, const _tduRefRes& Next) { return Manager().SetNextTransition(Voice, Next); }
void  SND_fn_vStopTransitionSxd(void* Voice) { Manager().Stop(Voice); }
void  SND_fn_vPauseTransitionSxd(void* Voice) { Manager().Pause(Voice); }
void  SND_fn_vResumeTransitionSxd(void* Voice) { Manager().Resume(Voice); }
bool  SND_fn_vGetWaveMarkerOccurenceListTransitionSxd(void* Voice, const CWaveMarkerParams& Markers)
{
    // Unlike the sample version, this passes neither a position nor a marker list, and it returns
    // the manager's result.
    return Manager().GetWaveMarkerOccurenceListTransition(Voice, Markers);
}
// There is no voice argument, so this callback and the next belong to the manager as a whole and
// not to one transition.
void SND_fn_vSetImminentCallbackTransitionSxd(void (*Callback)(void*)) { Manager().SetImminentCallbackTransition(Callback); }
void SND_fn_vSetEffectiveCallbackTransitionSxd(void (*Callback)(void*)) { Manager().SetEffectiveCallbackTransition(Callback); }

/*-----------------------------------------------------------------------------
    Multitrack tracks and resource questions.
-----------------------------------------------------------------------------*/

void SND_fn_vStartIndexFadeSxd(SndReal Volume, SndReal Duration, _SND_tdeFadeType Fade, int32_t Track, int32_t Channel)
{
    // No voice handle is given; Track and Channel are all the manager has to find its target.
    Manager().IndexedFadeTrack(Volume, Duration, Fade, Track, Channel);
}

void SND_fn_vChangeTrackVolumeSxd(SndReal Volume, SndReal Duration, _SND_tdeFadeType Fade, int32_t Track, int32_t Channel)
{
    Manager().ChangeTrackVolume(Volume, Duration, Fade, Track, Channel);
}

// Multitracks play through the shared manager, which SND_fn_eInitSxd already brings up, so there
// is nothing to do here or in the matching shutdown.
void SND_fn_vInitMultiTrackSxd() {}
void SND_fn_vDesInitMultiTrackSxd() {}

uint32_t SND_fn_ulGetResourceNbChannelSxd(const _tduRefRes& Res) { return Manager().GetResourceNbChannel(Res); }
uint32_t SND_fn_ulGetNbHWVoiceSxd(const _tduRefRes& Res) { return Manager().GetNbHWVoice(Res); }
// This and the next question work from the disk block, so they need no loaded memory block.
bool SND_fn_bIsResourceStreamedSxd(const _tdstBlockResourceDisk* Disk) { return Manager().IsResourceStreamedSample(Disk); }
bool SND_fn_bIsResourceStreamedMultiTrack(const _tdstBlockResourceDisk* Disk) { return Manager().IsResourceStreamedMultiTrack(Disk); }
