/*=============================================================================
    PawnAnimSets.cpp: an anim-driven pawn's animation sets. A requested set
    takes effect at once while the pawn stands, through a stop or a tween
    while it walks, and waits for a state that allows it otherwise. Each
    set's braking distances are measured once from its stop animations.
    Reactions play a directional (or a given) animation and switch the set.
=============================================================================*/
#include "PawnAnimPrivate.h"

// The pure root-motion modes a negative set index selects.
enum
{
    // Any negative index leaves the pawn without a set. Of these values only the last two also
    // change the physics mode.
    ANIMSET_None = -1, ANIMSET_RootMotionUnscaled = -2, ANIMSET_RootMotionWalking = -3,
};

static void Smooth(APawn* Pawn, FLOAT Duration)
{
    if (FMeshInstanceOps* const Instance = PawnInstance(Pawn))
        Instance->vActivatePrecomputedHierarchiesBonesSmoothing(1, Duration, SMOOTH_BodyBones);
}

static void ClearBlend(APawn* Pawn)
{
    if (FMeshInstanceOps* const Instance = PawnInstance(Pawn))
        Instance->vClearChannel(1);
}

// Set indices come from script: one past the pawn's sets names no set.
static UBOOL PastTheSets(APawn* Pawn, INT Index)
{
    // Only the upper bound is tested. Negative indices pass, and each caller has to deal with them
    // itself.
    return Index >= Pawn->m_aAnimationSets.Num();
}

void APawn::ChangeAnimSet(INT NewAnimSet)
{
    if (PastTheSets(this, NewAnimSet))
        return;
    // This runs before the same-set test, so asking again for the current root-motion mode still
    // adapts the collision size.
    if (NewAnimSet == ANIMSET_RootMotionUnscaled || NewAnimSet == ANIMSET_RootMotionWalking)
        AdaptCollisionSizeWithRootMotionPhysic();
    // Asking for the set already in use cancels a change that is still waiting.
    if (NewAnimSet == m_iCurrentAnimSet)
    {
        m_iPendingAnimationSet = -1;
        m_bAutoChangeSet_MovementProcess = 0;
        return;
    }
    if (NewAnimSet < 0)
    {
        // Channel 0 is left out, so the base animation goes on while the channels above it are
        // cleared.
        if (FMeshInstanceOps* const Instance = PawnInstance(this))
            for (INT Channel = 1; Channel < Instance->NumChannels(); Channel++)
                Instance->vClearChannel(Channel);
        if (NewAnimSet == ANIMSET_RootMotionUnscaled)
            SetPhysicsMode(this, PHYS_RootMotionUnscaled);
        else if (NewAnimSet == ANIMSET_RootMotionWalking)
            SetPhysicsMode(this, PHYS_RootMotionWalking);
        m_iCurrentAnimSet = NewAnimSet;
        m_iFakePhysicValidityFlag = 0;
        ChangeMovementState(AMMovementState_Still);
        return;
    }
    // A pawn coming from a negative index has no set to stop or tween from. It is put back to
    // walking and standing still, so the new set can be applied at once.
    if (!CurrentAnimSet())
    {
        SetPhysicsMode(this, PHYS_Walking);
        ChangeMovementState(AMMovementState_Still);
    }
    ChangeAnimSet_Internal(NewAnimSet);
}

