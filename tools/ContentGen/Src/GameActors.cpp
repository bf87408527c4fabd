/*=============================================================================
    GameActors.cpp: the game's own actors in the start map's north-west
    corner, behind the player start: a patrolling AI pawn, the strategic
    points its AI uses, a swinging double door and a trap door its patrol
    opens on its triggers, bypass points and the game's two volumes; and
    their script: the patrol controller, and a drill actor that puts the
    player controller's first-person arm through each of its notifications
    and keeps the game's variables in a save slot and back.
=============================================================================*/
#include "ContentGen.h"
#include "ContentScripts.h"
#include "Engine.h"
#include "GameContent.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

const char* const ContentPatrolWalkerClass = "PatrolWalker";
const char* const ContentArmDrillClass = "ArmDrill";
const char* const ContentGameVariablesClass = "VGame";
const char* const ContentPatrolPawnClass = "PatrolPawn";
const char* const ContentPatrolPatternClass = "PatrolPattern";

namespace
{
    using namespace ContentScript;

    enum
    {
        N_EqualEqualObject = UObjectNatives::EqualEqual_ObjectObject,
        N_NotEqualObject   = UObjectNatives::NotEqual_ObjectObject,
        N_AddIntInt        = UObjectNatives::Add_IntInt,
        N_SubtractIntInt   = UObjectNatives::Subtract_IntInt,
        N_EqualEqualIntInt = UObjectNatives::EqualEqual_IntInt,
        N_GotoState        = UObjectNatives::GotoState,
        N_AllActors        = AActorNatives::AllActors,
        N_SetTimer         = AActorNatives::SetTimer,
        N_Sleep            = AActorNatives::Sleep,
        N_MoveToward       = AControllerNatives::MoveToward,
        N_FindPathToward   = AControllerNatives::FindPathToward,
        N_WaitForLanding   = AControllerNatives::WaitForLanding,
    };

    UProperty* FieldOf(UStruct* Owner, const char* Name)
    {
        UProperty* const Property = FindField<UProperty>(Owner, Name);
        if (!Property)
            throw std::runtime_error(std::string("No property ") + Name + " in " + Owner->GetName());
        return Property;
    }

    // A script class's own property, chained after its parent's fields.
    template<class T> T* AddClassProperty(UClass* Class, const char* Name, DWORD PropertyFlags = 0)
    {
        T* const Property = NewField<T>(Class, Name);
        Property->PropertyFlags |= PropertyFlags;
        UField** Tail = &Class->Children;
        while (*Tail)
            Tail = &(*Tail)->Next;
        *Tail = Property;
        Property->Next = nullptr;
        FArchive NoArchive;
        Class->Link(NoArchive, 1);
        UObject::InitClassDefaultObject(Class, 1);
        return Property;
    }

    // A state of Class that ignores every event, which its SetInitialState
    // goes to when play begins; its code is the caller's.
    UState* AddInitialState(UClass* Class, const char* Name)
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

    // PatrolWalker: an AI controller that, once its pawn has landed, walks
    // by a route over the navigation network to its TargetActor (a cover
    // point), then patrols for ever from its RouteGoal (a patrol point)
    // along each point's NextPatrolPoint, straight from one to the next.
    void MakePatrolWalker()
    {
        UPackage* const Package = UObject::CreatePackage(nullptr, ContentGamePackage);
        if (FindObject<UClass>(Package, ContentPatrolWalkerClass))
            return;
        UClass* const Walker = MakeScriptClass(Package, ContentPatrolWalkerClass, AAIController::StaticClass());
        // Its pawn's class of its own keeps the numbers of the map's pawns and
        // the player's. It lands quietly: the route walker's ears are left
        // for the player's pawn.
        UClass* const Patroller = MakeScriptClass(Package, ContentPatrolPawnClass, APawn::StaticClass());
        {
            FFunctionBuilder F(Patroller, "Landed", 0);
            UFunction* const Function = F.Finish();
            FScriptAssembler A;
            A.Return().Nothing();
            A.Into(Function);
        }
        UClass* const Controller = AController::StaticClass();
        UClass* const AI = AAIController::StaticClass();
        UState* const State = AddInitialState(Walker, "Patrolling");
        UProperty* const Cover = FieldOf(AI, "TargetActor");
        UProperty* const FirstPoint = FieldOf(Controller, "RouteGoal");
        UProperty* const MoveTarget = FieldOf(Controller, "MoveTarget");
        UProperty* const Next = FieldOf(APatrolPoint::StaticClass(), "NextPatrolPoint");
        FScriptAssembler A;
        A.Label("Begin").Native(N_WaitForLanding).EndParms();
        A.Label("Search").Let().Instance(MoveTarget).Native(N_FindPathToward).Instance(Cover).Nothing().EndParms();
        A.JumpIfNot("Found").Native(N_EqualEqualObject).Instance(MoveTarget).NoObject().EndParms();
        A.Native(N_Sleep).FloatConst(1.f).EndParms();
        A.Jump("Search");
        A.Label("Found").Native(N_MoveToward).Instance(MoveTarget).Nothing().Nothing().Nothing().Nothing().EndParms();
        A.JumpIfNot("Covered").Native(N_NotEqualObject).Instance(MoveTarget).Instance(Cover).EndParms();
        A.Jump("Search");
        A.Label("Covered").Let().Instance(MoveTarget).Instance(FirstPoint);
        A.Label("Patrol").JumpIfNot("Done").Native(N_NotEqualObject).Instance(MoveTarget).NoObject().EndParms();
        A.Native(N_MoveToward).Instance(MoveTarget).Nothing().Nothing().Nothing().Nothing().EndParms();
        A.Let().Instance(MoveTarget).Context().DynamicCast(APatrolPoint::StaticClass()).Instance(MoveTarget);
        A.ContextMember("Next", sizeof(UObject*)).Instance(Next).Label("Next");
        A.Jump("Patrol");
        A.Label("Done").Stop();
        State->LabelTableOffset = (WORD)A.LabelTable({ { "Begin", "Begin" } });
        A.Into(State);
    }

