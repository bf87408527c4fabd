// Analog tracks: descriptors and block layout, key access in every storage
// form, conversions between the forms, zlib packing, external blocks, byte
// order and the fast interpolated rotation.
#include "Layouts/LayoutArchive.h"
#include "ErrorTrap.h"
#include "MotionChunk.h"
#include "SkeletalMath.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{

// The components are the sine and cosine of half the angle, 22.5 degrees.
const FQuat Turn(0.f, 0.f, 0.38268343f, 0.92387953f);   // 45 degrees about Z

// A complete track with N keys at times 0, Step, 2 x Step ... and the given
// numbers of positions and scales (key i has position (i, 2i, 3i)).
AnalogTrackDataComplete Keys(INT N, INT Step, INT Positions, INT Scales)
{
    AnalogTrackDataComplete K;
    // Odd keys hold Turn and even ones the identity, so reading a neighbour's rotation by mistake
    // shows up. A count of 0, 1 or N positions leads to the none, constant and per-key forms when
    // the track is packed.
    for (INT i = 0; i < N; i++)
    {
        K.KeyTime.AddItem((WORD)(i * Step));
        K.KeyQuat.AddItem(FQuat32(i % 2 ? Turn : FQuat(0.f, 0.f, 0.f, 1.f)));
    }
    for (INT i = 0; i < Positions; i++)
        K.KeyPos.AddItem(FVector((FLOAT)i, 2.f * i, 3.f * i));
    for (INT i = 0; i < Scales; i++)
        K.KeyScale.AddItem(FVector(1.f + i, 1.f, 0.5f));
    return K;
}

// Compares through the virtual accessors, so the two tracks may be stored in different forms; a
// constant position simply answers for each key. The counts are asserted first because the loop
// indexes both tracks with one of them.
void ExpectSameKeys(const AnalogTrackData& A, const AnalogTrackData& B)
{
    ASSERT_EQ(A.iGetKeyTimeNum(), B.iGetKeyTimeNum());
    for (INT i = 0; i < A.iGetKeyTimeNum(); i++)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(A.fGetKeyTime(i), B.fGetKeyTime(i));
        EXPECT_EQ(A.oGetKeyQuat(i), B.oGetKeyQuat(i));
        EXPECT_EQ(A.oGetKeyPos(i), B.oGetKeyPos(i));
        EXPECT_EQ(A.oGetKeyScale(i), B.oGetKeyScale(i));
    }
}

} // namespace

TEST(AnalogTrack, DescriptorFollowsCountsAndHighestTime)
{
    struct FCase
    {
        INT Pos, Scale, MaxTime, Desc;
    };
    // Each group sets one bit. For positions, none, constant and per key are 1, 2 and 4; for
    // scales they are 8, 0x10 and 0x20; byte and word times are 0x40 and 0x80. So 7 positions, 2
    // scales and a last time of 1000 give 0x04 + 0x20 + 0x80 = 0xA4. The time width changes
    // between 255 and 256.
    const FCase Cases[] = {
        { 0, 0, 255, 0x49 }, { 0, 0, 256, 0x89 }, { 1, 1, 0, 0x52 }, { 7, 2, 1000, 0xA4 },
    };
    for (const FCase& C : Cases)
        EXPECT_EQ(AnalogTrackDataVariable::iGetDescFromNum(C.Pos, C.Scale, C.MaxTime), C.Desc);
    EXPECT_TRUE(AnalogTrackFormatIsValid(0x49));
    // A valid descriptor has exactly one bit in each group. 0x48 lacks a position bit, 0x4B has
    // two of them, 0x59 has two scale bits, 0xC9 two time widths, and 0x149 a bit above the
    // groups.
    for (INT Bad : { 0, 0x48, 0x4B, 0xC9, 0x149, 0x59 })
        EXPECT_FALSE(AnalogTrackFormatIsValid(Bad)) << Bad;
}

