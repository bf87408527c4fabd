/*=============================================================================
    Actor.cpp: the actor base's virtual defaults, transforms, events, owner
    and base links.
=============================================================================*/
#include "Actor.h"
#include "Info.h"
#include "InventoryClasses.h"
#include "Level.h"
#include "SkeletalMeshClasses.h"
#include "StaticMesh.h"
#include "VolumeClasses.h"

/*-----------------------------------------------------------------------------
    Events.
-----------------------------------------------------------------------------*/

// Events wait for the level's BeginPlay and are dropped while the collector runs.
void AActor::ProcessEvent(UFunction* Function, void* Parms, void* Result)
{
    if (Level && Level->bBegunPlay && !GIsGarbageCollecting)
        UObject::ProcessEvent(Function, Parms, Result);
}

void AActor::SendEvent(FName Event, void* Parms, UBOOL bProbe)
{
    // With bProbe set, an event whose probe is disabled is dropped before the function lookup;
    // without it the lookup is always made.
    if (!bProbe || IsProbeEnabled(this, Event))
        ObjectEvent(this, Event, Parms);
}

void AActor::SendEvent(FName Event, AActor* Other, UBOOL bProbe)
{
    // The struct is handed over as the event's raw parameter block, so its layout must match a
    // script event that takes a single actor.
    struct { AActor* Other; } Parms = { Other };
    SendEvent(Event, &Parms, bProbe);
}

UBOOL ObjectEvent(UObject* Object, FName Event, void* Parms)
{
    UFunction* const Function = Object->FindFunction(Event);
    if (!Function)
        return 0;
    Object->ProcessEvent(Function, Parms);
    // 1 means that the function was found, not that it ran: for an actor, ProcessEvent may still
    // drop the call.
    return 1;
}

/*-----------------------------------------------------------------------------
    Virtual defaults.
-----------------------------------------------------------------------------*/

FLOAT AActor::GetNetPriority(FVector& ViewPos, FVector& ViewDir, AActor* Sent, FLOAT Time, FLOAT Lag)
{
    // An actor everyone gets waits its turn by how often it wants updates.
    if (bAlwaysRelevant)
        return NetPriority * Time * Min(0.1f * NetUpdateFrequency, 1.f);
    // NetPriority 2 after 0.5 seconds gives 1. An always relevant actor with a NetUpdateFrequency
    // of 5 gets half of that, and from 10 upwards the factor stays at 1.
    return NetPriority * Time;
}

UBOOL AActor::ShouldUpdateRelativeLocation()
{
    // SetBase asks this before it stores the offset from the base. A hard-attached actor without
    // authority keeps the offset it already has.
    return !bHardAttach || Role == ROLE_Authority;
}

void AActor::DoCleanup()
{
    GetClass()->CleanupDestroyed((BYTE*)this);
}

void AActor::CleanupSubObjects()
{
    if (MeshInstance)
        delete (UObject*)(void*)MeshInstance;
    // Cleared before the next call gets the actor, so the deleted instance can't be reached
    // through it.
    MeshInstance = nullptr;
    MeshReleaseInstancesAside(this);
}

UMaterial* AActor::GetSkin(INT Index)
{
    // A negative index from script would read before the array.
    return Index >= 0 && Index < Skins.Num() ? Skins(Index) : nullptr;
}

void AActor::StartAnimPoll()
{
    // LatentFloat carries the channel number. If nothing is playing on it no latent action is set,
    // and the state code goes on without waiting.
    if (AnimStillPlaying(this, appTrunc(LatentFloat), 1) && StateFrame)
        StateFrame->LatentAction = LATENT_FinishAnimPoll;
}

UBOOL AActor::CheckAnimFinished(INT Channel)
{
    return !AnimStillPlaying(this, Channel, 0);
}

void AActor::execToWorldFrame(FFrame& Stack, void* const Result)
{
    P_GET_STRUCT(FVector, LocalPos);
    P_FINISH;
    // Only rotation and location are applied here; draw scale and PrePivot, which LocalToWorld
    // includes, are left out.
    const FCoords Frame = GMath.UnitCoords * Rotation;
    *(FVector*)Result = Location + FVector(LocalPos | Frame.XAxis, LocalPos | Frame.YAxis, LocalPos | Frame.ZAxis);
}

AActor* AActor::GetProjectorBase()
{
    // The walk up the bases ends at the first actor that collides, refuses projectors or has no
    // base. It can't circle, because SetBase turns down loops.
    if (bCollideActors || !bAcceptsProjectors || !Base)
        return this;
    return Base->GetProjectorBase();
}

