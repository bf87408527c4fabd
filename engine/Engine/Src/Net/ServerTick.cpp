/*=============================================================================
    ServerTick.cpp: the server's network frame: which actors each client
    should know about, in which order they go out, and the channels opened
    and closed for them; the relevancy tests of actors, pawns, vehicles and
    player controllers.
=============================================================================*/
#include "Channel.h"
#include "MeshClasses.h"
#include "NetConnection.h"
#include "TerrainClasses.h"
#include "Classes/ScriptFields.h"
#include "NetServerTick.h"
#include "UnEngine.h"

namespace
{
    // How long a positive relevancy test counts before it is tested again.
    const DOUBLE RelevancyRetestSeconds = 1.0;
    // A connection that heard nothing for this long gets no replication.
    const DOUBLE SilentConnectionSeconds = 1.5;

    // Whether Target is the actor or stands above it in the chain its Link
    // field makes (its owners, or its bases).
    UBOOL InChain(const AActor* Actor, const AActor* Target, AActor* AActor::*Link)
    {
        // Without this test a null target would still be walked for, up the whole chain.
        if (!Target)
            return 0;
        // The walk starts at the actor itself, so an actor counts as owned by and based on itself.
        // The guard ends the loop should the links form a circle.
        for (INT Guard = 0; Actor && Guard < 1000; Guard++, Actor = Actor->*Link)
            if (Actor == Target)
                return 1;
        return 0;
    }

    UBOOL IsOwnedBy(const AActor* Actor, const AActor* Owner) { return InChain(Actor, Owner, &AActor::Owner); }
    UBOOL IsBasedOn(const AActor* Actor, const AActor* Base) { return InChain(Actor, Base, &AActor::Base); }

    // The shortcuts every actor kind shares: the viewers themselves, what they own, what they
    // instigated, and a viewer that sees everything.
    UBOOL IsRelevantShortcut(AActor* Actor, APlayerController* RealViewer, AActor* Viewer)
    {
        // Viewer is tested before the comparison because a null viewer would otherwise match every
        // actor that has no instigator.
        return Actor->bAlwaysRelevant || IsOwnedBy(Actor, Viewer) || IsOwnedBy(Actor, RealViewer)
            || (Viewer && Viewer == Actor->Instigator) || (RealViewer && RealViewer->bAllActorsRelevant);
    }

    // The owner-base and bone-base rules: an actor riding its owner or a bone follows its base.
    AActor* RelevancyBase(AActor* Actor)
    {
        // Something carried by its owner, such as a held item, is as relevant as the owner. Actors
        // only the owner may see are left out, or they would go to everyone who sees the owner.
        if (Actor->Owner && Actor->Base == Actor->Owner && !Actor->bOnlyOwnerSee)
            return Actor->Base;
        // The bone name alone is not enough; the base must have a skeletal mesh to hang from.
        if (Actor->Base && Actor->AttachmentBone != NAME_None && IsSkeletalMesh(Actor->Base->Mesh))
            return Actor->Base;
        // Null means that the actor is judged on its own.
        return nullptr;
    }

    UBOOL IsHiddenForNet(AActor* Actor)
    {
        // A hidden actor that blocks others still counts as visible, since clients can bump into
        // it.
        return (Actor->bHidden || Actor->bOnlyOwnerSee) && !Actor->bBlockActors;
    }

    UBOOL BeyondFog(AActor* Actor, const FVector& SrcLocation, FLOAT Extra)
    {
        // Squares are compared to save a root. With fog ending at 8000 and Extra 500, an actor is
        // dropped beyond 8500 units. The zone is the actor's, not the viewer's.
        AZoneInfo* const Zone = Actor->Region.Zone;
        return Zone && Zone->bDistanceFog
            && (Actor->Location - SrcLocation).SizeSquared() > Square(Extra + Zone->DistanceFogEnd);
    }

    // 1 when the world geometry blocks the segment.
    UBOOL WorldBlocks(AActor* Actor, const FVector& End, const FVector& Start)
    {
        // FastLineCheck returns nonzero for a clear line. A level without model checks blocks
        // nothing.
        FLevelModelChecks* const Model = Actor->XLevel ? Actor->XLevel->ModelChecks : nullptr;
        return Model && !Model->FastLineCheck(End, Start);
    }

