/*=============================================================================
    CollisionServices.cpp: the collision subsystem's services: the engine's
    shared cylinder primitive, and the defaults of what is not built yet:
    no physics kit, and the owner's collision box for the
    point test of shapes whose classes are not built yet.
=============================================================================*/
#include "EnginePrivate.h"

// One primitive object answers for every actor that collides as its cylinder.
UPrimitive* FCollisionServices::CreateCylinder()
{
    return ConstructObject<UPrimitive>(UPrimitive::StaticClass(), UObject::GetTransientPackage());
}

void FCollisionServices::KInitGameNovodex() {}
void FCollisionServices::KTermGameNovodex() {}
void FCollisionServices::KInitActorNovodex(AActor* Actor) {}
void FCollisionServices::KTermActorNovodex(AActor* Actor) {}
void FCollisionServices::KSwitchStaticMeshForNovodex(AActor* Actor, UStaticMesh* NewStaticMesh) {}
void FCollisionServices::KInitLevelNovodex(ULevel* Level) {}
void FCollisionServices::KTermLevelNovodex(ULevel* Level) {}
void FCollisionServices::KTickLevelNovodex(ULevel* Level, FLOAT DeltaSeconds) {}
void FCollisionServices::KCreateLevelTrilist(ULevel* Level) {}
UBOOL FCollisionServices::KExecCommandNovodex(const TCHAR* Cmd, FOutputDevice& Ar) { return 0; }
void FCollisionServices::UpdatePhysicsMeshParams(AActor* Actor) {}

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

// The collision services with the physics kit's glue (PhysicsKit.cpp).
FCollisionServices* PhysicsKitServices();

// Services a caller put in place stay; only the defaults give way to the kit.
void InstallPhysicsKit()
{
    if (GCollisionServices == &GDefaultCollisionServices)
        GCollisionServices = PhysicsKitServices();
}

static bool PhysicsKitInstalled()
{
    return GCollisionServices == PhysicsKitServices();
}

void ListCollisionEmptySlots(TArray<FString>& Names)
{
    static const char* const Defaults[] = {
        "KInitGameNovodex", "KTermGameNovodex", "KInitActorNovodex",
        "KTermActorNovodex", "KSwitchStaticMeshForNovodex", "KInitLevelNovodex", "KTermLevelNovodex",
        "KTickLevelNovodex", "KCreateLevelTrilist", "KExecCommandNovodex", "UpdatePhysicsMeshParams",
        "PrimitivePointCheck",
    };
    static const char* const AfterKit[] = { "PrimitivePointCheck" };
    if (PhysicsKitInstalled())
        AppendEmptySlots(Names, "Collision", AfterKit);
    else
        AppendEmptySlots(Names, "Collision", Defaults);
}
