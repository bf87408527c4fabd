// Lip-sync markers move the speaking actor's mouth; anything else, and any
// marker that is malformed or not on a live actor, changes nothing.
#include "HuralAudioTestSupport.h"

// The fake resolves Record to Speaker, so a marker delivered with that pointer reaches a live
// actor.
class HuralLipSyncTest : public HuralAudioTest
{
protected:
    void SetUp() override
    {
        HuralAudioTest::SetUp();
        Start();
        Speaker = NewObject<AHuralTestSpeaker>();
        GFakeAudio.MarkerObjects[Record] = Speaker;
    }

    // Mouth is cleared first, so the result holds only what these markers caused; a null Object
    // means Record.
    std::vector<std::string> Deliver(std::initializer_list<const char*> Names, void* Object = nullptr)
    {
        std::vector<_SND_tdstWaveMarkerOccurence> Markers;
        for (const char* Name : Names)
            Markers.emplace_back(Object ? Object : Record, Name);
        Speaker->Mouth.clear();
        UHuralAudioSubsystem::MarkerCallback((uint32_t)Markers.size(), Markers.data());
        return Speaker->Mouth;
    }

    void* const Record = (void*)0x5150;
    AHuralTestSpeaker* Speaker = nullptr;
};

TEST_F(HuralLipSyncTest, MarkersOpenAndCloseTheMouth)
{
    EXPECT_EQ(Deliver({ "LSS", "LSO0205", "LSC0250", "LSE" }),
              (std::vector<std::string>{ "on", "1 5", "0 50", "off" }));
    // The results fit one digit raised by one, a digit count, then that many digits: LSO3212
    // splits into 3, 2 and 12 and gives 4 12.
    EXPECT_EQ(Deliver({ "LSO3212", "LSO00", "LSO5100" }), (std::vector<std::string>{ "4 12", "1 0", "6 0" }));
}

TEST_F(HuralLipSyncTest, OtherAndMalformedMarkersChangeNothing)
{
    // LSO029 announces two digits and has one; LSO9201 has its full length, so only the leading 9
    // can rule it out.
    for (const char* Name : { "LSX", "Cue1", "ls", "LS", "LSO", "LSO0", "LSO029", "LSOx12", "LSO0x1", "LSO72",
                              "LSO9201", "LSC", "LSC0", "LSC05" })
        EXPECT_TRUE(Deliver({ Name }).empty()) << Name;
}

TEST_F(HuralLipSyncTest, MarkersReachLiveActorsOnly)
{
    FVector Where(0.f, 0.f, 0.f);
    Device->m_oSoundPositions.AddItem(&Where);
    GFakeAudio.MarkerObjects[(void*)0x6000] = &Where;
    EXPECT_TRUE(Deliver({ "LSS" }, (void*)0x6000).empty());
    // The list holds the address of a local, so it is emptied before Where goes out of scope.
    Device->m_oSoundPositions.Empty();

    UDeletedActorParams Snapshot = {};
    // Speaker still exists here; being listed as deleted is enough to silence it.
    Snapshot.Actor = (PTRINT)Speaker;
    Device->m_oDeletedActorsParams.AddItem(&Snapshot);
    EXPECT_TRUE(Deliver({ "LSS" }).empty());
    Device->m_oDeletedActorsParams.Empty();

    EXPECT_TRUE(Deliver({ "LSS" }, (void*)0x7000).empty()) << "no object: -1";
}
