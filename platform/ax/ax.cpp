/*=============================================================================
    ax.cpp: the software DSP stand-in.
=============================================================================*/
#include "ax/ax.h"
#include "ax/axfx.h"
#include "ax/ax_test.h"
#include "os/os.h"
#include "os/os_alarm.h"
#include "os/os_test.h"
#include "os/os_exit.h"

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace
{
struct FDsp
{
    std::recursive_mutex& Lock = OSStandInInterruptLock();     // interrupt level
    AXVPB Voices[AX_MAX_VOICES] = {};
    bool InUse[AX_MAX_VOICES] = {};
    AXCallback FrameCallback = nullptr;
    std::atomic<AIDCallback> DmaCallback{ nullptr };
    AXAuxCallback AuxA = nullptr;
    void* AuxAContext = nullptr;
    bool AIReady = false;
    uint32_t Mode = 0;
    uint32_t SoundMode = 1;
    int16_t Output[64][AX_SAMPLES_PER_FRAME * 2] = {};
    uint32_t OutputFrame = 0;
    // The remotes' outputs: one ring per channel at 6 kHz, written every
    // frame (silence too) and read at one shared position.
    int16_t Remote[AX_RMT_CHANNELS][1024] = {};
    uint32_t RemoteWritten = 0, RemoteRead = 0;
    // Frames on the console's clock: wanted by the host, and running (between AXInit and AXQuit).
    bool bOnClock = false;
    bool bStarted = false;
    OSAlarm FrameAlarm = {};
};
const uint32_t OUTPUT_FRAMES = 64;
const uint32_t REMOTE_RING = 1024;
const uint32_t REMOTE_PER_FRAME = (uint32_t)AX_SAMPLES_PER_FRAME * AX_RMT_RATE / AX_DSP_RATE;     // 18

FDsp& Dsp()
{
    static FDsp GDsp;
    return GDsp;
}

int16_t Clamp16(int32_t V) { return (int16_t)(V < -32768 ? -32768 : V > 32767 ? 32767 : V); }

uint8_t ByteAt(uint32_t NibbleAddress)
{
    const uint8_t* P = (const uint8_t*)OSPhysicalToCached(NibbleAddress >> 1);
    return P ? *P : 0;
}

// The sample at the voice's current address; DSP-ADPCM keeps its history
// in the voice, so samples are decoded once, in order.
int16_t DecodeCurrent(AXVPB& V)
{
    const uint32_t Cur = V.addr.currentAddress;
    if (V.addr.format == AX_PB_FORMAT_PCM16)
    {
        const int16_t* P = (const int16_t*)OSPhysicalToCached(Cur * 2);
        return P ? *P : 0;
    }
    if ((Cur & 15) == 2)
        V.adpcm.pred_scale = ByteAt(Cur & ~15u);
    const uint8_t Byte = ByteAt(Cur);
    int32_t Nibble = (Cur & 1) ? (Byte & 15) : (Byte >> 4);
    if (Nibble >= 8)
        Nibble -= 16;
    const uint32_t Index = (V.adpcm.pred_scale >> 4) & 7;
    const int32_t Scale = 1 << (V.adpcm.pred_scale & 15);
    const int32_t C1 = (int16_t)V.adpcm.a[Index][0], C2 = (int16_t)V.adpcm.a[Index][1];
    const int32_t Y = ((Nibble * Scale) << 11) + C1 * (int16_t)V.adpcm.yn1 + C2 * (int16_t)V.adpcm.yn2;
    const int16_t Out = Clamp16((Y + 1024) >> 11);
    V.adpcm.yn2 = V.adpcm.yn1;
    V.adpcm.yn1 = (uint16_t)Out;
    return Out;
}

// Moves a running voice by one sample; false once a one-shot has stopped.
bool StepSample(AXVPB& V)
{
    uint32_t& Cur = V.addr.currentAddress;
    if (Cur == V.addr.endAddress)
    {
        Cur = V.addr.loopAddress;
        if (!V.addr.loopFlag)
        {
            V.state = AX_PB_STATE_STOP;
            return false;
        }
        if (V.addr.format == AX_PB_FORMAT_ADPCM)
        {
            V.adpcm.pred_scale = V.adpcmLoop.loop_pred_scale;
            V.adpcm.yn1 = V.adpcmLoop.loop_yn1;
            V.adpcm.yn2 = V.adpcmLoop.loop_yn2;
        }
        return true;
    }
    ++Cur;
    // An 8-byte ADPCM frame starts with two header nibbles.
    if (V.addr.format == AX_PB_FORMAT_ADPCM && (Cur & 15) < 2)
        Cur = (Cur & ~15u) + 2;
    return true;
}

// One audio frame of a voice, mixed by its levels into Out (interleaved).
// Out: interleaved main mix; Aux: the auxiliary bus A, left then right then
// surround planes; Rmt: the remotes' channels, one plane each.
void MixVoice(AXVPB& V, int32_t* Out, int32_t* Aux, int32_t* Rmt)
{
    if (V.state != AX_PB_STATE_RUN)
        return;
    const uint64_t Ratio = V.srcType == 0 ? 0x10000 : ((uint64_t)V.src.ratioHi << 16 | V.src.ratioLo);
    const int32_t L = V.mix.vL, R = V.mix.vR;
    const int32_t AL = V.mix.vAuxAL, AR = V.mix.vAuxAR, AS = V.mix.vAuxAS;
    for (uint32_t I = 0; I < AX_SAMPLES_PER_FRAME && V.state == AX_PB_STATE_RUN; ++I)
    {
        if (!V.primed)
        {
            V.last = DecodeCurrent(V);
            V.primed = 1;
        }
        Out[2 * I] += V.last * L >> 15;
        Out[2 * I + 1] += V.last * R >> 15;
        Aux[I] += V.last * AL >> 15;
        Aux[AX_SAMPLES_PER_FRAME + I] += V.last * AR >> 15;
        Aux[2 * AX_SAMPLES_PER_FRAME + I] += V.last * AS >> 15;
        if (V.rmtOn)
            for (uint32_t C = 0; C < AX_RMT_CHANNELS; ++C)
                Rmt[C * AX_SAMPLES_PER_FRAME + I] += V.last * V.rmtMix.level[2 * C] >> 15;
        V.fraction += Ratio;
        for (; V.fraction >= 0x10000; V.fraction -= 0x10000)
        {
            if (!StepSample(V))
                return;
            V.last = DecodeCurrent(V);
        }
    }
}
// One frame of the remotes' planes, brought down to 6 kHz (each output
// sample the mean of its span of input samples) and queued.
void QueueRemoteFrame(const int32_t* Rmt)
{
    FDsp& D = Dsp();
    for (uint32_t C = 0; C < AX_RMT_CHANNELS; ++C)
        for (uint32_t J = 0; J < REMOTE_PER_FRAME; ++J)
        {
            const uint32_t From = J * AX_SAMPLES_PER_FRAME / REMOTE_PER_FRAME;
            const uint32_t To = (J + 1) * AX_SAMPLES_PER_FRAME / REMOTE_PER_FRAME;
            int32_t Sum = 0;
            for (uint32_t I = From; I < To; ++I)
                Sum += Rmt[C * AX_SAMPLES_PER_FRAME + I];
            D.Remote[C][(D.RemoteWritten + J) % REMOTE_RING] = Clamp16(Sum / (int32_t)(To - From));
        }
    D.RemoteWritten += REMOTE_PER_FRAME;
    // Nobody read for a while: the oldest samples are lost.
    if (D.RemoteWritten - D.RemoteRead > REMOTE_RING)
        D.RemoteRead = D.RemoteWritten - REMOTE_RING;
}

/*-----------------------------------------------------------------------------
    The host's speaker: the mixed frames as a WAV file.
-----------------------------------------------------------------------------*/

const uint32_t WAV_HEADER_BYTES = 44;
const uint32_t FRAME_BYTES = AX_SAMPLES_PER_FRAME * 2 * sizeof(int16_t);
// The data a RIFF file's 32-bit sizes can count (some nine hours).
const uint64_t MAX_WAV_DATA = 0xFFFFFFFFull - WAV_HEADER_BYTES - FRAME_BYTES;

struct FSpeaker
{
    FILE* File = nullptr;
    std::string Name, Part;
    uint64_t DataBytes = 0;
    int WriteError = 0;         // errno of the first failed write, 0 while none
    bool bFull = false;
    double Start = -1.0;        // the clock's seconds at the file's time 0
};

// Never destroyed: the clock's thread may mix a last frame while the process exits.
FSpeaker& Speaker()
{
    static FSpeaker* Instance = new FSpeaker;
    return *Instance;
}

void PutLE(uint8_t* P, uint32_t Value, uint32_t Bytes)
{
    for (uint32_t I = 0; I < Bytes; ++I)
        P[I] = (uint8_t)(Value >> (8 * I));
}

// A canonical PCM header: 32 kHz, two channels, 16 bits, DataBytes of samples.
void WavHeader(uint8_t* H, uint32_t DataBytes)
{
    memcpy(H, "RIFF", 4);
    PutLE(H + 4, WAV_HEADER_BYTES - 8 + DataBytes, 4);
    memcpy(H + 8, "WAVEfmt ", 8);
    PutLE(H + 16, 16, 4);
    PutLE(H + 20, 1, 2);                            // PCM
    PutLE(H + 22, 2, 2);                            // stereo
    PutLE(H + 24, AX_DSP_RATE, 4);
    PutLE(H + 28, AX_DSP_RATE * 4, 4);              // bytes a second
    PutLE(H + 32, 4, 2);                            // bytes a frame
    PutLE(H + 34, 16, 2);
    memcpy(H + 36, "data", 4);
    PutLE(H + 40, DataBytes, 4);
}

// At AXInit: the file ASHGROVE_SOUND names is begun under its temporary name.
void OpenSpeaker()
{
    const char* const Setting = std::getenv("ASHGROVE_SOUND");
    FSpeaker& S = Speaker();
    if (!Setting || !*Setting || S.File)
        return;
    S.Name = Setting;
    S.Part = S.Name + ".part";
    S.DataBytes = 0;
    S.WriteError = 0;
    S.bFull = false;
    uint8_t Header[WAV_HEADER_BYTES];
    WavHeader(Header, 0);
    S.File = std::fopen(S.Part.c_str(), "wb");
    if (S.File && std::fwrite(Header, 1, sizeof(Header), S.File) == sizeof(Header))
    {
        // Where the file's time 0 lies on the console's clock, so that what a
        // run logs at a time of that clock can be found in the file.
        S.Start = (double)OSGetTime() / (double)OS_TIMER_CLOCK;
        return;
    }
    const int Error = errno;
    if (S.File)
        std::fclose(S.File);
    S.File = nullptr;
    std::remove(S.Part.c_str());
    OSPanic(__FILE__, __LINE__, "AX: cannot write the sound file %s: %s", S.Part.c_str(), std::strerror(Error));
}

// One mixed frame onto the file, little-endian. Interrupt lock held.
void SpeakFrame(const int16_t* Out)
{
    FSpeaker& S = Speaker();
    if (!S.File || S.WriteError)
        return;
    if (S.DataBytes > MAX_WAV_DATA)
    {
        if (!S.bFull)
            OSReport("AX: the sound file %s is full; later frames are not written\n", S.Name.c_str());
        S.bFull = true;
        return;
    }
    uint8_t Bytes[FRAME_BYTES];
    for (uint32_t I = 0; I < AX_SAMPLES_PER_FRAME * 2; ++I)
        PutLE(Bytes + 2 * I, (uint16_t)Out[I], 2);
    if (std::fwrite(Bytes, 1, sizeof(Bytes), S.File) != sizeof(Bytes))
        S.WriteError = errno ? errno : EIO;
    S.DataBytes += sizeof(Bytes);
}

// At AXQuit: the header gets its sizes and the file its name. A file that
// could not be written whole is removed, and the program stops on it.
void CloseSpeaker()
{
    FSpeaker& S = Speaker();
    if (!S.File)
        return;
    uint8_t Header[WAV_HEADER_BYTES];
    WavHeader(Header, (uint32_t)S.DataBytes);
    int Error = S.WriteError;
    if (!Error && (std::fseek(S.File, 0, SEEK_SET) != 0 || std::fwrite(Header, 1, sizeof(Header), S.File) != sizeof(Header)))
        Error = errno ? errno : EIO;
    if (std::fclose(S.File) != 0 && !Error)
        Error = errno ? errno : EIO;
    S.File = nullptr;
    if (!Error && std::rename(S.Part.c_str(), S.Name.c_str()) == 0)
        return;
    if (!Error)
        Error = errno;
    std::remove(S.Part.c_str());
    OSPanic(__FILE__, __LINE__, "AX: cannot write the sound file %s: %s", S.Name.c_str(), std::strerror(Error));
}

/*-----------------------------------------------------------------------------
    Audio frames.
-----------------------------------------------------------------------------*/

// One audio frame: voices advance and mix, the remotes' outputs and bus A's
// effect are fed, the frame is kept (and heard), then the frame callback runs.
void RunFrame()
{
    AXCallback Callback;
    {
        std::lock_guard<std::recursive_mutex> Guard(Dsp().Lock);
        int32_t Mix[AX_SAMPLES_PER_FRAME * 2] = {};
        int32_t Aux[AX_SAMPLES_PER_FRAME * 3] = {};
        int32_t Rmt[(uint32_t)AX_SAMPLES_PER_FRAME * AX_RMT_CHANNELS] = {};
        for (uint32_t I = 0; I < AX_MAX_VOICES; ++I)
            if (Dsp().InUse[I])
                MixVoice(Dsp().Voices[I], Mix, Aux, Rmt);
        QueueRemoteFrame(Rmt);
        // Bus A goes through its effect (when one is registered) and comes back into the mix.
        if (Dsp().AuxA)
        {
            AXFX_BUFFERUPDATE Bus = { Aux, Aux + AX_SAMPLES_PER_FRAME, Aux + 2 * AX_SAMPLES_PER_FRAME };
            Dsp().AuxA(&Bus, Dsp().AuxAContext);
            for (uint32_t I = 0; I < AX_SAMPLES_PER_FRAME; ++I)
            {
                Mix[2 * I] += Aux[I];
                Mix[2 * I + 1] += Aux[AX_SAMPLES_PER_FRAME + I];
            }
        }
        int16_t* Out = Dsp().Output[Dsp().OutputFrame++ % OUTPUT_FRAMES];
        for (uint32_t I = 0; I < AX_SAMPLES_PER_FRAME * 2; ++I)
            Out[I] = Clamp16(Mix[I]);
        SpeakFrame(Out);
        Callback = Dsp().FrameCallback;
    }
    if (Callback)
        Callback();
}

// The audio interface's DMA asks the DSP for a frame every 96 samples (3 ms),
// through the callback AXInit installed.
void OnFrameAlarm(OSAlarm*, OSContext*)
{
    if (const AIDCallback Dma = Dsp().DmaCallback.load())
        Dma();
}

void StartClock()
{
    FDsp& D = Dsp();
    if (!D.bOnClock || !D.bStarted || D.FrameAlarm.bSet)
        return;
    const OSTime Period = OSNanosecondsToTicks(1000000000ll * AX_SAMPLES_PER_FRAME / AX_DSP_RATE);
    OSCreateAlarm(&D.FrameAlarm);
    OSSetPeriodicAlarm(&D.FrameAlarm, OSGetTime(), Period, OnFrameAlarm);
}
} // namespace

