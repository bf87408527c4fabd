/*
 * Runs the copying of disc files into flash memory, the lookup and deletion of the recorded
 * copies, and the audio engine's hooks that read a copy back. Disc and flash are plain directories
 * on the host, so a test can check the driver's answers as well as the files left behind. The
 * records in GDvdNandFilename are global and outlive a test, so the tear-down deletes what is
 * still recorded before it drops the directories.
 */
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "GCNDrv.h"
#include "GCNNandCopy.h"
#include "SndPlatform.h"
#include "trcDisc.h"
#include "dvd/dvd_test.h"
#include "nand/nand.h"
#include "nand/nand_test.h"

namespace fs = std::filesystem;

namespace
{
    // A disc with one 70-byte file and a fresh flash memory.
    class NandCopyTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The process id keeps test programs that run at the same time out of each other's
            // directories. remove_all then clears what an earlier run with the same id may have
            // left.
            Root = fs::temp_directory_path() / ("ashgrove-nandcopy-" + std::to_string(::getpid()));
            fs::remove_all(Root);
            fs::create_directories(Root / "disc" / "Sound");
            std::string Bytes;
            // Byte n holds n + 1, so a value read back tells its offset: byte 69 is 70, byte 32 is
            // 33.
            for (int i = 0; i < 70; i++)
                Bytes += (char)(i + 1);
            std::ofstream(Root / "disc" / "Sound" / "Map.sdt", std::ios::binary) << Bytes;
            DVDTestSetRoot((Root / "disc").c_str());
            DVDInit();
            NANDTestSetRoot((Root / "flash").c_str());
            NANDInit();
            InitNandDrv();
        }
        void TearDown() override
        {
            // Entries are deleted by flash name because several can share one disc name, as after
            // the test that copies Map.sdt 33 times.
            for (DvdNandFilename& Entry : GDvdNandFilename)
                if (Entry.DvdFilename)
                    DeleteNandFile(Entry.NandFilename);
            NANDTestClearFaults();
            NANDTestSetRoot(nullptr);
            DVDTestSetRoot(nullptr);
            fs::remove_all(Root);
        }

        std::vector<char> Flash(const char* Path)
        {
            // A file that cannot be opened gives an empty vector, so callers check the size before
            // they index.
            std::ifstream File(NANDTestHostPath(Path), std::ios::binary);
            return std::vector<char>(std::istreambuf_iterator<char>(File), {});
        }

        fs::path Root;
    };
}

TEST_F(NandCopyTest, CopiesAreRecordedAndDeletedByEitherName)
{
    EXPECT_EQ(CopyFileFromDvdToNand("/Sound/Map.sdt", "/tmp/map.sdt"), 70);
    const std::vector<char> Copy = Flash("/tmp/map.sdt");
    // 70 bytes take three blocks of 32, hence 96. The assertion ends the test on a short copy,
    // before Copy[69] is read.
    ASSERT_EQ(Copy.size(), 96u) << "the disc length rounded up to 32";
    EXPECT_EQ(Copy[69], 70);
    EXPECT_STREQ(GetNandCharFilenameOf("/Sound/Map.sdt"), "/tmp/map.sdt");
    EXPECT_EQ(GetNandCharFilenameOf("/sound/map.sdt"), nullptr) << "names compare exactly";

    EXPECT_EQ(DeleteNandFile("/Sound/Map.sdt"), 1);
    EXPECT_FALSE(fs::exists(NANDTestHostPath("/tmp/map.sdt")));
    EXPECT_EQ(GetNandCharFilenameOf("/Sound/Map.sdt"), nullptr);
    EXPECT_EQ(DeleteNandFile("/tmp/map.sdt"), 0);
}

