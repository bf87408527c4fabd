// Stored layouts of animation sets, sequences, channels and bone controllers.
#include <gtest/gtest.h>

#include "LayoutArchive.h"

// Saves animation records to a byte archive, compares the result with expected bytes or sizes, and
// loads several of them back to see which members return. LoadRecord gives the bytes consumed, or
// -1 on a read error, so one comparison covers both length and success. Sequences change layout
// with the licensee version. Channels change with the persistent flag instead: a package gets only
// a count, a non-persistent copy gets the fields.
TEST(AnimationLayout, SequenceVersionGates)
{
    // Bookmark, [date], name, groups, start, frames, notifys, rate, [type], [check].
    struct FCase { INT LicenseeVer; size_t Bytes; };
    // The 22 bytes at version 38 are six fixed parts of 4, 4, 1, 4, 4, 1 and 4 bytes, the two
    // single bytes being the empty group and notify counts. Version 39 adds a three-byte date
    // (25), 40 a type byte (26) and 81 a check byte (27).
    static const FCase Cases[] = { { 38, 22 }, { 39, 25 }, { 40, 26 }, { 80, 26 }, { 81, 27 } };
    FMeshAnimSeq Seq;
    Seq.Name = NAME_Engine;
    Seq.Day = 3; Seq.Month = 4; Seq.Year = 5;
    Seq.m_eAnimType = skm_EAnimType_Additive;
    Seq.m_eToCheck = 7;
    for (const FCase& C : Cases)
    {
        const std::vector<BYTE> Bytes = SaveRecord(Seq, { PACKAGE_FILE_VERSION, C.LicenseeVer });
        EXPECT_EQ(Bytes.size(), C.Bytes) << C.LicenseeVer;
        FMeshAnimSeq Back;
        // The target starts with values that differ from both the saved ones and the defaults. A
        // loader that merely skipped an absent field would leave day 9 or NormalLooped behind and
        // fail below.
        Back.m_eAnimType = skm_EAnimType_NormalLooped;
        Back.Day = 9;
        EXPECT_EQ(LoadRecord(Back, Bytes, { PACKAGE_FILE_VERSION, C.LicenseeVer }), (INT)C.Bytes);
        EXPECT_EQ(Back.Name, FName(NAME_Engine));
        EXPECT_EQ(Back.Day, C.LicenseeVer >= 39 ? 3 : 0) << C.LicenseeVer;
        EXPECT_EQ(Back.m_eAnimType, C.LicenseeVer >= 40 ? skm_EAnimType_Additive : skm_EAnimType_Normal) << C.LicenseeVer;
    }
}

TEST(AnimationLayout, LoadingAnEmptySequenceListFreesTheOldOnes)
{
    TArray<FMeshAnimSeq> Seqs;
    Seqs.AddItem(FMeshAnimSeq());
    Seqs(0).Notifys.AddItem(FMeshAnimNotify{ 1.f, NAME_Engine, nullptr });
    Seqs(0).Groups.AddItem(NAME_None);
    // The single byte is a count of zero, so the entry added above, with its own notify and group,
    // has to go.
    EXPECT_EQ(LoadRecord(Seqs, { 0x00 }), 1);
    EXPECT_EQ(Seqs.Num(), 0);
}

TEST(AnimationLayout, NotifyAndNamedBone)
{
    FMeshAnimNotify Notify{ 2.f, NAME_Engine, FakeObject(2) };
    const std::vector<BYTE> Bytes = SaveRecord(Notify);
    EXPECT_EQ(Bytes, FFixture().F32(2.f).S32(NAME_Engine).U8(2).Bytes);
    FMeshAnimNotify Back;
    EXPECT_EQ(LoadRecord(Back, Bytes), 9);
    EXPECT_EQ(Back.NotifyObject, FakeObject(2));

    FNamedBone Bone{ NAME_None, 0x80000000, 5 };
    EXPECT_EQ(SaveRecord(Bone), FFixture().S32(0).U32(0x80000000).S32(5).Bytes);
}