uint32_t OSGetSoundMode() { return Dsp().SoundMode; }

void AIInit(void*) { Dsp().AIReady = true; }
int32_t AICheckInit() { return Dsp().AIReady ? 1 : 0; }
void AIReset() { Dsp().AIReady = false; }

AIDCallback AIRegisterDMACallback(AIDCallback Callback)
{
    return Dsp().DmaCallback.exchange(Callback);
}

double AXStandInSoundFileStart()
{
    std::lock_guard<std::recursive_mutex> Guard(Dsp().Lock);
    return Speaker().File ? Speaker().Start : -1.0;
}

int32_t AXStandInClockIsVirtual()
{
    return OSTestVirtualClockOn();
}

void AXStandInRunOnClock(int32_t bOn)
{
    std::lock_guard<std::recursive_mutex> Guard(Dsp().Lock);
    Dsp().bOnClock = bOn != 0;
    if (bOn)
        StartClock();
    else
        OSCancelAlarm(&Dsp().FrameAlarm);
}

double AXStandInSoundFileSeconds()
{
    std::lock_guard<std::recursive_mutex> Guard(Dsp().Lock);
    return (double)Speaker().DataBytes / (double)FRAME_BYTES * (double)AX_SAMPLES_PER_FRAME / (double)AX_DSP_RATE;
}

