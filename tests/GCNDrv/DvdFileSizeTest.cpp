// The size of a disc file for the audio subsystem: its length, or -1.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include "GCNDrv.h"
#include "GCNViewport.h"
#include "dvd/dvd_test.h"

// Puts a 77-byte file under a temporary disc root and checks that its size comes back as 77 and
// that an absent name gives -1.
TEST(DvdFileSize, AnswersTheLengthOrMinusOneForAMissingFile)
{
    namespace fs = std::filesystem;
    // The process id keeps test processes running side by side out of each other's directory.
    const fs::path Root = fs::temp_directory_path() / ("ashgrove-size-" + std::to_string(::getpid()));
    fs::remove_all(Root);
    fs::create_directories(Root);
    std::ofstream(Root / "s.bin", std::ios::binary) << std::string(77, 'x');
    DVDTestSetRoot(Root.c_str());
    DVDInit();
    char Present[] = "/s.bin";
    char Missing[] = "/none.bin";
    EXPECT_EQ(GetDvdFileSize(Present), 77);
    EXPECT_EQ(GetDvdFileSize(Missing), -1);
    DVDTestSetRoot(nullptr);
    fs::remove_all(Root);
}
