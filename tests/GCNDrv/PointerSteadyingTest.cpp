// Pointer steadying: tremble is damped, jumps are taken at once; the
// engine start-up installs the constant-removing filter on both chains.

#include "GCNDrv.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Fills the history of a channel's slot with one value.
float Settle(long Channel, FilterSlot Slot, float Value)
{
    float Out = 0.f;
    for (int i = 0; i < STEADY_HISTORY * 2; i++)
        Out = FilterResponsiveAndSteady(Channel, Slot, Value);
    return Out;
}

TEST(PointerSteadying, TrembleNearTheMeanMovesAtMostOnePercent)
{
    float Last = Settle(1, DPD_X, 0.3f);
    const float Tremble[] = {0.305f, 0.295f, 0.303f, 0.297f, 0.3049f};
    for (float V : Tremble)
    {
        const float Out = FilterResponsiveAndSteady(1, DPD_X, V);
        EXPECT_LE(std::fabs(Out - Last), 0.01f * std::fabs(V - Last) + 1e-6f) << V;
        Last = Out;
    }
}

TEST(PointerSteadying, JumpOfOneOrMoreIsTakenUnchanged)
{
    Settle(2, DPD_Y, -0.5f);
    EXPECT_FLOAT_EQ(FilterResponsiveAndSteady(2, DPD_Y, 0.6f), 0.6f);
    // The other slot and channel keep their own histories.
    EXPECT_NEAR(GetDifferenceFromAverage(2, DPD_X, 0.f), 0.f, 1e-6f);
    EXPECT_EQ(FilterResponsiveAndSteady(7, DPD_X, 0.25f), 0.25f);
}

TEST(PointerSteadying, StartUpInstallsTheFftFilterOnBothChains)
{
    StopAllAccFilters();
    InitWPAD();
    ASSERT_EQ(GlobalAccFilter.Num(), 1);
    ASSERT_EQ(GlobalAccFilterFS.Num(), 1);
    EXPECT_EQ(GlobalAccFilter(0).iFilterType, 5);
    EXPECT_EQ(GlobalAccFilterFS(0).bInit, 1);
    StopAllAccFilters();
}
} // namespace
