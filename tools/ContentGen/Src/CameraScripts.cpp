/*=============================================================================
    CameraScripts.cpp: the player's view, as the game's script: the
    controller's PlayerCalcView, which puts the camera at its pawn's eyes
    turned as the controller looks, with the first-person arm and gun
    there before the frame is drawn; a pawn's eyes as it crouches and
    stands up; and the sparks a shot of the player's gun throws where it
    hits (an emitter of its own that lives a second).
=============================================================================*/
#include "ContentGen.h"
#include "ContentScripts.h"
#include "Engine.h"
#include "GameContent.h"

#include <stdexcept>
#include <string>

const char* const ContentHitSparksClass = "HitSparks";

namespace
{
    using namespace ContentScript;

    enum
    {
        N_EqualEqualObject = UObjectNatives::EqualEqual_ObjectObject,
        N_NotEqualObject   = UObjectNatives::NotEqual_ObjectObject,
        N_AddVector        = UObjectNatives::Add_VectorVector,
        N_MultiplyVector   = UObjectNatives::Multiply_VectorFloat,
        N_SubtractFloat    = UObjectNatives::Subtract_FloatFloat,
        N_SetLocation      = AActorNatives::SetLocation,
        N_SetRotation      = AActorNatives::SetRotation,
    };

    // How long the sparks of a hit show.
    const char* const HitSparksLife = "1.0";

    UProperty* Field(UStruct* Owner, const char* Name)
    {
        UProperty* const Property = FindField<UProperty>(Owner, Name);
        if (!Property)
            throw std::runtime_error(std::string("No property ") + Name + " in " + Owner->GetName());
        return Property;
    }

    // Code with a fresh label for each context it writes.
    struct FCode
    {
        FScriptAssembler A;
        INT Labels = 0;

        std::string Fresh() { return "c" + std::to_string(Labels++); }
        // Object.Member, both instance variables (Member of Object's class).
        void Of(UProperty* Object, UProperty* Member)
        {
            const std::string End = Fresh();
            A.Context().Instance(Object).ContextMember(End.c_str(), (BYTE)Member->ElementSize);
            A.Instance(Member).Label(End.c_str());
        }
    };

    // Actor.SetLocation(CameraLocation) and Actor.SetRotation(CameraRotation)
    // for the actor Actor writes (a context), when there is one; Name makes the labels.
    template<class FActor>
    void AtTheCamera(FCode& C, FActor&& Actor, UProperty* CameraLocation, UProperty* CameraRotation)
    {
        FScriptAssembler& A = C.A;
        const std::string None = C.Fresh(), Placed = C.Fresh(), Turned = C.Fresh();
        A.JumpIfNot(None.c_str()).Native(N_NotEqualObject);
        Actor();
        A.NoObject().EndParms();
        A.Context();
        Actor();
        A.ContextMember(Placed.c_str(), sizeof(DWORD)).Native(N_SetLocation).Local(CameraLocation).EndParms();
        A.Label(Placed.c_str());
        A.Context();
        Actor();
        A.ContextMember(Turned.c_str(), sizeof(DWORD)).Native(N_SetRotation).Local(CameraRotation).EndParms();
        A.Label(Turned.c_str());
        A.Label(None.c_str());
    }

    // PC_PlayerController.PlayerCalcView(out ViewActor, out CameraLocation,
    // out CameraRotation): while the controller looks through its own pawn
    // (its view target that pawn, or none yet), the camera is at the pawn's
    // eyes (its place, its walk's bob and its eye height up) turned as the
    // controller looks, the pawn the view actor; the arm and the gun go to
    // the camera, so that the frame draws them where it looks from.
    // Otherwise the camera stays as given. Either way the controller keeps
    // it (vCamLocation, rCamRotation): the HUD aims the arm and the gun's
    // fire from it.
    void MakePlayerCalcView()
    {
        UClass* const Controller = APC_PlayerController::StaticClass();
        FFunctionBuilder F(Controller, "PlayerCalcView", 0);
        UProperty* const ViewActor = F.AddObject("ViewActor", AActor::StaticClass(), Out);
        UStructProperty* const CameraLocation = F.Add<UStructProperty>("CameraLocation", Out);
        UStructProperty* const CameraRotation = F.Add<UStructProperty>("CameraRotation", Out);
        CameraLocation->Struct = TNativeStruct<FVector>::Get();
        CameraRotation->Struct = TNativeStruct<FRotator>::Get();
        UFunction* const Function = F.Finish();

        UProperty* const Pawn = Field(AController::StaticClass(), "Pawn");
        UProperty* const ViewTarget = Field(APlayerController::StaticClass(), "ViewTarget");
        UProperty* const Location = Field(AActor::StaticClass(), "Location");
        UProperty* const Rotation = Field(AActor::StaticClass(), "Rotation");
        UProperty* const MyArm = Field(Controller, "MyArm");
        UProperty* const Weapon = Field(APawn::StaticClass(), "Weapon");

        FCode C;
        FScriptAssembler& A = C.A;
        A.JumpIfNot("Possessed").Native(N_EqualEqualObject).Instance(Pawn).NoObject().EndParms();
        A.Jump("Kept");
        A.Label("Possessed").JumpIfNot("Own").Native(N_EqualEqualObject).Instance(ViewTarget).NoObject().EndParms();
        A.Jump("Eyes");
        A.Label("Own").JumpIfNot("Kept").Native(N_EqualEqualObject).Instance(ViewTarget).Instance(Pawn).EndParms();
        A.Label("Eyes").Let().Local(ViewActor).Instance(Pawn);
        A.Let().Local(CameraLocation).Native(N_AddVector).Native(N_AddVector);
        C.Of(Pawn, Location);
        C.Of(Pawn, Field(APawn::StaticClass(), "WalkBob"));
        A.EndParms().Native(N_MultiplyVector).VectorConst(0.f, 0.f, 1.f);
        C.Of(Pawn, Field(APawn::StaticClass(), "EyeHeight"));
        A.EndParms().EndParms();
        A.Let().Local(CameraRotation).Instance(Rotation);
        AtTheCamera(C, [&] { A.Instance(MyArm); }, CameraLocation, CameraRotation);
        AtTheCamera(C, [&] { C.Of(Pawn, Weapon); }, CameraLocation, CameraRotation);
        A.Label("Kept").Let().Instance(Field(Controller, "vCamLocation")).Local(CameraLocation);
        A.Let().Instance(Field(Controller, "rCamRotation")).Local(CameraRotation);
        A.Return().Nothing();
        A.Into(Function);
    }

