/*=============================================================================
    wenc.h: the remote speaker's sound encoder, as the audio engine calls it.

    The speaker plays 4-bit adaptive differential PCM: each 16-bit sample
    becomes one nibble (the first sample of a byte in its high nibble), so
    40 samples make 20 bytes. The encoder keeps its prediction between
    calls in the caller's 32-byte state; WENC_FLAG_FIRST starts a new
    stream from a fresh state, WENC_FLAG_CONT goes on from the state.
=============================================================================*/
#pragma once

#include <cstdint>

// The encoder's state; its contents are the encoder's own.
struct WENCInfo
{
    uint8_t data[32];
};

enum { WENC_FLAG_FIRST = 0, WENC_FLAG_CONT = 1 };

// Encodes Samples samples of Pcm into Adpcm; answers the bytes written
// ((Samples + 1) / 2), 0 for a null or empty request.
uint32_t WENCGetEncodeData(WENCInfo* Info, uint32_t Flag, const int16_t* Pcm, int32_t Samples, uint8_t* Adpcm);
