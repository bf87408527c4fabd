/*=============================================================================
    PawnWallAdjust.cpp: a blocked pawn picks a way around the obstacle in
    front of it: a jump over it for a walking pawn that can jump, else a
    sidestep to the left or right (and, for fliers and swimmers, up or
    down) that the controller steers to before going on.

    The probes are line checks: a zero-extent visibility line from the
    pawn's view point, or a sweep of the pawn's cylinder. A probe is clear
    only when it hits nothing at all.
=============================================================================*/
#include "PawnPrivate.h"

static constexpr DWORD WALL_Trace = 0x286;
// Against an obstacle that is not world geometry, every colliding actor counts.
static constexpr DWORD WALL_ActorTrace = 0x2DF;
static constexpr DWORD WALL_JumpTrace = 0x86;
// The look ahead past the obstacle.
static constexpr FLOAT WALL_Out = 14.f;
static constexpr FLOAT WALL_JumpHeight = 64.f;

namespace
{

// What the probes of one adjustment share.
struct FWallProbe
{
    APawn*  Pawn;
    DWORD   TraceFlags;
    FVector ViewPoint;
    FVector Destination;
    AActor* MoveTarget;

    // A probe between two points, zero extent or swept with the pawn's cylinder.
    FCheckResult Line(const FVector& From, const FVector& To, UBOOL bSwept, DWORD Flags = 0) const
    {
        FCheckResult Hit(1.f);
        const FVector Extent = bSwept ? FVector(Pawn->CollisionRadius, Pawn->CollisionRadius, Pawn->CollisionHeight)
                                      : FVector(0.f, 0.f, 0.f);
        Pawn->XLevel->SingleLineCheck(Hit, Pawn, To, From, Flags ? Flags : TraceFlags, Extent);
        return Hit;
    }
    UBOOL Clear(const FVector& From, const FVector& To) const { return Line(From, To, 1).Time == 1.f; }
    // The walking variant's view test: only a hit on some other actor blocks.
    UBOOL SeenFrom(const FVector& Offset) const
    {
        AActor* const Hit = Line(ViewPoint + Offset, Destination, 0).Actor;
        return !Hit || Hit == MoveTarget;
    }
    // The flier's view test: anything but the move target itself blocks, a clear line too when there is one.
    UBOOL SeesTargetFrom(const FVector& Offset) const
    {
        return Line(ViewPoint + Offset, Destination, 0).Actor == MoveTarget;
    }
    // A step to Side, then on past the obstacle; handed to the controller when both are clear.
    UBOOL Sidestep(const FVector& Side, const FVector& Out) const
    {
        const FVector Loc = Pawn->Location;
        if (!Clear(Loc, Loc + Side) || !Clear(Loc + Side, Loc + Side + Out))
            return 0;
        Pawn->Controller->SetAdjustLocation(Loc + Side);
        return 1;
    }
};

FWallProbe MakeProbe(APawn* Pawn, AActor* HitActor)
{
    AActor* const Target = Pawn->Controller->MoveTarget;
    const DWORD Flags = HitActor && !HitActor->bWorldGeometry ? WALL_ActorTrace : WALL_Trace;
    return { Pawn, Flags, Pawn->Location + FVector(0.f, 0.f, Pawn->BaseEyeHeight), Pawn->Controller->Destination,
             Target ? Target->AssociatedLevelGeometry() : nullptr };
}

// The jump over the obstacle toward the destination, when the room above and past it is free.
UBOOL TryJump(APawn* Pawn, const FWallProbe& Probe, const FVector& Out)
{
    const FLOAT JumpScale = Pawn->bCanDoubleJump ? 2.f : 1.f;
    FVector Up(0.f, 0.f, WALL_JumpHeight * JumpScale);
    const FVector Loc = Pawn->Location;
    const FLOAT FirstHit = Probe.Line(Loc, Loc + Up, 1, WALL_JumpTrace).Time;
    if (FirstHit <= 0.5f / JumpScale)
        return 0;
    FLOAT Time = Probe.Line(Loc + Up * FirstHit, Loc + Up * FirstHit + Out, 1).Time;
    if (Time < 1.f && JumpScale > 1.f && FirstHit > 1.f / JumpScale)
    {
        Up = FVector(0.f, 0.f, WALL_JumpHeight);
        Time = Probe.Line(Loc + Up, Loc + Up + Out, 1).Time;
    }
    if (Time != 1.f)
        return 0;
    FVector Dir = Probe.Destination - Loc;
    Dir.Z = 0.f;
    Dir = Dir.SizeSquared() < 1e-8f ? FVector(0.f, 0.f, 0.f) : Dir.SafeNormal();
    Pawn->Velocity = Dir * Pawn->GroundSpeed;
    Pawn->Acceleration = Dir * Pawn->AccelRate;
    Pawn->Velocity.Z = Pawn->JumpZ;
    Pawn->bNoJumpAdjust = 1;
    Pawn->Controller->bJumpOverWall = 1;
    Pawn->Controller->bNotifyApex = 1;
    Pawn->setPhysics(PHYS_Falling, nullptr, FVector(0.f, 0.f, 1.f));
    return 1;
}

} // namespace

