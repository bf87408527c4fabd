/*=============================================================================
    StreamWatch.cpp: what texture streaming did. Once a map's description
    is taken in: "Streaming <map>: R resources, P portals, M merged zones,
    heap H bytes"; then, as they change, each merged zone taken in or given
    up ("Streaming: merged zone M loaded|evicted, frame F", "... moved by
    N bytes, frame F" when the heap is compacted under it), each
    compaction ("Streaming: heap compacted (C), frame F") and what each
    streamed texture draws from and the first bytes of the mip 0 it draws
    ("Streamed <path>: C copies, drawn from merged zone M, mip 0 starts
    <hex>, frame F"; "drawn from none" when it has no copy, "starts beyond
    its copy" when its table of mips points outside the merged zone).
=============================================================================*/
#include "RunWatchPrivate.h"
#include "Engine.h"

#include <string>
#include <vector>

namespace
{
    using Streaming::FStreamManager;

    struct FStreamWatch
    {
        FStreamManager*    Manager = nullptr;
        INT                Resources = -1;
        INT                Compactions = 0;
        std::vector<BYTE*> Zones;       // where each merged zone's data lay when taken in, or null
        std::vector<INT>   Copies;      // per resource: copies, and the merged zone drawn from
        std::vector<INT>   From;
    };

    FStreamWatch& Watch()
    {
        static FStreamWatch W;
        return W;
    }

    UBOOL Loaded(FStreamManager& Manager, INT Zone)
    {
        Streaming::FPhysicalPointer* const Pointer = &Manager.m_oStreamLevel.m_aoMergedZone(Zone).m_oPhysicalPointer;
        for (const Streaming::FStreamArea& Area : Manager.m_aLoadedAreas)
            if (Area.m_oPointer.m_pIndirectPointer == Pointer)
                return Pointer->m_pPhysicalAddress != nullptr;
        return 0;
    }

    // The merged zone whose data holds Data, or INDEX_NONE.
    INT ZoneHolding(FStreamManager& Manager, const BYTE* Data)
    {
        for (INT i = 0; i < Manager.m_oStreamLevel.m_aoMergedZone.Num(); i++)
        {
            const Streaming::FStreamMergedZone& Zone = Manager.m_oStreamLevel.m_aoMergedZone(i);
            const BYTE* const Start = (const BYTE*)Zone.m_oPhysicalPointer.m_pPhysicalAddress;
            if (Start && Data >= Start && Data < Start + Zone.m_iLen)
                return i;
        }
        return INDEX_NONE;
    }
}

void ReportStreaming(UEngine* Engine)
{
    FStreamManager* const Manager = FStreamManager::ms_pInstance;
    FStreamWatch& W = Watch();
    ULevel* const Level = PlayedLevel(Engine);
    if (!Manager || !Level || !Manager->m_bIsActive)
    {
        W.Resources = -1;
        return;
    }
    const INT Resources = Manager->m_ResourceTable.Num();
    const INT Zones = Manager->m_oStreamLevel.m_aoMergedZone.Num();
    if (W.Manager != Manager || W.Resources != Resources || (INT)W.Zones.size() != Zones)
    {
        W = FStreamWatch();
        W.Manager = Manager;
        W.Resources = Resources;
        W.Compactions = Manager->m_iTest;
        W.Zones.assign(Zones, nullptr);
        W.Copies.assign(Resources, 0);
        W.From.assign(Resources, INDEX_NONE);
        GLog->Logf("Streaming %s: %i resources, %i portals, %i merged zones, heap %i bytes",
                   Level->GetOuter() ? Level->GetOuter()->GetName() : Level->GetName(), Resources,
                   Manager->m_oStreamLevel.m_aoPortal.Num(), Zones, Manager->m_iHeapSize);
    }
    if (Manager->m_iTest != W.Compactions)
    {
        W.Compactions = Manager->m_iTest;
        GLog->Logf("Streaming: heap compacted (%i), frame %i", W.Compactions, GWatchFrame);
    }
    for (INT i = 0; i < Zones; i++)
    {
        BYTE* const Now = Loaded(*Manager, i)
            ? (BYTE*)Manager->m_oStreamLevel.m_aoMergedZone(i).m_oPhysicalPointer.m_pPhysicalAddress : nullptr;
        if (Now == W.Zones[i])
            continue;
        if (Now && W.Zones[i])
            GLog->Logf("Streaming: merged zone %i moved by %i bytes, frame %i", i, (INT)(Now - W.Zones[i]), GWatchFrame);
        else
            GLog->Logf("Streaming: merged zone %i %s, frame %i", i, Now ? "loaded" : "evicted", GWatchFrame);
        W.Zones[i] = Now;
    }
    for (INT i = 0; i < Resources; i++)
    {
        UTexture* const Texture = Cast<UTexture>(Manager->m_ResourceTable.m_aObject(i));
        if (!Texture)
            continue;
        const INT Copies = Texture->m_iStreamerRefs;
        const INT From = Texture->m_pStreamedData ? ZoneHolding(*Manager, Texture->m_pStreamedData) : INDEX_NONE;
        if (Copies == W.Copies[i] && From == W.From[i])
            continue;
        W.Copies[i] = Copies;
        W.From[i] = From;
        const FString Path = Texture->GetPathName();
        if (From == INDEX_NONE)
        {
            GLog->Logf("Streamed %s: %i copies, drawn from none, frame %i", *Path, Copies, GWatchFrame);
            continue;
        }
        // What it draws: the copy's table of mip offsets, then mip 0, which
        // must lie inside the merged zone it draws from.
        const Streaming::FStreamMergedZone& Zone = Manager->m_oStreamLevel.m_aoMergedZone(From);
        const BYTE* const End = (const BYTE*)Zone.m_oPhysicalPointer.m_pPhysicalAddress + Zone.m_iLen;
        INT Offset = -1;
        if (Texture->m_pStreamedData + sizeof(Offset) <= End)
            appMemcpy(&Offset, Texture->m_pStreamedData, sizeof(Offset));
        std::string Hex;
        if (Offset < 0 || Offset > End - Texture->m_pStreamedData - 16)
            Hex = "beyond its copy";
        else
        {
            char Byte[3];
            for (INT b = 0; b < 16; b++)
            {
                std::snprintf(Byte, sizeof(Byte), "%02x", Texture->m_pStreamedData[Offset + b]);
                Hex += Byte;
            }
        }
        GLog->Logf("Streamed %s: %i copies, drawn from merged zone %i, mip 0 starts %s, frame %i", *Path, Copies, From,
                   Hex.c_str(), GWatchFrame);
    }
}
