// Test program entry shared by every package, built once for each layer of
// the fixtures: the program starts as on the console, so every test
// allocates from the console's memory through FMallocDL (below the render
// device with the frame memory reserved, on it as the program starts it),
// and from the engine up the Core knows the engine's classes as the
// program's start-up tells it.
#include <gtest/gtest.h>
#include "Core.h"
#if ASHGROVE_TESTS_ON_PROGRAM
#include "ProgramMemory.h"
#else
#include "ConsoleMemory.h"
#endif
#if ASHGROVE_TESTS_ON_ENGINE
#include "EngineHooks.h"
#endif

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
#if ASHGROVE_TESTS_ON_PROGRAM
    StartTestMemory();
#else
    StartBareTestMemory();
#endif
#if ASHGROVE_TESTS_ON_ENGINE
    EngineFillCoreHooks();
#endif
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FNativeTablesGuard);
    return RUN_ALL_TESTS();
}
