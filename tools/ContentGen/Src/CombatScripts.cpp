/*=============================================================================
    CombatScripts.cpp: the player's fight, as the game's script: the
    first-person arm and the gun the player's pawn is given when it comes
    into the level, the HUD's per-frame first-person view (the camera the
    arm aims from, the target the crosshair locks onto, the shooting
    direction, the gun's ammunition on the HUD, the arm's aiming), the gun's
    fire mode (a shot traced along the locked line of fire that costs a
    round, sounds, and hurts the pawn it hits), the sword's slice when the
    remote's motion is read as one, and a pawn that dies when hurt often
    enough, going limp as a ragdoll.

    The arm, the gun and the start map's sparring dummy are small skeletal
    meshes of their own package "FPSWeapons", with the two sounds the fight
    plays and the beacon a player sees above a team mate. The program's log
    follows the fight from outside: the rounds, the health, the ragdolls.
=============================================================================*/
#include "ContentGen.h"
#include "ContentScripts.h"
#include "Engine.h"
#include "GameContent.h"

#include <functional>
#include <stdexcept>
#include <string>

const char* const ContentWeaponPackage = "FPSWeapons";

namespace
{
    using namespace ContentScript;

    enum
    {
        N_Trace            = AActorNatives::Trace,
        N_PlaySound        = AActorNatives::PlaySound,
        N_SetLocation      = AActorNatives::SetLocation,
        N_SetRotation      = AActorNatives::SetRotation,
        N_SetBase          = AActorNatives::SetBase,
        N_SetPhysics       = AActorNatives::SetPhysics,
        N_Spawn            = AActorNatives::Spawn,
        N_AddVector        = UObjectNatives::Add_VectorVector,
        N_MultiplyVector   = UObjectNatives::Multiply_VectorFloat,
        N_SubtractInt      = UObjectNatives::Subtract_IntInt,
        N_LessEqualInt     = UObjectNatives::LessEqual_IntInt,
        N_GreaterInt       = UObjectNatives::Greater_IntInt,
        N_LessInt          = UObjectNatives::Less_IntInt,
        N_AddFloat         = UObjectNatives::Add_FloatFloat,
        N_EqualEqualObject = UObjectNatives::EqualEqual_ObjectObject,
        N_NotEqualObject   = UObjectNatives::NotEqual_ObjectObject,
    };
    enum
    {
        CAST_RotatorToVector = 57,
        CAST_ByteToInt       = 58,
    };

    // The fight's tuning: a pawn's health goes in four shots, or two shots and a slice.
    const INT   ShotDamage = 25;
    const INT   SliceDamage = 50;
    const FLOAT SwordReach = 320.f;
    const INT   GunRounds = 12;
    // The length of each bone of the left arm's chain.
    const FLOAT LeftArmBone = 22.f;
    // The slice directions of the remote, as its input raises them.
    const INT   FirstRemoteSlice = 2;
    const INT   LastRemoteSlice = 11;

    UProperty* Field(UStruct* Owner, const char* Name) { return RequiredField(Owner, Name); }

    using FCode = FContextCode;

    /*-------------------------------------------------------------------------
        The meshes and the sounds.
    -------------------------------------------------------------------------*/

    // The eight corners of the box [Lo, Hi], the four at Lo.X following
    // BackBone and the four at Hi.X FrontBone, and its twelve triangles.
    void AddBox(FSkeletalMeshShape& Shape, const FVector& Lo, const FVector& Hi, INT BackBone, INT FrontBone)
    {
        const WORD First = (WORD)Shape.Corners.size();
        for (INT i = 0; i < 8; i++)
        {
            const FVector At((i & 1) ? Hi.X : Lo.X, (i & 2) ? Hi.Y : Lo.Y, (i & 4) ? Hi.Z : Lo.Z);
            Shape.Corners.push_back({ At, (i & 1) ? FrontBone : BackBone });
        }
        static const WORD Faces[12][3] = {
            { 0, 2, 1 }, { 1, 2, 3 }, { 4, 5, 6 }, { 5, 7, 6 }, { 0, 1, 4 }, { 1, 5, 4 },
            { 2, 6, 3 }, { 3, 6, 7 }, { 0, 4, 2 }, { 2, 4, 6 }, { 1, 3, 5 }, { 3, 7, 5 },
        };
        for (const auto& Face : Faces)
            Shape.Triangles.push_back({ (WORD)(First + Face[0]), (WORD)(First + Face[1]), (WORD)(First + Face[2]) });
    }

