/*=============================================================================
    ClientScripts.cpp: the script a client start runs: the input key
    enumeration of Interactions, the interaction master's AddInteraction,
    the plain game's Login, the single-player game class whose PostLogin,
    after the Login it inherits, brings the player into the level and whose
    short match keeps a user log of its start and end, the player
    controller's HUD for its viewport, that HUD's per-frame first-person
    aiming of the controller and the controller's statistics events; and
    the start map's waving flag, a decoration whose PostBeginPlay loops its
    mesh's sequence.

    These objects are what the script compiler would have put into the
    classes. They are made in memory before the script packages are written,
    inside the classes they belong to, so each goes into its class's
    package; the code is written with the bytecode writer and passes the
    code check before it is stored.

    The declarations of the natives the code calls by name are written
    beside it: DynamicLoadObject inside Object (Core), Initialize inside
    Interaction (Engine), the file log's natives inside FileLog and
    GameStats (Engine), the aiming natives inside PC_PlayerController
    (GameContent).
=============================================================================*/
#include "ContentGen.h"
#include "Engine.h"
#include "GameContent.h"
#include "ContentScripts.h"

#include <stdexcept>
#include <string>
#include <type_traits>

const char* const ContentGamePackage = "GameContent";
const char* const ContentGameClass = "GameContent.SPGameInfo";
const char* const ContentMultiplayerGameClass = "GameContent.MPDeathmatchGameInfo";
const char* const ContentTeamGameClass = "GameContent.MPTDMGameInfo";
const char* const ContentKillerGameClass = "GameContent.MPKillerGameInfo";
const char* const ContentFlagClass = "WavingFlag";
const char* const ContentRouteWalkerClass = "RouteWalker";
const char* const ContentScreenZoneClass = "ScreenEffectZone";
const FLOAT ContentMatchSeconds = 1.f;

namespace
{
    using namespace ContentScript;

    // Numbered natives of the object base and the actor.
    enum
    {
        N_EqualEqualObject = UObjectNatives::EqualEqual_ObjectObject,
        N_NotEqualObject   = UObjectNatives::NotEqual_ObjectObject,
        N_ConcatString     = UObjectNatives::Concat_StringString,
        N_OrIntInt         = UObjectNatives::Or_IntInt,
        N_AddIntInt        = UObjectNatives::Add_IntInt,
        N_SubtractIntInt   = UObjectNatives::Subtract_IntInt,
        N_EqualEqualIntInt = UObjectNatives::EqualEqual_IntInt,
        N_GreaterIntInt    = UObjectNatives::Greater_IntInt,
        N_Spawn            = AActorNatives::Spawn,
        N_LoopAnim         = AActorNatives::LoopAnim,
        N_DivideFloatFloat = UObjectNatives::Divide_FloatFloat,
        N_NotEqualNameName = UObjectNatives::NotEqual_NameName,
        N_DynamicActors    = AActorNatives::DynamicActors,
        N_SetTimer         = AActorNatives::SetTimer,
        N_SetPhysics       = AActorNatives::SetPhysics,
        N_SetCollision     = AActorNatives::SetCollision,
        N_SetRotation      = AActorNatives::SetRotation,
        N_GetAxes          = UObjectNatives::GetAxes,
        N_MultiplyFloat    = UObjectNatives::Multiply_FloatFloat,
        N_MultiplyVector   = UObjectNatives::Multiply_VectorFloat,
        N_MultiplyVectorVector = UObjectNatives::Multiply_VectorVector,
        N_SubtractVectorVector = UObjectNatives::Subtract_VectorVector,
        N_DotVectorVector  = UObjectNatives::Dot_VectorVector,
        N_Normal           = UObjectNatives::Normal,
        N_VSize            = UObjectNatives::VSize,
        N_GreaterFloatFloat = UObjectNatives::Greater_FloatFloat,
        N_AddVectorVector  = UObjectNatives::Add_VectorVector,
        N_LessIntInt       = UObjectNatives::Less_IntInt,
        N_NotEqualIntInt   = UObjectNatives::NotEqual_IntInt,
        N_EqualEqualNameName = UObjectNatives::EqualEqual_NameName,
        N_GotoState        = UObjectNatives::GotoState,
        N_Sleep            = AActorNatives::Sleep,
        N_AllActors        = AActorNatives::AllActors,
        N_MakeNoise        = AActorNatives::MakeNoise,
        N_MoveToward       = AControllerNatives::MoveToward,
        N_FindPathToward   = AControllerNatives::FindPathToward,
        N_WaitForLanding   = AControllerNatives::WaitForLanding,
    };
    enum { CAST_ByteToIntCode = 58, CAST_ByteToBoolCode = 59, CAST_FloatToIntCode = 68, CAST_IntToFloatCode = 63 };
    // The show flag by which a player's frame draws its HUD actor.
    const INT ShowHudFlag = 0x100;

    // An enumeration declared by a class's script: a field of the class,
    // chained before its properties as the compiler chains it.
    void MakeClassEnum(UClass* Class, const char* Name, std::initializer_list<const char*> Values)
    {
        if (FindObject<UEnum>(Class, Name))
            return;
        UEnum* const Enum = NewField<UEnum>(Class, Name);
        for (const char* Value : Values)
            Enum->Names.AddItem(FName(Value, FNAME_Add));
        Enum->Next = Class->Children;
        Class->Children = Enum;
    }

    struct FNatives
    {
        UFunction* DynamicLoadObject;
        UFunction* Initialize;
    };

    // The declarations of the by-name natives the code below calls; the
    // loader binds each to its native through the owner class's name.
    FNatives DeclareNatives()
    {
        // Object stays as registered in the program: the declaration goes
        // into the Core package inside it, as a native object of that class.
        FFunctionBuilder Load(UObject::StaticClass(), "DynamicLoadObject", FunctionFlags_Native,
                              FieldFlags | ObjectFlags_Native);
        Load.Add<UStrProperty>("ObjectName", In);
        Load.AddClass("ObjectClass", UObject::StaticClass(), In);
        Load.Add<UBoolProperty>("MayFail", Optional);
        Load.AddObject("ReturnValue", UObject::StaticClass(), Ret);

        FFunctionBuilder Initialize(UInteraction::StaticClass(), "Initialize", FunctionFlags_Native);
        return { Load.Finish(), Initialize.Finish() };
    }

    // class<Meta>(DynamicLoadObject(<name expression>, class'Class', MayFail)), the name written by Name.
    template<class FName_> void LoadClass(FScriptAssembler& A, const FNatives& Natives, UClass* Meta, FName_&& Name,
                                          UBOOL bMayFail)
    {
        A.MetaCast(Meta).Final(Natives.DynamicLoadObject);
        Name(A);
        A.ObjectConst(UClass::StaticClass());
        if (bMayFail)
            A.True();
        A.EndParms();
    }

    // AddInteraction(InteractionName, AttachTo): a new interaction of the
    // named class (an "ini:" path names the class through the ini), its
    // master this one, initialised and kept in the master's global list;
    // none when the class does not load. The player's own list is not
    // reachable from script in this build, so an interaction for one player
    // is refused (the start-up ignores that answer).
    void MakeAddInteraction(const FNatives& Natives)
    {
        UClass* const Master = UInteractionMaster::StaticClass();
        UClass* const Interaction = UInteraction::StaticClass();
        FFunctionBuilder F(Master, "AddInteraction", 0);
        UStrProperty* const Name = F.Add<UStrProperty>("InteractionName", In);
        UObjectProperty* const AttachTo = F.AddObject("AttachTo", UPlayer::StaticClass(), Optional);
        F.AddObject("ReturnValue", Interaction, Ret);
        UClassProperty* const NewClass = F.AddClass("NewInteractionClass", Interaction, Local);
        UObjectProperty* const NewInteraction = F.AddObject("NewInteraction", Interaction, Local);
        UFunction* const Function = F.Finish();

        UProperty* const ViewportOwner = FindField<UProperty>(Interaction, "ViewportOwner");
        UProperty* const MasterField = FindField<UProperty>(Interaction, "Master");
        UProperty* const Global = FindField<UProperty>(Master, "GlobalInteractions");
        check(ViewportOwner && MasterField && Global);

        FScriptAssembler A;
        A.JumpIfNot("Global").Native(N_NotEqualObject).Local(AttachTo).NoObject().EndParms();
        A.Return().NoObject();
        A.Label("Global").Let().Local(NewClass);
        LoadClass(A, Natives, Interaction, [&](FScriptAssembler& Code) { Code.Local(Name); }, 1);
        A.JumpIfNot("Loaded").Native(N_EqualEqualObject).Local(NewClass).NoObject().EndParms();
        A.Return().NoObject();
        A.Label("Loaded").Let().Local(NewInteraction);
        A.Op(EX_New).NoObject().StringConst("").IntZero().Local(NewClass);
        A.JumpIfNot("Made").Native(N_EqualEqualObject).Local(NewInteraction).NoObject().EndParms();
        A.Return().NoObject();
        A.Label("Made").Let().Context().Local(NewInteraction).ContextMember("Owner", sizeof(UObject*));
        A.Instance(ViewportOwner).Label("Owner").Local(AttachTo);
        A.Let().Context().Local(NewInteraction).ContextMember("Master", sizeof(UObject*));
        A.Instance(MasterField).Label("Master").Self();
        A.Let().Op(EX_DynArrayElement).Op(EX_DynArrayLength).Instance(Global).Instance(Global).Local(NewInteraction);
        A.Context().Local(NewInteraction).ContextMember("Initialized", 0);
        A.Final(Natives.Initialize).EndParms().Label("Initialized");
        A.Return().Local(NewInteraction);
        A.Into(Function);
    }

