// The particle tests' world: a level with an emitter actor, emitters made
// with plain settings (white, opaque, long-lived, nothing moving), and a
// seeded random generator so that counts and positions are exact.
#pragma once

#include "../Level/LevelTestSupport.h"
#include "NativeCalls.h"

class ParticleWorld : public LevelWorld, public FNativeCalls
{
protected:
    void SetUp() override
    {
        LevelWorld::SetUp();
        MakeDriver(AEmitter::StaticClass());
        appRandInit(7);
        Info->DetailMode = 2;
        Actor = Spawn<AEmitter>(FVector(0.f, 0.f, 0.f));
    }

    // A sprite emitter of N slots in Actor's list, not initialised yet.
    USpriteEmitter* AddEmitter(INT N, AEmitter* Owner = nullptr)
    {
        Owner = Owner ? Owner : Actor;
        USpriteEmitter* const E = NewObject<USpriteEmitter>();
        const FRange One(1.f, 1.f);
        E->ColorMultiplierRange = FRangeVector(One, One, One);
        E->DampingFactorRange = FRangeVector(One, One, One);
        E->Opacity = 1.f;
        // Indices of other emitters: none.
        E->SpawnFromOtherEmitter = E->AddLocationFromOtherEmitter = E->AddVelocityFromOtherEmitter = -1;
        E->LifetimeRange = FRange(10.f, 10.f);
        E->MaxParticles = N;
        Owner->Emitters.AddItem(E);
        return E;
    }

    // An emitter initialised and owned by Actor, ready for direct updates.
    USpriteEmitter* ReadyEmitter(INT N, const std::function<void(USpriteEmitter*)>& Settings = nullptr)
    {
        USpriteEmitter* const E = AddEmitter(N);
        if (Settings)
            Settings(E);
        E->Initialize(E->MaxParticles);
        E->Owner = Actor;
        return E;
    }

    static INT Alive(UParticleEmitter* E)
    {
        INT Count = 0;
        for (INT i = 0; i < E->TablesSize; i++)
            Count += (E->Tables.FlagsTable[i] & PFLAG_Alive) != 0;
        return Count;
    }

    AEmitter* Actor = nullptr;
};