    // Both meshes are drawn at the player's eyes, turned with the view:
    // X ahead, Y to the right, Z up. The arm reaches from below the right
    // shoulder to the hand ahead; the left arm, its upper arm and forearm
    // LeftArmBone long each, reaches forward from below the left
    // shoulder, and its chain pulls its hand onto the gun's left grip.
    USkeletalMesh* MakeArmMesh(UPackage* Package)
    {
        const FLOAT L = LeftArmBone;
        FSkeletalMeshShape Shape;
        Shape.Bones = {
            { "Root", FVector(0.f, 0.f, 0.f), 0 },
            { "UpperArm", FVector(12.f, 11.f, -13.f), 0 },
            { "ForeArm", FVector(14.f, 0.f, 0.f), 1 },
            { "Hand", FVector(14.f, 0.f, 0.f), 2 },
            { "RGunHelp", FVector(4.f, 0.f, 0.f), 3 },
            { "LUpperArm", FVector(12.f, -11.f, -13.f), 0 },
            { "LForeArm", FVector(L, 0.f, 0.f), 5 },
            { "LHand", FVector(L, 0.f, 0.f), 6 },
        };
        AddBox(Shape, FVector(12.f, 8.f, -16.f), FVector(40.f, 13.f, -11.f), 1, 3);
        AddBox(Shape, FVector(12.f, -13.f, -15.f), FVector(12.f + L, -9.f, -11.f), 5, 6);
        AddBox(Shape, FVector(12.f + L, -13.f, -15.f), FVector(12.f + 2.f * L, -9.f, -11.f), 6, 7);
        return BuildSkeletalMesh(Package, "PlayerArm", Shape, "PlayerArmSkin", FColor(210, 160, 120));
    }

    // The gun, its muzzle ahead on the right; under the barrel the grip the
    // left hand takes, and above it the bone that carries the left elbow's
    // box.
    USkeletalMesh* MakeGunMesh(UPackage* Package)
    {
        FSkeletalMeshShape Shape;
        Shape.Bones = { { "Root", FVector(0.f, 0.f, 0.f), 0 },
                        { "Muzzle", FVector(56.f, 10.f, -8.f), 0 },
                        { "LeftGrip", FVector(44.f, 10.f, -11.f), 0 },
                        { "ElbowBox", FVector(20.f, 0.f, 12.f), 0 } };
        AddBox(Shape, FVector(34.f, 8.f, -10.f), FVector(56.f, 12.f, -6.f), 0, 1);
        AddBox(Shape, FVector(36.f, 9.f, -15.f), FVector(40.f, 11.f, -10.f), 0, 0);
        return BuildSkeletalMesh(Package, "PlayerGun", Shape, "PlayerGunSkin", FColor(60, 60, 70));
    }

    // The sparring dummy: a pyramid standing on its root, 64 high, all of
    // it following its pelvis, so that it falls as one body of the kit.
    USkeletalMesh* MakeDummyMesh(UPackage* Package)
    {
        FSkeletalMeshShape Shape;
        Shape.Bones = { { "Root", FVector(0.f, 0.f, 0.f), 0 }, { "Pelvis", FVector(0.f, 0.f, 32.f), 0 } };
        Shape.Corners = { { FVector(-16.f, -16.f, 0.f), 1 }, { FVector(16.f, -16.f, 0.f), 1 },
                          { FVector(0.f, 16.f, 0.f), 1 }, { FVector(0.f, 0.f, 64.f), 1 } };
        Shape.Triangles = { { 0, 1, 3 }, { 1, 2, 3 }, { 2, 0, 3 }, { 0, 2, 1 } };
        return BuildSkeletalMesh(Package, "SparringDummy", Shape, "SparringDummySkin", FColor(70, 110, 200));
    }

    USound* MakeSound(UPackage* Package, const char* Name, DWORD EventId)
    {
        USound* const Sound = ConstructObject<USound>(USound::StaticClass(), Package, FName(Name, FNAME_Add),
                                                      ObjectFlags_Public | ObjectFlags_Standalone);
        if (!Sound)
            throw std::runtime_error(std::string("No sound ") + Name);
        Sound->EventId = EventId;
        return Sound;
    }

    struct FAssets
    {
        USound* Shot;
        USound* Slash;
    };

    // The beacon a player sees above a team mate's head: a white diamond
    // the team's colour tints, clear around it.
    FColor BeaconTexel(INT X, INT Y, INT Size)
    {
        const INT Half = Size / 2;
        const INT Reach = Abs(2 * X + 1 - Size) + Abs(2 * Y + 1 - Size);
        return Reach <= 2 * Half - 2 ? FColor(255, 255, 255, 255) : FColor(0, 0, 0, 0);
    }