    // The viewer's terrains, when terrain occlusion applies to it.
    const TArray<ATerrainInfo*>* ViewerTerrains(APlayerController* RealViewer, AActor* Viewer)
    {
        // bWasSaturated gates the costly terrain traces: TickNetServer's pass sets it from the
        // last send, and clears it to switch these tests off.
        AZoneInfo* const Zone = Viewer ? Viewer->Region.Zone : nullptr;
        if (!RealViewer || !RealViewer->bWasSaturated || !Zone || !Zone->bTerrainZone)
            return nullptr;
        return &Zone->Terrains;
    }

    // Whether the terrain blocks the trace from Start to End, with the hit in the viewer's zone.
    UBOOL TerrainHides(ATerrainInfo* Terrain, AActor* Viewer, const FVector& End, const FVector& Start)
    {
        if (!Terrain)
            return 0;
        FCheckResult Hit(1.f);
        // A nonzero result means the trace met nothing.
        if (Terrain->LineCheck(Hit, End, Start, FVector(0.f, 0.f, 0.f), 0, 0))
            return 0;
        FLevelModelChecks* const Model = Viewer->XLevel ? Viewer->XLevel->ModelChecks : nullptr;
        // A hit in some other zone does not count. Without model checks the hit zone is null, so
        // the terrain hides nothing.
        const AZoneInfo* const HitZone = Model ? Model->PointRegion(Viewer->Level, Hit.Location).Zone : nullptr;
        return HitZone == Viewer->Region.Zone;
    }

    // Stores the answer on the pawn and returns it, so that callers can store and return in one
    // step. There is one slot per pawn: a question from another viewer overwrites it.
    UBOOL CachedRelevancy(APawn* Pawn, APlayerController* RealViewer, AActor* Viewer, UBOOL bRelevant)
    {
        Pawn->NetRelevancyTime = Pawn->Level ? Pawn->Level->TimeSeconds : 0.f;
        Pawn->LastRealViewer = RealViewer;
        Pawn->LastViewer = Viewer;
        Pawn->bCachedRelevant = bRelevant;
        return bRelevant;
    }

    // Holds only within the same level time and for the same pair of viewers, so an answer never
    // outlives the moment it was worked out in.
    UBOOL HasCachedRelevancy(APawn* Pawn, APlayerController* RealViewer, AActor* Viewer)
    {
        return Pawn->Level && Pawn->NetRelevancyTime == Pawn->Level->TimeSeconds && Pawn->LastRealViewer == RealViewer
            && Pawn->LastViewer == Viewer;
    }

    // The pawn's shortcuts: the actor ones, and a pawn riding the viewer or carrying it.
    UBOOL IsPawnShortcut(APawn* Pawn, APlayerController* RealViewer, AActor* Viewer)
    {
        // Both directions are needed: the pawn may stand on the viewer, or the viewer on the pawn.
        return IsRelevantShortcut(Pawn, RealViewer, Viewer) || IsBasedOn(Pawn, Viewer) || IsBasedOn(Viewer, Pawn);
    }
}

/*-----------------------------------------------------------------------------
    Relevancy.
-----------------------------------------------------------------------------*/

UBOOL AActor::IsNetRelevantFor(APlayerController* RealViewer, AActor* Viewer, FVector SrcLocation)
{
    // Runs from cheap to costly: flags and chains, then the followed base, then fog and world
    // trace, and terrain last.
    if (IsRelevantShortcut(this, RealViewer, Viewer))
        return 1;
    // The base answers with its own override of this method, so something on a pawn follows the
    // pawn's rules.
    if (AActor* const Followed = RelevancyBase(this))
        return Followed->IsNetRelevantFor(RealViewer, Viewer, SrcLocation);
    if (IsHiddenForNet(this) || BeyondFog(this, SrcLocation, 0.f) || WorldBlocks(this, SrcLocation, Location))
        return 0;
    // Far actors may hide behind the viewer's terrain while the link is short of bandwidth.
    const FLOAT D2 = (Location - SrcLocation).SizeSquared();
    if (CullDistance > 0.f && D2 > 0.8f * CullDistance)
        if (const TArray<ATerrainInfo*>* const Terrains = ViewerTerrains(RealViewer, Viewer))
            for (INT i = 0; i < Terrains->Num(); i++)
                if (TerrainHides((*Terrains)(i), Viewer, Location + FVector(0.f, 0.f, 2.f * CollisionHeight),
                                 SrcLocation))
                    return 0;
    return 1;
}

