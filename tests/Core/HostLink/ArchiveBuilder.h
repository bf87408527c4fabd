// Builds a packed content archive in memory: the items' bytes, the item
// table and the trailer, with knobs to damage each.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ByteArchive.h"
#include "Core.h"
#include "FileManagerArc.h"

struct FArchiveBuilder
{
    std::vector<std::pair<std::string, std::string>> Items;    // archive name, bytes
    DWORD Version = ARC_Version;
    DWORD SizeSkew = 0;         // added to the stored file size
    DWORD CrcSkew = 0;          // added to the stored CRC
    DWORD OffsetSkew = 0;       // added to the last item's stored offset

    std::string Build() const
    {
        std::string Bytes;
        TArray<FArchiveItem> Table;
        for (const auto& Item : Items)
        {
            FArchiveItem Entry;
            Entry.Filename = Item.first.c_str();
            Entry.Offset = (DWORD)Bytes.size();
            Entry.Size = (DWORD)Item.second.size();
            Entry.Extra = 7;
            Table.AddItem(Entry);
            Bytes += Item.second;
        }
        if (Table.Num())
            Table(Table.Num() - 1).Offset += OffsetSkew;
        const DWORD TableOffset = (DWORD)Bytes.size();
        TMemoryArchive<std::string> Writer(Bytes, 0);
        Writer.Pos = (INT)Bytes.size();
        Writer << Table;
        const DWORD Crc = appMemCrc(Bytes.data(), (INT)Bytes.size(), 0);
        const DWORD Trailer[5] = { ARC_Magic, TableOffset, (DWORD)Bytes.size() + 20 + SizeSkew, Version, Crc + CrcSkew };
        for (DWORD Word : Trailer)
            for (int i = 0; i < 4; i++)
                Bytes += (char)(Word >> (8 * i));
        return Bytes;
    }
};
