/*=============================================================================
    HuralAudioSubsystem.h: the engine's audio device, UHuralAudioSubsystem.

    Life: the constructor installs the audio engine's memory callbacks; Init
    sets the class-wide pointers and makes the lock; the first SetViewport
    reads Sound.ini and starts the audio engine, and every later call retries
    the start until the audio project loads (m_bInitialized); Destroy stops
    it in order. A failed start leaves the game running silent.

    The audio engine calls back through static functions that reach the
    device through GAudio. The object of a sound is a pointer-sized value:
    -1 (all bits set) for a sound without an actor, a stored position, a
    particle handle, a destroyed actor's snapshot, or a live actor, tested
    in that order. Reads of actor data and of the snapshot list hold
    HuralAudioCriticalSection, a recursive lock: the loading-screen thread
    re-enters the device while a level loads.
=============================================================================*/
#pragma once

#include "Engine.h"
#include "Audio.h"

struct FParticleHandle;

// One volume line of Sound.ini.
struct S_VolumeLineInfo
{
    FString m_sName;
    void*   m_iVolumeId;        // the audio engine's handle, once created
    FLOAT   m_fInitVol;         // dB, 0 full level
};

// One channel (slot) of Sound.ini.
struct SChannelInfo
{
    FString m_sName;
    INT     m_iVolume;          // index of its volume line
    void*   m_iObjectTypeId;    // the audio engine's object type, once created
    BYTE    m_bValid;
    FLOAT   m_fInitVol;         // dB
    INT     m_iPolyphonie;      // 0: no limit
    BYTE    m_bUseZIS;
    INT     m_iRolloffNb;       // preset 0 to 4
    BYTE    m_bIsPaused;
    DOUBLE  m_fLastPausedTime;
    FLOAT   m_fLastPauseDuration;
};

// One roll-off preset: distances in metres; -1 unset.
struct SRolloffParams
{
    FLOAT m_fSaturDist;
    FLOAT m_fBackgroundDist;
    FLOAT m_fTransitLinearDist;
    FLOAT m_fInaudibleDist;
};

// What a destroyed actor leaves for its sounds still playing.
struct UDeletedActorParams
{
    PTRINT  Actor;              // the destroyed actor's address, only compared
    FVector Location;
    FVector Speed;
    INT     bHadRolloff;
    FLOAT   m_fSaturDist;
    FLOAT   m_fBackgroundDist;
    FLOAT   m_fTransitLinearDist;
    FLOAT   m_fInaudibleDist;
};

typedef int32_t (*FHuralRolloffCallback)(void* Object, _SND_tdstRollOffParam* Out);

enum { HURAL_MAX_VIEWPORTS = 4, HURAL_ROLLOFF_PRESETS = 5 };

class UHuralAudioSubsystem : public UAudioSubsystem
{
    DECLARE_CLASS(UHuralAudioSubsystem, UAudioSubsystem, ClassFlags_Config, HuralAudio)

public:
    UViewport*  Viewport;
    UViewport*  MultiViewports[HURAL_MAX_VIEWPORTS];
    INT         m_bDisplaySoundLog;
    FString     m_CurrentMapName;
    INT         m_bGameOver;
    INT         m_bInMenu;
    INT         m_bMulti;
    INT         NbViewports;
    FLOAT       m_fDopplerFactor;
    FLOAT       m_fPanFactor;
    FLOAT       m_fStreamBufferSize;
    FLOAT       m_fStrAmbStopFadeDuration;
    BYTE        CurrentEffect;
    void*       m_lMicroIds[HURAL_MAX_VIEWPORTS];
    TArray<S_VolumeLineInfo> m_aVolumeLines;
    FString     DefaultVolumeLine;
    TArray<SChannelInfo> m_aChannels;
    SRolloffParams m_RolloffParams[HURAL_ROLLOFF_PRESETS];
    DOUBLE      LastFightTime;
    INT         MusicChannelIndex;
    INT         bIsPaused;
    FLOAT       LastPausedDuration;
    UObject*    MenuInGameSoundSet;
    FHuralRolloffCallback m_RolloffCallbacks[HURAL_ROLLOFF_PRESETS];
    TArray<FVector*> m_oSoundPositions;
    TArray<FParticleHandle*> m_oSoundParticles;
    TArray<UDeletedActorParams*> m_oDeletedActorsParams;

    static UHuralAudioSubsystem* GAudio;
    static INT m_bInitialized;
    static FCriticalSection* s_poCriticalSection;

