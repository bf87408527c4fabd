/*=============================================================================
    Snd3DHost.h: the audio engine started as the engine's audio subsystem
    starts it, with a disc of its own, and the PCM resources that tests of
    the playback layer load from banks.
=============================================================================*/
#pragma once

#include "AudioTestHost.h"
#include "SndDataWriter.h"
#include "ax/ax_test.h"

// The engine's audio subsystem: memory first, then the layer, the disc and a project.
class F3DHost
{
public:
    F3DHost() : Disc(true)
    {
        AXTestReset();
        bStarted = SND_fn_eInitSound(nullptr) == 1;
        SND_fn_bInitStreamAsyncSnd(1);
        SND_fn_vSetMasterDirectory("/Sound/");
        fn_v_updateStreamBuffer();
    }
    ~F3DHost()
    {
        SND_fn_vDesInitSound();
        SND_fn_vDesInitStreamAsyncSnd();
        SND_fn_vDesInitAramPriv();
        SND_fn_vSetMasterDirectory("");
        AXTestReset();
        EXPECT_EQ(FSndTestMemory::Live(), 0u);
    }
    F3DHost(const F3DHost&) = delete;
    F3DHost& operator=(const F3DHost&) = delete;

    bool Load(const SndData::FBank& Bank)
    {
        Disc.Write("Sound/Voices.sb7", Bank.Bytes());
        SndData::FProject Project;
        Project.Sets = { { "All", { "Voices" } } };
        Disc.Write("Sound/Game.sp7", Project.Bytes());
        if (!SND_fn_bInitDataLoadSnd("Game"))
            return false;
        SND_fn_hLoadBankSetASync("All", SND_E_ASYNC_LOAD_IMMEDIATE);
        for (int Step = 0; Step < 10000 && SND_fn_bIsAsyncLoading(); Step++)
        {
            SND_fn_vSynchroASyncLoad(0.0f);
            DVDTestPump(100);
        }
        return true;
    }

    FSndTestMemory Memory;
    FSndErrors Errors;
    FSndClock Clock;
    FSndDisc Disc;
    bool bStarted = false;
};

// The PCM resource and play event writers live with the other writers.
using SndData::PcmBytes;
using SndData::PcmResource;
using SndData::PutLE16;

