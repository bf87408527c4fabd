/*=============================================================================
    Actor.h: the actor base class's native structure and registration.

    AActor mirrors its script class field for field (ActorFields.inl). This
    header fixes the layout, the two small structs the actor embeds and the
    registration; the actor's behaviour (transforms, collision, spawning,
    ticking, natives) joins the class with the actor and level code.

    Teardown: the implicit destructor runs Destroy once (through
    ConditionalDestroy), then releases the nine dynamic arrays in the reverse
    of their declaration order, then runs UObject's destructor.

    The virtual operations the actor adds keep their slot order: subclasses
    and the other subsystems (movement physics, replication, rendering)
    override them. Where that subsystem is not built yet the base gives the
    least its callers rely on.
=============================================================================*/
#pragma once

#include "EngineClassBase.h"
#include "PlaySteps.h"

// Types the actor only points to; their owners declare them.
class UStaticMesh;
class UStaticMeshInstance;
class UMesh;
class UMeshInstance;
class UModel;
class UMaterial;
class UConvexVolume;
class USound;
class USoundSet;
class USortingPlaneInfo;
class ULevel;
class FDynamicActor;
class FDynamicLight;
class FOctreeNode;
struct FProjectorRenderInfo;
struct FStaticProjectorInfo;
struct KParams;
struct _FKRigidBodyState;
class APawn;
class AController;
class APlayerController;
class AProjectile;
class AVolume;
class AZoneInfo;
class AMover;
class UPrimitive;
class UPackageMap;
class UActorChannel;
class FPropertyRetirement;
class FLevelSceneNode;
class FRenderInterface;
struct FCheckResult;

// The kind of tick a level performs.
enum ELevelTick
{
    LEVELTICK_TimeOnly      = 0,    // time and drivers only; no actor ticks
    LEVELTICK_ViewportsOnly = 1,    // only actors that players control
    LEVELTICK_All           = 2,
};

enum ELipSync_MouthType
{
    LSMT_Closed = 0, LSMT_Opened_C = 1, LSMT_Opened_Undef = 2, LSMT_Opened_Ai = 3, LSMT_Opened_A = 4,
    LSMT_Opened_O = 5, LSMT_Opened_I = 6, LSMT_Type = 7, LSMT_Blink = 8, LSMT_MAX = 9,
};

enum ELipSync_Mood
{
    LSMO_Neutral = 0, LSMO_Joy = 1, LSMO_Fear = 2, LSMO_Anger = 3, LSMO_Sadness = 4, LSMO_MAX = 5,
};

// Rigid-body parameter kinds.
enum eKParamsType
{
    eBasicKParam = 0, eUseSkeletonKParam = 1, eRagdollKParam = 2,
};

// Physics modes the actor code names.
enum EPhysicsMode
{
    PHYS_None = 0, PHYS_Walking = 1, PHYS_Falling = 2, PHYS_Swimming = 3, PHYS_Flying = 4, PHYS_Rotating = 5,
    PHYS_Projectile = 6, PHYS_Interpolating = 7, PHYS_MovingBrush = 8, PHYS_Spider = 9, PHYS_Trailer = 10,
    PHYS_Ladder = 11, PHYS_RootMotion = 12, PHYS_RigidBody = 13, PHYS_Ragdoll = 14, PHYS_Hovering = 15,
    PHYS_RootMotionCinematic = 16, PHYS_RootMotionUnscaled = 17,
    PHYS_RootMotionWalking = 18,
};

// Where a location lies: its zone, the leaf of the level model and the zone's number.
struct FPointRegion
{
    FIELDS_FPointRegion(ENGINE_FIELD_DECL)
};

// The animation state that replication carries.
struct FAnimRep
{
    FIELDS_FAnimRep(ENGINE_FIELD_DECL)
};

