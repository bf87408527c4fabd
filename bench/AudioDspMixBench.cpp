// The DSP stand-in mixing 32 looping DSP-ADPCM voices at pitch 1.5: the cost
// of one 96-sample audio frame (3 ms of sound at 32 kHz) against real time.
#include <benchmark/benchmark.h>

#include <vector>

#include "ax/ax.h"
#include "ax/ax_test.h"

namespace
{
void BM_DspMix32AdpcmVoices(benchmark::State& State)
{
    AXTestReset();
    const int32_t Voices = (int32_t)State.range(0);
    // 1 s of DSP-ADPCM per voice: random-looking nibbles under one header.
    std::vector<uint8_t> Data(32000 / 14 * 8 + 8);
    for (size_t I = 0; I < Data.size(); ++I)
        Data[I] = (I % 8 == 0) ? 0x2B : (uint8_t)(I * 37 + 11);
    const uint32_t Start = OSCachedToPhysical(Data.data()) * 2;
    const uint32_t End = Start + (uint32_t)(Data.size() / 8) * 16 - 1;
    for (int32_t I = 0; I < Voices; ++I)
    {
        AXVPB* V = AXAcquireVoice(31, nullptr, 0);
        AXPBADDR Addr = { 1, AX_PB_FORMAT_ADPCM, Start + 2, End, Start + 2 };
        AXSetVoiceAddr(V, &Addr);
        AXPBADPCM Adpcm = {};
        Adpcm.a[2][0] = 0x0800;
        Adpcm.a[2][1] = (uint16_t)-0x0400;
        AXSetVoiceAdpcm(V, &Adpcm);
        AXSetVoiceSrcType(V, 1);
        AXSetVoiceSrcRatio(V, 1.5f);
        AXPBMIX Mix = {};
        Mix.vL = Mix.vR = 0x1000;
        AXSetVoiceMix(V, &Mix);
        AXSetVoiceState(V, AX_PB_STATE_RUN);
    }
    for (auto _ : State)
        AXTestRunFrames(1);
    // One frame is 3 ms of sound: the share of real time the mix takes.
    State.counters["RealTimeShare"] = benchmark::Counter((double)State.iterations() * 0.003,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    AXTestReset();
}
BENCHMARK(BM_DspMix32AdpcmVoices)->Arg(1)->Arg(32);
} // namespace

BENCHMARK_MAIN();
