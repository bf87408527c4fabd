/*=============================================================================
    SndCompositeLoad.h: what the loaders of resources made of other
    resources share: finding their lists in the bank's extra data and
    turning the stored ids into references to resources of the bank being
    loaded. Lists are read, never patched: the loaded records are native.
=============================================================================*/
#pragma once

#include "AudioPrivate.h"

// Count records of Size bytes at Offset inside the extra data; null when
// the list does not fit in it (an empty list is never looked at).
inline const uint8_t* SndExtraRecords(const FSndResourceBytes& Bytes, uint32_t Offset, uint32_t Count, uint32_t Size)
{
    if (!Bytes.pExtra || (uint64_t)Offset + (uint64_t)Count * Size > Bytes.ulExtraSize)
        return nullptr;
    return (const uint8_t*)Bytes.pExtra + Offset;
}

// A stored resource id: -1 names nothing; any other id must name a resource
// of the bank being loaded.
inline bool SndResolveResource(uint32_t Id, _tdstBlockResourceMem** Out)
{
    *Out = nullptr;
    if (Id == 0xFFFFFFFFu)
        return true;
    *Out = (_tdstBlockResourceMem*)SND_fn_pGetBinRes(Id);
    return *Out != nullptr;
}

// The report of a resource whose lists do not hold together; it is not loaded.
inline bool SndRefuseResource(const _tdstBlockResourceDisk* Disk, const char* What)
{
    SndReportf(8, "The resource 0x%x is not loaded: %s.", Disk->EditorId(), What);
    return false;
}

// Releases a loaded list and marks the record empty.
template<class T> inline void SndReleaseList(T*& List, uint32_t& Count)
{
    if (List)
        SND_fn_vFreeSnd(List);
    List = nullptr;
    Count = 0;
}

// The words every kind shares, as the stored record holds them.
enum { SND_RES_LIST_AT = 12, SND_RES_WORD24_AT = 24 };
