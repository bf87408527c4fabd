// The Sound.ini fuzz target's seeds and every input of its regressions folder
// start the device without indexing past a table.
#include "HuralAudioTestSupport.h"
#include "SoundIniFuzzRunner.h"

TEST_F(HuralAudioTest, SoundIniSeedsAndRegressionsKeepEveryIndexInItsTable)
{
    const auto Inputs = FuzzInputs(SoundIniFuzz::Seeds(), "SoundIni");
    ASSERT_GT(Inputs.size(), SoundIniFuzz::Seeds().size());
    for (const auto& [Name, Bytes] : Inputs)
        EXPECT_EQ(SoundIniFuzz::RunOne((const uint8_t*)Bytes.data(), Bytes.size()), "") << Name;
}