void AXInit()
{
    std::lock_guard<std::recursive_mutex> Guard(Dsp().Lock);
    if (!Dsp().bStarted)
        OpenSpeaker();
    Dsp().bStarted = true;
    Dsp().DmaCallback.store(&RunFrame);
    StartClock();
}

void AXQuit()
{
    std::lock_guard<std::recursive_mutex> Guard(Dsp().Lock);
    OSCancelAlarm(&Dsp().FrameAlarm);
    Dsp().bStarted = false;
    CloseSpeaker();
    for (uint32_t I = 0; I < AX_MAX_VOICES; ++I)
        Dsp().InUse[I] = false;
    Dsp().FrameCallback = nullptr;
    Dsp().DmaCallback.store(nullptr);
    Dsp().AuxA = nullptr;
    Dsp().RemoteWritten = Dsp().RemoteRead = 0;
    // The mapping lives as long as the DSP runs: each start maps afresh, so a
    // program that starts and stops its audio many times never runs out of windows.
    OSReleasePhysicalWindows();
}

AXCallback AXRegisterCallback(AXCallback Callback)
{
    std::lock_guard<std::recursive_mutex> Guard(Dsp().Lock);
    AXCallback Old = Dsp().FrameCallback;
    Dsp().FrameCallback = Callback;
    return Old;
}

