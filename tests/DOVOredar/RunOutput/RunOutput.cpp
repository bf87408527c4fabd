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
#include <set>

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

    FBurst CheckBurst(const FSound& Sound, double From, double To)
    {
        FBurst Result;
        const double Seconds = Sound.Rate && Sound.Channels
                                   ? (double)Sound.Samples.size() / Sound.Channels / Sound.Rate : 0.0;
        char Span[64];
        std::snprintf(Span, sizeof(Span), "%.2f s to %.2f s", From, To);
        if (From < 0.5 || From >= To || To > Seconds)
        {
            Result.Faults.push_back(std::string("the sound has no background and no burst from ") + Span);
            return Result;
        }
        Result.Rms = Rms(Sound, From, To);
        Result.BackgroundRms = Rms(Sound, From - 0.5, From);
        if (Result.Rms < SilenceRms || Result.Rms < BurstOverBackground * Result.BackgroundRms)
            Result.Faults.push_back(std::string("the sound is no louder than its background from ") + Span);
        return Result;
    }
}