// A player controller is relevant to its own client alone; other clients never get it, whatever
// its flags say.
UBOOL APlayerController::IsNetRelevantFor(APlayerController* RealViewer, AActor* Viewer, FVector SrcLocation)
{
    return this == RealViewer;
}

UBOOL APawn::IsNetRelevantFor(APlayerController* RealViewer, AActor* Viewer, FVector SrcLocation)
{
    // Pawns are asked about repeatedly in one frame, by themselves and by what rides on them, so
    // the answer is looked up before any trace is made.
    if (HasCachedRelevancy(this, RealViewer, Viewer))
        return bCachedRelevant;
    if (IsPawnShortcut(this, RealViewer, Viewer))
        return CachedRelevancy(this, RealViewer, Viewer, 1);
    // Tested before the base is followed, so a hidden pawn stays irrelevant even when its base is
    // relevant.
    if (IsHiddenForNet(this))
        return CachedRelevancy(this, RealViewer, Viewer, 0);
    if (AActor* const Followed = RelevancyBase(this))
        return Followed->IsNetRelevantFor(RealViewer, Viewer, SrcLocation);
    // The collision radius is added so that a pawn partly inside the fog's edge still counts.
    if (BeyondFog(this, SrcLocation, CollisionRadius))
        return CachedRelevancy(this, RealViewer, Viewer, 0);
    // Seen when either the eyes or the feet are in sight.
    if (WorldBlocks(this, SrcLocation, Location + FVector(0.f, 0.f, BaseEyeHeight))
        && WorldBlocks(this, SrcLocation, Location))
        return CachedRelevancy(this, RealViewer, Viewer, 0);
    // A single terrain must hide both the raised point and the pawn's location; being half covered
    // by each of two terrains does not hide it.
    if (const TArray<ATerrainInfo*>* const Terrains = ViewerTerrains(RealViewer, Viewer))
        for (INT i = 0; i < Terrains->Num(); i++)
            if (TerrainHides((*Terrains)(i), Viewer, Location + FVector(0.f, 0.f, 1.5f * CollisionHeight), SrcLocation)
                && TerrainHides((*Terrains)(i), Viewer, Location, SrcLocation))
                return CachedRelevancy(this, RealViewer, Viewer, 0);
    return CachedRelevancy(this, RealViewer, Viewer, 1);
}

// Like the pawn's test, with three differences: the base is followed before hiding is tested, fog
// gets 500 units more, and walls are not traced at all.
UBOOL AVehicle::IsNetRelevantFor(APlayerController* RealViewer, AActor* Viewer, FVector SrcLocation)
{
    if (bAlwaysRelevant)
        return 1;
    if (HasCachedRelevancy(this, RealViewer, Viewer))
        return bCachedRelevant;
    if (IsPawnShortcut(this, RealViewer, Viewer))
        return CachedRelevancy(this, RealViewer, Viewer, 1);
    if (AActor* const Followed = RelevancyBase(this))
        return Followed->IsNetRelevantFor(RealViewer, Viewer, SrcLocation);
    if (IsHiddenForNet(this))
        return CachedRelevancy(this, RealViewer, Viewer, 0);
    if (BeyondFog(this, SrcLocation, 500.f + CollisionRadius))
        return CachedRelevancy(this, RealViewer, Viewer, 0);
    // A vehicle is big: walls do not hide it, only the terrain around a small one.
    const TArray<ATerrainInfo*>* const Terrains = CollisionRadius < 200.f ? ViewerTerrains(RealViewer, Viewer) : nullptr;
    // Terrains is null for a vehicle of radius 200 or more, and then the loop does not run.
    for (INT i = 0; Terrains && i < Terrains->Num(); i++)
    {
        ATerrainInfo* const Terrain = (*Terrains)(i);
        const FVector Top = Location + FVector(0.f, 0.f, 1.5f * CollisionHeight);
        if (!TerrainHides(Terrain, Viewer, Top, SrcLocation) || !TerrainHides(Terrain, Viewer, Location, SrcLocation))
            continue;
        // The cross product with the up axis gives a horizontal direction across the line of
        // sight. Looking straight up or down it is near zero, and Side becomes a zero vector
        // instead of being normalized.
        FVector Side = (Top - SrcLocation) ^ FVector(0.f, 0.f, 1.f);
        Side = Side.SizeSquared() < 1e-8f ? FVector(0.f, 0.f, 0.f) : Side.SafeNormal() * (1.25f * CollisionRadius);
        // Both flanks must be hidden as well as top and centre. With radius 160 the traces go 200
        // units to each side, so a vehicle showing past the edge of a hill is still sent.
        if (TerrainHides(Terrain, Viewer, Top + Side, SrcLocation) && TerrainHides(Terrain, Viewer, Top - Side, SrcLocation))
            return CachedRelevancy(this, RealViewer, Viewer, 0);
    }
    return CachedRelevancy(this, RealViewer, Viewer, 1);
}

