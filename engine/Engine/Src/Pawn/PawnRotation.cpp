/*=============================================================================
    PawnRotation.cpp: turning actors and pawns each tick at their rotation
    rate, toward their desired rotation or freely; pawns also level their
    pitch, follow the floor when they crawl and bank into turns.
=============================================================================*/
#include "PawnPrivate.h"

// Turns an actor by its rotation rate each tick, or a pawn by a turn speed that depends on who
// controls it. Both physicsRotation methods work on a copy of Rotation, pass single angles through
// fixedTurn and apply the result with one TurnTo at the end, so a tick costs at most one sweep.
// Angles are 16-bit, 65536 to the turn, and fixedTurn reads bFixedRotationDir and bRotateToDesired
// to choose the way round, so those flags must be set before it is called. FindSlopeRotation
// supplies the pose of crawlers on a floor.
INT AActor::fixedTurn(INT Current, INT Desired, INT TurnStep)
{
    if (TurnStep == 0)
        return Reduce16(Current);
    Current = Reduce16(Current);
    Desired = Reduce16(Desired);
    INT Result = Current;
    if (bFixedRotationDir)
    {
        if (!bRotateToDesired)
            Result = WrapAdd(Current, TurnStep);
        else if (TurnStep > 0)
        {
            // Unwraps the target so the step can't overshoot it: from 65000 to 1000 with step
            // 2000, Desired becomes 66536, the step shrinks to 1536, and the result reduces to
            // 1000.
            if (Desired < Current)
                Desired += 65536;
            Result = Current + Min(TurnStep, Desired - Current);
        }
        else
        {
            const INT From = Current < Desired ? Current + 65536 : Current;
            Result = Current + Max(TurnStep, Desired - From);
        }
    }
    else if (bRotateToDesired)
    {
        // A step can exceed a whole turn: its size is taken in 64 bits.
        const INT Step = (INT)Min<SQWORD>(Abs((SQWORD)TurnStep), 65536);
        if (Current > Desired)
        {
            // Takes the shorter way round: from 60000 to 2000 the gap is 58000, so the angle
            // climbs through 65536, with 7536 left to go.
            if (Current - Desired < 32768)
                Result = Current - Min(Current - Desired, Step);
            else
                Result = Current + Min(Desired + 65536 - Current, Step);
        }
        else
        {
            if (Desired - Current < 32768)
                Result = Current + Min(Desired - Current, Step);
            else
                Result = Current - Min(Current + 65536 - Desired, Step);
        }
    }
    return Reduce16(Result);
}

void AActor::physicsRotation(FLOAT DeltaTime)
{
    // Leaving here once the target is reached keeps EndedRotation from being sent again on later
    // ticks.
    if ((!bRotateToDesired && !bFixedRotationDir) || (bRotateToDesired && Rotation == DesiredRotation))
        return;
    // Truncation means that a rate of 50 over 0.01 seconds gives step 0, and that axis is then
    // left as it is.
    const INT YawStep = appTrunc(RotationRate.Yaw * DeltaTime);
    const INT PitchStep = appTrunc(RotationRate.Pitch * DeltaTime);
    const INT RollStep = appTrunc(RotationRate.Roll * DeltaTime);
    FRotator NewRotation = Rotation;
    if (YawStep && (!bRotateToDesired || NewRotation.Yaw != DesiredRotation.Yaw))
        NewRotation.Yaw = fixedTurn(NewRotation.Yaw, DesiredRotation.Yaw, YawStep);
    if (PitchStep && (!bRotateToDesired || NewRotation.Pitch != DesiredRotation.Pitch))
        NewRotation.Pitch = fixedTurn(NewRotation.Pitch, DesiredRotation.Pitch, PitchStep);
    if (RollStep && (!bRotateToDesired || NewRotation.Roll != DesiredRotation.Roll))
        NewRotation.Roll = fixedTurn(NewRotation.Roll, DesiredRotation.Roll, RollStep);
    if (NewRotation != Rotation)
        TurnTo(this, NewRotation);
    // Reads Rotation back after TurnTo, so the event depends on the turn that really took place.
    if (bRotateToDesired && Rotation == DesiredRotation)
        SendEvent(NAME_EndedRotation);
}

