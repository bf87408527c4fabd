/*=============================================================================
    Names.cpp: the global name table.
=============================================================================*/
#include "CorePrivate.h"

TArray<FNameEntry*> FName::Names;
TArray<INT>         FName::Available;
FNameEntry*         FName::NameHash[NAME_HashBuckets];
UBOOL               FName::Initialized = 0;
INT                 FName::NbAllocStrPerFrame = 0;
INT                 FName::NbDeleteStrPerFrame = 0;

static const DWORD NameHashMask = NAME_HashBuckets - 1;

/*-----------------------------------------------------------------------------
    Flags: object-flag form <-> the packed 12 bits.
-----------------------------------------------------------------------------*/

// The object flags a name can keep, with their packed bits. Packed bits 0x400
// and 0x800 stay unused.
struct FNameFlagRow { DWORD ObjectFlag; DWORD Packed; };
static const FNameFlagRow GNameFlagRows[] =
{
    { ObjectFlags_TagImport,     0x001 },
    { ObjectFlags_TagExport,     0x002 },
    { ObjectFlags_Native,        0x004 },
    { ObjectFlags_Keyword,       0x008 },
    { ObjectFlags_Unreachable,   0x010 },
    { ObjectFlags_LoadForClient, 0x020 },
    { ObjectFlags_LoadForServer, 0x040 },
    { ObjectFlags_LoadForEdit,   0x080 },
    { ObjectFlags_Suppressed,    0x100 },
};
static const DWORD PackedAnyLoadFor = 0x200;
static const DWORD LoadForFlags = ObjectFlags_LoadForClient | ObjectFlags_LoadForServer | ObjectFlags_LoadForEdit;

DWORD FNameEntry::TranscodeRFToEF(DWORD ObjectFlags)
{
    DWORD Packed = 0;
    for (const FNameFlagRow& Row : GNameFlagRows)
        if (ObjectFlags & Row.ObjectFlag)
            Packed |= Row.Packed;
    if (ObjectFlags & LoadForFlags)
        Packed |= PackedAnyLoadFor;
    return Packed;
}

DWORD FNameEntry::TranscodeEFToRF(DWORD PackedFlags)
{
    DWORD Flags = 0;
    for (const FNameFlagRow& Row : GNameFlagRows)
        if (PackedFlags & Row.Packed)
            Flags |= Row.ObjectFlag;
    // The summary bit stands for all three load contexts, whatever the single bits say.
    if (PackedFlags & PackedAnyLoadFor)
        Flags |= LoadForFlags;
    return Flags;
}

DWORD FNameEntry::GetFlags() const
{
    return TranscodeEFToRF(FlagsShort);
}

void FNameEntry::SetFlags(DWORD Flags)
{
    FlagsShort = FlagsShort | TranscodeRFToEF(Flags);
}

void FNameEntry::ClearFlags(DWORD Flags)
{
    FlagsShort = FlagsShort & ~TranscodeRFToEF(Flags);
}

/*-----------------------------------------------------------------------------
    Entries.
-----------------------------------------------------------------------------*/

FNameEntry* FNameEntry::GetHashNext() const
{
    return HashNextIndex == NAME_HashEnd ? nullptr : FName::Names(HashNextIndex);
}

void FNameEntry::SetHashNext(FNameEntry* Next)
{
    HashNextIndex = Next ? (DWORD)Next->GetIndex() : (DWORD)NAME_HashEnd;
}

FNameEntry* FNameEntry::AllocateNameEntry(const char* Name, DWORD Index, DWORD Flags, FNameEntry* HashNext)
{
    // Room for the header and this text only, not the declared 64 characters.
    const INT TextSize = appStrlen(Name) + 1;
    FNameEntry* Entry = (FNameEntry*)appMalloc((INT)offsetof(FNameEntry, Name) + TextSize, "NameEntry");
    if (!Entry)
    {
        GError->Logf("Out of memory for name '%s'", Name);   // the allocator has reported the size
        return nullptr;
    }
    Entry->IndexHigh  = (Index >> 16) & 3;
    Entry->IndexLow   = (WORD)(Index & 0xFFFF);
    Entry->FlagsShort = TranscodeRFToEF(Flags);
    Entry->SetHashNext(HashNext);
    appMemcpy(Entry->Name, Name, TextSize);
    FName::NbAllocStrPerFrame++;
    return Entry;
}

