// RecordingSoundSet.cpp: the recording sound set's class and its answers.
#include "RecordingSoundSet.h"

// Logs the behaviour numbers asked for; plays on actors answer request numbers derived from the
// length of Played, while plays on particles answer 1.
IMPLEMENT_CLASS(URecordingSoundSet)

INT URecordingSoundSet::PlayBehavior(AActor* Actor, INT Number, FLOAT Fade, BYTE FadeType)
{
    Played.push_back(Number);
    return FirstRequest + (INT)Played.size() - 1;
}

INT URecordingSoundSet::PlayBehaviorOnParticle(FParticleHandle* Particle, INT Number, FLOAT Fade, BYTE FadeType)
{
    OnParticles.push_back({ Number, Particle->ParticleIndex });
    return 1;
}
