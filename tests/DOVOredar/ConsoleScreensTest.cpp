// What the console screens get of the engine: the HOME menu's sound archive
// copied to flash memory, and the renderer's texture-region callbacks.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "GCNDrv.h"
#include "GCNNandCopy.h"
#include "trcConsole.h"
#include "trcDisc.h"
#include "GCNTexRegions.h"
#include "dvd/dvd_test.h"
#include "nand/nand.h"
#include "nand/nand_test.h"

namespace fs = std::filesystem;

namespace
{
    // A disc holding the HOME menu's sound archive and a fresh flash memory.
    class ConsoleScreensTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            Root = fs::temp_directory_path() / ("ashgrove-screens-" + std::to_string(::getpid()));
            fs::remove_all(Root);
            fs::create_directories(Root / "disc" / "HomeButton2");
            std::ofstream(Root / "disc" / "HomeButton2" / "HomeButtonSe.brsar", std::ios::binary) << std::string(40, 'S');
            DVDTestSetRoot((Root / "disc").c_str());
            DVDInit();
            NANDTestSetRoot((Root / "flash").c_str());
            NANDInit();
            InitNandDrv();
        }
        void TearDown() override
        {
            DeleteNandFile("/tmp/HBSe.brs");
            NANDTestSetRoot(nullptr);
            DVDTestSetRoot(nullptr);
            fs::remove_all(Root);
        }

        fs::path Root;
    };
}

TEST_F(ConsoleScreensTest, TheHomeMenuSoundsAreCopiedToFlashOnce)
{
    trcCopyHBMSoundFileToNAND();
    const fs::path Copy = NANDTestHostPath("/tmp/HBSe.brs");
    ASSERT_TRUE(fs::exists(Copy));
    EXPECT_EQ(fs::file_size(Copy), 64u) << "the archive's 40 bytes, rounded up to 32";

    // A second copy leaves the first in place.
    std::ofstream(Root / "disc" / "HomeButton2" / "HomeButtonSe.brsar", std::ios::binary) << std::string(100, 'T');
    trcCopyHBMSoundFileToNAND();
    EXPECT_EQ(fs::file_size(Copy), 64u);
}

// The screens read the render device's callbacks directly (the movie
// player's use of them: GCNMovie's MovieTest); until the renderer is up
// they stand for the library's own.
TEST_F(ConsoleScreensTest, TheRegionCallbacksAreTheRenderDevices)
{
    EXPECT_EQ(WiiDefaultTexRegionCallback, nullptr) << "the library's own until the renderer is up";
    EXPECT_EQ(GCNGameTexRegionCallback, nullptr);
}
