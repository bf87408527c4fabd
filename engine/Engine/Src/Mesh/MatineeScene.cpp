/*=============================================================================
    MatineeScene.cpp: the scene manager: path rebuild, timeline, the scene's
    start, play and end, the viewer's placement and rotation; the actions'
    load step and the sub-actions' status step.
=============================================================================*/
#include "Level.h"
#include "Matinee.h"
#include "EngineNames.h"
#include "Viewport.h"

/*-----------------------------------------------------------------------------
    Orientation and ease-in.
-----------------------------------------------------------------------------*/

FOrientation FOrientation::Default()
{
    FOrientation O;
    // Facing the path is the orientation a scene begins with, since Tick resets to this default
    // when the scene starts.
    O.CamOrientation = CAMORIENT_FacePath;
    O.LookAt = O.DollyWith = nullptr;
    O.EaseInTime = 0.f;
    O.bReversePitch = O.bReverseYaw = O.bReverseRoll = 0;
    O.MA = nullptr;
    O.PctInStart = O.PctInEnd = O.PctInDuration = 0.f;
    O.StartingRotation = FRotator(0, 0, 0);
    return O;
}

void FInterpolator::Start(FLOAT Time)
{
    bDone = 0;
    if (Time <= 0.f)
    {
        // A start without time counts as done at once and leaves _value alone. The scene manager
        // relies on this: its constructor sets _value to 1, and Start(0) at the scene's start does
        // not pull it back to 0.
        bDone = 1;
        return;
    }
    _value = 0.f;
    _speed = 0.f;
    _totalTime = _remainingTime = Time;
    // The speed rises for half the time and falls for the other half, and this acceleration makes
    // the distance covered come to about 1. For a Time of 2 it is 1: the speed climbs to 1 while
    // _value reaches 0.5, then drops to 0 as _value nears 1.
    _acceleration = 1.f / (Time * Time * 0.25f);
}

void FInterpolator::Tick(FLOAT DeltaTime)
{
    if (bDone)
        return;
    _remainingTime -= DeltaTime;
    if (_remainingTime < _totalTime * 0.5f)
        _speed -= _acceleration * DeltaTime;
    else
        _speed += _acceleration * DeltaTime;
    _value += _speed * DeltaTime;
    bDone = _remainingTime < 0.f;
}

/*-----------------------------------------------------------------------------
    Actions and sub-actions.
-----------------------------------------------------------------------------*/

void UMatAction::PostLoad()
{
    Super::PostLoad();
    // A point marked as deleted is dropped, so IntPoint may be null from here on and its users
    // have to test it.
    if (IntPoint && IntPoint->bDeleteMe)
        IntPoint = nullptr;
}

UBOOL UMatSubAction::Update(FLOAT Pct, ASceneManager* Scene)
{
    // Ending lasts for one call: the next one turns it into Expired and returns 0, and from then
    // on UpdateViewerFromPct passes the sub-action over.
    if (Status == SASTATUS_Ending)
    {
        Status = SASTATUS_Expired;
        return 0;
    }
    // The start is exclusive and the end inclusive. A long frame can step over the whole range:
    // with 0.2 to 0.3 and Pct going from 0.15 to 0.35, the status goes from Waiting straight to
    // Ending.
    if (Pct > PctStarting && Pct <= PctEnding)
        Status = SASTATUS_Running;
    else if (Pct > PctEnding)
        Status = SASTATUS_Ending;
    return 1;
}

/*-----------------------------------------------------------------------------
    The scene manager.
-----------------------------------------------------------------------------*/

// A scene's start and end go to its script, and to the log too: they are the
// milestones of a level's run, whether or not a script listens.
static void RaiseSceneEvent(ASceneManager* Scene, FName Event)
{
    GLog->Logf("%s: %s", Scene->GetName(), *Event);
    ObjectEvent(Scene, Event, nullptr);
}

ASceneManager::ASceneManager()
{
    CamOrientation = PrevOrientation = FOrientation::Default();
    RotInterpolator.bDone = 1;
    // With a value of 1 GetRotation gives the full target rotation, so no ease-in applies until
    // the interpolator is started with a time.
    RotInterpolator._value = 1.f;
}

