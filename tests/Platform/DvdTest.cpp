#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "dvd/dvd.h"
#include "dvd/dvd_test.h"
#include "os/os.h"

#include "../Support/Core/StandInFixtures.h"

namespace
{

namespace fs = std::filesystem;

// A disc of a few files in a fresh directory, indexed, with completions run
// by the test.
class DvdTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Root = FreshTempPath("dvdtest");
        fs::create_directories(Root / "Streaming");
        fs::create_directories(Root / "System");
        Write("Streaming/Map.sdt_GC", Pattern(100));
        Write("System/Game.ini", "[Core]\n");
        Write("a.bin", Pattern(64));
        SavedHook = DVDTestSetPanicHook([](const char* Text) { throw FStandInPanic(Text); });
        DVDTestSetManualCompletion(1);
        // The root has to be set before DVDInit, which indexes the tree as it stands; an entry
        // added later needs another DVDInit.
        DVDTestSetRoot(Root.c_str());
        DVDInit();
        // Discards the reads recorded so far, so a test counts its own.
        DVDTestTakeReads();
    }
    void TearDown() override
    {
        // Anything still queued is completed first, while manual completion and the disc's root
        // are in place.
        DVDTestPump(1000);
        DVDTestSetManualCompletion(0);
        DVDTestSetPanicHook(SavedHook);
        DVDTestSetRoot(nullptr);
        DVDTestRefuseAsync(0);
        DVDTestFailReads(0);
        DVDTestClearDriveStatus();
        fs::remove_all(Root);
    }

    // Byte i holds i + 1, so a byte read back tells its offset in the file: offset 64 gives 65. Up
    // to 255 bytes none is zero, which keeps data apart from zero fill.
    static std::string Pattern(size_t Size)
    {
        std::string Bytes(Size, '\0');
        for (size_t i = 0; i < Size; i++)
            Bytes[i] = (char)(i + 1);
        return Bytes;
    }
    void Write(const char* Relative, const std::string& Bytes)
    {
        // The stream is a temporary: it closes at the end of the statement, so the bytes are in
        // the file before DVDInit looks at it.
        std::ofstream(Root / Relative, std::ios::binary).write(Bytes.data(), (std::streamsize)Bytes.size());
    }

    fs::path Root;
    DVDPanicHook SavedHook = nullptr;
};

TEST_F(DvdTest, PathsResolveInsideTheDiscWithoutRegardToCase)
{
    // A link out of the disc to the host's root. If it were followed, "/Escape/etc/passwd" would
    // be found; the second DVDInit gives the index its chance to see it.
    fs::create_directory_symlink("/", Root / "Escape");
    DVDInit();
    struct FCase { const char* Path; bool bFound; };
    static const FCase Cases[] = {
        { "/Streaming/Map.sdt_GC", true }, { "/STREAMING/map.SDT_gc", true },
        { "../Streaming/Map.sdt_GC", true },            // ".." at the root stays there
        { "/System/../a.bin", true }, { "./a.bin", true }, { "//a.bin", true },
        { "/../../etc/passwd", false }, { "/Escape/etc/passwd", false }, { "/Escape", false },
        { "/missing.bin", false }, { "", true },        // the root itself
    };
    // A path that is not found gives a negative number. The root is entry 0, so found means >= 0,
    // not > 0.
    for (const FCase& C : Cases)
        EXPECT_EQ(DVDConvertPathToEntrynum(C.Path) >= 0, C.bFound) << C.Path;
    EXPECT_EQ(DVDConvertPathToEntrynum("/"), 0) << "the root is entry 0";
    // Entries are sorted case-insensitively: a.bin, streaming, streaming/map..., system, ...
    EXPECT_LT(DVDConvertPathToEntrynum("/a.bin"), DVDConvertPathToEntrynum("/Streaming"));
    EXPECT_LT(DVDConvertPathToEntrynum("/Streaming/Map.sdt_GC"), DVDConvertPathToEntrynum("/System"));

    DVDFileInfo File;
    EXPECT_FALSE(DVDOpen("/Streaming", &File)) << "a directory is not a file";
    // Later relative paths start here: "Game.ini" is found in System, and "../a.bin" climbs back
    // to the root.
    ASSERT_TRUE(DVDChangeDir("/System"));
    EXPECT_TRUE(DVDOpen("Game.ini", &File));
    EXPECT_EQ(DVDGetLength(&File), 7u);
    EXPECT_TRUE(DVDClose(&File));
    EXPECT_TRUE(DVDOpen("../a.bin", &File));
    EXPECT_FALSE(DVDChangeDir("/a.bin"));
}

