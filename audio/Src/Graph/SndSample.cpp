/*=============================================================================
    SndSample.cpp: sample voices on the DSP, the software-mix ring and its
    thread, the audio-frame callback, hardware stream voices and reverb.
=============================================================================*/
#include "AudioPrivate.h"
#include "SndSample.h"
#include "SndRenderer.h"
#include "SndResourceLoad.h"

#include "ax/ax.h"
#include "ax/axfx.h"


// Plays ADPCM samples on DSP voices, tracking each playing sample in a slot of g_stVoicesArray
// whose index is the caller's handle. Loading checks a sample's channel headers and works out its
// nibble addresses; starting it claims a slot, acquires one or two AX voices and programs them
// from those headers. Later calls steer, pause, stop or query the slot. A slot can also end
// because its voice stops or the DSP layer takes it away, so the callbacks and the polling calls
// share the same flags and reconcile them under a guard.
_tdstSampleVoice  g_stVoicesArray[SND_SAMPLE_VOICES];
_tdstSampleVoice* g_stHWToolVoicesArray = nullptr;
uint32_t g_ulFrameNum = 0;
int32_t  g_bStereo = 1;
AXVPB* g_streamL = nullptr;
AXVPB* g_streamR = nullptr;

static const uint32_t VOICE_PRIORITY = 31;
// Byte address of the silence buffer; ProgramChannel doubles it to get a nibble address.
static uint32_t gs_ulSilencePhys = 0;

void SND_fn_vSetSilencePhys(uint32_t Address) { gs_ulSilencePhys = Address; }

// No voice is dropped by the DSP while a guard lives.
struct ProtectVoiceDrop
{
    // The interrupt state found on entry. Guards nest, as when SND_fn_bSetParamSample calls
    // fn_bTestStateAndModifyVoice, and restoring the saved state keeps interrupts off until the
    // outermost guard ends.
    int32_t Level;
    ProtectVoiceDrop() { Level = OSDisableInterrupts(); OSDisableScheduler(); }
    ~ProtectVoiceDrop() { OSRestoreInterrupts(Level); OSEnableScheduler(); }
    ProtectVoiceDrop(const ProtectVoiceDrop&) = delete;
    ProtectVoiceDrop& operator=(const ProtectVoiceDrop&) = delete;
};

static uint32_t BE32(const uint8_t* P) { return (uint32_t)P[0] << 24 | (uint32_t)P[1] << 16 | (uint32_t)P[2] << 8 | P[3]; }
static uint16_t BE16(const uint8_t* P) { return (uint16_t)(P[0] << 8 | P[1]); }

static const _tdstTypeSampleMem* SampleOf(const _tdstBlockResourceMem* R) { return SND_fn_pstSampleOf(R); }

/*-----------------------------------------------------------------------------
    Resources.
-----------------------------------------------------------------------------*/

bool SND_fn_bLoadResScriptSample(const _tdstBlockResourceDisk*, _tdstBlockResourceMem*) { return true; }

// Channel ends and loop starts must lie inside the channel's own data.
static bool ChannelFits(const uint8_t* Header, uint32_t StartByte, uint32_t DataEnd)
{
    // Loop and end are nibble offsets from the channel's start, two to a byte: an end of 2047
    // needs 2047 / 2 + 1 = 1024 bytes. StartByte is compared with DataEnd first so that the
    // subtraction cannot wrap.
    const uint32_t Loop = BE32(Header + 4);
    const uint32_t End = BE32(Header + 8);
    return Loop <= End && StartByte <= DataEnd && End / 2 + 1 <= DataEnd - StartByte;
}

