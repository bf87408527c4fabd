/*
 * Runs the streaming manager against a fake texture linker, a test drive and an in-memory file
 * manager. Helpers turn a short map specification into the two files a map needs: a serialized
 * description and a data file whose payloads name their own resource and merged zone. A test
 * installs these files, loads the map, then ticks frames with a zone and a position. Reads wait
 * until the test pumps them, so it decides what is in flight at each tick. Results are judged by
 * the reads done, the areas loaded and the addresses the textures hold. The tests before the
 * manager's take the description, the headers and the linker alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "FakeTextureLinker.h"
#include "Core.h"
#include "ByteArchive.h"
#include "MemoryFileManager.h"
#include "StandInFixtures.h"
#include "ErrorTrap.h"
#include "dvd/dvd_test.h"

namespace
{

namespace fs = std::filesystem;
using namespace Streaming;

/*-----------------------------------------------------------------------------
    A texture and its linker, as the engine's would behave.
-----------------------------------------------------------------------------*/

// Textures and their linker: FakeTextureLinker.h.

UObject* AsObject(FFakeTexture& Texture) { return reinterpret_cast<UObject*>(&Texture); }

/*-----------------------------------------------------------------------------
    Map fixtures: a description and its data file.
-----------------------------------------------------------------------------*/

struct FMergedSpec { std::vector<INT> Resources; DWORD Len = 0; };
// MergedZones is in order of urgency: its first entry gets priority 0.
struct FPortalSpec { FVector Center; std::vector<INT> MergedZones; };
// Portals holds indices into the map's portal list, and Own is the merged zone of the zone itself,
// or INDEX_NONE.
struct FZoneSpec { std::vector<INT> Portals; INT Own; };

// The lists refer to one another by index, so adding an element anywhere but at the end renumbers
// what points at it.
struct FMapSpec
{
    // Entry i belongs to texture i of the fixture, so a map can have at most 16 resources.
    std::vector<std::string> Resources;     // sorted
    std::vector<FMergedSpec> Merged;
    std::vector<FPortalSpec> Portals;
    std::vector<FZoneSpec>   Zones;
    INT NbMaxDuplications = 2;
    INT MaxInVisibilitySize = 0;            // the heap is this plus 51,200 bytes
};

// Writes the highest byte first, with shifts of 24, 16, 8 and 0. Casting to DWORD first gives
// negative values their plain bit pattern: -32 is written as FF FF FF E0.
void PutBigEndian(std::vector<BYTE>& Bytes, size_t At, INT Value)
{
    for (int i = 0; i < 4; i++)
        Bytes[At + i] = (BYTE)((DWORD)Value >> (24 - 8 * i));
}

// Each resource's data in a merged zone is 32 bytes: 'R', resource, merged zone.
const DWORD PayloadSize = 32;

// Four bytes of count and eight for each entry, rounded up to 32. One entry gives 12, so 32; four
// entries give 36, so 64.
DWORD HeaderSize(size_t Entries) { return (DWORD)((4 + 8 * Entries + 31) & ~(size_t)31); }

// Lays out the header, then one payload for each resource, then zeros up to the length. Len
// returns the larger of the wanted length and what the content needs, so a wanted length of 0 with
// one resource gives 32 + 32 = 64.
std::vector<BYTE> BuildMergedZone(const FMergedSpec& Spec, INT Index, DWORD& Len)
{
    const DWORD Header = HeaderSize(Spec.Resources.size());
    Len = std::max(Spec.Len, Header + PayloadSize * (DWORD)Spec.Resources.size());
    std::vector<BYTE> Bytes(Len, 0);
    PutBigEndian(Bytes, 0, (INT)Spec.Resources.size());
    for (size_t k = 0; k < Spec.Resources.size(); k++)
    {
        // The offset counts from the start of the merged zone, not of the data file.
        const DWORD Offset = Header + PayloadSize * (DWORD)k;
        PutBigEndian(Bytes, 4 + 8 * k, Spec.Resources[k]);
        PutBigEndian(Bytes, 8 + 8 * k, (INT)Offset);
        // These three bytes let a test tell from a texture's pointer which resource and which
        // merged zone's copy it has reached.
        Bytes[Offset] = 'R';
        Bytes[Offset + 1] = (BYTE)Spec.Resources[k];
        Bytes[Offset + 2] = (BYTE)Index;
    }
    return Bytes;
}

// The description as the level record writes it, with the merged zones'
// offsets and lengths from the data file.
std::vector<BYTE> BuildDescription(const FMapSpec& Spec, const std::vector<DWORD>& Offsets, const std::vector<DWORD>& Lens)
{
    // A real FStreamLevel is filled and written by its own Serialize, so the bytes follow the
    // layout the manager reads.
    FStreamLevel Level;
    Level.m_iNbMaxDuplications = Spec.NbMaxDuplications;
    Level.m_iMaxInVisibilitySize = Spec.MaxInVisibilitySize;
    for (const std::string& Path : Spec.Resources)
        Level.m_aResourceTable.AddItem(FString(Path.c_str()));
    for (const FPortalSpec& P : Spec.Portals)
    {
        // AddZeroed returns the new element's index. The reference is used only within this turn
        // of the loop, since the next addition can move the array.
        FStreamPortal& Portal = Level.m_aoPortal(Level.m_aoPortal.AddZeroed());
        Portal.m_oCenter = P.Center;
        // Each entry is stored as one byte, so a portal can name merged zones 0 to 255.
        for (const INT M : P.MergedZones)
            Portal.m_aiMergedZoneByPriority.AddItem((BYTE)M);
    }
    for (size_t m = 0; m < Offsets.size(); m++)
    {
        FStreamMergedZone& Zone = Level.m_aoMergedZone(Level.m_aoMergedZone.AddZeroed());
        Zone.m_iOffset = Offsets[m];
        Zone.m_iLen = Lens[m];
    }
    for (const FZoneSpec& Z : Spec.Zones)
    {
        FStreamZone& Zone = Level.m_aoZone(Level.m_aoZone.AddZeroed());
        for (const INT P : Z.Portals)
            Zone.m_aiPortal.AddItem(P);
        Zone.m_iMergedZoneIndex = Z.Own;
    }
    // The first argument selects the direction: 0 writes here, while the reading tests pass 1.
    FByteVectorArchive Writer(0, 1);
    Level.Serialize(Writer);
    return Writer.Bytes;
}