TEST_F(DvdTest, BlockingReadFillsPastTheEndWithZeros)
{
    DVDFileInfo File;
    ASSERT_TRUE(DVDOpen("/Streaming/Map.sdt_GC", &File));
    EXPECT_EQ(DVDGetLength(&File), 100u);
    alignas(32) unsigned char Buffer[64];
    // A filler that is neither zero nor in the file's pattern, so the zeros checked below must
    // have been written by the read.
    std::memset(Buffer, 0xEE, sizeof(Buffer));
    // The file's 100 bytes round up to 128, so 64 bytes from offset 64 are allowed and all 64 are
    // counted. The first 36 are file bytes, 65 to 100, and the other 28 are zeros.
    EXPECT_EQ(DVDReadPrio(&File, Buffer, 64, 64, 2), 64) << "the file ends at 128 on the disc";
    for (int i = 0; i < 36; i++)
        EXPECT_EQ(Buffer[i], (unsigned char)(64 + i + 1)) << i;
    for (int i = 36; i < 64; i++)
        EXPECT_EQ(Buffer[i], 0) << i;
    const std::vector<DVDTestRead> Reads = DVDTestTakeReads();
    ASSERT_EQ(Reads.size(), 1u);
    EXPECT_EQ(Reads[0].Offset, 64u);
    EXPECT_EQ(Reads[0].Prio, 2);
    EXPECT_EQ(Reads[0].ThreadId, OSGetCurrentThread()->Id);
    DVDClose(&File);
}

TEST_F(DvdTest, MisuseIsLoud)
{
    DVDFileInfo File;
    ASSERT_TRUE(DVDOpen("/Streaming/Map.sdt_GC", &File));
    alignas(32) unsigned char Buffer[256];
    struct FCase { void* Addr; int32_t Length; int32_t Offset; int32_t Prio; const char* What; };
    // The last column is a piece of the expected panic text. Negative lengths and offsets are
    // refused even when they divide evenly, and so is a null address. The limit is the rounded
    // end, 128: 160 from 0 passes it, and 32 from 100 would end at 132. Priorities run from 0 to
    // 3.
    const FCase Cases[] = {
        { Buffer + 4, 32, 0, 2, "aligned" }, { nullptr, 32, 0, 2, "aligned" },
        { Buffer, 33, 0, 2, "multiple of 32" }, { Buffer, -32, 0, 2, "multiple of 32" },
        { Buffer, 32, 2, 2, "multiple of 4" }, { Buffer, 32, -4, 2, "multiple of 4" },
        { Buffer, 160, 0, 2, "out of the file" }, { Buffer, 32, 100, 2, "out of the file" },
        { Buffer, 32, 0, 4, "priority" }, { Buffer, 32, 0, -1, "priority" },
    };
    for (const FCase& C : Cases)
    {
        // ADD_FAILURE is reached when the read returns instead of panicking.
        try { DVDReadPrio(&File, C.Addr, C.Length, C.Offset, C.Prio); ADD_FAILURE() << C.What; }
        catch (const FStandInPanic& Panic) { EXPECT_NE(std::string(Panic.what()).find(C.What), std::string::npos) << Panic.what(); }
        EXPECT_THROW(DVDReadAsyncPrio(&File, C.Addr, C.Length, C.Offset, nullptr, C.Prio), FStandInPanic) << C.What;
    }
    EXPECT_EQ(DVDTestWaitingCount(), 0) << "nothing was queued by a refused misuse";
    EXPECT_EQ(DVDReadPrio(&File, Buffer, 128, 0, 2), 128) << "up to the rounded end is fine";

    // The file's command block carries one read at a time: until the pump completes this one, a
    // second read and a close both panic.
    EXPECT_TRUE(DVDReadAsyncPrio(&File, Buffer, 32, 0, nullptr, 3));
    EXPECT_THROW(DVDReadAsyncPrio(&File, Buffer, 32, 0, nullptr, 3), FStandInPanic) << "one read per block";
    EXPECT_THROW(DVDClose(&File), FStandInPanic) << "closing under a waiting read";
    DVDTestPump(1);
    EXPECT_TRUE(DVDClose(&File));
    EXPECT_THROW(DVDReadPrio(&File, Buffer, 32, 0, 2), FStandInPanic) << "a closed file";
}