APlayerController* AActor::GetTopPlayerController()
{
    AActor* Top = this;
    // SetOwner does not check for loops, so the guard ends the climb after 1000 steps.
    for (INT Guard = 0; Top->Owner && Guard < 1000; Guard++)
        Top = Top->Owner;
    return Top->GetAPlayerController();
}

void AActor::ScriptInit(ALevelInfo* InLevel)
{
    Level = InLevel;
    XLevel = InLevel ? InLevel->XLevel : nullptr;
}

void AActor::ForceAIAlwaysActiveForSomeClasses()
{
    if (IsA(APawn::StaticClass()) || IsA(AController::StaticClass()) || IsA(ALevelInfo::StaticClass())
        || IsA(AWeapon::StaticClass()))
    {
        bAIAlwaysActive = 1;
        return;
    }
    // Patterns and emitters are declared by their own packages: known by name.
    for (UClass* C = GetClass(); C; C = C->GetSuperClass())
        if (!appStricmp(C->GetName(), "Pattern") || !appStricmp(C->GetName(), "Emitter"))
        {
            bAIAlwaysActive = 1;
            return;
        }
}

/*-----------------------------------------------------------------------------
    Transforms.
-----------------------------------------------------------------------------*/

FMatrix AActor::LocalToWorld() const
{
    const FRotationMatrix R(Rotation);
    const FVector S = DrawScale3D * DrawScale;
    // PrePivot is the local point that ends up at Location. With Location.X 100, PrePivot.X 10, a
    // total scale of 2 and no rotation, the translation is 100 - 20 = 80, and local 10 maps to 20
    // + 80 = 100.
    const FVector Scaled = PrePivot * S;
    FMatrix Result;
    for (INT Row = 0; Row < 3; Row++)
    {
        const FLOAT Scale = Row == 0 ? S.X : Row == 1 ? S.Y : S.Z;
        for (INT Col = 0; Col < 3; Col++)
            Result.M[Row][Col] = R.M[Row][Col] * Scale;
        Result.M[Row][3] = 0.f;
    }
    for (INT Col = 0; Col < 3; Col++)
        Result.M[3][Col] = (&Location.X)[Col]
                         - (Scaled.X * R.M[0][Col] + Scaled.Y * R.M[1][Col] + Scaled.Z * R.M[2][Col]);
    Result.M[3][3] = 1.f;
    return Result;
}

FMatrix AActor::WorldToLocal() const
{
    // Undoes LocalToWorld step by step in reverse: location, rotation, scale, then PrePivot added
    // back, so world 100 in that example returns to 10. No scale component may be zero, as each
    // one is divided by.
    const FVector InvScale(1.f / DrawScale3D.X / DrawScale, 1.f / DrawScale3D.Y / DrawScale,
                           1.f / DrawScale3D.Z / DrawScale);
    return FTranslationMatrix(-Location) * FInverseRotationMatrix(Rotation) * FScaleMatrix(InvScale)
         * FTranslationMatrix(PrePivot);
}

FCoords AActor::ToWorld() const
{
    // Unlike the matrices above, these coordinate frames carry no draw scale, and only the brush
    // versions take PrePivot into account.
    return GMath.UnitCoords * Location * Rotation;
}

FCoords AActor::ToLocal() const
{
    return GMath.UnitCoords / Rotation / Location;
}

FCoords ABrush::ToWorld() const
{
    return GMath.UnitCoords * Location * Rotation * (-PrePivot);
}

FCoords ABrush::ToLocal() const
{
    return GMath.UnitCoords / (-PrePivot) / Rotation / Location;
}

/*-----------------------------------------------------------------------------
    Owner and base.
-----------------------------------------------------------------------------*/

void AActor::SetOwner(AActor* NewOwner)
{
    // The old owner is told while Owner still points to it, the new one after the change. Both
    // events are sent even if the two are the same actor.
    if (Owner)
        Owner->SendEvent(NAME_LostChild, this);
    Owner = NewOwner;
    if (NewOwner)
        NewOwner->SendEvent(NAME_GainedChild, this);
    bNetDirty = 1;
}

