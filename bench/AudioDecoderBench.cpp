// The audio engine's decoders against references: PCM against memcpy,
// IMA-ADPCM against libsndfile's IMA decoder, Vorbis against libvorbisfile's
// ov_read. Every decoder is pulled in the mix's 512-frame blocks.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "AudioInternal.h"
#include "BenchSupport.h"

#if ASHGROVE_AUDIO_BENCH_REFS
#include <sndfile.h>
#include <vorbis/vorbisfile.h>
#endif

namespace
{

// Times how fast each decoder turns an input held in memory into 16-bit samples. DecodeAll builds
// a source and a decoder, pulls blocks until the stream ends and returns the frames it got, which
// the benchmarks turn into a rate. The engine's benchmarks call Start first, because decoders and
// sources take their memory through the table it installs. Inputs are function statics, built once
// and shared by later passes. The libsndfile and libvorbisfile references are compiled only when
// ASHGROVE_AUDIO_BENCH_REFS is set.
void* Allocate(uint32_t Size) { return GMalloc->MallocAlign(Size ? Size : 1, 32, "HuralAudio", nullptr); }
// Decoders grow their input buffers; nothing here reads from disc, so the
// allocator's own alignment serves.
void* Reallocate(void* Old, uint32_t Size) { return GMalloc->Realloc(Old, Size ? Size : 1, "HuralAudio", nullptr); }
void Release(void* Block) { GMalloc->Free(Block); }
// The same three functions fill both halves of the table, so a block from either half can go back
// through Release. A zero-byte request is raised to one byte before it reaches GMalloc.
SND_SMemInterface GBenchMemory = { Allocate, Reallocate, Release, Allocate, Reallocate, Release };

void Start()
{
    // GMalloc has to be running before the table is put in place, since each of its callbacks goes
    // straight to it.
    StartConsoleMemory();
    SND_SMemInterface::ms_poInstance = &GBenchMemory;
}

const uint32_t BLOCK = 512;
const CObjectReference<_tdstBlockResourceMem> NONE;

// Decodes the whole resource through a memory source; frames decoded.
int64_t DecodeAll(const std::string& Data, _SND_tdeTypeZip Kind, uint32_t Channels)
{
    // The source is given the string's own bytes, so Data must stay alive and unchanged until
    // Destroy_Source.
    const _SND_tdstToolSourceFormat SourceFormat = { 0, Data.data(), 0, 0, (uint32_t)Data.size(), 0 };
    const _SND_tdstToolFormat Format = { 1, 16, Channels, 32000 };
    CSource* Source = nullptr;
    TDecoder* Decoder = nullptr;
    Create_Source(&Source, SourceFormat, NONE);
    Create_TDecoder(&Decoder, Format, Kind, NONE);
    Decoder->AddChild(Source);
    // Room for 512 frames of two 16-bit channels; mono fills only the first half. Channels must
    // not exceed 2.
    static int16_t Out[BLOCK * 2];
    int64_t Frames = 0;
    for (;;)
    {
        _SND_tdstToolBufferSample Request = { BLOCK, Out };
        uint32_t Got = 0;
        const int32_t Answer = Decoder->GetDataSample(&Request, &Got, nullptr);
        // Counted before the answer is looked at, so frames delivered together with the final
        // answer are included.
        Frames += Got;
        // An imminent end still leaves data to pull, so the loop goes on. Any other answer ends
        // it, an error as well as the end of the stream; a failed decode shows only as a lower
        // frame count.
        if (Answer != C_OK && Answer != C_IMMINENT_END_OF_STREAM)
            break;
    }
    benchmark::DoNotOptimize(Out);
    // The decoder goes first because it still has the source as its child.
    Destroy_TDecoder(&Decoder);
    Destroy_Source(&Source);
    return Frames;
}

const std::string& PcmData()
{
    static const std::string Data = [] {
        std::string D(1u << 20, '\0');
        // The fixed seed gives the same bytes in each run: 1 MiB, which is 262,144 stereo frames
        // or 512 blocks.
        std::mt19937 Random(1);
        for (char& C : D)
            C = (char)Random();
        return D;
    }();
    return Data;
}

void BM_PcmDecoder(benchmark::State& State)
{
    Start();
    int64_t Frames = 0;
    for (auto _ : State)
        Frames += DecodeAll(PcmData(), SND_ZIP_PCM, 2);
    // A stereo 16-bit frame is 4 bytes, so the rate compares directly with the memcpy one.
    State.SetBytesProcessed(Frames * 4);
}
BENCHMARK(BM_PcmDecoder);

void BM_PcmMemcpy(benchmark::State& State)
{
    static char Out[BLOCK * 4];
    for (auto _ : State)
        for (size_t At = 0; At < PcmData().size(); At += sizeof(Out))
        {
            // Copying a full 2,048 bytes each time stays in bounds because 1 MiB is exactly 512
            // such blocks.
            memcpy(Out, PcmData().data() + At, sizeof(Out));
            benchmark::DoNotOptimize(Out);
        }
    State.SetBytesProcessed((int64_t)State.iterations() * (int64_t)PcmData().size());
}
BENCHMARK(BM_PcmMemcpy);

const uint32_t IMA_SAMPLES = 1u << 20;

void BM_ImaAdpcmDecoder(benchmark::State& State)
{
    Start();
    static const std::string Data = [] {
        std::string D(28, '\0');
        D[0] = 5;
        D += std::string(20, '\0');                     // the ten stored frames
        std::mt19937 Random(2);
        // Each byte holds two 4-bit codes, so 524,288 random bytes make up the 1,048,576 samples.
        for (uint32_t I = 0; I < IMA_SAMPLES / 2; I++)
            D += (char)Random();
        return D;
    }();
    int64_t Frames = 0;
    for (auto _ : State)
        Frames += DecodeAll(Data, SND_ZIP_IMA_ADPCM, 1);
    State.SetItemsProcessed(Frames);
}
BENCHMARK(BM_ImaAdpcmDecoder);

const std::string& OggData()
{
    static const std::string Data = [] {
        // Next to this source, or from the checkout's root when the compiler named it relatively.
        std::filesystem::path Path = std::filesystem::path(__FILE__).parent_path() / "../tests/Audio/data/tone-stereo-32k.ogg";
        if (!std::filesystem::exists(Path))
            Path = "tests/Audio/data/tone-stereo-32k.ogg";
        // A file that cannot be opened gives an empty string, which the Vorbis benchmarks test for
        // before they decode.
        std::ifstream In(Path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    }();
    return Data;
}

void BM_VorbisDecoder(benchmark::State& State)
{
    Start();
    if (OggData().empty())
    {
        State.SkipWithError("the Vorbis fixture was not found: run from the checkout");
        return;
    }
    int64_t Frames = 0;
    for (auto _ : State)
        Frames += DecodeAll(OggData(), SND_ZIP_OGG_VORBIS, 2);
    State.SetItemsProcessed(Frames);
}
BENCHMARK(BM_VorbisDecoder);

#if ASHGROVE_AUDIO_BENCH_REFS

void BM_ImaAdpcmLibsndfile(benchmark::State& State)
{
    // The process id keeps two runs at the same time from sharing a file.
    const std::string Path = (std::filesystem::temp_directory_path() / ("ima-" + std::to_string(getpid()) + ".wav")).string();
    {
        SF_INFO Info = {};
        Info.samplerate = 32000;
        Info.channels = 1;
        Info.format = SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM;
        SNDFILE* Out = sf_open(Path.c_str(), SFM_WRITE, &Info);
        std::vector<short> Samples(IMA_SAMPLES);
        for (uint32_t I = 0; I < IMA_SAMPLES; I++)
            Samples[I] = (short)(8000.0 * std::sin(I * 0.05));
        sf_writef_short(Out, Samples.data(), IMA_SAMPLES);
        // Closing completes the WAV file, so it must come before the timed loop opens it for
        // reading.
        sf_close(Out);
    }
    static short Block[BLOCK];
    int64_t Frames = 0;
    for (auto _ : State)
    {
        // libsndfile wants the format field zero when it opens a WAV for reading, so Info is
        // cleared each time.
        SF_INFO Info = {};
        SNDFILE* In = sf_open(Path.c_str(), SFM_READ, &Info);
        sf_count_t Got;
        while ((Got = sf_readf_short(In, Block, BLOCK)) > 0)
            Frames += Got;
        sf_close(In);
    }
    std::filesystem::remove(Path);
    State.SetItemsProcessed(Frames);
}
BENCHMARK(BM_ImaAdpcmLibsndfile);

struct FMemoryFile { const std::string* Data; size_t At; };

size_t ReadMemory(void* Dst, size_t Size, size_t Count, void* Source)
{
    FMemoryFile* F = (FMemoryFile*)Source;
    // Cut to what is left: with 100 bytes remaining, a request for 4,096 gives 100, and the next
    // gives 0, which libvorbisfile takes as the end of the file.
    const size_t Bytes = std::min(Size * Count, F->Data->size() - F->At);
    memcpy(Dst, F->Data->data() + F->At, Bytes);
    F->At += Bytes;
    return Size ? Bytes / Size : 0;
}

void BM_VorbisOvRead(benchmark::State& State)
{
    if (OggData().empty())
    {
        State.SkipWithError("the Vorbis fixture was not found: run from the checkout");
        return;
    }
    // Without a seek callback libvorbisfile treats the input as a plain stream and decodes it
    // front to back; without a close callback ov_clear leaves File alone.
    const ov_callbacks Callbacks = { ReadMemory, nullptr, nullptr, nullptr };
    static char Block[BLOCK * 4];
    int64_t Frames = 0;
    for (auto _ : State)
    {
        FMemoryFile File = { &OggData(), 0 };
        OggVorbis_File Vf;
        ov_open_callbacks(&File, &Vf, nullptr, 0, Callbacks);
        int Section = 0;
        long Got;
        // Asks for little-endian, 2-byte, signed samples. A call may return less than the block,
        // so the bytes returned are counted, 4 to a stereo frame; zero or a negative error ends
        // the loop.
        while ((Got = ov_read(&Vf, Block, sizeof(Block), 0, 2, 1, &Section)) > 0)
            Frames += Got / 4;
        ov_clear(&Vf);
    }
    State.SetItemsProcessed(Frames);
}
BENCHMARK(BM_VorbisOvRead);

#endif

} // namespace

BENCHMARK_MAIN();
