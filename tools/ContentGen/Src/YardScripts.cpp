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

    The car (ContentYardCarClass), a vehicle of no physics of its own,
    drives itself from the inputs its AI steering sets: its throttle
    speeds it up (or backs it up) to its top speed, it keeps its speed when
    the throttle is let go, and its steering turns it by an angle for each
    unit it travels, the other way when it backs up; it brakes while its AI
    asks no move of it.

    The drummer, the gate and the listeners let the yard's zones be heard
    across: the drummer (a pawn) makes a noise every half second, the gate
    (a mover) lets sound through between the zones once two seconds have
    passed, and a listener (an AI controller) takes what it hears for its
    look-at target.
=============================================================================*/
#include "ContentGen.h"
#include "Engine.h"
#include "ContentScripts.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

const char* const ContentYardScoutClass = "YardScout";
const char* const ContentYardCrateClass = "YardCrate";
const char* const ContentYardSeekerClass = "YardSeeker";
const char* const ContentYardPickupClass = "YardPickup";
const char* const ContentYardCarClass = "YardCar";

namespace
{
    using namespace ContentScript;

    // The crate's mass, twice the kit's crate's.
    const FLOAT YardCrateMass = 2.f;

    enum
    {
        N_GotoState = UObjectNatives::GotoState,
        N_NotEqualObject = UObjectNatives::NotEqual_ObjectObject,
        N_SetPhysics = AActorNatives::SetPhysics,
        N_MoveTo = AControllerNatives::MoveTo,
        N_MoveToward = AControllerNatives::MoveToward,
        N_FinishRotation = AControllerNatives::FinishRotation,
        N_LineOfSightTo = AControllerNatives::LineOfSightTo,
        N_FindPathTo = AControllerNatives::FindPathTo,
        N_ActorReachable = AControllerNatives::actorReachable,
        N_PointReachable = AControllerNatives::pointReachable,
        N_EAdjustJump = AControllerNatives::EAdjustJump,
        N_FindRandomDest = AControllerNatives::FindRandomDest,
        N_PickWallAdjust = AControllerNatives::PickWallAdjust,
        N_WaitForLanding = AControllerNatives::WaitForLanding,
        N_AddController = AControllerNatives::AddController,
        N_RemoveController = AControllerNatives::RemoveController,
        N_PlayerCanSeeMe = AActorNatives::PlayerCanSeeMe,
        N_LockNavPoint = AAIControllerNatives::LockNavPoint,
        N_EqualEqualObject = UObjectNatives::EqualEqual_ObjectObject,
        N_Not = UObjectNatives::Not_PreBool,
        N_LessFloatFloat = UObjectNatives::Less_FloatFloat,
        N_GreaterFloatFloat = UObjectNatives::Greater_FloatFloat,
        N_Dot = UObjectNatives::Dot_VectorVector,
        N_VSize = UObjectNatives::VSize,
        N_MultiplyVectorVector = UObjectNatives::Multiply_VectorVector,
        N_SubtractFloatFloat = UObjectNatives::Subtract_FloatFloat,
        N_Abs = UObjectNatives::Abs,
        N_SubtractVectorVector = UObjectNatives::Subtract_VectorVector,
        N_EqualEqualVectorVector = UObjectNatives::EqualEqual_VectorVector,
        N_Sleep = AActorNatives::Sleep,
        N_Len = UObjectNatives::Len,
        N_GreaterIntInt = UObjectNatives::Greater_IntInt,
        N_EqualEqualIntInt = UObjectNatives::EqualEqual_IntInt,
        N_EqualEqualFloatFloat = UObjectNatives::EqualEqual_FloatFloat,
        N_EqualEqualStringString = UObjectNatives::EqualEqual_StringString,
        N_Normal = UObjectNatives::Normal, N_EqualEqualBoolBool = UObjectNatives::EqualEqual_BoolBool,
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
    MakeYardCar();
    MakeYardHearing();
    MakeYardWatcher();
    UPackage* const Package = UObject::CreatePackage(nullptr, ContentGamePackage);
    if (FindObject<UClass>(Package, ContentYardScoutClass))
        return;
    UClass* const Scout = MakeScriptClass(Package, ContentYardScoutClass, AAIController::StaticClass());
    UProperty* const MoveTarget = FindField<UProperty>(AController::StaticClass(), "MoveTarget");
    UProperty* const LevelOf = FindField<UProperty>(AActor::StaticClass(), "Level");
    UProperty* const ControllerList = FindField<UProperty>(ALevelInfo::StaticClass(), "ControllerList");
    UProperty* const NextController = FindField<UProperty>(AController::StaticClass(), "nextController");
    UProperty* const VectorZ = FindField<UProperty>(TNativeStruct<FVector>::Get(), "Z");
    UProperty* const PawnOf = FindField<UProperty>(AController::StaticClass(), "Pawn");
    UProperty* const Location = FindField<UProperty>(AActor::StaticClass(), "Location");
    check(MoveTarget && LevelOf && ControllerList && NextController && VectorZ && PawnOf && Location);
    // An answer kept to be weighed, and a walk along the level's controllers.
    UStructProperty* const Answer = NewField<UStructProperty>(Scout, "Answer");
    Answer->Struct = TNativeStruct<FVector>::Get();
    UObjectProperty* const Walker = NewField<UObjectProperty>(Scout, "Walker");
    Walker->PropertyClass = AController::StaticClass();
    AddFields(Scout, { Answer, Walker });
    const std::vector<UStrProperty*> Verdicts = AddVerdicts(Scout, {
        "ScoutReachesNearPoint", "ScoutPlaceBeyondUnreachable", "ScoutSeesPoint", "ScoutJumpsFromBase", "ScoutUnseen",
        "ScoutNoWallAtGoal", "ScoutRemoved", "ScoutAddedAgain", "ScoutNoPathToMake", "ScoutNoMoveUnderWay",
        "ScoutFallsToward" });