    // Login(Portal, Options, out Error): a player controller of the game's
    // class (loaded from PlayerControllerClassName on first use) spawned at
    // the first player start of the level's navigation list; none, with
    // Error set, when the class does not load or there is no start. With
    // bStartPerPlayer the login passes over as many starts as NumPlayers
    // counts and counts the player in, so that each player of a split
    // screen starts on a start of his own.
    void MakeLogin(UClass* Game, const FNatives& Natives, UBOOL bStartPerPlayer = 0)
    {
        FFunctionBuilder F(Game, "Login", 0);
        F.Add<UStrProperty>("Portal", In);
        F.Add<UStrProperty>("Options", In);
        UStrProperty* const Error = F.Add<UStrProperty>("Error", Out);
        F.AddObject("ReturnValue", APlayerController::StaticClass(), Ret);
        UObjectProperty* const Nav = F.AddObject("N", ANavigationPoint::StaticClass(), Local);
        UObjectProperty* const Start = F.AddObject("Start", APlayerStart::StaticClass(), Local);
        UIntProperty* const Skip = bStartPerPlayer ? F.Add<UIntProperty>("Skip", Local) : nullptr;
        UFunction* const Function = F.Finish();

        UProperty* const NumPlayers = FindField<UProperty>(Game, "NumPlayers");
        UProperty* const ControllerClass = FindField<UProperty>(Game, "PlayerControllerClass");
        UProperty* const ControllerClassName = FindField<UProperty>(Game, "PlayerControllerClassName");
        UProperty* const LevelField = FindField<UProperty>(Game, "Level");
        UProperty* const NavList = FindField<UProperty>(ALevelInfo::StaticClass(), "NavigationPointList");
        UProperty* const NextNav = FindField<UProperty>(ANavigationPoint::StaticClass(), "nextNavigationPoint");
        UProperty* const Location = FindField<UProperty>(AActor::StaticClass(), "Location");
        UProperty* const Rotation = FindField<UProperty>(AActor::StaticClass(), "Rotation");
        check(ControllerClass && ControllerClassName && LevelField && NavList && NextNav && Location && Rotation &&
              NumPlayers);

        FScriptAssembler A;
        A.JumpIfNot("HaveClass").Native(N_EqualEqualObject).Instance(ControllerClass).NoObject().EndParms();
        A.Let().Instance(ControllerClass);
        LoadClass(A, Natives, APlayerController::StaticClass(),
                  [&](FScriptAssembler& Code) { Code.Instance(ControllerClassName); }, 0);
        A.JumpIfNot("HaveClass").Native(N_EqualEqualObject).Instance(ControllerClass).NoObject().EndParms();
        A.Let().Local(Error).Native(N_ConcatString).StringConst("No player controller class ");
        A.Instance(ControllerClassName).EndParms();
        A.Return().NoObject();
        A.Label("HaveClass");
        if (bStartPerPlayer)
            A.Let().Local(Skip).Instance(NumPlayers);
        A.Let().Local(Nav).Context().Instance(LevelField).ContextMember("ListHead", sizeof(UObject*));
        A.Instance(NavList).Label("ListHead");
        A.Label("Next").JumpIfNot("Searched").Native(N_NotEqualObject).Local(Nav).NoObject().EndParms();
        A.Let().Local(Start).DynamicCast(APlayerStart::StaticClass()).Local(Nav);
        A.JumpIfNot("Advance").Native(N_NotEqualObject).Local(Start).NoObject().EndParms();
        if (bStartPerPlayer)
        {
            // A start already taken: passed over, and no longer the answer
            // should the list end before a free one.
            A.JumpIfNot("Taken").Native(N_EqualEqualIntInt).Local(Skip).IntZero().EndParms();
            A.Jump("Searched");
            A.Label("Taken").Let().Local(Skip).Native(N_SubtractIntInt).Local(Skip).IntOne().EndParms();
            A.Let().Local(Start).NoObject();
            A.Jump("Advance");
        }
        else
            A.Jump("Searched");
        A.Label("Advance").Let().Local(Nav).Context().Local(Nav).ContextMember("NextNav", sizeof(UObject*));
        A.Instance(NextNav).Label("NextNav");
        A.Jump("Next");
        A.Label("Searched").JumpIfNot("Found").Native(N_EqualEqualObject).Local(Start).NoObject().EndParms();
        A.Let().Local(Error).StringConst("No player start");
        A.Return().NoObject();
        A.Label("Found");
        if (bStartPerPlayer)
            A.Let().Instance(NumPlayers).Native(N_AddIntInt).Instance(NumPlayers).IntOne().EndParms();
        A.Return().DynamicCast(APlayerController::StaticClass()).Native(N_Spawn);
        A.Instance(ControllerClass).NoObject().NameConst(NAME_None);
        A.Context().Local(Start).ContextMember("StartLocation", sizeof(FVector)).Instance(Location).Label("StartLocation");
        A.Context().Local(Start).ContextMember("StartRotation", sizeof(FRotator)).Instance(Rotation).Label("StartRotation");
        A.EndParms();
        A.Into(Function);
    }

    // PostLogin(NewPlayer): the default pawn (DefaultPlayerClassName)
    // spawned where the controller stands and possessed by it, then made
    // to collide with actors and the world and to fall, so that it lands
    // below the player start and walks; the player's HUD shown, and, for
    // the game's controller, its pawn armed (ArmPawn) and its chapter
    // begun (BeginChapter).
    void MakePostLogin(UClass* Game, const FNatives& Natives, UFunction* ArmPawn, UFunction* BeginChapter)
    {
        FFunctionBuilder F(Game, "PostLogin", 0);
        UObjectProperty* const NewPlayer = F.AddObject("NewPlayer", APlayerController::StaticClass(), In);
        UClassProperty* const PawnClass = F.AddClass("PawnClass", APawn::StaticClass(), Local);
        UObjectProperty* const Pawn = F.AddObject("P", APawn::StaticClass(), Local);
        UFunction* const Function = F.Finish();

        UProperty* const PawnClassName = FindField<UProperty>(Game, "DefaultPlayerClassName");
        UProperty* const Location = FindField<UProperty>(AActor::StaticClass(), "Location");
        UProperty* const Rotation = FindField<UProperty>(AActor::StaticClass(), "Rotation");
        UProperty* const ControllerPawn = FindField<UProperty>(AController::StaticClass(), "Pawn");
        UProperty* const PawnController = FindField<UProperty>(APawn::StaticClass(), "Controller");
        UProperty* const CollideWorld = FindField<UProperty>(AActor::StaticClass(), "bCollideWorld");
        UProperty* const ShowFlags = FindField<UProperty>(APlayerController::StaticClass(), "ShowFlags");
        check(PawnClassName && Location && Rotation && ControllerPawn && PawnController && CollideWorld && ShowFlags);

        FScriptAssembler A;
        A.Let().Local(PawnClass);
        LoadClass(A, Natives, APawn::StaticClass(), [&](FScriptAssembler& Code) { Code.Instance(PawnClassName); }, 0);
        A.JumpIfNot("Loaded").Native(N_EqualEqualObject).Local(PawnClass).NoObject().EndParms();
        A.Return().Nothing();
        A.Label("Loaded").Let().Local(Pawn).DynamicCast(APawn::StaticClass()).Native(N_Spawn);
        A.Local(PawnClass).NoObject().NameConst(NAME_None);
        A.Context().Local(NewPlayer).ContextMember("At", sizeof(FVector)).Instance(Location).Label("At");
        A.Context().Local(NewPlayer).ContextMember("Facing", sizeof(FRotator)).Instance(Rotation).Label("Facing");
        A.EndParms();
        A.JumpIfNot("Spawned").Native(N_EqualEqualObject).Local(Pawn).NoObject().EndParms();
        A.Return().Nothing();
        A.Label("Spawned").Let().Context().Local(NewPlayer).ContextMember("Possessed", sizeof(UObject*));
        A.Instance(ControllerPawn).Label("Possessed").Local(Pawn);
        A.Let().Context().Local(Pawn).ContextMember("PossessedBy", sizeof(UObject*));
        A.Instance(PawnController).Label("PossessedBy").Local(NewPlayer);
        A.Context().Local(Pawn).ContextMember("Collides", 0);
        A.Native(N_SetCollision).True().True().True().EndParms().Label("Collides");
        A.LetBool().Context().Local(Pawn).ContextMember("World", sizeof(DWORD));
        A.BoolVar(EX_InstanceVariable, CollideWorld).Label("World").True();
        A.Context().Local(Pawn).ContextMember("Falls", 0);
        A.Native(N_SetPhysics).ByteConst(PHYS_Falling).EndParms().Label("Falls");
        // The player's frames draw its HUD actor (its PostRender aims the
        // arm): the show flag InitInputSystem set is gone, the spawn of the
        // player having reset the flags since.
        A.Let().Context().Local(NewPlayer).ContextMember("Shown", sizeof(INT)).Instance(ShowFlags).Label("Shown");
        A.Native(N_OrIntInt).Context().Local(NewPlayer).ContextMember("Flags", sizeof(INT)).Instance(ShowFlags);
        A.Label("Flags").IntConst(ShowHudFlag).EndParms();
        // The game's player fights: its pawn takes its gun and its arm.
        if (ArmPawn)
        {
            A.Context().DynamicCast(APC_PlayerController::StaticClass()).Local(NewPlayer).ContextMember("Armed", 0);
            A.Final(ArmPawn).EndParms().Label("Armed");
        }
        // And its chapter begins, where the level is one.
        A.Context().DynamicCast(APC_PlayerController::StaticClass()).Local(NewPlayer).ContextMember("Begun", 0);
        A.Final(BeginChapter).EndParms().Label("Begun");
        A.Return().Nothing();
        A.Into(Function);
    }

    // InitInputSystem(), which the controller hears when it takes its
    // viewport and then each frame while it has no input object: the game's
    // HUD actor, owned by the controller and playing for it, made once, and
    // the HUD shown (the show flag by which the player's frame draws the HUD
    // actor; taking the viewport resets the flags after this event); then
    // the input object, made in the controller, from which on the player's
    // frames read the viewport's devices (the remotes, and through them the menus).
    void MakeControllerHud()
    {
        const INT ShowHud = ShowHudFlag;
        UClass* const Controller = APC_PlayerController::StaticClass();
        FFunctionBuilder F(Controller, "InitInputSystem", 0);
        UFunction* const Function = F.Finish();

        UProperty* const MyHud = FindField<UProperty>(Controller, "myHUD");
        UProperty* const PlayerOwner = FindField<UProperty>(AHUD::StaticClass(), "PlayerOwner");
        UProperty* const ShowFlags = FindField<UProperty>(Controller, "ShowFlags");
        UProperty* const PlayerInput = FindField<UProperty>(Controller, "PlayerInput");
        check(MyHud && PlayerOwner && ShowFlags && PlayerInput);

        FScriptAssembler A;
        A.JumpIfNot("Made").Native(N_EqualEqualObject).Instance(MyHud).NoObject().EndParms();
        A.Let().Instance(MyHud).DynamicCast(AHUD::StaticClass());
        SpawnAtSelf(A, AHUD_GCHud::StaticClass());
        A.Label("Made").JumpIfNot("Done").Native(N_NotEqualObject).Instance(MyHud).NoObject().EndParms();
        A.Let().Context().Instance(MyHud).ContextMember("Owned", sizeof(UObject*));
        A.Instance(PlayerOwner).Label("Owned").Self();
        A.Let().Instance(ShowFlags).Native(N_OrIntInt).Instance(ShowFlags).IntConst(ShowHud).EndParms();
        A.Label("Done").JumpIfNot("Ready").Native(N_EqualEqualObject).Instance(PlayerInput).NoObject().EndParms();
        A.Let().Instance(PlayerInput).Op(EX_New).Self().StringConst("").IntZero().ObjectConst(UPlayerInput::StaticClass());
        A.Label("Ready").Return().Nothing();
        A.Into(Function);
    }

    // The player's footsteps, inside Outer: a sound set whose "Move"
    // behaviour plays the step of the level's bank on the sound effects' channel.
    USoundSet* MakeStepSounds(UObject* Outer)
    {
        const INT MoveBehaviour = 15;
        USoundSet* const Set = ConstructObject<USoundSet>(USoundSet::StaticClass(), Outer, FName("PlayerSteps", FNAME_Add),
                                                          ObjectFlags_Public);
        USoundBehavior* const Step = ConstructObject<USoundBehavior>(USoundBehavior::StaticClass(), Outer,
                                                                     FName("PlayerStep", FNAME_Add), ObjectFlags_Public);
        USound* const Sound = ConstructObject<USound>(USound::StaticClass(), Outer, FName("PlayerStepSound", FNAME_Add),
                                                      ObjectFlags_Public);
        check(Set && Step && Sound);
        Sound->EventId = ContentStepEventId;
        Step->m_iIdentValue = MoveBehaviour;
        Step->IdentName = "Move";
        Step->SoundEvent = Sound;
        Step->m_strChannel = "Sfx";
        Set->ArrayBehavior.AddItem(Step);
        return Set;
    }