TEST(AnalogTrack, ByteTimesPadToFourThenSixteenByteRecords)
{
    const AnalogTrackDataComplete Source = Keys(3, 10, 3, 0);
    AnalogTrackDataVariable Packed;
    // The cast selects the assignment that takes the base class, which converts between the forms.
    Packed = (const AnalogTrackData&)Source;
    EXPECT_EQ(Packed.m_iFormatDesc, TRACKFMT_KeyPos | TRACKFMT_NoScale | TRACKFMT_ByteTime);
    // Three one-byte times, one byte of padding, then a record per key of 4 bytes rotation and 12
    // bytes position: 52 bytes in all.
    ASSERT_EQ(Packed.BlockSize(), 3 + 1 + 3 * 16);
    const BYTE* const B = Packed.m_pcDataArray;
    EXPECT_EQ(B[0] + B[1] + B[2], 0 + 10 + 20);
    // key 1's record starts at 4 + 16: its rotation word, then X = 1.0 most significant byte first
    const DWORD Word = Source.KeyQuat(1).D;
    EXPECT_EQ(B[20], (BYTE)(Word >> 24));
    EXPECT_EQ(B[23], (BYTE)Word);
    EXPECT_EQ(B[24], 0x3F);
    EXPECT_EQ(B[25], 0x80);
    ExpectSameKeys(Packed, Source);

    // a last time of 256 needs 16-bit times
    AnalogTrackDataComplete Long = Keys(2, 256, 0, 0);
    Packed = (const AnalogTrackData&)Long;
    EXPECT_EQ(Packed.m_iFormatDesc & (TRACKFMT_ByteTime | TRACKFMT_WordTime), TRACKFMT_WordTime);
    EXPECT_EQ(Packed.fGetKeyTime(1), 256.f);
    // With two bytes per time, key 1 starts at byte 2, and 256 is 0x0100, so its high byte comes
    // first.
    EXPECT_EQ(Packed.m_pcDataArray[2], 0x01);
}

TEST(AnalogTrack, ConstantValuesAnswerEveryKey)
{
    AnalogTrackDataComplete Source = Keys(4, 1, 1, 1);
    Source.KeyPos(0) = FVector(5.f, 6.f, 7.f);
    AnalogTrackDataVariable Packed;
    Packed = (const AnalogTrackData&)Source;
    // The mask takes the time width off and leaves the position and scale groups.
    EXPECT_EQ(Packed.m_iFormatDesc & 0x3F, TRACKFMT_ConstPos | TRACKFMT_ConstScale);
    EXPECT_EQ(Packed.iGetKeyPosNum(), 1);
    EXPECT_EQ(Packed.iGetKeyScaleNum(), 1);
    for (INT i = 0; i < 4; i++)
    {
        EXPECT_EQ(Packed.oGetKeyPos(i), FVector(5.f, 6.f, 7.f));
        EXPECT_EQ(Packed.oGetKeyScale(i), FVector(1.f, 1.f, 0.5f));
    }
    // With a constant value the difference between two keys is zero, although only one value is
    // stored to answer for both.
    EXPECT_EQ(Packed.oGetKeyPosDiff(3, 0), FVector(0.f, 0.f, 0.f));
    EXPECT_EQ(Packed.oGetKeyScaleDiff(3, 0), FVector(0.f, 0.f, 0.f));

    // per-key values give real differences in both forms
    const AnalogTrackDataComplete PerKey = Keys(4, 1, 4, 4);
    Packed = (const AnalogTrackData&)PerKey;
    // The result is the first key minus the second: (3, 6, 9) - (1, 2, 3) = (2, 4, 6).
    EXPECT_EQ(Packed.oGetKeyPosDiff(3, 1), FVector(2.f, 4.f, 6.f));
    EXPECT_EQ(PerKey.oGetKeyPosDiff(3, 1), FVector(2.f, 4.f, 6.f));
    EXPECT_EQ(Packed.oGetKeyScaleDiff(3, 1), FVector(2.f, 0.f, 0.f));
}

