/*=============================================================================
    SndVoice.h: the voice manager. It turns a request to play a resource into
    a voice: a hardware voice (a DSP-ADPCM sample the DSP plays itself) or a
    tool voice (a voice path whose outputs go into the software mixer or onto
    hardware stream voices). It owns the renderer, the master mixer and the
    master pitch shifter between them, hands voices to the virtualiser,
    reports crossed wave markers and keeps the deferred callbacks.

    - A voice handle is the address of its `VOICE`; -1 is none.
    - Every public operation holds the tool section and does nothing while
      the manager is not initialised.
=============================================================================*/
#pragma once

#include <cstdint>

#include "SndMicro.h"
#include "SndMixer.h"
#include "SndPath.h"
#include "SndRenderer.h"
#include "SndVirtual.h"
#include "SndWaveMarker.h"

struct FSndResourceBytes;
struct _SND_tdstInitStruct;

// The loaded form of a multitrack resource (after the shared words).
struct _tdstTypeMultiTrackMem
{
    uint32_t ulWord16;
    // IsResourceLooping tests this for nonzero. A theme instead loops when its own loop_count is
    // 0, so the two tests run in opposite directions.
    uint32_t bLooping;              // the word the disk record keeps at byte 36
    uint32_t ulWord40;
    uint32_t ulWord44;
    // The loader stores the disk record's count shifted left by 16, so 3 tracks read back as
    // 0x00030000. Loops over the tracks use ulNbTracks, which holds the plain number.
    uint32_t ulTrackWord;           // track count in the high 16 bits
    uint32_t ulChannelId;           // the multitrack channel (its track volumes)
    uint32_t bStreamed;
    // When bStreamed is set this points at a name inside the bank's extra data. The text is not
    // copied, so the bank's bytes must stay in memory as long as this record is used.
    const void* pData;              // the stream file name, or the data
    uint32_t ulStreamWord;
    uint32_t ulWord52;
    uint32_t ulWord56;
    uint32_t ulWord60;
    // Points straight into the bank's extra data and is left big-endian. Read it through
    // SND_fn_ulTrackWord instead of casting to a struct. The bank has to outlive the record, and
    // unloading the resource does not free this table.
    const uint8_t* pTracks;         // 52-byte big-endian track descriptors
    uint32_t ulNbTracks;
    // The entry array is allocated by the loader and released by UnloadResourceBinary, but the
    // names in it point into the bank's extra data. LoadBinaryResourceMultiTrack clears the whole
    // record before it fills this list.
    _tdstWaveMarkerList stWaveMarkers;
};

// The loaded form of a silence resource.
struct _tdstTypeSilenceMem
{
    uint32_t ulWord24;
    // Kept as a float taken from byte 28 of the disk record, unlike voice positions, which are
    // SndReal values scaled by 65536.
    float    fDuration;             // seconds
};

// A plain cast over the record's payload with no check of the type. Test eType first: on a sample
// or a silence the same bytes would be read as tracks and pointers.
inline _tdstTypeMultiTrackMem* SND_fn_pstMultiTrackOf(const _tdstBlockResourceMem* Mem)
{
    return (_tdstTypeMultiTrackMem*)Mem->aData;
}
inline _tdstTypeSilenceMem* SND_fn_pstSilenceOf(const _tdstBlockResourceMem* Mem) { return (_tdstTypeSilenceMem*)Mem->aData; }

// Fields of a multitrack's track descriptor.
enum
{
    // The offsets below are bytes from the start of one descriptor. The channel count of track 2,
    // for example, lies at 2 * 52 + 8 = 112 in the table. SND_TRACK_MODE_PLAIN is not an offset
    // but a value found in the mode word.
    SND_TRACK_BYTES = 52,
    SND_TRACK_FREQUENCY = 0,
    SND_TRACK_BITS = 4,
    SND_TRACK_CHANNELS = 8,
    SND_TRACK_DECODER = 12,
    SND_TRACK_VOLUME = 16,
    SND_TRACK_LENGTH = 20,
    SND_TRACK_MODE = 24,
    SND_TRACK_BUS = 28,
    // A track in this mode is played in 2D. It is left out of the 3D voice count and refused for
    // hardware streaming, even when it is mono.
    SND_TRACK_MODE_PLAIN = 3,
};
// A word of track Track's descriptor; 0 beyond the table.
uint32_t SND_fn_ulTrackWord(const _tdstBlockResourceMem* MultiTrack, uint32_t Track, uint32_t Byte);

