/*=============================================================================
    MemCache.h: the memory cache for derived data that can be recomputed,
    and FExec, the interface of console-command handlers.

    FMemCache manages one fixed region of memory as a list of items in
    address order; an item ends where the next begins, free space is an item
    with identifier 0, and a zero-length end marker closes the list. Items are
    found by 64-bit identifier (16 hash buckets, plus the most recently found
    item, which is hit without hashing). Each item has a cost, the value of
    keeping it: its size when created, less about 3% for every frame in which
    nobody found it, plus COST_LOCKED for every lock held. To make room,
    Create picks the contiguous run of items with the lowest total cost and
    overwrites it; a run holding a locked item never qualifies. Free space
    merges with free neighbours, but only inside one segment.

    Rules for callers:
    - Get and Create lock the item they return; Unlock it when done. The
      data is valid only while locked: an unlocked item may be overwritten
      by the next Create.
    - Identifier 0 names free space: never create it.
    - Item records are preallocated by Init, so Create never allocates; when
      none is spare, the rest of a window stays inside the new item.
    - No room for a new item, an identifier missing from its bucket, an
      alignment gap of 256 bytes or more and flushing a locked item (unless
      told to ignore locked ones) are fatal errors.
    - No lock: the cache belongs to the main thread.
=============================================================================*/
#pragma once

#include "CoreTypes.h"

/*-----------------------------------------------------------------------------
    FExec.
-----------------------------------------------------------------------------*/

// A console-command handler: Exec answers 1 when it recognises the command,
// 0 otherwise, so the line can be offered to the next handler.
class FExec
{
public:
    virtual UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar) = 0;

protected:
    ~FExec() = default;
};

/*-----------------------------------------------------------------------------
    FMemCache.
-----------------------------------------------------------------------------*/

class FMemCache
{
public:
    enum
    {
        COST_LOCKED     = 0x1000000,   // added per lock: no window holding it is ever cheap enough
        HASH_COUNT      = 16,          // keep in step with HashOf's mask
        MAX_ALIGN_GAP   = 256,         // larger gaps before aligned data are fatal
        AGEING_SHIFT    = 5,           // an unused item loses cost / 32 per frame
        DEFAULT_ALIGN   = 16,
    };

    class FCacheItem
    {
    public:
        QWORD       Id;             // 0: free space
        BYTE*       Data;           // the item ends where LinearNext begins
        WORD        Time;           // cache time when last created or found (low 16 bits)
        BYTE        Segment;        // free space merges only within a segment
        BYTE        Extra;
        INT         Cost;
        FCacheItem* LinearNext;     // address order; for unused records, the unused list
        FCacheItem* LinearPrev;
        FCacheItem* HashNext;

        QWORD GetId() const { return Id; }
        BYTE* GetData() const { return Data; }
        INT   GetSize() const { return (INT)(LinearNext->Data - Data); }
        INT   GetCost() const { return Cost; }
        UBOOL IsLocked() const { return Cost >= COST_LOCKED; }
        void  Unlock() { Cost -= COST_LOCKED; }
    };

    INT          Initialized = 0;
    INT          Time = 0;
    QWORD        MruId = 0;
    FCacheItem*  MruItem = nullptr;
    FCacheItem*  ItemMemory = nullptr;
    FCacheItem*  CacheItems = nullptr;
    FCacheItem*  LastItem = nullptr;
    FCacheItem*  UnusedItems = nullptr;
    FCacheItem*  HashItems[HASH_COUNT] = {};
    BYTE*        CacheMemory = nullptr;
    INT          NumGets = 0;
    INT          NumCreates = 0;
    INT          CreateCycles = 0;
    INT          GetCycles = 0;
    INT          TickCycles = 0;
    INT          ItemsFresh = 0;
    INT          ItemsStale = 0;
    INT          ItemsTotal = 0;
    INT          ItemGaps = 0;
    INT          MemFresh = 0;
    INT          MemStale = 0;
    INT          MemTotal = 0;

    constexpr FMemCache() {}
    FMemCache(const FMemCache&) = delete;
    FMemCache& operator=(const FMemCache&) = delete;

    // Memory null: the cache allocates BytesToAllocate bytes of its own.
    // SegmentSize 0: one segment; else segments of that size, the last
    // possibly shorter (at most 255 of them).
    void Init(INT BytesToAllocate, INT MaxItems, void* Memory, INT SegmentSize);
    void Exit(INT FreeMemory);

    // Makes room for CreateSize bytes (the window must hold SafetyPad more)
    // and returns them aligned to Alignment (a power of two), locked once.
    BYTE* Create(QWORD Id, FCacheItem*& Item, INT CreateSize, INT Alignment = DEFAULT_ALIGN, INT SafetyPad = 0);

    // The item's data aligned to Alignment, locked once; null when absent.
    BYTE* Get(QWORD Id, FCacheItem*& Item, INT Alignment = DEFAULT_ALIGN)
    {
        NumGets++;
        if (Id == MruId && MruItem)
            return LockForCaller(MruItem, Item, Alignment);
        for (FCacheItem* HashItem = HashItems[HashOf(Id)]; HashItem; HashItem = HashItem->HashNext)
        {
            if (HashItem->Id != Id)
                continue;
            MruId = Id;
            MruItem = HashItem;
            HashItem->Time = (WORD)Time;
            return LockForCaller(HashItem, Item, Alignment);
        }
        return nullptr;
    }

    // Id 0 flushes everything. Mask 0xFFFFFFFF flushes the one item with
    // exactly this identifier; any other mask every item whose low 32 bits
    // match the identifier's in the mask's bits.
    void Flush(QWORD Id = 0, DWORD Mask = ~0u, INT IgnoreLocked = 0);
    void Tick();
    // "DUMPCACHE": one line per item in address order.
    UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar);
    // Walks the lists and chains, reporting nothing: 1 when they agree.
    UBOOL CheckState();
    void CreateNewFreeSpace(BYTE* Start, BYTE* End, FCacheItem* Prev, FCacheItem* Next, INT Segment);

    static INT HashOf(QWORD Id)
    {
        const DWORD L = (DWORD)Id;
        return (INT)((L ^ (L >> 24) ^ (L >> 12)) & (HASH_COUNT - 1));
    }

    // Used in the current frame: the item's 16-bit time is the cache time's
    // low 16 bits, so ageing still works after the counter passes 65,535.
    UBOOL IsFresh(const FCacheItem* Item) const { return Item->Time == (WORD)Time; }

private:
    static BYTE* LockForCaller(FCacheItem* Found, FCacheItem*& Item, INT Alignment)
    {
        Found->Cost += COST_LOCKED;
        Item = Found;
        return Align(Found->Data, Alignment);
    }

    UBOOL FindWindow(SQWORD Needed, INT Alignment, FCacheItem*& First, FCacheItem*& Last) const;
    void  ReportNoRoom(QWORD Id, INT CreateSize, INT SafetyPad, INT Alignment);
    void  CollapseWindow(FCacheItem* First, FCacheItem* Last);
    void  Hash(FCacheItem* Item);
    void  Unhash(FCacheItem* Item);
    UBOOL TryUnhash(FCacheItem* Item);
    FCacheItem* Release(FCacheItem* Item);
    void  MergeIntoPrev(FCacheItem* Item);
    void  GiveRecord(FCacheItem* Item);
    void  Dump(FOutputDevice& Ar);
    void  FailLocked(QWORD Id);
};

// The engine's cache of recomputable lookups.
extern FMemCache GCache;