void ASceneManager::RebuildPath()
{
    SampleLocations.Empty();
    for (INT i = 0; i < Actions.Num(); i++)
    {
        UMatAction* const Action = Actions(i);
        if (!Action)
            continue;
        Action->SampleLocations.Empty();
        UMatAction* const Prev = GMatineeTools.GetPrevAction(this, Action);
        // The segment is sampled twice, into the manager's joined list and into the action's own
        // list. Placement and path facing read the action's own.
        GMatineeTools.GetSamples(this, Prev, &SampleLocations);
        GMatineeTools.GetSamples(this, Prev, &Action->SampleLocations);
        // A constant velocity overrides the action's Duration: a length of 1000 at a velocity of
        // 200 gives 5 seconds. SetSceneStartTime sums the durations, so the path has to be rebuilt
        // before the scene starts.
        if (Action->bConstantPathVelocity && Action->PathVelocity != 0.f)
            Action->Duration = Action->PathLength / Action->PathVelocity;
    }
}

void ASceneManager::PostBeginPlay()
{
    Super::PostBeginPlay();
    RebuildPath();
}

void ASceneManager::PostEditChange()
{
    Super::PostEditChange();
    RebuildPath();
}

void ASceneManager::CheckForErrors()
{
    for (INT i = 0; i < Actions.Num(); i++)
        if (Actions(i) && !Actions(i)->IntPoint)
            GWarn->MapCheck_Add(0, this, "Action found with NULL InterpolationPoint");
}

// Turns durations in seconds into fractions of the whole scene, the scale on which the rest of the
// playback works. It runs at each start of the scene, so changed durations are taken up then.
void ASceneManager::SetSceneStartTime()
{
    FLOAT Total = 0.f;
    for (INT i = 0; i < Actions.Num(); i++)
        if (Actions(i))
            Total += Actions(i)->Duration;
    TotalSceneTime = Total;
    // Leaves before the divisions below. Tick sees the total of 0 and ends the scene.
    if (Total == 0.f)
        return;
    CurrentTime = 0.f;
    SubActions.Empty();
    FLOAT T = 0.f;
    for (INT i = 0; i < Actions.Num(); i++)
    {
        UMatAction* const Action = Actions(i);
        if (!Action)
            continue;
        // With durations of 2, 6 and 2 the total is 10, and the second action runs from 0.2 to
        // 0.8.
        Action->PctStarting = T / Total;
        Action->PctEnding = (T + Action->Duration) / Total;
        Action->PctDuration = Action->PctEnding - Action->PctStarting;
        for (INT j = 0; j < Action->SubActions.Num(); j++)
        {
            UMatSubAction* const Sub = Action->SubActions(j);
            if (!Sub)
                continue;
            // Set back to Waiting so that a scene played again runs its sub-actions again, even
            // those that expired last time.
            Sub->Status = SASTATUS_Waiting;
            // Delay counts from the start of the owning action. In an action that starts at second
            // 2 of 10, a Delay of 1 and a Duration of 3 give 0.3 to 0.6. The end is not cut to the
            // action's own end.
            Sub->PctStarting = (T + Sub->Delay) / Total;
            Sub->PctEnding = (T + Sub->Delay + Sub->Duration) / Total;
            Sub->PctDuration = Sub->PctEnding - Sub->PctStarting;
            SubActions.AddItem(Sub);
        }
        T += Action->Duration;
    }
}

UMatAction* ASceneManager::ActionAt(FLOAT Pct, FLOAT& ActionPct)
{
    // This is what the caller gets along with null when no action reaches Pct.
    ActionPct = 0.0001f;
    for (INT i = 0; i < Actions.Num(); i++)
    {
        UMatAction* const Action = Actions(i);
        // The first action whose end is not before Pct wins, so on a shared border the earlier
        // action is chosen.
        if (Action && Action->PctEnding >= Pct)
        {
            // An action without duration divides by 1 instead of 0. Otherwise the result is the
            // share of the action that has passed: Pct 0.5 in an action from 0.2 to 0.8 gives 0.3
            // / 0.6 = 0.5.
            const FLOAT Duration = Action->PctDuration != 0.f ? Action->PctDuration : 1.f;
            ActionPct = Max((Pct - Action->PctStarting) / Duration, 0.0001f);
            return Action;
        }
    }
    return nullptr;
}

