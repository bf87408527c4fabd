/*=============================================================================
    RunOutput.h: what a run of the program leaves to look at and listen to,
    read back and judged: the frames the GPU stand-in wrote as PNG files
    (ASHGROVE_FRAMES) and the mix the DSP stand-in wrote as a WAV file
    (ASHGROVE_SOUND). The run command's check program and the program's
    tests share it.
=============================================================================*/
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace RunOutput
{
    // A picture as red, green, blue bytes, row by row.
    struct FPicture
    {
        uint32_t Width = 0, Height = 0;
        std::vector<uint8_t> Rgb;
    };

    // A PNG file as a picture; false when it cannot be read whole.
    bool ReadPng(const std::filesystem::path& File, FPicture& Picture);

    // How many different colours the picture holds inside the rectangle
    // [X0, X1) x [Y0, Y1) (clipped to it), and the share of pixels where
    // two pictures of one size differ by more than a few steps.
    size_t Colours(const FPicture& Picture, uint32_t X0, uint32_t Y0, uint32_t X1, uint32_t Y1);
    double ChangedShare(const FPicture& A, const FPicture& B);

    struct FFrames
    {
        size_t Count = 0;
        uint32_t Width = 0, Height = 0;
        size_t LastColours = 0;         // in the last frame
        size_t LastViewColours = 0;     // below the middle of the last frame, where a player looking ahead sees the floor
        double FirstLastChanged = 0.0;  // share of pixels the first and the last frame differ in
        std::vector<std::string> Faults;
    };

    // The frames frame_NNNNNN.png of Folder: every one readable and of one
    // size, none left under its temporary name, at least two; the last not
    // of one colour, with a 3D view of many colours below its middle (the
    // floor before a player looking ahead), and different from the first.
    FFrames CheckFrames(const std::filesystem::path& Folder);

    // A 16-bit PCM WAV file's samples (interleaved); Fault says why it is not one.
    struct FSound
    {
        uint32_t Rate = 0;
        uint32_t Channels = 0;
        std::vector<int16_t> Samples;
    };
    bool ReadWav(const std::filesystem::path& File, FSound& Sound, std::string& Fault);

    // The root mean square of the samples from From to To seconds (or the end).
    double Rms(const FSound& Sound, double From, double To);

    // The root mean square of the part of the samples (both channels
    // together) that is a tone of Hz, from From to To seconds.
    double ToneRms(const FSound& Sound, double From, double To, double Hz);

    struct FHeard
    {
        double Seconds = 0.0;
        double Rms = 0.0;
        double ToneRms = 0.0;           // of the tone asked for
        std::vector<std::string> Faults;
    };

    // Below this root mean square (some 64 dB under full scale) a mix counts as silence.
    constexpr double SilenceRms = 20.0;

    // The DSP's mix in File: 32 kHz stereo 16-bit, none left under its
    // temporary name, reaching To seconds, and above silence from From to
    // To; with ToneHz, a tone of that pitch above silence there too.
    FHeard CheckSound(const std::filesystem::path& File, double From, double To, double ToneHz = 0.0);

    // A short sound in the mix, as a shot: louder from From to To than the
    // level's background, the half second before From, by BurstOverBackground.
    struct FBurst
    {
        double Rms = 0.0;
        double BackgroundRms = 0.0;
        std::vector<std::string> Faults;
    };
    constexpr double BurstOverBackground = 1.5;
    FBurst CheckBurst(const FSound& Sound, double From, double To);
}
