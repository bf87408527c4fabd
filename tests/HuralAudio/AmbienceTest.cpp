// Zone ambiences, streamed ambiences, music and checkpoints: the lists a
// map load builds, launching, fading and stopping a zone, break ambiences
// leaving with their actor, the update's zone pass for one and two
// listeners, the fight timer, and the rebuild at a checkpoint.
#include "HuralAudioTestSupport.h"

#include <cmath>

#include "os/os.h"
#include "os/os_test.h"
#include "HuralZonesModel.h"

// Sound.ini: "Ambient" follows zones, "music" ignores them. A level whose
// zones 0 to 3 name entries 0, 1, 2 and 70; entry 0 has an info of its own
// (which actors of index 0 never use), entries 1 and 2 the infos A and B.
class HuralAmbienceTest : public HuralAudioTest
{
protected:
    void SetUp() override
    {
        // The clock is made virtual before the base class sets up, and made real again only after
        // it has torn down, so the device spends its whole life on one clock that the tests move
        // by hand.
        OSTestSetVirtualClock(1, 0);
        HuralAudioTest::SetUp();
        // Has to be in place before Start(). bUseZis=0 is what frees "music" from the zones, and
        // StreamAmbFade=2 comes back as the 2 in the stop request that the zone-change test
        // expects.
        Files.Files["Sound.ini"] = "[VolumeLines]\r\nSfx=0\r\ndefault=Sfx\r\n\r\n"
                                   "[SoundChannels]\r\nAmbient=0\r\nmusic=0\r\n\r\n"
                                   "[music]\r\nbUseZis=0\r\n\r\n"
                                   "[Parameters]\r\nStreamAmbFade=2\r\n";
        Start();
        Hum = SoundNamed("Hum", 8);
        Level = (ULevel*)UObject::StaticConstructObject(ULevel::StaticClass(), UObject::GetTransientPackage(),
                                                       NAME_None, 0, nullptr, GError);
        Model = new FHuralZonesModel;
        // Maps a zone number to an entry of ZonesSoundTable. Zone 3 leads to entry 70, far past
        // the three entries made below, so a listener near it must be passed over without a read
        // outside the table.
        Model->Indices = { 0, 1, 2, 70 };
        Level->ModelChecks = Model;
        // The default info carries index -1, so it can't be mistaken for any entry of the table.
        Level->DefaultZoneSoundInfo = Info(-1);
        for (INT i = 0; i < 3; i++)
            Level->ZonesSoundTable.AddItem(FZoneSoundProperties());
        Level->ZonesSoundTable(0).ZoneSoundActor = Info(0);
        A = Info(1);
        B = Info(2);
        Level->ZonesSoundTable(1).ZoneSoundActor = A;
        Level->ZonesSoundTable(2).ZoneSoundActor = B;
        // Each info is linked to its own entry only, so no zone here brings in another one's
        // ambience.
        Level->ZonesSoundTable(1).LinkedZISTable.AddItem(A);
        Level->ZonesSoundTable(2).LinkedZISTable.AddItem(B);
        InA = Ambient(1);
        InDefault = Ambient(0);
        // Its ambient sound follows zone A, its behaviour 0 on "music" ignores zones.
        Both = Ambient(1);
        Both->SoundSet = Set({ Event(0, "music") });
    }

    void TearDown() override
    {
        HuralAudioTest::TearDown();
        OSTestSetVirtualClock(0, 0);
    }

    template<class T> static T* Make() { return MakeTransient<T>(); }

    static AZoneSoundInfo* Info(INT Index) { return NewQuietZoneSoundInfo(Index); }

    // The actor joins Level->Actors because LoadMap builds its lists from the level: actors made
    // after the load would be missing from them.
    AActor* Ambient(BYTE Zone)
    {
        AActor* const Actor = Make<AHuralTestSpeaker>();
        Actor->Region.ZoneNumber = Zone;
        Actor->AmbientSound = Hum;
        Level->Actors.AddItem(Actor);
        return Actor;
    }

    // Number is what PlayBehavior, PlayMusic and the ZIS fields select by. It is not a position in
    // the set: behaviour 9 is the second of two in the music tests.
    USoundBehavior* Event(INT Number, const char* Channel) { return EventBehavior(Number, Hum, Channel); }