// Puts the test's files and drive in place of the global ones for one test and owns the manager.
// Install has to come before Load, because Load opens what Install wrote.
class StreamManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Root = FreshTempPath("streamtest");
        fs::create_directories(Root / "Streaming");
        SavedFileManager = GFileManager;
        GFileManager = &Files;
        // A panic becomes an exception, so the test that caused it fails and the run goes on.
        SavedPanic = DVDTestSetPanicHook([](const char* Text) { throw std::runtime_error(Text); });
        // With manual completion a read stays pending until DVDTestPump, which makes the order of
        // events repeatable.
        DVDTestSetManualCompletion(1);
        DVDTestSetRoot(Root.c_str());
        // Drops reads recorded earlier, so that they cannot show up in this test's list.
        DVDTestTakeReads();
    }
    void TearDown() override
    {
        // The manager goes first, while its files and the drive are still in place. Deleting a
        // null pointer does nothing, so a test without a manager needs no special case.
        delete Manager;
        DVDTestPump(1000);
        DVDTestSetManualCompletion(0);
        DVDTestSetPanicHook(SavedPanic);
        DVDTestSetRoot(nullptr);
        // Clears refusals and failures a test ordered but did not use up, so the next test starts
        // with a working drive.
        DVDTestRefuseAsync(0);
        DVDTestFailReads(0);
        GFileManager = SavedFileManager;
        fs::remove_all(Root);
        EXPECT_EQ(GNumberOfDVDReadAsync.load(), 0) << "every read was completed or cancelled";
    }

    // Writes the data file to the disc and the description to the file manager.
    void Install(const FMapSpec& Spec, const char* Name = "Map")
    {
        std::vector<BYTE> Data;
        Offsets.clear();
        Lens.clear();
        for (size_t m = 0; m < Spec.Merged.size(); m++)
        {
            // Each merged zone starts where the data so far ends. In the priority map each takes
            // 64 bytes, which puts merged zone 5 at 320.
            DWORD Len;
            const std::vector<BYTE> Zone = BuildMergedZone(Spec.Merged[m], (INT)m, Len);
            Offsets.push_back((DWORD)Data.size());
            Lens.push_back(Len);
            Data.insert(Data.end(), Zone.begin(), Zone.end());
        }
        // The stream is a temporary: it is closed at the end of this statement, so the file is
        // complete before DVDInit.
        std::ofstream(Root / "Streaming" / (std::string(Name) + ".sdt_GC"), std::ios::binary)
            .write((const char*)Data.data(), (std::streamsize)Data.size());
        Files.PutBytes("../Streaming/" + std::string(Name) + ".smp_GC", BuildDescription(Spec, Offsets, Lens));
        DVDInit();
    }

    // Loads the map and registers a texture for each of its resources.
    void Load(const FMapSpec& Spec, const char* Name = "Map")
    {
        // The manager is made once and kept. A second Load goes through LoadMap on the same
        // object, which has to unload the first map.
        if (!Manager)
            Manager = new FStreamManager(&TheLinker);
        Manager->LoadMap(Name);
        // A path that the loaded table lacks is simply not registered. The damage test uses this
        // by loading with the undamaged names.
        for (size_t i = 0; i < Spec.Resources.size(); i++)
            Manager->RegisterResourceStreamed(Spec.Resources[i].c_str(), AsObject(Textures[i]));
        DVDTestTakeReads();
    }

    // One frame in a zone, then the drive completes what it was asked.
    void Frame(INT Zone, const FVector& Position = FVector(0, 0, 0), bool bPump = true)
    {
        // The pump comes after the tick, so data that arrives in one frame is taken in the next.
        // Loading one merged zone therefore takes two frames.
        Manager->Tick(0.5f, Position, Zone);
        if (bPump)
            DVDTestPump(1);
    }

    // Null when no heap block belongs to the merged zone. A merged zone still waiting for its read
    // already has an address, so this alone does not mean loaded.
    BYTE* MergedData(INT m) const
    {
        return (BYTE*)Manager->m_oStreamLevel.m_aoMergedZone(m).m_oPhysicalPointer.m_pPhysicalAddress;
    }
    // A loaded area is recognised by its offset in the data file. That is unique, because even a
    // merged zone without entries takes 32 bytes.
    INT LoadedIndex(INT m) const
    {
        for (INT i = 0; i < Manager->m_aLoadedAreas.Num(); i++)
            if (Manager->m_aLoadedAreas(i).m_iOffset == Offsets[m])
                return i;
        return INDEX_NONE;
    }
    bool IsLoaded(INT m) const { return LoadedIndex(m) != INDEX_NONE; }
    // Offsets of the reads the drive did, in order.
    std::vector<DWORD> ReadOffsets()
    {
        // Taking the reads also empties the record, so each call reports only those since the last
        // one.
        std::vector<DWORD> Result;
        for (const DVDTestRead& Read : DVDTestTakeReads())
            Result.push_back(Read.Offset);
        return Result;
    }
    // The texture points at its own data, in some loaded copy.
    void ExpectPointsAtOwnData(INT Resource, INT MergedZone)
    {
        // Checks the marker bytes and also that the pointer lies within the merged zone's present
        // block. A pointer left over after a move could still find the old bytes. The first
        // comparison is strict because a header always precedes the data.
        const BYTE* const Data = (const BYTE*)Textures[Resource].Data;
        ASSERT_NE(Data, nullptr) << "resource " << Resource;
        EXPECT_EQ(Data[0], 'R');
        EXPECT_EQ(Data[1], Resource);
        EXPECT_EQ(Data[2], MergedZone) << "resource " << Resource;
        const BYTE* const Zone = MergedData(MergedZone);
        EXPECT_TRUE(Zone && Data > Zone && Data < Zone + Lens[MergedZone]) << "inside the loaded copy";
    }

    fs::path Root;
    FMemoryFileManager Files;
    FFileManager* SavedFileManager = nullptr;
    DVDPanicHook SavedPanic = nullptr;
    FFakeLinker TheLinker;
    FFakeTexture Textures[16];
    // Owned by the fixture and deleted in TearDown. Tests that need it before a map is loaded
    // create it themselves.
    FStreamManager* Manager = nullptr;
    // Belong to the latest Install and are indexed by merged zone.
    std::vector<DWORD> Offsets, Lens;
};

// Sizes that make the 51,200-byte heap hold three big merged zones (16,384
// bytes with the block header) and two small ones (1,024).
const DWORD BigLen = 16352;
// With their 32-byte headers the sizes are 16,384 and 1,024, and 3 x 16,384 + 2 x 1,024 is exactly
// 51,200. A full heap has no spare bytes, so any further request must evict something.
const DWORD SmallLen = 992;

