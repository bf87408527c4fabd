// The particle tests' world: a level with an emitter actor, emitters made
// with plain settings (white, opaque, long-lived, nothing moving), and a
// seeded random generator so that counts and positions are exact.
#pragma once

#include "../Level/LevelTestSupport.h"
#include "NativeCalls.h"
#include "RecordingRender.h"

#include <cstring>

#include <functional>
#include <type_traits>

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

    // An emitter (sprites unless told) of N slots in Actor's list, not initialised yet.
    template<class T = USpriteEmitter> T* AddEmitter(INT N, AEmitter* Owner = nullptr)
    {
        Owner = Owner ? Owner : Actor;
        T* const E = NewObject<T>();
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
    template<class T = USpriteEmitter>
    T* ReadyEmitter(INT N, const std::type_identity_t<std::function<void(T*)>>& Settings = nullptr)
    {
        T* const E = AddEmitter<T>(N);
        if (Settings)
            Settings(E);
        E->Initialize(E->MaxParticles);
        E->Owner = Actor;
        return E;
    }

    // The vertices of the last dynamic stream the device pulled.
    template<class TVertex> static std::vector<TVertex> LastStream(const FRecordingRenderInterface& RI)
    {
        std::vector<TVertex> Vertices;
        if (RI.StreamBytes.empty())
            return Vertices;
        Vertices.resize(RI.StreamBytes.back().size() / sizeof(TVertex));
        std::memcpy(Vertices.data(), RI.StreamBytes.back().data(), Vertices.size() * sizeof(TVertex));
        return Vertices;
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
