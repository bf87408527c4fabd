/*=============================================================================
    ActorNativesSound.cpp: sound, music, remote-speaker and lip-sync natives.
    Each copies its slot, checks its guard and forwards to the audio
    subsystem or the sound set: A, the subsystem exists; B, A and its
    current viewport has a player controller. A failed guard is silent and
    writes no result.
=============================================================================*/
#include "LevelPrivate.h"
#include "SoundSet.h"
#include "Level.h"
#include "SoundClasses.h"
#include "EngineSubsystems.h"
#include "Player.h"
#include "UnEngine.h"
#include "Viewport.h"

// Carries script calls to the audio subsystem, which is found anew on each call through the
// actor's level and engine. A native reads its arguments in the script's order and closes them
// with P_FINISH before it tests anything, so a refused request still leaves the script stream at
// the right place. AudioOf and AudioWithListener supply the two levels of check, and small macros
// stamp out natives that differ just in the call they make. The AZikManager natives also keep
// state between calls: bCorpsACorps, bIsFight and bAlreadyFightInZIS decide whether a shot starts
// a fight theme.
#define P_GET_FLOAT_OPTX(Var, Default) P_GET_VALUE(FLOAT, Var, Default)

namespace
{

// Tests the level and the engine in turn, but not Actor itself, which must not be null.
// Engine->Audio can be null and is returned as it is, so callers test the result.
UAudioSubsystem* AudioOf(AActor* Actor)
{
    return Actor->XLevel && Actor->XLevel->Engine ? Actor->XLevel->Engine->Audio : nullptr;
}

// Gives back the subsystem rather than a flag, so one null test in the caller covers a missing
// subsystem, viewport or player controller.
UAudioSubsystem* AudioWithListener(AActor* Actor)
{
    UAudioSubsystem* const Audio = AudioOf(Actor);
    UViewport* const Viewport = Audio ? Audio->GetViewport() : nullptr;
    return Viewport && ((UPlayer*)Viewport)->Actor ? Audio : nullptr;
}

// A script that leaves the target as None means the calling actor.
AActor* TargetOf(AActor* Self, AActor* Given)
{
    return Given ? Given : Self;
}

// A behaviour of a sound set played on an actor (Self unless one is given).
void PlayBehaviorOf(AActor* Self, USoundSet* Set, INT Behavior, AActor* Given, void* const Result)
{
    // The subsystem serves here just as a gate: the sound set starts the sound, and the INT it
    // returns becomes the script's result.
    if (AudioWithListener(Self) && Set)
        *(INT*)Result = Set->PlayBehavior(TargetOf(Self, Given), Behavior, 0.f, FADE_LINEAR);
}

// Takes no target actor, since the sound goes to a remote channel. Channel is passed on as the
// script gave it.
void PlayBehaviorOnRemote(AActor* Self, USoundSet* Set, INT Behavior, INT Channel, void* const Result)
{
    if (AudioWithListener(Self) && Set)
        *(INT*)Result = Set->PlayBehaviorOnWiimote(Behavior, Channel);
}

} // namespace

void AActor::execPlaySound(FFrame& Stack, void* const Result)
{
    // The P_GET lines must follow the order of the script declaration, because each takes the next
    // argument from the stream.
    P_GET_OBJECT(USound, Sound);
    // An omitted slot becomes "SFX" here, while the pause, resume and stop natives fall back to
    // "All".
    P_GET_STR_OPTX(Slot, "SFX");
    P_GET_FLOAT_OPTX(Fade, 0.f);
    P_GET_BYTE(FadeType);
    // Has to run before any exit from the function; otherwise the interpreter would go on from the
    // middle of this call's arguments.
    P_FINISH;
    // A None sound is folded into a null Audio, so the single test below covers both.
    UAudioSubsystem* const Audio = Sound ? AudioWithListener(this) : nullptr;
    // The cast through void* hands over the address unchanged, which relies on the UObject part
    // lying at the start of USound.
    if (Audio)
        *(INT*)Result = Audio->PlaySound(this, (UObject*)(void*)Sound, Slot, 0.f, Fade, FadeType, 1);
}

// Unlike execPlaySound, the slot is required, and a priority byte takes the place of the fade
// arguments.
void AActor::execPlayStreamedVoice(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(USound, Sound);
    P_GET_STR(Slot);
    P_GET_BYTE(VoicePrio);
    P_FINISH;
    UAudioSubsystem* const Audio = Sound ? AudioWithListener(this) : nullptr;
    if (Audio)
        *(INT*)Result = Audio->PlayStreamedVoice(this, (UObject*)(void*)Sound, Slot, VoicePrio);
}

