/*=============================================================================
    DemoCheck.cpp: a played-back demo's frames and sound, during its play
    and after its end (DemoCheck.h).
=============================================================================*/
#include "DemoCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

namespace RunOutput
{
    namespace
    {
        // The groups are the first frame, the clock and the level's own time, in that order.
        const std::regex PlaysLine(R"(^Demo .*: plays from frame (\d+), at ([0-9.]+) s of the clock, ([0-9.]+) s of its level's time$)");
        // Tells two levels at once: groups 1 to 3 are the level entered, groups 4 to 7 the level
        // left.
        const std::regex LeftLine(R"(^Played level (\S+): from frame (\d+), at ([0-9.]+) s of the clock; the last frame of (\S+) was (\d+), at ([0-9.]+) s, ([0-9.]+) s of its own time$)");
        // The frame count and the rate are matched but not captured, so the groups are level,
        // first frame, its time, last frame, its time and own time.
        const std::regex EndLine(R"(^Played level (\S+): \d+ frames from frame (\d+) at ([0-9.]+) s of the clock to frame (\d+) at ([0-9.]+) s, [0-9.]+ a second, ([0-9.]+) s of its own time$)");
        const std::regex SoundLine(R"(^Sound file: starts at ([0-9.]+) s of the clock$)");
        // Open at its end, so more text may follow the position.
        const std::regex ViewportLine(R"(^Viewport 0: (\d+) x (\d+) at \((\d+), (\d+)\))");

        // All three values are handed to snprintf whatever the format uses, as surplus arguments
        // are ignored. The format may hold only floating-point conversions, which is why callers
        // cast frame numbers to double and print them with %.0f. Text beyond 255 characters is
        // cut.
        std::string Text(const char* Format, double A, double B = 0.0, double C = 0.0)
        {
            char Line[256];
            std::snprintf(Line, sizeof(Line), Format, A, B, C);
            return Line;
        }

        // The share of the rectangle's pixels that are (near) black.
        double BlackShare(const FPicture& P, uint32_t X0, uint32_t Y0, uint32_t X1, uint32_t Y1)
        {
            return 1.0 - LitShare(P, X0, Y0, X1, Y1);
        }
    }

    // A later match replaces an earlier one, so a log of several levels yields the last. Without
    // an end line Span is left as it was and the result is false; without a sound line SoundStart
    // is -1.
    bool ReadLastLevel(const std::string& Log, FLevelSpan& Span, double& SoundStart)
    {
        bool bFound = false;
        SoundStart = -1.0;
        std::istringstream In(Log);
        std::smatch M;
        for (std::string L; std::getline(In, L);)
            if (std::regex_search(L, M, EndLine))
            {
                // The log tells frame and time in pairs, the span holds both frames before both
                // times, hence group 4 ahead of group 3. Own time starts at 0.0 here, so LastOwn
                // is the level's whole length.
                Span = FLevelSpan{ M[1], std::stoull(M[2]), std::stoull(M[4]), std::stod(M[3]), std::stod(M[5]), 0.0,
                                   std::stod(M[6]) };
                bFound = true;
            }
            else if (std::regex_search(L, M, SoundLine))
                SoundStart = std::stod(M[1]);
        return bFound;
    }

