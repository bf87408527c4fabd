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
=============================================================================*/
#include "ContentGen.h"
#include "Engine.h"
#include "ContentScripts.h"

const char* const ContentYardScoutClass = "YardScout";
const char* const ContentYardCrateClass = "YardCrate";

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

    // A by-name native of Owner, declared as its script declares it: its
    // parameters by kind ('v' a vector, 'f' a float, 'i' an integer, 'u' a
    // bool, 'o' an actor; '&' before one makes it an out parameter), then
    // its return value's kind, or none.
    UFunction* DeclareNative(UClass* Owner, const char* Name, const char* Params, char Result = 0)
    {
        if (UFunction* const Existing = FindObject<UFunction>(Owner, Name))
            return Existing;
        FFunctionBuilder F(Owner, Name, FunctionFlags_Native);
        const auto Add = [&](const char* ParmName, char Kind, DWORD Flags) {
            if (Kind == 'v')
                F.Add<UStructProperty>(ParmName, Flags)->Struct = TNativeStruct<FVector>::Get();
            else if (Kind == 'f')
                F.Add<UFloatProperty>(ParmName, Flags);
            else if (Kind == 'i')
                F.Add<UIntProperty>(ParmName, Flags);
            else if (Kind == 'u')
                F.Add<UBoolProperty>(ParmName, Flags);
            else
                F.AddObject(ParmName, AActor::StaticClass(), Flags);
        };
        static const char* const Names[] = { "A", "B", "C", "D", "E", "F" };
        INT Index = 0;
        for (const char* P = Params; *P && Index < (INT)ARRAY_COUNT(Names); P++, Index++)
        {
            const UBOOL bOut = *P == '&';
            Add(Names[Index], bOut ? *++P : *P, bOut ? Out : In);
        }
        if (Result)
            Add("ReturnValue", Result, Ret);
        return F.Finish();
    }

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
