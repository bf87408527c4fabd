/*=============================================================================
    SoundSet.h: sound sets and their behaviours.

    A USoundSet holds behaviours by predefined number ("Fire", "Reload", ...)
    and inherits the ones it lacks from its father set. A USoundBehavior is
    an event (one sound on a channel, with delays, ambience and remote
    options), a group of other behaviours with their own delays, a mix (a
    volume change undone after a duration) or a random repeat. Everything
    plays through the audio device in AudioSystem, which the device sets
    while it lives; a behaviour found only up the father chain plays but
    answers -1. Father chains and groups that loop end where they meet a
    set or behaviour already on the way.
=============================================================================*/
#pragma once

#include "Core.h"
#include "Sound.h"
#include "SoundLayouts.h"

class AActor;
class UAudioSubsystem;
struct FParticleHandle;

enum EBehaviorType { EBehavior_Event, EBehavior_Group, EBehavior_Mix, EBehavior_RandomFX, EBehavior_Max };
enum EMix_Type { EMix_VolumeLine, EMix_Channel, EMix_Actor, EMix_Max };
enum ESlot_Type { ESlot_All, ESlot_One, ESlot_AllButOne, ESlot_Max };

// A volume change of lines, channels or an actor, undone after Duration.
struct MixBehavior
{
    EMix_Type      MixType = EMix_VolumeLine;
    ESlot_Type     SlotType = ESlot_All;
    INT            bUseRelativeVol = 0;
    INT            bResetVol = 0;       // back to Sound.ini's level instead of Volume
    FLOAT          PlayFade = 0.f;
    ESoundFadeType PlayFadeType = FADE_LINEAR;
    FLOAT          StopFade = 0.f;
    ESoundFadeType StopFadeType = FADE_LINEAR;
    FLOAT          Duration = 0.f;      // ms; 0 or less: the change stays
    FLOAT          Volume = 0.f;        // dB
    FString        Slot;                // the line or channel
    AActor*        Actor = nullptr;
};

FArchive& operator<<(FArchive& Ar, MixBehavior& M);

enum { SOUND_BEHAVIOR_NAMES = 23 };

class USoundBehavior : public UObject
{
    DECLARE_CLASS(USoundBehavior, UObject, 0x40, Engine)

public:
    INT            SSPNumber;
    INT            m_iIdentValue;       // the predefined number; -1 none
    FString        IdentName;
    EBehaviorType  Type;
    USound*        SoundEvent;
    FString        m_strChannel;
    INT            iChannel;            // the channel number of old packages
    FLOAT          m_fDelayMin;         // ms
    FLOAT          m_fDelayMax;
    INT            m_bNoSpace;          // a listener sound, whatever the actor
    INT            m_bHP;               // on the remotes' speakers
    INT            m_bIsAmbient;
    FLOAT          m_fDelay;            // ms
    INT            m_bIsStoppable;
    INT            m_bRandomDelay;
    void*          m_pRandomFX;         // the device's record of the repeat started; not stored
    TArray<DelayedBehavior> BehaviorGroup;
    MixBehavior   Mix;

    static UAudioSubsystem* AudioSystem;
    static const char* const C_axSoudBehaviorNames[SOUND_BEHAVIOR_NAMES];

    USoundBehavior();
    void Serialize(FArchive& Ar) override;
    void CountMem(FCountMem& Count) override;

    // Request id of an event, 0 for the other kinds, -1 when nothing can play.
    INT Play(AActor* Actor, FLOAT Delay, FLOAT Fade, BYTE FadeType);
    INT PlayOnPosition(FVector Position, FLOAT Fade, BYTE FadeType, FLOAT Delay);
    INT PlayOnParticle(FParticleHandle* Particle, FLOAT Fade, BYTE FadeType);
    INT PlayOnWiimote(INT Remote);
    void StopBehavior(FLOAT Fade, BYTE FadeType);
    void PlayMix(FLOAT Delay);
    // The predefined number of a name (any case); -1 when it has none.
    static INT iGetIdFromName(const FString& Name);

private:
    void SerializeKindFields(FArchive& Ar);
};

class USoundSet : public UObject
{
    DECLARE_CLASS(USoundSet, UObject, 0x40, Engine)

public:
    INT SSPNumber;
    TArray<USoundBehavior*> ArrayBehavior;
    USoundSet* SoundSetFather;

    static UAudioSubsystem* AudioSystem;

    USoundSet() {}
    void Serialize(FArchive& Ar) override;
    void CountMem(FCountMem& Count) override;

    USoundBehavior* GetBehaviorFromPredefinedName(INT Number);
    // What actors, particles and the menus play: a behaviour found by its
    // number, then up the father chain. Virtual so that a set made in code
    // (a tool's, a test's) can answer without behaviours of its own.
    virtual INT PlayBehavior(AActor* Actor, INT Number, FLOAT Fade, BYTE FadeType);
    virtual INT PlayBehaviorOnPosition(FVector Position, INT Number, FLOAT Fade, BYTE FadeType);
    // The audio follows the particle while it lives.
    virtual INT PlayBehaviorOnParticle(FParticleHandle* Particle, INT Number, FLOAT Fade, BYTE FadeType);
    virtual INT PlayBehaviorOnWiimote(INT Number, INT Remote);
    virtual void StopBehavior(INT Number, FLOAT Fade, BYTE FadeType);

private:
    // The behaviour of that number in this set, else up the father chain
    // (bOwn cleared); null when no set on the way has it.
    USoundBehavior* FindBehavior(INT Number, UBOOL& bOwn);
};
