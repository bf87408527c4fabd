/*=============================================================================
    wenc_test.h: the speaker's side of the encoder, for tests: decodes what
    WENCGetEncodeData wrote, packet after packet of one stream.
=============================================================================*/
#pragma once

#include "wenc/wenc.h"

// A decoder starts fresh, as the encoder does on WENC_FLAG_FIRST.
struct WENCTestDecoder
{
    int32_t Predicted = 0;
    int32_t Step = 127;
};

// Decodes Samples nibbles of Adpcm into Pcm.
void WENCTestDecode(WENCTestDecoder* Decoder, const uint8_t* Adpcm, int32_t Samples, int16_t* Pcm);
