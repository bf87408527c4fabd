/*=============================================================================
    WavFile.h: what the DSP stand-in mixed (16-bit stereo, left and right
    interleaved) as the bytes of a WAV file to listen to, and the samples of
    such a file read back.
=============================================================================*/
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace SndWav
{

inline void PutLE(std::string& Out, uint32_t V, int Bytes)
{
    for (int i = 0; i < Bytes; i++)
        Out += (char)(uint8_t)(V >> (8 * i));
}

inline uint32_t GetLE(const std::string& In, size_t At, int Bytes)
{
    uint32_t V = 0;
    for (int i = 0; i < Bytes; i++)
        V |= (uint32_t)(uint8_t)In[At + i] << (8 * i);
    return V;
}

// The 44-byte header of plain PCM, then the samples.
inline std::string Bytes(const std::vector<int16_t>& Samples, uint32_t Rate)
{
    const uint32_t DataBytes = (uint32_t)Samples.size() * 2;
    std::string Out = "RIFF";
    PutLE(Out, 36 + DataBytes, 4);
    Out += "WAVEfmt ";
    PutLE(Out, 16, 4);
    PutLE(Out, 1, 2);               // PCM
    PutLE(Out, 2, 2);               // stereo
    PutLE(Out, Rate, 4);
    PutLE(Out, Rate * 4, 4);        // bytes a second
    PutLE(Out, 4, 2);               // bytes a frame
    PutLE(Out, 16, 2);
    Out += "data";
    PutLE(Out, DataBytes, 4);
    for (int16_t S : Samples)
        PutLE(Out, (uint16_t)S, 2);
    return Out;
}

inline bool Write(const std::string& Path, const std::vector<int16_t>& Samples, uint32_t Rate)
{
    const std::string Out = Bytes(Samples, Rate);
    std::ofstream File(Path, std::ios::binary);
    File.write(Out.data(), (std::streamsize)Out.size());
    return (bool)File;
}

// Whether File is a whole file of the layout Bytes makes: the 44-byte header
// of 16-bit PCM whose sizes match the file's; Fault says why not.
inline bool IsPcm16(const std::string& File, std::string& Fault)
{
    if (File.size() < 44 || File.compare(0, 4, "RIFF") != 0 || File.compare(8, 8, "WAVEfmt ") != 0 ||
        File.compare(36, 4, "data") != 0)
        Fault = "no PCM WAV header";
    else if (GetLE(File, 16, 4) != 16 || GetLE(File, 20, 2) != 1 || GetLE(File, 34, 2) != 16)
        Fault = "not 16-bit PCM";
    else if (GetLE(File, 22, 2) == 0 || GetLE(File, 32, 2) != GetLE(File, 22, 2) * 2 ||
             GetLE(File, 28, 4) != GetLE(File, 24, 4) * GetLE(File, 32, 2))
        Fault = "its format's sizes disagree";
    else if (GetLE(File, 4, 4) != File.size() - 8 || GetLE(File, 40, 4) != File.size() - 44)
        Fault = "its header's sizes are not the file's (cut short, or never closed)";
    else
        return true;
    return false;
}

// The samples of a file that Bytes made; empty when it is not one.
inline std::vector<int16_t> Samples(const std::string& File)
{
    std::vector<int16_t> Out;
    if (File.size() < 44 || File.compare(0, 4, "RIFF") != 0 || File.compare(36, 4, "data") != 0)
        return Out;
    const size_t DataBytes = GetLE(File, 40, 4);
    if (DataBytes > File.size() - 44)
        return Out;
    for (size_t At = 44; At + 1 < 44 + DataBytes; At += 2)
        Out.push_back((int16_t)GetLE(File, At, 2));
    return Out;
}

} // namespace SndWav