    // A by-name native of Owner, declared once: Parms adds its parameters
    // and its return value.
    UFunction* DeclareNative(UClass* Owner, const char* Name, const std::function<void(FFunctionBuilder&)>& Parms)
    {
        if (UFunction* const Declared = FindField<UFunction>(Owner, Name))
            return Declared;
        FFunctionBuilder F(Owner, Name, FunctionFlags_Native);
        Parms(F);
        return F.Finish();
    }
    UFunction* PatternNative(const char* Name, const std::function<void(FFunctionBuilder&)>& Parms)
    {
        return DeclareNative(APattern::StaticClass(), Name, Parms);
    }
    UFunction* ControllerNative(const char* Name, const std::function<void(FFunctionBuilder&)>& Parms)
    {
        return DeclareNative(APC_PlayerController::StaticClass(), Name, Parms);
    }

    // PatrolPattern: the AI pattern of the patrol. When play begins its
    // state code keeps it ticking even in freeze mode, waits for its member
    // (the patrol's controller) to give up any goal but its current one,
    // and for the level's dialogue sound to end, talks (with no sound of
    // its own: nothing is played, as its verdict says), walks its patrol's
    // loop and says its legs into Said ("1-2-3" for a loop of three), and
    // closes on its camera cue.
    void MakePatrolPattern()
    {
        UPackage* const Package = UObject::CreatePackage(nullptr, ContentGamePackage);
        if (FindObject<UClass>(Package, ContentPatrolPatternClass))
            return;
        UClass* const Pattern = MakeScriptClass(Package, ContentPatrolPatternClass, APattern::StaticClass());
        UProperty* const Said = AddClassProperty<UStrProperty>(Pattern, "Said");
        // The walk round the patrol's loop: the point it starts from, the
        // point it has come to, the legs walked; what Talk answered.
        UObjectProperty* const First = AddClassProperty<UObjectProperty>(Pattern, "LoopStart");
        First->PropertyClass = APatrolPoint::StaticClass();
        UObjectProperty* const Point = AddClassProperty<UObjectProperty>(Pattern, "LoopPoint");
        Point->PropertyClass = APatrolPoint::StaticClass();
        UIntProperty* const Legs = AddClassProperty<UIntProperty>(Pattern, "Legs");
        UIntProperty* const Talked = AddClassProperty<UIntProperty>(Pattern, "Talked");
        UStrProperty* const Silent = AddVerdicts(Pattern, { "PatternTalksSilently" })[0];
        UProperty* const Next = FieldOf(APatrolPoint::StaticClass(), "NextPatrolPoint");
        const auto Nothing = [](FFunctionBuilder&) {};
        UFunction* const AlwaysTick = PatternNative("SetPatternAlwaysTick", Nothing);
        UFunction* const WaitForGoal = PatternNative("WaitForGoal", [](FFunctionBuilder& F) {
            F.AddObject("Member", AAIController::StaticClass(), In);
            F.Add<UIntProperty>("GoalId", In);
            F.Add<UIntProperty>("Ignored", In);
        });
        UFunction* const SleepSound = PatternNative("SleepSound", Nothing);
        UFunction* const Talk = PatternNative("Talk", [](FFunctionBuilder& F) {
            F.AddObject("Sound", USound::StaticClass(), In);
            for (const char* Name : { "Who", "Channel", "Priority", "Subtitle" })
                F.Add<UIntProperty>(Name, In);
            F.Add<UIntProperty>("ReturnValue", Ret);
        });
        UFunction* const Format = PatternNative("MakeFormattedString", [](FFunctionBuilder& F) {
            F.Add<UStrProperty>("Format", In);
            for (const char* Name : { "A", "B", "C" })
                F.Add<UIntProperty>(Name, In);
            F.Add<UStrProperty>("ReturnValue", Ret);
        });
        UFunction* const Camera = PatternNative("CinCamera", Nothing);
        PatternNative("ProcessAI", Nothing);
        UState* const State = AddInitialState(Pattern, "Directing");
        FScriptAssembler A;
        A.Label("Begin").Final(AlwaysTick).EndParms();
        A.Final(WaitForGoal).Instance(FieldOf(APattern::StaticClass(), "CurrentMember")).IntOne().IntZero().EndParms();
        A.Final(SleepSound).EndParms();
        // With no sound of its own nothing is played, and nothing answered.
        A.Let().Instance(Talked).IntConst(-1);
        A.Let().Instance(Talked).Final(Talk).NoObject().IntZero().IntZero().IntZero().IntZero().EndParms();
        GiveVerdict(A, Silent, { [&](FScriptAssembler& S) {
            S.Native(N_EqualEqualIntInt).Instance(Talked).IntZero().EndParms(); } },
                    "it talks without a sound and plays none", "it plays a sound it has not",
                    [&](FScriptAssembler& S) { S.Cast(CAST_IntToStringCode).Instance(Talked); });
        // Its patrol's legs, walked round the loop from the first patrol
        // point of the level that leads on back to it (ten at most), say
        // "<legs - 2>-<legs - 1>-<legs>".
        A.Let().Instance(First).NoObject();
        A.Op(EX_Iterator).Native(N_AllActors).ObjectConst(APatrolPoint::StaticClass()).Instance(First).Nothing().EndParms();
        A.WordTo("NoPoint").JumpIfNot("LeadsNowhere").Native(N_NotEqualObject);
        A.Context().Instance(First).ContextMember("FirstNext", sizeof(UObject*)).Instance(Next).Label("FirstNext");
        A.NoObject().EndParms().Op(EX_IteratorPop).Jump("Started");
        A.Label("LeadsNowhere").Op(EX_IteratorNext);
        A.Label("NoPoint").Op(EX_IteratorPop);
        A.Label("Started").Let().Instance(Point).Instance(First);
        A.Let().Instance(Legs).IntZero();
        A.Label("Leg").JumpIfNot("Walked").Native(N_NotEqualObject).Instance(Point).NoObject().EndParms();
        A.Let().Instance(Point).Context().Instance(Point).ContextMember("NextRead", sizeof(UObject*)).Instance(Next);
        A.Label("NextRead").Let().Instance(Legs).Native(N_AddIntInt).Instance(Legs).IntOne().EndParms();
        A.JumpIfNot("Walked").Native(N_NotEqualObject).Instance(Point).Instance(First).EndParms();
        A.JumpIfNot("Leg").Native(N_EqualEqualIntInt).Instance(Legs).IntConst(10).EndParms();
        A.Label("Walked").Let().Instance(Said).Final(Format).StringConst("%d-%d-%d");
        A.Native(N_SubtractIntInt).Instance(Legs).IntConst(2).EndParms();
        A.Native(N_SubtractIntInt).Instance(Legs).IntOne().EndParms().Instance(Legs).EndParms();
        A.Final(Camera).EndParms();
        A.Stop();
        State->LabelTableOffset = (WORD)A.LabelTable({ { "Begin", "Begin" } });
        A.Into(State);
    }

