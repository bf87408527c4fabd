// The speaker encoder stand-in: packets decode back close to their input,
// and a stream goes on across packets unless a first packet restarts it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <vector>

#include "wenc/wenc_test.h"

namespace
{
std::vector<int16_t> Tone(int Samples, double Amplitude)
{
    std::vector<int16_t> Out(Samples);
    for (int I = 0; I < Samples; ++I)
        Out[I] = (int16_t)(Amplitude * std::sin(I * 2.0 * M_PI * 440.0 / 6000.0));
    return Out;
}
} // namespace

TEST(Wenc, PacketsOfAStreamDecodeCloseToTheirInput)
{
    const std::vector<int16_t> In = Tone(40 * 30, 12000.0);
    WENCInfo Info = {};
    WENCTestDecoder Decoder;
    int32_t WorstLate = 0;
    for (int P = 0; P < 30; ++P)
    {
        uint8_t Packet[20];
        ASSERT_EQ(WENCGetEncodeData(&Info, P == 0 ? WENC_FLAG_FIRST : WENC_FLAG_CONT, &In[40 * P], 40, Packet), 20u);
        int16_t Out[40];
        WENCTestDecode(&Decoder, Packet, 40, Out);
        for (int I = 0; P >= 5 && I < 40; ++I)          // once the step has adapted
            WorstLate = std::max(WorstLate, std::abs(Out[I] - In[40 * P + I]));
    }
    EXPECT_LT(WorstLate, 1500);
}

TEST(Wenc, FirstPacketRestartsTheStreamAndOddCountsAndNullsAreHandled)
{
    const std::vector<int16_t> In = Tone(80, 8000.0);
    WENCInfo Info = {};
    uint8_t A[20], B[20], C[20];
    WENCGetEncodeData(&Info, WENC_FLAG_FIRST, In.data(), 40, A);
    WENCGetEncodeData(&Info, WENC_FLAG_CONT, In.data(), 40, B);     // from the state left by A
    WENCGetEncodeData(&Info, WENC_FLAG_FIRST, In.data(), 40, C);    // fresh again
    EXPECT_EQ(0, memcmp(A, C, 20));
    EXPECT_NE(0, memcmp(A, B, 20));
    uint8_t Odd[3] = { 0xFF, 0xFF, 0xFF };
    EXPECT_EQ(WENCGetEncodeData(&Info, WENC_FLAG_FIRST, In.data(), 5, Odd), 3u);
    EXPECT_EQ(Odd[2] & 15, 0);                          // the unused low nibble is clear
    EXPECT_EQ(WENCGetEncodeData(nullptr, WENC_FLAG_FIRST, In.data(), 40, A), 0u);
    EXPECT_EQ(WENCGetEncodeData(&Info, WENC_FLAG_FIRST, In.data(), 0, A), 0u);
}
