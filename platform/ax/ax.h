/*=============================================================================
    ax.h: the console DSP's voice library, audio interface and reverb, as the
    audio engine calls them, over a software DSP of our own.

    A voice advances its current address once per 96-sample audio frame at
    ratio x 32 kHz (nibble addresses for DSP-ADPCM, sample addresses for
    16-bit PCM); at its end it jumps to the loop address and, unless looping,
    stops there (state 0). Every frame the voices are decoded (DSP-ADPCM,
    or 16-bit PCM in host order) and mixed by their left and right levels
    into 32 kHz stereo 16-bit output (those switched to the remotes also
    into the remotes' 6 kHz outputs). Audio memory is addressed by 32-bit physical byte
    addresses (OSCachedToPhysical); the stand-in maps them back to host
    memory through address windows that AXQuit releases: a physical address
    taken before AXQuit means nothing after it. Frames run only when a test
    asks for them (ax_test.h), or, once the host program has put the DSP on
    the console's clock (AXStandInRunOnClock), every 3 ms of that clock
    between AXInit and AXQuit, at interrupt level, as the console's DSP runs.

    The host's speaker: when ASHGROVE_SOUND names a file at AXInit, every
    frame mixed until AXQuit is written to it as a 32 kHz stereo 16-bit WAV
    file. It is written under the name with ".part" added and takes its own
    name only at AXQuit, its header complete: a run cut short leaves no file
    of that name. A file that cannot be made stops the program (OSPanic).
=============================================================================*/
#pragma once

#include <cstdint>

#include "os/os_address.h"
#include "os/os_interrupt.h"

struct AXPBADDR
{
    uint16_t loopFlag;
    uint16_t format;            // 0 DSP-ADPCM, 0x0A 16-bit PCM
    uint32_t loopAddress;
    uint32_t endAddress;
    uint32_t currentAddress;
};

struct AXPBADPCM
{
    uint16_t a[8][2];
    uint16_t gain;
    uint16_t pred_scale;
    uint16_t yn1;
    uint16_t yn2;
};

struct AXPBADPCMLOOP
{
    uint16_t loop_pred_scale;
    uint16_t loop_yn1;
    uint16_t loop_yn2;
};

struct AXPBMIX
{
    uint16_t vL, vDeltaL, vR, vDeltaR;
    uint16_t vAuxAL, vDeltaAuxAL, vAuxAR, vDeltaAuxAR;
    uint16_t vAuxBL, vDeltaAuxBL, vAuxBR, vDeltaAuxBR;
    uint16_t vAuxCL, vDeltaAuxCL, vAuxCR, vDeltaAuxCR;
    uint16_t vS, vDeltaS, vAuxAS, vDeltaAuxAS;
    uint16_t vAuxBS, vDeltaAuxBS, vAuxCS, vDeltaAuxCS;
};
static_assert(sizeof(AXPBMIX) == 48, "the DSP's mix block is 48 bytes");

// The remotes' levels: channel c's main level is level[2c] (its auxiliary
// level[2c + 1] and the upper eight words are not mixed by the stand-in).
struct AXPBRMTMIX { uint16_t level[16]; };

struct AXPBVE { uint16_t currentVolume; int16_t currentDelta; };

struct AXPBSRC
{
    uint16_t ratioHi;
    uint16_t ratioLo;
    uint16_t currentAddressFrac;
    uint16_t last_samples[4];
};

// One DSP voice as the library hands it out.
struct AXVPB
{
    uint32_t index;
    uint32_t priority;
    uint32_t state;             // 0 stopped, 1 running
    uint32_t srcType;
    uint32_t rmtOn;
    uint32_t userContext;
    void*    context;
    void   (*callback)(void* voice);
    AXPBADDR addr;
    AXPBADPCM adpcm;
    AXPBADPCMLOOP adpcmLoop;
    AXPBMIX mix;
    AXPBRMTMIX rmtMix;
    AXPBVE ve;
    AXPBSRC src;
    uint64_t fraction;          // 16.16 sub-sample position
    int32_t  last;              // the sample now sounding
    uint32_t primed;
};

