/*=============================================================================
    ParticleServices.h: what the rest of the engine asks of emitters,
    trails and the particle material.

    The particle subsystem answers through GParticleServices. Until it is
    installed, the default (Src/Particle) finds no emitter or trail; both
    make the shared particle material. ListParticleEmptySlots names what is
    still a default.
=============================================================================*/
#pragma once

#include "Core.h"

class AActor;
class UMaterial;
class URevPartMat;

class FParticleServices
{
public:
    virtual ~FParticleServices() {}

    // Emitters and trails: 0 when the actor is not one; else 1 and F gets
    // the flags its emitters contribute (bit 2 and 4 only).
    virtual UBOOL EmitterDrawFlags(AActor* Actor, DWORD& F);
    virtual UBOOL IsEmitter(AActor* Actor);
    virtual UMaterial* TrailMaterial(AActor* Actor);

    // Shared objects of the engine: the particle material (made with the
    // engine object) and the trails' globals, at engine start and shut-down.
    virtual URevPartMat* CreateParticleMaterial();
    virtual void TrailGlobalInit();
    virtual void TrailGlobalRelease();
    // Classes whose unnamed objects take recycled names, once a map is up.
    virtual void SetArbitraryNameClasses();
};

extern FParticleServices* GParticleServices;

// Appends the particle room's places that are still defaults.
void ListParticleEmptySlots(TArray<FString>& Names);