    FAssets MakeAssets()
    {
        UPackage* const Package = UObject::CreatePackage(nullptr, ContentWeaponPackage);
        Package->PackageFlags |= 0x100;     // its skins' texels already in the console's layout
        if (!MakeArmMesh(Package) || !MakeGunMesh(Package) || !MakeDummyMesh(Package))
            throw std::runtime_error("No first-person meshes");
        // Nothing in the package refers to it: it is saved on its own. Its
        // clear texels let the scene through (the beacon's tile is drawn in
        // the texture's own blending).
        UTexture* const Beacon = MakePaintedTexture(Package, "TeamBeacon", 64, &BeaconTexel);
        if (!Beacon)
            throw std::runtime_error("No team beacon");
        Beacon->SetFlags(ObjectFlags_Standalone);
        Beacon->bAlphaTexture = 1;
        return { MakeSound(Package, "GunShot", ContentShotEventId),
                 MakeSound(Package, "SwordSlash", ContentSlashEventId) };
    }

    /*-------------------------------------------------------------------------
        The classes.
    -------------------------------------------------------------------------*/

    struct FClasses
    {
        UClass* Arm;
        UClass* Gun;
        UClass* Fire;
    };

    // Drawn at the eyes and colliding with nothing, so that no trace of the
    // player's stops on them.
    const char* const FirstPersonDrawing =
        "bHidden=False|DrawType=2|bCollideActors=False|bBlockActors=False|bBlockPlayers=False|bCollideWorld=False|"
        "bOwnerNoSee=False|bOnlyOwnerSee=False";

    // The left hand snaps onto the gun's left grip (held in two hands, led
    // along the muzzle's axis), its elbow kept in the box the gun's
    // ElbowBox bone carries, once it stands at its distance from the
    // shoulder (mode 2), with the limits in the game's own order: the upper
    // X and Z limits first, the lower Y limit first. The upper Y limit, -10,
    // cuts through where the arm puts the elbow (Y -9 to -11.5 in the box's
    // frame): some frames it holds the elbow on that face, others leave it
    // inside.
    const char* const LeftHandOnTheGun =
        "FpsSnapIKBone=LeftGrip|FpsSecondarySnapIKBone=Muzzle|FpsConstraintIK_BoxRefBone=ElbowBox|"
        "FpsConstraintIK_Mode=2|FpsConstraintIK_XMin=50.0|FpsConstraintIK_XMax=-20.0|FpsConstraintIK_YMin=-40.0|"
        "FpsConstraintIK_YMax=-10.0|FpsConstraintIK_ZMin=-5.0|FpsConstraintIK_ZMax=-20.0|";

    FClasses MakeClasses()
    {
        UPackage* const Package = UObject::CreatePackage(nullptr, ContentGamePackage);
        const FClasses Classes = {
            MakeScriptClass(Package, "PC_Arm", AActor::StaticClass()),
            MakeScriptClass(Package, "PlayerGun", AWP_Root::StaticClass()),
            MakeScriptClass(Package, "PlayerGunFire", UWeaponFire::StaticClass()),
        };
        const auto Set = [](UClass* Class, const std::string& Pairs) {
            TArray<FString> Split;
            FString(Pairs.c_str()).ParseIntoArray("|", &Split);
            for (const FString& Pair : Split)
            {
                // "Name[0]" sets the first element of a fixed array.
                FString Name, Value;
                Pair.Split("=", &Name, &Value);
                if (Name.Right(3) == "[0]")
                    Name = Name.Left(Name.Len() - 3);
                SetDefault(Class, *Name, *Value);
            }
        };
        // The player's crosshair at the middle of the screen, the arm's
        // left-arm chain, from its upper arm to its hand, and the beacon he
        // sees above a team mate's head, up to 8000 away, with the mate's
        // name and health within 4000.
        Set(APC_PlayerController::StaticClass(), "fCrossHairX=0.5|fCrossHairY=0.5|pcpc_LeftArmIKChainName=LeftArmIK|"
                                                 "pcpc_LeftUpperArmBone=LUpperArm|pcpc_LeftHandBone=LHand|"
                                                 "TeamBeaconTexture=Texture'FPSWeapons.TeamBeacon'|"
                                                 "TeamBeaconMaxDist=8000.0|TeamBeaconPlayerInfoMaxDist=4000.0");
        Set(Classes.Arm, std::string(FirstPersonDrawing) + "|Mesh=SkeletalMesh'FPSWeapons.PlayerArm'");
        // A one-handed gun: its arm aims its hand at a point 512 ahead along the crosshair.
        Set(Classes.Gun, std::string(FirstPersonDrawing) + "|Mesh=SkeletalMesh'FPSWeapons.PlayerGun'|NUM_FIRE_MODES=1|"
                             "WeaponType=1|DisplayFOV=85.0|FpsDistToFocalPoint=512.0|" + std::string(LeftHandOnTheGun) +
                             "AmmoInClip[0]=" + std::to_string(GunRounds));
        // Every shot is aimed at the pawn the crosshair locks onto, near it on
        // the screen and within reach, ten a second while the trigger is held.
        Set(Classes.Fire, "WP_Damage=" + std::to_string(ShotDamage) +
                              "|FireRate=0.1|WP_LockRadius=64.0|WP_MaxLockDistance=4096.0|AmmoPerFire=1");
        return Classes;
    }