typedef void (*AXCallback)();
typedef void (*AXVoiceCallback)(void* voice);
typedef void (*AXAuxCallback)(void* data, void* context);

enum { AX_MAX_VOICES = 64, AX_SAMPLES_PER_FRAME = 96, AX_DSP_RATE = 32000 };
enum { AX_RMT_CHANNELS = 4, AX_RMT_RATE = 6000 };
enum { AX_PB_FORMAT_ADPCM = 0, AX_PB_FORMAT_PCM16 = 0x0A };
enum { AX_PB_STATE_STOP = 0, AX_PB_STATE_RUN = 1 };

typedef void (*AIDCallback)();

void   AIInit(void* stack);
int32_t AICheckInit();
void   AIReset();
// The audio interface's DMA interrupt, which asks the DSP for every audio
// frame: AXInit installs the DSP's own. Without one no frame is mixed,
// heard or called back: the sound stops. Returns the callback it replaces.
AIDCallback AIRegisterDMACallback(AIDCallback callback);

void   AXInit();
void   AXQuit();
AXCallback AXRegisterCallback(AXCallback callback);
void   AXSetMode(uint32_t mode);
uint32_t AXGetMode();
AXVPB* AXAcquireVoice(uint32_t priority, AXVoiceCallback callback, uint32_t userContext);
void   AXFreeVoice(AXVPB* voice);
void   AXSetVoiceState(AXVPB* voice, uint16_t state);
void   AXSetVoiceAddr(AXVPB* voice, const AXPBADDR* addr);
void   AXSetVoiceAdpcm(AXVPB* voice, const AXPBADPCM* adpcm);
void   AXSetVoiceAdpcmLoop(AXVPB* voice, const AXPBADPCMLOOP* loop);
void   AXSetVoiceSrcType(AXVPB* voice, uint32_t type);
void   AXSetVoiceSrc(AXVPB* voice, const AXPBSRC* src);
void   AXSetVoiceSrcRatio(AXVPB* voice, float ratio);
void   AXSetVoiceMix(AXVPB* voice, const AXPBMIX* mix);
void   AXSetVoiceVe(AXVPB* voice, const AXPBVE* ve);
void   AXSetVoiceRmtOn(AXVPB* voice, uint16_t on);
void   AXSetVoiceRmtMix(AXVPB* voice, const AXPBRMTMIX* mix);
void   AXRegisterAuxACallback(AXAuxCallback callback, void* context);
void   AXGetAuxACallback(AXAuxCallback* callback, void** context);
// The remotes' outputs: every audio frame queues 18 samples (6 kHz) per
// channel, mixed from the voices switched to the remotes by their remote
// levels. GetSamples copies up to count queued samples of the channel and
// answers how many; AdvancePtr consumes up to count on every channel.
int32_t AXRmtGetSamples(int32_t channel, int16_t* buffer, int32_t count);
int32_t AXRmtAdvancePtr(int32_t count);

// The host program's own: from the next AXInit on (or at once, between AXInit
// and AXQuit), audio frames run by themselves on the console's clock.
void AXStandInRunOnClock(int32_t bOn);
// The host program's own: 1 when the console's clock is the virtual one, so
// audio frames come as the program's own time goes, not the host's.
int32_t AXStandInClockIsVirtual();
// The host program's own: how far into the sound file (ASHGROVE_SOUND) the
// mix has come, in seconds; 0 without one. What the program does now is
// heard there.
double AXStandInSoundFileSeconds();
// The host program's own: the time of the console's clock, in seconds, at
// which the sound file ASHGROVE_SOUND names began (its time 0), or -1 while
// no file is written.
double AXStandInSoundFileStart();

// The console's sound setting: 0 mono, 1 stereo, 2 surround.
uint32_t OSGetSoundMode();

// The interrupt guards (OSDisableInterrupts ...) are the os stand-in's: audio
// frames and voice drops run under its interrupt lock, so no voice is
// dropped in the middle of an edit.