// One entry per output of a voice's path, held in the array that pOutputs and ulNbOutputs
// describe. The outputs of one voice can go to different places, so the destination is kept here
// and not on the voice.
struct _tdstToolVoiceOutput
{
    int32_t bSoftware;
    intptr_t lChildIndex;            // -1 not connected
};

enum { TOOLVOICE_IDLE = 0, TOOLVOICE_CONNECTED = 1, TOOLVOICE_VIRTUALISED = 2 };
enum { TOOLVOICE_ONESHOT = 0, TOOLVOICE_LOOPING = 1, TOOLVOICE_THEME = 2, TOOLVOICE_KIND9 = 3 };

// The part of a VOICE that matters when bPlayedByTools is set. RunByPath reads bPlayedByTools
// before it looks in here.
struct _tdstToolVoice
{
    uint32_t ulState;
    uint32_t ulKind;
    int32_t  bPaused;
    CPath*   pPath;
    uint32_t ulNbOutputs;
    _tdstToolVoiceOutput* pOutputs;
    _tdstSWOccObst* pOcclusion;
    // Zero means that no output goes to a hardware stream voice, which is the condition RunByPath
    // tests. With two outputs of which one is hardware this is 1, and RunByPath answers false for
    // the whole voice.
    uint32_t ulNbHWOutputs;
};

// Callers hold the address of this object as their handle, so a voice must not be moved or copied
// elsewhere while it is alive. The links to its neighbours are stored in the voice itself.
struct VOICE
{
    intptr_t hVirtual;
    int32_t  bPlayedByTools;
    _tdstToolVoice stToolVoice;
    // The marker list is looked up through this reference whenever it is needed and is not copied
    // into the voice. The resource must therefore stay loaded while the voice can still be asked
    // about its markers.
    _tduRefRes oResource;
    // When this is 0, GetWaveMarkerOccurenceList returns success at once and leaves rPreviousPos
    // as it was.
    int32_t  bWaveMarkerCheck;
    // Where the last marker check ended, in seconds times 65536, so 1.5 s is stored as 98304. The
    // next check starts its interval here. Changing it by hand would make markers be reported
    // twice or skipped.
    SndReal  rPreviousPos;
    VOICE*   pNext;
    VOICE*   pPrev;
    void*    pList;
};

// A function and the argument it will be called with. The argument also identifies the request:
// RemoveCallbacks takes user data and no function pointer.
struct stCallBackRequest_
{
    void (*pfnCallback)(void*);
    void* pUserData;
};

class SndManager
{
public:
    static SndManager m_Instance;
    // Static and typed as the base class; Renderer() casts it to RGCN. It can be null, and
    // ConvertPublicToPrivateSoundParam tests it before asking about speaker buses.
    static CAudioRenderer* m_pRenderer;

    // Life cycle.
    int32_t Init(const _SND_tdstToolFormat& Format, _SND_tdstInitStruct* Init);
    void DesInit();
    bool PostInitEngineConf();
    void PostDesInitEngineConf();
    int32_t InitSoundMemoryAllocator(_tdstSoundMemoryAllocator* Allocator);
    void Synchro();
    bool SetAudioModeTool(_SND_tdeAudioMode Mode);
    int32_t GetPositionFormatForTool() const { return m_lPositionFormat; }
    // The cast is unchecked, so m_pRenderer must hold an RGCN or null. A null pointer comes back
    // as null, and the caller has to test for it.
    RGCN* Renderer() const { return (RGCN*)m_pRenderer; }
    uint32_t GetMaxAudibleVoices() const;
    float GetRendererLatency() const;
    bool IsInitialised() const { return m_bInit != 0; }
    TAdder* Mixer() const { return m_pMixer; }
    CVirtualPlayer& Virtualiser() { return m_oVirtual; }
    void InitMTTrackVolumeArray(_tdstMTTrackVolume* Record);
    void DesInitMTTrackVolumeArray(_tdstMTTrackVolume* Record);

