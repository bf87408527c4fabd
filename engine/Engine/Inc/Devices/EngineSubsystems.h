/*=============================================================================
    EngineSubsystems.h: the abstract bases of the engine's replaceable parts
    that the engine object creates from class names in the ini: the audio
    subsystem, the user-interface subsystem with the HUD objects it hands
    out. The save-game device, concrete itself, is the save room's
    (SaveGame/SaveGameDevice.h).

    The engine reaches the audio engine and the UI engine only through these
    bases; the concrete classes live with their own subsystems. The base answers are the quiet ones: Init fails (0), the
    other operations do nothing, so a missing override is never a crash.
=============================================================================*/
#pragma once

#include "Core.h"
#include "HudSubsystems.h"

class UEngine;
class UViewport;
enum EInputKey : BYTE;
enum EInputAction : INT;
class ALevelInfo;
class ULevel;
class AActor;
class USound;
class USoundSet;
struct FParticleHandle;
class UParticleEmitter;
class USaveGameDevice;

// The engine's sound: the listener follows one viewport; destroying the
// subsystem shuts the audio engine down.
class UAudioSubsystem : public USubsystem
{
    DECLARE_ABSTRACT_CLASS(UAudioSubsystem, USubsystem, ClassFlags_Transient | ClassFlags_Config, Engine)
    UAudioSubsystem() {}

    // Non-zero when the audio engine came up.
    virtual UBOOL Init() { return 0; }
    virtual void SetViewport(UViewport* InViewport) {}
    virtual UViewport* GetViewport() { return nullptr; }
    virtual void Update(FLOAT DeltaTime) {}
    // "All" stops every sound.
    virtual void StopSounds(FString Slot) {}
    // Of a kind of sound; the console's screens pause and resume "All".
    virtual void PauseSound(FString Kind) {}
    virtual void ResumeSound(FString Kind) {}
    virtual void CacheSoundParametersAtCheckpoint(ALevelInfo* LevelInfo) {}
    virtual void RestoreCachedSoundParametersAtCheckpoint(ALevelInfo* LevelInfo) {}
    virtual void EnableSoundLog(INT bEnable) {}
    // Split screen: one microphone per viewport.
    virtual void ResetMicros() {}
    virtual void SetViewport(UViewport* InViewport, INT Index) {}
    virtual void SetViewportNb(INT Count) {}
    // The banks and ambience of a map.
    virtual void LoadMap(const FString& MapName, ULevel* Level) {}
    virtual void UnloadMap() {}
    virtual void StopAllSoundsButCinematic() {}
    virtual void ResetAllChannelsVolume() {}
    virtual void SetStreamBufferSize(INT Size) {}
    // Takes the language of the program's settings.
    virtual void SetLocLanguage() {}
    // Nothing to clean: no device needs it.
    virtual void CleanUp() {}
    virtual void LaunchAmbient(AActor* ZoneSound, INT bFade) {}
    virtual void LaunchZik(AActor* ZoneSound) {}
    // One update of the microphones and the sound engine.
    virtual void SynchroSound() {}
    // Told when an actor is destroyed: its sounds lose their emitter.
    virtual void ActorDied(AActor* Actor) {}

