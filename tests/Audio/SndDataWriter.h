/*=============================================================================
    SndDataWriter.h: writes sound projects and banks from a C++ description,
    big-endian as the tools store them, for tests, benchmarks and fuzz seeds.
=============================================================================*/
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "AudioInternal.h"

namespace SndData
{

// Builds the stored form of banks, projects and MTT streams as byte strings, with header and
// record words highest byte first and PCM samples lowest byte first. The resource builders append
// their lists to a bank's extra data and note in the record the offset at which each list begins.
// Extra data may therefore only grow once a builder has run, and it must end up in the same bank
// as the record. FBank::Bytes and FProject::Bytes then join records, lists and tables into the
// final image.
inline void Word(std::string& Out, uint32_t V)
{
    for (int Shift = 24; Shift >= 0; Shift -= 8)
        Out += (char)(V >> Shift);
}
// Overwrites four bytes that must already exist, so Out needs at least At + 4 bytes. It fills in
// sizes and offsets that become known only after their place was written.
inline void PutWord(std::string& Out, size_t At, uint32_t V)
{
    for (int I = 0; I < 4; I++)
        Out[At + I] = (char)(V >> (24 - 8 * I));
}
// Cuts or zero-fills the text to exactly Size bytes. "Music" in a 40-byte field gets 35 zeros, but
// a text of 40 characters or more leaves no terminator.
inline void Field(std::string& Out, const std::string& Text, size_t Size)
{
    std::string F = Text.substr(0, Size);
    F.resize(Size, '\0');
    Out += F;
}
// Keeps the bit pattern rather than the numeric value: 1.0f becomes 0x3F800000, where a cast would
// give 1.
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
    // The key indexes the buckets directly, so it has to lie in 0 to 255. Names that share a key
    // keep the order of the input.
    for (const auto& File : Files)
        Buckets[SND_fn_lGenerateSndTocKey(File.first.c_str())].push_back(File);
    std::string Block;
    for (const auto& Bucket : Buckets)
    {
        // Empty buckets write their zero count too, so a TOC without files is still 256 x 4 = 1024
        // bytes, and each file adds 44.
        Word(Block, (uint32_t)Bucket.size());
        for (const auto& Entry : Bucket)
        {
            Field(Block, Entry.first, 40);
            Word(Block, Entry.second);
        }
    }
    return Block;
}

// An MTT stream: one chunk per index of the tracks' chunk lists, each
// track's extra header first.
struct FMttTrack
{
    std::string Header;
    // Every track needs at least as many chunks as the first one, whose count MttFile uses to
    // index them all.
    std::vector<std::string> Chunks;
};
// Lays out seven header words, the extra block and then the chunks. There must be at least one
// track, and the first track must have at least one chunk, because both are read without a check.
inline std::string MttFile(const std::vector<FMttTrack>& Tracks, uint32_t Word4 = 0)
{
    const uint32_t N = (uint32_t)Tracks.size();
    const size_t NbChunks = Tracks[0].Chunks.size();
    // The extra block starts with one size word per track, followed by the headers themselves, so
    // a reader can find each header by adding up the sizes before it.
    std::string Extra;
    for (const FMttTrack& T : Tracks)
        Word(Extra, (uint32_t)T.Header.size());
    for (const FMttTrack& T : Tracks)
        Extra += T.Header;
    std::vector<std::string> Chunks;
    for (size_t C = 0; C < NbChunks; C++)
    {
        std::string Chunk;
        Word(Chunk, 3);
        // Holds the place for the size of the next chunk, which is not known until that chunk is
        // built.
        Word(Chunk, 0);
        for (const FMttTrack& T : Tracks)
            Word(Chunk, (uint32_t)T.Chunks[C].size());
        for (const FMttTrack& T : Tracks)
            Chunk += T.Chunks[C];
        Chunks.push_back(Chunk);
    }
    // Each chunk announces the size of its successor, and the last keeps 0. Writing the test as C
    // + 1 < NbChunks avoids the unsigned wrap that NbChunks - 1 would give for zero.
    for (size_t C = 0; C + 1 < NbChunks; C++)
        PutWord(Chunks[C], 4, (uint32_t)Chunks[C + 1].size());
    std::string File;
    // The fifth word defaults to the length of a chunk's own header, two words plus one size per
    // track, so 16 for two tracks. Passing 0 selects this default and cannot store a 0. The last
    // word gives the first chunk's size, which no earlier chunk can announce.
    for (uint32_t V : { 0x000B0008u, 0u, N, (uint32_t)NbChunks, Word4 ? Word4 : N * 4 + 8, (uint32_t)Extra.size(), (uint32_t)Chunks[0].size() })
        Word(File, V);
    File += Extra;
    for (const std::string& C : Chunks)
        File += C;
    return File;
}

