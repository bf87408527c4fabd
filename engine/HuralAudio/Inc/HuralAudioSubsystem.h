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
    in that order. The listeners (the viewports' players and their view
    targets) are read on the game thread only, and copied: any other
    thread hears the copy. Reads of actor data and of the snapshot list hold
    HuralAudioCriticalSection, a recursive lock: the loading-screen thread
    re-enters the device while a level loads (its stage sounds' stops and
    plays, the stream size and the frame's synchronisation) as the main
    thread unloads and loads the map. So every entry that changes the play
    records or lets the audio engine call back (a synchronisation, a stop, a
    map's unload and load, a listener's change) holds it for its span; the
    audio engine's own lock is taken inside it, never the other way round,
    and the device never waits on the drive's check (the console's screens,
    whose lock the loading thread holds while it draws) under it.
=============================================================================*/
#pragma once

#include "Engine.h"
#include "Audio.h"

struct FParticleHandle;
class AZikManager;
class AZoneSoundInfo;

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
    FLOAT   ActorSoundVol;      // dB; its base volume, applied to its first sounds
    INT     ActorPolyphonie;    // 0: no limit

    GMALLOC_CLASS_OPERATORS
};

// A streamed voice (also the streamed ambience): the request last started.
struct UVoice
{
    void*   Handle = nullptr;   // the audio engine's request; null when none
    AActor* Actor;              // all bits set for a voice without an actor
    FString Slot;
    USound* Sound = nullptr;
    INT     SoundIndex = -1;    // the behaviour of a streamed ambience
    BYTE    IsPlaying = 0;

    UVoice();
    GMALLOC_CLASS_OPERATORS
};

// A sound repeated on an actor at random intervals.
struct URandomFX
{
    USound* m_poSound = nullptr;
    AActor* m_poActor = nullptr;
    FString m_strSlot;
    INT     m_iSlot = 0;
    DOUBLE  m_fLastPlayTime = 0.0;
    FLOAT   m_fDelayMin = 0.f;  // seconds
    FLOAT   m_fDelayMax = 0.f;
    FLOAT   m_fDelay = 0.f;     // the interval drawn for the next play
    DWORD   m_dwHandle = 0;     // what AddRandomFX handed out for it: never reused while it runs

    // Bounds in milliseconds; draws the first interval.
    void Init(AActor* Actor, USound* Sound, FLOAT MinMs, FLOAT MaxMs, INT Channel, const FString& Slot);
    void DrawDelay();
    GMALLOC_CLASS_OPERATORS
};

// A play that waits for its delay: on an actor, or on a position.
struct FDelayedPlayBase
{
    DOUBLE  m_fPlayTime = 0.0;  // appSeconds when queued
    FLOAT   m_fDelay = 0.f;     // seconds
    USound* m_poSound = nullptr;
    FString m_strSlot;
    FLOAT   m_fFade = 0.f;
    ESoundFadeType m_eFadeType = FADE_LINEAR;
    INT     m_bHasBeenPaused = 0;
    FLOAT   m_fPauseDuration = 0.f;
    INT     m_bIsStoppable = 1;

    GMALLOC_CLASS_OPERATORS
};

struct UDelayedPlay : FDelayedPlayBase
{
    AActor* m_poActor = nullptr;
};

struct UDelayedPosPlay : FDelayedPlayBase
{
    FVector m_poPos;
};

// A volume change replayed by the update once its delay has passed.
struct UDelayedMix
{
    EMix_Type  m_eMixType = EMix_VolumeLine;
    ESlot_Type m_eSlotType = ESlot_All;
    DOUBLE  m_fPlayTime = 0.0;
    FLOAT   m_fDelay = 0.f;
    FString m_strVolumeLine;
    FString m_strSlot;
    AActor* m_poActor = nullptr;
    FLOAT   m_fFade = 0.f;
    ESoundFadeType m_eFadeType = FADE_LINEAR;
    FLOAT   m_fVolume = 0.f;
    INT     m_bRelativeVol = 0;
    INT     m_bHasBeenPaused = 0;
    FLOAT   m_fPauseDuration = 0.f;

    GMALLOC_CLASS_OPERATORS
};

// A sound an ambient behaviour played on an actor, replayed with its zone's ambience.
struct UBreakAmbient
{
    AActor* Actor = nullptr;
    USound* SoundEvent = nullptr;
    FString m_strChannel = FString("Ambient");

    GMALLOC_CLASS_OPERATORS
};

