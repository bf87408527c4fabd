/*=============================================================================
    SndDataWriter.h: writes sound projects and banks from a C++ description,
    big-endian as the tools store them, for tests, benchmarks and fuzz seeds.
=============================================================================*/
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Audio.h"

namespace SndData
{

inline void Word(std::string& Out, uint32_t V)
{
    for (int Shift = 24; Shift >= 0; Shift -= 8)
        Out += (char)(V >> Shift);
}
inline void PutWord(std::string& Out, size_t At, uint32_t V)
{
    for (int I = 0; I < 4; I++)
        Out[At + I] = (char)(V >> (24 - 8 * I));
}
inline void Field(std::string& Out, const std::string& Text, size_t Size)
{
    std::string F = Text.substr(0, Size);
    F.resize(Size, '\0');
    Out += F;
}
inline uint32_t FloatWord(float F)
{
    uint32_t W;
    memcpy(&W, &F, sizeof(W));
    return W;
}

// The stored TOC: 256 buckets, each name in the bucket of its key.
inline std::string TocBlock(const std::vector<std::pair<std::string, uint32_t>>& Files)
{
    std::vector<std::vector<std::pair<std::string, uint32_t>>> Buckets(256);
    for (const auto& File : Files)
        Buckets[SND_fn_lGenerateSndTocKey(File.first.c_str())].push_back(File);
    std::string Block;
    for (const auto& Bucket : Buckets)
    {
        Word(Block, (uint32_t)Bucket.size());
        for (const auto& Entry : Bucket)
        {
            Field(Block, Entry.first, 40);
            Word(Block, Entry.second);
        }
    }
    return Block;
}

// One event: its stored words (0 id, 4 type, the body by type).
struct FEvent
{
    uint32_t Words[26] = {};
    FEvent(uint32_t Id, uint32_t Type, uint32_t At8 = 0xFFFFFFFF, uint32_t At12 = 0xFFFFFFFF)
    {
        Words[0] = Id;
        Words[1] = Type;
        Words[2] = At8;
        Words[3] = At12;
    }
};

struct FResource
{
    uint32_t Words[27] = {};
    FResource(uint32_t Id, uint32_t Type, int32_t VolumeDb16 = 0)
    {
        Words[0] = Id;
        Words[1] = Type;
        Words[5] = (uint32_t)VolumeDb16;
    }
};

struct FWaveForm
{
    uint32_t BlockId;
    std::string Bytes;
};

struct FBank
{
    uint32_t Version = SND_ENGINE_VERSION;
    std::vector<FEvent> Events;
    std::vector<FResource> Resources;
    std::string Extra;
    std::vector<FWaveForm> WaveForms;
    int32_t AllocInfo[2] = { 0, 0 };