    // VGame: the game's variables, one of which a save keeps (the chapter reached).
    UClass* MakeGameVariables()
    {
        const DWORD SavedProgress = 0x10000;
        UPackage* const Package = UObject::CreatePackage(nullptr, ContentGamePackage);
        if (UClass* const Made = FindObject<UClass>(Package, ContentGameVariablesClass))
            return Made;
        UClass* const Game = MakeScriptClass(Package, ContentGameVariablesClass, AInfo::StaticClass());
        AddClassProperty<UIntProperty>(Game, "ChapterReached", SavedProgress);
        return Game;
    }

    // A notification: an optional bool parameter, an int answer.
    UFunction* Notification(const char* Name, const char* Parm = nullptr)
    {
        return ControllerNative(Name, [Parm](FFunctionBuilder& F) {
            if (Parm)
                F.Add<UBoolProperty>(Parm, In);
            F.Add<UIntProperty>("ReturnValue", Ret);
        });
    }

    // The events the arm's notifications raise: on the game's weapons, the
    // weapon leaving its look-at offset (Returning 0) or coming back to it
    // (1), which the generated guns keep as they are; on the controller,
    // the left hand leaving the weapon after an iron sight, which changes
    // nothing more.
    void MakeArmEvents()
    {
        if (!FindField<UFunction>(AWP_Root::StaticClass(), "ChangeWeaponOffset_LookAt_Parameters"))
        {
            FFunctionBuilder F(AWP_Root::StaticClass(), "ChangeWeaponOffset_LookAt_Parameters", 0);
            F.Add<UFloatProperty>("Returning", In);
            F.Add<UFloatProperty>("Unused", In);
            UFunction* const Function = F.Finish();
            FScriptAssembler A;
            A.Return().Nothing();
            A.Into(Function);
        }
        if (!FindField<UFunction>(APC_PlayerController::StaticClass(), "LeavingIronsightIKReleased"))
        {
            FFunctionBuilder F(APC_PlayerController::StaticClass(), "LeavingIronsightIKReleased", 0);
            UFunction* const Function = F.Finish();
            FScriptAssembler A;
            A.Return().Nothing();
            A.Into(Function);
        }
    }

