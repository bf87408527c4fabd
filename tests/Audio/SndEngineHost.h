/*=============================================================================
    SndEngineHost.h: the pieces of the audio engine's start that projects and
    banks need (locks, settings store, TOC, streams, master directory, the
    voice layer on the DSP stand-in), over the test memory and a disc of its
    own whose reads complete when the test pumps them.
=============================================================================*/
#pragma once

#include "AudioTestHost.h"
#include "SndDataWriter.h"
#include "ax/ax_test.h"

class FSndEngineHost
{
public:
    FSndEngineHost() : Disc(true)
    {
        SND_fn_vInitThreadSnd();
        QuitCriticalSectionTool();
        SND_fn_vQuitCriticalSectionThreadSnd();
        SND_fn_eInitEngineConf();
        SND_fn_bInitSndToc();
        SND_fn_bInitStreamAsyncSnd(1);
        SND_fn_vSetMasterDirectory("/Sound/");
        SND_ClearLastSoundBankLoadedFilenames();
        AXTestReset();
        bVoices = SND_fn_eInitSxd(nullptr) == 1;
        EXPECT_TRUE(bVoices);
        VoiceBlocks = FSndTestMemory::Live();
    }
    ~FSndEngineHost()
    {
        if (SND_fn_bIsProjectInitialised())
            SND_fn_bDesInitDataLoadSnd();
        SND_fn_vDesInitSxd();
        AXTestReset();
        SND_fn_vDesInitEngineConf();
        SND_fn_vDesInitSndToc();
        SND_fn_vDesInitAramPriv();
        SND_fn_vDesInitSndData();
        SND_fn_vSetMasterDirectory("");
    }
    FSndEngineHost(const FSndEngineHost&) = delete;
    FSndEngineHost& operator=(const FSndEngineHost&) = delete;

    void WriteProject(const std::string& Name, const SndData::FProject& Project)
    {
        Disc.Write("Sound/" + Name + ".sp7", Project.Bytes());
    }
    void WriteBank(const std::string& Name, const SndData::FBank& Bank)
    {
        Disc.Write("Sound/" + Name + ".sb7", Bank.Bytes());
    }
    // Steps the queues until nothing is loading (bounded); the disc
    // completes what was asked after each step.
    int StepUntilIdle(int MaxSteps = 10000)
    {
        int Steps = 0;
        do
        {
            SND_fn_vSynchroASyncLoad(0.0f);
            DVDTestPump(100);
            Steps++;
        } while (SND_fn_bIsAsyncLoading() && Steps < MaxSteps);
        return Steps;
    }

    // Blocks held beyond those the voice layer holds while it runs.
    size_t Live() const { return FSndTestMemory::Live() - VoiceBlocks - StreamVoiceBlocks(); }
    // The hardware stream voices are the voice layer's too: the project's
    // memory set-up builds them (records, ring table, staging area, one ring
    // each) and they stay, across unloads, until the voice layer shuts down.
    static size_t StreamVoiceBlocks()
    {
        if (!g_stHWToolVoicesArray)
            return 0;
        size_t Blocks = 3;
        for (uint32_t I = 0; I < SND_fn_ulGetNbHWToolVoices(); ++I)
            Blocks += g_stHWToolVoicesArray[I].ulAddressHigh != 0 ? 1 : 0;
        return Blocks;
    }

    FSndTestMemory Memory;
    FSndErrors Errors;
    FSndDisc Disc;
    bool bVoices = false;
    size_t VoiceBlocks = 0;
};