TEST(AnalogTrack, EveryVariantRoundTripsThroughItsStoredForm)
{
    FLogCapture Log;
    const AnalogTrackDataComplete Source = Keys(5, 7, 5, 1);
    // The loop stops before EDataType_VariableExcludeData, whose key block lives outside the track
    // and so would not come back from the record.
    for (DWORD Type = EDataType_Complete; Type < EDataType_VariableExcludeData; Type++)
    {
        SCOPED_TRACE(Type);
        AnalogTrack Track;
        Track.Flags = 0x55;
        Track.m_poTrackData = AnalogTrack::poTrackDataFactory(Type);
        *Track.m_poTrackData = Source;
        ExpectSameKeys(*Track.m_poTrackData, Source);

        AnalogTrack Loaded;
        const std::vector<BYTE> Bytes = SaveRecord(Track, { PACKAGE_FILE_VERSION, 72 });
        ASSERT_EQ(LoadRecord(Loaded, Bytes, { PACKAGE_FILE_VERSION, 72 }), (INT)Bytes.size());
        EXPECT_EQ(Loaded.Flags, 0x55u);
        ASSERT_EQ(Loaded.eGetType(), (EDataType)Type);
        // The compressed form needs this before its keys are read. It is called for the other
        // types as well, which must come through it with their keys unchanged.
        Loaded.m_poTrackData->vUncompress();
        ExpectSameKeys(*Loaded.m_poTrackData, Source);

        // a clone owns its own copy of the keys
        std::unique_ptr<AnalogTrackData> Clone(Loaded.m_poTrackData->poClone());
        // Erase empties the loaded track but leaves a data object that still answers, with zero
        // keys. The clone is compared afterwards, which would fail if it shared the erased arrays.
        Loaded.Erase();
        EXPECT_EQ(Loaded.m_poTrackData->iGetKeyTimeNum(), 0);
        ExpectSameKeys(*Clone, Source);
    }
}

TEST(AnalogTrack, AppendAndRestoreRebuildTheDescriptor)
{
    AnalogTrackDataVariable Packed;
    const AnalogTrackDataComplete First = Keys(2, 100, 0, 0);
    Packed = (const AnalogTrackData&)First;
    EXPECT_TRUE(Packed.m_iFormatDesc & TRACKFMT_ByteTime);
    // Appended times are taken as they are, not shifted past the last key: the four times are 0,
    // 100, 0, 300. Since 300 does not fit a byte, the block is rebuilt with 16-bit times, and the
    // earlier 100 must survive the change of width.
    Packed.vAppend(Keys(2, 300, 0, 0));
    ASSERT_EQ(Packed.iGetKeyTimeNum(), 4);
    EXPECT_TRUE(Packed.m_iFormatDesc & TRACKFMT_WordTime);
    EXPECT_EQ(Packed.fGetKeyTime(1), 100.f);
    EXPECT_EQ(Packed.fGetKeyTime(3), 300.f);

    // Two times, two rotations, one position and no scale, so the restored descriptor has to say
    // constant position, no scale and byte times, replacing the word times left by the append.
    AnalogTrackRawData Raw;
    Raw.m_EditorRawDataKeyTime.AddItem(0);
    Raw.m_EditorRawDataKeyTime.AddItem(4);
    Raw.m_EditorRawDataKeyQuat.AddItem(Turn);
    Raw.m_EditorRawDataKeyQuat.AddItem(Turn);
    Raw.m_EditorRawDataKeyPos.AddItem(FVector(1.f, 1.f, 1.f));
    Packed.vRestoreFrom(Raw);
    EXPECT_EQ(Packed.m_iFormatDesc, TRACKFMT_ConstPos | TRACKFMT_NoScale | TRACKFMT_ByteTime);
    EXPECT_EQ(Packed.oGetKeyQuat(1), FQuat32(Turn));

    // the complete form keeps the arrays the raw keys leave empty
    AnalogTrackDataComplete Full = Keys(3, 1, 3, 3);
    Full.vRestoreFrom(Raw);
    EXPECT_EQ(Full.KeyTime.Num(), 2);
    EXPECT_EQ(Full.KeyPos.Num(), 1);
    EXPECT_EQ(Full.KeyScale.Num(), 3);
}

