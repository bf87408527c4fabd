/*=============================================================================
    SoundSetServices.cpp: the sound sets' defaults until they are built: no
    behaviour plays, no sound has a length.
=============================================================================*/
#include "EnginePrivate.h"

INT FSoundSetServices::PlayBehavior(USoundSet* Set, AActor* Target, INT Ident, FLOAT Fade,
                                    BYTE FadeType) { return 0; }
INT FSoundSetServices::PlayBehaviorOnPosition(USoundSet* Set, FVector Position, INT Ident, FLOAT Fade, BYTE FadeType)
{
    return 0;
}

INT FSoundSetServices::PlayBehaviorOnWiimote(USoundSet* Set, INT Ident, INT Remote) { return 0; }
INT FSoundSetServices::StopBehavior(USoundSet* Set, INT Ident, FLOAT Fade, BYTE FadeType) { return 0; }
FLOAT FSoundSetServices::SoundDuration(USound* Sound) { return 0.f; }

INT FSoundSetServices::PlayBehaviorOnParticle(USoundSet* Set, FParticleHandle* Particle, INT Ident, FLOAT Time,
                                              BYTE FadeType)
{
    FVector Location, Velocity;
    UParticleEmitter::GetParticleLocationAndVelocity(*Particle, Location, Velocity);
    return PlayBehaviorOnPosition(Set, Location, Ident, Time, FadeType);
}

static FSoundSetServices GDefaultSoundSetServices;
FSoundSetServices* GSoundSetServices = &GDefaultSoundSetServices;

void ListSoundSetEmptySlots(TArray<FString>& Names)
{
    static const char* const Defaults[] = {
        "PlayBehavior", "PlayBehaviorOnPosition", "PlayBehaviorOnWiimote", "StopBehavior", "SoundDuration",
    };
    AppendEmptySlots(Names, "Audio", Defaults);
}