    // Voices.
    intptr_t Play(const _tduRefRes& Res, _SoundParam* Param, int32_t Priority, int32_t quietCut, const HURALFXCHAININFO& Fx);
    intptr_t PlayTransition(const _tduRefRes& Theme, const _tduRefRes& From, const _tduRefRes& To, _SoundParam* Param,
                            int32_t Priority, int32_t quietCut, void* callbackParam, const HURALFXCHAININFO& Fx);
    bool  SetParam(void* Voice, _SoundParam* Param, const HURALFXCHAININFO& Fx);
    bool  TestIsPlaying(void* Voice, const CWaveMarkerParams& Markers);
    void  Stop(void* Voice);
    void  Pause(void* Voice);
    void  Resume(void* Voice);
    float GetPos(void* Voice);
    bool  SetNextTransition(void* Voice, const _tduRefRes& Next);
    bool  GetWaveMarkerOccurenceListTransition(void* Voice, const CWaveMarkerParams& Markers);
    void  ChangeTrackVolume(SndReal Volume, SndReal Duration, _SND_tdeFadeType Fade, int32_t Track, int32_t Channel);
    void  IndexedFadeTrack(SndReal Volume, SndReal Duration, _SND_tdeFadeType Fade, int32_t Track, int32_t Channel);
    void  SetImminentCallbackTransition(void (*Callback)(void*));
    void  SetEffectiveCallbackTransition(void (*Callback)(void*));

    // Wave markers.
    const _tdstWaveMarkerList* RetrieveWaveMarkerListFromResource(void* Voice) const;
    // Reports the markers between the previous position and Position, which is in seconds. Two
    // negative values are commands: -1 rewinds the stored position to 0 and reports nothing, and
    // -2 reports everything up to the end. The result is false when the manager is not
    // initialised, the voice is null or the interval is refused; finding no marker still gives
    // true.
    bool GetWaveMarkerOccurenceList(void* Voice, float Position, const CWaveMarkerParams& Markers, const _tdstWaveMarkerList* List);

    // Deferred callbacks, run after each mix slice.
    static bool AddCallBack(void (*Callback)(void*), void* UserData);
    static void SendCallback();
    static void RemoveCallbacks(void* UserData);
    static uint32_t PendingCallbacks();

    // Renderer forwards.
    void SetDefaultRollOff(_RollOffParam* RollOff);
    void SetDopplerFactor(SndReal Factor);
    void* CreateMicro(_MicroParam* Param, void* Handle);
    void SetMicroParam(void* Micro, _MicroParam* Param);
    void DestroyMicro(void* Micro);
    void SetEffect(int32_t reverbId);

