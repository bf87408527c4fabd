/*=============================================================================
    MatineeSubActions.cpp: the timed effects of a cut-scene (screen fades,
    events, field of view, camera shake and orientation, game and scene
    speed, subtitles) and the subtitle actor they step.

    Every kind runs the base status step first. An effect applies while the
    sub-action is running and once more on the first update past its
    window, so a window skipped within one frame still takes effect once.
=============================================================================*/
#include "Matinee.h"
#include "Classes/ScriptFields.h"
#include "EngineNames.h"
#include "InventoryClasses.h"

namespace
{
    // The player controller that views the scene, or null.
    APlayerController* ViewingPlayer(ASceneManager* Scene)
    {
        // The cast also gives null when the viewer is not a player controller, so the effects that
        // write to a player do nothing for such a viewer.
        return Scene ? Cast<APlayerController>(Scene->Viewer) : nullptr;
    }
}

/*-----------------------------------------------------------------------------
    The base.
-----------------------------------------------------------------------------*/

void UMatSubAction::PostEditChange()
{
    Super::PostEditChange();
}

// Ending counts as running. That is what lets a kind apply its final value on the update that has
// already passed the window.
UBOOL UMatSubAction::IsRunning()
{
    return Status == SASTATUS_Running || Status == SASTATUS_Ending;
}

FString UMatSubAction::GetStatusDesc()
{
    switch (Status)
    {
        case SASTATUS_Waiting: return FString("SASTATUS_Waiting");
        case SASTATUS_Running: return FString("SASTATUS_Running");
        case SASTATUS_Ending:  return FString("SASTATUS_Ending");
        case SASTATUS_Expired: return FString("SASTATUS_Expired");
        default:               return FString("Unknown");
    }
}

FString UMatSubAction::GetStatString()
{
    // No newline at the end here: the kinds append their own part to this text, and that part
    // closes the line.
    return FString::Printf("TYPE : %s, Status : %s, Delay : %1.1f, Duration : %1.1f", *Desc, *GetStatusDesc(),
                           (double)Delay, (double)Duration);
}

// Turns the scene's position into progress through this sub-action's own window. With PctStarting
// 0.2 and PctDuration 0.4, a Pct of 0.3 gives 0.25. The clamp keeps the result from 0.0001 to 1
// while running.
FLOAT UMatSubAction::RampPct(FLOAT Pct) const
{
    // The update that ends the window returns exactly 1, whatever Pct is, so a ramp lands on its
    // end value even when the frames step over the window.
    if (Status == SASTATUS_Ending)
        return 1.f;
    return Clamp((Pct - PctStarting) / PctDuration, 0.0001f, 1.f);
}

/*-----------------------------------------------------------------------------
    The kinds.
-----------------------------------------------------------------------------*/

UBOOL USubActionFade::Update(FLOAT Pct, ASceneManager* Scene)
{
    // A zero from the base step is passed on before anything is applied. The other kinds open in
    // the same way, because IsRunning reads the status that this step has to bring up to date
    // first.
    if (!Super::Update(Pct, Scene))
        return 0;
    APlayerController* const Player = ViewingPlayer(Scene);
    if (!IsRunning() || !Player)
        return 1;
    // The ramp drives the scale, while the fog colour is constant for the whole fade. At P = 0.25
    // a fade out writes 0.75 and a fade in writes 0.25.
    const FLOAT P = RampPct(Pct);
    // The fields are looked up by name on the player, and each is written only if found. Colour
    // bytes become fractions, so 255 turns into 1.
    if (FVector* const Fog = ScriptFieldPtr<FVector>(Player, "FlashFog"))
        *Fog = FVector(FadeColor.R / 255.f, FadeColor.G / 255.f, FadeColor.B / 255.f);
    // Only X is written; Y and Z keep what they held.
    if (FVector* const Scale = ScriptFieldPtr<FVector>(Player, "FlashScale"))
        Scale->X = bFadeOut ? 1.f - P : P;
    return 1;
}

FString USubActionFade::GetStatString()
{
    return Super::GetStatString()
           + FString::Printf("Fade [%s], Color : %d,%d,%d\n", bFadeOut ? "Out" : "In", FadeColor.R, FadeColor.G,
                             FadeColor.B);
}

