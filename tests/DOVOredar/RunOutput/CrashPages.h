/*=============================================================================
    CrashPages.h: the crash monitor's pages in a run's frames, read back.

    The run's watch tells each page the monitor copied, by the frame its
    picture file bears, and each of its text lines ("Crash monitor frame
    F: page P, N lines", "Crash monitor frame F: line L: <text>"). Every
    told line is read out of its frame glyph by glyph against the ROM
    font's own bitmaps (RomFontText.h) and must read as told, as far as the
    frame is wide; no ink may stand on the frame's other rows; both pages
    must be told, and each page's lines as many as its first line says.
=============================================================================*/
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace RunOutput
{
    struct FCrashPage
    {
        unsigned long long Frame = 0;
        int Page = 0;                   // 1 or 2
        size_t Lines = 0;               // read as told
    };

    struct FCrashPages
    {
        std::vector<FCrashPage> Pages;
        std::vector<std::string> Faults;
    };

    FCrashPages CheckCrashPages(const std::string& Log, const std::filesystem::path& Folder);
}