    // Pawn.StartCrouch(HeightAdjust) and EndCrouch(HeightAdjust): the
    // crouch lowers the pawn's middle by HeightAdjust, and its eyes come as
    // much nearer to that middle, so that they stay as far under its top;
    // standing up gives them back their height.
    void MakeCrouchedEyes()
    {
        UClass* const Pawn = APawn::StaticClass();
        UProperty* const EyeHeight = Field(Pawn, "EyeHeight");
        UProperty* const BaseEyeHeight = Field(Pawn, "BaseEyeHeight");
        for (const UBOOL bCrouch : { 1, 0 })
        {
            FFunctionBuilder F(Pawn, bCrouch ? "StartCrouch" : "EndCrouch", 0);
            UProperty* const HeightAdjust = F.Add<UFloatProperty>("HeightAdjust", In);
            UFunction* const Function = F.Finish();
            FScriptAssembler A;
            A.Let().Instance(EyeHeight);
            if (bCrouch)
                A.Native(N_SubtractFloat).Instance(BaseEyeHeight).Local(HeightAdjust).EndParms();
            else
                A.Instance(BaseEyeHeight);
            A.Return().Nothing();
            A.Into(Function);
        }
    }

    // A spark emitter of the hit: a burst of a dozen sparks (as many as a
    // level of low detail keeps whole) thrown up and out from where the
    // shot hit, each a streak of the last third of a second of its flight,
    // falling back.
    const char* const HitSparkProperties =
        "MaxParticles=12|InitialParticlesPerSecond=4000.0|ParticlesPerSecond=0.0|RespawnDeadParticles=False|"
        "LifetimeRange=(Min=0.8,Max=0.8)|"
        "StartVelocityRange=(X=(Min=-250.0,Max=250.0),Y=(Min=-250.0,Max=250.0),Z=(Min=100.0,Max=350.0))|"
        "Acceleration=(Z=-400.0)|LineSegmentsRange=(Min=8.0,Max=8.0)|TimeBetweenSegmentsRange=(Min=0.04,Max=0.04)";

    void SetDefaults(UClass* Class, const std::string& Pairs)
    {
        TArray<FString> Split;
        FString(Pairs.c_str()).ParseIntoArray("|", &Split);
        for (const FString& Pair : Split)
        {
            FString Name, Value;
            Pair.Split("=", &Name, &Value);
            SetDefault(Class, *Name, *Value);
        }
    }
}

void MakePlayerCamera()
{
    MakePlayerCalcView();
    MakeCrouchedEyes();
}

UClass* MakeHitSparks()
{
    UPackage* const Package = UObject::CreatePackage(nullptr, ContentGamePackage);
    if (UClass* const Made = FindObject<UClass>(Package, ContentHitSparksClass))
        return Made;
    // The sparks' own texture, white and red streaks that show against the
    // room's yellow and blue, beside the gun in the weapons' package.
    UPackage* const Weapons = UObject::CreatePackage(nullptr, ContentWeaponPackage);
    UTexture* const Texture =
        MakeCellTexture(Weapons, "HitSparkTexture", FColor(255, 255, 255), FColor(255, 40, 40), 2, 0);
    if (!Texture)
        throw std::runtime_error("No texture for the hit sparks");
    // Kept in the package on its own: only the spark class's defaults name it.
    Texture->SetFlags(ObjectFlags_Standalone);
    UClass* const Spark = MakeScriptClass(Package, "HitSpark", USparkEmitter::StaticClass());
    SetDefaults(Spark, std::string(HitSparkProperties) + "|Texture=Texture'" + ContentWeaponPackage + ".HitSparkTexture'");
    UClass* const Sparks = MakeScriptClass(Package, ContentHitSparksClass, AEmitter::StaticClass());
    // Nothing stops on the sparks: neither the shots after, nor the sword, nor a walker.
    SetDefaults(Sparks, std::string("DrawType=10|AutoDestroy=False|bCollideActors=False|bBlockActors=False|"
                                    "bBlockPlayers=False|bCollideWorld=False|bBlockZeroExtentTraces=False|"
                                    "bBlockNonZeroExtentTraces=False|bProjTarget=False|LifeSpan=") +
                             HitSparksLife);

    // PostBeginPlay(): the emitter's one particle emitter, its own, made
    // as it comes into the level (the actor frees it when it goes).
    FFunctionBuilder F(Sparks, "PostBeginPlay", 0);
    UFunction* const Function = F.Finish();
    UProperty* const Emitters = Field(AEmitter::StaticClass(), "Emitters");
    FScriptAssembler A;
    A.Let().Op(EX_DynArrayElement).Op(EX_DynArrayLength).Instance(Emitters).Instance(Emitters);
    A.Op(EX_New).Self().StringConst("").IntZero().ObjectConst(Spark);
    A.Return().Nothing();
    A.Into(Function);
    return Sparks;
}
