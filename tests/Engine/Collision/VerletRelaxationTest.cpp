// The verlet actor's constraint relaxation: the distance rules by type and
// weight, coincident elements, bad indices and the bend limit.
#include "Level/LevelTestSupport.h"

#include <cmath>

namespace
{

class VerletRelaxation : public LevelWorld
{
protected:
    AVerlet* Verlet = nullptr;

    void SetUp() override
    {
        LevelWorld::SetUp();
        Verlet = Spawn<AVerlet>();
        ASSERT_NE(Verlet, nullptr);
    }

    // Elements at Points, one constraint slot per element (all inert), one pass.
    void Build(std::initializer_list<FVector> Points, INT PerElement = 1)
    {
        Verlet->mpv_Position.Empty();
        Verlet->mpst_Mask.Empty();
        Verlet->mpst_Constraint.Empty();
        for (const FVector& P : Points)
            Verlet->mpv_Position.AddItem(P);
        Verlet->mpst_Mask.AddZeroed(Verlet->mpv_Position.Num());
        Verlet->muc_Element = (BYTE)Verlet->mpv_Position.Num();
        Verlet->muc_Constraint = (BYTE)PerElement;
        Verlet->mpst_Constraint.AddZeroed(Verlet->mpv_Position.Num() * PerElement);
        Verlet->muc_Iteration = 1;
    }

    FVerletConstraint& Tie(INT Element, INT Other, BYTE Type, FLOAT Dist, FLOAT Weight, FLOAT Angle = 0.f)
    {
        FVerletConstraint& C = Verlet->mpst_Constraint(Element * Verlet->muc_Constraint);
        C.muc_Index = (BYTE)Other;
        C.muc_Type = Type;
        C.mf_Dist = Dist;
        C.mf_Weight = Weight;
        C.mf_Angle = Angle;
        return C;
    }

    FVector At(INT i) const { return Verlet->mpv_Position(i); }
};

} // namespace

TEST_F(VerletRelaxation, EachTypeCorrectsTheDistanceByItsRuleAndWeight)
{
    struct FCase
    {
        const char* What;
        BYTE  Type;
        FLOAT Gap, Dist, Weight;
        FLOAT WantP, WantQ;     // X of both elements after one pass
    };
    const FCase Cases[] = {
        { "distance, shared", 2, 10.f, 8.f, 0.5f, 1.f, 9.f },
        { "distance, weight 0 moves only the other", 2, 10.f, 8.f, 0.f, 0.f, 8.f },
        { "distance, weight 1 moves only this one", 2, 10.f, 8.f, 1.f, 2.f, 10.f },
        { "apart, too close", 3, 4.f, 8.f, 0.5f, -2.f, 6.f },
        { "apart, exactly at rest", 3, 8.f, 8.f, 0.5f, 0.f, 8.f },
        { "apart, too far", 3, 10.f, 8.f, 0.5f, 0.f, 10.f },
        { "together, too far", 4, 10.f, 8.f, 0.5f, 1.f, 9.f },
        { "together, exactly at rest", 4, 8.f, 8.f, 0.5f, 0.f, 8.f },
        { "together, too close", 4, 4.f, 8.f, 0.5f, 0.f, 4.f },
        { "elastic, inside the play", 5, 10.f, 9.6f, 0.5f, 0.f, 10.f },
        { "elastic, beyond the play", 5, 10.f, 8.f, 0.f, 0.f, 8.5f },
        { "inert type 1", 1, 10.f, 8.f, 0.5f, 0.f, 10.f },
        { "inert type 7", 7, 10.f, 8.f, 0.5f, 0.f, 10.f },
        { "bend on element 0: distance only", 6, 10.f, 8.f, 0.5f, 1.f, 9.f },
    };
    for (const FCase& C : Cases)
    {
        Build({ FVector(0.f, 0.f, 0.f), FVector(C.Gap, 0.f, 0.f) });
        Tie(0, 1, C.Type, C.Dist, C.Weight, 3.f);
        Verlet->ProcessConstraint();
        EXPECT_NEAR(At(0).X, C.WantP, 1e-4f) << C.What;
        EXPECT_NEAR(At(1).X, C.WantQ, 1e-4f) << C.What;
        EXPECT_EQ(At(1).Y, 0.f) << C.What;
    }
}

