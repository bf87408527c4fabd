// Replays a fuzz target's seeds and every file of the given folders through
// the target's own entry point: a crash or a sanitizer report fails the run.
// Usage: <Target>Replay [folder...]
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzSupport.h"

namespace fs = std::filesystem;

static void Replay(const std::string& Input)
{
    LLVMFuzzerTestOneInput((const uint8_t*)Input.data(), Input.size());
}

int main(int argc, char** argv)
{
    LLVMFuzzerInitialize(&argc, &argv);
    size_t Count = 0;
    for (const std::string& Seed : FuzzSeeds())
    {
        Replay(Seed);
        Count++;
    }
    for (int i = 1; i < argc; i++)
    {
        if (!fs::is_directory(argv[i]))
            continue;
        std::vector<fs::path> Files;
        for (const fs::directory_entry& Entry : fs::directory_iterator(argv[i]))
            if (Entry.is_regular_file() && Entry.path().filename().string()[0] != '.')
                Files.push_back(Entry.path());
        std::sort(Files.begin(), Files.end());
        for (const fs::path& File : Files)
        {
            std::ifstream In(File, std::ios::binary);
            const std::string Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
            std::printf("replaying %s\n", File.filename().c_str());
            std::fflush(stdout);
            Replay(Bytes);
            Count++;
        }
    }
    std::printf("%zu inputs replayed\n", Count);
    return 0;
}
