/*=============================================================================
    YardScripts.cpp: the pawn yard's script classes and the pawn's answer to
    a change of its physics volume.

    The scout (ContentYardScoutClass), an AI controller, tries its pawn's
    moves and questions in turn: it waits to land, walks to a place of the
    floor and turns to face its way, picks a point of the navigation network
    at random and asks whether that point and a place beyond the network can
    be reached, whether it sees the point, how it would jump up, whether a
    player sees it and how it would step aside from a wall; it holds the
    point, leaves the level's list of controllers and joins it again, walks
    to the point, then along the route toward the place beyond the network.

    A pawn that comes into water swims, and one that comes into a ladder's
    volume climbs it: the yard's pool and ladder need that of every pawn.

    The crate (ContentYardCrateClass), a rigid body of the kit, sets its own
    mass, damping and impact threshold through the kit's natives, reads them
    back, and throws itself up spinning.

    The drummer, the gate and the listeners let the yard's zones be heard
    across: the drummer (a pawn) makes a noise every half second, the gate
    (a mover) lets sound through between the zones once two seconds have
    passed, and a listener (an AI controller) takes what it hears for its
    look-at target.
=============================================================================*/
#include "ContentGen.h"
#include "Engine.h"
#include "ContentScripts.h"

#include <string>
#include <vector>

const char* const ContentYardScoutClass = "YardScout";
const char* const ContentYardCrateClass = "YardCrate";
const char* const ContentYardSeekerClass = "YardSeeker";
const char* const ContentYardPickupClass = "YardPickup";

namespace
{
    using namespace ContentScript;

    // The crate's mass, twice the kit's crate's.
    const FLOAT YardCrateMass = 2.f;

    enum
    {
        N_GotoState = 113, N_NotEqualObject = 119, N_SetPhysics = 3970, N_MoveTo = 500, N_MoveToward = 502,
        N_FinishRotation = 508, N_LineOfSightTo = 514, N_FindPathTo = 518, N_ActorReachable = 520, N_PointReachable = 521,
        N_EAdjustJump = 523, N_FindRandomDest = 525, N_PickWallAdjust = 526, N_WaitForLanding = 527,
        N_AddController = 529, N_RemoveController = 530, N_PlayerCanSeeMe = 532, N_LockNavPoint = 1421,
    };

    // A state of Class, ignoring every probe, that Class goes to when play
    // begins (its SetInitialState); its code is the caller's.
    UState* AddFirstState(UClass* Class, const char* Name)
    {
        UState* const State = NewField<UState>(Class, Name);
        State->IgnoreMask = ~(QWORD)0;
        State->Next = Class->Children;
        Class->Children = State;
        FFunctionBuilder F(Class, "SetInitialState", 0);
        UFunction* const Function = F.Finish();
        FScriptAssembler A;
        A.Native(N_GotoState).NameConst(State->GetFName()).Nothing().EndParms();
        A.Return().Nothing();
        A.Into(Function);
        return State;
    }
}

// Pawn.PhysicsVolumeChange(NewVolume): a pawn that comes into water swims,
// and one that comes into a ladder's volume climbs that ladder.
void MakePawnVolumeChange()
{
    FFunctionBuilder F(APawn::StaticClass(), "PhysicsVolumeChange", 0);
    UObjectProperty* const NewVolume = F.AddObject("NewVolume", APhysicsVolume::StaticClass(), In);
    UFunction* const Function = F.Finish();
    UProperty* const Water = FindField<UProperty>(APhysicsVolume::StaticClass(), "bWaterVolume");
    UProperty* const OnLadder = FindField<UProperty>(APawn::StaticClass(), "OnLadder");
    check(Water && OnLadder);
    FScriptAssembler A;
    A.JumpIfNot("Dry").Context().Local(NewVolume).ContextMember("Wet", sizeof(DWORD));
    A.BoolVar(EX_InstanceVariable, Water).Label("Wet");
    A.Native(N_SetPhysics).ByteConst(PHYS_Swimming).EndParms();
    A.Return().Nothing();
    A.Label("Dry").JumpIfNot("Done").Native(N_NotEqualObject);
    A.DynamicCast(ALadderVolume::StaticClass()).Local(NewVolume).NoObject().EndParms();
    A.Let().Instance(OnLadder).DynamicCast(ALadderVolume::StaticClass()).Local(NewVolume);
    A.Native(N_SetPhysics).ByteConst(PHYS_Ladder).EndParms();
    A.Label("Done").Return().Nothing();
    A.Into(Function);
}