    // Goes through the log once for the demo's start, the change of level and the view, then has
    // ReadLastLevel find the run's end and the sound's start. What is missing goes into Faults,
    // and the course returned is then only partly filled.
    FDemoCourse ReadDemoCourse(const std::string& Log, std::vector<std::string>& Faults)
    {
        FDemoCourse Course;
        bool bPlays = false, bLeft = false;
        std::istringstream In(Log);
        std::smatch M;
        for (std::string L; std::getline(In, L);)
        {
            // Only the first such line counts, and a change of level is looked for only after it,
            // so levels left before the demo began are ignored.
            if (!bPlays && std::regex_search(L, M, PlaysLine))
            {
                bPlays = true;
                Course.Played.FirstFrame = std::stoull(M[1]);
                Course.Played.FirstAt = std::stod(M[2]);
                Course.Played.FirstOwn = std::stod(M[3]);
            }
            else if (bPlays && !bLeft && std::regex_search(L, M, LeftLine))
            {
                bLeft = true;
                // The last frame and its time are not known yet. The zeros stand until the end
                // line fills them in below.
                Course.After = FLevelSpan{ M[1], std::stoull(M[2]), 0, std::stod(M[3]), 0.0 };
                Course.Played.Level = M[4];
                Course.Played.LastFrame = std::stoull(M[5]);
                Course.Played.LastAt = std::stod(M[6]);
                Course.Played.LastOwn = std::stod(M[7]);
            }
            else if (std::regex_search(L, M, ViewportLine))
            {
                // Not tied to the demo's start or end: each later viewport line overwrites the one
                // before.
                Course.ViewWidth = (uint32_t)std::stoul(M[1]);
                Course.ViewHeight = (uint32_t)std::stoul(M[2]);
                Course.ViewX = (uint32_t)std::stoul(M[3]);
                Course.ViewY = (uint32_t)std::stoul(M[4]);
            }
        }
        FLevelSpan Last;
        // Also sets Course.SoundStart, so it must run before the check for a negative start below.
        const bool bEnd = ReadLastLevel(Log, Last, Course.SoundStart);
        // Each step needs the one before it, so only the first gap is reported. The end line must
        // name the same level and the same first frame as the change of level did, or it belongs
        // to another stay.
        if (!bPlays)
            Faults.push_back("the log does not say where the demo's recorded game began");
        else if (!bLeft)
            Faults.push_back("the log does not say that the client left the demo's level");
        else if (!bEnd || Last.Level != Course.After.Level || Last.FirstFrame != Course.After.FirstFrame)
            Faults.push_back("the log does not say how the run ended in " + Course.After.Level);
        else
        {
            Course.After.LastFrame = Last.LastFrame;
            Course.After.LastAt = Last.LastAt;
        }
        if (Course.SoundStart < 0.0)
            Faults.push_back("the log does not say where its sound file starts");
        return Course;
    }

