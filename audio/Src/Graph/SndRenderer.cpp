/*=============================================================================
    SndRenderer.cpp: the console renderer's software mix block and its
    answers about the audio mode.
=============================================================================*/
#include "AudioPrivate.h"

#include "SndHwStream.h"
#include "SndList.h"
#include "SndSample.h"
#include "SndVoice.h"

#include "ax/ax.h"

// Feeds the console's audio output from one software mix, and stands between the voice manager and
// the DSP layer. GetDataGCR drives the periodic work under the tool critical section: it pulls a
// block through the renderer's child, then services the hardware stream tools. The rest turns bank
// records into sample records, answers questions about them, and forwards voice calls. This
// pointer marks the one renderer in service; SetOutputFormat refuses once it is set, so
// Create_RGCN sets the format first.
RGCN* g_pGCNRenderer = nullptr;

// Four bytes per frame: two channels of 16 bits.
static const uint32_t MIX_BYTES = RGCN::MIX_FRAMES * 4;
enum { SOUND_MODE_MONO = 0, SOUND_MODE_STEREO = 1 };
enum { AX_MODE_STEREO = 0, AX_MODE_SURROUND = 2 };

// A failed allocation is not reported here; GetData checks the buffer and plays silence without
// it.
RGCN::RGCN()
{
    m_psMix = (int16_t*)SND_fn_pvMallocSnd(MIX_BYTES);
    m_ulAudioMode = OSGetSoundMode() == SOUND_MODE_STEREO ? SND_AUDIO_STEREO : SND_AUDIO_MONO;
}

// The live hardware stream tools, in the order they were connected.
static sndCList<CHWStreamToolGC*> gs_HWStreamToolList;

// The list owns its stream tools, so any still connected are deleted here. Clear then drops the
// nodes, whose values are no longer valid by that point.
RGCN::~RGCN()
{
    if (m_psMix)
        SND_fn_vFreeSnd(m_psMix);
    for (auto* Node = gs_HWStreamToolList.Head(); Node; Node = Node->pNext)
        delete Node->Value;
    gs_HWStreamToolList.Clear();
}

// Takes one child at most, which always has id 0. The renderer does not own it, and neither
// RemoveChild nor the destructor deletes it.
int32_t RGCN::AddChild(CTool* Child)
{
    if (m_pChild || !Child || !IsInputFormatValid(Child->GetOutputFormat()))
        return -1;
    m_pChild = Child;
    m_ulNbChild = 1;
    return 0;
}

bool RGCN::RemoveChild(int32_t Id)
{
    if (!m_pChild || Id != 0)
        return false;
    m_pChild = nullptr;
    m_ulNbChild = 0;
    return true;
}

bool RGCN::SetOutputFormat(const _SND_tdstToolFormat& Format)
{
    if (g_pGCNRenderer)
        return false;                           // fixed once the renderer is in service
    if (!CAudioRenderer::SetOutputFormat(Format) || Format.ulKind != TOOL_FORMAT_PCM)
        return false;
    m_ulBytesPerFrame = Format.ulBits / 8 * Format.ulChannels;
    return true;
}

// The child writes interleaved frames, while Out gets two separate halves: Frames samples of the
// first channel, then Frames of the second. With Frames = 4, input frame 1 goes to Out[1] and
// Out[5].
void RGCN::GetData(int16_t* Out, uint32_t Frames)
{
    if (Frames > MIX_FRAMES)
        Frames = MIX_FRAMES;                    // the mix buffer holds one block
    if (!m_pChild || !m_psMix)
    {
        memset(Out, 0, sizeof(int16_t) * 2 * Frames);
        return;
    }
    _SND_tdstToolBufferSample Request = { Frames, m_psMix };
    uint32_t Delivered = 0;
    const int32_t Answer = m_pChild->GetDataSample(&Request, &Delivered, this);
    uint32_t Copy;
    switch (Answer)
    {
    case C_OK:
    case C_IMMINENT_END_OF_STREAM:
        // A child that answers with success is taken to have filled the whole block; Delivered
        // counts only for the two answers below.
        Copy = Frames;
        break;
    case C_END_OF_STREAM:
    case C_PARTIAL_DATA:
        Copy = Delivered < Frames ? Delivered : Frames;
        break;
    default:
        // A failing child (or a silent one) gives silence: replaying the last
        // block would repeat 16 ms of sound.
        Copy = 0;
        break;
    }
    for (uint32_t I = 0; I < Copy; I++)
    {
        Out[I] = m_psMix[2 * I];
        Out[Frames + I] = m_psMix[2 * I + 1];
    }
    // Each half has its own tail to clear, so a short block ends in silence on both channels.
    memset(Out + Copy, 0, sizeof(int16_t) * (Frames - Copy));
    memset(Out + Frames + Copy, 0, sizeof(int16_t) * (Frames - Copy));
}

