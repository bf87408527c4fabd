/*=============================================================================
    MatineeTools.cpp: navigating a scene's actions and sampling its camera
    path between interpolation points as cubic Bezier curves.
=============================================================================*/
#include "Matinee.h"

#include <cmath>

// Treats a scene's action list as a ring and turns the stretch between two neighbouring actions
// into points along a curve. GetSamples finds the following action, chooses the two inner control
// points by path style and lets FBezier::Evaluate append the points. Both the path style and the
// resulting PathLength belong to the action being moved to, not to the one being left.
FMatineeTools GMatineeTools;

FMatineeTools::FMatineeTools()
:   CurrentScene(nullptr), SceneScrollPos(0), SceneScrollMax(0), ActionScrollPos(0), ActionScrollMax(0),
    SubActionScrollPos(0), SubActionScrollMax(0), CurrentAction(nullptr), CurrentSubAction(nullptr)
{
    PCAList.CastList.Empty();
}

INT FMatineeTools::GetActionIdx(ASceneManager* Scene, UMatAction* Action)
{
    return Scene ? Scene->Actions.FindItemIndex(Action) : INDEX_NONE;
}

UMatAction* FMatineeTools::GetNextAction(ASceneManager* Scene, UMatAction* Action)
{
    if (!Scene || !Scene->Actions.Num())
        return nullptr;
    const INT Idx = GetActionIdx(Scene, Action);
    // The last action wraps round to the first, and an action not in the list also gives the
    // first. In a list of one, an action is its own successor.
    return Idx == INDEX_NONE || Idx == Scene->Actions.Num() - 1 ? Scene->Actions(0) : Scene->Actions(Idx + 1);
}

UMatAction* FMatineeTools::GetPrevAction(ASceneManager* Scene, UMatAction* Action)
{
    if (!Scene || !Scene->Actions.Num())
        return nullptr;
    const INT Idx = GetActionIdx(Scene, Action);
    // The mirror image: the first action, or one not in the list, gives the last.
    return Idx == INDEX_NONE || Idx == 0 ? Scene->Actions(Scene->Actions.Num() - 1) : Scene->Actions(Idx - 1);
}

INT FMatineeTools::GetPathStyle(UMatAction* Action)
{
    // Null and actions of other classes count as style 0, the straight line.
    if (Action && Action->IsA(UActionMoveCamera::StaticClass()))
        return ((UActionMoveCamera*)Action)->PathStyle;
    return 0;
}

void FMatineeTools::GetSamples(ASceneManager* Scene, UMatAction* Action, TArray<FVector>* Samples)
{
    UMatAction* const Next = GetNextAction(Scene, Action);
    // On these early exits neither Samples nor the stored PathLength is touched. The test against
    // Action itself covers a scene with a single action, which has no stretch to sample.
    if (!Action || !Next || Next == Action || !Action->IntPoint || !Next->IntPoint)
        return;
    FVector Points[4];
    Points[0] = Action->IntPoint->Location;
    Points[3] = Next->IntPoint->Location;
    if (GetPathStyle(Next) == 0)
    {
        // Inner points at a third and two thirds: a straight line sampled evenly.
        const FLOAT Length = (Points[3] - Points[0]).Size();
        FVector Dir = Points[3] - Points[0];
        // Two points in the same place would divide by zero; the direction then stays as it is,
        // next to nothing.
        if (Length >= 1e-8f)
            Dir = Dir / Length;
        Points[1] = Points[0] + Dir * (Length / 3.f);
        Points[2] = Points[3] - Dir * (Length / 3.f);
    }
    else
    {
        // Control points are stored as offsets from their own interpolation point, so they move
        // along with it.
        Points[1] = Points[0] + Action->StartControlPoint;
        Points[2] = Points[3] + Next->EndControlPoint;
    }
    FBezier Bezier;
    Next->PathLength = Bezier.Evaluate(Points, MATINEE_SamplesPerSegment, Samples);
}

FString FMatineeTools::GetOrientationDesc(INT Mode)
{
    switch (Mode)
    {
        case CAMORIENT_LookAtActor: return FString("Look at Actor");
        case CAMORIENT_FacePath:    return FString("Face Path");
        case CAMORIENT_Interpolate: return FString("Interpolation");
        case CAMORIENT_Dolly:       return FString("Dolly");
        default:                    return FString("None");
    }
}

// Steps along the curve by forward differences, with additions only inside the loop. NumPoints
// counts both ends and must be at least 2, or Q divides by zero. Points are appended; what Result
// already held stays. Control values 0, 3, 6, 9 with four points give a step of 3 and a length of
// 9.
FLOAT FBezier::Evaluate(const FVector* P, INT NumPoints, TArray<FVector>* Result)
{
    const FLOAT Q = 1.f / (FLOAT)(NumPoints - 1);
    const FVector B = (P[1] - P[0]) * 3.f;
    const FVector C = (P[2] - P[1] * 2.f + P[0]) * 3.f;
    const FVector D = P[3] - P[2] * 3.f + P[1] * 3.f - P[0];
    FVector S = P[0];
    // U, V and W are the first, second and third differences at the start of the curve for a step
    // of Q.
    FVector U = B * Q + C * Q * Q + D * Q * Q * Q;
    FVector V = C * 2.f * Q * Q + D * 6.f * Q * Q * Q;
    const FVector W = D * 6.f * Q * Q * Q;
    Result->AddItem(S);
    FLOAT Length = 0.f;
    for (INT i = 1; i < NumPoints; i++)
    {
        const FVector Previous = S;
        // The order matters: each value takes in the next difference before that difference is
        // itself advanced.
        S += U;
        U += V;
        V += W;
        // The length is the sum of the straight pieces, so on a bend it comes out a little short
        // of the true curve.
        Length += (S - Previous).Size();
        Result->AddItem(S);
    }
    return Length;
}