/*-----------------------------------------------------------------------------
    The description.
-----------------------------------------------------------------------------*/

TEST(StreamLevel, ReadsTheStoredLayout)
{
    // Portal bytes come before the centre; an empty list is the count byte 00.
    const BYTE Bytes[] = {
        1, 0, 0, 0,  2, 0, 0, 0,  1, 0, 0, 0,  64, 0, 0, 0,    // reserved x2, duplications, size
        0x00,                                                   // no resources
        0x01, 0x00, 0, 0, 0x80, 0x3F, 0, 0, 0, 0x40, 0, 0, 0x40, 0x40,   // one portal: [], (1, 2, 3)
        0x01, 32, 0, 0, 0, 64, 0, 0, 0,                         // one merged zone at 32, 64 long
        0x01, 0x01, 0, 0, 0, 0, 0, 0, 0, 0,                     // one zone: portals [0], own 0
        9, 9, 9, 9,                                             // reserved
    };
    FStreamLevel Level;
    FByteVectorArchive Reader(1, 1, std::vector<BYTE>(Bytes, Bytes + sizeof(Bytes)));
    ASSERT_TRUE(Level.Serialize(Reader));
    EXPECT_EQ(Level.m_iNbMaxDuplications, 1);
    EXPECT_EQ(Level.m_iMaxInVisibilitySize, 64);
    ASSERT_EQ(Level.m_aoPortal.Num(), 1);
    EXPECT_EQ(Level.m_aoPortal(0).m_aiMergedZoneByPriority.Num(), 0);
    EXPECT_EQ(Level.m_aoPortal(0).m_oCenter.Z, 3.0f);
    ASSERT_EQ(Level.m_aoMergedZone.Num(), 1);
    EXPECT_EQ(Level.m_aoMergedZone(0).m_iOffset, 32u);
    EXPECT_EQ(Level.m_aoMergedZone(0).m_iLen, 64u);
    ASSERT_EQ(Level.m_aoZone.Num(), 1);
    EXPECT_EQ(Level.m_aoZone(0).m_aiPortal(0), 0);
    EXPECT_EQ(Level.m_aoZone(0).m_iMergedZoneIndex, 0);

    // Cuts the data at each length from 0 to one byte short. Even a cut within the trailing
    // reserved bytes has to be reported as a failure.
    for (size_t Cut = 0; Cut < sizeof(Bytes); Cut++)
    {
        FStreamLevel Short;
        FByteVectorArchive Truncated(1, 1, std::vector<BYTE>(Bytes, Bytes + sizeof(Bytes)));
        Truncated.CutAt = (INT)Cut;
        EXPECT_FALSE(Short.Serialize(Truncated)) << "cut at " << Cut;
    }
}

TEST(StreamLevel, ValidateDropsWhatTheFileGotWrong)
{
    FWarnCapture Warnings;
    FStreamLevel Level;
    // Seven merged zones are added below, so at most seven copies make sense and 1000 is lowered
    // to 7.
    Level.m_iNbMaxDuplications = 1000;
    const DWORD Zones[][2] = {
        { 0, 64 }, { 64, 32 }, { 98, 32 } /* offset not x4 */, { 128, 48 } /* length not x32 */,
        { 192, 0 }, { 224, 64 } /* past the end */, { 256, 8192 } /* larger than the heap */,
    };
    for (const auto& Z : Zones)
    {
        FStreamMergedZone& Zone = Level.m_aoMergedZone(Level.m_aoMergedZone.AddZeroed());
        Zone.m_iOffset = Z[0];
        Zone.m_iLen = Z[1];
    }
    FStreamPortal& Portal = Level.m_aoPortal(Level.m_aoPortal.AddZeroed());
    // Merged zones 2 and 5 are unusable, and 7 and 200 lie past the table of seven. What is left
    // is 1 and 0, still in that order, since the order is the priority.
    for (BYTE M : { 1, 2, 7, 0, 200, 5 })
        Portal.m_aiMergedZoneByPriority.AddItem(M);
    FStreamPortal& Long = Level.m_aoPortal(Level.m_aoPortal.AddZeroed());
    // 70 entries are more than a portal may require, so the list is cut at MAX_REQUIRED_AREAS.
    for (int i = 0; i < 70; i++)
        Long.m_aiMergedZoneByPriority.AddItem((BYTE)(i % 2));
    FStreamZone& Zone = Level.m_aoZone(Level.m_aoZone.AddZeroed());
    // Two portals exist, so -1 and 2 are dropped, and 0 and 1 remain.
    for (INT P : { -1, 0, 2, 1 })
        Zone.m_aiPortal.AddItem(P);
    Zone.m_iMergedZoneIndex = 7;
    // The reference to the first zone is not used past this point, since adding an element can
    // move the array.
    FStreamZone& Zone2 = Level.m_aoZone(Level.m_aoZone.AddZeroed());
    Zone2.m_iMergedZoneIndex = 2;

    // The data file has 256 bytes and the heap 4096. The sixth merged zone would end at 224 + 64 =
    // 288, past the file.
    EXPECT_GT(Level.Validate(256, 4096), 0);     // data file of 256 bytes (ends at 256)
    // An unusable merged zone keeps its place with length 0, so the indices of the others stay
    // valid.
    for (INT m = 2; m < 7; m++)
        EXPECT_EQ(Level.m_aoMergedZone(m).m_iLen, 0u) << "merged zone " << m << " unusable";
    EXPECT_EQ(Level.m_aoMergedZone(0).m_iLen, 64u);
    ASSERT_EQ(Level.m_aoPortal(0).m_aiMergedZoneByPriority.Num(), 2);
    EXPECT_EQ(Level.m_aoPortal(0).m_aiMergedZoneByPriority(0), 1);
    EXPECT_EQ(Level.m_aoPortal(0).m_aiMergedZoneByPriority(1), 0);
    EXPECT_EQ(Level.m_aoPortal(1).m_aiMergedZoneByPriority.Num(), FStreamManager::MAX_REQUIRED_AREAS);
    ASSERT_EQ(Level.m_aoZone(0).m_aiPortal.Num(), 2);
    EXPECT_EQ(Level.m_aoZone(0).m_aiPortal(0), 0);
    EXPECT_EQ(Level.m_aoZone(0).m_aiPortal(1), 1);
    EXPECT_EQ(Level.m_aoZone(0).m_iMergedZoneIndex, INDEX_NONE);
    EXPECT_EQ(Level.m_aoZone(1).m_iMergedZoneIndex, INDEX_NONE) << "its merged zone cannot be read";
    EXPECT_EQ(Level.m_iNbMaxDuplications, 7) << "no more copies than merged zones";
    EXPECT_TRUE(Warnings.Contains("cannot be read"));
}