// A streamed ambience waiting for the one playing to end.
struct UStrAmb
{
    AActor*    Actor = nullptr;
    USoundSet* SoundSet = nullptr;
    INT        SoundIndex = -1;

    GMALLOC_CLASS_OPERATORS
};

// The 32-bit request ids handed to script, for the audio engine's
// pointer-sized request handles. Ids count up from 1 and skip 0, -1 and -2,
// which mean nothing started, refused, and any sound of an actor. A handle
// that comes back for a new request (its record was reused) drops the id it
// had, and ids of finished requests are pruned, so the table stays small.
class FHuralRequestIds
{
public:
    // The id of a new request: 0 for no handle, -1 for the audio engine's refusal.
    INT Issue(void* Handle, USound* Sound);
    // The handle of an id; the audio engine's "none" (all bits set) when unknown.
    void* Find(INT Id) const;
    // Every handle issued for Sound that the table still holds.
    void HandlesOf(const USound* Sound, TArray<void*>& Out) const;
    // Drops the ids whose requests no longer play.
    void Prune();
    void Empty();
    INT Num() const { return Entries.Num(); }

private:
    struct FEntry { INT Id; void* Handle; USound* Sound; };
    enum { MinPruneAt = 64 };
    TArray<FEntry> Entries;
    INT NextId = 1;
    INT PruneAt = MinPruneAt;
};

typedef int32_t (*FHuralRolloffCallback)(void* Object, _SND_tdstRollOffParam* Out);

// A listener as the game thread last read it: its player controller (only a
// key of the switch table, never read through) and its view target's place
// and facing, copied. Another thread answers from it and reads no actor.
struct FHuralListener
{
    AActor*  Controller = nullptr;
    UBOOL    bHasViewTarget = 0;
    FVector  Location = FVector(0.f, 0.f, 0.f);
    FRotator Rotation = FRotator(0, 0, 0);
};

