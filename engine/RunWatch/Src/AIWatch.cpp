/*=============================================================================
    AIWatch.cpp: the log lines that follow the AI of the level a run
    plays, frame by frame: each route an AI controller's search found (or
    that it found none), each move toward a point that ended, each climb
    toward a ladder point, each fear spot its pawn left, each door that
    began to open for its pawn, each pawn it took for its enemy (seen) or
    for its look-at target (heard, with the zones of both where the level
    has zone hearing tables), and each mover of those tables that begins or
    stops letting sound through.
=============================================================================*/
#include "RunWatchPrivate.h"
#include "Engine.h"
#include "GameContent.h"

namespace
{

// The actor's name, or "None".
const char* NameOf(const UObject* Object)
{
    return Object ? Object->GetName() : "None";
}

FAIWatch::FMind* MindOf(FAIWatch& Watch, AAIController* Controller)
{
    UBOOL bNew = 0;
    return RecordOf(Watch.Minds, &FAIWatch::FMind::Controller, Controller, bNew);
}

// A search ran since the last frame: the route it left, nearest point first.
// A search that fails leaves the route goal of an earlier one: only the
// controller's own target names what it looked for then.
void ReportRoute(AAIController* Controller)
{
    if (!Controller->MoveTarget)
    {
        GLog->Logf("AI %s: no route to %s", Controller->GetName(), NameOf(Controller->TargetActor));
        return;
    }
    AActor* const Goal = Controller->TargetActor ? Controller->TargetActor : Controller->RouteGoal;
    FString Points;
    for (INT i = 0; i < (INT)ARRAY_COUNT(Controller->RouteCache) && Controller->RouteCache[i]; i++)
        Points += FString::Printf(" %s", Controller->RouteCache[i]->GetName());
    GLog->Logf("AI %s: route to %s:%s", Controller->GetName(), NameOf(Goal), *Points);
}

// The move toward Target ended: reached when the pawn stands within both
// cylinders of it, left otherwise.
void ReportMoveEnd(AAIController* Controller, AActor* Target)
{
    APawn* const Pawn = Controller->Pawn;
    if (!Pawn)
        return;
    const FLOAT Reach = Pawn->CollisionRadius + Target->CollisionRadius + 1.f;
    const UBOOL bReached = (Target->Location - Pawn->Location).Size2D() <= Reach;
    GLog->Logf("AI %s: %s %s at (%.1f, %.1f, %.1f)", Controller->GetName(), bReached ? "reached" : "left",
               Target->GetName(), Pawn->Location.X, Pawn->Location.Y, Pawn->Location.Z);
}

void WatchMind(FAIWatch::FMind& Mind, AAIController* Controller)
{
    enum { LATENT_MoveToward = 503 };
    if (Controller->LastRouteFind != Mind.LastRouteFind)
    {
        Mind.LastRouteFind = Controller->LastRouteFind;
        ReportRoute(Controller);
    }
    const UBOOL bMoving = Controller->StateFrame && Controller->StateFrame->LatentAction == LATENT_MoveToward;
    AActor* const Target = bMoving ? Controller->MoveTarget : nullptr;
    // A target destroyed since the last frame may be gone: only one the
    // level still holds is looked at.
    AActor* const Last = Mind.MoveTarget;
    if (Last && Last != Target && Controller->XLevel->Actors.FindItemIndex(Last) != INDEX_NONE && !Last->bDeleteMe)
        ReportMoveEnd(Controller, Last);
    Mind.MoveTarget = Target;
    if (Controller->Enemy != Mind.Enemy)
    {
        Mind.Enemy = Controller->Enemy;
        if (Mind.Enemy)
            GLog->Logf("AI %s: sees %s", Controller->GetName(), Mind.Enemy->GetName());
    }
    if (Controller->LookAtTarget != Mind.Heard)
    {
        Mind.Heard = Controller->LookAtTarget;
        if (Mind.Heard)
            GLog->Logf("AI %s: hears %s", Controller->GetName(), Mind.Heard->GetName());
        if (Mind.Heard && Controller->Pawn && Controller->XLevel->ZonesIATable.Num())
            GLog->Logf("AI %s: hears %s in zone %i from zone %i, frame %i", Controller->GetName(), Mind.Heard->GetName(),
                       ActorZoneIAIndex(Controller->Pawn), ActorZoneIAIndex(Mind.Heard), GWatchFrame);
    }
    // Climbing toward a ladder point: once for each point.
    APawn* const Pawn = Controller->Pawn;
    AActor* const Rung = Pawn && Pawn->Physics == PHYS_Ladder && Pawn->OnLadder && Cast<ALadder>(Target) ? Target : nullptr;
    if (Rung && Rung != Mind.Climbing)
        GLog->Logf("AI %s: climbs %s toward %s at (%.1f, %.1f, %.1f), frame %i", Controller->GetName(),
                   Pawn->OnLadder->GetName(), Rung->GetName(), Pawn->Location.X, Pawn->Location.Y, Pawn->Location.Z,
                   GWatchFrame);
    // How the pawn reaches that point from where it took the ladder, its
    // anchor aside: a point of its own ladder by climbing.
    if (Rung && Rung != Mind.Climbing)
        GLog->Logf("AI %s: reaches %s from %s with flags %i, frame %i", Controller->GetName(), Rung->GetName(),
                   Pawn->OnLadder->GetName(), Pawn->actorReachable(Rung, 1, 1), GWatchFrame);
    Mind.Climbing = Rung;
    // A fear spot the controller let go of since the last frame: its pawn
    // has left the spot's cylinder. A spot destroyed since may be gone:
    // only one the level still holds is told.
    for (INT i = 0; i < 2; i++)
    {
        AActor* const Spot = Controller->FearSpots[i];
        AActor* const Was = Mind.Fears[i];
        if (Was && !Spot && Pawn && Controller->XLevel->Actors.FindItemIndex(Was) != INDEX_NONE && !Was->bDeleteMe)
            GLog->Logf("AI %s: leaves fear spot %s at (%.1f, %.1f, %.1f), frame %i", Controller->GetName(),
                       Was->GetName(), Pawn->Location.X, Pawn->Location.Y, Pawn->Location.Z, GWatchFrame);
        Mind.Fears[i] = Spot;
    }
}

// Each mover of the level's zone hearing table: whether it lets sound
// through, at the first frame and whenever that changes.
void WatchGates(FAIWatch& Watch, ULevel* Level)
{
    for (INT iZone = 0; iZone < Level->ZonesIATable.Num(); iZone++)
        for (const FMoverSoundLink& Link : Level->ZonesIATable(iZone).TableMoverSoundLinks)
        {
            AMover* const Mover = Cast<AMover>(Link.Mover);
            UBOOL bNew = 0;
            FAIWatch::FGate* const Gate = Mover ? RecordOf(Watch.Gates, &FAIWatch::FGate::Mover, Mover, bNew) : nullptr;
            if (!Gate)
                continue;
            const UBOOL bPasses = Mover->PassNoise() ? 1 : 0;
            if (bNew || bPasses != Gate->bPasses)
                GLog->Logf("Zone hearing: mover %s passes noise %i between zones %i and %i, frame %i", Mover->GetName(),
                           bPasses, iZone, Link.ZoneIndex, GWatchFrame);
            Gate->bPasses = bPasses;
        }
}

// A door that has just begun to open for the pawn of an AI controller.
void WatchDoor(FAIWatch& Watch, AMoverDoor* Door)
{
    FAIWatch::FDoor* Seen = nullptr;
    for (FAIWatch::FDoor& Entry : Watch.Doors)
        if (Entry.Door == Door || (!Seen && !Entry.Door))
            Seen = &Entry;
    if (!Seen)
        return;
    if (Seen->Door != Door)
    {
        Seen->Door = Door;
        Seen->KeyNum = Door->KeyNum;
        return;
    }
    const BYTE OldKey = Seen->KeyNum;
    Seen->KeyNum = Door->KeyNum;
    APawn* const For = Door->Instigator;
    AAIController* const Mind = For ? Cast<AAIController>(For->Controller) : nullptr;
    if (OldKey == 0 && Door->KeyNum != 0 && Mind)
        GLog->Logf("AI %s: door %s opens on %s for %s", Mind->GetName(), Door->GetName(), NameOf(Door->SavedTrigger),
                   For->GetName());
}

} // namespace

void ReportAIMotion(UEngine* Engine, FAIWatch& Watch)
{
    ULevel* const Level = WatchedLevel(Engine, Watch);
    if (!Level)
        return;
    for (INT i = 0; i < Level->Actors.Num(); i++)
    {
        AActor* const Actor = Level->Actors(i);
        if (!Actor || Actor->bDeleteMe)
            continue;
        if (AAIController* const Controller = Cast<AAIController>(Actor))
        {
            if (FAIWatch::FMind* const Mind = MindOf(Watch, Controller))
                WatchMind(*Mind, Controller);
        }
        else if (AMoverDoor* const Door = Cast<AMoverDoor>(Actor))
            WatchDoor(Watch, Door);
    }
    WatchGates(Watch, Level);
}