/*-----------------------------------------------------------------------------
    The order of a pass.
-----------------------------------------------------------------------------*/

void SortActorPriorities(FActorPriority** List, INT Count)
{
    // Inverted order puts the highest priority first; compared, never subtracted, so no overflow.
    Sort(List, Count, [](FActorPriority* const& A, FActorPriority* const& B) -> INT {
        return A->Priority > B->Priority ? -1 : A->Priority < B->Priority ? 1 : 0;
    });
}

/*-----------------------------------------------------------------------------
    The server's frame.
-----------------------------------------------------------------------------*/

namespace
{
    // A client that plays: it has a controller and an open link.
    UBOOL IsPlayingClient(UNetConnection* Connection)
    {
        // Actor here is the connection's player controller, which is missing until the login has
        // been completed.
        return Connection && Connection->Actor && Connection->State == USOCK_Open;
    }

    // The actor has one dirty flag but every client its own channel, so the mark is copied to each
    // channel before the caller clears the actor's flag.
    void MarkChannelsDirty(UNetDriver* Driver, AActor* Actor)
    {
        for (INT i = 0; i < Driver->ClientConnections.Num(); i++)
        {
            UNetConnection* const Connection = Driver->ClientConnections(i);
            if (!IsPlayingClient(Connection))
                continue;
            if (UActorChannel* const Channel = Connection->ActorChannels.FindRef(Actor))
                Channel->ActorDirty = 1;
        }
    }

    // The priority multiplier of an actor seen from ViewPos in ViewDir; FOVBias is the viewer's
    // field-of-view bias, read once per connection.
    FLOAT PriorityScale(AActor* Actor, APlayerController* InViewer, const FVector& ViewPos, const FVector& ViewDir,
                        UBOOL bLowBandwidth, FLOAT FOVBias)
    {
        // The viewer's controller and pawn, and any actor that is its own instigator, outrank
        // everything else.
        if (Actor == InViewer || Actor == InViewer->Pawn || (Actor->Instigator && Actor->Instigator == Actor))
            return 4.f;
        // Distance and direction say nothing about an actor that cannot be seen.
        if (Actor->bHidden)
            return 1.f;
        const FVector D = Actor->Location - ViewPos;
        const FLOAT D2 = D.SizeSquared();
        // A negative dot product means more than 90 degrees off the view direction.
        const UBOOL bBehind = (ViewDir | D) < 0.f;
        FLOAT Scale = 1.f;
        if (!bLowBandwidth)
        {
            // The limits are squared distances: behind the viewer, beyond 2000 units gives 0.3,
            // beyond 500 gives 0.5, and nearer actors keep full weight.
            if (bBehind)
                Scale *= D2 > 4000000.f ? 0.3f : D2 > 250000.f ? 0.5f : 1.f;
            return Scale;
        }
        if (bBehind)
            Scale *= D2 > 4000000.f ? 0.2f : D2 > 250000.f ? 0.5f : 1.f;
        // The cosine of the angle off the view direction; 0.7 is about 45 degrees. An actor at the
        // view position gets 0, which avoids dividing by zero.
        const FLOAT Facing = D2 < 1e-8f ? 0.f : ViewDir | (D / appSqrt(D2));
        if (APawn* const Pawn = Actor->GetAPawn())
        {
            // The two cases cannot both apply: either the pawn is well in view, or it is behind
            // but sits in a vehicle this viewer controls.
            if (!bBehind && Facing > 0.7f)
                Scale *= 2.5f;
            else if (bBehind && Pawn->DrivenVehicle && Pawn->DrivenVehicle->Controller == InViewer)
                Scale *= 2.5f;
            // The bias stretches the distance: 10000000 is about 3162 units at bias 1 and half
            // that at bias 2. A pawn straight ahead at 4000 units gets 2.5 * 0.5 = 1.25.
            if (D2 * Square(FOVBias) > 10000000.f)
                Scale *= 0.5f;
        }
        else if (Actor->GetAProjectile())
        {
            if (!bBehind && Facing > 0.7f)
                Scale *= 2.5f;
            if (D2 > 10000000.f)
                Scale *= 0.2f;
        }
        else if (D2 > 25000000.f)
            Scale *= 0.3f;
        else if (Actor->Base && Actor->Base == InViewer->Pawn)
            Scale *= 3.f;
        return Scale;
    }
}