    // Resource questions and loading hooks.
    bool IsResourcePlayedByTools(const _tduRefRes& Res) const;
    bool IsResourceLooping(const _tduRefRes& Res) const;
    bool IsWaveMarkerToCheck(const _tduRefRes& Res) const;
    // Out must have room for three words, filled in the order bits, channels, frequency. They are
    // set to 0 first, so a resource that is neither a sample nor a multitrack yields zeros.
    void GetResOutputFormat(const _tduRefRes& Res, uint32_t* Out) const;
    bool GetResourceToolSourceFormat(const _tduRefRes& Res, _SND_tdstToolSourceFormat* Out) const;
    float GetLengthSample(const _tduRefRes& Res) const;
    // Takes the disk record, so the question can be answered before the resource is loaded. A null
    // record counts as not streamed.
    bool IsResourceStreamedSample(const _tdstBlockResourceDisk* Disk) const;
    bool IsResourceStreamedMultiTrack(const _tdstBlockResourceDisk* Disk) const;
    // The count depends on the kind of resource. A 3D multitrack needs one voice per mono track
    // that is not plain, while other samples and multitracks are counted by the renderer from
    // their channel number.
    uint32_t GetNbHWVoice(const _tduRefRes& Res) const;
    uint32_t GetResourceNbChannel(const _tduRefRes& Res) const;
    uint32_t GetResourceNbVoiceMultiTrack3D(const _tduRefRes& Res) const;
    uint32_t GetResourceNbChannelMultiTrack(const _tduRefRes& Res) const;
    bool IsResHWStreamToolCompatible(const _tduRefRes& Res, const _SoundParam* Param) const;
    bool IsMultitrackResHWStreamToolCompatible(const _tduRefRes& Res, const _SoundParam* Param, uint32_t Track) const;
    bool LoadBinaryResourceMultiTrack(const _tdstBlockResourceDisk* Disk, _tdstBlockResourceMem* Mem, const FSndResourceBytes& Bytes);
    bool ConvertResDiskToMemMultiTrack(const _tdstBlockResourceDisk* Disk, _tdstBlockResourceMem* Mem, const FSndResourceBytes& Bytes);
    bool LoadWaveMarkerListBinary(const _tdstBlockResourceDisk* Disk, _tdstBlockResourceMem* Mem, const FSndResourceBytes& Bytes);
    // Returns a handle to poll with TestASyncLoadBinaryResourceSample, or -1 if the sample or its
    // wave markers could not be loaded.
    int32_t ASyncLoadBinaryResourceSample(const _tdstBlockResourceDisk* Disk, _tdstBlockResourceMem* Mem, const FSndResourceBytes& Bytes);
    int32_t TestASyncLoadBinaryResourceSample(int32_t Handle) const;
    bool LoadBinaryResourceSilence(const _tdstBlockResourceDisk* Disk, _tdstBlockResourceMem* Mem, const FSndResourceBytes& Bytes);
    bool ConvertResDiskToMemSilence(const _tdstBlockResourceDisk* Disk, _tdstBlockResourceMem* Mem, const FSndResourceBytes& Bytes);
    // Frees what the loading hooks allocated and accepts null. The marker lists are emptied as
    // they are freed, but the other fields of a multitrack or silence record are left as they are.
    void UnloadResourceBinary(_tdstBlockResourceMem* Mem);

    // Per-output parameters of a 3D multitrack.
    void ConvertPublicToPrivateSoundParam(const _SoundParam* Param, const _tduRefRes& Res, uint32_t Output, _SoundParam* Out);