    FDemoCheck CheckDemoPlayback(const std::string& PlaybackLog, const std::function<bool(uint64_t, FPicture&)>& Frame,
                                 const FSound& Played, const std::string& RecordLog, const FSound& Recorded,
                                 double ToneHz, double Rate)
    {
        FDemoCheck Result;
        // C refers to the course inside Result, so what is read through it is also what the caller
        // gets back.
        FDemoCourse& C = Result.Course = ReadDemoCourse(PlaybackLog, Result.Faults);
        FLevelSpan Record;
        double RecordStart = -1.0;
        // Both are needed: the level's span gives the length to compare with, the sound's start
        // places that span within the recorded file.
        if (!ReadLastLevel(RecordLog, Record, RecordStart) || RecordStart < 0.0)
            Result.Faults.push_back("the recording's log does not say when its level played and where its sound starts");
        // Everything below reckons with these times and frames, so it stops here if any is
        // missing. Later faults are gathered without stopping.
        if (!Result.Faults.empty())
            return Result;
        // The recorded level's pace: as long in the playback, on the clock
        // and in its own time, as the recording's level's own time.
        Result.PlayedSeconds = C.Played.LastAt - C.Played.FirstAt;
        // Own time is checked apart from the clock, since a level can run for the right time on
        // the clock while its own time goes faster or slower.
        Result.PlayedOwnSeconds = C.Played.LastOwn - C.Played.FirstOwn;
        Result.RecordedSeconds = Record.LastOwn;
        if (std::fabs(Result.PlayedSeconds - Result.RecordedSeconds) > DemoPaceSeconds)
            Result.Faults.push_back(Text("the demo played its level for %.3f s of the clock, the recording for %.3f s",
                                         Result.PlayedSeconds, Result.RecordedSeconds));
        if (std::fabs(Result.PlayedOwnSeconds - Result.RecordedSeconds) > DemoPaceSeconds)
            Result.Faults.push_back(Text("the demo played its level for %.3f s of its own time, the recording for %.3f s",
                                         Result.PlayedOwnSeconds, Result.RecordedSeconds));
        const uint32_t X0 = C.ViewX, Y0 = C.ViewY;
        // Gives the right and bottom edges of the view. A width or height of 0 means up to the
        // picture's own edge.
        const auto View = [&](const FPicture& P, uint32_t& X1, uint32_t& Y1) {
            X1 = C.ViewWidth ? X0 + C.ViewWidth : P.Width;
            Y1 = C.ViewHeight ? Y0 + C.ViewHeight : P.Height;
        };

        // The demo's frames, the level through the recorded view.
        FPicture LastPlayed;
        // The last frame is included. An unreadable frame is a fault, but the ones after it are
        // still judged.
        for (uint64_t N = C.Played.FirstFrame; N <= C.Played.LastFrame; N++)
        {
            FPicture P;
            uint32_t X1, Y1;
            if (!Frame(N, P))
            {
                Result.Faults.push_back(Text("the demo's frame %.0f cannot be read", (double)N));
                continue;
            }
            View(P, X1, Y1);
            // Counts the frames that could be read, also those that fail the test below.
            Result.PlayedFrames++;
            // The namespace is needed because the constant of the same name already hides the
            // function within its own initializer.
            const size_t Colours = RunOutput::Colours(P, X0, Y0, X1, Y1);
            const double Black = BlackShare(P, X0, Y0, X1, Y1);
            // Either sign is enough: too few colours, or too great a share of black. Black is a
            // share from 0 to 1, made a percentage only for the message.
            if (Colours < DemoFrameColours || Black > DemoFrameBlack)
                Result.Faults.push_back(Text("the demo's frame %.0f does not show its level: %.0f colours, %.0f%% black",
                                             (double)N, (double)Colours, 100.0 * Black));
            LastPlayed = std::move(P);
        }

        // The client's frames after the end, the level it was left in.
        const uint64_t From = C.After.FirstFrame + AfterFirstFrames, To = C.After.LastFrame;
        FPicture Last;
        // Compared as a sum, because To - From would wrap round in unsigned numbers if the stay
        // ended early. The last frame is read only if enough frames exist, and it becomes the
        // picture the others are held against.
        if (To < From + AfterLeastFrames || !Frame(To, Last))
            Result.Faults.push_back(Text("the client shows no %.0f frames after the demo's end (frames %.0f to %.0f)",
                                         (double)AfterLeastFrames, (double)From, (double)To));
        else
        {
            uint32_t X1, Y1;
            View(Last, X1, Y1);
            const double Black = BlackShare(Last, X0, Y0, X1, Y1);
            // The reverse of the test on the demo's frames: here the view has to be black enough.
            if (Black < AfterFrameBlack)
                Result.Faults.push_back(Text("after the demo's end the client's frame %.0f shows more than an empty "
                                             "level: %.0f%% black", (double)To, 100.0 * Black));
            for (uint64_t N = From; N <= To; N++)
            {
                FPicture P;
                // An unreadable frame counts as a different one. Frame To is compared with itself,
                // so it adds one to the count when it is reached.
                if (Frame(N, P) && ChangedShare(P, Last) <= AfterSameShare)
                {
                    Result.AfterFrames++;
                    continue;
                }
                Result.Faults.push_back(Text("after the demo's end the client's frame %.0f is not the level's picture",
                                             (double)N));
                // One fault is enough, as the frames after a change would mostly repeat it.
                // AfterFrames then holds those before the change.
                break;
            }
        }
        const double AfterSeconds = C.After.LastAt - C.After.FirstAt;
        // Counts the steps between frames, not the frames: 100 to 400 in 5 s is 300 / 5, or 60 a
        // second. A span of no length gives 0 instead of a division by zero.
        Result.AfterRate = AfterSeconds > 0.0 ? (C.After.LastFrame - C.After.FirstFrame) / AfterSeconds : 0.0;
        // The tolerance is a share of the expected rate and so grows with it.
        if (std::fabs(Result.AfterRate - Rate) > AfterRateShare * Rate)
            Result.Faults.push_back(Text("after the demo's end the client shows %.1f frames a second, not %.0f",
                                         Result.AfterRate, Rate));

        // The sound: the demo's level like the recording's, silence after.
        const double RecordFrom = Record.FirstAt - RecordStart + DemoSoundSettles;
        // At most one second of the recording serves as the model, less if its level ends sooner.
        // Clock times become places in the sound file by taking off the file's start: 12.5 s on
        // the clock is 10.5 s into a file begun at 2.0 s.
        const double RecordTo = std::min(RecordFrom + 1.0, Record.LastAt - RecordStart);
        const double PlayFrom = C.Played.FirstAt - C.SoundStart + DemoSoundSettles;
        const double PlayTo = C.Played.LastAt - C.SoundStart;
        // Whole blocks from the window's start, and as many again ending at its end.
        const double Blocks = std::floor((PlayTo - PlayFrom) / PlaybackBlock);
        Result.Like = CheckLikeRecording(Recorded, RecordFrom, RecordTo, Played, PlayFrom,
                                         PlayFrom + Blocks * PlaybackBlock, ToneHz);
        const FLikeRecording Tail = CheckLikeRecording(Recorded, RecordFrom, RecordTo, Played,
                                                       PlayTo - Blocks * PlaybackBlock, PlayTo, ToneHz);
        // Only the tail's last block reaches past what was already listed. If the blocks fill the
        // window exactly, both comparisons cover the same stretch and nothing is added; the 1e-6
        // absorbs rounding.
        if (Tail.Played.size() && PlayTo - Blocks * PlaybackBlock > PlayFrom + 1e-6)
            Result.Like.Played.push_back(Tail.Played.back());
        // The two windows overlap and can report the same fault, so each text is taken over once.
        // The cast gives both pointers one type, which the braced list needs.
        for (const FLikeRecording* Each : { (const FLikeRecording*)&Result.Like, &Tail })
            for (const std::string& Fault : Each->Faults)
                if (std::find(Result.Faults.begin(), Result.Faults.end(), Fault) == Result.Faults.end())
                    Result.Faults.push_back(Fault);
        // Samples holds all channels together, so the length is divided by channels and rate:
        // 960000 samples in 2 channels at 48000 make 10 s. A sound without rate or channels has
        // length 0.
        const double Seconds = Played.Rate && Played.Channels
                                   ? (double)Played.Samples.size() / Played.Channels / Played.Rate : 0.0;
        const double QuietFrom = PlayTo + AfterSoundFades;
        // At least one whole block must follow the fade, or the loop below would have nothing to
        // measure and silence would go unproven.
        if (Seconds < QuietFrom + AfterSoundBlock)
            Result.Faults.push_back(Text("the playback's sound ends at %.2f s, before the demo's end", Seconds));
        // Measures whole blocks only, and a shorter rest at the end is left out. The 1e-9 keeps a
        // block that ends exactly with the sound from being lost to rounding.
        for (double At = QuietFrom; At + AfterSoundBlock <= Seconds + 1e-9; At += AfterSoundBlock)
        {
            const double Heard = RunOutput::Rms(Played, At, At + AfterSoundBlock);
            // Taken before the test, so the loudest value includes the block that ends the search.
            Result.LoudestAfter = std::max(Result.LoudestAfter, Heard);
            if (Heard >= SilenceRms)
            {
                Result.Faults.push_back(Text("after the demo's end the sound is not silent from %.2f s: RMS %.1f", At, Heard));
                break;
            }
        }
        return Result;
    }
}