// How an actor is drawn.
enum EDrawType
{
    DT_None = 0, DT_Sprite = 1, DT_Mesh = 2, DT_Brush = 3, DT_RopeSprite = 4, DT_VerticalSprite = 5,
    DT_Terraform = 6, DT_SpriteAnimOnce = 7, DT_StaticMesh = 8, DT_DrawType = 9, DT_Particle = 10,
    DT_AntiPortal = 11, DT_FluidSurface = 12, DT_Verlet = 13, DT_NovoWhip = 14, DT_Trail = 15, DT_MAX = 16,
};

// An actor's role here and on the other side of a connection.
enum ENetRole
{
    ROLE_None = 0, ROLE_DumbProxy = 1, ROLE_SimulatedProxy = 2, ROLE_AutonomousProxy = 3,
    ROLE_Authority = 4, ROLE_MAX = 5,
};

enum ERenderStyle
{
    STY_None = 0, STY_Normal = 1, STY_Masked = 2, STY_Translucent = 3, STY_Modulated = 4, STY_Alpha = 5,
    STY_Additive = 6, STY_Subtractive = 7, STY_Particle = 8, STY_AlphaZ = 9, STY_MAX = 10,
};

class AActor : public ENGINE_SUPER(AActor)
{
    DECLARE_ENGINE_CLASS(AActor)
    DECLARE_ENGINE_NATIVES(AActor)

    // UObject. Destroy releases the hard-attachment matrix the actor owns.
    virtual void Destroy() override;
    virtual void ProcessEvent(UFunction* Function, void* Parms, void* Result = nullptr) override;
    // Beside the tagged properties: the hard-attachment matrix and version-dependent values.
    virtual void Serialize(FArchive& Ar) override;
    // Clamps the brightness and drops stale entries of the attached and touching lists.
    virtual void PostLoad() override;
    // Joins the actor to the level its level info belongs to.
    using UObject::ScriptInit;
    void ScriptInit(ALevelInfo* InLevel);
    // Counted under "Actor", with the hard-attachment matrix it owns.
    virtual void CountMem(FCountMem& Count) override;
    virtual UBOOL IsPendingKill() override { return bDeleteMe; }
    virtual void ProcessState(FLOAT DeltaSeconds) override;
    virtual void ExecutingBadStateCode(FFrame& Stack) override;
    // Before a script function or event runs on the actor (RemoteCall.cpp):
    // 1 when the call is absorbed (sent to the other side of the link, or
    // dropped), 0 when it runs here. A recording demo also records it.
    virtual UBOOL ProcessRemoteFunction(UFunction* Function, void* Parms, FFrame* Stack) override;
    // Records a replicated call into the demo; the caller's frame is left where it was.
    void ProcessDemoRecFunction(UFunction* Function, void* Parms, FFrame* Stack);