TEST_F(VerletRelaxation, PassesRunInPlaceAndConverge)
{
    Build({ FVector(0.f, 0.f, 0.f), FVector(20.f, 0.f, 0.f), FVector(40.f, 0.f, 0.f) });
    Tie(0, 1, 2, 10.f, 0.f);
    Tie(1, 2, 2, 10.f, 0.f);
    Verlet->muc_Iteration = 1;
    Verlet->ProcessConstraint();
    // The second constraint already sees element 1 moved by the first.
    EXPECT_NEAR(At(1).X, 10.f, 1e-4f);
    EXPECT_NEAR(At(2).X, 20.f, 1e-4f);
    Verlet->muc_Iteration = 0;
    Verlet->mpv_Position(2) = FVector(50.f, 0.f, 0.f);
    Verlet->ProcessConstraint();
    EXPECT_EQ(At(2).X, 50.f);
}

TEST_F(VerletRelaxation, CoincidentElementsAndBadIndicesAreLeftAlone)
{
    Build({ FVector(3.f, 3.f, 3.f), FVector(3.f, 3.f, 3.f), FVector(9.f, 0.f, 0.f) });
    Tie(0, 1, 2, 8.f, 0.5f);        // coincident: no direction to push along
    Tie(1, 200, 2, 8.f, 0.5f);      // names no element
    Verlet->ProcessConstraint();
    for (INT i = 0; i < 2; i++)
    {
        EXPECT_FALSE(std::isnan(At(i).X) || std::isnan(At(i).Y) || std::isnan(At(i).Z)) << i;
        EXPECT_EQ(At(i), FVector(3.f, 3.f, 3.f)) << i;
    }
    EXPECT_EQ(At(2), FVector(9.f, 0.f, 0.f));

    // Constraint rows beyond the stored array are never read.
    Verlet->mpst_Constraint.Remove(2, 1);
    Verlet->muc_Constraint = 1;
    Verlet->ProcessConstraint();
    EXPECT_EQ(At(2), FVector(9.f, 0.f, 0.f));
}

TEST_F(VerletRelaxation, BendLimitOpensTheAngleAtTheElement)
{
    // Predecessor at +X, constrained element at a 45 degree angle from it.
    const FLOAT R = 10.f;
    const FLOAT Start = (FLOAT)(PI / 4.0);
    Build({ FVector(R, 0.f, 0.f), FVector(0.f, 0.f, 0.f),
            FVector(R * (FLOAT)appCos(Start), R * (FLOAT)appSin(Start), 0.f) });
    const FLOAT MinAngle = (FLOAT)(PI / 2.0);
    Tie(1, 2, 6, R, 0.5f, MinAngle);
    Verlet->ProcessConstraint();
    // The turn axis keeps the sine as its length, so the turn opens the angle
    // part of the way and pulls the element in: 45 degrees become about 80.
    const FVector Q = At(2) - At(1);
    const FLOAT Angle = (FLOAT)appAcos((At(0) - At(1)).SafeNormal() | Q.SafeNormal());
    EXPECT_GT(Angle, Start + 0.5f);
    EXPECT_LE(Angle, MinAngle);
    EXPECT_NEAR(Q.X, 1.4645f, 3e-3f);
    EXPECT_NEAR(Q.Y, 8.5355f, 3e-3f);
    EXPECT_NEAR(Q.Z, 0.f, 1e-4f);       // turned within the plane of the three elements

    // Already wide enough: nothing turns.
    const FVector Before = At(2);
    Tie(1, 2, 6, (At(2) - At(1)).Size(), 0.5f, 0.1f);
    Verlet->ProcessConstraint();
    EXPECT_NEAR((At(2) - Before).Size(), 0.f, 1e-4f);
}