    // Weapon.FireMode[Mode].bIsFiring = Firing: the mode fires from its next tick on, or stops.
    void MakeFireRequest(UClass* Gun, const char* Event, UBOOL bFiring)
    {
        FFunctionBuilder F(Gun, Event, 0);
        UProperty* const Mode = F.Add<UByteProperty>("Mode", In);
        UFunction* const Function = F.Finish();
        UProperty* const FireMode = Field(AWeapon::StaticClass(), "FireMode");
        UProperty* const IsFiring = Field(UWeaponFire::StaticClass(), "bIsFiring");
        FCode C;
        C.A.LetBool();
        C.Of([&] { C.A.Op(EX_ArrayElement).Cast(CAST_ByteToInt).Local(Mode).Instance(FireMode); }, sizeof(DWORD),
             [&] { C.A.BoolVar(EX_InstanceVariable, IsFiring); });
        bFiring ? C.A.True() : C.A.False();
        C.A.Return().Nothing();
        C.A.Into(Function);
    }

    // Trace from Start along Direction for Reach by the pawn Shooter; its
    // answer into Other, the place into HitLocation, what it met into Material.
    void TraceAlong(FCode& C, const FCode::FExpr& Shooter, UProperty* Other, UProperty* HitLocation,
                    UProperty* HitNormal, UProperty* Material, const FCode::FExpr& Start, const FCode::FExpr& Direction,
                    FLOAT Reach)
    {
        C.A.Let().Local(Other);
        C.Of(Shooter, sizeof(UObject*), [&] {
            C.A.Native(N_Trace).Local(HitLocation).Local(HitNormal);
            C.A.Native(N_AddVector);
            Start();
            C.A.Native(N_MultiplyVector);
            Direction();
            C.A.FloatConst(Reach).EndParms().EndParms();
            Start();
            C.A.True().VectorConst(0.f, 0.f, 0.f).Local(Material).EndParms();
        });
    }

    // Other.TakeDamage(Damage, Instigator, HitLocation, vect(0,0,0), None) when Other is a pawn.
    void HurtPawn(FCode& C, UProperty* Other, const FCode::FExpr& Damage, const FCode::FExpr& Instigator,
                  UProperty* HitLocation, const char* Done)
    {
        C.A.JumpIfNot(Done).Native(N_NotEqualObject).DynamicCast(APawn::StaticClass()).Local(Other).NoObject();
        C.A.EndParms();
        C.Of([&] { C.A.DynamicCast(APawn::StaticClass()).Local(Other); }, 0, [&] {
            C.A.Virtual("TakeDamage");
            Damage();
            Instigator();
            C.A.Local(HitLocation).VectorConst(0.f, 0.f, 0.f).NoObject().EndParms();
        });
    }

