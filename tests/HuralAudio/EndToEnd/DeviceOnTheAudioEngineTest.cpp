// Sounds through the whole audio path: a sound project and banks on the disc
// stand-in, started and loaded by the audio device, played by the engine's
// play call, run by the device's frame update and mixed by the real audio
// engine on the DSP stand-in. A tone's mix is written as a WAV file
// (ToneThroughTheDevice.wav in the test's folder) to listen to, and read back.
// The generated content's zone ambience is played as a client run of its
// test level plays it: the map load, the zone pass and the stream from flash.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "HuralAudio.h"
#include "../../Engine/Classes/EngineClassTestSupport.h"
#include "../HuralWorld.h"
#include "../HuralZonesModel.h"
#include "AudioInternal.h"
#include "GCNNandCopy.h"
#include "GCNSoundPlatform.h"
#include "MemoryFileManager.h"
#include "SndDataWriter.h"
#include "SndSample.h"
#include "StandInFixtures.h"
#include "WavFile.h"
#include "ax/ax_test.h"
#include "dvd/dvd.h"
#include "dvd/dvd_test.h"
#include "nand/nand.h"
#include "nand/nand_test.h"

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

typedef std::vector<std::pair<std::string, std::string>> FDiscFiles;     // path in Sounds/bin, bytes

// A second of a 500 Hz tone (editor id 0x100) in the bank set "__tone" of the project the device loads.
FDiscFiles ToneDisc()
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
    return { { "Tone.sb7", Bank.Bytes() }, { "Talvik.sp7", Project.Bytes() } };
}

class DeviceOnTheAudioEngine : public EngineClassWorld
{
protected:
    // The disc's sound files and Sound.ini, then the device started as the program's first viewport starts it.
    void Start(const FDiscFiles& Disc, const std::string& Ini)
    {
        Root = FreshTempPath("ashgrove-devicesound");
        fs::create_directories(Root / "disc" / "Sounds" / "bin");
        for (const auto& [Name, Bytes] : Disc)
            std::ofstream(Root / "disc" / "Sounds" / "bin" / Name, std::ios::binary) << Bytes;
        StartDevice(Ini);
    }

    // The device on the disc under Root, with the program's flash memory for streamed ambiences.
    void StartDevice(const std::string& Ini)
    {
        NANDTestSetRoot((Root / "flash").c_str());
        NANDInit();
        InitNandDrv();
        GCNInstallSoundPlatform();
        DVDTestSetRoot((Root / "disc").c_str());
        DVDInit();
        AXTestReset();
        SavedClock = SndTestSetClock(VirtualClock);
        Files.Files["Sound.ini"] = Ini;
        SavedFiles = GFileManager;
        GFileManager = &Files;
        Device = NewObject<UHuralAudioSubsystem>();
        Device->Init();
        Device->SetViewport(nullptr);
        ASSERT_TRUE(UHuralAudioSubsystem::m_bInitialized) << "the device did not start the audio engine";
    }

    static USound* SoundOfEvent(DWORD EventId)
    {
        USound* const Sound = (USound*)UObject::StaticConstructObject(USound::StaticClass(), UObject::GetTransientPackage(),
                                                                      NAME_None, 0, nullptr, GError);
        Sound->EventId = EventId;
        return Sound;
    }

