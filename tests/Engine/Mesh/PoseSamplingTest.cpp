// Pose sampling: the key search, interpolation with the wrap to the first
// key, the root-only variant, tracks that cannot be read, which bones a
// channel drives, additive samples and the tween toward a new sequence.
#include "Mesh/AnimPoseFixture.h"

namespace
{

class PoseSampling : public AnimPoseWorld
{
protected:
    // Samples bone Bone of sequence Seq at Time.
    INT Sample(const char* Seq, INT Bone, FLOAT Time, FQuat& Rot, FVector& Pos, FVector* Scale = nullptr,
               INT bRootOnly = 0, FLOAT* PrevFrame = nullptr)
    {
        MotionChunk* Move = nullptr;
        Anim->vGetAnimSeqAndMovement(FName(Seq, FNAME_Add), nullptr, &Move);
        skm_GetTrackInfoParams Params;
        Params.m_ThisMove = Move;
        Params.m_ThisLinkup = &Instance->AnimLinkups(0);
        Params.m_iMeshBone = Bone;
        Params.m_fTime = Time;
        Params.m_bRootTrafoOnly = bRootOnly;
        Params.m_pOutRot = &Rot;
        Params.m_pOutPos = &Pos;
        Params.m_pfPrevFrameForLoop = PrevFrame;
        return Instance->GetTrackRotPos(Params, Scale);
    }

    void Preprocess(TArray<skm_Twitch>& Twitches, TArray<skm_Bend>& Bends, TArray<BYTE>& Mask)
    {
        Mask.AddZeroed(NumBones);
        Instance->vPreprocessBlendInformation(Slot(), Twitches, Bends, Mask);
    }

    static std::vector<INT> BonesOfChannel(const TArray<skm_Twitch>& Twitches, INT Channel)
    {
        std::vector<INT> Bones;
        for (const skm_Twitch& T : Twitches)
            if (T.Channel == Channel)
                Bones.push_back(T.Bone);
        return Bones;
    }
};

FVector X(FLOAT V)
{
    return FVector(V, 0.f, 0.f);
}

} // namespace

TEST_F(PoseSampling, TheKeySearchFindsTheKeysAroundATimeAndWrapsPastTheLast)
{
    FTestKeys Keys;
    for (INT i = 0; i < 40; i++)
    {
        Keys.Times.push_back((FLOAT)(2 * i));
        Keys.Rots.push_back(FQuat(0.f, 0.f, 0.f, 1.f));
    }
    AnalogTrack* const Long = MakeTrack(Keys);
    AnalogTrack* const Single = MakeTrack({ { 3.f }, { FQuat(0.f, 0.f, 0.f, 1.f) }, {}, {} });
    struct FCase
    {
        const AnalogTrack* Track;
        FLOAT Time;
        INT KeyA, KeyB, Wrap;
    };
    const FCase Cases[] = {
        { Long, -5.f, 0, 1, 0 },   { Long, 0.f, 0, 1, 0 },    { Long, 1.9f, 0, 1, 0 },  { Long, 2.f, 1, 2, 0 },
        { Long, 13.5f, 6, 7, 0 },  { Long, 41.f, 20, 21, 0 }, { Long, 75.9f, 37, 38, 0 }, { Long, 76.f, 38, 39, 0 },
        { Long, 78.f, 39, 0, 1 },  { Long, 500.f, 39, 0, 1 }, { Single, 0.f, 0, 0, 1 },  { Single, 9.f, 0, 0, 1 },
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Time);
        INT KeyA = -1, KeyB = -1, Wrap = 0;
        EXPECT_EQ(USkeletalMeshInstance::GetTrackTimeKeys(Case.Track, nullptr, nullptr, 0, Case.Time, KeyA, KeyB, Wrap), 1);
        EXPECT_EQ(KeyA, Case.KeyA);
        EXPECT_EQ(KeyB, Case.KeyB);
        EXPECT_EQ(Wrap, Case.Wrap);
    }
    delete Long;
    delete Single;
}

