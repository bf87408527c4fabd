/*=============================================================================
    LevelSpawn.cpp: spawning actors, destroying them, compacting the actor
    list and freeing the destroyed in batches.
=============================================================================*/
#include "Actor.h"
#include "Info.h"
#include "Level.h"
#include "PhysicsKitEntry.h"
#include "VolumeClasses.h"
#include "Channel.h"
#include "Net/NetScriptFields.h"
#include "Corona.h"
#include "EngineNames.h"
#include "UnEngine.h"

/*-----------------------------------------------------------------------------
    Spawning.
-----------------------------------------------------------------------------*/

// The refusals that need no object: null when the class may be spawned.
static UBOOL RefusesClass(ULevel* Level, UClass* Class, UBOOL bNoFail)
{
    // The answer is 1 for a refused class and 0 for one that may be spawned. A null, abstract or
    // non-actor class is refused even with bNoFail, and later code relies on that when it casts
    // the default object.
    if (!Class || (Class->ClassFlags & ClassFlags_Abstract) || !Class->IsChildOf(AActor::StaticClass()))
        return 1;
    AActor* const Default = (AActor*)Class->GetDefaultObject();
    if (!Default)
        return 1;
    if ((Default->bStatic || Default->bNoDelete) && !bNoFail)
        return 1;
    ALevelInfo* const Info = Level->GetLevelInfo();
    // High-detail actors are decoration that is dropped in low detail, while detail is being
    // reduced, and on a dedicated server.
    if (Default->bHighDetail && !bNoFail && Info
        && (Info->DetailMode == DM_Low || Info->bDropDetail || Info->NetMode == NM_DedicatedServer))
        return 1;
    return 0;
}

// The actor's fields as a new actor of this level starts with them.
static void InitSpawned(ULevel* Level, AActor* Actor, FVector Location, FRotator Rotation, UBOOL bRemoteOwned,
                        AActor* Owner, APawn* Instigator)
{
    ALevelInfo* const Info = Level->GetLevelInfo();
    Actor->SetFlags(ObjectFlags_Transactional);
    Actor->Tag = Actor->GetClass()->GetFName();
    // The level info stands in as the zone until SpawnActor calls SetZone, so the start-up events
    // before that find a valid Region when the level has an info.
    Actor->Region.Zone = Info;
    Actor->Region.iLeaf = INDEX_NONE;
    Actor->Region.ZoneNumber = 0;
    Actor->Level = Info;
    Actor->bTicked = !Level->Ticked;
    Actor->XLevel = Level;
    // The defaults describe the roles as the authority sees them; for an actor owned by the other
    // side they are swapped.
    if (bRemoteOwned)
        Exchange(Actor->Role, Actor->RemoteRole);
    if (Actor->Brush)
        Actor->Brush = nullptr;
    Actor->UpdateActorCollisionFlags();
    Actor->Location = Location;
    Actor->Rotation = Rotation;
    // Location and collision flags have to be set before this, since the hash files the actor by
    // them.
    if (Actor->bCollideActors && Level->Hash)
        Level->Hash->AddActor(Actor);
    Actor->PhysicsVolume = Info ? Info->PhysicsVolume : nullptr;
    Actor->SetOwner(Owner);
    Actor->Instigator = Instigator;
    KInitActorNovodex(Actor);
    Actor->InitExecution();
    Actor->Spawned();
}

