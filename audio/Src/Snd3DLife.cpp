/*=============================================================================
    Snd3DLife.cpp: the 3D layer's start and stop.
=============================================================================*/
#include "AudioPrivate.h"
#include "Snd3D.h"

using namespace SND_Sound3d_PrivateMethods;

// Brings the 3D sound layer up and takes it down again. The start goes from error reporting,
// memory and threads to the object types, the lower sound layer and the engine's tables; the stop
// ends with threads, memory and errors. Two flags tie them together: SND_g_bInitDoneSound lets the
// stop run once per start, and gs_bInitDoneSnd records whether the lower layer came up, so that it
// is taken down only then.
static int32_t gs_bInitDoneSnd = 0;

static void KillAllAssociations()
{
    // KillAsso has to unlink the head it is given, since the loop ends only on an empty list.
    while (s_AssociationList.pHead)
        KillAsso(s_AssociationList.pHead);
}

int32_t SND_fn_eInitSound(_SND_tdstInitStruct* Init)
{
    SND_fn_vInitErrorSnd();
    if (!SND_fn_bInitMallocSnd())
    {
        SND_fn_vDesInitErrorSnd();
        return 0;
    }
    SND_fn_vInitThreadSnd();
    QuitCriticalSectionTool();
    SND_fn_hAddSoundObjectType(&g_astTypeObjectSoundInfosDefault, nullptr);
    SND_fn_vDestroyAllSoundMicros();
    _SND_tdstAllRetSoundMicro Defaults = g_st_pfnRetMicroSound;
    SND_fn_vSetRetSoundMicros(&Defaults);
    KillAllAssociations();
    const int32_t Lower = SND_fn_eInitSnd(Init);
    SND_fn_vInitRandomSnd();
    SND_fn_eInitEngineConf();
    SND_fn_bInitSndToc();
    SND_fn_vInitTimer();
    gs_bInitDoneSnd = Lower == 1 ? 1 : 0;
    // Set even when the lower layer failed, so that SND_fn_vDesInitSound still releases what did
    // start.
    SND_g_bInitDoneSound = 1;
    SND_fn_vQuitCriticalSectionThreadSnd();
    return Lower == 1 ? 1 : 0;
}

void SND_fn_vDesInitSound()
{
    if (!SND_g_bInitDoneSound)
        return;
    SND_g_bInitDoneSound = 0;
    SND_fn_vDestroyAllSoundMicros();
    {
        FSndSoundLock Lock;
        KillAllAssociations();
        SND_fn_vDestroyAllSoundObjectTypes();
        SND_fn_vDestroyAllSoundVolumeLines();
        if (SND_fn_bIsProjectInitialised())
            SND_fn_bDesInitDataLoadSnd();
        SND_fn_vDesinitTimer();
    }
    if (gs_bInitDoneSnd)
    {
        SND_fn_vDesInitEngineConf();
        SND_fn_vDesInitSndToc();
        SND_fn_vDesInitSnd();
    }
    gs_bInitDoneSnd = 0;
    SND_fn_vDesInitSndData();
    CWaveMarkerSubjects::Reset();
    CResourcePlaySubjects::Reset();
    SND_fn_vDesInitThreadSnd();
    SND_fn_vDesInitMallocSnd();
    SND_fn_vDesInitErrorSnd();
}