/*-----------------------------------------------------------------------------
    Merged-zone headers and location rows.
-----------------------------------------------------------------------------*/

TEST(StreamHeader, PrepareConvertsOnceAndNeutralisesBadEntries)
{
    // Bad is the expected return value: bad entries, plus one if the count itself was wrong. The
    // Kept fields are what the header must say afterwards.
    struct FCase { INT Count; INT Resource; INT Offset; INT Bad; INT KeptCount; INT KeptResource; };
    static const FCase Cases[] = {
        { 1, 2, 32, 0, 1, 2 },                     // good
        { 1, 3, 32, 1, 1, INDEX_NONE },            // resource past the table (3 resources)
        { 1, -1, 32, 1, 1, INDEX_NONE },
        { 1, 0, 8, 1, 1, INDEX_NONE },             // data inside the header
        { 1, 0, 64, 1, 1, INDEX_NONE },            // data past the zone
        { 1, 0, -32, 1, 1, INDEX_NONE },
        { 0x10000, 0, 32, 1 + 7, 7, INDEX_NONE },  // count past the zone: 7 entries fit, none points past them
        { -5, 0, 32, 1, 0, 0 },
    };
    for (const FCase& C : Cases)
    {
        // 64 bytes have room for (64 - 4) / 8 = 7 whole entries, so the count of 0x10000 is cut to
        // 7. Those 7 entries take the header to byte 60, so the first entry's offset of 32 falls
        // inside it and is bad too.
        alignas(32) BYTE Zone[64] = {};
        std::vector<BYTE> Bytes(64, 0);
        PutBigEndian(Bytes, 0, C.Count);
        PutBigEndian(Bytes, 4, C.Resource);
        PutBigEndian(Bytes, 8, C.Offset);
        std::memcpy(Zone, Bytes.data(), 64);
        EXPECT_EQ(PrepareMergedZoneHeader(Zone, 64, 3), C.Bad) << C.Count << " " << C.Resource << " " << C.Offset;
        INT Count, Resource;
        // The header is converted in place, so the count and the resource are now read as ordinary
        // INTs.
        std::memcpy(&Count, Zone, 4);
        std::memcpy(&Resource, Zone + 4, 4);
        EXPECT_EQ(Count, C.KeptCount);
        if (C.KeptCount > 0)
        {
            EXPECT_EQ(Resource, C.KeptResource) << C.Count << " " << C.Resource << " " << C.Offset;
        }
    }
}

TEST(StreamLinker, RowsNeverOverflowAndUnlinkRepointsToAnotherCopy)
{
    FFakeLinker TheLinker;
    FFakeTexture Texture;
    ResourceTable Table;
    // One resource, with a row for two copies.
    Table.SetSize(1, 2);
    Table.m_aObject(0) = AsObject(Texture);
    // Three zones each holding resource 0; the third zone lists it twice.
    alignas(32) BYTE Zones[3][128] = {};
    for (int z = 0; z < 3; z++)
    {
        std::vector<BYTE> Bytes(128, 0);
        // The bytes of a second entry are written into all three, but only the third counts it.
        PutBigEndian(Bytes, 0, z == 2 ? 2 : 1);
        PutBigEndian(Bytes, 4, 0);
        PutBigEndian(Bytes, 8, 32);
        PutBigEndian(Bytes, 12, 0);
        PutBigEndian(Bytes, 16, 64);
        std::memcpy(Zones[z], Bytes.data(), 128);
        ASSERT_EQ(PrepareMergedZoneHeader(Zones[z], 128, 1), 0);
    }
    // The row is read throughout the test. The pointer stays valid because the table is not
    // resized again.
    void** const Row = Table.GetLocation(0);
    TheLinker.Link(Zones[0], Table);
    TheLinker.Link(Zones[1], Table);
    EXPECT_EQ(Texture.Refs, 2);
    EXPECT_EQ(Texture.Data, Zones[0] + 32) << "the first copy linked";
    {
        FWarnCapture Warnings;
        // Both places in the row are taken. Linking must then leave no trace: the references and
        // the row are as before.
        TheLinker.Link(Zones[2], Table);     // no room in a row of 2: taken back
        EXPECT_TRUE(Warnings.Contains("row"));
    }
    EXPECT_EQ(Texture.Refs, 2);
    EXPECT_EQ(Row[0], Zones[0] + 32);
    EXPECT_EQ(Row[1], Zones[1] + 32);

    TheLinker.Unlink(Zones[2], Table);       // never linked: nothing changes
    EXPECT_EQ(Texture.Refs, 2);
    // Only addresses are replaced. The copy keeps its offset of 32 within the merged zone and its
    // place in the row, and the reference count does not change.
    TheLinker.Relink(Zones[1], Zones[2], Table);   // zone 1's bytes "moved" to zone 2's place
    EXPECT_EQ(Row[1], Zones[2] + 32);
    // This is the copy the texture was using. The remaining one moves up to the front of the row,
    // so a row has no gap before its end.
    TheLinker.Unlink(Zones[0], Table);
    EXPECT_EQ(Texture.Refs, 1);
    EXPECT_EQ(Texture.Data, Zones[2] + 32) << "re-pointed to the copy left";
    EXPECT_EQ(Row[0], Zones[2] + 32);
    EXPECT_EQ(Row[1], nullptr);
    // With the last copy gone the texture must hold no address at all.
    TheLinker.Unlink(Zones[2], Table);
    EXPECT_EQ(Texture.Refs, 0);
    EXPECT_EQ(Texture.Data, nullptr);
    EXPECT_EQ(Row[0], nullptr);
}

/*-----------------------------------------------------------------------------
    The manager.
-----------------------------------------------------------------------------*/