void MakeYardScout()
{
    MakeYardSeeker();
    MakeYardPickup();
    MakeYardHearing();
    UPackage* const Package = UObject::CreatePackage(nullptr, ContentGamePackage);
    if (FindObject<UClass>(Package, ContentYardScoutClass))
        return;
    UClass* const Scout = MakeScriptClass(Package, ContentYardScoutClass, AAIController::StaticClass());
    UProperty* const MoveTarget = FindField<UProperty>(AController::StaticClass(), "MoveTarget");
    check(MoveTarget);

    UState* const State = AddFirstState(Scout, "Scouting");

    // Code: MoveToward(MoveTarget) when there is one; Skip names the label after it.
    const auto WalkToTarget = [&](FScriptAssembler& A, const char* Skip) {
        A.JumpIfNot(Skip).Native(N_NotEqualObject).Instance(MoveTarget).NoObject().EndParms();
        A.Native(N_MoveToward).Instance(MoveTarget).Nothing().Nothing().Nothing().Nothing().EndParms();
        A.Label(Skip);
    };
    // A place beyond the network's last point, north of it by the wall.
    const FVector Far(600.f, 1800.f, 22.f);
    FScriptAssembler A;
    A.Label("Begin").Native(N_WaitForLanding).EndParms();
    A.Native(N_MoveTo).VectorConst(1200.f, -600.f, 22.f).Nothing().Nothing().Nothing().EndParms();
    A.Native(N_FinishRotation).EndParms();
    A.Let().Instance(MoveTarget).Native(N_FindRandomDest).EndParms();
    A.Native(N_ActorReachable).Instance(MoveTarget).EndParms();
    A.Native(N_PointReachable).VectorConst(Far.X, Far.Y, Far.Z).EndParms();
    A.Native(N_LineOfSightTo).Instance(MoveTarget).EndParms();
    A.Native(N_EAdjustJump).FloatConst(0.f).FloatConst(400.f).EndParms();
    A.Native(N_PlayerCanSeeMe).EndParms();
    A.Native(N_PickWallAdjust).VectorConst(0.f, -1.f, 0.f).EndParms();
    A.Native(N_LockNavPoint).Instance(MoveTarget).EndParms();
    A.Native(N_RemoveController).EndParms();
    A.Native(N_AddController).EndParms();
    UClass* const Controller = AController::StaticClass();
    A.Final(DeclareNative(Controller, "CanMakePathTo", "o", 'u')).Instance(MoveTarget).EndParms();
    A.Final(DeclareNative(Controller, "InLatentExecution", "i", 'u')).IntConst(N_MoveToward + 1).EndParms();
    A.Final(DeclareNative(Controller, "StopWaiting", "")).EndParms();
    A.Final(DeclareNative(Controller, "EndClimbLadder", "")).EndParms();
    A.Final(DeclareNative(AActor::StaticClass(), "SuggestFallVelocity", "vvff", 'v'));
    A.VectorConst(Far.X, Far.Y, Far.Z).VectorConst(1200.f, -600.f, 22.f).FloatConst(400.f).FloatConst(300.f).EndParms();
    WalkToTarget(A, "Roamed");
    A.Let().Instance(MoveTarget).Native(N_FindPathTo).VectorConst(Far.X, Far.Y, Far.Z).EndParms();
    WalkToTarget(A, "Routed");
    A.Stop();
    State->LabelTableOffset = (WORD)A.LabelTable({ { "Begin", "Begin" } });
    A.Into(State);
}