// The console's own setting decides. Surround counts as a stereo mode, and a console set to mono
// supports only mono.
bool RGCN::IsAudioModeHWSupported(_SND_tdeAudioMode Mode) const
{
    const uint32_t Console = OSGetSoundMode();
    if (Mode == SND_AUDIO_MONO)
        return Console == SOUND_MODE_MONO;
    if (Mode == SND_AUDIO_STEREO || Mode == SND_AUDIO_SURROUND)
        return Console == SOUND_MODE_STEREO;
    return false;
}

bool RGCN::SetAudioModeHW(_SND_tdeAudioMode Mode)
{
    const uint32_t Console = OSGetSoundMode();
    switch (Mode)
    {
    case SND_AUDIO_MONO:
        // Nothing needs switching: on a console set to mono the constructor has already chosen
        // mono, and on any other the request is refused.
        return Console == SOUND_MODE_MONO;
    case SND_AUDIO_STEREO:
    case SND_AUDIO_SURROUND:
        if (Console != SOUND_MODE_STEREO)
            return false;
        m_ulAudioMode = Mode;
        AXSetMode(Mode == SND_AUDIO_SURROUND ? AX_MODE_SURROUND : AX_MODE_STEREO);
        return true;
    default:
        return false;
    }
}

int32_t RGCN::GetSpeakerBusAngle(int32_t Speaker) const
{
    switch (Speaker)
    {
    case 1: case 2: return 2;
    case 3: case 4: return 5;
    default: return 0;
    }
}

/*-----------------------------------------------------------------------------
    Sample resources.
-----------------------------------------------------------------------------*/

static_assert(sizeof(_tdstTypeSampleMem) <= sizeof(((_tdstBlockResourceMem*)nullptr)->aData), "a sample fits its record");

// Rate against which a sample's playback ratio is stored, in 16.16: a 48000 Hz sample gets 98304,
// which is 1.5.
static const uint32_t DSP_RATE = 32000;

// Fills the memory record from the bank record and then locates the sound data. On failure the
// fields are already written but pData stays null from the memset, so the return value must be
// checked before the record is used.
bool SND_fn_vConvertResDiskToMemSample(const _tdstBlockResourceDisk* D, _tdstBlockResourceMem* Mem, const FSndResourceBytes& Bytes)
{
    _tdstTypeSampleMem* S = SND_fn_pstSampleOf(Mem);
    memset(S, 0, sizeof(*S));
    Mem->ulEditorId = D->Word(0);
    Mem->eType = D->Word(4);
    Mem->rVolume = (SndReal)D->Word(20);
    S->ulWord24 = D->Word(24);
    S->ulWord32 = D->Word(32);
    S->bStreamTool = D->Word(36);
    S->bLooping = D->Word(48);
    S->bPlayedByTools = D->Word(44);
    S->ulWord52 = D->Word(52);
    S->ulWord56 = D->Word(56);
    S->ulFrequency = D->Word(80);
    S->ulBits = D->Word(84);
    S->ulChannels = D->Word(88);
    S->bStreamed = D->Word(40);
    S->ulWord76 = D->Word(76);
    S->eDecoder = S->bPlayedByTools ? (int32_t)D->Word(92) : 0;
    // For 16-bit data the shift turns bytes into frames: 1 for mono, 2 for stereo, so 4000 bytes
    // of stereo are 1000 frames. Higher channel counts are treated as stereo.
    const uint32_t Shift = S->ulBits == 16 ? (S->ulChannels > 2 ? 2 : S->ulChannels) : 0;
    S->ulLoopStartBytes = D->Word(64);
    // Bytes map to frames by a shift only for PCM. For other decoders the frame counts come from
    // the record itself.
    S->ulLoopStartFrames = S->eDecoder == SND_ZIP_PCM ? D->Word(64) >> Shift : D->Word(60);
    // A looping sample ends after its loop part, so the two lengths are added. The sum is kept in
    // 64 bits so that large values cannot wrap past the bounds check further down.
    const uint64_t EndBytes = S->bLooping ? (uint64_t)D->Word(64) + D->Word(72) : D->Word(64);
    S->ulEndBytes = (uint32_t)EndBytes;
    if (S->eDecoder == SND_ZIP_PCM)
        S->ulEndFrames = S->ulEndBytes >> Shift;
    else
        S->ulEndFrames = S->bLooping ? D->Word(60) + D->Word(68) : D->Word(60);
    S->rFrequencyRatio = SND_fn_rFloatToReal(65536.0 * S->ulFrequency / DSP_RATE);
    if (S->bStreamed)
    {
        // The stream file name lies in the bank's extra data, terminated inside it.
        const uint32_t At = D->Word(96);
        // The offset must lie inside the extra data and a terminating zero must follow before its
        // end, so the name can be read as a C string.
        if (!Bytes.pExtra || At >= Bytes.ulExtraSize || !memchr((const char*)Bytes.pExtra + At, 0, Bytes.ulExtraSize - At))
            return false;
        S->pData = (const char*)Bytes.pExtra + At;
        // The same word that places a resident sample inside the waveform gives a streamed one its
        // offset in the stream.
        S->ulStreamOffset = D->Word(16);
        return true;
    }
    // A tool plays the sample's whole announced length from its offset: all of it lies in the waveform.
    const uint32_t At = D->Word(16);
    if (!Bytes.pData || (uint64_t)At + EndBytes > Bytes.ulDataSize)
        return false;
    S->pData = SND_fn_pGetBinSndData(D->Word(28), (uint8_t*)Bytes.pData + At);
    return true;
}

