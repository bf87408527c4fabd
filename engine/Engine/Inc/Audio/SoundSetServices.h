/*=============================================================================
    SoundSetServices.h: what actors ask of sound sets and sounds.

    The engine's audio subsystem answers through GSoundSetServices. Until
    its sound sets are built, the default (Src/Audio) plays no behaviour
    and gives every sound no length; ListSoundSetEmptySlots names what is
    still a default.
=============================================================================*/
#pragma once

#include "Core.h"

class AActor;
class USound;
class USoundSet;
struct FParticleHandle;

class FSoundSetServices
{
public:
    virtual ~FSoundSetServices() {}

    // Sound sets find a behaviour by its number, then up their father chain; sounds know their length.
    virtual INT PlayBehavior(USoundSet* Set, AActor* Target, INT Ident, FLOAT Fade, BYTE FadeType);
    virtual INT PlayBehaviorOnPosition(USoundSet* Set, FVector Position, INT Ident, FLOAT Fade, BYTE FadeType);
    virtual INT PlayBehaviorOnWiimote(USoundSet* Set, INT Ident, INT Remote);
    virtual INT StopBehavior(USoundSet* Set, INT Ident, FLOAT Fade, BYTE FadeType);
    virtual FLOAT SoundDuration(USound* Sound);
    // A behaviour played on a particle, which the audio follows while it
    // lives; until sound sets follow particles, it plays where the particle is.
    virtual INT PlayBehaviorOnParticle(USoundSet* Set, FParticleHandle* Particle, INT Ident, FLOAT Time, BYTE FadeType);
};

extern FSoundSetServices* GSoundSetServices;

// Appends the audio room's places that are still defaults.
void ListSoundSetEmptySlots(TArray<FString>& Names);