// YardCrate: a rigid crate of the kit that, once play begins, is made
// twice as heavy as the kit's crate, given its own damping and impact
// threshold, woken and thrown up spinning; on the way it reads back what it
// set (its mass, damping, inertia, centre of mass, speeds) and pins and
// frees a point of itself.
void MakeYardCrate()
{
    UPackage* const Package = UObject::CreatePackage(nullptr, ContentGamePackage);
    if (FindObject<UClass>(Package, ContentYardCrateClass))
        return;
    UClass* const Crate = MakeScriptClass(Package, ContentYardCrateClass, AKActor::StaticClass());
    // Two fields the readings go to.
    UStructProperty* const Reading = NewField<UStructProperty>(Crate, "Reading");
    Reading->Struct = TNativeStruct<FVector>::Get();
    UStructProperty* const Second = NewField<UStructProperty>(Crate, "SecondReading");
    Second->Struct = TNativeStruct<FVector>::Get();
    UFloatProperty* const Amount = NewField<UFloatProperty>(Crate, "Amount");
    UFloatProperty* const OtherAmount = NewField<UFloatProperty>(Crate, "OtherAmount");
    {
        UField** Tail = &Crate->Children;
        while (*Tail)
            Tail = &(*Tail)->Next;
        for (UProperty* Field : std::initializer_list<UProperty*>{ Reading, Second, Amount, OtherAmount })
        {
            *Tail = Field;
            Tail = &Field->Next;
        }
        *Tail = nullptr;
        FArchive NoArchive;
        Crate->Link(NoArchive, 1);
        UObject::InitClassDefaultObject(Crate, 1);
    }
    UProperty* const Location = FindField<UProperty>(AActor::StaticClass(), "Location");
    check(Location);

    UState* const State = AddFirstState(Crate, "Tumbling");

    FScriptAssembler A;
    const auto Call = [&](const char* Name, const char* Params, char Result = 0) -> FScriptAssembler& {
        return A.Final(DeclareNative(AActor::StaticClass(), Name, Params, Result));
    };
    A.Label("Begin");
    Call("KSetMass", "f").FloatConst(YardCrateMass).EndParms();
    A.Let().Instance(Amount);
    Call("KGetMass", "", 'f').EndParms();
    Call("KSetDampingProps", "ff").FloatConst(0.2f).FloatConst(0.4f).EndParms();
    Call("KGetDampingProps", "&f&f").Instance(Amount).Instance(OtherAmount).EndParms();
    Call("KSetImpactThreshold", "f").FloatConst(50.f).EndParms();
    A.Let().Instance(Amount);
    Call("KGetImpactThreshold", "", 'f').EndParms();
    Call("KGetInertiaTensor", "&v&v").Instance(Reading).Instance(Second).EndParms();
    Call("KSetInertiaTensor", "vv").Instance(Reading).Instance(Second).EndParms();
    Call("KGetCOMOffset", "&v").Instance(Reading).EndParms();
    Call("KSetCOMOffset", "v").Instance(Reading).EndParms();
    Call("KGetCOMPosition", "&v").Instance(Reading).EndParms();
    Call("KSetBlockKActors", "u").True().EndParms();
    Call("KSetStayUpright", "uu").False().True().EndParms();
    Call("KWake", "").EndParms();
    Call("KIsAwake", "", 'u').EndParms();
    Call("KAddLinearSpeed", "v").VectorConst(0.f, 0.f, 400.f).EndParms();
    Call("KAddAngularSpeed", "v").VectorConst(0.f, 0.f, 4.f).EndParms();
    Call("KAddAngularImpulse", "v").VectorConst(2.f, 0.f, 0.f).EndParms();
    Call("KGetLinearVel", "&v").Instance(Reading).EndParms();
    Call("KGetAngularVel", "&v").Instance(Reading).EndParms();
    Call("KGetAccel", "&v").Instance(Reading).EndParms();
    A.Let().Instance(Reading);
    Call("KGetLastVel", "", 'v').EndParms();
    A.Let().Instance(Amount);
    Call("KGetTimeAsleep", "", 'f').EndParms();
    Call("KCreateStickPoint", "v").Instance(Location).EndParms();
    Call("KDeleteStickPoints", "").EndParms();
    A.Stop();
    State->LabelTableOffset = (WORD)A.LabelTable({ { "Begin", "Begin" } });
    A.Into(State);
}