AActor* ULevel::SpawnActor(UClass* Class, FName InName, FVector Location, FRotator Rotation, AActor* Template,
                           UBOOL bNoCollisionFail, UBOOL bRemoteOwned, AActor* Owner, APawn* Instigator,
                           UBOOL bNoFail)
{
    if ((GetFlags() & ObjectFlags_Unreachable) || RefusesClass(this, Class, bNoFail))
        return nullptr;
    if (!Template)
        Template = (AActor*)Class->GetDefaultObject();
    ALevelInfo* const Info = GetLevelInfo();
    const UBOOL bClient = Info && Info->NetMode == NM_Client;
    // FindSpot changes Location, so the actor may appear beside the requested point. Without room
    // the spawn fails before any object is made.
    if (!bNoCollisionFail && (Template->bCollideWorld || (Template->bCollideWhenPlacing && !bClient))
        && !FindSpot(FVector(Template->CollisionRadius, Template->CollisionRadius, Template->CollisionHeight),
                     Location))
        return nullptr;

    // The slot is taken before construction and stays null until the object exists.
    const INT iActor = Actors.AddZeroed();
    AActor* const Actor = (AActor*)StaticConstructObject(Class, GetOuter(), InName, 0, Template, GError);
    Actors(iActor) = Actor;
    if (!Actor)
        return nullptr;
    InitSpawned(this, Actor, Location, Rotation, bRemoteOwned, Owner, Instigator);

    // Each start-up event may destroy the actor.
    Actor->SendEvent(NAME_PreBeginPlay);
    // With bNoFail the start-up goes on regardless, so a caller using it can be handed an actor
    // that is already marked deleted.
    if (Actor->bDeleteMe && !bNoFail)
        return nullptr;
    Actor->SendEvent(NAME_BeginPlay);
    if (Actor->bDeleteMe && !bNoFail)
        return nullptr;
    Actor->SetZone(iActor == 0, 1);
    Actor->ClearRenderData();
    if (!bNoCollisionFail)
    {
        // The actor is kept out of the hash while its place is checked, and goes back in once it
        // may stay.
        if (Actor->bCollideActors && Hash)
            Hash->RemoveActor(Actor);
        if (CheckEncroachment(Actor, Actor->Location, Actor->Rotation, 1))
        {
            DestroyActor(Actor);
            return nullptr;
        }
        if (Actor->bCollideActors && Hash)
            Hash->AddActor(Actor);
    }
    Actor->SendEvent(NAME_PostBeginPlay);
    if (Actor->bDeleteMe && !bNoFail)
        return nullptr;
    Actor->PostBeginPlay();
    Actor->SendEvent(ENGINE_SetInitialState, (void*)nullptr, 0);
    if (!Actor->Base && Actor->bCollideWorld && Actor->bShouldBaseAtStartup
        && (Actor->Physics == PHYS_None || Actor->Physics == PHYS_Rotating))
        Actor->FindBase();
    // Actors spawned during a tick are also linked here, newest first. The links are allocated on
    // GEngineMem, so they last no longer than that memory.
    if (InTick)
        NewlySpawned = new(GEngineMem) FActorLink(Actor, NewlySpawned);
    if (!bRemoteOwned)
        Actor->SendEvent(ENGINE_PostNetBeginPlay, (void*)nullptr, 0);
    Actor->UpdateTransparenceFlags();
    Actor->UpdateRegisterDynamicVisible();
    // DestroyActor uses the same test to take the light out again, so the two conditions must stay
    // alike.
    if (Actor->LightType && Actor->GetLightRenderData() && Actor->bDynamicLight)
        DynamicLights.AddUniqueItem(Actor);
    Actor->ForceAIAlwaysActiveForSomeClasses();
    return Actor;
}

ABrush* ULevel::SpawnBrush()
{
    return (ABrush*)SpawnActor(ABrush::StaticClass());
}

/*-----------------------------------------------------------------------------
    Destruction.
-----------------------------------------------------------------------------*/

// Steps 8 to 13: the actor's leave-taking, which may destroy it again; 1
// when that nested destruction has finished the work.
static UBOOL TakeLeave(AActor* Actor)
{
    // A state node equal to the class itself means that the actor is in no state, and then there
    // is no state to end.
    if (Actor->StateFrame && Actor->StateFrame->StateNode && Actor->StateFrame->StateNode != Actor->GetClass())
    {
        Actor->SendEvent(NAME_EndState, (void*)nullptr, 0);
        if (Actor->bDeleteMe)
            return 1;
    }
    // A nested destruction from this event is not tested for at once; the checks on bDeleteMe
    // further down catch it.
    Actor->SendEvent(NAME_Destroyed);
    Actor->PostScriptDestroyed();
    if (Actor->Base)
    {
        Actor->SetBase(nullptr, FVector(0.f, 0.f, 1.f), 1);
        if (Actor->bDeleteMe)
            return 1;
    }
    for (INT i = 0; i < Actor->Attached.Num(); i++)
        if (Actor->Attached(i))
            Actor->Attached(i)->SetBase(nullptr, FVector(0.f, 0.f, 1.f), 1);
    if (Actor->bDeleteMe)
        return 1;
    for (INT i = 0; i < Actor->Touching.Num(); i++)
    {
        AActor* const Other = Actor->Touching(i);
        // Touches are ended only where both actors list each other. Ending one removes it from
        // this list, so the index steps back to visit the same slot again.
        if (!Other || Other->Touching.FindItemIndex(Actor) == INDEX_NONE)
            continue;
        Actor->EndTouch(Other, 1);
        i--;
        if (Actor->bDeleteMe)
            return 1;
    }
    if (Actor->Owner)
    {
        // The owner is told while the actor is still intact, and its script may destroy the actor
        // as well.
        Actor->Owner->SendEvent(NAME_LostChild, Actor);
        if (Actor->bDeleteMe)
            return 1;
    }
    return 0;
}