// Carries out or queues the change according to the movement state. The pending request is dropped
// first, so the latest request replaces an earlier one.
void APawn::ChangeAnimSet_Internal(INT AnimSet)
{
    if (AnimSet == m_iCurrentAnimSet || AnimSet < 0 || PastTheSets(this, AnimSet))
        return;
    m_iPendingAnimationSet = -1;
    m_bAutoChangeSet_MovementProcess = 0;
    // Taken before the index changes, because the moving cases need the old set's still animation
    // and tween time. It may be null.
    const FAnimationSetDesc* const OldSet = CurrentAnimSet();

    switch (m_eMovementState)
    {
    case AMMovementState_Still:
    case AMMovementState_FootTurning:
        m_iCurrentAnimSet = AnimSet;
        vComputeAnimSetBrakingDistances();
        Smooth(this, 0.2f);
        return;

    case AMMovementState_Moving:
        // A stop already asked for is used for the change: the new set is only stored as pending,
        // and the old set stays current while the pawn stops.
        if (m_bInstantStopRequested)
        {
            PlaySetAction(this, OldSet, ASDAnimAction_Still, 0, 0.2f);
            ClearBlend(this);
            m_bMoveRequested = 0;
            ChangeMovementState(AMMovementState_InstantStopping);
            m_iPendingAnimationSet = AnimSet;
            m_bAutoChangeSet_MovementProcess = 1;
        }
        else if (m_bNormalStopRequested)
        {
            ChangeMovementState(AMMovementState_Stopping);
            m_iPendingAnimationSet = AnimSet;
            m_fContractionRatioForBrakingDistance = 1.f;
            m_bAutoChangeSet_MovementProcess = 1;
        }
        else if (OldSet && OldSet->m_fTweenTime_AnimSetChange_InstantStopping < 0.f)
        {
            // Stop first, then start again in the new set.
            m_iPendingAnimationSet = AnimSet;
            // The pending index is stored before this call, and the old set is still current while
            // it runs. Unlike the two stops above, this path leaves
            // m_bAutoChangeSet_MovementProcess cleared.
            PlayAnim_Stopping();
            m_fContractionRatioForBrakingDistance = 1.f;
            ChangeMovementState(AMMovementState_StopForSetChange);
        }
        else
        {
            const FLOAT Tween = OldSet ? OldSet->m_fTweenTime_AnimSetChange_InstantStopping : 0.f;
            // The index must change before the still action is played, since CurrentAnimSet() has
            // to return the new set here.
            m_iCurrentAnimSet = AnimSet;
            vComputeAnimSetBrakingDistances();
            PlaySetAction(this, CurrentAnimSet(), ASDAnimAction_Still, 0, Tween);
            ClearBlend(this);
            ChangeMovementState(AMMovementState_TweenForSetChange);
        }
        return;

    default:
        // This relies on the order of the movement states. Those up to Reaction queue the change;
        // later ones discard it, along with the request cleared above.
        if (m_eMovementState <= AMMovementState_Reaction)
        {
            m_iPendingAnimationSet = AnimSet;
            m_bAutoChangeSet_MovementProcess = 1;
        }
        return;
    }
}

// Fills the current set's list in place, so the result belongs to the set and not to one movement.
// Without a set, an instance or channels it returns untouched, and a later call can still measure.
void APawn::vComputeAnimSetBrakingDistances()
{
    FAnimationSetDesc* const Set = CurrentAnimSet();
    FMeshInstanceOps* const Instance = PawnInstance(this);
    if (!Set || !Instance || Instance->NumChannels() == 0)
        return;
    TArray<FLOAT>& Distances = Set->m_afBrakingDistances;
    // A first entry of zero or more marks the list as measured; a negative one means it is still
    // to be done.
    if (Distances.Num() > 0 && Distances(0) >= 0.f)
        return;
    // Only the six stop actions have distances, however long the list.
    const INT Count = Min(Distances.Num(), ASDAnimAction_React_Light_F - ASDAnimAction_Stop_F_LeftFoot);
    for (INT i = 0; i < Count; i++)
    {
        const FName Anim = AnimSetName(Set, ASDAnimAction_Stop_F_LeftFoot + i);
        // An action without an animation keeps its entry as it was.
        if (Anim == NAME_None)
            continue;
        FVector Span(0.f, 0.f, 0.f);
        FQuat Turn;
        FLOAT Distance = 0.f;
        if (Instance->bGetRootMotionSpan(Anim, &Span, &Turn))
            Distance = appSqrt(Span.X * Span.X + Span.Y * Span.Y);
        Distances(i) = Distance > 0.f ? Distance : BRAKING_Default;
    }
}

