/*=============================================================================
    ActorNatives.cpp: the actor natives that move an actor and change its
    owner, base, collision and drawing settings. Each reads its arguments
    in declaration order from the calling frame, passes the end of the
    parameters and then forwards to the actor's or the level's operation.
=============================================================================*/
#include "Actor.h"
#include "Level.h"
#include "PhysicsKitEntry.h"
#include "Collision/ActorShape.h"
#include "ProjectorLists.h"

namespace
{

// A move through the level with a fresh hit record and every option off.
UBOOL MoveBy(AActor* Actor, const FVector& Delta, const FRotator& NewRotation)
{
    // Without a level there is nothing to move through, so the move counts as failed.
    if (!Actor->XLevel)
        return 0;
    // The record starts at time 1, the value for an unobstructed move. It is discarded afterwards,
    // so script learns only whether the move succeeded.
    FCheckResult Hit(1.f);
    return Actor->XLevel->MoveActor(Actor, Delta, NewRotation, Hit, 0, 0, 0, 0) != 0;
}

} // namespace

void AActor::execMove(FFrame& Stack, void* const Result)
{
    // A relative step. The current Rotation is passed along with it so that the actor keeps its
    // facing.
    P_GET_STRUCT(FVector, Delta);
    P_FINISH;
    *(DWORD*)Result = MoveBy(this, Delta, Rotation);
}

void AActor::execSetLocation(FFrame& Stack, void* const Result)
{
    // An absolute position, so this goes to FarMoveActor instead of MoveBy, which takes a delta.
    P_GET_STRUCT(FVector, NewLocation);
    P_FINISH;
    *(DWORD*)Result = XLevel && XLevel->FarMoveActor(this, NewLocation, 0, 0, 0);
}

void AActor::execSetRotation(FFrame& Stack, void* const Result)
{
    // Turns in place with a zero delta, still through the level, so a refused turn is reported as
    // 0.
    P_GET_STRUCT(FRotator, NewRotation);
    P_FINISH;
    *(DWORD*)Result = MoveBy(this, FVector(0.f, 0.f, 0.f), NewRotation);
}

void AActor::execSetOwner(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(AActor, NewOwner);
    P_FINISH;
    SetOwner(NewOwner);
}

void AActor::execSetBase(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(AActor, NewBase);
    // Preset to straight up because the script may omit the floor; Step then leaves the variable
    // as it is.
    FVector NewFloor(0.f, 0.f, 1.f);
    Stack.Step(Stack.Object, &NewFloor);
    P_FINISH;
    SetBase(NewBase, NewFloor, 1);
}

void AActor::execIsJoinedTo(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(AActor, Other);
    P_FINISH;
    *(DWORD*)Result = IsJoinedTo(Other);
}

void AActor::execSetCollision(FFrame& Stack, void* const Result)
{
    // An omitted flag keeps the actor's current setting; the third is read only.
    P_GET_UBOOL_OPTX(NewCollideActors, bCollideActors);
    P_GET_UBOOL_OPTX(NewBlockActors, bBlockActors);
    // Must still be read although it goes no further: arguments sit in the script code one after
    // another, and P_FINISH expects to find their end next.
    P_GET_UBOOL_OPTX(NewBlockPlayers, bBlockPlayers);
    P_FINISH;
    SetCollision(NewCollideActors, NewBlockActors);
}

void AActor::execSetCollisionSize(FFrame& Stack, void* const Result)
{
    P_GET_FLOAT(NewRadius);
    P_GET_FLOAT(NewHeight);
    P_FINISH;
    // SetCollisionSize gives nothing back here, so the script is told of success in every case.
    SetCollisionSize(NewRadius, NewHeight);
    *(DWORD*)Result = 1;
}

void AActor::execSetDrawScale(FFrame& Stack, void* const Result)
{
    P_GET_FLOAT(NewScale);
    P_FINISH;
    SetDrawScale(NewScale);
}

void AActor::execSetDrawType(FFrame& Stack, void* const Result)
{
    P_GET_BYTE(NewDrawType);
    P_FINISH;
    SetDrawType((EDrawType)NewDrawType);
}