// Zone 0 has two portals; the one near (1000, 0, 0) lists merged zones 5 then 2.
FMapSpec PriorityMap()
{
    FMapSpec Spec;
    Spec.Resources = { "Pkg.Tex0", "Pkg.Tex1", "Pkg.Tex2" };
    // m % 3 puts each resource into two merged zones: 0 into 0 and 3, 1 into 1 and 4, 2 into 2 and
    // 5. That matches the two duplications a map allows by default.
    for (int m = 0; m < 6; m++)
        Spec.Merged.push_back({ { m % 3 }, 0 });
    // The third portal shares its centre with the first, so at the origin the two are equally near
    // and the tie can be tested.
    Spec.Portals = { { FVector(0, 0, 0), { 1 } }, { FVector(1000, 0, 0), { 5, 2 } }, { FVector(0, 0, 0), { 3 } } };
    Spec.Zones = { { { 0, 1, 2 }, 0 }, { {}, INDEX_NONE } };
    return Spec;
}

TEST_F(StreamManagerTest, RequestsInPriorityOrderOneReadAtATime)
{
    // At (900, 0, 0) the second portal is 100 away and the other two 900, so its list of 5 and 2
    // decides what is read.
    const FMapSpec Spec = PriorityMap();
    Install(Spec);
    Load(Spec);
    ASSERT_TRUE(Manager->m_bIsActive);
    EXPECT_EQ(Manager->m_iHeapSize, 51200);

    // Without the pump the first read stays with the drive, so the states in between can be looked
    // at.
    Frame(0, FVector(900, 0, 0), false);
    EXPECT_EQ(DVDTestWaitingCount(), 1) << "one read in flight";
    EXPECT_EQ(FStreamFile::ms_eReading.load(), EReading_InFlight);
    DVDTestPump(1);
    EXPECT_EQ(GNumberOfDVDReadAsync.load(), 0);
    // Enough frames to take merged zone 5, read merged zone 2 and take that as well.
    for (int i = 0; i < 4; i++)
        Frame(0, FVector(900, 0, 0));
    EXPECT_EQ(ReadOffsets(), (std::vector<DWORD>{ Offsets[5], Offsets[2] }));
    ASSERT_TRUE(IsLoaded(5) && IsLoaded(2));
    // The priority is the place in the portal's list, not the number of the merged zone.
    EXPECT_EQ(Manager->m_aLoadedAreas(LoadedIndex(5)).m_iPriority, 0u);
    EXPECT_EQ(Manager->m_aLoadedAreas(LoadedIndex(2)).m_iPriority, 1u);
    ExpectPointsAtOwnData(2, 5);        // resource 5 % 3, first linked in merged zone 5
    EXPECT_EQ(Textures[2].Refs, 2) << "and again in merged zone 2";

    // Equally near portals: the first wins. No portal: nothing required.
    Frame(0, FVector(0, 0, 0));
    // The second frame takes the read. Merged zone 3, listed by the equally near third portal, is
    // not asked for.
    Frame(0, FVector(0, 0, 0));
    EXPECT_EQ(ReadOffsets(), (std::vector<DWORD>{ Offsets[1] }));
    Frame(1);
    Frame(7);       // a zone number the description does not have
    Frame(-1);
    EXPECT_TRUE(ReadOffsets().empty());
}

TEST_F(StreamManagerTest, AStillRequiredAreaIsNeverReadAgain)
{
    const FMapSpec Spec = PriorityMap();
    Install(Spec);
    Load(Spec);
    for (int i = 0; i < 4; i++)
        Frame(0, FVector(1000, 0, 0));
    ASSERT_EQ(ReadOffsets().size(), 2u);
    // The age goes 0, 0.5, 1.0: the first of the three frames only marks the area as no longer
    // required.
    for (int i = 0; i < 3; i++)
        Frame(1);       // nothing required: the loaded areas age
    const FStreamArea& Aged = Manager->m_aLoadedAreas(LoadedIndex(5));
    EXPECT_FLOAT_EQ(Aged.m_fTime, 1.0f) << "0 when it stopped being required, then +0.5 twice";
    // Being required again resets the age to the marker STREAM_TIME_REQUIRED. The data is still in
    // the heap, so no read follows.
    for (int i = 0; i < 3; i++)
        Frame(0, FVector(1000, 0, 0));
    EXPECT_TRUE(ReadOffsets().empty());
    EXPECT_EQ(Manager->m_aLoadedAreas(LoadedIndex(5)).m_fTime, STREAM_TIME_REQUIRED);
    EXPECT_EQ(Manager->m_aLoadedAreas.Num(), 2);
}

// Merged zones: 0..2 big, 3..4 small, 5 bigger than any hole, 6 small.
// Resource 0 lives in 0 and 1, 1 in 1, 2 in 2, 3 in 3, 4 in 5.
FMapSpec EvictionMap()
{
    FMapSpec Spec;
    Spec.Resources = { "Pkg.Tex0", "Pkg.Tex1", "Pkg.Tex2", "Pkg.Tex3", "Pkg.Tex4" };
    // Merged zone 5 needs 17,024 + 32 = 17,056 bytes, and a single evicted big block leaves only
    // 16,384. It fits only once holes have been joined.
    Spec.Merged = { { { 0 }, BigLen }, { { 0, 1 }, BigLen }, { { 2 }, BigLen },
                    { { 3 }, SmallLen }, { {}, SmallLen }, { { 4 }, 17024 }, { {}, SmallLen } };
    Spec.Portals = {
        { FVector(0, 0, 0), { 0, 1, 2, 3, 4 } },    // 0: fills the heap
        { FVector(0, 0, 0), { 1, 2 } },             // 1
        { FVector(0, 0, 0), { 2 } },                // 2
        { FVector(0, 0, 0), { 6 } },                // 3
        { FVector(0, 0, 0), { 0, 1, 2, 6 } },       // 4: everything required
        { FVector(0, 0, 0), { 1, 3, 4, 5 } },       // 5: needs a defragmentation
    };
    // Zone i has portal i alone, so the position plays no part and a test picks a list by its zone
    // number.
    Spec.Zones = { { { 0 }, 0 }, { { 1 }, 1 }, { { 2 }, 2 }, { { 3 }, 6 }, { { 4 }, 2 }, { { 5 }, 1 } };
    return Spec;
}

