// Animation playback on channels: starting sequences and their tweens, the
// per-update advance with loops, notifies and AnimEnd, synchronisation,
// frames set by script, and FinishAnim waiting for a channel's end.
#include "Mesh/AnimPoseFixture.h"

#include "ByteArchive.h"

namespace
{

// A notify that writes down when it fires.
class UTestNotify : public UAnimNotify
{
    DECLARE_CLASS(UTestNotify, UAnimNotify, 0, Engine)
public:
    // The list is a function-local static, so it outlives each test; a test that reads it has to
    // clear it first.
    static std::vector<std::pair<FLOAT, AActor*>>& Fired()
    {
        static std::vector<std::pair<FLOAT, AActor*>> List;
        return List;
    }
    // Notify is not told which time it fired for, so the test copies the notify's time in here
    // when it builds the object.
    FLOAT Time = 0.f;
    UTestNotify() {}
    void Notify(UMeshInstance* Instance, AActor* Owner) override { Fired().push_back({ Time, Owner }); }
};

// Adds three sequences without bone tracks to the fixture's set, since these tests look at channel
// state and events, not at poses.
class AnimPlayback : public AnimPoseWorld
{
protected:
    void SetUp() override
    {
        AnimPoseWorld::SetUp();
        Actor->DrawType = DT_Mesh;
        // Ten frames put the last one at 9/10 = 0.9 of the sequence; the stretch from 0.9 to 1 is
        // the way back to the first frame, which only a loop travels.
        AddSequence("Walk", 10, 10.f, {}, skm_EAnimType_Normal, 10.f);     // one second long
        AddSequence("Idle", 1, 1.f, {});
        AddSequence("Nod", 10, 10.f, {}, skm_EAnimType_Additive);
        // Drops whatever the set-up itself recorded, so that AnimEnds counts only what the test
        // causes.
        GSeenEvents().clear();
    }

    // Counts the events of all actors and channels since the list was last cleared.
    INT AnimEnds() const
    {
        INT Count = 0;
        for (const FSeenEvent& E : GSeenEvents())
            Count += E.Name == "AnimEnd";
        return Count;
    }

    // The lookup result is dereferenced unchecked, so Name must be a sequence that has been added.
    // The reference reaches the set's own entry, which lets tests add notifies to it.
    FMeshAnimSeq& Seq(const char* Name) { return *(FMeshAnimSeq*)Instance->GetAnimNamed(FName(Name)); }
};

} // namespace

IMPLEMENT_CLASS(UTestNotify)

TEST_F(AnimPlayback, ChannelsRunFromZeroTo256AndMissingSequencesClearTheChannel)
{
    EXPECT_FALSE(Instance->PlayAnim(257, FName("Walk"), 1.f, 0.f, 0));
    // The refused number must be turned away before the channel table grows.
    EXPECT_EQ(Instance->Blends.Num(), 0);
    EXPECT_FALSE(Instance->PlayAnim(-1, FName("Walk"), 1.f, 0.f, 0));
    EXPECT_TRUE(Instance->PlayAnim(256, FName("Walk"), 1.f, 0.f, 0));
    // Starting one channel creates all those below it: channel 256 needs entries 0 to 256.
    EXPECT_EQ(Instance->Blends.Num(), 257);
    EXPECT_EQ(Instance->GetActiveAnimSequence(256), FName("Walk"));
    EXPECT_EQ(Instance->GetActiveAnimSequence(257), NAME_None);

    // A weight other than 0 is planted so that the clearing by the failed start can be seen.
    Instance->Blends(256).BlendAlpha = 0.7f;
    EXPECT_FALSE(Instance->PlayAnim(256, FName("Fly"), 1.f, 0.f, 0));
    EXPECT_EQ(Instance->GetActiveAnimSequence(256), NAME_None);
    EXPECT_EQ(Instance->Blends(256).BlendAlpha, 0.f);

    // An additive sequence never plays on the base channel.
    EXPECT_FALSE(Instance->PlayAnim(0, FName("Nod"), 1.f, 0.f, 0));
    // Asks for a half-second tween on purpose; the zero TweenRate below shows that the request is
    // dropped.
    EXPECT_TRUE(Instance->PlayAnim(1, FName("Nod"), 1.f, 0.5f, 0));
    EXPECT_EQ(Instance->Blends(1).TweenRate, 0.f);     // and is never tweened

    // A negative rate starts nothing, yet the base channel gets full weight.
    Instance->Blends(0).BlendAlpha = 0.2f;
    EXPECT_FALSE(Instance->PlayAnim(0, FName("Walk"), -1.f, 0.f, 0));
    EXPECT_EQ(Instance->Blends(0).BlendAlpha, 1.f);
}