// Answers from a flag on the class, so all actors of one class give the same answer, whatever
// their own bHidden says.
void AActor::execShouldBeHidden(FFrame& Stack, void* const Result)
{
    enum { CLASS_HiddenFromScript = 0x400000 };
    P_FINISH;
    *(DWORD*)Result = (GetClass()->ClassFlags & CLASS_HiddenFromScript) != 0;
}

void AActor::execSetDrawScale3D(FFrame& Stack, void* const Result)
{
    P_GET_STRUCT(FVector, NewScale3D);
    P_FINISH;
    SetDrawScale3D(NewScale3D);
}

void AActor::execSetRelativeLocation(FFrame& Stack, void* const Result)
{
    P_GET_STRUCT(FVector, NewLocation);
    P_FINISH;
    // A bone attachment only stores its offset. The actor is not moved here, since its place
    // follows from the bone.
    if (AttachmentBone != NAME_None)
    {
        RelativeLocation = NewLocation;
        *(DWORD*)Result = 1;
        return;
    }
    if (!Base || !XLevel)
        return;
    // Dividing the unit frame by the base's rotation yields the base's axes in world space. With a
    // base at (100, 0, 0) and yaw 16384, a quarter turn, an offset of (10, 0, 0) runs along world
    // Y and the target is (100, 10, 0).
    const FCoords Frame = GMath.UnitCoords / Base->Rotation;
    const FVector Target = Base->Location + Frame.XAxis * NewLocation.X + Frame.YAxis * NewLocation.Y
        + Frame.ZAxis * NewLocation.Z;
    *(DWORD*)Result = XLevel->FarMoveActor(this, Target, 0, 0, 1) != 0;
    // Base is tested again because the move can change it. The stored offset is measured from
    // where the actor ended up, along world axes: (0, 10, 0) in the example above.
    if (Base)
        RelativeLocation = Location - Base->Location;
}

// Takes one of four paths: stored for a bone attachment, built through matrices for a hard
// attachment that does not block, composed with the base's rotation for other based actors, and
// used as a world rotation without a base.
void AActor::execSetRelativeRotation(FFrame& Stack, void* const Result)
{
    P_GET_STRUCT(FRotator, NewRotation);
    P_FINISH;
    if (AttachmentBone != NAME_None)
    {
        RelativeRotation = NewRotation;
        *(DWORD*)Result = 1;
        return;
    }
    FRotator WorldRotation = NewRotation;
    if (Base && bHardAttach && !bBlockActors)
    {
        // A reference into the actor's stored matrix, so the assignment below also updates the
        // attachment itself.
        FMatrix& HardRel = GetHardRelMatrix();
        // The fourth row holds the translation. It is saved here and put back, so only the
        // rotation part changes.
        const FVector RelativeOrigin(HardRel.M[3][0], HardRel.M[3][1], HardRel.M[3][2]);
        HardRel = FRotationMatrix(NewRotation) * FTranslationMatrix(RelativeOrigin);
        const FMatrix BaseTM = FRotationMatrix(Base->Rotation) * FTranslationMatrix(Base->Location);
        // Multiplying by the base's matrix on the right carries the actor's frame into the world;
        // the rotator is then read from the resulting axes.
        WorldRotation = (GMath.UnitCoords * (HardRel * BaseTM).Coords()).OrthoRotation();
    }
    else if (Base)
    {
        // Transposing the base's axes turns world-to-base into base-to-world. A relative yaw of
        // 8192 on a base with yaw 16384 gives a world yaw of 24576.
        WorldRotation = ((GMath.UnitCoords / NewRotation) * (GMath.UnitCoords / Base->Rotation).Transpose())
                            .OrthoRotation();
    }
    *(DWORD*)Result = MoveBy(this, FVector(0.f, 0.f, 0.f), WorldRotation);
}

