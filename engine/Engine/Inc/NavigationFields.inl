// NavigationFields.inl: the field lists of the navigation points, reach specs and the
// scout, in declaration order (see
// NativeFields.h for the row kinds); each mirrors its script class.

#define FIELDS_APathNode(F)
#define FIELDS_ASmallNavigationPoint(F)
#define FIELDS_ATeleportPoint(F)

#define FIELDS_UReachSpec(F) \
    F(Int, Distance) \
    F(Obj, ANavigationPoint, Start) \
    F(Obj, ANavigationPoint, End) \
    F(Int, CollisionRadius) \
    F(Int, CollisionHeight) \
    F(Int, reachFlags) \
    F(Int, MaxLandingVelocity) \
    F(Byte, bPruned) \
    F(BitsBegin) F(Bit, bForced) \
    F(BitsEnd)

#define FIELDS_ANavigationPoint(F) \
    F(BitsBegin) F(Bit, bEndPoint) F(Bit, bTransientEndPoint) F(Bit, bHideEditorPaths) F(Bit, bCanReach) \
    F(Bit, taken) F(Bit, bBlocked) F(Bit, bPropagatesSound) F(Bit, bOneWayPath) \
    F(Bit, bNeverUseStrafing) F(Bit, bAlwaysUseStrafing) F(Bit, bForceNoStrafing) F(Bit, bAutoBuilt) \
    F(Bit, bSpecialMove) F(Bit, bNoAutoConnect) F(Bit, bNotBased) F(Bit, bPathsChanged) \
    F(Bit, bDestinationOnly) F(Bit, bSourceOnly) F(Bit, bSpecialForced) F(Bit, bMustBeReachable) \
    F(Bit, bBlockable) F(Bit, bFlyingPreferred) F(Bit, bMayCausePain) \
    F(Bit, bReceivePlayerToucherDiedNotify) F(Bit, bAlreadyVisited) F(Bit, bMakeSourceOnly) \
    F(Bit, bNoSuperSize) F(Bit, bForcedOnly) \
    F(BitsEnd) \
    F(ArrObj, UReachSpec, PathList) \
    F(NameN, ProscribedPaths, 4) \
    F(NameN, ForcedPaths, 4) \
    F(Int, visitedWeight) \
    F(Int, bestPathWeight) \
    F(Obj, ANavigationPoint, nextNavigationPoint) \
    F(Obj, ANavigationPoint, nextOrdered) \
    F(Obj, ANavigationPoint, prevOrdered) \
    F(Obj, ANavigationPoint, previousPath) \
    F(Int, cost) \
    F(Int, ExtraCost) \
    F(Int, TransientCost) \
    F(Int, FearCost) \
    F(Obj, APickup, InventoryCache) \
    F(Float, InventoryDist) \
    F(Float, LastDetourWeight) \
    F(ByteN, BaseVisible, 2) \
    F(FloatN, BaseDist, 2) \
    F(Struct, FVector, MaxPathSize) \
    F(Float, TestRadius)

#define FIELDS_AScout(F) \
    F(Float, MaxLandingVelocity)

#define FIELDS_ATeleporter(F) \
    F(Str, URL) \
    F(Name, ProductRequired) \
    F(BitsBegin) F(Bit, bChangesVelocity) F(Bit, bChangesYaw) F(Bit, bReversesX) F(Bit, bReversesY) \
    F(Bit, bReversesZ) F(Bit, bEnabled) \
    F(BitsEnd) \
    F(Struct, FVector, TargetVelocity) \
    F(Obj, AActor, TriggerActor) \
    F(Obj, AActor, TriggerActor2) \
    F(Float, LastFired)

#define FIELDS_APlayerStart(F) \
    F(Byte, TeamNumber) \
    F(BitsBegin) F(Bit, bSinglePlayerStart) F(Bit, bCoopStart) F(Bit, bEnabled) F(Bit, bPrimaryStart) \
    F(BitsEnd)

#define FIELDS_AInventorySpot(F) \
    F(Obj, APickup, markedItem) \
    F(Obj, AxPickUpBase, myPickupBase) \
    F(BitsBegin) F(Bit, bSuperPickup) \
    F(BitsEnd)

#define FIELDS_AAIMarker(F) \
    F(Obj, AAIScript, markedScript)

#define FIELDS_AWarpZoneMarker(F) \
    F(Obj, AWarpZoneInfo, markedWarpZone) \
    F(Obj, AActor, TriggerActor) \
    F(Obj, AActor, TriggerActor2)

#define FIELDS_ALiftCenter(F) \
    F(Name, LiftTag) \
    F(Obj, AMover, MyLift) \
    F(Name, LiftTrigger) \
    F(Obj, ATrigger, RecommendedTrigger) \
    F(Float, MaxDist2D) \
    F(Struct, FVector, LiftOffset)

#define FIELDS_ALiftExit(F) \
    F(Name, LiftTag) \
    F(Obj, AMover, MyLift) \
    F(Byte, SuggestedKeyFrame) \
    F(Byte, KeyFrame) \
    F(BitsBegin) F(Bit, bLiftJumpExit) F(Bit, bNoDoubleJump) \
    F(BitsEnd)