    // What script asks through the actor natives; handles are ints (0: none).
    virtual INT PlaySound(AActor* Actor, UObject* Sound, FString Slot, FLOAT Delay, FLOAT Fade, BYTE FadeType,
                          INT bIsStoppable) { return 0; }
    virtual INT PlayStreamedVoice(AActor* Actor, UObject* Sound, FString Slot, BYTE VoicePrio) { return 0; }
    virtual INT PlaySoundRemote(UObject* Sound, INT Remote) { return 0; }
    virtual void StopSoundRemote(INT Handle) {}
    virtual UBOOL IsPlaying(INT Handle, AActor* Actor, FString Slot) { return 0; }
    virtual void PauseSoundActor(AActor* Actor, FString Slot) {}
    virtual void ResumeSoundActor(AActor* Actor, FString Slot) {}
    virtual void StopSoundActor(AActor* Actor, FString Which) {}
    virtual INT StopSoundInstance(AActor* Actor, INT Handle, FLOAT Fade, BYTE FadeType) { return 0; }
    virtual void ChangeActorSoundVolume(AActor* Actor, FLOAT Volume, FString Slot, FLOAT Fade, BYTE FadeType,
                                        FLOAT Delay) {}
    virtual void SetVolumeLineValue(FString Line, FLOAT Volume, INT bRelative, FLOAT Delay) {}
    virtual void SetAllVolumeLineValueBut(FString Line, FLOAT Volume, INT bRelative, FLOAT Delay) {}
    virtual FLOAT GetVolumeLineValue(FString Line) { return 0.f; }
    virtual void SetChannelVolume(FString Channel, FLOAT Volume, FLOAT Fade, BYTE FadeType, INT bRelative,
                                  FLOAT Delay) {}
    virtual void SetAllChannelVolumeBut(FString Channel, FLOAT Volume, FLOAT Fade, BYTE FadeType, INT bRelative,
                                        FLOAT Delay) {}
    virtual FLOAT GetChannelVolume(FString Channel) { return 0.f; }
    virtual void AddActorSwitch(AActor* Actor, INT SwitchType, INT SwitchParam) {}
    virtual void LoadBankset(FString Name) {}
    virtual void UnloadBankset(FString Name) {}
    virtual void PlayMusic(BYTE MusicType, INT MusicIndex) {}
    virtual void StopMusic() {}
    // A streamed ambience of a sound set; 0 when nothing plays.
    virtual INT PlayStreamedAmbient(AActor* Actor, USoundSet* Set, INT SoundIndex) { return 0; }
    virtual void RebirthMusic() {}
    virtual void PauseMusicChrono() {}
    virtual void ResumeMusicChrono() {}
    virtual void ZIK_Cac_Off() {}
    virtual void SetLastFightTime(DOUBLE Time, INT bIsAmbush) {}
    virtual void StopAmbient(AActor* ZoneSound) {}

    // Plays without an actor of their own, random repeats and stops by sound.
    virtual INT PlaySoundOnPosition(FVector Position, USound* Sound, FString Slot, FLOAT Fade, BYTE FadeType,
                                    FLOAT Delay) { return 0; }
    virtual INT PlaySoundOnParticle(FParticleHandle* Particle, USound* Sound, FString Slot, FLOAT Fade,
                                    BYTE FadeType) { return 0; }
    // The emitter is going: sounds on its particles stop and no longer ask it where they are.
    virtual void ParticleEmitterDestroyed(UParticleEmitter* Emitter) {}
    virtual void* AddRandomFX(AActor* Actor, USound* Sound, FLOAT DelayMin, FLOAT DelayMax, FString Slot)
    {
        return nullptr;
    }
    virtual void StopRandomFX(void* RandomFX) {}
    // A sound of a zone's breakable ambience, registered as it plays.
    virtual void AddBreakAmbient(AActor* Actor, USound* Sound, FString Channel) {}
    virtual void StopSound(USound* Sound, FLOAT Fade, BYTE FadeType) {}
    // Called while a load waits, so a device may free what it no longer needs.
    virtual void FlushFree() {}

    // Volumes of actors, lines and channels: queries and resets to their
    // Sound.ini values.
    virtual FLOAT GetActorSoundVolume(AActor* Actor, FString Slot) { return 0.f; }
    virtual void GetActorAllSoundVolume(AActor* Actor, TMap<FString, FLOAT>& Volumes) {}
    virtual void ResetVolumeLine(FString Line) {}
    virtual void ResetAllVolumeLines() {}
    virtual void ResetAllVolumeLinesButOne(FString Line) {}
    virtual void ResetChannelVolume(FString Channel) {}
    virtual void ResetAllChannelsVolumeButOne(FString Channel) {}
    virtual void GetAllVolumeLineValue(TMap<FString, FLOAT>& Volumes) {}
    virtual void GetAllChannelVolume(TMap<FString, FLOAT>& Volumes) {}
    virtual INT iGetNumChannels() const { return 0; }
    virtual BYTE bIsChannelValid(INT Index) const { return 0; }
    virtual const FString& rsGetChannelName(INT Index) const;
    virtual INT iGetNumVolumeLines() const { return 0; }
    virtual const FString& rsGetVolumeLineName(INT Index) const;
    virtual INT iGetIdFromChannelName(const FString& Name) const { return -1; }
    // Whether the audio project names an event so.
    virtual BYTE bIsResourceOnDisk(const FString& EventName) const { return 0; }

