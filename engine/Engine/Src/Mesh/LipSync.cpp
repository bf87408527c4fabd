/*=============================================================================
    LipSync.cpp: the skeletal instance's side of lip sync.

    The instance owns one lip-sync controller, made by the mesh tools on the
    first StartLipSync and kept until the instance goes; every other call
    waits for it. Each animation update the controller's answer is posed on
    two channels that cover the head: the mouth and face sequence held at a
    frame, and a blink played through once. Changes of face pose are
    softened by the instance's bone smoothing.
=============================================================================*/
#include "MeshClasses.h"
#include "SkeletalMeshClasses.h"

namespace
{
    // The bone below which the face channels drive the skeleton.
    FName FaceStartBone()
    {
        static const FName Name("J_NPC_Head", FNAME_Add);
        return Name;
    }
}

void USkeletalMeshInstance::StartLipSync()
{
    if (!m_poLipSyncController)
        m_poLipSyncController = NewLipSyncController();
    if (m_poLipSyncController)
        m_poLipSyncController->Start();
}

LipSyncController* USkeletalMeshInstance::NewLipSyncController()
{
    return new LipSyncController;
}

void USkeletalMeshInstance::StopLipSync()
{
    if (m_poLipSyncController)
        m_poLipSyncController->Stop();
}

void USkeletalMeshInstance::SetPlayingLipSync(bool bPlaying)
{
    if (m_poLipSyncController)
        m_poLipSyncController->SetPlayingLipSync(bPlaying);
}

void USkeletalMeshInstance::SetLipSyncTarget(ELipSync_MouthType Mouth, INT Duration)
{
    if (m_poLipSyncController)
        m_poLipSyncController->SetLipSyncTarget(Mouth, Duration);
}

void USkeletalMeshInstance::SetLipSyncMood(ELipSync_Mood Mood, FName AnimSequence)
{
    if (m_poLipSyncController)
        m_poLipSyncController->SetLipSyncMood(Mood, AnimSequence);
}

void USkeletalMeshInstance::SetFemale(bool bFemale)
{
    if (m_poLipSyncController)
        m_poLipSyncController->SetFemale(bFemale);
}

void USkeletalMeshInstance::vUpdateFaceAnimation(FLOAT DeltaSeconds)
{
    if (!m_poLipSyncController || !m_poLipSyncController->bIsActive())
        return;
    m_poLipSyncController->Update(DeltaSeconds);
    const LipSyncPoseInfo Pose = m_poLipSyncController->GetPoseInfo();
    AnimForcePose(Pose.m_oAnimName, Pose.m_fFrame, 0.f, Pose.m_iAnimChannel);
    SetBlendParams(Pose.m_iAnimChannel, Pose.m_iAlpha, 0.f, 0.f, FaceStartBone(), 1);

    const INT Blink = Pose.m_iBlinkChannel;
    if (Pose.m_oBlinkName != NAME_None)
    {
        PlayAnim(Blink, Pose.m_oBlinkName, 1.f, 0.f, 0);
        SetBlendParams(Blink, 1.f, 0.f, 0.f, FaceStartBone(), 1);
        vActivatePrecomputedHierarchiesBonesSmoothing(0, Pose.m_fBlendingTime, skm_ESmoothTimerType_EyeBrows);
    }
    // A blink that has played through leaves its channel.
    if (IsValidChannel(Blink) && Blends(Blink).AnimSequence != NAME_None && !IsAnimating(Blink))
        vClearChannel(Blink);

    if (!Pose.m_bActiveBlend)
        return;
    APawn* const Pawn = Cast<APawn>(GetActor());
    const skm_ESmoothTimerType Face =
        Pawn && Pawn->bIsFemale ? skm_ESmoothTimerType_FemaleFaceBones : skm_ESmoothTimerType_FaceBones;
    vActivatePrecomputedHierarchiesBonesSmoothing(1, Pose.m_fBlendingTime, Face);
    // The eyebrows follow the face only while no blink holds them.
    if (!IsValidChannel(Blink) || Blends(Blink).AnimSequence == NAME_None)
        vActivatePrecomputedHierarchiesBonesSmoothing(1, Pose.m_fBlendingTime, skm_ESmoothTimerType_EyeBrows);
}

void FMeshInstanceOpsOf::SetFemale(UBOOL bFemale)
{
    if (USkeletalMeshInstance* const Skel = Instance->GetUSkeletalMeshInstance())
        Skel->SetFemale(bFemale != 0);
}
