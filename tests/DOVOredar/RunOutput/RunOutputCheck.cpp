/*=============================================================================
    RunOutputCheck.cpp: the run command's check of what a client run wrote.

        ashgrove-run-check <frame folder> <sound file> <from> <to> [<tone Hz>]
        ashgrove-run-check --menu <log file> <frame folder> [<page>...]

    Judges the frames (RunOutput::CheckFrames) and the mix from <from> to
    <to> seconds, where the level's ambience plays, and with <tone Hz> a
    sound of that pitch an actor plays (RunOutput::CheckSound); or, with
    --menu, the menu pages the run's log told of on its frames, each named
    page among them (RunOutput::CheckMenuPages). Prints what it found, one
    line each, and every fault; exits with 1 on a fault, 2 on wrong
    arguments, else 0.
=============================================================================*/
#include "RunOutput.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
    int CheckMenu(int argc, char** argv)
    {
        std::ifstream File(argv[2], std::ios::binary);
        if (!File)
        {
            std::fprintf(stderr, "check: cannot read the log %s\n", argv[2]);
            return 1;
        }
        const std::string Log((std::istreambuf_iterator<char>(File)), std::istreambuf_iterator<char>());
        const RunOutput::FMenuPages Pages =
            RunOutput::CheckMenuPages(Log, argv[3], std::vector<std::string>(argv + 4, argv + argc));
        std::string Names;
        for (const std::string& Page : Pages.Pages)
            Names += " " + Page;
        std::printf("check: the menus showed%s; %zu texts drawn on them, %zu changed in place and on the frame\n",
                    Names.c_str(), Pages.Texts, Pages.Changes);
        for (const std::string& Fault : Pages.Faults)
            std::fprintf(stderr, "check: %s\n", Fault.c_str());
        return Pages.Faults.empty() ? 0 : 1;
    }
}

int main(int argc, char** argv)
{
    if (argc >= 4 && std::string(argv[1]) == "--menu")
        return CheckMenu(argc, argv);
    double Numbers[3] = { 0.0, 0.0, 0.0 };
    bool bUsage = argc != 5 && argc != 6;
    for (int i = 0; !bUsage && i + 3 < argc; i++)
    {
        char* End = nullptr;
        Numbers[i] = std::strtod(argv[3 + i], &End);
        bUsage = End == argv[3 + i] || *End || Numbers[i] < 0.0;
    }
    if (bUsage)
    {
        std::fprintf(stderr,
                     "usage: %s <frame folder> <sound file> <from> <to> [<tone Hz>]\n"
                     "       %s --menu <log file> <frame folder> [<page>...]\n",
                     argv[0], argv[0]);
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
    int Faults = 0;
    for (const std::vector<std::string>* List : { &Frames.Faults, &Heard.Faults })
        for (const std::string& Fault : *List)
        {
            std::fprintf(stderr, "check: %s\n", Fault.c_str());
            Faults++;
        }
    return Faults ? 1 : 0;
}