    // Pawn.Timer(), on the timer a player's pawn gets with its footsteps:
    // a pawn walking, pushed by its controller, plays its sound set's "Move"
    // behaviour, one step.
    void MakePawnSteps()
    {
        const INT MoveBehaviour = 15;
        FFunctionBuilder Play(AActor::StaticClass(), "PlaySoundB", FunctionFlags_Native);
        Play.Add<UByteProperty>("BehaviorNameEnum", In);
        Play.AddObject("poActor", AActor::StaticClass(), Optional);
        Play.Add<UIntProperty>("ReturnValue", Ret);
        UFunction* const PlaySoundB = Play.Finish();

        UClass* const Pawn = APawn::StaticClass();
        FFunctionBuilder F(Pawn, "Timer", 0);
        UFunction* const Function = F.Finish();
        UProperty* const Physics = FindField<UProperty>(AActor::StaticClass(), "Physics");
        UProperty* const Acceleration = FindField<UProperty>(AActor::StaticClass(), "Acceleration");
        check(Physics && Acceleration);

        FScriptAssembler A;
        A.JumpIfNot("Still").Native(N_EqualEqualIntInt).Cast(CAST_ByteToIntCode).Instance(Physics);
        A.IntConst(PHYS_Walking).EndParms();
        A.JumpIfNot("Still").Native(N_GreaterFloatFloat).Native(N_VSize).Instance(Acceleration).EndParms();
        A.FloatConst(0.f).EndParms();
        A.Final(PlaySoundB).ByteConst(MoveBehaviour).Self().EndParms();
        A.Label("Still").Return().Nothing();
        A.Into(Function);
    }

    // PlayerTick(DeltaTime), the player's walking each frame: the pointer's
    // turn (aTurn, rotation units a second) turns the view and the pawn with
    // it, and the stick (aForward, aStrafe) pushes the pawn along the view
    // and across it; the pawn's walking holds its acceleration to its own
    // rate. No pawn, no move.
    void MakePlayerTick()
    {
        const FLOAT AccelPerInput = 120.f;     // a full stick's axis (about 17) asks for a pawn's whole rate
        UClass* const Controller = APC_PlayerController::StaticClass();
        FFunctionBuilder F(Controller, "PlayerTick", 0);
        UProperty* const DeltaTime = F.Add<UFloatProperty>("DeltaTime", In);
        UStructProperty* const X = F.Add<UStructProperty>("X", Local);
        UStructProperty* const Y = F.Add<UStructProperty>("Y", Local);
        UStructProperty* const Z = F.Add<UStructProperty>("Z", Local);
        X->Struct = Y->Struct = Z->Struct = TNativeStruct<FVector>::Get();
        UFunction* const Function = F.Finish();

        const auto Field = [](UStruct* Owner, const char* Name) {
            UProperty* const Property = FindField<UProperty>(Owner, Name);
            check(Property);
            return Property;
        };
        UProperty* const Pawn = Field(AController::StaticClass(), "Pawn");
        UProperty* const Rotation = Field(AActor::StaticClass(), "Rotation");
        UProperty* const Yaw = Field(TNativeStruct<FRotator>::Get(), "Yaw");
        UProperty* const Acceleration = Field(AActor::StaticClass(), "Acceleration");

        FScriptAssembler A;
        A.JumpIfNot("Possessed").Native(N_EqualEqualObject).Instance(Pawn).NoObject().EndParms();
        A.Return().Nothing();
        A.Label("Possessed").Let().StructMember(Yaw).Instance(Rotation);
        A.Native(N_AddIntInt).StructMember(Yaw).Instance(Rotation).Cast(CAST_FloatToIntCode);
        A.Native(N_MultiplyFloat).Instance(Field(Controller, "aTurn")).Local(DeltaTime).EndParms().EndParms();
        A.Native(N_GetAxes).Instance(Rotation).Local(X).Local(Y).Local(Z).EndParms();
        A.Let().Context().Instance(Pawn).ContextMember("Pushed", sizeof(FVector)).Instance(Acceleration).Label("Pushed");
        A.Native(N_MultiplyVector).Native(N_AddVectorVector);
        A.Native(N_MultiplyVector).Local(X).Instance(Field(Controller, "aForward")).EndParms();
        A.Native(N_MultiplyVector).Local(Y).Instance(Field(Controller, "aStrafe")).EndParms();
        A.EndParms().FloatConst(AccelPerInput).EndParms();
        A.Context().Instance(Pawn).ContextMember("Turned", sizeof(UBOOL));
        A.Native(N_SetRotation).Instance(Rotation).EndParms().Label("Turned");

        // Crouching while bDuck is held (the pawn's walking shrinks it), and
        // a jump on bPressedJump from the floor, once per press: the pawn
        // leaves the floor at its JumpZ and falls.
        // Footsteps: a pawn without a sound set gets the player's, whose
        // "Move" behaviour is a step, and steps on its looping timer.
        UProperty* const SoundSet = Field(AActor::StaticClass(), "SoundSet");
        A.JumpIfNot("Stepping").Native(N_EqualEqualObject);
        A.Context().Instance(Pawn).ContextMember("Set", sizeof(UObject*)).Instance(SoundSet).Label("Set");
        A.NoObject().EndParms();
        A.Let().Context().Instance(Pawn).ContextMember("Given", sizeof(UObject*)).Instance(SoundSet).Label("Given");
        A.ObjectConst(MakeStepSounds(Function));
        A.Context().Instance(Pawn).ContextMember("Timed", 0);
        A.Native(N_SetTimer).FloatConst(ContentStepSeconds).True().EndParms().Label("Timed");
        A.Label("Stepping");

        UProperty* const Physics = Field(AActor::StaticClass(), "Physics");
        UProperty* const PressedJump = Field(Controller, "bPressedJump");
        A.LetBool().Context().Instance(Pawn).ContextMember("Crouch", sizeof(DWORD));
        A.BoolVar(EX_InstanceVariable, Field(APawn::StaticClass(), "bWantsToCrouch")).Label("Crouch");
        A.Cast(CAST_ByteToBoolCode).Instance(Field(Controller, "bDuck"));
        A.JumpIfNot("Landed").Cast(CAST_ByteToBoolCode).Instance(PressedJump);
        A.JumpIfNot("Landed").Native(N_EqualEqualIntInt).Cast(CAST_ByteToIntCode);
        A.Context().Instance(Pawn).ContextMember("Mode", sizeof(BYTE)).Instance(Physics).Label("Mode");
        A.IntConst(PHYS_Walking).EndParms();
        A.Let().Instance(PressedJump).ByteConst(0);
        A.Let().StructMember(Field(TNativeStruct<FVector>::Get(), "Z"));
        A.Context().Instance(Pawn).ContextMember("Up", sizeof(FVector)).Instance(Field(AActor::StaticClass(), "Velocity")).Label("Up");
        A.Context().Instance(Pawn).ContextMember("Rate", sizeof(FLOAT)).Instance(Field(APawn::StaticClass(), "JumpZ")).Label("Rate");
        A.Context().Instance(Pawn).ContextMember("Jumped", 0);
        A.Native(N_SetPhysics).ByteConst(PHYS_Falling).EndParms().Label("Jumped");
        A.Label("Landed").Return().Nothing();
        A.Into(Function);
    }

    // KActor.Bump(Other): a pawn walking into a rigid body pushes it away
    // from itself across the floor, with an impulse at the body's centre of
    // the pawn's speed towards it (a crate of the kit's mass takes about
    // twice that speed, and slides out of the player's view); the kit then
    // slides it to rest. A pawn brushing past
    // along its side does not drag it along.
    void MakeRigidBodyPush()
    {
        const FLOAT ImpulsePerSpeed = 0.45f;
        FFunctionBuilder Push(AActor::StaticClass(), "KAddImpulse", FunctionFlags_Native);
        UStructProperty* const Impulse = Push.Add<UStructProperty>("Impulse", In);
        UStructProperty* const Position = Push.Add<UStructProperty>("Position", In);
        Impulse->Struct = Position->Struct = TNativeStruct<FVector>::Get();
        Push.Add<UNameProperty>("BoneName", Optional);
        UFunction* const KAddImpulse = Push.Finish();

        FFunctionBuilder F(AKActor::StaticClass(), "Bump", 0);
        UObjectProperty* const Other = F.AddObject("Other", AActor::StaticClass(), In);
        UStructProperty* const Away = F.Add<UStructProperty>("Away", Local);
        Away->Struct = TNativeStruct<FVector>::Get();
        UFunction* const Function = F.Finish();
        UProperty* const Location = FindField<UProperty>(AActor::StaticClass(), "Location");
        UProperty* const Velocity = FindField<UProperty>(AActor::StaticClass(), "Velocity");
        check(Location && Velocity);

        FScriptAssembler A;
        A.JumpIfNot("Done").Native(N_NotEqualObject).DynamicCast(APawn::StaticClass()).Local(Other).NoObject().EndParms();
        A.Let().Local(Away).Native(N_Normal).Native(N_MultiplyVectorVector).Native(N_SubtractVectorVector).Instance(Location);
        A.Context().Local(Other).ContextMember("From", sizeof(FVector)).Instance(Location).Label("From").EndParms();
        A.VectorConst(1.f, 1.f, 0.f).EndParms().EndParms();
        A.Final(KAddImpulse).Native(N_MultiplyVector).Local(Away).Native(N_MultiplyFloat).Native(N_DotVectorVector);
        A.Context().Local(Other).ContextMember("Moving", sizeof(FVector)).Instance(Velocity).Label("Moving");
        A.Local(Away).EndParms().FloatConst(ImpulsePerSpeed).EndParms().EndParms();
        A.VectorConst(0.f, 0.f, 0.f).NameConst(NAME_None).EndParms();
        A.Label("Done").Return().Nothing();
        A.Into(Function);
    }

    struct FAimingNatives
    {
        UFunction* UpdateWeaponOrientationsForBones;
        UFunction* UpdateInternalTimers;
    };

    FAimingNatives DeclareAimingNatives()
    {
        UClass* const Controller = APC_PlayerController::StaticClass();
        FFunctionBuilder Aim(Controller, "UpdateWeaponOrientationsForBones", FunctionFlags_Native);
        Aim.AddObject("Canvas", UCanvas::StaticClass(), In);
        Aim.Add<UStructProperty>("ReturnValue", Ret)->Struct = TNativeStruct<FVector>::Get();
        FFunctionBuilder Timers(Controller, "UpdateInternalTimers", FunctionFlags_Native);
        Timers.Add<UFloatProperty>("DeltaTime", In);
        return { Aim.Finish(), Timers.Finish() };
    }

    // Event(Parm) of the game's HUD class: when its player is the game's
    // controller, that controller's Aiming native with the parameter.
    void MakeHudAimingEvent(const char* Event, UProperty* (*AddParm)(FFunctionBuilder&), UFunction* Aiming,
                            BYTE ResultSize, UFunction* Then = nullptr)
    {
        UClass* const Hud = AHUD_GCHud::StaticClass();
        FFunctionBuilder F(Hud, Event, 0);
        UProperty* const Parm = AddParm(F);
        UObjectProperty* const Controller = F.AddObject("PC", APC_PlayerController::StaticClass(), Local);
        UFunction* const Function = F.Finish();

        UProperty* const PlayerOwner = FindField<UProperty>(AHUD::StaticClass(), "PlayerOwner");
        check(PlayerOwner);

        FScriptAssembler A;
        A.Let().Local(Controller).DynamicCast(APC_PlayerController::StaticClass()).Instance(PlayerOwner);
        A.JumpIfNot("Done").Native(N_NotEqualObject).Local(Controller).NoObject().EndParms();
        A.Context().Local(Controller).ContextMember("Called", ResultSize);
        A.Final(Aiming).Local(Parm).EndParms().Label("Called");
        A.Label("Done");
        if (Then)
            A.Final(Then).EndParms();
        A.Return().Nothing();
        A.Into(Function);
    }

