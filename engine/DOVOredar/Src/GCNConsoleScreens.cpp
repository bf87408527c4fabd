/*=============================================================================
    GCNConsoleScreens.cpp: the engine as the console's screens see it.
=============================================================================*/
#include "GCNConsoleScreens.h"
#include "GCNMain.h"
#include "Engine.h"
#include "GCNLoading.h"
#include "trcDisc.h"

// Both start null, and the seam's getters return whatever they hold at the time of the call, so a
// caller gets null until they have been assigned.
GXTexRegionCallback WiiDefaultTexRegionCallback = nullptr;
GXTexRegionCallback GCNGameTexRegionCallback = nullptr;

namespace
{
    // Looks the engine up afresh on each call and gives null while there is no engine or it has no
    // audio; the three sound methods then do nothing.
    UAudioSubsystem* EngineAudio()
    {
        return GEngine ? GEngine->Audio : nullptr;
    }

    class FEngineScreenSeam : public FTrcEngineSeam
    {
    public:
        void PauseSounds() override
        {
            if (UAudioSubsystem* const Audio = EngineAudio())
                Audio->PauseSound("All");
        }
        void ResumeSounds() override
        {
            if (UAudioSubsystem* const Audio = EngineAudio())
                Audio->ResumeSound("All");
        }
        void StopSounds() override
        {
            if (UAudioSubsystem* const Audio = EngineAudio())
                Audio->StopSounds("All");
        }
        void MarkNewFrame() override
        {
            // Raises the flag only once an engine with a render device exists; a flag already set
            // is left alone, and nothing here clears it.
            if (GEngine && GEngine->GRenDev && !g_bNewFrame)
                g_bNewFrame = 1;
        }
        INT Language() override
        {
            return g_Language;
        }
        UBOOL WideScreen() override
        {
            return GIsWideScreen != 0;
        }
        UBOOL NoVideo() override
        {
            return GNoVideo != 0;
        }
        void RestoreNormalEFB() override
        {
            GCNRestoreNormalEFB();
        }
        GXTexRegionCallback DefaultTexRegionCallback() override
        {
            return WiiDefaultTexRegionCallback;
        }
        GXTexRegionCallback GameTexRegionCallback() override
        {
            return GCNGameTexRegionCallback;
        }
    };
}

void GCNInstallConsoleScreenSeam()
{
    // Static, so the pointer passed on stays valid after this function returns; a repeated call
    // hands over the same object.
    static FEngineScreenSeam Seam;
    trcSetEngineSeam(&Seam);
    GCNInstallLoadingSeam();
}