TEST(AnalogTrack, CompressionKeepsTheBlockAndBadStreamsGiveNoKeys)
{
    FLogCapture Log;
    AnalogTrackDataVariableCompress Packed;
    Packed = (const AnalogTrackData&)Keys(40, 1, 40, 0);
    EXPECT_TRUE(Log.Contains("Before : "));
    EXPECT_GT(Packed.m_iCompressedArraySize, 0);
    // After packing, the plain block is still there, so keys can be read without unpacking first.
    EXPECT_TRUE(Packed.bHasKeyData());
    EXPECT_EQ(Packed.oGetKeyPos(39), FVector(39.f, 78.f, 117.f));

    Packed.vUncompress();
    EXPECT_EQ(Packed.oGetKeyPos(39), FVector(39.f, 78.f, 117.f));

    // a stream that unpacks to another length, or a damaged one, leaves no keys
    Packed.m_iNumKeys = 39;
    Packed.vUncompress();
    EXPECT_FALSE(Packed.bHasKeyData());
    // The right count is restored first, so the flipped byte is the one thing wrong with the
    // second attempt.
    Packed.m_iNumKeys = 40;
    Packed.m_pcCompressedDataArray[Packed.m_iCompressedArraySize / 2] ^= 0xFF;
    Packed.vUncompress();
    EXPECT_FALSE(Packed.bHasKeyData());
    AnalogTrack Track;
    Track.m_poTrackData = Packed.poClone();
    EXPECT_FALSE(Track.bHasUsableKeys());
}

TEST(AnalogTrack, ExcludeDataBlocksComeAndGo)
{
    AnalogTrackDataVariable Source;
    Source = (const AnalogTrackData&)Keys(3, 1, 0, 0);
    AnalogTrackDataVariableExcludeData Data;
    // The descriptor and key count belong to the track and size the block; the keys themselves
    // arrive later through iSetData. Until then a rotation reads as the identity.
    Data.m_iFormatDesc = Source.m_iFormatDesc;
    Data.m_iNumKeys = 3;
    EXPECT_FALSE(Data.bHasKeyData());
    EXPECT_EQ(Data.oGetKeyQuat(1), FQuat32(FQuat(0.f, 0.f, 0.f, 1.f)));
    std::vector<BYTE> Block(Source.m_pcDataArray, Source.m_pcDataArray + Source.BlockSize());
    // The return value is the number of bytes the track takes from the buffer: three times padded
    // to 4, then three 4-byte rotation words. A caller can use it to step to the next block.
    EXPECT_EQ(Data.iSetData(Block.data()), 4 + 12);
    EXPECT_EQ(Data.oGetKeyQuat(1), FQuat32(Turn));
    Data.vExternalDataHasBeenLost();
    EXPECT_FALSE(Data.bHasKeyData());
    EXPECT_EQ(Block[4], Source.m_pcDataArray[4]);       // the buffer is not freed

    Data.iSetData(Block.data());
    std::vector<BYTE> Collected(16, 0);
    // Copies the block out and then lets go of it, so the track has no keys afterwards until a new
    // block is set.
    EXPECT_EQ(Data.iCollectData(Collected.data()), 16);
    EXPECT_EQ(Collected, Block);
    EXPECT_FALSE(Data.bHasKeyData());
}

TEST(AnalogTrack, ByteOrderReversalSwapsTimesThenWords)
{
    AnalogTrackDataVariable Packed;
    Packed = (const AnalogTrackData&)Keys(2, 300, 0, 0);
    const std::vector<BYTE> Before(Packed.m_pcDataArray, Packed.m_pcDataArray + Packed.BlockSize());
    EXPECT_TRUE(Packed.bEndianSwapping());
    const BYTE* const B = Packed.m_pcDataArray;
    // The two 16-bit times fill bytes 0 to 3 and are swapped in pairs. The rotation words behind
    // them are reversed four bytes at a time, so byte 4 trades places with byte 7.
    EXPECT_EQ(B[2], Before[3]);
    EXPECT_EQ(B[3], Before[2]);
    EXPECT_EQ(B[4], Before[7]);
    EXPECT_EQ(B[7], Before[4]);
    AnalogTrackDataComplete Full;
    EXPECT_FALSE(Full.bEndianSwapping());
}