bool SND_fn_bLoadResBinarySample(const _tdstBlockResourceDisk* Disk, _tdstBlockResourceMem* Mem, const FSndResourceBytes& Bytes)
{
    _tdstTypeSampleMem* S = SND_fn_pstSampleOf(Mem);
    // Cleared before any check, so a failed load leaves a sample that SND_fn_lPlaySample refuses.
    S->pLeftHeader = S->pRightHeader = nullptr;
    const uint32_t Channels = Disk->Word(88);
    const uint32_t HeaderAt = Disk->Word(12);
    // Only a two-channel sample that is not streamed has a second 64-byte header, right behind the
    // first.
    const uint32_t HeaderBytes = Channels == 2 && !Disk->Word(40) ? 128 : 64;
    const uint32_t DataAt = Disk->Word(16);
    const uint32_t DataSize = Disk->Word(8);
    // Each offset is compared with the size before being subtracted from it, so huge values from
    // disk cannot wrap round and pass.
    if (!Bytes.pData || HeaderAt > Bytes.ulDataSize || HeaderBytes > Bytes.ulDataSize - HeaderAt ||
        DataAt > Bytes.ulDataSize || DataSize > Bytes.ulDataSize - DataAt)
        return false;
    const uint8_t* Base = (const uint8_t*)Bytes.pData;
    const uint32_t Start = OSCachedToPhysical(Base + DataAt);
    if (!Start)
        return false;                               // not addressable by the DSP
    // The right channel starts at half the data, rounded up to a 16-nibble ADPCM frame. With Start
    // 0x1000 and DataSize 70, (0x1000 + 35) * 2 = 0x2046 becomes 0x2050, which makes RightByte 40.
    uint32_t RightStart = (Start + DataSize / 2) * 2;
    if (RightStart & 0xE)
        RightStart = (RightStart + 15) & ~15u;
    const uint32_t RightByte = RightStart / 2 - Start;
    // The left channel of a pair must end before the right one begins; a single channel may use
    // all the data.
    if (!ChannelFits(Base + HeaderAt, 0, Channels == 2 ? RightByte : DataSize))
        return false;
    if (HeaderBytes == 128 && !ChannelFits(Base + HeaderAt + 64, RightByte, DataSize))
        return false;
    S->pLeftHeader = Base + HeaderAt;
    if (HeaderBytes == 128)
        S->pRightHeader = S->pLeftHeader + 64;
    S->ulWord60Plus68 = Disk->Word(60) + Disk->Word(68);
    S->ulLeftStart = Start * 2;
    S->ulRightStart = Channels == 2 ? RightStart : 0;
    return true;
}

// Clearing the left header is enough to make the sample unplayable; voices already started are not
// touched.
void SND_fn_vUnLoadResSample(_tdstBlockResourceMem* Mem) { SND_fn_pstSampleOf(Mem)->pLeftHeader = nullptr; }

/*-----------------------------------------------------------------------------
    Levels and rate.
-----------------------------------------------------------------------------*/

void fn_vAffectVolPanPitchValues(const _tdstBlockResourceMem* Resource, _PrivateSoundParam* Private, AXPBMIX* Mix,
                                 uint32_t* Ratio, uint32_t Rate)
{
    memset(Mix, 0, sizeof(*Mix));
    // This writes to the caller's Private, so the centred pan remains there after the call.
    if (Resource->eType == 1 && SampleOf(Resource)->ulChannels >= 2 && SampleOf(Resource)->ulWord32 == 0)
        Private->ucPan = 64;
    // Placed formats other than pan are mixed as a centred pan.
    const uint8_t Pan = Private->eFormat <= SND_POSITION_PAN_SURROUND ? Private->ucPan : 64;
    SndReal LeftDb = 0, RightDb = 0;
    SND_fn_vVolPanToVolLR(Private->rVolume, Pan, &LeftDb, &RightDb);
    int32_t Left = (uint16_t)SND_fn_lConvertDb2LinearVolume(LeftDb, 16);
    int32_t Right = (uint16_t)SND_fn_lConvertDb2LinearVolume(RightDb, 16);
    // Mono output puts the average of both levels on each side, so a panned sound is equally loud
    // left and right.
    if (!g_bStereo)
        Left = Right = (Left + Right) / 2;
    if (Private->eFormat == SND_POSITION_PAN_SURROUND)
    {
        // Surround moves K/128 of each level to aux B and leaves the rest in front. A level of
        // 16384 with K = 32 sends 4096 and keeps 12288. The sends are computed first because the
        // next two lines overwrite the levels.
        const int32_t K = Private->ucSurround;
        Mix->vAuxBR = (uint16_t)(Right * K >> 7);
        Mix->vAuxBL = (uint16_t)(Left * K >> 7);
        Right = Right * (128 - K) >> 7;
        Left = Left * (128 - K) >> 7;
    }
    Mix->vL = (uint16_t)Left;
    Mix->vR = (uint16_t)Right;
    if (Resource->eType == 1 && SampleOf(Resource)->bStreamTool)
    {
        Mix->vAuxAL = Mix->vL;
        Mix->vAuxAR = Mix->vR;
        Mix->vAuxAS = Mix->vAuxBL;
        Mix->vAuxBS = Mix->vAuxBR;
    }
    // The ratio is 16.16 source samples per 32000 Hz output sample: 16000 Hz at normal pitch gives
    // 0x8000. Type 1 uses the ratio stored with the sample, type 6 derives it from Rate in Hz, and
    // other types pass Rate through as a finished ratio. The result is held between 1/512 and 4.0.
    int64_t R;
    if (Resource->eType == 1)
        R = (uint32_t)SND_fn_rMulRealRealSnd(Private->rPitch, SampleOf(Resource)->rFrequencyRatio);
    else if (Resource->eType == 6)
        R = (int64_t)(uint32_t)(Private->rPitch * (double)Rate / 32000.0);
    else
        R = Rate;
    *Ratio = (uint32_t)(R < 128 ? 128 : R > 0x40000 ? 0x40000 : R);
}

