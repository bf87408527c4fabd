/*=============================================================================
    PhysicsYard.cpp: the physics yard, a map of the room
    (ContentPhysicsYardMap) played as a game of one, and its keeper's script.

    Ahead of the player start hang a curtain (a verlet patch, blown by the
    wind, that keeps out of a sphere, a box and a plane of its own), a blind
    of stripes beside it, and a chain (a verlet rope that bends, carrying a
    lantern at its end). A crate of the kit is dropped through the curtain,
    a second one stands on the floor for the keeper to throw, and a dummy, a
    pawn of a skeletal mesh of its own whose hem is cloth, stands beyond.

    The keeper (ContentPhysicsKeeperClass), an info actor, types the kit's
    console commands once play has begun: it shows the kit's view of the
    scene, the shapes and contacts, changes a material of the kit and the
    ragdolls' mass, and throws the second crate by name; it traces the
    curtain, the chain and the dummy, dresses the dummy in its cloth, shoots
    it down into a ragdoll and asks the ragdoll's natives, then shows only
    the level's fixed geometry.
=============================================================================*/
#include "ContentGen.h"
#include "Engine.h"
#include "ContentScripts.h"
#include <functional>
#include <string>

const char* const ContentPhysicsYardMap = "PhysicsYard";
const char* const ContentPhysicsKeeperClass = "PhysicsKeeper";

namespace
{
    using namespace ContentScript;

    enum
    {
        N_Sleep = AActorNatives::Sleep,
        N_Trace = AActorNatives::Trace,
        N_NotEqualObject = UObjectNatives::NotEqual_ObjectObject,
        N_GotoState = UObjectNatives::GotoState,
        N_SetLocation = AActorNatives::SetLocation,
        N_SetRotation = AActorNatives::SetRotation,
        N_AddVectorVector = UObjectNatives::Add_VectorVector,
        N_SetBase = AActorNatives::SetBase,
        N_Not = UObjectNatives::Not_PreBool,
        N_MultiplyFloatFloat = UObjectNatives::Multiply_FloatFloat,
        N_AddFloatFloat = UObjectNatives::Add_FloatFloat,
        N_SubtractFloatFloat = UObjectNatives::Subtract_FloatFloat,
        N_LessFloatFloat = UObjectNatives::Less_FloatFloat,
        N_EqualEqualFloatFloat = UObjectNatives::EqualEqual_FloatFloat,
        N_Abs = UObjectNatives::Abs,
        N_EqualEqualVectorVector = UObjectNatives::EqualEqual_VectorVector,
        N_ConcatStringString = UObjectNatives::Concat_StringString,
        N_EqualEqualStringString = UObjectNatives::EqualEqual_StringString,
        N_AddIntInt = UObjectNatives::Add_IntInt, N_EqualEqualIntInt = UObjectNatives::EqualEqual_IntInt,
    };

    UStructProperty* VectorField(UClass* Class, const char* Name)
    {
        UStructProperty* const Field = NewField<UStructProperty>(Class, Name);
        Field->Struct = TNativeStruct<FVector>::Get();
        return Field;
    }

    UObjectProperty* ObjectField(UClass* Class, const char* Name, UClass* Of)
    {
        UObjectProperty* const Field = NewField<UObjectProperty>(Class, Name);
        Field->PropertyClass = Of;
        return Field;
    }

    /*-------------------------------------------------------------------------
        The map's actors.
    -------------------------------------------------------------------------*/

    // The room's stripes on every soft body: one without a texture draws nothing.
    const char* const SoftBodyLook = "DrawType=13|Texture=Texture'PhysicsYard.RoomStripes'|";
    // Every soft body can be traced and feels the actors near it.
    const char* const SoftBodyCollision =
        "bCollideActors=True|bBlockActors=False|bBlockPlayers=False|bProjTarget=True|bBlockZeroExtentTraces=True|"
        "bBlockNonZeroExtentTraces=False|collActor=True|Gravity=(X=0.0,Y=0.0,Z=-980.0)|muc_Iteration=4|"
        "mf_Damping=0.98|nbIter=2|hitDamping=0.8|friction=0.5|collRepulse=0.5|";

