/*=============================================================================
    AnimNotify.cpp: the notify objects sequences carry, and what each kind
    does when playback crosses it.

    A notify acts for the actor whose instance played the sequence. It may
    spawn and destroy actors and run script, so it reads what it needs of
    the owner at once and holds nothing across the calls it makes.
=============================================================================*/
#include "AnimationLayouts.h"
#include "MeshClasses.h"
#include "SkeletalMeshClasses.h"
#include "VertMeshClasses.h"
#include "AnimSetClasses.h"
#include "Matinee.h"
#include "SoundSet.h"
#include "ParticleClasses.h"
#include "UnEngine.h"

void FMeshAnimSeq::UpdateOldNotifies(UObject* Outer)
{
    for (INT i = 0; i < Notifys.Num(); i++)
    {
        FMeshAnimNotify& Notify = Notifys(i);
        if (Notify.Function == NAME_None)
            continue;
        UAnimNotify_Script* const Script = (UAnimNotify_Script*)UObject::StaticConstructObject(
            UAnimNotify_Script::StaticClass(), Outer && Outer != OUTER_Any ? Outer : UObject::GetTransientPackage(), NAME_None,
            ObjectFlags_Public, nullptr, GError);
        Script->NotifyName = Notify.Function;
        Notify.NotifyObject = Script;
        Notify.Function = NAME_None;
    }
}

void UMeshAnimation::PostLoad()
{
    UObject::PostLoad();
    for (INT i = 0; i < AnimSeqs.Num(); i++)
        AnimSeqs(i).UpdateOldNotifies(GetOuter());
}

void UVertMesh::PostLoad()
{
    ULodMesh::PostLoad();
    for (INT i = 0; i < AnimSeqs.Num(); i++)
        AnimSeqs(i).UpdateOldNotifies(GetOuter());
}

void UAnimNotify::PostEditChange()
{
    // Editors watch the revision to know the notify changed.
    Revision++;
    UObject::PostEditChange();
}

void UAnimNotify::CountMem(FCountMem& Count)
{
    Count.BeginUObject(this, "Animation.Notify");
    UObject::CountMem(Count);
    Count.EndUObject(false);
}

/*-----------------------------------------------------------------------------
    Effects.
-----------------------------------------------------------------------------*/

// Where a free effect starts: at the bone (its world frame) or at the
// owner, the offset carried along that frame and the offset turn within it.
static void EffectPlace(const FCoords& Frame, const FVector& Origin, const FVector& OffsetLocation,
                        const FRotator& OffsetRotation, FVector& Location, FRotator& Rotation)
{
    Location = Origin + OffsetLocation.TransformVectorBy(Frame);
    Rotation = ((GMath.UnitCoords / OffsetRotation) * Frame).OrthoRotation();
}

void UAnimNotify_Effect::Notify(UMeshInstance* Instance, AActor* Owner)
{
    if (!EffectClass || !Owner || !Owner->XLevel)
        return;
    USkeletalMeshInstance* const Skeletal = Instance ? Instance->GetUSkeletalMeshInstance() : nullptr;
    FVector Location = Owner->Location;
    FRotator Rotation = Owner->Rotation;
    if (Bone == NAME_None)
        EffectPlace(GMath.UnitCoords * Owner->Rotation, Owner->Location, OffsetLocation, OffsetRotation, Location,
                    Rotation);
    else if (Skeletal && !Attach)
    {
        // A name the skeleton lacks gives the missing bone's answer: unit axes at the origin.
        const FCoords BoneFrame = Skeletal->GetBoneCoords((DWORD)Skeletal->MatchRefBone(Bone), 1);
        EffectPlace(BoneFrame.Inverse(), BoneFrame.Origin, OffsetLocation, OffsetRotation, Location, Rotation);
    }
    AActor* const Effect =
        Owner->XLevel->SpawnActor(EffectClass, NAME_None, Location, Rotation, nullptr, 0, 0, Owner, nullptr, 0);
    if (!Effect)
        return;
    if (Tag != NAME_None)
        Effect->Tag = Tag;
    Effect->DrawScale = DrawScale;
    Effect->DrawScale3D = DrawScale3D;
    if (Attach && Skeletal && Bone != NAME_None)
    {
        Owner->AttachToBone(Effect, Bone);
        Effect->RelativeLocation = OffsetLocation;
        Effect->RelativeRotation = OffsetRotation;
    }
}