// A multitrack's track: 16-bit PCM frames of one value per channel.
struct FPcmTrack
{
    uint32_t Frequency = 32000;
    uint32_t Channels = 1;
    uint32_t Frames = 1024;
    int16_t Value = 1000;
    int16_t Step = 0;                   // added per frame: a ramp from Value
    int32_t VolumeDb16 = 0;             // the track's static volume
    uint32_t Mode = 3;                  // 3 plain; anything else places the track in 3D
};

// The 52-byte descriptor of a track.
inline std::string TrackDescriptor(const FPcmTrack& T)
{
    std::string D;
    for (uint32_t V : { T.Frequency, 16u, T.Channels, 1u, (uint32_t)T.VolumeDb16, T.Frames, T.Mode, 0u })
        Word(D, V);
    // The eight words above take 32 bytes, and 20 zeros complete the 52.
    D.append(52 - D.size(), '\0');
    return D;
}

// The MTT stream of the tracks, cut into Chunks chunks of even shares.
inline std::string PcmMtt(const std::vector<FPcmTrack>& Tracks, uint32_t Chunks = 4)
{
    std::vector<FMttTrack> Mtt;
    for (const FPcmTrack& T : Tracks)
    {
        FMttTrack M;
        // Counts single samples, not frames: 1024 stereo frames make 2048.
        const uint32_t Total = T.Frames * T.Channels;
        for (uint32_t C = 0; C < Chunks; C++)
        {
            std::string Bytes;
            // Multiplying before dividing makes each share begin where the previous one ended,
            // with nothing lost to rounding: 10 samples in 4 chunks split at 0, 2, 5, 7 and 10.
            // The product has to fit in 32 bits.
            for (uint32_t I = Total * C / Chunks; I < Total * (C + 1) / Chunks; I++)
            {
                // Dividing by the channel count gives the frame, so all channels of a frame carry
                // the same value. With Value 1000, Step 2 and two channels, sample 7 belongs to
                // frame 3 and is 1006.
                const int16_t V = (int16_t)(T.Value + T.Step * (int32_t)(I / T.Channels));
                // Samples go out low byte first, unlike the words around them: 1000 is 0x03E8 and
                // is stored as E8 03.
                Bytes += (char)(uint8_t)V;
                Bytes += (char)(uint8_t)((uint16_t)V >> 8);
            }
            M.Chunks.push_back(Bytes);
        }
        Mtt.push_back(M);
    }
    // The tracks' headers stay empty, so the extra block holds only zero sizes.
    return MttFile(Mtt);
}

// One event: its stored words (0 id, 4 type, the body by type).
struct FEvent
{
    uint32_t Words[26] = {};
    // PlayEvent puts a resource index in word 2, where a default of 0 would read as the first
    // resource; the all-ones default does not.
    FEvent(uint32_t Id, uint32_t Type, uint32_t At8 = 0xFFFFFFFF, uint32_t At12 = 0xFFFFFFFF)
    {
        Words[0] = Id;
        Words[1] = Type;
        Words[2] = At8;
        Words[3] = At12;
    }
};

// A record of 27 words, or 108 bytes. The builders write most indices as a byte offset divided by
// 4, so 28 / 4 is word 7. Word 3 holds the offset of the resource's lists in the extra data when
// it has any.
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

// A silence resource of the given length.
inline FResource SilenceResource(uint32_t Id, float Seconds)
{
    FResource R(Id, SND_RES_SILENCE);
    R.Words[28 / 4] = FloatWord(Seconds);
    return R;
}