TEST_F(NandCopyTest, FailuresAnswerMinusOne)
{
    EXPECT_EQ(CopyFileFromDvdToNand("/Sound/None.sdt", "/tmp/none.sdt"), -1);

    std::ofstream(NANDTestHostPath("/tmp/old.sdt")) << "old";
    EXPECT_EQ(CopyFileFromDvdToNand("/Sound/Map.sdt", "/tmp/old.sdt"), -1);
    EXPECT_EQ(Flash("/tmp/old.sdt").size(), 3u) << "an existing flash file stays untouched";

    // The source opens and the flash name is new, so only the write can fail here. The fault stays
    // set until TearDown clears it.
    NANDTestFail("NANDWrite", "*", NAND_RESULT_MAXBLOCKS);
    EXPECT_EQ(CopyFileFromDvdToNand("/Sound/Map.sdt", "/tmp/part.sdt"), -1);
    EXPECT_EQ(GetNandCharFilenameOf("/Sound/Map.sdt"), nullptr);
}

TEST_F(NandCopyTest, TheThirtyThirdCopyIsMadeButNotRecorded)
{
    // i runs from 0 to 32: c31 is the 32nd copy and takes the last record, c32 is the 33rd. Its
    // copy still answers 70, but with no record DeleteNandFile cannot find it, and the file stays
    // until the directory is removed.
    for (int i = 0; i < 33; i++)
    {
        const std::string Name = "/tmp/c" + std::to_string(i);
        ASSERT_EQ(CopyFileFromDvdToNand("/Sound/Map.sdt", Name.c_str()), 70);
    }
    EXPECT_TRUE(fs::exists(NANDTestHostPath("/tmp/c32")));
    EXPECT_EQ(DeleteNandFile("/tmp/c32"), 0);
    EXPECT_EQ(DeleteNandFile("/tmp/c31"), 1);
}

// The audio engine reads a disc file's flash copy through what the console
// driver installs, and its blocking disc reads through trcDVDRead.
TEST_F(NandCopyTest, TheAudioEngineReadsFlashCopiesThroughTheDriver)
{
    GCNInstallSoundPlatform();
    const FSndPlatformHooks& Hooks = SndPlatform();
    EXPECT_EQ(Hooks.trcDVDRead, &trcDVDRead);
    ASSERT_EQ(CopyFileFromDvdToNand("/Sound/Map.sdt", "/tmp/map.sdt"), 70);
    const char* const FlashPath = Hooks.GetNandCharFilenameOf("/Sound/Map.sdt");
    ASSERT_STREQ(FlashPath, "/tmp/map.sdt");

    SndFlashFile File = {nullptr};
    ASSERT_EQ(Hooks.NANDOpen(FlashPath, &File), 0);
    uint32_t Length = 0;
    EXPECT_EQ(Hooks.NANDGetLength(&File, &Length), 0);
    EXPECT_EQ(Length, 70u);             // the disc file's data: the copy's padding to 96 is none
    // From offset 32 only 38 of the 70 data bytes remain, yet the read below gets all 64 it asks
    // for: it runs through the padding to the copy's end at 96.
    EXPECT_EQ(Hooks.NANDSeek(&File, 32), 0);
    struct FDone { int32_t Result = 0; int Calls = 0; } Done;
    SndFlashCommandBlock Block = {&Done, nullptr};
    alignas(32) uint8_t Bytes[64] = {};
    // A lambda passed as a plain function pointer cannot capture, so the result travels through
    // the block's pOwner. Calls is checked with no wait between, so the callback must have run by
    // the time NANDReadAsync returns.
    ASSERT_EQ(Hooks.NANDReadAsync(&File, Bytes, 64, [](int32_t Result, SndFlashCommandBlock* Owner) {
                  FDone* const Into = (FDone*)Owner->pOwner;
                  Into->Result = Result;
                  Into->Calls++;
              }, &Block), 0);
    EXPECT_EQ(Done.Calls, 1);
    EXPECT_EQ(Done.Result, 64);
    EXPECT_EQ(Bytes[0], 33) << "byte 32 of the disc file";
    EXPECT_EQ(Block.pPlatform, nullptr) << "the driver's record of the read is gone";
    EXPECT_EQ(Hooks.NANDClose(&File), 0);
    EXPECT_EQ(File.pHandle, nullptr);

    EXPECT_EQ(Hooks.NANDOpen("/tmp/none.sdt", &File), -1);
    EXPECT_EQ(Hooks.NANDSeek(&File, 0), -1) << "a file that did not open answers nothing";
    SndSetPlatformHooks(nullptr);
}