UBOOL USubActionTrigger::Update(FLOAT Pct, ASceneManager* Scene)
{
    if (!Super::Update(Pct, Scene))
        return 0;
    // The event goes out on each update that finds the sub-action running or ending, so a window
    // spanning several updates sends it several times.
    if (IsRunning())
    {
        // The viewer is passed as it is, with no cast to a player controller, so the event is sent
        // whatever kind of viewer the scene has.
        FTriggerEventParms Parms = { EventName, Scene->Viewer, Scene->OldPawn };
        ObjectEvent(Scene, ENGINE_TriggerEvent, &Parms);
    }
    return 1;
}

FString USubActionTrigger::GetStatString()
{
    return Super::GetStatString() + FString::Printf(", Event : %s\n", *EventName);
}

// Moves the player's angle in a straight line from FOV.Min to FOV.Max. From 90 to 40, half way
// through the window gives 65.
UBOOL USubActionFOV::Update(FLOAT Pct, ASceneManager* Scene)
{
    if (!Super::Update(Pct, Scene))
        return 0;
    APlayerController* const Player = ViewingPlayer(Scene);
    FLOAT* const FovAngle = ScriptFieldPtr<FLOAT>(Player, "FovAngle");
    if (!IsRunning() || !FovAngle)
        return 1;
    // A start of 0 means the player's own view; once taken it stays for later plays.
    if (FOV.Min == 0.f)
        FOV.Min = *FovAngle;
    *FovAngle = FOV.Min + (FOV.Max - FOV.Min) * RampPct(Pct);
    return 1;
}

FString USubActionFOV::GetStatString()
{
    return Super::GetStatString() + FString::Printf(", Start : %1.1f, End : %1.1f\n", (double)FOV.Min, (double)FOV.Max);
}

UBOOL USubActionCameraShake::Update(FLOAT Pct, ASceneManager* Scene)
{
    if (!Super::Update(Pct, Scene))
        return 0;
    // The random offset is added to the scene's shake, not assigned, so shakes that overlap in
    // time sum up. A new one is drawn on each running update; the position in the window plays no
    // part.
    if (IsRunning())
        Scene->CameraShake += Shake.GetRand();
    return 1;
}

// Empty on purpose of the return value alone: not even the base part with type and status is
// reported for this kind.
FString USubActionCameraShake::GetStatString()
{
    return FString();
}

USubActionOrientation::USubActionOrientation()
{
    CamOrientation = FOrientation::Default();
}

void USubActionOrientation::PostLoad()
{
    Super::PostLoad();
    // A target already marked for deletion is let go at load time, so that the orientation does
    // not keep pointing at it.
    if (CamOrientation.LookAt && CamOrientation.LookAt->bDeleteMe)
        CamOrientation.LookAt = nullptr;
}

UBOOL USubActionOrientation::IsRunning()
{
    return Super::IsRunning();
}

// Hands the orientation over to the scene in one update and then marks itself expired. Without
// that last step, each further update would take a new starting rotation and restart the ease-in.
UBOOL USubActionOrientation::Update(FLOAT Pct, ASceneManager* Scene)
{
    if (!Super::Update(Pct, Scene))
        return 0;
    if (!IsRunning())
        return 1;
    AActor* const Viewer = Scene->Viewer;
    Scene->CamOrientation = CamOrientation;
    // Has to follow the copy of the whole structure, which would otherwise overwrite it. The
    // ease-in begins from the way the viewer faces at this moment, or from zero rotation without a
    // viewer.
    Scene->CamOrientation.StartingRotation = Viewer ? Viewer->Rotation : FRotator(0, 0, 0);
    Scene->RotInterpolator.Start(CamOrientation.EaseInTime);
    AActor* const DollyWith = CamOrientation.DollyWith;
    // The offset runs from the viewer to the dolly actor: an actor at X 100 and a viewer at X 40
    // give 60. In the other cases it is set to zero, which clears what an earlier orientation left
    // behind.
    Scene->DollyOffset = CamOrientation.CamOrientation == CAMORIENT_Dolly && DollyWith && Viewer
                             ? DollyWith->Location - Viewer->Location
                             : FVector(0.f, 0.f, 0.f);
    // An orientation is applied once.
    Status = SASTATUS_Expired;
    return 1;
}

