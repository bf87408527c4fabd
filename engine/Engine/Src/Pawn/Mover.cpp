/*=============================================================================
    Mover.cpp: the mover's movement step and key-frame interpolation, and
    its path markers.
=============================================================================*/
#include "PawnPrivate.h"
#include "SkeletalMath.h"

UBOOL AMover::ShouldTrace(AActor* SourceActor, DWORD TraceFlags)
{
    return (TraceFlags & TRACE_Movers) != 0;
}

static void SetAntiPortals(AMover* Mover, EDrawType Type)
{
    for (INT i = 0; i < Mover->AntiPortals.Num(); i++)
        if (AAntiPortalActor* const Portal = Mover->AntiPortals(i))
            if (Portal->DrawType != Type)
                Portal->SetDrawType(Type);
}

void AMover::performPhysics(FLOAT DeltaSeconds)
{
    switch (Physics)
    {
    case PHYS_Falling:     physFalling(DeltaSeconds, 0); break;
    case PHYS_Projectile:  physProjectile(DeltaSeconds, 0); break;
    case PHYS_MovingBrush: physMovingBrush(DeltaSeconds); break;
    case PHYS_Trailer:     physTrailer(DeltaSeconds); break;
    default:               break;
    }
    if (bOnlyDirtyReplication && Physics != PHYS_None && Physics != PHYS_Rotating && Physics != PHYS_MovingBrush)
        bNetDirty = 1;
    if ((Reduce16(RotationRate.Pitch) || Reduce16(RotationRate.Yaw) || Reduce16(RotationRate.Roll)) && !bInterpolating)
    {
        // A turning mover no one has seen for two seconds stands still.
        const UBOOL bUnseen = Physics == PHYS_Rotating && bNoAIRelevance && Level
            && Level->TimeSeconds - LastRenderTime >= 2.f;
        if (!bUnseen)
            physicsRotation(DeltaSeconds);
    }
    ServePendingTouch(this);
}

void AMover::physMovingBrush(FLOAT DeltaTime)
{
    const FVector OldLocation = Location;
    const FLOAT TotalTime = DeltaTime;
    if (bInterpolating)
        SetAntiPortals(this, DT_None);

    while (bInterpolating && DeltaTime > 0.f)
    {
        // Script and replication set KeyNum: keep it inside the key arrays.
        const INT Key = Min<INT>(KeyNum, MOVER_KEYS - 1);
        FLOAT NewAlpha = PhysAlpha + DeltaTime * PhysRate;
        if (NewAlpha > 1.f)
        {
            DeltaTime = DeltaTime * (NewAlpha - 1.f) / (NewAlpha - PhysAlpha);
            NewAlpha = 1.f;
        }
        else
            DeltaTime = 0.f;

        const FLOAT RenderAlpha = MoverGlideType == 1 ? 3.f * NewAlpha * NewAlpha - 2.f * NewAlpha * NewAlpha * NewAlpha
                                                      : NewAlpha;
        const FRotator Target = BaseRot + KeyRot[Key];
        FRotator NewRot;
        if (!bUseShortestRotation)
            NewRot = OldRot + (Target - OldRot) * RenderAlpha;
        else
        {
            const FQuat From = MatrixToQuat(FRotationMatrix(OldRot));
            const FQuat To = MatrixToQuat(FRotationMatrix(Target));
            NewRot = QuatToCoords(FastSlerpNormQuat(From, To, RenderAlpha)).OrthoRotation();
        }

        const FVector KeyLocation = BasePos + FRotationMatrix(BaseRot).TransformNormal(KeyPos[Key]);
        FVector MoveVect = OldPos + (KeyLocation - OldPos) * RenderAlpha - Location;
        // A mover riding another mover only turns; its base carries it.
        if (Base && Base->bIsAMover)
            MoveVect = FVector(0.f, 0.f, 0.f);

        FCheckResult Hit(1.f);
        // A refused move keeps PhysAlpha; retrying it with the rest of the
        // step would only repeat the same refusal (and its bump events).
        if (!XLevel->MoveActor(this, MoveVect, NewRot, Hit, 0, 0, 0, 0))
            break;
        PhysAlpha = NewAlpha;
        if (NewAlpha == 1.f)
        {
            bInterpolating = 0;
            Velocity.Z = Max(Velocity.Z, PhysRate * (BasePos.Z + KeyPos[Key].Z - OldPos.Z));
            SendEvent(ENGINE_KeyFrameReached);
            if (KeyNum == 0)
                SetAntiPortals(this, DT_AntiPortal);
        }
    }
    if (TotalTime > 0.f)
        Velocity = (Location - OldLocation) / TotalTime;
}

/*-----------------------------------------------------------------------------
    Placement for the lighting's raytrace.
-----------------------------------------------------------------------------*/

// The key offset is added without the base rotation, as the lighting expects.
static void PlaceAtKey(AMover* Mover, INT Key)
{
    FCollisionHashBase* const Hash = Mover->XLevel ? Mover->XLevel->Hash : nullptr;
    if (Mover->bCollideActors && Hash)
        Hash->RemoveActor(Mover);
    Mover->Location = Mover->BasePos + Mover->KeyPos[Key];
    Mover->Rotation = Mover->BaseRot + Mover->KeyRot[Key];
    if (Mover->bCollideActors && Hash)
        Hash->AddActor(Mover);
}

void AMover::SetWorldRaytraceKey()
{
    if (WorldRaytraceKey == 255)
        return;
    WorldRaytraceKey = Min<INT>(WorldRaytraceKey, MOVER_KEYS - 1);
    PlaceAtKey(this, WorldRaytraceKey);
}

void AMover::SetBrushRaytraceKey()
{
    BrushRaytraceKey = Min<INT>(BrushRaytraceKey, MOVER_KEYS - 1);
    PlaceAtKey(this, BrushRaytraceKey);
}

void AMover::PreRaytrace()
{
    SavedPos = FVector(0.f, 0.f, 0.f);
    SavedRot = FRotator(0, 0, 0);
    SetWorldRaytraceKey();
}

void AMover::PostRaytrace()
{
    PlaceAtKey(this, Min<INT>(KeyNum, MOVER_KEYS - 1));
    SavedPos = FVector(0.f, 0.f, 0.f);
    SavedRot = FRotator(0, 0, 0);
}