// YardSeeker: an AI controller that picks the pawn ahead of it (east) for
// its enemy and looks it over, asks its way to the nearest path node, to
// the best pickup and toward its enemy's route, walks to a place of the
// floor watching its enemy, crouches, goes to the nearest path node, looks
// for a super pickup there (finding none) and waits to see its enemy again. On an anim-driven pawn the same moves run
// through the locomotion of its animation set, which it also changes and
// asks to stop.
void MakeYardSeeker()
{
    UPackage* const Package = UObject::CreatePackage(nullptr, ContentGamePackage);
    if (FindObject<UClass>(Package, ContentYardSeekerClass))
        return;
    UClass* const Seeker = MakeScriptClass(Package, ContentYardSeekerClass, AAIController::StaticClass());
    UFloatProperty* const Aim = NewField<UFloatProperty>(Seeker, "BestAim");
    UFloatProperty* const Dist = NewField<UFloatProperty>(Seeker, "BestDist");
    UFloatProperty* const Weight = NewField<UFloatProperty>(Seeker, "BestWeight");
    UObjectProperty* const Viewer = NewField<UObjectProperty>(Seeker, "Viewer");
    Viewer->PropertyClass = APlayerController::StaticClass();
    AddFields(Seeker, { Aim, Dist, Weight, Viewer });
    UClass* const Controller = AController::StaticClass();
    UProperty* const Enemy = FindField<UProperty>(Controller, "Enemy");
    UProperty* const MoveTarget = FindField<UProperty>(Controller, "MoveTarget");
    UProperty* const PawnOf = FindField<UProperty>(Controller, "Pawn");
    UProperty* const Location = FindField<UProperty>(AActor::StaticClass(), "Location");
    check(Enemy && MoveTarget && PawnOf && Location);
    enum
    {
        N_WaitToSeeEnemy = 510, N_FindPathToward = 517, N_PickTarget = 531, N_CanSee = 533, N_PickAnyTarget = 534,
        N_FindBestInventoryPath = 540, N_UpdatePlayerLocation = 1549, N_MoveSmooth = 3969, N_AutonomousPhysics = 3971,
        N_AllActors = 304, N_FindStairRotation = 524, N_Sleep = 256,
    };

    UState* const State = AddFirstState(Seeker, "Seeking");
    FScriptAssembler A;
    UClass* const Pawn = APawn::StaticClass();
    // Pawn.<F>(...): a call on the controller's pawn; End labels the code
    // after it, Size is the size of its result.
    INT Calls = 0;
    std::vector<std::string> Ends;
    const auto OnPawn = [&](UFunction* F, BYTE Size = 0) -> FScriptAssembler& {
        Ends.push_back("Pawn" + std::to_string(Calls++));
        A.Context().Instance(PawnOf).ContextMember(Ends.back().c_str(), Size);
        return A.Final(F);
    };
    const auto EndOnPawn = [&]() { A.EndParms().Label(Ends.back().c_str()); };
    const auto NativeOnPawn = [&](INT Number, BYTE Size) -> FScriptAssembler& {
        Ends.push_back("Pawn" + std::to_string(Calls++));
        A.Context().Instance(PawnOf).ContextMember(Ends.back().c_str(), Size);
        return A.Native(Number);
    };
    // The way it looks: east, from its own place.
    const FVector Ahead(1.f, 0.f, 0.f), From(300.f, -1700.f, 40.f);

    A.Label("Begin").Native(N_WaitForLanding).EndParms();
    // A player watching (a client's): the seeker asks its console for the
    // tick rate (the answer goes to the log), reads its URL, entry level
    // and ID, sets its net speed, checks a move's time, clears its held
    // input, finds its stair pitch, and has it watch the seeker's pawn.
    UClass* const Player = APlayerController::StaticClass();
    const auto OnViewer = [&](UFunction* F, BYTE Size = 0) -> FScriptAssembler& {
        Ends.push_back("Viewer" + std::to_string(Calls++));
        A.Context().Instance(Viewer).ContextMember(Ends.back().c_str(), Size);
        return F ? A.Final(F) : A;
    };
    A.Let().Instance(Viewer).NoObject();
    A.Op(EX_Iterator).Native(N_AllActors).ObjectConst(Player).Instance(Viewer).Nothing().EndParms().WordTo("Unwatched");
    A.Op(EX_IteratorPop).Jump("Watched");
    A.Op(EX_IteratorNext);
    A.Label("Unwatched").Op(EX_IteratorPop);
    A.Label("Watched");
    OnViewer(DeclareNative(Player, "ConsoleCommand", "su", 's'), sizeof(FString)).StringConst("GETCURRENTTICKRATE").True();
    EndOnPawn();
    OnViewer(DeclareNative(Player, "GetDefaultURL", "s", 's'), sizeof(FString)).StringConst("Name");
    EndOnPawn();
    OnViewer(DeclareNative(Player, "GetEntryLevel", "", 'o'), sizeof(AActor*));
    EndOnPawn();
    OnViewer(DeclareNative(Player, "GetPlayerIDHash", "", 's'), sizeof(FString));
    EndOnPawn();
    OnViewer(DeclareNative(Player, "SetNetSpeed", "i")).IntConst(10000);
    EndOnPawn();
    OnViewer(DeclareNative(Player, "CheckSpeedHack", "f", 'u'), sizeof(DWORD)).FloatConst(0.02f);
    EndOnPawn();
    OnViewer(DeclareNative(Player, "AccFollowG", ""));
    EndOnPawn();
    OnViewer(DeclareNative(Player, "ResetInput", ""));
    EndOnPawn();
    OnViewer(nullptr, sizeof(INT)).Native(N_FindStairRotation).FloatConst(0.02f);
    EndOnPawn();
    OnViewer(DeclareNative(Player, "SetViewTarget", "o")).Instance(PawnOf);
    EndOnPawn();
    // Its enemy: the pawn most nearly ahead in a clear line.
    A.Let().Instance(Aim).FloatConst(0.5f);
    A.Let().Instance(Enemy).Native(N_PickTarget).Instance(Aim).Instance(Dist);
    A.VectorConst(Ahead.X, Ahead.Y, Ahead.Z).VectorConst(From.X, From.Y, From.Z).FloatConst(3000.f).EndParms();
    A.Let().Instance(Aim).FloatConst(0.9f);
    A.Native(N_PickAnyTarget).Instance(Aim).Instance(Dist);
    A.VectorConst(Ahead.X, Ahead.Y, Ahead.Z).VectorConst(From.X, From.Y, From.Z).EndParms();
    A.Native(N_CanSee).Instance(Enemy).EndParms();
    // How it would step aside from a wall to its north (a flier or swimmer weighs every way).
    A.Native(N_PickWallAdjust).VectorConst(0.f, -1.f, 0.f).EndParms();
    A.Native(N_UpdatePlayerLocation).Instance(Enemy).True().False().EndParms();
    // Its pawn looks the enemy over: its view pitched down, its aim and
    // eyes on it, whether it has come to it yet; a nudge and a step of its own physics.
    OnPawn(DeclareNative(Pawn, "SetViewPitch", "i")).IntConst(-2048);
    EndOnPawn();
    OnPawn(DeclareNative(Pawn, "ChangeWeaponAiming_Actor", "oi")).Instance(Enemy).IntConst(-1);
    EndOnPawn();
    OnPawn(DeclareNative(Pawn, "SetTwistLook", "ii")).IntConst(2048).IntConst(1024);
    EndOnPawn();
    OnPawn(DeclareNative(Pawn, "ReachedDestination", "o", 'u'), sizeof(DWORD)).Instance(Enemy);
    EndOnPawn();
    NativeOnPawn(N_MoveSmooth, sizeof(DWORD)).VectorConst(0.f, 0.f, 0.f);
    EndOnPawn();
    NativeOnPawn(N_AutonomousPhysics, 0).FloatConst(0.02f);
    EndOnPawn();
    // Routes asked for: the best pickup, a super pickup near by, the
    // enemy's way (it has no route of its own to cut into).
    A.Native(N_FindBestInventoryPath).Instance(Weight).EndParms();
    A.Final(DeclareNative(Controller, "FindBestSuperPickup", "f", 'o')).FloatConst(2000.f).EndParms();
    A.Final(DeclareNative(Controller, "FindPathToIntercept", "oou", 'o')).Instance(Enemy).NoObject().False().EndParms();
    // A walk to a place of the floor, watching the enemy.
    A.Native(N_MoveTo).VectorConst(650.f, -1200.f, 22.f).Instance(Enemy).True().True().EndParms();
    OnPawn(DeclareNative(Pawn, "ChangeAnimSet", "ii")).IntConst(0).IntConst(-1);
    EndOnPawn();
    // Its animation set asked to stop, changed by a reaction, reset as if teleported.
    OnPawn(DeclareNative(Pawn, "RequestStopMoving", "ui")).False().IntConst(1);
    EndOnPawn();
    OnPawn(DeclareNative(Pawn, "ChangeAnimSetAfterReaction", "ivbni")).IntConst(0).VectorConst(From.X, From.Y, From.Z);
    A.ByteConst(AnimationReactionType_StimulusLight).NameConst("Idle").IntConst(-1);
    EndOnPawn();
    OnPawn(DeclareNative(Pawn, "ResetAnimationForTeleport", ""));
    EndOnPawn();
    OnPawn(DeclareNative(Pawn, "ChangeWeaponAiming_Actor", "oi")).NoObject().IntConst(-1);
    EndOnPawn();
    // It leans up and down again, crouches (and is made to at once), stands
    // up again and goes on to the nearest path node.
    const auto Wants = [&](const char* Field, UBOOL bOn) {
        Ends.push_back("Wants" + std::to_string(Calls++));
        A.LetBool().Context().Instance(PawnOf).ContextMember(Ends.back().c_str(), sizeof(DWORD));
        A.BoolVar(EX_InstanceVariable, FindField<UProperty>(Pawn, Field)).Label(Ends.back().c_str());
        bOn ? A.True() : A.False();
    };
    Wants("bWantsToLeanUp", 1);
    A.Native(N_Sleep).FloatConst(0.1f).EndParms();
    Wants("bWantsToLeanUp", 0);
    Wants("bWantsToCrouch", 1);
    OnPawn(DeclareNative(Pawn, "ForceCrouch", ""));
    EndOnPawn();
    A.Native(N_Sleep).FloatConst(0.3f).EndParms();
    Wants("bWantsToCrouch", 0);
    A.Let().Instance(MoveTarget);
    A.Final(DeclareNative(Controller, "FindPathTowardNearest", "cu", 'o')).ObjectConst(APathNode::StaticClass()).False();
    A.EndParms();
    A.JumpIfNot("Near").Native(N_NotEqualObject).Instance(MoveTarget).NoObject().EndParms();
    // The network's distances from that node, for the level's first base.
    A.Context().DynamicCast(ANavigationPoint::StaticClass()).Instance(MoveTarget).ContextMember("Based", 0);
    A.Final(DeclareNative(ANavigationPoint::StaticClass(), "SetBaseDistance", "i")).IntConst(0).EndParms().Label("Based");
    A.Native(N_MoveToward).Instance(MoveTarget).Nothing().Nothing().Nothing().Nothing().EndParms();
    A.Label("Near");
    // Nothing super to pick up near by: that search finds no route.
    A.Let().Instance(MoveTarget).Final(DeclareNative(Controller, "FindBestSuperPickup", "f", 'o')).FloatConst(500.f).EndParms();
    A.Native(N_WaitToSeeEnemy).VectorConst(From.X, From.Y, From.Z).Instance(Enemy).FloatConst(1.f).EndParms();
    A.Stop();
    State->LabelTableOffset = (WORD)A.LabelTable({ { "Begin", "Begin" } });
    A.Into(State);
}