    // The operations the actor adds, in slot order.
    virtual INT* GetOptimizedRepList(BYTE* Recent, FPropertyRetirement* Retire, INT* Ptr, UPackageMap* Map,
                                     UActorChannel* Channel);
    virtual UBOOL IsJoinedTo(const AActor* Other) const;
    virtual UBOOL ShouldUpdateRelativeLocation();
    virtual void DoCleanup();
    virtual FLOAT GetNetPriority(FVector& ViewPos, FVector& ViewDir, AActor* Sent, FLOAT Time, FLOAT Lag);
    virtual FLOAT WorldLightRadius() const { return 25.f * ((INT)LightRadius + 1); }
    virtual UBOOL Tick(FLOAT DeltaTime, ELevelTick TickType);
    virtual void PostEditMove() {}
    virtual void PostEditLoad() {}
    virtual void PreRaytrace() {}
    virtual void PostRaytrace() {}
    virtual void Spawned() {}
    // Received properties (NetReceive.cpp): PreNetReceive keeps the values
    // that must go through setters, PostNetReceive puts them back and applies
    // the received ones properly; PostNetReceiveLocation moves the actor there.
    virtual void PreNetReceive();
    virtual void PostNetReceive();
    virtual void PostNetReceiveLocation();
    // A replicated property set by script marks the actor dirty.
    virtual void NetDirty(UProperty* Property) override;
    virtual UMaterial* GetSkin(INT Index);
    virtual UBOOL ShouldTickInEntry() { return 0; }
    virtual FCoords ToLocal() const;
    virtual FCoords ToWorld() const;
    virtual FMatrix LocalToWorld() const;
    virtual FMatrix WorldToLocal() const;
    virtual FVector GetCollisionExtent() { return FVector(CollisionRadius, CollisionRadius, CollisionHeight); }
    virtual void PostScriptDestroyed() {}
    virtual void CleanupSubObjects();
    virtual UBOOL ShouldTrace(AActor* SourceActor, DWORD TraceFlags);
    virtual UPrimitive* GetPrimitive();
    virtual void NotifyBump(AActor* Other);
    virtual void SetBase(AActor* NewBase, FVector NewFloor = FVector(0.f, 0.f, 1.f), INT bNotifyActor = 1);
    virtual void NotifyAnimEnd(INT Channel);
    // Records channel 0's play state in SimAnim for replication.
    void ReplicateAnim(INT Channel, FName Sequence, FLOAT Rate, FLOAT Frame, FLOAT TweenRate, FLOAT Last, INT bLoop);
    // Plays SimAnim's sequence on channel 0 on the receiving side.
    void PlayReplicatedAnim();
    virtual void UpdateAnimation(FLOAT DeltaSeconds);
    virtual void StartAnimPoll();
    virtual UBOOL CheckAnimFinished(INT Channel);
    virtual UBOOL CheckOwnerUpdated();
    virtual void TickAuthoritative(FLOAT DeltaSeconds);
    virtual void TickSimulated(FLOAT DeltaSeconds);
    virtual void TickSpecial(FLOAT DeltaSeconds) {}
    virtual UBOOL PlayerControlled();
    virtual UBOOL IsNetRelevantFor(APlayerController* RealViewer, AActor* Viewer, FVector SrcLocation);
    virtual UBOOL DelayScriptReplication(FLOAT LastFullUpdateTime) { return 0; }
    // Editing aids over a view: the selected overlay, information text and icon.
    virtual void RenderEditorInfo(FLevelSceneNode* SceneNode, FRenderInterface* RI, FDynamicActor* FDA);
    // Sorting plane, direction, radii, light shape and event links of a selected actor.
    virtual void RenderEditorSelected(FLevelSceneNode* SceneNode, FRenderInterface* RI, FDynamicActor* FDA);
    virtual void SetZone(UBOOL bTest, UBOOL bForceRefresh);
    virtual void SetVolumes(const TArray<AVolume*>& Volumes);
    virtual void SetVolumes();
    virtual void PostBeginPlay();
    virtual void setPhysics(BYTE NewPhysics, AActor* NewFloor = nullptr, FVector NewFloorV = FVector(0.f, 0.f, 1.f));
    virtual void performPhysics(FLOAT DeltaSeconds);
    // Bounds a projectile's speed: by the length of its acceleration, when it has one.
    virtual void BoundProjectileVelocity();
    virtual void processHitWall(FVector HitNormal, AActor* HitActor);
    virtual void processLanded(FVector HitNormal, AActor* HitActor, FLOAT RemainingTime, INT Iterations);
    virtual void physFalling(FLOAT DeltaTime, INT Iterations);
    virtual void physWalking(FLOAT DeltaTime, INT Iterations);
    virtual void physFlying(FLOAT DeltaTime, INT Iterations);
    virtual void physRootMotion(FLOAT DeltaTime);
    virtual void physRootMotionWalking(FLOAT DeltaTime);
    virtual void physRootMotionCinematic(FLOAT DeltaTime);
    virtual FRotator FindSlopeRotation(FVector FloorNormal, FRotator NewRotation);
    virtual void SmoothHitWall(FVector HitNormal, AActor* HitActor);
    virtual void stepUp(FVector GravDir, FVector DesiredDir, FVector Delta, FCheckResult& Hit);
    // Whether the actor gave up its cylinder to pass HitActor, grazed on a move from StartLocation.
    virtual UBOOL ShrinkCollision(AActor* HitActor, const FVector& StartLocation) { return 0; }
    // The root motion since the previous query (each out-pointer may be
    // null: that item is neither read nor consumed); 0 without a skeletal
    // mesh and instance.
    virtual UBOOL bGetRootMotionInfos(FVector* ResultDeltaPos, FRotator* ResultDeltaRot, FVector* ResultScale,
                                      INT* ResultScaleFound, INT bForceScaleSearch);
    // The physics kit's actor, kept in the rigid-body record; null without one.
    virtual void* getNxActor() const;
    virtual UBOOL ReachedBy(APawn* P, FVector TestPosition) { return 0; }
    virtual UBOOL NoReachDistance() { return 0; }
    // Whether the actor stands for a navigation point (0, 1, or 2 for a ladder volume); S is the path scout.
    virtual INT AddMyMarker(AActor* S) { return 0; }
    virtual void ClearMarker() {}
    virtual AActor* AssociatedLevelGeometry() { return bWorldGeometry ? this : nullptr; }
    virtual UBOOL HasAssociatedLevelGeometry(AActor* Other) { return bWorldGeometry && Other == this; }
    virtual FVector GetDestination(AController* C) { return Location; }
    virtual UBOOL PlayAnim(INT Channel, FName SequenceName, FLOAT PlayAnimRate, FLOAT TweenTime, INT Loop);
    // Fits the cylinder to the animation's root-motion scale, settles the
    // actor on the floor and locks the root motion (RootMotion.cpp).
    void AdaptCollisionSizeWithRootMotionPhysic();
    virtual FVector GetRootLocation();
    // Reports level-design problems to GWarn's map check list.
    virtual void CheckForErrors();
    virtual void PrePath() {}
    virtual void PostPath() {}
    // The actor projectors attach to: a based actor that does not collide
    // but accepts projectors hands them on to its base.
    virtual AActor* GetProjectorBase();
    virtual void PostRender(FLevelSceneNode* SceneNode, FRenderInterface* RI) {}
    virtual APlayerController* GetAPlayerController() { return nullptr; }
    virtual AProjectile* GetAProjectile() { return nullptr; }
    virtual APlayerController* GetTopPlayerController();
    virtual void UpdateActorCollisionFlags() {}
    // The static mesh's rigid-body settings into the actor's record: only
    // the actors that take them (rigid bodies, movers) do anything.
    virtual void UpdateNovodexStaticMeshParams() {}
    // Opaque, transparent, glowing or refracting, from the actor's materials.
    virtual void UpdateTransparenceFlags();
    virtual void RecomputeStaticLighting() {}
    // The cost of this dynamic light: the light-map texels it shares, per 50,000.
    virtual FLOAT ComputeDynLightComplexity();
    // Adds the names of the static and dynamic lights that reach the actor.
    virtual void ScanInfluencingLights(TArray<FString>& StaticLightTable, TArray<FString>& DynamicLightTable);
    // Forwarded to the skeletal mesh's instance; nothing for other meshes.
    virtual void StartLipSync();
    virtual void StopLipSync();
    virtual void SetPlayingLipSync(bool bPlaying);
    virtual void SetLipSyncTarget(ELipSync_MouthType Mouth, INT Intensity);
    virtual void SetLipSyncMood(ELipSync_Mood Mood, FName Name);

