// Animation sets and their motion chunks: stored forms either side of the
// version gates, the sequence look-up and the decompression it asks for,
// memory figures, and bad counts and sizes in a file.
#include <zlib.h>

#include "Layouts/LayoutArchive.h"
#include "Level/LevelTestSupport.h"

// The engine's animation cache, counting the loans, uses and returns motion
// chunks ask of it.
class UCountingAnimationCache : public UAnimationCache
{
    DECLARE_CLASS(UCountingAnimationCache, UAnimationCache, 0, Engine)
    UCountingAnimationCache() {}
    BYTE* pcGetBuffer(MotionChunk* Chunk, INT Size) override
    {
        Gets++;
        Lent = UAnimationCache::pcGetBuffer(Chunk, Size);
        return Lent;
    }
    void vTouchBuffer(BYTE* Buffer, MotionChunk* Chunk) override
    {
        Touches++;
        UAnimationCache::vTouchBuffer(Buffer, Chunk);
    }
    void vReleaseBuffer(BYTE* Buffer) override
    {
        Releases++;
        UAnimationCache::vReleaseBuffer(Buffer);
    }
    INT Gets = 0, Touches = 0, Releases = 0;
    BYTE* Lent = nullptr;       // the last payload lent
};
IMPLEMENT_CLASS(UCountingAnimationCache)

namespace
{

// The current animation cache while it lives: a counting one.
struct FCountedCache
{
    UCountingAnimationCache* Cache =
        ConstructObject<UCountingAnimationCache>(UCountingAnimationCache::StaticClass(), UObject::GetTransientPackage());

    FCountedCache() { Cache->vInitialize(); }
    ~FCountedCache() { Cache->ConditionalDestroy(); }
};


// An exclude-data track of N byte-timed keys without positions or scales:
// a block of round4(N) + 4N bytes.
AnalogTrack* ExcludeTrack(INT NumKeys)
{
    auto* const Data = new AnalogTrackDataVariableExcludeData;
    Data->m_iFormatDesc = TRACKFMT_NoPos | TRACKFMT_NoScale | TRACKFMT_ByteTime;
    Data->m_iNumKeys = NumKeys;
    AnalogTrack* const Track = new AnalogTrack;
    Track->Flags = 7;
    Track->m_poTrackData = Data;
    return Track;
}

// A chunk whose exclude-data tracks share one zlib block of Payload bytes.
MotionChunk* PackedChunk(std::initializer_list<INT> KeyCounts, std::vector<BYTE> Payload)
{
    MotionChunk* const Chunk = new MotionChunk;
    Chunk->RootSpeed3D = FVector(1.f, 2.f, 3.f);
    Chunk->TrackTime = 4.5f;
    Chunk->StartBone = 2;
    Chunk->MotionFlags = 0x11;
    INT Bone = 0;
    for (INT Keys : KeyCounts)
    {
        Chunk->AnimTracks.AddItem(ExcludeTrack(Keys));
        Chunk->AnimTrackIndexesToAnimRefBoneIndexes.AddItem(Bone++);
    }
    uLongf Packed = compressBound((uLong)Payload.size());
    Chunk->m_pcCompressedData = (BYTE*)appMalloc(Packed, "Test");
    compress(Chunk->m_pcCompressedData, &Packed, Payload.data(), (uLong)Payload.size());
    Chunk->m_iCompressedDataSize = (DWORD)Packed;
    Chunk->m_iUncompressedDataSize = (DWORD)Payload.size();
    return Chunk;
}

const BYTE* KeysOf(const MotionChunk& Chunk, INT Track)
{
    return ((AnalogTrackDataVariable*)Chunk.AnimTracks(Track)->m_poTrackData)->m_pcDataArray;
}

class MeshAnimation : public LevelWorld
{
protected:
    UMeshAnimation* NewSet()
    {
        return ConstructObject<UMeshAnimation>(UMeshAnimation::StaticClass(), UObject::GetTransientPackage());
    }

    // A set of sequences with these names, one motion chunk each.
    UMeshAnimation* SetOf(std::initializer_list<EName> Names)
    {
        UMeshAnimation* const Set = NewSet();
        Set->InternalVersion = 3;
        Set->RefBones.AddItem(FNamedBone{ FName(NAME_Engine), 1, -1 });
        Set->RefBones.AddItem(FNamedBone{ FName(NAME_Physics), 0, 0 });
        BYTE Fill = 1;
        for (EName Name : Names)
        {
            FMeshAnimSeq Seq;
            Seq.Name = FName(Name);
            Seq.NumFrames = 10;
            Seq.Rate = 30.f;
            Set->AnimSeqs.AddItem(Seq);
            Set->Moves.AddItem(PackedChunk({ 3, 2 }, std::vector<BYTE>(16 + 12, Fill++)));
        }
        return Set;
    }

