/*=============================================================================
    SndSample.h: the lowest layer of the audio engine, which owns the DSP's
    voices. DSP-ADPCM samples play directly on DSP voices (one per channel,
    32 sample voices); two looping PCM voices carry the software mix, which
    a thread keeps topped up in a ring in audio memory; hardware stream tools
    get their voices here; reverb runs on auxiliary bus A.
=============================================================================*/
#pragma once

#include <cstdint>

#include "SndParam.h"
#include "SndProject.h"
#include "SndVolume.h"

struct AXVPB;
struct FSndResourceBytes;
struct _tdstBlockResourceDisk;

// One sample voice (and one hardware stream voice).
struct _tdstSampleVoice
{
    uint32_t bUsed;
    uint32_t bLeftActive;
    uint32_t bRightActive;
    uint32_t bPaused;
    AXVPB*   pLeft;
    AXVPB*   pRight;
    _tdstBlockResourceMem* pResource;
    _tdstSWOccObst stOcclusion;
    uint32_t ulStartFrame;
    int32_t  lWord10;
    uint32_t ulAddressHigh;         // sample voices: start address >> 16; stream voices: ring address
    uint32_t bRemote;
    int32_t  lRemoteHandle;
};

enum { SND_SAMPLE_VOICES = 32 };
// Every hardware stream holds a DSP voice of its own: no more than the DSP has.
enum { SND_MAX_HW_STREAM_VOICES = 64 };

extern _tdstSampleVoice  g_stVoicesArray[SND_SAMPLE_VOICES];
extern _tdstSampleVoice* g_stHWToolVoicesArray;
extern uint32_t g_ulFrameNum;
extern int32_t  g_bStereo;
extern AXVPB* g_streamL;
extern AXVPB* g_streamR;

int32_t SND_fn_eInitSample();
void    SND_fn_vDesInitSample();
void    SND_fn_vSynchroSample();
void    SND_fn_vSetEffectSample(int32_t reverbId);

bool SND_fn_bLoadResScriptSample(const _tdstBlockResourceDisk* Disk, _tdstBlockResourceMem* Mem);
// Finds the channel headers and data of a sample the DSP plays; false when
// they lie outside the bytes given.
bool SND_fn_bLoadResBinarySample(const _tdstBlockResourceDisk* Disk, _tdstBlockResourceMem* Mem, const FSndResourceBytes& Bytes);
void SND_fn_vUnLoadResSample(_tdstBlockResourceMem* Mem);

int32_t SND_fn_lPlaySample(const CObjectReference<_tdstBlockResourceMem>& Res, _SoundParam* Param, _tdePositionFormat Format, int32_t Unused);
int32_t SND_fn_bSetParamSample(int32_t Voice, _SoundParam* Param, _tdePositionFormat Format);
bool    SND_fn_bTestIsPlayingSample(int32_t Voice);
void    SND_fn_vStopSample(int32_t Voice);
void    SND_fn_vPauseSample(int32_t Voice);
void    SND_fn_vResumeSample(int32_t Voice);
float   SND_fn_fGetPosSample(int32_t Voice);

uint32_t SND_fn_ulPlaySampleOnRemote(const CObjectReference<_tdstBlockResourceMem>& Res, uint32_t Channel);
void     SND_fn_vStopSampleOnRemote(uint32_t Handle);

void InitHWStreamToolBuffer();
// Stream voice records built by the last InitHWStreamToolBuffer; 0 once freed.
uint32_t SND_fn_ulGetNbHWToolVoices();
_tdstSampleVoice* SND_GetNextAvailableHWToolVoice();
int32_t SND_PlayHWToolVoice(_tdstSampleVoice* Record);
int32_t SND_fn_bSetParamHWToolBuffer(_tdstSampleVoice* Record, _tdstBlockResourceMem* Resource, _SoundParam* Param,
                                     _tdePositionFormat Format, uint32_t Rate);
void InitAndStartHWBuffer(AXVPB* Voice, uint32_t Start, uint32_t End, int32_t Mode);

// One pass of the stream-buffer thread: refills the software-mix ring.
void fn_v_updateStreamBuffer();
// The ring's write position as a physical byte address.
uint32_t SND_fn_ulGetStreamWritePos();
uint32_t SND_fn_ulGetStreamRingStart();
// The DSP's frame callback; the silence buffer every one-shot ends on.
void callbackAudioFrame();
void SND_fn_vSetSilencePhys(uint32_t Address);
// The reverb in service, null when off.
struct AXFX_REVERBHI;
const AXFX_REVERBHI* SND_fn_pGetReverbParam();
// The software-mix entry of the stream thread: Frames left then Frames right samples.
void GetDataGCR(int16_t* Out, uint32_t Frames);
// The mix levels and 16.16 rate ratio of a voice for a converted parameter.
struct AXPBMIX;
void fn_vAffectVolPanPitchValues(const _tdstBlockResourceMem* Resource, _PrivateSoundParam* Private, AXPBMIX* Mix,
                                 uint32_t* Ratio, uint32_t Rate);