// YardPickup: a pickup that, once play begins, registers itself with the
// navigation point nearest it that a player's pawn would come to (when a
// player plays), so that an AI's search for the best pickup weighs it, and
// takes itself off again three seconds later.
void MakeYardPickup()
{
    UPackage* const Package = UObject::CreatePackage(nullptr, ContentGamePackage);
    if (FindObject<UClass>(Package, ContentYardPickupClass))
        return;
    UClass* const Pickup = MakeScriptClass(Package, ContentYardPickupClass, APickup::StaticClass());
    enum { N_Sleep = 256 };
    UState* const State = AddFirstState(Pickup, "Lying");
    FScriptAssembler A;
    A.Label("Begin").Native(N_Sleep).FloatConst(0.1f).EndParms();
    A.Final(DeclareNative(APickup::StaticClass(), "AddToNavigation", "")).EndParms();
    A.Native(N_Sleep).FloatConst(3.f).EndParms();
    A.Final(DeclareNative(APickup::StaticClass(), "RemoveFromNavigation", "")).EndParms();
    A.Stop();
    State->LabelTableOffset = (WORD)A.LabelTable({ { "Begin", "Begin" } });
    A.Into(State);
}

/*-----------------------------------------------------------------------------
    Hearing across the yard's two zones: a drummer in the east half makes a
    noise every half second; a gate between the halves is shut for the first
    two seconds, then lets sound through; listeners in the west half take
    what they hear for their look-at target.
-----------------------------------------------------------------------------*/