UBOOL ULevel::DestroyActor(AActor* ThisActor, UBOOL bNetForce)
{
    check(ThisActor);
    if (ThisActor->LightType && ThisActor->GetLightRenderData() && ThisActor->bDynamicLight)
        DynamicLights.RemoveItem(ThisActor);
    ThisActor->setPhysics(PHYS_None, nullptr, FVector(0.f, 0.f, 1.f));
    if (ThisActor->bStatic || ThisActor->bNoDelete)
        return 0;
    // Destroying an actor twice is allowed and reports success.
    if (ThisActor->bDeleteMe)
        return 1;
    // A replicated actor without local authority stays, unless the network code forces the removal
    // or the actor is temporary.
    if (ThisActor->Role != ROLE_Authority && !bNetForce && !ThisActor->bNetTemporary)
        return 0;
    // A player on a network link leaves through its control channel: the
    // connection's close takes the controller down later.
    if (APlayerController* const Controller = ThisActor->GetAPlayerController())
        if (UNetConnection* const Connection = Cast<UNetConnection>(Controller->Player))
        {
            if (Connection->Channels[0] && Connection->State != USOCK_Closed)
            {
                NetScript::SetScriptBool(Controller, "bPendingDestroy", 1);
                Connection->Channels[0]->Close();
            }
            // The controller is still in the level at this point, so the caller is told that it
            // was not destroyed.
            return 0;
        }
    const INT iActor = Actors.FindItemIndex(ThisActor);
    if (iActor == INDEX_NONE)
    {
        GError->Logf("Actor not found: %s", ThisActor->GetFullName());
        return 0;
    }
    Actors.ModifyItem(iActor);
    ThisActor->Modify();
    // bDeleteMe is set only near the end. If script destroys the actor again during the
    // leave-taking, that inner call therefore runs to completion, and this one sees bDeleteMe and
    // returns without repeating the work.
    ThisActor->bPendingDelete = 1;
    ThisActor->bHidden = 1;
    ThisActor->UpdateRegisterDynamicVisible();
    if (TakeLeave(ThisActor))
        return 1;

    if (NetDriver)
        NetDriver->NotifyActorDestroyed(ThisActor);
    // A demo driver with a ServerConnection is playing back, not recording, and is not told.
    if (UNetDriver* const DemoDriver = AsNetDriver(DemoRecDriver))
        if (!DemoDriver->ServerConnection)
            DemoDriver->NotifyActorDestroyed(ThisActor);
    if (ThisActor->bCollideActors && Hash)
        Hash->RemoveActor(ThisActor);
    ThisActor->ClearRenderData();
    // The leave-taking ran script, which may have moved the list.
    const INT iNow = Actors.FindItemIndex(ThisActor);
    if (iNow != INDEX_NONE)
    {
        if (iNow != iActor)
            Actors.ModifyItem(iNow);
        // The slot is emptied and not removed, so the other actors keep their index while loops
        // over the list may be running. CompactActors closes the gap later.
        Actors(iNow) = nullptr;
    }
    ThisActor->bDeleteMe = 1;
    if (Engine && Engine->Audio)
        Engine->Audio->StopSoundActor(ThisActor, "All");
    ThisActor->ConditionalDestroy();
    // The object is not freed here: it is parked on a list linked through Deleted, and
    // CleanupDestroyed deletes it.
    ThisActor->Deleted = FirstDeleted;
    FirstDeleted = ThisActor;
    return 1;
}

void ULevel::CompactActors()
{
    // Live actors slide down over the gaps in their old order, so A, null, B, null becomes A, B
    // and the last two slots are cut off. Slots before iFirstDynamicActor are left alone, gaps
    // included.
    INT Write = iFirstDynamicActor;
    for (INT Read = iFirstDynamicActor; Read < Actors.Num(); Read++)
    {
        AActor* const Actor = Actors(Read);
        if (!Actor || Actor->bDeleteMe)
            continue;
        // Only a slot that receives a different actor is recorded as modified.
        if (Write != Read)
            Actors.ModifyItem(Write);
        Actors(Write++) = Actor;
    }
    if (Write < Actors.Num())
        Actors.Remove(Write, Actors.Num() - Write);
}

INT ULevel::GetActorIndex(AActor* Actor)
{
    const INT Index = Actors.FindItemIndex(Actor);
    if (Index == INDEX_NONE)
        GError->Logf("Actor not found: %s", Actor ? Actor->GetFullName() : "None");
    return Index;
}

void ULevel::CleanupDestroyed(UBOOL bForce)
{
    // A forced call leaves the actor list as it is and frees the parked actors whatever their
    // number.
    if (!bForce)
        CompactActors();
    if (!FirstDeleted)
        return;
    if (!bForce)
    {
        INT Parked = 0;
        for (AActor* Actor = FirstDeleted; Actor; Actor = Actor->Deleted)
            Parked++;
        // Each cleanup visits all actors of the level, so the cost is put off until a full batch
        // is waiting.
        if (Parked < LEVEL_CleanupBatch)
            return;
    }
    // The remaining actors and the coronas do their cleanup before anything is deleted, while
    // pointers to parked actors still lead to existing objects.
    for (INT i = 0; i < Actors.Num(); i++)
        if (Actors(i))
            Actors(i)->DoCleanup();
    GCoronaRender.CleanupDestroyed();
    const UBOOL bSlowRefChecking = Engine && Engine->bSlowRefChecking;
    // For the reference checks, the sub-objects of the whole list are cleaned up before the first
    // actor is checked and deleted.
    if (bSlowRefChecking)
        for (AActor* Actor = FirstDeleted; Actor; Actor = Actor->Deleted)
            Actor->CleanupSubObjects();
    while (FirstDeleted)
    {
        AActor* const Actor = FirstDeleted;
        // The link to the next actor is stored in the actor itself, so the head has to move on
        // before the delete.
        FirstDeleted = Actor->Deleted;
        Actor->CleanupSubObjects();
        if (bSlowRefChecking)
        {
            UObject::CheckDanglingOuter(Actor);
            UObject::CheckDanglingRefs(Actor);
        }
        delete Actor;
    }
}
