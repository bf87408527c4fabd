/*=============================================================================
    CrashPages.cpp: the crash monitor's pages read back out of the frames.
=============================================================================*/
#include "CrashPages.h"
#include "RunOutput.h"
#include "RomFontText.h"

#include <cstdio>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace RunOutput
{
    namespace
    {
        // One frame's page as the log tells it, gathered from its head line and its text lines,
        // which may come in either order.
        struct FToldPage
        {
            // Stays 0 when only text lines name the frame, which the page range check in
            // CheckCrashPages then reports.
            int Page = 0;
            size_t Count = 0;
            std::vector<std::pair<int, std::string>> Lines;
        };

        // The pages the log tells, by frame.
        std::map<unsigned long long, FToldPage> ReadToldPages(const std::string& Log)
        {
            // Keyed and so ordered by frame. Told[Frame] makes the entry at the first line that
            // names it, whichever kind of line that is.
            std::map<unsigned long long, FToldPage> Told;
            std::istringstream In(Log);
            for (std::string Line; std::getline(In, Line);)
            {
                unsigned long long Frame = 0;
                int Page = 0, Number = 0, Used = 0;
                size_t Count = 0;
                if (std::sscanf(Line.c_str(), "Crash monitor frame %llu: page %d, %zu lines", &Frame, &Page, &Count) == 3)
                {
                    Told[Frame].Page = Page;
                    Told[Frame].Count = Count;
                }
                // The text follows one blank, its own blanks kept.
                else if (std::sscanf(Line.c_str(), "Crash monitor frame %llu: line %d:%n", &Frame, &Number, &Used) == 2 &&
                         Used && Line.size() > (size_t)Used + 1 && Line[(size_t)Used] == ' ')
                    Told[Frame].Lines.push_back({ Number, Line.substr((size_t)Used + 1) });
            }
            return Told;
        }
    }

    FCrashPages CheckCrashPages(const std::string& Log, const fs::path& Folder)
    {
        FCrashPages Result;
        RomFontText::FReducedFont Font;
        if (!Font.Load())
        {
            Result.Faults.push_back("the ROM font cannot be loaded");
            return Result;
        }
        // Indexed by the page number itself, so place 0 stays unused.
        bool bSeen[3] = { false, false, false };
        for (const auto& [Frame, Told] : ReadToldPages(Log))
        {
            const std::string Name = "frame " + std::to_string(Frame) + " (page " + std::to_string(Told.Page) + ")";
            // The page range also keeps the index into bSeen within its three places. A text line
            // told twice makes the count wrong just as a lost one does.
            if (Told.Page < 1 || Told.Page > 2 || Told.Lines.size() != Told.Count)
            {
                Result.Faults.push_back(Name + ": the log tells " + std::to_string(Told.Lines.size()) + " of its " +
                                        std::to_string(Told.Count) + " lines");
                continue;
            }
            char File[32];
            std::snprintf(File, sizeof(File), "frame_%06llu.png", Frame);
            FPicture Picture;
            if (!ReadPng(Folder / File, Picture))
            {
                Result.Faults.push_back(Name + ": no picture " + (Folder / File).string());
                continue;
            }
            const RomFontText::FGrey Grey = RomFontText::GreyOf(Picture.Width, Picture.Height, Picture.Rgb.data(), 3);
            // A picture of more rows than the frame drawn (the 50 Hz video) was scaled from 480.
            const uint32_t FrameHeight = Picture.Height > 480 ? 480 : Picture.Height;
            FCrashPage Page{ Frame, Told.Page, 0 };
            std::vector<int> Lines;
            for (const auto& [Number, Text] : Told.Lines)
            {
                // Noted before the bottom check, so InkOutside is given the lines below the frame
                // too.
                Lines.push_back(Number);
                if ((Number + 1) * Font.LineHeight() > (int)FrameHeight)
                    continue;               // below the frame's bottom
                const std::string Read = Font.ReadLine(Grey, FrameHeight, Number, Text);
                // What was read may be shorter than the told text and need only be its beginning.
                // An empty reading would match any text, so it is refused by itself.
                if (Read.empty() || Read != Text.substr(0, Read.size()))
                    Result.Faults.push_back(Name + " line " + std::to_string(Number) + " reads \"" + Read +
                                            "\", the log tells \"" + Text + "\"");
                else
                    Page.Lines++;
            }
            if (const size_t Ink = Font.InkOutside(Grey, FrameHeight, Lines))
                Result.Faults.push_back(Name + ": " + std::to_string(Ink) + " pixels of ink outside its lines");
            // Misread lines or stray ink add faults, but the page still counts as seen.
            bSeen[Told.Page] = true;
            Result.Pages.push_back(Page);
        }
        for (int Page = 1; Page <= 2; Page++)
            if (!bSeen[Page])
                Result.Faults.push_back("the log tells no page " + std::to_string(Page));
        return Result;
    }
}
