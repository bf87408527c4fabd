/*=============================================================================
    SndSampleStream.cpp: the DSP layer's life cycle, the software-mix ring
    and its thread, hardware stream voices, reverb, remote voices and the
    alarm that feeds the remotes' speakers.
=============================================================================*/
#include "AudioPrivate.h"
#include "SndSample.h"
#include "SndRenderer.h"

#include "ax/ax.h"
#include "ax/axfx.h"
#include "os/os_alarm.h"
#include "wenc/wenc.h"
#include "wpad/wpad.h"

#include <atomic>
#include <chrono>
#include <thread>

// Plays the software mix through two looping PCM voices and brings the DSP layer up and down
// around them. A thread, or each sound frame when the clock is virtual, runs
// fn_v_updateStreamBuffer, which replaces dropped voices and then copies mixed slices into a left
// and a right ring until they have caught up with the left voice's play position. Voices are
// acquired under ProtectVoiceDrop, and the drop callbacks only set flags or clear records.
// Hardware stream tools draw on records built by InitHWStreamToolBuffer, while a periodic alarm
// encodes the remotes' speaker sound.
static_assert((uint32_t)SND_MAX_HW_STREAM_VOICES == (uint32_t)AX_MAX_VOICES, "one DSP voice per hardware stream");

namespace
{
const uint32_t SILENCE_BYTES = 0x500;
// Size of one channel's ring. It must stay a multiple of SLICE_BYTES: 0x3000 / 0x400 gives 12
// whole slices, so a slice never runs past the ring's end and the write position wraps exactly on
// it.
const uint32_t RING_BYTES = 0x3000;
const uint32_t SLICE_BYTES = 0x400;
const uint32_t SLICE_FRAMES = 512;
const uint32_t HW_RING_BYTES = 0x2000;
const uint32_t VOICE_PRIORITY = 31;
const uint32_t REMOTE_CHANNELS = 4;
const int32_t  SPEAKER_SAMPLES = 40;            // one packet: 6.667 ms at 6 kHz
const uint32_t SPEAKER_PACKET_BYTES = 20;       // 4 bits a sample
const OSTime   SPEAKER_PERIOD_NS = 6666667;

void*    gs_pvAramBuffer = nullptr;
void*    gs_pvStreamAram = nullptr;
uint32_t g_vpARAMStreamBufferL = 0;     // physical byte addresses
uint32_t g_vpARAMStreamBufferR = 0;
// Physical byte address of the next slice in the left ring. The right channel has no position of
// its own: its slice goes RING_BYTES higher.
uint32_t ulWritePos = 0;
bool     gs_bWritePosSet = false;
// Set by the drop callback and consumed by fn_vFreeStreamAfterDestroyCallBack on the next refill,
// so the callback itself never acquires or frees a voice.
std::atomic<bool> g_bStreamLFreed{false};
std::atomic<bool> g_bStreamRFreed{false};
bool     g_bStreamFreed = false;
alignas(32) int16_t pRamBuffer[SLICE_FRAMES * 2];

// The stream thread stops by flag and is joined: cancelling it while it
// holds the sound section would leave the section locked.
std::thread       g_ToolThread;
std::atomic<bool> gs_bThreadStop{false};

AXFX_REVERBHI g_rev_param;
int32_t g_bReverbInUse = 0;
uint32_t g_NextRemoteSoundHandle = 0;

// Per remote channel: the speaker encoder's state and whether the next
// packet starts its stream.
struct FSpeakerInfo
{
    // The encoder carries its state from packet to packet, so each channel needs its own and the
    // packets must be encoded in order.
    WENCInfo Encoder;
    uint32_t bFirstPacket;
};
FSpeakerInfo g_SpeakerInfo[REMOTE_CHANNELS];
int16_t g_AudioBuffer[REMOTE_CHANNELS][SPEAKER_SAMPLES];
uint8_t g_Silence[40];
OSAlarm SpeakerAlarm;
bool    gs_bSpeakerAlarmSet = false;

uint32_t gs_ulHWToolVoices = 0;
void*    gs_pvHWStaging = nullptr;
void**   gs_ppvHWRingAram = nullptr;

// Holds off interrupts and thread switches for a scope, so that a voice pointer tested inside it
// can't be cleared by a drop callback before it is used. The saved level is put back rather than
// interrupts simply being enabled, which lets guards nest.
struct ProtectVoiceDrop
{
    int32_t Level;
    ProtectVoiceDrop() { Level = OSDisableInterrupts(); OSDisableScheduler(); }
    ~ProtectVoiceDrop() { OSRestoreInterrupts(Level); OSEnableScheduler(); }
    ProtectVoiceDrop(const ProtectVoiceDrop&) = delete;
    ProtectVoiceDrop& operator=(const ProtectVoiceDrop&) = delete;
};

// Zeros Size bytes of audio memory through a 32-byte aligned staging block.
void* AllocZeroedAram(uint32_t Size)
{
    void* Main = SND_fn_pvMallocSnd(Size + 0x20);
    if (!Main)
        return nullptr;
    // Rounding up skips at most 31 bytes, which the extra 0x20 in the allocation covers. Main, not
    // Aligned, is the pointer to free.
    uint8_t* Aligned = (uint8_t*)(((uintptr_t)Main + 31) & ~(uintptr_t)31);
    memset(Aligned, 0, Size);
    void* Aram = SND_fn_pvAramAlloc(Size);
    if (Aram)
        SND_fn_v_SendToAram(Aligned, Aram, Size);
    SND_fn_vFreeSnd(Main);
    return Aram;
}

// Gets the voice the DSP is taking back and only marks which side went. The pair is rebuilt later,
// from the refill pass.
void cbStreamDestroy(void* Voice)
{
    if (Voice == g_streamL) g_bStreamLFreed = true;
    if (Voice == g_streamR) g_bStreamRFreed = true;
}

void fn_v_allocateVoicesStreamBuffer()
{
    ProtectVoiceDrop Guard;
    g_streamL = AXAcquireVoice(VOICE_PRIORITY, cbStreamDestroy, 0);
    g_streamR = AXAcquireVoice(VOICE_PRIORITY, cbStreamDestroy, 0);
    // Flags left from the former pair must not outlive it, or the next refill would tear down the
    // new voices.
    g_bStreamLFreed = g_bStreamRFreed = false;
    // The left ring ends one byte before the right one begins. Halved to a sample address, that
    // odd last byte rounds down to the ring's last sample: bytes 0x1000 to 0x3FFF become samples
    // 0x800 to 0x1FFF.
    if (g_streamL)
        InitAndStartHWBuffer(g_streamL, g_vpARAMStreamBufferL, g_vpARAMStreamBufferR - 1, 1);
    if (g_streamR)
        InitAndStartHWBuffer(g_streamR, g_vpARAMStreamBufferR, g_vpARAMStreamBufferR + RING_BYTES - 1, 2);
    // Both voices are set up before either runs, and the guard keeps the two starts together. The
    // sides have to advance in step because only the left voice's position is measured.
    if (g_streamL)
        AXSetVoiceState(g_streamL, AX_PB_STATE_RUN);
    if (g_streamR)
        AXSetVoiceState(g_streamR, AX_PB_STATE_RUN);
}

bool fn_v_initStreamBuffer()
{
    // One block holds both rings back to back, which is what allows the right address to be
    // reached by adding RING_BYTES to the left one. It is zeroed, so the voices loop over silence
    // until the first slice arrives.
    gs_pvStreamAram = AllocZeroedAram(2 * RING_BYTES);
    if (!gs_pvStreamAram)
        return false;
    g_vpARAMStreamBufferL = OSCachedToPhysical(gs_pvStreamAram);
    if (!g_vpARAMStreamBufferL)
    {
        SND_fn_vAramFree(gs_pvStreamAram);      // not addressable by the DSP
        gs_pvStreamAram = nullptr;
        return false;
    }
    g_vpARAMStreamBufferR = g_vpARAMStreamBufferL + RING_BYTES;
    // Makes the next refill restart the write position at the new ring's start, since an address
    // from an earlier ring would be meaningless here.
    gs_bWritePosSet = false;
    fn_v_allocateVoicesStreamBuffer();
    return true;
}

// When only one side was dropped, the survivor is freed too and both are acquired afresh. Keeping
// it would leave the left and right voices at different places in their rings. A side whose flag
// is set is not freed here, as the DSP has already taken it back.
void fn_vFreeStreamAfterDestroyCallBack()
{
    ProtectVoiceDrop Guard;
    const bool L = g_bStreamLFreed, R = g_bStreamRFreed;
    if (L && !R && g_streamR)
        AXFreeVoice(g_streamR);
    if (R && !L && g_streamL)
        AXFreeVoice(g_streamL);
    if (L || R)
    {
        g_streamL = g_streamR = nullptr;
        g_bStreamLFreed = g_bStreamRFreed = false;
        g_bStreamFreed = true;
    }
    if (g_bStreamFreed)
    {
        fn_v_allocateVoicesStreamBuffer();
        g_bStreamFreed = false;
    }
}

// Bytes from the write position forward to the play position, around the ring. With the write at
// offset 0x2C00 and the play at 0x400, the difference is -0x2800, and adding 0x3000 gives 0x800.
// Equal positions count as 0, a full ring, which is why a fresh zeroed ring is not filled until
// the DSP has moved on. Without a left voice it also returns 0, so the refill loop ends.
int32_t StreamFreeSpace()
{
    ProtectVoiceDrop Guard;
    if (!g_streamL)
        return 0;
    // The DSP counts PCM16 addresses in samples, the write position in bytes, hence the doubling.
    const int64_t Play = (int64_t)g_streamL->addr.currentAddress * 2;
    int64_t Free = Play - ulWritePos;
    if (Free < 0)
        Free += RING_BYTES;
    return (int32_t)Free;
}

// On the virtual clock the DSP drains the ring as the program's own time
// goes, however fast the host runs: a ring topped up by the host's clock
// would take each slice of the mix at a point of the program's time that
// changes from run to run, and a sound's start, pause or end would move by
// up to the ring's slack between runs. There, each sound frame tops the
// ring up itself; the thread fills only while no frame comes (a long load),
// so the DSP never runs dry.
std::atomic<int64_t> gs_llLastFrameFill{0};     // host clock, ns; 0 before the first
const int64_t FRAME_FILL_GRACE_NS = 250000000;

int64_t HostNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool FramesFillTheRing()
{
    // A frame's claim on the ring lasts 250 ms: 100 ms after the last frame fill the thread still
    // stands back, 300 ms after it the thread fills again. Zero means that no frame has filled
    // yet, so the thread is in charge.
    const int64_t Last = gs_llLastFrameFill.load();
    return Last != 0 && HostNowNs() - Last < FRAME_FILL_GRACE_NS;
}

void fn_v_updateStreamBufferThread()
{
    while (!gs_bThreadStop)
    {
        // On a real clock the thread always fills. The 10 ms sleep below also bounds how long a
        // stop request waits once a pass is done.
        if (!AXStandInClockIsVirtual() || !FramesFillTheRing())
            fn_v_updateStreamBuffer();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// The speaker alarm, at interrupt level: each connected remote whose DSP
// output has a packet's worth of samples gets them encoded, unless their
// head is silent or its speaker is off; the samples are consumed on every
// channel once any channel had them.
void UpdateSpeaker(OSAlarm*, OSContext*)
{
    if (WPADGetStatus() != WPAD_STATE_ENABLED)
        return;
    bool bTaken = false;
    for (uint32_t Channel = 0; Channel < REMOTE_CHANNELS; ++Channel)
    {
        uint32_t Type = 0;
        if (WPADProbe((int32_t)Channel, &Type) != WPAD_ERR_NONE)
            continue;
        int16_t* Buffer = g_AudioBuffer[Channel];
        if (AXRmtGetSamples((int32_t)Channel, Buffer, SPEAKER_SAMPLES) != SPEAKER_SAMPLES)
            continue;
        // Noted before the silence and speaker tests, because samples that are not sent must still
        // be consumed; otherwise the read pointer would stand still and old sound would come out
        // later.
        bTaken = true;
        if (memcmp(Buffer, g_Silence, sizeof(g_Silence)) == 0 || !WPADIsSpeakerEnabled((int32_t)Channel))
            continue;
        FSpeakerInfo& Info = g_SpeakerInfo[Channel];
        // The first flag goes with one packet per channel after StartSpeakerAlarm. Skipped silent
        // packets leave both the flag and the encoder state as they were, so the next audible
        // packet carries on from the last one sent.
        const uint32_t Flag = Info.bFirstPacket ? WENC_FLAG_FIRST : WENC_FLAG_CONT;
        Info.bFirstPacket = 0;
        uint8_t Packet[SPEAKER_PACKET_BYTES];
        WENCGetEncodeData(&Info.Encoder, Flag, Buffer, SPEAKER_SAMPLES, Packet);
        WPADSendStreamData((int32_t)Channel, Packet, SPEAKER_PACKET_BYTES);
    }
    if (bTaken)
        AXRmtAdvancePtr(SPEAKER_SAMPLES);
}

void StartSpeakerAlarm()
{
    memset(g_Silence, 0, sizeof(g_Silence));
    // The flags are set before the alarm is armed, as its handler may run at once and reads them.
    for (FSpeakerInfo& Info : g_SpeakerInfo)
        Info.bFirstPacket = 1;
    OSCreateAlarm(&SpeakerAlarm);
    OSSetPeriodicAlarm(&SpeakerAlarm, OSGetTime(), OSNanosecondsToTicks(SPEAKER_PERIOD_NS), UpdateSpeaker);
    gs_bSpeakerAlarmSet = true;
}

// Clears the pointer so that later calls see the voice is gone. Losing the left voice also
// releases the record, since that is the one the stream plays on; losing the right one does not.
void cbHWToolVoiceDestroyed(void* Voice)
{
    for (uint32_t I = 0; I < gs_ulHWToolVoices; ++I)
    {
        _tdstSampleVoice& V = g_stHWToolVoicesArray[I];
        if (V.pLeft == Voice) { V.bLeftActive = 0; V.pLeft = nullptr; V.bUsed = 0; return; }
        if (V.pRight == Voice) { V.bRightActive = 0; V.pRight = nullptr; return; }
    }
}

// Releases voices first, then the rings they read from, then the tables. The ring pointers come
// from gs_ppvHWRingAram because the records hold only the aligned address, which is not the one
// allocated. Every record pointer handed out earlier is invalid after this.
void FreeHWToolVoices()
{
    for (uint32_t I = 0; I < gs_ulHWToolVoices; ++I)
    {
        if (g_stHWToolVoicesArray[I].pLeft)
            AXFreeVoice(g_stHWToolVoicesArray[I].pLeft);
        if (gs_ppvHWRingAram[I])
            SND_fn_vAramFree(gs_ppvHWRingAram[I]);
    }
    SND_fn_vFreeSnd(g_stHWToolVoicesArray);
    SND_fn_vFreeSnd(gs_ppvHWRingAram);
    SND_fn_vFreeSnd(gs_pvHWStaging);
    g_stHWToolVoicesArray = nullptr;
    gs_ppvHWRingAram = nullptr;
    gs_pvHWStaging = nullptr;
    gs_ulHWToolVoices = 0;
}
} // namespace

uint32_t SND_fn_ulGetStreamWritePos() { return ulWritePos; }
uint32_t SND_fn_ulGetStreamRingStart() { return g_vpARAMStreamBufferL; }

void fn_v_updateStreamBuffer()
{
    // Held for the whole pass, so the thread and a sound frame cannot both advance the write
    // position.
    FSndSoundLock Section;
    if (!gs_bWritePosSet)
    {
        ulWritePos = g_vpARAMStreamBufferL;
        gs_bWritePosSet = true;
    }
    fn_vFreeStreamAfterDestroyCallBack();
    // Each slice needs more than 0x800 bytes of room and takes 0x400, so over 0x400 always stay
    // free. The write position therefore never lands on the play position, which would look like a
    // full ring.
    while (StreamFreeSpace() > 0x800)
    {
        GetDataGCR(pRamBuffer, SLICE_FRAMES);
        SND_fn_v_SendToAram(pRamBuffer, OSPhysicalToCached(ulWritePos), SLICE_BYTES);
        // GetDataGCR puts the right samples after all the left ones, so the second half of the
        // buffer goes to the same offset in the right ring.
        SND_fn_v_SendToAram(pRamBuffer + SLICE_FRAMES, OSPhysicalToCached(ulWritePos + RING_BYTES), SLICE_BYTES);
        ulWritePos += SLICE_BYTES;
        if (ulWritePos >= g_vpARAMStreamBufferL + RING_BYTES)
            ulWritePos = g_vpARAMStreamBufferL;
    }
}

// Prepares a looping PCM16 voice over the byte range Start to End, both inclusive, but doesn't run
// it; the caller sets the state. Addresses are halved because the DSP counts them in samples.
void InitAndStartHWBuffer(AXVPB* Voice, uint32_t Start, uint32_t End, int32_t Mode)
{
    AXPBADDR Addr = {};
    Addr.loopFlag = 1;
    Addr.format = AX_PB_FORMAT_PCM16;
    Addr.loopAddress = Start / 2;
    Addr.endAddress = End / 2;
    Addr.currentAddress = Start / 2;
    AXSetVoiceAddr(Voice, &Addr);
    AXPBMIX Mix = {};
    const uint16_t Half = 0x3FFF, Full = 0x7FFF;
    // Mode 0 feeds both sides, 1 is the left channel and 2 the right. In mono, modes 1 and 2 each
    // go to both sides at half level, so the two channels together reach 0x7FFE and stay within
    // full scale.
    switch (Mode)
    {
    case 0: Mix.vL = Mix.vR = Half; break;
    case 1: Mix.vL = g_bStereo ? Full : Half; Mix.vR = g_bStereo ? 0 : Half; break;
    case 2: Mix.vL = g_bStereo ? 0 : Half; Mix.vR = g_bStereo ? Full : Half; break;
    default: break;
    }
    AXSetVoiceMix(Voice, &Mix);
    AXPBVE Ve = { 0x7FFF, 0 };
    AXSetVoiceVe(Voice, &Ve);
    AXSetVoiceSrcType(Voice, 0);
}

/*-----------------------------------------------------------------------------
    Life cycle.
-----------------------------------------------------------------------------*/

int32_t SND_fn_lGetNbVoiceWishedSample() { return SND_SAMPLE_VOICES; }
// Only acts on the virtual clock and while the thread exists. The time is stored before the fill,
// so the thread already stands back while this pass runs.
void SND_fn_vSynchroSample()
{
    if (!AXStandInClockIsVirtual() || !g_ToolThread.joinable())
        return;
    gs_llLastFrameFill.store(HostNowNs());
    fn_v_updateStreamBuffer();
}

int32_t SND_fn_eInitSample()
{
    const uint32_t Mode = OSGetSoundMode();
    // Any other mode leaves g_bStereo at its former value.
    if (Mode <= 1)
        g_bStereo = (int32_t)Mode;
    for (_tdstSampleVoice& V : g_stVoicesArray)
        V.bUsed = 0;
    // The audio interface and the DSP library are started together, and only if nobody has started
    // the interface yet.
    if (!AICheckInit())
    {
        AIInit(nullptr);
        AXInit();
    }
    if (SND_fn_eInitAramAlloc() != 1)
        return 0;
    gs_pvAramBuffer = AllocZeroedAram(SILENCE_BYTES);
    if (!gs_pvAramBuffer)
        return 0;
    const uint32_t Silence = OSCachedToPhysical(gs_pvAramBuffer);
    if (!Silence)
        return 0;
    // The silence address is in place before the frame callback is registered, so the callback
    // never runs without it.
    SND_fn_vSetSilencePhys(Silence);
    AXRegisterCallback(callbackAudioFrame);
    if (!fn_v_initStreamBuffer())
        return 0;
    // A former shutdown leaves this true, and the new thread would then leave its loop at once.
    gs_bThreadStop = false;
    g_ToolThread = std::thread(fn_v_updateStreamBufferThread);
    StartSpeakerAlarm();
    return 1;
}

// Order matters here. The thread is joined before the ring it writes is freed, and the tool voices
// are given back while the DSP library is still up. The caller must not hold the sound lock: the
// thread may be waiting for it inside a refill, and the join would never return.
void SND_fn_vDesInitSample()
{
    // The alarm stops before the DSP goes: it reads the remotes' outputs.
    if (gs_bSpeakerAlarmSet)
        OSCancelAlarm(&SpeakerAlarm);
    gs_bSpeakerAlarmSet = false;
    if (g_ToolThread.joinable())
    {
        gs_bThreadStop = true;
        g_ToolThread.join();
    }
    FreeHWToolVoices();
    if (gs_pvAramBuffer)
        SND_fn_vAramFree(gs_pvAramBuffer);
    gs_pvAramBuffer = nullptr;
    if (gs_pvStreamAram)
        SND_fn_vAramFree(gs_pvStreamAram);
    gs_pvStreamAram = nullptr;
    AXQuit();
    AIReset();
    g_streamL = g_streamR = nullptr;
    for (_tdstSampleVoice& V : g_stVoicesArray)
        memset(&V, 0, sizeof(V));
    if (g_bReverbInUse)
        AXFXReverbHiShutdown(&g_rev_param);
    g_bReverbInUse = 0;
}

/*-----------------------------------------------------------------------------
    Reverb.
-----------------------------------------------------------------------------*/

void SND_fn_vSetEffectSample(int32_t reverbId)
{
    if (reverbId == 0)
    {
        if (!g_bReverbInUse)
            return;
        g_bReverbInUse = 0;
        // The callback is detached before the shutdown, so the DSP never runs the effect on
        // released state. Starting goes the other way round: initialise, then register.
        AXRegisterAuxACallback(nullptr, nullptr);
        AXFXReverbHiShutdown(&g_rev_param);
        return;
    }
    if (!SND_fn_bIsReverbEnabled())
        return;
    const _tdstReverbPreset* Preset = SND_fn_pstGetReverbPresetFromId(reverbId);
    if (!Preset)
    {
        SND_fn_vDisplayError(8, "Invalid reverb effect Id.");
        return;
    }
    // The preset's words follow its id: time, pre-delay, coloration, damping, mix, crosstalk.
    g_rev_param.coloration = (float)(Preset->alWord[2] / 65536.0);
    // Preset words are 16.16 fixed point, so 0x8000 becomes 0.5.
    g_rev_param.mix = (float)(Preset->alWord[4] / 65536.0);
    g_rev_param.time = (float)(Preset->alWord[0] / 65536.0);
    g_rev_param.damping = (float)(Preset->alWord[3] / 65536.0);
    g_rev_param.preDelay = (float)(Preset->alWord[1] / 65536.0);
    g_rev_param.crosstalk = (float)(Preset->alWord[5] / 65536.0);
    if (g_bReverbInUse)
    {
        AXFXReverbHiSettings(&g_rev_param);
        return;
    }
    AXFXReverbHiInit(&g_rev_param);
    AXRegisterAuxACallback(AXFXReverbHiCallback, &g_rev_param);
    g_bReverbInUse = 1;
}

const AXFX_REVERBHI* SND_fn_pGetReverbParam() { return g_bReverbInUse ? &g_rev_param : nullptr; }

/*-----------------------------------------------------------------------------
    Hardware stream voices.
-----------------------------------------------------------------------------*/

void InitHWStreamToolBuffer()
{
    // Called again, this rebuilds everything, so tools must have let go of their records first.
    // With no streams wanted it amounts to a plain release.
    FreeHWToolVoices();
    uint32_t N = SND_fn_ulGetMaxNbHWStreams();
    if (N == 0)
        return;
    if (N > SND_MAX_HW_STREAM_VOICES)
    {
        SndReportf(10, "%u hardware streams asked; the DSP has voices for %u.", N, (uint32_t)SND_MAX_HW_STREAM_VOICES);
        N = SND_MAX_HW_STREAM_VOICES;
    }
    _tdstSampleVoice* Array = SndNewArray<_tdstSampleVoice>(N);
    void** Rings = SndNewArray<void*>(N, nullptr);
    uint8_t* Staging = SndNewArray<uint8_t>(HW_RING_BYTES + 0x20);
    // All or nothing: the globals are set only once the three allocations have succeeded.
    if (!Array || !Rings || !Staging)
    {
        SndFreeArray(Array);
        SndFreeArray(Rings);
        SndFreeArray(Staging);
        return;
    }
    g_stHWToolVoicesArray = Array;
    gs_ppvHWRingAram = Rings;
    gs_pvHWStaging = Staging;
    gs_ulHWToolVoices = N;
    for (uint32_t I = 0; I < N; ++I)
    {
        Rings[I] = SND_fn_pvAramAlloc(HW_RING_BYTES + 0x20);
        if (!Rings[I])
            continue;
        // A ring the DSP cannot address is given back: its record stays
        // without a ring and is never handed out.
        const uint32_t Physical = OSCachedToPhysical(Rings[I]);
        // The ring has to start on a 32-byte boundary: 0x1005 becomes 0x1020. The 0x20 bytes of
        // extra allocation cover the shift.
        const uint32_t Ring = (Physical + 31) & ~31u;
        void* const Host = Physical ? OSPhysicalToCached(Ring) : nullptr;
        if (!Host)
        {
            SND_fn_vAramFree(Rings[I]);
            Rings[I] = nullptr;
            continue;
        }
        Array[I].ulAddressHigh = Ring;
        memset(Host, 0, HW_RING_BYTES);
    }
}

uint32_t SND_fn_ulGetNbHWToolVoices() { return gs_ulHWToolVoices; }

// Claims the first free record, or returns null when all are taken. A DSP voice is acquired on
// first use and kept in the record for later ones. The acquisition may fail, and the record is
// then returned with a null pLeft, which SND_PlayHWToolVoice turns into a failure.
_tdstSampleVoice* SND_GetNextAvailableHWToolVoice()
{
    if (!g_stHWToolVoicesArray)
        return nullptr;
    ProtectVoiceDrop Guard;
    for (uint32_t I = 0; I < gs_ulHWToolVoices; ++I)
    {
        _tdstSampleVoice& V = g_stHWToolVoicesArray[I];
        if (V.bUsed == 1)
            continue;
        if (!V.pLeft)
            V.pLeft = AXAcquireVoice(VOICE_PRIORITY, cbHWToolVoiceDestroyed, 0);
        V.bUsed = 1;
        return &V;
    }
    return nullptr;
}

// Returns 0 and releases the record when its voice was never acquired or has since been dropped,
// so callers must check the result.
int32_t SND_PlayHWToolVoice(_tdstSampleVoice* Record)
{
    ProtectVoiceDrop Guard;
    if (!Record->pLeft)
    {
        Record->bLeftActive = Record->bUsed = 0;
        return 0;
    }
    Record->bUsed = 1;
    Record->bPaused = 0;
    Record->ulStartFrame = g_ulFrameNum;
    Record->lWord10 = -2;
    AXSetVoiceState(Record->pLeft, AX_PB_STATE_RUN);
    return 1;
}

int32_t SND_fn_bSetParamHWToolBuffer(_tdstSampleVoice* Record, _tdstBlockResourceMem* Resource, _SoundParam* Param,
                                     _tdePositionFormat Format, uint32_t Rate)
{
    ProtectVoiceDrop Guard;
    // A lost voice frees the record here as well, and 0 tells the caller that its stream no longer
    // plays.
    if (!Record->bLeftActive || !Record->pLeft)
    {
        Record->bUsed = 0;
        Record->pLeft = nullptr;
        return 0;
    }
    memset(&Record->stOcclusion, 0, sizeof(Record->stOcclusion));
    SND_fn_vApplySoftwareOccObst(&Record->stOcclusion, Param);
    _PrivateSoundParam Private = {};
    SND_fn_vSndParToPrivSndPar(Param, &Private, Format);
    AXPBMIX Mix;
    uint32_t Ratio = 0;
    fn_vAffectVolPanPitchValues(Resource, &Private, &Mix, &Ratio, Rate);
    AXSetVoiceSrcRatio(Record->pLeft, (float)((Ratio >> 16) + (Ratio & 0xFFFF) / 65535.0));
    AXSetVoiceMix(Record->pLeft, &Mix);
    return 1;
}

/*-----------------------------------------------------------------------------
    Remote voices.
-----------------------------------------------------------------------------*/

uint32_t SND_fn_ulPlaySampleOnRemote(const CObjectReference<_tdstBlockResourceMem>& Res, uint32_t Channel)
{
    // Held from the start of the sample until its remote mix is set, so no drop callback can take
    // the voice half-way.
    ProtectVoiceDrop Guard;
    _SoundParam Param = {};
    Param.rPitch = 0x10000;
    // As 16.16 this is -96.0, which keeps the sample all but silent in the main mix; the remote's
    // level is set separately below.
    Param.rVolume = (SndReal)0xFFA00000;
    Param.ucPan = 64;
    Param.ulFlags = 1;
    const int32_t Index = SND_fn_lPlaySample(Res, &Param, SND_POSITION_PAN, 0);
    if (Index < 0)
        return 0xFFFFFFFF;
    _tdstSampleVoice& V = g_stVoicesArray[Index];
    V.bRemote = 1;
    // 0xFFFFFFFF is the failure value, so the counter steps over it to 0 and no voice ever gets it
    // as a handle.
    if (g_NextRemoteSoundHandle == 0xFFFFFFFF)
        ++g_NextRemoteSoundHandle;
    V.lRemoteHandle = (int32_t)g_NextRemoteSoundHandle++;
    AXSetVoiceRmtOn(V.pLeft, 1);
    AXPBRMTMIX Mix = {};
    // A channel of 4 or more leaves every remote level at zero, yet the voice plays and returns a
    // handle.
    if (Channel < REMOTE_CHANNELS)
    {
        const uint16_t Level = (uint16_t)SND_fn_lConvertDb2LinearVolume(Res->rVolume, 16);
        Mix.level[Channel * 2] = Level;         // main, then aux, per channel
        Mix.level[Channel * 2 + 1] = Level;
    }
    AXSetVoiceRmtMix(V.pLeft, &Mix);
    return (uint32_t)V.lRemoteHandle;
}

void SND_fn_vStopSampleOnRemote(uint32_t Handle)
{
    // Handles are compared only on voices in use and marked remote, since a stopped record may
    // still hold an old one. A handle that matches nothing does nothing.
    for (int32_t I = 0; I < SND_SAMPLE_VOICES; ++I)
        if (g_stVoicesArray[I].bUsed && g_stVoicesArray[I].bRemote && (uint32_t)g_stVoicesArray[I].lRemoteHandle == Handle)
            SND_fn_vStopSample(I);
}
