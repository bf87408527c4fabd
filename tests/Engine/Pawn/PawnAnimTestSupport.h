// The animation tests' world: a walker on the floor with a scripted
// skeletal instance, an animation set whose actions play animations named
// after them ("Act12" is ASDAnimAction_Start_F), and a fixed tick.
#pragma once

#include <string>

#include "PawnTestSupport.h"
#include "ScriptedMeshInstance.h"

class PawnAnimation : public PawnMovement
{
protected:
    void SetUp() override
    {
        PawnMovement::SetUp();
        // Root-motion characters stand 30 by 92: no refit moves this one.
        Pawn = Walker(FVector(0.f, 0.f, 92.3f));
        Pawn->SetCollisionSize(30.f, 92.f);
        Pawn->Mesh = NewScriptedSkeletalMesh(&Script);
        Pawn->DrawType = DT_Mesh;
        Pawn->m_bUseAnimDrivenPhysic = 1;
        Pawn->m_iCurrentAnimSet = -1;
        Pawn->m_iPendingAnimationSet = -1;
        Pawn->m_fContractionRatioForBrakingDistance = 1.f;
        Pawn->m_fBrakingProcedure_SpeedModifier = 1.f;
        Pawn->m_fYawAddedToAlignActorDuringRootMotion_Duration = -1.f;
    }
    void TearDown() override
    {
        Pawn->Mesh = nullptr;
        PawnMovement::TearDown();
    }

    static FName Act(INT Action) { return FName(("Act" + std::to_string(Action)).c_str(), FNAME_Add); }

    // A set naming every action, each animation 30 frames at 30 a second
    // (one second): looping still and move cycles, a start that walks 100
    // units ahead, stops that walk 60, turns on the spot that turn 8192.
    FAnimationSetDesc& AddSet(UBOOL bFrontOnly = 1)
    {
        const INT Index = Pawn->m_aAnimationSets.AddZeroed();
        FAnimationSetDesc& Set = Pawn->m_aAnimationSets(Index);
        Set.m_aAnimNames.AddZeroed(ASDAnimAction_MAX);
        for (INT Action = 0; Action < ASDAnimAction_MAX; Action++)
        {
            Set.m_aAnimNames(Action) = Act(Action);
            const UBOOL bLoop = Action <= ASDAnimAction_MoveCompass_SE;
            FScriptedAnim& Anim = Instance().Anim(*Act(Action), 30.f, bLoop);
            if (Action >= ASDAnimAction_Start_F && Action <= ASDAnimAction_Start_B_R)
                Anim.RootSpan = FVector(100.f, 0.f, 0.f);
            if (Action >= ASDAnimAction_Stop_F_LeftFoot && Action <= ASDAnimAction_StopForJump_F_RightFoot)
                Anim.RootSpan = FVector(60.f, 0.f, 0.f);
        }
        for (INT i = 0; i < 6; i++)
            Set.m_afBrakingDistances.AddItem(-1.f);
        Set.m_fStartDistRange = 50.f;
        Set.m_fSpeedMove = 200.f;
        Set.m_fMoveCycleDistance = 200.f;
        Set.m_bUseFrontMoveOnly = bFrontOnly;
        Set.m_fTweenTime_AnimSetChange_InstantStopping = 0.2f;
        // The set's walking cylinder is the pawn's own: walking keeps its size.
        Set.m_fCollisionRadius = Pawn->CollisionRadius;
        Set.m_fCollisionHeight = Pawn->CollisionHeight;
        return Set;
    }

    // Makes set Index current with the pawn standing in its still pose.
    void StandIn(INT Index)
    {
        Pawn->ChangeAnimSet(Index);
        Instance().PlayAnim(0, Act(ASDAnimAction_Still), 1.f, 0.f, 1);
        Pawn->m_CurrentMove_TargetPos = Pawn->Location;
        Refresh();
    }

    // Asks for a move to Target (a final destination).
    void RequestMove(FVector Target)
    {
        Pawn->m_CurrentMove_TargetPos = Target;
        Pawn->m_eCurrentMove_FinalFlag = 1;
        Pawn->m_bMoveRequested = 1;
        Refresh();
    }

    // The current-move geometry, as the movement step leaves it.
    void Refresh()
    {
        FVector To = Pawn->m_CurrentMove_TargetPos - Pawn->Location;
        To.Z = 0.f;
        Pawn->m_fCurrentMove_DistanceToTarget2D = To.Size();
        Pawn->m_CurrentMove_PawnToTargetPos_Normalized2D = To.SafeNormal();
        Pawn->m_CurrentMove_DirectionVector = Pawn->Rotation.Vector();
        const FLOAT C = Clamp(Pawn->m_CurrentMove_PawnToTargetPos_Normalized2D | Pawn->m_CurrentMove_DirectionVector,
                              -1.f, 1.f);
        Pawn->m_fCurrentMove_Rotation_MoveTarget_CosAngle = C;
        Pawn->m_fCurrentMove_Rotation_MoveTarget_AbsAngle = appAcos(C);
    }

    // One tick: the animation advances, the pawn moves, then its animation step runs.
    void Tick(FLOAT DeltaTime = 1.f / 30.f)
    {
        Instance().Tick(DeltaTime);
        Pawn->performPhysics(DeltaTime);
        Pawn->UpdateMovementAnimation(DeltaTime);
    }

    FScriptedMeshInstance& Instance() { return Script; }
    std::string Playing(INT Channel = 0) { return Instance().Playing(Channel); }
    static std::string Name(INT Action) { return *Act(Action); }

    FScriptedMeshInstance Script;
    APawnTestWalker*      Pawn = nullptr;
};
