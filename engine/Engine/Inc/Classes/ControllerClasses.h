/*=============================================================================
    ControllerClasses.h: pawns, controllers, AI and player controllers,
    vehicles, vehicle parts, factories and triggers, and the AI script.

    Native structures only (ControllerFields.inl). The pawn base and the two
    controller bases hold the members their construction and teardown
    touch; their full structures join with the pawn code. A pawn's member
    construction gives every new pawn (scout, AI pawn, vehicle) its six
    look-at curves in their default state.
=============================================================================*/
#pragma once

#include "EngineClassBase.h"
#include "Actor.h"
#include "Info.h"
#include "GameplayClasses.h"
#include "NavigationClasses.h"

class UCameraEffect;
class UPlayer;
class AAnnouncerVoice;
class AAIScript;
class ALadderVolume;
class APhysicsVolume;
class ATriggerVolume;
class AWeapon;
class AInventory;
class AVehicle;
class APlayerController;
class AAvoidMarker;
class FSceneNode;
struct FOverlayViewer;

// A chat room and its password, as a player controller remembers them.
struct FStoredChatPassword
{
    FIELDS_FStoredChatPassword(ENGINE_FIELD_DECL)
};

// One player name a player controller lists.
struct FPlayerNameInfo
{
    FIELDS_FPlayerNameInfo(ENGINE_FIELD_DECL)
};

// A move correction the server still owes its client.
struct FClientAdjustment
{
    FIELDS_FClientAdjustment(ENGINE_FIELD_DECL)
};

// The vehicle's icon: its material, box and whether it is drawn grey.
struct FSVehicleIcon
{
    FIELDS_FSVehicleIcon(ENGINE_FIELD_DECL)
};

// An anim-driven pawn's animation set (the pawn's m_aAnimationSets).
struct FAnimationSetDesc
{
    FIELDS_FAnimationSetDesc(ENGINE_FIELD_DECL)
};

// The locomotion actions that index a set's m_aAnimNames.
enum ASDAnimAction
{
    ASDAnimAction_Still = 0, ASDAnimAction_Still_Crouched = 1,
    ASDAnimAction_MoveCompass_N = 2, ASDAnimAction_MoveCompass_S = 3, ASDAnimAction_MoveCompass_NW = 4,
    ASDAnimAction_MoveCompass_SW = 5, ASDAnimAction_MoveCompass_NE = 6, ASDAnimAction_MoveCompass_SE = 7,
    ASDAnimAction_StillTurnLeft = 8, ASDAnimAction_StillTurnRight = 9, ASDAnimAction_StillTurnLeft_180 = 10,
    ASDAnimAction_StillTurnRight_180 = 11,
    ASDAnimAction_Start_F = 12, ASDAnimAction_Start_L_1 = 13, ASDAnimAction_Start_L_2 = 14,
    ASDAnimAction_Start_R_1 = 15, ASDAnimAction_Start_R_2 = 16, ASDAnimAction_Start_B_L = 17,
    ASDAnimAction_Start_B_R = 18,
    ASDAnimAction_StartCompass_N = 19, ASDAnimAction_StartCompass_S = 20, ASDAnimAction_StartCompass_NW = 21,
    ASDAnimAction_StartCompass_SW = 22, ASDAnimAction_StartCompass_NE = 23, ASDAnimAction_StartCompass_SE = 24,
    ASDAnimAction_Stop_F_LeftFoot = 25, ASDAnimAction_Stop_F_RightFoot = 26,
    ASDAnimAction_Stop_F_S2C_LeftFoot = 27, ASDAnimAction_Stop_F_S2C_RightFoot = 28,
    ASDAnimAction_StopForJump_F_LeftFoot = 29, ASDAnimAction_StopForJump_F_RightFoot = 30,
    ASDAnimAction_React_Light_F = 31, ASDAnimAction_React_Light_L_1 = 32, ASDAnimAction_React_Light_L_2 = 33,
    ASDAnimAction_React_Light_R_1 = 34, ASDAnimAction_React_Light_R_2 = 35, ASDAnimAction_React_Light_B_L = 36,
    ASDAnimAction_React_Light_B_R = 37,
    ASDAnimAction_MAX = 38,
};