    // ModeDoFire: with a round in the clip, a round less, the next shot a
    // fire rate later, the trace from the eyes along the locked line of
    // fire, the shot's sound from the gun, its line on the log, and the pawn
    // it hits hurt. IsReadyToStop: the mode stops when asked.
    void MakeGunFire(UClass* Fire, const FAssets& Assets)
    {
        {
            FFunctionBuilder F(Fire, "IsReadyToStop", 0);
            F.Add<UBoolProperty>("ReturnValue", Ret);
            UFunction* const Function = F.Finish();
            FScriptAssembler A;
            A.Return().True();
            A.Into(Function);
        }
        FFunctionBuilder F(Fire, "ModeDoFire", 0);
        UProperty* const Other = F.AddObject("Other", AActor::StaticClass(), Local);
        UStructProperty* const HitLocation = F.Add<UStructProperty>("HitLocation", Local);
        UStructProperty* const HitNormal = F.Add<UStructProperty>("HitNormal", Local);
        HitLocation->Struct = HitNormal->Struct = TNativeStruct<FVector>::Get();
        UProperty* const Material = F.AddObject("M", UMaterial::StaticClass(), Local);
        UProperty* const PC = F.AddObject("PC", APC_PlayerController::StaticClass(), Local);
        UFunction* const Function = F.Finish();

        UProperty* const Weapon = Field(UWeaponFire::StaticClass(), "Weapon");
        UProperty* const Instigator = Field(UWeaponFire::StaticClass(), "Instigator");
        UProperty* const LevelField = Field(UWeaponFire::StaticClass(), "Level");
        UProperty* const AmmoInClip = Field(AWeapon::StaticClass(), "AmmoInClip");
        UProperty* const CamLocation = Field(APC_PlayerController::StaticClass(), "vCamLocation");
        UProperty* const ShootDirection = Field(APC_PlayerController::StaticClass(), "vShootDirection");
        FCode C;
        const auto Rounds = [&] {
            C.Of([&] { C.A.Instance(Weapon); }, sizeof(INT),
                 [&] { C.A.Op(EX_ArrayElement).IntZero().Instance(AmmoInClip); });
        };
        const auto Shooter = [&] { C.A.Instance(Instigator); };
        C.A.JumpIfNot("Loaded").Native(N_LessEqualInt);
        Rounds();
        C.A.IntZero().EndParms();
        C.A.Return().Nothing();
        C.A.Label("Loaded").Let();
        Rounds();
        C.A.Native(N_SubtractInt);
        Rounds();
        C.A.IntOne().EndParms();
        C.A.Let().Instance(Field(UWeaponFire::StaticClass(), "NextFireTime")).Native(N_AddFloat);
        C.Of([&] { C.A.Instance(LevelField); }, Field(ALevelInfo::StaticClass(), "TimeSeconds"));
        C.A.Instance(Field(UWeaponFire::StaticClass(), "FireRate")).EndParms();
        C.A.Let().Local(PC).DynamicCast(APC_PlayerController::StaticClass());
        C.Of(Shooter, Field(APawn::StaticClass(), "Controller"));
        C.A.JumpIfNot("Aimed").Native(N_EqualEqualObject).Local(PC).NoObject().EndParms();
        C.A.Return().Nothing();
        C.A.Label("Aimed");
        const auto From = [&] { C.Of([&] { C.A.Local(PC); }, CamLocation); };
        TraceAlong(C, Shooter, Other, HitLocation, HitNormal, Material, From, [&] { C.Of([&] { C.A.Local(PC); }, ShootDirection); },
                   4096.f);
        C.Of([&] { C.A.Instance(Weapon); }, sizeof(INT), [&] { C.A.Native(N_PlaySound).ObjectConst(Assets.Shot).EndParms(); });
        // What the shot hits throws sparks there (owned by it, the shooter's).
        C.A.JumpIfNot("Unhit").Native(N_NotEqualObject).Local(Other).NoObject().EndParms();
        C.Of([&] { C.A.Instance(Weapon); }, sizeof(UObject*), [&] {
            C.A.Native(N_Spawn).ObjectConst(MakeHitSparks()).Local(Other).NameConst(NAME_None).Local(HitLocation);
            C.A.EndParms();
        });
        C.A.Label("Unhit");
        HurtPawn(C, Other, [&] { C.A.Instance(Field(UWeaponFire::StaticClass(), "WP_Damage")); }, Shooter, HitLocation,
                 "Done");
        C.A.Label("Done").Return().Nothing();
        C.A.Into(Function);
    }

    // PC_PlayerController.ArmPawn(): the pawn's gun, held by the pawn and
    // fired by one mode of its own, and the first-person arm; none without a pawn.
    UFunction* MakeArmPawn(const FClasses& Classes)
    {
        UClass* const Controller = APC_PlayerController::StaticClass();
        FFunctionBuilder F(Controller, "ArmPawn", 0);
        UProperty* const Gun = F.AddObject("W", AWeapon::StaticClass(), Local);
        UProperty* const Fire = F.AddObject("F", UWeaponFire::StaticClass(), Local);
        UFunction* const Function = F.Finish();

        UProperty* const Pawn = Field(AController::StaticClass(), "Pawn");
        UProperty* const MyArm = Field(Controller, "MyArm");
        FCode C;
        const auto OfGun = [&](const char* Name) { C.Of([&] { C.A.Local(Gun); }, Field(AWeapon::StaticClass(), Name)); };
        const auto OfFire = [&](const char* Name) {
            C.Of([&] { C.A.Local(Fire); }, Field(UWeaponFire::StaticClass(), Name));
        };
        C.A.JumpIfNot("Possessed").Native(N_EqualEqualObject).Instance(Pawn).NoObject().EndParms();
        C.A.Return().Nothing();
        C.A.Label("Possessed").Let().Local(Gun).DynamicCast(AWeapon::StaticClass());
        C.A.Native(N_Spawn).ObjectConst(Classes.Gun).Instance(Pawn).NameConst(NAME_None).EndParms();
        C.A.JumpIfNot("Spawned").Native(N_EqualEqualObject).Local(Gun).NoObject().EndParms();
        C.A.Return().Nothing();
        C.A.Label("Spawned").Let();
        C.Of([&] { C.A.Instance(Pawn); }, Field(APawn::StaticClass(), "Weapon"));
        C.A.Local(Gun);
        C.A.Let();
        OfGun("Instigator");
        C.A.Instance(Pawn);
        C.A.Let().Local(Fire).Op(EX_New).Local(Gun).StringConst("").IntZero().ObjectConst(Classes.Fire);
        C.A.Let();
        C.Of([&] { C.A.Local(Gun); }, sizeof(UObject*),
             [&] { C.A.Op(EX_ArrayElement).IntZero().Instance(Field(AWeapon::StaticClass(), "FireMode")); });
        C.A.Local(Fire);
        C.A.Let();
        OfFire("Weapon");
        C.A.Local(Gun);
        C.A.Let();
        OfFire("Instigator");
        C.A.Instance(Pawn);
        C.A.Let();
        OfFire("Level");
        C.A.Instance(Field(AActor::StaticClass(), "Level"));
        C.A.Let().Instance(MyArm).Native(N_Spawn).ObjectConst(Classes.Arm).Self().NameConst(NAME_None).EndParms();
        // Both ride on the controller, the view's place, so that they move
        // with it before a frame is drawn; each frame puts them there again.
        C.Of([&] { C.A.Local(Gun); }, 0, [&] { C.A.Native(N_SetBase).Self().EndParms(); });
        C.A.JumpIfNot("Armless").Native(N_NotEqualObject).Instance(MyArm).NoObject().EndParms();
        C.Of([&] { C.A.Instance(MyArm); }, 0, [&] { C.A.Native(N_SetBase).Self().EndParms(); });
        C.A.Label("Armless");
        C.A.Return().Nothing();
        C.A.Into(Function);
        return Function;
    }