    // ArmDrill: a sample actor that, from DrillStart seconds on and every
    // DrillStep after, takes each player controller of the level one step
    // of the drill: the arm's fire and idle, reload and its end, iron sight
    // in and out, grenade in and out, tanto in and out, the weapon put down
    // and taken up; then the same with the weapon held in two hands (its
    // aim held a while after the idle, the left hand on the gun), and the
    // weapon back in one hand, its iron sight held while the left hand
    // takes the gun. Then the arm rebuilt as after a checkpoint,
    // the game's variables restored from slot 0 (made), the chapter set to
    // 3, kept in slot 0, set to 0 and restored again, the arm mesh's
    // animation sets linked, the statistics dumped and the debug text read;
    // last the level frozen for a moment. The sample's own
    // native is called once as the drill ends. It ticks while the level is
    // frozen (bAlwaysTick, set where it is placed).
    void MakeArmDrill(UClass* GameVariables)
    {
        const FLOAT DrillStart = 1.6f, DrillStep = 0.05f, FreezeSeconds = 0.1f;
        // Steps the left-arm chain is held for: the iron sight's 0.2 s
        // approach and as long again snapped; two hands' aim a while.
        const size_t IronSightHoldSteps = 8, ChainHoldSteps = 4;
        const INT OneHanded = 1, TwoHanded = 16;
        UPackage* const Package = UObject::CreatePackage(nullptr, ContentGamePackage);
        if (FindObject<UClass>(Package, ContentArmDrillClass))
            return;
        UClass* const Drill = MakeScriptClass(Package, ContentArmDrillClass, ASample::StaticClass());
        UProperty* const Step = AddClassProperty<UIntProperty>(Drill, "DrillStepDone");
        UClass* const PC = APC_PlayerController::StaticClass();

        const auto Nothing = [](FFunctionBuilder&) {};
        const auto Cache = [](FFunctionBuilder& F) {
            F.Add<UByteProperty>("Slot", In);
            F.Add<UBoolProperty>("ReturnValue", Ret);
        };
        const auto Duration = [](FFunctionBuilder& F) { F.Add<UFloatProperty>("Duration", In); };
        UFunction* const ReInit = ControllerNative("ReInitAfterCheckPoint", Nothing);
        UFunction* const ToCache = ControllerNative("UpdateCacheFromVGame", Cache);
        UFunction* const FromCache = ControllerNative("UpdateVGameFromCache", Cache);
        UFunction* const Dump = ControllerNative("DumpPlayerStats", Nothing);
        UFunction* const EnterFreeze = ControllerNative("EnterFreezeMode", Duration);
        UFunction* const ExitFreeze = ControllerNative("ExitFreezeMode", Duration);
        UFunction* const DebugText =
            ControllerNative("GetDebugText", [](FFunctionBuilder& F) { F.Add<UStrProperty>("ReturnValue", Ret); });
        UFunction* const LinkSets = ControllerNative("LinkMeshToAnimSet", [](FFunctionBuilder& F) {
            F.AddObject("Mesh", UMesh::StaticClass(), In);
            F.AddObject("Actor", AActor::StaticClass(), In);
        });
        UFunction* const Sample = DeclareNative(ASample::StaticClass(), "MySampleNativeFct", [](FFunctionBuilder& F) {
            F.Add<UIntProperty>("A", In);
            F.Add<UFloatProperty>("B", In);
            F.Add<UBoolProperty>("C", In);
            F.Add<UStrProperty>("D", In);
            F.AddObject("E", AActor::StaticClass(), In);
            F.Add<UFloatProperty>("ReturnValue", Ret);
        });
        {
            FFunctionBuilder F(Drill, "PostBeginPlay", 0);
            UFunction* const Function = F.Finish();
            FScriptAssembler A;
            A.Native(N_SetTimer).FloatConst(DrillStart).False().EndParms();
            A.Return().Nothing();
            A.Into(Function);
        }
        FFunctionBuilder F(Drill, "Timer", 0);
        UObjectProperty* const Player = F.AddObject("PC", PC, Local);
        UObjectProperty* const Vars = F.AddObject("V", GameVariables, Local);
        UFunction* const Function = F.Finish();
        UProperty* const Chapter = FieldOf(GameVariables, "ChapterReached");
        UProperty* const MyArm = FieldOf(PC, "MyArm");
        UProperty* const Mesh = FieldOf(AActor::StaticClass(), "Mesh");
        UProperty* const Pawn = FieldOf(AController::StaticClass(), "Pawn");
        UProperty* const Weapon = FieldOf(APawn::StaticClass(), "Weapon");
        UProperty* const WeaponType = FieldOf(AWeapon::StaticClass(), "WeaponType");

        FScriptAssembler A;
        INT Label = 0;
        const auto Fresh = [&] { return "k" + std::to_string(Label++); };
        // Code: PC.<Native>(<Parm>), its answer of Size bytes dropped; Parm writes the parameters.
        const auto Call = [&](UFunction* Native, BYTE Size, const std::function<void()>& Parm) {
            const std::string End = Fresh();
            A.Context().Local(Player).ContextMember(End.c_str(), Size).Final(Native);
            Parm();
            A.EndParms().Label(End.c_str());
        };
        // A notification with no parameter, or with its bool.
        const auto Notify = [&](const char* Name, INT Bool = -1, const char* Parm = nullptr) {
            return [&, Name, Bool, Parm] {
                Call(Notification(Name, Parm), sizeof(INT), [&, Bool] {
                    if (Bool >= 0)
                        Bool ? A.True() : A.False();
                });
            };
        };
        // Code: PC.Pawn.Weapon.WeaponType = Kind, when the pawn holds a weapon.
        const auto Hold = [&](INT Kind) {
            return [&, Kind] {
                const std::string Unarmed = Fresh(), PawnEnd = Fresh(), WeaponEnd = Fresh(), TypeEnd = Fresh();
                const auto OfWeapon = [&](const std::string& P, const std::string& W) {
                    A.Context().Context().Local(Player).ContextMember(P.c_str(), sizeof(UObject*)).Instance(Pawn);
                    A.Label(P.c_str()).ContextMember(W.c_str(), sizeof(UObject*)).Instance(Weapon).Label(W.c_str());
                };
                A.JumpIfNot(Unarmed.c_str()).Native(N_NotEqualObject);
                OfWeapon(Fresh(), Fresh());
                A.NoObject().EndParms();
                A.Let().Context();
                OfWeapon(PawnEnd, WeaponEnd);
                A.ContextMember(TypeEnd.c_str(), sizeof(INT)).Instance(WeaponType).Label(TypeEnd.c_str()).IntConst(Kind);
                A.Label(Unarmed.c_str());
            };
        };
        // Code: each VGame V: V.ChapterReached = Value.
        const auto SetChapter = [&](INT Value) {
            const std::string Pop = Fresh(), End = Fresh();
            A.Op(EX_Iterator).Native(N_AllActors).ObjectConst(GameVariables).Local(Vars).Nothing().EndParms();
            A.WordTo(Pop.c_str());
            A.Let().Context().Local(Vars).ContextMember(End.c_str(), sizeof(INT)).Instance(Chapter).Label(End.c_str());
            A.IntConst(Value);
            A.Op(EX_IteratorNext);
            A.Label(Pop.c_str()).Op(EX_IteratorPop);
        };
        const auto Slot = [&](UFunction* Native) { Call(Native, sizeof(DWORD), [&] { A.ByteConst(0); }); };
        const auto KeepTheGame = [&] {
            Call(ReInit, 0, [] {});
            Slot(FromCache);
            SetChapter(3);
            Slot(ToCache);
            SetChapter(0);
            Slot(FromCache);
            const std::string Armless = Fresh();
            A.JumpIfNot(Armless.c_str()).Native(N_NotEqualObject).Context().Local(Player).ContextMember("Arm", sizeof(UObject*));
            A.Instance(MyArm).Label("Arm").NoObject().EndParms();
            Call(LinkSets, 0, [&] {
                A.Context().Context().Local(Player).ContextMember("ArmOf", sizeof(UObject*)).Instance(MyArm).Label("ArmOf");
                A.ContextMember("MeshOf", sizeof(UObject*)).Instance(Mesh).Label("MeshOf");
                A.Context().Local(Player).ContextMember("ArmAgain", sizeof(UObject*)).Instance(MyArm).Label("ArmAgain");
            });
            A.Label(Armless.c_str());
            Call(Dump, 0, [] {});
            Call(DebugText, sizeof(FString), [] {});
        };
        const auto Freeze = [&] { Call(EnterFreeze, 0, [&] { A.FloatConst(FreezeSeconds); }); };
        const auto Unfreeze = [&] { Call(ExitFreeze, 0, [&] { A.FloatConst(FreezeSeconds); }); };
        // One hand, then two, each step in the order the weapon's script would take it.
        std::vector<std::vector<std::function<void()>>> Steps;
        for (const INT Kind : { OneHanded, TwoHanded })
        {
            if (Kind == TwoHanded)
            {
                Steps.push_back({ Hold(TwoHanded), Notify("InternalNotifySwitchWeapon", 1, "bPuttingDown") });
                Steps.push_back({ Notify("InternalNotifySwitchWeapon", 0, "bPuttingDown") });
            }
            Steps.push_back({ Notify("InternalNotifyStartFire") });
            Steps.push_back({ Notify("InternalNotifyWeaponPlayIdle") });
            // Held in two hands the left hand holds the gun from here on.
            if (Kind == TwoHanded)
                Steps.insert(Steps.end(), ChainHoldSteps, {});
            Steps.push_back({ Notify("InternalNotifyStartReload") });
            Steps.push_back({ Notify("InternalNotifyEndReloadAnimationJustStarted") });
            for (const char* Name : { "InternalNotifyIronSight", "InternalNotifyGrenade", "InternalNotifyTanto" })
            {
                Steps.push_back({ Notify(Name, 1, "bEntering") });
                Steps.push_back({ Notify(Name, 0, "bEntering") });
            }
            if (Kind == OneHanded)
            {
                Steps.push_back({ Notify("InternalNotifySwitchWeapon", 1, "bPuttingDown") });
                Steps.push_back({ Notify("InternalNotifySwitchWeapon", 0, "bPuttingDown") });
            }
        }
        Steps.push_back({ Hold(OneHanded), Notify("InternalNotifySwitchWeapon", 1, "bPuttingDown") });
        Steps.push_back({ Notify("InternalNotifySwitchWeapon", 0, "bPuttingDown") });
        // Back in one hand, an iron sight held while the left hand reaches
        // for the gun over its approach, then snaps onto it.
        Steps.push_back({ Notify("InternalNotifyIronSight", 1, "bEntering") });
        Steps.insert(Steps.end(), IronSightHoldSteps, {});
        Steps.push_back({ Notify("InternalNotifyIronSight", 0, "bEntering") });
        Steps.push_back({ KeepTheGame });
        // Last, a moment of freeze: its transition in is over, the level
        // frozen, before it is left.
        Steps.push_back({ Freeze });
        Steps.push_back({});
        Steps.push_back({});
        Steps.push_back({ Unfreeze });

        A.Op(EX_Iterator).Native(N_AllActors).ObjectConst(PC).Local(Player).Nothing().EndParms().WordTo("Pop");
        for (size_t i = 0; i < Steps.size(); i++)
        {
            const std::string Skip = "Step" + std::to_string(i);
            A.JumpIfNot(Skip.c_str()).Native(N_EqualEqualIntInt).Instance(Step).IntConst((INT)i).EndParms();
            for (const auto& Write : Steps[i])
                Write();
            A.Label(Skip.c_str());
        }
        A.Op(EX_IteratorNext);
        A.Label("Pop").Op(EX_IteratorPop);
        A.Let().Instance(Step).Native(N_AddIntInt).Instance(Step).IntOne().EndParms();
        A.JumpIfNot("Again").Native(N_EqualEqualIntInt).Instance(Step).IntConst((INT)Steps.size()).EndParms();
        A.Final(Sample).IntOne().FloatConst(2.f).True().StringConst("drill").Self().EndParms();
        A.Return().Nothing();
        A.Label("Again").Native(N_SetTimer).FloatConst(DrillStep).False().EndParms();
        A.Return().Nothing();
        A.Into(Function);
    }
}

