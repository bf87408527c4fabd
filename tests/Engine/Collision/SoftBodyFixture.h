// A soft body tied to a plain verlet actor in a small level, for the
// integrator and collision tests.
#pragma once

#include "Level/LevelTestSupport.h"

class SoftBodyWorld : public LevelWorld
{
protected:
    AVerlet*   Owner = nullptr;
    USoftBody* Body = nullptr;

    void SetUp() override
    {
        LevelWorld::SetUp();
        Owner = Spawn<AVerlet>();
        ASSERT_NE(Owner, nullptr);
        Owner->mf_Damping = 1.f;
        Body = NewObject<USoftBody>();
        Body->Init(Owner);
    }
};

inline void ExpectNear(const FVector& Got, const FVector& Want, FLOAT Tolerance = 1e-4f, const char* What = "")
{
    EXPECT_NEAR(Got.X, Want.X, Tolerance) << What;
    EXPECT_NEAR(Got.Y, Want.Y, Tolerance) << What;
    EXPECT_NEAR(Got.Z, Want.Z, Tolerance) << What;
}