FRotator AActor::FindSlopeRotation(FVector FloorNormal, FRotator NewRotation)
{
    // Slopes up to about 18 degrees, and a null normal, leave the actor level with only its yaw.
    if (FloorNormal.Z >= 0.95f
        || (Abs(FloorNormal.X) < 0.0001f && Abs(FloorNormal.Y) < 0.0001f && Abs(FloorNormal.Z) < 0.0001f))
        return FRotator(0, NewRotation.Yaw, 0);
    const FVector YawDir = FRotator(0, NewRotation.Yaw, NewRotation.Roll).Vector();
    // Projects the heading onto the floor plane. With yaw 0 and normal (-0.6, 0, 0.8) it becomes
    // (0.64, 0, 0.48), a climb of about 37 degrees, and the sideways vector stays level.
    const FVector PitchDir = YawDir - FloorNormal * (YawDir | FloorNormal);
    const FVector RollDir = PitchDir ^ FloorNormal;
    return FRotator(PitchDir.Rotation().Pitch, NewRotation.Yaw, RollDir.Rotation().Pitch);
}

FRotator APawn::FindSlopeRotation(FVector FloorNormal, FRotator NewRotation)
{
    if (Physics == PHYS_Spider && Controller)
    {
        const FVector ViewY = Controller->ViewY;
        // A spider can cling to any surface, so its axes are built from Floor and the controller's
        // ViewY rather than from a yaw around the vertical.
        return FCoords(FVector(0.f, 0.f, 0.f), ViewY ^ Floor, ViewY, Floor).OrthoRotation();
    }
    return AActor::FindSlopeRotation(FloorNormal, NewRotation);
}

// A roll moved a share S of the way to zero.
static INT DecayRoll(INT Roll, FLOAT Share)
{
    if (Roll < 32768)
        return appTrunc(Roll * (1.f - Share));
    // Above half a turn, zero is reached upward: 60000 with share 0.25 gives 61384.
    return appTrunc(Roll + (65536 - Roll) * Share);
}