    // The curtain: 8 by 8 sections, 200 square, facing the player start
    // (turned a quarter, its width along Y), its top pinned, both sides
    // drawn; a gusty wind and air drag move it, and it keeps out of a
    // sphere, a box and the plane under it, and inside a box around it.
    const FVector CurtainAt(700.f, -180.f, 260.f);
    const char* const CurtainProperties =
        "Rotation=(Pitch=0,Yaw=16384,Roll=0)|VerletNbSectionU=8|VerletNbSectionV=8|VerletSizeU=200.0|"
        "VerletSizeV=200.0|TopFixed=True|bDoubleSided=True|TextureTileU=1.0|TextureTileV=1.0|AngleOfAttack=2048|"
        "windMin=(X=-40.0,Y=-200.0,Z=0.0)|windMax=(X=40.0,Y=300.0,Z=20.0)|windUNoise=0.5|windVNoise=0.5|"
        "windUPan=0.3|windVPan=0.2|dragForce=0.4|"
        "collSpheres=((Center=(X=0.0,Y=40.0,Z=-60.0),Radius=30.0))|"
        "collBoxes=((MinX=40.0,MaxX=80.0,MinY=-20.0,MaxY=60.0,MinZ=-100.0,MaxZ=-40.0))|"
        "collBoxesInverted=((MinX=-400.0,MaxX=400.0,MinY=-400.0,MaxY=400.0,MinZ=-300.0,MaxZ=300.0))|"
        "collPlanes=((Yaw=0,Pitch=-16384,Origin=(X=0.0,Y=0.0,Z=-250.0)))";
    // The blind: 4 stripes of 6 sections, 160 wide and 180 long, turned like a louvre.
    const FVector BlindAt(700.f, 180.f, 260.f);
    const char* const BlindProperties =
        "Rotation=(Pitch=0,Yaw=16384,Roll=0)|VerletNbSectionU=4|VerletNbSectionV=6|VerletSizeU=160.0|"
        "VerletSizeV=180.0|TopFixed=True|AngleOfAttack=4096|Continuity=0.5|TextureTileU=1.0|TextureTileV=1.0|"
        "windMin=(X=-20.0,Y=0.0,Z=0.0)|windMax=(X=60.0,Y=40.0,Z=0.0)|windUNoise=0.3|windVNoise=0.3|dragForce=2.0";
    // The chain: 10 links, 200 long, laid level along X (pitched a quarter
    // turn, its top pinned) so that it swings down, each link bending at
    // most between AngleMax at the top and AngleMin at the end; its lantern
    // (AddPhysicsYard) hangs from its last link.
    const FVector ChainAt(900.f, 0.f, 420.f);
    const char* const ChainProperties =
        "Rotation=(Pitch=16384,Yaw=0,Roll=0)|VerletNbSectionV=10|VerletSizeV=200.0|Radius=4|TextureTileV=1.0|"
        "AngleMin=0.3|AngleMax=1.2";
    const FVector LanternAt(900.f, 0.f, 320.f);
    const char* const LanternProperties =
        "DrawType=8|StaticMesh=StaticMesh'PhysicsYard.CrateBox'|bCollideWorld=False";

    // Crates of the kit, of the crate's box: one dropped through the
    // curtain onto the floor, one standing on the floor that the keeper throws.
    const char* const CrateProperties =
        "DrawType=8|StaticMesh=StaticMesh'PhysicsYard.CrateBox'|bBlockKarma=True|Physics=13|KEnabled=True|"
        "bCollideActors=True|bBlockActors=True|bBlockPlayers=True|bBlockZeroExtentTraces=True|"
        "bBlockNonZeroExtentTraces=True";
    const FVector DroppedAt(700.f, -180.f, 520.f);
    const FVector ThrownAt(1100.f, 300.f, 40.f);

    // The glider: a box of the crate's mesh that the keeper flies along a spline.
    const FVector GliderFrom(600.f, -400.f, 120.f);
    const FVector GliderTo(600.f, 400.f, 120.f);
    const char* const GliderProperties =
        "DrawType=8|StaticMesh=StaticMesh'PhysicsYard.CrateBox'|bCollideWorld=False|bCollideActors=False";

    // A pane the keeper traces, of no mesh: a box (MakeBoxVolume) collides for it.
    const FVector PaneAt(800.f, -560.f, 100.f);
    const FVector PaneHalf(8.f, 40.f, 40.f);
    const char* const PaneProperties =
        "bHidden=True|bCollideActors=True|bBlockZeroExtentTraces=True|bProjTarget=True";
    // A wall beside the thrown crate, a blocking volume of a box brush
    // (MakeBoxModel) that the kit takes as fixed geometry and traces stop at.
    const FVector WallAt(1100.f, 440.f, 60.f);
    const FVector WallHalf(40.f, 20.f, 60.f);
    const char* const WallProperties =
        "bCollideActors=True|bBlockActors=True|bBlockPlayers=True|bBlockZeroExtentTraces=True|"
        "bBlockNonZeroExtentTraces=True|bBlockKarma=True";

    // The dummy: a pawn of the mesh PhysicsDummyMesh standing still beyond
    // the chain, its health that of one shot.
    const FVector DummyAt(1200.f, 0.f, 40.f);
    const char* const DummyProperties =
        "DrawType=2|Mesh=SkeletalMesh'PhysicsYard.PhysicsDummyMesh'|Physics=2|Health=100|bIsAPawn=True|"
        "bCollideActors=True|bBlockActors=True|bBlockPlayers=True|bCollideWorld=True|bIgnoreOutOfWorld=True|"
        "bBlockZeroExtentTraces=True|bBlockNonZeroExtentTraces=True|CollisionRadius=24.0|CollisionHeight=40.0";

    // The keeper's traces, from beside the player start: level through the
    // curtain and through the chain, and into the dummy's chest.
    const FVector TraceFrom(400.f, 0.f, 0.f);