TEST_F(AnimPlayback, StartsTweensAndHeldPosesSetTheChannel)
{
    ASSERT_TRUE(Instance->PlayAnim(0, FName("Walk"), 2.f, 0.f, 0));
    // The reference stays good through the later starts because they reuse channel 0 and the table
    // does not grow.
    const MeshAnimChannel& C = Instance->Blends(0);
    // 10 frames per second over 10 frames is 1 sequence per second; the requested rate of 2
    // multiplies that into AnimRate. Frames are fractions of the sequence, hence AnimLast = 1 -
    // 1/10.
    EXPECT_FLOAT_EQ(C.OrigRate, 1.f);
    EXPECT_FLOAT_EQ(C.AnimRate, 2.f);
    EXPECT_FLOAT_EQ(C.AnimLast, 0.9f);
    EXPECT_FLOAT_EQ(C.AnimFrame, 0.001f);
    EXPECT_TRUE(Instance->IsAnimating(0));

    ASSERT_TRUE(Instance->PlayAnim(0, FName("Walk"), 1.f, 0.5f, 1));
    // A tween runs through negative frames up to 0. It starts one frame before the beginning,
    // -1/10, and covers that 0.1 in the requested 0.5 seconds: 0.1 / 0.5 = 0.2.
    EXPECT_FLOAT_EQ(C.AnimFrame, -0.1f);
    EXPECT_FLOAT_EQ(C.TweenRate, 0.2f);
    EXPECT_TRUE(Instance->IsAnimTweening(0));

    // A one-frame sequence always tweens and then holds.
    ASSERT_TRUE(Instance->PlayAnim(0, FName("Idle"), 1.f, 0.f, 0));
    EXPECT_EQ(C.AnimLast, 0.f);
    EXPECT_EQ(C.TweenRate, 10.f);
    EXPECT_EQ(C.AnimRate, 0.f);

    // Rate 0 holds the first frame.
    ASSERT_TRUE(Instance->PlayAnim(0, FName("Walk"), 0.f, 0.f, 0));
    // Exactly 0, unlike the 0.001 at which a moving one-shot starts.
    EXPECT_EQ(C.AnimFrame, 0.f);
    EXPECT_FALSE(Instance->IsAnimating(0));
}

TEST_F(AnimPlayback, AnimEndComesOnceOnTheUpdateThatCrossesTheLastFrame)
{
    ASSERT_TRUE(Instance->PlayAnim(0, FName("Walk"), 1.f, 0.f, 1));
    Instance->UpdateAnimation(0.5f);
    EXPECT_EQ(AnimEnds(), 0);
    // Half a second and 0.45 more bring the frame to about 0.95, beyond 0.9 but short of 1, so the
    // end is reported before the loop has wrapped.
    Instance->UpdateAnimation(0.45f);      // lands between the last frame and the wrap
    EXPECT_EQ(AnimEnds(), 1);
    EXPECT_GT(Instance->Blends(0).AnimFrame, 0.9f);
    EXPECT_FALSE(Instance->ActiveAnimJustLooped(0));
    // About 0.95 + 0.1 = 1.05 wraps to 0.05. The last frame was already passed in the update
    // before, so no second AnimEnd comes.
    Instance->UpdateAnimation(0.1f);
    EXPECT_EQ(AnimEnds(), 1);
    EXPECT_TRUE(Instance->ActiveAnimJustLooped(0));
    EXPECT_NEAR(Instance->Blends(0).AnimFrame, 0.0501f, 0.0001f);

    // Restarting the loop while it plays only changes its speed.
    ASSERT_TRUE(Instance->PlayAnim(0, FName("Walk"), 2.f, 0.f, 1));
    EXPECT_NEAR(Instance->Blends(0).AnimFrame, 0.0501f, 0.0001f);
    EXPECT_FLOAT_EQ(Instance->Blends(0).AnimRate, 2.f);

    // A one-shot stops on its last frame with one AnimEnd.
    GSeenEvents().clear();
    ASSERT_TRUE(Instance->PlayAnim(0, FName("Walk"), 1.f, 0.f, 0));
    Instance->UpdateAnimation(2.f);
    // The second update finds the channel already at its end and must not report it again.
    Instance->UpdateAnimation(2.f);
    EXPECT_EQ(AnimEnds(), 1);
    EXPECT_FLOAT_EQ(Instance->Blends(0).AnimFrame, 0.9f);
    EXPECT_FALSE(Instance->IsAnimating(0));
}

