// The audio device's test world: the object system with the engine classes,
// Sound.ini in an in-memory file manager, the recording audio engine, and a
// device made and initialised per test. A small listener set-up (viewport,
// player controller, view target) and an actor that records its mouth.
#pragma once

#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "HuralAudio.h"
#include "../Engine/Classes/EngineClassTestSupport.h"
#include "MemoryFileManager.h"
#include "FakeAudioEngine.h"
#include "HuralWorld.h"

// Records the lip-sync calls it receives, in order.
class AHuralTestSpeaker : public AActor
{
    DECLARE_CLASS(AHuralTestSpeaker, AActor, 0, Engine)
    AHuralTestSpeaker() {}
    void StaticConstructor() {}
    void SetPlayingLipSync(bool bPlaying) override { Mouth.push_back(bPlaying ? "on" : "off"); }
    void SetLipSyncTarget(ELipSync_MouthType Type, INT Number) override
    {
        Mouth.push_back(std::to_string((int)Type) + " " + std::to_string(Number));
    }
    std::vector<std::string> Mouth;
};

// Two lines (the second the default), a channel on each, presets 1 and 2.
inline const char* const FixtureSoundIni =
    "[VolumeLines]\r\nSfx=-3\r\nVoices=-6\r\ndefault=Voices\r\n\r\n"
    "[SoundChannels]\r\nmusic=-2\r\nVoice=-1\r\n\r\n"
    "[music]\r\nvolume_line=SFX\r\nRolloffNb=2\r\npolyphonie=3\r\nbUseZis=0\r\n\r\n"
    "[Rolloff1]\r\nSaturDist=1\r\nBackgroundDist=2\r\nTransitLinearDist=3\r\nInaudibleDist=4\r\n\r\n"
    "[Rolloff2]\r\nSaturDist   =10\r\nBackgroundDist=20\r\nTransitLinearDist=30\r\nInaudibleDist=40\r\n\r\n"
    "[Parameters]\r\nDopplerFactor=2.5\r\nPanFactor=-1\r\nStreamAmbFade=2\r\nLogSound=6\r\n";

class HuralAudioTest : public EngineClassWorld
{
protected:
    void SetUp() override
    {
        GFakeAudio.Reset();
        Files.Files["Sound.ini"] = FixtureSoundIni;
        SavedFiles = GFileManager;
        GFileManager = &Files;
        Device = NewObject<UHuralAudioSubsystem>();
        Device->Init();
    }

    void TearDown() override
    {
        delete Device;
        GFileManager = SavedFiles;
    }

    // Starts the device and forgets the start's calls.
    void Start()
    {
        Device->SetViewport(nullptr);
        ASSERT_TRUE(UHuralAudioSubsystem::m_bInitialized);
        GFakeAudio.Log.clear();
    }

    // A sound whose event the audio engine has loaded.
    static USound* SoundNamed(const char* Name, DWORD EventId)
    {
        USound* const Sound = (USound*)UObject::StaticConstructObject(
            USound::StaticClass(), UObject::GetTransientPackage(), FName(Name, FNAME_Add), 0, nullptr, GError);
        Sound->EventId = EventId;
        GFakeAudio.EventLengths[EventId] = 1.f;
        return Sound;
    }

    FMemoryFileManager Files;
    FFileManager* SavedFiles = nullptr;
    UHuralAudioSubsystem* Device = nullptr;
};

// A started device with an actor to play on and a sound "Shot" (event 7).
class HuralPlayingTest : public HuralAudioTest
{
protected:
    void SetUp() override
    {
        HuralAudioTest::SetUp();
        Start();
        Actor = NewObject<AHuralTestSpeaker>();
        Shot = SoundNamed("Shot", 7);
    }

    AHuralTestSpeaker* Actor = nullptr;
    USound* Shot = nullptr;
};

// A fuzz target's seeds, then every input of its folder under fuzz/regressions, with their names.
inline std::vector<std::pair<std::string, std::string>> FuzzInputs(const std::vector<std::string>& Seeds,
                                                                   const char* Folder)
{
    std::vector<std::pair<std::string, std::string>> Inputs;
    for (const std::string& Seed : Seeds)
        Inputs.push_back({ "seed", Seed });
    const std::filesystem::path Dir = std::filesystem::path(ASHGROVE_SOURCE_DIR) / "fuzz/regressions" / Folder;
    for (const auto& Entry : std::filesystem::directory_iterator(Dir))
    {
        std::ifstream In(Entry.path(), std::ios::binary);
        Inputs.push_back({ Entry.path().filename().string(),
                           std::string((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>()) });
    }
    return Inputs;
}
