// N PCM tool voices at pitch 1.5 through their paths, the master mixer and
// the renderer: the cost of one 512-frame mix block (16 ms of sound at
// 32 kHz) per voice as a share of real time, and how many such voices fit
// in 5 % of one core of this host. The host's clock is reported beside it
// (the console runs at 729 MHz).
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "AudioInternal.h"
#include "BenchSupport.h"
#include "SndSample.h"
#include "ax/ax_test.h"

namespace
{

void* Allocate(uint32_t Size) { return GMalloc->MallocAlign(Size ? Size : 1, 32, "HuralAudio", nullptr); }
void* Reallocate(void* Block, uint32_t Size) { return GMalloc->Realloc(Block, Size, "HuralAudio", nullptr); }
void Release(void* Block) { GMalloc->Free(Block); }
SND_SMemInterface GBenchMemory = { Allocate, Reallocate, Release, Allocate, Reallocate, Release };

const uint32_t FRAMES = 320000;                  // 10 s at 32 kHz
const uint32_t BLOCK = 512;
const double BLOCK_SECONDS = BLOCK / 32000.0;

double HostMHz()
{
    std::ifstream Info("/proc/cpuinfo");
    std::string Line;
    while (std::getline(Info, Line))
        if (Line.rfind("cpu MHz", 0) == 0)
            return std::stod(Line.substr(Line.find(':') + 1));
    return 0.0;
}

struct FVoices
{
    std::vector<uint8_t> Bytes;
    _tdstBlockResourceDisk Disk = {};
    _tdstBlockResourceMem Mem = {};
    std::vector<void*> Playing;
    HURALFXCHAININFO Fx;

    FVoices()
    {
        Bytes.resize(FRAMES * 2);
        for (uint32_t I = 0; I < FRAMES; I++)
        {
            const int16_t V = (int16_t)((I * 37) % 20000 - 10000);
            Bytes[2 * I] = (uint8_t)V;
            Bytes[2 * I + 1] = (uint8_t)((uint16_t)V >> 8);
        }
        Disk.aulWord[1] = SND_RES_SAMPLE;
        Disk.aulWord[44 / 4] = 1;
        Disk.aulWord[60 / 4] = FRAMES;
        Disk.aulWord[64 / 4] = FRAMES * 2;
        Disk.aulWord[80 / 4] = 32000;
        Disk.aulWord[84 / 4] = 16;
        Disk.aulWord[88 / 4] = 1;
        Disk.aulWord[92 / 4] = 1;
        SND_fn_bLoadResBinarySnd(&Disk, &Mem, { Bytes.data(), (uint32_t)Bytes.size(), nullptr, 0 });
    }
    bool Start(int64_t Count)
    {
        _SoundParam P = {};
        P.rPitch = 0x18000;
        P.ucPan = 40;
        P.ulFlags = SND_PARAM_2D;
        P.pObjectType = (void*)-1;
        for (int64_t I = 0; I < Count; I++)
        {
            const intptr_t Voice = SND_fn_lPlaySxd(_tduRefRes(&Mem), &P, 0, 0, Fx);
            if (Voice == -1)
                return false;
            Playing.push_back((void*)Voice);
        }
        return true;
    }
    void Stop()
    {
        for (void* Voice : Playing)
            SND_fn_vStopSxd(Voice);
        Playing.clear();
    }
};

void BM_ToolVoicesAtPitchOneAndAHalf(benchmark::State& State)
{
    StartConsoleMemory();
    SND_SMemInterface::ms_poInstance = &GBenchMemory;
    SND_fn_vInitThreadSnd();
    QuitCriticalSectionTool();
    SND_fn_vQuitCriticalSectionThreadSnd();
    SND_fn_eInitEngineConf();
    AXTestReset();
    if (SND_fn_eInitSxd(nullptr) != 1)
    {
        State.SkipWithError("no voice layer");
        return;
    }
    fn_v_updateStreamBuffer();                  // the ring is full: the mix thread waits for the DSP
    {
        FVoices Voices;
        if (!Voices.Start(State.range(0)))
            State.SkipWithError("a voice did not start");
        std::vector<int16_t> Out(2 * BLOCK);
        uint32_t Blocks = 0;
        for (auto _ : State)
        {
            {
                FSndSoundLock Lock;
                GetDataGCR(Out.data(), BLOCK);
            }
            benchmark::DoNotOptimize(Out.data());
            if (++Blocks == 400)                // 400 blocks at 1.5: 9.6 s of the 10 s sample
            {
                State.PauseTiming();
                Voices.Stop();
                Voices.Start(State.range(0));
                Blocks = 0;
                State.ResumeTiming();
            }
        }
        Voices.Stop();
        SND_fn_vUnLoadResBinarySnd(&Voices.Mem);
    }
    State.counters["RealTimeSharePerVoice"] =
        benchmark::Counter((double)State.iterations() * BLOCK_SECONDS * (double)State.range(0),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    State.counters["HostMHz"] = HostMHz();
    SND_fn_vDesInitSxd();
    SND_fn_vDesInitEngineConf();
    AXTestReset();
}
BENCHMARK(BM_ToolVoicesAtPitchOneAndAHalf)->Arg(1)->Arg(8)->Arg(32);

} // namespace
BENCHMARK_MAIN();
