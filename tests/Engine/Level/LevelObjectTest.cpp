// The level object: its section of a map package at each stored version,
// the cooked physics list read in blocks, bad counts, and its services.
#include "PhysicsKit.h"
#include "ByteArchive.h"
#include <algorithm>
#include "LevelTestSupport.h"

namespace
{

// Object references as table handles, names as name indices: a package's
// forms without its tables.
class FLevelArchive : public TMemoryArchive<std::vector<BYTE>>
{
public:
    std::vector<BYTE> Owned;
    FLevelArchive(std::vector<BYTE>& Bytes, UBOOL bLoading, INT Ver, INT LicenseeVer)
        : TMemoryArchive(Bytes, bLoading)
    {
        // Both versions are set before anything is serialized, because the level chooses by them
        // which tables to write or read.
        SetVer(Ver);
        SetLicenseeVer(LicenseeVer);
    }
    using FArchive::operator<<;
    FArchive& operator<<(UObject*& Object) override
    {
        // Null is stored as 0 and an object as its index plus one, so index 4 is written as 5 and
        // read back as entry 4. The handles hold only while the same objects stay in the global
        // table.
        INT Handle = Object ? (INT)Object->GetIndex() + 1 : 0;
        *this << Handle;
        // A handle outside the table, as damaged data may hold, loads as null.
        if (ArIsLoading)
            Object = Handle > 0 && Handle <= UObject::GObjObjects.Num() ? UObject::GObjObjects(Handle - 1) : nullptr;
        return *this;
    }
    FArchive& operator<<(FName& Name) override
    {
        // Only the index is stored, not the text, so it has meaning only with the name table of
        // the running process.
        INT Index = Name.GetIndex();
        *this << Index;
        if (ArIsLoading)
            Name = FName((EName)Index);
        return *this;
    }
};

struct FVersions
{
    INT Ver;
    INT LicenseeVer;
};

} // namespace

class LevelObjectWorld : public LevelWorld
{
protected:
    // A level with two actors, travel text and two AI zones with their distances.
    void Fill(ULevel* Source)
    {
        // Spawn takes no level and adds to the fixture's own, so Source has to be that level for
        // the actor lookup below to find the spawned actors.
        Spawn();
        Spawn();
        Source->TravelInfo.Set(FString("Player"), FString("Inv=Gun"));
        Source->ZonesIATable.AddZeroed(2);
        Source->ZonesIATable(1).NeighbourTable.AddItem(7);
        // One byte for each pair of the two zones, so the table is 2 by 2: 0 from a zone to itself
        // and 3 to the other.
        Source->ZoneIAConnectivity = (BYTE*)appMalloc(4, "ZoneIAConnectivity");
        const BYTE Distances[4] = { 0, 3, 3, 0 };
        appMemcpy(Source->ZoneIAConnectivity, Distances, 4);
        Source->ActorsForceDisplay.AddItem(Source->Actors(1));
        Source->ZonesSoundTable.AddZeroed(1);
        // Differs from the 99 that Load sets, so the two clocks can be told apart after loading.
        Source->TimeSeconds = 12.5;
    }

    std::vector<BYTE> Save(ULevel* Source, FVersions V)
    {
        std::vector<BYTE> Bytes;
        // The 0 makes the archive a saving one; Load passes 1.
        FLevelArchive Ar(Bytes, 0, V.Ver, V.LicenseeVer);
        Source->Serialize(Ar);
        return Bytes;
    }

    // Loads into a fresh level each time. Without a cut position the archive offers all its bytes;
    // with one, the data ends there.
    ULevel* Load(std::vector<BYTE>& Bytes, FVersions V, UBOOL* bError = nullptr, INT CutAt = INDEX_NONE)
    {
        ULevel* const Target = (ULevel*)UObject::StaticConstructObject(ULevel::StaticClass(), UObject::GetTransientPackage(),
                                                                       NAME_None, 0, nullptr, GError);
        // Set before loading, so a clock overwritten by the stored time would show.
        Target->TimeSeconds = 99.0;
        FLevelArchive Ar(Bytes, 1, V.Ver, V.LicenseeVer);
        Ar.CutAt = CutAt;
        Target->Serialize(Ar);
        if (bError)
            *bError = Ar.GetError();
        return Target;
    }
};

