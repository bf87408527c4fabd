/*=============================================================================
    RunOutputCheck.cpp: the run command's check of what a client run wrote.

        ashgrove-run-check <frame folder> <sound file> <from> <to> [<tone Hz>
                           [<client log> <step Hz>]]

    Judges the frames (RunOutput::CheckFrames) and the mix from <from> to
    <to> seconds, where the level's ambience plays, and with <tone Hz> a
    sound of that pitch an actor plays (RunOutput::CheckSound); with the
    client's log, the footsteps it names, each a sound of <step Hz> at its
    time (RunOutput::CheckSteps); prints what it found, one line each, and
    every fault; exits with 1 on a fault, 2 on wrong arguments, else 0.
=============================================================================*/
#include "RunOutput.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv)
{
    double Numbers[4] = { 0.0, 0.0, 0.0, 0.0 };
    bool bUsage = argc != 5 && argc != 6 && argc != 8;
    for (int i = 0; !bUsage && i + 3 < argc && i < 3; i++)
    {
        char* End = nullptr;
        Numbers[i] = std::strtod(argv[3 + i], &End);
        bUsage = End == argv[3 + i] || *End || Numbers[i] < 0.0;
    }
    if (!bUsage && argc == 8)
    {
        char* End = nullptr;
        Numbers[3] = std::strtod(argv[7], &End);
        bUsage = End == argv[7] || *End || !(Numbers[3] > 0.0);
    }
    if (bUsage)
    {
        std::fprintf(stderr, "usage: %s <frame folder> <sound file> <from> <to> [<tone Hz> [<client log> <step Hz>]]\n",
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
    RunOutput::FSteps Steps;
    if (argc == 8)
    {
        std::ifstream LogFile(argv[6], std::ios::binary);
        std::ostringstream Log;
        Log << LogFile.rdbuf();
        if (!LogFile)
            Steps.Faults.push_back(std::string("cannot read the client's log ") + argv[6]);
        else
        {
            Steps = RunOutput::CheckSteps(argv[2], RunOutput::StepTimes(Log.str()), Numbers[3]);
            std::printf("check: %zu of the %zu footsteps the log names are heard at %.0f Hz (the quietest's RMS %.1f, "
                        "the level's background there %.1f)\n",
                        Steps.Heard, Steps.Count, Numbers[3], Steps.QuietestRms, Steps.BackgroundRms);
        }
    }
    int Faults = 0;
    const RunOutput::FSteps& Stepped = Steps;
    for (const std::vector<std::string>* List : { &Frames.Faults, &Heard.Faults, &Stepped.Faults })
        for (const std::string& Fault : *List)
        {
            std::fprintf(stderr, "check: %s\n", Fault.c_str());
            Faults++;
        }
    return Faults ? 1 : 0;
}
