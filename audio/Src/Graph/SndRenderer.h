/*=============================================================================
    SndRenderer.h: the root of the voice graph. The renderer asks its one
    child for interleaved stereo blocks and hands the software mix out as a
    left plane followed by a right plane; it answers the voice manager's
    questions about the console's audio mode and resources.
=============================================================================*/
#pragma once

#include <cstdint>

#include "SndParam.h"
#include "SndTool.h"

enum _SND_tdeAudioMode : int32_t
{
    SND_AUDIO_MONO = 0,
    SND_AUDIO_STEREO = 1,
    SND_AUDIO_UNSUPPORTED = 2,
    SND_AUDIO_SURROUND = 3,
};

struct _tdstHwModuleInfo { uint32_t ulCapacity; };
struct FSndResourceBytes;

class CAudioRenderer
{
public:
    static void* operator new(size_t Size) noexcept { return SND_fn_pvMallocSnd((uint32_t)Size); }
    static void  operator delete(void* Block) noexcept { if (Block) SND_fn_vFreeSnd(Block); }

    virtual ~CAudioRenderer() {}
    virtual int32_t AddChild(CTool* Child) = 0;
    virtual bool ChangeChild(CTool* Child, int32_t Id)
    {
        CTool* Old = m_pChild;
        RemoveChild(Id);
        if (AddChild(Child) >= 0)
            return true;
        AddChild(Old);
        return false;
    }
    virtual bool RemoveChild(int32_t Id) = 0;
    virtual bool IsInputFormatValid(const _SND_tdstToolFormat& Format) const = 0;
    virtual bool SetOutputFormat(const _SND_tdstToolFormat& Format)
    {
        if (Format.ulKind == 0 || Format.ulBits != 16 || (Format.ulChannels != 1 && Format.ulChannels != 2))
            return false;
        m_stOutputFormat = Format;
        return true;
    }
    virtual SndReal GetLatency() { return 0; }
    virtual SndReal GetMaxLatency() { return GetLatency(); }
    virtual int32_t GetChildID() { return 0; }

    const _SND_tdstToolFormat& GetOutputFormat() const { return m_stOutputFormat; }

protected:
    CTool*   m_pChild = nullptr;
    uint32_t m_ulAudioMode = SND_AUDIO_STEREO;
    uint32_t m_ulNbChild = 0;
    _SND_tdstToolFormat m_stOutputFormat = {};
};

class RGCN : public CAudioRenderer
{
public:
    enum { MIX_FRAMES = 512 };

    RGCN();
    ~RGCN() override;

    int32_t AddChild(CTool* Child) override;
    bool RemoveChild(int32_t Id) override;
    bool IsInputFormatValid(const _SND_tdstToolFormat& Format) const override { return Format == m_stOutputFormat; }
    bool SetOutputFormat(const _SND_tdstToolFormat& Format) override;
    SndReal GetLatency() override { return 0x4000; }

    // One block of the software mix: Frames left samples, then Frames right samples.
    void GetData(int16_t* Out, uint32_t Frames);

    bool SetAudioModeHW(_SND_tdeAudioMode Mode);
    bool IsAudioModeHWSupported(_SND_tdeAudioMode Mode) const;
    _SND_tdeAudioMode GetAudioModeForTool() const { return m_ulAudioMode == SND_AUDIO_SURROUND ? SND_AUDIO_SURROUND : SND_AUDIO_STEREO; }
    int32_t GetPositionFormatForRenderer() const { return m_ulAudioMode == SND_AUDIO_SURROUND ? 1 : 0; }
    bool IsSpeakerBusSupportedByHW() const { return false; }
    int32_t GetSpeakerBusAngle(int32_t Speaker) const;
    bool HasMixBuffer() const { return m_psMix != nullptr; }

    // What the voice manager asks of the console.
    int32_t GetMaxAudibleVoices() const;
    static int32_t GetNbHWVoice(int32_t Voices) { return Voices; }
    void GetHwModuleInfo(_tdstHwModuleInfo** Info, uint32_t* Count) const;
    static int32_t GetHwModuleId(const _tdstBlockResourceMem* Resource);
    static bool IsHWStreamToolSupported() { return true; }
    static int32_t GetHwModuleIdHWStreamTool() { return 1; }
    static bool IsResHWStreamToolCompatible(const _tdstBlockResourceMem* Sample);
    bool PostInitEngineConf() { return true; }

    // Hardware voices: the DSP voice index as handle, -1 none.
    int32_t Play(const CObjectReference<_tdstBlockResourceMem>& Res, _SoundParam* Param, int32_t Priority, int32_t quietCut);
    bool  SetParam(intptr_t Voice, _SoundParam* Param);
    bool  TestIsPlaying(intptr_t Voice);
    float GetPos(intptr_t Voice);
    void  Stop(intptr_t Voice);
    void  Pause(intptr_t Voice);
    void  Resume(intptr_t Voice);
    void  Synchro();
    void  SetEffect(int32_t reverbId);
    void  UnLoadRes(_tdstBlockResourceMem* Mem, int32_t Flag);
    void  UnloadSndData(void*) {}

