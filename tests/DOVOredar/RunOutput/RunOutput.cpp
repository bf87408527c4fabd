/*=============================================================================
    RunOutput.cpp: the frames and the mix of a run, read back and judged.
=============================================================================*/
#include "RunOutput.h"

#include "WavFile.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace RunOutput
{
    namespace
    {
        const char* const PartSuffix = ".part";

        // The files of Folder whose names start with Prefix and end with
        // Suffix, in name order.
        std::vector<fs::path> FilesOf(const fs::path& Folder, const std::string& Prefix, const std::string& Suffix)
        {
            std::vector<fs::path> Files;
            std::error_code Error;
            for (fs::directory_iterator It(Folder, Error), End; !Error && It != End; It.increment(Error))
            {
                const std::string Name = It->path().filename().string();
                if (Name.size() >= Prefix.size() + Suffix.size() && Name.compare(0, Prefix.size(), Prefix) == 0 &&
                    Name.compare(Name.size() - Suffix.size(), Suffix.size(), Suffix) == 0)
                    Files.push_back(It->path());
            }
            std::sort(Files.begin(), Files.end());
            return Files;
        }
    }

    bool ReadPng(const fs::path& File, FPicture& Picture)
    {
        png_image Image{};
        Image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&Image, File.c_str()))
            return false;
        Image.format = PNG_FORMAT_RGB;
        Picture.Rgb.assign(PNG_IMAGE_SIZE(Image), 0);
        if (!png_image_finish_read(&Image, nullptr, Picture.Rgb.data(), 0, nullptr))
        {
            png_image_free(&Image);
            Picture = FPicture();
            return false;
        }
        Picture.Width = Image.width;
        Picture.Height = Image.height;
        return true;
    }

    size_t Colours(const FPicture& Picture, uint32_t X0, uint32_t Y0, uint32_t X1, uint32_t Y1)
    {
        std::set<uint32_t> Seen;
        X1 = std::min(X1, Picture.Width);
        Y1 = std::min(Y1, Picture.Height);
        for (uint32_t Y = Y0; Y < Y1; Y++)
            for (uint32_t X = X0; X < X1; X++)
            {
                const uint8_t* const P = &Picture.Rgb[((size_t)Y * Picture.Width + X) * 3];
                Seen.insert((uint32_t)P[0] << 16 | (uint32_t)P[1] << 8 | P[2]);
            }
        return Seen.size();
    }

    double ChangedShare(const FPicture& A, const FPicture& B)
    {
        if (A.Width != B.Width || A.Height != B.Height || A.Rgb.empty())
            return 1.0;
        size_t Changed = 0;
        for (size_t i = 0; i < A.Rgb.size(); i += 3)
            for (size_t c = 0; c < 3; c++)
                if (std::abs((int)A.Rgb[i + c] - (int)B.Rgb[i + c]) > 4)     // six bits a channel in the frame buffer
                {
                    Changed++;
                    break;
                }
        return (double)Changed / (double)(A.Rgb.size() / 3);
    }

    FFrames CheckFrames(const fs::path& Folder)
    {
        FFrames Result;
        const std::vector<fs::path> Files = FilesOf(Folder, "frame_", ".png");
        Result.Count = Files.size();
        if (!FilesOf(Folder, "frame_", PartSuffix).empty())
            Result.Faults.push_back("a frame was left under its temporary name in " + Folder.string());
        if (Files.size() < 2)
        {
            Result.Faults.push_back("fewer than two frames in " + Folder.string());
            return Result;
        }
        FPicture First, Last;
        for (size_t i = 0; i < Files.size(); i++)
        {
            FPicture Picture;
            if (!ReadPng(Files[i], Picture))
            {
                Result.Faults.push_back(Files[i].string() + " is not a readable PNG file");
                continue;
            }
            if (!Result.Width)
            {
                Result.Width = Picture.Width;
                Result.Height = Picture.Height;
            }
            else if (Picture.Width != Result.Width || Picture.Height != Result.Height)
                Result.Faults.push_back(Files[i].string() + " is not of the first frame's size");
            if (i == 0)
                First = std::move(Picture);
            else if (i + 1 == Files.size())
                Last = std::move(Picture);
        }
        if (First.Rgb.empty() || Last.Rgb.empty())
            return Result;
        Result.LastColours = Colours(Last, 0, 0, Last.Width, Last.Height);
        Result.LastViewColours = Colours(Last, Last.Width / 4, Last.Height / 2, Last.Width * 3 / 4, Last.Height * 3 / 4);
        Result.FirstLastChanged = ChangedShare(First, Last);
        if (Result.LastColours < 2)
            Result.Faults.push_back("the last frame is of one colour");
        // A drawn floor is textured and shaded: one or two flat colours
        // there are a clear screen or a blank view.
        if (Result.LastViewColours < 16)
            Result.Faults.push_back("below the middle of the last frame are " + std::to_string(Result.LastViewColours) +
                                    " colours: no 3D view");
        if (Result.FirstLastChanged < 0.01)
            Result.Faults.push_back("the first and the last frame are the same picture");
        return Result;
    }

    bool ReadWav(const fs::path& File, FSound& Sound, std::string& Fault)
    {
        std::ifstream In(File, std::ios::binary);
        if (!In)
        {
            Fault = "cannot be read";
            return false;
        }
        const std::string Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
        if (!SndWav::IsPcm16(Bytes, Fault))
            return false;
        Sound.Channels = SndWav::GetLE(Bytes, 22, 2);
        Sound.Rate = SndWav::GetLE(Bytes, 24, 4);
        Sound.Samples = SndWav::Samples(Bytes);
        return true;
    }

    double Rms(const FSound& Sound, double From, double To)
    {
        const auto At = [&](double Seconds) {
            return std::min(Sound.Samples.size(), (size_t)std::max(0.0, Seconds * Sound.Rate) * Sound.Channels);
        };
        const size_t First = At(From), Last = At(To);
        if (First >= Last)
            return 0.0;
        double Sum = 0.0;
        for (size_t i = First; i < Last; i++)
            Sum += (double)Sound.Samples[i] * Sound.Samples[i];
        return std::sqrt(Sum / (double)(Last - First));
    }

    double ToneRms(const FSound& Sound, double From, double To, double Hz)
    {
        if (!Sound.Rate || !Sound.Channels)
            return 0.0;
        const size_t Frames = Sound.Samples.size() / Sound.Channels;
        const size_t First = std::min(Frames, (size_t)std::max(0.0, From * Sound.Rate));
        const size_t Last = std::min(Frames, (size_t)std::max(0.0, To * Sound.Rate));
        if (First >= Last)
            return 0.0;
        // One bin of the spectrum at Hz (Goertzel's recurrence) over the channels' mean.
        const double Coefficient = 2.0 * std::cos(2.0 * M_PI * Hz / Sound.Rate);
        double S1 = 0.0, S2 = 0.0;
        for (size_t f = First; f < Last; f++)
        {
            double X = 0.0;
            for (uint32_t c = 0; c < Sound.Channels; c++)
                X += Sound.Samples[f * Sound.Channels + c];
            const double S = X / Sound.Channels + Coefficient * S1 - S2;
            S2 = S1;
            S1 = S;
        }
        const double Power = std::max(0.0, S1 * S1 + S2 * S2 - Coefficient * S1 * S2);
        const double Amplitude = 2.0 * std::sqrt(Power) / (double)(Last - First);
        return Amplitude / std::sqrt(2.0);
    }

    FHeard CheckSound(const fs::path& File, double From, double To, double ToneHz)
    {
        FHeard Result;
        std::error_code Error;
        if (fs::exists(File.string() + PartSuffix, Error))
            Result.Faults.push_back(File.string() + " was left under its temporary name");
        FSound Sound;
        std::string Fault;
        if (!ReadWav(File, Sound, Fault))
        {
            Result.Faults.push_back(File.string() + ": " + Fault);
            return Result;
        }
        if (Sound.Rate != 32000 || Sound.Channels != 2)
            Result.Faults.push_back(File.string() + " is not 32 kHz stereo");
        if (Sound.Rate && Sound.Channels)
            Result.Seconds = (double)Sound.Samples.size() / Sound.Channels / Sound.Rate;
        char Span[64];
        std::snprintf(Span, sizeof(Span), "%.2f s to %.2f s", From, To);
        if (Result.Seconds < To || From >= To)
        {
            Result.Faults.push_back(File.string() + " does not hold " + Span);
            return Result;
        }
        Result.Rms = Rms(Sound, From, To);
        if (Result.Rms < SilenceRms)
            Result.Faults.push_back(File.string() + " is silent from " + Span);
        if (ToneHz > 0.0)
        {
            Result.ToneRms = ToneRms(Sound, From, To, ToneHz);
            if (Result.ToneRms < SilenceRms)
                Result.Faults.push_back(File.string() + " holds no tone of " + std::to_string((int)ToneHz) + " Hz from " +
                                        Span);
        }
        return Result;
    }

    std::vector<FMenuFrame> ReadMenuFrames(const std::string& Log)
    {
        std::vector<FMenuFrame> Frames;
        std::istringstream Lines(Log);
        std::string Line;
        while (std::getline(Lines, Line))
        {
            unsigned long long Frame = 0;
            char Page[128] = {}, Element[16] = {};
            int Count = 0, Used = 0;
            FMenuText Text;
            if (std::sscanf(Line.c_str(), "Menu frame %llu: page %127s on top, %d texts", &Frame, Page, &Count) == 3)
                Frames.push_back({ Frame, Page, {} });
            else if (std::sscanf(Line.c_str(), "Menu frame %llu: text %15s at %d %d %d %d: %n", &Frame, Element,
                                 &Text.Box[0], &Text.Box[1], &Text.Box[2], &Text.Box[3], &Used) == 6 &&
                     Used > 0 && !Frames.empty() && Frames.back().Frame == Frame)
            {
                Text.Element = Element;
                Text.Text = Line.substr((size_t)Used);
                Frames.back().Texts.push_back(Text);
            }
        }
        return Frames;
    }

    size_t InkPixels(const FPicture& Picture, const int* Box)
    {
        const int X0 = std::max(Box[0], 0), Y0 = std::max(Box[1], 0);
        const int X1 = std::min(Box[2], (int)Picture.Width), Y1 = std::min(Box[3], (int)Picture.Height);
        std::map<uint32_t, size_t> Counts;
        for (int Y = Y0; Y < Y1; Y++)
            for (int X = X0; X < X1; X++)
            {
                const uint8_t* const P = &Picture.Rgb[((size_t)Y * Picture.Width + X) * 3];
                Counts[(uint32_t)P[0] << 16 | (uint32_t)P[1] << 8 | P[2]]++;
            }
        if (Counts.empty())
            return 0;
        const uint32_t Ground =
            std::max_element(Counts.begin(), Counts.end(), [](const auto& A, const auto& B) { return A.second < B.second; })
                ->first;
        size_t Ink = 0;
        for (const auto& [Colour, Count] : Counts)
        {
            int Distance = 0;
            for (int Shift = 0; Shift <= 16; Shift += 8)
                Distance += std::abs((int)(Colour >> Shift & 0xFF) - (int)(Ground >> Shift & 0xFF));
            if (Distance > 24)      // beyond what filtering the ground's texels gives
                Ink += Count;
        }
        return Ink;
    }

    namespace
    {
        // Whether the pictures differ inside the box.
        bool BoxChanged(const FPicture& A, const FPicture& B, const int* Box)
        {
            if (A.Width != B.Width || A.Height != B.Height)
                return true;
            const int X0 = std::max(Box[0], 0), Y0 = std::max(Box[1], 0);
            const int X1 = std::min(Box[2], (int)A.Width), Y1 = std::min(Box[3], (int)A.Height);
            for (int Y = Y0; Y < Y1; Y++)
                for (int X = X0; X < X1; X++)
                    for (int c = 0; c < 3; c++)
                    {
                        const size_t At = ((size_t)Y * A.Width + X) * 3 + c;
                        if (std::abs((int)A.Rgb[At] - (int)B.Rgb[At]) > 4)
                            return true;
                    }
            return false;
        }

        std::string Quoted(const FMenuText& Text)
        {
            char Box[64];
            std::snprintf(Box, sizeof(Box), " at %d %d %d %d", Text.Box[0], Text.Box[1], Text.Box[2], Text.Box[3]);
            return "text " + Text.Element + " \"" + Text.Text + "\"" + Box;
        }

        fs::path FrameFile(const fs::path& Folder, uint64_t Frame)
        {
            char Name[32];
            std::snprintf(Name, sizeof(Name), "frame_%06llu.png", (unsigned long long)Frame);
            return Folder / Name;
        }
    }

    FMenuPages CheckMenuPages(const std::string& Log, const fs::path& Folder, const std::vector<std::string>& Pages)
    {
        FMenuPages Result;
        const std::vector<FMenuFrame> Frames = ReadMenuFrames(Log);
        FPicture Previous;
        const FMenuFrame* Before = nullptr;
        for (size_t i = 0; i < Frames.size(); i++)
        {
            const FMenuFrame& Told = Frames[i];
            const uint64_t Next = i + 1 < Frames.size() ? Frames[i + 1].Frame : UINT64_MAX;
            uint64_t Judged = Told.Frame;
            FPicture Picture;
            // The first frame after start-up is drawn before the pictures are
            // in and shows one colour: the frame after it stands for it.
            if (ReadPng(FrameFile(Folder, Judged), Picture) && Colours(Picture, 0, 0, Picture.Width, Picture.Height) == 1 &&
                Judged + 1 < Next && fs::exists(FrameFile(Folder, Judged + 1)))
                Judged++;
            if (!ReadPng(FrameFile(Folder, Judged), Picture))
            {
                Result.Faults.push_back("the frame " + std::to_string(Told.Frame) + " the menus told of (page " +
                                        Told.Page + ") is not a readable picture in " + Folder.string());
                Before = nullptr;
                continue;
            }
            if (std::find(Result.Pages.begin(), Result.Pages.end(), Told.Page) == Result.Pages.end())
                Result.Pages.push_back(Told.Page);
            for (const FMenuText& Text : Told.Texts)
            {
                Result.Texts++;
                if (InkPixels(Picture, Text.Box) == 0)
                    Result.Faults.push_back("frame " + std::to_string(Judged) + ": page " + Told.Page + " shows nothing of its " +
                                            Quoted(Text) + " but the ground it stands on");
                if (!Before || Before->Page != Told.Page)
                    continue;
                for (const FMenuText& Old : Before->Texts)
                    if (Old.Element == Text.Element && std::equal(Old.Box, Old.Box + 4, Text.Box) && Old.Text != Text.Text)
                    {
                        if (BoxChanged(Previous, Picture, Text.Box))
                            Result.Changes++;
                        else
                            Result.Faults.push_back("frame " + std::to_string(Judged) + ": page " + Told.Page + "'s " +
                                                    Quoted(Text) + " was \"" + Old.Text + "\" but its box did not change");
                    }
            }
            Previous = std::move(Picture);
            Before = &Told;
        }
        for (const std::string& Page : Pages)
            if (std::find(Result.Pages.begin(), Result.Pages.end(), Page) == Result.Pages.end())
                Result.Faults.push_back("the page " + Page + " was never on top with its texts told");
        return Result;
    }
}