    // Switch values per actor, in the order first set; made on first use.
    class CSwitches
    {
    public:
        struct FPair { INT Switch; INT Value; };
        static TMap<AActor*, TArray<FPair>>* m_paActorSwitches;
    };

    UHuralAudioSubsystem();

    // UObject.
    void Destroy() override;
    void ShutdownAfterError() override;
    void Serialize(FArchive& Ar) override;
    void CountMem(FCountMem& Count) override;

    // The audio interface: start-up, listeners, language, prefetch.
    UBOOL Init() override;
    void EnableSoundLog(INT bEnable) override;
    void ResetMicros() override;
    void SetViewportNb(INT Count) override;
    void SetViewport(UViewport* InViewport, INT Index) override;
    void SetViewport(UViewport* InViewport) override;
    UViewport* GetViewport() override;
    virtual void SetLocLanguage();
    void SetStreamBufferSize(INT bLoading) override;

    // Sound.ini.
    void vGetVolumeLinesFromIni();
    void vGetChannelsFromIni();
    void vGetRolloffsFromIni();
    void vGetParametersFromIni();
    void CreateVolumeLines();
    void CreateMicroCallbacks();
    void CreateSoundTypes();
    FLOAT GetRolloffSaturDist(INT Preset) override;
    FLOAT GetRolloffBackgroundDist(INT Preset) override;
    FLOAT GetRolloffTransitLinearDist(INT Preset) override;
    FLOAT GetRolloffInaudibleDist(INT Preset) override;

    // Reverb, notifications, durations.
    void SetReverbEffect(BYTE Type) override;
    void HandleSoundNotify(AActor* Actor, USound* Sound, BYTE A, BYTE B, FLOAT F) override;
    void* GetEffectImageDesc() override;
    FLOAT GetDuration(USound* Sound) override;

    // Switches.
    void AddActorSwitch(AActor* Actor, INT Switch, INT Value) override;
    void RemoveActorSwitches(AActor* Actor) override;

    // The audio engine's callbacks.
    static void GetMicroPos(void* Micro, _SND_tdstVectorFloat* Out);
    static void GetMicroSpeed(void* Micro, _SND_tdstVectorFloat* Out);
    static void GetMicroNormal(void* Micro, _SND_tdstVectorFloat* Out);
    static void GetMicroTangeant(void* Micro, _SND_tdstVectorFloat* Out);
    static void GetActorPos(void* Object, _SND_tdstVectorFloat* Out);
    static void GetActorSpeed(void* Object, _SND_tdstVectorFloat* Out);
    static void GetExtraCoeff(void* Object, SNDObjectHandle Event, float* C1, float* C2, float* C3);
    static int32_t GetActorSwitch(void* Object, int32_t Switch);
    static int32_t GetActorMultiLayer(void* Object, int32_t Parameter, int32_t Flag);
    static int32_t GetObstuction(void* Object, _SND_tdstOccObstParam* Out);
    static int32_t GetActorRolloff(void* Object, _SND_tdstRollOffParam* Out, INT Preset);
    static int32_t GetRolloffForType0(void* Object, _SND_tdstRollOffParam* Out);
    static int32_t GetRolloffForType1(void* Object, _SND_tdstRollOffParam* Out);
    static int32_t GetRolloffForType2(void* Object, _SND_tdstRollOffParam* Out);
    static int32_t GetRolloffForType3(void* Object, _SND_tdstRollOffParam* Out);
    static int32_t GetRolloffForType4(void* Object, _SND_tdstRollOffParam* Out);
    static void MarkerCallback(uint32_t Count, const _SND_tdstWaveMarkerOccurence* Markers);

    // The audio engine's memory, on the engine's allocator.
    static void* MallocSnd(uint32_t Size);
    static void* ReAllocSnd(void* Block, uint32_t Size);
    static void  FreeSnd(void* Block);
    static void* AudioMallocSnd(uint32_t Size);
    static void* AudioReAllocSnd(void* Block, uint32_t Size);
    static void  AudioFreeSnd(void* Block);

private:
    void StartAudioEngine();
    void InstallMemoryInterface();
};

// The device's lock for the span of a scope; nothing while no device made one.
class HuralAudioCriticalSection
{
public:
    HuralAudioCriticalSection();
    ~HuralAudioCriticalSection();
    HuralAudioCriticalSection(const HuralAudioCriticalSection&) = delete;
    HuralAudioCriticalSection& operator=(const HuralAudioCriticalSection&) = delete;

private:
    FCriticalSection* Section;
};