void AXSetMode(uint32_t Mode) { Dsp().Mode = Mode; }
uint32_t AXGetMode() { return Dsp().Mode; }

AXVPB* AXAcquireVoice(uint32_t Priority, AXVoiceCallback Callback, uint32_t UserContext)
{
    std::lock_guard<std::recursive_mutex> Guard(Dsp().Lock);
    for (uint32_t I = 0; I < AX_MAX_VOICES; ++I)
    {
        if (Dsp().InUse[I])
            continue;
        Dsp().InUse[I] = true;
        AXVPB& V = Dsp().Voices[I];
        memset(&V, 0, sizeof(V));
        V.index = I;
        V.priority = Priority;
        V.callback = Callback;
        V.userContext = UserContext;
        return &V;
    }
    return nullptr;
}

void AXFreeVoice(AXVPB* Voice)
{
    if (!Voice)
        return;
    std::lock_guard<std::recursive_mutex> Guard(Dsp().Lock);
    Voice->state = AX_PB_STATE_STOP;
    Dsp().InUse[Voice->index] = false;
}

void AXSetVoiceState(AXVPB* V, uint16_t State) { V->state = State; }
void AXSetVoiceAddr(AXVPB* V, const AXPBADDR* A) { V->addr = *A; V->fraction = 0; V->primed = 0; }
void AXSetVoiceAdpcm(AXVPB* V, const AXPBADPCM* A) { V->adpcm = *A; }
void AXSetVoiceAdpcmLoop(AXVPB* V, const AXPBADPCMLOOP* L) { V->adpcmLoop = *L; }
void AXSetVoiceSrcType(AXVPB* V, uint32_t Type) { V->srcType = Type; }
void AXSetVoiceSrc(AXVPB* V, const AXPBSRC* S) { V->src = *S; }
void AXSetVoiceMix(AXVPB* V, const AXPBMIX* M) { V->mix = *M; }
void AXSetVoiceVe(AXVPB* V, const AXPBVE* E) { V->ve = *E; }
void AXSetVoiceRmtOn(AXVPB* V, uint16_t On) { V->rmtOn = On; }
void AXSetVoiceRmtMix(AXVPB* V, const AXPBRMTMIX* M) { V->rmtMix = *M; }