TEST_F(AnimPlayback, CrossedNotifiesStopThePlayInTimeOrderFourPerUpdate)
{
    // Listed out of order; each is a stop of its own.
    for (const FLOAT Time : { 0.5f, 0.1f, 0.3f, 0.2f, 0.4f })
    {
        FMeshAnimNotify Notify;
        Notify.Time = Time;
        Notify.Function = FName("Step");
        Seq("Walk").Notifys.AddItem(Notify);
    }
    ASSERT_TRUE(Instance->PlayAnim(0, FName("Walk"), 1.f, 0.f, 0));
    // The stops at 0.1, 0.2, 0.3 and 0.4 use up the four allowed, and the rest of the 0.8 seconds
    // is dropped, not carried into the next update.
    Instance->UpdateAnimation(0.8f);
    EXPECT_FLOAT_EQ(Instance->Blends(0).AnimFrame, 0.4f);     // the fifth waits
    Instance->UpdateAnimation(0.05f);
    EXPECT_FLOAT_EQ(Instance->Blends(0).AnimFrame, 0.45f);
    Instance->UpdateAnimation(0.1f);
    EXPECT_FLOAT_EQ(Instance->Blends(0).AnimFrame, 0.55f);      // stopped at 0.5, then ran on

    // With notifies switched off the channel runs through.
    Instance->EnableChannelNotify(0, 0);
    ASSERT_TRUE(Instance->PlayAnim(0, FName("Walk"), 1.f, 0.f, 0));
    // Nothing stops it now: 0.001 + 0.8 = 0.801.
    Instance->UpdateAnimation(0.8f);
    EXPECT_NEAR(Instance->Blends(0).AnimFrame, 0.801f, 0.0001f);
}

TEST_F(AnimPlayback, FollowersCopyTheirMasterAndBadEntriesAreIgnored)
{
    ASSERT_TRUE(Instance->PlayAnim(0, FName("Walk"), 1.f, 0.f, 1));
    // Channels 1 and 2 start at rate 0 and hold frame 0, so a frame that moves can only have come
    // from a master.
    ASSERT_TRUE(Instance->PlayAnim(1, FName("Walk"), 0.f, 0.f, 0));
    ASSERT_TRUE(Instance->PlayAnim(2, FName("Walk"), 0.f, 0.f, 0));
    Instance->SynchronizeChannel(1, 0);
    // The first argument is the follower, the second its master. Channel 1 already follows 0 and
    // so cannot lead 2.
    Instance->SynchronizeChannel(2, 1);     // no chains
    Instance->SynchronizeChannel(9, 0);     // beyond the table
    Instance->SynchronizeChannel(1, 40);
    EXPECT_EQ(Instance->m_aiSynchronizationChannels.Num(), 3);
    Instance->UpdateAnimation(0.3f);
    EXPECT_FLOAT_EQ(Instance->Blends(1).AnimFrame, Instance->Blends(0).AnimFrame);
    EXPECT_EQ(Instance->Blends(2).AnimFrame, 0.f);

    // A table entry naming a channel that does not exist is passed over.
    Instance->m_aiSynchronizationChannels(2) = 77;
    Instance->UpdateAnimation(0.1f);
    EXPECT_EQ(Instance->Blends(2).AnimFrame, 0.f);
}