// The anim-driven locomotion's states (the pawn's m_eMovementState).
enum AMMovementState
{
    AMMovementState_Still = 0, AMMovementState_FootTurning = 1, AMMovementState_StartMoving = 2,
    AMMovementState_Moving = 3, AMMovementState_PrepareStopLeftFoot = 4, AMMovementState_PrepareStopRightFoot = 5,
    AMMovementState_Stopping = 6, AMMovementState_InstantStopping = 7, AMMovementState_StopForSetChange = 8,
    AMMovementState_TweenForSetChange = 9, AMMovementState_Reaction = 10,
};

// What a reaction animation answers.
enum AnimationReactionType
{
    AnimationReactionType_None = 0, AnimationReactionType_StimulusLight = 1, AnimationReactionType_StimulusHeavy = 2,
};

class APawn : public ENGINE_SUPER(APawn)
{
    DECLARE_ENGINE_CLASS(APawn)
    DECLARE_ENGINE_NATIVES(APawn)
    void CheckForErrors() override;

    // Actor operations the pawn refines. Destroy first empties the
    // animation-set name lists; the memory count files the pawn under
    // "Actor.Pawns".
    virtual void Destroy() override;
    virtual void CountMem(FCountMem& Count) override;
    // The actor's overlay, then lines to the actors its AI script tag names.
    void RenderEditorSelected(FLevelSceneNode* SceneNode, FRenderInterface* RI, FDynamicActor* FDA) override;
    // The overlay for the scene node's viewer: the script's, or a team
    // mate's beacon with a name queued on the viewer (PawnOverlays.cpp).
    virtual void PostRender(FLevelSceneNode* SceneNode, FRenderInterface* RI) override;
    void DrawTeamBeacon(FLevelSceneNode* SceneNode, const FOverlayViewer& View, APlayerReplicationInfo* PRI, INT Team);
    virtual FLOAT GetNetPriority(FVector& ViewPos, FVector& ViewDir, AActor* Recent, FLOAT Time, FLOAT Lag) override;
    // Relevancy is cached per frame and viewer pair: several connections share viewers (ServerTick.cpp).
    virtual UBOOL IsNetRelevantFor(APlayerController* RealViewer, AActor* Viewer, FVector SrcLocation) override;
    virtual UBOOL DelayScriptReplication(FLOAT LastFullUpdateTime) override;
    // Replication (PawnReplication.cpp): the compressed position and the full
    // update at most every 0.09 s for a pawn the connection does not own.
    INT* GetOptimizedRepList(BYTE* Recent, FPropertyRetirement* Retire, INT* Ptr, UPackageMap* Map,
                             UActorChannel* Channel) override;
    virtual void PreNetReceive() override;
    virtual void PostNetReceive() override;
    virtual void PostNetReceiveLocation() override;
    virtual UBOOL ShouldTrace(AActor* SourceActor, DWORD TraceFlags) override;
    virtual UBOOL ShouldUpdateRelativeLocation() override;
    virtual void NotifyBump(AActor* Other) override;
    virtual void SetBase(AActor* NewBase, FVector NewFloor = FVector(0.f, 0.f, 1.f), INT bNotifyActor = 1) override;
    virtual UBOOL CheckOwnerUpdated() override;
    virtual void TickSimulated(FLOAT DeltaSeconds) override;
    virtual void TickSpecial(FLOAT DeltaSeconds) override;
    virtual UBOOL PlayerControlled() override { return IsLocallyControlled(); }
    virtual void SetZone(UBOOL bTest, UBOOL bForceRefresh) override;
    virtual void performPhysics(FLOAT DeltaSeconds) override;
    virtual void processHitWall(FVector HitNormal, AActor* HitActor) override;
    virtual void physWalking(FLOAT DeltaTime, INT Iterations) override;
    virtual void physFalling(FLOAT DeltaTime, INT Iterations) override;
    // Flying (PawnSwimming.cpp): air speed, a minimum speed along the facing, currents.
    virtual void physFlying(FLOAT DeltaTime, INT Iterations) override;
    virtual void processLanded(FVector HitNormal, AActor* HitActor, FLOAT RemainingTime, INT Iterations) override;
    virtual FRotator FindSlopeRotation(FVector FloorNormal, FRotator NewRotation) override;
    virtual void SmoothHitWall(FVector HitNormal, AActor* HitActor) override;
    virtual void stepUp(FVector GravDir, FVector DesiredDir, FVector Delta, FCheckResult& Hit) override;