    UMeshAnimation* RoundTrip(UMeshAnimation* Set, INT LicenseeVer)
    {
        FLayoutArchive Save(0, 1);
        Save.ArLicenseeVer = LicenseeVer;
        Set->Serialize(Save);
        UMeshAnimation* const Loaded = NewSet();
        FLayoutArchive Load(1, 1, Save.Bytes);
        Load.ArLicenseeVer = LicenseeVer;
        Loaded->Serialize(Load);
        EXPECT_FALSE(Load.IsError());
        EXPECT_EQ(Load.Tell(), Load.TotalSize());
        return Loaded;
    }
};

} // namespace

TEST_F(MeshAnimation, ASetRoundTripsEitherSideOfTheMotionGates)
{
    struct FCase
    {
        INT   LicenseeVer;
        UBOOL bKeepsZip;        // the chunk's zlib block travels (82 and up)
        DWORD ExpectFirstMap1;  // bone of track 1 after load
    };
    const FCase Cases[] = { { 90, 1, 1 }, { 82, 1, 1 }, { 81, 0, 1 }, { 72, 0, 1 }, { 71, 0, 1 }, { 66, 0, 1 },
                            { 50, 0, 1 }, { 40, 0, 1 } };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.LicenseeVer);
        UMeshAnimation* const Set = SetOf({ NAME_Engine, NAME_Physics });
        UMeshAnimation* const Loaded = RoundTrip(Set, Case.LicenseeVer);
        EXPECT_EQ(Loaded->InternalVersion, 3);
        ASSERT_EQ(Loaded->RefBones.Num(), 2);
        EXPECT_EQ(Loaded->RefBones(0).Name, FName(NAME_Engine));
        EXPECT_EQ(Loaded->RefBones(0).Flags, 1u);
        EXPECT_EQ(Loaded->RefBones(0).ParentIndex, -1);
        ASSERT_EQ(Loaded->AnimSeqs.Num(), 2);
        ASSERT_EQ(Loaded->Moves.Num(), 2);
        EXPECT_EQ(Loaded->AnimSeqs(1).Name, FName(NAME_Physics));
        const MotionChunk& Move = *Loaded->Moves(1);
        EXPECT_EQ(Move.RootSpeed3D, FVector(1.f, 2.f, 3.f));
        EXPECT_EQ(Move.TrackTime, 4.5f);
        EXPECT_EQ(Move.StartBone, 2);
        EXPECT_EQ(Move.MotionFlags, 0x11u);
        EXPECT_EQ(Move.m_iCompressRatio, 100);
        ASSERT_EQ(Move.AnimTracks.Num(), 2);
        EXPECT_EQ(Move.AnimTracks(1)->Flags, 7u);
        EXPECT_EQ((DWORD)Move.AnimTrackIndexesToAnimRefBoneIndexes(1), Case.ExpectFirstMap1);
        if (Case.bKeepsZip)
        {
            EXPECT_EQ(Move.m_iCompressedDataSize, Set->Moves(1)->m_iCompressedDataSize);
            EXPECT_EQ(Move.m_iUncompressedDataSize, 28u);
            // Every track is exclude-data: the data objects live in the chunk.
            EXPECT_TRUE(Move.m_pcAnalogTracksBuffer);
            EXPECT_TRUE(Move.AnimTracks(0)->m_poTrackData->bIsExternal());
            EXPECT_EQ(Move.AnimTracks(1)->eGetType(), EDataType_VariableExcludeData);
        }
        else
        {
            EXPECT_EQ(Move.m_iCompressedDataSize, 0u);
            EXPECT_EQ(Move.m_iUncompressedDataSize, 0u);
        }
        if (Case.LicenseeVer >= 72)
            EXPECT_EQ(Move.AnimTracks(1)->eGetType(), EDataType_VariableExcludeData);
        else
            EXPECT_EQ(Move.AnimTracks(1)->eGetType(), EDataType_Complete);
    }
}