TEST_F(StreamManagerTest, EvictsLongestUnrequiredFirstAndRepointsDuplicates)
{
    const FMapSpec Spec = EvictionMap();
    Install(Spec);
    Load(Spec);
    // Five reads, one started in each frame and taken in the next, need six frames, so eight are
    // enough to fill the heap.
    for (int i = 0; i < 8; i++)
        Frame(0);
    ASSERT_TRUE(IsLoaded(0) && IsLoaded(1) && IsLoaded(2) && IsLoaded(3) && IsLoaded(4));
    ExpectPointsAtOwnData(0, 0);
    EXPECT_EQ(Textures[0].Refs, 2);

    // Merged zones 0, 3, 4 stop being required first, then 1, then 2.
    Frame(1);
    Frame(2);
    Frame(3);       // 6 needs room: 0 goes (the longest unrequired, first among equals)
    Frame(3);
    Frame(3);
    EXPECT_FALSE(IsLoaded(0));
    EXPECT_TRUE(IsLoaded(1) && IsLoaded(2) && IsLoaded(6));
    // The address in the description is cleared together with the block.
    EXPECT_EQ(MergedData(0), nullptr);
    ExpectPointsAtOwnData(0, 1);        // re-pointed to the copy in merged zone 1
    // One of the two copies was unlinked with its merged zone, so one reference is left.
    EXPECT_EQ(Textures[0].Refs, 1);
    EXPECT_EQ(Textures[3].Refs, 1) << "merged zone 3 had room to stay";
}

TEST_F(StreamManagerTest, RequiredAreasGoLeastUrgentFirstButNeverTheViewersOwn)
{
    const FMapSpec Spec = EvictionMap();
    Install(Spec);
    Load(Spec);
    for (int i = 0; i < 8; i++)
        Frame(0);
    // Zone 4 requires 0, 1, 2 (priorities 0..2) and 6; its own merged zone is 2.
    Frame(4);       // 3 and 4 unrequired: 3 goes, 6 fits in its place
    Frame(4);
    Frame(4);
    ASSERT_TRUE(IsLoaded(6));
    EXPECT_FALSE(IsLoaded(3));
    EXPECT_TRUE(IsLoaded(4));

    // Now everything loaded but 4 is required; 5 needs a big block.
    Manager->m_oStreamLevel.m_aoPortal(4).m_aiMergedZoneByPriority.AddItem(5);
    // Freeing 4 and 6 gives 2 x 1,024 bytes, far short of 17,056. Priority 2 is passed over as the
    // viewer's own, so 1 goes and brings the total to 18,432. That is enough in sum, so 0 may
    // stay.
    Frame(4);
    EXPECT_FALSE(IsLoaded(4)) << "unrequired first";
    EXPECT_FALSE(IsLoaded(6)) << "then priority 3";
    EXPECT_FALSE(IsLoaded(1)) << "then priority 1";
    EXPECT_TRUE(IsLoaded(0)) << "priority 0 is evicted last, and the holes left would do";
    EXPECT_TRUE(IsLoaded(2)) << "the viewer's own merged zone (priority 2) stays while required";
    // The freed space lies on both sides of merged zone 2, so it has to be compacted before merged
    // zone 5 can be placed.
    EXPECT_EQ(Manager->m_iTest, 1) << "no read in flight: compacted in the same frame";
    EXPECT_EQ(Manager->m_eHeapState, EHeapState_NORMAL);
    // Resource 1 lives in merged zone 1 alone. With no other copy to turn to, its texture must be
    // cleared.
    EXPECT_EQ(Textures[1].Refs, 0);
    EXPECT_EQ(Textures[1].Data, nullptr);
}

TEST_F(StreamManagerTest, FragmentationCancelsWaitingReadsThenDefragmentsAndRelinks)
{
    const FMapSpec Spec = EvictionMap();
    Install(Spec);
    Load(Spec);
    // After three frames 0 and 1 are taken and 2 has been read. The next frame takes 2 and starts
    // 3.
    for (int i = 0; i < 3; i++)
        Frame(0);
    Frame(0, FVector(0, 0, 0), false);      // 3 in flight
    Frame(0, FVector(0, 0, 0), false);      // 4 waits behind it
    ASSERT_TRUE(IsLoaded(0) && IsLoaded(1) && IsLoaded(2));
    // Requests that the drive has not been given yet are kept in this list.
    ASSERT_EQ(Manager->m_MapStreamBigFile->m_aNewRequests.Num(), 1);
    // The heap block is reserved when the request is made, not when the data arrives. Cancelling
    // the request therefore has to free it.
    ASSERT_NE(MergedData(4), nullptr);

    // Zone 5 needs 5: 0 and 2 are evicted, leaving two holes that together
    // would do, so nothing more goes and the heap waits for a defragmentation.
    Frame(5, FVector(0, 0, 0), false);
    // The two holes of 16,384 bytes are parted by merged zone 1. Their sum covers 17,056, but
    // neither does alone.
    EXPECT_EQ(Manager->m_eHeapState, EHeapState_WAITFORDEFRAG);
    EXPECT_FALSE(IsLoaded(0) || IsLoaded(2));
    EXPECT_TRUE(IsLoaded(1)) << "required and the viewer's own";
    EXPECT_EQ(Manager->m_MapStreamBigFile->m_aNewRequests.Num(), 0) << "waiting requests cancelled";
    EXPECT_EQ(MergedData(4), nullptr) << "and their memory freed";
    EXPECT_EQ(Textures[2].Data, nullptr);

    // The drive is still writing into the block of merged zone 3. Moving blocks now would let the
    // data land at an old address.
    Frame(5, FVector(0, 0, 0), false);
    EXPECT_EQ(Manager->m_iTest, 0) << "never while a read is in flight";
    DVDTestPump(1);
    Frame(5);                               // the read is taken
    Frame(5);                               // no read in flight: defragment
    // m_iTest goes from 0 to 1 with the defragmentation.
    EXPECT_EQ(Manager->m_iTest, 1);
    EXPECT_EQ(Manager->m_eHeapState, EHeapState_NORMAL);
    // Merged zone 1 has moved into the hole left by 0, so each texture with data in it must get
    // its new address.
    ExpectPointsAtOwnData(0, 1);            // moved down, relinked
    ExpectPointsAtOwnData(1, 1);
    ExpectPointsAtOwnData(3, 3);
    DWORD NbFree, TotalFree, LargestFree;
    Manager->m_oHeap.vGetFreeSpaceInfos(NbFree, TotalFree, LargestFree);
    EXPECT_EQ(NbFree, 1u) << "one free block at the end";

    // Merged zone 4, whose request was cancelled, is asked for again as well, since zone 5 still
    // requires it.
    for (int i = 0; i < 6; i++)
        Frame(5);
    ASSERT_TRUE(IsLoaded(5) && IsLoaded(4));
    ExpectPointsAtOwnData(4, 5);
}

