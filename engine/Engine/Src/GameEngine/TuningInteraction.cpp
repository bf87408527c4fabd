/*=============================================================================
    TuningInteraction.cpp: the in-game placement tool. Actors of one class
    ahead of the camera are selected in turn, moved along the world axes and
    turned about the vertical with a speed that grows while a move lasts;
    leaving the mode undoes the moves or writes the moved actors to a text
    file on the development host.

    The records hold actors without owning them: a reference walk sees
    them (so a collection keeps them valid, and nulls the ones a map change
    discards), and every pass over the list drops the records whose actor is
    no longer in the level.
=============================================================================*/
#include "GameEnginePrivate.h"
#include "FileManagerHost.h"
#include "Interaction.h"
#include "Level.h"
#include "UnEngine.h"
#include "Viewport.h"
#include "UnGame.h"

IMPLEMENT_CLASS(UTuningInteraction)

namespace
{

// The game engine's current level and the first viewport's controller; 0 without either.
UBOOL TuningView(ULevel*& Level, APlayerController*& Controller)
{
    UGameEngine* const Engine = Cast<UGameEngine>(GEngine);
    UClient* const Client = Engine ? Engine->Client : nullptr;
    UViewport* const Viewport = Client && Client->Viewports.Num() ? Client->Viewports(0) : nullptr;
    Level = Engine ? Engine->GLevel : nullptr;
    Controller = Viewport ? Viewport->Actor : nullptr;
    return Level && Controller;
}

UBOOL InLevel(ULevel* Level, AActor* Actor)
{
    return Actor && Level->Actors.FindItemIndex(Actor) != INDEX_NONE;
}

void ClearSelection(ULevel* Level)
{
    for (AActor* const Actor : Level->Actors)
        if (Actor)
            Actor->bSelected = 0;
}

// Drops the records whose actor left the level and hands the others to Visit, in order.
template<class F> void VisitTunedInLevel(TArray<FTunedActor>& List, ULevel* Level, F Visit)
{
    for (INT i = 0; i < List.Num();)
    {
        if (!InLevel(Level, List(i).Actor))
            List.Remove(i);
        else
            Visit(List(i++));
    }
}

// Within the selection range, ahead of the camera inside a 45-degree cone,
// and less than TUNING_DZ above or below it.
UBOOL Selectable(const FVector& Offset, const FVector& Forward)
{
    const FLOAT SizeSquared = Offset.SizeSquared();
    return SizeSquared < TUNING_MAXDIST * TUNING_MAXDIST
        && (Forward | Offset) > TUNING_CAM_APERTURE * appSqrt(SizeSquared)
        && Abs(Offset.Z) < TUNING_DZ;
}

} // namespace

/*-----------------------------------------------------------------------------
    References.
-----------------------------------------------------------------------------*/

void UTuningInteraction::Serialize(FArchive& Ar)
{
    Super::Serialize(Ar);
    if (Ar.ArIsPersistent)
        return;
    Ar << *(UObject**)&CurrentActor << *(UObject**)&TuningClass;
    for (INT i = 0; i < TunedActorList.Num(); i++)
        Ar << *(UObject**)&TunedActorList(i).Actor;
}

void UTuningInteraction::Destroy()
{
    TunedActorList.Empty();
    Super::Destroy();
}

/*-----------------------------------------------------------------------------
    Tuning mode.
-----------------------------------------------------------------------------*/

void UTuningInteraction::ActivateTuningMode(const FString& ClassName)
{
    ULevel* Level;
    APlayerController* Controller;
    if (!TuningView(Level, Controller))
        return;
    TuningClass = FindObject<UClass>(OUTER_Any, *ClassName);
    if (!TuningClass)
        TuningClass = AActor::StaticClass();
    Controller->ShowFlags |= (INT)SHOW_Selection;
    ClearSelection(Level);
    VisitTunedInLevel(TunedActorList, Level, [](FTunedActor& Tuned) {
        Tuned.UndoLocation = Tuned.Actor->Location;
        Tuned.UndoRotation = Tuned.Actor->Rotation;
    });
    CurrentActor = nullptr;
}

void UTuningInteraction::DeactivateTuningMode(UBOOL bKeep)
{
    ULevel* Level;
    APlayerController* Controller;
    if (!TuningView(Level, Controller))
        return;
    Controller->ShowFlags &= ~(INT)SHOW_Selection;
    if (!bKeep)
    {
        VisitTunedInLevel(TunedActorList, Level, [](FTunedActor& Tuned) {
            Tuned.Actor->Location = Tuned.UndoLocation;
            Tuned.Actor->Rotation = Tuned.UndoRotation;
        });
        return;
    }
    FFileGCN File(TUNING_FILENAME, 0);
    if (!File.IsValid())
        return;
    File.Print(";----------------------------------\n");
    File.Print(";Tuned Actors List\n");
    File.Print(";----------------------------------\n\n");
    File.Print(";Format\n");
    File.Print("1\n\n");
    VisitTunedInLevel(TunedActorList, Level, [&File](FTunedActor& Tuned) {
        const AActor* const Actor = Tuned.Actor;
        if (Actor->Location == Tuned.OriginalLocation && Actor->Rotation == Tuned.OriginalRotation)
            return;
        File.Print("%s\n", Actor->GetName());
        File.Print("%f %f %f\n", Actor->Location.X, Actor->Location.Y, Actor->Location.Z);
        File.Print("%d %d %d\n", Actor->Rotation.Yaw, Actor->Rotation.Pitch, Actor->Rotation.Roll);
    });
}