void AXSetVoiceSrcRatio(AXVPB* V, float Ratio)
{
    const uint32_t Fixed = (uint32_t)lround((double)Ratio * 65536.0);
    V->src.ratioHi = (uint16_t)(Fixed >> 16);
    V->src.ratioLo = (uint16_t)Fixed;
}

void AXRegisterAuxACallback(AXAuxCallback Callback, void* Context)
{
    Dsp().AuxA = Callback;
    Dsp().AuxAContext = Context;
}

void AXGetAuxACallback(AXAuxCallback* Callback, void** Context)
{
    *Callback = Dsp().AuxA;
    *Context = Dsp().AuxAContext;
}

int32_t AXRmtGetSamples(int32_t Channel, int16_t* Buffer, int32_t Count)
{
    std::lock_guard<std::recursive_mutex> Guard(Dsp().Lock);
    if (Channel < 0 || Channel >= AX_RMT_CHANNELS || !Buffer || Count <= 0)
        return 0;
    const uint32_t Queued = Dsp().RemoteWritten - Dsp().RemoteRead;
    const uint32_t N = (uint32_t)Count < Queued ? (uint32_t)Count : Queued;
    for (uint32_t I = 0; I < N; ++I)
        Buffer[I] = Dsp().Remote[Channel][(Dsp().RemoteRead + I) % REMOTE_RING];
    return (int32_t)N;
}