    // Hardware stream tools: a handle per connected tool chain, -1 none.
    intptr_t GetNewHWStreamTool(CTool* Tool, _tdstBlockResourceMem* Resource, int32_t Priority, uint32_t Output);
    bool RemoveHWStreamTool(intptr_t Handle);
    bool SetParamHWStreamTool(intptr_t Handle, _SoundParam* Param);
    bool ProcessHWStreamTool();
    uint32_t GetNbHWStreamTools() const;
    void PostDesInitEngineConf() {}
    void SetMicroParam(const float* Params);
    const float* GetMicroParam() const { return m_afMicroParam; }

    // Resource loading and questions.
    bool LoadResScript(const _tdstBlockResourceDisk*, _tdstBlockResourceMem*) { return true; }
    // The loading of a sample resource.
    static bool LoadResBinary(const _tdstBlockResourceDisk* Disk, _tdstBlockResourceMem* Mem, const FSndResourceBytes& Bytes);
    static int32_t ASyncLoadResBinary(const _tdstBlockResourceDisk* Disk, _tdstBlockResourceMem* Mem, const FSndResourceBytes& Bytes);
    static int32_t TestASyncLoadResBinary(int32_t) { return 3; }
    static SndReal GetResLength(const _tdstBlockResourceMem* Sample);
    static void GetResOutputFormat(const _tdstBlockResourceMem* Sample, uint32_t* Bits, uint32_t* Channels, uint32_t* Frequency);
    static uint32_t GetResNbChannels(const _tdstBlockResourceMem* Sample);
    static bool IsResStreamed(const _tdstBlockResourceMem* Sample);
    static bool IsResLooping(const _tdstBlockResourceMem* Sample);
    static bool IsResPlayedByTools(const _tdstBlockResourceMem* Sample);

private:
    uint32_t m_ulBytesPerFrame = 4;
    int16_t* m_psMix = nullptr;
    float    m_afMicroParam[12] = {};
};

// The number of voices the DSP layer wants to keep audible.
int32_t SND_fn_lGetNbVoiceWishedSample();

// The renderer in service, null when none.
extern RGCN* g_pGCNRenderer;

struct _SND_tdstInitStruct;
// Puts the one renderer in service ({PCM, 16 bits, 2 channels, 32000 Hz}
// only) and starts the DSP layer: 0, or -1 with nothing left behind.
int32_t Create_RGCN(CAudioRenderer** Out, const _SND_tdstToolFormat& Format, _SND_tdstInitStruct* Init);
void    Destroy_RGCN(CAudioRenderer** Out);

// The loaded form of a sample resource: the fields after the words every
// kind shares, filled from the disk record (byte offsets in the comments).
struct _tdstTypeSampleMem
{
    uint32_t ulWord24;              // 24
    uint32_t ulWord32;              // 32: 0 centres a multichannel sample
    uint32_t bStreamTool;           // 36
    uint32_t bLooping;              // 48
    uint32_t bPlayedByTools;        // 44
    uint32_t ulWord52;              // 52
    uint32_t ulLoopStartBytes;      // 64
    uint32_t ulLoopStartFrames;
    uint32_t ulWord56;              // 56
    uint32_t ulFrequency;           // 80
    uint32_t ulBits;                // 84
    uint32_t ulChannels;            // 88
    uint32_t bStreamed;             // 40
    const void* pData;              // the stream file name, or the sound data
    uint32_t ulStreamOffset;        // 16, streamed only
    uint32_t ulWord76;              // 76
    uint32_t ulEndBytes;
    uint32_t ulEndFrames;
    int32_t  eDecoder;              // 92 when played by tools, else 0
    SndReal  rFrequencyRatio;       // frequency / 32000 in 16.16
    // What the DSP needs to play the sample itself (DSP-ADPCM in audio memory).
    const uint8_t* pLeftHeader;     // 64-byte channel header, big-endian
    const uint8_t* pRightHeader;    // the right channel's, for two channels
    uint32_t ulWord60Plus68;
    uint32_t ulLeftStart;           // nibble addresses of the channel data
    uint32_t ulRightStart;
    _tdstWaveMarkerList stWaveMarkers;
};

inline _tdstTypeSampleMem* SND_fn_pstSampleOf(_tdstBlockResourceMem* Mem) { return (_tdstTypeSampleMem*)Mem->aData; }
inline const _tdstTypeSampleMem* SND_fn_pstSampleOf(const _tdstBlockResourceMem* Mem) { return (const _tdstTypeSampleMem*)Mem->aData; }

struct FSndResourceBytes;
// Fills a sample's loaded record from its disk form; false when an offset
// of the record lies outside the bytes it names.
bool SND_fn_vConvertResDiskToMemSample(const _tdstBlockResourceDisk* Disk, _tdstBlockResourceMem* Mem, const FSndResourceBytes& Bytes);
// Length in 16.16 seconds, and the output format {bits, channels, frequency}.
SndReal SND_fn_rGetResLengthGCR(const _tdstBlockResourceMem* Sample);