// Only the conversion decides the result.
bool RGCN::LoadResBinary(const _tdstBlockResourceDisk* Disk, _tdstBlockResourceMem* Mem, const FSndResourceBytes& Bytes)
{
    // Samples the DSP plays itself also need their channel headers found;
    // one whose headers do not fit its data stays loaded but never plays
    // on the DSP.
    if (!SND_fn_vConvertResDiskToMemSample(Disk, Mem, Bytes))
        return false;
    const _tdstTypeSampleMem* S = SND_fn_pstSampleOf(Mem);
    if (Mem->eType == 1 && !S->bPlayedByTools && !S->bStreamed)
        SND_fn_bLoadResBinarySample(Disk, Mem, Bytes);
    return true;
}

// Length in seconds as 16.16: 48000 frames at 32000 Hz give 98304. A looping sample counts its
// start and its loop once, and a frequency of 0 gives 0 instead of a division by zero.
SndReal SND_fn_rGetResLengthGCR(const _tdstBlockResourceMem* Sample)
{
    const _tdstTypeSampleMem* S = SND_fn_pstSampleOf(Sample);
    if (!S->ulFrequency)
        return 0;
    return SND_fn_rFloatToReal((double)(65536.0f * ((float)S->ulEndFrames / (float)S->ulFrequency)));
}

/*-----------------------------------------------------------------------------
    The voice manager's questions.
-----------------------------------------------------------------------------*/

static _tdstHwModuleInfo gs_stHWModuleInfo[2];
static const uint32_t gs_ulNumberOfHwModuleInfo = 2;
// The next number to hand out; nothing is looked up by it here.
static int32_t gs_ASyncLoadResBinaryHandle = 0;


int32_t RGCN::GetMaxAudibleVoices() const { return SND_fn_lGetNbVoiceWishedSample(); }

// Entry 0 describes the DSP sample voices and entry 1 the hardware streams, the same numbering
// that GetHwModuleId returns. The caller gets a pointer to the shared table, whose capacities are
// refreshed at each call.
void RGCN::GetHwModuleInfo(_tdstHwModuleInfo** Info, uint32_t* Count) const
{
    gs_stHWModuleInfo[0].ulCapacity = (uint32_t)GetMaxAudibleVoices();
    gs_stHWModuleInfo[1].ulCapacity = SND_fn_ulGetMaxNbHWStreams();
    if (Info)
        *Info = gs_stHWModuleInfo;
    if (Count)
        *Count = gs_ulNumberOfHwModuleInfo;
}

int32_t RGCN::GetHwModuleId(const _tdstBlockResourceMem* Resource)
{
    return Resource && SND_fn_pstSampleOf(Resource)->bStreamed ? 1 : 0;
}

// Only mono samples that the bank marks for it can go through a hardware stream tool.
bool RGCN::IsResHWStreamToolCompatible(const _tdstBlockResourceMem* Sample)
{
    return Sample && SND_fn_pstSampleOf(Sample)->ulChannels == 1 && SND_fn_pstSampleOf(Sample)->bStreamTool;
}

// A null pointer clears the parameters. Otherwise the caller must supply as many floats as
// m_afMicroParam holds.
void RGCN::SetMicroParam(const float* Params)
{
    if (Params)
        memcpy(m_afMicroParam, Params, sizeof(m_afMicroParam));
    else
        memset(m_afMicroParam, 0, sizeof(m_afMicroParam));
}

