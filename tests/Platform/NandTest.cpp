/*
 * Runs the NAND file calls against a temporary host directory that stands for the flash root.
 * SetUp points the library at a fresh root and turns its panics into exceptions, and TearDown
 * resets the library's test settings before deleting the directory. The tests mostly create files
 * through the NAND calls and then check result codes, lengths and the files on the host side.
 * Faults, quotas and answers are set through the NANDTest functions, which act on the library as a
 * whole and not on one file.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "nand/nand.h"
#include "nand/nand_test.h"

#include "../Support/Core/StandInFixtures.h"

namespace
{

namespace fs = std::filesystem;

// A fresh flash root, initialised, with the home directory current.
class NandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Root = FreshTempPath("nandtest");
        fs::create_directories(Root / "tmp");
        // The unnamed stream is destroyed at the end of the statement, so the file is written and
        // closed before NANDInit runs. The root and the hook must also be set before that call.
        std::ofstream(Root / "tmp" / "stale.bin") << "left from the last run";
        NANDTestSetRoot(Root.c_str());
        NANDTestSetPanicHook([](const char* Text) { throw FStandInPanic(Text); });
        ASSERT_EQ(NANDInit(), NAND_RESULT_OK);
    }
    void TearDown() override
    {
        // These settings live outside the fixture and would carry over into the next test. A quota
        // of -1 means no limit.
        NANDTestClearFaults();
        NANDTestSetHomeQuota(-1, -1);
        NANDTestSetSystemQuota(-1, -1);
        NANDTestSetCheckAnswer(-1);
        NANDTestLogCalls(0);
        NANDTestSetPanicHook(nullptr);
        NANDTestSetRoot(nullptr);
        fs::remove_all(Root);
    }

    // Creates Path holding Length bytes of value Fill (whole 32-byte units).
    void MakeFile(const char* Path, uint32_t Length, uint8_t Fill)
    {
        // Path must not exist yet, since creating it again gives NAND_RESULT_EXISTS. Length may be
        // at most 4096, the size of the buffer written from, and the buffer is aligned to 32
        // because the calls panic on misaligned data.
        ASSERT_EQ(NANDCreate(Path, 0x34, 0), NAND_RESULT_OK);
        NANDFileInfo Info;
        ASSERT_EQ(NANDOpen(Path, &Info, NAND_ACCESS_WRITE), NAND_RESULT_OK);
        alignas(32) static uint8_t Bytes[4096];
        memset(Bytes, Fill, sizeof(Bytes));
        ASSERT_EQ(NANDWrite(&Info, Bytes, Length), (int32_t)Length);
        ASSERT_EQ(NANDClose(&Info), NAND_RESULT_OK);
    }

    fs::path Root;
};

TEST_F(NandTest, InitEmptiesTmpAndMakesTheHomeDirectoryCurrent)
{
    EXPECT_FALSE(fs::exists(Root / "tmp" / "stale.bin"));
    char Current[NAND_MAX_PATH], Home[NAND_MAX_PATH];
    NANDGetCurrentDir(Current);
    NANDGetHomeDir(Home);
    EXPECT_STREQ(Current, Home);
    EXPECT_TRUE(fs::is_directory(NANDTestHostPath(Home)));
}

TEST_F(NandTest, NoPathLeavesTheRoot)
{
    // Each \"..\" at the root stays there, so the path cannot climb into the host's directories.
    // The relative path below has six, more than the home directory's four parts, and ends in the
    // root too.
    EXPECT_EQ(NANDTestHostPath("/../../../etc/passwd"), (Root / "etc" / "passwd").string());
    EXPECT_EQ(NANDCreate("../../../../../../x.bin", 0x34, 0), NAND_RESULT_OK);
    EXPECT_TRUE(fs::exists(Root / "x.bin"));
    // \"thirteenchars\" is one character over the 12 a name may have; the others hold a forbidden
    // character or are empty.
    for (const char* Bad : {"a\\b", "a:b", "thirteenchars", "", "/tmp/a*b"})
        EXPECT_EQ(NANDCreate(Bad, 0x34, 0), NAND_RESULT_INVALID) << Bad;
    // The link leads from inside the root to the host's own root, so a path that looks harmless as
    // text would still leave. The open must refuse it.
    fs::create_directory_symlink("/", Root / "tmp" / "out");
    NANDFileInfo Info;
    EXPECT_EQ(NANDOpen("/tmp/out/etc", &Info, NAND_ACCESS_READ), NAND_RESULT_INVALID);
}

TEST_F(NandTest, FilesOpenUntruncatedAndReadShortAtTheEnd)
{
    MakeFile("a.bin", 96, 7);
    NANDFileInfo Info;
    ASSERT_EQ(NANDOpen("a.bin", &Info, NAND_ACCESS_RW), NAND_RESULT_OK);
    uint32_t Length = 0;
    NANDGetLength(&Info, &Length);
    EXPECT_EQ(Length, 96u);
    EXPECT_EQ(NANDSeek(&Info, -8, NAND_SEEK_SET), NAND_RESULT_INVALID);
    EXPECT_EQ(NANDSeek(&Info, 64, NAND_SEEK_SET), 64);
    alignas(32) uint8_t Bytes[64];
    // Only 32 of the 96 bytes lie beyond offset 64, so the read returns 32 and not an error. The
    // position is then 96, and moving back 40 gives 56.
    EXPECT_EQ(NANDRead(&Info, Bytes, 64), 32);
    EXPECT_EQ(NANDTell(&Info), 96);
    EXPECT_EQ(NANDSeek(&Info, -40, NAND_SEEK_CUR), 56);
    // Bytes + 1 breaks the 32-byte alignment and a length of 10 is no multiple of 32. Both are
    // panics, which the hook turns into exceptions, and not result codes.
    EXPECT_THROW(NANDRead(&Info, Bytes + 1, 32), FStandInPanic);
    EXPECT_THROW(NANDWrite(&Info, Bytes, 10), FStandInPanic);
    NANDClose(&Info);
    EXPECT_EQ(NANDCreate("a.bin", 0x34, 0), NAND_RESULT_EXISTS);
    EXPECT_EQ(NANDOpen("missing", &Info, NAND_ACCESS_READ), NAND_RESULT_NOEXISTS);
}

TEST_F(NandTest, AnAsyncReadHandsItsCountToTheCallbackAndARefusedOneCallsNothing)
{
    MakeFile("a.bin", 96, 7);
    NANDFileInfo Info;
    ASSERT_EQ(NANDOpen("a.bin", &Info, NAND_ACCESS_READ), NAND_RESULT_OK);
    ASSERT_EQ(NANDSeek(&Info, 64, NAND_SEEK_SET), 64);
    struct FDone { NANDCommandBlock Block; int32_t Result; int Calls; } Done = {{nullptr}, 0, 0};
    // A lambda without captures converts to a plain function pointer, so userData is its only way
    // back to Done.
    Done.Block.userData = &Done;
    const NANDCallback Record = [](int32_t Result, NANDCommandBlock* Block) {
        FDone* const Into = (FDone*)Block->userData;
        Into->Result = Result;
        Into->Calls++;
    };
    alignas(32) uint8_t Bytes[64] = {};
    EXPECT_EQ(NANDReadAsync(&Info, Bytes, 64, Record, &Done.Block), NAND_RESULT_OK);
    // Checked without waiting: the callback must have run by the time NANDReadAsync returns.
    EXPECT_EQ(Done.Calls, 1);
    EXPECT_EQ(Done.Result, 32);
    EXPECT_EQ(Bytes[31], 7);
    NANDClose(&Info);

    ASSERT_EQ(NANDOpen("a.bin", &Info, NAND_ACCESS_WRITE), NAND_RESULT_OK);
    // The file is open for writing only, so the read is refused through the return value, and the
    // callback count stays at 1.
    EXPECT_EQ(NANDReadAsync(&Info, Bytes, 32, Record, &Done.Block), NAND_RESULT_ACCESS);
    EXPECT_EQ(Done.Calls, 1);
    NANDClose(&Info);
}

TEST_F(NandTest, DirectoriesListAndMoveReplacesInOneStep)
{
    ASSERT_EQ(NANDCreateDir("sub", 0x34, 0), NAND_RESULT_OK);
    MakeFile("b.prf", 32, 1);
    MakeFile("/tmp/b.prf", 64, 2);
    uint32_t Count = 0;
    // With a null name buffer the call only reports how many entries there are. That count is then
    // passed back in with the buffer.
    ASSERT_EQ(NANDReadDir(".", nullptr, &Count), NAND_RESULT_OK);
    EXPECT_EQ(Count, 2u);
    // Room for 12 characters and a terminator per name. The names are packed, not spaced 13 apart:
    // \"b.prf\" and its terminator take 6 bytes, so \"sub\" starts at 6.
    char Names[2 * 13];
    ASSERT_EQ(NANDReadDir(".", Names, &Count), NAND_RESULT_OK);
    EXPECT_STREQ(Names, "b.prf");
    EXPECT_STREQ(Names + 6, "sub");
    EXPECT_EQ(NANDReadDir("b.prf", nullptr, &Count), NAND_RESULT_INVALID);
    EXPECT_EQ(NANDReadDir("none", nullptr, &Count), NAND_RESULT_NOEXISTS);

    char Home[NAND_MAX_PATH];
    NANDGetHomeDir(Home);
    // The home directory already holds a b.prf of 32 bytes. A size of 64 afterwards shows that the
    // moved file took its place.
    ASSERT_EQ(NANDMove("/tmp/b.prf", Home), NAND_RESULT_OK);
    EXPECT_EQ(fs::file_size(NANDTestHostPath("b.prf")), 64u);
    EXPECT_FALSE(fs::exists(Root / "tmp" / "b.prf"));
    EXPECT_EQ(NANDDelete("sub"), NAND_RESULT_OK);
    EXPECT_EQ(NANDDelete("sub"), NAND_RESULT_NOEXISTS);
}

TEST_F(NandTest, ScriptedFaultsHitTheNthMatchingCall)
{
    // Only the third matching write fails, with -9, which the test expects as
    // NAND_RESULT_MAXBLOCKS; the fourth succeeds again. A script line meant for something else
    // returns 0.
    ASSERT_EQ(NANDTestScriptLine("nand fail NANDWrite *.prf -9 nth 3"), 1);
    EXPECT_EQ(NANDTestScriptLine("pad 0 press A"), 0);
    ASSERT_EQ(NANDCreate("c.prf", 0x34, 0), NAND_RESULT_OK);
    MakeFile("other.bin", 32, 0);       // does not match: not counted
    NANDFileInfo Info;
    ASSERT_EQ(NANDOpen("c.prf", &Info, NAND_ACCESS_WRITE), NAND_RESULT_OK);
    alignas(32) uint8_t Bytes[32] = {};
    // Logging starts after the file is open, so the log holds exactly the four writes and index 2
    // is the failed one.
    NANDTestLogCalls(1);
    EXPECT_EQ(NANDWrite(&Info, Bytes, 32), 32);
    EXPECT_EQ(NANDWrite(&Info, Bytes, 32), 32);
    EXPECT_EQ(NANDWrite(&Info, Bytes, 32), NAND_RESULT_MAXBLOCKS);
    EXPECT_EQ(NANDWrite(&Info, Bytes, 32), 32);
    const std::vector<NANDTestCall> Calls = NANDTestTakeCalls();
    ASSERT_EQ(Calls.size(), 4u);
    EXPECT_EQ(Calls[2].Call, "NANDWrite");
    EXPECT_EQ(Calls[2].Result, NAND_RESULT_MAXBLOCKS);
    EXPECT_EQ(Calls[2].Path.substr(Calls[2].Path.size() - 6), "/c.prf");
    NANDClose(&Info);
    // Three writes of 32 bytes went through; the failed one added nothing.
    EXPECT_EQ(fs::file_size(NANDTestHostPath("c.prf")), 96u);
}

TEST_F(NandTest, QuotasGiveCodesAndCheckBits)
{
    MakeFile("one.bin", 32, 0);         // 1 block, 1 entry (and the home directory's 4 parts)
    NANDTestSetHomeQuota(2 * NAND_FS_BLOCK, 7);
    uint32_t Bytes = 0, Inodes = 0, Answer = 0;
    NANDFreeBlocks(&Bytes, &Inodes);
    // The limits are 2 blocks and 7 entries. One block and 1 + 4 = 5 entries are in use, which
    // leaves 1 block and 2 entries.
    EXPECT_EQ(Bytes, (uint32_t)NAND_FS_BLOCK);
    EXPECT_EQ(Inodes, 2u);

    NANDTestSetHomeQuota(2 * NAND_FS_BLOCK, -1);
    ASSERT_EQ(NANDCheck(1, 1, &Answer), NAND_RESULT_OK);
    EXPECT_EQ(Answer, 0u);
    // One block in use plus 2 asked for makes 3, over the limit of 2. NANDCheck still returns OK,
    // because the verdict is in the bits of Answer, and bits from several limits combine.
    ASSERT_EQ(NANDCheck(2, 1, &Answer), NAND_RESULT_OK);
    EXPECT_EQ(Answer, (uint32_t)NAND_CHECK_HOME_NOSPACE);
    NANDTestSetSystemQuota(-1, 1);
    ASSERT_EQ(NANDCheck(2, 1, &Answer), NAND_RESULT_OK);
    EXPECT_EQ(Answer, (uint32_t)(NAND_CHECK_HOME_NOSPACE | NAND_CHECK_SYS_INODE));
    EXPECT_EQ(NANDCreate("two.bin", 0x34, 0), NAND_RESULT_MAXFILES);
    NANDTestSetSystemQuota(-1, -1);

    NANDFileInfo Info;
    ASSERT_EQ(NANDOpen("one.bin", &Info, NAND_ACCESS_WRITE), NAND_RESULT_OK);
    // Seeking past the end is allowed. The write would then stretch the file into a third block,
    // and that is where the quota refuses it.
    ASSERT_EQ(NANDSeek(&Info, 2 * NAND_FS_BLOCK, NAND_SEEK_SET), 2 * NAND_FS_BLOCK);
    alignas(32) uint8_t Unit[32] = {};
    EXPECT_EQ(NANDWrite(&Info, Unit, 32), NAND_RESULT_MAXBLOCKS);
    NANDClose(&Info);

    // A set answer replaces the computed one, even for a request of nothing.
    NANDTestSetCheckAnswer(NAND_CHECK_SYS_NOSPACE);
    NANDCheck(0, 0, &Answer);
    EXPECT_EQ(Answer, (uint32_t)NAND_CHECK_SYS_NOSPACE);
}

TEST_F(NandTest, BannerFieldsAreBigEndian)
{
    static NANDBanner Banner;
    memset(&Banner, 0, sizeof(Banner));
    const uint16_t Title[] = {'A', 0x3042, 0};
    NANDInitBanner(&Banner, 0x01020304, Title, nullptr);
    // Each icon has 2 bits in a 16-bit field: icon 0 at speed 3 gives 0x0003 and icon 4 at speed 1
    // gives 0x0100. Together they are 0x0103, stored high byte first at offsets 8 and 9.
    NANDSetIconSpeed(&Banner, 0, 3);
    NANDSetIconSpeed(&Banner, 4, 1);
    const uint8_t* Bytes = (const uint8_t*)&Banner;
    EXPECT_EQ(Bytes[4], 1);
    EXPECT_EQ(Bytes[7], 4);
    EXPECT_EQ(Bytes[8], 0x01);
    EXPECT_EQ(Bytes[9], 0x03);
    EXPECT_EQ(Bytes[32], 0);
    EXPECT_EQ(Bytes[33], 'A');
    EXPECT_EQ(Bytes[34], 0x30);
    EXPECT_EQ(Bytes[35], 0x42);
    EXPECT_EQ(NANDGetIconSpeed(&Banner, 4), 1u);
    // Two icons: 24736 + 9216 = 33952 bytes.
    EXPECT_EQ(NANDBannerSize(2), 24736u + 2 * 4608u);
}

}