    struct FHudNatives
    {
        UFunction* StartDrawHudGauges;
        UFunction* UpdateLifeBar;
        UFunction* SetScopeVisible;
        UFunction* SetScopePosition;
        UFunction* SetHudAmmoInClip;
        UFunction* SetHudAmmoInCharge;
        UFunction* StartDrawHudPrimaryObjective;
        UFunction* StartDrawHudWarningMessage;
        UFunction* StopDrawHudWarningMessage;
    };

    // The declarations of the HUD actor's natives the game's HUD calls.
    FHudNatives DeclareHudNatives()
    {
        UClass* const Hud = AHUD_BaseHud::StaticClass();
        // One declaration a name: the fight's script may have made it.
        const auto Declare = [Hud](const char* Name, std::initializer_list<std::pair<const char*, char>> Parms) {
            return DeclareNative(Hud, Name, Parms);
        };
        FHudNatives Natives;
        Natives.StartDrawHudGauges =
            Declare("StartDrawHudGauges", { { "bDrawLifeBar", 'b' }, { "bDrawArmorBar", 'b' }, { "bDrawStaminaBar", 'b' } });
        Natives.UpdateLifeBar = Declare("UpdateLifeBar", { { "Percent", 'f' } });
        Natives.SetScopeVisible = Declare("SetScopeVisible", { { "bIsVisible", 'b' } });
        Natives.SetScopePosition = Declare("SetScopePosition", { { "X", 'f' }, { "Y", 'f' } });
        Natives.SetHudAmmoInClip = Declare("SetHudAmmoInClip", { { "AmmoCount", 'i' } });
        Natives.SetHudAmmoInCharge = Declare("SetHudAmmoInCharge", { { "AmmoCount", 'i' } });
        Natives.StartDrawHudPrimaryObjective =
            Declare("StartDrawHudPrimaryObjective", { { "StrToDisplay", 's' }, { "ReturnValue", 'b' } });
        Natives.StartDrawHudWarningMessage = Declare(
            "StartDrawHudWarningMessage", { { "StrToDisplay", 's' }, { "Arg1", 'i' }, { "Arg2", 'i' }, { "Arg3", 'i' } });
        Natives.StopDrawHudWarningMessage = Declare("StopDrawHudWarningMessage", {});
        return Natives;
    }

    // UpdateHudFigures(), each tick of the game's HUD: the health, armour
    // and sword bars shown, the health bar filled to the pawn's share of its
    // health, the reticle shown in the middle of the screen, where the weapon
    // aims, and the ammunition figures: the clip and what is left of the
    // pawn's weapon's first fire mode, or none (0 and 0) without a weapon;
    // then the other bars and the inventory's slot.
    UFunction* MakeHudFigures(const FHudNatives& N)
    {
        UClass* const Hud = AHUD_GCHud::StaticClass();
        FFunctionBuilder F(Hud, "UpdateHudFigures", 0);
        UObjectProperty* const Pawn = F.AddObject("P", APawn::StaticClass(), Local);
        UObjectProperty* const Weapon = F.AddObject("W", AWeapon::StaticClass(), Local);
        UFunction* const Function = F.Finish();

        const auto Field = [](UStruct* Owner, const char* Name) {
            UProperty* const Property = FindField<UProperty>(Owner, Name);
            check(Property);
            return Property;
        };
        UProperty* const PlayerOwner = Field(AHUD::StaticClass(), "PlayerOwner");
        // Code: Of.Member, a value of Size bytes, its end labelled End.
        const auto Member = [](FScriptAssembler& A, UProperty* Of, const char* End, BYTE Size, UProperty* Field_) {
            A.Context().Local(Of).ContextMember(End, Size).Instance(Field_).Label(End);
        };
        FScriptAssembler A;
        A.Final(N.StartDrawHudGauges).True().True().True().EndParms();
        A.Final(N.SetScopeVisible).True().EndParms();
        A.Final(N.SetScopePosition).FloatConst(0.5f).FloatConst(0.5f).EndParms();
        A.JumpIfNot("Done").Native(N_NotEqualObject).Instance(PlayerOwner).NoObject().EndParms();
        A.Let().Local(Pawn).Context().Instance(PlayerOwner).ContextMember("Owned", sizeof(UObject*));
        A.Instance(Field(AController::StaticClass(), "Pawn")).Label("Owned");
        A.JumpIfNot("Done").Native(N_NotEqualObject).Local(Pawn).NoObject().EndParms();
        UProperty* const HealthMax = Field(APawn::StaticClass(), "HealthMax");
        A.JumpIfNot("Armed").Native(N_GreaterIntInt);
        Member(A, Pawn, "MaxKnown", sizeof(INT), HealthMax);
        A.IntZero().EndParms();
        A.Final(N.UpdateLifeBar).Native(N_DivideFloatFloat).Cast(CAST_IntToFloatCode);
        Member(A, Pawn, "Health", sizeof(INT), Field(APawn::StaticClass(), "Health"));
        A.Cast(CAST_IntToFloatCode);
        Member(A, Pawn, "HealthMax", sizeof(INT), HealthMax);
        A.EndParms().EndParms();
        A.Label("Armed").Let().Local(Weapon);
        Member(A, Pawn, "Weapon", sizeof(UObject*), Field(APawn::StaticClass(), "Weapon"));
        A.JumpIfNot("Unarmed").Native(N_NotEqualObject).Local(Weapon).NoObject().EndParms();
        for (const auto& [Set, Name] : { std::pair(N.SetHudAmmoInClip, "AmmoInClip"), std::pair(N.SetHudAmmoInCharge, "AmmoCharge") })
        {
            A.Final(Set).Context().Local(Weapon).ContextMember(Name, sizeof(INT));
            A.Op(EX_ArrayElement).IntZero().Instance(Field(AWeapon::StaticClass(), Name)).Label(Name).EndParms();
        }
        A.Jump("Done");
        A.Label("Unarmed").Final(N.SetHudAmmoInClip).IntZero().EndParms();
        A.Final(N.SetHudAmmoInCharge).IntZero().EndParms();
        A.Label("Done").Final(MakeHudGaugesAndInventory()).EndParms();
        A.Return().Nothing();
        A.Into(Function);
        return Function;
    }

    // The game's HUD shows the chapter's objective, the welcome message (its
    // number the player's, 1; taken back and shown again), the guide's
    // subtitled line and the tutorial's panel once, a moment after it is
    // made: its PostBeginPlay sets the timer whose Timer() shows them, by
    // when the level's HUD page is up.
    void MakeHudEntryMessages(const FHudNatives& N)
    {
        const FLOAT ShowAfter = 0.1f;
        {
            FFunctionBuilder F(AHUD_GCHud::StaticClass(), "PostBeginPlay", 0);
            UFunction* const Function = F.Finish();
            FScriptAssembler A;
            A.Native(N_SetTimer).FloatConst(ShowAfter).False().EndParms();
            A.Return().Nothing();
            A.Into(Function);
        }
        FFunctionBuilder F(AHUD_GCHud::StaticClass(), "Timer", 0);
        UFunction* const Function = F.Finish();
        FScriptAssembler A;
        // The objective is the chapter's, as the controller's script names it.
        UFunction* const Objective = FindField<UFunction>(APC_PlayerController::StaticClass(), "GetMainObjective");
        check(Objective);
        A.Final(N.StartDrawHudPrimaryObjective).Context().DynamicCast(APC_PlayerController::StaticClass());
        A.Instance(FindField<UProperty>(AHUD::StaticClass(), "PlayerOwner")).ContextMember("Objective", sizeof(FString));
        A.Final(Objective).EndParms().Label("Objective").EndParms();
        // The welcome message is taken back and at once shown again: a
        // message shown after its hide sequence started plays its show
        // sequence over it and stays.
        for (INT Shown = 0; Shown < 2; Shown++)
        {
            if (Shown)
                A.Final(N.StopDrawHudWarningMessage).EndParms();
            A.Final(N.StartDrawHudWarningMessage).StringConst(HudMessageKey).IntOne().IntZero().IntZero().EndParms();
        }
        MakeHudEntryFeedback(A);
        A.Return().Nothing();
        A.Into(Function);
    }

    // The HUD drives the controller's first-person arm: its timers each
    // tick, the view it aims from and the aiming each drawn frame.
    void MakeHudAiming()
    {
        const FAimingNatives Natives = DeclareAimingNatives();
        const FHudNatives Hud = DeclareHudNatives();
        MakeHudEntryMessages(Hud);
        MakeHudAimingEvent(
            "Tick", [](FFunctionBuilder& F) -> UProperty* { return F.Add<UFloatProperty>("DeltaTime", In); },
            Natives.UpdateInternalTimers, 0, MakeHudFigures(Hud));
        MakeHudFirstPersonView(Natives.UpdateWeaponOrientationsForBones);
    }

    // The statistics events the loading screen raises by name on the player
    // controller before it shows the results of the map left (the save slot
    // is the campaign's, CampaignScripts.cpp): nothing to bring up to date,
    // and every map at the lowest global rank (5).
    void MakeStatisticsEvents(UClass* Controller)
    {
        {
            FFunctionBuilder F(Controller, "DoDumpPlayerStats", 0);
            UFunction* const Function = F.Finish();
            FScriptAssembler A;
            A.Return().Nothing();
            A.Into(Function);
        }
        {
            FFunctionBuilder F(Controller, "GetGlobalRanking", 0);
            F.Add<UIntProperty>("MapIndex", In);
            F.Add<UByteProperty>("ReturnValue", Ret);
            UFunction* const Function = F.Finish();
            FScriptAssembler A;
            A.Return().ByteConst(5);
            A.Into(Function);
        }
    }

    // Trigger.Touch(Other): every mover whose tag is the trigger's event is
    // triggered by the trigger for the pawn that touched it; a trigger
    // without an event triggers nothing.
    void MakeTriggerTouch()
    {
        UClass* const Trigger = ATrigger::StaticClass();
        FFunctionBuilder F(Trigger, "Touch", 0);
        UObjectProperty* const Other = F.AddObject("Other", AActor::StaticClass(), In);
        UObjectProperty* const Mover = F.AddObject("M", AMover::StaticClass(), Local);
        UFunction* const Function = F.Finish();

        UProperty* const Event = FindField<UProperty>(AActor::StaticClass(), "Event");
        check(Event);

        FScriptAssembler A;
        A.JumpIfNot("Done").Native(N_NotEqualNameName).Instance(Event).NameConst(NAME_None).EndParms();
        A.Op(EX_Iterator).Native(N_DynamicActors).ObjectConst(AMover::StaticClass()).Local(Mover).Instance(Event);
        A.EndParms().WordTo("Pop");
        A.Context().Local(Mover).ContextMember("Called", 0);
        A.Virtual("Trigger").Self().DynamicCast(APawn::StaticClass()).Local(Other).EndParms().Label("Called");
        A.Op(EX_IteratorNext);
        A.Label("Pop").Op(EX_IteratorPop);
        A.Label("Done").Return().Nothing();
        A.Into(Function);
    }