TEST_F(MeshAnimation, OldFilesMapTracksToBonesInOrderAndLoadFloatTimes)
{
    // Licensee 40, engine version 142: flags, float quats, positions, times, scales; then the dropped track.
    FFixture F;
    F.F32s(3, 0.f).F32(1.f).S32(0).U32(0).U8(0);        // root speed, time, start bone, flags, empty map
    F.U8(2);                                            // two tracks
    for (INT t = 0; t < 2; t++)
    {
        F.U32(t).U8(2).F32(0.f).F32(0.f).F32(0.f).F32(1.f).F32(0.f).F32(0.f).F32(0.f).F32(1.f);
        F.U8(0).U8(2).F32(1.75f).F32(3.2f).U8(0);
    }
    F.U32(0).U8(0).U8(0).U8(0).U8(0);                   // the dropped track
    MotionChunk Chunk;
    ASSERT_EQ(LoadRecord(Chunk, F.Bytes, { 142, 40 }), (INT)F.Bytes.size());
    ASSERT_EQ(Chunk.AnimTrackIndexesToAnimRefBoneIndexes.Num(), 2);
    EXPECT_EQ(Chunk.AnimTrackIndexesToAnimRefBoneIndexes(1), 1);
    const auto* const Data = (const AnalogTrackDataComplete*)Chunk.AnimTracks(1)->m_poTrackData;
    ASSERT_EQ(Data->KeyTime.Num(), 2);
    EXPECT_EQ(Data->KeyTime(0), 1);
    EXPECT_EQ(Data->KeyTime(1), 3);
    EXPECT_EQ(Data->KeyQuat(1), FQuat32(FQuat(0.f, 0.f, 0.f, 1.f)));
}

TEST_F(MeshAnimation, LookUpFindsTheFirstSequenceAndDecompressesOnlyForMotion)
{
    FCountedCache Buffers;
    UMeshAnimation* const Set = SetOf({ NAME_Engine, NAME_Physics, NAME_Engine });
    FMeshAnimSeq* Seq = nullptr;
    MotionChunk* Move = nullptr;

    Set->vGetAnimSeqAndMovement(FName(NAME_Engine), &Seq, nullptr);
    EXPECT_EQ(Seq, &Set->AnimSeqs(0));
    EXPECT_EQ(Buffers.Cache->Gets + Buffers.Cache->Touches, 0);

    Set->vGetAnimSeqAndMovement(FName(NAME_Physics), nullptr, &Move);
    ASSERT_EQ(Move, Set->Moves(1));
    EXPECT_EQ(Buffers.Cache->Gets, 1);
    EXPECT_EQ(Buffers.Cache->Touches, 1);
    // Track blocks follow one another in the buffer: 4 + 12 bytes, then 4 + 8.
    EXPECT_EQ(KeysOf(*Move, 0), Buffers.Cache->Lent);
    EXPECT_EQ(KeysOf(*Move, 1), Buffers.Cache->Lent + 16);
    EXPECT_EQ(Buffers.Cache->Lent[27], 2);             // the second set's payload

    // Asked again: the buffer is kept and only touched.
    Set->vGetAnimSeqAndMovement(FName(NAME_Physics), nullptr, &Move);
    EXPECT_EQ(Buffers.Cache->Gets, 1);
    EXPECT_EQ(Buffers.Cache->Touches, 2);

    // The buffer taken back: no keys until the next look-up.
    Buffers.Cache->vReleaseBuffer(Buffers.Cache->Lent);
    EXPECT_FALSE(KeysOf(*Move, 0));
    EXPECT_FALSE(Move->m_pcUncompressedData);

    Seq = (FMeshAnimSeq*)1;
    Move = (MotionChunk*)1;
    Set->vGetAnimSeqAndMovement(FName(NAME_None), &Seq, &Move);
    EXPECT_FALSE(Seq);
    EXPECT_FALSE(Move);
}

TEST_F(MeshAnimation, AChunkWithoutCompressedDataGetsNoBuffer)
{
    FCountedCache Buffers;
    MotionChunk Chunk;
    Chunk.AnimTracks.AddItem(ExcludeTrack(2));
    Chunk.vUncompress();
    EXPECT_EQ(Buffers.Cache->Gets + Buffers.Cache->Touches, 0);
    EXPECT_FALSE(Chunk.m_pcUncompressedData);
}