    // For inspection.
    VOICE* FirstVoice() const { return m_pHead; }
    uint32_t VoiceCount() const { return m_ulNbVoices; }
    _SND_tdeAudioMode GetAudioMode() const { return m_eAudioMode; }
    // The callback receives the bus number and a vector it should fill with the position of that
    // bus. It runs inside ConvertPublicToPrivateSoundParam, once for each converted output that is
    // a user bus track, so it should return quickly.
    void SetUserBusCallback(void (*Callback)(int32_t, _SND_tdstVectorFloat*)) { m_pfnUserBus = Callback; }

private:
    void Construct();
    VOICE* CreateVoice(const _tduRefRes& Res, const _SoundParam* Param);
    void DeleteVoice(VOICE* Voice);
    void LinkVoice(VOICE* Voice);
    void UnlinkVoice(VOICE* Voice);
    bool IsVoice(const VOICE* Voice) const;
    // True when the voice is a tool voice with no hardware output at all. A hardware voice fails
    // the first test, and a tool voice with even one hardware stream output fails the second.
    bool RunByPath(const VOICE* Voice) const
    {
        return Voice->bPlayedByTools && Voice->stToolVoice.ulNbHWOutputs == 0;
    }
    _SoundParam* AllocateSoundParamForEachPathOutput(const _SoundParam* Param, const _tduRefRes& Res, uint32_t Outputs);
    bool GatherHWParams(VOICE* Voice, const _SoundParam* All, _SoundParam** Out);
    intptr_t StartToolVoice(VOICE* Voice, const _tduRefRes& Res, const _tduRefRes& Connect, _SoundParam* All,
                            int32_t Priority, int32_t quietCut, const HURALFXCHAININFO& Fx);
    void OutputFormats(VOICE* Voice, const _tduRefRes& Res, _SoundParam* Params, _SND_tdstToolFormat* Formats, bool Occlusion);
    bool CreateToolVoice(VOICE* Voice, const _tduRefRes& Res, _SoundParam* Params);
    bool CreateLoopingVoice(VOICE* Voice, const _tduRefRes& Res, _SND_tdstToolFormat* Formats, _SoundParam* Params);
    bool CreateThemeVoice(VOICE* Voice, const _tduRefRes& Theme, const _tduRefRes& From, const _tduRefRes& To,
                          _SoundParam* Params, void* callbackParam);
    bool ConnectToolVoice(VOICE* Voice, const _tduRefRes& Res, _SoundParam* Params, int32_t Priority);
    bool ConnectChild(VOICE* Voice, const _tduRefRes& Res, _SoundParam* Params, int32_t Priority);
    bool DisConnectChild(VOICE* Voice);
    bool IsChildConnected(const VOICE* Voice) const;
    void DestroyToolPath(VOICE* Voice);
    void PauseToolVoice(VOICE* Voice);
    void ResumeToolVoice(VOICE* Voice);
    float GetPosToolVoice(VOICE* Voice);
    bool TestIsPlayingToolVoice(VOICE* Voice);
    bool SetParamToolVoice(VOICE* Voice, _SoundParam* Param, uint32_t Output);
    void UpdateTrackVolumes(SndReal Volume, int32_t Track, int32_t Channel);
    // From and To are SndReal values and State says which ends belong to the interval. The list
    // must be sorted by time, because the scan stops at the first marker past the interval.
    bool RetrieveWaveMarkersInsideTimeInterval(const _tdstWaveMarkerList* List, SndReal From, SndReal To,
                                               tdeIntervalState State, const CWaveMarkerParams& Markers);
    void ReportMarkers(VOICE* Voice, bool Playing, const CWaveMarkerParams& Markers, const _tdstWaveMarkerList* List);
    bool RefusesThemePart(const _tduRefRes& Part, const char* Format);

    // The virtualiser's callbacks.
    static intptr_t VirtSwitchToAudible(void* Owner, const _tduRefRes& Res, _SoundParam* Params, int32_t Priority,
                                        int32_t quietCut, const HURALFXCHAININFO& Fx);
    // These callbacks are static and have no object of their own, so the voice they act on must
    // reach them through the Handle and Owner arguments.
    static void  VirtSwitchToVirtual(intptr_t Handle, void* Owner, int32_t Kill);
    static bool  VirtSetParam(intptr_t Handle, void* Owner, _SoundParam* Params, const HURALFXCHAININFO& Fx);
    static void  VirtPause(intptr_t Handle, void* Owner);
    static void  VirtResume(intptr_t Handle, void* Owner);
    static float VirtGetPos(intptr_t Handle, void* Owner);
    static bool  VirtTestIsPlaying(intptr_t Handle, void* Owner);
    static bool  VirtIsVirtualisable(void* Owner, const _tduRefRes& Res);
    static uint32_t VirtGetHwModuleId(const _tduRefRes& Res, void* Owner);