// Despite the handle, the load has finished by the time this returns; -1 means that it failed.
int32_t RGCN::ASyncLoadResBinary(const _tdstBlockResourceDisk* Disk, _tdstBlockResourceMem* Mem, const FSndResourceBytes& Bytes)
{
    if (!RGCN::LoadResBinary(Disk, Mem, Bytes))
        return -1;
    return gs_ASyncLoadResBinaryHandle++;
}

SndReal RGCN::GetResLength(const _tdstBlockResourceMem* Sample) { return SND_fn_rGetResLengthGCR(Sample); }

void RGCN::GetResOutputFormat(const _tdstBlockResourceMem* Sample, uint32_t* Bits, uint32_t* Channels, uint32_t* Frequency)
{
    const _tdstTypeSampleMem* S = SND_fn_pstSampleOf(Sample);
    *Bits = S->ulBits;
    *Channels = S->ulChannels;
    *Frequency = S->ulFrequency;
}

uint32_t RGCN::GetResNbChannels(const _tdstBlockResourceMem* Sample) { return SND_fn_pstSampleOf(Sample)->ulChannels; }
bool RGCN::IsResStreamed(const _tdstBlockResourceMem* Sample) { return SND_fn_pstSampleOf(Sample)->bStreamed != 0; }
bool RGCN::IsResLooping(const _tdstBlockResourceMem* Sample) { return SND_fn_pstSampleOf(Sample)->bLooping != 0; }
bool RGCN::IsResPlayedByTools(const _tdstBlockResourceMem* Sample) { return SND_fn_pstSampleOf(Sample)->bPlayedByTools != 0; }

/*-----------------------------------------------------------------------------
    Hardware voices, forwarded to the DSP layer.
-----------------------------------------------------------------------------*/

int32_t RGCN::Play(const CObjectReference<_tdstBlockResourceMem>& Res, _SoundParam* Param, int32_t, int32_t)
{
    // Position data must be in the format the renderer reports, here as well as in SetParam and
    // SetParamHWStreamTool.
    return SND_fn_lPlaySample(Res, Param, (_tdePositionFormat)GetPositionFormatForRenderer(), 0);
}

// Guards the calls below, so a number outside the DSP's voice range is ignored or answered with
// false or -1.0 and does not reach the DSP layer.
static bool IsDspVoice(intptr_t Voice) { return Voice >= 0 && Voice < SND_SAMPLE_VOICES; }

bool RGCN::SetParam(intptr_t Voice, _SoundParam* Param)
{
    return IsDspVoice(Voice) && SND_fn_bSetParamSample((int32_t)Voice, Param, (_tdePositionFormat)GetPositionFormatForRenderer()) != 0;
}

bool  RGCN::TestIsPlaying(intptr_t Voice) { return IsDspVoice(Voice) && SND_fn_bTestIsPlayingSample((int32_t)Voice); }
float RGCN::GetPos(intptr_t Voice) { return IsDspVoice(Voice) ? SND_fn_fGetPosSample((int32_t)Voice) : -1.0f; }
void  RGCN::Stop(intptr_t Voice) { if (IsDspVoice(Voice)) SND_fn_vStopSample((int32_t)Voice); }
void  RGCN::Pause(intptr_t Voice) { if (IsDspVoice(Voice)) SND_fn_vPauseSample((int32_t)Voice); }
void  RGCN::Resume(intptr_t Voice) { if (IsDspVoice(Voice)) SND_fn_vResumeSample((int32_t)Voice); }
void  RGCN::Synchro() { SND_fn_vSynchroSample(); }
void  RGCN::SetEffect(int32_t reverbId) { SND_fn_vSetEffectSample(reverbId); }

// Samples played by tools were never prepared for the DSP by LoadResBinary, so there is nothing to
// undo for them.
void RGCN::UnLoadRes(_tdstBlockResourceMem* Mem, int32_t)
{
    if (Mem && !IsResPlayedByTools(Mem))
        SND_fn_vUnLoadResSample(Mem);
}

