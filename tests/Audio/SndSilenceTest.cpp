// The silence tool: its answers over time, its end and its position.
#include "AudioTestHost.h"


// Pulls silence tools block by block through GetDataSample and checks the order of the answers,
// the frames delivered and the position. The tests create a tool, request 512 frames at a time
// until the end is answered, then destroy it. Lengths are given in frames at 32000 Hz, while
// SetPos takes 16.16 seconds and GetPos returns float seconds, or -2 once ended.
TEST(SndSilence, AnswersSilenceThenImminentOnceThenEnd)
{
    FSndTestMemory Memory;
    TVirtualSample* Tool = nullptr;
    ASSERT_EQ(Create_TVirtualSample(&Tool, STEREO, { { 0, 0 }, 48000 }, 32000), 0);
    int16_t Out[1024] = {};
    _SND_tdstToolBufferSample Request = { 512, Out };
    std::vector<int32_t> Results;
    uint32_t Count = 0, Total = 0;
    int32_t R;
    do
    {
        R = Tool->GetDataSample(&Request, &Count, nullptr);
        // Keeps changes of answer only, so a run of C_SILENCE blocks leaves one entry.
        if (Results.empty() || Results.back() != R)
            Results.push_back(R);
        Total += Count;
    } while (R != C_END_OF_STREAM_SILENCE && Results.size() < 10);
    EXPECT_EQ(Results, (std::vector<int32_t>{ C_SILENCE, C_IMMINENT_END_OF_STREAM_SILENCE, C_SILENCE, C_END_OF_STREAM_SILENCE }));
    // A block is 1048.576 in 16.16; losing 0.576 on some 93 blocks amounts to about 26 frames.
    EXPECT_NEAR(Total, 48000u, 32u);                   // 16.16 block lengths truncate
    EXPECT_FLOAT_EQ(Tool->GetPos(), -2.0f);
    EXPECT_EQ(Tool->GetDataSample(&Request, &Count, nullptr), C_STOPPED);
    EXPECT_EQ(Count, 0u);
    EXPECT_EQ(Out[0], 0);                               // never written
    Destroy_TVirtualSample(&Tool);
}

TEST(SndSilence, ExactEndPositionAndEmptyLength)
{
    FSndTestMemory Memory;
    TVirtualSample* Tool = nullptr;
    // Exactly two requests long: the end comes from a third call, with no frames.
    ASSERT_EQ(Create_TVirtualSample(&Tool, STEREO, { { 0, 0 }, 1024 }, 32000), 0);
    int16_t Out[1024];
    _SND_tdstToolBufferSample Request = { 512, Out };
    uint32_t Count = 0;
    EXPECT_NE(Tool->GetDataSample(&Request, &Count, nullptr), C_END_OF_STREAM_SILENCE);
    EXPECT_NE(Tool->GetDataSample(&Request, &Count, nullptr), C_END_OF_STREAM_SILENCE);
    EXPECT_EQ(Tool->GetDataSample(&Request, &Count, nullptr), C_END_OF_STREAM_SILENCE);
    EXPECT_EQ(Count, 0u);
    Destroy_TVirtualSample(&Tool);
    ASSERT_EQ(Create_TVirtualSample(&Tool, STEREO, { { 0, 0 }, 64000 }, 32000), 0);
    Tool->SetPos(0x10000);
    EXPECT_FLOAT_EQ(Tool->GetPos(), 1.0f);
    Destroy_TVirtualSample(&Tool);
    EXPECT_EQ(Create_TVirtualSample(&Tool, STEREO, { { 0, 0 }, 0 }, 32000), -1);
    EXPECT_EQ(FSndTestMemory::Live(), 0u);
}