FString USubActionOrientation::GetStatString()
{
    FString ActorPiece;
    // The actor is named only in look-at mode; for the other modes the piece stays empty and the
    // text closes up around it.
    if (CamOrientation.CamOrientation == CAMORIENT_LookAtActor)
        ActorPiece = FString::Printf(" Actor : %s,", CamOrientation.LookAt ? CamOrientation.LookAt->GetName() : "NULL");
    return Super::GetStatString()
           + FString::Printf(", Orientation : %s,%s EaseInTime : %1.1f\n",
                             *GMatineeTools.GetOrientationDesc(CamOrientation.CamOrientation), *ActorPiece,
                             (double)CamOrientation.EaseInTime);
}

UBOOL USubActionGameSpeed::Update(FLOAT Pct, ASceneManager* Scene)
{
    if (!Super::Update(Pct, Scene))
        return 0;
    ALevelInfo* const Level = Scene->Level;
    if (!IsRunning() || !Level)
        return 1;
    // As with the field of view, a start of 0 takes the current value once and stores it, so later
    // plays start from the stored speed.
    if (GameSpeed.Min == 0.f)
        GameSpeed.Min = Level->TimeDilation;
    // From 1 to 0.25, half way gives 0.625. Nothing here puts the old speed back: after the last
    // update the level is left at GameSpeed.Max.
    Level->TimeDilation = GameSpeed.Min + (GameSpeed.Max - GameSpeed.Min) * RampPct(Pct);
    return 1;
}

FString USubActionGameSpeed::GetStatString()
{
    return Super::GetStatString()
           + FString::Printf(", Start : %1.1f, End : %1.1f\n", (double)GameSpeed.Min, (double)GameSpeed.Max);
}

UBOOL USubActionSceneSpeed::Update(FLOAT Pct, ASceneManager* Scene)
{
    if (!Super::Update(Pct, Scene))
        return 0;
    if (!IsRunning())
        return 1;
    // The start is read before the line below first changes the scene's speed; read later, it
    // would pick up a value already on the ramp.
    if (SceneSpeed.Min == 0.f)
        SceneSpeed.Min = Scene->SceneSpeed;
    Scene->SceneSpeed = SceneSpeed.Min + (SceneSpeed.Max - SceneSpeed.Min) * RampPct(Pct);
    return 1;
}

FString USubActionSceneSpeed::GetStatString()
{
    return Super::GetStatString()
           + FString::Printf(", Start : %1.1f, End : %1.1f\n", (double)SceneSpeed.Min, (double)SceneSpeed.Max);
}

UBOOL USubActionSubTitle::Update(FLOAT Pct, ASceneManager* Scene)
{
    if (!Super::Update(Pct, Scene))
        return 0;
    APlayerController* const Player = ViewingPlayer(Scene);
    // Each link from player to HUD to subtitle actor may be absent, and the mode is then dropped
    // without a report.
    if (IsRunning() && Player && Player->myHUD && Player->myHUD->SubTitles)
        Player->myHUD->SubTitles->ProcessEvent((ESST_Mode)SubTitleMode);
    return 1;
}

FString USubActionSubTitle::GetStatString()
{
    return Super::GetStatString() + FString::Printf(", SubTitleMode : %i\n", (INT)SubTitleMode);
}

/*-----------------------------------------------------------------------------
    The subtitle actor.
-----------------------------------------------------------------------------*/

void ASceneSubtitles::ProcessEvent(ESST_Mode Mode)
{
    // Mode 0 steps to the next subtitle; other modes leave the index alone.
    if (Mode == 0)
        CurrentIndex++;
}

void ASceneSubtitles::execProcessEvent(FFrame& Stack, void* const Result)
{
    // Script parameters are read from the stack in their declared order, and P_FINISH must close
    // the list before the native method runs.
    P_GET_BYTE(Mode);
    P_FINISH;
    ProcessEvent((ESST_Mode)Mode);
}
