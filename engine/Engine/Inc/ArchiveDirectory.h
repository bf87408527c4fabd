/*=============================================================================
    ArchiveDirectory.h: an entry of the directory of the packed archive file.

    Offset and Size come from the file: whoever opens an entry checks them
    against the archive's size before reading.
=============================================================================*/
#pragma once

#include "StoredLayout.h"

struct FArchiveItem
{
    FString Filename;
    INT     Offset = 0;     // where the file's data starts in the archive
    INT     Size = 0;       // the file's length in bytes
    INT     Extra = 0;

    friend FArchive& operator<<(FArchive& Ar, FArchiveItem& Item)
    {
        return Ar << Item.Filename << Item.Offset << Item.Size << Item.Extra;
    }
};

STORED_RECORD_MIN_BYTES(FArchiveItem, 13)
