/*=============================================================================
    RunOutputCheck.cpp: the run command's check of what a client run wrote.

        ashgrove-run-check <frame folder> <sound file> <from> <to> [<tone Hz>]
                           [burst <from> <to>]...

    Judges the frames (RunOutput::CheckFrames) and the mix from <from> to
    <to> seconds, where the level's ambience plays, and with <tone Hz> a
    sound of that pitch an actor plays (RunOutput::CheckSound); each burst
    names a window where a short sound (a shot) must stand above the
    level's background (RunOutput::CheckBurst). Prints what it found, one
    line each, and every fault; exits with 1 on a fault, 2 on wrong
    arguments, else 0.
=============================================================================*/
#include "RunOutput.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
    bool ReadNumber(const char* Text, double& Value)
    {
        char* End = nullptr;
        Value = std::strtod(Text, &End);
        return End != Text && !*End && Value >= 0.0;
    }
}

int main(int argc, char** argv)
{
    double Numbers[3] = { 0.0, 0.0, 0.0 };
    std::vector<std::pair<double, double>> Bursts;
    bool bUsage = argc < 5;
    int Next = 3;
    for (; !bUsage && Next < argc && Next < 6 && std::strcmp(argv[Next], "burst") != 0; Next++)
        bUsage = !ReadNumber(argv[Next], Numbers[Next - 3]);
    bUsage = bUsage || Next < 5;
    while (!bUsage && Next < argc)
    {
        std::pair<double, double> Window;
        bUsage = std::strcmp(argv[Next], "burst") != 0 || Next + 2 >= argc || !ReadNumber(argv[Next + 1], Window.first) ||
                 !ReadNumber(argv[Next + 2], Window.second);
        Bursts.push_back(Window);
        Next += 3;
    }
    if (bUsage)
    {
        std::fprintf(stderr, "usage: %s <frame folder> <sound file> <from> <to> [<tone Hz>] [burst <from> <to>]...\n",
                     argv[0]);
        return 2;
    }
    const double* const Span = Numbers;
    const RunOutput::FFrames Frames = RunOutput::CheckFrames(argv[1]);
    std::printf("check: %zu frames of %u x %u in %s; the last of %zu colours (%zu below its middle), "
                "%.0f%% of its pixels changed since the first\n",
                Frames.Count, Frames.Width, Frames.Height, argv[1], Frames.LastColours, Frames.LastViewColours,
                Frames.FirstLastChanged * 100.0);
    const RunOutput::FHeard Heard = RunOutput::CheckSound(argv[2], Span[0], Span[1], Numbers[2]);
    std::printf("check: %s holds %.2f s of sound; from %.2f s to %.2f s its RMS is %.1f (silence is below %.0f)\n",
                argv[2], Heard.Seconds, Span[0], Span[1], Heard.Rms, RunOutput::SilenceRms);
    if (Numbers[2] > 0.0)
        std::printf("check: the tone of %.0f Hz there has an RMS of %.1f\n", Numbers[2], Heard.ToneRms);
    std::vector<std::string> BurstFaults;
    if (!Bursts.empty())
    {
        RunOutput::FSound Sound;
        std::string Fault;
        if (!RunOutput::ReadWav(argv[2], Sound, Fault))
            BurstFaults.push_back(std::string(argv[2]) + ": " + Fault);
        else
            for (const auto& [From, To] : Bursts)
            {
                const RunOutput::FBurst Burst = RunOutput::CheckBurst(Sound, From, To);
                std::printf("check: from %.2f s to %.2f s the RMS is %.1f against %.1f the half second before\n", From,
                            To, Burst.Rms, Burst.BackgroundRms);
                BurstFaults.insert(BurstFaults.end(), Burst.Faults.begin(), Burst.Faults.end());
            }
    }
    int Faults = 0;
    const std::vector<std::string>* const Lists[] = { &Frames.Faults, &Heard.Faults, &BurstFaults };
    for (const std::vector<std::string>* List : Lists)
        for (const std::string& Fault : *List)
        {
            std::fprintf(stderr, "check: %s\n", Fault.c_str());
            Faults++;
        }
    return Faults ? 1 : 0;
}