void AActor::execOnlyAffectPawns(FFrame& Stack, void* const Result)
{
    P_GET_UBOOL(bNewAffectPawns);
    P_FINISH;
    // The hash files the flag on entry, so the actor leaves and re-enters it.
    if (!bCollideActors || (bNewAffectPawns != 0) == (bOnlyAffectPawns != 0))
        return;
    // Both calls pass the current bBlockActors, so that only the collision flag goes off and on
    // again.
    SetCollision(0, bBlockActors);
    bOnlyAffectPawns = bNewAffectPawns != 0;
    SetCollision(1, bBlockActors);
}

void AActor::execSetStaticMesh(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(UStaticMesh, NewStaticMesh);
    P_FINISH;
    // Leaving early also keeps the projections, which still fit an unchanged mesh.
    if (NewStaticMesh == StaticMesh)
        return;
    SetStaticMesh(NewStaticMesh);
    // The physics side is told after the actor already carries the new mesh.
    KSwitchStaticMeshForNovodex(this, NewStaticMesh);
    // Static-attach projections were cut to the old mesh's triangles: drop them.
    for (INT i = 0; i < StaticMeshProjectors.Num();)
    {
        FStaticProjectorInfo* const Info = StaticMeshProjectors(i);
        if (Info && Info->RenderInfo && Info->RenderInfo->IsStaticAttachActor)
        {
            FStaticProjectorInfo::Release(Info);
            // Removal shifts later entries down, so the index stays put here and advances only
            // past entries that are kept.
            StaticMeshProjectors.Remove(i);
        }
        else
            i++;
    }
}

void AActor::execSetbHidden(FFrame& Stack, void* const Result)
{
    P_GET_UBOOL(bNewbHidden);
    P_FINISH;
    SetbHidden(bNewbHidden);
}

// Picks the best bound available: an invalid empty box without a primitive, the primitive's render
// box if it is built, and otherwise a box around Location.
void AActor::execGetBoundingBox(FFrame& Stack, void* const Result)
{
    P_FINISH;
    if (!GetPrimitive())
    {
        *(FBox*)Result = FBox(0);
        return;
    }
    if (UPrimitive* const Primitive = BuiltPrimitive(this))
    {
        *(FBox*)Result = Primitive->GetRenderBoundingBox(this);
        return;
    }
    // Shapes whose classes are not built yet are bounded by the box of the
    // collision extent, as the traces and point checks see them.
    const FVector Extent = GetCollisionExtent();
    *(FBox*)Result = FBox(Location - Extent, Location + Extent);
}

/*-----------------------------------------------------------------------------
    Bones and dummies.
-----------------------------------------------------------------------------*/

// A None name hangs the attachment on the actor itself, bypassing the mesh.
void AActor::execAttachToBone(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(AActor, Attachment);
    P_GET_NAME(BoneName);
    P_FINISH;
    if (Attachment && BoneName == NAME_None)
    {
        // The name is cleared before SetBase, so that the actor is no longer treated as hanging on
        // a bone, for instance when its relative location is set.
        Attachment->AttachmentBone = NAME_None;
        Attachment->SetBase(this, FVector(0.f, 0.f, 1.f), 1);
        *(DWORD*)Result = 1;
        return;
    }
    *(DWORD*)Result = AttachToBone(Attachment, BoneName);
}

void AActor::execDetachFromBone(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(AActor, Attachment);
    P_FINISH;
    *(DWORD*)Result = DetachFromBone(Attachment);
}

void AActor::execAttachToDummy(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(AActor, Attachment);
    P_GET_NAME(DummyName);
    P_FINISH;
    // Same rule as for bones, with AttachmentDummy cleared in place of AttachmentBone. A null
    // attachment goes on to AttachToDummy, which gives the answer.
    if (Attachment && DummyName == NAME_None)
    {
        Attachment->AttachmentDummy = NAME_None;
        Attachment->SetBase(this, FVector(0.f, 0.f, 1.f), 1);
        *(DWORD*)Result = 1;
        return;
    }
    *(DWORD*)Result = AttachToDummy(Attachment, DummyName);
}

void AActor::execDetachFromDummy(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(AActor, Attachment);
    P_FINISH;
    *(DWORD*)Result = DetachFromDummy(Attachment);
}