    UState* const State = AddFirstState(Scout, "Scouting");

    // Code: MoveToward(MoveTarget) when there is one; Skip names the label after it.
    const auto WalkToTarget = [&](FScriptAssembler& A, const char* Skip) {
        A.JumpIfNot(Skip).Native(N_NotEqualObject).Instance(MoveTarget).NoObject().EndParms();
        A.Native(N_MoveToward).Instance(MoveTarget).Nothing().Nothing().Nothing().Nothing().EndParms();
        A.Label(Skip);
    };
    // A place beyond the network's last point, north of it by the wall.
    const FVector Far(600.f, 1800.f, 22.f);
    const FLOAT JumpBaseZ = 100.f;
    FScriptAssembler A;
    A.Label("Begin").Native(N_WaitForLanding).EndParms();
    A.Native(N_MoveTo).VectorConst(1200.f, -600.f, 22.f).Nothing().Nothing().Nothing().EndParms();
    A.Native(N_FinishRotation).EndParms();
    A.Let().Instance(MoveTarget).Native(N_FindRandomDest).EndParms();
    // Each answer against what the yard gives here: the point picked is
    // in the open floor's sight and walk, the place beyond the network is
    // not a straight walk, no player watches a server's scout.
    // A navigation point is reached without a route only from within
    // about 848.5 units (a squared distance of 720000); every point of the
    // open floor within that is.
    GiveVerdict(A, Verdicts[0], { [&](FScriptAssembler& S) {
        S.Native(N_EqualEqualBoolBool).Native(N_ActorReachable).Instance(MoveTarget).EndParms();
        S.Native(N_LessFloatFloat).Native(N_VSize).Native(N_SubtractVectorVector);
        S.Context().Instance(MoveTarget).ContextMember("TargetAt", sizeof(FVector)).Instance(Location).Label("TargetAt");
        S.Context().Instance(PawnOf).ContextMember("ScoutAt", sizeof(FVector)).Instance(Location).Label("ScoutAt");
        S.EndParms().EndParms().FloatConst(848.5f).EndParms().EndParms(); } },
                "the point picked is reachable just when near enough",
                "the point picked is reachable though far, or not though near",
                [&](FScriptAssembler& S) { S.Cast(CAST_ObjectToStringCode).Instance(MoveTarget); });
    GiveVerdict(A, Verdicts[1], { [&](FScriptAssembler& S) {
        S.Native(N_Not).Native(N_PointReachable).VectorConst(Far.X, Far.Y, Far.Z).EndParms().EndParms(); } },
                "the place beyond the network is no straight walk", "the place beyond the network, behind the wall, is reachable");
    GiveVerdict(A, Verdicts[2], { [&](FScriptAssembler& S) {
        S.Native(N_LineOfSightTo).Instance(MoveTarget).EndParms(); } },
                "the point picked is in sight", "the point picked, in the open, is out of sight");
    // A jump to where it stands, its last destination, needs no lift of
    // its own: it leaves at the base speed up it is given.
    A.Let().Instance(Answer).Native(N_EAdjustJump).FloatConst(JumpBaseZ).FloatConst(400.f).EndParms();
    GiveVerdict(A, Verdicts[3], { [&](FScriptAssembler& S) {
        S.Native(N_EqualEqualFloatFloat).StructMember(VectorZ).Instance(Answer).FloatConst(JumpBaseZ).EndParms(); } },
                "the jump to where it stands leaves at the base speed up",
                "the jump to where it stands does not leave at the base speed up",
                [&](FScriptAssembler& S) { S.Cast(CAST_VectorToStringCode).Instance(Answer); });
    GiveVerdict(A, Verdicts[4], { [&](FScriptAssembler& S) {
        S.Native(N_Not).Native(N_PlayerCanSeeMe).EndParms().EndParms(); } },
                "no player sees it", "a player sees it on a server of none");
    // At its destination already, it has nothing to step around.
    GiveVerdict(A, Verdicts[5], { [&](FScriptAssembler& S) {
        S.Native(N_Not).Native(N_PickWallAdjust).VectorConst(0.f, -1.f, 0.f).EndParms().EndParms(); } },
                "at its destination it steps around nothing", "at its destination it steps around a wall");
    A.Native(N_LockNavPoint).Instance(MoveTarget).EndParms();
    // Out of the level's controllers and back at their head.
    A.Native(N_RemoveController).EndParms();
    A.Let().Instance(Walker).Context().Instance(LevelOf).ContextMember("ListRead", sizeof(UObject*)).Instance(ControllerList).Label("ListRead");
    A.Label("Walk").JumpIfNot("Walked").Native(N_NotEqualObject).Instance(Walker).NoObject().EndParms();
    A.JumpIfNot("NotSelf").Native(N_EqualEqualObject).Instance(Walker).Self().EndParms();
    A.Jump("Walked");
    A.Label("NotSelf").Let().Instance(Walker).Context().Instance(Walker).ContextMember("NextRead", sizeof(UObject*)).Instance(NextController).Label("NextRead");
    A.Jump("Walk");
    A.Label("Walked");
    GiveVerdict(A, Verdicts[6], { [&](FScriptAssembler& S) {
        S.Native(N_EqualEqualObject).Instance(Walker).NoObject().EndParms(); } },
                "removed, it is in no list of the level's controllers", "removed, it is still in the level's controllers");
    A.Native(N_AddController).EndParms();
    GiveVerdict(A, Verdicts[7], { [&](FScriptAssembler& S) {
        S.Native(N_EqualEqualObject).Context().Instance(LevelOf).ContextMember("HeadRead", sizeof(UObject*)).Instance(ControllerList).Label("HeadRead").Self().EndParms(); } },
                "added again, it heads the level's controllers", "added again, it does not head the level's controllers");
    UClass* const Controller = AController::StaticClass();
    // It has walked no route yet: no path to make.
    GiveVerdict(A, Verdicts[8], { [&](FScriptAssembler& S) {
        S.Native(N_Not).Final(DeclareNative(Controller, "CanMakePathTo", "o", 'u')).Instance(MoveTarget).EndParms().EndParms(); } },
                "no path to make without a route", "it makes a path without a route");
    GiveVerdict(A, Verdicts[9], { [&](FScriptAssembler& S) {
        S.Native(N_Not).Final(DeclareNative(Controller, "InLatentExecution", "i", 'u')).IntConst(N_MoveToward + 1).EndParms().EndParms(); } },
                "no move under way between moves", "a move is under way between moves");
    A.Final(DeclareNative(Controller, "StopWaiting", "")).EndParms();
    A.Final(DeclareNative(Controller, "EndClimbLadder", "")).EndParms();
    // A fall from where it stands to the place beyond: toward it, no faster than asked.
    A.Let().Instance(Answer).Final(DeclareNative(AActor::StaticClass(), "SuggestFallVelocity", "vvff", 'v'));
    A.VectorConst(Far.X, Far.Y, Far.Z).VectorConst(1200.f, -600.f, 22.f).FloatConst(400.f).FloatConst(300.f).EndParms();
    GiveVerdict(A, Verdicts[10], {
        [&](FScriptAssembler& S) {
            S.Native(N_GreaterFloatFloat).Native(N_Dot).Instance(Answer).VectorConst(Far.X - 1200.f, Far.Y + 600.f, 0.f).EndParms().FloatConst(0.f).EndParms();
        },
        [&](FScriptAssembler& S) {
            S.Native(N_LessFloatFloat).Native(N_VSize).Native(N_MultiplyVectorVector).Instance(Answer).VectorConst(1.f, 1.f, 0.f).EndParms().EndParms().FloatConst(300.5f).EndParms();
        },
        [&](FScriptAssembler& S) {
            S.Native(N_LessFloatFloat).StructMember(VectorZ).Instance(Answer).FloatConst(400.5f).EndParms(); }
        },
        "the fall it suggests heads for the place, no faster than asked",
        "the fall it suggests misses the place or is too fast",
        [&](FScriptAssembler& S) { S.Cast(CAST_VectorToStringCode).Instance(Answer); });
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
    UStructProperty* const Third = NewField<UStructProperty>(Crate, "ThirdReading");
    Third->Struct = TNativeStruct<FVector>::Get();
    UStructProperty* const Fourth = NewField<UStructProperty>(Crate, "FourthReading");
    Fourth->Struct = TNativeStruct<FVector>::Get();
    UFloatProperty* const Amount = NewField<UFloatProperty>(Crate, "Amount");
    UFloatProperty* const OtherAmount = NewField<UFloatProperty>(Crate, "OtherAmount");
    AddFields(Crate, { Reading, Second, Third, Fourth, Amount, OtherAmount });
    const std::vector<UStrProperty*> Verdicts = AddVerdicts(Crate, {
        "CrateMass", "CrateDamping", "CrateImpactThreshold", "CrateInertiaCrossed", "CrateCentreOfMass",
        "CrateBlocksKit", "CrateAwake", "CrateNotAsleep", "CrateFliesUp", "CrateAccelAlongFlight", "CrateLastSpeed" });
    UProperty* const Location = FindField<UProperty>(AActor::StaticClass(), "Location");
    UProperty* const BlockKarma = FindField<UProperty>(AActor::StaticClass(), "bBlockKarma");
    UProperty* const Velocity = FindField<UProperty>(AActor::StaticClass(), "Velocity");
    UProperty* const VectorZ = FindField<UProperty>(TNativeStruct<FVector>::Get(), "Z");
    check(Location && BlockKarma && Velocity && VectorZ);

