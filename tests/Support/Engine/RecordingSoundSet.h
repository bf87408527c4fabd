/*=============================================================================
    RecordingSoundSet.h: a sound set that plays nothing and records which
    behaviours were asked of it, for the tests of what plays a sound
    (actors' natives, particles, the menus).

    Each play answers a request number: FirstRequest for the first, then
    one more for each play after it.
=============================================================================*/
#pragma once

#include <utility>
#include <vector>

#include "Engine.h"

class URecordingSoundSet : public USoundSet
{
    DECLARE_CLASS(URecordingSoundSet, USoundSet, ClassFlags_Transient, Engine)
    URecordingSoundSet() {}

    INT PlayBehavior(AActor* Actor, INT Number, FLOAT Fade, BYTE FadeType) override;
    INT PlayBehaviorOnParticle(FParticleHandle* Particle, INT Number, FLOAT Fade, BYTE FadeType) override;
    void StopBehavior(INT Number, FLOAT Fade, BYTE FadeType) override { Stopped.push_back(Number); }

    INT FirstRequest = 1;
    std::vector<INT> Played;                        // the behaviours played, on actors or none
    std::vector<std::pair<INT, INT>> OnParticles;   // (behaviour, particle slot)
    std::vector<INT> Stopped;
};