TEST(AnimationLayout, ChannelArraysInPackagesAreTheirCountAlone)
{
    TArray<MeshAnimChannel> Channels;
    Channels.AddZeroed(2);
    EXPECT_EQ(SaveRecord(Channels), std::vector<BYTE>{ 0x02 });

    TArray<MeshAnimChannel> Back;
    Back.AddZeroed(1);
    // The stored count says 2, yet one byte is consumed and the old element is dropped, leaving
    // the array empty.
    EXPECT_EQ(LoadRecord(Back, { 0x02, 0xAA, 0xBB }), 1);       // no channel fields are read
    EXPECT_EQ(Back.Num(), 0);
}

TEST(AnimationLayout, ChannelCopyCarriesItsFieldsInStoredOrder)
{
    MeshAnimChannel Channel{};
    Channel.ChannelID = NAME_Engine;
    Channel.MeshAnimIndex = 1;
    Channel.AnimRate = 2.f;
    Channel.bAnimLoop = 1;
    Channel.m_bCurrentSequenceIsMarkedAsLoopedAnim = 1;
    Channel.bGlobalPose = 1;
    Channel.BlendTargetInterval = 0.25f;
    Channel.BlendTargetAlpha = 0.75f;
    Channel.StartBone = 3;
    Channel.CachedSeq = NAME_None;
    Channel.m_fPrevFrame = 9.f;

    // The last argument turns persistence off, which is what makes the fields themselves travel.
    const std::vector<BYTE> Bytes = SaveRecord(Channel, {}, 0);
    ASSERT_EQ(Bytes.size(), 28u * 4u);
    FLOAT Alpha = 0, Interval = 0;
    // Alpha sits at byte 88 and interval at byte 92. Their values differ, so swapping the two
    // fields would be caught here even though a round trip would still succeed.
    memcpy(&Alpha, &Bytes[22 * 4], 4);          // the 23rd field
    memcpy(&Interval, &Bytes[23 * 4], 4);
    EXPECT_EQ(Alpha, 0.75f);
    EXPECT_EQ(Interval, 0.25f);

    MeshAnimChannel Back{};
    EXPECT_EQ(LoadRecord(Back, Bytes, {}, 0), 28 * 4);
    EXPECT_EQ(Back.ChannelID, FName(NAME_Engine));
    EXPECT_EQ(Back.bAnimLoop, 1);
    EXPECT_EQ(Back.m_bCurrentSequenceIsMarkedAsLoopedAnim, 0);  // not carried
    EXPECT_EQ(Back.bGlobalPose, 1);
    EXPECT_EQ(Back.BlendTargetAlpha, 0.75f);
    EXPECT_EQ(Back.BlendTargetInterval, 0.25f);
    EXPECT_EQ(Back.StartBone, 3);
    EXPECT_EQ(Back.m_fPrevFrame, 0.f);
}

TEST(AnimationLayout, BoneControllers)
{
    // The 0xFF between the vector and the last two floats has no place in the expected 40 bytes.
    MeshBoneDirector Director{ 2, NAME_None, FRotator(16384, 0, -16384), FVector(1, 2, 3), 0xFF, 0.5f, 0.25f };
    EXPECT_EQ(SaveRecord(Director),
              FFixture().S32(2).S32(0).S32(16384).S32(0).S32(-16384).F32(1).F32(2).F32(3).F32(0.5f).F32(0.25f).Bytes);

    MeshBoneScaler Scaler{ 4, NAME_Engine, 1.5f };
    EXPECT_EQ(SaveRecord(Scaler), FFixture().S32(4).S32(NAME_Engine).F32(1.5f).Bytes);
}

TEST(AnimationLayout, QuaternionKeys)
{
    TArray<FQuat32> Packed;
    // The packed key is one little-endian word, so 0x11223344 appears as 44 33 22 11 after the
    // count.
    Packed.AddItem(FQuat32(0x11223344));
    EXPECT_EQ(SaveRecord(Packed), (std::vector<BYTE>{ 0x01, 0x44, 0x33, 0x22, 0x11 }));

    TArray<FQuat> Keys;
    Keys.AddItem(FQuat(1, 2, 3, 4));
    EXPECT_EQ(SaveRecord(Keys), FFixture().U8(1).F32s(4, 1).Bytes);
}