    // PC_PlayerController.SliceDetection(Direction, Power, Angle), which the
    // remote's input raises as it reads a swing: for a slice of the remote
    // (directions 2 to 11; the swing's start and end are others) the sword
    // swishes and cuts from the pawn's middle straight ahead, as far as it
    // reaches, and hurts the pawn it meets.
    void MakeSlice(const FAssets& Assets)
    {
        UClass* const Controller = APC_PlayerController::StaticClass();
        FFunctionBuilder F(Controller, "SliceDetection", 0);
        UProperty* const Direction = F.Add<UByteProperty>("Direction", In);
        F.Add<UFloatProperty>("Power", In);
        F.Add<UFloatProperty>("Angle", In);
        UProperty* const Other = F.AddObject("Other", AActor::StaticClass(), Local);
        UStructProperty* const HitLocation = F.Add<UStructProperty>("HitLocation", Local);
        UStructProperty* const HitNormal = F.Add<UStructProperty>("HitNormal", Local);
        HitLocation->Struct = HitNormal->Struct = TNativeStruct<FVector>::Get();
        UProperty* const Material = F.AddObject("M", UMaterial::StaticClass(), Local);
        UFunction* const Function = F.Finish();

        UProperty* const Pawn = Field(AController::StaticClass(), "Pawn");
        FCode C;
        const auto Shooter = [&] { C.A.Instance(Pawn); };
        C.A.JumpIfNot("Possessed").Native(N_EqualEqualObject).Instance(Pawn).NoObject().EndParms();
        C.A.Return().Nothing();
        C.A.Label("Possessed").JumpIfNot("Cut").Native(N_LessInt).Cast(CAST_ByteToInt).Local(Direction);
        C.A.IntConst(FirstRemoteSlice).EndParms();
        C.A.Return().Nothing();
        C.A.Label("Cut").JumpIfNot("Slice").Native(N_GreaterInt).Cast(CAST_ByteToInt).Local(Direction);
        C.A.IntConst(LastRemoteSlice).EndParms();
        C.A.Return().Nothing();
        C.A.Label("Slice");
        // The sword is in the pawn's hand: it cuts level at the pawn's middle.
        const auto Hand = [&] { C.Of(Shooter, Field(AActor::StaticClass(), "Location")); };
        TraceAlong(C, Shooter, Other, HitLocation, HitNormal, Material, Hand,
                   [&] { C.A.Cast(CAST_RotatorToVector).Instance(Field(AActor::StaticClass(), "Rotation")); },
                   SwordReach);
        C.Of(Shooter, sizeof(INT), [&] { C.A.Native(N_PlaySound).ObjectConst(Assets.Slash).EndParms(); });
        HurtPawn(C, Other, [&] { C.A.IntConst(SliceDamage); }, Shooter, HitLocation, "Done");
        C.A.Label("Done").Return().Nothing();
        C.A.Into(Function);
    }

