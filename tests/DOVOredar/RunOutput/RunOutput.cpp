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
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace RunOutput
{
    namespace
    {
        // CheckFrames looks for this ending on frame files and CheckSound adds it to the mix's
        // path; a file found under it counts as one that was never given its final name, and is
        // reported.
        const char* const PartSuffix = ".part";

        // The files of Folder whose names start with Prefix and end with
        // Suffix, in name order.
        std::vector<fs::path> FilesOf(const fs::path& Folder, const std::string& Prefix, const std::string& Suffix)
        {
            std::vector<fs::path> Files;
            std::error_code Error;
            // The error-code forms keep a missing or unreadable folder from throwing: Error is
            // set, the loop ends and the caller gets an empty or shortened list, which it has to
            // treat as no files.
            for (fs::directory_iterator It(Folder, Error), End; !Error && It != End; It.increment(Error))
            {
                const std::string Name = It->path().filename().string();
                // The length is tested first so that Name.size() - Suffix.size() cannot wrap below
                // zero, and so that the prefix and the suffix cannot share characters in a short
                // name.
                if (Name.size() >= Prefix.size() + Suffix.size() && Name.compare(0, Prefix.size(), Prefix) == 0 &&
                    Name.compare(Name.size() - Suffix.size(), Suffix.size(), Suffix) == 0)
                    Files.push_back(It->path());
            }
            // A directory is walked in no particular order, yet callers take front as the first
            // frame and back() as the last. Name order is frame order because FrameFile pads
            // numbers with zeros: frame_000009 comes before frame_000010, which holds up to
            // 999999.
            std::sort(Files.begin(), Files.end());
            return Files;
        }
    }

    // Decodes with libpng's simplified API into three bytes a pixel, rows packed from the top. If
    // the file cannot be opened as a PNG, Picture keeps what it held; if the decoding fails later,
    // Picture is emptied. Callers go by the return value or by an empty Rgb.
    bool ReadPng(const fs::path& File, FPicture& Picture)
    {
        png_image Image{};
        Image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&Image, File.c_str()))
            return false;
        // Choosing the format has to come between begin and finish: libpng then converts grey,
        // palette or 16-bit pictures to 8-bit RGB, and PNG_IMAGE_SIZE works out the buffer from
        // it. A picture of 640 x 480 needs 921600 bytes.
        Image.format = PNG_FORMAT_RGB;
        Picture.Rgb.assign(PNG_IMAGE_SIZE(Image), 0);
        // The row stride of 0 asks for rows without padding, which every index of the form (Y *
        // Width + X) * 3 below relies on.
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

    // Counts exact colours, each packed into one number as 0xRRGGBB, so two shades one step apart
    // count as two. The rectangle excludes X1 and Y1 and is clipped to the picture; one that is
    // empty or wholly outside gives 0.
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

    namespace
    {
        // Pixels of [X0, X1) x [Y0, Y1) where A and B differ by more than a
        // few steps in a channel (six bits a channel in the frame buffer).
        size_t ChangedPixels(const FPicture& A, const FPicture& B, uint32_t X0, uint32_t Y0, uint32_t X1, uint32_t Y1)
        {
            // Nothing is clipped here and A's width indexes both pictures, so the caller must pass
            // pictures of one size and a rectangle that lies inside them.
            size_t Changed = 0;
            for (uint32_t Y = Y0; Y < Y1; Y++)
                for (uint32_t X = X0; X < X1; X++)
                {
                    const size_t i = ((size_t)Y * A.Width + X) * 3;
                    // A channel may differ by 4 and still count as equal: 100 against 104 is
                    // unchanged, 100 against 105 is changed. The break counts a pixel once however
                    // many of its channels differ.
                    for (size_t c = 0; c < 3; c++)
                        if (std::abs((int)A.Rgb[i + c] - (int)B.Rgb[i + c]) > 4)
                        {
                            Changed++;
                            break;
                        }
                }
            return Changed;
        }
    }

    // Gives a share from 0 to 1 of the clipped rectangle. Pictures of different sizes, or no
    // picture at all, count as wholly different (1.0), while a rectangle with no pixels left after
    // clipping counts as unchanged (0.0), which also keeps the division from being by zero. Fifty
    // changed pixels in 100 x 50 give 0.01.
    double ChangedShare(const FPicture& A, const FPicture& B, uint32_t X0, uint32_t Y0, uint32_t X1, uint32_t Y1)
    {
        if (A.Width != B.Width || A.Height != B.Height || A.Rgb.empty())
            return 1.0;
        X1 = std::min(X1, A.Width);
        Y1 = std::min(Y1, A.Height);
        if (X0 >= X1 || Y0 >= Y1)
            return 0.0;
        return (double)ChangedPixels(A, B, X0, Y0, X1, Y1) / ((double)(X1 - X0) * (Y1 - Y0));
    }

    double ChangedShare(const FPicture& A, const FPicture& B)
    {
        return ChangedShare(A, B, 0, 0, A.Width, A.Height);
    }

    // Name is set before the picture is decoded, so after a failed read it still tells which file
    // was at fault. With no frame in the folder neither Name nor Picture is touched.
    bool ReadLastFrame(const fs::path& Folder, FPicture& Picture, std::string& Name)
    {
        const std::vector<fs::path> Files = FilesOf(Folder, "frame_", ".png");
        if (Files.empty())
            return false;
        Name = Files.back().filename().string();
        return ReadPng(Files.back(), Picture);
    }

    // The names are spelled as ReadHudTexts takes them from a log line, up to the colon.
    // CheckHudTexts compares required names whole and with their case, so a name that the log
    // spells otherwise would be reported as not placed.
    const char* const StartMapHudTexts[8] = { "Ainst_MainObjective/Txt_Objectif1", "Ainst_MessageWarning/Txt_Message",
                                              "AmmoCountInfo/Txt_ClipContent", "AmmoCountInfo/Txt_AmmoLeft",
                                              "Ainst_Armure/Txt_Gauge", "Ainst_Katanabar/Txt_Gauge",
                                              "SlotInfo/Txt_Weapon", "Ainst_SubtitlesNew/Txt_Subtitles1" };

    std::vector<FHudText> ReadHudTexts(const fs::path& Log)
    {
        // The element's name ends at the first colon, but the text runs to the last quote that is
        // followed by a rectangle, so quotes inside a text survive: the line HUD text A/B: "say
        // "no"" (10, 20)-(50, 32) gives the text say "no". The optional \r lets logs with Windows
        // line ends match too.
        static const std::regex Line("^HUD text ([^:]+): \"(.*)\" \\((\\d+), (\\d+)\\)-\\((\\d+), (\\d+)\\)\r?$");
        std::vector<FHudText> Texts;
        // A log that cannot be opened reads as one without lines, so the result is empty;
        // CheckHudTexts then reports every required text as not placed.
        std::ifstream In(Log);
        std::smatch Match;
        for (std::string Text; std::getline(In, Text);)
            if (std::regex_match(Text, Match, Line))
                Texts.push_back({ Match[1], Match[2], (uint32_t)std::stoul(Match[3]), (uint32_t)std::stoul(Match[4]),
                                  (uint32_t)std::stoul(Match[5]), (uint32_t)std::stoul(Match[6]) });
        return Texts;
    }

    namespace
    {
        // Pixels of the rectangle that differ from its most common colour by more than a few steps.
        size_t OffBackground(const FPicture& Picture, uint32_t X0, uint32_t Y0, uint32_t X1, uint32_t Y1, size_t& Area)
        {
            // A histogram of exact colours serves both steps: its highest count names the
            // background, and the distance test then runs once for each colour instead of once for
            // each pixel.
            std::map<uint32_t, size_t> Counts;
            for (uint32_t Y = Y0; Y < Y1; Y++)
                for (uint32_t X = X0; X < X1; X++)
                {
                    const uint8_t* const P = &Picture.Rgb[((size_t)Y * Picture.Width + X) * 3];
                    Counts[(uint32_t)P[0] << 16 | (uint32_t)P[1] << 8 | P[2]]++;
                }
            Area = (size_t)(X1 - X0) * (Y1 - Y0);
            // max_element would return end() for an empty map, and reading from that is undefined.
            if (Counts.empty())
                return 0;
            // With two colours equally common, the one with the smaller packed value wins, since
            // the map is ordered by it and max_element keeps the first of equals.
            const uint32_t Back = std::max_element(Counts.begin(), Counts.end(), [](const auto& A, const auto& B) {
                                      return A.second < B.second;
                                  })->first;
            size_t Off = 0;
            // A colour is off the background when one channel alone is more than 24 away: against
            // a ground of (0, 0, 0), (24, 24, 24) still belongs to it and (25, 0, 0) does not. The
            // break adds a colour's pixels once.
            for (const auto& [Colour, Count] : Counts)
                for (int Shift : { 16, 8, 0 })
                    if (std::abs((int)(Colour >> Shift & 0xFF) - (int)(Back >> Shift & 0xFF)) > 24)
                    {
                        Off += Count;
                        break;
                    }
            return Off;
        }
    }

    FHudTextsSeen CheckHudTexts(const FPicture& Picture, const std::vector<FHudText>& Texts,
                                const std::vector<std::string>& Required, const FGlyphJudge* Judge)
    {
        // Every text of the log is tested for visible letters, but only those named in Required
        // are compared with the font, and only when a Judge is given. Faults gather in the result,
        // so one bad text does not hide the next.
        FHudTextsSeen Result;
        Result.Count = Texts.size();
        for (const std::string& Name : Required)
            if (std::none_of(Texts.begin(), Texts.end(), [&](const FHudText& T) { return T.Element == Name; }))
                Result.Faults.push_back("the log places no HUD text " + Name + " in the last frame");
        for (const FHudText& T : Texts)
        {
            const std::string Where = "HUD text " + T.Element + " \"" + T.Text + "\" at (" + std::to_string(T.X0) + ", " +
                                      std::to_string(T.Y0) + ")-(" + std::to_string(T.X1) + ", " + std::to_string(T.Y1) + ")";
            // OffBackground reads the pixels without clipping, so a rectangle that reaches past
            // the frame has to be turned away here. The same test rules out an area of zero.
            if (T.X1 <= T.X0 || T.Y1 <= T.Y0 || T.X1 > Picture.Width || T.Y1 > Picture.Height)
            {
                Result.Faults.push_back(Where + " lies outside the frame or is empty");
                continue;
            }
            size_t Area = 0;
            const size_t Off = OffBackground(Picture, T.X0, T.Y0, T.X1, T.Y1, Area);
            // At least four pixels and a twentieth of the area must stand out. In a rectangle of
            // 40 x 10 that is 20 pixels: 20 * 20 is not below 400, while 19 * 20 is. The floor of
            // four matters for tiny rectangles. A text that fails still goes on to the font below,
            // so it can yield two faults.
            if (Off < 4 || Off * 20 < Area)
                Result.Faults.push_back(Where + ": only " + std::to_string(Off) + " of its " + std::to_string(Area) +
                                        " pixels differ from its background, its letters are not drawn");
            if (!Judge || std::find(Required.begin(), Required.end(), T.Element) == Required.end())
                continue;
            // The glyphs laid out from the rectangle: its corners are the
            // whole pixels holding the quads' corners, so the layout is
            // known to a pixel, and the fit looks that far around it.
            FTextFit Hint;
            // The scale is the rectangle's height over the height the font gives the text
            // unscaled, so 30 rows over a top of 15 start the fit at 2. The lower bounds of 1 keep
            // a text without height or width from dividing by zero.
            Hint.ScaleY = (T.Y1 - T.Y0) / (double)std::max(1, FontTop(Judge->Font, T.Text));
            Hint.ScaleX = (T.X1 - T.X0) / std::max(1.0, TextWidth(Judge->Font, T.Text, 1.0));
            // The true corner lies somewhere within pixel X0, so its middle is at most half a
            // pixel wrong.
            Hint.X = T.X0 + 0.5;
            Hint.Y = T.Y0 + 0.5;
            // Two pixels of room on each side, held inside the frame. The casts come before the
            // subtraction because X0 is unsigned: 1 - 2 would wrap to a huge number instead of
            // becoming -1 and then 0.
            const int Box[4] = { (int)T.X0 - 2 < 0 ? 0 : (int)T.X0 - 2, (int)T.Y0 - 2 < 0 ? 0 : (int)T.Y0 - 2,
                                 std::min((int)T.X1 + 2, (int)Picture.Width), std::min((int)T.Y1 + 2, (int)Picture.Height) };
            bool bSmall = false;
            FTextFit Fit;
            const std::string Fault = JudgeGlyphs(Picture, *Judge, T.Text, Box, &Hint, bSmall, &Fit);
            // The glyphs' rows where the rectangle puts them, not merely
            // near: the fit looks a pixel and more around its start.
            const double Rows = std::abs(Fit.Y - Hint.Y);
            // Each judged text ends in exactly one of these branches, and only the last counts it
            // as judged. The row distance is looked at after the other two, as it tells something
            // only about a fit that succeeded.
            if (!Fault.empty())
                Result.Faults.push_back(Where + ": " + Fault);
            else if (bSmall)
                Result.Faults.push_back(Where + ": drawn too small to judge against the font");
            else if (Rows > HudGlyphRows)
            {
                char Why[160];
                std::snprintf(Why, sizeof(Why), ": its glyph rows lie %.2f pixels %s the rectangle's (at most %.2f)", Rows,
                              Fit.Y > Hint.Y ? "below" : "above", HudGlyphRows);
                Result.Faults.push_back(Where + Why);
            }
            else
                Result.GlyphsJudged++;
            // Texts that were refused just above for their rows are included, so FarthestRows
            // shows by how much the limit was missed as well as how near to it the good ones came.
            if (Fault.empty() && !bSmall)
                Result.FarthestRows = std::max(Result.FarthestRows, Rows);
        }
        return Result;
    }

    FHudTextsSeen CheckHudTexts(const fs::path& Folder, const fs::path& Log, const std::vector<std::string>& Required,
                                const FGlyphJudge* Judge)
    {
        // The log is judged against the frame whose file name sorts last. Without a readable one
        // the result holds this single fault, and no text is looked at.
        const std::vector<fs::path> Files = FilesOf(Folder, "frame_", ".png");
        FPicture Last;
        if (Files.empty() || !ReadPng(Files.back(), Last))
        {
            FHudTextsSeen Result;
            Result.Faults.push_back("no last frame to find the HUD's texts in, in " + Folder.string());
            return Result;
        }
        return CheckHudTexts(Last, ReadHudTexts(Log), Required, Judge);
    }

    FFrames CheckFrames(const fs::path& Folder)
    {
        // All frames are decoded, but only the first and the last are kept for the comparison at
        // the end; the others are dropped at the end of their turn, so a long run does not fill
        // the memory.
        FFrames Result;
        const std::vector<fs::path> Files = FilesOf(Folder, "frame_", ".png");
        Result.Count = Files.size();
        if (!FilesOf(Folder, "frame_", PartSuffix).empty())
            Result.Faults.push_back("a frame was left under its temporary name in " + Folder.string());
        // With a single frame, first and last would be the same picture and nothing could be told
        // about change.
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
            // A width of 0 means that no frame has been read yet, so the size to match comes from
            // the first readable frame, which need not be the first file.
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
        // First and Last are filled only from the first and the last file. If either could not be
        // read, its fault is already recorded and the figures below have nothing to compare.
        if (First.Rgb.empty() || Last.Rgb.empty())
            return Result;
        Result.LastColours = Colours(Last, 0, 0, Last.Width, Last.Height);
        // The middle half of the width, from half to three quarters of the height: in 640 x 480
        // that is columns 160 to 479 and rows 240 to 359.
        Result.LastViewColours = Colours(Last, Last.Width / 4, Last.Height / 2, Last.Width * 3 / 4, Last.Height * 3 / 4);
        Result.FirstLastChanged = ChangedShare(First, Last);
        if (Result.LastColours < 2)
            Result.Faults.push_back("the last frame is of one colour");
        // A drawn floor is textured and shaded: one or two flat colours
        // there are a clear screen or a blank view.
        if (Result.LastViewColours < 16)
            Result.Faults.push_back("below the middle of the last frame are " + std::to_string(Result.LastViewColours) +
                                    " colours: no 3D view");
        // In 640 x 480 fewer than 3072 changed pixels count as the same picture. Frames of
        // different sizes give 1.0 and pass here, their sizes having been reported in the loop.
        if (Result.FirstLastChanged < 0.01)
            Result.Faults.push_back("the first and the last frame are the same picture");
        return Result;
    }

    // Takes the whole file into memory and has it checked as 16-bit PCM before any field is read.
    // On failure Fault says why and Sound is left as it was.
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
        // In a WAV file whose fmt chunk follows the RIFF header directly, the channel count is the
        // two bytes at 22 and the sample rate the four bytes at 24, both little-endian.
        Sound.Channels = SndWav::GetLE(Bytes, 22, 2);
        Sound.Rate = SndWav::GetLE(Bytes, 24, 4);
        Sound.Samples = SndWav::Samples(Bytes);
        return true;
    }

    // The root mean square over the samples of all channels together, in units of 16-bit samples.
    // A span that is empty or lies past the end gives 0.0, the same as silence, so callers that
    // must tell the two apart check the length first.
    double Rms(const FSound& Sound, double From, double To)
    {
        // Seconds become a whole number of frames before the channels are multiplied in, so both
        // ends fall on a frame's first sample: 0.5 s at 32000 Hz in stereo is 16000 * 2 = 32000.
        // Times before the start or past the end are held to the sound.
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

    // Measures how much of one frequency a span holds, on the same scale as Rms. A negative
    // Channel takes the mean of the channels, in which parts of opposite phase cancel; a number
    // past the last channel takes the last one.
    double ToneRms(const FSound& Sound, double From, double To, double Hz, int Channel)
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
            if (Channel >= 0)
                X = Sound.Samples[f * Sound.Channels + std::min((uint32_t)Channel, Sound.Channels - 1)];
            else
            {
                for (uint32_t c = 0; c < Sound.Channels; c++)
                    X += Sound.Samples[f * Sound.Channels + c];
                X /= Sound.Channels;
            }
            // S1 and S2 are the filter's two latest states. S2 has to take over the old S1 before
            // S1 is replaced, or the recurrence would lose its second step back.
            const double S = X + Coefficient * S1 - S2;
            S2 = S1;
            S1 = S;
        }
        // Rounding can bring a power near zero slightly below it, and its square root would then
        // be NaN.
        const double Power = std::max(0.0, S1 * S1 + S2 * S2 - Coefficient * S1 * S2);
        // A sine of amplitude A over N frames, in whole cycles, gives a magnitude of A * N / 2. An
        // amplitude of 1000 over 640 frames gives 320000, which turns back into 1000 here and into
        // an RMS of about 707.
        const double Amplitude = 2.0 * std::sqrt(Power) / (double)(Last - First);
        return Amplitude / std::sqrt(2.0);
    }

    FHeard CheckSound(const fs::path& File, double From, double To, double ToneHz)
    {
        // An unreadable file or a span that the mix does not hold ends the check, since no level
        // could be measured. A wrong format or a leftover temporary file is only noted, and the
        // measuring goes on.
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
        // Rms and ToneRms would quietly shorten a span that runs past the end, so the length is
        // tested before either is called.
        if (Result.Seconds < To || From >= To)
        {
            Result.Faults.push_back(File.string() + " does not hold " + Span);
            return Result;
        }
        Result.Rms = Rms(Sound, From, To);
        if (Result.Rms < SilenceRms)
            Result.Faults.push_back(File.string() + " is silent from " + Span);
        // A ToneHz of 0 asks for any sound at all. With a frequency given, noise that is loud
        // enough still fails when it lacks the tone.
        if (ToneHz > 0.0)
        {
            Result.ToneRms = ToneRms(Sound, From, To, ToneHz);
            if (Result.ToneRms < SilenceRms)
                Result.Faults.push_back(File.string() + " holds no tone of " + std::to_string((int)ToneHz) + " Hz from " +
                                        Span);
        }
        return Result;
    }

    // CheckSeen wants each of these kinds named by at least one line of the log, spelled exactly
    // like this.
    const char* const SeenKinds[13] = { "Pawn", "VertexMesh", "RigidBody", "Mover", "StaticMesh",
                                        "BeamEmitter", "SparkEmitter", "SpriteEmitter", "Trail", "FluidSurface",
                                        "Rope", "Corona", "Projector" };

    // The log's lines "<Word> <first> <second>: (x0, y0)-(x1, y1)" of an
    // upright rectangle, the actor and kind taken from the two names (the
    // actor first when bActorFirst).
    static std::vector<FSeen> ReadRectangles(const std::string& Log, const char* Format, bool bActorFirst)
    {
        std::vector<FSeen> Seen;
        std::istringstream Lines(Log);
        for (std::string Line; std::getline(Lines, Line);)
        {
            char First[128], Second[128];
            int X0, Y0, X1, Y1;
            // All six values must convert, so other lines of the log are passed over. The formats
            // limit the names to 63 or 127 characters, which with the closing zero fits the arrays
            // of 128; a new format has to keep such limits. The coordinates are read as signed, so
            // that negative ones can be refused before the casts below.
            if (std::sscanf(Line.c_str(), Format, First, Second, &X0, &Y0, &X1, &Y1) != 6 || X0 < 0 || Y0 < 0
                || X1 < X0 || Y1 < Y0)
                continue;
            FSeen Entry;
            Entry.Kind = bActorFirst ? Second : First;
            Entry.Actor = bActorFirst ? First : Second;
            Entry.X0 = (uint32_t)X0;
            Entry.Y0 = (uint32_t)Y0;
            Entry.X1 = (uint32_t)X1;
            Entry.Y1 = (uint32_t)Y1;
            Seen.push_back(Entry);
        }
        return Seen;
    }

    std::vector<FSeen> ReadSeen(const std::string& Log)
    {
        // Here the kind comes first, as in Seen Mover Door1: (10, 20)-(60, 90). The second name
        // runs up to the colon and may hold blanks.
        return ReadRectangles(Log, "Seen %63s %127[^:]: (%d, %d)-(%d, %d)", false);
    }

    // Each of the result's rectangles in Last against the actor's picture without it.
    static void CompareSeen(FSeenCheck& Result, const FPicture& Last,
                            const std::function<const FPicture*(const std::string& Actor)>& Without)
    {
        // The entries are taken by reference because the measured share is written back into each,
        // for the caller to show along with the faults.
        for (FSeen& S : Result.Seen)
        {
            const FPicture* const Reference = Without(S.Actor);
            // Without may return null for an actor that has no picture. The sizes have to agree
            // before ChangedPixels is called, as it indexes both pictures by one width.
            if (!Reference || Reference->Width != Last.Width || Reference->Height != Last.Height || Last.Rgb.empty())
            {
                Result.Faults.push_back(S.Kind + " " + S.Actor + ": no picture of the last frame without it");
                continue;
            }
            const uint32_t X1 = std::min(S.X1, Last.Width), Y1 = std::min(S.Y1, Last.Height);
            const bool bEmpty = S.X0 >= X1 || S.Y0 >= Y1;
            // An actor that is drawn changes its rectangle against the picture without it. A
            // rectangle with nothing left after clipping counts as no change, and so becomes a
            // fault below.
            const size_t Pixels = bEmpty ? 0 : ChangedPixels(Last, *Reference, S.X0, S.Y0, X1, Y1);
            S.Changed = bEmpty ? 0.0 : (double)Pixels / ((double)(X1 - S.X0) * (Y1 - S.Y0));
            // Both limits must be met: the share keeps a few stray pixels in a large rectangle
            // from passing, and the count does the same for a tiny one, where two pixels may be a
            // large share.
            if (S.Changed < SeenMinShare || Pixels < SeenMinPixels)
            {
                char Text[256];
                std::snprintf(Text, sizeof(Text),
                              "%s %s: its rectangle (%u, %u)-(%u, %u) shows the room behind it (%zu pixels, %.1f%% differ)",
                              S.Kind.c_str(), S.Actor.c_str(), S.X0, S.Y0, S.X1, S.Y1, Pixels, S.Changed * 100.0);
                Result.Faults.push_back(Text);
            }
        }
    }

    FSeenCheck CheckSeen(const std::string& Log, const FPicture& Last,
                         const std::function<const FPicture*(const std::string& Actor)>& Without)
    {
        FSeenCheck Result;
        Result.Seen = ReadSeen(Log);
        for (const char* Kind : SeenKinds)
            if (std::none_of(Result.Seen.begin(), Result.Seen.end(), [&](const FSeen& S) { return S.Kind == Kind; }))
                Result.Faults.push_back(std::string("the log names no ") + Kind + " seen in the last frame");
        // Comparing comes last because it works on the entries already in Result.Seen. A kind that
        // the log does not name has no entry, and so gets only the fault above.
        CompareSeen(Result, Last, Without);
        return Result;
    }

    std::vector<FSeen> ReadShown(const std::string& Log)
    {
        // The order is the reverse of the Seen lines, the actor first and then what is shown,
        // hence the true that swaps the two names.
        return ReadRectangles(Log, "Shown %127s %127[^:]: (%d, %d)-(%d, %d)", true);
    }

    FSeenCheck CheckShown(const std::string& Log, const FPicture& Last, const FPicture& Without,
                          const std::vector<std::string>& Required)
    {
        FSeenCheck Result;
        Result.Seen = ReadShown(Log);
        for (const std::string& What : Required)
            if (std::none_of(Result.Seen.begin(), Result.Seen.end(), [&](const FSeen& S) { return S.Kind == What; }))
                Result.Faults.push_back("the log names no " + What + " shown in the last frame");
        // One picture stands for all actors here, so the function ignores the name it is given and
        // hands out the same reference each time.
        CompareSeen(Result, Last, [&](const std::string&) { return &Without; });
        return Result;
    }

    FSeenCheck CheckShownAlone(const std::string& Log, const FPicture& Last,
                               const std::function<const FPicture*(const std::string& Actor)>& Without,
                               const std::vector<std::string>& Kinds)
    {
        FSeenCheck Result;
        const std::vector<FSeen> Shown = ReadShown(Log);
        for (const std::string& What : Kinds)
        {
            // Only the first entry of each kind goes into the result, so Without is asked for one
            // actor a kind, however many the log shows.
            const auto First = std::find_if(Shown.begin(), Shown.end(), [&](const FSeen& S) { return S.Kind == What; });
            if (First == Shown.end())
                Result.Faults.push_back("the log names no " + What + " shown in the last frame");
            else
                Result.Seen.push_back(*First);
        }
        CompareSeen(Result, Last, Without);
        return Result;
    }

    std::vector<double> StepTimes(const std::string& Log)
    {
        // The pattern is searched for through the whole log, not line by line, and only the
        // seconds are captured: a line that ends in 4.125 s into the sound, frame 247 gives 4.125.
        // The times keep the log's order.
        static const std::regex Line("Player 0: pawn \\w+ steps at \\([^)]*\\), ([0-9.]+) s into the sound, frame \\d+");
        std::vector<double> Times;
        for (std::sregex_iterator It(Log.begin(), Log.end(), Line), End; It != End; ++It)
            Times.push_back(std::stod((*It)[1]));
        return Times;
    }

    FSteps CheckSteps(const fs::path& File, const std::vector<double>& Times, double Hz)
    {
        FSteps Result;
        Result.Count = Times.size();
        FSound Sound;
        std::string Fault;
        if (!ReadWav(File, Sound, Fault))
        {
            Result.Faults.push_back(File.string() + ": " + Fault);
            return Result;
        }
        if (Times.empty())
            Result.Faults.push_back("the log names no footstep");
        // Blocks of 20 ms are 640 frames at 32 kHz: short enough to set a footstep apart from what
        // surrounds it, and long enough to tell tones about 50 Hz apart.
        const double Block = 0.02;
        const double Seconds = Sound.Rate && Sound.Channels ? (double)Sound.Samples.size() / Sound.Channels / Sound.Rate : 0.0;
        std::vector<double> Blocks;
        // Each channel on its own: a step beside or behind the listener may
        // come out of the two in opposite phase, which their mean would cancel.
        const auto Louder = [&](double At) {
            double Most = 0.0;
            for (uint32_t c = 0; c < Sound.Channels; c++)
                Most = std::max(Most, ToneRms(Sound, At, At + Block, Hz, (int)c));
            return Most;
        };
        // The whole sound is measured first, block by block, to learn how much of the tone is
        // there when nobody steps. A sound without rate or channels has 0 seconds and so leaves
        // Blocks empty.
        for (double At = 0.0; At + Block <= Seconds; At += Block)
            Blocks.push_back(Louder(At));
        if (Blocks.empty())
        {
            Result.Faults.push_back(File.string() + " holds no sound");
            return Result;
        }
        std::vector<double> Sorted = Blocks;
        // The median is used because short, loud steps hardly move it as long as they fill fewer
        // than half of the blocks; a mean would rise with them. nth_element puts only the middle
        // value in its place, so it works on a copy without sorting it fully. Of 10 blocks it is
        // the sixth smallest.
        std::nth_element(Sorted.begin(), Sorted.begin() + Sorted.size() / 2, Sorted.end());
        Result.BackgroundRms = Sorted[Sorted.size() / 2];
        // The multiple of the background alone would let almost nothing pass for a step in a
        // silent recording, so the level never goes below SilenceRms.
        const double Needed = std::max(SilenceRms, StepAboveBackground * Result.BackgroundRms);
        // The start value lies above any level that can occur, so the first step always replaces
        // it. Without steps the result is 0 instead of that number.
        Result.QuietestRms = Times.empty() ? 0.0 : 1e300;
        for (const double Time : Times)
        {
            double Loudest = 0.0;
            // The windows move by half a block, so a step cut in two by one window lies nearer the
            // middle of the next. Windows past the end of the sound are shortened by ToneRms, down
            // to nothing, and do no harm.
            for (double At = std::max(0.0, Time - StepEarlySeconds); At + Block <= Time + StepLateSeconds; At += Block / 2)
                Loudest = std::max(Loudest, Louder(At));
            Result.QuietestRms = std::min(Result.QuietestRms, Loudest);
            if (Loudest >= Needed)
            {
                Result.Heard++;
                continue;
            }
            char Text[160];
            std::snprintf(Text, sizeof(Text), "%s holds no footstep of %.0f Hz near %.3f s (its loudest %.1f, needed %.1f)",
                          File.string().c_str(), Hz, Time, Loudest, Needed);
            Result.Faults.push_back(Text);
        }
        return Result;
    }

    std::vector<FMenuFrame> ReadMenuFrames(const std::string& Log)
    {
        // A page line opens a frame, and the text and rich text lines after it add to that frame
        // only if they carry its number. Lines that come before any page line, or that belong to
        // another frame, are passed over.
        std::vector<FMenuFrame> Frames;
        std::istringstream Lines(Log);
        std::string Line;
        while (std::getline(Lines, Line))
        {
            unsigned long long Frame = 0;
            char Page[128] = {}, Element[16] = {};
            // Used stays 0 unless sscanf gets as far as the %n after the last number and its
            // colon. The %n is not counted in the six returned values, so a nonzero Used is what
            // proves that the line was complete.
            int Count = 0, Used = 0;
            FMenuText Text;
            int Lines = 0;
            if (std::sscanf(Line.c_str(), "Menu frame %llu: page %127s on top, %d texts", &Frame, Page, &Count) == 3)
                Frames.push_back({ Frame, Page, {} });
            else if (std::sscanf(Line.c_str(), "Menu frame %llu: rich text %15[0-9A-F]: %d lines", &Frame, Element, &Lines) == 3 &&
                     !Frames.empty() && Frames.back().Frame == Frame)
            {
                // A rich text line names an element already read, so it has to follow that
                // element's text line. CheckMenuPages does not compare texts that have a line
                // count with the font.
                for (FMenuText& Told : Frames.back().Texts)
                    if (Told.Element == Element)
                        Told.Lines = Lines;
            }
            else if (std::sscanf(Line.c_str(), "Menu frame %llu: text %15s at %d %d %d %d: %n", &Frame, Element,
                                 &Text.Box[0], &Text.Box[1], &Text.Box[2], &Text.Box[3], &Used) == 6 &&
                     Used > 0 && !Frames.empty() && Frames.back().Frame == Frame)
            {
                Text.Element = Element;
                // The text is whatever follows the offset, so it may hold blanks, colons or
                // quotes: for text 0A at 10 20 110 40: Play: 2 it is Play: 2. The blank before %n
                // in the format skips all white space there, so leading blanks are not part of it.
                Text.Text = Line.substr((size_t)Used);
                Frames.back().Texts.push_back(Text);
            }
        }
        return Frames;
    }

    // Counts the pixels that stand out from the box's most common colour. The box may reach past
    // the picture and is clipped; one with no pixels inside, or of a single colour, gives 0, which
    // callers read as nothing drawn.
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
            // The three channels' distances are added up, unlike in OffBackground, where one
            // channel must pass the limit alone. A colour 10 away in each channel is ink here at
            // 30, but would be background there.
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
            // Boxes at the same place in pictures of different sizes cannot be compared, so this
            // counts as changed. It also keeps the index, made from A's width, inside B.
            if (A.Width != B.Width || A.Height != B.Height)
                return true;
            const int X0 = std::max(Box[0], 0), Y0 = std::max(Box[1], 0);
            const int X1 = std::min(Box[2], (int)A.Width), Y1 = std::min(Box[3], (int)A.Height);
            for (int Y = Y0; Y < Y1; Y++)
                for (int X = X0; X < X1; X++)
                    for (int c = 0; c < 3; c++)
                    {
                        const size_t At = ((size_t)Y * A.Width + X) * 3 + c;
                        // The same tolerance of 4 as in ChangedPixels, but one pixel beyond it
                        // settles the answer.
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

        // Frame 42 becomes frame_000042.png. The padding must match the names under which the
        // frames were written, as the file is opened by this name without searching the folder.
        fs::path FrameFile(const fs::path& Folder, uint64_t Frame)
        {
            char Name[32];
            std::snprintf(Name, sizeof(Name), "frame_%06llu.png", (unsigned long long)Frame);
            return Folder / Name;
        }
    }

    FMenuPages CheckMenuPages(const std::string& Log, const fs::path& Folder, const std::vector<std::string>& Pages,
                              const FGlyphJudge* Judge)
    {
        FMenuPages Result;
        std::set<std::string> GlyphsSeen;   // page, element and string, once each
        const std::vector<FMenuFrame> Frames = ReadMenuFrames(Log);
        FPicture Previous;
        // Before and Previous belong together: the frame last told of and the picture judged for
        // it. Before points into Frames, which therefore must not change during the loop; null
        // means there is nothing to compare with.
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
            // The file is read again because Judged may have moved on by one. The faults about
            // texts name Judged, the picture really looked at, while this one names the frame the
            // log told of.
            if (!ReadPng(FrameFile(Folder, Judged), Picture))
            {
                Result.Faults.push_back("the frame " + std::to_string(Told.Frame) + " the menus told of (page " +
                                        Told.Page + ") is not a readable picture in " + Folder.string());
                // After a gap the next frame is not compared with the one before it, as Previous
                // no longer belongs to the frame just ahead.
                Before = nullptr;
                continue;
            }
            if (std::find(Result.Pages.begin(), Result.Pages.end(), Told.Page) == Result.Pages.end())
                Result.Pages.push_back(Told.Page);
            for (const FMenuText& Text : Told.Texts)
            {
                Result.Texts++;
                // A text without ink is reported here and goes no further to the font. Its strings
                // may still take part in the comparison with the frame before.
                if (InkPixels(Picture, Text.Box) == 0)
                    Result.Faults.push_back("frame " + std::to_string(Judged) + ": page " + Told.Page + " shows nothing of its " +
                                            Quoted(Text) + " but the ground it stands on");
                else if (Judge && !Text.Lines && GlyphsSeen.insert(Told.Page + "\n" + Text.Element + "\n" + Text.Text).second)
                {
                    const int Box[4] = { std::max(Text.Box[0], 0), std::max(Text.Box[1], 0),
                                         std::min(Text.Box[2], (int)Picture.Width), std::min(Text.Box[3], (int)Picture.Height) };
                    // A text that passes adds one to TooSmall or to GlyphsJudged, depending on
                    // this flag; one with a fault adds to neither. Each page, element and string
                    // is judged once, even if it stands in many frames.
                    bool bSmall = false;
                    const std::string Fault = JudgeGlyphs(Picture, *Judge, Text.Text, Box, nullptr, bSmall);
                    if (!Fault.empty())
                        Result.Faults.push_back("frame " + std::to_string(Judged) + ": page " + Told.Page + "'s " +
                                                Quoted(Text) + ": " + Fault);
                    (bSmall ? Result.TooSmall : Result.GlyphsJudged) += Fault.empty();
                }
                if (!Before || Before->Page != Told.Page)
                    continue;
                // Only a text that kept its element and box but has a new string counts. If the
                // log says Off became On while the pixels of the box stayed the same, the menu was
                // not redrawn.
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
            // The picture is moved away, so this has to stay after the last use of it in this
            // turn.
            Previous = std::move(Picture);
            Before = &Told;
        }
        for (const std::string& Page : Pages)
            if (std::find(Result.Pages.begin(), Result.Pages.end(), Page) == Result.Pages.end())
                Result.Faults.push_back("the page " + Page + " was never on top with its texts told");
        return Result;
    }

    // Compares the span with the half second just before it. From 2.0 s to 2.5 s, the background
    // is 1.5 s to 2.0 s, which is why From may not be below 0.5.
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
        // Over a silent background any whisper would be many times louder, so the burst must pass
        // SilenceRms as well as the multiple of the background.
        if (Result.Rms < SilenceRms || Result.Rms < BurstOverBackground * Result.BackgroundRms)
            Result.Faults.push_back(std::string("the sound is no louder than its background from ") + Span);
        return Result;
    }

    // The share of pixels of [X0, X1) x [Y0, Y1) (clipped) far from black.
    double LitShare(const FPicture& Picture, uint32_t X0, uint32_t Y0, uint32_t X1, uint32_t Y1)
    {
        X1 = std::min(X1, Picture.Width);
        Y1 = std::min(Y1, Picture.Height);
        size_t Lit = 0, All = 0;
        for (uint32_t Y = Y0; Y < Y1; Y++)
            for (uint32_t X = X0; X < X1; X++, All++)
            {
                const uint8_t* const P = &Picture.Rgb[((size_t)Y * Picture.Width + X) * 3];
                // The channels are added up and must exceed 48: (16, 16, 16) still counts as
                // black, (17, 16, 16) as lit.
                Lit += P[0] + P[1] + P[2] > 48;
            }
        // No pixels give 0, so a band that falls off the picture counts as black; CheckMovieFrame
        // depends on this for movies that reach the screen's edge.
        return All ? (double)Lit / (double)All : 0.0;
    }
    namespace
    {
        struct FMovieFrame
        {
            // The number in the frame file's name, from which FrameFile finds the picture; it is
            // separate from Index, which counts within the movie.
            uint64_t Copy = 0;
            std::string Path;
            int Index = 0;          // the movie's own frame
            uint32_t Box[4] = { 0, 0, 0, 0 };
        };

        std::vector<FMovieFrame> ReadMovieFrames(const std::string& Log)
        {
            std::vector<FMovieFrame> Frames;
            // The path ends at the first blank. Movie frame 120: intro frame 3 at 0 60 640 420
            // gives Copy 120, Path intro, Index 3 and a box from (0, 60) to (640, 420), right and
            // bottom excluded.
            static const std::regex Line(R"(^Movie frame (\d+): (\S+) frame (\d+) at (\d+) (\d+) (\d+) (\d+)\r?$)");
            std::istringstream In(Log);
            for (std::string Text; std::getline(In, Text);)
            {
                std::smatch Match;
                if (!std::regex_match(Text, Match, Line))
                    continue;
                FMovieFrame Frame;
                Frame.Copy = std::stoull(Match[1]);
                Frame.Path = Match[2];
                Frame.Index = std::stoi(Match[3]);
                for (int i = 0; i < 4; i++)
                    Frame.Box[i] = (uint32_t)std::stoul(Match[4 + i]);
                Frames.push_back(Frame);
            }
            return Frames;
        }

        // The movie's picture fills its rectangle; a band a few pixels outside it is black.
        void CheckMovieFrame(const FPicture& Picture, const FMovieFrame& Frame, std::vector<std::string>& Faults)
        {
            const uint32_t* const B = Frame.Box;
            const uint32_t Gap = 4, Band = 8;
            const std::string Which = "frame " + std::to_string(Frame.Copy) + " of " + Frame.Path;
            // The sides are checked before any share is taken, because LitShare clips in silence
            // and would judge only the part of the movie that lies on the picture.
            if (B[0] >= B[2] || B[1] >= B[3] || B[2] > Picture.Width || B[3] > Picture.Height)
            {
                Faults.push_back(Which + ": its rectangle lies outside the picture");
                return;
            }
            // A tenth of the rectangle may be dark, so a picture with some black in it still
            // passes.
            if (LitShare(Picture, B[0], B[1], B[2], B[3]) < 0.9)
                Faults.push_back(Which + ": the movie's picture does not fill its rectangle");
            // Eight rows are looked at above and below, four rows away from the movie. For rows 60
            // to 420 these are 48 to 55 and 424 to 431. The coordinates are unsigned, so near the
            // top the band is shortened to start at 0 instead of wrapping.
            const uint32_t Above = B[1] >= Gap + Band ? B[1] - Gap - Band : 0;
            const double Around = std::max(LitShare(Picture, B[0], Above, B[2], B[1] >= Gap ? B[1] - Gap : 0),
                                           LitShare(Picture, B[0], B[3] + Gap, B[2], B[3] + Gap + Band));
            if (Around > 0.01)
                Faults.push_back(Which + ": the frame is not black around the movie");
        }
    }

    namespace
    {
        // The movie's picture of its frame: the ground and the block where
        // the content puts them, a few pixels clear of their edges (the
        // picture is a JPEG's, its colours spread over blocks of 16 pixels).
        void CheckMoviePicture(const FPicture& Picture, const FMovieFrame& Frame, const FMoviePicture& Content,
                               std::vector<std::string>& Faults)
        {
            const int X0 = (int)Frame.Box[0], Y0 = (int)Frame.Box[1];
            const int W = (int)(Frame.Box[2] - Frame.Box[0]), H = (int)(Frame.Box[3] - Frame.Box[1]), Block = H / 2;
            // The block moves evenly from the left edge in frame 0 to the right edge in the last.
            // With W 320, H 240 and 11 frames, Block is 120 and frame 5 puts it at 200 * 5 / 10 =
            // 100. An index past the end stays at the last place, and a movie of one frame divides
            // by 1.
            const int Left = (W - Block) * std::min(Frame.Index, Content.Frames - 1) / std::max(Content.Frames - 1, 1);
            // A movie smaller than the screen stands in its middle.
            if (std::abs((X0 + (int)Frame.Box[2]) - (int)Picture.Width) > 1 ||
                std::abs((Y0 + (int)Frame.Box[3]) - (int)Picture.Height) > 1)
                Faults.push_back("frame " + std::to_string(Frame.Copy) + " of " + Frame.Path + ": the movie at (" +
                                 std::to_string(X0) + ", " + std::to_string(Y0) + ") is not in the middle of the " +
                                 std::to_string(Picture.Width) + " x " + std::to_string(Picture.Height) + " screen");
            const int Gap = 8;
            FPlace Places[3];
            // The block itself, then the ground above and below it. The block keeps to the middle
            // half of the height, so those two strips can span the full width wherever it is. With
            // H 240, rows 68 to 171 are the block's and 8 to 51 and 188 to 231 the ground's,
            // counted from Y0.
            const int Rects[3][4] = { { X0 + Left + Gap, Y0 + H / 4 + Gap, X0 + Left + Block - Gap, Y0 + H / 4 + Block - Gap },
                                      { X0 + Gap, Y0 + Gap, X0 + W - Gap, Y0 + H / 4 - Gap },
                                      { X0 + Gap, Y0 + H / 4 + Block + Gap, X0 + W - Gap, Y0 + H - Gap } };
            for (int i = 0; i < 3; i++)
            {
                Places[i].Name = std::string("frame ") + std::to_string(Frame.Copy) + " of " + Frame.Path + "'s " +
                                 (i ? "ground" : "block");
                std::copy(Rects[i], Rects[i] + 4, Places[i].Box);
                const FColoursCheck Check =
                    CheckColours(Picture, nullptr, Places[i], FBlendMode(), Content.Tolerance, { i ? Content.Ground : Content.Block });
                Faults.insert(Faults.end(), Check.Faults.begin(), Check.Faults.end());
            }
        }
    }

    FMovieCheck CheckMovies(const std::string& Log, const fs::path& Folder, const fs::path& Sound, double ToneHz,
                            const FMoviePicture* Content)
    {
        FMovieCheck Result;
        const std::vector<FMovieFrame> Frames = ReadMovieFrames(Log);
        if (Frames.empty())
        {
            Result.Faults.push_back("the log tells of no movie frame");
            return Result;
        }
        // These two belong to the first movie named in the log. First takes its first readable
        // picture, and each later one overwrites Last, which so ends as the final one. Later
        // movies are tested only for their rectangle and the black around it.
        FPicture First, Last;
        for (const FMovieFrame& Frame : Frames)
        {
            if (std::find(Result.Movies.begin(), Result.Movies.end(), Frame.Path) == Result.Movies.end())
                Result.Movies.push_back(Frame.Path);
            FPicture Picture;
            if (!ReadPng(FrameFile(Folder, Frame.Copy), Picture))
            {
                Result.Faults.push_back("the movie's frame " + std::to_string(Frame.Copy) + " is not a readable picture in " +
                                        Folder.string());
                continue;
            }
            Result.Frames++;
            CheckMovieFrame(Picture, Frame, Result.Faults);
            if (Content && Frame.Path == Frames[0].Path)
                CheckMoviePicture(Picture, Frame, *Content, Result.Faults);
            if (Frame.Path != Frames[0].Path)
                continue;
            (First.Rgb.empty() ? First : Last) = std::move(Picture);
        }
        const uint32_t* const B = Frames[0].Box;
        // With a single readable picture Last stays empty and the movie counts as not moving. Only
        // the movie's rectangle is compared, so its share does not depend on how much black
        // surrounds it.
        if (Last.Rgb.empty() || ChangedShare(First, Last, B[0], B[1], B[2], B[3]) < 0.01)
            Result.Faults.push_back("the movie " + Frames[0].Path + " does not move: its first and last frames are alike");
        if (!(ToneHz > 0.0))
            return Result;
        // Counts the log's lines from the start until another movie begins, unreadable pictures
        // included, since their time passed all the same. At 60 a second, 120 lines ask for the
        // tone from 0 to 2 s of the sound.
        size_t Played = 0;
        while (Played < Frames.size() && Frames[Played].Path == Frames[0].Path)
            Played++;
        const FHeard Heard = CheckSound(Sound, 0.0, (double)Played / 60.0, ToneHz);
        Result.ToneRms = Heard.ToneRms;
        Result.Faults.insert(Result.Faults.end(), Heard.Faults.begin(), Heard.Faults.end());
        return Result;
    }

    // Samples counts all channels together, so 128000 samples in stereo at 32000 Hz are 2 s. A
    // sound without rate or channels has no length, which makes callers' range tests fail instead
    // of dividing by zero.
    static double SoundSeconds(const FSound& Sound)
    {
        return Sound.Rate && Sound.Channels ? (double)Sound.Samples.size() / Sound.Channels / Sound.Rate : 0.0;
    }

    FLikeRecording CheckLikeRecording(const FSound& Record, double RecordFrom, double RecordTo, const FSound& Playback,
                                      double From, double To, double ToneHz)
    {
        FLikeRecording Result;
        char Span[64];
        std::snprintf(Span, sizeof(Span), "%.2f s to %.2f s", RecordFrom, RecordTo);
        // Both spans must lie inside their sounds, and the playback's must hold at least one
        // block, or the loop below would find nothing to fault.
        if (RecordFrom >= RecordTo || RecordTo > SoundSeconds(Record) || From + PlaybackBlock > To ||
            To > SoundSeconds(Playback))
        {
            Result.Faults.push_back("the recording or the playback does not hold the seconds to compare");
            return Result;
        }
        Result.Recorded = FSecondHeard{ RecordFrom, Rms(Record, RecordFrom, RecordTo),
                                        ToneRms(Record, RecordFrom, RecordTo, ToneHz) };
        // The blocks are measured against the recording, so if the recording itself had no tone,
        // even a silent playback would come close to it.
        if (Result.Recorded.ToneRms < SilenceRms)
            Result.Faults.push_back(std::string("the recording holds no tone from ") + Span);
        // Adding PlaybackBlock over and over gathers rounding errors; the small allowance keeps
        // the last full block from being lost to them. A rest shorter than a block is not judged.
        for (double At = From; At + PlaybackBlock <= To + 1e-9; At += PlaybackBlock)
        {
            const FSecondHeard Second{ At, Rms(Playback, At, At + PlaybackBlock),
                                       ToneRms(Playback, At, At + PlaybackBlock, ToneHz) };
            Result.Played.push_back(Second);
            // A block may be quieter than the recording down to the fraction PlaybackOfRecording;
            // being louder is no fault. It runs for the tone and for the whole mix, so one block
            // can give two faults.
            const auto Weak = [&](const std::string& What, double Played, double Recorded) {
                if (Played >= PlaybackOfRecording * Recorded)
                    return;
                char Where[128];
                std::snprintf(Where, sizeof(Where), " from %.2f s: %.1f against the recording's %.1f", At, Played,
                              Recorded);
                Result.Faults.push_back("the playback's " + What + Where);
            };
            Weak("tone of " + std::to_string((int)ToneHz) + " Hz is too weak", Second.ToneRms, Result.Recorded.ToneRms);
            Weak("mix is too quiet", Second.Rms, Result.Recorded.Rms);
        }
        return Result;
    }

    std::vector<FViewport> ReadViewports(const std::string& Log)
    {
        // Keyed by the viewport's number, so a later line replaces an earlier one and the layout
        // told last counts. The map also puts the result in the order of the numbers.
        std::map<int, FViewport> Last;
        static const std::regex Line(R"(^Viewport (\d): (\d+) x (\d+) at \((\d+), (\d+)\))");
        std::istringstream In(Log);
        for (std::string Text; std::getline(In, Text);)
        {
            std::smatch Match;
            if (!std::regex_search(Text, Match, Line))
                continue;
            FViewport& V = Last[std::stoi(Match[1])];
            V.Index = std::stoi(Match[1]);
            V.W = (uint32_t)std::stoul(Match[2]);
            V.H = (uint32_t)std::stoul(Match[3]);
            V.X = (uint32_t)std::stoul(Match[4]);
            V.Y = (uint32_t)std::stoul(Match[5]);
        }
        std::vector<FViewport> Result;
        for (const auto& [Index, V] : Last)
            Result.push_back(V);
        return Result;
    }

    namespace
    {
        size_t LitPixels(const FPicture& Picture, uint32_t X0, uint32_t Y0, uint32_t X1, uint32_t Y1)
        {
            size_t Count = 0;
            for (uint32_t Y = Y0; Y < std::min(Y1, Picture.Height); Y++)
                for (uint32_t X = X0; X < std::min(X1, Picture.Width); X++)
                {
                    const uint8_t* const P = &Picture.Rgb[((size_t)Y * Picture.Width + X) * 3];
                    // Darker pixels than in LitShare are left out: the three channels must add up
                    // to more than 60.
                    Count += P[0] + P[1] + P[2] > 60;
                }
            return Count;
        }
    }

    FViewportCheck CheckViewports(const std::string& Log, const fs::path& Folder, uint64_t From, uint64_t To)
    {
        FViewportCheck Result;
        Result.Viewports = ReadViewports(Log);
        if (Result.Viewports.size() < 2)
            Result.Faults.push_back("the log tells of " + std::to_string(Result.Viewports.size()) +
                                    " viewports: no split screen");
        // One frame is judged for all viewports, the one with the most lit pixels from From up to
        // but not including To. Frames that are missing or unreadable are skipped without a fault.
        FPicture Best;
        size_t BestLit = 0;
        for (uint64_t Frame = From; Frame < To; Frame++)
        {
            FPicture Picture;
            if (!ReadPng(FrameFile(Folder, Frame), Picture))
                continue;
            const size_t Count = LitPixels(Picture, 0, 0, Picture.Width, Picture.Height);
            // Ties keep the earlier frame. A range of wholly dark frames never gets in here, so
            // Result.Frame stays empty and is reported below.
            if (Count > BestLit)
            {
                BestLit = Count;
                Best = std::move(Picture);
                Result.Frame = FrameFile(Folder, Frame).filename().string();
            }
        }
        if (Result.Frame.empty())
        {
            Result.Faults.push_back("no lit frame from " + std::to_string(From) + " to " + std::to_string(To) + " in " +
                                    Folder.string());
            return Result;
        }
        for (FViewport& V : Result.Viewports)
        {
            V.Lit = LitPixels(Best, V.X, V.Y, V.X + V.W, V.Y + V.H);
            V.Colours = Colours(Best, V.X, V.Y, V.X + V.W, V.Y + V.H);
            // At least a third of the viewport must be lit: of 320 x 240 that is 25600 pixels. The
            // number of colours is asked for as well, since one flat bright colour would pass the
            // first test.
            if (V.Lit * 3 < (size_t)V.W * V.H || V.Colours < ViewportMinColours)
                Result.Faults.push_back(Result.Frame + ": viewport " + std::to_string(V.Index) + " shows no room (" +
                                        std::to_string(V.Lit) + " of " + std::to_string(V.W * V.H) + " pixels lit, " +
                                        std::to_string(V.Colours) + " colours)");
        }
        for (size_t i = 0; i < Result.Viewports.size(); i++)
            for (size_t j = i + 1; j < Result.Viewports.size(); j++)
            {
                const FViewport& A = Result.Viewports[i];
                const FViewport& B = Result.Viewports[j];
                // Rows are compared byte by byte, so only viewports of equal size can be the same,
                // and both have to end within the frame's width or a row would run on into the
                // next.
                if (A.W != B.W || A.H != B.H || A.X + A.W > Best.Width || B.X + B.W > Best.Width)
                    continue;
                size_t Same = 0;
                // Counts the rows that are equal to the last bit. The loop stops at the frame's
                // lower edge, so a viewport that reaches past it never gets to A.H equal rows and
                // is not reported as a double.
                for (uint32_t Y = 0; Y < A.H && A.Y + Y < Best.Height && B.Y + Y < Best.Height; Y++)
                    Same += std::equal(&Best.Rgb[((size_t)(A.Y + Y) * Best.Width + A.X) * 3],
                                       &Best.Rgb[((size_t)(A.Y + Y) * Best.Width + A.X + A.W) * 3],
                                       &Best.Rgb[((size_t)(B.Y + Y) * Best.Width + B.X) * 3]);
                if (Same == A.H)
                    Result.Faults.push_back(Result.Frame + ": viewports " + std::to_string(A.Index) + " and " +
                                            std::to_string(B.Index) + " show the same picture");
            }
        return Result;
    }
}