    AActor* Place(ULevel* Level, const char* Class, const char* Name, const FVector& At, const char* Properties)
    {
        UClass* const Of = FindObject<UClass>(OUTER_Any, Class);
        AActor* const Actor = Of && Of->IsChildOf(AActor::StaticClass())
                                  ? ConstructObject<AActor>(Of, Level->GetOuter(), FName(Name, FNAME_Add),
                                                            ObjectFlags_Transactional)
                                  : nullptr;
        if (!Actor)
        {
            GWarn->Logf("Map %s: no actor of class %s", ContentPhysicsYardMap, Class);
            return nullptr;
        }
        ALevelInfo* const Info = (ALevelInfo*)Level->Actors(0);
        Actor->XLevel = Level;
        Actor->Level = Info;
        Actor->Region.Zone = Info;
        Actor->Tag = Of->GetFName();
        Actor->Location = At;
        Level->Actors.AddItem(Actor);
        if (!SetContentProperties(Actor, Properties))
            return nullptr;
        // What the level designer placed stays when a client loads the map.
        Actor->bNoDelete = !Actor->IsA(APawn::StaticClass());
        return Actor;
    }

    // The half size of the box the dummy's body collides as.
    const FVector DummyBoxHalf(30.f, 30.f, 48.f);

    // A solid box of half size Half about its origin as a small BSP model:
    // a chain of its six faces, each node's front the outside and its back
    // the next face, behind the last the solid.
    UModel* MakeBoxModel(UPackage* Package, const FVector& Half)
    {
        UModel* const Model = ConstructObject<UModel>(UModel::StaticClass(), Package, NAME_None, ObjectFlags_Transactional);
        if (!Model)
            return nullptr;
        const auto Corner = [&](INT i) {
            return FVector(i & 1 ? Half.X : -Half.X, i & 2 ? Half.Y : -Half.Y, i & 4 ? Half.Z : -Half.Z);
        };
        // Each face's outward normal, its distance and its corners wound to face out.
        const struct { FVector N; FLOAT W; INT C[4]; } Faces[] = {
            { FVector(1.f, 0.f, 0.f), Half.X, { 1, 3, 7, 5 } }, { FVector(-1.f, 0.f, 0.f), Half.X, { 0, 4, 6, 2 } },
            { FVector(0.f, 1.f, 0.f), Half.Y, { 2, 6, 7, 3 } }, { FVector(0.f, -1.f, 0.f), Half.Y, { 0, 1, 5, 4 } },
            { FVector(0.f, 0.f, 1.f), Half.Z, { 4, 5, 7, 6 } }, { FVector(0.f, 0.f, -1.f), Half.Z, { 0, 2, 3, 1 } },
        };
        for (INT f = 0; f < (INT)ARRAY_COUNT(Faces); f++)
        {
            FBspSurf Surf;
            Surf.pBase = Model->Points.AddItem(Corner(Faces[f].C[0]));
            Surf.vNormal = Model->Vectors.AddItem(Faces[f].N);
            Surf.vTextureU = Model->Vectors.AddItem(FVector(0.f, 0.f, 0.f));
            Surf.vTextureV = Model->Vectors.AddItem(FVector(0.f, 0.f, 0.f));
            Surf.Plane = FPlane(Faces[f].N, Faces[f].W);
            FBspNode Node;
            Node.Plane = Surf.Plane;
            Node.iSurf = Model->Surfs.AddItem(Surf);
            Node.iVertPool = Model->Verts.Num();
            FVector Points[4];
            for (INT k = 0; k < 4; k++)
            {
                Points[k] = Corner(Faces[f].C[k]);
                Model->Verts.AddItem(FVert{ Model->Points.AddItem(Points[k]), 0 });
            }
            Node.NumVertices = 4;
            Node.ExclusiveSphereBound = FSphere(Points, 4);
            Node.iFront = INDEX_NONE;
            Node.iBack = f + 1 < (INT)ARRAY_COUNT(Faces) ? f + 1 : INDEX_NONE;
            Model->Nodes.AddItem(Node);
        }
        Model->BoundingBox = FBox(-Half, Half);
        Model->BoundingSphere = FSphere(FVector(0.f, 0.f, 0.f), Half.Size());
        return Model;
    }

