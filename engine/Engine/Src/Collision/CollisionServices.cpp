/*=============================================================================
    CollisionServices.cpp: the collision subsystem's defaults until it is
    built: no primitives, no physics kit, no soft bodies, and the owner's
    collision box for its primitive's point test.
=============================================================================*/
#include "EnginePrivate.h"

UPrimitive* FCollisionServices::CreateCylinder() { return nullptr; }
void FCollisionServices::VerletInit() {}
void FCollisionServices::KInitGameNovodex() {}
void FCollisionServices::KTermGameNovodex() {}
void FCollisionServices::KInitActorNovodex(AActor* Actor) {}
void FCollisionServices::KTermActorNovodex(AActor* Actor) {}
void FCollisionServices::KSwitchStaticMeshForNovodex(AActor* Actor, UStaticMesh* NewStaticMesh) {}
void FCollisionServices::KTermLevelNovodex(ULevel* Level) {}
void FCollisionServices::KTickLevelNovodex(ULevel* Level, FLOAT DeltaSeconds) {}
void FCollisionServices::KCreateLevelTrilist(ULevel* Level) {}
void FCollisionServices::UpdatePhysicsMeshParams(AActor* Actor) {}

void AActor::UpdateNovodexStaticMeshParams()
{
    GCollisionServices->UpdatePhysicsMeshParams(this);
}

UBOOL FCollisionServices::PrimitivePointCheck(FCheckResult& Hit, AActor* Owner, const FVector& Center,
                                              const FVector& Extent)
{
    const FVector Own = Owner->GetCollisionExtent();
    const FVector D = Center - Owner->Location;
    if (Abs(D.X) < Own.X + Extent.X && Abs(D.Y) < Own.Y + Extent.Y && Abs(D.Z) < Own.Z + Extent.Z)
    {
        Hit.Actor = Owner;
        Hit.Location = Center;
        Hit.Time = 0.f;
        return 0;
    }
    return 1;
}

static FCollisionServices GDefaultCollisionServices;
FCollisionServices* GCollisionServices = &GDefaultCollisionServices;

void ListCollisionEmptySlots(TArray<FString>& Names)
{
    static const char* const Defaults[] = {
        "CreateCylinder", "VerletInit", "KInitGameNovodex", "KTermGameNovodex", "KInitActorNovodex",
        "KTermActorNovodex", "KSwitchStaticMeshForNovodex", "KTermLevelNovodex", "KTickLevelNovodex",
        "KCreateLevelTrilist", "UpdatePhysicsMeshParams", "PrimitivePointCheck",
    };
    AppendEmptySlots(Names, "Collision", Defaults);
}
