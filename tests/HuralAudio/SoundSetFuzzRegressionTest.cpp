// The sound-set fuzz target's seeds and every input of its regressions
// folder load without a crash and play nothing without a device.
#include "HuralAudioTestSupport.h"
#include "SoundSetFuzzRunner.h"

TEST_F(EngineClassWorld, SoundSetSeedsAndRegressionsLoadSafely)
{
    const auto Inputs = FuzzInputs(SoundSetFuzz::Seeds(), "SoundSet");
    ASSERT_GT(Inputs.size(), SoundSetFuzz::Seeds().size());
    ASSERT_EQ(USoundBehavior::AudioSystem, nullptr);
    for (const auto& [Name, Bytes] : Inputs)
        EXPECT_EQ(SoundSetFuzz::RunOne((const uint8_t*)Bytes.data(), Bytes.size()), "") << Name;
}
