// A tone through the whole audio path: a sound project and bank on the disc
// stand-in, started and loaded by the audio device, played on an actor by
// the engine's play call, run by the device's frame update and mixed by the
// real audio engine on the DSP stand-in. The mix is written as a WAV file
// (ToneThroughTheDevice.wav in the test's folder) to listen to, and read back.
#include <gtest/gtest.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "HuralAudio.h"
#include "../../Engine/Classes/EngineClassTestSupport.h"
#include "AudioInternal.h"
#include "MemoryFileManager.h"
#include "SndDataWriter.h"
#include "SndSample.h"
#include "StandInFixtures.h"
#include "WavFile.h"
#include "ax/ax_test.h"
#include "dvd/dvd.h"
#include "dvd/dvd_test.h"

namespace fs = std::filesystem;

namespace
{

const uint32_t DspRate = 32000;
const uint32_t DspFrameSamples = 96;
const double ToneHz = 500.0;
const char* const WavName = "ToneThroughTheDevice.wav";

int64_t GMicroseconds = 0;
int64_t VirtualClock() { return GMicroseconds; }

// One channel on one line; nothing placed in zones.
const char* const SoundIni = "[VolumeLines]\r\nMaster=0\r\ndefault=Master\r\n\r\n[SoundChannels]\r\nSfx=0\r\n\r\n"
                             "[Sfx]\r\nbUseZis=0\r\n\r\n"
                             "[Parameters]\r\nDopplerFactor=1\r\nPanFactor=1\r\nLogSound=0\r\n";

// A second of a 500 Hz tone (editor id 0x100) in the bank set "__tone" of the project the device loads.
void WriteDisc(const fs::path& Bin)
{
    const uint32_t Frames = DspRate;
    std::string Pcm(Frames * 2, '\0');
    for (uint32_t i = 0; i < Frames; i++)
        SndData::PutLE16(Pcm, 2 * i, (int16_t)(8000.0 * std::sin(2.0 * M_PI * ToneHz * i / DspRate)));
    SndData::FBank Bank;
    Bank.Resources = { SndData::PcmResource(0x200, Frames) };
    Bank.WaveForms = { { 1, Pcm } };
    Bank.Events = { SndData::PlayEvent(0x100, 0) };
    SndData::FProject Project;
    Project.Sets = { { "__tone", { "Tone" } } };
    fs::create_directories(Bin);
    std::ofstream(Bin / "Tone.sb7", std::ios::binary) << Bank.Bytes();
    std::ofstream(Bin / "Talvik.sp7", std::ios::binary) << Project.Bytes();
}

class ToneThroughTheDevice : public EngineClassWorld
{
protected:
    void SetUp() override
    {
        Root = FreshTempPath("ashgrove-tone");
        WriteDisc(Root / "disc" / "Sounds" / "bin");
        DVDTestSetRoot((Root / "disc").c_str());
        DVDInit();
        AXTestReset();
        SavedClock = SndTestSetClock(VirtualClock);
        Files.Files["Sound.ini"] = SoundIni;
        SavedFiles = GFileManager;
        GFileManager = &Files;
        Device = NewObject<UHuralAudioSubsystem>();
        Device->Init();
        Device->SetViewport(nullptr);
    }

    void TearDown() override
    {
        delete Device;
        GFileManager = SavedFiles;
        SndTestSetClock(SavedClock);
        AXTestReset();
        DVDTestSetRoot(nullptr);
        fs::remove_all(Root);
    }

    // Count frames of the game at 60 a second, each a device update, with the
    // DSP's 3 ms frames that fall due in between.
    void RunFrames(int Count)
    {
        for (int i = 0; i < Count; i++)
        {
            Frame++;
            GMicroseconds = (int64_t)(Frame * 1000000 / 60);
            Device->Update(1.f / 60.f);
            const uint64_t Due = Frame * DspRate / DspFrameSamples / 60;
            for (; DspFrames < Due; DspFrames++)
            {
                AXTestRunFrames(1);
                fn_v_updateStreamBuffer();
                int16_t Samples[DspFrameSamples * 2];
                AXTestGetOutput(Samples, 1);
                Mix.insert(Mix.end(), Samples, Samples + DspFrameSamples * 2);
            }
        }
    }

    fs::path Root;
    FMemoryFileManager Files;
    FFileManager* SavedFiles = nullptr;
    SndClockHook SavedClock = nullptr;
    UHuralAudioSubsystem* Device = nullptr;
    uint64_t Frame = 0, DspFrames = 0;
    std::vector<int16_t> Mix;
};

// The loudest left sample of [First, Last) stereo frames, and the rate at which the left channel crosses zero.
struct FStretch
{
    int Peak = 0;
    double CrossingsPerSecond = 0.0;
};

FStretch Measure(const std::vector<int16_t>& Samples, size_t First, size_t Last)
{
    FStretch S;
    int Crossings = 0;
    for (size_t i = First; i < Last && 2 * i < Samples.size(); i++)
    {
        S.Peak = std::max(S.Peak, std::abs((int)Samples[2 * i]));
        if (i > First && (Samples[2 * i - 2] < 0) != (Samples[2 * i] < 0))
            Crossings++;
    }
    S.CrossingsPerSecond = Crossings * (double)DspRate / (double)(Last - First);
    return S;
}

} // namespace

TEST_F(ToneThroughTheDevice, TheWavIsSilentBeforeThePlayAndHoldsTheToneAfterIt)
{
    ASSERT_TRUE(UHuralAudioSubsystem::m_bInitialized) << "the device did not start the audio engine";
    Device->LoadBankset("tone");
    USound* const Tone = (USound*)UObject::StaticConstructObject(USound::StaticClass(), UObject::GetTransientPackage(),
                                                                 FName("Tone", FNAME_Add), 0, nullptr, GError);
    Tone->EventId = 0x100;
    AActor* const Player = NewObject<AActor>();

    RunFrames(30);
    const size_t PlayedAt = Mix.size() / 2;
    EXPECT_NE(Device->PlaySound(Player, Tone, "Sfx", 0.f, 0.f, FADE_LINEAR, 1), 0);
    RunFrames(60);
    ASSERT_TRUE(SndWav::Write(WavName, Mix, DspRate));

    std::ifstream In(WavName, std::ios::binary);
    const std::vector<int16_t> Heard = SndWav::Samples(std::string(std::istreambuf_iterator<char>(In), {}));
    ASSERT_EQ(Heard.size(), Mix.size());
    EXPECT_EQ(Measure(Heard, 0, PlayedAt).Peak, 0) << "sound before the play";
    // The middle of the tone's second: loud, at the tone's pitch (two crossings a period).
    const FStretch During = Measure(Heard, PlayedAt + DspRate / 5, PlayedAt + DspRate * 4 / 5);
    EXPECT_GT(During.Peak, 1000);
    EXPECT_NEAR(During.CrossingsPerSecond, 2 * ToneHz, 2 * ToneHz * 0.05);
}