// The order matters: the current action is found first, then the viewer is moved, the sub-actions
// are updated, and the rotation is worked out last from the new location and what the sub-actions
// left behind.
void ASceneManager::UpdateViewerFromPct(FLOAT Pct)
{
    // A sub-action that starts at 0 needs a Pct above its start to run, so the floor lets it begin
    // on the scene's first frame.
    Pct = Max(Pct, 0.0001f);
    FLOAT ActionPct = 0.f;
    CurrentAction = ActionAt(Pct, ActionPct);

    FVector Location = Viewer->Location;
    if (CamOrientation.CamOrientation == CAMORIENT_Dolly)
    {
        // Without an actor to follow the viewer stays where it is.
        if (CamOrientation.DollyWith)
            Location = CamOrientation.DollyWith->Location - DollyOffset;
    }
    else if (CurrentAction && CurrentAction->SampleLocations.Num())
    {
        const TArray<FVector>& Samples = CurrentAction->SampleLocations;
        // The share of the action becomes a fractional sample index. With 11 samples, 0.25 gives
        // 2.5, halfway between samples 2 and 3. At the last sample there is no successor, and the
        // test below keeps the index in range.
        const FLOAT F = ActionPct * (FLOAT)(Samples.Num() - 1);
        const INT I = (INT)F;
        Location = Samples(I);
        if (F - (FLOAT)I != 0.f && I + 1 < Samples.Num())
            Location = Location + (Samples(I + 1) - Location) * (F - (FLOAT)I);
    }
    XLevel->FarMoveActor(Viewer, Location, 0, 1, 1);

    // Cleared before the sub-actions are updated and read afterwards by GetRotation, so a shake
    // lasts for one frame unless it is set again.
    CameraShake = FVector(0.f, 0.f, 0.f);
    for (INT i = 0; i < SubActions.Num(); i++)
        if (SubActions(i) && SubActions(i)->Status != SASTATUS_Expired)
            SubActions(i)->Update(Pct, this);

    const FRotator NewRotation = GetRotation(&SampleLocations, Pct, Viewer->Location, Viewer->Rotation,
                                             CurrentAction, 0);
    FCheckResult Hit(1.f);
    // The move has no distance: the location was set above and this call applies the rotation.
    XLevel->MoveActor(Viewer, FVector(0.f, 0.f, 0.f), NewRotation, Hit, 0, 0, 0, 0);
}

FPathIdx ASceneManager::NormalisedIdx(UMatAction* Action, INT Idx)
{
    FPathIdx Result;
    Result.Idx = Idx;
    Result.MA = Action;
    if (Result.Idx >= MATINEE_SamplesPerSegment - 1)
    {
        // The last sample of a segment stands for the first of the next action, so an index one
        // past the last becomes sample 1 there. The next action may be null, which GetRotation
        // tests before it reads a sample.
        Result.Idx -= MATINEE_SamplesPerSegment - 1;
        Result.MA = GMatineeTools.GetNextAction(this, Action);
    }
    // The closing segment is never used for facing.
    if (Actions.Num() && Result.MA == Actions(0))
    {
        // Near the end of the last action the indices past its end stay on its final sample. Two
        // equal points add nothing to the direction, so the viewer goes on facing along the last
        // stretch.
        Result.Idx = MATINEE_SamplesPerSegment - 1;
        Result.MA = Action;
    }
    return Result;
}

FVector ASceneManager::SampleAt(FPathIdx Idx)
{
    // Nothing is checked here: the caller has to make sure first that the action exists and the
    // index lies within its samples.
    return Idx.MA->SampleLocations(Idx.Idx);
}