TEST_F(PoseSampling, KeysInterpolateAndTheLastKeyLeadsBackToTheFirst)
{
    const FQuat Q0 = TurnZ(0.f), Q1 = TurnZ(0.4f), Q2 = TurnZ(0.8f);
    AddSequence("Walk", 4, 8.f,
                {
                    { 1, { { 0.f, 2.f, 4.f }, { Q0, Q1, Q2 }, { X(0.f), X(10.f), X(20.f) }, {} } },
                    { 2, { { 5.f }, { Q1 }, { X(7.f) }, { FVector(2.f, 2.f, 2.f) } } },
                    { 3, { { 2.f, 2.f, 4.f }, { Q0, Q1, Q2 }, { X(0.f), X(1.f), X(2.f) }, {} } },
                });
    FQuat Rot;
    FVector Pos;
    struct FCase
    {
        INT Bone;
        FLOAT Time;
        FLOAT Angle;    // about Z
        FLOAT PosX;
    };
    const FCase Cases[] = {
        { 1, 0.f, 0.f, 0.f },  { 1, 1.f, 0.2f, 5.f }, { 1, 3.f, 0.6f, 15.f },
        // A quarter of the way from a key: half way both ends give the same.
        { 1, 0.5f, 0.1f, 2.5f }, { 1, 2.5f, 0.5f, 12.5f },
        // Past the last key: back toward key 0 over TrackTime - 4.
        { 1, 6.f, 0.4f, 10.f },
        // One key answers for any time.
        { 2, 0.f, 0.4f, 7.f }, { 2, 7.f, 0.4f, 7.f },
        // Two keys at one time: the later one.
        { 3, 1.f, 0.4f, 1.f },
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << "bone " << Case.Bone << " time " << Case.Time);
        ASSERT_EQ(Sample("Walk", Case.Bone, Case.Time, Rot, Pos), 1);
        EXPECT_NEAR(Rot.Z, std::sin(Case.Angle * 0.5f), 0.01f);
        EXPECT_NEAR(Rot.W, std::cos(Case.Angle * 0.5f), 0.01f);
        EXPECT_NEAR(Pos.X, Case.PosX, 0.001f);
    }
    FVector Scale(0.f, 0.f, 0.f);
    ASSERT_EQ(Sample("Walk", 2, 3.f, Rot, Pos, &Scale), 1);
    EXPECT_EQ(Scale, FVector(2.f, 2.f, 2.f));

    // A bone without a track, a sequence without motion: nothing sampled.
    EXPECT_EQ(Sample("Walk", 4, 1.f, Rot, Pos), 0);
    EXPECT_EQ(Sample("Run", 1, 1.f, Rot, Pos), 0);
}

TEST_F(PoseSampling, TheRootAloneHoldsItsLastTurnAndKeepsMovingAcrossTheLoop)
{
    const FQuat Q0 = TurnZ(0.f), Q1 = TurnZ(0.4f);
    AddSequence("Walk", 3, 4.f, { { 0, { { 0.f, 2.f }, { Q0, Q1 }, { X(0.f), X(20.f) }, {} } } });
    Instance->vCreateRootMotionInfos();
    FQuat Rot;
    FVector Pos;
    FLOAT Prev = 0.f;
    // Past the last key: the turn holds and the position runs on by the track's span.
    ASSERT_EQ(Sample("Walk", 0, 3.f, Rot, Pos, nullptr, 1, &Prev), 1);
    EXPECT_NEAR(Rot.Z, Q1.Z, 0.01f);
    EXPECT_NEAR(Pos.X, 20.f, 0.001f);
    EXPECT_EQ(Prev, 3.f);
    EXPECT_EQ(Instance->m_pstRootMotionInfos->m_bRelockRoot, 0);
    // Once wrapped the keys are one span further on, and the root is relocked.
    ASSERT_EQ(Sample("Walk", 0, 1.f, Rot, Pos, nullptr, 1, &Prev), 1);
    EXPECT_NEAR(Pos.X, 30.f, 0.001f);
    EXPECT_NEAR(Rot.Z, Q1.Z, 0.01f);
    EXPECT_EQ(Instance->m_pstRootMotionInfos->m_bRelockRoot, 1);
    // The same time outside root-only mode interpolates both back to key 0.
    ASSERT_EQ(Sample("Walk", 0, 3.f, Rot, Pos), 1);
    EXPECT_NEAR(Pos.X, 10.f, 0.001f);
}

TEST_F(PoseSampling, TracksThatCannotBeReadAreSkipped)
{
    const FQuat Q = TurnZ(0.3f);
    AddSequence("Bad", 3, 4.f,
                {
                    { 1, { {}, {}, {}, {} } },                                  // no keys at all
                    { 2, { { 0.f, 1.f, 2.f }, { Q }, {}, {} } },                // fewer rotations than times
                    { 3, { { 0.f, 1.f, 2.f }, { Q, Q, Q }, { X(1.f), X(2.f) }, {} } },   // two positions for three keys
                    { 4, { { 0.f, 1.f }, { Q, Q }, {}, { FVector(1.f, 1.f, 1.f), FVector(1.f, 1.f, 1.f), FVector(1.f, 1.f, 1.f) } } },
                });
    FQuat Rot;
    FVector Pos;
    EXPECT_EQ(Sample("Bad", 1, 1.f, Rot, Pos), 0);
    EXPECT_EQ(Sample("Bad", 2, 1.f, Rot, Pos), 0);
    EXPECT_EQ(Sample("Bad", 3, 1.f, Rot, Pos), 0);
    EXPECT_EQ(Sample("Bad", 4, 1.f, Rot, Pos), 1);     // extra scales are never read
    // A bone beyond the linkup's map has no track.
    EXPECT_EQ(Sample("Bad", NumBones + 3, 1.f, Rot, Pos), 0);
    EXPECT_EQ(Sample("Bad", -1, 1.f, Rot, Pos), 0);

    // A linkup whose map points past the set's bones finds no track either.
    Instance->AnimLinkups(0).m_aiCachedMeshRefSkeletonToMeshAnimRefBone(1) = 1000;
    SetChannel(0, "Bad", 0.5f);
    TArray<skm_Twitch> Twitches;
    TArray<skm_Bend> Bends;
    TArray<BYTE> Mask;
    Preprocess(Twitches, Bends, Mask);
    EXPECT_EQ(BonesOfChannel(Twitches, 0), std::vector<INT>({ 4 }));
}