// The name-table row of a package. The entry loaded into must be a full-sized
// one (the declared 64 characters), as a package reader's scratch entry is.
FArchive& operator<<(FArchive& Ar, FNameEntry& E)
{
    if (Ar.IsLoading())
    {
        FString Text;
        DWORD Flags = 0;
        Ar << Text << Flags;
        if (Ar.IsError())
            return Ar;                            // a short row changes nothing
        appStrncpy(E.Name, *Text, NAME_SIZE);     // a stored name keeps at most 63 characters
        E.FlagsShort = FNameEntry::TranscodeRFToEF(Flags);
        return Ar;
    }
    FString Text(E.Name);
    DWORD Flags = E.GetFlags();
    return Ar << Text << Flags;
}

/*-----------------------------------------------------------------------------
    Lookup and registration.
-----------------------------------------------------------------------------*/

DWORD FName::HashKey(const char* Text)
{
    DWORD Hash = 0;
    for (const BYTE* C = (const BYTE*)Text; *C; C++)
    {
        const DWORD Ch = (*C >= 'a' && *C <= 'z') ? (DWORD)(*C - ('a' - 'A')) : (DWORD)*C;
        Hash = (Hash >> 8) ^ GCRCTable[(Hash ^ Ch) & 0xFF];
    }
    return Hash;
}

// Case-insensitive equality as appStricmp has it in the C locale (only A-Z fold),
// inline because every lookup runs it along a chain.
static inline UBOOL NamesEqual(const char* A, const char* B)
{
    for (;; A++, B++)
    {
        const BYTE CA = (BYTE)*A, CB = (BYTE)*B;
        if (CA != CB)
        {
            const BYTE LA = (CA >= 'A' && CA <= 'Z') ? (BYTE)(CA + 32) : CA;
            const BYTE LB = (CB >= 'A' && CB <= 'Z') ? (BYTE)(CB + 32) : CB;
            if (LA != LB)
                return 0;
        }
        else if (!CA)
        {
            return 1;
        }
    }
}

FName::FName(const char* Name, EFindName FindType)
    : Index(NAME_None)
{
    if (!Initialized)
    {
        GError->Logf("FName constructed before FName::StaticInit");
        return;
    }
    if (!Name || !*Name)
        return;

    const DWORD Bucket = HashKey(Name) & NameHashMask;
    for (FNameEntry* Entry = NameHash[Bucket]; Entry; Entry = Entry->GetHashNext())
    {
        if (NamesEqual(Name, Entry->Name))
        {
            if (FindType == FNAME_Intrinsic)
                Entry->SetFlags(ObjectFlags_Native);
            Index = Entry->GetIndex();
            return;
        }
    }
    if (FindType == FNAME_Find)
        return;

    const INT NewIndex = TakeIndex();
    if (NewIndex == INDEX_NONE)
        return;
    const DWORD Flags = FindType == FNAME_Intrinsic ? (DWORD)ObjectFlags_Native : 0;
    FNameEntry* Entry = FNameEntry::AllocateNameEntry(Name, NewIndex, Flags, NameHash[Bucket]);
    if (!Entry)
    {
        Available.AddItem(NewIndex);
        return;
    }
    Names(NewIndex) = NameHash[Bucket] = Entry;
    Index = NewIndex;
}

// The slot for a new name: the index freed last, else a new one at the end.
INT FName::TakeIndex()
{
    if (Available.Num() > 0)
    {
        const INT Reused = Available(Available.Num() - 1);
        Available.RemoveWithoutRealloc(Available.Num() - 1);
        return Reused;
    }
    // An 18-bit chain link cannot reach past this index: refuse rather than corrupt the hash.
    if (Names.Num() > NAME_MaxLinkedIndex)
    {
        GError->Logf("Name table full: %i names", Names.Num());
        return INDEX_NONE;
    }
    return Names.AddItem(nullptr);
}

void FName::Hardcode(FNameEntry* Entry)
{
    const INT EntryIndex = Entry->GetIndex();
    while (Names.Num() <= EntryIndex)
        Names.AddItem(nullptr);
    // Checked before linking, so a refused entry never reaches a chain.
    if (Names(EntryIndex))
    {
        GError->Logf("Hardcoded name %i was duplicated", EntryIndex);
        return;
    }
    const DWORD Bucket = HashKey(Entry->Name) & NameHashMask;
    Entry->SetHashNext(NameHash[Bucket]);
    NameHash[Bucket] = Entry;
    Names(EntryIndex) = Entry;
}

