// The audio device's frame update on the real audio engine: four split-screen
// listeners near four zones each of a level with 64 zone sounds (an ambient
// actor in each), 256 delayed plays and 64 random effects waiting their
// turn. Reported: one Update as a share of a 60 Hz frame (frame_share).
// The DSP stand-in runs no frames here: the cost is the device's and the
// audio engine's synchronisation, not the mixing.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "HuralAudio.h"
#include "HuralWorld.h"
#include "HuralZonesModel.h"
#include "LevelBenchSupport.h"
#include "MemoryFileManager.h"
#include "SndDataWriter.h"
#include "ax/ax_test.h"
#include "dvd/dvd.h"
#include "dvd/dvd_test.h"

namespace fs = std::filesystem;

namespace
{

enum { Zones = 64, Listeners = 4, ZonesPerListener = 4, DelayedPlays = 256, RandomEffects = 64 };

const char* const SoundIni = "[VolumeLines]\r\nMaster=0\r\ndefault=Master\r\n\r\n"
                             "[SoundChannels]\r\nSfx=0\r\nAmbient=0\r\n\r\n[Sfx]\r\nbUseZis=0\r\n\r\n"
                             "[Parameters]\r\nDopplerFactor=1\r\nPanFactor=1\r\nLogSound=0\r\n";

// The project the device loads, with the map's bank set: a second of silence as event 0x100.
void WriteDisc(const fs::path& Bin)
{
    SndData::FBank Bank;
    Bank.Resources = { SndData::SilenceResource(0x200, 1.f) };
    Bank.Events = { SndData::PlayEvent(0x100, 0) };
    SndData::FProject Project;
    Project.Sets = { { "benchmap", { "General" } } };
    fs::create_directories(Bin);
    std::ofstream(Bin / "General.sb7", std::ios::binary) << Bank.Bytes();
    std::ofstream(Bin / "Talvik.sp7", std::ios::binary) << Project.Bytes();
}

template<class T> T* Make(UObject* Outer = UObject::GetTransientPackage())
{
    return (T*)UObject::StaticConstructObject(T::StaticClass(), Outer, NAME_None, 0, nullptr, GError);
}

// A level whose 64 zone sounds each have an info and an ambient actor humming Sound.
ULevel* ZonedLevel(USound* Sound)
{
    ULevel* const Level = NewLevel("AudioBenchMap");
    FHuralZonesModel* const Model = new FHuralZonesModel;
    for (INT i = 0; i < Zones; i++)
        Model->Indices.push_back(i);
    Level->ModelChecks = Model;
    Level->DefaultZoneSoundInfo = NewQuietZoneSoundInfo(-1);
    for (INT i = 0; i < Zones; i++)
    {
        FZoneSoundProperties& Entry = Level->ZonesSoundTable(Level->ZonesSoundTable.AddItem(FZoneSoundProperties()));
        AZoneSoundInfo* const Info = NewQuietZoneSoundInfo(i);
        Entry.ZoneSoundActor = Info;
        Entry.LinkedZISTable.AddItem(Info);
        AActor* const Ambient = Make<AActor>();
        Ambient->Region.ZoneNumber = (BYTE)i;
        Ambient->AmbientSound = Sound;
        Level->Actors.AddItem(Ambient);
    }
    return Level;
}

// Listener i stands among zones 4i .. 4i+3, a quarter in each.
UViewport* Listener(ULevel* Level, INT i)
{
    UViewport* const View = Make<UHuralTestViewport>(Make<UHuralTestClient>());
    View->Actor = Make<APlayerController>();
    View->Actor->XLevel = Level;
    for (INT z = 0; z < ZonesPerListener; z++)
    {
        View->NearZoneIndexes.AddItem(i * ZonesPerListener + z);
        View->NearZoneWeight.AddItem(1.f / (float)ZonesPerListener);
    }
    View->SoundNearZoneInd = 0;
    View->SoundNearZoneNbr = ZonesPerListener;
    return View;
}

void BM_DeviceUpdate(benchmark::State& State)
{
    StartLevelWorld();
    const fs::path Root = fs::temp_directory_path() / ("ashgrove-devicebench-" + std::to_string(getpid()));
    WriteDisc(Root / "disc" / "Sounds" / "bin");
    DVDTestSetRoot((Root / "disc").c_str());
    DVDInit();
    AXTestReset();
    FMemoryFileManager Files;
    Files.Files["Sound.ini"] = SoundIni;
    FFileManager* const SavedFiles = GFileManager;
    GFileManager = &Files;

    UHuralAudioSubsystem* const Device = Make<UHuralAudioSubsystem>();
    Device->Init();
    Device->SetViewport(nullptr);
    if (!UHuralAudioSubsystem::m_bInitialized)
    {
        State.SkipWithError("the audio engine did not start");
        return;
    }
    USound* const Silence = Make<USound>();
    Silence->EventId = 0x100;
    ULevel* const Level = ZonedLevel(Silence);
    Device->LoadMap("benchmap", Level);
    Device->m_bMulti = 1;
    Device->NbViewports = Listeners;
    for (INT i = 0; i < Listeners; i++)
        Device->MultiViewports[i] = Listener(Level, i);
    // Plays and effects that wait all through the run: each frame checks every one.
    AActor* const Speaker = Make<AActor>();
    for (INT i = 0; i < DelayedPlays; i++)
        Device->PlaySound(Speaker, Silence, "Sfx", 3600.f + i, 0.f, FADE_LINEAR, 1);
    for (INT i = 0; i < RandomEffects; i++)
        Device->AddRandomFX(Speaker, Silence, 3.6e6f, 7.2e6f, "Sfx");
    Device->Update(1.f / 60.f);             // the zones start
    INT Started = 0;
    for (INT i = 0; i < Zones; i++)
        Started += Device->m_IsPlayingZis[i] != 0;
    if (Started != Listeners * ZonesPerListener || Device->m_oListDelayedSounds.Num() != DelayedPlays ||
        Device->m_oListRandomFX.Num() != RandomEffects)
        State.SkipWithError("the scene under measure is not set up");

    for (auto _ : State)
        Device->Update(1.f / 60.f);
    // Seconds a frame over the 60 Hz frame's 1/60 s.
    State.counters["frame_share"] = benchmark::Counter((double)State.iterations() / 60.0,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);

    delete Device;
    GFileManager = SavedFiles;
    AXTestReset();
    DVDTestSetRoot(nullptr);
    fs::remove_all(Root);
}
BENCHMARK(BM_DeviceUpdate);

} // namespace

BENCHMARK_MAIN();