TEST_F(AnimPlayback, FramesSetByScriptAndBlendParameters)
{
    ASSERT_TRUE(Instance->PlayAnim(0, FName("Walk"), 1.f, 0.f, 0));
    // With the last argument 1 the value counts frames: frame 3 of 0 to 9 becomes 3/9. With 0, as
    // below, it is taken as the fraction itself.
    Instance->SetAnimFrame(0, 3.f, 1);
    EXPECT_FLOAT_EQ(Instance->Blends(0).AnimFrame, 3.f / 9.f);
    Instance->SetAnimFrame(0, 0.25f, 0);
    EXPECT_EQ(Instance->Blends(0).AnimFrame, 0.25f);
    ASSERT_TRUE(Instance->PlayAnim(0, FName("Idle"), 1.f, 0.f, 0));
    // One frame leaves no span to divide by (1 - 1 = 0), so the result has to be 0 whatever frame
    // is asked for.
    Instance->SetAnimFrame(0, 5.f, 1);
    EXPECT_EQ(Instance->Blends(0).AnimFrame, 0.f);
    Instance->SetAnimFrame(40, 1.f, 0);
    EXPECT_EQ(Instance->Blends.Num(), 1);

    // The base channel takes no blend parameters, whereas channel 3 is created on demand.
    EXPECT_FALSE(Instance->SetBlendParams(0, 0.5f, 0.f, 0.f, NAME_None, 0));
    EXPECT_TRUE(Instance->SetBlendParams(3, 0.5f, 2.f, 3.f, FName("Arm"), 1));
    // Taken only after SetBlendParams has grown the table, as growth may move the entries. The
    // bone name is stored as its index, Arm being 3, and the times 2 and 3 are cut to 1.
    const MeshAnimChannel& C = Instance->Blends(3);
    EXPECT_EQ(C.StartBone, 3);
    EXPECT_EQ(C.BlendInTime, 1.f);
    EXPECT_EQ(C.BlendOutTime, 1.f);
    EXPECT_EQ(C.bGlobalPose, 1);

    // A timed blend reaches its target over its interval.
    Instance->Blends(3).MeshAnimIndex = 0;
    // From 0.5 to 1 in one second: half the time adds half the gap, 0.5 + 0.25 = 0.75. On arrival
    // the timed blend switches itself off.
    Instance->BlendToAlpha(3, 1.f, 1.f);
    Instance->UpdateAnimation(0.5f);
    EXPECT_FLOAT_EQ(C.BlendAlpha, 0.75f);
    Instance->UpdateAnimation(0.5f);
    EXPECT_FLOAT_EQ(C.BlendAlpha, 1.f);
    EXPECT_EQ(C.bTimedBlend, 0);
}

TEST_F(AnimPlayback, FinishAnimWaitsForTheChannelsEnd)
{
    Actor->LatentFloat = 0.f;
    EXPECT_TRUE(Actor->CheckAnimFinished(0));
    ASSERT_TRUE(Instance->PlayAnim(0, FName("Walk"), 1.f, 0.f, 0));
    EXPECT_FALSE(Actor->CheckAnimFinished(0));
    Instance->UpdateAnimation(0.5f);
    EXPECT_FALSE(Actor->CheckAnimFinished(0));
    // One second in all passes the last frame at 0.9, which ends the wait without a wrap.
    Instance->UpdateAnimation(0.5f);
    EXPECT_TRUE(Actor->CheckAnimFinished(0));
    // A channel that does not exist counts as finished, so waiting on it cannot last forever.
    EXPECT_TRUE(Actor->CheckAnimFinished(5));

    // An actor that does not draw as a mesh never advances its channels.
    ASSERT_TRUE(Instance->PlayAnim(0, FName("Walk"), 1.f, 0.f, 0));
    Actor->DrawType = DT_Sprite;
    Instance->UpdateAnimation(0.5f);
    EXPECT_FLOAT_EQ(Instance->Blends(0).AnimFrame, 0.001f);
}

