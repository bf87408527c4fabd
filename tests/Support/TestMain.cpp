// Test program entry shared by every package: the program starts as on the
// console, so every test allocates from the console's memory through FMallocDL,
// and the Core knows the engine's classes as the program's start-up tells it.
#include <gtest/gtest.h>
#include "Core.h"
#include "ConsoleMemory.h"
#include "EngineHooks.h"

#include <algorithm>

namespace
{
// Every test suite leaves the script's native and cast tables as it found
// them, so what one suite registers cannot change what a later one sees
// when the whole program runs in one process.
class FNativeTablesGuard : public ::testing::EmptyTestEventListener
{
    void OnTestSuiteStart(const ::testing::TestSuite&) override
    {
        std::copy(GNatives, GNatives + EX_Max, Natives);
        std::copy(GCasts, GCasts + CAST_Max, Casts);
        NativeDuplicate = GNativeDuplicate;
        CastDuplicate = GCastDuplicate;
    }
    void OnTestSuiteEnd(const ::testing::TestSuite&) override
    {
        std::copy(Natives, Natives + EX_Max, GNatives);
        std::copy(Casts, Casts + CAST_Max, GCasts);
        GNativeDuplicate = NativeDuplicate;
        GCastDuplicate = CastDuplicate;
    }

    Native Natives[EX_Max];
    Native Casts[CAST_Max];
    INT NativeDuplicate = 0, CastDuplicate = 0;
};
}

int main(int argc, char** argv)
{
    StartTestMemory();
    EngineFillCoreHooks();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FNativeTablesGuard);
    return RUN_ALL_TESTS();
}