// A multitrack resource streamed from an MTT file: its track descriptors
// and the stream's name go to the bank's extra data.
inline FResource MultiTrackResource(uint32_t Id, std::string& Extra, const std::vector<FPcmTrack>& Tracks, const std::string& Stream,
                                    uint32_t Channel = 9, bool Looping = false)
{
    FResource R(Id, SND_RES_MULTITRACK);
    // Must be taken before the descriptors are appended, as it marks where they begin. With empty
    // extra data and two tracks this is 0, and the stream name's offset below becomes 2 x 52 =
    // 104.
    R.Words[3] = (uint32_t)Extra.size();
    for (const FPcmTrack& T : Tracks)
        Extra += TrackDescriptor(T);
    R.Words[7] = Channel;
    R.Words[8] = (uint32_t)Tracks.size();
    R.Words[9] = Looping ? 1 : 0;
    R.Words[12] = 1;
    R.Words[68 / 4] = (uint32_t)Extra.size();
    // The added zero byte ends the name. Nothing is aligned afterwards, so the next list starts
    // directly behind it.
    Extra += Stream + '\0';
    return R;
}

// A theme: its part records (resource indices in the bank) and its rules.
struct FThemePart
{
    uint32_t Ref;
    int32_t Mode = 0;
    int32_t GroupEnd = 0;
    int32_t Repeat = 1;
};
// Describes a theme in terms of records, which Resource turns into stored words and byte offsets.
// The part list goes to the extra data, while the loop, fade and transition rules stay in the
// resource record.
struct FTheme
{
    std::vector<FThemePart> Parts;
    uint32_t LoopStart = 0;
    uint32_t LoopCount = 1;
    int32_t OutroRecord = -1;           // the outro's record in the list
    uint32_t OutroOffset = 0;           // when not 0, the stored outro offset itself
    float Length = 0.0f;
    int32_t FadeInDuration = 0, FadeInType = 0, FadeOutDuration = 0, FadeOutType = 0, FadeOutNow = 0;
    uint32_t TrackMask = 0;
    int32_t TransitionType = 0;

    // Appends the part list to Extra and answers the resource record.
    FResource Resource(uint32_t Id, std::string& Extra) const
    {
        FResource R(Id, SND_RES_THEME);
        R.Words[3] = (uint32_t)Extra.size();
        for (const FThemePart& P : Parts)
            for (uint32_t V : { P.Ref, (uint32_t)P.Mode, (uint32_t)P.GroupEnd, (uint32_t)P.Repeat, 0u })
                Word(Extra, V);
        // The outro is a byte offset from the start of this part list, not of the extra data, with
        // 20 bytes per record: record 2 gives 40. A negative record stores all ones for none, and
        // a nonzero OutroOffset wins over both.
        const uint32_t Outro = OutroOffset ? OutroOffset : OutroRecord < 0 ? 0xFFFFFFFFu : (uint32_t)OutroRecord * 20;
        // The order is the layout: these 13 values land in words 7 to 19 one after the other, so
        // an insertion shifts everything behind it.
        const uint32_t Words[] = { LoopStart, LoopCount, FloatWord(Length), 0, (uint32_t)Parts.size(), Outro,
                                   (uint32_t)FadeInDuration, (uint32_t)FadeInType, (uint32_t)FadeOutDuration, (uint32_t)FadeOutType,
                                   (uint32_t)FadeOutNow, TrackMask, (uint32_t)TransitionType };
        for (size_t I = 0; I < sizeof(Words) / sizeof(Words[0]); I++)
            R.Words[7 + I] = Words[I];
        return R;
    }
};

struct FWaveForm
{
    uint32_t BlockId;
    std::string Bytes;
};

// Collects a bank's parts and writes them back to back without padding. Builders that append to
// Extra must have run before Bytes is called.
struct FBank
{
    uint32_t Version = SND_ENGINE_VERSION;
    std::vector<FEvent> Events;
    std::vector<FResource> Resources;
    std::string Extra;
    std::vector<FWaveForm> WaveForms;
    int32_t AllocInfo[2] = { 0, 0 };

    // The header takes 28 bytes, each event 104 and each resource 108, so with one of each the
    // extra data begins at 240.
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
        // The whole table of ids and sizes precedes the sample data, so a waveform's position is
        // the sum of the sizes listed before it.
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

struct FSequenceLoop
{
    uint32_t Start, End, Count;
};

// Without a loop, words 7 to 10 stay zero, and the zero in word 7 tells that none is given. The
// element list is one index per word.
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
    // 0x8000 stands for 0.5 and 0x10000 for 1.0.
    int32_t Weight;              // 16.16
    uint32_t Repeat;
};

// Each element takes 16 bytes, its last word zero. The silence weight and repeat sit in the record
// itself, so silence is not counted as an element.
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

