// The script call graph profiler: stream words, the soft limit and the profile layout.
#include <gtest/gtest.h>
#include <cstring>
#include "Core.h"
#include "ScriptCallGraph.h"
#include "ByteArchive.h"

TEST(ScriptCallGraph, ExitsCarryTheirCyclesAndTheLimitDropsTheStreamAtAFrameTag)
{
    FScriptCallGraph Graph(16);
    Graph.Tick(5);
    Graph.FunctionExit(nullptr, 100);       // started before recording: no cycles
    EXPECT_EQ(Graph.Data(0), (5u << 2) | 3);
    EXPECT_EQ(Graph.Data(1), 1u);
    Graph.Tick(6);
    Graph.Tick(7);
    ASSERT_EQ(Graph.Data.Num(), 4);         // 16 bytes: not above the limit yet
    Graph.Tick(8);
    EXPECT_EQ(Graph.Data.Num(), 0);
    Graph.Reset(64);
    EXPECT_EQ(Graph.SoftMemoryLimit, 64u);
}

TEST(ScriptCallGraph, TheProfileHoldsTheStreamFromTheFirstFrameTagToTheEnd)
{
    FScriptCallGraph Empty(64);
    FByteVectorArchive Nothing(0, 1);
    Empty.Serialize(Nothing);
    EXPECT_EQ(Nothing.Tell(), 0);

    FScriptCallGraph Graph(1024);
    Graph.FunctionExit(nullptr, 7);         // before the first frame tag: left out
    Graph.Tick(1);
    Graph.FunctionExit(nullptr, 9);
    Graph.EmitEnd();
    Graph.Tick(2);                          // after the end tag: left out
    FByteVectorArchive Ar(0, 1);
    Graph.Serialize(Ar);
    // Cycle length, a function count, the functions, then two stream words.
    ASSERT_GE(Ar.Bytes.size(), 8u + 4u + 8u);
    DWORD Tail[2];
    std::memcpy(Tail, Ar.Bytes.data() + Ar.Bytes.size() - 8, 8);
    EXPECT_EQ(Tail[0], (1u << 2) | 3);
    EXPECT_EQ(Tail[1], 1u);
    DOUBLE Micro;
    std::memcpy(&Micro, Ar.Bytes.data(), 8);
    EXPECT_DOUBLE_EQ(Micro, GSecondsPerCycle * 1000.0 * 1000.0);
}

TEST(ScriptCallGraph, ProfileScriptCommandsStartResetAndStopTheRecording)
{
    EXPECT_TRUE(UObject::StaticExec("PROFILESCRIPT RESET", *GNull));    // handled with no recording
    EXPECT_TRUE(UObject::StaticExec("PROFILESCRIPT START", *GNull));
    ASSERT_NE(GScriptProfiler, nullptr);
    EXPECT_EQ(GScriptCallGraph, GScriptProfiler);
    EXPECT_EQ(GScriptProfiler->SoftMemoryLimit, 0x2000000u);
    GScriptProfiler->Tick(1);
    EXPECT_TRUE(UObject::StaticExec("PROFILESCRIPT RESET", *GNull));
    EXPECT_EQ(GScriptProfiler->Data.Num(), 0);
    StopScriptProfiler(nullptr);
    EXPECT_EQ(GScriptProfiler, nullptr);
    EXPECT_EQ(GScriptCallGraph, nullptr);
    EXPECT_FALSE(UObject::StaticExec("PROFILESCRIPT FASTER", *GNull));
}
