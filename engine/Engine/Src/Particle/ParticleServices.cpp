/*=============================================================================
    ParticleServices.cpp: what the rest of the engine asks of emitters,
    trails and the particle material. The defaults find no emitter or trail
    and make the shared particle material; InstallParticleServices puts in
    the emitters' answers, and the lister names what is still a default.
=============================================================================*/
#include "EnginePrivate.h"

UBOOL FParticleServices::EmitterDrawFlags(AActor* Actor, DWORD& F) { return 0; }
UBOOL FParticleServices::IsEmitter(AActor* Actor) { return 0; }
UMaterial* FParticleServices::TrailMaterial(AActor* Actor) { return nullptr; }
URevPartMat* FParticleServices::CreateParticleMaterial()
{
    // An engine made before the object system is up (a bare frame loop) has none.
    if (!UObject::GetInitialized())
        return nullptr;
    return (URevPartMat*)UObject::StaticConstructObject(URevPartMat::StaticClass(), UObject::GetTransientPackage(),
                                                        NAME_None, 0, nullptr, GError);
}
void FParticleServices::TrailGlobalInit() {}
void FParticleServices::TrailGlobalRelease() {}
void FParticleServices::SetArbitraryNameClasses() {}

namespace
{
    // The emitter actor's and the trails' answers.
    class FEmitterServices : public FParticleServices
    {
    public:
        UBOOL EmitterDrawFlags(AActor* Actor, DWORD& F) override
        {
            AEmitter* const Emitter = Cast<AEmitter>(Actor);
            if (!Emitter)
                return 0;
            F |= Emitter->DrawFlags();
            return 1;
        }
        UBOOL IsEmitter(AActor* Actor) override { return Cast<AEmitter>(Actor) != nullptr; }
        UMaterial* TrailMaterial(AActor* Actor) override
        {
            ATrail* const Trail = Cast<ATrail>(Actor);
            return Trail ? Trail->TrailMaterial : nullptr;
        }
        void TrailGlobalInit() override { ::TrailGlobalInit(); }
        void TrailGlobalRelease() override { ::TrailGlobalRelease(); }

        // Unnamed emitters, and the other effect classes that are loaded,
        // take recycled names.
        void SetArbitraryNameClasses() override
        {
            for (const char* Name : { "Emitter", "ParticleEmitter", "Projector", "Trail" })
                if (UClass* const Class = FindObject<UClass>(OUTER_Any, Name))
                    Class->SetClassHierarchyFlag(ClassFlags_ArbitraryNames);
        }
    };

    FParticleServices GDefaultParticleServices;
    FEmitterServices  GEmitterServices;
}

FParticleServices* GParticleServices = &GDefaultParticleServices;

void InstallParticleServices()
{
    GParticleServices = &GEmitterServices;
}

void ListParticleEmptySlots(TArray<FString>& Names)
{
    static const char* const Defaults[] = {
        "EmitterDrawFlags", "IsEmitter", "TrailMaterial", "TrailGlobalInit", "TrailGlobalRelease",
        "SetArbitraryNameClasses",
    };
    if (GParticleServices != &GEmitterServices)
        AppendEmptySlots(Names, "Particle", Defaults);
    if (!GParticleMeshSource)
        Names.AddItem(FString("Particle.MeshSource"));
}
