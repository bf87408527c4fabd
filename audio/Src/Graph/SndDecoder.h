/*=============================================================================
    SndDecoder.h: decoders between a source and a voice path: they pull
    encoded bytes from their one child and deliver 16-bit PCM frames.
    1 uncompressed little-endian PCM, 3 IMA-ADPCM, 4 Ogg Vorbis; the DSP
    plays DSP-ADPCM itself.
=============================================================================*/
#pragma once

#include <cstdint>

#include "SndTool.h"

enum _SND_tdeTypeZip : int32_t
{
    SND_ZIP_PCM = 1,
    SND_ZIP_IMA_ADPCM = 3,
    SND_ZIP_OGG_VORBIS = 4,
};

// A decoder turns its one child's encoded bytes into samples.
class TDecoder : public CSingleChildTool
{
public:
    typedef void (*FDestroy)(TDecoder**);

    explicit TDecoder(FDestroy Destroy) : m_pfnDestroy(Destroy) {}

    bool IsInputFormatValid(const _SND_tdstToolFormat& Format) const override { return Format.ulKind == TOOL_FORMAT_ENCODED; }

    FDestroy m_pfnDestroy;
};

int32_t Create_TDecoder(TDecoder** Out, const _SND_tdstToolFormat& Format, _SND_tdeTypeZip Kind,
                        const CObjectReference<_tdstBlockResourceMem>& Resource);
void Destroy_TDecoder(TDecoder** Decoder);
int32_t Create_TPCM(TDecoder** Out, const _SND_tdstToolFormat& Format, const CObjectReference<_tdstBlockResourceMem>& Resource);
void Destroy_TPCM(TDecoder** Decoder);
int32_t Create_TImaAdpcm(TDecoder** Out, const _SND_tdstToolFormat& Format, const CObjectReference<_tdstBlockResourceMem>& Resource);
void Destroy_TImaAdpcm(TDecoder** Decoder);
int32_t Create_TOggVorbis(TDecoder** Out, const _SND_tdstToolFormat& Format, const CObjectReference<_tdstBlockResourceMem>& Resource);
void Destroy_TOggVorbis(TDecoder** Decoder);

// IMA-ADPCM nibble decoding, for one channel or two interleaved.
struct _channel_ima_adpcm_state { int16_t sPredicted; uint8_t ucIndex; };
enum _eChannelMode : int32_t { SND_CHANNEL_MONO = 0, SND_CHANNEL_STEREO = 1 };
void adpcm_decoder(const uint8_t* In, int16_t* Out, int32_t Frames, _eChannelMode Mode, _channel_ima_adpcm_state* States);
