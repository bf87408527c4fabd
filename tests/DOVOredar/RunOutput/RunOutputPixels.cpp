/*=============================================================================
    RunOutputPixels.cpp: places of a frame against the colours the content
    gives them: a flat colour, a texture of two colours as the GPU filters
    it, or such a texture blended over the ground a second run shows there.
=============================================================================*/
#include "RunOutput.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace RunOutput
{
    // Accepts exactly three whole numbers from 0 to 255 with commas between them. Colour is filled
    // channel by channel, so a failed read can leave it half changed: "12,300,5" stores 12 and
    // then returns false.
    bool ReadColour(const std::string& Text, FColour& Colour)
    {
        int Values[3], Used = 0;
        // %n records how many characters were consumed and is not counted in the return value.
        // Comparing it with the length rejects trailing text, so "1,2,3x" reads three numbers but
        // fails because 5 is not 6.
        if (std::sscanf(Text.c_str(), "%d,%d,%d%n", &Values[0], &Values[1], &Values[2], &Used) != 3 || Used != (int)Text.size())
            return false;
        for (int c = 0; c < 3; c++)
        {
            if (Values[c] < 0 || Values[c] > 255)
                return false;
            Colour.C[c] = (double)Values[c];
        }
        return true;
    }

    // Takes "add", "modulate2x" or "alpha=" followed by a number from 0 to 1. Mode is written
    // before the number is checked, so its value means something only when this returns true.
    bool ReadBlendMode(const std::string& Text, FBlendMode& Mode)
    {
        if (Text == "add" || Text == "modulate2x")
        {
            Mode.Kind = Text == "add" ? FBlendMode::Add : FBlendMode::Modulate2X;
            return true;
        }
        char* End = nullptr;
        if (Text.compare(0, 6, "alpha=") != 0)
            return false;
        Mode.Kind = FBlendMode::Mix;
        Mode.Alpha = std::strtod(Text.c_str() + 6, &End);
        // End still at the start means no number was read, and a character left at End means text
        // follows it. NaN fails both range comparisons and is refused too.
        return End != Text.c_str() + 6 && !*End && Mode.Alpha >= 0.0 && Mode.Alpha <= 1.0;
    }

    // Works on one channel in the 0 to 255 scale. A kind other than the three tested leaves Source
    // as it is, which is how an unblended colour passes through. With Mix at 0.25, 200 over 100
    // gives 50 + 75 = 125.
    double Blend(const FBlendMode& Mode, double Source, double Ground)
    {
        double Out = Source;
        if (Mode.Kind == FBlendMode::Add)
            Out = Source + Ground;
        else if (Mode.Kind == FBlendMode::Modulate2X)
            Out = 2.0 * Source * Ground / 255.0;
        else if (Mode.Kind == FBlendMode::Mix)
            Out = Source * Mode.Alpha + Ground * (1.0 - Mode.Alpha);
        // A sum such as 200 + 100 saturates at 255, as a channel of an 8-bit frame does.
        return std::clamp(Out, 0.0, 255.0);
    }

    // Four numbers are taken as they stand, even reversed or negative ones; CheckColours refuses
    // such a box before it reads a pixel. Fault is set only on failure.
    bool ReadPlace(const std::string& Text, FPlace& Place, std::string& Fault)
    {
        int Box[4], Used = 0;
        if (std::sscanf(Text.c_str(), "%d,%d,%d,%d%n", &Box[0], &Box[1], &Box[2], &Box[3], &Used) == 4 &&
            Used == (int)Text.size())
        {
            std::copy(Box, Box + 4, Place.Box);
            Place.Name = Text;
            return true;
        }
        // An actor's rectangle as a log names it, its middle half.
        const size_t At = Text.find('@');
        std::ifstream In(At == std::string::npos ? std::string() : Text.substr(At + 1), std::ios::binary);
        if (At == std::string::npos || At == 0 || !In)
        {
            Fault = "the place \"" + Text + "\" is neither x0,y0,x1,y1 nor <actor>@<log of its rectangle>";
            return false;
        }
        const std::string Log((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
        const std::string Actor = Text.substr(0, At);
        std::vector<FSeen> Rectangles = ReadShown(Log);
        const std::vector<FSeen> Seen = ReadSeen(Log);
        Rectangles.insert(Rectangles.end(), Seen.begin(), Seen.end());
        // The search runs from the back, so the actor's last rectangle wins, and one from ReadSeen
        // goes before one from ReadShown because those were appended later.
        const auto It = std::find_if(Rectangles.rbegin(), Rectangles.rend(), [&](const FSeen& S) { return S.Actor == Actor; });
        if (It == Rectangles.rend())
        {
            Fault = "the log " + Text.substr(At + 1) + " gives " + Actor + " no rectangle";
            return false;
        }
        // A quarter is cut from each side: X from 100 to 300 gives W = 200 and a box from 150 to
        // 250. The division drops the remainder, so a width below 4 is not trimmed at all.
        const int W = (int)(It->X1 - It->X0), H = (int)(It->Y1 - It->Y0);
        Place.Box[0] = (int)It->X0 + W / 4;
        Place.Box[1] = (int)It->Y0 + H / 4;
        Place.Box[2] = (int)It->X1 - W / 4;
        Place.Box[3] = (int)It->Y1 - H / 4;
        Place.Name = Actor;
        return true;
    }

    bool ReadPicture(const fs::path& Path, FPicture& Picture, std::string& Name)
    {
        // "<folder>#<frame>": that frame of the folder.
        const std::string Text = Path.string();
        // The last '#' is taken, so the folder's own name may hold one. Only digits may follow it,
        // so "shot#1.png" is still read as a plain file.
        const size_t Hash = Text.rfind('#');
        if (Hash != std::string::npos && Hash + 1 < Text.size() &&
            Text.find_first_not_of("0123456789", Hash + 1) == std::string::npos)
        {
            // Large enough for any number: strtoull saturates at 20 digits, which with "frame_",
            // ".png" and the terminator makes 31 characters.
            char File[32];
            std::snprintf(File, sizeof(File), "frame_%06llu.png", std::strtoull(Text.c_str() + Hash + 1, nullptr, 10));
            Name = File;
            return ReadPng(fs::path(Text.substr(0, Hash)) / File, Picture);
        }
        // With the error code is_directory returns false instead of throwing, so a path that can't
        // be examined goes on to ReadPng.
        std::error_code Error;
        if (fs::is_directory(Path, Error))
            return ReadLastFrame(Path, Picture, Name);
        Name = Path.filename().string();
        return ReadPng(Path, Picture);
    }

    namespace
    {
        // The point of the segment A-B (or A alone), lit by Light, nearest to
        // Pixel as the mode blends it over Ground, and its largest channel
        // step from it.
        double NearestBlend(const double* Pixel, const double* Ground, const std::vector<FColour>& Colours,
                            const FBlendMode& Mode, double Light = 1.0)
        {
            FColour A = Colours[0], B = Colours.size() > 1 ? Colours[1] : Colours[0];
            for (int c = 0; c < 3; c++)
            {
                A.C[c] *= Light;
                B.C[c] *= Light;
            }
            // Linear filtering mixes the two colours, so 65 evenly spaced points stand for the
            // segment. Between 0 and 255 they lie about 4 apart, so a true mixture can still
            // measure about 2 steps off.
            const int Steps = Colours.size() > 1 ? 64 : 0;
            double Best = 1e9;
            for (int k = 0; k <= Steps; k++)
            {
                const double T = Steps ? (double)k / Steps : 0.0;
                double Most = 0.0;
                // One T serves all three channels, so a pixel has to match a single mixture as a
                // whole. The distance is that of its worst channel, not a sum.
                for (int c = 0; c < 3; c++)
                    Most = std::max(Most, std::abs(Pixel[c] - Blend(Mode, A.C[c] + T * (B.C[c] - A.C[c]), Ground[c])));
                Best = std::min(Best, Most);
            }
            return Best;
        }
    }

    // The box is half open: its right column and bottom row are not read. The checks of box,
    // ground size and colour count come first because the pixel loops and NearestBlend index
    // without checking.
    FColoursCheck CheckColours(const FPicture& Picture, const FPicture* Ground, const FPlace& Place, const FBlendMode& Mode,
                               double Tolerance, const std::vector<FColour>& Colours, bool bLit, double Light)
    {
        FColoursCheck Result;
        const int* const B = Place.Box;
        char Where[160];
        std::snprintf(Where, sizeof(Where), "%s (%d, %d)-(%d, %d)", Place.Name.c_str(), B[0], B[1], B[2], B[3]);
        if (B[0] < 0 || B[1] < 0 || B[0] >= B[2] || B[1] >= B[3] || B[2] > (int)Picture.Width || B[3] > (int)Picture.Height)
        {
            Result.Faults.push_back(std::string(Where) + " lies outside the " + std::to_string(Picture.Width) + " x " +
                                    std::to_string(Picture.Height) + " frame or is empty");
            return Result;
        }
        if (Ground && (Ground->Width != Picture.Width || Ground->Height != Picture.Height))
        {
            Result.Faults.push_back("the ground's frame is not of the frame's size");
            return Result;
        }
        if (Colours.empty() || Colours.size() > 2)
        {
            Result.Faults.push_back("one colour or two are needed");
            return Result;
        }
        // Lit, the place takes the one light of all its pixels that brings
        // them nearest to the content's colours.
        const auto Farthest = [&](double Light) {
            // A light is judged by its worst pixel, so a single stray pixel can decide which light
            // is chosen.
            double Most = 0.0;
            for (int Y = B[1]; Y < B[3]; Y++)
                for (int X = B[0]; X < B[2]; X++)
                {
                    const size_t At = ((size_t)Y * Picture.Width + X) * 3;
                    const double Pixel[3] = { (double)Picture.Rgb[At], (double)Picture.Rgb[At + 1], (double)Picture.Rgb[At + 2] };
                    Most = std::max(Most, NearestBlend(Pixel, Pixel, Colours, FBlendMode(), Light));
                }
            return Most;
        };
        if (bLit && Light > 0.0)
            Result.Light = Light;
        else if (bLit)
            for (int k = 1, Best = -1; k <= LitSteps; k++)
            {
                // Counting from 1 leaves out a light of zero, which would turn both colours black.
                // On a tie the smaller light stays, as only a smaller step replaces it.
                const double Light = k * LitMost / LitSteps, Step = Farthest(Light);
                if (Best < 0 || Step < Result.Farthest)
                {
                    Best = k;
                    Result.Light = Light;
                    Result.Farthest = Step;
                }
            }
        // The search has left its own distance here. Without the reset, the pass below might find
        // no larger step and never record its pixel.
        Result.Farthest = 0.0;
        for (int Y = B[1]; Y < B[3]; Y++)
            for (int X = B[0]; X < B[2]; X++)
            {
                // Three bytes a pixel, row by row: in a frame 100 wide, (5, 2) starts at 615. The
                // same offset serves the ground, hence the demand for equal sizes.
                const size_t At = ((size_t)Y * Picture.Width + X) * 3;
                const double Pixel[3] = { (double)Picture.Rgb[At], (double)Picture.Rgb[At + 1], (double)Picture.Rgb[At + 2] };
                const double Under[3] = { Ground ? (double)Ground->Rgb[At] : 0.0, Ground ? (double)Ground->Rgb[At + 1] : 0.0,
                                          Ground ? (double)Ground->Rgb[At + 2] : 0.0 };
                const double Step = NearestBlend(Pixel, Under, Colours, Ground ? Mode : FBlendMode(), Result.Light);
                Result.Pixels++;
                // Of equally distant pixels the first in row order is kept. If every step is 0, At
                // and Seen keep their initial values.
                if (Step > Result.Farthest)
                {
                    Result.Farthest = Step;
                    Result.At[0] = X;
                    Result.At[1] = Y;
                    std::copy(Pixel, Pixel + 3, Result.Seen.C);
                }
            }
        // A step equal to the tolerance passes. One fault speaks for the whole place and names its
        // farthest pixel; the numbers are rounded, so 4.4 against 4 prints as 4 steps, at most 4.
        if (Result.Farthest > Tolerance)
        {
            char Text[320];
            std::snprintf(Text, sizeof(Text),
                          "%s: the pixel at (%d, %d) is (%.0f, %.0f, %.0f), %.0f steps from what the content gives it "
                          "(at most %.0f)%s",
                          Where, Result.At[0], Result.At[1], Result.Seen.C[0], Result.Seen.C[1], Result.Seen.C[2],
                          Result.Farthest, Tolerance, bLit ? Light > 0.0 ? " under its light" : " under the light found" : "");
            Result.Faults.push_back(Text);
        }
        return Result;
    }
}