namespace RunOutput
{
    // Reads argv[2] to argv[8], which the caller must have supplied: playback log, frame folder,
    // playback sound, recording's log, recording's sound, pitch and frame rate. Returns 2 for
    // unusable numbers, 1 for unreadable input or any fault, and 0 if all checks hold.
    int DemoPlaybackMode(char** argv)
    {
        const auto ReadText = [](const char* Path, std::string& Text) {
            std::ifstream In(Path, std::ios::binary);
            Text.assign(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
            // Reading through the buffer iterators leaves the stream's state alone, so an empty
            // file that opened still succeeds, while one that did not open fails.
            return (bool)In || !Text.empty();
        };
        double ToneHz = 0.0, Rate = 0.0;
        char* End = nullptr;
        ToneHz = std::strtod(argv[7], &End);
        // The whole argument must be a number, so "440Hz" is refused. The outcome is kept because
        // End is used again for the rate.
        const bool bTone = End != argv[7] && !*End && ToneHz > 0.0;
        Rate = std::strtod(argv[8], &End);
        // Written as a negated comparison so that a NaN is refused too.
        if (!bTone || End == argv[8] || *End || !(Rate > 0.0))
        {
            std::fprintf(stderr, "check: %s and %s are not a pitch and a frame rate\n", argv[7], argv[8]);
            return 2;
        }
        std::string PlaybackLog, RecordLog, Fault;
        FSound Played, Recorded;
        std::vector<std::string> Faults;
        // Stops at the first input that cannot be read, so at most one fault is reported here.
        if (!ReadText(argv[2], PlaybackLog) || !ReadText(argv[5], RecordLog))
            Faults.push_back(std::string("cannot read the logs ") + argv[2] + " and " + argv[5]);
        else if (!ReadWav(argv[4], Played, Fault))
            Faults.push_back(std::string(argv[4]) + ": " + Fault);
        else if (!ReadWav(argv[6], Recorded, Fault))
            Faults.push_back(std::string(argv[6]) + ": " + Fault);
        if (!Faults.empty())
        {
            for (const std::string& Each : Faults)
                std::fprintf(stderr, "check: %s\n", Each.c_str());
            return 1;
        }
        const std::filesystem::path Folder = argv[3];
        // Pictures are read from the folder one at a time as the check asks for them, so a long
        // run is never held in memory whole.
        const FDemoCheck Demo = CheckDemoPlayback(
            PlaybackLog,
            [&](uint64_t N, FPicture& P) {
                char Name[32];
                // Frame 42 is frame_000042.png. Even a number of 20 digits fits the 32 characters
                // with its closing zero.
                std::snprintf(Name, sizeof(Name), "frame_%06llu.png", (unsigned long long)N);
                return ReadPng(Folder / Name, P);
            },
            Played, RecordLog, Recorded, ToneHz, Rate);
        const FDemoCourse& C = Demo.Course;
        // The summary is printed even when checks failed, with whatever was measured by then. The
        // casts match %llu, as uint64_t is a different type on some platforms.
        std::printf("check: the demo played in %s from frame %llu (%.2f s into the sound) to %llu (%.2f s): %zu frames "
                    "of its level\n",
                    C.Played.Level.c_str(), (unsigned long long)C.Played.FirstFrame, C.Played.FirstAt - C.SoundStart,
                    (unsigned long long)C.Played.LastFrame, C.Played.LastAt - C.SoundStart, Demo.PlayedFrames);
        std::printf("check: the demo's level played for %.3f s of the clock and %.3f s of its own time, the "
                    "recording's for %.3f s\n", Demo.PlayedSeconds, Demo.PlayedOwnSeconds, Demo.RecordedSeconds);
        std::printf("check: after it, %s from frame %llu to %llu: %zu frames of one picture, %.1f frames a second; "
                    "its sound at most RMS %.1f\n",
                    C.After.Level.c_str(), (unsigned long long)C.After.FirstFrame, (unsigned long long)C.After.LastFrame,
                    Demo.AfterFrames, Demo.AfterRate, Demo.LoudestAfter);
        // One line for each block compared, including the one added from the tail.
        for (const FSecondHeard& S : Demo.Like.Played)
            std::printf("check: %s from %.2f s: RMS %.1f, its tone %.1f (the recording's %.1f, %.1f)\n", argv[4], S.At,
                        S.Rms, S.ToneRms, Demo.Like.Recorded.Rms, Demo.Like.Recorded.ToneRms);
        // Faults go to the error stream, apart from the measurements on standard output.
        for (const std::string& Each : Demo.Faults)
            std::fprintf(stderr, "check: %s\n", Each.c_str());
        return Demo.Faults.empty() ? 0 : 1;
    }
}