UBOOL MakeGameActorScripts()
{
    try
    {
        MakePatrolWalker();
        MakePatrolPattern();
        MakeArmEvents();
        MakeArmDrill(MakeGameVariables());
    }
    catch (const std::exception& Refused)
    {
        GWarn->Logf("%s", Refused.what());
        return 0;
    }
    return 1;
}

/*-----------------------------------------------------------------------------
    The start map's north-west corner.
-----------------------------------------------------------------------------*/

namespace
{
    struct FGameActor
    {
        const char* Class;
        FLOAT X, Y, Z;
        const char* Properties;
    };

    // The patrolling pawn falls to the room's floor and walks; its
    // controller patrols after going to cover.
    const char* const PatrollerProperties =
        "DrawType=2|Mesh=SkeletalMesh'NpcMale.NpcMale'|Physics=2|GroundSpeed=600.0|AccelRate=2048.0|DesiredSpeed=1.0|"
        "MaxDesiredSpeed=1.0|bCollideActors=True|bBlockActors=True|bBlockPlayers=True|bCollideWorld=True|"
        "bIgnoreOutOfWorld=True|bCanWalk=True|MaxFallSpeed=1200.0|bRotateToDesired=True|"
        "RotationRate=(Pitch=0,Yaw=40000,Roll=0)";
    const char* const PatrolMindProperties = "bIsActive=True|bCanOpenDoors=True";
    // The two leaves of a double door, each of the crate's box turning a
    // quarter about Z on its trigger in half a second (the mover's smooth
    // glide), and a trap door sinking into the floor, easing out.
    const char* const SwingingLeafProperties =
        "DrawType=8|StaticMesh=StaticMesh'testleve2.CrateBox'|bAutoDoor=True|Physics=8|KeyPairMoveType=0|"
        "MoverGlideType=1|MoveTime=0.5|KeyRot[1]=(Pitch=0,Yaw=16384,Roll=0)|DoubleDoorLinkLabel=NorthWestGate|"
        "bCollideActors=True|bBlockActors=True|CollisionRadius=50.0|CollisionHeight=50.0";
    const char* const TrapDoorProperties =
        "DrawType=8|StaticMesh=StaticMesh'testleve2.CrateBox'|bAutoDoor=True|Physics=8|KeyPairMoveType=2|"
        "MoveTime=0.5|KeyPos[1]=(X=0.0,Y=0.0,Z=-90.0)|"
        "bCollideActors=True|bBlockActors=True|CollisionRadius=50.0|CollisionHeight=50.0";
    // A platform of the crate's box on its way up 128 units from where it
    // stands, at one move a second in a straight glide, and a plain door
    // of the box that stays shut.
    const char* const GameMoverProperties =
        "DrawType=8|StaticMesh=StaticMesh'testleve2.CrateBox'|Physics=8|bInterpolating=True|KeyNum=1|PhysRate=1.0|"
        "MoverGlideType=0|KeyPos[1]=(X=0.0,Y=0.0,Z=128.0)";
    const char* const PlainDoorProperties =
        "DrawType=8|StaticMesh=StaticMesh'testleve2.CrateBox'|Physics=8|bCollideActors=True|bBlockActors=True|"
        "CollisionRadius=50.0|CollisionHeight=50.0";
    const char* const BypassProperties = "bBypassWayIsActive=True|MinDistToTakeBypassWay=256.0";
    const char* const QuietVolumeProperties = "bHidden=True|bCollideActors=False|bBlockActors=False";