FRotator ASceneManager::GetRotation(TArray<FVector>* Samples, FLOAT Pct, FVector ViewerLocation,
                                    FRotator ViewerRotation, UMatAction* Action, INT Unused)
{
    FLOAT ActionPct = 0.f;
    if (!CurrentAction)
        CurrentAction = ActionAt(Pct, ActionPct);
    else
    {
        const FLOAT Duration = CurrentAction->PctDuration != 0.f ? CurrentAction->PctDuration : 1.f;
        ActionPct = Max((Pct - CurrentAction->PctStarting) / Duration, 0.0001f);
    }

    // The target begins as the viewer's present rotation, so a case below that finds no actor,
    // action or point leaves it unchanged. Floats are used because the axes are scaled further
    // down.
    FLOAT Target[3] = { (FLOAT)ViewerRotation.Pitch, (FLOAT)ViewerRotation.Yaw, (FLOAT)ViewerRotation.Roll };
    const auto SetTarget = [&](const FRotator& R) {
        Target[0] = (FLOAT)R.Pitch;
        Target[1] = (FLOAT)R.Yaw;
        Target[2] = (FLOAT)R.Roll;
    };
    switch (CamOrientation.CamOrientation)
    {
        case CAMORIENT_FacePath:
        {
            if (!CurrentAction)
                break;
            const FLOAT F = (FLOAT)(MATINEE_SamplesPerSegment - 1) * ActionPct;
            const INT I = (INT)F;
            const FLOAT T = F - (FLOAT)I;
            const FPathIdx A = NormalisedIdx(CurrentAction, I);
            const FPathIdx B = NormalisedIdx(CurrentAction, I + 1);
            const FPathIdx C = NormalisedIdx(CurrentAction, I + 2);
            // An action whose segment was not sampled gives no direction: the viewer keeps its rotation.
            const auto Sampled = [](const FPathIdx& P) {
                return P.MA && P.Idx >= 0 && P.Idx < P.MA->SampleLocations.Num();
            };
            if (!Sampled(A) || !Sampled(B) || !Sampled(C))
                break;
            const FVector PA = SampleAt(A), PB = SampleAt(B), PC = SampleAt(C);
            // Two neighbouring steps of the path are blended so that the view turns without jumps.
            // At F = 4.25 the direction is three quarters of the step from sample 4 to 5 and one
            // quarter of that from 5 to 6; at F = 5 it is wholly the step from 5 to 6.
            const FVector Direction = (PB - PA) * (1.f - T) + (PC - PB) * T;
            SetTarget(Direction.Rotation());
            break;
        }
        case CAMORIENT_LookAtActor:
        case CAMORIENT_Dolly:
            if (CamOrientation.LookAt)
                SetTarget((CamOrientation.LookAt->Location - ViewerLocation).Rotation());
            break;
        case CAMORIENT_Interpolate:
        {
            UMatAction* const Prev = GMatineeTools.GetPrevAction(this, CurrentAction);
            if (CurrentAction && CurrentAction->IntPoint && Prev && Prev->IntPoint)
            {
                const FRotator From = Prev->IntPoint->Rotation, To = CurrentAction->IntPoint->Rotation;
                // The axes are blended as plain numbers: a yaw from 0 to 16384 at 0.25 gives 4096.
                Target[0] = (FLOAT)From.Pitch + (FLOAT)(To.Pitch - From.Pitch) * ActionPct;
                Target[1] = (FLOAT)From.Yaw + (FLOAT)(To.Yaw - From.Yaw) * ActionPct;
                Target[2] = (FLOAT)From.Roll + (FLOAT)(To.Roll - From.Roll) * ActionPct;
            }
            break;
        }
        default:
            break;
    }

    const FRotator& Start = CamOrientation.StartingRotation;
    const FLOAT S[3] = { (FLOAT)Start.Pitch, (FLOAT)Start.Yaw, (FLOAT)Start.Roll };
    const INT Reverse[3] = { CamOrientation.bReversePitch, CamOrientation.bReverseYaw, CamOrientation.bReverseRoll };
    const FLOAT Shake[3] = { CameraShake.X, CameraShake.Y, CameraShake.Z };
    INT Out[3];
    for (INT Axis = 0; Axis < 3; Axis++)
    {
        // The turn is measured from the rotation the viewer had at the start. A _value of 0 gives
        // that rotation, 0.5 half the turn and 1 the target. The shake is added afterwards and is
        // not scaled by the ease-in.
        FLOAT D = Target[Axis] - S[Axis];
        // A reversed axis goes to the target the other way round: a turn of 16384 becomes -49151,
        // and one of -59000 becomes 6535.
        if (Reverse[Axis])
            D += D < 0.f ? 65535.f : -65535.f;
        Out[Axis] = (INT)(S[Axis] + D * RotInterpolator._value + Shake[Axis]);
    }
    return FRotator(Out[0], Out[1], Out[2]);
}

// bPassedEnd is set when the timeline has run out. An end for lack of a viewer or of time passes 0
// and triggers neither a next scene nor a loop.
void ASceneManager::EndScene(UBOOL bPassedEnd)
{
    // Both flags are cleared before the event is raised, so the script sees a stopped scene, and
    // the next run goes through the whole start in Tick again.
    bIsRunning = 0;
    bIsSceneStarted = 0;
    // A FinishInterpolation of the scene's or the viewer's script returns now.
    bInterpolating = 0;
    if (Viewer)
        Viewer->bInterpolating = 0;
    PrevOrientation.MA = nullptr;
    RaiseSceneEvent(this, ENGINE_SceneEnded);
    // The actions keep their own samples, so the scene can be played again without rebuilding the
    // path.
    SampleLocations.Empty();
    // Balances the increment made at the scene's start; EndScene must therefore run once for each
    // start.
    GMatineeTools.ScenesExecuting--;
    APlayerController* const Player = Cast<APlayerController>(Viewer);
    UViewport* const Viewport = Player ? Cast<UViewport>(Player->Player) : nullptr;
    if (bCinematicView && Viewport)
        Viewport->bRenderCinematics = 0;
    if (!bPassedEnd)
        return;
    FTriggerEventParms Parms = { NAME_None, Viewer, OldPawn };
    // A next scene takes precedence over looping. An abort skips the next scene, but a looping
    // scene still raises its own Tag.
    if (!bAbortCinematic && NextSceneTag != NAME_None)
        Parms.EventName = NextSceneTag;
    else if (bLooping)
        Parms.EventName = Tag;
    else
        return;
    ObjectEvent(this, ENGINE_TriggerEvent, &Parms);
}

