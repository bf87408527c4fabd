// Sound sets and behaviours played through the device: the father chain,
// events, groups, mixes and their return, random repeats, and the stored
// form across licensee versions.
#include "HuralAudioTestSupport.h"

#include "ByteArchive.h"

// The tests build behaviours and sets in memory, play them for Actor, and judge the result by the
// requests GFakeAudio recorded and the device's pending lists. An event's play returns its
// positive request id. Groups, mixes and random repeats return 0, because what they start is
// queued or applied elsewhere. A play that finds nothing returns -1, but so do a father's play and
// a play on remotes, so -1 alone does not prove silence.
class HuralSoundSetTest : public HuralPlayingTest
{
protected:
    template<class T> static T* Make() { return MakeTransient<T>(); }

    // Binds the fixture's Shot to the given number and channel, so two events here differ only in
    // what a test looks them up or routes them by.
    USoundBehavior* Event(INT Number, const char* Channel) { return EventBehavior(Number, Shot, Channel); }
};

TEST_F(HuralSoundSetTest, BehavioursComeFromTheSetOrItsFathersAndLoopsEnd)
{
    USoundSet* const Father = Make<USoundSet>();
    USoundSet* const Set = Make<USoundSet>();
    Set->SoundSetFather = Father;
    Father->ArrayBehavior.AddItem(Event(2, "music"));          // "Fire"
    // The null entry stands before number 5, so the search has to step over empty slots to reach
    // it.
    Set->ArrayBehavior.AddItem(nullptr);
    Set->ArrayBehavior.AddItem(Event(5, "voice"));             // "Reload"

    EXPECT_GT(Set->PlayBehavior(Actor, 5, 0.f, FADE_LINEAR), 0);
    EXPECT_EQ(Set->PlayBehavior(Actor, 2, 0.f, FADE_LINEAR), -1) << "the father's plays, its id is not passed on";
    // The second request shows that the father's event was sent although the call answered -1.
    EXPECT_EQ(GFakeAudio.Requests.size(), 2u);
    // Type 1 is the "music" channel's; number 5 plays on "voice", so the last request can only be
    // the father's event.
    EXPECT_EQ(GFakeAudio.Requests.back().Type, FakeHandle('t', 1));
    EXPECT_EQ(Set->PlayBehavior(Actor, 12, 0.f, FADE_LINEAR), -1);

    // Each set is now the other's father, so a search for the absent 12 returns only if the walk
    // up the chain notices where it has been.
    Father->SoundSetFather = Set;                               // a loop ends
    EXPECT_EQ(Set->PlayBehavior(Actor, 12, 0.f, FADE_LINEAR), -1);
    // Ids count the sends: 5 took id 1, the father's 2 took id 2, the misses for 12 took none, so
    // this play gets 3.
    EXPECT_EQ(Set->PlayBehavior(Actor, 5, 0.f, FADE_LINEAR), 3);
    // The name is matched without regard to case, and the number found is the one the "Reload"
    // event was given above.
    EXPECT_EQ(USoundBehavior::iGetIdFromName("reload"), 5);
    EXPECT_EQ(USoundBehavior::iGetIdFromName("Nothing"), -1);
}

TEST_F(HuralSoundSetTest, EventsOnRemotesAndWithoutSpace)
{
    USoundBehavior* const Remote = Event(2, "music");
    Remote->m_bHP = 1;
    EXPECT_EQ(Remote->Play(Actor, 0.f, 0.f, FADE_LINEAR), -1);
    // Four remote sends are logged while the play answers -1: the caller gets no request id to
    // stop or follow.
    EXPECT_EQ(GFakeAudio.Calls("SND_fn_ulSendSoundRequestOnRemote").size(), 4u);

    USoundBehavior* const Listener = Event(2, "music");
    Listener->m_bNoSpace = 1;
    EXPECT_GT(Listener->Play(Actor, 0.f, 0.f, FADE_LINEAR), 0);
    // The all-ones pointer means "no actor"; with m_bNoSpace set, the Actor passed to Play is not
    // what the sound is attached to.
    EXPECT_EQ(GFakeAudio.Requests.back().Object, (void*)~(PTRINT)0);

    // Without a sound the two entry points fail with different values: Play gives -1,
    // PlayOnWiimote gives 0.
    Listener->SoundEvent = nullptr;
    EXPECT_EQ(Listener->Play(Actor, 0.f, 0.f, FADE_LINEAR), -1);
    EXPECT_EQ(Listener->PlayOnWiimote(1), 0);
}