    // Placed after every actor of the map's own table, so that its names
    // keep their numbers. The patrol runs P1 (-1300, 1300) -> P2 (-1800,
    // 1300) -> P3 (-1550, 1800) -> P1, through the double door's trigger
    // on its first leg and the trap door's on its second; the doors stand
    // beside it, south of the first leg.
    const FGameActor GameActors[] = {
        { "PatrolPoint",    -1300.f, 1300.f, 40.f, "WaitFlag=0" },
        { "PatrolPoint",    -1800.f, 1300.f, 40.f, "WaitFlag=0" },
        { "PatrolPoint",    -1550.f, 1800.f, 40.f, "WaitFlag=0" },
        { "StrategicPoint", -1300.f, 1650.f, 40.f, "bCoverPoint=True|bCanBeReserved=True|CoverSize=1" },
        { "StrategicPoint", -1750.f, 1650.f, 40.f, "bFlightPoint=True" },
        { "StrategicPoint", -1550.f, 1950.f, 40.f, "bAmbushPoint=True|bCoverPoint=True" },
        { "StrategicPoint", -1950.f, 1450.f, 40.f, "bBridgePoint=True" },
        { "StrategicPoint", -1950.f, 1900.f, 40.f, "bBridgePoint=True" },
        { "DoorSwinging",   -1480.f, 1150.f, 50.f, SwingingLeafProperties },
        { "DoorSwinging",   -1640.f, 1150.f, 50.f, SwingingLeafProperties },
        { "DoorTrap",       -1900.f, 1150.f, 50.f, TrapDoorProperties },
        { "Trigger",        -1550.f, 1300.f, 40.f, "Event=DoorSwinging|bBlockNonZeroExtentTraces=True" },
        { "Trigger",        -1675.f, 1550.f, 40.f, "Event=DoorTrap|bBlockNonZeroExtentTraces=True" },
        { "BypassPoint",    -1150.f, 1900.f, 40.f, BypassProperties },
        { "BypassPoint",    -1150.f, 1600.f, 40.f, BypassProperties },
        { "BypassVolume",   -1200.f, 1950.f, 64.f, QuietVolumeProperties },
        { "EquilibriumVolume", -1400.f, 1950.f, 64.f, QuietVolumeProperties },
        { ContentArmDrillClass, -1200.f, 1200.f, 64.f, "bHidden=True|bAlwaysTick=True" },
        { "GameMover",      -1100.f, 1150.f, 50.f, GameMoverProperties },
        { "MoverDoor",      -1250.f, 1100.f, 50.f, PlainDoorProperties },
        { ContentPatrolPawnClass, -1300.f, 1500.f, 60.f, PatrollerProperties },
        { ContentPatrolWalkerClass, -1300.f, 1500.f, 60.f, PatrolMindProperties },
        { ContentPatrolPatternClass, -1200.f, 1500.f, 64.f, "bHidden=True" },
    };

