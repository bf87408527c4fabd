/*=============================================================================
    ParticleServices.cpp: the particle subsystem's defaults until it is
    built: no emitters, trails or particle material.
=============================================================================*/
#include "EnginePrivate.h"

UBOOL FParticleServices::EmitterDrawFlags(AActor* Actor, DWORD& F) { return 0; }
UBOOL FParticleServices::IsEmitter(AActor* Actor) { return 0; }
UMaterial* FParticleServices::TrailMaterial(AActor* Actor) { return nullptr; }
URevPartMat* FParticleServices::CreateParticleMaterial() { return nullptr; }
void FParticleServices::TrailGlobalInit() {}
void FParticleServices::TrailGlobalRelease() {}
void FParticleServices::SetArbitraryNameClasses() {}

static FParticleServices GDefaultParticleServices;
FParticleServices* GParticleServices = &GDefaultParticleServices;

void ListParticleEmptySlots(TArray<FString>& Names)
{
    static const char* const Defaults[] = {
        "EmitterDrawFlags", "IsEmitter", "TrailMaterial", "CreateParticleMaterial", "TrailGlobalInit",
        "TrailGlobalRelease", "SetArbitraryNameClasses",
    };
    AppendEmptySlots(Names, "Particle", Defaults);
}
