/*=============================================================================
    StreamingFiles.cpp: the start map's texture streaming, on a disc that
    asks for it (SetContentStreamedStartMap).

    The description ("../Streaming/testleve2.smp_GC") names every texture
    of the map with texels and cuts the map's zones into two places: one
    behind the player start, one ahead of it along the walk the client's
    remote script makes. Each place requires two merged zones of the data
    file ("../Streaming/testleve2.sdt_GC"):

      behind  merged zone 0 (every texture), merged zone 1 (the stripes)
      ahead   merged zone 2 (every texture again), merged zone 3 (the checker)

    Merged zones 0 to 2 take 40 KiB each and 3 takes 48 KiB, so the heap
    the description sizes (the larger place's 88 KiB and the manager's own
    slack) holds the place behind and one more merged zone: walking ahead,
    the manager must evict the place behind, and the space it frees lies
    in two pieces, neither large enough, until it compacts the heap.

    A merged zone starts with its header, big-endian: its count, then the
    resource and byte offset of each copy. A copy is its texture's stored
    mips as the map holds them, after one offset per mip from the copy's
    start (host order). The generator prints each texture's first bytes as
    it writes them ("Streamed <path>: mip 0 starts <hex>").
=============================================================================*/
#include "ContentGen.h"
#include "Engine.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
    UBOOL GStreamedStartMap = 0;

    const char* const StreamedMap = "testleve2";
    const DWORD MergedZoneLen = 40 * 1024;
    const DWORD LargeMergedZoneLen = 48 * 1024;
    // The manager's room beyond the largest place (FStreamManager's slack).
    const INT HeapSlack = 51200;

    void PutBigEndian(std::string& Bytes, size_t At, DWORD Value)
    {
        Bytes[At] = (char)(Value >> 24);
        Bytes[At + 1] = (char)(Value >> 16);
        Bytes[At + 2] = (char)(Value >> 8);
        Bytes[At + 3] = (char)Value;
    }

    void PutHost(std::string& Bytes, size_t At, INT Value)
    {
        appMemcpy(&Bytes[At], &Value, sizeof(Value));
    }

    // A copy of the texture: an offset per mip, then the mips.
    std::string CopyOf(UTexture* Texture)
    {
        const INT Mips = Texture->Mips.Num();
        std::string Copy((size_t)Mips * 4, '\0');
        for (INT i = 0; i < Mips; i++)
        {
            // Each mip from a 4-byte boundary.
            while (Copy.size() % 4)
                Copy.push_back('\0');
            PutHost(Copy, (size_t)i * 4, (INT)Copy.size());
            const TArray<BYTE>& Data = Texture->Mips(i)->DataArray;
            Copy.append((const char*)Data.GetData(), (size_t)Data.Num());
        }
        return Copy;
    }

    // A merged zone of Len bytes holding a copy of each texture (resource indices).
    std::string MergedZone(const std::vector<UTexture*>& Textures, const std::vector<INT>& Resources, DWORD Len)
    {
        const size_t HeaderLen = 4 + 8 * Resources.size();
        std::string Zone(HeaderLen, '\0');
        PutBigEndian(Zone, 0, (DWORD)Resources.size());
        for (size_t i = 0; i < Resources.size(); i++)
        {
            while (Zone.size() % 32)
                Zone.push_back('\0');
            PutBigEndian(Zone, 4 + 8 * i, (DWORD)Resources[i]);
            PutBigEndian(Zone, 8 + 8 * i, (DWORD)Zone.size());
            Zone += CopyOf(Textures[Resources[i]]);
        }
        if (Zone.size() > Len)
            return std::string();
        Zone.resize(Len, '\0');
        return Zone;
    }

    std::string Hex(const BYTE* Data, INT Count)
    {
        std::string Text;
        char Byte[3];
        for (INT i = 0; i < Count; i++)
        {
            std::snprintf(Byte, sizeof(Byte), "%02x", Data[i]);
            Text += Byte;
        }
        return Text;
    }
}

void SetContentStreamedStartMap(UBOOL bStreamed)
{
    GStreamedStartMap = bStreamed;
}