    // Pawn.TakeDamage(Damage, InstigatedBy, HitLocation, Momentum, DamageType):
    // a living pawn loses the damage from its health; at none left it is
    // dead and goes limp, a ragdoll the physics kit moves.
    void MakePawnDamage()
    {
        UClass* const Pawn = APawn::StaticClass();
        FFunctionBuilder F(Pawn, "TakeDamage", 0);
        UProperty* const Damage = F.Add<UIntProperty>("Damage", In);
        F.AddObject("InstigatedBy", APawn::StaticClass(), In);
        UStructProperty* const HitLocation = F.Add<UStructProperty>("HitLocation", In);
        UStructProperty* const Momentum = F.Add<UStructProperty>("Momentum", In);
        HitLocation->Struct = Momentum->Struct = TNativeStruct<FVector>::Get();
        F.AddClass("DamageType", UObject::StaticClass(), In);
        UFunction* const Function = F.Finish();

        UProperty* const Health = Field(Pawn, "Health");
        UProperty* const IsDead = Field(Pawn, "bIsDead");
        FCode C;
        C.A.JumpIfNot("Alive").BoolVar(EX_InstanceVariable, IsDead);
        C.A.Return().Nothing();
        C.A.Label("Alive").Let().Instance(Health).Native(N_SubtractInt).Instance(Health).Local(Damage).EndParms();
        C.A.JumpIfNot("Lives").Native(N_LessEqualInt).Instance(Health).IntZero().EndParms();
        C.A.LetBool().BoolVar(EX_InstanceVariable, IsDead).True();
        C.A.LetBool().BoolVar(EX_InstanceVariable, Field(AActor::StaticClass(), "KEnabled")).True();
        C.A.Native(N_SetPhysics).ByteConst(PHYS_Ragdoll).EndParms();
        C.A.Return().Nothing();
        C.A.Label("Lives").Return().Nothing();
        C.A.Into(Function);
    }

    // Pawn.PostBeginPlay(): the pawn's skeletal instance makes its
    // root-motion record, the pawn joins the level's active pawns, the ones a
    // crosshair can lock onto, and is its own instigator, so that the noises
    // it makes are its own.
    void MakePawnJoinsLevel()
    {
        FFunctionBuilder F(APawn::StaticClass(), "PostBeginPlay", 0);
        UFunction* const Function = F.Finish();
        UProperty* const LevelField = Field(AActor::StaticClass(), "Level");
        UProperty* const ActivePawns = Field(ALevelInfo::StaticClass(), "ActivePawns");
        FCode C;
        C.A.Final(DeclareNative(APawn::StaticClass(), "PostBeginPlayInitCpp", "")).EndParms();
        const auto Pawns = [&] { C.Of([&] { C.A.Instance(LevelField); }, ActivePawns); };
        C.A.Let().Op(EX_DynArrayElement);
        C.Of([&] { C.A.Instance(LevelField); }, sizeof(INT), [&] { C.A.Op(EX_DynArrayLength).Instance(ActivePawns); });
        Pawns();
        C.A.Self();
        C.A.Let().Instance(Field(AActor::StaticClass(), "Instigator")).Self();
        C.A.Return().Nothing();
        C.A.Into(Function);
    }

    struct FHudNatives
    {
        UFunction* CheckTarget;
        UFunction* AmmoInClip;
    };

    FHudNatives DeclareHudNatives()
    {
        UClass* const Hud = AHUD_BaseHud::StaticClass();
        FFunctionBuilder Check(Hud, "NCheckTarget", FunctionFlags_Native);
        Check.AddObject("C", UCanvas::StaticClass(), In);
        Check.AddObject("Instigator", APawn::StaticClass(), In);
        Check.AddObject("ReturnValue", AActor::StaticClass(), Ret);
        // The HUD's figures declare the ammunition's native already: one
        // declaration serves both (a second of the same name would chain
        // the class's fields into a loop).
        UFunction* Ammo = FindField<UFunction>(Hud, "SetHudAmmoInClip");
        if (!Ammo)
        {
            FFunctionBuilder Declared(Hud, "SetHudAmmoInClip", FunctionFlags_Native);
            Declared.Add<UIntProperty>("AmmoCount", In);
            Ammo = Declared.Finish();
        }
        return { Check.Finish(), Ammo };
    }
}

UFunction* MakePlayerArms()
{
    const FAssets Assets = MakeAssets();
    const FClasses Classes = MakeClasses();
    MakeFireRequest(Classes.Gun, "ClientStartFire", 1);
    MakeFireRequest(Classes.Gun, "ClientStopFire", 0);
    MakeGunFire(Classes.Fire, Assets);
    MakeSlice(Assets);
    MakePawnDamage();
    MakePawnJoinsLevel();
    return MakeArmPawn(Classes);
}