void AActor::execSoundIsPlaying(FFrame& Stack, void* const Result)
{
    P_GET_INT(SoundInstanceId);
    P_GET_STR(Slot);
    P_FINISH;
    // A query needs no listener. The answer is written as a DWORD because a script bool fills 32
    // bits.
    if (UAudioSubsystem* const Audio = AudioOf(this))
        *(DWORD*)Result = Audio->IsPlaying(SoundInstanceId, this, Slot);
}

// Call is pasted in whole, so it can name Slot and this, which exist just inside the expanded
// function. A new entry also needs its exec method declared in AActor.
#define SLOT_NATIVE(Native, Call)                                       \
    void AActor::exec##Native(FFrame& Stack, void* const Result)        \
    {                                                                   \
        P_GET_STR_OPTX(Slot, "All");                                    \
        P_FINISH;                                                       \
        if (UAudioSubsystem* const Audio = AudioOf(this))               \
            Audio->Call;                                                \
    }
// SoundPause, SoundResume and SoundStop hand over this actor; the three All forms pass the slot
// alone and so are not tied to the caller.
SLOT_NATIVE(SoundPause, PauseSoundActor(this, Slot))
SLOT_NATIVE(SoundResume, ResumeSoundActor(this, Slot))
SLOT_NATIVE(SoundPauseAll, PauseSound(Slot))
SLOT_NATIVE(SoundResumeAll, ResumeSound(Slot))
SLOT_NATIVE(SoundStop, StopSoundActor(this, Slot))
SLOT_NATIVE(SoundStopAll, StopSounds(Slot))
#undef SLOT_NATIVE

void AActor::execSoundStopInstance(FFrame& Stack, void* const Result)
{
    P_GET_INT(SndHandle);
    P_FINISH;
    // A negative handle is dropped before the subsystem is looked up: -1 does nothing, while 0
    // counts as a real handle and is forwarded.
    UAudioSubsystem* const Audio = SndHandle >= 0 ? AudioOf(this) : nullptr;
    if (Audio)
        Audio->StopSoundInstance(this, SndHandle, 0.f, FADE_LINEAR);
}

void AActor::execSoundChangeVolume(FFrame& Stack, void* const Result)
{
    P_GET_FLOAT(fVolume);
    P_GET_STR_OPTX(Slot, "All");
    P_FINISH;
    // The volume goes on unclamped and applies to this actor's sounds in the slot. The other
    // numbers are fixed here, so script cannot ask for a fade.
    if (UAudioSubsystem* const Audio = AudioOf(this))
        Audio->ChangeActorSoundVolume(this, fVolume, Slot, 0.f, FADE_LINEAR, 0.f);
}

// Setting a line or channel volume and setting all but one take the same arguments.
#define VOLUME_LINE_NATIVE(Native, Call)                                \
    void AActor::exec##Native(FFrame& Stack, void* const Result)        \
    {                                                                   \
        P_GET_STR(Slot);                                                \
        P_GET_FLOAT(fVolume);                                           \
        P_GET_UBOOL(bRelativeVol);                                      \
        P_FINISH;                                                       \
        if (UAudioSubsystem* const Audio = AudioOf(this))               \
            Audio->Call(Slot, fVolume, bRelativeVol, 0.f);              \
    }
// Script supplies slot, volume and the relative flag in that order; the closing 0.f of the call is
// fixed by the macro.
VOLUME_LINE_NATIVE(SoundSetVolumeLine, SetVolumeLineValue)
VOLUME_LINE_NATIVE(SoundSetAllVolumeLineBut, SetAllVolumeLineValueBut)
#undef VOLUME_LINE_NATIVE

#define CHANNEL_VOLUME_NATIVE(Native, Call)                             \
    void AActor::exec##Native(FFrame& Stack, void* const Result)        \
    {                                                                   \
        P_GET_STR(Slot);                                                \
        P_GET_FLOAT(fVolume);                                           \
        P_GET_FLOAT_OPTX(Fade, 0.f);                                    \
        P_GET_BYTE(FadeType);                                           \
        P_GET_UBOOL(bRelativeVol);                                      \
        P_FINISH;                                                       \
        if (UAudioSubsystem* const Audio = AudioOf(this))               \
            Audio->Call(Slot, fVolume, Fade, FadeType, bRelativeVol, 0.f);\
    }
