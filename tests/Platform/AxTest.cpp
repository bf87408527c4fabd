// The DSP stand-in's physical addresses, and its mix written as a WAV file.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ax/ax.h"
#include "ax/ax_test.h"
#include "os/os.h"
#include "os/os_exit.h"
#include "os/os_test.h"

#include "../Support/Core/StandInFixtures.h"
#include "../Support/Core/WavFile.h"

// Host memory far apart needs a window each; a program that starts and stops
// its audio again and again (a fuzz run each time) must never run out of them.
TEST(AxAddresses, QuitReleasesTheWindows)
{
    AXTestReset();
    // 128 MiB apart: no two of these share a window (only their values are used).
    auto Far = [](int I) { return (void*)((uintptr_t)(I + 1) << 27); };
    for (int Start = 0; Start < 3; Start++)
    {
        AXInit();
        for (int I = 0; I < 20; I++)
        {
            const uint32_t Physical = OSCachedToPhysical(Far(Start * 20 + I));
            ASSERT_NE(Physical, 0u) << "start " << Start << ", region " << I;
            EXPECT_EQ(OSPhysicalToCached(Physical), Far(Start * 20 + I));
        }
        AXQuit();
        EXPECT_EQ(OSPhysicalToCached(1u << 26), nullptr) << "an address of the last start means nothing now";
    }
}

namespace
{
    std::string FileBytes(const std::filesystem::path& Path)
    {
        std::ifstream In(Path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
    }
}

// The host's speaker: from AXInit every mixed frame goes to the file
// ASHGROVE_SOUND names, kept under a temporary name until AXQuit gives the
// whole file, its header's sizes filled in, its own name.
TEST(AxSpeaker, TheMixBecomesAWavFileNamedOnlyOnceWhole)
{
    AXTestReset();
    const std::filesystem::path Dir = FreshTempPath("axspeaker");
    std::filesystem::create_directories(Dir);
    const std::filesystem::path File = Dir / "mix.wav", Part = Dir / "mix.wav.part";
    setenv("ASHGROVE_SOUND", File.c_str(), 1);
    AXInit();
    unsetenv("ASHGROVE_SOUND");             // read once, at the start

    // A looping voice of 16-bit samples of 1000 at half level on both sides.
    alignas(32) static int16_t Pcm[64];
    for (int16_t& S : Pcm)
        S = 1000;
    AXVPB* const Voice = AXAcquireVoice(1, nullptr, 0);
    ASSERT_NE(Voice, nullptr);
    const uint32_t Start = OSCachedToPhysical(Pcm) / 2;
    const AXPBADDR Addr = { 1, AX_PB_FORMAT_PCM16, Start, Start + 63, Start };
    AXSetVoiceAddr(Voice, &Addr);
    AXPBMIX Mix = {};
    Mix.vL = Mix.vR = 0x4000;
    AXSetVoiceMix(Voice, &Mix);
    AXSetVoiceState(Voice, AX_PB_STATE_RUN);
    AXTestRunFrames(10);
    EXPECT_TRUE(std::filesystem::exists(Part));
    EXPECT_FALSE(std::filesystem::exists(File)) << "named before it was whole";

    AXQuit();
    EXPECT_FALSE(std::filesystem::exists(Part));
    const std::string Bytes = FileBytes(File);
    const uint32_t Data = 10 * AX_SAMPLES_PER_FRAME * 4;
    ASSERT_EQ(Bytes.size(), 44 + Data);
    EXPECT_EQ(Bytes.compare(0, 4, "RIFF"), 0);
    EXPECT_EQ(SndWav::GetLE(Bytes, 4, 4), 36 + Data);
    EXPECT_EQ(Bytes.compare(8, 8, "WAVEfmt "), 0);
    EXPECT_EQ(SndWav::GetLE(Bytes, 20, 2), 1u);    // PCM
    EXPECT_EQ(SndWav::GetLE(Bytes, 22, 2), 2u);    // stereo
    EXPECT_EQ(SndWav::GetLE(Bytes, 24, 4), 32000u);
    EXPECT_EQ(SndWav::GetLE(Bytes, 28, 4), 128000u);
    EXPECT_EQ(SndWav::GetLE(Bytes, 32, 2), 4u);
    EXPECT_EQ(SndWav::GetLE(Bytes, 34, 2), 16u);
    EXPECT_EQ(Bytes.compare(36, 4, "data"), 0);
    EXPECT_EQ(SndWav::GetLE(Bytes, 40, 4), Data);
    for (size_t At = 44; At < Bytes.size(); At += 2)
        ASSERT_EQ((int16_t)SndWav::GetLE(Bytes, At, 2), 500) << At;

    // Frames after AXQuit and without the setting are heard by no file.
    AXTestRunFrames(2);
    EXPECT_EQ(FileBytes(File).size(), Bytes.size());
    std::filesystem::remove_all(Dir);
    AXTestReset();
}

// A file that cannot be made stops the program at AXInit, with the file's
// name and the reason; nothing is left behind.
TEST(AxSpeaker, ASoundFileThatCannotBeWrittenStopsTheProgram)
{
    AXTestReset();
    const std::filesystem::path Dir = FreshTempPath("axspeaker_bad");
    std::filesystem::create_directories(Dir);
    setenv("ASHGROVE_SOUND", (Dir / "no folder" / "mix.wav").c_str(), 1);
    OSTestThrowExits(1);
    std::string Text;
    try
    {
        AXInit();
        ADD_FAILURE() << "the start went on";
    }
    catch (const platform::Exit& E)
    {
        EXPECT_EQ(E.Kind, platform::EXIT_Panic);
        Text = E.Text;
    }
    OSTestThrowExits(0);
    unsetenv("ASHGROVE_SOUND");
    EXPECT_NE(Text.find("AX: cannot write the sound file"), std::string::npos) << Text;
    EXPECT_NE(Text.find("mix.wav.part: No such file or directory"), std::string::npos) << Text;
    EXPECT_TRUE(std::filesystem::is_empty(Dir));
    std::filesystem::remove_all(Dir);
    AXTestReset();
}

// The audio interface's DMA asks for every frame on the clock: without its
// callback no frame runs (nothing mixed, no frame callback), with it back
// they run again.
TEST(AxFrames, WithoutTheDmaCallbackNoFrameRuns)
{
    AXTestReset();
    OSTestSetVirtualClock(1, 0);
    static int Frames = 0;
    Frames = 0;
    AXStandInRunOnClock(1);
    AXInit();
    AXRegisterCallback([] { Frames++; });
    OSTestAdvanceClock(OSMillisecondsToTicks(30));
    EXPECT_GE(Frames, 9);
    const AIDCallback Dma = AIRegisterDMACallback(nullptr);
    ASSERT_NE(Dma, nullptr);
    const int Before = Frames;
    OSTestAdvanceClock(OSMillisecondsToTicks(30));
    EXPECT_EQ(Frames, Before);
    AIRegisterDMACallback(Dma);
    OSTestAdvanceClock(OSMillisecondsToTicks(30));
    EXPECT_GE(Frames, Before + 9);
    AXStandInRunOnClock(0);
    AXTestReset();
    OSTestSetVirtualClock(0, 0);
}