    static USoundSet* Set(std::initializer_list<USoundBehavior*> Behaviors)
    {
        USoundSet* const Made = Make<USoundSet>();
        for (USoundBehavior* const Behavior : Behaviors)
            Made->ArrayBehavior.AddItem(Behavior);
        return Made;
    }

    // The fake keeps volumes by object and channel type together, so a test needs this id to look
    // one up. The channels exist only once Start() has run.
    void* TypeOf(const char* Channel) const
    {
        return Device->m_aChannels(Device->iGetIdFromChannelName(Channel)).m_iObjectTypeId;
    }

    // A listener near the zones given with their weights.
    UViewport* Listener(std::initializer_list<std::pair<INT, FLOAT>> Near)
    {
        // No view target is needed, as the zones come from the arrays that SetNear fills and not
        // from a position.
        UViewport* const View = ListenerLookingThrough(nullptr);
        View->Actor->XLevel = Level;
        SetNear(View, Near);
        return View;
    }

    // Replaces the whole list. Index and weight are added in step, so entry i of one array belongs
    // to entry i of the other; an empty list leaves the listener near no zone.
    static void SetNear(UViewport* View, std::initializer_list<std::pair<INT, FLOAT>> Near)
    {
        View->NearZoneIndexes.Empty();
        View->NearZoneWeight.Empty();
        for (const auto& [Zone, Weight] : Near)
        {
            View->NearZoneIndexes.AddItem(Zone);
            View->NearZoneWeight.AddItem(Weight);
        }
        // Reset together with the count, so that no index from a longer list outlives it.
        View->SoundNearZoneInd = 0;
        View->SoundNearZoneNbr = (BYTE)Near.size();
    }

    static void Advance(double Seconds) { OSTestAdvanceClock((int64_t)(Seconds * OS_TIMER_CLOCK)); }

    // Counts every request ever sent on the actor, stopped ones too, and clearing GFakeAudio.Log
    // does not reset it. Tests therefore compare with an earlier count or expect running totals.
    size_t SendsOn(AActor* Actor) { return GFakeAudio.RequestsOn(Actor).size(); }

    USound* Hum = nullptr;
    ULevel* Level = nullptr;
    FHuralZonesModel* Model = nullptr;     // the level's
    AZoneSoundInfo *A = nullptr, *B = nullptr;
    AActor *InA = nullptr, *InDefault = nullptr, *Both = nullptr;
};

TEST_F(HuralAmbienceTest, AMapLoadListsAmbientActorsByZoneAndLaunchingPlaysThem)
{
    Device->LoadMap("Map", Level);
    ASSERT_TRUE(Device->m_bInitAmbientArrays);
    // One list per table entry, empty ones included, so a zone's index can be used on it directly.
    ASSERT_EQ(Device->m_aAmbientActors.Num(), 3);
    EXPECT_EQ(Device->m_aAmbientActors(1).Num(), 2);
    EXPECT_NE(Device->m_aAmbientActors(1).FindItemIndex(Both), INDEX_NONE);
    EXPECT_EQ(Device->m_aAmbientActors(0).Num(), 0) << "index 0 belongs to the default info";
    EXPECT_EQ(Device->m_aDefaultAmbientActors.Num(), 1);
    EXPECT_EQ(Device->m_aDefaultAmbientActors(0), InDefault);
    // Both stands in two lists at once: zone 1's for its ambient sound, and this one for its
    // behaviour on "music".
    ASSERT_EQ(Device->m_aWithoutZisAmbientActors.Num(), 1);
    EXPECT_EQ(Device->m_aWithoutZisAmbientActors(0), Both);

    Device->LaunchAmbient(A, 0);
    EXPECT_TRUE(A->bIsAmbientPlaying);
    EXPECT_EQ(SendsOn(InA), 1u);
    EXPECT_EQ(SendsOn(Both), 2u) << "its ambient sound and behaviour 0";
    EXPECT_NE(InA->AmbientSoundId, 0);
    // With 0 a zone that is already playing is left alone, which lets the zone pass ask again on
    // every update.
    Device->LaunchAmbient(A, 0);
    EXPECT_EQ(SendsOn(InA), 1u) << "launched once";
    // With 1 the playing flag no longer holds the launch back. Both gets two sends from the
    // zone-free list and two more from the zone's, so 2 + 4 = 6.
    Device->LaunchAmbient(A, 1);
    EXPECT_EQ(SendsOn(Both), 6u) << "the zone-free part, then the zone again";
    EXPECT_EQ(SendsOn(InDefault), 0u);

    Device->StopAmbient(A);
    EXPECT_FALSE(A->bIsAmbientPlaying);
    EXPECT_FALSE(GFakeAudio.RequestsOn(InA).back()->bPlaying);

    // Indices outside the table launch nothing and stay unlaunched.
    for (INT Bad : { 3, 70, -5 })
    {
        // 3 is the first index past the table's entries 0 to 2, 70 is far past them and -5 lies
        // below them without being the default info's -1.
        AZoneSoundInfo* const Outside = Info(Bad);
        Device->LaunchAmbient(Outside, 0);
        Device->ChangeVolumeAmbient(Outside, 1.f);
        EXPECT_FALSE(Outside->bIsAmbientPlaying) << Bad;
    }
    Device->UnloadMap();
    EXPECT_FALSE(Device->m_bInitAmbientArrays);
    EXPECT_EQ(Device->m_aDefaultAmbientActors.Num(), 0) << "the level's actors go with it";
}