    // Mover.Trigger(Other, EventInstigator): the mover remembers what
    // triggered it and for whom, and moves from where it stands to key 1 in its MoveTime.
    void MakeMoverTrigger()
    {
        UClass* const Mover = AMover::StaticClass();
        FFunctionBuilder F(Mover, "Trigger", 0);
        UObjectProperty* const Other = F.AddObject("Other", AActor::StaticClass(), In);
        UObjectProperty* const EventInstigator = F.AddObject("EventInstigator", APawn::StaticClass(), In);
        UFunction* const Function = F.Finish();

        const auto Field = [&](const char* Name) {
            UProperty* const Property = FindField<UProperty>(Mover, Name);
            check(Property);
            return Property;
        };
        FScriptAssembler A;
        A.Let().Instance(Field("SavedTrigger")).Local(Other);
        A.Let().Instance(Field("Instigator")).Local(EventInstigator);
        A.Let().Instance(Field("OldPos")).Instance(Field("Location"));
        A.Let().Instance(Field("OldRot")).Instance(Field("Rotation"));
        A.Let().Instance(Field("PrevKeyNum")).Instance(Field("KeyNum"));
        A.Let().Instance(Field("KeyNum")).ByteConst(1);
        A.Let().Instance(Field("PhysAlpha")).FloatConst(0.f);
        A.Let().Instance(Field("PhysRate")).Native(N_DivideFloatFloat).FloatConst(1.f).Instance(Field("MoveTime"));
        A.EndParms();
        A.LetBool().BoolVar(EX_InstanceVariable, Field("bOpening")).True();
        A.LetBool().BoolVar(EX_InstanceVariable, Field("bInterpolating")).True();
        A.Return().Nothing();
        A.Into(Function);
    }

    // MPKillerCycle.ReadCycle, bound by name to the cycle's native reader.
    UFunction* DeclareReadCycle()
    {
        FFunctionBuilder Read(AMPKillerCycle::StaticClass(), "ReadCycle", FunctionFlags_Native);
        Read.Add<UStrProperty>("FileName", In);
        return Read.Finish();
    }

    struct FLogNatives
    {
        UFunction* OpenLog;
        UFunction* Logf;
        UFunction* CloseLog;
        UFunction* GetMapFileName;
    };

    // The file log's and the statistics actor's by-name natives.
    FLogNatives DeclareLogNatives()
    {
        FFunctionBuilder Open(AFileLog::StaticClass(), "OpenLog", FunctionFlags_Native);
        Open.Add<UStrProperty>("FName", In);
        Open.Add<UStrProperty>("FExt", Optional);
        Open.Add<UBoolProperty>("bOverwrite", Optional);
        FFunctionBuilder Line(AFileLog::StaticClass(), "Logf", FunctionFlags_Native);
        Line.Add<UStrProperty>("LogString", In);
        FFunctionBuilder Close(AFileLog::StaticClass(), "CloseLog", FunctionFlags_Native);
        FFunctionBuilder Map(AGameStats::StaticClass(), "GetMapFileName", FunctionFlags_Native);
        Map.Add<UStrProperty>("ReturnValue", Ret);
        return { Open.Finish(), Line.Finish(), Close.Finish(), Map.Finish() };
    }

    // The game's match and its log. BeginPlay: the statistics actor, its
    // file log opened as "Match.<map>" (the user log "Match_<map>.log") with
    // the line "Match started on <map>", and the timer of the match's
    // length. Timer: the match is over (bGameEnded), "Match ended" is
    // logged and the log closed.
    void MakeMatchLog(UClass* Game)
    {
        const FLogNatives Log = DeclareLogNatives();
        UProperty* const GameStats = FindField<UProperty>(Game, "GameStats");
        UProperty* const TempLog = FindField<UProperty>(AGameStats::StaticClass(), "TempLog");
        UProperty* const GameEnded = FindField<UProperty>(Game, "bGameEnded");
        check(GameStats && TempLog && GameEnded);
        // Code: Spawn(Class, Self) at the game's place, as Class.
        const auto Spawn = [](FScriptAssembler& A, UClass* Class) { SpawnAtSelf(A.DynamicCast(Class), Class); };
        // Code: GameStats.TempLog as the context of the call that ends at Called.
        const auto OnTheLog = [&](FScriptAssembler& A, const char* Called) {
            const std::string Stats = std::string(Called) + "Stats";
            A.Context().Context().Instance(GameStats).ContextMember(Stats.c_str(), sizeof(UObject*));
            A.Instance(TempLog).Label(Stats.c_str()).ContextMember(Called, 0);
        };
        // Code: "<Text>" $ GameStats.GetMapFileName().
        const auto WithMap = [&](FScriptAssembler& A, const char* Text, const char* Done) {
            A.Native(N_ConcatString).StringConst(Text);
            A.Context().Instance(GameStats).ContextMember(Done, sizeof(FString));
            A.Final(Log.GetMapFileName).EndParms().Label(Done).EndParms();
        };
        {
            FFunctionBuilder F(Game, "BeginPlay", 0);
            UFunction* const Function = F.Finish();
            FScriptAssembler A;
            A.Let().Instance(GameStats);
            Spawn(A, AGameStats::StaticClass());
            A.Let().Context().Instance(GameStats).ContextMember("Kept", sizeof(UObject*)).Instance(TempLog).Label("Kept");
            Spawn(A, AFileLog::StaticClass());
            OnTheLog(A, "Opened");
            A.Final(Log.OpenLog);
            WithMap(A, "Match.", "Named");
            A.StringConst("log").EndParms().Label("Opened");
            OnTheLog(A, "Started");
            A.Final(Log.Logf);
            WithMap(A, "Match started on ", "Where");
            A.EndParms().Label("Started");
            A.Native(N_SetTimer).FloatConst(ContentMatchSeconds).False().EndParms();
            A.Return().Nothing();
            A.Into(Function);
        }
        {
            FFunctionBuilder F(Game, "Timer", 0);
            UFunction* const Function = F.Finish();
            FScriptAssembler A;
            A.LetBool().BoolVar(EX_InstanceVariable, GameEnded).True();
            OnTheLog(A, "Ended");
            A.Final(Log.Logf).StringConst("Match ended").EndParms().Label("Ended");
            OnTheLog(A, "Closed");
            A.Final(Log.CloseLog).EndParms().Label("Closed");
            A.Return().Nothing();
            A.Into(Function);
        }
    }

    void MakeGameClass(const FNatives& Natives, UFunction* ArmPawn)
    {
        UPackage* const Package = UObject::CreatePackage(nullptr, ContentGamePackage);
        const char* const Name = appStrchr(ContentGameClass, '.') + 1;
        if (FindObject<UClass>(Package, Name))
            return;
        // The plain game's Login, which the single-player game inherits: it
        // is also the entry level's game, where a network or demo client's
        // viewports get their first controller until the server's own arrives.
        MakeLogin(AGameInfo::StaticClass(), Natives);
        UClass* const Game = MakeScriptClass(Package, Name, AGameInfo::StaticClass());
        UClass* const Controller = FindObject<UClass>(Package, "PC_PlayerController");
        if (!Controller)
            throw std::runtime_error("No player controller class PC_PlayerController");
        // Its fields first: the multiplayer game made from it inherits them.
        MakePostLogin(Game, Natives, ArmPawn, MakeCampaignGame(Game, Controller));
        SetDefault(Game, "PlayerControllerClassName", "GameContent.PC_PlayerController");
        SetDefault(Game, "DefaultPlayerClassName", "Engine.Pawn");
        SetDefault(Game, "GameName", "Single Player");
        MakeStatisticsEvents(Controller);
        MakeMatchLog(Game);
    }

    struct FMultiplayerHudNatives
    {
        UFunction* StartDrawScore;
        UFunction* SetScore;
        UFunction* StartDrawScoreboard;
        UFunction* SetScoreboardScore;
    };

    // The multiplayer HUD actor's by-name natives the match calls.
    FMultiplayerHudNatives DeclareMultiplayerHudNatives()
    {
        UClass* const Hud = AMPHudNative::StaticClass();
        FFunctionBuilder Score(Hud, "StartDrawScore", FunctionFlags_Native);
        Score.Add<UBoolProperty>("bWithTeam", In);
        FFunctionBuilder SetScore(Hud, "SetScore", FunctionFlags_Native);
        SetScore.Add<UStrProperty>("OwnScore", In);
        SetScore.Add<UStrProperty>("TeamScore", In);
        FFunctionBuilder Board(Hud, "StartDrawScoreboard", FunctionFlags_Native);
        FFunctionBuilder Line(Hud, "SetScoreboardScore", FunctionFlags_Native);
        for (const char* Name : { "Line", "Player" })
            Line.Add<UIntProperty>(Name, In);
        Line.Add<UStrProperty>("PlayerName", In);
        for (const char* Name : { "Score", "Kills", "Deaths", "Team" })
            Line.Add<UIntProperty>(Name, In);
        return { Score.Finish(), SetScore.Finish(), Board.Finish(), Line.Finish() };
    }

    // PRI.PlayerName = "PLAYER " $ string(Number): the name the scoreboards
    // show, the player's number in login order.
    void NamePlayer(FScriptAssembler& A, UObjectProperty* PRI, UProperty* PlayerName, UProperty* Number)
    {
        const BYTE IntToStringCast = 83;
        A.Let().Context().Local(PRI).ContextMember("PlayerName", sizeof(FString)).Instance(PlayerName).Label("PlayerName");
        A.Native(N_ConcatString).StringConst("PLAYER ").Cast(IntToStringCast).Instance(Number).EndParms();
    }

    // PostBeginPlay: the match's killer cycle, read from the file beside the
    // map. A cycle with a round times the match by it: the timer whose end
    // closes the match and shows the scoreboard runs for the first round's
    // duration instead of the plain match's second.
    void MakeKillerRoundTime(UClass* Game)
    {
        const auto Field = [](UStruct* Owner, const char* Name) {
            UProperty* const Property = FindField<UProperty>(Owner, Name);
            check(Property);
            return Property;
        };
        UProperty* const Rounds = Field(AMPKillerCycle::StaticClass(), "Rounds");
        UProperty* const Duration = Field(AMPKillerRound::StaticClass(), "Duration");
        UFunction* const ReadCycle = DeclareReadCycle();
        FFunctionBuilder F(Game, "PostBeginPlay", 0);
        UObjectProperty* const Cycle = F.AddObject("Cycle", AMPKillerCycle::StaticClass(), Local);
        UFunction* const Function = F.Finish();
        // Code: Cycle.Rounds, its context ending at End.
        const auto CycleRounds = [&](FScriptAssembler& A, const char* End) {
            A.Context().Local(Cycle).ContextMember(End, (BYTE)Rounds->ElementSize).Instance(Rounds).Label(End);
        };
        FScriptAssembler A;
        A.Let().Local(Cycle);
        SpawnAtSelf(A.DynamicCast(AMPKillerCycle::StaticClass()), AMPKillerCycle::StaticClass());
        A.JumpIfNot("Done").Native(N_NotEqualObject).Local(Cycle).NoObject().EndParms();
        A.Context().Local(Cycle).ContextMember("Read", 0);
        A.Final(ReadCycle).StringConst(ContentKillerCycleFile).EndParms().Label("Read");
        A.JumpIfNot("Done").Native(N_GreaterIntInt).Op(EX_DynArrayLength);
        CycleRounds(A, "Counted");
        A.IntZero().EndParms();
        A.Native(N_SetTimer).Context().Op(EX_DynArrayElement).IntZero();
        CycleRounds(A, "First");
        A.ContextMember("Timed", sizeof(FLOAT)).Instance(Duration).Label("Timed").False().EndParms();
        A.Label("Done").Return().Nothing();
        A.Into(Function);
    }