enum { HURAL_MAX_VIEWPORTS = 4, HURAL_ROLLOFF_PRESETS = 5, HURAL_MAX_ZONE_SOUNDS = 64 };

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
    // Per viewport, under HuralAudioCriticalSection; written by the thread
    // that initialised the device (the game thread) only.
    FHuralListener m_Listeners[HURAL_MAX_VIEWPORTS];
    void*       m_GameThread;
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

    // Plays and their bookkeeping: polyphony by channel name (the key
    // compares ignoring case) and by actor, pending plays, random repeats.
    TMap<FString, TArray<void*>> ChannelsPolyphonie;
    TMap<AActor*, TArray<void*>> ActorsPolyphonie;
    TArray<UDelayedPlay*> m_oListDelayedSounds;
    TArray<UDelayedPosPlay*> m_oListDelayedPosSounds;
    TArray<UDelayedMix*> m_oListDelayedMix;
    TArray<URandomFX*> m_oListRandomFX;
    UVoice*     LastVoice;          // never null: one of the two records below
    UVoice      VoiceRecord;
    UVoice      StrAmbRecord;
    TArray<UVoice*> VoicesToPlay;
    FLOAT       VoiceFade;
    _SND_tdeFadeType VoiceFadeType;
    UVoice*     LastStrAmb;
    FHuralRequestIds RequestIds;

    // Maps.
    ULevel*     m_Level;
    AZikManager* m_ZikManager;
    INT         m_CurrentZISindex[HURAL_MAX_VIEWPORTS];

    // Zone ambiences: per zone-sound entry of m_Level, the ambient actors
    // and the break ambiences; the default zone's; those on channels that
    // ignore zones. The lists own their break-ambience records.
    INT         m_bInitAmbientArrays;
    TArray<TArray<AActor*>> m_aAmbientActors;
    TArray<AActor*> m_aDefaultAmbientActors;
    TArray<AActor*> m_aWithoutZisAmbientActors;
    TArray<TArray<UBreakAmbient*>> m_aBreakAmbient;
    TArray<UBreakAmbient*> m_aDefaultBreakAmbient;
    TArray<UBreakAmbient*> m_aWithoutZisBreakAmbient;
    INT         m_IsPlayingZis[HURAL_MAX_ZONE_SOUNDS];
    AZoneSoundInfo* m_CurrentZIS[HURAL_MAX_VIEWPORTS];
    UStrAmb*    NextStrAmb;

    // The fight timer's own pause.
    INT         bMusicChronoPaused;
    DOUBLE      LastMusicChronoPausedTime;
    FLOAT       MusicChronoPauseDuration;

    // Pauses.
    DOUBLE      LastPausedTime;
    FLOAT       PausedMusicTime;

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
    void SetLocLanguage() override;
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

    // Volume lines, channels, actor volumes, pauses and queued mixes.
    void ChangeActorSoundVolume(AActor* Actor, FLOAT Volume, FString Slot, FLOAT Fade, BYTE FadeType,
                                FLOAT Delay) override;
    FLOAT GetActorSoundVolume(AActor* Actor, FString Slot) override;
    void GetActorAllSoundVolume(AActor* Actor, TMap<FString, FLOAT>& Volumes) override;
    void ResetVolumeLine(FString Line) override;
    void ResetAllVolumeLines() override;
    void ResetAllVolumeLinesButOne(FString Line) override;
    void ResetChannelVolume(FString Channel) override;
    void ResetAllChannelsVolume() override;
    void ResetAllChannelsVolumeButOne(FString Channel) override;
    void SetAllVolumeLineValueBut(FString Line, FLOAT Volume, INT bRelative, FLOAT Delay) override;
    void SetVolumeLineValue(FString Line, FLOAT Volume, INT bRelative, FLOAT Delay) override;
    FLOAT GetVolumeLineValue(FString Line) override;
    void GetAllVolumeLineValue(TMap<FString, FLOAT>& Volumes) override;
    void SetAllChannelVolumeBut(FString Channel, FLOAT Volume, FLOAT Fade, BYTE FadeType, INT bRelative,
                                FLOAT Delay) override;
    void SetChannelVolume(FString Channel, FLOAT Volume, FLOAT Fade, BYTE FadeType, INT bRelative,
                          FLOAT Delay) override;
    FLOAT GetChannelVolume(FString Channel) override;
    void GetAllChannelVolume(TMap<FString, FLOAT>& Volumes) override;
    void PauseSound(FString Slot) override;
    void ResumeSound(FString Slot) override;
    void PauseSoundActor(AActor* Actor, FString Slot) override;
    void ResumeSoundActor(AActor* Actor, FString Slot) override;
    INT iGetNumChannels() const override;
    BYTE bIsChannelValid(INT Index) const override;
    const FString& rsGetChannelName(INT Index) const override;
    INT iGetNumVolumeLines() const override;
    const FString& rsGetVolumeLineName(INT Index) const override;
    INT iGetIdFromChannelName(const FString& Name) const override;
    void PlayMix(UDelayedMix* Mix);

    // Playing and stopping sounds.
    INT PlayStreamedVoice(AActor* Actor, UObject* Sound, FString Slot, BYTE VoicePrio) override;
    INT PlaySound(AActor* Actor, UObject* Sound, FString Slot, FLOAT Delay, FLOAT Fade, BYTE FadeType,
                  INT bIsStoppable) override;
    INT PlaySoundOnPosition(FVector Position, USound* Sound, FString Slot, FLOAT Fade, BYTE FadeType,
                            FLOAT Delay) override;
    INT PlaySoundOnParticle(FParticleHandle* Particle, USound* Sound, FString Slot, FLOAT Fade,
                            BYTE FadeType) override;
    INT PlaySoundRemote(UObject* Sound, INT Remote) override;
    void StopSoundRemote(INT Handle) override;
    void ParticleEmitterDestroyed(UParticleEmitter* Emitter) override;
    void* AddRandomFX(AActor* Actor, USound* Sound, FLOAT DelayMin, FLOAT DelayMax, FString Slot) override;
    void StopRandomFX(void* RandomFX) override;
    UBOOL IsPlaying(INT Handle, AActor* Actor, FString Slot) override;
    INT StopSoundInstance(AActor* Actor, INT Handle, FLOAT Fade, BYTE FadeType) override;
    void StopSoundActor(AActor* Actor, FString Slot) override;
    void StopAllSoundsButCinematic() override;
    void StopSounds(FString Slot) override;
    void StopSound(USound* Sound, FLOAT Fade, BYTE FadeType) override;
    void FlushFree() override;
    void ActorDied(AActor* Actor) override;
    INT PlaySoundOnDestroyedActor(UDeletedActorParams* Snapshot, USound* Sound, FString Slot, FLOAT Fade,
                                  BYTE FadeType);
    // The first channel of that name, else 0; -1 when there is no channel at all.
    INT iGetChannelFromName(const char* Name) const;

    // The frame.
    void Update(FLOAT DeltaTime) override;
    void SynchroSound() override;
    // The first snapshot of a destroyed actor, or null.
    UDeletedActorParams* SnapshotOf(const AActor* Actor) const;

    // Maps and banks.
    void UnloadMap() override;
    void LoadMap(const FString& MapName, ULevel* Level) override;
    void LoadBankset(FString Name) override;
    void UnloadBankset(FString Name) override;
    BYTE bIsResourceOnDisk(const FString& EventName) const override;

    // Zone ambiences, streamed ambiences, music and checkpoints.
    void GetAllAmbientActors();
    void AddBreakAmbient(AActor* Actor, USound* Sound, FString Channel) override;
    void LaunchAmbient(AActor* ZoneSound, INT bWithGlobal) override;
    void ChangeVolumeAmbient(AZoneSoundInfo* Info, FLOAT Weight);
    void StopAmbient(AActor* ZoneSound) override;
    void RemoveActorAmbient(AActor* Actor);
    void LaunchZik(AActor* ZoneSound) override;
    INT PlayStreamedAmbient(AActor* Actor, USoundSet* Set, INT Behavior) override;
    void PlayMusic(BYTE MusicType, INT Behavior) override;
    void StopMusic() override;
    void RebirthMusic() override;
    void ZIK_Cac_Off() override;
    void PauseMusicChrono() override;
    void ResumeMusicChrono() override;
    void SetLastFightTime(DOUBLE Time, INT bAmbush) override;
    void CacheSoundParametersAtCheckpoint(ALevelInfo* LevelInfo) override;
    void RestoreCachedSoundParametersAtCheckpoint(ALevelInfo* LevelInfo) override;
    // The zone sound info of a zone-sound entry of Level: its own, else the
    // level's default; null for an index outside the level's table.
    static AZoneSoundInfo* ZoneSoundInfoOf(ULevel* Level, INT Index);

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

    // Plays.
    UBOOL PolyphonyAllows(void* Actor, INT ActorLimit, INT Channel, const FString& Slot, USound* Sound,
                          UBOOL bPrune);
    void RecordPlay(void* Request, void* Actor, INT ActorLimit, INT Channel, const FString& Slot, USound* Sound);
    void ApplyBaseVolume(void* Object, FLOAT& ActorSoundVol);
    INT PlayOnActorObject(void* Object, INT ActorLimit, FLOAT* BaseVolume, USound* Sound, INT Channel,
                          const FString& Slot, FLOAT Fade, BYTE FadeType);
    UBOOL IsRequestPlaying(void* Request, AActor* Actor, const FString& Slot, UBOOL bAnyOfActor);
    void StopRequest(AActor* Actor, void* Request, FLOAT Fade, BYTE FadeType);
    void ForgetPendingRecords();
    void FreePlayRecords();
    void KillEveryChannel(const char* Spared);
    void CancelDelayedPlays(AActor* Actor, const char* Slot, USound* Sound);

    // Mixes.
    UBOOL QueueMix(EMix_Type Type, ESlot_Type SlotType, FLOAT Delay, UDelayedMix& Fields);
    void SetChannelTypeVolume(INT Channel, FLOAT Volume, FLOAT Fade, BYTE FadeType, INT bRelative);

    // Maps.
    void CopyStreamedAmbiences();

    // Ambience lists.
    void EmptyAmbientLists();
    // The entry list of an actor's zone-sound index, or INDEX_NONE for the default lists.
    INT AmbientEntryOf(AActor* Actor) const;
    void AddAmbientActor(AActor* Actor, INT Entry);
    void PlayAmbientActor(AActor* Actor);
    void PlayBreakAmbiences(const TArray<UBreakAmbient*>& Records);
    // The entries whose lists sound with an info: its linked infos' entries, or
    // INDEX_NONE alone for the default lists; false for an index outside the table.
    UBOOL AmbientEntriesOf(AZoneSoundInfo* Info, TArray<INT>& Entries) const;

    // The frame's steps.
    void* RequestOfId(INT Id) const;
    void StartQueuedVoice();
    void FireDelayedPlays(DOUBLE Now);
    void DropIdleSnapshots();
    void FireDelayedPositionPlays(DOUBLE Now);
    void FireDelayedMixes(DOUBLE Now);
    void FireRandomEffects(DOUBLE Now);
    UBOOL AnyChannelPlaysOn(void* Object) const;
    void DropIdleObjects();
    void FreeEndedRequests();
    void StartStreamedAmbience();
    void RunZonePass();
    void RunFightTimer(DOUBLE Now);
    TArray<AActor*> FramePendingActors;     // actors with a pending play, this frame
    TArray<BYTE> FrameFired;                // per record of the list being walked
};

// The file name of a path: folders end at "\" only, the extension at the first ".".
FString GetFilenameOnly(FString Path);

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