/*-----------------------------------------------------------------------------
    Voice records.
-----------------------------------------------------------------------------*/

static void FreeAx(AXVPB*& Voice)
{
    if (Voice)
        AXFreeVoice(Voice);
    Voice = nullptr;
}

static bool TwoChannels(const _tdstSampleVoice& V)
{
    return V.pResource && V.pResource->eType == 1 && SampleOf(V.pResource)->ulChannels == 2;
}

// Brings a record into line with its AX voices and returns whether it is still in use. A pause
// also puts the voice in the stop state, so a paused record tested here would be ended.
static int32_t fn_bTestStateAndModifyVoice(_tdstSampleVoice& V)
{
    ProtectVoiceDrop Guard;
    // One half of a stereo pair has been taken away; the surviving half is freed too, so that a
    // sample never goes on with one channel.
    if (TwoChannels(V) && V.bLeftActive != V.bRightActive)
    {
        V.bUsed = 0;
        if (V.bRightActive) { FreeAx(V.pRight); V.bRightActive = 0; }
        else { FreeAx(V.pLeft); V.bLeftActive = 0; }
        return 0;
    }
    if (V.pLeft && V.pLeft->state == AX_PB_STATE_STOP)
    {
        V.bUsed = 0;
        FreeAx(V.pLeft);
        V.bLeftActive = 0;
        if (TwoChannels(V)) { FreeAx(V.pRight); V.bRightActive = 0; }
    }
    return (int32_t)V.bUsed;
}

// Called by AX when it takes a voice away. The pointer is dropped without AXFreeVoice, since the
// voice is no longer ours. An ordinary record keeps bUsed until the next polling call sees the
// cleared active flag; a remote one is released here.
static void cbVoiceDestroyed(void* Voice)
{
    for (_tdstSampleVoice& V : g_stVoicesArray)
    {
        if (V.pLeft == Voice) { V.bLeftActive = 0; V.pLeft = nullptr; }
        else if (V.pRight == Voice) { V.bRightActive = 0; V.pRight = nullptr; }
        else continue;
        if (V.bRemote) { V.bRemote = 0; V.bUsed = 0; V.lRemoteHandle = -1; }
        return;
    }
}

void callbackAudioFrame()
{
    ++g_ulFrameNum;
    // The frame count advances every frame because the start-up grace period depends on it; the
    // sweep for finished remote voices runs on every tenth frame only.
    if (g_ulFrameNum % 10 != 0)
        return;
    for (_tdstSampleVoice& V : g_stVoicesArray)
    {
        if (!V.bRemote || V.bUsed != 1 || !V.pLeft || V.pLeft->state != AX_PB_STATE_STOP)
            continue;
        fn_bTestStateAndModifyVoice(V);
        V.bRemote = 0;
        V.lRemoteHandle = -1;
    }
}

/*-----------------------------------------------------------------------------
    Starting and steering sample voices.
-----------------------------------------------------------------------------*/

