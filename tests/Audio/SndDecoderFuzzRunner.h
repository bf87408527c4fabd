/*=============================================================================
    SndDecoderFuzzRunner.h: one run of the decoders over outside bytes, shared
    by the fuzz target and the test that replays its regressions. The first
    byte chooses the reader (PCM, IMA-ADPCM, Vorbis, or a multitrack file
    whose tracks are PCM) and the channel count; the rest is the resource's
    data, served by a memory source and pulled until the reader finishes.
=============================================================================*/
#pragma once

#include <string>
#include <vector>

#include "AudioInternal.h"

namespace SndDecoderFuzz
{

// Pulls a tool until it stops answering "more"; bounded.
inline void Drain(CTool* Tool, uint32_t Channels, uint32_t Frames)
{
    std::vector<int16_t> Block(Frames * Channels + 2);
    for (int Pull = 0; Pull < 20000; Pull++)
    {
        _SND_tdstToolBufferSample Request = { Frames, Block.data() };
        uint32_t Got = 0;
        const int32_t Answer = Tool->GetDataSample(&Request, &Got, nullptr);
        if (Got > Frames)
            __builtin_trap();               // never more than asked
        if (Answer != C_OK && Answer != C_IMMINENT_END_OF_STREAM)
            return;
    }
}

inline void RunOne(const uint8_t* Data, size_t Size)
{
    if (Size < 2)
        return;
    const uint8_t Choice = Data[0];
    const uint32_t Channels = (Choice & 0x10) ? 2 : 1;
    const uint32_t Frames = 1 + (Data[1] % 97);
    const std::string Bytes((const char*)Data + 2, Size - 2);
    const _SND_tdstToolSourceFormat SourceFormat = { 0, Bytes.data(), 0, 64, (uint32_t)Bytes.size(), 0 };
    const _SND_tdstToolFormat Format = { 1, 16, Channels, 32000 };
    const CObjectReference<_tdstBlockResourceMem> None;
    CSource* Source = nullptr;
    if (Bytes.empty() || Create_Source(&Source, SourceFormat, None) != 0)
        return;
    const uint32_t Kind = Choice & 3;
    if (Kind == 3)
    {
        const uint32_t Tracks = 2 + (Choice >> 5) % 3;
        TMultiTrack* Reader = nullptr;
        if (Create_TMultiTrack(&Reader, Tracks) == 0 && Reader->AddChild(Source) == 0)
        {
            std::vector<TDecoder*> Decoders(Tracks, nullptr);
            for (uint32_t T = 0; T < Tracks; T++)
                if (Create_TDecoder(&Decoders[T], Format, SND_ZIP_PCM, None) == 0)
                {
                    Decoders[T]->AddChild(Reader);
                    Reader->Associate(Decoders[T], T);
                }
            for (int Round = 0; Round < 200; Round++)
                for (uint32_t T = 0; T < Tracks; T++)
                    if (Decoders[T])
                        Drain(Decoders[T], Channels, Frames);
            for (TDecoder*& D : Decoders)
                Destroy_TDecoder(&D);
        }
        Destroy_TMultiTrack(&Reader);
    }
    else
    {
        static const _SND_tdeTypeZip KINDS[3] = { SND_ZIP_PCM, SND_ZIP_IMA_ADPCM, SND_ZIP_OGG_VORBIS };
        TDecoder* Decoder = nullptr;
        if (Create_TDecoder(&Decoder, Format, KINDS[Kind], None) == 0 && Decoder->AddChild(Source) == 0)
            Drain(Decoder, Channels, Frames);
        Destroy_TDecoder(&Decoder);
    }
    Destroy_Source(&Source);
}

} // namespace SndDecoderFuzz