    // The dummy's mesh: the character's shape, taller and with a hem of
    // four corners around its pelvis that is cloth (the second texture
    // coordinates' low byte): two locked to their bone, two hanging free.
    USkeletalMesh* MakeDummyMesh(UPackage* Package)
    {
        FSkeletalMeshShape Shape = CharacterShape();
        // A plume on its head, on a procedural bone that swings as a
        // pendulum up to 30 and 20 degrees, with periods of 0.5 and 0.8 s.
        const INT Plume = (INT)Shape.Bones.size();
        Shape.Bones.push_back({ "p_30_20_05_08", FVector(0.f, 0.f, 16.f), Plume - 1 });
        const WORD Tip = (WORD)Shape.Corners.size();
        Shape.Corners.push_back({ FVector(0.f, 0.f, 96.f), Plume });
        Shape.Triangles.push_back({ (WORD)(Tip - 1), Tip, (WORD)(Tip - 2) });
        const WORD Hem = (WORD)Shape.Corners.size();
        Shape.Corners.push_back({ FVector(-20.f, -20.f, 16.f), 1 });
        Shape.Corners.push_back({ FVector(20.f, -20.f, 16.f), 1 });
        Shape.Corners.push_back({ FVector(20.f, 20.f, 16.f), 1 });
        Shape.Corners.push_back({ FVector(-20.f, 20.f, 16.f), 1 });
        Shape.Triangles.push_back({ Hem, (WORD)(Hem + 1), (WORD)(Hem + 2) });
        Shape.Triangles.push_back({ Hem, (WORD)(Hem + 2), (WORD)(Hem + 3) });
        USkeletalMesh* const Mesh = BuildSkeletalMesh(Package, "PhysicsDummyMesh", Shape, "PhysicsDummySkin",
                                                      FColor(60, 160, 90));
        if (!Mesh)
            return nullptr;
        FStaticLODModel& Model = Mesh->LODModels(0);
        const BYTE Cloth[] = { 0, 0, 0, 0, 0, 150, 150, 220, 240 };
        for (INT v = 0; v < Model.SmoothVerts.Num(); v++)
            Model.UVW2s.AddItem(v < (INT)ARRAY_COUNT(Cloth) ? Cloth[v] : 0);
        // Its body collides as a box about the pelvis, which shots (traces
        // without an extent) hit and swept boxes pass; a sphere about the
        // head widens its bounds.
        UModel* const Body = MakeBoxModel(Package, DummyBoxHalf);
        if (!Body)
            return nullptr;
        FSkelBoneBox Box = {};
        Box.BoneName = FName("Pelvis", FNAME_Add);
        Box.Radii = DummyBoxHalf;
        Box.bBlockZeroExtentTraces = 1;
        Box.bBlockNonZeroExtentTraces = 0;
        Mesh->BoneCollisionBoxes.AddItem(Box);
        Mesh->BoneCollisionBoxModels.AddItem(Body);
        FSkelBoneSphere Head = {};
        Head.BoneName = FName("Head", FNAME_Add);
        Head.Radius = 16.f;
        Head.bBlockZeroExtentTraces = 1;
        Mesh->BoneCollisionSpheres.AddItem(Head);
        return Mesh;
    }
}

/*-----------------------------------------------------------------------------
    The keeper.
-----------------------------------------------------------------------------*/

