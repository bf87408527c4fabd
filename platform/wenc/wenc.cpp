/*=============================================================================
    wenc.cpp: the speaker encoder stand-in: a 4-bit ADPCM whose step grows
    after large differences and shrinks after small ones. The decoder of
    wenc_test.h runs the same prediction, so encoder and decoder agree
    sample for sample.
=============================================================================*/
#include "wenc/wenc.h"
#include "wenc/wenc_test.h"

#include <cstring>

namespace
{
const int32_t STEP_MIN = 127, STEP_MAX = 24576;
// Step scale (x 1/256) after each magnitude code 0 ... 7.
const int32_t STEP_SCALE[8] = { 230, 230, 230, 230, 307, 409, 512, 614 };

struct FState
{
    int32_t Predicted;
    int32_t Step;
};
static_assert(sizeof(FState) <= sizeof(WENCInfo), "the encoder state fits the caller's record");

int32_t Clamp(int32_t V, int32_t Lo, int32_t Hi) { return V < Lo ? Lo : V > Hi ? Hi : V; }

// Moves the prediction and step by one nibble (bit 3 the sign, bits 0-2 the magnitude).
void Apply(FState& S, uint32_t Nibble)
{
    const int32_t Magnitude = (int32_t)(Nibble & 7);
    const int32_t Delta = S.Step * (2 * Magnitude + 1) / 8;
    S.Predicted = Clamp(S.Predicted + ((Nibble & 8) ? -Delta : Delta), -32768, 32767);
    S.Step = Clamp(S.Step * STEP_SCALE[Magnitude] >> 8, STEP_MIN, STEP_MAX);
}

uint32_t Encode(FState& S, int16_t Sample)
{
    const int32_t Difference = Sample - S.Predicted;
    const int32_t Magnitude = (Difference < 0 ? -Difference : Difference) * 4 / S.Step;
    const uint32_t Nibble = (uint32_t)(Magnitude > 7 ? 7 : Magnitude) | (Difference < 0 ? 8u : 0u);
    Apply(S, Nibble);
    return Nibble;
}
} // namespace

uint32_t WENCGetEncodeData(WENCInfo* Info, uint32_t Flag, const int16_t* Pcm, int32_t Samples, uint8_t* Adpcm)
{
    if (!Info || !Pcm || !Adpcm || Samples <= 0)
        return 0;
    FState S;
    if (Flag == WENC_FLAG_FIRST)
        S = { 0, STEP_MIN };
    else
        memcpy(&S, Info->data, sizeof(S));
    for (int32_t I = 0; I < Samples; ++I)
    {
        const uint32_t Nibble = Encode(S, Pcm[I]);
        if (I & 1)
            Adpcm[I / 2] = (uint8_t)(Adpcm[I / 2] | Nibble);
        else
            Adpcm[I / 2] = (uint8_t)(Nibble << 4);
    }
    memset(Info->data, 0, sizeof(Info->data));
    memcpy(Info->data, &S, sizeof(S));
    return (uint32_t)(Samples + 1) / 2;
}

void WENCTestDecode(WENCTestDecoder* Decoder, const uint8_t* Adpcm, int32_t Samples, int16_t* Pcm)
{
    FState S = { Decoder->Predicted, Decoder->Step };
    for (int32_t I = 0; I < Samples; ++I)
    {
        Apply(S, (I & 1) ? (Adpcm[I / 2] & 15u) : (uint32_t)(Adpcm[I / 2] >> 4));
        Pcm[I] = (int16_t)S.Predicted;
    }
    Decoder->Predicted = S.Predicted;
    Decoder->Step = S.Step;
}
