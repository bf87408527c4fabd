// One run of the Sound.ini reader on any bytes, shared by the fuzz target
// (fuzz/SoundIniFuzz.cpp) and the replay of its seeds and regressions: the
// bytes become Sound.ini, a fresh device starts against the recording audio
// engine, and what it read must index nothing outside its tables.
// Needs the object system with the engine classes started.
#pragma once

#include <string>
#include <vector>

#include "HuralAudio.h"
#include "MemoryFileManager.h"
#include "FakeAudioEngine.h"

namespace SoundIniFuzz
{

inline std::vector<std::string> Seeds()
{
    return {
        "[VolumeLines]\r\nSfx=-3\r\nVoices=-6\r\ndefault=Voices\r\n[SoundChannels]\r\nmusic=-2\r\nVoice=-1\r\n"
        "[music]\r\nvolume_line=Sfx\r\nRolloffNb=2\r\npolyphonie=3\r\nbUseZis=0\r\n"
        "[Rolloff2]\r\nSaturDist   =10\r\nInaudibleDist=40\r\n"
        "[Parameters]\r\nDopplerFactor=2.5\r\nPanFactor=-1\r\nStreamBufferSizeX=1.5\r\nLogSound=6\r\n",
        "[SoundChannels]\r\nA=0\r\n[A]\r\nRolloffNb=99\r\nvolume_line=none\r\n",
        "[VolumeLines]\r\ndefault=Nothing\r\n[SoundChannels]\r\nX=nan\r\n[X]\r\nRolloffNb=-2147483648\r\n",
        "[Rolloff0]\r\nSaturDist=1e40\r\n[Rolloff5]\r\nSaturDist=1\r\n[Parameters]\r\nDoppler=\r\n",
    };
}

// Empty when the run kept every invariant; else what broke.
inline std::string RunOne(const uint8_t* Data, size_t Size)
{
    FMemoryFileManager Files;
    Files.Files["Sound.ini"] = std::string((const char*)Data, Size);
    FFileManager* const Saved = GFileManager;
    GFileManager = &Files;
    GFakeAudio.Reset();
    UHuralAudioSubsystem* const Device = (UHuralAudioSubsystem*)UObject::StaticConstructObject(
        UHuralAudioSubsystem::StaticClass(), UObject::GetTransientPackage(), NAME_None, 0, nullptr, GError);
    Device->Init();
    Device->SetViewport(nullptr);
    std::string Broken;
    for (const SChannelInfo& Channel : Device->m_aChannels)
    {
        if (Channel.m_iRolloffNb < 0 || Channel.m_iRolloffNb >= HURAL_ROLLOFF_PRESETS)
            Broken = "a channel's roll-off preset names no preset";
        if (Channel.m_bValid && !Device->m_aVolumeLines.IsValidIndex(Channel.m_iVolume))
            Broken = "a usable channel's volume line names no line";
    }
    if (Device->m_fDopplerFactor < 0.f || Device->m_fDopplerFactor > 1.f)
        Broken = "the Doppler factor is outside 0..1";
    delete Device;
    GFileManager = Saved;
    return Broken;
}

} // namespace SoundIniFuzz