    // The pawn's own operations, in slot order.
    // The time the controller's move is given.
    virtual void setMoveTimer(FVector MoveDir);
    // Starts a move toward Dest (and GoalActor); 1 when it is already over.
    virtual INT moveToward_ExecCommand(const FVector& Dest, AActor* GoalActor, AActor* NextGoal,
                                       INT bFinalDestination);
    // Steers toward Dest for one tick; 1 when the move has ended.
    virtual INT moveToward_Poll(const FVector& Dest, AActor* GoalActor, AActor* NextGoal);
    // Sets DesiredRotation toward the focus.
    virtual void rotateToward(FLOAT DeltaTime, AActor* Focus, FVector FocalPoint);
    virtual UBOOL ReachedDesiredRotation();
    // Whether one of the two pawns stands on the other.
    virtual UBOOL SharingVehicleWith(APawn* Other);
    virtual INT pointReachable(FVector aPoint, INT bKnowVisible);
    virtual INT actorReachable(AActor* Other, INT bKnowVisible, INT bNoAnchorCheck);
    // Whether A stands in a volume that hurts this pawn.
    virtual UBOOL HurtByVolume(AActor* A);
    // Turns the pawn for one tick; OldVelocity is the velocity before the tick's movement.
    virtual void physicsRotation(FLOAT DeltaTime, FVector OldVelocity);
    // The vehicle the pawn stands on, if it stands on one.
    virtual AActor* GetVehicleBase();

    // Whether the pawn counts as arrived; Dir is the destination minus Location.
    INT ReachedDestination(FVector Dir, AActor* GoalActor);
    void StartNewSerpentine(FVector Dir, FVector Start);
    void ClearSerpentine();
    // The goal bookkeeping the anim-driven locomotion reads, every poll.
    void vUpdateCurrentMoveDestination(FVector& Dest);
    void rotateToward_StandAlone(FLOAT DeltaTime, AActor* Focus, FVector FocalPoint);
    void rotateToward_AnimDriven(FLOAT DeltaTime, AActor* Focus, FVector FocalPoint);
    // Whether the current animation set only moves forward.
    UBOOL CurrentAnimSetMovesFrontOnly();

    // Reachability (Reachability.cpp): the trips try the way in test moves
    // and put the pawn back where it was, with its velocity; each answers 0
    // or reachFlags with the abilities it needed added. The steps leave the
    // pawn where they ended.
    INT Reachable(FVector aPoint, AActor* GoalActor);
    INT walkReachable(FVector Dest, INT reachFlags, AActor* GoalActor);
    INT ladderReachable(FVector Dest, INT reachFlags, AActor* GoalActor);
    INT flyReachable(FVector Dest, INT reachFlags, AActor* GoalActor);
    INT swimReachable(FVector Dest, INT reachFlags, AActor* GoalActor);
    ETestMoveResult walkMove(FVector Delta, FCheckResult& Hit, AActor* GoalActor, FLOAT threshold);
    ETestMoveResult flyMove(FVector Delta, AActor* GoalActor, FLOAT threshold);
    ETestMoveResult swimMove(FVector Delta, AActor* GoalActor, FLOAT threshold);
    ETestMoveResult jumpLanding(FVector testVel, INT movePawn);
    ETestMoveResult FindBestJump(FVector Dest);
    FVector SuggestJumpVelocity(FVector Dest, FLOAT XYSpeed, FLOAT BaseZ);
    INT calcMoveFlags();
    INT ValidAnchor();
    // Where the segment from OutofWater to InWater crosses a water surface.
    FVector findWaterLine(FVector InWater, FVector OutofWater);
    // A way around the wall just hit: a jump over it or a point to steer to
    // first (PawnWallAdjust.cpp); 0 when there is none.
    virtual INT PickWallAdjust(FVector WallHitNormal, AActor* HitActor);
    // The same for fliers and swimmers, who may also go over or under.
    INT Pick3DWallAdjust(FVector WallHitNormal, AActor* HitActor);
    // The route search toward a goal or a point, weighing nodes by NodeEval
    // (none: the goal's end points); the best weight, 0 without a route.
    // The route goes to the controller's RouteCache (RouteFinding.cpp).
    typedef FLOAT (*NodeEvaluator)(ANavigationPoint* Node, APawn* Seeker, FLOAT BestWeight);
    virtual FLOAT findPathToward(AActor* Goal, FVector GoalLocation, NodeEvaluator NodeEval, FLOAT BestWeight,
                                 INT bWeightDetours);
    // The best-first search from Start: the best point, its weight in *Weight.
    ANavigationPoint* breadthPathTo(NodeEvaluator NodeEval, ANavigationPoint* Start, INT moveFlags, FLOAT* Weight,
                                    INT bWeightDetours);
    // Lets the route pass a neighbour of the anchor the neighbour asks for.
    ANavigationPoint* CheckDetour(ANavigationPoint* BestDest, ANavigationPoint* Start, INT bWeightDetours);