TEST_F(HuralSoundSetTest, GroupsDrawTheirMembersDelaysAndEndWhenTheyContainThemselves)
{
    // A fixed seed makes the drawn delay the same in each run.
    appRandInit(11);
    USoundBehavior* const Group = Make<USoundBehavior>();
    Group->Type = EBehavior_Group;
    DelayedBehavior Member;
    Member.Behavior = Event(2, "music");
    Member.bIsRandomDelay = 1;
    Member.MinDelay = 100.f;
    Member.MaxDelay = 300.f;
    Group->BehaviorGroup.AddItem(Member);
    // A default-built member adds nothing to the queue, which is why one delayed sound is expected
    // from two members.
    Group->BehaviorGroup.AddItem(DelayedBehavior());
    EXPECT_EQ(Group->Play(Actor, 5000.f, 0.f, FADE_LINEAR), 0);
    ASSERT_EQ(Device->m_oListDelayedSounds.Num(), 1);
    // The draw is written back to the member in milliseconds, while the queue holds seconds: a
    // draw of 200 is queued as 0.2, and would be 5.2 if the 5000 given to Play were added.
    const FLOAT Drawn = Group->BehaviorGroup(0).Delay;
    EXPECT_GE(Drawn, 100.f);
    EXPECT_LE(Drawn, 300.f);
    EXPECT_FLOAT_EQ(Device->m_oListDelayedSounds(0)->m_fDelay, Drawn / 1000.f) << "the group's own delay is not added";

    DelayedBehavior Self;
    Self.Behavior = Group;
    Group->BehaviorGroup.AddItem(Self);
    EXPECT_EQ(Group->Play(Actor, 0.f, 0.f, FADE_LINEAR), 0);
    // Stopping visits the members too, so it needs its own guard against the group inside itself;
    // reaching the end of the test is the proof.
    Group->StopBehavior(0.f, FADE_LINEAR);
}

TEST_F(HuralSoundSetTest, AMixChangesThenRestoresAfterItsDuration)
{
    USoundBehavior* const Mix = Make<USoundBehavior>();
    Mix->Type = EBehavior_Mix;
    Mix->Mix.MixType = EMix_VolumeLine;
    Mix->Mix.SlotType = ESlot_One;
    Mix->Mix.Slot = "Sfx";
    Mix->Mix.Volume = -10.f;
    Mix->Mix.Duration = 2000.f;
    Mix->Mix.bUseRelativeVol = 1;
    EXPECT_EQ(Mix->Play(Actor, 0.f, 0.f, FADE_LINEAR), 0);
    // The volume is relative: the line starts at -3 and the mix adds -10.
    EXPECT_EQ(GFakeAudio.LineVolumes[FakeHandle('l', 1)], -13.f);
    ASSERT_EQ(Device->m_oListDelayedMix.Num(), 1);
    EXPECT_FLOAT_EQ(Device->m_oListDelayedMix(0)->m_fDelay, 2.f);
    // Applies the queued return by hand instead of waiting two seconds. The record stays in the
    // list, so the count at the end still includes it.
    Device->PlayMix(Device->m_oListDelayedMix(0));
    EXPECT_EQ(GFakeAudio.LineVolumes[FakeHandle('l', 1)], -3.f);

    Mix->Mix.SlotType = ESlot_All;
    Mix->Mix.Duration = 0.f;
    Mix->PlayMix(0.f);
    // ESlot_All overwrites the stored slot name "Sfx". The zero duration queues no return.
    EXPECT_EQ(Mix->Mix.Slot, FString("All"));

    // An absolute channel mix saves every channel and sets each back.
    Mix->Mix.MixType = EMix_Channel;
    Mix->Mix.bUseRelativeVol = 0;
    Mix->Mix.Duration = 500.f;
    Mix->PlayMix(0.f);
    EXPECT_EQ(Device->m_oListDelayedMix.Num(), 1 + 2) << "the line's return, then one per saved channel";
}