    std::string Bytes() const
    {
        std::string Out;
        for (uint32_t V : { Version, (uint32_t)Events.size(), (uint32_t)Resources.size(), (uint32_t)WaveForms.size(),
                            (uint32_t)Extra.size(), (uint32_t)AllocInfo[0], (uint32_t)AllocInfo[1] })
            Word(Out, V);
        for (const FEvent& E : Events)
            for (uint32_t W : E.Words)
                Word(Out, W);
        for (const FResource& R : Resources)
            for (uint32_t W : R.Words)
                Word(Out, W);
        Out += Extra;
        for (const FWaveForm& W : WaveForms)
        {
            Word(Out, W.BlockId);
            Word(Out, (uint32_t)W.Bytes.size());
        }
        for (const FWaveForm& W : WaveForms)
            Out += W.Bytes;
        return Out;
    }
};

/*-----------------------------------------------------------------------------
    Resources made of other resources: the record, and its lists appended to
    the bank's extra data. Element ids are resource indices of the bank
    (-1 names nothing).
-----------------------------------------------------------------------------*/

inline FResource SilenceResource(uint32_t Id, float Seconds)
{
    FResource R(Id, SND_RES_SILENCE);
    R.Words[28 / 4] = FloatWord(Seconds);
    return R;
}

struct FSequenceLoop
{
    uint32_t Start, End, Count;
};

inline FResource SequenceResource(FBank& Bank, uint32_t Id, const std::vector<uint32_t>& Elements,
                                  const FSequenceLoop* Loop = nullptr, float Length = 0.0f)
{
    FResource R(Id, SND_RES_SEQUENCE);
    R.Words[12 / 4] = (uint32_t)Bank.Extra.size();
    if (Loop)
    {
        R.Words[28 / 4] = 1;
        R.Words[32 / 4] = Loop->Start;
        R.Words[36 / 4] = Loop->End;
        R.Words[40 / 4] = Loop->Count;
    }
    R.Words[44 / 4] = (uint32_t)Elements.size();
    R.Words[48 / 4] = FloatWord(Length);
    for (uint32_t E : Elements)
        Word(Bank.Extra, E);
    return R;
}

struct FRandomElement
{
    uint32_t Resource;
    int32_t Weight;              // 16.16
    uint32_t Repeat;
};

inline FResource RandomResource(FBank& Bank, uint32_t Id, const std::vector<FRandomElement>& Elements, int32_t SilenceWeight = 0,
                                uint32_t SilenceRepeat = 1, uint32_t Shuffle = 0)
{
    FResource R(Id, SND_RES_RANDOM);
    R.Words[12 / 4] = (uint32_t)Bank.Extra.size();
    R.Words[28 / 4] = (uint32_t)Elements.size();
    R.Words[32 / 4] = (uint32_t)SilenceWeight;
    R.Words[36 / 4] = SilenceRepeat;
    R.Words[40 / 4] = Shuffle;
    for (const FRandomElement& E : Elements)
        for (uint32_t V : { E.Resource, (uint32_t)E.Weight, E.Repeat, 0u })
            Word(Bank.Extra, V);
    return R;
}

inline FResource SwitchResource(FBank& Bank, uint32_t Id, const std::vector<std::pair<uint32_t, int32_t>>& Elements, uint32_t SwitchId,
                                int32_t Default = -1, uint32_t Dynamic = 0)
{
    FResource R(Id, SND_RES_SWITCH);
    R.Words[12 / 4] = (uint32_t)Bank.Extra.size();
    R.Words[28 / 4] = (uint32_t)Elements.size();
    R.Words[32 / 4] = SwitchId;
    R.Words[36 / 4] = (uint32_t)Default;
    R.Words[40 / 4] = Dynamic;
    for (const auto& E : Elements)
    {
        Word(Bank.Extra, E.first);
        Word(Bank.Extra, (uint32_t)E.second);
    }
    return R;
}

struct FLayerGraph
{
    uint32_t Effect;             // 0 volume, 1 pitch, 2 pan
    uint32_t ParamId;
    std::vector<std::pair<int32_t, int32_t>> Points;
};

struct FLayer
{
    uint32_t Resource;
    int32_t Bit = -1;
    uint32_t Inverted = 0;
    std::vector<FLayerGraph> Graphs;
};

// Layers (28 bytes), then each layer's graphs (24 bytes), then the points (8 bytes).
inline FResource MultiLayerResource(FBank& Bank, uint32_t Id, const std::vector<FLayer>& Layers)
{
    FResource R(Id, SND_RES_MULTILAYER);
    const uint32_t Base = (uint32_t)Bank.Extra.size();
    size_t NbGraphs = 0;
    for (const FLayer& L : Layers)
        NbGraphs += L.Graphs.size();
    uint32_t GraphAt = Base + (uint32_t)Layers.size() * 28;
    uint32_t PointAt = GraphAt + (uint32_t)NbGraphs * 24;
    std::string LayerBytes, GraphBytes, PointBytes;
    for (const FLayer& L : Layers)
    {
        for (uint32_t V : { L.Resource, (uint32_t)L.Graphs.size(), GraphAt, (uint32_t)L.Bit, L.Inverted, 0u, 0u })
            Word(LayerBytes, V);
        GraphAt += (uint32_t)L.Graphs.size() * 24;
        for (const FLayerGraph& G : L.Graphs)
        {
            for (uint32_t V : { G.Effect, G.ParamId, (uint32_t)G.Points.size(), PointAt, 0u, 0u })
                Word(GraphBytes, V);
            PointAt += (uint32_t)G.Points.size() * 8;
            for (const auto& P : G.Points)
            {
                Word(PointBytes, (uint32_t)P.first);
                Word(PointBytes, (uint32_t)P.second);
            }
        }
    }
    R.Words[12 / 4] = Base;
    R.Words[28 / 4] = (uint32_t)Layers.size();
    Bank.Extra += LayerBytes + GraphBytes + PointBytes;
    return R;
}

struct FBankSet
{
    std::string Name;
    std::vector<std::string> Banks;
};

struct FProject
{
    uint32_t Version = SND_ENGINE_VERSION;
    uint32_t NameLength = 32;
    std::string Mode = "BANK";
    uint32_t Localised = 0;
    uint32_t Streams = 1;
    uint32_t MaxHWStreams = 1;
    int32_t Prefetch = 4096;
    std::vector<std::pair<int32_t, float>> Occlusions;
    std::vector<std::pair<std::string, int32_t>> Channels;
    std::vector<FBankSet> Sets;
    std::vector<std::pair<std::string, uint32_t>> Toc;
    bool bZeroToc = false;
    uint32_t AllocKind = 1;
    std::vector<_tdstClusterSet> Clusters;
    int32_t RollOff[4] = { 0x8000, -1, -1, -1 };
    int32_t FadeDuration[6] = {};
    int32_t FadeType[6] = {};