TEST_F(MeshAnimation, MemoryFiguresCountEachChunk)
{
    UMeshAnimation* const Set = SetOf({ NAME_Engine, NAME_Physics });
    const INT First = Set->Moves(0)->MemFootprint(0);
    EXPECT_GT(First, (INT)Set->Moves(0)->m_iCompressedDataSize);
    EXPECT_EQ(Set->MemFootprint(), First + Set->Moves(1)->MemFootprint(0));
    EXPECT_EQ(Set->SequenceMemFootprint(FName(NAME_Physics)), Set->Moves(1)->MemFootprint(0));
    EXPECT_EQ(Set->SequenceMemFootprint(FName(NAME_None)), 0);

    Set->InitForDigestion();
    ASSERT_TRUE(Set->DigestHelper);
    EXPECT_EQ(Set->DigestHelper->CompFactor, 100.f);
    EXPECT_EQ(Set->DigestHelper->RawNumFrames, 0);
    delete Set->DigestHelper;
    Set->DigestHelper = nullptr;
}

TEST_F(MeshAnimation, TrackDataTypesLoadAsStored)
{
    // Licensee 72 track forms: flags, type, the data's own form, four empty editor arrays.
    struct FCase
    {
        DWORD                Type;
        std::vector<BYTE>    Own;
        EDataType Expect;
        INT                  KeyCount;
    };
    const FCase Cases[] = {
        // variable: 3 byte times, per-key positions: 3 + 1 padding + 3 x 16
        { 1, FFixture().S32(0x4C).S32(3).Zeros(52).Bytes, EDataType_Variable, 3 },
        // compressed: descriptor, count, 2 zlib bytes
        { 2, FFixture().S32(0x49).S32(1).S32(2).U8(0x78).U8(0x9C).Bytes, EDataType_VariableCompress, 1 },
        { 3, FFixture().S32(0x49).S32(5).Bytes, EDataType_VariableExcludeData, 5 },
        // an unknown type is a complete track
        { 7, FFixture().U8(0).U8(0).U8(1).U8(9).U8(0).Bytes, EDataType_Complete, 1 },
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Type);
        FFixture F;
        F.U32(0).U32(Case.Type);
        F.Bytes.insert(F.Bytes.end(), Case.Own.begin(), Case.Own.end());
        F.Zeros(4);
        AnalogTrack Track;
        ASSERT_EQ(LoadRecord(Track, F.Bytes, { PACKAGE_FILE_VERSION, 72 }), (INT)F.Bytes.size());
        EXPECT_EQ(Track.eGetType(), Case.Expect);
        EXPECT_EQ(Track.m_poTrackData->iGetKeyTimeNum(), Case.KeyCount);
    }
}

TEST_F(MeshAnimation, BadCountsAndSizesAreTheLoadersError)
{
    const FLayoutVersions V82 = { PACKAGE_FILE_VERSION, 82 };
    {
        // a variable track with a negative key count
        AnalogTrack Track;
        EXPECT_EQ(LoadRecord(Track, FFixture().U32(0).U32(1).S32(0x49).S32(-4).Zeros(8).Bytes, V82), -1);
    }
    {
        // a compressed size beyond the bytes left
        MotionChunk Chunk;
        FFixture F;
        F.Zeros(24).U8(0).U8(0).U8(100).U32(0x7FFFFFF0).U32(16).Zeros(8);
        EXPECT_EQ(LoadRecord(Chunk, F.Bytes, V82), -1);
        EXPECT_EQ(Chunk.m_iCompressedDataSize, 0u);
    }
    {
        // a decompressed size smaller than the track blocks: the block that would overrun gets none
        FCountedCache Buffers;
        std::unique_ptr<MotionChunk> Chunk(PackedChunk({ 3, 2 }, std::vector<BYTE>(20, 1)));
        Chunk->vUncompress();
        EXPECT_EQ(KeysOf(*Chunk, 0), Buffers.Cache->Lent);
        EXPECT_FALSE(KeysOf(*Chunk, 1));
        Buffers.Cache->vReleaseBuffer(Buffers.Cache->Lent);
    }
    {
        // more sequences than chunks
        UMeshAnimation* const Set = SetOf({ NAME_Engine });
        FMeshAnimSeq Extra;
        Set->AnimSeqs.AddItem(Extra);
        FLayoutArchive Save(0, 1);
        Set->Serialize(Save);
        FLayoutArchive Load(1, 1, Save.Bytes);
        NewSet()->Serialize(Load);
        EXPECT_TRUE(Load.IsError());
    }
}