TEST_F(LevelObjectWorld, ASavedLevelLoadsBackAndLeavesTheClockAlone)
{
    Fill(Level);
    const FVersions Now = { PACKAGE_FILE_VERSION, PACKAGE_FILE_VERSION_LICENSEE };
    std::vector<BYTE> Bytes = Save(Level, Now);
    // Starts as an error, so the check passes only if the load really reported success.
    UBOOL bError = 1;
    ULevel* const Copy = Load(Bytes, Now, &bError);
    EXPECT_FALSE(bError);
    ASSERT_EQ(Copy->Actors.Num(), Level->Actors.Num());
    for (INT i = 0; i < Level->Actors.Num(); i++)
        EXPECT_EQ(Copy->Actors(i), Level->Actors(i));
    ASSERT_NE(Copy->TravelInfo.Find(FString("Player")), nullptr);
    EXPECT_STREQ(**Copy->TravelInfo.Find(FString("Player")), "Inv=Gun");
    ASSERT_EQ(Copy->ZonesIATable.Num(), 2);
    EXPECT_EQ(Copy->ZonesIATable(1).NeighbourTable(0), 7);
    ASSERT_NE(Copy->ZoneIAConnectivity, nullptr);
    EXPECT_EQ(Copy->ZoneIAConnectivity[1], 3);
    EXPECT_EQ(Copy->ActorsForceDisplay.Num(), 1);
    EXPECT_EQ(Copy->ZonesSoundTable.Num(), 1);
    EXPECT_EQ(Copy->TimeSeconds, 99.0) << "the stored time is read and dropped";
}

TEST_F(LevelObjectWorld, OlderMapsLoadWithoutTheTablesTheirVersionLacks)
{
    struct FCase { FVersions V; bool bIA; bool bForce; bool bSound; };
    // The rows sit on both sides of each limit. The AI zone tables need licensee version 34, the
    // forced display list needs 50, and the sound table needs package version 144, whatever the
    // licensee version.
    const FCase Cases[] = {
        { { 150, 33 }, false, false, true },
        { { 150, 34 }, true,  false, true },
        { { 150, 49 }, true,  false, true },
        { { 150, 50 }, true,  true,  true },
        { { 143, 101 }, true, true,  false },
        { { 144, 101 }, true, true,  true },
        { { 149, 101 }, true, true,  true },
    };
    Fill(Level);
    for (const FCase& C : Cases)
    {
        // Saved with the same versions it is loaded with, so the bytes lack the tables that the
        // loader must skip.
        std::vector<BYTE> Bytes = Save(Level, C.V);
        UBOOL bError = 1;
        ULevel* const Copy = Load(Bytes, C.V, &bError);
        EXPECT_FALSE(bError) << C.V.Ver << "/" << C.V.LicenseeVer;
        EXPECT_EQ(Copy->ZonesIATable.Num() == 2, C.bIA) << C.V.LicenseeVer;
        EXPECT_EQ(Copy->ZoneIAConnectivity != nullptr, C.bIA) << C.V.LicenseeVer;
        EXPECT_EQ(Copy->ActorsForceDisplay.Num() == 1, C.bForce) << C.V.LicenseeVer;
        EXPECT_EQ(Copy->ZonesSoundTable.Num() == 1, C.bSound) << C.V.Ver;
        // The saved level has no cooked list, and the flag that says so must load as null.
        EXPECT_EQ(Copy->pNovodexTriList, nullptr);
    }
}