    void TearDown() override
    {
        if (!Device)
            return;
        delete Device;
        GFileManager = SavedFiles;
        SndTestSetClock(SavedClock);
        SndSetPlatformHooks(nullptr);
        AXTestReset();
        for (DvdNandFilename& Entry : GDvdNandFilename)
            if (Entry.DvdFilename)
                DeleteNandFile(Entry.NandFilename);
        NANDTestSetRoot(nullptr);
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

TEST_F(DeviceOnTheAudioEngine, TheWavIsSilentBeforeATonesPlayAndHoldsTheToneAfterIt)
{
    Start(ToneDisc(), SoundIni);
    Device->LoadBankset("tone");
    USound* const Tone = SoundOfEvent(0x100);
    AActor* const Player = NewObject<AActor>();

    RunFrames(30);
    const size_t PlayedAt = Mix.size() / 2;
    const INT Played = Device->PlaySound(Player, Tone, "Sfx", 0.f, 0.f, FADE_LINEAR, 1);
    EXPECT_NE(Played, 0);
    RunFrames(10);
    EXPECT_TRUE(Device->IsPlaying(Played, Player, "Sfx"));
    RunFrames(50);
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


#ifdef ASHGROVE_CONTENTGEN
// The client's run of the generated test level, from its map load: the map
// names the ambience bank set "mg_testleve2" through its music manager, the
// device loads it and copies its stream to flash, and a listener in a zone
// whose info asks for stream 1 starts the ambience on the zone pass. This
// world loads no packages, so the zone-sound actors are made here as the
// generated map holds them (the content's tests read them back from the
// map). After two seconds the mix carries the wind, and after four, past
// the loop's end, again.
TEST_F(DeviceOnTheAudioEngine, TheGeneratedTestLevelsZoneAmbienceIsHeardAfterTwoSecondsAndAfterItsLoop)
{
    Root = FreshTempPath("ashgrove-devicesound");
    const std::string Generate = "'" ASHGROVE_CONTENTGEN "' '" + (Root / "disc").string() + "' > /dev/null 2>&1";
    ASSERT_EQ(std::system(Generate.c_str()), 0);
    std::ifstream IniFile(Root / "disc" / "System" / "Sound.ini", std::ios::binary);
    StartDevice(std::string(std::istreambuf_iterator<char>(IniFile), {}));

    ULevel* const Level = MakeTransient<ULevel>();
    FHuralZonesModel* const Model = new FHuralZonesModel;
    Model->Indices = { 0, 1 };
    Level->ModelChecks = Model;
    Level->DefaultZoneSoundInfo = NewQuietZoneSoundInfo(-1);
    Level->ZonesSoundTable.AddItem(FZoneSoundProperties());
    Level->ZonesSoundTable.AddItem(FZoneSoundProperties());
    AZoneSoundInfo* const Zone = NewQuietZoneSoundInfo(1);
    Zone->ZIS_N_StrAmb = 1;
    Level->ZonesSoundTable(1).ZoneSoundActor = Zone;
    Level->ZonesSoundTable(1).LinkedZISTable.AddItem(Zone);
    AZikManager* const Zik = MakeTransient<AZikManager>();
    USoundSet* const Ambiences = (USoundSet*)UObject::StaticConstructObject(
        USoundSet::StaticClass(), UObject::GetTransientPackage(), FName("mg_testleve2", FNAME_Add), 0, nullptr, GError);
    Ambiences->ArrayBehavior.AddItem(EventBehavior(1, SoundOfEvent(0x300), "Ambient"));
    Zik->StrAmbSoundset = Ambiences;
    Zik->SND_LastZone = Zik->SND_StrAmb = -2;

    Device->LoadMap("testleve2", Level);
    EXPECT_TRUE(GetNandCharFilenameOf("../Sounds/bin/mg_testleve2.ss7")) << "the stream was not copied to flash";
    NANDTestLogCalls(1);
    UViewport* const View = ListenerLookingThrough(nullptr);
    View->Actor->XLevel = Level;
    View->NearZoneIndexes.AddItem(1);
    View->NearZoneWeight.AddItem(1.f);
    View->SoundNearZoneNbr = 1;
    Device->Viewport = View;

    RunFrames(120);
    const size_t TwoSeconds = Mix.size() / 2;
    // Two seconds on the wind's two-second loop has come round again, on
    // its copy in flash memory, which is padded to 32 bytes.
    RunFrames(120);
    const std::vector<NANDTestCall> Flash = NANDTestTakeCalls();
    NANDTestLogCalls(0);
    EXPECT_TRUE(std::any_of(Flash.begin(), Flash.end(), [](const NANDTestCall& Call) {
        return Call.Call == "NANDRead" && Call.Path == "/tmp/kvsdst/amb0.ss7" && Call.Result > 0;
    })) << "the ambience did not stream from its copy in flash";
    ASSERT_TRUE(SndWav::Write("GeneratedAmbience.wav", Mix, DspRate));
    EXPECT_TRUE(Device->LastStrAmb->IsPlaying) << "the update found the stream's request ended";
    // The last quarter second of each two: low, but wind, not silence and not a constant.
    for (const size_t End : { TwoSeconds, Mix.size() / 2 })
    {
        const FStretch Heard = Measure(Mix, End - DspRate / 4, End);
        EXPECT_GT(Heard.Peak, 100) << End;
        EXPECT_LT(Heard.Peak, 8000) << End;
        EXPECT_GT(Heard.CrossingsPerSecond, 20.0) << End;
    }
}
#endif