// Moves the actors' dirty flags to the channels, then replicates. This order matters, because
// ServerTickClients skips clean channels of actors that replicate only when dirty.
void ULevel::TickNetServer(FLOAT DeltaSeconds)
{
    ALevelInfo* const Info = GetLevelInfo();
    if (!NetDriver || !Info)
        return;
    if (Info->bNetDirty)
    {
        MarkChannelsDirty(NetDriver, Info);
        Info->bNetDirty = 0;
    }
    // Slot 0 is never visited; the level info has been handled above.
    for (INT i = Max(iFirstNetRelevantActor, 1); i < Actors.Num(); i++)
    {
        AActor* const Actor = Actors(i);
        if (!Actor || !Actor->bNetDirty)
            continue;
        if (Actor->RemoteRole != ROLE_None)
            MarkChannelsDirty(NetDriver, Actor);
        // Cleared even for actors that do not replicate, or they would be looked at again every
        // frame.
        Actor->bNetDirty = 0;
    }

    const INT Updated = ServerTickClients(DeltaSeconds);
    if (!Updated)
        return;
    for (INT i = 0; i < NetDriver->ClientConnections.Num(); i++)
    {
        UNetConnection* const Connection = NetDriver->ClientConnections(i);
        // Clients with this flag bit get the driver's send and receive times in milliseconds.
        if (IsPlayingClient(Connection) && (Connection->UserFlags & 2))
            Connection->Actor->eventClientMessage(FString::Printf("snd=%02.1f recv=%02.1f",
                                                                  NetDriver->SendCycles * GSecondsPerCycle * 1000.0,
                                                                  NetDriver->RecvCycles * GSecondsPerCycle * 1000.0),
                                                  NAME_None);
    }
}