    // GetWaveMarkerOccurenceList reads this after taking the tool lock. The loading hooks and
    // resource questions do not test it, which lets banks load before the manager is ready.
    int32_t m_bInit = 0;
    CVirtualPlayer m_oVirtual;
    _SND_tdstVirtFunc m_stVirtFunc = {};
    int32_t m_lPitchChildId = -1;
    TAdder* m_pMixer = nullptr;
    TPitchShifter* m_pPitch = nullptr;
    uint32_t m_ulWord7 = 0;
    uint32_t m_ulInitWord = 0;
    uint32_t m_ulWord9 = 0x10000;
    _SND_tdstToolFormat m_stOutputFormat = {};
    uint32_t m_aulWord11[3] = {};
    // Ends of the doubly linked list of voices, threaded through pNext and pPrev. Head, tail and
    // m_ulNbVoices describe the same list, so linking or unlinking a voice has to keep all three
    // in step.
    VOICE* m_pHead = nullptr;
    VOICE* m_pTail = nullptr;
    uint32_t m_ulNbVoices = 0;
    uint32_t m_ulWord13 = 1;
    _SND_tdeAudioMode m_eAudioMode = SND_AUDIO_STEREO;
    int32_t m_lPositionFormat = 0;
    // May stay null. A user bus track then keeps the position its caller supplied, and an error is
    // displayed each time such a track is converted.
    void (*m_pfnUserBus)(int32_t, _SND_tdstVectorFloat*) = nullptr;
    void (*m_pfnImminent)(void*) = nullptr;
    void (*m_pfnEffective)(void*) = nullptr;
};

/*-----------------------------------------------------------------------------
    The voice-layer front: the flat entry points of the resource players and
    the engine's life cycle.
-----------------------------------------------------------------------------*/

struct _MultiLayerParam;

int32_t SND_fn_eInitSxd(_SND_tdstInitStruct* Init);
void    SND_fn_vDesInitSxd();
void    SND_fn_vSynchroSxd();

// Plays return the handle as an intptr_t, while the calls that act on a voice take the same value
// as a void*. Compare the result with -1 before casting it, since -1 does not become a null
// pointer.
intptr_t SND_fn_lPlaySxd(const _tduRefRes& Res, _SoundParam* Param, int32_t Priority, int32_t quietCut, const HURALFXCHAININFO& Fx);
intptr_t SND_fn_lPlayMultiTrackSxd(const _tduRefRes& Res, _SoundParam* Param, int32_t Priority, int32_t quietCut, const HURALFXCHAININFO& Fx);
intptr_t SND_fn_lPlaySilence(const _tduRefRes& Res, _SoundParam* Param, int32_t Priority, int32_t quietCut, const HURALFXCHAININFO& Fx);

void  SND_fn_vPauseSxd(void* Voice);
void  SND_fn_vResumeSxd(void* Voice);
void  SND_fn_vStopSxd(void* Voice);
bool  SND_fn_bTestIsPlayingSxd(void* Voice, const CWaveMarkerParams& Markers);
bool  SND_fn_bSetParamSxd(void* Voice, _SoundParam* Param, _MultiLayerParam* Layers, const HURALFXCHAININFO& Fx);
float SND_fn_fGetPosSxd(void* Voice);

void  SND_fn_vPauseMultiTrack(void* Voice);
void  SND_fn_vResumeMultiTrack(void* Voice);
void  SND_fn_vStopMultiTrack(void* Voice);
bool  SND_fn_bTestIsPlayingMultiTrack(void* Voice, const CWaveMarkerParams& Markers);
bool  SND_fn_bSetParamMultiTrack(void* Voice, _SoundParam* Param, _MultiLayerParam* Layers, const HURALFXCHAININFO& Fx);
float SND_fn_fGetPosMultiTrack(void* Voice);

void  SND_fn_vPauseSilence(void* Voice);
void  SND_fn_vResumeSilence(void* Voice);
void  SND_fn_vStopSilence(void* Voice);
bool  SND_fn_bTestIsPlayingSilence(void* Voice, const CWaveMarkerParams& Markers);
bool  SND_fn_bSetParamSilence(void* Voice, _SoundParam* Param, _MultiLayerParam* Layers, const HURALFXCHAININFO& Fx);
float SND_fn_fGetPosSilence(void* Voice);