    // Control queries.
    UBOOL IsHumanControlled();
    UBOOL IsLocallyControlled();
    void SetAnchor(ANavigationPoint* NewAnchor);

    // The movement step: runs the handler of the current mode for DeltaTime,
    // as sub-step Iterations of this tick.
    void startNewPhysics(FLOAT DeltaTime, INT Iterations);
    void calcVelocity(FVector AccelDir, FLOAT DeltaTime, FLOAT MaxSpeed, FLOAT Friction, INT bFluid, INT bBraking,
                      INT bBuoyant);
    FVector CheckForLedges(FVector AccelDir, FVector Delta, FVector GravDir, INT& bCheckedFall, INT& bMustJump);
    UBOOL CanCrouchWalk(const FVector& StartLocation, const FVector& EndLocation, AActor* HitActor);

    // Water (PawnSwimming.cpp): one swimming step, and the rest of a
    // sub-step whose move entered the water.
    void physSwimming(FLOAT DeltaTime, INT Iterations);
    void startSwimming(FVector OldLocation, FVector OldVelocity, FLOAT TimeTick, FLOAT RemainingTime,
                       INT Iterations);
    // Off the plain floor (PawnClimbing.cpp): walking on any surface,
    // climbing in a ladder volume and hovering; findNewFloor bases a spider
    // on the first surface around it (1) or lets it fall (0), SpiderstepUp
    // climbs over or onto what stopped a spider's move.
    void physSpider(FLOAT DeltaTime, INT Iterations);
    void physLadder(FLOAT DeltaTime, INT Iterations);
    void physHovering(FLOAT DeltaTime, INT Iterations);
    INT findNewFloor(FVector OldLocation, FLOAT DeltaTime, FLOAT RemainingTime, INT Iterations);
    void SpiderstepUp(FVector DesiredDir, FVector Delta, FCheckResult& Hit);
    // The yaw rate of the current animation set; a pawn without one turns at its own rate.
    INT GetRotationRateFromAnimSet();

    // Animation-driven locomotion (AnimLocomotion.cpp): the per-tick
    // animation step of both schemes, the anim-driven state machine and the
    // reset after a teleport.
    virtual void UpdateMovementAnimation(FLOAT DeltaSeconds);
    void UpdateOnGround_AnimDriven(FLOAT DeltaSeconds);
    void ChangeMovementState(BYTE NewState);
    void vResetAnimationForTeleport();
    // The set in use, or null: a negative index or one past the sets is none.
    FAnimationSetDesc* CurrentAnimSet();
    // The set's animation for an action; none past the set's names.
    static FName AnimSetName(const FAnimationSetDesc* Set, INT Action);

    // Start, move, stop and turn animations (AnimChoosers.cpp).
    void PlayAnim_StartMoving();
    INT PlayAnim_ChooseNearestDiscreteDirection(FVector& NormalizedPawnToTarget, FLOAT* CompensationCoeff1616);
    void PlayAnim_StartMoving_Compass(FVector& NormalizedPawnToTarget);
    void PlayAnim_Moving();
    void PlayAnim_Stopping();
    void PlayAnim_NotMoving_BeginFootTurning();
    void vUpdateFootTurningInfos();