TEST_F(LevelObjectWorld, ACookedListIsReadInBlocksOf256AndThenByteByByte)
{
    struct FCase { INT Size; INT Appends; };
    // A block is taken only while more than 256 bytes remain. So 257 is one block and one byte, 2
    // appends; 513 is two blocks and one byte, 3 appends; and exactly 256 is read as 256 single
    // bytes.
    const FCase Cases[] = { { 1, 1 }, { 256, 256 }, { 257, 2 }, { 513, 3 } };
    const FVersions V = { 150, 49 };    // nothing follows the cooked list
    for (const FCase& C : Cases)
    {
        std::vector<BYTE> Bytes = Save(Level, V);
        ASSERT_GE(Bytes.size(), 4u);
        Bytes.resize(Bytes.size() - 4);     // the "no list" flag
        // In place of the removed flag come a 1, for a list that is present, and the list's size
        // in bytes.
        const INT Header[2] = { 1, C.Size };
        Bytes.insert(Bytes.end(), (const BYTE*)Header, (const BYTE*)Header + 8);
        for (INT i = 0; i < C.Size; i++)
            Bytes.push_back((BYTE)(i * 7));
        UBOOL bError = 1;
        ULevel* const Copy = Load(Bytes, V, &bError);
        EXPECT_FALSE(bError);
        ASSERT_NE(Copy->pNovodexTriList, nullptr);
        EXPECT_EQ(Copy->pNovodexTriList->currentSize, (NxU32)C.Size);
        EXPECT_EQ(Copy->pNovodexTriList->Appends, C.Appends) << C.Size;
        // The pattern wraps at 256: for a size of 256 the last byte is 255 * 7 = 1785, stored as
        // 249. Checking the last one shows that the end of the list arrived in its place.
        EXPECT_EQ(Copy->pNovodexTriList->data[C.Size - 1], (BYTE)((C.Size - 1) * 7));
    }
}

TEST_F(LevelObjectWorld, CountsBeyondTheDataGiveTheLoadersError)
{
    Fill(Level);
    const FVersions Now = { PACKAGE_FILE_VERSION, PACKAGE_FILE_VERSION_LICENSEE };
    std::vector<BYTE> Bytes = Save(Level, Now);
    // Every cut short of the end is an error, never a read past the data.
    for (INT Cut = 0; Cut < (INT)Bytes.size(); Cut++)
    {
        // Starts without an error here, the reverse of the tests above, because this time the load
        // must report one.
        UBOOL bError = 0;
        Load(Bytes, Now, &bError, Cut);
        EXPECT_TRUE(bError) << "cut at " << Cut;
    }
    // An actor count (stored twice: count and capacity) far beyond the data.
    const BYTE Count = (BYTE)Level->Actors.Num();
    // The pair is searched for as little-endian bytes, with the count in the lowest one, so this
    // works for fewer than 256 actors.
    const BYTE Pair[8] = { Count, 0, 0, 0, Count, 0, 0, 0 };
    auto At = std::search(Bytes.begin(), Bytes.end(), Pair, Pair + 8);
    ASSERT_NE(At, Bytes.end());
    // The four bytes become 0x7FFFFFFF, the largest INT, in place of the first of the two numbers.
    At[0] = 0xFF;
    At[1] = 0xFF;
    At[2] = 0xFF;
    At[3] = 0x7F;
    UBOOL bError = 0;
    ULevel* const Copy = Load(Bytes, Now, &bError);
    EXPECT_TRUE(bError);
    // The bad count must not leave a partly filled or oversized list behind.
    EXPECT_EQ(Copy->Actors.Num(), 0);
}