    // Class predicates.
    UBOOL IsEncroacher() const { return bCollideActors && StaticMesh && bIsAMover; }
    UBOOL IsVolumeBrush() const { return Brush && bIsAVolume; }
    UBOOL IsBrush() const { return Brush && bIsABrush; }
    APawn* GetAPawn() { return bIsAPawn ? (APawn*)this : nullptr; }
    void ForceAIAlwaysActiveForSomeClasses();

    // Bringing a level up for play after a map load (LevelBringUp.cpp): one
    // native step, and a script event by name (a probed one only reaches an
    // actor that probes for it; none reaches an actor being destroyed).
    virtual void PlayStep(EActorPlayStep Step);
    virtual void PlayEvent(FName Event, UBOOL bProbed);

    // Pair rules and touching.
    UBOOL IsBlockedBy(const AActor* Other) const;
    UBOOL IsOverlapping(AActor* Other, FCheckResult* Hit = nullptr);
    void BeginTouch(AActor* Other);
    void EndTouch(AActor* Other, UBOOL bSkipSelfNotify);
    UBOOL IsTraceDiscarded(DWORD TraceFlags) const;
    // Whether this actor is the Level's own info actor.
    UBOOL IsLevelInfo() const { return (const AActor*)Level == this; }

    // Collision and drawing settings; each keeps the collision hash right.
    void SetCollision(UBOOL NewCollideActors, UBOOL NewBlockActors);
    void SetCollisionSize(FLOAT NewRadius, FLOAT NewHeight);
    void SetDrawScale(FLOAT NewScale);
    void SetDrawScale3D(FVector NewScale3D);
    void SetDrawType(EDrawType NewDrawType);
    void SetStaticMesh(UStaticMesh* NewStaticMesh);
    virtual void PreEditUndo() override;
    virtual void PostEditUndo() override;