// Picks the clients and the actors due this frame, then makes one pass per client: rank, send
// until the link is full, and put the rest down for the next frame. Returns the number of channel
// updates, so one actor sent to three clients counts three times.
INT ULevel::ServerTickClients(FLOAT DeltaSeconds)
{
    UNetDriver* const Driver = NetDriver;
    ALevelInfo* const Info = GetLevelInfo();
    if (!Driver || !Info || !Driver->ClientConnections.Num())
        return 0;
    // The frame's lists come from the memory stack and are given back by Pop, so no pointer into
    // them may be kept after this method.
    FMemMark Mark(GMem);
    const INT FirstActor = Max(iFirstNetRelevantActor, 1);
    // Space for every actor that can be considered, plus the level info.
    const INT Room = Max(Actors.Num() - FirstActor, 0) + 2;

    // The connections that get replication this frame, and whom they view from.
    for (INT i = Driver->ClientConnections.Num() - 1; i >= 0; i--)
    {
        UNetConnection* const Connection = Driver->ClientConnections(i);
        // Cleared, not freed: the list refills every frame.
        Connection->OwnedConsiderList.RemoveWithoutRealloc(0, Connection->OwnedConsiderList.Num());
        if (Connection->Actor && Connection->IsNetReady(0) && Connection->State == USOCK_Open
            && Driver->Time - Connection->LastReceiveTime < SilentConnectionSeconds)
        {
            // From here on a null Viewer means that the connection is left out of this frame; the
            // later loops test nothing else.
            Connection->Viewer = Connection->Actor->GetViewTarget();
            Connection->OwnedConsiderList.SetMax(Room);
        }
        else
            Connection->Viewer = nullptr;
    }

    // The actors due for an update: everyone's, and those only their owner's connection gets.
    AActor** const ConsiderList = new(GMem, Room) AActor*;
    INT ConsiderCount = 0;
    // The level info goes in every frame, without waiting for an update time.
    if (Info->RemoteRole != ROLE_None)
        ConsiderList[ConsiderCount++] = Info;
    const FLOAT MaxTickRate = Engine ? Engine->GetMaxTickRate() : 0.f;
    // With no tick limit the length of this frame stands in for the tick time.
    const FLOAT ServerTickTime = MaxTickRate > 0.f ? 1.f / MaxTickRate : DeltaSeconds;
    for (INT i = FirstActor; i < Actors.Num(); i++)
    {
        AActor* const Actor = Actors(i);
        // Skipped until its update time has passed. Setting that time into the past, as is done
        // further down, makes an actor due in the next frame.
        if (!Actor || Actor->bDeleteMe || Actor->RemoteRole == ROLE_None || Actor->NetUpdateTime >= (FLOAT)TimeSeconds)
            continue;
        // The random part spreads actors with equal rates over different frames. At time 100, with
        // 20 ticks a second and a frequency of 10, the next update falls between 100.1 and 100.15.
        Actor->NetUpdateTime = (FLOAT)TimeSeconds + appFrand() * ServerTickTime + 1.f / Actor->NetUpdateFrequency;
        if (Actor->bAlwaysRelevant || !Actor->bOnlyRelevantToOwner)
        {
            if (ConsiderCount < Room)
                ConsiderList[ConsiderCount++] = Actor;
            continue;
        }
        AActor* Owner = Actor->Owner;
        // Controllers and pawns without an owner belong to themselves, so their own client still
        // gets them. Other ownerless actors are sent to nobody.
        if (!Owner && (Actor->GetAPlayerController() || Actor->bIsAPawn))
            Owner = Actor;
        if (!Owner)
            continue;
        for (INT c = 0; c < Driver->ClientConnections.Num(); c++)
        {
            UNetConnection* const Connection = Driver->ClientConnections(c);
            // Only the direct owner is compared, not the owners above it.
            if (Connection->Viewer && (Connection->Viewer == Owner || (AActor*)Connection->Actor == Owner))
                Connection->OwnedConsiderList.AddItem(Actor);
        }
    }

    // The game itself falls behind: then nobody counts as short of bandwidth.
    const UBOOL bCPUSaturated = MaxTickRate > 0.f && DeltaSeconds > 1.2f / MaxTickRate;
    AGameInfo* const Game = Info->Game;
    INT Updated = 0;

    for (INT c = Driver->ClientConnections.Num() - 1; c >= 0; c--)
    {
        UNetConnection* const Connection = Driver->ClientConnections(c);
        if (!Connection->Viewer)
            continue;
        FMemMark ConnectionMark(GMem);
        APlayerController* const InViewer = Connection->Actor;
        Info->ReplicationViewer = InViewer;
        Info->ReplicationViewTarget = Connection->Viewer;
        // A fresh number for each client's pass. An actor carrying it has been dealt with, which
        // keeps one that is listed twice from being ranked twice.
        NetTag++;
        Connection->TickCount++;
        // Temporaries this client already has are given the number in advance, so the ranking loop
        // passes over them.
        for (INT i = 0; i < Connection->SentTemporaries.Num(); i++)
            if (Connection->SentTemporaries(i))
                Connection->SentTemporaries(i)->NetTag = NetTag;

        // Where the client looks from, on every second pass a little ahead of where it moves.
        AActor* ViewActor = Connection->Viewer;
        FVector Location = Connection->Viewer->Location;
        FRotator Rotation = InViewer->Rotation;
        // The script may change the view actor and the location, for instance for a camera behind
        // the player, and may leave no actor at all.
        InViewer->eventPlayerCalcView(ViewActor, Location, Rotation);
        if (!ViewActor)
            ViewActor = Connection->Viewer;
        if (Connection->TickCount & 1)
        {
            // The count runs 1, 3, 5, 7, so the lead alternates between 0.9 and 0.4 seconds. At
            // 600 units a second that is 540 or 240 units ahead, which lets actors around a corner
            // open before the player gets there.
            const FLOAT Ahead = (Connection->TickCount & 2) ? 0.4f : 0.9f;
            FVector Offset = ViewActor->Velocity * Ahead;
            if (ViewActor->Base)
                Offset += ViewActor->Base->Velocity * Ahead;
            const FVector End = Location + Offset;
            FCheckResult Hit(1.f);
            Hit.Location = End;
            // If the way is blocked the viewpoint stops at the hit, so relevancy is not traced
            // from inside or behind a wall.
            if (ModelChecks && !ModelChecks->LineCheck(Hit, nullptr, End, Location, FVector(0.f, 0.f, 0.f), 0, 0))
                Location = Hit.Location;
            else
                Location = End;
        }
        // Priorities use the view actor's real position; the point moved ahead serves the
        // relevancy tests alone.
        const FVector ViewPos = ViewActor->Location;
        const FVector ViewDir = InViewer->Rotation.Vector();

        const INT Players = Game ? Game->NumPlayers + Game->NumBots : 0;
        // At speed 5000 with 16 players the share is 312: short of bandwidth in a team game (limit
        // 500), not in others (limit 300). Max keeps an empty game from dividing by zero.
        const UBOOL bLowBandwidth = !bCPUSaturated && Connection->CurrentNetSpeed < 6000
            && Connection->CurrentNetSpeed / Max(Players, 1) < (Game && Game->bTeamGame ? 500 : 300);
        // The last pass's saturation counts only while bandwidth is short; otherwise the terrain
        // tests stay off.
        InViewer->bWasSaturated = InViewer->bWasSaturated && bLowBandwidth;

        // Every candidate with its priority; the bias is a field of the game's controller script.
        const FLOAT FOVBias = ScriptValue<FLOAT>(InViewer, "FOVBias", 1.f);
        const INT MaxEntries = ConsiderCount + Connection->OwnedConsiderList.Num();
        // Entries holds the data and Sorted the pointers, so sorting moves pointers only. At least
        // one element is allocated, even when there are no candidates.
        FActorPriority* const Entries = new(GMem, Max(MaxEntries, 1)) FActorPriority;
        FActorPriority** const Sorted = new(GMem, Max(MaxEntries, 1)) FActorPriority*;
        INT Count = 0;
        for (INT k = 0; k < MaxEntries; k++)
        {
            // One index runs over both lists: first everyone's actors, then those for this owner.
            AActor* const Actor = k < ConsiderCount ? ConsiderList[k] : Connection->OwnedConsiderList(k - ConsiderCount);
            if (!Actor || Actor->bDeleteMe || Actor->NetTag == NetTag)
                continue;
            UActorChannel* const Channel = Connection->ActorChannels.FindRef(Actor);
            // Nothing has changed since a first image was sent, so nothing is to be done, but the
            // relevant time is renewed or the channel would time out and close.
            if (Actor->bOnlyDirtyReplication && Channel && !Channel->ActorDirty && Channel->Recent.Num()
                && !Channel->Dirty.Num())
            {
                Channel->RelevantTime = Driver->Time;
                continue;
            }
            Actor->NetTag = NetTag;
            // Waiting raises the priority, so a low-ranked actor gets its turn in the end. An
            // actor without a channel counts as having waited SpawnPrioritySeconds.
            const FLOAT Time = Channel ? (FLOAT)(Driver->Time - Channel->LastUpdateTime) : Driver->SpawnPrioritySeconds;
            const FLOAT P = Time * PriorityScale(Actor, InViewer, ViewPos, ViewDir, bLowBandwidth, FOVBias);
            // Scaled up before rounding so that fractions still matter: net priority 1, half a
            // second of waiting and scale 2.5 give 81920.
            Entries[Count] = { (INT)(65536.f * Actor->NetPriority * P), Actor, Channel };
            Sorted[Count] = &Entries[Count];
            Count++;
        }
        Connection->OwnedConsiderList.RemoveWithoutRealloc(0, Connection->OwnedConsiderList.Num());
        Connection->LastRepTime = Driver->Time;
        SortActorPriorities(Sorted, Count);

        // Sending, until the connection's budget is spent.
        INT j = 0;
        UBOOL bSaturated = 0;
        for (; j < Count; j++)
        {
            AActor* const Actor = Sorted[j]->Actor;
            UActorChannel* Channel = Sorted[j]->Channel;
            // A channel that has lost its actor is passed over, and no second one is opened beside
            // it.
            if (Channel && !Channel->Actor)
                continue;
            // An actor found relevant a short while ago is taken as still relevant, which saves
            // its traces.
            const UBOOL bTest = !Channel || Driver->Time - Channel->RelevantTime > RelevancyRetestSeconds;
            // A torn-off actor is never found relevant, so it gets no new channel and an existing
            // one runs out after RelevantTimeout.
            const UBOOL bRelevant = !Actor->bTearOff && bTest && Actor->IsNetRelevantFor(InViewer, ViewActor, Location);
            // The timeout keeps an actor that slips out of sight for a moment from losing its
            // channel and being opened anew.
            const UBOOL bKeep = bRelevant || (Channel && Driver->Time - Channel->RelevantTime < Driver->RelevantTimeout);
            if (!bKeep)
            {
                if (!Channel)
                    continue;
                Channel->Close();
                // What hangs from the actor's bones goes with it.
                if (IsSkeletalMesh(Actor->Mesh))
                    for (INT a = 0; a < Actor->Attached.Num(); a++)
                    {
                        AActor* const Attached = Actor->Attached(a);
                        if (!Attached || Attached->bAlwaysRelevant || Attached->AttachmentBone == NAME_None)
                            continue;
                        if (UActorChannel* const AttachedChannel = Connection->ActorChannels.FindRef(Attached))
                            AttachedChannel->Close();
                    }
                continue;
            }
            // A class the package map cannot number cannot be named to the client, so its actors
            // get no channel.
            if (!Channel && Connection->PackageMap->ObjectToIndex(Actor->GetClass()) != INDEX_NONE)
                if ((Channel = (UActorChannel*)Connection->CreateChannel(CHTYPE_Actor, 1, INDEX_NONE)) != nullptr)
                    Channel->SetChannelActor(Actor);
            if (!Channel)
                continue;
            // Tested before anything is written, as earlier traffic may already have filled the
            // link.
            if (!Connection->IsNetReady(0))
            {
                bSaturated = 1;
                break;
            }
            // The random half second spreads the next tests, so actors that came into view
            // together are not all traced again in the same frame.
            if (bRelevant)
                Channel->RelevantTime = Driver->Time + 0.5 * appFrand();
            if (Channel->IsNetReady(0))
            {
                Channel->ReplicateActor();
                Updated++;
            }
            else
                Actor->NetUpdateTime = (FLOAT)TimeSeconds - 1.f;
            if (!Connection->IsNetReady(0))
            {
                bSaturated = 1;
                break;
            }
        }

        // What did not fit is tried again next frame, judged as if the link had room.
        InViewer->bWasSaturated = 0;
        // Starts where the sending loop broke off; when that loop reached the end, nothing is left
        // to do. Irrelevant actors keep their normal update time.
        for (INT k = j; k < Count; k++)
        {
            AActor* const Actor = Sorted[k]->Actor;
            if (!Actor->bDeleteMe && Actor->IsNetRelevantFor(InViewer, ViewActor, Location))
                Actor->NetUpdateTime = (FLOAT)TimeSeconds - 1.f;
        }
        // Set only after the loop above, which needs the flag at 0; the next pass for this client
        // reads it.
        InViewer->bWasSaturated = bSaturated;
        // Gives back this client's entries before the next client allocates its own, so the stack
        // does not grow with the number of clients.
        ConnectionMark.Pop();
    }
    Mark.Pop();
    return Updated;
}
