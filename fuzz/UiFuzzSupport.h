/*=============================================================================
    UiFuzzSupport.h: what the UI engine's fuzz targets share: a start on the
    host heap that writes the target's seeds when asked
    (ASHGROVE_FUZZ_WRITE_SEEDS=<dir>) and exits, the fake host world and a
    font server that makes pixmap fonts.
=============================================================================*/
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Core.h"
#include "TuffaFakeHost.h"

namespace ui_fuzz
{

struct FPixmapFactory : tuffa::FontFactory
{
    tuffa::Font* MakeFont(const tuffa::FontType& type) override
    {
        return type == tuffa::FontType::PIXMAP ? new tuffa::PixmapFont() : nullptr;
    }
};

inline void WriteSeed(const std::string& path, const std::vector<uint8_t>& bytes)
{
    if (FILE* f = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

// The host heap as GMalloc; with ASHGROVE_FUZZ_WRITE_SEEDS set, WriteSeeds
// fills that folder and the program ends; then the world and the font
// server, which live for the whole run.
inline void StartUiFuzz(void (*WriteSeeds)(const char* dir))
{
    FMallocAnsi* const malloc = new FMallocAnsi;
    GMalloc = malloc;
    malloc->Init();
    if (const char* const dir = std::getenv("ASHGROVE_FUZZ_WRITE_SEEDS"))
    {
        WriteSeeds(dir);
        std::exit(0);
    }
    new tuffa_test::FTuffaWorld();
    tuffa::FontServer::CreateSingleton(new FPixmapFactory());
}

} // namespace ui_fuzz