    template<class T> std::vector<T*> Placed(const std::vector<AActor*>& Actors)
    {
        std::vector<T*> Found;
        for (AActor* Actor : Actors)
            if (T* const Of = Cast<T>(Actor))
                Found.push_back(Of);
        return Found;
    }
}

UBOOL PlaceGameActors(ULevel* Level)
{
    std::vector<AActor*> Actors;
    for (const FGameActor& Row : GameActors)
    {
        AActor* const Actor = PlaceContentActor(Level, Row.Class, FVector(Row.X, Row.Y, Row.Z), Row.Properties);
        if (!Actor)
            return 0;
        Actors.push_back(Actor);
    }
    const std::vector<APatrolPoint*> Patrol = Placed<APatrolPoint>(Actors);
    const std::vector<AStrategicPoint*> Points = Placed<AStrategicPoint>(Actors);
    const std::vector<ABypassPoint*> Bypass = Placed<ABypassPoint>(Actors);
    const std::vector<AMover*> Doors = Placed<AMover>(Actors);
    const std::vector<AVolume*> Volumes = Placed<AVolume>(Actors);
    const std::vector<APawn*> Pawns = Placed<APawn>(Actors);
    const std::vector<AAIController*> Minds = Placed<AAIController>(Actors);
    const std::vector<APattern*> Patterns = Placed<APattern>(Actors);
    if (Patrol.size() != 3 || Points.size() != 5 || Bypass.size() != 2 || Doors.size() != 5 || Volumes.size() != 2 ||
        Pawns.size() != 1 || Minds.size() != 1 || Patterns.size() != 1)
        return 0;
    for (size_t i = 0; i < Patrol.size(); i++)
        Patrol[i]->NextPatrolPoint = Patrol[(i + 1) % Patrol.size()];
    Bypass[0]->NextBypassPoint = Bypass[1];
    // The two bridge points jump to each other, each forced to the other.
    AStrategicPoint* const BridgeA = Points[3];
    AStrategicPoint* const BridgeB = Points[4];
    BridgeA->JumpTargetPoint = BridgeB;
    BridgeB->JumpTargetPoint = BridgeA;
    BridgeA->ForcedPaths[0] = BridgeB->GetFName();
    BridgeB->ForcedPaths[0] = BridgeA->GetFName();
    // Each strategic point shows the editor's sprite of its flags.
    for (AStrategicPoint* Point : Points)
        Point->PostEditChange();
    // Each mover starts from where it stands.
    for (AMover* Door : Doors)
    {
        Door->BasePos = Door->Location;
        Door->OldPos = Door->Location;
    }
    // The volumes' brushes: a box of 128 about their place.
    for (AVolume* Volume : Volumes)
    {
        UModel* const Shape =
            ConstructObject<UModel>(UModel::StaticClass(), Level->GetOuter(), NAME_None, ObjectFlags_Transactional);
        if (!Shape)
            return 0;
        Shape->BoundingBox = FBox(FVector(-64.f, -64.f, -64.f), FVector(64.f, 64.f, 64.f));
        Volume->Brush = Shape;
    }
    // The patrol controller possesses its pawn, goes to the cover point and
    // patrols from the first patrol point; it joins the level's controllers.
    AAIController* const Mind = Minds[0];
    Mind->Pawn = Pawns[0];
    Pawns[0]->Controller = Mind;
    Mind->TargetActor = Points[0];
    Mind->RouteGoal = Patrol[0];
    Patterns[0]->CurrentMember = Mind;
    ALevelInfo* const Info = Level->GetLevelInfo();
    Mind->nextController = Info->ControllerList;
    Info->ControllerList = Mind;
    return 1;
}
