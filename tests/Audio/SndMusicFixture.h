/*=============================================================================
    SndMusicFixture.h: multitrack resources for tests, their MTT stream
    played from memory or streamed from the test disc.
=============================================================================*/
#pragma once

#include "SndEngineHost.h"

// A multitrack resource in memory, its MTT stream played from a memory source.
struct FMultiTrack
{
    std::string Mtt;
    std::string Extra;
    std::vector<uint8_t> Data = std::vector<uint8_t>(16);
    _tdstBlockResourceDisk Disk = {};
    _tdstBlockResourceMem Mem = {};

    FMultiTrack(const FMultiTrack&) = delete;
    explicit FMultiTrack(const std::vector<SndData::FPcmTrack>& Tracks, uint32_t Channel = 9, bool Looping = false, uint32_t Chunks = 4)
    {
        Mtt = SndData::PcmMtt(Tracks, Chunks);
        for (const SndData::FPcmTrack& T : Tracks)
            Extra += SndData::TrackDescriptor(T);
        Disk.aulWord[0] = 0x70001;
        Disk.aulWord[1] = SND_RES_MULTITRACK;
        Disk.aulWord[7] = Channel;
        Disk.aulWord[8] = (uint32_t)Tracks.size();
        Disk.aulWord[9] = Looping ? 1 : 0;
    }
    // Streamed from the disc under Name instead of from memory.
    void Stream(FSndEngineHost& Host, const std::string& Name)
    {
        Host.Disc.Write("Sound/" + Name, Mtt);
        Disk.aulWord[12] = 1;
        Disk.aulWord[68 / 4] = (uint32_t)Extra.size();
        Extra += Name + '\0';
    }
    bool Load() { return SND_fn_bLoadResBinarySnd(&Disk, &Mem, { Data.data(), 16, Extra.data(), (uint32_t)Extra.size() }); }
    ~FMultiTrack() { SND_fn_vUnLoadResBinarySnd(&Mem); }
    _tduRefRes Ref() { return _tduRefRes(&Mem); }
    _SND_tdstToolSourceFormat Source() const { return { 0, Mtt.data(), 0, 0, (uint32_t)Mtt.size(), 0 }; }
};


// The sound TOC naming the test's streams, held while the test runs.
struct FStreamToc
{
    std::string Bytes;
    explicit FStreamToc(const std::vector<std::string>& Names, uint32_t Streams = 4)
    {
        std::vector<std::pair<std::string, uint32_t>> Files;
        for (const std::string& N : Names)
            Files.push_back({ N, 0 });
        Bytes = SndData::TocBlock(Files);
        const _tdstBinSndToc Block = { (const uint8_t*)Bytes.data(), (uint32_t)Bytes.size() };
        SND_fn_vSetSndToc(&Block);
        SND_fn_vSetNumberOfStreams(Streams);
    }
};