TEST_F(HuralAmbienceTest, AWeightFadesTheZoneToItsLogarithmWithinTheFloor)
{
    Device->LoadMap("Map", Level);
    // The volume is 10 times the natural logarithm of the weight, held between -96 and 0. 0.5
    // gives -6.931; 0.00001 would give -115.1 and stops at the floor; 0 has no logarithm and takes
    // the floor as well; 3 would give +10.99 and is held at 0.
    const struct { FLOAT Weight, Db; } Cases[] = { { 0.5f, -6.931f }, { 0.00001f, -96.f }, { 0.f, -96.f },
                                                   { 1.f, 0.f }, { 3.f, 0.f } };
    for (const auto& Case : Cases)
    {
        Device->ChangeVolumeAmbient(A, Case.Weight);
        // The extra parentheses are needed: the preprocessor would otherwise split the macro's
        // arguments at the comma inside the braces.
        EXPECT_NEAR((GFakeAudio.ObjectVolumes[{ InA, TypeOf("Ambient") }]), Case.Db, 0.01f) << Case.Weight;
        Device->ChangeVolumeAmbient(Level->DefaultZoneSoundInfo, Case.Weight);
        EXPECT_NEAR((GFakeAudio.ObjectVolumes[{ InDefault, TypeOf("Ambient") }]), Case.Db, 0.01f) << Case.Weight;
    }
}

TEST_F(HuralAmbienceTest, BreakAmbiencesReplayWithTheirZoneAndLeaveWithTheirActor)
{
    Device->LoadMap("Map", Level);
    USoundBehavior* const Zoned = Event(4, "");
    Zoned->m_bIsAmbient = 1;
    USoundBehavior* const Free = Event(5, "music");
    Free->m_bIsAmbient = 1;
    // Given only after LoadMap, so the records checked below come from the plays and not from the
    // load.
    InA->SoundSet = Set({ Zoned, Free });
    for (INT i = 0; i < 3; i++)
        InA->SoundSet->PlayBehavior(InA, 4, 0.f, FADE_LINEAR);
    InA->SoundSet->PlayBehavior(InA, 5, 0.f, FADE_LINEAR);
    ASSERT_EQ(Device->m_aBreakAmbient(1).Num(), 3) << "one record per play";
    EXPECT_EQ(Device->m_aBreakAmbient(1)(0)->m_strChannel, FString("Ambient"));
    EXPECT_EQ(Device->m_aWithoutZisBreakAmbient.Num(), 1);
    // Lacking either an actor or a sound, the call must leave no record behind, since a later
    // launch would have nothing to play or nowhere to play it.
    Device->AddBreakAmbient(nullptr, Hum, "Ambient");
    Device->AddBreakAmbient(InA, nullptr, "Ambient");
    EXPECT_EQ(Device->m_aDefaultBreakAmbient.Num(), 0);

    // The plays above have already sent requests on InA, so only the difference belongs to the
    // launch: 1 ambient sound + 3 records = 4. The "music" record is not among them, as it belongs
    // to no zone.
    const size_t Before = SendsOn(InA);
    Device->LaunchAmbient(A, 0);
    EXPECT_EQ(SendsOn(InA) - Before, 4u) << "its ambient sound and the three break ambiences";

    // The lists hold plain pointers to actors. Any entry left behind would have the next launch of
    // the zone play on a destroyed actor.
    Device->ActorDied(InA);
    EXPECT_EQ(Device->m_aBreakAmbient(1).Num(), 0);
    EXPECT_EQ(Device->m_aWithoutZisBreakAmbient.Num(), 0);
    EXPECT_EQ(Device->m_aAmbientActors(1).FindItemIndex(InA), INDEX_NONE);
}