void MakePhysicsKeeper()
{
    UPackage* const Package = UObject::CreatePackage(nullptr, ContentGamePackage);
    if (FindObject<UClass>(Package, ContentPhysicsKeeperClass))
        return;
    UClass* const Keeper = MakeScriptClass(Package, ContentPhysicsKeeperClass, AInfo::StaticClass());
    UObjectProperty* const Other = ObjectField(Keeper, "Other", AActor::StaticClass());
    UObjectProperty* const Thrown = ObjectField(Keeper, "Thrown", AActor::StaticClass());
    UObjectProperty* const Dummy = ObjectField(Keeper, "Dummy", AActor::StaticClass());
    UObjectProperty* const HitMaterial = ObjectField(Keeper, "HitMaterial", UMaterial::StaticClass());
    UStructProperty* const HitLocation = VectorField(Keeper, "HitLocation");
    UStructProperty* const HitNormal = VectorField(Keeper, "HitNormal");
    UFloatProperty* const Amount = NewField<UFloatProperty>(Keeper, "Amount");
    UStructProperty* const Reading = VectorField(Keeper, "Reading");
    UObjectProperty* const Glider = ObjectField(Keeper, "Glider", AActor::StaticClass());
    UObjectProperty* const Path = ObjectField(Keeper, "Path", USpline::StaticClass());
    UStructProperty* const Velocity = VectorField(Keeper, "Velocity");
    UStructProperty* const Acceleration = VectorField(Keeper, "Acceleration");
    UStructProperty* const Turn = NewField<UStructProperty>(Keeper, "Turn");
    Turn->Struct = TNativeStruct<FRotator>::Get();
    UStructProperty* const TurnRate = NewField<UStructProperty>(Keeper, "TurnRate");
    TurnRate->Struct = TNativeStruct<FRotator>::Get();
    UStructProperty* const TurnChange = NewField<UStructProperty>(Keeper, "TurnChange");
    TurnChange->Struct = TNativeStruct<FRotator>::Get();
    UObjectProperty* const Curtain = ObjectField(Keeper, "Curtain", AActor::StaticClass());
    UObjectProperty* const Spawned = ObjectField(Keeper, "Spawned", AActor::StaticClass());
    UObjectProperty* const Blind = ObjectField(Keeper, "Blind", AActor::StaticClass());
    UStructProperty* const Quaternion = NewField<UStructProperty>(Keeper, "Quaternion");
    Quaternion->Struct = TNativeStruct<FPlane>::Get();
    UBoolProperty* const Yes = NewField<UBoolProperty>(Keeper, "Yes");
    UStrProperty* const Said = NewField<UStrProperty>(Keeper, "Said");
    UIntProperty* const Steps = NewField<UIntProperty>(Keeper, "Steps");
    AddFields(Keeper, { Other, Thrown, Dummy, HitMaterial, HitLocation, HitNormal, Amount, Reading, Glider, Path,
                        Velocity, Acceleration, Turn, TurnRate, TurnChange, Curtain, Spawned, Blind,
                        Quaternion, Yes, Said, Steps });
    const std::vector<UStrProperty*> Verdicts = AddVerdicts(Keeper, {
        "CrateUnblocked", "CrateBlocksAgain", "KitVectorsCopied", "CrateTurnUnit", "DummySkelMassNone",
        "DummyNoRagdollSpare", "SplinePathMade", "SplineTurnMade", "KitCommandsToLog", "SplineStepsOn",
        "RagdollUntraced" });
    UProperty* const BlockKarma = RequiredField(AActor::StaticClass(), "bBlockKarma");
    UStruct* const PlaneStruct = TNativeStruct<FPlane>::Get();
    UProperty* const QuatParts[] = { RequiredField(PlaneStruct, "X"), RequiredField(PlaneStruct, "Y"),
                                     RequiredField(PlaneStruct, "Z"), RequiredField(PlaneStruct, "W") };

    UState* const State = NewField<UState>(Keeper, "Keeping");
    State->IgnoreMask = ~(QWORD)0;
    State->Next = Keeper->Children;
    Keeper->Children = State;
    // A state with no code of its own, that only ignores probes: its script
    // is the end marker alone and it has no label table, which the load's
    // code check must take as it takes a state with labels.
    UState* const Kept = NewField<UState>(Keeper, "Kept");
    Kept->IgnoreMask = ~(QWORD)0;
    Kept->Next = Keeper->Children;
    Keeper->Children = Kept;
    Kept->LabelTableOffset = MAXWORD;
    {
        FScriptAssembler A;
        A.Op(EX_EndOfScript);
        A.Into(Kept);
    }
    {
        FFunctionBuilder F(Keeper, "SetInitialState", 0);
        UFunction* const Function = F.Finish();
        FScriptAssembler A;
        A.Native(N_GotoState).NameConst(State->GetFName()).Nothing().EndParms();
        A.Return().Nothing();
        A.Into(Function);
    }

    UClass* const Actor = AActor::StaticClass();
    UFunction* const Console = DeclareNative(Actor, "ConsoleCommand", "su", 's');
    FScriptAssembler A;
    std::string Skip;
    INT Skips = 0;
    // Each line typed goes to the log; what the console answers is gathered in Said.
    const auto Type = [&](const char* Line) {
        A.Let().Instance(Said).Native(N_ConcatStringString).Instance(Said);
        A.Final(Console).StringConst(Line).True().EndParms().EndParms();
    };
    // Code: Field.Call(...), skipped when Field is none; Parms writes the arguments.
    const auto On = [&](UProperty* Field, UFunction* Call, BYTE ResultSize, const std::function<void()>& Parms) {
        Skip = "s" + std::to_string(Skips++);
        A.Context().Instance(Field).ContextMember(Skip.c_str(), ResultSize);
        if (Call)
            A.Final(Call);
        Parms();
        A.EndParms().Label(Skip.c_str());
    };
    const auto TraceTo = [&](const FVector& End) {
        A.Let().Instance(Other).Native(N_Trace).Instance(HitLocation).Instance(HitNormal);
        A.VectorConst(End.X, End.Y, End.Z).VectorConst(TraceFrom.X, End.Y, End.Z).True().VectorConst(0.f, 0.f, 0.f);
        A.Instance(HitMaterial).EndParms();
    };

    A.Label("Begin").Native(N_Sleep).FloatConst(0.3f).EndParms();
    // The kit's view of the scene: everything, then its shapes, contacts,
    // joint limits and the collision drawing too.
    for (const char* Line : { "KDRAW ALL", "KDRAW SHAPE", "KDRAW CONTACT", "KDRAW JLIM", "KDRAW COLLISION" })
        Type(Line);
    // The soft bodies' own collision shapes as lines in the view.
    Type("SHOW RADII");
    Type("KMAT TYPE=1 STAT=0.7 DYN=0.3 BOUNCE=0.6 SHOW");
    Type("RAG Mass=120");
    Type("KTEST Name=PhysicsCrateThrown Mass=4 DampLin=0.1 DampAng=0.2 SleepLin=1 SPEEDZ=300 SPEEDRX=2");
    Type("KTEST Name=NoSuchCrate Mass=9");
    // A tenth later, high in the air, the crate is pushed along X by 600.
    A.Native(N_Sleep).FloatConst(0.1f).EndParms();
    Type("KTEST Name=PhysicsCrateThrown SPEEDX=600");
    A.Native(N_Sleep).FloatConst(0.3f).EndParms();
    // Through the curtain, through the chain's links, into the dummy.
    // (just under the curtain's pinned top, where the wind hardly moves it)
    TraceTo(FVector(1000.f, CurtainAt.Y, CurtainAt.Z + 90.f));
    TraceTo(FVector(1000.f, BlindAt.Y, BlindAt.Z + 80.f));
    TraceTo(FVector(1000.f, ChainAt.Y, 330.f));
    TraceTo(FVector(1000.f, PaneAt.Y, PaneAt.Z));
    TraceTo(FVector(1300.f, WallAt.Y, WallAt.Z));
    On(Thrown, DeclareNative(Actor, "KDisableCollisionWith", "o"), 0, [&] { A.Instance(Other); });
    On(Thrown, DeclareNative(Actor, "KEnableCollisionWith", "o"), 0, [&] { A.Instance(Other); });
    // Code: Thrown.bBlockKarma.
    const FCondition ThrownBlocks = [&](FScriptAssembler& S) {
        Skip = "s" + std::to_string(Skips++);
        S.Context().Instance(Thrown).ContextMember(Skip.c_str(), sizeof(DWORD)).BoolVar(EX_InstanceVariable, BlockKarma);
        S.Label(Skip.c_str());
    };
    On(Thrown, DeclareNative(Actor, "KSetBlockKActors", "u"), 0, [&] { A.False(); });
    GiveVerdict(A, Verdicts[0], { [&](FScriptAssembler& S) { S.Native(N_Not); ThrownBlocks(S); S.EndParms(); } },
                "the thrown crate blocks the kit's actors no more", "the thrown crate still blocks the kit's actors");
    On(Thrown, DeclareNative(Actor, "KSetBlockKActors", "u"), 0, [&] { A.True(); });
    GiveVerdict(A, Verdicts[1], { ThrownBlocks }, "the thrown crate blocks the kit's actors again",
                "the thrown crate does not block the kit's actors again");
    On(Thrown, DeclareNative(Actor, "KAddImpulse", "vvn"), 0, [&] {
        A.VectorConst(0.f, 0.f, 2.f).VectorConst(ThrownAt.X, ThrownAt.Y, ThrownAt.Z + 8.f).NameConst(NAME_None);
    });
    A.Let().Instance(Reading);
    On(Thrown, DeclareNative(Actor, "KRBVecToVector", "v", 'v'), sizeof(FVector), [&] { A.VectorConst(1.f, 2.f, 3.f); });
    A.Let().Instance(Reading);
    On(Thrown, DeclareNative(Actor, "KRBVecFromVector", "v", 'v'), sizeof(FVector), [&] { A.Instance(Reading); });
    GiveVerdict(A, Verdicts[2], { [&](FScriptAssembler& S) {
        S.Native(N_EqualEqualVectorVector).Instance(Reading).VectorConst(1.f, 2.f, 3.f).EndParms(); } },
                "the kit's vectors copy there and back unchanged", "the kit's vectors change on the way",
                [&](FScriptAssembler& S) { S.Cast(CAST_VectorToStringCode).Instance(Reading); });
    // The thrown crate's turn, read back: a unit quaternion.
    A.Let().Instance(Quaternion);
    On(Thrown, DeclareNative(Actor, "KGetRBQuaternion", "", 'q'), sizeof(FPlane), [] {});
    GiveVerdict(A, Verdicts[3], { [&](FScriptAssembler& S) {
        S.Native(N_LessFloatFloat).Native(N_Abs).Native(N_SubtractFloatFloat);
        for (INT i = 0; i < 3; i++)
            S.Native(N_AddFloatFloat);
        for (INT i = 0; i < 4; i++)
        {
            S.Native(N_MultiplyFloatFloat).StructMember(QuatParts[i]).Instance(Quaternion);
            S.StructMember(QuatParts[i]).Instance(Quaternion).EndParms();
            if (i)
                S.EndParms();
        }
        S.FloatConst(1.f).EndParms().EndParms().FloatConst(0.01f).EndParms(); } },
        "the thrown crate's turn is a unit quaternion", "the thrown crate's turn is no unit quaternion");
    On(Dummy, DeclareNative(Actor, "KInitClothes", ""), 0, [] {});
    // A push on the curtain's middle, and a rope spawned where the keeper stands.
    On(Curtain, DeclareNative(AVerlet::StaticClass(), "AddImpulse", "iv"), 0, [&] {
        A.IntConst(40).VectorConst(600.f, 0.f, 0.f);
    });
    A.Let().Instance(Spawned);
    SpawnAtSelf(A, AVerletRope::StaticClass());
    A.Native(N_Sleep).FloatConst(0.4f).EndParms();
    TraceTo(FVector(1400.f, DummyAt.Y, DummyAt.Z + 20.f));
    A.JumpIfNot("Missed").Native(N_NotEqualObject).DynamicCast(APawn::StaticClass()).Instance(Other).NoObject();
    A.EndParms();
    A.Context().DynamicCast(APawn::StaticClass()).Instance(Other).ContextMember("Shot", 0).Virtual("TakeDamage");
    A.IntConst(500).NoObject().Instance(HitLocation).VectorConst(0.f, 0.f, 0.f).NoObject().EndParms();
    A.Label("Shot").Label("Missed");
    A.Native(N_Sleep).FloatConst(0.2f).EndParms();
    // Fallen, the dummy collides through its ragdoll's bodies alone: the
    // same trace passes where it stood.
    TraceTo(FVector(1400.f, DummyAt.Y, DummyAt.Z + 20.f));
    GiveVerdict(A, Verdicts[10], { [&](FScriptAssembler& S) {
        S.Native(N_NotEqualObject).Instance(Other).Instance(Dummy).EndParms(); } },
                "the trace passes the fallen dummy", "the trace met the fallen dummy");
    // The fallen dummy's ragdoll: its mass, velocity, joints and lifters.
    // A ragdoll's mass is not kept, and no spare ragdoll is ever free.
    A.Let().Instance(Amount).FloatConst(-1.f);
    A.Let().Instance(Amount);
    On(Dummy, DeclareNative(Actor, "KGetSkelMass", "", 'f'), sizeof(FLOAT), [] {});
    GiveVerdict(A, Verdicts[4], { [&](FScriptAssembler& S) {
        S.Native(N_EqualEqualFloatFloat).Instance(Amount).FloatConst(0.f).EndParms(); } },
                "the ragdoll's mass is not kept", "the ragdoll's mass is kept",
                [&](FScriptAssembler& S) { S.Cast(CAST_FloatToStringCode).Instance(Amount); });
    A.LetBool().BoolVar(EX_InstanceVariable, Yes).True();
    A.LetBool().BoolVar(EX_InstanceVariable, Yes);
    On(Dummy, DeclareNative(Actor, "KIsRagdollAvailable", "", 'u'), sizeof(DWORD), [] {});
    GiveVerdict(A, Verdicts[5], { [&](FScriptAssembler& S) {
        S.Native(N_Not).BoolVar(EX_InstanceVariable, Yes).EndParms(); } },
                "no spare ragdoll is free", "a spare ragdoll is free");
    On(Dummy, DeclareNative(Actor, "KMakeRagdollAvailable", ""), 0, [] {});
    On(Dummy, DeclareNative(Actor, "KSetSkelVel", "vvu"), 0, [&] {
        A.VectorConst(0.f, 0.f, 200.f).VectorConst(0.f, 0.f, 1.f).True();
    });
    On(Dummy, DeclareNative(Actor, "KScaleJointLimits", "ff"), 0, [&] { A.FloatConst(0.5f).FloatConst(1.f); });
    On(Dummy, DeclareNative(Actor, "KRemoveLifterFromBone", "n"), 0, [&] { A.NameConst("Head"); });
    On(Dummy, DeclareNative(Actor, "KAddImpulse", "vvn"), 0, [&] {
        A.VectorConst(0.f, 0.f, 20.f).VectorConst(0.f, 0.f, 0.f).NameConst("Pelvis");
    });
    On(Dummy, DeclareNative(Actor, "KRemoveAllBoneLifters", ""), 0, [] {});
    // The glider flies a spline from beside the curtain over the chain to
    // the far side, turning half round on the way, in twenty steps of
    // 0.05 s; its place and its turn share the spline's clock, so it
    // arrives in ten.
    UClass* const SplineClass = USpline::StaticClass();
    A.Let().Instance(Path).Op(EX_New).Self().StringConst("").IntZero().ObjectConst(SplineClass);
    A.LetBool().BoolVar(EX_InstanceVariable, Yes);
    On(Path, DeclareNative(SplineClass, "InitSplinePath", "fvvfvv", 'u'), sizeof(DWORD), [&] {
        A.FloatConst(0.f).VectorConst(GliderFrom.X, GliderFrom.Y, GliderFrom.Z).VectorConst(0.f, 400.f, 400.f);
        A.FloatConst(1.f).VectorConst(GliderTo.X, GliderTo.Y, GliderTo.Z).VectorConst(0.f, 400.f, -400.f);
    });
    GiveVerdict(A, Verdicts[6], { [&](FScriptAssembler& S) { S.BoolVar(EX_InstanceVariable, Yes); } },
                "the glider's path is made", "the glider's path is not made");
    A.LetBool().BoolVar(EX_InstanceVariable, Yes);
    On(Path, DeclareNative(SplineClass, "InitSplineRot", "frrfrr", 'u'), sizeof(DWORD), [&] {
        A.FloatConst(0.f).RotationConst(0, 0, 0).RotationConst(0, 32768, 0);
        A.FloatConst(1.f).RotationConst(0, 32768, 0).RotationConst(0, 32768, 0);
    });
    GiveVerdict(A, Verdicts[7], { [&](FScriptAssembler& S) { S.BoolVar(EX_InstanceVariable, Yes); } },
                "the glider's turn is made", "the glider's turn is not made");
    On(Blind, nullptr, 0, [&] { A.Native(N_SetBase).Instance(Glider).Nothing(); });
    UFunction* const NextPos = DeclareNative(SplineClass, "NextSplinePos", "f&v&v&v&fuu", 'u');
    UFunction* const NextRot = DeclareNative(SplineClass, "NextSplineRot", "f&r&r&r&fuu", 'u');
    // Code: Steps = Steps + 1 when the step Call writes answers true.
    const auto CountStep = [&](const std::function<void()>& Call) {
        const std::string Missed = "Missed" + std::to_string(Skips);
        A.JumpIfNot(Missed.c_str());
        Call();
        A.Let().Instance(Steps).Native(N_AddIntInt).Instance(Steps).IntOne().EndParms();
        A.Label(Missed.c_str());
    };
    A.Let().Instance(Steps).IntZero();
    for (INT Step = 0; Step < 20; Step++)
    {
        CountStep([&] {
            On(Path, NextPos, sizeof(DWORD), [&] {
                A.FloatConst(0.05f).Instance(Reading).Instance(Velocity).Instance(Acceleration).Instance(Amount);
                A.True().True();
            });
        });
        CountStep([&] {
            On(Path, NextRot, sizeof(DWORD), [&] {
                A.FloatConst(0.05f).Instance(Turn).Instance(TurnRate).Instance(TurnChange).Instance(Amount);
                A.False().True();
            });
        });
        On(Glider, nullptr, sizeof(DWORD), [&] { A.Native(N_SetLocation).Instance(Reading); });
        On(Glider, nullptr, sizeof(DWORD), [&] { A.Native(N_SetRotation).Instance(Turn); });
        // The blind rides above it, its stripes dragged by the air.
        On(Blind, nullptr, sizeof(DWORD), [&] {
            A.Native(N_SetLocation).Native(N_AddVectorVector).Instance(Reading);
            A.VectorConst(BlindAt.X - GliderFrom.X, 0.f, BlindAt.Z - GliderFrom.Z).EndParms();
        });
        A.Native(N_Sleep).FloatConst(0.05f).EndParms();
    }
    // Its place and its turn advance one clock: the first ten steps run the
    // spline's second to its end, the twenty calls after that fall off it.
    GiveVerdict(A, Verdicts[9], { [&](FScriptAssembler& S) {
        S.Native(N_EqualEqualIntInt).Instance(Steps).IntConst(20).EndParms(); } },
                "the glider's spline ran out on its shared clock after ten steps",
                "the glider's spline did not run out on its shared clock after ten steps (twenty calls on it)",
                [&](FScriptAssembler& S) { S.Cast(CAST_IntToStringCode).Instance(Steps); });
    On(Dummy, DeclareNative(Actor, "KFreezeRagdoll", ""), 0, [] {});
    // In the end only the level's fixed geometry is shown.
    Type("KDRAW STAT");
    GiveVerdict(A, Verdicts[8], { [&](FScriptAssembler& S) {
        S.Native(N_EqualEqualStringString).Instance(Said).StringConst("").EndParms(); } },
                "the kit's console lines went to the log, not to it",
                "the kit's console answered lines it wrote to the log",
                [&](FScriptAssembler& S) { S.Instance(Said); });
    A.Stop();
    State->LabelTableOffset = (WORD)A.LabelTable({ { "Begin", "Begin" } });
    A.Into(State);
}