    // Animation sets (PawnAnimSets.cpp).
    void ChangeAnimSet(INT NewAnimSet);
    void ChangeAnimSet_Internal(INT AnimSet);
    void vComputeAnimSetBrakingDistances();
    void ChangeAnimSetAfterReaction(INT NewAnimSet, FVector StimulusPosition, BYTE ReactionType, FName SpecificAnim);
    virtual void StartLipSync() override;

    // Look-at (LookAt.cpp).
    void vUpdateLookAt(FLOAT DeltaTime);
    void vUpdateLookAtParameters();
    void vSetBonesForLookat(FLOAT* LeftRightValues, FLOAT* UpDownValues, FLOAT* UseBones);
    void SetTwistLook(INT Twist, INT Look);

    // Stand-alone movement animation (StandAloneAnim.cpp).
    void UpdateSwimming_StandAlone();
    void UpdateInAir_StandAlone();
    void UpdateOnGround_StandAlone(FLOAT DeltaSeconds);
    void PlayIdle_StandAlone();
    virtual void NotifyAnimEnd(INT Channel) override;

    // Root motion (RootMotion.cpp): the pawn's query bends a stop's motion
    // toward its target.
    virtual UBOOL bGetRootMotionInfos(FVector* ResultDeltaPos, FRotator* ResultDeltaRot, FVector* ResultScale,
                                      INT* ResultScaleFound, INT bForceScaleSearch) override;
    // Cylinder changes (PawnCrouch.cpp). With bTest only the size changes
    // and the move is a test: the caller undoes it with the opposite call.
    virtual void Crouch(INT bTest);
    virtual void UnCrouch(INT bTest);
    virtual void LeanUp(INT bTest);
    virtual void UnLeanUp(INT bTest);
    // The current animation set's cylinder for walking, settled on the floor.
    void vUpdateCollisionSizeForWalkingPhysic();

private:
    void ApplyFakePhysics(INT VelocityFlag, INT AccelerationFlag, INT SizeFlag);
    void UpdateCurrentMoveGeometry();
    // Puts the pawn back where its walking step began and ends its controller's move.
    void StopAtEdge(const FVector& OldLocation, AActor* OldBase, const FVector& OldFloor);
};

// The hover spring along Z for a length Len (capped at RestLen x MaxRatio)
// and velocity Vel: pushes up below RestLen, pulls down above it, damps
// the speed along it. rhTerm gets the height term; a zero length leaves it.
void OneWaySpring(FVector& rForce, FLOAT Len, FLOAT MaxRatio, FVector Vel, FLOAT RestLen, FLOAT& rhTerm);

class AScout : public ENGINE_SUPER(AScout)
{
    DECLARE_ENGINE_CLASS(AScout)
    // The path-building scout is hurt by nothing.
    virtual UBOOL HurtByVolume(AActor* A) override { return 0; }
    // The scout never reports a start position.
    INT findStart(FVector Point) { return 0; }
};

class AAIPawn : public ENGINE_SUPER(AAIPawn)
{
    DECLARE_ENGINE_CLASS(AAIPawn)

    // Skips its turn entirely while its AI controller is inactive.
    virtual UBOOL Tick(FLOAT DeltaSeconds, ELevelTick TickType) override;
};

class AVehicle : public ENGINE_SUPER(AVehicle)
{
    DECLARE_ENGINE_CLASS(AVehicle)
    INT* GetOptimizedRepList(BYTE* Recent, FPropertyRetirement* Retire, INT* Ptr, UPackageMap* Map,
                             UActorChannel* Channel) override;
    // A pawn's relevancy without the line of sight: walls do not hide a vehicle.
    virtual UBOOL IsNetRelevantFor(APlayerController* RealViewer, AActor* Viewer, FVector SrcLocation) override;
    // A controller moving toward a vehicle goes to its entry point.
    virtual FVector GetDestination(AController* C) override;