void MakeHudFirstPersonView(UFunction* Aiming)
{
    const FHudNatives Natives = DeclareHudNatives();
    UClass* const Hud = AHUD_GCHud::StaticClass();
    UClass* const Controller = APC_PlayerController::StaticClass();
    FFunctionBuilder F(Hud, "PostRender", 0);
    UProperty* const Canvas = F.AddObject("Canvas", UCanvas::StaticClass(), In);
    UProperty* const PC = F.AddObject("PC", Controller, Local);
    UProperty* const Pawn = F.AddObject("P", APawn::StaticClass(), Local);
    UProperty* const Gun = F.AddObject("W", AWeapon::StaticClass(), Local);
    UFunction* const Function = F.Finish();

    const auto Of = [](FCode& C, UProperty* Object, UProperty* Member) { C.Of([&] { C.A.Local(Object); }, Member); };
    UProperty* const CamLocation = Field(Controller, "vCamLocation");
    UProperty* const CamRotation = Field(Controller, "rCamRotation");
    UProperty* const ShootDirection = Field(Controller, "vShootDirection");
    UProperty* const Rotation = Field(AActor::StaticClass(), "Rotation");
    UProperty* const MyArm = Field(Controller, "MyArm");
    FCode C;
    C.A.Let().Local(PC).DynamicCast(Controller).Instance(Field(AHUD::StaticClass(), "PlayerOwner"));
    C.A.JumpIfNot("Player").Native(N_EqualEqualObject).Local(PC).NoObject().EndParms();
    C.A.Return().Nothing();
    C.A.Label("Player").Let().Local(Pawn);
    Of(C, PC, Field(AController::StaticClass(), "Pawn"));
    C.A.JumpIfNot("Possessed").Native(N_EqualEqualObject).Local(Pawn).NoObject().EndParms();
    C.A.Return().Nothing();
    // The camera the arm aims from is where the player's frame was drawn
    // from: the controller's PlayerCalcView keeps it (CameraScripts.cpp).
    C.A.Label("Possessed");
    // The line of fire: straight ahead, unless the crosshair locks onto a pawn.
    C.A.Let();
    Of(C, PC, ShootDirection);
    C.A.Cast(CAST_RotatorToVector);
    Of(C, PC, Rotation);
    C.A.Final(Natives.CheckTarget).Local(Canvas).Local(Pawn).EndParms();
    C.A.Let();
    Of(C, PC, Field(APlayerController::StaticClass(), "vShootOrientation"));
    Of(C, PC, ShootDirection);
    // The arm and the gun at the eyes, turned with the view; the gun's rounds on the HUD.
    C.A.JumpIfNot("Armless").Native(N_NotEqualObject);
    Of(C, PC, MyArm);
    C.A.NoObject().EndParms();
    C.Of([&] { Of(C, PC, MyArm); }, sizeof(DWORD), [&] {
        C.A.Native(N_SetLocation);
        Of(C, PC, CamLocation);
        C.A.EndParms();
    });
    C.A.Label("Armless").Let().Local(Gun);
    Of(C, Pawn, Field(APawn::StaticClass(), "Weapon"));
    C.A.JumpIfNot("Aim").Native(N_NotEqualObject).Local(Gun).NoObject().EndParms();
    C.Of([&] { C.A.Local(Gun); }, sizeof(DWORD), [&] {
        C.A.Native(N_SetLocation);
        Of(C, PC, CamLocation);
        C.A.EndParms();
    });
    C.Of([&] { C.A.Local(Gun); }, sizeof(DWORD), [&] {
        C.A.Native(N_SetRotation);
        Of(C, PC, CamRotation);
        C.A.EndParms();
    });
    C.A.Final(Natives.AmmoInClip);
    C.Of([&] { C.A.Local(Gun); }, sizeof(INT),
         [&] { C.A.Op(EX_ArrayElement).IntZero().Instance(Field(AWeapon::StaticClass(), "AmmoInClip")); });
    C.A.EndParms();
    C.A.Label("Aim");
    C.Of([&] { C.A.Local(PC); }, sizeof(FVector), [&] { C.A.Final(Aiming).Local(Canvas).EndParms(); });
    C.A.Return().Nothing();
    C.A.Into(Function);
}

UBOOL WriteFirstPersonAssets(std::vector<FContentFile>& Written)
{
    UPackage* const Package = FindObject<UPackage>(nullptr, ContentWeaponPackage);
    if (!Package)
        return 0;
    const FString Path = FString::Printf("../System/%s.qgx", ContentWeaponPackage);
    if (!UObject::SavePackage(Package, nullptr, ObjectFlags_Standalone, *Path, GWarn, nullptr))
        return 0;
    Written.push_back({ ContentWeaponPackage, *Path });
    return 1;
}
