/*=============================================================================
    Matinee.h: in-engine cut-scenes. A scene manager plays an ordered list
    of actions, each ending at an interpolation point, as a closed camera
    path: it moves and turns its viewer along the path over the scene's
    time and drives the timed sub-actions of the actions. The matinee tools
    sample the path and navigate the actions.
=============================================================================*/
#pragma once

#include "Core.h"
#include "EngineNatives.h"
#include "NativeFields.h"
#include "GameplayClasses.h"
#include "EngineClassBase.h"
#include "Info.h"


class UTexture;

// Orientation modes of the viewer.
enum ECamOrientation
{
    CAMORIENT_None = 0, CAMORIENT_LookAtActor = 1, CAMORIENT_FacePath = 2, CAMORIENT_Interpolate = 3,
    CAMORIENT_Dolly = 4,
};

// Statuses of a sub-action.
enum ESubActionStatus
{
    SASTATUS_Waiting = 0, SASTATUS_Running = 1, SASTATUS_Ending = 2, SASTATUS_Expired = 3,
};

// How the viewer turns, and over what part of the scene a new one eases in.
struct FOrientation
{
    FIELDS_FOrientation(ENGINE_FIELD_DECL)

    // Face Path, no actors, no ease-in, no reversal.
    static FOrientation Default();
};

// A value rising from 0 to about 1 over a given time, accelerating for the
// first half and decelerating for the second.
struct FInterpolator
{
    FIELDS_FInterpolator(ENGINE_FIELD_DECL)

    // A time of 0 or less stops at once and keeps the value as it is.
    void Start(FLOAT Time);
    void Tick(FLOAT DeltaTime);
};

// A sample of a path: an index into an action's SampleLocations.
struct FPathIdx
{
    INT         Idx = 0;
    UMatAction* MA = nullptr;
};

class UMatObject : public ENGINE_SUPER(UMatObject)
{
    DECLARE_ENGINE_CLASS(UMatObject)
};

class UMatAction : public ENGINE_SUPER(UMatAction)
{
    DECLARE_ENGINE_CLASS(UMatAction)
    // An interpolation point on its way out is forgotten.
    void PostLoad() override;
};

class UActionMoveCamera : public ENGINE_SUPER(UActionMoveCamera)
{
    DECLARE_ENGINE_CLASS(UActionMoveCamera)
};

class UActionPause : public ENGINE_SUPER(UActionPause)
{
    DECLARE_ENGINE_CLASS(UActionPause)
};

// A timed effect of a cut-scene's action. Its window, in scene fractions,
// is laid out when the scene starts; each frame of the scene advances its
// status and, while it runs (and once more on the first frame past its
// window), applies its effect.
class UMatSubAction : public ENGINE_SUPER(UMatSubAction)
{
    DECLARE_ENGINE_CLASS(UMatSubAction)
    void PostEditChange() override;
    // Advances Status for the scene fraction Pct: 0 when the sub-action
    // has just expired (its last update was the previous one), else 1.
    virtual UBOOL Update(FLOAT Pct, ASceneManager* Scene);
    // One line on the sub-action for the statistics view.
    virtual FString GetStatString();
    virtual UBOOL IsRunning();
    // The name of the status, or "Unknown".
    FString GetStatusDesc();

protected:
    // How far into its window the sub-action is: 0.0001 to 1, and 1 once it ends.
    FLOAT RampPct(FLOAT Pct) const;
};

class USubActionFade : public ENGINE_SUPER(USubActionFade)
{
    DECLARE_ENGINE_CLASS(USubActionFade)
    UBOOL Update(FLOAT Pct, ASceneManager* Scene) override;
    FString GetStatString() override;
};

class USubActionTrigger : public ENGINE_SUPER(USubActionTrigger)
{
    DECLARE_ENGINE_CLASS(USubActionTrigger)
    UBOOL Update(FLOAT Pct, ASceneManager* Scene) override;
    FString GetStatString() override;
};

class USubActionFOV : public ENGINE_SUPER(USubActionFOV)
{
    DECLARE_ENGINE_CLASS(USubActionFOV)
    UBOOL Update(FLOAT Pct, ASceneManager* Scene) override;
    FString GetStatString() override;
};

class USubActionCameraShake : public ENGINE_SUPER(USubActionCameraShake)
{
    DECLARE_ENGINE_CLASS(USubActionCameraShake)
    UBOOL Update(FLOAT Pct, ASceneManager* Scene) override;
    FString GetStatString() override;
};

class USubActionOrientation : public ENGINE_SUPER(USubActionOrientation)
{
    DECLARE_ENGINE_CLASS_WITH_CONSTRUCTOR(USubActionOrientation)
    // The default orientation.
    USubActionOrientation();
    void PostLoad() override;
    UBOOL Update(FLOAT Pct, ASceneManager* Scene) override;
    FString GetStatString() override;
    UBOOL IsRunning() override;
};

class USubActionGameSpeed : public ENGINE_SUPER(USubActionGameSpeed)
{
    DECLARE_ENGINE_CLASS(USubActionGameSpeed)
    UBOOL Update(FLOAT Pct, ASceneManager* Scene) override;
    FString GetStatString() override;
};

class USubActionSceneSpeed : public ENGINE_SUPER(USubActionSceneSpeed)
{
    DECLARE_ENGINE_CLASS(USubActionSceneSpeed)
    UBOOL Update(FLOAT Pct, ASceneManager* Scene) override;
    FString GetStatString() override;
};