static void ProgramChannel(AXVPB* Voice, const _tdstSampleVoice& V, const uint8_t* Header, uint32_t Start, uint32_t Ratio)
{
    const _tdstTypeSampleMem* S = SampleOf(V.pResource);
    AXPBADDR Addr = {};
    Addr.loopFlag = S->bLooping ? 1 : 0;
    Addr.format = AX_PB_FORMAT_ADPCM;
    // Addresses are in nibbles. A one-shot sample gets the silence buffer as its loop target; the
    // 2 skips the two header nibbles that open an ADPCM frame, as it does for currentAddress
    // below.
    Addr.loopAddress = S->bLooping ? Start + BE32(Header + 4) : gs_ulSilencePhys * 2 + 2;
    Addr.endAddress = Start + BE32(Header + 8);
    Addr.currentAddress = Start + 2;
    AXSetVoiceAddr(Voice, &Addr);
    AXPBADPCM Adpcm;
    // AXPBADPCM is 20 consecutive 16-bit words: 16 coefficients, gain, predictor/scale and two
    // history samples. They are assembled from big-endian bytes, so the header needs no alignment
    // or particular host byte order.
    uint16_t* Words = (uint16_t*)&Adpcm;
    for (uint32_t I = 0; I < 20; ++I)
        Words[I] = BE16(Header + 0x10 + 2 * I);
    AXSetVoiceAdpcm(Voice, &Adpcm);
    // Decoder state to reload when the voice jumps to its loop start.
    AXPBADPCMLOOP Loop = { BE16(Header + 0x38), BE16(Header + 0x3A), BE16(Header + 0x3C) };
    AXSetVoiceAdpcmLoop(Voice, &Loop);
    AXSetVoiceSrcType(Voice, 1);
    AXPBSRC Src = {};
    Src.ratioHi = (uint16_t)(Ratio >> 16);
    Src.ratioLo = (uint16_t)Ratio;
    AXSetVoiceSrc(Voice, &Src);
    // The envelope stays at full scale with no change per sample; loudness is set by the mix
    // alone.
    AXPBVE Ve = { 0x7FFF, 0 };
    AXSetVoiceVe(Voice, &Ve);
}

// A stereo sample: the left voice carries the left level, the right voice
// the right level; neither carries aux B or surround.
static void SplitMix(const AXPBMIX& Mix, AXPBMIX* Left, AXPBMIX* Right)
{
    *Left = Mix;
    Left->vR = Left->vAuxBL = Left->vAuxBR = Left->vS = Left->vAuxBS = 0;
    *Right = *Left;
    Right->vL = 0;
    Right->vR = Mix.vR;
}

// Finds a slot but does not reserve it: the caller has to set bUsed. Returns -1 when all slots are
// taken.
static int32_t lGetNextAvailableVoice()
{
    for (int32_t I = 0; I < SND_SAMPLE_VOICES; ++I)
        if (g_stVoicesArray[I].bUsed != 1)
            return I;
    return -1;
}

static void PrepareLevels(_tdstSampleVoice& V, _SoundParam* Param, _tdePositionFormat Format, bool ForceFormat0,
                          AXPBMIX* Mix, uint32_t* Ratio)
{
    memset(&V.stOcclusion, 0, sizeof(V.stOcclusion));
    SND_fn_vApplySoftwareOccObst(&V.stOcclusion, Param);
    _PrivateSoundParam Private = {};
    SND_fn_vSndParToPrivSndPar(Param, &Private, Format);
    if (ForceFormat0)
        Private.eFormat = SND_POSITION_PAN;
    // The Rate of 0 is not used, since SND_fn_lPlaySample puts only type 1 resources in these
    // records.
    fn_vAffectVolPanPitchValues(V.pResource, &Private, Mix, Ratio, 0);
}

