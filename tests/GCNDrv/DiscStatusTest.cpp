#include <gtest/gtest.h>
#include <vector>

#include "trcDisc.h"

// Sequences of drive statuses and the codes they give, from the start state.
TEST(DiscStatus, BusyKeepsTheLastMessage)
{
    struct FCase { std::vector<INT> Statuses; std::vector<INT> Codes; };
    const FCase Cases[] = {
        { { 11, 1, 2, 0, 1 }, { 8, 8, 8, 0, 7 } },      // a read error stays up while busy
        { { 0, 1 }, { 0, 7 } },                         // busy after a clean read: no message
        { { 5, 1, 3, 1, 0 }, { 11, 11, 4, 4, 0 } },     // cover open, then closed and busy
        { { 4, 6, -1 }, { 10, 9, 12 } },
        { { 8, 9, 12, 7, 10 }, { 6, 5, 13, 7, 10 } },
        { { 15, 1, 255, -2 }, { 8, 8, 8, 8 } },         // unknown statuses give a known message
    };
    for (const FCase& C : Cases)
    {
        trcResetLastErr();
        for (size_t i = 0; i < C.Statuses.size(); i++)
            EXPECT_EQ(DVDStatusToPrio(C.Statuses[i]), C.Codes[i]) << "status " << C.Statuses[i] << " at " << i;
    }
}