UBOOL ASceneManager::Tick(FLOAT DeltaTime, ELevelTick TickType)
{
    const UBOOL bTicked = Super::Tick(DeltaTime, TickType);
    if (!bIsRunning)
        return bTicked;

    // The start happens in the first tick that finds the scene running, and the clock does not
    // advance in that tick, so the first frame shows the very beginning.
    if (!bIsSceneStarted)
    {
        bIsRunning = 1;
        bIsSceneStarted = 1;
        // Comes before the start event, so the script already finds the total time and the
        // fractions set.
        SetSceneStartTime();
        RaiseSceneEvent(this, ENGINE_SceneStarted);
        SceneSpeed = 1.f;
        CurrentAction = nullptr;
        CamOrientation = FOrientation::Default();
        CamOrientation.StartingRotation = Viewer ? Viewer->Rotation : FRotator(0, 0, 0);
        RotInterpolator.Start(0.f);
        DollyOffset = FVector(0.f, 0.f, 0.f);
        // Counted before the check below, whose EndScene takes the count down again.
        GMatineeTools.ScenesExecuting++;
        bInterpolating = 1;
        if (Viewer)
            Viewer->bInterpolating = 1;
        APlayerController* const Player = Cast<APlayerController>(Viewer);
        UViewport* const Viewport = Player ? Cast<UViewport>(Player->Player) : nullptr;
        if (bCinematicView && Viewport)
            Viewport->bRenderCinematics = 1;
        // A scene without a viewer, or without any time to play, is over at once.
        if (!Viewer || TotalSceneTime == 0.f)
        {
            EndScene(0);
            return 1;
        }
        if (Actions.Num() && Actions(0) && Actions(0)->IntPoint)
        {
            FCheckResult Hit(1.f);
            XLevel->MoveActor(Viewer, FVector(0.f, 0.f, 0.f), Actions(0)->IntPoint->Rotation, Hit, 0, 0, 0, 0);
        }
    }
    else
    {
        RotInterpolator.Tick(DeltaTime);
        // SceneSpeed scales the timeline: at 2 the scene passes in half the time. The ease-in of
        // the rotation above runs on unscaled time.
        CurrentTime += DeltaTime * SceneSpeed;
    }

    // The total cannot be 0 here, since the start ends such a scene. A share of exactly 1 is still
    // played; the scene ends once it goes past that.
    PctSceneComplete = CurrentTime / TotalSceneTime;
    if (PctSceneComplete > 1.f)
    {
        EndScene(1);
        return 1;
    }
    // A viewer gone while the scene plays ends it at its next tick.
    if (!Viewer || Viewer->bDeleteMe)
    {
        EndScene(0);
        return 1;
    }
    const FVector OldLocation = Viewer->Location;
    UpdateViewerFromPct(PctSceneComplete);
    // The velocity comes from the distance actually moved: 30 units in 0.1 seconds give 300. A
    // tick without time keeps the former velocity.
    if (DeltaTime > 0.f)
        Viewer->Velocity = (Viewer->Location - OldLocation) / DeltaTime;
    return 1;
}

void ASceneManager::execAbortScene(FFrame& Stack, void* const Result)
{
    P_FINISH;
    // The scene does not end inside this call. The next tick adds its time, goes past the total
    // and ends the scene as one that ran out, without playing the remaining part.
    CurrentTime = TotalSceneTime;
    bAbortCinematic = 1;
}

void ASceneManager::execGetTotalSceneTime(FFrame& Stack, void* const Result)
{
    P_FINISH;
    // Summed afresh because TotalSceneTime is not set until the scene starts, so a script can ask
    // beforehand.
    FLOAT Total = 0.f;
    for (INT i = 0; i < Actions.Num(); i++)
        if (Actions(i))
            Total += Actions(i)->Duration;
    *(FLOAT*)Result = Total;
}