TEST_F(HuralAmbienceTest, TwoListenersLaunchASharedZoneOnceAtTheirMeanWeight)
{
    Device->LoadMap("Map", Level);
    UViewport* const First = Listener({ { 1, 0.5f } });
    // Shares zone 1 with the first listener, adds B at full weight, and names zone 3, whose entry
    // 70 does not exist.
    UViewport* const Second = Listener({ { 1, 0.5f }, { 2, 1.f }, { 3, 1.f } });
    Device->m_bMulti = 1;
    Device->NbViewports = 2;
    Device->MultiViewports[0] = First;
    Device->MultiViewports[1] = Second;
    GFakeAudio.Log.clear();
    Device->Update(0.f);
    EXPECT_EQ(SendsOn(InA), 1u);
    EXPECT_TRUE(Device->m_IsPlayingZis[1] && Device->m_IsPlayingZis[2]);
    // The mean of 0.5 and 0.5 is 0.5, or -6.93. Adding the weights up would give 1 and a volume of
    // 0, so this tells the two apart.
    EXPECT_NEAR((GFakeAudio.ObjectVolumes[{ InA, TypeOf("Ambient") }]), 10.f * std::log(0.5f), 0.01f);
    EXPECT_EQ(Device->m_CurrentZIS[0], A);
    // The second listener hears A at 0.5 and B at 1, and B becomes its current zone. Each listener
    // has a current zone of its own.
    EXPECT_EQ(Device->m_CurrentZIS[1], B);
    EXPECT_TRUE(GFakeAudio.Calls("SND_fn_vSetSoundEffect").empty()) << "reverb follows no split-screen listener";

    Device->Update(0.f);
    EXPECT_EQ(SendsOn(InA), 1u);
    // Zone 1 now has no listener left and must stop, while zone 2 keeps playing for the second
    // one.
    SetNear(First, {});
    SetNear(Second, { { 2, 1.f } });
    Device->Update(0.f);
    EXPECT_FALSE(A->bIsAmbientPlaying);
    EXPECT_FALSE(Device->m_IsPlayingZis[1]);
    EXPECT_TRUE(Device->m_IsPlayingZis[2]);
}

// The music manager: behaviour 3 changes the theme on entering A, 9 is the
// exploration theme; streams 11 and 12 are A's and B's.
class HuralMusicTest : public HuralAmbienceTest
{
protected:
    void SetUp() override
    {
        HuralAmbienceTest::SetUp();
        Device->LoadMap("Map", Level);
        // Assigned after LoadMap, so this test's manager stands whatever the load may have found.
        Zik = Make<AZikManager>();
        Zik->SoundSet = Set({ Event(3, "music"), Event(9, "music") });
        Zik->StrAmbSoundset = Set({ Event(11, "music"), Event(12, "music") });
        // -2 means that no zone has been entered and no stream chosen. -1 would not do, being the
        // default info's index.
        Zik->SND_LastZone = -2;
        Zik->SND_StrAmb = -2;
        // The fraction is there on purpose: the fight time must come out as 7 whole seconds, not 8
        // and not 7.9.
        Zik->SND_Zik_AmbushFightTime = 7.9f;
        Device->m_ZikManager = Zik;
        A->ZIS_Change_Zik = 3;
        A->ZIS_N_StrAmb = 11;
        A->ZIS_N_Explo_Theme = 9;
        A->ReverbId = 4;
        B->ZIS_N_StrAmb = 12;
        // Full weight in zone 1 makes the first Update of each test the one that enters A.
        Device->Viewport = View = Listener({ { 1, 1.f } });
    }

    AZikManager* Zik = nullptr;
    UViewport* View = nullptr;
};