    // The killer round's end, at the start of the match's Timer: every
    // cycle of the level counts the round that ended (CurrentRound becomes
    // the round that would come next), for the round's report.
    void EndKillerRound(FScriptAssembler& A, UObjectProperty* Cycle)
    {
        UProperty* const CurrentRound = FindField<UProperty>(AMPKillerCycle::StaticClass(), "CurrentRound");
        check(CurrentRound);
        A.Op(EX_Iterator).Native(N_DynamicActors).ObjectConst(AMPKillerCycle::StaticClass()).Local(Cycle);
        A.NameConst(NAME_None).EndParms().WordTo("CyclePop");
        A.Let().Context().Local(Cycle).ContextMember("RoundNow", sizeof(INT)).Instance(CurrentRound).Label("RoundNow");
        A.Native(N_AddIntInt).Context().Local(Cycle).ContextMember("RoundNext", sizeof(INT)).Instance(CurrentRound);
        A.Label("RoundNext").IntOne().EndParms();
        A.Op(EX_IteratorNext);
        A.Label("CyclePop").Op(EX_IteratorPop);
    }

    // The split-screen match's HUDs. PostLogin(NewPlayer): the single
    // player's set-up, then the player's replication info, numbered by the
    // players logged in so far (1 for the first: its HUD is viewport 0's),
    // and named "PLAYER n" after it, and the multiplayer HUD actor, owned
    // by and given to the controller (its HUD from then on), shown the
    // player's score "0". Timer, the match's end after the single player's:
    // every player's HUD shows the scoreboard, a line for each player in the order of the level's actors.
    void MakeMultiplayerHuds(UClass* Game, UClass* Single)
    {
        const FMultiplayerHudNatives Hud = DeclareMultiplayerHudNatives();
        const auto Field = [](UStruct* Owner, const char* Name) {
            UProperty* const Property = FindField<UProperty>(Owner, Name);
            check(Property);
            return Property;
        };
        UProperty* const NumPlayers = Field(Game, "NumPlayers");
        UProperty* const ControllerPRI = Field(AController::StaticClass(), "PlayerReplicationInfo");
        UProperty* const MyHud = Field(APlayerController::StaticClass(), "myHUD");
        UProperty* const PawnOwnerPRI = Field(AHUD::StaticClass(), "PawnOwnerPRI");
        UProperty* const PlayerID = Field(APlayerReplicationInfo::StaticClass(), "PlayerID");
        UProperty* const PlayerName = Field(APlayerReplicationInfo::StaticClass(), "PlayerName");
        UFunction* const SinglePostLogin = FindField<UFunction>(Single, "PostLogin");
        UFunction* const SingleTimer = FindField<UFunction>(Single, "Timer");
        if (!SinglePostLogin || !SingleTimer)
            throw std::runtime_error("The single-player game has no PostLogin or Timer");
        {
            FFunctionBuilder F(Game, "PostLogin", 0);
            UObjectProperty* const NewPlayer = F.AddObject("NewPlayer", APlayerController::StaticClass(), In);
            UObjectProperty* const PRI = F.AddObject("PRI", APlayerReplicationInfo::StaticClass(), Local);
            UObjectProperty* const H = F.AddObject("H", AMPHudNative::StaticClass(), Local);
            UFunction* const Function = F.Finish();
            // Code: Spawn(Class, NewPlayer) where the controller stands, as Class.
            const auto SpawnForPlayer = [&](FScriptAssembler& A, UClass* Class, const char* At) {
                const std::string Facing = std::string(At) + "Facing";
                A.DynamicCast(Class).Native(N_Spawn).ObjectConst(Class).Local(NewPlayer).NameConst(NAME_None);
                A.Context().Local(NewPlayer).ContextMember(At, sizeof(FVector)).Instance(Field(AActor::StaticClass(), "Location")).Label(At);
                A.Context().Local(NewPlayer).ContextMember(Facing.c_str(), sizeof(FRotator));
                A.Instance(Field(AActor::StaticClass(), "Rotation")).Label(Facing.c_str()).EndParms();
            };
            FScriptAssembler A;
            A.Final(SinglePostLogin).Local(NewPlayer).EndParms();
            A.Let().Local(PRI);
            SpawnForPlayer(A, APlayerReplicationInfo::StaticClass(), "PRIAt");
            A.JumpIfNot("Numbered").Native(N_NotEqualObject).Local(PRI).NoObject().EndParms();
            A.Let().Context().Local(PRI).ContextMember("Id", sizeof(INT)).Instance(PlayerID).Label("Id").Instance(NumPlayers);
            NamePlayer(A, PRI, PlayerName, NumPlayers);
            A.Let().Context().Local(NewPlayer).ContextMember("Info", sizeof(UObject*)).Instance(ControllerPRI).Label("Info");
            A.Local(PRI);
            A.Label("Numbered").Let().Local(H);
            SpawnForPlayer(A, AMPHudNative::StaticClass(), "HudAt");
            A.JumpIfNot("Done").Native(N_NotEqualObject).Local(H).NoObject().EndParms();
            A.Let().Context().Local(NewPlayer).ContextMember("Given", sizeof(UObject*)).Instance(MyHud).Label("Given");
            A.Local(H);
            A.Let().Context().Local(H).ContextMember("Owner", sizeof(UObject*)).Instance(PawnOwnerPRI).Label("Owner");
            A.Local(PRI);
            A.Context().Local(H).ContextMember("Shown", 0).Final(Hud.StartDrawScore).False().EndParms().Label("Shown");
            A.Context().Local(H).ContextMember("Scored", 0).Final(Hud.SetScore).StringConst("0").StringConst("");
            A.EndParms().Label("Scored");
            A.Label("Done").Return().Nothing();
            A.Into(Function);
        }
        {
            FFunctionBuilder F(Game, "Timer", 0);
            UObjectProperty* const C = F.AddObject("C", APlayerController::StaticClass(), Local);
            UObjectProperty* const H = F.AddObject("H", AMPHudNative::StaticClass(), Local);
            UObjectProperty* const PRI = F.AddObject("PRI", APlayerReplicationInfo::StaticClass(), Local);
            UIntProperty* const Line = F.Add<UIntProperty>("Line", Local);
            UObjectProperty* const Cycle = F.AddObject("Cycle", AMPKillerCycle::StaticClass(), Local);
            UFunction* const Function = F.Finish();
            FScriptAssembler A;
            EndKillerRound(A, Cycle);
            A.Final(SingleTimer).EndParms();
            A.Let().Local(Line).IntZero();
            A.Op(EX_Iterator).Native(N_DynamicActors).ObjectConst(APlayerController::StaticClass()).Local(C);
            A.NameConst(NAME_None).EndParms().WordTo("Pop");
            A.Let().Local(H).DynamicCast(AMPHudNative::StaticClass());
            A.Context().Local(C).ContextMember("Hud", sizeof(UObject*)).Instance(MyHud).Label("Hud");
            A.Let().Local(PRI).Context().Local(C).ContextMember("Info", sizeof(UObject*)).Instance(ControllerPRI).Label("Info");
            A.JumpIfNot("Next").Native(N_NotEqualObject).Local(H).NoObject().EndParms();
            A.JumpIfNot("Next").Native(N_NotEqualObject).Local(PRI).NoObject().EndParms();
            A.Context().Local(H).ContextMember("Board", 0).Final(Hud.StartDrawScoreboard).EndParms().Label("Board");
            A.Context().Local(H).ContextMember("Lined", 0).Final(Hud.SetScoreboardScore).Local(Line);
            A.Context().Local(PRI).ContextMember("Id", sizeof(INT)).Instance(PlayerID).Label("Id");
            A.Context().Local(PRI).ContextMember("Name", sizeof(FString)).Instance(PlayerName).Label("Name");
            A.IntZero().IntZero().IntZero().IntZero().EndParms().Label("Lined");
            A.Let().Local(Line).Native(N_AddIntInt).Local(Line).IntOne().EndParms();
            A.Label("Next").Op(EX_IteratorNext);
            A.Label("Pop").Op(EX_IteratorPop);
            A.Return().Nothing();
            A.Into(Function);
        }
    }

    // The split-screen deathmatch: the single-player game (its pawn, its
    // controller and their set-up) with a login that gives each player a
    // start of his own, and the multiplayer HUDs.
    void MakeMultiplayerGameClass(const FNatives& Natives)
    {
        UPackage* const Package = UObject::CreatePackage(nullptr, ContentGamePackage);
        const char* const Name = appStrchr(ContentMultiplayerGameClass, '.') + 1;
        UClass* const Single = FindObject<UClass>(Package, appStrchr(ContentGameClass, '.') + 1);
        if (FindObject<UClass>(Package, Name) || !Single)
            return;
        UClass* const Game = MakeScriptClass(Package, Name, Single);
        MakeLogin(Game, Natives, 1);
        SetDefault(Game, "GameName", "Deathmatch");
        MakeMultiplayerHuds(Game, Single);

        MakeKillerRoundTime(Game);
    }

    // A game class of the split-screen deathmatch named by its path, and the
    // deathmatch's PostLogin, which its own PostLogin calls first; null when
    // it is made already or there is no deathmatch to make it from.
    UClass* MakeMatchGameClass(const char* Path, UFunction*& MatchLogin)
    {
        UPackage* const Package = UObject::CreatePackage(nullptr, ContentGamePackage);
        const char* const Name = appStrchr(Path, '.') + 1;
        UClass* const Match = FindObject<UClass>(Package, appStrchr(ContentMultiplayerGameClass, '.') + 1);
        MatchLogin = Match ? FindField<UFunction>(Match, "PostLogin") : nullptr;
        if (FindObject<UClass>(Package, Name) || !MatchLogin)
            return nullptr;
        return MakeScriptClass(Package, Name, Match);
    }