class USubActionSubTitle : public ENGINE_SUPER(USubActionSubTitle)
{
    DECLARE_ENGINE_CLASS(USubActionSubTitle)
    UBOOL Update(FLOAT Pct, ASceneManager* Scene) override;
    FString GetStatString() override;
};

// A subtitle mode. Mode 0 steps to the next line; the names and meanings of
// the others belong to script.
enum ESST_Mode : BYTE {};

// The subtitle lines of a cut-scene and the one shown now; script draws them.
class ASceneSubtitles : public ENGINE_SUPER(ASceneSubtitles)
{
    DECLARE_ENGINE_CLASS(ASceneSubtitles)
    DECLARE_ENGINE_NATIVES(ASceneSubtitles)
    // The script event of the object system stays reachable beside the subtitle step.
    using UObject::ProcessEvent;
    // Mode 0 moves to the next line (unchecked against the lines there are); other modes do nothing.
    void ProcessEvent(ESST_Mode Mode);
};

class AMatDemoActor : public ENGINE_SUPER(AMatDemoActor)
{
    DECLARE_ENGINE_CLASS(AMatDemoActor)
};

class ALookTarget : public ENGINE_SUPER(ALookTarget)
{
    DECLARE_ENGINE_CLASS(ALookTarget)
};

class UMeshObject : public ENGINE_SUPER(UMeshObject)
{
    DECLARE_ENGINE_CLASS(UMeshObject)
};

class UAnimConstants : public ENGINE_SUPER(UAnimConstants)
{
    DECLARE_ENGINE_CLASS(UAnimConstants)
};

class ASceneManager : public ENGINE_SUPER(ASceneManager)
{
    DECLARE_ENGINE_CLASS_WITH_CONSTRUCTOR(ASceneManager)
    DECLARE_ENGINE_NATIVES(ASceneManager)

    // Both orientations the default one, the ease-in done at its full value.
    ASceneManager();
    UBOOL Tick(FLOAT DeltaTime, ELevelTick TickType) override;
    void PostBeginPlay() override;
    void PostEditChange() override;
    void CheckForErrors() override;

    // Lays out the scene's timeline: each action's and sub-action's window as scene fractions.
    void SetSceneStartTime();
    // Places and turns the viewer for a scene fraction.
    void UpdateViewerFromPct(FLOAT Pct);
    FRotator GetRotation(TArray<FVector>* Samples, FLOAT Pct, FVector ViewerLocation, FRotator ViewerRotation,
                         UMatAction* Action, INT Unused);
    // Samples every action's segment again.
    void RebuildPath();

private:
    void EndScene(UBOOL bPassedEnd);
    // The first action whose window ends at or after Pct, and how far into it Pct lies.
    UMatAction* ActionAt(FLOAT Pct, FLOAT& ActionPct);
    FVector SampleAt(FPathIdx Idx);
    FPathIdx NormalisedIdx(UMatAction* Action, INT Idx);
};

/*-----------------------------------------------------------------------------
    The matinee tools.
-----------------------------------------------------------------------------*/

struct FPreviewCastActor
{
    TArray<INT> Entries;
};

struct FPreviewCinActorList
{
    INT                       PreviewWindowNum;
    INT                       Initialized;
    void*                     CurrentScenePtr;
    TArray<FPreviewCastActor> CastList;
};

// Cubic Bezier curves by forward differencing, in single precision.
class FBezier
{
public:
    // Appends NumPoints points of the curve P0..P3 and returns the sum of
    // the chords between them.
    FLOAT Evaluate(const FVector* ControlPoints, INT NumPoints, TArray<FVector>* Result);
};

class FMatineeTools
{
public:
    UTexture *IntPoint, *IntPointSel, *TimeMarker, *ActionCamMove, *ActionCamPause, *PathLinear, *PathBezier,
        *BezierHandle, *SubActionIndicator;
    FPreviewCinActorList PCAList;
    ASceneManager*       CurrentScene;
    INT                  SceneScrollPos, SceneScrollMax, ActionScrollPos, ActionScrollMax, SubActionScrollPos,
        SubActionScrollMax;
    UMatAction*          CurrentAction;
    UMatSubAction*       CurrentSubAction;
    INT                  ScenesExecuting;     // scenes between their start and their end

    FMatineeTools();
    virtual ~FMatineeTools() {}

    // The place of Action in Scene's actions; -1 when absent.
    INT GetActionIdx(ASceneManager* Scene, UMatAction* Action);
    // The neighbours of Action, wrapping round the list; an action not in
    // the list counts as before the first and after the last.
    UMatAction* GetNextAction(ASceneManager* Scene, UMatAction* Action);
    UMatAction* GetPrevAction(ASceneManager* Scene, UMatAction* Action);
    // 0 straight line, 1 Bezier curve.
    INT GetPathStyle(UMatAction* Action);
    // Appends the 100 samples of the segment from Action's point to the
    // next action's and stores its length in the next action's PathLength.
    void GetSamples(ASceneManager* Scene, UMatAction* Action, TArray<FVector>* Samples);
    FString GetOrientationDesc(INT Mode);
};

extern FMatineeTools GMatineeTools;

enum { MATINEE_SamplesPerSegment = 100 };
