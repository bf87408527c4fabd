/*=============================================================================
    PawnCrouch.cpp: a pawn's cylinder changes: crouching, leaning up and
    their reverse, and the cylinder that an animation set prescribes for
    walking.

    A crouch or lean change keeps one end of the cylinder where it was,
    moves the drawing offset against the move, and tells script. A change
    that grows the cylinder first asks whether an actor would block the
    new one; the level's own geometry is left to the move. A test change
    (bTest) only resizes and test-moves: the caller undoes it with the
    opposite call in test form.
=============================================================================*/
#include "PawnPrivate.h"
#include "EngineNames.h"

// Pawns, movers and other actors of the collision hash; the level's own geometry is not asked.
static constexpr DWORD CROUCH_RoomTrace = 0x13;
// Animation-set cylinders closer than this to the current one are kept.
static constexpr FLOAT CROUCH_SizeTolerance = 0.1f;

namespace
{

// Whether an actor other than the pawn would block its current cylinder at At.
UBOOL Encroached(APawn* Pawn, const FVector& At)
{
    FCollisionHashBase* const Hash = Pawn->XLevel ? Pawn->XLevel->Hash : nullptr;
    if (!Hash)
        return 0;
    FMemMark Mark(GMem);
    UBOOL bBlocked = 0;
    for (FCheckResult* Test = Hash->ActorEncroachmentCheck(GMem, Pawn, At, Pawn->Rotation, CROUCH_RoomTrace, 0);
         Test && !bBlocked; Test = Test->GetNext())
        bBlocked = Test->Actor && Test->Actor != (AActor*)Pawn && Pawn->IsBlockedBy(Test->Actor);
    Mark.Pop();
    return bBlocked;
}

struct FHeightParms
{
    FLOAT HeightAdjust;
};

void SendHeightEvent(APawn* Pawn, FName Event, FLOAT HeightAdjust)
{
    FHeightParms Parms = { HeightAdjust };
    Pawn->SendEvent(Event, &Parms);
}

// Shrinks or grows to (Radius, Height) keeping the cylinder's bottom (a
// crouch) or top (a lean) in place; 0 when a larger cylinder has no room,
// and the old one is back.
UBOOL ChangeDown(APawn* Pawn, FLOAT Radius, FLOAT Height, FLOAT& HeightAdjust, UBOOL bTest)
{
    const FLOAT OldRadius = Pawn->CollisionRadius, OldHeight = Pawn->CollisionHeight;
    Pawn->SetCollisionSize(Radius, Height);
    const FVector Dest = Pawn->Location - FVector(0.f, 0.f, HeightAdjust);
    if (!bTest && (Radius > OldRadius || Height > OldHeight) && Encroached(Pawn, Dest))
    {
        Pawn->PrePivot = DefaultsOf(Pawn)->PrePivot;
        Pawn->SetCollisionSize(OldRadius, OldHeight);
        return 0;
    }
    Pawn->XLevel->FarMoveActor(Pawn, Dest, bTest, 0, 1);
    if (!bTest)
    {
        Pawn->PrePivot = DefaultsOf(Pawn)->PrePivot + FVector(0.f, 0.f, HeightAdjust);
        Pawn->bNetDirty = 1;
    }
    return 1;
}

// Grows back to the default cylinder; on failure the pawn keeps (FailRadius, FailHeight).
UBOOL ChangeUp(APawn* Pawn, FLOAT FailRadius, FLOAT FailHeight, FLOAT& HeightAdjust, UBOOL bTest)
{
    APawn* const Default = DefaultsOf(Pawn);
    HeightAdjust = Default->CollisionHeight - Pawn->CollisionHeight;
    Pawn->SetCollisionSize(Default->CollisionRadius, Default->CollisionHeight);
    const FVector Dest = Pawn->Location + FVector(0.f, 0.f, HeightAdjust);
    const UBOOL bMoved = (bTest || !Encroached(Pawn, Dest)) && Pawn->XLevel->FarMoveActor(Pawn, Dest, bTest, 0, 1);
    if (!bMoved)
    {
        Pawn->SetCollisionSize(FailRadius, FailHeight);
        return 0;
    }
    if (!bTest)
    {
        Pawn->PrePivot = Default->PrePivot;
        Pawn->bNetDirty = 1;
        Pawn->bIsCrouched = 0;
    }
    return 1;
}

} // namespace

void APawn::Crouch(INT bTest)
{
    if (CollisionHeight == CrouchHeight && CollisionRadius == CrouchRadius)
        return;
    FLOAT HeightAdjust = CollisionHeight - CrouchHeight;
    if (!ChangeDown(this, CrouchRadius, CrouchHeight, HeightAdjust, bTest) || bTest)
        return;
    bIsCrouched = 1;
    SendHeightEvent(this, ENGINE_StartCrouch, HeightAdjust);
}

void APawn::UnCrouch(INT bTest)
{
    FLOAT HeightAdjust = 0.f;
    if (ChangeUp(this, CrouchRadius, CrouchHeight, HeightAdjust, bTest) && !bTest)
        SendHeightEvent(this, ENGINE_EndCrouch, HeightAdjust);
}

// Always a real change: leaning is never tested.
void APawn::LeanUp(INT)
{
    if (CollisionHeight == LeanUpHeight && CollisionRadius == CrouchRadius)
        return;
    // The reverse of the crouch's difference: a taller cylinder keeps its top where it was.
    FLOAT HeightAdjust = LeanUpHeight - CollisionHeight;
    if (!ChangeDown(this, CrouchRadius, LeanUpHeight, HeightAdjust, 0))
        return;
    bIsCrouched = 0;
    bIsLeanUp = 1;
    SendHeightEvent(this, ENGINE_StartLeanUp, HeightAdjust);
}

void APawn::UnLeanUp(INT bTest)
{
    FLOAT HeightAdjust = 0.f;
    if (!ChangeUp(this, CrouchRadius, LeanUpHeight, HeightAdjust, bTest) || bTest)
        return;
    bIsLeanUp = 0;
    SendHeightEvent(this, ENGINE_EndCrouch, HeightAdjust);
}

void APawn::vUpdateCollisionSizeForWalkingPhysic()
{
    if (m_iCurrentAnimSet < 0 || m_iCurrentAnimSet >= m_aAnimationSets.Num() || Physics != PHYS_Walking)
        return;
    const FAnimationSetDesc& Set = m_aAnimationSets(m_iCurrentAnimSet);
    if (Abs(Set.m_fCollisionRadius - CollisionRadius) <= CROUCH_SizeTolerance
        && Abs(Set.m_fCollisionHeight - CollisionHeight) <= CROUCH_SizeTolerance)
        return;
    SettleResized(this, Set.m_fCollisionRadius, Set.m_fCollisionHeight);
}

void APawn::execForceCrouch(FFrame& Stack, void* const Result)
{
    P_FINISH;
    Crouch(0);
}