int32_t SND_fn_lPlaySample(const CObjectReference<_tdstBlockResourceMem>& Res, _SoundParam* Param, _tdePositionFormat Format, int32_t)
{
    _tdstBlockResourceMem* R = Res.Get();
    if (!R || R->eType != 1 || !SampleOf(R)->pLeftHeader || (SampleOf(R)->ulChannels == 2 && !SampleOf(R)->pRightHeader))
        return -1;
    const int32_t Index = lGetNextAvailableVoice();
    if (Index < 0)
        return -1;
    _tdstSampleVoice& V = g_stVoicesArray[Index];
    V.bLeftActive = 1;
    V.bRemote = 0;
    V.lRemoteHandle = -1;
    // Held until return, so no voice can be taken away while the record is half filled.
    ProtectVoiceDrop Guard;
    V.pLeft = AXAcquireVoice(VOICE_PRIORITY, cbVoiceDestroyed, 0);
    if (!V.pLeft)
    {
        V.bLeftActive = V.bUsed = 0;
        return -1;
    }
    // Must be set before PrepareLevels and ProgramChannel, which both read the sample through the
    // record.
    V.pResource = R;
    AXPBMIX Mix, LeftMix, RightMix;
    uint32_t Ratio = 0;
    PrepareLevels(V, Param, Format, false, &Mix, &Ratio);
    const _tdstTypeSampleMem* S = SampleOf(R);
    ProgramChannel(V.pLeft, V, S->pLeftHeader, S->ulLeftStart, Ratio);
    // Remembered so that PauseOrResume can tell when the voice has moved below its starting block.
    V.ulAddressHigh = V.pLeft->addr.currentAddress >> 16;
    const bool Two = S->ulChannels == 2;
    if (Two)
        SplitMix(Mix, &LeftMix, &RightMix);
    AXSetVoiceMix(V.pLeft, Two ? &LeftMix : &Mix);
    AXSetVoiceState(V.pLeft, AX_PB_STATE_RUN);
    V.bUsed = 1;
    V.bPaused = 0;
    V.ulStartFrame = g_ulFrameNum;
    V.lWord10 = -2;
    if (!Two)
        return Index;
    V.bRightActive = 1;
    V.pRight = AXAcquireVoice(VOICE_PRIORITY, cbVoiceDestroyed, 0);
    // Without a right voice the whole start is undone, including the left voice that is already
    // running.
    if (!V.pRight)
    {
        V.bUsed = V.bLeftActive = V.bRightActive = 0;
        FreeAx(V.pLeft);
        return -1;
    }
    ProgramChannel(V.pRight, V, S->pRightHeader, S->ulRightStart, Ratio);
    AXSetVoiceMix(V.pRight, &RightMix);
    AXSetVoiceState(V.pRight, AX_PB_STATE_RUN);
    return Index;
}

static void SendLevels(_tdstSampleVoice& V, const AXPBMIX& Mix, uint32_t Ratio)
{
    // Turns 16.16 into a float: 0x18000 becomes about 1.5. The caller guarantees pLeft; pRight may
    // be gone.
    const float AxRatio = (float)((Ratio >> 16) + (Ratio & 0xFFFF) / 65535.0);
    AXSetVoiceSrcRatio(V.pLeft, AxRatio);
    if (!TwoChannels(V))
    {
        AXSetVoiceMix(V.pLeft, &Mix);
        return;
    }
    AXPBMIX LeftMix, RightMix;
    SplitMix(Mix, &LeftMix, &RightMix);
    AXSetVoiceMix(V.pLeft, &LeftMix);
    if (V.pRight)
    {
        AXSetVoiceSrcRatio(V.pRight, AxRatio);
        AXSetVoiceMix(V.pRight, &RightMix);
    }
}

static bool ValidVoice(int32_t Voice) { return Voice >= 0 && Voice < SND_SAMPLE_VOICES; }

int32_t SND_fn_bSetParamSample(int32_t Voice, _SoundParam* Param, _tdePositionFormat Format)
{
    if (!ValidVoice(Voice))
        return 0;
    ProtectVoiceDrop Guard;
    _tdstSampleVoice& V = g_stVoicesArray[Voice];
    if (!V.bUsed)
        return 0;
    if (!V.bLeftActive && !V.bRightActive)
    {
        V.bUsed = 0;
        return 0;
    }
    if (!V.pLeft)
    {
        fn_bTestStateAndModifyVoice(V);
        return 0;
    }
    int32_t Answer = 1;
    // A voice started at frame 100 is first examined at frame 103. Until then the call answers 1
    // and leaves the levels given at the start unchanged.
    const bool Settled = V.ulStartFrame + 2 < g_ulFrameNum;
    if (!V.bPaused && Settled)
        Answer = fn_bTestStateAndModifyVoice(V);
    if (!Settled || !Answer || !V.pLeft)
        return Answer;
    AXPBMIX Mix;
    uint32_t Ratio = 0;
    // Samples with other than one channel are forced to plain pan, so no level is moved into the
    // surround sends.
    PrepareLevels(V, Param, Format, SampleOf(V.pResource)->ulChannels != 1, &Mix, &Ratio);
    SendLevels(V, Mix, Ratio);
    return Answer;
}