void APawn::physicsRotation(FLOAT DeltaTime, FVector OldVelocity)
{
    // Root motion keeps its rotation unless the pawn explicitly allows turning during it.
    if ((Physics == PHYS_RootMotion || Physics == PHYS_RootMotionUnscaled || Physics == PHYS_RootMotionWalking)
        && !bAllowRotateToDesiredDuringRootMotionPhysic)
        return;
    const UBOOL bOnFloor = Physics == PHYS_Walking || Physics == PHYS_RootMotion || Physics == PHYS_RootMotionUnscaled;
    FRotator NewRotation = Rotation;
    // With this flag cleared, the fixedTurn calls below go the shorter way and stop at the target.
    bFixedRotationDir = 0;
    INT YawStep = 0;

    if (IsHumanControlled())
    {
        bRotateToDesired = Controller->bRotateToDesired;
        if (bRotateToDesired)
        {
            APlayerController* const Player = Controller->GetAPlayerController();
            YawStep = appTrunc(2.f * (FLOAT)Player->EnemyTurnSpeed * DeltaTime);
            DesiredRotation.Pitch = Controller->DesiredRotation.Pitch;
            DesiredRotation.Yaw = Controller->DesiredRotation.Yaw;
        }
    }
    else
    {
        bRotateToDesired = Controller != nullptr;
        SQWORD YawDiff = Abs((SQWORD)Reduce16(Rotation.Yaw) - DesiredRotation.Yaw);
        if (YawDiff > 32768)
            YawDiff -= 32768;
        const SQWORD R = GetRotationRateFromAnimSet();
        // The rate grows with the yaw error but stays between R and 2R: an error of 10000 with R
        // at 16000 gives 20000 a second, or 1000 in 0.05 seconds.
        const SQWORD Rate = Clamp<SQWORD>(2 * YawDiff, R, 2 * R);
        YawStep = appTrunc((FLOAT)Rate * DeltaTime);
    }

    if (Physics == PHYS_Ladder && OnLadder)
        NewRotation = OnLadder->WallDir;
    else if (bRotateToDesired)
    {
        if (NewRotation.Yaw != DesiredRotation.Yaw)
            NewRotation.Yaw = fixedTurn(NewRotation.Yaw, DesiredRotation.Yaw, YawStep);
        // Keeps the body upright on the ground and in the air. The controller's own pitch is
        // turned separately below, so the view can still tilt.
        if (bOnFloor || Physics == PHYS_Falling)
            DesiredRotation.Pitch = 0;
        // A crawler on a floor takes its pitch from FindSlopeRotation instead.
        if (!(bCrawler && bOnFloor))
            NewRotation.Pitch = fixedTurn(NewRotation.Pitch, DesiredRotation.Pitch, YawStep);
        if (Controller && Controller->bRotateToDesired)
        {
            Controller->Rotation.Yaw = NewRotation.Yaw;
            Controller->Rotation.Pitch =
                fixedTurn(Controller->Rotation.Pitch, Controller->DesiredRotation.Pitch, YawStep);
        }
    }

    if (bCrawler)
    {
        if (!bOnFloor)
        {
            const INT Step = appTrunc(RotationRate.Yaw * DeltaTime);
            NewRotation.Pitch = fixedTurn(NewRotation.Pitch, 0, Step);
            NewRotation.Roll = fixedTurn(NewRotation.Roll, 0, Step);
        }
        else
            NewRotation = FindSlopeRotation(Floor, NewRotation);
    }
    else if (RotationRate.Roll <= 0)
        NewRotation.Roll = 0;
    else
    {
        // Banking: clamp the roll into the allowed bank, then lean into lateral acceleration.
        INT Roll = Reduce16(NewRotation.Roll);
        // Limits the roll on both sides of zero: with RotationRate.Roll at 2000, the allowed
        // values are 0 to 2000 and 63536 to 65535.
        if (Roll < 32768)
            Roll = Min(Roll, RotationRate.Roll);
        else
            Roll = Max(Roll, 65536 - RotationRate.Roll);
        NewRotation.Roll = Roll;
        const FVector RealAccel = DeltaTime > 0.f ? (Velocity - OldVelocity) / DeltaTime : FVector(0.f, 0.f, 0.f);
        // Walking below 200 units a second never banks; the roll only fades out.
        if (Physics == PHYS_Walking && Velocity.SizeSquared() < 40000.f)
            NewRotation.Roll = DecayRoll(Roll, Min(1.f, 8.f * DeltaTime));
        else if (RealAccel.SizeSquared() > 10000.f)
        {
            const FLOAT MaxRoll = Physics == PHYS_Walking ? 4096.f : 28000.f;
            // The right axis is taken without roll, so the present bank doesn't affect the
            // measured sideways acceleration.
            NewRotation.Roll = 0;
            const FVector RightAxis = (GMath.UnitCoords / NewRotation).YAxis;
            const FLOAT Lateral = RealAccel | RightAxis;
            // Sideways acceleration equal to AccelRate means MaxRoll: a walker at half of it aims
            // for 2048, still capped by RotationRate.Roll.
            const FLOAT Scale = AccelRate != 0.f ? MaxRoll / AccelRate : 0.f;
            INT Target;
            if (Lateral > 0.f)
                Target = Min(RotationRate.Roll, appTrunc(Lateral * Scale));
            else
                Target = Max(65536 - RotationRate.Roll, appTrunc(65536.f + Lateral * Scale));
            INT Current = Reduce16(Rotation.Roll);
            // Moves Current onto the target's side of the wrap, so the blend takes the short way:
            // 500 against 64000 becomes 66036, and share 0.25 gives 65527.
            if (Target > 32768 && Current < 32768)
                Current += 65536;
            else if (Target <= 32768 && Current > 32768)
                Current -= 65536;
            // Stores the shifted roll so the comparison before TurnTo is made in the same range as
            // the blended one.
            Rotation.Roll = Current;
            const FLOAT Share = Min(1.f, 5.f * DeltaTime);
            NewRotation.Roll = appTrunc(Current * (1.f - Share) + Target * Share);
        }
        else
            NewRotation.Roll = DecayRoll(Roll, Min(1.f, 8.f * DeltaTime));
    }

    if (NewRotation != Rotation)
        TurnTo(this, NewRotation);
}