    // Driving (Vehicle.cpp): AI movement becomes Throttle, Steering and Rise.
    virtual UBOOL Tick(FLOAT DeltaTime, ELevelTick TickType) override;
    virtual void PreNetReceive() override;
    virtual void PostNetReceive() override;
    // Stalls above the level's StallZ (Rise -1 until it sinks below), then moves as a pawn.
    virtual void performPhysics(FLOAT DeltaSeconds) override;
    // The no-entry sign, the team beacon with its health bar, and the driver's icon and name.
    virtual void PostRender(FLevelSceneNode* SceneNode, FRenderInterface* RI) override;
    // The pawn's time plus slack for turning, more for a goal behind.
    virtual void setMoveTimer(FVector MoveDir) override;
    virtual void rotateToward(FLOAT DeltaSeconds, AActor* Focus, FVector FocalPoint) override;
    // The vehicle's move poll; 1 when arrived.
    virtual INT moveToward(const FVector& Dest, AActor* GoalActor);
    // Stuck when slow without throttle for a while; a verdict holds for a second.
    virtual INT IsStuck();
    // Sets Rise for a flying vehicle; 1 when arrived.
    virtual INT AdjustFlight(FLOAT ZDiff, INT bFlyingDown, FLOAT Distance, AActor* GoalActor);
    // Throttle, Steering and Rise toward a horizontal direction.
    void SteerVehicle(FVector Direction);
    // The head yaw a driver gets for a view Angle units to the side (0 to 65535).
    static INT DriverHeadYaw(INT Angle);

private:
    void SteerAround(const FVector& Direction, const FVector& Facing, const FVector& Right, FLOAT Dot);
    void HandbrakeTurn(FVector Direction, const FVector& Facing);
    void TurnDriversHead();
    UBOOL SkipAheadOnRoute(FVector& AdjustedDest, AActor*& Goal);
    void DrawNoEntrySign(FLevelSceneNode* SceneNode, const FOverlayViewer& View);
    void DrawVehicleBeacon(FLevelSceneNode* SceneNode, FRenderInterface* RI, const FOverlayViewer& View,
                           UBOOL bSpectating, INT ViewerTeam);
    UBOOL DriverHiddenFrom(FSceneNode* SceneNode);
};

class AController : public ENGINE_SUPER(AController)
{
    DECLARE_ENGINE_CLASS(AController)
    DECLARE_ENGINE_NATIVES(AController)
    INT* GetOptimizedRepList(BYTE* Recent, FPropertyRetirement* Retire, INT* Ptr, UPackageMap* Map,
                             UActorChannel* Channel) override;

    // Perception pacing, warnings, facing the focus and the monitored pawn; answers 1.
    virtual UBOOL Tick(FLOAT DeltaSeconds, ELevelTick TickType) override;
    // FinishAnim in a controller's state code waits for its pawn's animation.
    virtual void StartAnimPoll() override;
    virtual UBOOL CheckAnimFinished(INT Channel) override;
    // Sight (Perception.cpp): EnemyNotVisible when the enemy is out of
    // sight, and offering this controller's pawn to the others that look.
    virtual void CheckEnemyVisible();
    virtual void ShowSelf();
    // Null for a controller that is not a local player.
    virtual APlayerController* LocalPlayerController() { return nullptr; }
    // What the controller looks through: its pawn, else itself.
    virtual AActor* GetViewTarget();
    // Whether a route end near the goal counts as reaching it.
    virtual INT AcceptNearbyPath(AActor* Goal) { return 0; }

    // What the movement physics asks of the mind. The base reacts to no
    // wall and starts no adjustment (player controllers never adjust).
    virtual void AdjustFromWall(FVector HitNormal, AActor* HitActor) {}
    virtual void SetAdjustLocation(FVector NewLoc) {}
    // Steers a falling pawn that was knocked about; only the AI steers.
    virtual void AirSteering(FLOAT DeltaTime) {}
    // Whether a walking pawn tests for ledges, and whether it stops at one.
    virtual INT WantsLedgeCheck();
    virtual INT StopAtLedge();
    // Numbers the controller in spawn order.
    virtual void Spawned() override;