TEST(AnalogTrack, BadStoredTracksAreRefused)
{
    // a descriptor with two time widths cannot size its block
    AnalogTrack Track;
    EXPECT_EQ(LoadRecord(Track, FFixture().U32(0).U32(1).S32(0xC9).S32(2).Zeros(16).Bytes,
                         { PACKAGE_FILE_VERSION, 72 }), -1);
    // Even after a refused load the track holds a data object, an empty one, so callers can ask it
    // for its key count.
    EXPECT_EQ(Track.m_poTrackData->iGetKeyTimeNum(), 0);

    // a complete track's times are stored one byte each: 300 cannot be saved
    FLogCapture Log;
    AnalogTrack Long;
    // The track takes over the object made with new; nothing here deletes it.
    Long.m_poTrackData = new AnalogTrackDataComplete(Keys(2, 300, 0, 0));
    FLayoutArchive Save(0, 1);
    Save.ArLicenseeVer = 72;
    Save << Long;
    EXPECT_TRUE(Save.IsError());
    EXPECT_TRUE(Log.Contains("not saved"));
}

TEST(AnalogTrack, FastSlerp)
{
    AnalogTrack Track;
    auto* const Data = new AnalogTrackDataComplete;
    Track.m_poTrackData = Data;
    // Packing into FQuat32 loses precision, so the expected values start from the unpacked form of
    // Turn. Its length is not exactly one either, which is why the checks divide by Len.
    const FQuat A = FQuat32(Turn).Quat();
    Data->KeyQuat.AddItem(FQuat32(Turn));
    Data->KeyQuat.AddItem(FQuat32(FQuat(-Turn.X, -Turn.Y, -Turn.Z, -Turn.W)));
    Data->KeyQuat.AddItem(FQuat32(FQuat(0.f, 0.f, 0.f, 1.f)));
    const FLOAT Len = appSqrt(A | A);
    for (FLOAT Alpha : { 0.f, 0.3f, 1.f })
    {
        // the opposite sign is the same rotation: the blend stays on A
        const FQuat R = Track.oGetFastSlerpNormQuat(0, 1, Alpha);
        EXPECT_NEAR(R.Z, A.Z / Len, 1e-5f);
        EXPECT_NEAR(R.W, A.W / Len, 1e-5f);
    }
    const FQuat Start = Track.oGetFastSlerpNormQuat(0, 2, 0.f);
    EXPECT_NEAR(Start.Z, A.Z / Len, 1e-6f);
    const FQuat Half = Track.oGetFastSlerpNormQuat(0, 2, 0.5f);
    // Half of 45 degrees is 22.5, and Z is the sine of half of that, 11.25 degrees, about 0.195.
    // The tolerance is wider than above because the fast blend is an approximation.
    EXPECT_NEAR(Half.Z, 0.19509032f, 2e-3f);            // 22.5 degrees

    // a dot of exactly 0.55 blends linearly; a sum shorter than the threshold is the identity
    const FQuat P(0.f, 0.f, 0.f, 1.f), Q(0.f, 0.f, 0.83516465f, 0.55f);
    FQuat Lin;
    FastSlerpNormQuat(&P, &Q, 0.5f, &Lin);
    // The ratio Z / W does not depend on how the result is normalised: the blend is (0.5 x
    // 0.83516465) over (0.5 x (1 + 0.55)).
    EXPECT_NEAR(Lin.Z / Lin.W, 0.83516465f / 1.55f, 1e-6f);
    const FQuat Small(0.f, 0.f, 0.f, 0.001f);
    FQuat Tiny;
    FastSlerpNormQuat(&Small, &Small, 0.5f, &Tiny);
    EXPECT_EQ(Tiny.W, 1.f);
    EXPECT_EQ(Tiny.X, 0.f);
}
