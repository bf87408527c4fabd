#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "DemoCheck.h"

namespace
{
    // A played-back demo as the watch tells it: the recorded game from frame
    // 41 (1.335 s of the clock, 0.050 s of the level's time) to frame 78
    // (3.188 s, 1.910 s), the entry level from frame 115 (4.490 s) to 187
    // (6.290 s), the sound file from 0.250 s on.
    struct FPlayback
    {
        std::string Plays = "Demo ..\\Demos\\t.demo4: plays from frame 41, at 1.335 s of the clock, 0.050 s of its "
                            "level's time\n";
        std::string Left = Leaves(3.188, 1.910);
        std::string End = "Played level Entry: 72 frames from frame 115 at 4.490 s of the clock to frame 187 at "
                          "6.290 s, 40.0 a second, 1.800 s of its own time\n";
        // The client leaves the demo's level, its last frame at At s of the clock and Own s of its time.
        static std::string Leaves(double At, double Own)
        {
            char Line[200];
            std::snprintf(Line, sizeof(Line), "Played level Entry: from frame 115, at 4.490 s of the clock; the last "
                          "frame of testleve2 was 78, at %.3f s, %.3f s of its own time\n", At, Own);
            return Line;
        }
        std::string Log() const
        {
            return Plays + "Demo ..\\Demos\\t.demo4 ended: 40 frames in 3.2 seconds\n" + Left +
                   "Sound file: starts at 0.250 s of the clock\nViewport 0: 80 x 45 at (0, 7), remote 0\n" + End;
        }
    };
    const std::string RecordLog = "Sound file: starts at 0.250 s of the clock\n"
                                  "Played level testleve2: 80 frames from frame 39 at 1.300 s of the clock to frame 119 "
                                  "at 3.300 s, 40.0 a second, 2.000 s of its own time\n";

    // Small frames of 80 x 60, the view's 80 x 45 from row 7, as the
    // letterboxed console picture is. A level through the view: a colour of
    // its own for every pixel, none black.
    RunOutput::FPicture LevelPicture(uint32_t Seed)
    {
        RunOutput::FPicture P{ 80, 60, std::vector<uint8_t>(80 * 60 * 3) };
        for (uint32_t Y = 0; Y < 60; Y++)
            for (uint32_t X = 0; X < 80; X++)
            {
                uint8_t* const Px = &P.Rgb[(Y * 80 + X) * 3];
                Px[0] = (uint8_t)(16 + X * 2);
                Px[1] = (uint8_t)(16 + Y * 3);
                Px[2] = (uint8_t)(100 + Seed % 50);
            }
        return P;
    }
    // The empty entry level under the HUD: black but for one box.
    RunOutput::FPicture EntryPicture()
    {
        RunOutput::FPicture P{ 80, 60, std::vector<uint8_t>(80 * 60 * 3, 0) };
        for (uint32_t Y = 8; Y < 16; Y++)
            for (uint32_t X = 10; X < 30; X++)
                for (int C = 0; C < 3; C++)
                    P.Rgb[(Y * 80 + X) * 3 + C] = 90;
        return P;
    }

    // 32 kHz stereo: the 1 kHz hum of Level from From to To seconds, silence elsewhere.
    RunOutput::FSound Hum(double Seconds, double From, double To, double Level)
    {
        RunOutput::FSound S{ 32000, 2, std::vector<int16_t>((size_t)(Seconds * 32000) * 2, 0) };
        for (size_t F = (size_t)(From * 32000); F < (size_t)(To * 32000) && F * 2 + 1 < S.Samples.size(); F++)
            S.Samples[F * 2] = S.Samples[F * 2 + 1] = (int16_t)(Level * std::sin(2.0 * M_PI * 1000.0 * F / 32000.0));
        return S;
    }
}