TEST_F(StreamManagerTest, FailedAndRefusedReadsAreRetriedAndNeverLinked)
{
    const FMapSpec Spec = PriorityMap();
    Install(Spec);
    Load(Spec);
    // The first request is refused before it becomes a read, and the first read that does start
    // fails.
    DVDTestRefuseAsync(1);
    DVDTestFailReads(1);
    FWarnCapture Warnings;
    for (int i = 0; i < 3; i++)
        Frame(0, FVector(1000, 0, 0));
    EXPECT_TRUE(Warnings.Contains("failed"));
    EXPECT_FALSE(IsLoaded(5));
    // A block that was reserved but badly filled must not reach the linker.
    EXPECT_EQ(Textures[2].Refs, 0) << "nothing linked from a failed read";
    for (int i = 0; i < 4; i++)
        Frame(0, FVector(1000, 0, 0));
    EXPECT_TRUE(IsLoaded(5) && IsLoaded(2));
    EXPECT_EQ(Textures[2].Refs, 2);
    // A texture uses the first copy linked. The failure of 5 let 2 get ahead of it.
    ExpectPointsAtOwnData(2, 2);        // merged zone 2 came in first this time
    EXPECT_EQ(ReadOffsets(), (std::vector<DWORD>{ Offsets[5], Offsets[2], Offsets[5] }))
        << "the refused request was retried, the failed one read again";
}

TEST_F(StreamManagerTest, RegistrationFollowsTheResourceTable)
{
    const FMapSpec Spec = PriorityMap();
    Install(Spec);
    // Made by hand instead of through Load, so the table can be asked before a map is loaded and
    // just one texture registered.
    Manager = new FStreamManager(&TheLinker);
    FFakeTexture Other;
    EXPECT_EQ(Manager->FindResourceStreamed("Pkg.Tex1"), INDEX_NONE) << "inactive before a map";
    Manager->LoadMap("Map");
    EXPECT_EQ(Manager->FindResourceStreamed("Pkg.Tex0"), 0);
    EXPECT_EQ(Manager->FindResourceStreamed("Pkg.Tex2"), 2);
    EXPECT_EQ(Manager->FindResourceStreamed("pkg.tex1"), INDEX_NONE) << "byte-wise";
    EXPECT_EQ(Manager->RegisterResourceStreamed("Pkg.Missing", AsObject(Other)), 0);
    EXPECT_EQ(Manager->RegisterResourceStreamed("Pkg.Tex2", AsObject(Textures[2])), 1);
    for (int i = 0; i < 4; i++)
        Frame(0, FVector(1000, 0, 0));
    EXPECT_EQ(Textures[2].Refs, 2);
    EXPECT_EQ(Manager->UnregisterResourceStreamed(AsObject(Textures[2])), 1);
    // The second call finds nothing to remove and returns 0, so unregistering twice does no harm.
    EXPECT_EQ(Manager->UnregisterResourceStreamed(AsObject(Textures[2])), 0);
    // The row of locations is emptied along with the object.
    EXPECT_EQ(Manager->m_ResourceTable.GetLocation(2)[0], nullptr);
}

TEST_F(StreamManagerTest, MissingOrBadFilesLeaveStreamingOff)
{
    const FMapSpec Spec = PriorityMap();
    Install(Spec);
    Manager = new FStreamManager(&TheLinker);
    FWarnCapture Warnings;

    Manager->LoadMap("Nowhere");
    EXPECT_FALSE(Manager->m_bIsActive) << "no description";

    fs::remove(Root / "Streaming" / "Map.sdt_GC");
    // The drive has to look at its root again to notice that the file is gone.
    DVDInit();
    Manager->LoadMap("Map");
    EXPECT_FALSE(Manager->m_bIsActive) << "no data file";
    EXPECT_EQ(Manager->FindResourceStreamed("Pkg.Tex0"), INDEX_NONE);
    // Ticking without an active map must do nothing, so the engine need not ask first.
    Frame(0, FVector(1000, 0, 0));
    EXPECT_TRUE(ReadOffsets().empty());
    EXPECT_TRUE(Warnings.Contains("cannot open"));

    Manager->LoadMap("../Map");
    EXPECT_FALSE(Manager->m_bIsActive) << "a map name is no path";

    // Writes both files again, so that the cut below is the only damage.
    Install(Spec);
    std::string& Description = Files.Files["../Streaming/Map.smp_GC"];
    // Five bytes take the four reserved ones at the end and one byte of the last zone.
    Description.resize(Description.size() - 5);
    Manager->LoadMap("Map");
    EXPECT_FALSE(Manager->m_bIsActive) << "a truncated description";
}