    // The length of a sound in seconds; below 0 when its resource has none.
    virtual FLOAT GetDuration(USound* Sound) { return 0.f; }
    // Always 0: no device measures a sound's play position.
    virtual FLOAT GetPosition(AActor* Actor, INT Index) { return 0.f; }
    virtual void SetReverbEffect(BYTE Type) {}
    virtual void HandleSoundNotify(AActor* Actor, USound* Sound, BYTE A, BYTE B, FLOAT F) {}
    virtual void* GetEffectImageDesc() { return nullptr; }
    virtual void RemoveActorSwitches(AActor* Actor) {}
    // The four distances of a roll-off preset of Sound.ini; -1 for no such preset.
    virtual FLOAT GetRolloffSaturDist(INT Preset) { return -1.f; }
    virtual FLOAT GetRolloffBackgroundDist(INT Preset) { return -1.f; }
    virtual FLOAT GetRolloffTransitLinearDist(INT Preset) { return -1.f; }
    virtual FLOAT GetRolloffInaudibleDist(INT Preset) { return -1.f; }

    // The sound log switches, a bit mask read from Sound.ini.
    INT m_LogSounds;
};

// The split-screen scoreboard of one viewport, as the user interface
// implements it and the multiplayer HUD actor's natives drive it. Which
// player goes on which line is the game script's to decide.
class UHUDScoreboardSubsystem
{
public:
    virtual ~UHUDScoreboardSubsystem() {}
    virtual void ShowMultiScoreboard() = 0;
    virtual void HideMultiScoreboard() = 0;
    // Blanks the lines of the players who are not there.
    virtual void HideUnusedLines() = 0;
    virtual void UpdateMultiScoreboardLine(int Line, int Player, FString& PlayerName, int Score, int Kills, int Deaths,
                                           int Team) = 0;
    // The final scoreboard at the end of a game.
    virtual void StartMultiStatisticsBeforeQuitPage() = 0;
};

// The menus and the HUD. It sees every input event but cannot stop one.
// The operations keep their slot order; the base answers are the quiet ones.
class UUserInterfaceSubsystem : public USubsystem
{
    DECLARE_ABSTRACT_CLASS(UUserInterfaceSubsystem, USubsystem, ClassFlags_Transient | ClassFlags_Config, Engine)
    UUserInterfaceSubsystem() {}

    // Non-zero when the UI engine came up.
    virtual UBOOL Init() { return 0; }
    // Loads the menu and HUD set for a map.
    virtual void Load(const FString& MapName, const FString& Options) {}
    // Draws the pages of one viewport; 0 when the UI is not shown.
    virtual UBOOL Draw(UViewport* Viewport) { return 0; }
    // Sees every input event; its answer never stops the engine's chain.
    virtual UBOOL ProcessInput(UViewport* Viewport, EInputKey Key, EInputAction Action, FLOAT Delta, FVector Position) { return 0; }
    virtual void SetUGameEngine(UEngine* InEngine) {}
    // The HUD, tutorial and scoreboard objects of a viewport (0 to 3), or null.
    virtual UHUDInterfaceSubsystem* GetHUD(INT ViewportIndex) { return nullptr; }
    virtual UHUDTutorialSubsystem* GetTutorial() { return nullptr; }
    virtual void Unload(bool bFull) {}
    // The game-over page, with the failed objective's text key when bText.
    virtual void StartQuitPage(bool bText, FString* Text) {}
    // Message boxes: 1 flash memory corrupted, 2 checkpoint file corrupted,
    // 3 free blocks required (Extra: their number), 4 free entries required,
    // 5 save failed.
    virtual void StartDialogBox(INT Type, INT ExtraParam) {}
    // Applies each viewport's menu options to the game.
    virtual void UpdateOptionsFromMenu() {}
    virtual UHUDScoreboardSubsystem* GetScoreboard(INT ViewportIndex) { return nullptr; }
    // Counts a won round for a team in the statistics.
    virtual void SetTeamVictory(INT Team) {}
    // The checkpoint notice on the HUD of a viewport, when it has one.
    virtual void DisplayCheckPoint(INT Viewport) {}
    // A client travel to Map could not load it; the player stays where it was.
    virtual void TravelFailed(const FString& Map) {}
};