TEST_F(AnimPlayback, NotifyObjectsFireInTimeOrderAndWhenAForcedPoseStepsOverThem)
{
    UTestNotify::Fired().clear();
    for (const FLOAT Time : { 0.5f, 0.1f, 0.3f, 0.2f, 0.4f })
    {
        UTestNotify* const Object = ConstructObject<UTestNotify>(UTestNotify::StaticClass(), UObject::GetTransientPackage());
        Object->Time = Time;
        FMeshAnimNotify Notify;
        Notify.Time = Time;
        Notify.NotifyObject = Object;
        Seq("Walk").Notifys.AddItem(Notify);
    }
    // A notify without an object stops the play but fires nothing.
    FMeshAnimNotify Bare;
    // Earliest in time though last in the list, so it takes the first of the four stops in the
    // update below.
    Bare.Time = 0.05f;
    Seq("Walk").Notifys.AddItem(Bare);
    EXPECT_EQ(Instance->AnimGetNotifyObject(&Seq("Walk"), 5), nullptr);
    EXPECT_EQ(Instance->AnimGetNotifyObject(&Seq("Walk"), 0)->GetClass(), UTestNotify::StaticClass());

    ASSERT_TRUE(Instance->PlayAnim(2, FName("Walk"), 1.f, 0.f, 0));
    Instance->Blends(2).BlendAlpha = 1.f;
    // The four stops are 0.05, 0.1, 0.2 and 0.3; the first has no object, which leaves three
    // firings. The next update goes on from 0.3 and fires 0.4 and 0.5.
    Instance->UpdateAnimation(0.8f);
    const std::vector<std::pair<FLOAT, AActor*>> FirstUpdate = { { 0.1f, Actor }, { 0.2f, Actor }, { 0.3f, Actor } };
    EXPECT_EQ(UTestNotify::Fired(), FirstUpdate);
    EXPECT_EQ(Instance->LastNotifyStage, 2);
    Instance->UpdateAnimation(0.8f);
    EXPECT_EQ(UTestNotify::Fired().size(), 5u);
    EXPECT_EQ(UTestNotify::Fired().back().first, 0.5f);

    // A forced step forward fires what it crosses, also across the wrap.
    UTestNotify::Fired().clear();
    // The third argument is the step that led to the pose: 0.35 - 0.1 = 0.25, so only the notify
    // at 0.3 lies on the way.
    ASSERT_TRUE(Instance->AnimForcePose(FName("Walk"), 0.35f, 0.1f, 1));
    ASSERT_EQ(UTestNotify::Fired().size(), 1u);
    EXPECT_EQ(UTestNotify::Fired()[0].first, 0.3f);
    EXPECT_EQ(Instance->Blends(1).AnimFrame, 0.35f);
    // Passes 0.4 and 0.5, wraps, then passes the silent 0.05 and 0.1: three more firings.
    ASSERT_TRUE(Instance->AnimForcePose(FName("Walk"), 0.15f, 0.8f, 1));     // from 0.35 over the wrap
    EXPECT_EQ(UTestNotify::Fired().size(), 4u);
    UTestNotify::Fired().clear();
    // A backward step fires too: 0.4, 0.3 and 0.2, the notify on the target frame included.
    ASSERT_TRUE(Instance->AnimForcePose(FName("Walk"), 0.2f, -0.25f, 1));     // back from 0.45
    EXPECT_EQ(UTestNotify::Fired().size(), 3u);
}

TEST_F(AnimPlayback, TheBaseChannelIsRecordedForReplicationOnServersOnly)
{
    Actor->bReplicateAnimations = 1;
    ALevelInfo* const Info = (ALevelInfo*)Actor->Level;
    ASSERT_TRUE(Info);
    Info->NetMode = NM_ListenServer;
    ASSERT_TRUE(Instance->PlayAnim(0, FName("Walk"), 2.f, 0.f, 1));
    // Cleared after the start, so that only the update's recording can set it again.
    Actor->bNetDirty = 0;
    Instance->UpdateAnimation(0.1f);
    EXPECT_EQ(Actor->SimAnim.AnimSequence, FName("Walk"));
    // Rate 0 is byte 124 and rate 2 is 186, which makes 31 steps per unit of rate.
    EXPECT_EQ(Actor->SimAnim.AnimRate, 186);
    EXPECT_TRUE(Actor->SimAnim.bAnimLoop);
    // Adding 1 before scaling leaves room for the negative frames of a tween: -1 maps to 0, 0 to
    // 127 and 1 to 254.
    EXPECT_EQ(Actor->SimAnim.AnimFrame, (BYTE)appTrunc(127.f * (1.f + Instance->Blends(0).AnimFrame)));
    EXPECT_TRUE(Actor->bNetDirty);
    // The frame moving on alone does not make the actor dirty.
    Actor->bNetDirty = 0;
    Instance->UpdateAnimation(0.1f);
    EXPECT_FALSE(Actor->bNetDirty);
    // A tween is sent as rate 0.
    ASSERT_TRUE(Instance->PlayAnim(0, FName("Idle"), 1.f, 0.5f, 0));
    Instance->UpdateAnimation(0.01f);
    EXPECT_EQ(Actor->SimAnim.AnimRate, 124);

    Info->NetMode = NM_Client;
    ASSERT_TRUE(Instance->PlayAnim(0, FName("Walk"), 1.f, 0.f, 0));
    Instance->UpdateAnimation(0.1f);
    // The client plays Walk, yet the record still holds what was written while the level was a
    // listen server.
    EXPECT_EQ(Actor->SimAnim.AnimSequence, FName("Idle"));
}