TEST_F(PoseSampling, AChannelDrivesItsStartBoneItsSubtreeAndFlaggedBones)
{
    const FQuat Q = TurnZ(0.3f);
    std::vector<std::pair<INT, FTestKeys>> Tracks;
    for (INT b = 0; b < NumBones; b++)
        Tracks.push_back({ b, { { 0.f, 2.f }, { Q, Q }, { X(1.f), X(1.f) }, {} } });
    AddSequence("Wave", 3, 3.f, Tracks);
    AddSequence("Nod", 3, 3.f, Tracks, skm_EAnimType_Additive);
    Mesh->RefSkeleton(6).Flags = 1;
    SetChannel(0, "Wave", 0.5f);
    SetChannel(1, "Wave", 0.5f, 1.f, 3);
    SetChannel(2, "Nod", 0.5f, 1.f, 0).m_eAnimType = skm_EAnimType_Additive;
    SetChannel(3, "Wave", 0.5f, 0.f, 0);    // no weight: not sampled
    TArray<skm_Twitch> Twitches;
    TArray<skm_Bend> Bends;
    TArray<BYTE> Mask;
    Preprocess(Twitches, Bends, Mask);
    EXPECT_EQ(BonesOfChannel(Twitches, 0), std::vector<INT>({ 0, 1, 2, 3, 4, 5, 6 }));
    EXPECT_EQ(BonesOfChannel(Twitches, 1), std::vector<INT>({ 3, 4, 6 }));
    EXPECT_EQ(BonesOfChannel(Twitches, 3), std::vector<INT>());
    for (const skm_Twitch& T : Twitches)
        EXPECT_EQ(T.Flags, T.Channel == 2 ? 1u : 0u);
    EXPECT_EQ(BonesOfChannel(Twitches, 2).size(), 7u);
}

TEST_F(PoseSampling, ATweenStartsAfreshForANewSequenceAndHoldsForAMissingOne)
{
    const FQuat Q = TurnZ(0.6f);
    AddSequence("Wave", 4, 3.f, { { 1, { { 0.f }, { Q }, { X(20.f) }, {} } } });
    Evaluate();     // the slot's arrays exist
    FSkeletalMeshTransientData* const Data = Slot();
    Data->CachedOrientations(1) = FQuat(0.f, 0.f, 0.f, 1.f);
    Data->CachedPositions(1) = X(10.f);

    MeshAnimChannel& Channel = SetChannel(0, "Wave", -0.25f);
    Channel.TweenProgress = 0.7f;
    TArray<skm_Twitch> Twitches;
    TArray<skm_Bend> Bends;
    TArray<BYTE> Mask;
    Preprocess(Twitches, Bends, Mask);
    // A new tween: no step yet, progress reset, the frame cached.
    EXPECT_EQ(Instance->Blends(0).TweenProgress, 0.f);
    EXPECT_EQ(Instance->Blends(0).CachedSeq, FName("Wave"));
    EXPECT_FLOAT_EQ(Instance->Blends(0).CachedFrame, -0.25f);
    ASSERT_EQ(BonesOfChannel(Twitches, 0).size(), (size_t)NumBones);
    EXPECT_EQ(Twitches(1).Pos, X(10.f));

    // Halfway through the tween the bone is half way to key 0.
    Instance->Blends(0).AnimFrame = -0.125f;
    Twitches.Empty();
    Mask.Empty();
    Preprocess(Twitches, Bends, Mask);
    EXPECT_FLOAT_EQ(Instance->Blends(0).TweenProgress, 0.5f);
    EXPECT_NEAR(Twitches(1).Pos.X, 15.f, 0.001f);
    EXPECT_NEAR(Twitches(1).Rot.Z, TurnZ(0.3f).Z, 0.01f);

    // Tweening into a sequence the set lacks holds every bone.
    SetChannel(0, "Missing", -0.25f);
    Twitches.Empty();
    Mask.Empty();
    Preprocess(Twitches, Bends, Mask);
    EXPECT_EQ(Twitches.Num(), 0);
    for (INT b = 0; b < NumBones; b++)
        EXPECT_EQ(Mask(b), 2);
}