TEST_F(HuralSoundSetTest, RandomRepeatsStartAndStopOnce)
{
    USoundBehavior* const Repeat = Event(0, "music");
    Repeat->Type = EBehavior_RandomFX;
    Repeat->m_fDelayMin = 1000.f;
    Repeat->m_fDelayMax = 2000.f;
    EXPECT_EQ(Repeat->Play(Actor, 0.f, 0.f, FADE_LINEAR), 0);
    EXPECT_EQ(Device->m_oListRandomFX.Num(), 1);
    Device->StopSounds("All");                  // frees the record under the behaviour
    // The list was emptied behind the behaviour's back, so its pointer is stale here: it must be
    // cleared without freeing the record a second time.
    Repeat->StopBehavior(0.f, FADE_LINEAR);
    EXPECT_EQ(Repeat->m_pRandomFX, nullptr);
}

TEST_F(HuralSoundSetTest, StoredFieldsFollowTheLicenseeVersion)
{
    struct FCase { INT Licensee; INT Ident; const char* Channel; INT bIsAmbient; FLOAT Delay; INT bHP; };
    // Each row lists what survives a round trip at that licensee version. At 56 the number is not
    // taken from the file but found from the name "Reload", giving 5 instead of 9, and the channel
    // comes from the index. At 57 the number is stored; from 69 the rows expect the channel's own
    // string, and later rows add the ambient flag, the delay and m_bHP.
    static const FCase Cases[] = {
        { 56, 5, "SFX", 0, 0.f, 0 },  { 57, 9, "Voice", 0, 0.f, 0 }, { 69, 9, "chan", 0, 0.f, 0 },
        { 87, 9, "chan", 1, 0.f, 0 }, { 89, 9, "chan", 1, 250.f, 0 }, { 99, 9, "chan", 1, 250.f, 1 },
    };
    for (const FCase& C : Cases)
    {
        USoundBehavior* const Saved = Make<USoundBehavior>();
        Saved->IdentName = "Reload";
        Saved->m_iIdentValue = 9;
        // Older forms keep only an index, where 2 loads as "SFX" and 1 as "Voice".
        Saved->iChannel = C.Licensee < 57 ? 2 : 1;
        Saved->m_strChannel = "chan";
        Saved->m_bIsAmbient = 1;
        Saved->m_fDelay = 250.f;
        Saved->m_bHP = 1;
        FNameIndexByteArchive Writer(0, 1);
        Writer.SetVer(140);
        Writer.SetLicenseeVer(C.Licensee);
        Saved->Serialize(Writer);

        FNameIndexByteArchive Reader(1, 1, Writer.Bytes);
        // The reader must carry the writer's versions, since they decide which fields are in the
        // bytes; a mismatch would shift every field after the first difference.
        Reader.SetVer(140);
        Reader.SetLicenseeVer(C.Licensee);
        USoundBehavior* const Loaded = Make<USoundBehavior>();
        Loaded->Serialize(Reader);
        EXPECT_FALSE(Reader.IsError()) << C.Licensee;
        EXPECT_EQ(Loaded->m_iIdentValue, C.Ident) << C.Licensee;
        EXPECT_STREQ(*Loaded->m_strChannel, C.Channel) << C.Licensee;
        EXPECT_EQ(Loaded->m_bIsAmbient, C.bIsAmbient) << C.Licensee;
        EXPECT_EQ(Loaded->m_fDelay, C.Delay) << C.Licensee;
        EXPECT_EQ(Loaded->m_bHP, C.bHP) << C.Licensee;
    }
}