    // Steers the pawn's acceleration away from the fear spots it stands in.
    void CheckFears();
    // The next node of the route a search just found, with special nodes'
    // intermediate goals kept on GoalList.
    AActor* SetPath(INT bInitialPath = 1);
    AActor* HandleSpecial(AActor* BestPath);
    // Turns the last search's back links from EndPath into RouteCache.
    void SetRouteCache(ANavigationPoint* EndPath, FLOAT StartDist, FLOAT EndDist);
    // The latent moves' polls (LatentMoves.cpp), called as natives whose
    // result points to the tick's DeltaSeconds.
    void execPollMoveTo(FFrame& Stack, void* const Result);
    void execPollMoveToward(FFrame& Stack, void* const Result);
    void execPollFinishRotation(FFrame& Stack, void* const Result);
    void execPollWaitForLanding(FFrame& Stack, void* const Result);
    // Sight and hearing (Perception.cpp).
    UBOOL SeePawn(APawn* Other, UBOOL bMaySkipChecks);
    UBOOL LineOfSightTo(AActor* Other, INT bUseLOSFlag);
    INT CanHear(FVector NoiseLoc, FLOAT Loudness, AActor* Other);
    APawn* PickTarget(FLOAT& bestAim, FLOAT& bestDist, FVector FireDir, FVector projStart, FLOAT MaxRange);
    AActor* PickAnyTarget(FLOAT& bestAim, FLOAT& bestDist, FVector FireDir, FVector projStart);

    // Steps 5 to 7 of the tick, for an authority that ticks fully.
    void TickPerception(FLOAT DeltaSeconds);
    void TickFacing(FLOAT DeltaSeconds);
    void TickMonitor();
};

class AAIController : public ENGINE_SUPER(AAIController)
{
    DECLARE_ENGINE_CLASS(AAIController)
    DECLARE_ENGINE_NATIVES(AAIController)

    // An inactive AI controller does nothing at all.
    virtual UBOOL Tick(FLOAT DeltaSeconds, ELevelTick TickType) override;

    // The AI's steering hooks (LatentMoves.cpp).
    virtual void AdjustFromWall(FVector HitNormal, AActor* HitActor) override;
    virtual void SetAdjustLocation(FVector NewLoc) override;
    virtual void AirSteering(FLOAT DeltaTime) override;
    virtual INT AcceptNearbyPath(AActor* Goal) override;
    void execPollWaitToSeeEnemy(FFrame& Stack, void* const Result);
};

class APlayerController : public ENGINE_SUPER(APlayerController)
{
    DECLARE_ENGINE_CLASS(APlayerController)
    DECLARE_ENGINE_NATIVES(APlayerController)
    INT* GetOptimizedRepList(BYTE* Recent, FPropertyRetirement* Retire, INT* Ptr, UPackageMap* Map,
                             UActorChannel* Channel) override;

    virtual APlayerController* GetAPlayerController() override { return this; }
    // A controller exists only on its own player's side.
    virtual UBOOL IsNetRelevantFor(APlayerController* RealViewer, AActor* Viewer, FVector SrcLocation) override;
    // Links the player (viewport or connection) and this controller.
    void SetPlayer(UPlayer* InPlayer);
    // Reads a local player's input, or keeps a remote player's moves and idling in check; answers 1.
    virtual UBOOL Tick(FLOAT DeltaSeconds, ELevelTick TickType) override;
    virtual APlayerController* LocalPlayerController() override;
    // A walking or crouching player does not fall off edges; a player never stops at one.
    virtual INT WantsLedgeCheck() override;
    virtual INT StopAtLedge() override { return 0; }
    // What the view follows: the spectated controller's view, else the view
    // target, else the pawn, else the controller; repairs a lost target.
    virtual AActor* GetViewTarget() override;

    // The natives' work (PlayerControllerNatives.cpp).
    void SetViewTarget(AActor* NewViewTarget);
    // Whether a client move claiming NewDeltaTime seconds is accepted; a
    // server runs it before each client move.
    UBOOL CheckSpeedHack(FLOAT NewDeltaTime);
    // The view pitch that looks up rising and down falling stairs ahead.
    INT FindStairRotation(FLOAT DeltaTime);
    // Runs a script's console line through the player, else the engine.
    FString ConsoleCommand(const FString& Command, UBOOL bWriteToLog);
    void SetNetSpeed(INT NewSpeed);
    // Prints the names queued this frame, once; the scene calls it after drawing.
    using AActor::PostRender;
    virtual void PostRender(FSceneNode* SceneNode);
    // Deletes the input, admin and cheat objects the controller owns.
    virtual void CleanupSubObjects() override;
    // The controller's native command hook, after the engine's commands; no
    // controller class takes a line here.
    virtual UBOOL NativeExec(const TCHAR* Cmd) { return 0; }
    // The objects whose script exec functions a player's line may run, in
    // the chain's order: the game, the HUD, the cheat and admin managers, the
    // controller, its input object, its pawn, the pawn's weapon and selected item.
    void ScriptCommandTargets(TArray<UObject*>& Targets);

