// Fuzz target for the stream manager's map files: any bytes, split into a
// description (".smp_GC", read through the file manager) and a data file
// (".sdt_GC", read from the disc stand-in; its merged zones hold big-endian
// headers), then loaded, its resources registered, and a few frames ticked
// in every zone with the reads completed, must never crash, overrun, hand
// the disc a bad read or hang. Input: a 4-byte little-endian description
// length, the description, then the data file.
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "FakeTextureLinker.h"
#include "FuzzSupport.h"
#include "dvd/dvd_test.h"

namespace
{

namespace fs = std::filesystem;
using namespace Streaming;

// Serves the description; every other file is missing.
class FDescriptionFiles : public FFileManagerError
{
public:
    std::string Description;
    FArchive* CreateFileReader(const char* Filename, DWORD, FOutputDevice*) override
    {
        if (std::string(Filename) != "../Streaming/Fuzz.smp_GC")
            return nullptr;
        return new FTestBytesReader(std::vector<BYTE>(Description.begin(), Description.end()));
    }
};

// Textures and their linker: FakeTextureLinker.h.

FDescriptionFiles GFiles;
fs::path GRoot;

void PutBigEndian(std::string& Bytes, size_t At, INT Value)
{
    for (int i = 0; i < 4; i++)
        Bytes[At + i] = (char)(BYTE)((DWORD)Value >> (24 - 8 * i));
}

// A map of Resources resources and merged zones each holding some of them
// (32-byte payloads after a header), portals listing merged zones by
// priority and zones listing portals.
std::string SeedMap(INT Resources, INT MergedZones, INT Duplications, INT MaxInVisibility)
{
    std::string Data;
    FStreamLevel Level;
    Level.m_iNbMaxDuplications = Duplications;
    Level.m_iMaxInVisibilitySize = MaxInVisibility;
    for (INT r = 0; r < Resources; r++)
        Level.m_aResourceTable.AddItem(FString(("Pkg.Tex" + std::to_string(r)).c_str()));
    for (INT m = 0; m < MergedZones; m++)
    {
        const INT Entries = 1 + m % 2;
        const size_t Header = (4 + 8 * (size_t)Entries + 31) & ~(size_t)31;
        std::string Zone(Header + 32 * (size_t)Entries, '\0');
        PutBigEndian(Zone, 0, Entries);
        for (INT k = 0; k < Entries; k++)
        {
            PutBigEndian(Zone, 4 + 8 * (size_t)k, (m + k) % Resources);
            PutBigEndian(Zone, 8 + 8 * (size_t)k, (INT)(Header + 32 * (size_t)k));
            Zone[Header + 32 * (size_t)k] = 'R';
        }
        FStreamMergedZone& Merged = Level.m_aoMergedZone(Level.m_aoMergedZone.AddZeroed());
        Merged.m_iOffset = (DWORD)Data.size();
        Merged.m_iLen = (DWORD)Zone.size();
        Data += Zone;
    }
    for (INT p = 0; p < MergedZones; p++)
    {
        FStreamPortal& Portal = Level.m_aoPortal(Level.m_aoPortal.AddZeroed());
        Portal.m_oCenter = FVector(1000.f * p, 0, 0);
        Portal.m_aiMergedZoneByPriority.AddItem((BYTE)p);
        Portal.m_aiMergedZoneByPriority.AddItem((BYTE)((p + 1) % MergedZones));
    }
    for (INT z = 0; z < 2; z++)
    {
        FStreamZone& Zone = Level.m_aoZone(Level.m_aoZone.AddZeroed());
        for (INT p = z; p < MergedZones; p += 2)
            Zone.m_aiPortal.AddItem(p);
        Zone.m_iMergedZoneIndex = z < MergedZones ? z : INDEX_NONE;
    }
    std::vector<BYTE> Description;
    TMemoryArchive<std::vector<BYTE>> Writer(Description, 0);
    Level.Serialize(Writer);
    std::string Input(4, '\0');
    const DWORD Length = (DWORD)Description.size();
    for (int i = 0; i < 4; i++)
        Input[i] = (char)(BYTE)(Length >> (8 * i));
    return Input + std::string(Description.begin(), Description.end()) + Data;
}

} // namespace

std::vector<std::string> FuzzSeeds()
{
    return { SeedMap(3, 6, 2, 0), SeedMap(1, 1, 1, 0), SeedMap(16, 12, 4, 100000) };
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzStartQuiet();
    GFileManager = &GFiles;
    GRoot = FuzzScratchFolder("ashgrove-fuzz-stream");
    fs::create_directories(GRoot / "Streaming");
    DVDTestSetRoot(GRoot.c_str());
    DVDTestSetManualCompletion(1);
    FuzzWriteSeedsIfAsked();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    FFuzzInput In{ Data, Size };
    const uint32_t Length = In.Word();
    GFiles.Description = In.Take(Length);
    {
        std::ofstream(GRoot / "Streaming" / "Fuzz.sdt_GC", std::ios::binary | std::ios::trunc) << In.Rest();
    }
    DVDInit();

    static FFakeLinker TheLinker;
    FFakeTexture Textures[64] = {};
    FuzzGuarded([&] {
        FStreamManager Manager(&TheLinker);
        Manager.LoadMap("Fuzz");
        const INT Resources = Manager.m_oStreamLevel.m_aResourceTable.Num();
        for (INT r = 0; r < Resources && r < 64; r++)
            Manager.RegisterResourceStreamed(*Manager.m_oStreamLevel.m_aResourceTable(r), reinterpret_cast<UObject*>(&Textures[r]));
        const INT Zones = Manager.m_oStreamLevel.m_aoZone.Num();
        for (INT Frame = 0; Frame < 8; Frame++)
            for (INT Zone = -1; Zone <= Zones && Zone < 16; Zone++)
            {
                Manager.Tick(0.5f, FVector(500.f * Frame, 0, 0), Zone);
                DVDTestPump(2);
            }
        Manager.UnloadMap();
        DVDTestPump(1000);
    });
    DVDTestPump(1000);
    DVDTestTakeReads();
    return 0;
}