/*-----------------------------------------------------------------------------
    Selection and moves.
-----------------------------------------------------------------------------*/

void UTuningInteraction::ProcessActorSelect(INT Direction)
{
    ULevel* Level;
    APlayerController* Controller;
    if (!TuningView(Level, Controller))
        return;
    TArray<AActor*>& Actors = Level->Actors;
    const INT Num = Actors.Num();
    if (!Num)
        return;

    AActor* ViewActor = nullptr;
    FVector Camera = Controller->Location;
    FRotator CameraRotation = Controller->Rotation;
    Controller->eventPlayerCalcView(ViewActor, Camera, CameraRotation);
    const FVector Forward = CameraRotation.Vector();

    // A null current actor stands at the first null entry.
    INT Index = Actors.FindItemIndex(CurrentActor);
    if (Index == INDEX_NONE)
        GLog->Logf("Actor not found: %s", CurrentActor ? CurrentActor->GetFullName() : "None");
    ClearSelection(Level);
    // Not found: the search starts at the first entry going forwards, at the last going backwards.
    if (Index == INDEX_NONE)
        Index = Direction < 0 ? 0 : -1;

    for (INT i = 1; i <= Num; i++)
    {
        // 64-bit, so that any direction script passes stays a valid index.
        const SQWORD Step = (SQWORD)i * Direction + Index;
        AActor* const Candidate = Actors((INT)(((Step % Num) + Num) % Num));
        if (!Candidate || (TuningClass && !Candidate->IsA(TuningClass)))
            continue;
        if (Selectable(Candidate->Location - Camera, Forward))
        {
            CurrentActor = Candidate;
            Candidate->bSelected = 1;
            return;
        }
    }
}

void UTuningInteraction::ProcessMove(INT Move)
{
    ULevel* Level;
    APlayerController* Controller;
    if (!CurrentActor || !TuningView(Level, Controller))
        return;

    UBOOL bListed = 0;
    for (INT i = TunedActorList.Num() - 1; i >= 0 && !bListed; i--)
        bListed = TunedActorList(i).Actor == CurrentActor;
    if (!bListed)
    {
        const FVector Location = CurrentActor->Location;
        const FRotator Rotation = CurrentActor->Rotation;
        TunedActorList.AddItem({ CurrentActor, Location, Rotation, Location, Rotation });
    }

    const FLOAT Step = Min(ActionTime * TUNING_TRANSLATIONSPEED_COEF + TUNING_TRANSLATIONSPEED_MIN,
                           TUNING_TRANSLATIONSPEED_MAX) * GDeltaTime;
    const INT Turn = appTrunc(Min(ActionTime * TUNING_ROTATIONSPEED_COEF + TUNING_ROTATIONSPEED_MIN,
                                  TUNING_ROTATIONSPEED_MAX) * GDeltaTime);
    FVector& Location = CurrentActor->Location;
    INT& Yaw = CurrentActor->Rotation.Yaw;
    switch (Move)
    {
        case 0:  Location.X += Step; break;
        case 1:  Location.Y -= Step; break;
        case 2:  Location.X -= Step; break;
        case 3:  Location.Y += Step; break;
        case 4:  Location.Z -= Step; break;
        case 5:  Location.Z += Step; break;
        // A turn wraps around rather than overflowing.
        case 10: Yaw = (INT)((DWORD)Yaw + (DWORD)Turn); break;
        case 11: Yaw = (INT)((DWORD)Yaw - (DWORD)Turn); break;
        default: break;
    }
    ActionTime += GDeltaTime;
}

/*-----------------------------------------------------------------------------
    Script natives.
-----------------------------------------------------------------------------*/

void UTuningInteraction::execActivateTuningMode(FFrame& Stack, void* const Result)
{
    P_GET_STR(ClassName);
    P_FINISH;
    ActivateTuningMode(ClassName);
}

void UTuningInteraction::execDeactivateTuningMode(FFrame& Stack, void* const Result)
{
    P_GET_UBOOL(bKeep);
    P_FINISH;
    DeactivateTuningMode(bKeep);
}

void UTuningInteraction::execProcessActorSelect(FFrame& Stack, void* const Result)
{
    P_GET_INT(Direction);
    P_FINISH;
    ProcessActorSelect(Direction);
}

void UTuningInteraction::execProcessMove(FFrame& Stack, void* const Result)
{
    P_GET_INT(Move);
    P_FINISH;
    ProcessMove(Move);
}