    UState* const State = AddFirstState(Crate, "Tumbling");

    FScriptAssembler A;
    const auto Call = [&](const char* Name, const char* Params, char Result = 0) -> FScriptAssembler& {
        return A.Final(DeclareNative(AActor::StaticClass(), Name, Params, Result));
    };
    A.Label("Begin");
    // Code: |Value - Expected| < Within, Value the float Read writes.
    const auto Near = [](const FCondition& Read, FLOAT Expected, FLOAT Within) -> FCondition {
        return [=](FScriptAssembler& S) {
            S.Native(N_LessFloatFloat).Native(N_Abs).Native(N_SubtractFloatFloat);
            Read(S);
            S.FloatConst(Expected).EndParms().EndParms().FloatConst(Within).EndParms();
        };
    };
    const auto Field = [](UProperty* P) -> FCondition { return [=](FScriptAssembler& S) { S.Instance(P); }; };
    const auto Text = [](UProperty* P) -> FCondition { return [=](FScriptAssembler& S) { S.Cast(CAST_FloatToStringCode).Instance(P); }; };
    Call("KSetMass", "f").FloatConst(YardCrateMass).EndParms();
    A.Let().Instance(Amount);
    Call("KGetMass", "", 'f').EndParms();
    GiveVerdict(A, Verdicts[0], { Near(Field(Amount), YardCrateMass, 0.001f) }, "its mass is the one it set",
                "its mass is not the one it set", Text(Amount));
    Call("KSetDampingProps", "ff").FloatConst(0.2f).FloatConst(0.4f).EndParms();
    Call("KGetDampingProps", "&f&f").Instance(Amount).Instance(OtherAmount).EndParms();
    GiveVerdict(A, Verdicts[1], { Near(Field(Amount), 0.2f, 0.001f), Near(Field(OtherAmount), 0.4f, 0.001f) },
                "its damping is the one it set", "its damping is not the one it set (0.2, 0.4)", Text(OtherAmount));
    Call("KSetImpactThreshold", "f").FloatConst(50.f).EndParms();
    A.Let().Instance(Amount);
    Call("KGetImpactThreshold", "", 'f').EndParms();
    GiveVerdict(A, Verdicts[2], { Near(Field(Amount), 50.f, 0.001f) }, "its impact threshold is the one it set",
                "its impact threshold is not the one it set", Text(Amount));
    // The tensor's getter gives its two halves the other way round from its
    // setter: what it set comes back crossed.
    Call("KGetInertiaTensor", "&v&v").Instance(Reading).Instance(Second).EndParms();
    Call("KSetInertiaTensor", "vv").Instance(Reading).Instance(Second).EndParms();
    Call("KGetInertiaTensor", "&v&v").Instance(Third).Instance(Fourth).EndParms();
    GiveVerdict(A, Verdicts[3], {
        [&](FScriptAssembler& S) { S.Native(N_EqualEqualVectorVector).Instance(Third).Instance(Second).EndParms(); },
        [&](FScriptAssembler& S) {
            S.Native(N_EqualEqualVectorVector).Instance(Fourth).Instance(Reading).EndParms(); }
        },
        "its inertia tensor comes back crossed", "its inertia tensor does not come back crossed",
        [&](FScriptAssembler& S) { S.Cast(CAST_VectorToStringCode).Instance(Third); });
    // Its centre of mass, where it put it, lies within the crate.
    Call("KGetCOMOffset", "&v").Instance(Reading).EndParms();
    Call("KSetCOMOffset", "v").Instance(Reading).EndParms();
    Call("KGetCOMPosition", "&v").Instance(Second).EndParms();
    GiveVerdict(A, Verdicts[4], { [&](FScriptAssembler& S) {
        S.Native(N_LessFloatFloat).Native(N_VSize).Native(N_SubtractVectorVector).Instance(Second).Instance(Location);
        S.EndParms().EndParms().FloatConst(50.f).EndParms(); } },
        "its centre of mass lies within it", "its centre of mass lies away from it",
        [&](FScriptAssembler& S) { S.Cast(CAST_VectorToStringCode).Instance(Second); });
    Call("KSetBlockKActors", "u").True().EndParms();
    GiveVerdict(A, Verdicts[5], { [&](FScriptAssembler& S) { S.BoolVar(EX_InstanceVariable, BlockKarma); } },
                "it blocks the kit's actors", "it does not block the kit's actors");
    Call("KSetStayUpright", "uu").False().True().EndParms();
    Call("KWake", "").EndParms();
    GiveVerdict(A, Verdicts[6], { [&](FScriptAssembler& S) { Call("KIsAwake", "", 'u').EndParms(); } },
                "woken, it is awake", "woken, it is not awake");
    GiveVerdict(A, Verdicts[7], { Near([&](FScriptAssembler& S) { Call("KGetTimeAsleep", "", 'f').EndParms(); }, 0.f, 0.0001f) },
                "awake, it has slept no time", "awake, it has slept some time");
    Call("KAddLinearSpeed", "v").VectorConst(0.f, 0.f, 400.f).EndParms();
    Call("KAddAngularSpeed", "v").VectorConst(0.f, 0.f, 4.f).EndParms();
    Call("KAddAngularImpulse", "v").VectorConst(2.f, 0.f, 0.f).EndParms();
    // A step of the kit later it flies up, spinning.
    A.Native(N_Sleep).FloatConst(0.05f).EndParms();
    Call("KGetLinearVel", "&v").Instance(Reading).EndParms();
    Call("KGetAngularVel", "&v").Instance(Second).EndParms();
    GiveVerdict(A, Verdicts[8], {
        [&](FScriptAssembler& S) {
            S.Native(N_GreaterFloatFloat).StructMember(VectorZ).Instance(Reading).FloatConst(100.f).EndParms();
        },
        [&](FScriptAssembler& S) {
            S.Native(N_GreaterFloatFloat).Native(N_VSize).Instance(Second).EndParms().FloatConst(0.f).EndParms(); }
        },
        "thrown, it flies up spinning", "thrown, it does not fly up spinning",
        [&](FScriptAssembler& S) { S.Cast(CAST_VectorToStringCode).Instance(Reading); });
    // The kit's last step changed its speed along the way it flies, and
    // left it at the speed its velocity has.
    Call("KGetAccel", "&v").Instance(Third).EndParms();
    GiveVerdict(A, Verdicts[9], { [&](FScriptAssembler& S) {
        S.Native(N_GreaterFloatFloat).Native(N_Abs).Native(N_Dot).Native(N_Normal).Instance(Third).EndParms();
        S.Native(N_Normal).Instance(Reading).EndParms().EndParms().EndParms().FloatConst(0.999f).EndParms(); } },
        "its acceleration lies along its flight", "its acceleration does not lie along its flight",
        [&](FScriptAssembler& S) { S.Cast(CAST_VectorToStringCode).Instance(Third); });
    A.Let().Instance(Amount);
    Call("KGetLastVel", "", 'f').EndParms();
    GiveVerdict(A, Verdicts[10], { [&](FScriptAssembler& S) { S.Native(N_GreaterFloatFloat).Instance(Amount).FloatConst(0.f).EndParms(); },
        [&](FScriptAssembler& S) {
        S.Native(N_LessFloatFloat).Native(N_Abs).Native(N_SubtractFloatFloat).Instance(Amount).Native(N_VSize).Instance(Velocity);
        S.EndParms().EndParms().EndParms().FloatConst(0.01f).EndParms(); } },
        "its last speed is its velocity's", "its last speed is not its velocity's", Text(Amount));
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
    // The answers weighed, and the verdicts on them.
    UStrProperty* const Said = NewField<UStrProperty>(Seeker, "Said");
    UObjectProperty* const Found = NewField<UObjectProperty>(Seeker, "Found");
    Found->PropertyClass = AActor::StaticClass();
    UIntProperty* const Count = NewField<UIntProperty>(Seeker, "Count");
    UBoolProperty* const Yes = NewField<UBoolProperty>(Seeker, "Yes");
    AddFields(Seeker, { Aim, Dist, Weight, Viewer, Said, Found, Count, Yes });
    const std::vector<UStrProperty*> Verdicts = AddVerdicts(Seeker, {
        "SeekerTickRateToLog", "SeekerDefaultName", "SeekerEntryLevel", "SeekerPlayerID", "SeekerNoSpeedHack",
        "SeekerStairPitch", "SeekerAnyTarget", "SeekerSeesEnemy", "SeekerWallAdjust", "SeekerNotThereYet",
        "SeekerMovesSmooth", "SeekerNoInventoryPath", "SeekerNoSuperPickup", "SeekerInterceptsPlainly" });
    UClass* const Controller = AController::StaticClass();
    UProperty* const Enemy = FindField<UProperty>(Controller, "Enemy");
    UProperty* const MoveTarget = FindField<UProperty>(Controller, "MoveTarget");
    UProperty* const PawnOf = FindField<UProperty>(Controller, "Pawn");
    UProperty* const Location = FindField<UProperty>(AActor::StaticClass(), "Location");
    check(Enemy && MoveTarget && PawnOf && Location);
    enum
    {
        N_WaitToSeeEnemy = AAIControllerNatives::WaitToSeeEnemy,
        N_FindPathToward = AControllerNatives::FindPathToward,
        N_PickTarget = AControllerNatives::PickTarget,
        N_CanSee = AControllerNatives::CanSee,
        N_PickAnyTarget = AControllerNatives::PickAnyTarget,
        N_FindBestInventoryPath = AControllerNatives::FindBestInventoryPath,
        N_UpdatePlayerLocation = AAIControllerNatives::UpdatePlayerLocation,
        N_MoveSmooth = AActorNatives::MoveSmooth,
        N_AutonomousPhysics = AActorNatives::AutonomousPhysics,
        N_AllActors = AActorNatives::AllActors,
        N_FindStairRotation = APlayerControllerNatives::FindStairRotation,
        N_Sleep = AActorNatives::Sleep,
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
    // On a server no player watches: each verdict on the viewer says so.
    const auto OnViewerVerdict = [&](UStrProperty* Verdict, std::initializer_list<FCondition> Conditions,
                                     const char* Ok, const char* Failed, const FCondition& Answer) {
        const std::string Watching = std::string("Watching") + Verdict->GetName();
        A.JumpIfNot(Watching.c_str()).Native(N_EqualEqualObject).Instance(Viewer).NoObject().EndParms();
        A.Let().Instance(Verdict).StringConst("ok no player watches");
        A.Jump((std::string("Given") + Verdict->GetName()).c_str());
        A.Label(Watching.c_str());
        GiveVerdict(A, Verdict, Conditions, Ok, Failed, Answer);
    };
    const FCondition SaidSomething = [&](FScriptAssembler& S) { S.Native(N_GreaterIntInt).Native(N_Len).Instance(Said).EndParms().IntConst(0).EndParms(); };
    const FCondition SaidText = [&](FScriptAssembler& S) { S.Instance(Said); };
    A.Let().Instance(Said);
    OnViewer(DeclareNative(Player, "ConsoleCommand", "su", 's'), sizeof(FString)).StringConst("GETCURRENTTICKRATE").True();
    EndOnPawn();
    // Written to the log, the command's text is not answered.
    OnViewerVerdict(Verdicts[0], { [&](FScriptAssembler& S) {
        S.Native(N_EqualEqualStringString).Instance(Said).StringConst("").EndParms(); } },
                    "its console's tick rate goes to the log, not to it", "its console's tick rate, written to the log, is answered too", SaidText);
    A.Let().Instance(Said);
    OnViewer(DeclareNative(Player, "GetDefaultURL", "s", 's'), sizeof(FString)).StringConst("Name");
    EndOnPawn();
    OnViewerVerdict(Verdicts[1], { SaidSomething }, "its URL names the player", "its URL names no player", SaidText);
    A.Let().Instance(Found);
    OnViewer(DeclareNative(Player, "GetEntryLevel", "", 'o'), sizeof(AActor*));
    EndOnPawn();
    OnViewerVerdict(Verdicts[2], { [&](FScriptAssembler& S) {
        S.Native(N_NotEqualObject).Instance(Found).NoObject().EndParms(); } },
                    "it has an entry level", "it has no entry level", [&](FScriptAssembler& S) { S.Cast(CAST_ObjectToStringCode).Instance(Found); });
    A.Let().Instance(Said);
    OnViewer(DeclareNative(Player, "GetPlayerIDHash", "", 's'), sizeof(FString));
    EndOnPawn();
    OnViewerVerdict(Verdicts[3], { SaidSomething }, "it has an ID", "it has no ID", SaidText);
    OnViewer(DeclareNative(Player, "SetNetSpeed", "i")).IntConst(10000);
    EndOnPawn();
    A.LetBool().BoolVar(EX_InstanceVariable, Yes);
    OnViewer(DeclareNative(Player, "CheckSpeedHack", "f", 'u'), sizeof(DWORD)).FloatConst(0.02f);
    EndOnPawn();
    OnViewerVerdict(Verdicts[4], { [&](FScriptAssembler& S) {
        S.BoolVar(EX_InstanceVariable, Yes); } }, "a frame's move time is no speed hack",
                    "a frame's move time is taken for a speed hack", nullptr);
    OnViewer(DeclareNative(Player, "AccFollowG", ""));
    EndOnPawn();
    OnViewer(DeclareNative(Player, "ResetInput", ""));
    EndOnPawn();
    A.Let().Instance(Count);
    OnViewer(nullptr, sizeof(INT)).Native(N_FindStairRotation).FloatConst(0.02f);
    EndOnPawn();
    // On the flat floor its view has no stair to pitch to.
    OnViewerVerdict(Verdicts[5], { [&](FScriptAssembler& S) {
        S.Native(N_EqualEqualIntInt).Instance(Count).IntConst(0).EndParms(); } },
                    "no stair pitch on the flat floor", "a stair pitch on the flat floor",
                    [&](FScriptAssembler& S) { S.Cast(CAST_IntToStringCode).Instance(Count); });
    OnViewer(DeclareNative(Player, "SetViewTarget", "o")).Instance(PawnOf);
    EndOnPawn();
    // Its enemy: the pawn most nearly ahead in a clear line.
    A.Let().Instance(Aim).FloatConst(0.5f);
    A.Let().Instance(Enemy).Native(N_PickTarget).Instance(Aim).Instance(Dist);
    A.VectorConst(Ahead.X, Ahead.Y, Ahead.Z).VectorConst(From.X, From.Y, From.Z).FloatConst(3000.f).EndParms();
    A.Let().Instance(Aim).FloatConst(0.9f);
    A.Let().Instance(Found).Native(N_PickAnyTarget).Instance(Aim).Instance(Dist);
    A.VectorConst(Ahead.X, Ahead.Y, Ahead.Z).VectorConst(From.X, From.Y, From.Z).EndParms();
    const FCondition FoundName = [&](FScriptAssembler& S) { S.Cast(CAST_ObjectToStringCode).Instance(Found); };
    GiveVerdict(A, Verdicts[6], { [&](FScriptAssembler& S) {
        S.Native(N_EqualEqualObject).Instance(Found).Instance(Enemy).EndParms(); } },
                "its enemy is the target ahead", "its enemy is not the target ahead", FoundName);
    GiveVerdict(A, Verdicts[7], { [&](FScriptAssembler& S) { S.Native(N_CanSee).Instance(Enemy).EndParms(); } },
                "it sees its enemy", "it does not see its enemy ahead");
    // How it would step aside from a wall to its north (a flier or swimmer weighs every way).
    GiveVerdict(A, Verdicts[8], { [&](FScriptAssembler& S) {
        S.Native(N_PickWallAdjust).VectorConst(0.f, -1.f, 0.f).EndParms(); } },
                "it steps aside from the wall", "it finds no way aside from the wall");
    A.Native(N_UpdatePlayerLocation).Instance(Enemy).True().False().EndParms();
    // Its pawn looks the enemy over: its view pitched down, its aim and
    // eyes on it, whether it has come to it yet; a nudge and a step of its own physics.
    OnPawn(DeclareNative(Pawn, "SetViewPitch", "i")).IntConst(-2048);
    EndOnPawn();
    OnPawn(DeclareNative(Pawn, "ChangeWeaponAiming_Actor", "oi")).Instance(Enemy).IntConst(-1);
    EndOnPawn();
    OnPawn(DeclareNative(Pawn, "SetTwistLook", "ii")).IntConst(2048).IntConst(1024);
    EndOnPawn();
    A.LetBool().BoolVar(EX_InstanceVariable, Yes);
    OnPawn(DeclareNative(Pawn, "ReachedDestination", "vo", 'u'), sizeof(DWORD));
    A.Native(N_SubtractVectorVector).Context().Instance(Enemy).ContextMember("EnemyAt", sizeof(FVector)).Instance(Location);
    A.Label("EnemyAt").Context().Instance(PawnOf).ContextMember("SeekerAt", sizeof(FVector)).Instance(Location);
    A.Label("SeekerAt").EndParms().Instance(Enemy);
    EndOnPawn();
    GiveVerdict(A, Verdicts[9], { [&](FScriptAssembler& S) {
        S.Native(N_Not).BoolVar(EX_InstanceVariable, Yes).EndParms(); } },
                "its enemy, far ahead, is not reached", "its enemy, far ahead, is taken for reached");
    A.LetBool().BoolVar(EX_InstanceVariable, Yes);
    NativeOnPawn(N_MoveSmooth, sizeof(DWORD)).VectorConst(0.f, 0.f, 0.f);
    EndOnPawn();
    GiveVerdict(A, Verdicts[10], { [&](FScriptAssembler& S) { S.BoolVar(EX_InstanceVariable, Yes); } },
                "a move of nothing is made", "a move of nothing fails");
    NativeOnPawn(N_AutonomousPhysics, 0).FloatConst(0.02f);
    EndOnPawn();
    // Routes asked for: the best pickup, a super pickup near by, the
    // enemy's way (it has no route of its own to cut into).
    A.Let().Instance(Found).Native(N_FindBestInventoryPath).Instance(Weight).EndParms();
    // The yard's pickup, of no desirability, is worth no route.
    GiveVerdict(A, Verdicts[11], { [&](FScriptAssembler& S) {
        S.Native(N_EqualEqualObject).Instance(Found).NoObject().EndParms(); } },
                "no pickup worth a route", "a route to a pickup worth nothing", FoundName);
    A.Let().Instance(Found).Final(DeclareNative(Controller, "FindBestSuperPickup", "f", 'o')).FloatConst(2000.f).EndParms();
    GiveVerdict(A, Verdicts[12], { [&](FScriptAssembler& S) {
        S.Native(N_EqualEqualObject).Instance(Found).NoObject().EndParms(); } },
                "no super pickup to go for", "a route to a super pickup the yard has not", FoundName);
    A.Let().Instance(Found).Final(DeclareNative(Controller, "FindPathToIntercept", "oou", 'o')).Instance(Enemy).NoObject().False().EndParms();
    // With no other route to cut into, it is the plain search toward the enemy.
    GiveVerdict(A, Verdicts[13], { [&](FScriptAssembler& S) {
        S.Native(N_EqualEqualObject).Instance(Found).Native(N_FindPathToward).Instance(Enemy).False().EndParms().EndParms(); } },
                "cutting its enemy off is the plain way toward it", "cutting its enemy off differs from the plain way toward it", FoundName);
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
    enum { N_Sleep = AActorNatives::Sleep };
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
    enum { N_MakeNoise = AActorNatives::MakeNoise };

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
        const QWORD Heard = ProbeBit(NAME_HearNoise);
        Listener->ProbeMask |= Heard;
        UState* const State = AddFirstState(Listener, "Listening");
        State->ProbeMask = Heard;
        FScriptAssembler A;
        A.Label("Begin").Stop();
        State->LabelTableOffset = (WORD)A.LabelTable({ { "Begin", "Begin" } });
        A.Into(State);
    }
}

/*-----------------------------------------------------------------------------
    The watcher: what its pawn's narrow cone of sight takes in, and the
    switches of its script on values that share their first byte.
-----------------------------------------------------------------------------*/

const char* const ContentYardWatcherClass = "YardWatcher";

// YardWatcher: an AI controller whose pawn looks east through a cone of
// some 45 degrees each way (its pawn's PeripheralVision of 0.7); a pawn
// tagged WatchAhead stands east of it, one tagged WatchBeside north of it,
// square to its look. Once its pawn has landed it asks whether it can see
// each, and switches on an int and on a float whose cases all share their
// first byte (512 after 0 and 256; 2.5 after 1.5), each answer a verdict.
// Then it sets a looping timer of 0.35 s, 10.5 of the server's frames,
// and counts its calls over 4.66 s: 13, a timer keeping what each period
// leaves of its last frame (one that dropped it would come every 11
// frames and be called 12 times).
void MakeYardWatcher()
{
    UPackage* const Package = UObject::CreatePackage(nullptr, ContentGamePackage);
    if (FindObject<UClass>(Package, ContentYardWatcherClass))
        return;
    UClass* const Watcher = MakeScriptClass(Package, ContentYardWatcherClass, AAIController::StaticClass());
    UObjectProperty* const Ahead = NewField<UObjectProperty>(Watcher, "Ahead");
    Ahead->PropertyClass = APawn::StaticClass();
    UObjectProperty* const Beside = NewField<UObjectProperty>(Watcher, "Beside");
    Beside->PropertyClass = APawn::StaticClass();
    UIntProperty* const Ticks = NewField<UIntProperty>(Watcher, "Ticks");
    AddFields(Watcher, { Ahead, Beside, Ticks });
    const std::vector<UStrProperty*> Verdicts = AddVerdicts(
        Watcher, { "WatcherSeesAhead", "WatcherBlindBeside", "SwitchWideInt", "SwitchWideFloat", "TimerKeepsTime" });
    enum
    {
        N_AllActors = AActorNatives::AllActors,
        N_CanSee = AControllerNatives::CanSee,
        N_SetTimer = AActorNatives::SetTimer,
        N_AddIntInt = UObjectNatives::Add_IntInt,
    };
    {
        FFunctionBuilder F(Watcher, "Timer", 0);
        UFunction* const Function = F.Finish();
        FScriptAssembler T;
        T.Let().Instance(Ticks).Native(N_AddIntInt).Instance(Ticks).IntOne().EndParms();
        T.Return().Nothing();
        T.Into(Function);
    }
    const INT TimerBit = FName(NAME_Timer).GetIndex() - PROBE_FirstName;
    const QWORD Timed = TimerBit >= 0 && TimerBit < PROBE_Count ? (QWORD)1 << TimerBit : 0;
    Watcher->ProbeMask |= Timed;

    UState* const State = AddFirstState(Watcher, "Watching");
    State->ProbeMask = Timed;
    FScriptAssembler A;
    A.Label("Begin").Native(N_WaitForLanding).EndParms();
    A.Native(N_Sleep).FloatConst(0.2f).EndParms();
    // The first pawn of each tag.
    for (const auto& [Field, Tag] : { std::pair<UObjectProperty*, const char*>{ Ahead, "WatchAhead" }, { Beside, "WatchBeside" } })
    {
        const std::string Found = std::string("Found") + Tag, Done = std::string("Done") + Tag;
        A.Let().Instance(Field).NoObject();
        A.Op(EX_Iterator).Native(N_AllActors).ObjectConst(APawn::StaticClass()).Instance(Field).NameConst(Tag).EndParms();
        A.WordTo(Done.c_str());
        A.Op(EX_IteratorPop).Jump(Found.c_str());
        A.Op(EX_IteratorNext);
        A.Label(Done.c_str()).Op(EX_IteratorPop);
        A.Label(Found.c_str());
    }
    GiveVerdict(A, Verdicts[0], { [&](FScriptAssembler& S) { S.Native(N_CanSee).Instance(Ahead).EndParms(); } },
                "it sees the pawn ahead, inside its cone", "it does not see the pawn ahead, inside its cone");
    GiveVerdict(A, Verdicts[1], { [&](FScriptAssembler& S) {
        S.Native(N_Not).Native(N_CanSee).Instance(Beside).EndParms().EndParms(); } },
                "it does not see the pawn beside it, outside its cone", "it sees the pawn beside it, outside its cone");
    // Each switch runs the case of its value alone: a case taken for the
    // value's first byte would give its own verdict.
    const auto WideSwitch = [&](UStrProperty* Verdict, const char* Name, const std::vector<std::pair<std::string, std::function<void()>>>& Cases,
                                const std::function<void()>& Value, size_t Right) {
        const std::string End = std::string("Switched") + Name;
        A.Switch(4);
        Value();
        for (size_t i = 0; i < Cases.size(); i++)
        {
            const std::string Next = std::string(Name) + std::to_string(i + 1);
            A.Case(Next.c_str());
            Cases[i].second();
            A.Let().Instance(Verdict).StringConst(i == Right ? ("ok it ran the case of " + Cases[i].first).c_str()
                                                             : ("FAILED it ran the case of " + Cases[i].first).c_str());
            A.Jump(End.c_str());
            A.Label(Next.c_str());
        }
        A.DefaultCase().Let().Instance(Verdict).StringConst("FAILED it ran no case");
        A.Label(End.c_str());
    };
    WideSwitch(Verdicts[2], "Int", { { "0", [&] { A.IntConst(0); } }, { "256", [&] { A.IntConst(256); } },
                                     { "512", [&] { A.IntConst(512); } } },
               [&] { A.IntConst(512); }, 2);
    WideSwitch(Verdicts[3], "Float", { { "1.5", [&] { A.FloatConst(1.5f); } }, { "2.5", [&] { A.FloatConst(2.5f); } } },
               [&] { A.FloatConst(2.5f); }, 1);
    A.Let().Instance(Ticks).IntConst(0);
    A.Native(N_SetTimer).FloatConst(0.35f).True().EndParms();
    A.Native(N_Sleep).FloatConst(4.66f).EndParms();
    GiveVerdict(A, Verdicts[4], { [&](FScriptAssembler& S) {
        S.Native(N_EqualEqualIntInt).Instance(Ticks).IntConst(13).EndParms(); } },
                "its timer of 0.35 s was called 13 times in 4.66 s", "its timer of 0.35 s was not called 13 times in 4.66 s",
                [&](FScriptAssembler& S) { S.Cast(CAST_IntToStringCode).Instance(Ticks); });
    A.Stop();
    State->LabelTableOffset = (WORD)A.LabelTable({ { "Begin", "Begin" } });
    A.Into(State);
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

// YardCar.Tick(DeltaTime): Speed grows by Throttle times the car's
// acceleration, within its top speed either way, while its AI asks a move
// of it (its pawn's Acceleration is not zero); else the car brakes, losing
// its brake rate's share of its speed a second. The yaw turns against
// Steering by the car's turn for each unit the speed carries it this tick
// (a positive steering turns toward the facing's left, -Y ahead of +X);
// then the car moves along its facing at its speed, its velocity that
// move's.
void MakeYardCar()
{
    const FLOAT Acceleration = 1500.f, TopSpeed = 900.f, TurnPerUnit = 60.f, BrakeRate = 12.f;
    enum
    {
        N_FClamp = UObjectNatives::FClamp,
        N_FMax = UObjectNatives::FMax,
        N_AddFloatFloat = UObjectNatives::Add_FloatFloat,
        N_SubtractFloatFloat = UObjectNatives::Subtract_FloatFloat,
        N_MultiplyFloatFloat = UObjectNatives::Multiply_FloatFloat,
        N_SubtractIntInt = UObjectNatives::Subtract_IntInt,
        N_Move = AActorNatives::Move,
        N_SetRotation = AActorNatives::SetRotation,
        N_MultiplyVectorFloat = UObjectNatives::Multiply_VectorFloat,
        N_EqualEqualVectorVector = UObjectNatives::EqualEqual_VectorVector,
    };
    enum { CAST_RotatorToVector = 57, CAST_FloatToInt = 68 };
    UPackage* const Package = UObject::CreatePackage(nullptr, ContentGamePackage);
    if (FindObject<UClass>(Package, ContentYardCarClass))
        return;
    UClass* const Car = MakeScriptClass(Package, ContentYardCarClass, AVehicle::StaticClass());
    UFloatProperty* const Speed = NewField<UFloatProperty>(Car, "Speed");
    AddFields(Car, { Speed });
    UClass* const Vehicle = AVehicle::StaticClass();
    UProperty* const Throttle = RequiredField(Vehicle, "Throttle");
    UProperty* const Steering = RequiredField(Vehicle, "Steering");
    UProperty* const Rotation = RequiredField(AActor::StaticClass(), "Rotation");
    UProperty* const Velocity = RequiredField(AActor::StaticClass(), "Velocity");
    UProperty* const Asked = RequiredField(AActor::StaticClass(), "Acceleration");
    UProperty* const Yaw = RequiredField(TNativeStruct<FRotator>::Get(), "Yaw");

    FFunctionBuilder F(Car, "Tick", 0);
    UProperty* const DeltaTime = F.Add<UFloatProperty>("DeltaTime", In);
    UStructProperty* const Facing = F.Add<UStructProperty>("Facing", Local);
    Facing->Struct = TNativeStruct<FRotator>::Get();
    UFunction* const Function = F.Finish();
    FScriptAssembler A;
    A.JumpIfNot("Driven").Native(N_EqualEqualVectorVector).Instance(Asked).VectorConst(0.f, 0.f, 0.f).EndParms();
    A.Let().Instance(Speed).Native(N_MultiplyFloatFloat).Instance(Speed).Native(N_FMax).FloatConst(0.f);
    A.Native(N_SubtractFloatFloat).FloatConst(1.f).Native(N_MultiplyFloatFloat).FloatConst(BrakeRate).Local(DeltaTime);
    A.EndParms().EndParms().EndParms().EndParms();
    A.Jump("Turn");
    A.Label("Driven").Let().Instance(Speed).Native(N_FClamp).Native(N_AddFloatFloat).Instance(Speed);
    A.Native(N_MultiplyFloatFloat).Instance(Throttle).Native(N_MultiplyFloatFloat).FloatConst(Acceleration);
    A.Local(DeltaTime).EndParms().EndParms().EndParms().FloatConst(-TopSpeed).FloatConst(TopSpeed).EndParms();
    A.Label("Turn").Let().Local(Facing).Instance(Rotation);
    A.Let().StructMember(Yaw).Local(Facing).Native(N_SubtractIntInt).StructMember(Yaw).Local(Facing);
    A.Cast(CAST_FloatToInt).Native(N_MultiplyFloatFloat).Instance(Steering).Native(N_MultiplyFloatFloat).Instance(Speed);
    A.Native(N_MultiplyFloatFloat).FloatConst(TurnPerUnit).Local(DeltaTime).EndParms().EndParms().EndParms().EndParms();
    A.Native(N_SetRotation).Local(Facing).EndParms();
    A.Let().Instance(Velocity).Native(N_MultiplyVectorFloat).Cast(CAST_RotatorToVector).Local(Facing).Instance(Speed);
    A.EndParms();
    A.Native(N_Move).Native(N_MultiplyVectorFloat).Instance(Velocity).Local(DeltaTime).EndParms().EndParms();
    A.Return().Nothing();
    A.Into(Function);
}
