// What the engine classes' destructors release, and in which order.
#include <algorithm>
#include <memory>
#include "EngineClassTestSupport.h"

namespace {

// Records that Destroy ran and what had been given back by then.
class AZoneInfoProbe : public AWarpZoneInfo
{
    DECLARE_CLASS(AZoneInfoProbe, AWarpZoneInfo, 0, Engine)
    AZoneInfoProbe() {}
    // These are static because the test reads them after the probe itself has been deleted. The
    // test resets DestroyCalls and sets Recorder just before the delete, so nothing left from an
    // earlier use is counted.
    static inline INT DestroyCalls = 0;
    static inline size_t ReleasedAtDestroy = 0;
    static inline FRecordingMalloc* Recorder = nullptr;
    void Destroy() override
    {
        DestroyCalls++;
        // The sample is taken before Super::Destroy runs, so anything the base class gives back
        // cannot be mistaken for an earlier release.
        ReleasedAtDestroy = Recorder ? Recorder->Released.size() : 0;
        Super::Destroy();
    }
};
IMPLEMENT_CLASS(AZoneInfoProbe)

// An unregistered instance in raw memory: without a table slot its
// ConditionalDestroy does nothing, so the members' own teardown shows alone.
template<class T> T* ConstructLoose()
{
    void* const Memory = appMalloc(sizeof(T), "Test");
    // Zeroing has to come before the constructor: whatever the constructor leaves untouched then
    // reads as null or zero, and the destructor finds it empty.
    appMemset(Memory, 0, sizeof(T));
    T::InternalConstructor(Memory);
    T* const Object = (T*)Memory;
    Object->Index = INDEX_NONE;
    return Object;
}

} // namespace

class EngineClassTeardown : public EngineClassWorld {};

TEST_F(EngineClassTeardown, MembersGoLastDeclaredFirstLevelByLevel)
{
    AWarpZoneInfo* const Zone = ConstructLoose<AWarpZoneInfo>();
    std::vector<const void*> Expected;
    // C++ destroys the elements of an array from the last to the first, so the buffer of
    // Destinations[7] is expected first and that of Destinations[0] eighth.
    for (INT i = 7; i >= 0; i--)
        Expected.push_back(Fill(Zone->Destinations[i], "Destination"));
    Expected.push_back(Fill(Zone->OtherSideURL, "Url"));
    // One null item is enough to give the array storage of its own. The pointer is read after the
    // item is added, because adding can allocate or move the storage.
    Zone->ManualExcludes.AddItem(nullptr);
    Expected.push_back(Zone->ManualExcludes.GetData());
    Zone->Terrains.AddItem(nullptr);
    Expected.push_back(Zone->Terrains.GetData());
    Expected.push_back(Fill(Zone->LocationName, "Somewhere"));
    Expected.push_back(Fill(Zone->KickVoteGroup, "Kick"));
    Expected.push_back(Fill(Zone->RulesGroup, "Rules"));
    Zone->Skins.AddItem(nullptr);
    Expected.push_back(Zone->Skins.GetData());
    Zone->LightingExcludeZones.AddItem(nullptr);
    Expected.push_back(Zone->LightingExcludeZones.GetData());

    // The recorder is made only once Expected is complete, so no allocation work done while
    // filling the members gets into its list.
    std::unique_ptr<FRecordingMalloc> Recorder(new FRecordingMalloc);
    // The explicit destructor call tears the members down but leaves the raw memory standing;
    // appFree returns that separately, after the comparison.
    Zone->~AWarpZoneInfo();
    EXPECT_EQ(std::vector<const void*>(Recorder->Released.begin(), Recorder->Released.end()), Expected);
    Recorder.reset();
    appFree(Zone);
}

TEST_F(EngineClassTeardown, GameInfoReleasesEveryFixedStringElement)
{
    AGameInfo* const Game = ConstructLoose<AGameInfo>();
    FStringNoInit* const Arrays[] = { Game->GoreLevelText, Game->GIPropsDisplayText, Game->GIPropDescText,
                                      Game->GIPropsExtras, Game->CallSigns };
    // Each count belongs to the array at the same index above, and 3 + 15 + 15 + 2 + 15 gives the
    // 50 buffers asserted below.
    const INT Counts[] = { 3, 15, 15, 2, 15 };
    std::vector<const void*> Buffers;
    for (INT a = 0; a < 5; a++)
        for (INT i = 0; i < Counts[a]; i++)
            Buffers.push_back(Fill(Arrays[a][i], "x"));
    ASSERT_EQ(Buffers.size(), 50u);

    std::unique_ptr<FRecordingMalloc> Recorder(new FRecordingMalloc);
    Game->~AGameInfo();
    // Buffers is in filling order, not release order, so each one is only looked up here.
    for (const void* Buffer : Buffers)
        EXPECT_NE(std::find(Recorder->Released.begin(), Recorder->Released.end(), Buffer), Recorder->Released.end());
    // CallSigns is declared last of the five: its last element goes first.
    EXPECT_EQ(Recorder->Released.front(), Buffers.back());
    Recorder.reset();
    appFree(Game);
}

TEST_F(EngineClassTeardown, DestroyRunsOnceBeforeAnyReleaseAndMemoryGoesLast)
{
    AZoneInfoProbe* const Zone = NewObject<AZoneInfoProbe>();
    ASSERT_NE(Zone, nullptr);
    Fill(Zone->OtherSideURL, "Url");
    Fill(Zone->Destinations[3], "Three");

    std::unique_ptr<FRecordingMalloc> Recorder(new FRecordingMalloc);
    AZoneInfoProbe::Recorder = Recorder.get();
    AZoneInfoProbe::DestroyCalls = 0;
    delete Zone;
    // The static would otherwise go on pointing at the recorder after the unique_ptr has deleted
    // it at the end of the test.
    AZoneInfoProbe::Recorder = nullptr;
    EXPECT_EQ(AZoneInfoProbe::DestroyCalls, 1);
    EXPECT_EQ(AZoneInfoProbe::ReleasedAtDestroy, 0u);
    // This must be a fatal check, since calling back() on an empty list is undefined.
    ASSERT_FALSE(Recorder->Released.empty());
    EXPECT_EQ(Recorder->Released.back(), (void*)Zone);
}

TEST_F(EngineClassTeardown, EmptyArraysAndReferencedObjectsAreLeftAlone)
{
    ALevelInfo* const Level = ConstructLoose<ALevelInfo>();
    AInfo* const Pawnish = NewObject<AInfo>();
    ASSERT_NE(Pawnish, nullptr);
    Level->PrecacheMaterials.AddItem(nullptr);
    const void* const Storage = Level->PrecacheMaterials.GetData();
    // The cast only supplies a pointer for the array to hold. The test is about the object behind
    // it, which must outlive the array's storage.
    Level->ActivePawns.AddItem((APawn*)Pawnish);

    std::unique_ptr<FRecordingMalloc> Recorder(new FRecordingMalloc);
    Level->~ALevelInfo();
    // Two arrays with storage; everything else was empty and gives nothing back.
    EXPECT_EQ(Recorder->Released.size(), 2u);
    EXPECT_NE(std::find(Recorder->Released.begin(), Recorder->Released.end(), Storage), Recorder->Released.end());
    EXPECT_FALSE(Pawnish->GetFlags() & ObjectFlags_Destroyed);
    Recorder.reset();
    appFree(Level);
    // The level's teardown left this object alive, so the test ends it itself.
    Pawnish->ConditionalDestroy();
}