UBOOL WriteStartMapStreaming(std::vector<FContentFile>& Written)
{
    if (!GStreamedStartMap)
        return 1;
    UPackage* const Package = FindObject<UPackage>(nullptr, StreamedMap);
    if (!Package)
        return 0;
    // The map's textures with texels, by path name in byte order (the
    // manager looks them up by halves).
    std::vector<UTexture*> Textures;
    for (TObjectIterator<UTexture> It; It; ++It)
    {
        UObject* Outermost = *It;
        while (Outermost->GetOuter())
            Outermost = Outermost->GetOuter();
        if (Outermost == Package && !It->bParametric && It->Mips.Num() && It->Mips(0)->DataArray.Num() >= 16)
            Textures.push_back(*It);
    }
    std::sort(Textures.begin(), Textures.end(), [](UTexture* A, UTexture* B) {
        return std::string(A->GetPathName()) < std::string(B->GetPathName()); });
    const auto IndexOf = [&](const char* Name) -> INT {
        for (size_t i = 0; i < Textures.size(); i++)
            if (appStricmp(Textures[i]->GetName(), Name) == 0)
                return (INT)i;
        return INDEX_NONE;
    };
    const INT Checker = IndexOf("RoomChecker"), Stripes = IndexOf("RoomStripes");
    if (Checker == INDEX_NONE || Stripes == INDEX_NONE)
        return 0;
    std::vector<INT> Every;
    for (size_t i = 0; i < Textures.size(); i++)
        Every.push_back((INT)i);
    const std::string Zones[] = {
        MergedZone(Textures, Every, MergedZoneLen),
        MergedZone(Textures, { Stripes }, MergedZoneLen),
        MergedZone(Textures, Every, MergedZoneLen),
        MergedZone(Textures, { Checker }, LargeMergedZoneLen),
    };
    std::string Data;
    Streaming::FStreamLevel Level;
    for (const std::string& Zone : Zones)
    {
        if (Zone.empty())
            return 0;
        Streaming::FStreamMergedZone& Merged = Level.m_aoMergedZone(Level.m_aoMergedZone.AddZeroed());
        Merged.m_iOffset = (DWORD)Data.size();
        Merged.m_iLen = (DWORD)Zone.size();
        Data += Zone;
    }
    for (UTexture* Texture : Textures)
        Level.m_aResourceTable.AddItem(FString(Texture->GetPathName()));
    // Behind the player start (at the origin) and ahead of it along +X,
    // each as far from it: at the start neither is strictly nearer, and the
    // first listed stays the choice.
    const struct { FVector Centre; BYTE Zones[2]; } Places[] = {
        { FVector(-50.f, 0.f, 40.f), { 0, 1 } },
        { FVector(50.f, 0.f, 40.f), { 2, 3 } },
    };
    for (const auto& Place : Places)
    {
        Streaming::FStreamPortal& Portal = Level.m_aoPortal(Level.m_aoPortal.AddZeroed());
        Portal.m_oCenter = Place.Centre;
        for (BYTE Zone : Place.Zones)
            Portal.m_aiMergedZoneByPriority.AddItem(Zone);
    }
    // Every zone of the map sees both places; none has data of its own.
    for (INT i = 0; i < 8; i++)
    {
        Streaming::FStreamZone& Zone = Level.m_aoZone(Level.m_aoZone.AddZeroed());
        Zone.m_aiPortal.AddItem(0);
        Zone.m_aiPortal.AddItem(1);
        Zone.m_iMergedZoneIndex = INDEX_NONE;
    }
    // A texture has at most a copy in each place.
    Level.m_iNbMaxDuplications = 2;
    Level.m_iMaxInVisibilitySize = (INT)Max(2 * MergedZoneLen, MergedZoneLen + LargeMergedZoneLen);

    GFileManager->MakeDirectory("../Streaming", 1);
    const std::string Description = std::string("../Streaming/") + StreamedMap + ".smp_GC";
    FArchive* const Writer = GFileManager->CreateFileWriter(Description.c_str(), 0, GNull);
    if (!Writer)
        return 0;
    Level.Serialize(*Writer);
    const UBOOL bWritten = Writer->Close() && !Writer->IsError();
    delete Writer;
    const std::string DataFile = std::string("../Streaming/") + StreamedMap + ".sdt_GC";
    if (!bWritten || !WriteContentBytes(DataFile, Data))
        return 0;
    Written.push_back({ "", Description });
    Written.push_back({ "", DataFile });
    std::printf("Streaming %s: %d resources, %d portals, %d merged zones, heap %d bytes\n", StreamedMap,
                (INT)Textures.size(), Level.m_aoPortal.Num(), Level.m_aoMergedZone.Num(),
                Level.m_iMaxInVisibilitySize + HeapSlack);
    for (UTexture* Texture : Textures)
    {
        const TArray<BYTE>& Mip = Texture->Mips(0)->DataArray;
        std::printf("Streamed %s: mip 0 starts %s\n", Texture->GetPathName(), Hex(Mip.GetData(), 16).c_str());
    }
    return 1;
}
