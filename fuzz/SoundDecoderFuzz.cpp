// Fuzz target for the decoders and the multitrack reader: any resource bytes
// must end in a result code, never in a crash, an overrun or a hang.
//
// Set ASHGROVE_FUZZ_WRITE_SEEDS=<dir> to write the seed inputs there and exit.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <string>

#include "AudioInternal.h"
#include "Core.h"
#include "SoundFuzzMemory.h"
#include "../tests/Audio/SndDecoderFuzzRunner.h"

namespace
{

using sound_fuzz::GFuzzMemory;

void WriteSeed(const std::string& Dir, const char* Name, const std::string& Bytes)
{
    std::ofstream(Dir + "/" + Name, std::ios::binary).write(Bytes.data(), (std::streamsize)Bytes.size());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SND_SMemInterface::ms_poInstance = &GFuzzMemory;
    static FMallocAnsi HostHeap;
    GMalloc = &HostHeap;
    HostHeap.Init();
    if (const char* Dir = std::getenv("ASHGROVE_FUZZ_WRITE_SEEDS"))
    {
        std::string Ima(2, '\0');
        Ima[0] = 1;
        Ima[1] = 13;
        std::string Header(28, '\0');
        Header[0] = 5;
        Header[24] = 1;
        Ima += Header + std::string(20, '\x10') + std::string(40, '\x37');
        WriteSeed(Dir, "ima", Ima);
        WriteSeed(Dir, "pcm", std::string("\x10\x20", 2) + std::string(200, '\x41'));
        if (const char* Ogg = std::getenv("ASHGROVE_FUZZ_OGG_SEED"))
        {
            std::ifstream In(Ogg, std::ios::binary);
            WriteSeed(Dir, "vorbis", std::string("\x12\x40", 2) + std::string((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>()));
        }
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    SndDecoderFuzz::RunOne(Data, Size);
    return 0;
}
