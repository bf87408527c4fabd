/*=============================================================================
    Zones.cpp: the zone, physics volume and trigger volume of an actor, the
    level's default physics volume, and distance fog's level of detail.
=============================================================================*/
#include "LevelPrivate.h"
#include "Level.h"
#include "VolumeClasses.h"
#include "MeshClasses.h"
#include "EngineNames.h"

// The default volume's priority, kept far down so that another volume replaces it with a priority
// as low as -999999.
static const INT VOLUME_DefaultPriority = -1000000;

// The region at the actor's place. The model's zone and leaf numbers are
// checked against its zone table: a number outside it means no zone.
static FPointRegion RegionAt(AActor* Actor)
{
    ALevelInfo* const Info = Actor->Level;
    FPointRegion Region = { Info, INDEX_NONE, 0 };
    FLevelModelChecks* const Model = Actor->XLevel ? Actor->XLevel->ModelChecks : nullptr;
    if (!Model)
        return Region;
    const FPointRegion Found = Model->PointRegion(Info, Actor->Location);
    if (Found.ZoneNumber >= Model->NumZones() || Found.ZoneNumber >= LEVEL_MaxZones)
        return Region;
    return Found;
}

// Returns 0 when the actor is deleted, before or by the events sent here, and SetZone then stops.
// With bTest the region is updated without events.
UBOOL AActor::UpdateZone(UBOOL bTest, UBOOL bForceRefresh)
{
    if (bDeleteMe)
        return 0;
    // The old region is forgotten, so the level info counts as the zone being left; an actor whose
    // new zone is the level info causes no events.
    if (bForceRefresh)
    {
        Region.Zone = Level;
        Region.iLeaf = INDEX_NONE;
        Region.ZoneNumber = 0;
    }
    const FPointRegion NewRegion = RegionAt(this);
    if (NewRegion.Zone == Region.Zone)
    {
        Region = NewRegion;
        return 1;
    }
    if (!bTest)
    {
        if (Region.Zone)
            Region.Zone->SendEvent(NAME_ActorLeaving, this);
        // ZoneChange is sent while Region still holds the old zone, so a handler can compare it
        // with the new one passed to it. ActorEntered follows once Region is new.
        SendEvent(NAME_ZoneChange, NewRegion.Zone);
    }
    Region = NewRegion;
    if (!bTest && Region.Zone)
        Region.Zone->SendEvent(NAME_ActorEntered, this);
    return !bDeleteMe;
}

void AActor::SetZone(UBOOL bTest, UBOOL bForceRefresh)
{
    if (!UpdateZone(bTest, bForceRefresh) || !Level)
        return;
    // The touch list serves just for a colliding actor in an ordinary update; a test or a forced
    // refresh searches the collision hash by location instead.
    APhysicsVolume* const NewVolume = Level->GetPhysicsVolume(Location, this, bCollideActors && !bTest && !bForceRefresh);
    if (bTest)
    {
        PhysicsVolume = NewVolume;
        return;
    }
    if (NewVolume == PhysicsVolume)
        return;
    // A first volume has no old one to leave: PhysicsVolumeChange is not sent, but the new volume
    // still gets ActorEnteredVolume.
    if (PhysicsVolume)
    {
        PhysicsVolume->SendEvent(ENGINE_ActorLeavingVolume, this);
        SendEvent(NAME_PhysicsVolumeChange, NewVolume);
    }
    PhysicsVolume = NewVolume;
    if (NewVolume)
        NewVolume->SendEvent(ENGINE_ActorEnteredVolume, this);
}

void APhysicsVolume::SetZone(UBOOL bTest, UBOOL bForceRefresh)
{
    if (UpdateZone(bTest, bForceRefresh))
        PhysicsVolume = this;
}

// The level info is its own zone. PhysicsVolume is left alone, since GetDefaultPhysicsVolume keeps
// the level's default volume there.
void ALevelInfo::SetZone(UBOOL bTest, UBOOL bForceRefresh)
{
    if (bDeleteMe)
        return;
    Region.Zone = this;
    Region.iLeaf = INDEX_NONE;
    Region.ZoneNumber = 0;
}

void AActor::PostBeginPlay() {}

/*-----------------------------------------------------------------------------
    Volume membership.
-----------------------------------------------------------------------------*/

void AActor::SetVolumes(const TArray<AVolume*>& Volumes)
{
    for (INT i = 0; i < Volumes.Num(); i++)
    {
        AVolume* const V = Volumes(i);
        if (!V)
            continue;
        APhysicsVolume* const PV = Cast<APhysicsVolume>(V);
        // A physics volume counts even without collision; other kinds need collision on both
        // sides. Touches go into both actors' lists, and no event is sent here.
        const UBOOL bBothCollide = bCollideActors && V->bCollideActors;
        if (!(bBothCollide || PV) || !V->Encompasses(Location))
            continue;
        if (bBothCollide)
        {
            V->Touching.AddItem(this);
            Touching.AddItem(V);
        }
        if (PV && (!PhysicsVolume || PV->Priority > PhysicsVolume->Priority))
            PhysicsVolume = PV;
    }
}

void AActor::SetVolumes()
{
    TArray<AVolume*> Volumes;
    if (XLevel)
        for (INT i = 0; i < XLevel->Actors.Num(); i++)
            if (AActor* const Actor = XLevel->Actors(i))
                if (Actor->bIsAVolume && Actor->IsA(AVolume::StaticClass()))
                    Volumes.AddItem((AVolume*)Actor);
    SetVolumes(Volumes);
}

/*-----------------------------------------------------------------------------
    The level info's volumes.
-----------------------------------------------------------------------------*/