TEST_F(LevelObjectWorld, AFailedConnectivityAllocationSkipsItsBytesAndLoadsOn)
{
    Fill(Level);
    const FVersions Now = { PACKAGE_FILE_VERSION, PACKAGE_FILE_VERSION_LICENSEE };
    std::vector<BYTE> Bytes = Save(Level, Now);
    // Only the connectivity table's request fails.
    struct FTagFail : public FMalloc
    {
        // Takes the allocator in use at construction, so the object has to be made before GMalloc
        // is pointed at it; otherwise it would forward to itself.
        FMalloc* Inner = GMalloc;
        void* Malloc(size_t Size, const char* Tag, void* Caller) override
        {
            // Other requests go on to the real allocator, so what the load allocates can still be
            // freed after the switch back.
            return Tag && !appStrcmp(Tag, "ZoneIAConnectivity") ? nullptr : Inner->Malloc(Size, Tag, Caller);
        }
        void* Realloc(void* Ptr, size_t Size, const char* Tag, void* Caller) override
        {
            return Inner->Realloc(Ptr, Size, Tag, Caller);
        }
        void Free(void* Ptr) override { Inner->Free(Ptr); }
    } Tagged;
    GMalloc = &Tagged;
    UBOOL bError = 1;
    ULevel* const Copy = Load(Bytes, Now, &bError);
    // Restored before the checks, because Tagged is a local and the test must not leave it
    // installed.
    GMalloc = Tagged.Inner;
    // The failed table does not count as a loading error.
    EXPECT_FALSE(bError);
    EXPECT_EQ(Copy->ZoneIAConnectivity, nullptr);
    EXPECT_EQ(Copy->ActorsForceDisplay.Num(), 1) << "what follows the table still loads";
}

TEST_F(LevelObjectWorld, PauseWaitsForThePauseDelay)
{
    Info->Pauser = (APlayerReplicationInfo*)Spawn();
    Info->PauseDelay = 5.f;
    // The delay is a time on the level's clock: at 4 the pause is not yet in force, at 5 it is, so
    // the limit itself counts.
    Level->TimeSeconds = 4.0;
    EXPECT_FALSE(Level->IsPaused());
    Level->TimeSeconds = 5.0;
    EXPECT_TRUE(Level->IsPaused());
    // The clock is still past the delay, so only the missing pauser ends the pause.
    Info->Pauser = nullptr;
    EXPECT_FALSE(Level->IsPaused());
}

TEST_F(LevelObjectWorld, CollisionTurnsOnOnceAndOffWithOrWithoutRemovingTheActors)
{
    AActor* const Actor = Spawn();
    // Set before collision is turned on, so the actor is filed by the switch and not by its own
    // spawning.
    Actor->bCollideActors = 1;
    Level->SetActorCollision(1);
    FCollisionHashBase* const Hash = Level->Hash;
    ASSERT_NE(Hash, nullptr);
    EXPECT_EQ(Actor->OctreeNodes.Num(), 1) << "filed";
    Level->SetActorCollision(1);
    EXPECT_EQ(Level->Hash, Hash) << "a second request changes nothing";
    Level->SetActorCollision(0, 1);
    EXPECT_EQ(Level->Hash, nullptr);
    // The level skipped removing them one by one; the hash unfiles them as it goes.
    EXPECT_EQ(Actor->OctreeNodes.Num(), 0) << "no node of a deleted hash is kept";
    Level->SetActorCollision(1);
    // The same round again with the other removal argument; either way the actor must end up
    // without nodes.
    Level->SetActorCollision(0, 0);
    EXPECT_EQ(Actor->OctreeNodes.Num(), 0);
}

TEST_F(LevelObjectWorld, TheDefaultZoneSoundInfoIsMadeOnce)
{
    // The first request makes the actor, and later ones return the same object.
    AZoneSoundInfo* const Sound = Level->GetZoneSoundInfo();
    ASSERT_NE(Sound, nullptr);
    EXPECT_STREQ(Sound->GetName(), "DefaultZoneSoundInfo");
    EXPECT_TRUE(Sound->bHiddenEd);
    EXPECT_EQ(Sound->DrawType, DT_None);
    EXPECT_EQ(Level->GetZoneSoundInfo(), Sound);
}