TEST_F(HuralMusicTest, EnteringAZoneChangesThemeReverbAndStreamAfterTheOldOneFades)
{
    // Entering the zone sends the theme at once, but only chooses the stream: SND_StrAmb already
    // says 11 while the stream itself waits in NextStrAmb for the next update.
    Device->Update(0.f);
    EXPECT_EQ(Device->m_CurrentZIS[0], A);
    EXPECT_TRUE(A->ChangedZik);
    EXPECT_EQ(Zik->SND_StrAmb, 11);
    ASSERT_EQ(GFakeAudio.Calls("SND_fn_vSetSoundEffect").size(), 1u);
    EXPECT_EQ(GFakeAudio.Calls("SND_fn_vSetSoundEffect")[0], "SND_fn_vSetSoundEffect 4");
    EXPECT_EQ(SendsOn(Zik), 1u) << "the change of theme";
    Device->Update(0.f);
    EXPECT_EQ(SendsOn(Zik), 2u) << "A's stream";
    EXPECT_EQ(Device->LastStrAmb->SoundIndex, 11);

    SetNear(View, { { 2, 1.f } });
    GFakeAudio.Log.clear();
    Device->Update(0.f);
    // The last request on the manager is still A's stream here, because B's is only waiting. The
    // log writes a handle less 0x5000, and the 2 is the configured fade.
    const std::string StopStream = "HM_fn_vStopSoundRequest " +
        std::to_string((PTRINT)GFakeAudio.RequestsOn(Zik).back()->Handle - 0x5000) + " 2 0";
    EXPECT_EQ(GFakeAudio.Calls("HM_fn_vStopSoundRequest")[0], StopStream)
        << "A's stream fades over the configured time, before A's ambience stops";
    EXPECT_EQ(GFakeAudio.Calls("SND_fn_vSetSoundEffect")[0], "SND_fn_vSetSoundEffect 0") << "B has no reverb";
    ASSERT_TRUE(Device->NextStrAmb);
    EXPECT_EQ(Device->NextStrAmb->SoundIndex, 12);
    // Two more updates are enough for B's stream to take over. The three sends in all are A's
    // theme, A's stream and B's stream.
    Device->Update(0.f);
    Device->Update(0.f);
    EXPECT_EQ(Device->LastStrAmb->SoundIndex, 12);
    EXPECT_EQ(SendsOn(Zik), 3u);
    EXPECT_EQ(Device->NextStrAmb, nullptr);
}

TEST_F(HuralMusicTest, AnAmbushTimerRunsItsWholeSecondsThenPlaysTheExplorationTheme)
{
    // One update enters the zone and the next starts its stream. With both done, the count taken
    // below can grow only through the fight timer. The other music tests open the same way.
    Device->Update(0.f);
    Device->Update(0.f);
    Device->SetLastFightTime(appSeconds(), 1);
    EXPECT_EQ(Zik->SND_Zik_Fight_Time, 7);
    Zik->bIsFight = 1;
    const size_t Before = SendsOn(Zik);
    // 6.95 s is short of the 7 s and plays nothing. The further 0.1 s makes 7.05 s, past 7 but
    // well before 7.9, which shows that the fraction was dropped.
    Advance(6.95);
    Device->Update(0.f);
    EXPECT_EQ(SendsOn(Zik), Before);
    Advance(0.1);
    Device->Update(0.f);
    EXPECT_EQ(SendsOn(Zik), Before + 1);
    // -1 marks that no fight is being timed, so the theme is not sent again on later updates.
    EXPECT_EQ(Device->LastFightTime, -1.0);
    EXPECT_FALSE(Zik->bIsFight);
}

TEST_F(HuralMusicTest, ACheckpointRestoreRelaunchesTheZoneAsNewlyEntered)
{
    Device->Update(0.f);
    Device->Update(0.f);
    const size_t Before = SendsOn(InA);
    Device->StopSounds("All");
    Device->RestoreCachedSoundParametersAtCheckpoint(nullptr);
    EXPECT_EQ(Device->m_CurrentZISindex[0], -2);
    // Both flags have to be cleared. Left set, they would make the next update take A for a zone
    // already entered and playing, and it would stay silent.
    EXPECT_FALSE(A->ChangedZik || A->bIsAmbientPlaying);
    Device->m_ZikManager = Zik;     // other tests' managers may still be in memory
    Zik->SND_LastZone = Zik->SND_StrAmb = -2;
    Device->Update(0.f);
    EXPECT_EQ(SendsOn(InA), Before + 1);
    EXPECT_TRUE(A->ChangedZik);
    EXPECT_EQ(Device->m_CurrentZISindex[0], 1);
}

