/*=============================================================================
    ParticleEngine.cpp: what the rest of the engine asks of emitters,
    trails and the particle material: an emitter's draw passes, a trail's
    material, the shared particle material, the recycled names of effect
    objects, and the particle room's places still without a body.
=============================================================================*/
#include "ParticleClasses.h"
#include "SkeletalMeshClasses.h"
#include "MaterialClasses.h"

UBOOL EmitterDrawFlags(AActor* Actor, DWORD& F)
{
    AEmitter* const Emitter = Cast<AEmitter>(Actor);
    if (!Emitter)
        return 0;
    F |= Emitter->DrawFlags();
    return 1;
}

UMaterial* TrailMaterialOf(AActor* Actor)
{
    ATrail* const Trail = Cast<ATrail>(Actor);
    return Trail ? Trail->TrailMaterial : nullptr;
}

URevPartMat* CreateParticleMaterial()
{
    // An engine made before the object system is up (a bare frame loop) has none.
    if (!UObject::GetInitialized())
        return nullptr;
    return (URevPartMat*)UObject::StaticConstructObject(URevPartMat::StaticClass(), UObject::GetTransientPackage(),
                                                        NAME_None, 0, nullptr, GError);
}

// Unnamed emitters, and the other effect classes that are loaded, take recycled names.
void SetParticleArbitraryNameClasses()
{
    for (const char* Name : { "Emitter", "ParticleEmitter", "Projector", "Trail" })
        if (UClass* const Class = FindObject<UClass>(OUTER_Any, Name))
            Class->SetClassHierarchyFlag(ClassFlags_ArbitraryNames);
}

const TCHAR* MissingParticleAsset(UParticleEmitter* E)
{
    // Slots were asked for and none could be had.
    if (E->Initialized && E->MaxParticles > 0 && E->TablesSize == 0)
        return "particle tables";
    if (UMeshEmitter* const Mesh = Cast<UMeshEmitter>(E))
    {
        if (!Mesh->StaticMesh)
            return "particle mesh";
        return GParticleMeshSource && GParticleMeshSource->StaticMeshBounds(Mesh->StaticMesh).IsValid
                   ? nullptr : "particle mesh data";
    }
    if (UAnimMeshEmitter* const Anim = Cast<UAnimMeshEmitter>(E))
        return Anim->Mesh ? (GParticleMeshSource && Cast<USkeletalMesh>(Anim->Mesh) ? nullptr : "particle mesh data")
                          : "particle mesh";
    if (!E->Texture && (E->IsA(USpriteEmitter::StaticClass()) || E->IsA(UBeamEmitter::StaticClass())
                        || E->IsA(USparkEmitter::StaticClass()) || E->IsA(UTrailEmitter::StaticClass())))
        return "particle texture";
    return nullptr;
}