// Completions seen by the callbacks, in order.
std::vector<std::pair<DVDFileInfo*, int32_t>> GCompleted;
// A result is the number of bytes read, or a DVD_RESULT_ code when the read was cancelled or
// failed.
void RecordCompletion(int32_t Result, DVDFileInfo* File) { GCompleted.push_back({File, Result}); }

TEST_F(DvdTest, AsyncReadsCompleteMostUrgentFirstThenInOrder)
{
    GCompleted.clear();
    DVDFileInfo Files[4];
    alignas(32) unsigned char Buffers[4][32];
    const int32_t Prios[4] = { 3, 1, 3, 0 };
    for (int i = 0; i < 4; i++)
    {
        ASSERT_TRUE(DVDOpen("/a.bin", &Files[i]));
        // Each read starts 4 bytes after the one before, so the buffers begin with 1, 5, 9 and 13
        // and a mix-up between them would show.
        ASSERT_TRUE(DVDReadAsyncPrio(&Files[i], Buffers[i], 32, 4 * i, RecordCompletion, Prios[i]));
        EXPECT_EQ(DVDGetCommandBlockStatus(&Files[i].cb), DVD_STATE_WAITING);
    }
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_BUSY);
    EXPECT_TRUE(GCompleted.empty()) << "nothing completes before the pump";
    // Ten is an upper limit; the return value is the number of reads completed.
    EXPECT_EQ(DVDTestPump(10), 4);
    ASSERT_EQ(GCompleted.size(), 4u);
    // A lower number is more urgent: file 3 has priority 0 and file 1 has 1. Files 0 and 2 share
    // priority 3 and keep the order of their requests.
    const int Expected[4] = { 3, 1, 0, 2 };
    for (int i = 0; i < 4; i++)
    {
        EXPECT_EQ(GCompleted[i].first, &Files[Expected[i]]) << i;
        EXPECT_EQ(GCompleted[i].second, 32) << i;
        EXPECT_EQ(Buffers[i][0], (unsigned char)(4 * i + 1)) << i;
        EXPECT_EQ(DVDGetCommandBlockStatus(&Files[i].cb), DVD_STATE_END);
    }
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_END);
}