void APawn::ChangeAnimSetAfterReaction(INT NewAnimSet, FVector StimulusPosition, BYTE ReactionType, FName SpecificAnim)
{
    if (PastTheSets(this, NewAnimSet))
        return;
    FMeshInstanceOps* const Instance = PawnInstance(this);
    // Plays the reaction and makes the set current without the state policy.
    auto React = [&](FName Anim)
    {
        if (Instance)
            Instance->PlayAnim(0, Anim, 1.f, 0.f, 0);
        ClearBlend(this);
        SetPhysicsMode(this, PHYS_RootMotionWalking);
        Smooth(this, 0.25f);
        // Set directly, so the change takes effect in any movement state, with nothing left to the
        // queueing in ChangeAnimSet_Internal.
        m_iCurrentAnimSet = NewAnimSet;
        vComputeAnimSetBrakingDistances();
        ChangeMovementState(AMMovementState_Reaction);
    };
    // A given animation overrides ReactionType, even None, and starts no yaw alignment.
    if (SpecificAnim != NAME_None)
    {
        React(SpecificAnim);
        return;
    }
    switch (ReactionType)
    {
    case AnimationReactionType_None:
        ChangeAnimSet(NewAnimSet);
        break;
    case AnimationReactionType_StimulusLight:
    case AnimationReactionType_StimulusHeavy:
    {
        FVector ToStimulus = (StimulusPosition - Location).SafeNormal();
        FLOAT Compensation = 0.f;
        // Picks the nearest of the discrete reaction directions and receives in Compensation the
        // yaw that StartYawAlignment later spreads over the animation.
        const INT Direction = PlayAnim_ChooseNearestDiscreteDirection(ToStimulus, &Compensation);
        // Drops any alignment in progress. The duration stays at -1 if no animation is found
        // below.
        m_fYawAddedToAlignActorDuringRootMotion_Duration = -1.f;
        m_bUseExternalFocalPoint = 0;
        m_CurrentMove_TargetPos = StimulusPosition;
        const FAnimationSetDesc* const Set = NewAnimSet >= 0 ? &m_aAnimationSets(NewAnimSet) : nullptr;
        const FName Anim = AnimSetName(Set, ASDAnimAction_React_Light_F + Direction);
        // With no animation for this direction the set is not changed either.
        if (Anim == NAME_None)
            break;
        React(Anim);
        // This has to follow React, because the duration is read from the animation now on channel
        // 0. A Compensation of 8192 over 2 seconds gives a slope of 4096 per second.
        StartYawAlignment(this, Instance ? Instance->GetActiveAnimDuration(0) : 0.f, Compensation);
        break;
    }
    default:
        break;
    }
}

void APawn::StartLipSync()
{
    AActor::StartLipSync();
    // The voice flag is passed on only when the mesh is skeletal; otherwise the base call is all
    // that happens.
    if (FMeshInstanceOps* const Instance = SkeletalInstance(this))
        Instance->SetFemale(bIsFemale);
}

void APawn::execChangeAnimSet(FFrame& Stack, void* const Result)
{
    P_GET_INT(iNewAnimSet);
    P_GET_INT_OPTX(iDebugVal, -1);
    P_FINISH;
    ChangeAnimSet(iNewAnimSet);
    // This and the flag below run even when ChangeAnimSet refused the index or only queued the
    // change.
    vUpdateCollisionSizeForWalkingPhysic();
    m_bHasBeenTeleportedButNotIntialisedCorrectly = 0;
}

void APawn::execChangeAnimSetAfterReaction(FFrame& Stack, void* const Result)
{
    P_GET_INT(iNewAnimSet);
    P_GET_STRUCT(FVector, StimulusPosition);
    P_GET_BYTE(iRType);
    P_GET_NAME(SpecificAnim);
    P_GET_INT_OPTX(iDebugVal, -1);
    P_FINISH;
    ChangeAnimSetAfterReaction(iNewAnimSet, StimulusPosition, iRType, SpecificAnim);
    m_bHasBeenTeleportedButNotIntialisedCorrectly = 0;
}