CHANNEL_VOLUME_NATIVE(SoundSetChannelVolume, SetChannelVolume)
CHANNEL_VOLUME_NATIVE(SoundSetAllChannelVolumeBut, SetAllChannelVolumeBut)
#undef CHANNEL_VOLUME_NATIVE

#define GET_VOLUME_NATIVE(Native, Call)                                 \
    void AActor::exec##Native(FFrame& Stack, void* const Result)        \
    {                                                                   \
        P_GET_STR(Slot);                                                \
        P_FINISH;                                                       \
        if (UAudioSubsystem* const Audio = AudioOf(this))               \
            *(FLOAT*)Result = Audio->Call(Slot);                        \
    }
GET_VOLUME_NATIVE(SoundGetVolumeLine, GetVolumeLineValue)
GET_VOLUME_NATIVE(SoundGetChannelVolume, GetChannelVolume)
#undef GET_VOLUME_NATIVE

void AActor::execSetSoundSwitch(FFrame& Stack, void* const Result)
{
    P_GET_BYTE(iSwitchType);
    P_GET_BYTE(iSwitchParam);
    P_FINISH;
    // Needs the listener as well, unlike the volume natives, so a switch set while the viewport
    // has no player controller is dropped and not stored for later.
    if (UAudioSubsystem* const Audio = AudioWithListener(this))
        Audio->AddActorSwitch(this, iSwitchType, iSwitchParam);
}

// Asks for the subsystem alone, so script can load or unload a bank before the viewport has a
// player controller.
#define BANKSET_NATIVE(Native, Call)                                    \
    void AActor::exec##Native(FFrame& Stack, void* const Result)        \
    {                                                                   \
        P_GET_STR(SoundSetName);                                        \
        P_FINISH;                                                       \
        if (UAudioSubsystem* const Audio = AudioOf(this))               \
            Audio->Call(SoundSetName);                                  \
    }
BANKSET_NATIVE(SoundLoadBankset, LoadBankset)
BANKSET_NATIVE(SoundUnloadBankset, UnloadBankset)
#undef BANKSET_NATIVE

void AActor::execGetSoundDuration(FFrame& Stack, void* const Result)
{
    // The sound itself is asked, so this works without an audio subsystem. A result is written in
    // both cases: None gives 0.
    P_GET_OBJECT(USound, Sound);
    P_FINISH;
    *(FLOAT*)Result = Sound ? Sound->GetDuration() : 0.f;
}

void AActor::execPlayMusic(FFrame& Stack, void* const Result)
{
    P_GET_BYTE(MusicType);
    P_GET_INT(MusicIndex);
    P_FINISH;
    // No listener is required, and neither the type nor the index is range-checked before it is
    // passed on.
    if (UAudioSubsystem* const Audio = AudioOf(this))
        Audio->PlayMusic(MusicType, MusicIndex);
}

// Native names both the exec method and the subsystem method it calls, so the two must keep the
// same name.
#define MUSIC_NATIVE(Native)                                            \
    void AActor::exec##Native(FFrame& Stack, void* const Result)        \
    {                                                                   \
        P_FINISH;                                                       \
        if (UAudioSubsystem* const Audio = AudioOf(this))               \
            Audio->Native();                                            \
    }
MUSIC_NATIVE(RebirthMusic)
MUSIC_NATIVE(PauseMusicChrono)
MUSIC_NATIVE(ResumeMusicChrono)
#undef MUSIC_NATIVE

/*-----------------------------------------------------------------------------
    Sound sets and the remote's speaker.
-----------------------------------------------------------------------------*/

void AActor::execPlaySoundIndex(FFrame& Stack, void* const Result)
{
    P_GET_INT(BehaviorIndex);
    P_GET_OBJECT(AActor, poActor);
    P_FINISH;
    // poActor changes just the actor the behaviour plays on. The set still comes from this actor:
    // A calling with poActor B plays A's SoundSet on B.
    PlayBehaviorOf(this, SoundSet, BehaviorIndex, poActor, Result);
}

void AActor::execPlaySoundB(FFrame& Stack, void* const Result)
{
    P_GET_BYTE(BehaviorNameEnum);
    P_GET_OBJECT(AActor, poActor);
    P_FINISH;
    // Same path as execPlaySoundIndex, but the index arrives as a byte, so it can reach behaviours
    // 0 to 255.
    PlayBehaviorOf(this, SoundSet, BehaviorNameEnum, poActor, Result);
}

