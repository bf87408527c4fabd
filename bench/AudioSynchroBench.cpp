// The audio engine's per-frame synchronisation with 256 dynamic requests on
// 64 moving objects (four sounds each), heard through one microphone: the
// cost of one SND_fn_vSynchroSound as a share of a 60 Hz frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "AudioInternal.h"
#include "BenchSupport.h"
#include "SndDataWriter.h"
#include "SndFuzzRunner.h"
#include "SndSample.h"
#include "ax/ax_test.h"

namespace
{

// Measures one synchronisation pass of the sound engine while all its sound objects move.
// WriteData puts a bank and a project on a temporary disc, and the benchmark starts the engine,
// loads the bank, creates the microphone and sends the requests before timing begins. The engine
// reads positions back through the Position callback, from the same GObjects rows that the timed
// loop changes. Memory must be started and the table installed before the engine is.
void* Allocate(uint32_t Size) { return GMalloc->MallocAlign(Size ? Size : 1, 32, "HuralAudio", nullptr); }
void* Reallocate(void* Block, uint32_t Size) { return GMalloc->Realloc(Block, Size, "HuralAudio", nullptr); }
void Release(void* Block) { GMalloc->Free(Block); }
SND_SMemInterface GBenchMemory = { Allocate, Reallocate, Release, Allocate, Reallocate, Release };

// The address of a row is the object's identity to the engine, so the rows must stay in place
// while requests play.
float GObjects[64][3];
void Position(void* Object, _SND_tdstVectorFloat* Out)
{
    const float* P = (const float*)Object;
    *Out = { P[0], P[1], P[2] };
}

std::filesystem::path WriteData()
{
    const std::filesystem::path Root = std::filesystem::temp_directory_path() / ("sndsynchro-" + std::to_string(getpid()));
    SndData::FBank Bank;
    SndData::FResource R(0x200, SND_RES_SAMPLE);
    // Ten seconds at 32,000 Hz; mono 16-bit samples make it 640,000 bytes.
    const uint32_t Frames = 320000;
    // Each pair is a byte offset and its value; dividing the offset by 4 gives the index of the
    // word.
    for (auto [At, V] : { std::pair<uint32_t, uint32_t>{ 44, 1 }, { 60, Frames }, { 64, Frames * 2 }, { 80, 32000 }, { 84, 16 },
                          { 88, 1 }, { 92, 1 } })
        R.Words[At / 4] = V;
    Bank.Resources = { R };
    Bank.WaveForms = { { 1, std::string(Frames * 2, '\x11') } };
    SndData::FEvent Play(0x100, 1, 0, 0);
    Play.Words[16 / 4] = 0x10000;
    for (int W = 28 / 4; W < 44 / 4; W++)
        Play.Words[W] = (uint32_t)-2;
    Play.Words[52 / 4] = 1;
    Play.Words[56 / 4] = 1;                       // dynamic
    Play.Words[68 / 4] = 1;                       // Doppler
    Play.Words[76 / 4] = 1;                       // 3D
    Bank.Events = { Play };
    SndFuzz::WriteFile(Root / "Sound/Voices.sb7", Bank.Bytes());
    SndData::FProject Project;
    Project.Sets = { { "All", { "Voices" } } };
    SndFuzz::WriteFile(Root / "Sound/Game.sp7", Project.Bytes());
    return Root;
}

void BM_SynchroSound256DynamicRequests(benchmark::State& State)
{
    StartConsoleMemory();
    SND_SMemInterface::ms_poInstance = &GBenchMemory;
    const std::filesystem::path Root = WriteData();
    DVDTestSetRoot(Root.c_str());
    DVDInit();
    DVDTestSetManualCompletion(0);
    AXTestReset();
    if (SND_fn_eInitSound(nullptr) != 1)
    {
        State.SkipWithError("no engine");
        return;
    }
    SND_fn_bInitStreamAsyncSnd(1);
    SND_fn_vSetMasterDirectory("/Sound/");
    fn_v_updateStreamBuffer();
    SND_fn_bInitDataLoadSnd("Game");
    SND_fn_hLoadBankSetASync("All", SND_E_ASYNC_LOAD_IMMEDIATE);
    // The load moves on only as it is pumped here, and the event below is looked up after it has
    // finished.
    while (SND_fn_bIsAsyncLoading())
        SND_fn_vSynchroASyncLoad(0.0f);
    SND_fn_hCreateSoundMicro();
    _SND_tdstAllRetSoundObject Callbacks = {};
    Callbacks.pfnPosition = Position;
    void* Type = SND_fn_hAddSoundObjectType(&Callbacks, nullptr);
    SNDObjectHandle Event = SND_fn_hGetSoundEventHandleFromEditorId(0x100);
    int Started = 0;
    for (int O = 0; O < 64; O++)
    {
        // An 8 by 8 grid with steps of 3: object 10 stands at (6, 3).
        GObjects[O][0] = (float)(O % 8) * 3.0f;
        GObjects[O][1] = (float)(O / 8) * 3.0f;
        // A request that did not start returns -1, so each success adds one, up to 64 * 4 = 256.
        for (int S = 0; S < 4; S++)
            Started += SND_fn_lSendSoundRequest(GObjects[O], Type, Event, 0, SND_E_SYNTH_EXCITATION_NONE, 0.0f, SND_E_FADE_LINEAR) != -1;
    }
    // After SkipWithError the timed loop runs no passes, but the shutdown below still does.
    if (Started != 256)
        State.SkipWithError("not every request started");
    int Frame = 0;
    for (auto _ : State)
    {
        // The height climbs by 0.1 a frame to 9.9 at frame 99, then drops to 0, so each pass sees
        // changed positions.
        for (auto& O : GObjects)
            O[2] = (float)(Frame % 100) * 0.1f;
        Frame++;
        SND_fn_vSynchroSound();
    }
    // The inverted rate is time divided by iterations / 60: a pass of 1 ms reports 0.06, or 6 % of
    // a frame.
    State.counters["FrameShare"] = benchmark::Counter((double)State.iterations() / 60.0,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    State.counters["requests"] = Started;
    SND_fn_vDesInitSound();
    SND_fn_vDesInitStreamAsyncSnd();
    AXTestReset();
    // Removed last, once the engine and its streaming have been shut down.
    std::filesystem::remove_all(Root);
}
BENCHMARK(BM_SynchroSound256DynamicRequests)->Unit(benchmark::kMicrosecond);

} // namespace
BENCHMARK_MAIN();
