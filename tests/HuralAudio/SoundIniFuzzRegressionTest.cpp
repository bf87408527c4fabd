// The Sound.ini fuzz target's seeds and every input of its regressions folder
// start the device without indexing past a table.
#include "HuralAudioTestSupport.h"
#include "SoundIniFuzzRunner.h"

#include <filesystem>
#include <fstream>
#include <iterator>

TEST_F(HuralAudioTest, SoundIniSeedsAndRegressionsKeepEveryIndexInItsTable)
{
    std::vector<std::pair<std::string, std::string>> Inputs;
    for (const std::string& Seed : SoundIniFuzz::Seeds())
        Inputs.push_back({ "seed", Seed });
    const std::filesystem::path Dir = std::filesystem::path(ASHGROVE_SOURCE_DIR) / "fuzz/regressions/SoundIni";
    for (const auto& Entry : std::filesystem::directory_iterator(Dir))
    {
        std::ifstream In(Entry.path(), std::ios::binary);
        Inputs.push_back({ Entry.path().filename().string(),
                           std::string((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>()) });
    }
    ASSERT_GT(Inputs.size(), SoundIniFuzz::Seeds().size());
    for (const auto& [Name, Bytes] : Inputs)
        EXPECT_EQ(SoundIniFuzz::RunOne((const uint8_t*)Bytes.data(), Bytes.size()), "") << Name;
}
