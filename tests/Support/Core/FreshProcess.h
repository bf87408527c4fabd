// Scenarios that change every table of the object system (start-up, loading,
// collection, shut-down) run in a new process of this program, so that each
// sees the tables as a real run would and leaves nothing for the next test.
#pragma once

#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>

#include "Core.h"

// Ends the child: its failures go to the stream the parent shows, and its exit
// code tells the parent whether every expectation held.
inline void ExitWithTheChildsResult()
{
    const ::testing::TestResult* const Result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    for (int i = 0; i < Result->total_part_count(); i++)
        if (Result->GetTestPartResult(i).failed())
            std::fprintf(stderr, "%s:%d: %s\n", Result->GetTestPartResult(i).file_name(),
                         Result->GetTestPartResult(i).line_number(), Result->GetTestPartResult(i).message());
    std::fflush(stderr);
    std::_Exit(Result->Failed() ? 1 : 0);
}

// Runs Body in a new process of this program (not a fork: nothing of the
// other tests' objects is there); the test fails unless every expectation held.
template<class F> void RunInFreshProcess(F Body)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT({ Body(); ExitWithTheChildsResult(); }, ::testing::ExitedWithCode(0), "");
}

// The name table and the object system started, as the Core's start-up does.
inline void StartObjectSystem()
{
    FName::StaticInit();
    UObject::StaticInit();
}