    std::string Bytes() const
    {
        static const uint32_t DATA_AT = 0x144;
        std::string Data;
        auto List = [&Data](std::string& Desc, size_t At, uint32_t Count, const std::string& Records) {
            PutWord(Desc, At, Count ? (uint32_t)Data.size() : 0);
            PutWord(Desc, At + 4, Count);
            Data += Records;
        };
        std::string D(DATA_AT, '\0');
        PutWord(D, 0x000, Version);
        PutWord(D, 0x004, NameLength);
        memcpy(&D[0x008], Mode.data(), Mode.size() < 128 ? Mode.size() : 128);
        PutWord(D, 0x088, Localised);
        PutWord(D, 0x090, Streams);
        PutWord(D, 0x0A0, MaxHWStreams);
        PutWord(D, 0x0B8, (uint32_t)Prefetch);
        std::string Records;
        for (const auto& O : Occlusions)
        {
            Word(Records, (uint32_t)O.first);
            Word(Records, FloatWord(O.second));
        }
        List(D, 0x0C4, (uint32_t)Occlusions.size(), Records);
        Records.clear();
        for (const auto& C : Channels)
        {
            Field(Records, C.first, 256);
            Word(Records, (uint32_t)C.second);
        }
        List(D, 0x0CC, (uint32_t)Channels.size(), Records);
        WriteSets(D, Data);
        const std::string TocBytes = TocBlock(Toc);
        PutWord(D, 0x0E4, bZeroToc ? 0 : (uint32_t)TocBytes.size());
        PutWord(D, 0x0E8, (uint32_t)Data.size());
        Data += TocBytes;
        PutWord(D, 0x0EC, AllocKind);
        Records.clear();
        for (const _tdstClusterSet& C : Clusters)
            for (uint32_t V : { (uint32_t)C.lClusterKind, C.ulNbClusters, C.ulClusterSize })
                Word(Records, V);
        List(D, 0x0F0, (uint32_t)Clusters.size(), Records);
        for (int I = 0; I < 6; I++)
        {
            PutWord(D, 0x100 + 4 * I, (uint32_t)FadeDuration[I]);
            PutWord(D, 0x118 + 4 * I, (uint32_t)FadeType[I]);
        }
        for (int I = 0; I < 4; I++)
            PutWord(D, 0x130 + 4 * I, (uint32_t)RollOff[I]);
        PutWord(D, 0x0B0, DATA_AT);
        PutWord(D, 0x0B4, (uint32_t)Data.size());
        return D + Data;
    }

private:
    void WriteSets(std::string& D, std::string& Data) const
    {
        if (Sets.empty())
            return;
        const size_t SetsAt = Data.size();
        size_t MembersAt = SetsAt + Sets.size() * 48;
        std::string Records, Members;
        for (const FBankSet& S : Sets)
        {
            Field(Records, S.Name, 36);
            Word(Records, 5);
            Word(Records, S.Banks.empty() ? 0 : (uint32_t)(MembersAt + Members.size()));
            Word(Records, (uint32_t)S.Banks.size());
            for (const std::string& B : S.Banks)
            {
                Field(Members, B, 36);
                Word(Members, 0);
                Word(Members, 0);
            }
        }
        PutWord(D, 0x0DC, (uint32_t)SetsAt);
        PutWord(D, 0x0E0, (uint32_t)Sets.size());
        Data += Records + Members;
    }
};

} // namespace SndData