const char* const ContentYardDrummerClass = "YardDrummer";
const char* const ContentYardGateClass = "YardGate";
const char* const ContentYardListenerClass = "YardListener";

namespace
{
    enum { N_Sleep = 256, N_MakeNoise = 512 };

    // YardDrummer: a pawn (its own instigator) that makes a noise of
    // loudness 1 every half second.
    void MakeYardDrummer(UPackage* Package)
    {
        UClass* const Drummer = MakeScriptClass(Package, ContentYardDrummerClass, APawn::StaticClass());
        UState* const State = AddFirstState(Drummer, "Drumming");
        FScriptAssembler A;
        A.Label("Begin").Native(N_Sleep).FloatConst(0.5f).EndParms();
        A.Native(N_MakeNoise).FloatConst(1.f).Nothing().EndParms();
        A.Jump("Begin");
        State->LabelTableOffset = (WORD)A.LabelTable({ { "Begin", "Begin" } });
        A.Into(State);
    }

    // YardGate: a mover that stands shut (bClosed) for two seconds, then open.
    void MakeYardGate(UPackage* Package)
    {
        UClass* const Gate = MakeScriptClass(Package, ContentYardGateClass, AMover::StaticClass());
        UProperty* const Closed = FindField<UProperty>(AMover::StaticClass(), "bClosed");
        check(Closed);
        UState* const State = AddFirstState(Gate, "Gating");
        FScriptAssembler A;
        A.Label("Begin").Native(N_Sleep).FloatConst(2.f).EndParms();
        A.LetBool().BoolVar(EX_InstanceVariable, Closed).False();
        A.Stop();
        State->LabelTableOffset = (WORD)A.LabelTable({ { "Begin", "Begin" } });
        A.Into(State);
    }

    // YardListener: an AI controller that only listens; the noise's maker
    // becomes its look-at target.
    void MakeYardListener(UPackage* Package)
    {
        UClass* const Listener = MakeScriptClass(Package, ContentYardListenerClass, AAIController::StaticClass());
        UProperty* const LookAt = FindField<UProperty>(AAIController::StaticClass(), "LookAtTarget");
        check(LookAt);
        LookAtWhatItHears(Listener, LookAt);
        const QWORD Heard = (QWORD)1 << (NAME_HearNoise - PROBE_FirstName);
        Listener->ProbeMask |= Heard;
        UState* const State = AddFirstState(Listener, "Listening");
        State->ProbeMask = Heard;
        FScriptAssembler A;
        A.Label("Begin").Stop();
        State->LabelTableOffset = (WORD)A.LabelTable({ { "Begin", "Begin" } });
        A.Into(State);
    }
}

void MakeYardHearing()
{
    UPackage* const Package = UObject::CreatePackage(nullptr, ContentGamePackage);
    if (FindObject<UClass>(Package, ContentYardListenerClass))
        return;
    MakeYardDrummer(Package);
    MakeYardGate(Package);
    MakeYardListener(Package);
}