void AActor::SetBase(AActor* NewBase, FVector NewFloor, INT bNotifyActor)
{
    // The test starts at NewBase itself, so an actor can't become its own base either. A refused
    // call changes nothing and sends no event.
    for (AActor* Test = NewBase; Test; Test = Test->Base)
        if (Test == this)
            return;     // would make a loop
    if (NewBase != Base)
    {
        if (Base && !Base->bWorldGeometry)
        {
            // The actor leaves the list before the event goes out, so a Detach handler no longer
            // finds it in Attached. World geometry keeps no such list.
            Base->Attached.RemoveItem(this);
            Base->SendEvent(NAME_Detach, this);
        }
        Base = NewBase;
        // An actor on a bone gets no relative placement here, which is why AttachToBone sets
        // AttachmentBone before it calls SetBase.
        if (Base && !Base->bWorldGeometry && AttachmentBone == NAME_None && !bOnlyDrawIfAttached)
        {
            if (ShouldUpdateRelativeLocation())
            {
                // The offset is a plain world-space difference, not turned into the base's frame:
                // an actor at X 110 on a base at X 100 stores 10, however the base is rotated.
                RelativeLocation = Location - Base->Location;
                UpdateRelativeRotation();
            }
            if (bHardAttach)
                GetHardRelMatrix() = FRotationMatrix(Rotation) * FTranslationMatrix(Location)
                                   * (FTranslationMatrix(-Base->Location) * FInverseRotationMatrix(Base->Rotation));
        }
        if (Base && !Base->bWorldGeometry)
        {
            Base->Attached.AddItem(this);
            Base->SendEvent(NAME_Attach, this);
        }
        if (bNotifyActor)
            SendEvent(NAME_BaseChange);
    }
    // This runs even when the base did not change. A client keeps the bone name it has.
    if ((!Base || Base->bWorldGeometry) && !(Level && Level->NetMode == NM_Client))
        AttachmentBone = NAME_None;
}

void AActor::UpdateRelativeRotation()
{
    // Uses Base as it now stands, so SetBase must assign the new base before calling this.
    if (!Base || Base->bWorldGeometry || AttachmentBone != NAME_None)
        return;
    const FRotator BaseRotation = (GMath.UnitCoords * Base->Rotation).OrthoRotation();
    RelativeRotation = ((GMath.UnitCoords / Rotation) / BaseRotation).OrthoRotation();
}

FMatrix& AActor::GetHardRelMatrix()
{
    // The matrix is allocated on first use, so an actor that never needs one carries only a null
    // pointer. It starts as the identity and can be read at once.
    if (!HardRelMatrixPtr)
    {
        HardRelMatrixPtr = (FMatrix*)appMalloc(sizeof(FMatrix), "HardRelMatrix");
        *HardRelMatrixPtr = FMatrix::Identity;
    }
    return *HardRelMatrixPtr;
}

/*-----------------------------------------------------------------------------
    Bones and dummies.
-----------------------------------------------------------------------------*/

UBOOL AActor::AttachToBone(AActor* Attachment, FName BoneName)
{
    if (!Mesh)
        return 0;
    USkeletalMeshInstance* const Instance = SkeletalMeshInstanceOf(this);
    const INT Bone = Instance ? Instance->MatchRefBone(BoneName) : INDEX_NONE;
    const UBOOL bSkeletal = IsSkeletalMesh(Mesh);
    // Only a skeletal mesh must really have the bone; other meshes accept any name. The checks
    // come before any change, so a refused attachment stays as it was.
    if ((bSkeletal && Bone < 0) || !Attachment || !Attachment->IsValid())
        return 0;
    Attachment->AttachmentBone = BoneName;
    Attachment->SetBase(this, FVector(0.f, 0.f, 1.f), 1);
    return 1;
}

UBOOL AActor::DetachFromBone(AActor* Attachment)
{
    if (!Mesh || !Attachment)
        return 0;
    Attachment->SetBase(nullptr, FVector(0.f, 0.f, 1.f), 1);
    // SetBase leaves the bone name alone on a client, so it is cleared here for every net mode.
    Attachment->AttachmentBone = NAME_None;
    return 1;
}

UBOOL AActor::AttachToDummy(AActor* Attachment, FName& DummyName)
{
    if (!StaticMesh || !Attachment || !Attachment->IsValid())
        return 0;
    // The dummy's index is stored first because the placement call below is given only the two
    // actors.
    Attachment->AttachmentDummy = DummyName.GetIndex();
    if (SetDummyAttachmentLocation(this, Attachment))
    {
        // The attachment is placed before it is based, so SetBase works out the relative location
        // from the new position.
        Attachment->SetBase(this, FVector(0.f, 0.f, 1.f), 1);
        return 1;
    }
    Attachment->AttachmentDummy = 0;
    return 0;
}

UBOOL AActor::DetachFromDummy(AActor* Attachment)
{
    if (!StaticMesh || !Attachment)
        return 0;
    Attachment->SetBase(nullptr, FVector(0.f, 0.f, 1.f), 1);
    Attachment->AttachmentDummy = INDEX_NONE;
    return 1;
}