// Each damage of the description or of a merged zone's data is named on the
// log with its portal, zone or merged zone; a merged zone whose data does not
// match its description is refused (never linked, never read again); what
// is whole still streams.
TEST_F(StreamManagerTest, DamagesAreNamedAndWhatIsWholeStillStreams)
{
    using FDescriptionDamage = void (*)(FMapSpec&);
    // A case damages either the description, through Describe, or the start of merged zone 5,
    // through ZoneFive. Told must appear among the warnings. The 128 bytes in one of the messages
    // are the two merged zones of 64 that the second portal lists.
    struct FCase
    {
        const char* Name;
        FDescriptionDamage Describe;    // on the map the description is written from
        DWORD ZoneFive[3];              // big-endian count, first resource and offset written over merged zone 5's
        const char* Told;
        INT Tex2Refs;                   // copies of resource 2 linked near (1000, 0, 0)
    };
    // Marks a word to be left alone, so no case can write 0xFFFFFFFF itself.
    const DWORD Keep = 0xFFFFFFFF;
    static const FCase Cases[] = {
        { "portal names a merged zone past the table", [](FMapSpec& S) { S.Portals[1].MergedZones = { 9, 2 }; },
          { Keep, Keep, Keep }, "portal 1 entry 0 names merged zone 9", 1 },
        { "zone names a portal past the table", [](FMapSpec& S) { S.Zones[0].Portals = { 0, 1, 7 }; },
          { Keep, Keep, Keep }, "zone 0 entry 2 names portal 7 of 3", 2 },
        { "zone's own merged zone past the table", [](FMapSpec& S) { S.Zones[0].Own = 40; },
          { Keep, Keep, Keep }, "zone 0 names merged zone 40 as its own", 2 },
        { "a resource path flipped", [](FMapSpec& S) { S.Resources[2] = "Pkg.Tey2"; },
          { Keep, Keep, Keep }, "merged zone 5 entry 0 holds resource 2 (Pkg.Tey2), which no texture registered", 0 },
        { "resource paths out of order", [](FMapSpec& S) { S.Resources[0] = "Pkg.Tex9"; },
          { Keep, Keep, Keep }, "resource 1 (Pkg.Tex1) does not sort after resource 0 (Pkg.Tex9)", 2 },
        { "largest place past what its places require", [](FMapSpec& S) { S.MaxInVisibilitySize = 0x7FFF0000; },
          { Keep, Keep, Keep }, "the largest place is said to require 2147418112 bytes; its places can require 128: 128 used", 2 },
        { "no place size at all", [](FMapSpec& S) { S.MaxInVisibilitySize = -1; },
          { Keep, Keep, Keep }, "said to require -1 bytes", 2 },
        { "merged zone's count zeroed", nullptr, { 0, Keep, Keep }, "merged zone 5 (64 bytes at 320) holds no copy", 1 },
        { "merged zone's count past it", nullptr, { 9, Keep, Keep },
          "merged zone 5 (64 bytes at 320) does not match its description (its count of 9 copies does not fit 64 bytes): refused as damaged", 1 },
        { "merged zone's entry names no resource", nullptr, { Keep, 99, Keep }, "entry 0 names resource 99 of 3", 1 },
        { "merged zone's entry inside its header", nullptr, { Keep, Keep, 4 }, "entry 0 names resource 2 of 3 at byte 4", 1 },
        { "merged zone's count negative", nullptr, { 0x80000000, Keep, Keep }, "merged zone 5 (64 bytes at 320) does not match", 1 },
        { "merged zone zeroed", nullptr, { 0, 0, 0 }, "merged zone 5 (64 bytes at 320) holds no copy", 1 },
    };
    for (const FCase& C : Cases)
    {
        SCOPED_TRACE(C.Name);
        const FMapSpec Spec = PriorityMap();
        // Only the copy is damaged. Load below registers the textures under the names of Spec, so
        // a flipped path in the file finds no texture.
        FMapSpec Described = Spec;
        if (C.Describe)
            C.Describe(Described);
        Install(Described);
        {
            // Opening for both reading and writing keeps the file's content. The block closes the
            // stream, so the change is on the disc before the map is loaded.
            std::fstream Data(Root / "Streaming" / "Map.sdt_GC", std::ios::in | std::ios::out | std::ios::binary);
            for (int k = 0; k < 3; k++)
                if (C.ZoneFive[k] != Keep)
                {
                    const BYTE Word[4] = { (BYTE)(C.ZoneFive[k] >> 24), (BYTE)(C.ZoneFive[k] >> 16),
                                           (BYTE)(C.ZoneFive[k] >> 8), (BYTE)C.ZoneFive[k] };
                    // Word 0 is the count, word 1 the first entry's resource and word 2 its
                    // offset, each four bytes.
                    Data.seekp(Offsets[5] + 4 * k);
                    Data.write((const char*)Word, 4);
                }
        }
        FWarnCapture Warnings;
        Load(Spec);
        ASSERT_TRUE(Manager->m_bIsActive);
        for (int i = 0; i < 6; i++)
            Frame(0, FVector(1000, 0, 0));
        EXPECT_TRUE(Warnings.Contains(C.Told)) << Warnings.Joined();
        EXPECT_EQ(Textures[2].Refs, C.Tex2Refs);
        const std::vector<DWORD> Reads = ReadOffsets();
        // At most one rather than exactly one: when the portal names 9 in place of 5, merged zone
        // 5 is never asked for.
        EXPECT_LE(std::count(Reads.begin(), Reads.end(), Offsets[5]), 1) << "a damaged merged zone is not read again";
        // With two references merged zone 5 was linked first, so the texture points there. With
        // one, only the copy in merged zone 2 was linked.
        if (C.Tex2Refs)
            ExpectPointsAtOwnData(2, C.Tex2Refs == 2 ? 5 : 2);
        // The other place's merged zone, whole, streams its texture.
        for (int i = 0; i < 3; i++)
            Frame(0, FVector(0, 0, 0));
        // The damage must not spread: the first portal's merged zone 1 still loads and links
        // resource 1.
        EXPECT_EQ(Textures[1].Refs, 1);
        ExpectPointsAtOwnData(1, 1);
        // The next case loads through the same manager, so this map and its links have to go
        // first.
        Manager->UnloadMap();
    }
}

TEST_F(StreamManagerTest, UnloadingNeverLetsTheOldReadLand)
{
    FMapSpec Spec = PriorityMap();
    // Both maps are made from the same specification, so the offsets serve for either and an old
    // read taken for a new one would look plausible.
    Install(Spec, "Map");
    Install(Spec, "Next");
    Load(Spec, "Map");
    Frame(0, FVector(1000, 0, 0), false);
    ASSERT_EQ(DVDTestWaitingCount(), 1);
    Load(Spec, "Next");                     // unloads Map with its read in flight
    EXPECT_EQ(DVDTestWaitingCount(), 0) << "the old read was cancelled";
    EXPECT_EQ(GNumberOfDVDReadAsync.load(), 0);
    // The reading state is static and thus shared by all stream files. Left as it was, the next
    // map would take the old read for its own.
    EXPECT_EQ(FStreamFile::ms_eReading.load(), EReading_Idle) << "not taken for the new map's";
    EXPECT_EQ(Textures[2].Refs, 0);
    for (int i = 0; i < 4; i++)
        Frame(0, FVector(1000, 0, 0));
    // The new map reads both merged zones itself, so nothing of the cancelled read was counted as
    // loaded.
    EXPECT_EQ(ReadOffsets().size(), 2u);
    EXPECT_EQ(Textures[2].Refs, 2);
    ExpectPointsAtOwnData(2, 5);

    // Unlinking has to come before the heap is freed, or the textures would be left with addresses
    // of released memory.
    Manager->UnloadMap();
    EXPECT_EQ(Textures[2].Refs, 0) << "no texture keeps a pointer into the freed heap";
    EXPECT_EQ(Textures[2].Data, nullptr);

    // With the drive's own thread, an unload right after a read started
    // waits for it (or drops it) before the heap goes.
    DVDTestSetManualCompletion(0);
    // The drive's thread decides how far the read has got, so the test repeats the race 20 times
    // and switches between the maps.
    for (int Round = 0; Round < 20; Round++)
    {
        Load(Spec, Round % 2 ? "Map" : "Next");
        Frame(0, FVector(1000, 0, 0), false);
        Manager->UnloadMap();
        // The count must be 0 as soon as UnloadMap returns, with no pump in between.
        EXPECT_EQ(GNumberOfDVDReadAsync.load(), 0) << "round " << Round;
    }
}

} // namespace