/*-----------------------------------------------------------------------------
    The map.
-----------------------------------------------------------------------------*/

UBOOL AddPhysicsYard(UPackage* Package, ULevel* Level)
{
    UMaterial* const Shader = FindObject<UMaterial>(Package, "RoomShader");
    if (!Shader || !MakeCrateMesh(Package, Shader) || !MakeDummyMesh(Package))
        return 0;
    const auto Look = [](const char* Properties) { return std::string(SoftBodyLook) + SoftBodyCollision + Properties; };
    AActor* const Curtain = Place(Level, "VerletPatch", "PhysicsCurtain", CurtainAt, Look(CurtainProperties).c_str());
    AActor* const Blind = Place(Level, "VerletStripes", "PhysicsBlind", BlindAt, Look(BlindProperties).c_str());
    AVerletRope* const Chain =
        Cast<AVerletRope>(Place(Level, "VerletRope", "PhysicsChain", ChainAt, Look(ChainProperties).c_str()));
    AActor* const Lantern = Place(Level, "Decoration", "PhysicsLantern", LanternAt, LanternProperties);
    AActor* const Dropped = Place(Level, "KActor", "PhysicsCrateDropped", DroppedAt, CrateProperties);
    AActor* const Thrown = Place(Level, "KActor", "PhysicsCrateThrown", ThrownAt, CrateProperties);
    AActor* const Dummy = Place(Level, "Pawn", "PhysicsDummy", DummyAt, DummyProperties);
    AActor* const Glider = Place(Level, "Decoration", "PhysicsGlider", GliderFrom, GliderProperties);
    AActor* const Pane = Place(Level, "Note", "PhysicsPane", PaneAt, PaneProperties);
    ABrush* const Wall = Cast<ABrush>(Place(Level, "BlockingVolume", "PhysicsWall", WallAt, WallProperties));
    AActor* const Keeper = Place(Level, ContentPhysicsKeeperClass, "PhysicsKeeperOne", TraceFrom, "");
    if (!Pane || !Wall || !(Pane->AntiPortal = MakeBoxVolume(Package, PaneHalf)) || !(Wall->Brush = MakeBoxModel(Package, WallHalf)))
        return 0;
    if (!Glider || !Curtain || !Blind || !Chain || !Lantern || !Dropped || !Thrown || !Dummy || !Keeper)
        return 0;
    Chain->AttachedActor.AddItem(Lantern);
    UClass* const Class = Keeper->GetClass();
    for (const auto& [Field, Value] : { std::pair<const char*, AActor*>{ "Thrown", Thrown }, { "Dummy", Dummy }, { "Glider", Glider },
                                     { "Curtain", Curtain }, { "Blind", Blind } })
    {
        UObjectProperty* const Property = FindField<UObjectProperty>(Class, Field);
        if (!Property)
            return 0;
        *(AActor**)((BYTE*)Keeper + Property->Offset) = Value;
    }
    return 1;
}
