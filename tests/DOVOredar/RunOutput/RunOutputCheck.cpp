/*=============================================================================
    RunOutputCheck.cpp: the run command's check of what a client run wrote.

        ashgrove-run-check <frame folder> <sound file> <from> <to> [<tone Hz>]
                           [--hud <client log>]

    Judges the frames (RunOutput::CheckFrames) and the mix from <from> to
    <to> seconds, where the level's ambience plays, and with <tone Hz> a
    sound of that pitch an actor plays (RunOutput::CheckSound); with
    --hud, the texts of the start map's HUD where the client's log places
    them in the last frame (RunOutput::CheckHudTexts); prints what it
    found, one line each, and every fault; exits with 1 on a fault, 2 on
    wrong arguments, else 0.
=============================================================================*/
#include "RunOutput.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

int main(int argc, char** argv)
{
    const char* HudLog = nullptr;
    if (argc >= 3 && std::string(argv[argc - 2]) == "--hud")
    {
        HudLog = argv[argc - 1];
        argc -= 2;
    }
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
        std::fprintf(stderr, "usage: %s <frame folder> <sound file> <from> <to> [<tone Hz>] [--hud <client log>]\n", argv[0]);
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
    RunOutput::FHudTextsSeen Texts;
    if (HudLog)
    {
        Texts = RunOutput::CheckHudTexts(argv[1], HudLog,
                                         std::vector<std::string>(std::begin(RunOutput::StartMapHudTexts),
                                                                  std::end(RunOutput::StartMapHudTexts)));
        std::printf("check: %zu HUD texts placed in the last frame by %s\n", Texts.Count, HudLog);
    }
    int Faults = 0;
    const std::vector<std::string>* const Lists[] = { &Frames.Faults, &Heard.Faults, &Texts.Faults };
    for (const std::vector<std::string>* List : Lists)
        for (const std::string& Fault : *List)
        {
            std::fprintf(stderr, "check: %s\n", Fault.c_str());
            Faults++;
        }
    return Faults ? 1 : 0;
}