    // Owner, base and attachment.
    void SetOwner(AActor* NewOwner);
    UBOOL AttachToBone(AActor* Attachment, FName BoneName);
    UBOOL DetachFromBone(AActor* Attachment);
    UBOOL AttachToDummy(AActor* Attachment, FName& DummyName);
    UBOOL DetachFromDummy(AActor* Attachment);
    // The zone steps of SetZone, shared by the actor classes; 0 when the actor is gone.
    UBOOL UpdateZone(UBOOL bTest, UBOOL bForceRefresh);
    void UpdateRelativeRotation();
    FMatrix& GetHardRelMatrix();
    // The flag and, when set, the 16 values of the hard-attachment matrix.
    void SerializeHardAttachment(FArchive& Ar);

    // Render data: the records are made on demand and rebuilt when
    // RenderRevision moves on; ClearRenderData moves it on.
    FDynamicActor* GetActorRenderData();
    FDynamicLight* GetLightRenderData();
    void ClearRenderData();
    void UpdateRenderData();
    // Files the record in the level's visible lists, or takes it out, by bHidden.
    void UpdateRegisterDynamicVisible();
    // Stores the hidden flag and refiles the actor's visibility when it changes.
    void SetbHidden(UBOOL bNewHidden);
    // A mover or an emitter: filed per leaf and in the not-fixed visible list.
    UBOOL IsMovableRenderActor();
    // The actor as a mover when it says it is one (bIsAMover) and its class
    // agrees; null otherwise (Mover.cpp).
    AMover* GetAMover();
    // The named dummy's frame in the world; all zeros when there is none.
    FCoords GetDummyCoords(FName DummyName);
    UBOOL IsAnimating(INT Channel = 0) const;
    virtual void PostEditChange() override;

    // The timer step of every tick.
    void TickTimer(FLOAT DeltaSeconds);
    // The latent actions' polls, called as natives whose result points to the
    // tick's DeltaSeconds: each clears LatentAction when its wait is over.
    void execPollSleep(FFrame& Stack, void* const Result);
    void execPollFinishAnim(FFrame& Stack, void* const Result);
    void execPollFinishInterpolation(FFrame& Stack, void* const Result);