// The demo's frames against its level, the client's after the end against
// the empty entry at its rate, the sound against the recording and then
// silence: each fault the way a broken end shows it, and the whole that holds.
TEST(DemoCheck, ThePlaybackAndTheClientAfterItsEndAreWhatTheyMustBe)
{
    const RunOutput::FSound Recorded = Hum(3.2, 1.0, 3.2, 1500.0);
    struct FCase
    {
        const char* What;
        std::function<void(FPlayback&)> Log;
        double SoundEnd;                           // the playback's hum stops here (the demo's end is 2.938 s in)
        std::function<bool(uint64_t)> LevelAt;      // frames that show the level (the others the entry)
        const char* Fault;                          // empty: it holds
    };
    const auto Demo = [](uint64_t N) { return N <= 78; };
    const FCase Cases[] = {
        { "whole", [](FPlayback&) {}, 2.95, Demo, "" },
        { "a box holds the end", [](FPlayback& P) { P.Left = P.End = ""; }, 2.95, Demo,
          "the log does not say that the client left the demo's level" },
        { "never started", [](FPlayback& P) { P.Plays = ""; }, 2.95, Demo,
          "the log does not say where the demo's recorded game began" },
        { "the sound plays on", [](FPlayback&) {}, 6.5, Demo, "after the demo's end the sound is not silent from 3.19 s" },
        { "the sound stops early", [](FPlayback&) {}, 2.2, Demo, "the playback's tone of 1000 Hz is too weak from 2.44 s" },
        { "a loading frame in the play", [](FPlayback&) {}, 2.95, [](uint64_t N) { return N <= 78 && N != 50; },
          "the demo's frame 50 does not show its level" },
        { "the level stays", [](FPlayback&) {}, 2.95, [](uint64_t N) { return N <= 78 || N == 187; },
          "after the demo's end the client's frame 187 shows more than an empty level" },
        { "the level goes on moving", [](FPlayback&) {}, 2.95, [](uint64_t N) { return N <= 78 || N == 150; },
          "after the demo's end the client's frame 150 is not the level's picture" },
        { "a spin", [](FPlayback& P) {
              P.End = "Played level Entry: 72 frames from frame 115 at 4.490 s of the clock to frame 187 at "
                      "4.491 s, 72000.0 a second, 1.800 s of its own time\n"; },
          2.95, Demo, "after the demo's end the client shows 72000.0 frames a second, not 40" },
        // The recording's level lasted 2.000 s of its own time; the
        // playback's 1.853 s of the clock and 1.860 s of its own hold.
        { "frames a fifth too fast", [](FPlayback& P) { P.Left = FPlayback::Leaves(2.879, 1.910); }, 2.95, Demo,
          "the demo played its level for 1.544 s of the clock, the recording for 2.000 s" },
        { "frames a tenth too slow", [](FPlayback& P) { P.Left = FPlayback::Leaves(3.555, 1.910); }, 2.95, Demo,
          "the demo played its level for 2.220 s of the clock, the recording for 2.000 s" },
        { "time a fifth too fast", [](FPlayback& P) { P.Left = FPlayback::Leaves(3.188, 2.282); }, 2.95, Demo,
          "the demo played its level for 2.232 s of its own time, the recording for 2.000 s" },
        { "time a tenth too slow", [](FPlayback& P) { P.Left = FPlayback::Leaves(3.188, 1.710); }, 2.95, Demo,
          "the demo played its level for 1.660 s of its own time, the recording for 2.000 s" },
    };
    const RunOutput::FPicture Entry = EntryPicture();
    for (const FCase& C : Cases)
    {
        FPlayback P;
        C.Log(P);
        const RunOutput::FSound Played = Hum(6.6, 1.0, C.SoundEnd, 1500.0);
        const auto Frame = [&](uint64_t N, RunOutput::FPicture& Out) {
            Out = C.LevelAt(N) ? LevelPicture((uint32_t)N) : Entry;
            return true;
        };
        const RunOutput::FDemoCheck Check =
            RunOutput::CheckDemoPlayback(P.Log(), Frame, Played, RecordLog, Recorded, 1000.0, 40.0);
        std::string Faults;
        for (const std::string& F : Check.Faults)
            Faults += F + "\n";
        if (!*C.Fault)
        {
            EXPECT_TRUE(Check.Faults.empty()) << C.What << ":\n" << Faults;
            EXPECT_EQ(Check.PlayedFrames, 38u);
            EXPECT_EQ(Check.AfterFrames, 70u);
            EXPECT_NEAR(Check.AfterRate, 40.0, 0.1);
            continue;
        }
        EXPECT_NE(Faults.find(C.Fault), std::string::npos) << C.What << ":\n" << Faults;
    }
}
