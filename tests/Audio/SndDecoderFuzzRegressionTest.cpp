// Resource bytes that the decoders and the multitrack reader once read past
// their data (or could have) must keep ending with a result code.
#include "AudioTestHost.h"
#include "SndDecoderFuzzRunner.h"

TEST(SndDecoderFuzzRegressions, EveryInputEndsCleanly)
{
    const std::filesystem::path Dir = SndTestPath("../../fuzz/regressions/audio-decoders");
    int Replayed = 0;
    for (const auto& Entry : std::filesystem::directory_iterator(Dir))
    {
        FSndTestMemory Memory;
        FSndErrors Errors;
        std::ifstream In(Entry.path(), std::ios::binary);
        const std::string Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
        SndDecoderFuzz::RunOne((const uint8_t*)Bytes.data(), Bytes.size());
        EXPECT_EQ(FSndTestMemory::Live(), 0u) << Entry.path();
        Replayed++;
    }
    EXPECT_GT(Replayed, 0);
}