int32_t AXRmtAdvancePtr(int32_t Count)
{
    std::lock_guard<std::recursive_mutex> Guard(Dsp().Lock);
    const uint32_t Queued = Dsp().RemoteWritten - Dsp().RemoteRead;
    const uint32_t N = Count <= 0 ? 0 : (uint32_t)Count < Queued ? (uint32_t)Count : Queued;
    Dsp().RemoteRead += N;
    return (int32_t)N;
}

/*-----------------------------------------------------------------------------
    The reverb: per channel a pre-delay, then a damped feedback delay whose
    level falls by 60 dB over the reverb time; the wet signal is mixed back
    at the mix level, with crosstalk between the channels.
-----------------------------------------------------------------------------*/

namespace
{
const uint32_t REVERB_RATE = 32000;
const uint32_t MAX_PRE_DELAY = REVERB_RATE;             // 1 s
const uint32_t COMB_DELAY[2] = { 1193, 1277 };          // about 37 and 40 ms

struct FReverbChannel
{
    std::vector<float> PreDelay;
    std::vector<float> Comb;
    uint32_t PreAt = 0, CombAt = 0;
    float Low = 0.0f;
};

struct FReverbState
{
    FReverbChannel Channel[2];
    uint32_t PreDelay = 0;
    float Feedback[2] = {};
    float Damping = 0.0f;
    float Mix = 0.0f;
    float Crosstalk = 0.0f;
};

float Clamp01(float V) { return V < 0.0f ? 0.0f : V > 1.0f ? 1.0f : V; }

void ApplySettings(const AXFX_REVERBHI* R, FReverbState* S)
{
    const float Time = R->time > 0.01f ? R->time : 0.01f;
    for (int C = 0; C < 2; ++C)
        S->Feedback[C] = std::pow(10.0f, -3.0f * (float)COMB_DELAY[C] / REVERB_RATE / Time);
    const float Pre = R->preDelay > 0.0f ? R->preDelay : 0.0f;
    S->PreDelay = (uint32_t)(Pre * REVERB_RATE) < MAX_PRE_DELAY ? (uint32_t)(Pre * REVERB_RATE) : MAX_PRE_DELAY - 1;
    S->Damping = Clamp01(R->damping);
    S->Mix = Clamp01(R->mix);
    S->Crosstalk = Clamp01(R->crosstalk);
}

float Process(FReverbChannel& Ch, const FReverbState& S, float Feedback, float In)
{
    Ch.PreDelay[Ch.PreAt] = In;
    const uint32_t Read = (Ch.PreAt + MAX_PRE_DELAY - S.PreDelay) % MAX_PRE_DELAY;
    Ch.PreAt = (Ch.PreAt + 1) % MAX_PRE_DELAY;
    const float Delayed = Ch.Comb[Ch.CombAt];
    Ch.Low = Delayed + S.Damping * (Ch.Low - Delayed);
    Ch.Comb[Ch.CombAt] = Ch.PreDelay[Read] + Ch.Low * Feedback;
    Ch.CombAt = (Ch.CombAt + 1) % (uint32_t)Ch.Comb.size();
    return Delayed;
}
} // namespace