bool SND_fn_bTestIsPlayingSample(int32_t Voice)
{
    if (!ValidVoice(Voice))
        return false;
    _tdstSampleVoice& V = g_stVoicesArray[Voice];
    if (!V.bUsed)
        return false;
    if (!V.bLeftActive && !V.bRightActive)
    {
        V.bUsed = 0;
        return false;
    }
    // Paused and freshly started voices count as playing without a look at the AX state, which for
    // a paused voice would read as stopped.
    if (V.bPaused || V.ulStartFrame + 2 >= g_ulFrameNum)
        return true;
    return fn_bTestStateAndModifyVoice(V) != 0;
}

// Stops and frees whatever AX voices the record still owns, then clears its flags. Harmless on a
// record that is already empty; pResource is left as it was.
static void StopRecord(_tdstSampleVoice& V)
{
    ProtectVoiceDrop Guard;
    if (V.bLeftActive && V.pLeft)
    {
        AXSetVoiceState(V.pLeft, AX_PB_STATE_STOP);
        AXFreeVoice(V.pLeft);
        V.bLeftActive = 0;
    }
    V.pLeft = nullptr;
    if (TwoChannels(V))
    {
        if (V.bRightActive && V.pRight)
        {
            AXSetVoiceState(V.pRight, AX_PB_STATE_STOP);
            AXFreeVoice(V.pRight);
            V.bRightActive = 0;
        }
        V.pRight = nullptr;
    }
    V.bUsed = V.bPaused = V.bRemote = 0;
    V.lRemoteHandle = -1;
}

void SND_fn_vStopSample(int32_t Voice)
{
    if (ValidVoice(Voice))
        StopRecord(g_stVoicesArray[Voice]);
}

// Pausing or resuming a voice that has run into the silence buffer, or
// past its end, stops it instead.
static void PauseOrResume(int32_t Voice, bool Resume)
{
    if (!ValidVoice(Voice))
        return;
    ProtectVoiceDrop Guard;
    _tdstSampleVoice& V = g_stVoicesArray[Voice];
    if (!V.bUsed || !V.pLeft || (Resume && !V.bPaused))
        return;
    const uint32_t H = V.pLeft->addr.currentAddress >> 16;
    // Only the high halves of the addresses are compared, in blocks of 65536 nibbles. Starting in
    // block 0x12 and ending in 0x15, a voice in 0x13 is alive. A one-shot must be in an earlier
    // block than its end; a looping sample only has to be at or above its starting block.
    const bool Alive = H >= V.ulAddressHigh && (H < (V.pLeft->addr.endAddress >> 16) || SampleOf(V.pResource)->bLooping);
    if (!Alive)
    {
        StopRecord(V);
        return;
    }
    const uint16_t State = Resume ? AX_PB_STATE_RUN : AX_PB_STATE_STOP;
    AXSetVoiceState(V.pLeft, State);
    if (TwoChannels(V) && V.pRight)
        AXSetVoiceState(V.pRight, State);
    V.bPaused = Resume ? 0 : 1;
}

void SND_fn_vPauseSample(int32_t Voice) { PauseOrResume(Voice, false); }
void SND_fn_vResumeSample(int32_t Voice) { PauseOrResume(Voice, true); }

float SND_fn_fGetPosSample(int32_t Voice)
{
    if (!ValidVoice(Voice))
        return -1.0f;
    ProtectVoiceDrop Guard;
    const _tdstSampleVoice& V = g_stVoicesArray[Voice];
    if (!V.pLeft || !V.pResource)
        return -1.0f;
    const uint32_t C = V.pLeft->addr.currentAddress;
    const uint32_t S = SampleOf(V.pResource)->ulLeftStart;
    // The voice is outside the sample, below its first nibble; -2 tells this apart from the -1 for
    // no voice.
    if (C < S)
        return -2.0f;
    const uint32_t Rate = SampleOf(V.pResource)->ulFrequency;
    // An ADPCM frame of 16 nibbles holds 14 samples, hence 7/8: 16000 nibbles are 14000 samples,
    // or 0.4375 seconds at 32000 Hz. The 64-bit product keeps the multiplication from overflowing,
    // and a zero rate answers 0.
    return Rate ? (float)((double)((uint64_t)(C - S) * 7 / 8) / Rate) : 0.0f;
}
