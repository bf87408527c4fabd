// MatineeFields.inl: the field lists of the cut-scene classes and of the
// value structs they embed, in declaration order.

#define FIELDS_FOrientation(F) \
    F(Byte, CamOrientation) \
    F(Obj, AActor, LookAt) \
    F(Obj, AActor, DollyWith) \
    F(Float, EaseInTime) \
    F(Int, bReversePitch) \
    F(Int, bReverseYaw) \
    F(Int, bReverseRoll) \
    F(Obj, UMatSubAction, MA) \
    F(Float, PctInStart) \
    F(Float, PctInEnd) \
    F(Float, PctInDuration) \
    F(Struct, FRotator, StartingRotation)

#define FIELDS_FInterpolator(F) \
    F(Int, bDone) \
    F(Float, _value) \
    F(Float, _remainingTime) \
    F(Float, _totalTime) \
    F(Float, _speed) \
    F(Float, _acceleration)

#define FIELDS_ASceneManager(F) \
    F(ArrObj, UMatAction, Actions) \
    F(Byte, Affect) \
    F(Obj, AActor, AffectedActor) \
    F(BitsBegin) F(Bit, bLooping) F(Bit, bCinematicView) \
    F(BitsEnd) \
    F(Name, PlayerScriptTag) \
    F(Name, NextSceneTag) \
    F(Name, EventStart) \
    F(Name, EventEnd) \
    F(BitsBegin) F(Bit, bHideHUD) \
    F(BitsEnd) \
    F(Float, PctSceneComplete) \
    F(Obj, UMatAction, CurrentAction) \
    F(Float, SceneSpeed) \
    F(Float, TotalSceneTime) \
    F(Obj, AActor, Viewer) \
    F(Obj, APawn, OldPawn) \
    F(BitsBegin) F(Bit, bIsRunning) F(Bit, bIsSceneStarted) \
    F(BitsEnd) \
    F(Float, CurrentTime) \
    F(ArrStruct, FVector, SampleLocations) \
    F(ArrObj, UMatSubAction, SubActions) \
    F(Struct, FOrientation, CamOrientation) \
    F(Struct, FOrientation, PrevOrientation) \
    F(Struct, FInterpolator, RotInterpolator) \
    F(Struct, FVector, CameraShake) \
    F(Struct, FVector, DollyOffset) \
    F(BitsBegin) F(Bit, bAbortCinematic) \
    F(BitsEnd)

#define FIELDS_UMatObject(F)

#define FIELDS_UMatAction(F) \
    F(Obj, AInterpolationPoint, IntPoint) \
    F(Str, Comment) \
    F(Float, Duration) \
    F(ArrObj, UMatSubAction, SubActions) \
    F(BitsBegin) F(Bit, bSmoothCorner) \
    F(BitsEnd) \
    F(Struct, FVector, StartControlPoint) \
    F(Struct, FVector, EndControlPoint) \
    F(BitsBegin) F(Bit, bConstantPathVelocity) \
    F(BitsEnd) \
    F(Float, PathVelocity) \
    F(Float, PathLength) \
    F(ArrStruct, FVector, SampleLocations) \
    F(Float, PctStarting) \
    F(Float, PctEnding) \
    F(Float, PctDuration)

#define FIELDS_UActionMoveCamera(F) \
    F(Byte, PathStyle)

#define FIELDS_UActionPause(F)

#define FIELDS_UMatSubAction(F) \
    F(Float, Delay) \
    F(Float, Duration) \
    F(Obj, UTexture, Icon) \
    F(Byte, Status) \
    F(Str, Desc) \
    F(Float, PctStarting) \
    F(Float, PctEnding) \
    F(Float, PctDuration)

#define FIELDS_AMatDemoActor(F)
#define FIELDS_ALookTarget(F)
#define FIELDS_UMeshObject(F)

#define FIELDS_USubActionFade(F) \
    F(Struct, FColor, FadeColor) \
    F(BitsBegin) F(Bit, bFadeOut) \
    F(BitsEnd)

#define FIELDS_USubActionTrigger(F) \
    F(Name, EventName)

#define FIELDS_USubActionFOV(F) \
    F(Struct, FRange, FOV)

#define FIELDS_USubActionCameraShake(F) \
    F(Struct, FRangeVector, Shake)

#define FIELDS_USubActionOrientation(F) \
    F(Struct, FOrientation, CamOrientation)

#define FIELDS_USubActionGameSpeed(F) \
    F(Struct, FRange, GameSpeed)

#define FIELDS_USubActionSceneSpeed(F) \
    F(Struct, FRange, SceneSpeed)

#define FIELDS_USubActionSubTitle(F) \
    F(Byte, SubTitleMode)

#define FIELDS_ASceneSubtitles(F) \
    F(ArrStr, SubTitles) \
    F(Int, CurrentIndex)

// The channel numbers are script's own properties, read by name.
#define FIELDS_UAnimConstants(F)

class UCameraEffect;
class FAuxRenderTarget;

#define FIELDS_UCameraEffect(F) \
    F(Float, Alpha) \
    F(BitsBegin) \
    F(Bit, FinalEffect) \
    F(BitsEnd) \
    F(Int, cameraeffect_dummy)

#define FIELDS_UMotionBlur(F) \
    F(Byte, BlurAlpha) \
    F(PtrN, FAuxRenderTarget, RenderTargets, 2) \
    F(Float, LastFrameTime)

#define FIELDS_UCameraOverlay(F) \
    F(Struct, FColor, OverlayColor) \
    F(Obj, UMaterial, OverlayMaterial)

#define FIELDS_USubActionCameraEffect(F) \
    F(Obj, UCameraEffect, CameraEffect) \
    F(Float, StartAlpha) \
    F(Float, EndAlpha) \
    F(BitsBegin) \
    F(Bit, DisableAfterDuration) \
    F(BitsEnd)