    // The split-screen team deathmatch: the deathmatch, a team game, whose
    // PostLogin gives each player's pawn the character's body (which his own
    // view leaves out), so that his team mates see him and his beacon, and
    // puts his replication info in the team the launch gave him (its option
    // TEAMn for the player n, 0 the first), the level's team of that
    // index, made when no one is in it yet; his pawn shows that info.
    void MakeTeamGameClass(const FNatives& Natives)
    {
        enum { CAST_StringToInt = 74, CAST_IntToString = 83 };
        UFunction* MatchLogin = nullptr;
        UClass* const Game = MakeMatchGameClass(ContentTeamGameClass, MatchLogin);
        if (!Game)
            return;
        SetDefault(Game, "GameName", "Team Deathmatch");
        SetDefault(Game, "bTeamGame", "True");
        UFunction* const UrlOption = DeclareNative(AActor::StaticClass(), "GetUrlOption", "s", 's');
        UProperty* const ControllerPRI = RequiredField(AController::StaticClass(), "PlayerReplicationInfo");
        UProperty* const PlayerID = RequiredField(APlayerReplicationInfo::StaticClass(), "PlayerID");
        UProperty* const TeamOf = RequiredField(APlayerReplicationInfo::StaticClass(), "Team");
        UProperty* const TeamIndex = RequiredField(ATeamInfo::StaticClass(), "TeamIndex");
        UProperty* const ControllerPawn = RequiredField(AController::StaticClass(), "Pawn");
        UProperty* const OwnerNoSee = RequiredField(AActor::StaticClass(), "bOwnerNoSee");
        UProperty* const PawnPRI = RequiredField(APawn::StaticClass(), "PlayerReplicationInfo");
        UFunction* const LinkMesh = DeclareNative(AActor::StaticClass(), "LinkMesh", "O?u");
        UFunction* const SetDrawType = DeclareNative(AActor::StaticClass(), "SetDrawType", "b");

        FFunctionBuilder F(Game, "PostLogin", 0);
        UObjectProperty* const NewPlayer = F.AddObject("NewPlayer", APlayerController::StaticClass(), In);
        UObjectProperty* const PRI = F.AddObject("PRI", APlayerReplicationInfo::StaticClass(), Local);
        UObjectProperty* const Team = F.AddObject("T", ATeamInfo::StaticClass(), Local);
        UIntProperty* const Index = F.Add<UIntProperty>("Index", Local);
        UObjectProperty* const Pawn = F.AddObject("P", APawn::StaticClass(), Local);
        UFunction* const Function = F.Finish();
        FScriptAssembler A;
        A.Final(MatchLogin).Local(NewPlayer).EndParms();
        A.Let().Local(Pawn).Context().Local(NewPlayer).ContextMember("Body", sizeof(UObject*)).Instance(ControllerPawn);
        A.Label("Body");
        A.JumpIfNot("Dressed").Native(N_NotEqualObject).Local(Pawn).NoObject().EndParms();
        A.Context().Local(Pawn).ContextMember("Linked", 0).Final(LinkMesh).Final(Natives.DynamicLoadObject);
        A.StringConst("NpcMale.NpcMale").ObjectConst(USkeletalMesh::StaticClass()).EndParms().Nothing().EndParms();
        A.Label("Linked");
        A.Context().Local(Pawn).ContextMember("Drawn", 0).Final(SetDrawType).ByteConst(DT_Mesh).EndParms().Label("Drawn");
        A.LetBool().Context().Local(Pawn).ContextMember("Unseen", sizeof(DWORD)).BoolVar(EX_InstanceVariable, OwnerNoSee);
        A.Label("Unseen").True();
        A.Label("Dressed");
        A.Let().Local(PRI).Context().Local(NewPlayer).ContextMember("Info", sizeof(UObject*)).Instance(ControllerPRI);
        A.Label("Info");
        A.JumpIfNot("Numbered").Native(N_EqualEqualObject).Local(PRI).NoObject().EndParms();
        A.Return().Nothing();
        A.Label("Numbered").Let().Local(Index).Cast(CAST_StringToInt).Final(UrlOption);
        A.Native(N_ConcatString).StringConst("TEAM").Cast(CAST_IntToString).Native(N_SubtractIntInt);
        A.Context().Local(PRI).ContextMember("Id", sizeof(INT)).Instance(PlayerID).Label("Id").IntOne().EndParms();
        A.EndParms().EndParms();
        A.Op(EX_Iterator).Native(N_AllActors).ObjectConst(ATeamInfo::StaticClass()).Local(Team).Nothing().EndParms();
        A.WordTo("Searched");
        A.JumpIfNot("Next").Native(N_EqualEqualIntInt);
        A.Context().Local(Team).ContextMember("Its", sizeof(INT)).Instance(TeamIndex).Label("Its").Local(Index).EndParms();
        A.Op(EX_IteratorPop).Jump("Joined");
        A.Label("Next").Op(EX_IteratorNext);
        A.Label("Searched").Op(EX_IteratorPop);
        A.Let().Local(Team).DynamicCast(ATeamInfo::StaticClass()).Native(N_Spawn).ObjectConst(ATeamInfo::StaticClass());
        A.Nothing().Nothing().Nothing().Nothing().EndParms();
        A.JumpIfNot("Done").Native(N_NotEqualObject).Local(Team).NoObject().EndParms();
        A.Let().Context().Local(Team).ContextMember("Made", sizeof(INT)).Instance(TeamIndex).Label("Made").Local(Index);
        A.Label("Joined").Let().Context().Local(PRI).ContextMember("Team", sizeof(UObject*)).Instance(TeamOf);
        A.Label("Team").Local(Team);
        A.JumpIfNot("Done").Native(N_NotEqualObject).Local(Pawn).NoObject().EndParms();
        A.Let().Context().Local(Pawn).ContextMember("Shows", sizeof(UObject*)).Instance(PawnPRI).Label("Shows").Local(PRI);
        A.Label("Done").Return().Nothing();
        A.Into(Function);
    }

    // The split-screen killer game: the deathmatch (its killer cycle read,
    // its round timed by the cycle's first round, its scoreboard at the
    // round's end) whose PostLogin hands each player his objective of the
    // cycle's first round, player n the round's objective n - 1 when the
    // round has one: the objective's Player becomes him and its
    // DescriptionString "KILL TARGET <Victim> FOR <Score> PTS", which his
    // killer HUD shows as its objective.
    void MakeKillerGameClass()
    {
        enum { CAST_IntToString = 83 };
        UFunction* MatchLogin = nullptr;
        UClass* const Game = MakeMatchGameClass(ContentKillerGameClass, MatchLogin);
        if (!Game)
            return;
        SetDefault(Game, "GameName", "Killer");
        UProperty* const ControllerPRI = RequiredField(AController::StaticClass(), "PlayerReplicationInfo");
        UProperty* const PlayerID = RequiredField(APlayerReplicationInfo::StaticClass(), "PlayerID");
        UProperty* const Rounds = RequiredField(AMPKillerCycle::StaticClass(), "Rounds");
        UProperty* const Objectives = RequiredField(AMPKillerRound::StaticClass(), "Objectives");
        UProperty* const Player = RequiredField(AMPKillerObjective::StaticClass(), "Player");
        UProperty* const Description = RequiredField(AMPKillerObjective::StaticClass(), "DescriptionString");
        UProperty* const Victim = RequiredField(AMPKillerObjective::StaticClass(), "Victim");
        UProperty* const Score = RequiredField(AMPKillerObjective::StaticClass(), "Score");

        FFunctionBuilder F(Game, "PostLogin", 0);
        UObjectProperty* const NewPlayer = F.AddObject("NewPlayer", APlayerController::StaticClass(), In);
        UObjectProperty* const PRI = F.AddObject("PRI", APlayerReplicationInfo::StaticClass(), Local);
        UIntProperty* const Index = F.Add<UIntProperty>("Index", Local);
        UObjectProperty* const Cycle = F.AddObject("Cycle", AMPKillerCycle::StaticClass(), Local);
        UObjectProperty* const Round = F.AddObject("Round", AMPKillerRound::StaticClass(), Local);
        UObjectProperty* const Objective = F.AddObject("O", AMPKillerObjective::StaticClass(), Local);
        UFunction* const Function = F.Finish();
        // Code: O.<Field>, its context ending at End.
        const auto OfObjective = [&](FScriptAssembler& A, const char* End, BYTE Size, UProperty* Field) {
            A.Context().Local(Objective).ContextMember(End, Size).Instance(Field).Label(End);
        };
        FScriptAssembler A;
        A.Final(MatchLogin).Local(NewPlayer).EndParms();
        A.Let().Local(PRI).Context().Local(NewPlayer).ContextMember("Info", sizeof(UObject*)).Instance(ControllerPRI);
        A.Label("Info");
        A.JumpIfNot("Numbered").Native(N_EqualEqualObject).Local(PRI).NoObject().EndParms();
        A.Return().Nothing();
        // Player n (numbered from 1 in login order) takes the objective n - 1, of the four a round holds.
        A.Label("Numbered").Let().Local(Index).Native(N_SubtractIntInt);
        A.Context().Local(PRI).ContextMember("Id", sizeof(INT)).Instance(PlayerID).Label("Id").IntOne().EndParms();
        A.JumpIfNot("Done").Native(N_LessIntInt).Local(Index).IntConst(KILLER_ObjectivesPerRound).EndParms();
        A.JumpIfNot("Done").Native(N_LessIntInt).IntConst(-1).Local(Index).EndParms();
        A.Op(EX_Iterator).Native(N_DynamicActors).ObjectConst(AMPKillerCycle::StaticClass()).Local(Cycle);
        A.NameConst(NAME_None).EndParms().WordTo("Searched");
        A.JumpIfNot("Next").Native(N_GreaterIntInt).Op(EX_DynArrayLength);
        A.Context().Local(Cycle).ContextMember("Counted", (BYTE)Rounds->ElementSize).Instance(Rounds).Label("Counted");
        A.IntZero().EndParms();
        A.Let().Local(Round).Op(EX_DynArrayElement).IntZero();
        A.Context().Local(Cycle).ContextMember("First", (BYTE)Rounds->ElementSize).Instance(Rounds).Label("First");
        A.JumpIfNot("Next").Native(N_NotEqualObject).Local(Round).NoObject().EndParms();
        A.Let().Local(Objective).Context().Local(Round).ContextMember("His", sizeof(UObject*));
        A.Op(EX_ArrayElement).Local(Index).Instance(Objectives).Label("His");
        A.JumpIfNot("Next").Native(N_NotEqualObject).Local(Objective).NoObject().EndParms();
        A.Let().Context().Local(Objective).ContextMember("Given", sizeof(UObject*)).Instance(Player).Label("Given");
        A.Local(NewPlayer);
        A.Let();
        OfObjective(A, "Described", sizeof(FString), Description);
        A.Native(N_ConcatString).Native(N_ConcatString).Native(N_ConcatString).Native(N_ConcatString);
        A.StringConst("KILL TARGET ");
        A.Cast(CAST_IntToString);
        OfObjective(A, "Victim", sizeof(INT), Victim);
        A.EndParms().StringConst(" FOR ").EndParms().Cast(CAST_IntToString);
        OfObjective(A, "Score", sizeof(INT), Score);
        A.EndParms().StringConst(" PTS").EndParms();
        A.Op(EX_IteratorPop).Jump("Done");
        A.Label("Next").Op(EX_IteratorNext);
        A.Label("Searched").Op(EX_IteratorPop);
        A.Label("Done").Return().Nothing();
        A.Into(Function);
    }

    // WavingFlag: a decoration whose PostBeginPlay event loops "Wave" at its
    // own rate on channel 0, without a tween: LoopAnim('Wave', 1.0, 0.0, 0).
    void MakeFlagClass()
    {
        UPackage* const Package = UObject::CreatePackage(nullptr, ContentGamePackage);
        if (FindObject<UClass>(Package, ContentFlagClass))
            return;
        UClass* const Flag = MakeScriptClass(Package, ContentFlagClass, ADecoration::StaticClass());
        const std::vector<UStrProperty*> Verdicts = AddVerdicts(Flag, { "FlagLoopsWave" });
        FFunctionBuilder F(Flag, "PostBeginPlay", 0);
        UFunction* const Function = F.Finish();
        FScriptAssembler A;
        // Its mesh has the sequence, so the loop starts.
        GiveVerdict(A, Verdicts[0], { [&](FScriptAssembler& S) {
            S.Native(N_LoopAnim).NameConst("Wave").FloatConst(1.f).FloatConst(0.f).IntZero().EndParms(); } },
            "it loops its wave", "it could not loop its wave");
        A.Return().Nothing();
        A.Into(Function);
    }

    UProperty* FieldOf(UStruct* Owner, const char* Name)
    {
        UProperty* const Property = FindField<UProperty>(Owner, Name);
        check(Property);
        return Property;
    }