    // Movement-physics services the level calls.
    void FindBase();
    // Moves by Delta, stepping up or sliding along what it hits; the result of the first move.
    UBOOL moveSmooth(FVector Delta);
    // Rewrites Delta for a slide between two walls.
    void TwoWallAdjust(FVector& DesiredDir, FVector& Delta, FVector& HitNormal, FVector& OldHitNormal, FLOAT HitTime);
    // The buoyancy and fluid friction of the actor's volume; writes nothing
    // outside water and low-gravity volumes, so callers start both at 0.
    void GetNetBuoyancy(FLOAT& NetBuoyancy, FLOAT& NetFluidFriction);
    // The launch velocity from Start that lands at Destination.
    FVector SuggestFallVelocity(FVector Destination, FVector Start, FLOAT XYSpeed, FLOAT BaseZ, FLOAT JumpZ,
                                FLOAT MaxXYSpeed);
    // One turn step of one rotator component, reduced to 0..65535.
    INT fixedTurn(INT Current, INT Desired, INT TurnStep);
    // Turns Rotation toward DesiredRotation at RotationRate.
    void physicsRotation(FLOAT DeltaTime);
    // Straight flight with up to two bounces a step (ProjectilePhysics.cpp),
    // and an effect glued to its owner.
    void physProjectile(FLOAT DeltaTime, INT Iterations);
    void physTrailer(FLOAT DeltaTime);
    // Raises EncroachingOn; true when the encroachment is refused.
    UBOOL eventEncroachingOn(AActor* Other);

    // Raises a script event on this actor: a probe event only while the
    // actor's state listens to it; nothing when the class has no such function.
    void SendEvent(FName Event, void* Parms = nullptr, UBOOL bProbe = 1);
    void SendEvent(FName Event, AActor* Other, UBOOL bProbe = 1);
    // A pointer to a class that is only declared where the call is made would
    // silently take the parameter block's form (an actor passed as the
    // script's parameters); such a call does not compile: include the class.
    template<class T>
        requires(!requires { sizeof(T); })
    void SendEvent(FName Event, T* Other, UBOOL bProbe = 1) = delete;
    // PostNetReceive and Bump are probe events; ClientTrigger always runs.
    void eventPostNetReceive();
    void eventClientTrigger();
    void eventBump(AActor* Other);

    // Script's hold on the actor's rigid body (RigidBodyNatives.cpp): each
    // works on the kit actor; without the kit, a kit actor or (where the
    // body must be one rigid body) rigid-body physics, it changes nothing
    // and its outputs read zero or stay as they were.
    void KGetRBQuaternion(FQuat& Out);
    void KGetRigidBodyState(_FKRigidBodyState* State);
    void KDrawRigidBodyState(const _FKRigidBodyState* State, INT AltColour);
    void KGetCOMPosition(FVector* Out);
    void KGetLinearVel(FVector* Out);
    void KGetAngularVel(FVector* Out);
    void KAddImpulse(FVector Impulse, FVector Position, FName BoneName);
    void KAddAngularImpulse(FVector AngImpulse);
    void KAddSpeeds(FVector LinSpeed, FVector AngSpeed);
    void KWake();
    UBOOL KIsAwake();
    void KEnableCollisionWith(AActor* Other, UBOOL bEnable);
    void KEnableCollisions(INT bEnable);
    void KCreateStickPoint(FVector WorldPoint);
    void KDeleteStickPoints();
};

// TriggerEvent's parameters as script lays them out.
struct FTriggerEventParms
{
    FName   EventName;
    AActor* Other;
    APawn*  EventInstigator;
};

// Raises a script event on any object; 0 (nothing done) when its class has no such function.
UBOOL ObjectEvent(UObject* Object, FName Event, void* Parms = nullptr);

// Counts the actor's own memory inside a category of its kind.
void CountActorInCategory(AActor* Actor, FCountMem& Count, const char* Category);