void AActor::execPlaySoundIndexFromSoundSet(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(USoundSet, poSoundSet);
    P_GET_INT(BehaviorIndex);
    P_GET_OBJECT(AActor, poActor);
    P_FINISH;
    // A None set plays nothing; there is no fallback to the actor's own SoundSet.
    PlayBehaviorOf(this, poSoundSet, BehaviorIndex, poActor, Result);
}

void AActor::execPlaySoundOnPosition(FFrame& Stack, void* const Result)
{
    P_GET_STRUCT(FVector, SoundPosition);
    P_GET_OBJECT(USoundSet, poSoundSet);
    P_GET_INT(BehaviorIndex);
    P_FINISH;
    // Plays at a point in the world with no actor attached. This actor still matters, as the
    // listener check goes through its level.
    if (AudioWithListener(this) && poSoundSet)
        *(INT*)Result = poSoundSet->PlayBehaviorOnPosition(SoundPosition, BehaviorIndex, 0.f, FADE_LINEAR);
}

void AActor::execStopSoundB(FFrame& Stack, void* const Result)
{
    P_GET_BYTE(InBehaviorName);
    P_GET_FLOAT_OPTX(Fade, 0.f);
    P_GET_BYTE(FadeType);
    P_FINISH;
    // Stopping passes the same listener check as playing. Just the actor's own SoundSet is asked,
    // by behaviour and not by instance handle.
    if (AudioWithListener(this) && SoundSet)
        SoundSet->StopBehavior(InBehaviorName, Fade, FadeType);
}

void AActor::execPlaySoundOnWiimote(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(USound, Sound);
    P_GET_INT(Channel);
    P_FINISH;
    UAudioSubsystem* const Audio = Sound ? AudioWithListener(this) : nullptr;
    // The returned INT is the handle that script later gives to execStopSoundOnWiimote.
    if (Audio)
        *(INT*)Result = Audio->PlaySoundRemote((UObject*)(void*)Sound, Channel);
}

void AActor::execStopSoundOnWiimote(FFrame& Stack, void* const Result)
{
    P_GET_INT(Handle);
    P_FINISH;
    // The handle goes on as given, with no test for negative values here.
    if (UAudioSubsystem* const Audio = AudioWithListener(this))
        Audio->StopSoundRemote(Handle);
}

void AActor::execPlaySoundIndexOnWiimote(FFrame& Stack, void* const Result)
{
    P_GET_INT(BehaviorIndex);
    P_GET_INT(Channel);
    P_FINISH;
    // Uses the actor's own set; the FromSoundSet form below takes the set from script instead.
    PlayBehaviorOnRemote(this, SoundSet, BehaviorIndex, Channel, Result);
}

void AActor::execPlaySoundIndexFromSoundSetOnWiimote(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(USoundSet, poSoundSet);
    P_GET_INT(BehaviorIndex);
    P_GET_INT(Channel);
    P_FINISH;
    PlayBehaviorOnRemote(this, poSoundSet, BehaviorIndex, Channel, Result);
}

/*-----------------------------------------------------------------------------
    Lip sync and the voice placeholder.
-----------------------------------------------------------------------------*/

void AActor::execStartLipSync(FFrame& Stack, void* const Result)
{
    // Needed even without arguments, because the end marker of the argument list is still in the
    // stream.
    P_FINISH;
    StartLipSync();
}

void AActor::execStopLipSync(FFrame& Stack, void* const Result)
{
    P_FINISH;
    StopLipSync();
}

void AActor::execSetMood(FFrame& Stack, void* const Result)
{
    P_GET_BYTE(MoodType);
    P_GET_NAME(AnimSequence);
    P_FINISH;
    // Goes to the actor's lip sync and not to the audio subsystem. The byte becomes the enum by a
    // plain cast, so no value is rejected here.
    SetLipSyncMood((ELipSync_Mood)MoodType, AnimSequence);
}

void AActor::execAddOneVoice(FFrame& Stack, void* const Result)
{
    P_FINISH;
}

/*-----------------------------------------------------------------------------
    The player controller's sounds and the music manager.
-----------------------------------------------------------------------------*/