    // Door.SpecialHandling(Other): where a pawn that comes to the door's
    // marker must go first. A door that is shut (its mover at key 0) sends
    // it to the first trigger whose event is the mover's tag; an open or
    // opening door, one without a mover or without such a trigger, to the
    // marker itself.
    void MakeDoorSpecialHandling()
    {
        UClass* const Door = ADoor::StaticClass();
        FFunctionBuilder F(Door, "SpecialHandling", 0);
        F.AddObject("Other", APawn::StaticClass(), In);
        F.AddObject("ReturnValue", AActor::StaticClass(), Ret);
        UObjectProperty* const Found = F.AddObject("T", AActor::StaticClass(), Local);
        UFunction* const Function = F.Finish();

        UProperty* const MyDoor = FieldOf(Door, "MyDoor");
        FScriptAssembler A;
        A.JumpIfNot("HasMover").Native(N_EqualEqualObject).Instance(MyDoor).NoObject().EndParms();
        A.Return().Self();
        A.Label("HasMover").JumpIfNot("Shut").Native(N_NotEqualIntInt).Cast(CAST_ByteToIntCode);
        A.Context().Instance(MyDoor).ContextMember("Key", sizeof(BYTE)).Instance(FieldOf(AMover::StaticClass(), "KeyNum"));
        A.Label("Key").IntZero().EndParms();
        A.Return().Self();
        A.Label("Shut").Op(EX_Iterator).Native(N_AllActors).ObjectConst(ATrigger::StaticClass()).Local(Found).Nothing();
        A.EndParms().WordTo("Pop");
        A.JumpIfNot("Next").Native(N_EqualEqualNameName);
        A.Context().Local(Found).ContextMember("Event", sizeof(FName)).Instance(FieldOf(AActor::StaticClass(), "Event"));
        A.Label("Event").Context().Instance(MyDoor).ContextMember("Tag", sizeof(FName));
        A.Instance(FieldOf(AActor::StaticClass(), "Tag")).Label("Tag").EndParms();
        A.Op(EX_IteratorPop).Return().Local(Found);
        A.Label("Next").Op(EX_IteratorNext);
        A.Label("Pop").Op(EX_IteratorPop);
        A.Return().Self();
        A.Into(Function);
    }

    // Landing makes a noise of loudness 1 (a pawn is its own instigator,
    // its PostBeginPlay says: MakePawnJoinsLevel).
    void MakePawnNoises()
    {
        UClass* const Pawn = APawn::StaticClass();
        FFunctionBuilder F(Pawn, "Landed", 0);
        UFunction* const Function = F.Finish();
        FScriptAssembler A;
        A.Native(N_MakeNoise).FloatConst(1.f).Nothing().EndParms();
        A.Return().Nothing();
        A.Into(Function);
    }

    // RouteWalker: an AI controller that walks its pawn to the navigation
    // point its Event names. When play begins it goes to its one state. Its
    // code waits for the pawn to land, then searches a route (again each
    // second while there is none) and walks it one point at a time,
    // searching again at each point, until the goal is reached, where it
    // stops the pawn. Before each step it looks along the route for a door
    // that is shut and walks to that door's trigger first. A player's pawn
    // it sees becomes its enemy; what it hears becomes its look-at target.
    void MakeRouteWalker()
    {
        UPackage* const Package = UObject::CreatePackage(nullptr, ContentGamePackage);
        if (FindObject<UClass>(Package, ContentRouteWalkerClass))
            return;
        UClass* const Walker = MakeScriptClass(Package, ContentRouteWalkerClass, AAIController::StaticClass());
        UClass* const Controller = AController::StaticClass();
        UClass* const AI = AAIController::StaticClass();
        UProperty* const Enemy = FieldOf(Controller, "Enemy");
        UProperty* const LookAt = FieldOf(AI, "LookAtTarget");
        {
            FFunctionBuilder F(Walker, "SeePlayer", 0);
            UObjectProperty* const Seen = F.AddObject("Seen", APawn::StaticClass(), In);
            UFunction* const Function = F.Finish();
            FScriptAssembler A;
            A.JumpIfNot("Done").Native(N_EqualEqualObject).Instance(Enemy).NoObject().EndParms();
            A.Let().Instance(Enemy).Local(Seen);
            A.Label("Done").Return().Nothing();
            A.Into(Function);
        }
        LookAtWhatItHears(Walker, LookAt);
        const QWORD Heard = ProbeBit(NAME_SeePlayer) | ProbeBit(NAME_HearNoise);
        Walker->ProbeMask |= Heard;

        UState* const State = NewField<UState>(Walker, "WalkingTheRoute");
        State->ProbeMask = Heard;
        State->IgnoreMask = ~(QWORD)0;
        State->Next = Walker->Children;
        Walker->Children = State;
        {
            FFunctionBuilder F(Walker, "SetInitialState", 0);
            UFunction* const Function = F.Finish();
            FScriptAssembler A;
            A.Native(N_GotoState).NameConst(State->GetFName()).Nothing().EndParms();
            A.Return().Nothing();
            A.Into(Function);
        }

        UProperty* const Goal = FieldOf(AI, "TargetActor");
        UProperty* const Step = FieldOf(AI, "CurrentGoalIndex");
        UProperty* const MoveTarget = FieldOf(Controller, "MoveTarget");
        UProperty* const Route = FieldOf(Controller, "RouteCache");
        UProperty* const Pawn = FieldOf(Controller, "Pawn");
        // Code: Door(RouteCache[CurrentGoalIndex]).SpecialHandling(Pawn), the call ending at End.
        const auto DoorSays = [&](FScriptAssembler& A, const char* End) {
            A.Context().DynamicCast(ADoor::StaticClass()).Op(EX_ArrayElement).Instance(Step).Instance(Route);
            A.ContextMember(End, sizeof(AActor*)).Virtual("SpecialHandling").Instance(Pawn).EndParms().Label(End);
        };
        FScriptAssembler A;
        A.Label("Begin").Op(EX_Iterator).Native(N_AllActors).ObjectConst(ANavigationPoint::StaticClass());
        A.Instance(Goal).Instance(FieldOf(AActor::StaticClass(), "Event")).EndParms().WordTo("Untagged");
        A.Op(EX_IteratorPop).Jump("Land");
        A.Op(EX_IteratorNext);
        A.Label("Untagged").Op(EX_IteratorPop);
        A.Label("Land").Native(N_WaitForLanding).EndParms();
        A.Label("Search").Let().Instance(MoveTarget).Native(N_FindPathToward).Instance(Goal).Nothing().EndParms();
        A.JumpIfNot("Found").Native(N_EqualEqualObject).Instance(MoveTarget).NoObject().EndParms();
        A.Native(N_Sleep).FloatConst(1.f).EndParms();
        A.Jump("Search");
        A.Label("Found").Let().Instance(Step).IntZero();
        A.Label("Ahead").JumpIfNot("Walk").Native(N_LessIntInt).Instance(Step).IntConst(Route->ArrayDim).EndParms();
        A.JumpIfNot("Next").Native(N_NotEqualObject);
        A.DynamicCast(ADoor::StaticClass()).Op(EX_ArrayElement).Instance(Step).Instance(Route).NoObject().EndParms();
        A.JumpIfNot("Next").Native(N_NotEqualObject);
        DoorSays(A, "Said");
        A.Op(EX_ArrayElement).Instance(Step).Instance(Route).EndParms();
        A.Native(N_MoveToward);
        DoorSays(A, "Sent");
        A.Nothing().Nothing().Nothing().Nothing().EndParms();
        A.Jump("Search");
        A.Label("Next").Let().Instance(Step).Native(N_AddIntInt).Instance(Step).IntOne().EndParms();
        A.Jump("Ahead");
        A.Label("Walk").Native(N_MoveToward).Instance(MoveTarget).Nothing().Nothing().Nothing().Nothing().EndParms();
        A.JumpIfNot("Arrived").Native(N_NotEqualObject).Instance(MoveTarget).Instance(Goal).EndParms();
        A.Jump("Search");
        A.Label("Arrived").Let().Context().Instance(Pawn).ContextMember("Stopped", sizeof(FVector));
        A.Instance(FieldOf(AActor::StaticClass(), "Acceleration")).Label("Stopped").VectorConst(0.f, 0.f, 0.f);
        A.Stop();
        State->LabelTableOffset = (WORD)A.LabelTable({ { "Begin", "Begin" } });
        A.Into(State);
    }
}

namespace
{
    // ScreenEffectZone: a zone info whose script declares the full-screen
    // effects its zone shows (the screen's contrast and two-colour tint, the
    // glow's strength and god rays), as the renderer reads them by name.
    void MakeScreenZoneClass()
    {
        UPackage* const Package = UObject::CreatePackage(nullptr, ContentGamePackage);
        if (FindObject<UClass>(Package, ContentScreenZoneClass))
            return;
        UClass* const Zone = MakeScriptClass(Package, ContentScreenZoneClass, AZoneInfo::StaticClass());
        UField** Tail = &Zone->Children;
        while (*Tail)
            Tail = &(*Tail)->Next;
        const auto Add = [&](UProperty* Property) {
            *Tail = Property;
            Tail = &Property->Next;
        };
        const auto AddStruct = [&](const char* Name, UStruct* Struct) {
            UStructProperty* const Property = NewField<UStructProperty>(Zone, Name);
            Property->Struct = Struct;
            Add(Property);
        };
        Add(NewField<UBoolProperty>(Zone, "bScreenContrast"));
        Add(NewField<UFloatProperty>(Zone, "ScreenContrastIntensity"));
        Add(NewField<UFloatProperty>(Zone, "ScreenContrastOffset"));
        Add(NewField<UBoolProperty>(Zone, "bScreenColor"));
        AddStruct("ScreenColorUp", TNativeStruct<FColor>::Get());
        AddStruct("ScreenColorDown", TNativeStruct<FColor>::Get());
        Add(NewField<UFloatProperty>(Zone, "GlowIntensity"));
        Add(NewField<UBoolProperty>(Zone, "GodsRay"));
        Add(NewField<UFloatProperty>(Zone, "GodsRayIntensity"));
        AddStruct("GodsRayDirection", TNativeStruct<FVector>::Get());
        *Tail = nullptr;
        FArchive NoArchive;
        Zone->Link(NoArchive, 1);
        UObject::InitClassDefaultObject(Zone, 1);
    }
}

UBOOL MakeClientScripts()
{
    MakeClassEnum(UInteractions::StaticClass(), "EInputKey", {
#define INPUT_KEY(Name, Value) #Name,
#include "InputKeys.inl"
#undef INPUT_KEY
    });
    if (FindObject<UFunction>(UObject::StaticClass(), "DynamicLoadObject"))
        return 1;
    try
    {
        const FNatives Natives = DeclareNatives();
        MakeAddInteraction(Natives);
        UFunction* const ArmPawn = MakePlayerArms();
        MakeGameClass(Natives, ArmPawn);
        MakeChapterObjectives();
        MakeScreenZoneClass();
        MakeMultiplayerGameClass(Natives);
        MakeTeamGameClass(Natives);
        MakeKillerGameClass();
        MakeCrosshairPack();
        MakeControllerHud();
        MakePlayerTick();
        MakeRigidBodyPush();
        MakePawnSteps();
        MakeHudAiming();
        MakeFlagClass();
        MakeTriggerTouch();
        MakeMoverTrigger();
        MakeDoorSpecialHandling();
        MakePawnNoises();
        MakeRouteWalker();
        MakePlayerCamera();
        MakeControllerRumble();
        MakeGalleryShadowClass();
        MakeGalleryDancerClass();
        MakeGalleryEffectsClass();
        MakeYardScout();
        MakeYardNetLinks();
        MakeYardAbacus();
        MakePawnVolumeChange();
        MakeYardCrate();
        MakePhysicsKeeper();
        MakePhysicsDeveloper();
        MakeAnimStageClasses();
        if (!MakeGameActorScripts())
            return 0;
    }
    catch (const std::exception& Refused)
    {
        GWarn->Logf("%s", Refused.what());
        return 0;
    }
    return 1;
}

UBOOL WriteClientScriptPackages(std::vector<FContentFile>& Written)
{
    for (const FContentFile& File : Written)
        if (File.Package == ContentGamePackage)
            return 1;
    UPackage* const Package = FindObject<UPackage>(nullptr, ContentGamePackage);
    return Package ? WriteScriptPackage(Package, Written) : 0;
}
