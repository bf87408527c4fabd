/*=============================================================================
    SndFuzzRunner.h: one run of the project and bank readers over outside
    bytes, shared by the fuzz target and the test that replays its
    regressions. The first byte chooses the reader: even, the bytes are the
    project file; odd, they are a bank that a valid project's set names.
    The run starts the sound layer, loads, steps the queues (bounded), plays
    the events of the loaded banks for a bounded number of audio frames,
    unloads and stops the layer again, so every run starts from the same state.
    The caller installs the memory table; the disc is a directory of the
    caller's whose reads complete when the run pumps them.
=============================================================================*/
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "AudioInternal.h"
#include "Snd3D.h"
#include "SndThread.h"
#include "SndDataWriter.h"
#include "ax/ax_test.h"
#include "dvd/dvd_test.h"

namespace SndFuzz
{

inline SndData::FProject SeedProject()
{
    SndData::FProject P;
    P.Sets = { { "Set", { "Fuzz", "Plain" } } };
    P.Occlusions = { { 1, -4.0f } };
    P.Channels = { { "Music", 2 } };
    P.Toc = { { "Plain.sb7", 0 } };
    return P;
}

inline SndData::FBank SeedBank()
{
    SndData::FBank B;
    B.Events = { SndData::FEvent(1, 1, 0), SndData::FEvent(2, 12, 0, 2), SndData::FEvent(3, 4, 0, 1) };
    B.Resources = { SndData::FResource(10, 1), SndData::FResource(11, 8) };
    B.Resources[0].Words[11] = 1;
    std::string Extra;
    SndData::Word(Extra, 0);
    SndData::Word(Extra, 1);
    B.Extra = Extra;
    // Resources made of others, so that their lists in the extra data are read too.
    const SndData::FSequenceLoop Loop = { 0, 1, 2 };
    B.Resources.push_back(SndData::SequenceResource(B, 12, { 0, 1 }, &Loop));
    B.Resources.push_back(SndData::RandomResource(B, 13, { { 0, 0x8000, 1 }, { 1, 0x8000, 0 } }, 0x1000));
    B.Resources.push_back(SndData::SwitchResource(B, 14, { { 0, 1 }, { 1, 2 } }, 3, 1, 1));
    B.Resources.push_back(SndData::MultiLayerResource(B, 15, { { 0, 2, 1, { { 0, 3, { { 0, 0 }, { 100, -0x140000 } } } } } }));
    B.WaveForms = { { 1, std::string(0x8100, 'w') }, { 0, std::string(40, 'a') } };
    return B;
}

// A bank whose events play: a PCM sample, a switch that falls back to it and a stop-all.
inline SndData::FBank SeedVoicesBank()
{
    SndData::FBank B;
    B.Resources = { SndData::PcmResource(10, 4000) };
    B.WaveForms = { { 1, SndData::PcmBytes(4000) } };
    SndData::FEvent Switch(2, 11, 0, 3);          // switch number 3, default event index 0
    Switch.Words[16 / 4] = 0;
    Switch.Words[20 / 4] = 0;
    Switch.Words[24 / 4] = 2;
    for (uint32_t V : { 1u, 0u, 5u, 0x999u, 0u, 7u })   // {event, word, value} x 2
        SndData::Word(B.Extra, V);
    B.Events = { SndData::PlayEvent(1, 0), Switch, SndData::FEvent(3, 3, 0, 0) };
    return B;
}

inline void WriteFile(const std::filesystem::path& Path, const std::string& Bytes)
{
    std::filesystem::create_directories(Path.parent_path());
    std::ofstream(Path, std::ios::binary).write(Bytes.data(), (std::streamsize)Bytes.size());
}

// The sound layer as the engine's audio subsystem starts it (the voice layer,
// requests, objects and their types), over a disc whose reads complete when
// the run pumps them, on a clock the run advances.
inline int64_t& FuzzNow()
{
    static int64_t Now = 0;
    return Now;
}

inline SndClockHook& SavedClock()
{
    static SndClockHook Saved = nullptr;
    return Saved;
}

inline void StartPieces(const std::filesystem::path& Root)
{
    DVDTestSetManualCompletion(1);
    DVDTestSetRoot(Root.c_str());
    DVDInit();
    FuzzNow() = 1000000;
    SavedClock() = SndTestSetClock([] { return FuzzNow(); });
    AXTestReset();
    SND_fn_eInitSound(nullptr);
    SND_fn_bInitStreamAsyncSnd(1);
    SND_fn_vSetMasterDirectory("/Sound/");
    SND_fn_vSetCurrentLanguage("English");
}

inline void StopPieces()
{
    SND_fn_vDesInitSound();
    DVDTestPump(1 << 20);
    SND_fn_vDesInitStreamAsyncSnd();
    SND_fn_vDesInitAramPriv();
    AXTestReset();
    SND_fn_vSetProjectDataLoadMode(SND_E_LOAD_MODE_NONE);
    SND_fn_vSetMasterDirectory("");
    SndTestSetClock(SavedClock());
    DVDTestSetManualCompletion(0);
}

// Sends a request for every event of the loaded banks (editor ids 0 to 15)
// and runs the sound layer and the DSP for at most Frames audio frames; the
// requests are killed at the end. Answers how many requests were taken.
inline int PlayEvents(int Frames)
{
    static int Object = 0;
    void* const Type = SND_fn_hAddSoundObjectType(nullptr, nullptr);
    int Taken = 0;
    for (uint32_t Id = 0; Id < 16; Id++)
        if (const SNDObjectHandle Event = SND_fn_hGetSoundEventHandleFromEditorId(Id))
            Taken += SND_fn_lSendSoundRequest(&Object, Type, Event, 0, SND_E_SYNTH_EXCITATION_NONE, 0.0f,
                                              SND_E_FADE_LINEAR) != -1;
    for (int Frame = 0; Frame < Frames; Frame++)
    {
        FuzzNow() += 3000;      // 3 ms of game time per audio frame
        SND_fn_vSynchroSound();
        AXTestRunFrames(1);
        DVDTestPump(64);
    }
    SND_fn_vKillAllSoundObjects(Type);
    SND_fn_vSynchroSound();
    return Taken;
}

// Loads every set of the active project, plays their events, then unloads
// them, stepping at most MaxSteps times each way.
inline void ExerciseSets(const char* const* Sets, int Count, int MaxSteps)
{
    for (int Pass = 0; Pass < 2; Pass++)
    {
        for (int S = 0; S < Count; S++)
            if (Pass == 0)
                SND_fn_hLoadBankSetASync(Sets[S], SND_E_ASYNC_LOAD_IMMEDIATE);
            else
                SND_fn_hUnLoadBankSetASync(Sets[S], SND_E_ASYNC_LOAD_IMMEDIATE);
        for (int Step = 0; Step < MaxSteps && SND_fn_bIsAsyncLoading(); Step++)
        {
            SND_fn_vSynchroASyncLoad(0.0f);
            DVDTestPump(64);
        }
        if (Pass == 0)
            PlayEvents(200);
    }
}

inline void RunOne(const uint8_t* Data, size_t Size, const std::filesystem::path& Root)
{
    if (Size == 0)
        return;
    const std::string Bytes((const char*)Data + 1, Size - 1);
    const bool bBank = Data[0] & 1;
    static const std::string Project = SeedProject().Bytes();
    static const std::string Bank = SeedBank().Bytes();
    WriteFile(Root / "Sound/Fuzz.sp7", bBank ? Project : Bytes);
    WriteFile(Root / "Sound/Fuzz.sb7", bBank ? Bytes : Bank);
    if (!std::filesystem::exists(Root / "Sound/Plain.sb7"))
        WriteFile(Root / "Sound/Plain.sb7", Bank);
    StartPieces(Root);
    if (SND_fn_bInitDataLoadSnd("Fuzz"))
    {
        static const char* const Sets[] = { "Set" };
        ExerciseSets(Sets, 1, 4000);
        SND_fn_vPurgeUnloadedBank();
    }
    StopPieces();
}

} // namespace SndFuzz