INT APawn::PickWallAdjust(FVector WallHitNormal, AActor* HitActor)
{
    if (Physics == PHYS_Falling || !Controller)
        return 0;
    if (Physics == PHYS_Flying || Physics == PHYS_Swimming)
        return Pick3DWallAdjust(WallHitNormal, HitActor);
    const FWallProbe Probe = MakeProbe(this, HitActor);
    FVector Dir = Probe.Destination - Location;
    const FLOAT ZDiff = Dir.Z;
    Dir.Z = 0.f;
    FLOAT AdjustDist = 1.5f * CollisionRadius + 16.f;
    if (ZDiff < CollisionHeight && Dir.SizeSquared() < Square(CollisionRadius))
        return 0;
    const FLOAT DirSize = Dir.Size();
    if (DirSize == 0.f)
        return 0;
    Dir = Dir / DirSize;
    if (!Probe.SeenFrom(FVector(0.f, 0.f, 0.f)))
        AdjustDist += CollisionRadius;
    FVector Left(Dir.Y, -Dir.X, 0.f);
    FVector CheckLeft = Left * 1.4f * CollisionRadius;
    const UBOOL bRight = !Probe.SeenFrom(CheckLeft);
    if (bRight)
    {
        Left = -Left;
        CheckLeft = -CheckLeft;
        if (!Probe.SeenFrom(CheckLeft))
            return 0;
    }
    const FVector Out = Dir * WALL_Out;
    if (Physics == PHYS_Walking && bCanJump && TryJump(this, Probe, Out))
        return 1;
    if (Probe.Sidestep(Left * AdjustDist, Out))
        return 1;
    if (bRight || Probe.Line(Probe.ViewPoint - CheckLeft, Probe.Destination, 0).Time < 1.f)
        return 0;
    return Probe.Sidestep(-Left * AdjustDist, Out);
}

INT APawn::Pick3DWallAdjust(FVector WallHitNormal, AActor* HitActor)
{
    const FWallProbe Probe = MakeProbe(this, HitActor);
    FVector Dir = Probe.Destination - Location;
    const FLOAT ZDiff = Dir.Z;
    Dir.Z = 0.f;
    const FLOAT AdjustDist = 1.5f * CollisionRadius + 16.f;
    // Which vertical way the close case tried: +1 up, -1 down, 0 neither.
    INT Tried = 0;
    if (ZDiff < CollisionHeight)
    {
        if (Dir.SizeSquared() < Square(CollisionRadius))
            return 0;
        if (Dir.SizeSquared() < 4.f * Square(CollisionHeight))
        {
            Tried = Location.Z > Probe.Destination.Z ? -1 : 1;
            const FVector Up(0.f, 0.f, 2.f * CollisionHeight * Tried);
            const FVector ShortDir = Dir.SafeNormal() * CollisionRadius;
            if (Probe.Clear(Location, Location + Up) && Probe.Clear(Location + Up, Location + Up + ShortDir))
            {
                Controller->SetAdjustLocation(Location + Up);
                return 1;
            }
        }
    }
    const FLOAT DirSize = Dir.Size();
    if (DirSize == 0.f)
        return 0;
    Dir = Dir / DirSize;
    if (!Probe.SeesTargetFrom(FVector(0.f, 0.f, 0.f)) && ZDiff > 0.f
        && Probe.Clear(Location, Location + FVector(0.f, 0.f, 4.f * CollisionHeight)))
    {
        Controller->SetAdjustLocation(Location + FVector(0.f, 0.f, 2.f * CollisionHeight));
        return 1;
    }
    FVector Left(Dir.Y, -Dir.X, 0.f);
    FVector CheckLeft = Left * 1.4f * CollisionRadius;
    const UBOOL bRight = !Probe.SeesTargetFrom(CheckLeft);
    if (bRight)
    {
        Left = -Left;
        CheckLeft = -CheckLeft;
        if (!Probe.SeesTargetFrom(CheckLeft))
            return 0;
    }
    const FVector Out = Dir * WALL_Out;
    if (Probe.Sidestep(Left * AdjustDist, Out))
        return 1;
    if (!bRight)
    {
        if (Probe.Line(Probe.ViewPoint - CheckLeft, Probe.Destination, 0).Time < 1.f)
            return 0;
        if (Probe.Sidestep(-Left * AdjustDist, Out))
            return 1;
    }
    FVector Up(0.f, 0.f, 2.5f * CollisionHeight);
    for (const INT Way : { 1, -1 })
    {
        if (Tried == Way)
            continue;
        const FVector Step = Up * (FLOAT)Way;
        if (Probe.Line(Location, Location + Step, 1).Time <= 0.7f)
            continue;
        const FCheckResult Past = Probe.Line(Location + Step, Location + Step + Out, 1);
        // Going up, landing on a floor past the obstacle is as good as a clear way.
        if (Past.Time == 1.f || (Way > 0 && Past.Normal.Z > 0.7f))
        {
            Controller->SetAdjustLocation(Location + Step);
            return 1;
        }
    }
    return 0;
}

void AController::execPickWallAdjust(FFrame& Stack, void* const Result)
{
    P_GET_STRUCT(FVector, HitNormal);
    P_FINISH;
    if (Pawn)
        *(DWORD*)Result = Pawn->PickWallAdjust(HitNormal, nullptr);
}