int32_t AXFXReverbHiInit(AXFX_REVERBHI* R)
{
    FReverbState* S = new FReverbState();
    for (int C = 0; C < 2; ++C)
    {
        S->Channel[C].PreDelay.assign(MAX_PRE_DELAY, 0.0f);
        S->Channel[C].Comb.assign(COMB_DELAY[C], 0.0f);
    }
    ApplySettings(R, S);
    R->state = S;
    R->active = 1;
    return 1;
}

int32_t AXFXReverbHiSettings(AXFX_REVERBHI* R)
{
    if (R->state)
        ApplySettings(R, (FReverbState*)R->state);
    return 1;
}

int32_t AXFXReverbHiShutdown(AXFX_REVERBHI* R)
{
    delete (FReverbState*)R->state;
    R->state = nullptr;
    R->active = 0;
    return 1;
}

void AXFXReverbHiCallback(void* Data, void* Context)
{
    AXFX_BUFFERUPDATE* Bus = (AXFX_BUFFERUPDATE*)Data;
    AXFX_REVERBHI* R = (AXFX_REVERBHI*)Context;
    if (!Bus || !R || !R->state)
        return;
    FReverbState& S = *(FReverbState*)R->state;
    for (uint32_t I = 0; I < AX_SAMPLES_PER_FRAME; ++I)
    {
        const float L = Process(S.Channel[0], S, S.Feedback[0], (float)Bus->left[I]);
        const float Rt = Process(S.Channel[1], S, S.Feedback[1], (float)Bus->right[I]);
        const float OutL = S.Mix * (L + S.Crosstalk * (Rt - L) * 0.5f);
        const float OutR = S.Mix * (Rt + S.Crosstalk * (L - Rt) * 0.5f);
        Bus->left[I] = (int32_t)OutL;
        Bus->right[I] = (int32_t)OutR;
        Bus->surround[I] = 0;
    }
}

void AXTestRunFrames(uint32_t Count)
{
    for (uint32_t F = 0; F < Count; ++F)
        RunFrame();
}

void AXTestGetOutput(int16_t* Out, uint32_t Frames)
{
    std::lock_guard<std::recursive_mutex> Guard(Dsp().Lock);
    const uint32_t N = Frames < OUTPUT_FRAMES ? Frames : OUTPUT_FRAMES;
    for (uint32_t F = 0; F < N; ++F)
    {
        const uint32_t Frame = Dsp().OutputFrame - N + F;
        memcpy(Out + F * AX_SAMPLES_PER_FRAME * 2, Dsp().Output[Frame % OUTPUT_FRAMES], AX_SAMPLES_PER_FRAME * 4);
    }
}

void AXTestDropVoice(AXVPB* Voice)
{
    std::lock_guard<std::recursive_mutex> Guard(Dsp().Lock);
    AXVoiceCallback Callback = Voice->callback;
    AXFreeVoice(Voice);
    if (Callback)
        Callback(Voice);
}

void AXTestSetSoundMode(uint32_t Mode) { Dsp().SoundMode = Mode; }
AXVPB* AXTestVoice(uint32_t Index) { return Index < AX_MAX_VOICES && Dsp().InUse[Index] ? &Dsp().Voices[Index] : nullptr; }

uint32_t AXTestVoicesInUse()
{
    uint32_t N = 0;
    for (uint32_t I = 0; I < AX_MAX_VOICES; ++I)
        N += Dsp().InUse[I] ? 1 : 0;
    return N;
}

void AXTestReset()
{
    std::lock_guard<std::recursive_mutex> Guard(Dsp().Lock);
    AXQuit();
    Dsp().bOnClock = false;
    Dsp().AIReady = false;
    Dsp().Mode = 0;
    Dsp().SoundMode = 1;
}