// Each pair becomes two words, the first member before the second, and the record keeps the number
// of pairs, not of words.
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
    // Offsets count from the start of the extra data and are worked out before any of the bytes
    // exist. With Base 100 and two layers of one two-point graph each, the graphs lie at 156 and
    // 180 and their points at 204 and 220.
    uint32_t GraphAt = Base + (uint32_t)Layers.size() * 28;
    uint32_t PointAt = GraphAt + (uint32_t)NbGraphs * 24;
    std::string LayerBytes, GraphBytes, PointBytes;
    for (const FLayer& L : Layers)
    {
        for (uint32_t V : { L.Resource, (uint32_t)L.Graphs.size(), GraphAt, (uint32_t)L.Bit, L.Inverted, 0u, 0u })
            Word(LayerBytes, V);
        // Moves on only after the layer's own offset was written. A layer without graphs stores
        // the current offset with a count of 0.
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
    // The three blocks must be joined in this order, because the offsets above assume it.
    Bank.Extra += LayerBytes + GraphBytes + PointBytes;
    return R;
}

struct FBankSet
{
    std::string Name;
    std::vector<std::string> Banks;
};

// Describes a project and writes it as a fixed descriptor of 0x144 bytes followed by a data block.
// List offsets in the descriptor count from the start of that block, not of the file.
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
    // Writes the TOC's size as 0, although its bytes and offset are still stored.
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
        // Notes the current end of the data as the list's offset, then appends the records. The
        // first list also starts at 0, so only the count tells an empty list from one at the
        // front.
        auto List = [&Data](std::string& Desc, size_t At, uint32_t Count, const std::string& Records) {
            PutWord(Desc, At, Count ? (uint32_t)Data.size() : 0);
            PutWord(Desc, At + 4, Count);
            Data += Records;
        };
        std::string D(DATA_AT, '\0');
        PutWord(D, 0x000, Version);
        PutWord(D, 0x004, NameLength);
        // The field ends where the next word begins, at 0x088, hence the limit of 128 bytes. A
        // mode that fills it has no terminator.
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
        // Has to come before the append, while the data's size is still the TOC's offset.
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
        // Written last, because only now has the data block its final size.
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
        // All 48-byte set records come first and the 44-byte member records follow. For two sets
        // at offset 0, the first with one bank, the members begin at 96 and 140.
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

// Overwrites two existing bytes, low byte first: -2 becomes FE FF.
inline void PutLE16(std::string& Bytes, size_t At, int16_t V)
{
    Bytes[At] = (char)(uint8_t)V;
    Bytes[At + 1] = (char)(uint8_t)((uint16_t)V >> 8);
}

// A mono 16-bit PCM resource played by tools, with its waveform in block 1
// from OffsetBytes on.
inline FResource PcmResource(uint32_t Id, uint32_t Frames, int32_t VolumeDb16 = 0, uint32_t OffsetBytes = 0)
{
    FResource R(Id, SND_RES_SAMPLE, VolumeDb16);
    R.Words[16 / 4] = OffsetBytes;
    R.Words[44 / 4] = 1;
    R.Words[60 / 4] = Frames;
    R.Words[64 / 4] = Frames * 2;
    // The same four words that open a track descriptor: frequency, bits per sample, channels and a
    // 1.
    R.Words[80 / 4] = 32000;
    R.Words[84 / 4] = 16;
    R.Words[88 / 4] = 1;
    R.Words[92 / 4] = 1;
    return R;
}

// A sawtooth from 1000 to 1099 that repeats every 100 frames. No sample is zero, so the signal can
// be told from silence.
inline std::string PcmBytes(uint32_t Frames)
{
    std::string Bytes(Frames * 2, '\0');
    for (uint32_t I = 0; I < Frames; I++)
        PutLE16(Bytes, 2 * I, (int16_t)(1000 + I % 100));
    return Bytes;
}

// A 2D play event of resource index Resource.
inline FEvent PlayEvent(uint32_t Id, uint32_t Resource)
{
    FEvent E(Id, 1, Resource, 0);
    E.Words[16 / 4] = 0x10000;                    // pitch factor 1.0
    for (int W = 28 / 4; W < 44 / 4; W++)
        E.Words[W] = (uint32_t)-2;                // no roll-off of its own
    E.Words[52 / 4] = 1;                          // stoppable
    return E;
}

} // namespace SndData