float SND_fn_fGetLengthSxd(const _tduRefRes& Res);
float SND_fn_fGetLengthMultiTrack(const _tduRefRes& Res);
float SND_fn_fGetLengthSilence(const _tduRefRes& Res);
void  SND_fn_vGetWaveMarkerOccurenceListSxd(void* Voice, const CWaveMarkerParams& Markers);

int32_t SND_fn_hASyncLoadResBinarySxd(const _tdstBlockResourceDisk* Disk, _tdstBlockResourceMem* Mem, const FSndResourceBytes& Bytes);
int32_t SND_fn_eTestAsyncLoadResBinarySxd(int32_t Handle);
bool    SND_fn_bLoadResBinaryMultiTrack(const _tdstBlockResourceDisk* Disk, _tdstBlockResourceMem* Mem, const FSndResourceBytes& Bytes);
bool    SND_fn_bLoadResBinarySilence(const _tdstBlockResourceDisk* Disk, _tdstBlockResourceMem* Mem, const FSndResourceBytes& Bytes);
void    SND_fn_vUnLoadResBinarySxd(_tdstBlockResourceMem* Mem);

void  SND_fn_vSetDefaultRollOffSxd(_RollOffParam* RollOff);
void  SND_fn_vSetDopplerFactorSxd(SndReal Factor);
void  SND_fn_vSetEffectSxd(int32_t reverbId);
void* SND_fn_hCreateMicroSxd(_MicroParam* Param);
void  SND_fn_vSetMicroParamSxd(void* Micro, _MicroParam* Param);
void  SND_fn_vDestroyMicroSxd(void* Micro);

// Takes three resources because a theme is made of parts: the theme itself, the part being left
// and the part being entered.
intptr_t SND_fn_lPlayTransitionExSxd(const _tduRefRes& Theme, const _tduRefRes& From, const _tduRefRes& To, _SoundParam* Param,
                                     int32_t Priority, int32_t quietCut, void* User, const HURALFXCHAININFO& Fx);
bool  SND_fn_bSetParamTransitionSxd(void* Voice, _SoundParam* Param, const HURALFXCHAININFO& Fx);
float SND_fn_fGetPosTransitionSxd(void* Voice);
bool  SND_fn_bSetNextTransitionSxd(void* Voice, const _tduRefRes& Next);
void  SND_fn_vStopTransitionSxd(void* Voice);
void  SND_fn_vPauseTransitionSxd(void* Voice);
void  SND_fn_vResumeTransitionSxd(void* Voice);
bool  SND_fn_vGetWaveMarkerOccurenceListTransitionSxd(void* Voice, const CWaveMarkerParams& Markers);
void  SND_fn_vSetImminentCallbackTransitionSxd(void (*Callback)(void*));
void  SND_fn_vSetEffectiveCallbackTransitionSxd(void (*Callback)(void*));

void SND_fn_vStartIndexFadeSxd(SndReal Volume, SndReal Duration, _SND_tdeFadeType Fade, int32_t Track, int32_t Channel);
void SND_fn_vChangeTrackVolumeSxd(SndReal Volume, SndReal Duration, _SND_tdeFadeType Fade, int32_t Track, int32_t Channel);
void SND_fn_vInitMultiTrackSxd();
void SND_fn_vDesInitMultiTrackSxd();

uint32_t SND_fn_ulGetResourceNbChannelSxd(const _tduRefRes& Res);
uint32_t SND_fn_ulGetNbHWVoiceSxd(const _tduRefRes& Res);
// Like the manager's own test, this takes the disk record and not the loaded one, so a caller can
// choose how to load the data before any of it is in memory.
bool SND_fn_bIsResourceStreamedSxd(const _tdstBlockResourceDisk* Disk);
bool SND_fn_bIsResourceStreamedMultiTrack(const _tdstBlockResourceDisk* Disk);