// On success the list owns the new stream tool, and the handle is what the other stream calls take
// to find it again. -1 stands for every failure.
intptr_t RGCN::GetNewHWStreamTool(CTool* Tool, _tdstBlockResourceMem* Resource, int32_t Value, uint32_t Output)
{
    if (!Tool || !Resource)
    {
        SND_fn_vDisplayError(8, "Invalid Pointer");
        return -1;
    }
    CHWStreamToolGC* Stream = new CHWStreamToolGC();
    if (!Stream)
    {
        SND_fn_vDisplayError(8, "Could not allocate memory");
        return -1;
    }
    Stream->SetResource(Resource);
    const intptr_t Handle = Stream->ConnectToolPath(Tool, Resource, Value, Output);
    if (Handle == -1 || !gs_HWStreamToolList.PushBack(Stream))
    {
        // The path was connected but the list could not take the tool, so its voice has to be
        // stopped before the tool is deleted.
        if (Handle != -1)
            Stream->StopVoice();
        delete Stream;
        return -1;
    }
    return Handle;
}

// Handles are the tools' addresses. They are only compared, not followed, so one whose tool has
// already left the list simply finds nothing.
static CHWStreamToolGC* FindHWStreamTool(intptr_t Handle)
{
    for (auto* Node = gs_HWStreamToolList.Head(); Node; Node = Node->pNext)
        if ((intptr_t)Node->Value == Handle)
            return Node->Value;
    return nullptr;
}

// The tool stops at once; it leaves the list at the next pass.
bool RGCN::RemoveHWStreamTool(intptr_t Handle)
{
    CHWStreamToolGC* Stream = FindHWStreamTool(Handle);
    if (!Stream)
        return false;
    Stream->StopVoice();
    return true;
}

bool RGCN::SetParamHWStreamTool(intptr_t Handle, _SoundParam* Param)
{
    CHWStreamToolGC* Stream = FindHWStreamTool(Handle);
    return Stream && Stream->SetParam(Param, (_tdePositionFormat)GetPositionFormatForRenderer());
}

// Runs after each mixed block, from GetDataGCR. It is the place where stopped tools are deleted,
// which lets RemoveHWStreamTool leave the list alone.
bool RGCN::ProcessHWStreamTool()
{
    for (auto* Node = gs_HWStreamToolList.Head(); Node;)
    {
        CHWStreamToolGC* Stream = Node->Value;
        if (Stream->GetState() == HWSTREAM_STOPPED)
        {
            // Remove gives the node to go on with, so the loop must not step again. Stream was
            // read beforehand because the node is gone after this.
            Node = gs_HWStreamToolList.Remove(Node);
            delete Stream;
            continue;
        }
        Stream->Process();
        Node = Node->pNext;
    }
    return true;
}

uint32_t RGCN::GetNbHWStreamTools() const { return gs_HWStreamToolList.Count(); }

/*-----------------------------------------------------------------------------
    The renderer in service.
-----------------------------------------------------------------------------*/

int32_t Create_RGCN(CAudioRenderer** Out, const _SND_tdstToolFormat& Format, _SND_tdstInitStruct*)
{
    // There can be one renderer at a time, and only for 16-bit stereo PCM at 32000 Hz, the layout
    // the mix buffer and GetData are built for.
    if (g_pGCNRenderer || Format.ulKind != TOOL_FORMAT_PCM || Format.ulBits != 16 || Format.ulChannels != 2 ||
        Format.ulFrequency != 32000)
        return -1;
    RGCN* Renderer = new RGCN();
    if (!Renderer)
        return -1;
    if (!Renderer->SetOutputFormat(Format))
    {
        delete Renderer;
        return -1;
    }
    // In service before the sample layer starts. If that start fails, the layer is shut down again
    // and the pointer cleared, so a later attempt is possible.
    g_pGCNRenderer = Renderer;
    if (SND_fn_eInitSample() != 1)
    {
        SND_fn_vDesInitSample();
        delete Renderer;
        g_pGCNRenderer = nullptr;
        return -1;
    }
    *Out = Renderer;
    return 0;
}

void Destroy_RGCN(CAudioRenderer** Out)
{
    if (Out && *Out)
    {
        // The sample layer is shut down while the renderer still exists.
        SND_fn_vDesInitSample();
        delete *Out;
        *Out = nullptr;
    }
    // Runs even when there is no renderer to delete.
    SND_fn_vDesInitAramPriv();
    g_pGCNRenderer = nullptr;
}

// The critical section covers the mix, the stream tools and the callback, so a callback runs with
// it held. Without a renderer, both channels of the block are zeroed, four bytes per frame, and
// the callback is still sent.
void GetDataGCR(int16_t* Out, uint32_t Frames)
{
    EnterCriticalSectionTool_();
    if (g_pGCNRenderer)
    {
        g_pGCNRenderer->GetData(Out, Frames);
        g_pGCNRenderer->ProcessHWStreamTool();
    }
    else
        memset(Out, 0, (size_t)Frames * 4);
    SndManager::SendCallback();
    QuitCriticalSectionTool();
}
