/*=============================================================================
    SoundSetServices.cpp: what actors ask of sound sets and sounds,
    answered by the sets themselves.
=============================================================================*/
#include "EnginePrivate.h"
#include "SoundSet.h"

INT FSoundSetServices::PlayBehavior(USoundSet* Set, AActor* Target, INT Ident, FLOAT Fade, BYTE FadeType)
{
    return Set->PlayBehavior(Target, Ident, Fade, FadeType);
}

INT FSoundSetServices::PlayBehaviorOnPosition(USoundSet* Set, FVector Position, INT Ident, FLOAT Fade, BYTE FadeType)
{
    return Set->PlayBehaviorOnPosition(Position, Ident, Fade, FadeType);
}

INT FSoundSetServices::PlayBehaviorOnWiimote(USoundSet* Set, INT Ident, INT Remote)
{
    return Set->PlayBehaviorOnWiimote(Ident, Remote);
}

INT FSoundSetServices::StopBehavior(USoundSet* Set, INT Ident, FLOAT Fade, BYTE FadeType)
{
    Set->StopBehavior(Ident, Fade, FadeType);
    return 0;
}

FLOAT FSoundSetServices::SoundDuration(USound* Sound)
{
    return Sound ? Sound->GetDuration() : 0.f;
}

INT FSoundSetServices::PlayBehaviorOnParticle(USoundSet* Set, FParticleHandle* Particle, INT Ident, FLOAT Time,
                                              BYTE FadeType)
{
    return Set->PlayBehaviorOnParticle(Particle, Ident, Time, FadeType);
}

static FSoundSetServices GDefaultSoundSetServices;
FSoundSetServices* GSoundSetServices = &GDefaultSoundSetServices;

// Every answer above is the sets' own: nothing of the audio room is a default any more.
void ListSoundSetEmptySlots(TArray<FString>& Names)
{
}