/*-----------------------------------------------------------------------------
    Start-up and shut-down.
-----------------------------------------------------------------------------*/

struct FHardcodedName { INT Index; const char* Text; DWORD Flags; };
static const FHardcodedName GHardcodedNames[] =
{
#define REGISTER_NAME(Num, Name)    { Num, #Name, ObjectFlags_Native },
#define REGISTER_KEYWORD(Num, Name) { Num, #Name, ObjectFlags_Native | ObjectFlags_Keyword },
#include "NameTable.inl"
#undef REGISTER_KEYWORD
#undef REGISTER_NAME
};

// Two hardcoded texts that differ only in case would make lookups depend on chain order.
static void CheckHardcodedDuplicates()
{
    for (INT Bucket = 0; Bucket < NAME_HashBuckets; Bucket++)
        for (FNameEntry* A = FName::NameHash[Bucket]; A; A = A->GetHashNext())
            for (FNameEntry* B = A->GetHashNext(); B; B = B->GetHashNext())
                if (appStricmp(A->Name, B->Name) == 0)
                    GError->Logf("Name '%s' was duplicated", A->Name);
}

void FName::StaticInit()
{
    Initialized = 1;
    for (INT Bucket = 0; Bucket < NAME_HashBuckets; Bucket++)
        NameHash[Bucket] = nullptr;
    Names.Empty(NAME_ReserveCount);
    Available.Empty(NAME_ReserveCount);

    for (const FHardcodedName& Row : GHardcodedNames)
        if (FNameEntry* Entry = FNameEntry::AllocateNameEntry(Row.Text, Row.Index, Row.Flags, nullptr))
            Hardcode(Entry);
    CheckHardcodedDuplicates();
}

void FName::StaticExit()
{
    for (INT i = 0; i < Names.Num(); i++)
        if (Names(i))
            appFree(Names(i));
    Names.Empty();
    Available.Empty();
    for (INT Bucket = 0; Bucket < NAME_HashBuckets; Bucket++)
        NameHash[Bucket] = nullptr;
    Initialized = 0;
}

void FName::DeleteEntry(INT i)
{
    FNameEntry* const Entry = GetEntry(i);
    check(Entry);
    const DWORD Bucket = HashKey(Entry->Name) & NameHashMask;
    FNameEntry* Prev = nullptr;
    FNameEntry* Cur = NameHash[Bucket];
    while (Cur && Cur != Entry)
    {
        Prev = Cur;
        Cur = Cur->GetHashNext();
    }
    if (!Cur)
    {
        GError->Logf("Unhashed name '%s'", Entry->Name);
        return;
    }
    if (Prev)
        Prev->SetHashNext(Entry->GetHashNext());
    else
        NameHash[Bucket] = Entry->GetHashNext();

    appFree(Entry);
    Names(i) = nullptr;
    Available.AddItem(i);
    NbDeleteStrPerFrame++;
}

void FName::Tick()
{
    NbAllocStrPerFrame = 0;
    NbDeleteStrPerFrame = 0;
}

/*-----------------------------------------------------------------------------
    Diagnostics.
-----------------------------------------------------------------------------*/

void FName::DisplayHash(FOutputDevice& Ar)
{
    INT UsedBins = 0;
    INT NameCount = 0;
    for (INT Bucket = 0; Bucket < NAME_HashBuckets; Bucket++)
    {
        if (NameHash[Bucket])
            UsedBins++;
        for (FNameEntry* Entry = NameHash[Bucket]; Entry; Entry = Entry->GetHashNext())
            NameCount++;
    }
    Ar.Logf("Hash: %i names, %i/%i hash bins", NameCount, UsedBins, (INT)NAME_HashBuckets);
}

void FName::DumpNamesList(FFile& File)
{
    for (INT i = 0; i < Names.Num(); i++)
        if (Names(i))
            File.Print("%i\t%s\n", i, Names(i)->Name);
}

// Without the development host's file channel nothing is written, as on a
// retail console; the platform layer's host text-file writer takes this over.
void FName::DumpNamesList(const char* Filename)
{
}