TEST_F(HuralMusicTest, ThemesFollowFightsRebirthAndTheEndOfCloseCombat)
{
    Device->Update(0.f);
    Device->Update(0.f);
    Device->PlayMusic(ZIK_Fight, 9);
    EXPECT_TRUE(Zik->bIsFight);
    // An exact comparison works because the virtual clock has not moved since the call.
    EXPECT_EQ(Device->LastFightTime, appSeconds());
    Device->PlayMusic(ZIK_Explo, 9);
    EXPECT_FALSE(Zik->bIsFight);

    A->ZIS_Reinit_Zik = 3;
    size_t Before = SendsOn(Zik);
    Device->RebirthMusic();
    EXPECT_EQ(SendsOn(Zik), Before + 1);
    // Before was the count ahead of the rebirth, so index Before - 1 is the last request sent
    // until then.
    EXPECT_FALSE(GFakeAudio.RequestsOn(Zik)[Before - 1]->bPlaying) << "the music before was stopped";

    Zik->CaCSoundset = Set({ Event(5, "music") });
    // With A's own number back at -2, the one send counted below can come from the close-combat
    // set.
    A->ZIS_Reinit_Zik = -2;
    Before = SendsOn(Zik);
    Device->ZIK_Cac_Off();
    EXPECT_EQ(SendsOn(Zik), Before + 1) << "the close-combat set's behaviour 5";

    // The log is emptied after the manager is taken away, so a single engine call from any of the
    // three methods would show.
    Device->m_ZikManager = nullptr;
    GFakeAudio.Log.clear();
    Device->StopMusic();
    Device->RebirthMusic();
    Device->PlayMusic(ZIK_Fight, 9);
    EXPECT_TRUE(GFakeAudio.Calls("HM_fn").empty()) << "nothing without a manager";
}

TEST_F(HuralMusicTest, APauseOfTheFightTimerLengthensTheFight)
{
    Device->Update(0.f);
    Device->Update(0.f);
    Device->SetLastFightTime(appSeconds(), 1);
    const size_t Before = SendsOn(Zik);
    // The timer counts 1.0 s before the pause and 5.9 s after it, 6.9 s in all and still short of
    // 7. The last 0.2 s brings it to 7.1 s, although 9.1 s have passed on the clock.
    Advance(1.0);
    Device->PauseMusicChrono();
    Advance(2.0);
    Device->Update(0.f);
    Device->ResumeMusicChrono();
    Advance(5.9);
    Device->Update(0.f);
    EXPECT_EQ(SendsOn(Zik), Before) << "8.9 s in, 2 s of them paused";
    Advance(0.2);
    Device->Update(0.f);
    EXPECT_EQ(SendsOn(Zik), Before + 1);
}

TEST_F(HuralMusicTest, UnloadingTheMapForgetsTheListenersZonesAndTheWaitingStream)
{
    Device->Update(0.f);
    ASSERT_EQ(Device->m_CurrentZIS[0], A);
    // After a single update the stream is chosen but not started, which is the state an unload has
    // to clean up.
    ASSERT_TRUE(Device->NextStrAmb);
    Device->UnloadMap();
    EXPECT_EQ(Device->m_CurrentZIS[0], nullptr);
    EXPECT_EQ(Device->NextStrAmb, nullptr);
    // Counts the requests on all objects, so a stream started on any actor of the old map would be
    // noticed.
    const size_t Before = GFakeAudio.Requests.size();
    Device->Update(0.f);
    EXPECT_EQ(GFakeAudio.Requests.size(), Before) << "no stream of the old map starts";
}

TEST_F(HuralMusicTest, TheDeathOfTheMusicManagerTakesItsWaitingStreamWithIt)
{
    Device->Update(0.f);
    ASSERT_TRUE(Device->NextStrAmb);
    ASSERT_EQ(Device->NextStrAmb->Actor, Zik);
    // The manager is held in two places, m_ZikManager and the waiting stream's Actor. Clearing
    // just the first would let the next update start the stream on a destroyed actor.
    Device->ActorDied(Zik);
    EXPECT_EQ(Device->m_ZikManager, nullptr);
    EXPECT_EQ(Device->NextStrAmb, nullptr);
    const size_t Before = SendsOn(Zik);
    // Two updates, as many as a waiting stream was given to start in the zone-change test.
    Device->Update(0.f);
    Device->Update(0.f);
    EXPECT_EQ(SendsOn(Zik), Before) << "no stream starts on the destroyed manager";
    EXPECT_FALSE(Device->LastStrAmb->IsPlaying);
}
