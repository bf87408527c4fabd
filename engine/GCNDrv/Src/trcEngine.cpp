/*=============================================================================
    trcEngine.cpp: what the console's screens reach of the engine and the
    program: the engine's sound, the new-frame flag, the start-up flags,
    the console language and the texture-region callbacks.
=============================================================================*/
#include "trcPrivate.h"
#include "Engine.h"
#include "GCNViewport.h"
#include "GCNTexRegions.h"

BYTE g_Language = 1;
INT  GIsWideScreen = 0;
INT  GNoVideo = 0;
INT  g_bNewFrame = 0;
GXTexRegionCallback WiiDefaultTexRegionCallback = nullptr;
GXTexRegionCallback GCNGameTexRegionCallback = nullptr;

static UAudioSubsystem* EngineAudio()
{
    return GEngine ? GEngine->Audio : nullptr;
}

void trcPauseSounds()
{
    if (UAudioSubsystem* const Audio = EngineAudio())
        Audio->PauseSound("All");
}

void trcResumeSounds()
{
    if (UAudioSubsystem* const Audio = EngineAudio())
        Audio->ResumeSound("All");
}

void trcStopSounds()
{
    if (UAudioSubsystem* const Audio = EngineAudio())
        Audio->StopSounds("All");
}

void trcMarkNewFrame()
{
    if (GEngine && GEngine->GRenDev && !g_bNewFrame)
        g_bNewFrame = 1;
}

void trcRestoreNormalEFB()
{
    if (GEngineHooks.RestoreNormalEFB)
        GEngineHooks.RestoreNormalEFB();
}