void UAnimNotify_DestroyEffect::Notify(UMeshInstance* Instance, AActor* Owner)
{
    if (DestroyTag == NAME_None || !Owner || !Owner->XLevel)
        return;
    ULevel* const Level = Owner->XLevel;
    // From the last actor down: destroying one does not move those still to visit.
    for (INT i = Level->Actors.Num() - 1; i >= 0; i--)
    {
        AActor* const Effect = Level->Actors(i);
        if (!Effect || Effect->Owner != Owner || Effect->Tag != DestroyTag)
            continue;
        AEmitter* const Emitter = Cast<AEmitter>(Effect);
        if (bExpireParticles && Emitter)
            Emitter->Kill();
        else
            Level->DestroyActor(Effect, 0);
    }
}

/*-----------------------------------------------------------------------------
    Sound, script and scenes.
-----------------------------------------------------------------------------*/

void UAnimNotify_Sound::Notify(UMeshInstance* Instance, AActor* Owner)
{
    if (!Owner || !Owner->SoundSet || !Owner->XLevel || !Owner->XLevel->Engine || !Owner->XLevel->Engine->Audio)
        return;
    Owner->SoundSet->PlayBehavior(Owner, BehaviorIndex, 0.0f, FADE_LINEAR);
}

// The function of that name on Target, when it takes no parameters: a
// notify passes none, and a function that expects some would read past them.
static UFunction* ParameterlessFunction(AActor* Target, FName Name)
{
    UFunction* const Function = Target ? Target->FindFunction(Name, 0) : nullptr;
    return Function && Function->ParmsSize == 0 ? Function : nullptr;
}

void UAnimNotify_Script::Notify(UMeshInstance* Instance, AActor* Owner)
{
    if (NotifyName == NAME_None || !Owner)
        return;
    AActor* const Target = Owner->AnimNotifyScriptTarget;
    if (UFunction* const Function = ParameterlessFunction(Target, NotifyName))
        Target->ProcessEvent(Function, nullptr);
    else if (UFunction* const Own = ParameterlessFunction(Owner, NotifyName))
        Owner->ProcessEvent(Own, nullptr);
}

void UAnimNotify_Scripted::Notify(UMeshInstance* Instance, AActor* Owner)
{
    static const FName NotifyEvent("Notify", FNAME_Add);
    struct { AActor* Owner; } Parms = { Owner };
    ProcessEvent(FindFunctionChecked(NotifyEvent, 0), &Parms);
}

// The level's first scene that plays now.
static ASceneManager* RunningScene(ULevel* Level)
{
    for (INT i = 0; i < Level->Actors.Num(); i++)
    {
        ASceneManager* const Scene = Cast<ASceneManager>(Level->Actors(i));
        if (Scene && !Scene->bDeleteMe && Scene->bIsRunning)
            return Scene;
    }
    return nullptr;
}

void UAnimNotify_MatSubAction::Notify(UMeshInstance* Instance, AActor* Owner)
{
    if (!SubAction || !Owner || !Owner->XLevel)
        return;
    ASceneManager* const Scene = RunningScene(Owner->XLevel);
    if (!Scene)
        return;
    Scene->SubActions.AddItem(SubAction);
    SubAction->PctStarting = Scene->CurrentTime / Scene->TotalSceneTime;
    SubAction->PctEnding = (Scene->CurrentTime + SubAction->Duration) / Scene->TotalSceneTime;
    SubAction->PctDuration = SubAction->PctEnding - SubAction->PctStarting;
    SubAction->Status = SASTATUS_Running;
}
