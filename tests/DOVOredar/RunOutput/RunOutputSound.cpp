/*=============================================================================
    RunOutputSound.cpp: levels of the mix against the figures the content
    and the audio maths give them, in decibels of full scale.
=============================================================================*/
#include "RunOutput.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace RunOutput
{
    // Level of an RMS value against FullScale: a sine of amplitude 8000 has an RMS of about 5657,
    // which is -15.26 dB. Silence, whose logarithm would be minus infinity, gets the finite floor
    // of -200, so differences and messages stay numbers.
    double DecibelsOf(double RmsValue)
    {
        return RmsValue > 0.0 ? 20.0 * std::log10(RmsValue / FullScale) : -200.0;
    }

    // Takes a pitch in hertz or "all", then optionally ":left" or ":right": "440:left" gives Hz
    // 440 and Channel 0. Without a side, Channel keeps the value Band came with, so pass a fresh
    // one. A refused text may leave Band partly written.
    bool ReadBand(const std::string& Text, FBand& Band)
    {
        const size_t Colon = Text.find(':');
        const std::string Pitch = Text.substr(0, Colon), Side = Colon == std::string::npos ? "" : Text.substr(Colon + 1);
        if (Side == "left" || Side == "right")
            Band.Channel = Side == "left" ? 0 : 1;
        else if (!Side.empty())
            return false;
        if (Pitch == "all")
        {
            Band.Hz = 0.0;
            return true;
        }
        char* End = nullptr;
        Band.Hz = std::strtod(Pitch.c_str(), &End);
        // The number must fill the whole text, which refuses "loud" and "440x". Zero is refused
        // because Hz 0 means the whole mix.
        return !Pitch.empty() && !*End && Band.Hz > 0.0 && Band.Hz < 16000.0;
    }

    // RMS of the band from From to To in seconds. A pitch goes to ToneRms; the whole mix is summed
    // here, over both sides when Channel is negative. With nothing to measure the result is 0.
    double BandRms(const FSound& Sound, double From, double To, const FBand& Band)
    {
        if (Band.Hz > 0.0)
            return ToneRms(Sound, From, To, Band.Hz, Band.Channel);
        if (!Sound.Rate || !Sound.Channels)
            return 0.0;
        const size_t Frames = Sound.Samples.size() / Sound.Channels;
        // Negative times are raised to 0 before the cast, since a negative double has no defined
        // size_t value. At 32000 Hz, 0.1 s is frame 3200.
        const size_t First = std::min(Frames, (size_t)std::max(0.0, From * Sound.Rate));
        const size_t Last = std::min(Frames, (size_t)std::max(0.0, To * Sound.Rate));
        double Sum = 0.0;
        size_t Count = 0;
        for (size_t f = First; f < Last; f++)
            for (uint32_t c = 0; c < Sound.Channels; c++)
                if (Band.Channel < 0 || (uint32_t)Band.Channel == c)
                {
                    // Count goes up by samples, not frames, so sides of amplitude 8000 and 4000
                    // together give sqrt((8000² + 4000²) / 4), about 4472.
                    Sum += (double)Sound.Samples[f * Sound.Channels + c] * Sound.Samples[f * Sound.Channels + c];
                    Count++;
                }
        return Count ? std::sqrt(Sum / (double)Count) : 0.0;
    }

    namespace
    {
        std::string BandName(const FBand& Band)
        {
            char Text[64];
            if (Band.Hz > 0.0)
                std::snprintf(Text, sizeof(Text), "its tone of %.0f Hz", Band.Hz);
            else
                std::snprintf(Text, sizeof(Text), "its whole mix");
            return std::string(Text) + (Band.Channel < 0 ? "" : Band.Channel == 0 ? " on the left" : " on the right");
        }

        // The window lies in the sound: a fault by the window's name when not.
        bool WindowInSound(const FSound& Sound, double From, double To, std::vector<std::string>& Faults)
        {
            // A sound without rate or channels lasts 0 s, so every window that is not empty passes
            // its end.
            const double Seconds = Sound.Rate && Sound.Channels ? (double)Sound.Samples.size() / Sound.Channels / Sound.Rate : 0.0;
            char Text[160];
            // The comparisons are negated so that a NaN time fails here too, as does a negative
            // start.
            if (!(From >= 0.0) || !(To > From))
                std::snprintf(Text, sizeof(Text), "the window %.3f s to %.3f s is empty", From, To);
            else if (To > Seconds)
                std::snprintf(Text, sizeof(Text), "the window %.3f s to %.3f s passes the sound's end at %.3f s", From, To,
                              Seconds);
            else
                return true;
            Faults.push_back(Text);
            return false;
        }
    }

    // When the window is at fault nothing is measured, and Rms and Decibels keep their initial
    // values. A difference of exactly Tolerance passes.
    FLevelCheck CheckLevel(const FSound& Sound, double From, double To, const FBand& Band, double Decibels, double Tolerance)
    {
        FLevelCheck Result;
        if (!WindowInSound(Sound, From, To, Result.Faults))
            return Result;
        Result.Rms = BandRms(Sound, From, To, Band);
        Result.Decibels = DecibelsOf(Result.Rms);
        if (std::abs(Result.Decibels - Decibels) > Tolerance)
        {
            char Text[256];
            std::snprintf(Text, sizeof(Text), "from %.3f s to %.3f s %s is at %.2f dB of full scale, not %.2f dB within %.2f",
                          From, To, BandName(Band).c_str(), Result.Decibels, Decibels, Tolerance);
            Result.Faults.push_back(Text);
        }
        return Result;
    }

    // An Interval of 0 asks for exactly one pulse; a positive one asks for at least two, each that
    // far after the one before.
    FPulseCheck CheckPulses(const FSound& Sound, double From, double To, const FBand& Band, double Interval,
                            double IntervalTolerance, double Decibels, double Tolerance)
    {
        FPulseCheck Result;
        if (!WindowInSound(Sound, From, To, Result.Faults))
            return Result;
        // The band's level in windows of PulseWindow a PulseStep apart: a
        // pulse starts where it rises above its figure less PulseRise and
        // ends where it falls back; its level is its loudest window's.
        const double Threshold = Decibels - PulseRise;
        bool bIn = false;
        // Only whole windows are measured. The 1e-9 keeps the last one when the rounding of
        // repeated steps carries its end just past To.
        for (double At = From; At + PulseWindow <= To + 1e-9; At += PulseStep)
        {
            const double Level = DecibelsOf(BandRms(Sound, At, At + PulseWindow, Band));
            // At is the start of the first loud window, not the exact onset, so times are only as
            // fine as PulseStep. A pulse already sounding at From counts as starting there.
            if (!bIn && Level >= Threshold)
            {
                Result.Pulses.push_back({ At, Level });
                bIn = true;
            }
            else if (bIn && Level >= Threshold)
                Result.Pulses.back().Decibels = std::max(Result.Pulses.back().Decibels, Level);
            else if (Level < Threshold - 6.0)
                bIn = false;
        }
        char Text[256];
        if (Interval == 0.0 && Result.Pulses.size() != 1)
        {
            std::snprintf(Text, sizeof(Text), "from %.3f s to %.3f s %s rises above %.1f dB %zu times, not once",
                          From, To, BandName(Band).c_str(), Threshold, Result.Pulses.size());
            Result.Faults.push_back(Text);
        }
        else if (Interval > 0.0 && Result.Pulses.size() < 2)
        {
            std::snprintf(Text, sizeof(Text), "from %.3f s to %.3f s %s rises above %.1f dB %zu times: no pulses %.3f s apart",
                          From, To, BandName(Band).c_str(), Threshold, Result.Pulses.size(), Interval);
            Result.Faults.push_back(Text);
        }
        // The pulses are checked even after a wrong count, so one run reports every fault.
        for (size_t i = 0; i < Result.Pulses.size(); i++)
        {
            const FPulse& P = Result.Pulses[i];
            // This catches pulses too loud or slightly too quiet. One that never reaches the
            // threshold is not in the list and shows only as a wrong count or interval.
            if (std::abs(P.Decibels - Decibels) > Tolerance)
            {
                std::snprintf(Text, sizeof(Text), "the pulse of %s at %.3f s peaks at %.2f dB of full scale, not %.2f dB within %.2f",
                              BandName(Band).c_str(), P.At, P.Decibels, Decibels, Tolerance);
                Result.Faults.push_back(Text);
            }
            // With pulses at 0.2, 0.55 and 0.7 s and an interval of 0.35, the third comes after
            // about 0.15 s and fails a tolerance of 0.02.
            if (i > 0 && std::abs(P.At - Result.Pulses[i - 1].At - Interval) > IntervalTolerance)
            {
                std::snprintf(Text, sizeof(Text), "the pulse of %s at %.3f s follows the one at %.3f s after %.3f s, not %.3f s within %.3f",
                              BandName(Band).c_str(), P.At, Result.Pulses[i - 1].At, P.At - Result.Pulses[i - 1].At,
                              Interval, IntervalTolerance);
                Result.Faults.push_back(Text);
            }
        }
        return Result;
    }
}