void APlayerController::execClientHearSound(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(AActor, Actor);
    P_GET_STR(Slot);
    P_GET_OBJECT(USound, Sound);
    // This and the next two arguments are read to keep the stream in step, although the PlaySound
    // call below takes none of them.
    P_GET_STRUCT(FVector, SoundLocation);
    P_GET_STRUCT(FVector, Parameters);
    P_GET_UBOOL(Attenuate);
    P_FINISH;
    UAudioSubsystem* const Audio = AudioOf(this);
    UBOOL bLocal = 0;
    // Player is found by name through the class's properties and read at its offset. A viewport
    // there means the controller belongs to a player on this machine; a network connection, or a
    // class without the property, leaves bLocal at 0.
    if (UObjectProperty* const Player = FindField<UObjectProperty>(GetClass(), "Player"))
        bLocal = Cast<UViewport>(*(UObject**)((BYTE*)this + Player->Offset)) != nullptr;
    if (!bLocal || !Audio || !Sound)
        return;
    // The sound of an actor being destroyed is still heard, but starts without a source so that
    // nothing holds on to the dying actor.
    if (Actor && Actor->bDeleteMe)
        Actor = nullptr;
    Audio->PlaySound(Actor, (UObject*)(void*)Sound, Slot, 0.f, 0.f, FADE_LINEAR, 1);
}

void APlayerController::execStartAmbientSounds(FFrame& Stack, void* const Result)
{
    P_FINISH;
}

void APlayerController::execStopAmbientSounds(FFrame& Stack, void* const Result)
{
    P_FINISH;
    UAudioSubsystem* const Audio = AudioOf(this);
    FLevelModelChecks* const Model = XLevel ? XLevel->ModelChecks : nullptr;
    // The zone number is checked before ZoneSoundIndex uses it.
    if (!Audio || !Model || Region.ZoneNumber >= Model->NumZones())
        return;
    const INT Index = Model->ZoneSoundIndex(Region.ZoneNumber);
    // An index outside the table ends the call here, with no fallback, so -1 stops nothing.
    if (Index < 0 || Index >= XLevel->ZonesSoundTable.Num())
        return;
    AActor* ZoneSound = XLevel->ZonesSoundTable(Index).ZoneSoundActor;
    // A valid entry with no actor falls back to the level's own zone sound info.
    if (!ZoneSound)
        ZoneSound = XLevel->GetZoneSoundInfo();
    Audio->StopAmbient(ZoneSound);
}

void AZikManager::execSND_NPC_Shoot(FFrame& Stack, void* const Result)
{
    P_GET_UBOOL(bIsAmbush);
    P_FINISH;
    UAudioSubsystem* const Audio = AudioOf(this);
    // While execZIK_Cac_On holds bCorpsACorps, a shot changes neither the theme nor the last fight
    // time.
    if (!Audio || bCorpsACorps)
        return;
    const DOUBLE Now = appSeconds();
    // Just the shot that opens a fight starts a theme; later shots skip to the time update below.
    if (!bIsFight)
    {
        if (SoundSet)
        {
            INT Theme = SND_Fight_Theme;
            if (!bAlreadyFightInZIS)
            {
                // -2 means there is no separate first theme. With a fight theme of 5, a first
                // theme of 7 plays 7 once and 5 in later fights, while -2 plays 5 from the start.
                Theme = SND_FirstFight_Theme == -2 ? SND_Fight_Theme : SND_FirstFight_Theme;
                bAlreadyFightInZIS = 1;
            }
            SoundSet->PlayBehavior(this, Theme, 0.f, FADE_LINEAR);
        }
        // Set even without a SoundSet, so the fight counts as begun although no theme was played.
        bIsFight = 1;
    }
    // Runs for the opening shot and for each later one, so the recorded time follows the latest
    // shot.
    Audio->SetLastFightTime(Now, bIsAmbush);
}

void AZikManager::execZIK_Cac_On(FFrame& Stack, void* const Result)
{
    P_GET_INT(FightMusicIndex);
    P_FINISH;
    // Set whether or not there is a CaCSoundset, so shots are held off even when no music starts.
    bCorpsACorps = 1;
    if (CaCSoundset)
        CaCSoundset->PlayBehavior(this, FightMusicIndex, 0.f, FADE_LINEAR);
}

void AZikManager::execZIK_Cac_Off(FFrame& Stack, void* const Result)
{
    P_FINISH;
    // Cleared even without a subsystem. bIsFight is left alone, so if a fight was already open the
    // next shot refreshes its time and does not restart the theme.
    bCorpsACorps = 0;
    if (UAudioSubsystem* const Audio = AudioOf(this))
        Audio->ZIK_Cac_Off();
}