APhysicsVolume* ALevelInfo::GetDefaultPhysicsVolume()
{
    // Spawned on the first request and kept in the level info's own PhysicsVolume, so later calls
    // return the same one. A failed spawn returns null and is tried again on the next call.
    if (!PhysicsVolume && XLevel)
    {
        PhysicsVolume = Cast<APhysicsVolume>(XLevel->SpawnActor(ADefaultPhysicsVolume::StaticClass()));
        if (PhysicsVolume)
        {
            PhysicsVolume->Priority = VOLUME_DefaultPriority;
            PhysicsVolume->bNoDelete = 1;
        }
    }
    return PhysicsVolume;
}

static UBOOL IsMeshSkeletal(UMesh* Mesh)
{
    return Mesh && IsSkeletalMesh(Mesh);
}

// A candidate replaces the choice only with a strictly higher priority.
static void Consider(APhysicsVolume*& Choice, AActor* Candidate)
{
    // Trigger volumes are left to GetTriggerVolume. With the default at -1000000, candidates of
    // priority 0, 0 and 5 in turn make the choice the first, still the first, then the third.
    APhysicsVolume* const V = Cast<APhysicsVolume>(Candidate);
    if (V && !V->IsA(ATriggerVolume::StaticClass()) && (!Choice || V->Priority > Choice->Priority))
        Choice = V;
}

APhysicsVolume* ALevelInfo::GetPhysicsVolume(FVector Loc, AActor* A, UBOOL bUseTouch)
{
    APhysicsVolume* Choice = GetDefaultPhysicsVolume();
    // An actor on a bone of a skeletal mesh shares its base's volume, whatever Loc is.
    if (A && A->Base && A->AttachmentBone != NAME_None && IsMeshSkeletal(A->Base->Mesh))
        return A->Base->PhysicsVolume ? A->Base->PhysicsVolume : Choice;
    if (A && bUseTouch)
    {
        for (INT i = 0; i < A->Touching.Num(); i++)
        {
            APhysicsVolume* const V = Cast<APhysicsVolume>(A->Touching(i));
            if (V && V->Encompasses(Loc))
                Consider(Choice, V);
        }
        return Choice;
    }
    if (XLevel && XLevel->Hash)
    {
        // The hits are allocated from GMem and released by Pop. Choice points to an actor, not to
        // a hit, so it outlives them.
        FMemMark Mark(GMem);
        for (FCheckResult* Hit = XLevel->Hash->ActorPointCheck(GMem, Loc, FVector(0.f, 0.f, 0.f), TRACE_Volumes, 0, 0);
             Hit; Hit = Hit->GetNext())
            Consider(Choice, Hit->Actor);
        Mark.Pop();
    }
    return Choice;
}

// Picks the highest priority as GetPhysicsVolume does, but has no default, so null is a normal
// result. With a pawn, the touch list alone decides.
ATriggerVolume* ALevelInfo::GetTriggerVolume(FVector Loc, APawn* P)
{
    ATriggerVolume* Choice = nullptr;
    auto ConsiderTrigger = [&Choice](AActor* Candidate) {
        ATriggerVolume* const T = Cast<ATriggerVolume>(Candidate);
        if (T && (!Choice || T->Priority > Choice->Priority))
            Choice = T;
    };
    if (P)
    {
        for (INT i = 0; i < P->Touching.Num(); i++)
            if (ATriggerVolume* const T = Cast<ATriggerVolume>(P->Touching(i)))
                if (T->Encompasses(Loc))
                    ConsiderTrigger(T);
        return Choice;
    }
    if (XLevel && XLevel->Hash)
    {
        FMemMark Mark(GMem);
        for (FCheckResult* Hit = XLevel->Hash->ActorPointCheck(GMem, Loc, FVector(0.f, 0.f, 0.f), TRACE_Volumes, 0, 0);
             Hit; Hit = Hit->GetNext())
            ConsiderTrigger(Hit->Actor);
        Mark.Pop();
    }
    return Choice;
}

/*-----------------------------------------------------------------------------
    Distance fog.
-----------------------------------------------------------------------------*/

void ALevelInfo::InitDistanceFogLOD()
{
    // Saves the full fog end that UpdateDistanceFogLOD scales from. This must run before that
    // method, which overwrites DistanceFogEnd.
    if (!XLevel)
        return;
    for (INT i = 0; i < XLevel->Actors.Num(); i++)
        if (AZoneInfo* const Zone = Cast<AZoneInfo>(XLevel->Actors(i)))
            Zone->RealDistanceFogEnd = Zone->DistanceFogEnd;
}

void ALevelInfo::UpdateDistanceFogLOD(FLOAT Factor)
{
    if (!GIsClient || GIsUCC || (NetMode != NM_Standalone && NetMode != NM_Client) || !XLevel)
        return;
    Factor = Clamp(Factor, 0.f, 1.f);
    for (INT i = 0; i < XLevel->Actors.Num(); i++)
        if (AZoneInfo* const Zone = Cast<AZoneInfo>(XLevel->Actors(i)))
        {
            // Without a minimum, both ends of the range are equal and Factor has no effect.
            const FLOAT RealDistanceFogEndMin =
                Zone->DistanceFogEndMin > 0.f ? Zone->DistanceFogEndMin : Zone->RealDistanceFogEnd;
            // With a minimum of 2000 and a real end of 10000, a Factor of 0.25 gives 4000. Scaling
            // from the saved end keeps repeated calls from adding up.
            Zone->DistanceFogEnd =
                RealDistanceFogEndMin + Factor * (Zone->RealDistanceFogEnd - RealDistanceFogEndMin);
        }
}