TEST_F(AnimPlayback, PlayStateTravelsInMemoryArchivesButNeverIntoPackages)
{
    ASSERT_TRUE(Instance->PlayAnim(3, FName("Walk"), 2.f, 0.f, 1));
    Instance->SetBoneScale(1, 0.5f, FName("Arm"));
    Instance->SetBoneLocation(FName("Head"), FVector(1.f, 2.f, 3.f), 1.f);
    std::vector<BYTE> Package, Memory;
    // The second argument makes the archive a reader, the third marks it as persistent, as a
    // package is; only the third differs between the two writers.
    TMemoryArchive<std::vector<BYTE>> PackageWriter(Package, 0, 1);
    TMemoryArchive<std::vector<BYTE>> MemoryWriter(Memory, 0, 0);
    Instance->Serialize(PackageWriter);
    Instance->Serialize(MemoryWriter);
    EXPECT_GT(Memory.size(), Package.size() + sizeof(MeshAnimChannel));

    USkeletalMeshInstance* const Copy =
        ConstructObject<USkeletalMeshInstance>(USkeletalMeshInstance::StaticClass(), UObject::GetTransientPackage());
    TMemoryArchive<std::vector<BYTE>> Reader(Memory, 1, 0);
    Copy->Serialize(Reader);
    EXPECT_FALSE(Reader.ArIsError);
    // Channel 3 was started, so entries 0 to 3 travel; likewise scaler slot 1 brings slot 0 with
    // it.
    ASSERT_EQ(Copy->Blends.Num(), 4);
    EXPECT_EQ(Copy->Blends(3).AnimRate, Instance->Blends(3).AnimRate);
    ASSERT_EQ(Copy->Scalers.Num(), 2);
    EXPECT_EQ(Copy->Scalers(1).Bone, 3);
    ASSERT_EQ(Copy->Directors.Num(), 1);
    EXPECT_EQ(Copy->Directors(0).Trans, FVector(1.f, 2.f, 3.f));

    FCountMem Count;
    Instance->CountMem(Count);
    EXPECT_GE(Count.iTotalSize, (DWORD)(4 * sizeof(MeshAnimChannel)));
}

// The level's own tick advances what an animation native started.
TEST_F(AnimPlayback, ALevelTickAdvancesALoopStartedThroughTheActorsInstance)
{
    FMeshInstanceOps* const Ops = MeshInstanceOps(Actor);
    ASSERT_TRUE(Ops && Ops->IsSkeletal());
    ASSERT_TRUE(Ops->PlayAnim(0, FName("Walk"), 1.f, 0.f, 1));
    const FLOAT Start = Ops->GetActiveAnimFrame(0);
    Level->Tick(LEVELTICK_All, 0.25f);
    EXPECT_NEAR(Ops->GetActiveAnimFrame(0), Start + 0.25f, 0.001f);
    // Three more quarters make one full second, so the last tick passes both the last frame and
    // the wrap: one AnimEnd, and the loop flag is still set.
    for (INT Tick = 0; Tick < 3; Tick++)
        Level->Tick(LEVELTICK_All, 0.25f);
    EXPECT_TRUE(Ops->ActiveAnimJustLooped(0));
    EXPECT_EQ(CountEvents("AnimEnd", Actor), 1);
}

TEST_F(AnimPlayback, AReplicatedAnimationPlaysAtItsRateFromItsFrame)
{
    // What a server that played Walk at rate 2.0, looping, half way through, sent.
    Actor->SimAnim.AnimSequence = FName("Walk");
    Actor->SimAnim.AnimRate = 186;
    Actor->SimAnim.bAnimLoop = 1;
    // Undoes the frame byte's scaling: 190 / 127 - 1 = 63/127, just under one half.
    Actor->SimAnim.AnimFrame = 127 + 63;
    Actor->SimAnim.TweenRate = 0;
    Actor->PlayReplicatedAnim();
    const MeshAnimChannel& C = Instance->Blends(0);
    EXPECT_EQ(C.AnimSequence, FName("Walk"));
    EXPECT_FLOAT_EQ(C.AnimRate, 2.f);
    EXPECT_TRUE(C.bAnimLoop);
    EXPECT_FLOAT_EQ(C.AnimFrame, 63.f / 127.f);

    // A tween goes as rate byte 124 and plays at rate 0; no sequence plays nothing.
    Actor->SimAnim.AnimSequence = FName("Idle");
    Actor->SimAnim.AnimRate = 124;
    Actor->SimAnim.bAnimLoop = 0;
    Actor->PlayReplicatedAnim();
    EXPECT_EQ(C.AnimSequence, FName("Idle"));
    EXPECT_EQ(C.AnimRate, 0.f);
    Actor->SimAnim.AnimSequence = NAME_None;
    Actor->PlayReplicatedAnim();
    // An empty name leaves the channel as it was instead of stopping it.
    EXPECT_EQ(C.AnimSequence, FName("Idle"));
}