TEST_F(DvdTest, CancelDropsAWaitingReadAndRefusalsAndFailuresAreScripted)
{
    GCompleted.clear();
    DVDFileInfo File;
    ASSERT_TRUE(DVDOpen("/a.bin", &File));
    alignas(32) unsigned char Buffer[32] = {};
    EXPECT_EQ(DVDCancel(&File.cb), 0) << "nothing to cancel";
    ASSERT_TRUE(DVDReadAsyncPrio(&File, Buffer, 32, 0, RecordCompletion, 3));
    // The cancel itself runs the callback, with DVD_RESULT_CANCELED, before it returns. The idle
    // cancel above ran none, so one entry is expected, and the later pump finds nothing to do.
    EXPECT_EQ(DVDCancel(&File.cb), 0);
    ASSERT_EQ(GCompleted.size(), 1u);
    EXPECT_EQ(GCompleted[0].second, DVD_RESULT_CANCELED);
    EXPECT_EQ(Buffer[0], 0) << "a dropped read writes nothing";
    EXPECT_EQ(DVDTestPump(10), 0);

    // The argument is how many requests to refuse: the next one returns false, and the one after
    // it is accepted again.
    DVDTestRefuseAsync(1);
    EXPECT_FALSE(DVDReadAsyncPrio(&File, Buffer, 32, 0, RecordCompletion, 3));
    // Unlike a refusal, a failing read is accepted, and its error arrives through the callback and
    // the block's status.
    DVDTestFailReads(1);
    EXPECT_TRUE(DVDReadAsyncPrio(&File, Buffer, 32, 0, RecordCompletion, 3));
    DVDTestPump(1);
    ASSERT_EQ(GCompleted.size(), 2u) << "a refused request never calls back";
    EXPECT_EQ(GCompleted[1].second, DVD_RESULT_FATAL_ERROR);
    EXPECT_EQ(DVDGetCommandBlockStatus(&File.cb), DVD_STATE_FATAL_ERROR);

    // The scripted status replaces the drive's own until TearDown clears it.
    DVDTestSetDriveStatus(DVD_STATE_COVER_OPEN);
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_COVER_OPEN);
}

// On the worker thread a cancel returns only once the read can no longer
// write: by then its callback has run exactly once, whatever the timing.
std::atomic<int> GThreadedCallbacks{0};
std::atomic<uint32_t> GCallbackThread{0};
// The thread is stored before the count is raised: a reader that sees the
// count sees the thread of that same callback.
void CountCompletion(int32_t, DVDFileInfo*)
{
    // Both stores use the default sequentially consistent order, which makes their sequence hold
    // for the reading thread; relaxed stores would not promise it.
    GCallbackThread = OSGetCurrentThread()->Id;
    GThreadedCallbacks++;
}

TEST_F(DvdTest, ThreadedCompletionAndCancelNeverLeaveAReadBehind)
{
    // Undoes the fixture's manual mode, so reads complete without a pump.
    DVDTestSetManualCompletion(0);
    DVDFileInfo File;
    ASSERT_TRUE(DVDOpen("/Streaming/Map.sdt_GC", &File));
    alignas(32) unsigned char Buffer[128];
    for (int i = 0; i < 200; i++)
    {
        // Cleared before the request, because the callback may run before DVDReadAsyncPrio
        // returns.
        GThreadedCallbacks = 0;
        ASSERT_TRUE(DVDReadAsyncPrio(&File, Buffer, 128, 0, CountCompletion, 3));
        // Odd rounds give the disc's thread a chance to begin, even rounds cancel at once, so the
        // cancel can meet the read at different stages.
        if (i % 2)
            std::this_thread::yield();
        DVDCancel(&File.cb);
        // Checked without waiting: whether the read was dropped or had finished, its one callback
        // must have run by now. The next round reuses the same buffer and command block.
        ASSERT_EQ(GThreadedCallbacks.load(), 1) << "round " << i;
        EXPECT_NE(DVDGetCommandBlockStatus(&File.cb), DVD_STATE_WAITING);
        EXPECT_NE(DVDGetCommandBlockStatus(&File.cb), DVD_STATE_BUSY);
    }
    GThreadedCallbacks = 0;
    GCallbackThread = 0;
    ASSERT_TRUE(DVDReadAsyncPrio(&File, Buffer, 128, 0, CountCompletion, 3));
    // Gives up after 5000 sleeps of a millisecond, so a lost completion fails the test instead of
    // hanging it.
    for (int Wait = 0; Wait < 5000 && GThreadedCallbacks == 0; Wait++)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(GThreadedCallbacks.load(), 1);
    EXPECT_NE(GCallbackThread.load(), OSGetCurrentThread()->Id) << "completions run on the disc's thread";
    // The last byte of the file's own data; the 28 bytes behind it are fill.
    EXPECT_EQ(Buffer[99], 100);
    EXPECT_TRUE(DVDClose(&File));
}

} // namespace