    // Script events. PlayerCalcView takes the starting view in Location and
    // Rotation and leaves the camera's there.
    void eventClientMessage(const FString& S, FName Type);
    void eventPlayerCalcView(AActor*& ViewActor, FVector& Location, FRotator& Rotation);

    // With bIsSpaceFighter the sticks drive the space-fighter aliases in
    // place of their bindings; a new local player starts with the remote's
    // force feedback off.
    virtual UBOOL IsSpaceFighter() { return bIsSpaceFighter; }
    virtual void ClearForceFeedback() { bForceFeedbackSupported = 0; }

    // Progress messages: the level time until which the current message
    // stays, and the class's default length of a message (ProgressTimeOut of
    // the class's default object); the script events that show them.
    FLOAT GetProgressTimeOut() const { return ProgressTimeOut; }
    FLOAT DefaultProgressTimeOut() const;
    void eventProgressCommand(const FString& Cmd, const FString& Str1, const FString& Str2);
    void eventSetProgressMessage(INT Line, const FString& Text, FColor Color);
    void eventSetProgressTime(FLOAT Seconds);

    // The script event PlayerCalcView: the view actor and the camera, starting from the values given.
    virtual void PlayerCalcView(AActor*& ViewActor, FVector& CameraLocation, FRotator& CameraRotation);
    // The name of its replication info (empty without one), and its pawn and
    // the pawn's inventory as travel text (LevelGameFrame.cpp).
    FString PlayerName();
    virtual FString TravelText();

private:
    void TickRemotePlayer(FLOAT DeltaSeconds);
    void TickIdleCheck();
    UBOOL TickLocalPlayer(FLOAT DeltaSeconds);
};

class ASVehicle : public ENGINE_SUPER(ASVehicle)
{
    DECLARE_ENGINE_CLASS(ASVehicle)
    DECLARE_ENGINE_NATIVES(ASVehicle)
    // Script recomputes the vehicle's physics parameters after an edit.
    virtual void PostEditChange() override;
};

class USVehicleWheel : public ENGINE_SUPER(USVehicleWheel)
{
    DECLARE_ENGINE_CLASS(USVehicleWheel)
};

// The cheat, input and admin objects a player controller owns.
class UCheatManager : public ENGINE_SUPER(UCheatManager)
{
    DECLARE_ENGINE_CLASS(UCheatManager)
};

class UPlayerInput : public ENGINE_SUPER(UPlayerInput)
{
    DECLARE_ENGINE_CLASS(UPlayerInput)
};

class UAdminBase : public ENGINE_SUPER(UAdminBase)
{
    DECLARE_ENGINE_CLASS(UAdminBase)
};

class AVehiclePart : public ENGINE_SUPER(AVehiclePart)
{
    DECLARE_ENGINE_CLASS(AVehiclePart)
};

class ASVehicleFactory : public ENGINE_SUPER(ASVehicleFactory)
{
    DECLARE_ENGINE_CLASS(ASVehicleFactory)
    INT AddMyMarker(AActor* S) override { return 1; }
};

class ASVehicleTrigger : public ENGINE_SUPER(ASVehicleTrigger)
{
    DECLARE_ENGINE_CLASS(ASVehicleTrigger)
    // Whether the pawn's location lies inside the trigger's cylinder.
    virtual UBOOL ReachedBy(APawn* P, FVector TestPosition) override;
};

class AAIScript : public ENGINE_SUPER(AAIScript)
{
    DECLARE_ENGINE_CLASS(AAIScript)
    INT AddMyMarker(AActor* S) override { return 1; }
    void ClearMarker() override { myMarker = nullptr; }
};
