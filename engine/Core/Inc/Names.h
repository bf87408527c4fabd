/*=============================================================================
    Names.h: the global name table.

    An FName is a 32-bit index into one table of unique, case-insensitive
    texts, so names compare as integers. The table starts with the hardcoded
    names of NameTable.inl at fixed indices (EName), grows as code and
    packages add names and shrinks only when the garbage collector deletes
    names that nothing uses; a freed index is reused, last freed first.

    Rules for callers:
    - FName::StaticInit runs before any name is made from text.
    - Name flags are given and returned in object-flag form (ObjectFlags_*);
      only ten of them can be kept on a name, the others are dropped.
    - An entry index has 18 bits and the all-ones link ends a hash chain, so
      the table holds at most NAME_MaxLinkedIndex + 1 indices; one more name
      is a fatal error.
    - No lock: names belong to the thread that runs the object system.
=============================================================================*/
#pragma once

#include "Containers.h"

class FFile;

// The hardcoded names. Indices are stored in packages: see NameTable.inl.
// An EName carries any name's index: events beyond the hardcoded ones are
// names made at run time, and a name read from code or a file is made from
// its index through this type, so every INT is one of its values.
enum EName : INT
{
#define REGISTER_NAME(Num, Name) NAME_##Name = Num,
#include "NameTable.inl"
#undef REGISTER_NAME
};

static_assert(NAME_None == 0 && NAME_ByteProperty == 1 && NAME_Engine == 21, "stored name indices");
static_assert(NAME_Log == 760 && NAME_SceneEnded == 365 && NAME_Physics == 930, "stored name indices");

enum
{
    NAME_HashBuckets     = 4096,       // power of two: the bucket is a mask of the hash
    NAME_SIZE            = 64,         // declared text field, terminator included
    NAME_MaxStoredLength = NAME_SIZE - 1,
    NAME_IndexBits       = 18,
    NAME_HashEnd         = (1 << NAME_IndexBits) - 1,   // all-ones link ends a chain
    NAME_MaxLinkedIndex  = NAME_HashEnd - 1,            // highest index a chain can reach
    NAME_ReserveCount    = 80000,      // slots reserved at start-up so loading rarely grows them
};

enum EFindName
{
    FNAME_Find      = 0,   // look up only; a miss is NAME_None
    FNAME_Add       = 1,   // add when missing
    FNAME_Intrinsic = 2,   // add when missing, and mark native either way
};

/*-----------------------------------------------------------------------------
    FNameEntry: one distinct name, allocated with room for its own text only.
-----------------------------------------------------------------------------*/

class FNameEntry
{
public:
    // Packed header word. g++ on this host fills bit-fields from the lowest
    // bit, so IndexHigh sits lowest and HashNextIndex takes the top 18 bits.
    DWORD IndexHigh     : 2;
    DWORD FlagsShort    : 12;
    DWORD HashNextIndex : NAME_IndexBits;
    WORD  IndexLow;
    char  Name[NAME_SIZE];   // only the text and its terminator are allocated

    INT GetIndex() const { return (INT)(((DWORD)IndexHigh << 16) | IndexLow); }

    DWORD GetFlags() const;
    void SetFlags(DWORD Flags);     // OR, object-flag form
    void ClearFlags(DWORD Flags);   // AND NOT, object-flag form

    FNameEntry* GetHashNext() const;
    void SetHashNext(FNameEntry* Next);

    static FNameEntry* AllocateNameEntry(const char* Name, DWORD Index, DWORD Flags, FNameEntry* HashNext);

    // Object flags <-> the packed FlagsShort form.
    static DWORD TranscodeRFToEF(DWORD ObjectFlags);
    static DWORD TranscodeEFToRF(DWORD PackedFlags);

    friend FArchive& operator<<(FArchive& Ar, FNameEntry& E);
};

static_assert(sizeof(DWORD) + sizeof(WORD) == offsetof(FNameEntry, Name), "entry header is one word and IndexLow");

/*-----------------------------------------------------------------------------
    FName.
-----------------------------------------------------------------------------*/

class FName
{
public:
    FName() {}                                  // index left unset
    FName(EName N) : Index(N) {}
    FName(const char* Name, EFindName FindType = FNAME_Add);

    INT GetIndex() const { return Index; }
    const char* operator*() const { return Names(Index)->Name; }
    bool operator==(const FName& Other) const { return Index == Other.Index; }
    bool operator!=(const FName& Other) const { return Index != Other.Index; }
    bool operator==(EName Other) const { return Index == (INT)Other; }
    bool operator!=(EName Other) const { return Index != (INT)Other; }

    DWORD GetFlags() const { return Names(Index)->GetFlags(); }
    void SetFlags(DWORD Flags) const { Names(Index)->SetFlags(Flags); }
    void ClearFlags(DWORD Flags) const { Names(Index)->ClearFlags(Flags); }
    UBOOL IsValid() const { return Index >= 0 && Index < Names.Num() && Names(Index) != nullptr; }

    static void StaticInit();
    static void StaticExit();
    static void Tick();
    static FNameEntry* GetEntry(INT i) { return (i >= 0 && i < Names.Num()) ? Names(i) : nullptr; }
    static INT GetMaxNames() { return Names.Num(); }
    static UBOOL GetInitialized() { return Initialized; }
    static void DeleteEntry(INT i);
    static void DisplayHash(FOutputDevice& Ar);
    static void DumpNamesList(const char* Filename);
    static void DumpNamesList(FFile& File);     // one "index<TAB>text" line per live slot
    static void Hardcode(FNameEntry* Entry);
    static DWORD HashKey(const char* Text);

    static TArray<FNameEntry*> Names;           // by index; null for a free slot
    static TArray<INT> Available;               // free indices, a stack
    static FNameEntry* NameHash[NAME_HashBuckets];
    static UBOOL Initialized;
    static INT NbAllocStrPerFrame;              // since the last Tick
    static INT NbDeleteStrPerFrame;

private:
    INT Index;

    static INT TakeIndex();
};

inline DWORD GetTypeHash(const FName N)
{
    return (DWORD)N.GetIndex();
}

FArchive& operator<<(FArchive& Ar, FNameEntry& E);
