/*=============================================================================
    DiscCacheGCN.cpp: the disc's block cache and the cached reader.
=============================================================================*/
#include "CorePrivate.h"
#include "FileManagerGCN.h"
#include "DiscReadersGCN.h"

#include <cstring>

/*-----------------------------------------------------------------------------
    FCacheDisk.
-----------------------------------------------------------------------------*/

void FCacheDisk::Build()
{
    GMalloc->PushAlignment(GCN_DiscAlign);
    for (INT i = 0; i < GCN_BlocCount; i++)
    {
        FDataBloc& Bloc = DataBlocTable[i];
        Bloc.Data = (BYTE*)GMalloc->Malloc(GCN_BlocSize, "FCacheDisk", nullptr);
        if (!Bloc.Data)
            appMallocFailureMessage(GCN_BlocSize, "FCacheDisk", "Malloc");
        Bloc.Next = i + 1 < GCN_BlocCount ? &DataBlocTable[i + 1] : nullptr;
    }
    GMalloc->PopAlignment();
    FirstFreeBloc = &DataBlocTable[0];
    FirstUsedBloc = nullptr;
    LastBlocId = 0;
}

FDataBloc* FCacheDisk::TouchById(DWORD BlocId)
{
    if (FirstUsedBloc && (DWORD)FirstUsedBloc->BlocId == BlocId)
        return FirstUsedBloc;
    for (FDataBloc* Prev = FirstUsedBloc; Prev && Prev->Next; Prev = Prev->Next)
    {
        FDataBloc* const Bloc = Prev->Next;
        if ((DWORD)Bloc->BlocId != BlocId)
            continue;
        Prev->Next = Bloc->Next;
        Bloc->Next = FirstUsedBloc;
        FirstUsedBloc = Bloc;
        return Bloc;
    }
    return nullptr;
}

FDataBloc* FCacheDisk::FindByKey(QWORD Key)
{
    for (FDataBloc* Bloc = FirstUsedBloc; Bloc; Bloc = Bloc->Next)
        if (Bloc->FileId == Key)
            return Bloc;
    return nullptr;
}

// The tail of the used list goes back to the free list.
static void EvictTail(FCacheDisk& Cache)
{
    FDataBloc** Link = &Cache.FirstUsedBloc;
    while (*Link && (*Link)->Next)
        Link = &(*Link)->Next;
    FDataBloc* const Tail = *Link;
    if (!Tail)
        return;
    *Link = nullptr;
    Tail->Next = Cache.FirstFreeBloc;
    Cache.FirstFreeBloc = Tail;
}

FDataBloc* FCacheDisk::Claim(QWORD Key)
{
    if (!FirstFreeBloc)
        EvictTail(*this);
    FDataBloc* const Bloc = FirstFreeBloc;
    FirstFreeBloc = Bloc->Next;
    Bloc->Next = FirstUsedBloc;
    FirstUsedBloc = Bloc;
    Bloc->FileId = Key;
    Bloc->BlocId = (INT)++LastBlocId;
    return Bloc;
}

void FCacheDisk::Release(QWORD Key)
{
    for (FDataBloc** Link = &FirstUsedBloc; *Link; Link = &(*Link)->Next)
    {
        FDataBloc* const Bloc = *Link;
        if (Bloc->FileId != Key)
            continue;
        *Link = Bloc->Next;
        Bloc->Next = FirstFreeBloc;
        FirstFreeBloc = Bloc;
        return;
    }
}

/*-----------------------------------------------------------------------------
    FArchiveCachedFileReaderGCN.
-----------------------------------------------------------------------------*/

// Block keys carry the reader's identity, never its address: a counter
// keeps them unique among open readers on a 64-bit host.
static DWORD GNextReaderId = 0;

static DWORD NextReaderId()
{
    if (++GNextReaderId == 0)
        ++GNextReaderId;
    return GNextReaderId;
}

// A disc read of exactly Length bytes; a short one is tried again a few
// times, then left to the caller as a failure.
static UBOOL ReadWhole(DVDFileInfo* File, void* Buffer, INT Length, INT Offset)
{
    enum { MaxTries = 4 };
    for (INT Try = 0; Try < MaxTries; Try++)
        if (GDiscRead(File, Buffer, Length, Offset) == Length)
            return 1;
    return 0;
}

FArchiveCachedFileReaderGCN::FArchiveCachedFileReaderGCN(const DVDFileInfo& InFile, FOutputDevice* InError,
                                                         FCacheDisk* InCache)
    : File(InFile), Error(InError), Size((INT)InFile.length), CacheDisk(InCache), ReaderId(NextReaderId())
{
    ArIsLoading = ArIsPersistent = 1;
    FindOrLoad(0);
}

FArchiveCachedFileReaderGCN::~FArchiveCachedFileReaderGCN()
{
    Close();
}

// Makes the block holding Position current, reading it from the disc when
// no block of this reader holds it.
FDataBloc* FArchiveCachedFileReaderGCN::FindOrLoad(INT Position)
{
    BlocPosInFile = Position & ~(GCN_BlocSize - 1);
    FileId = KeyFor(BlocPosInFile);
    if (FDataBloc* const Found = CacheDisk->FindByKey(FileId))
    {
        LastBlocId = (DWORD)Found->BlocId;
        return Found;
    }
    FDataBloc* const Bloc = CacheDisk->Claim(FileId);
    LastBlocId = (DWORD)Bloc->BlocId;
    const INT Left = Size - BlocPosInFile;
    const INT Length = Left <= 0 ? 0 : Align(Min<INT>(Left, GCN_BlocSize), (INT)GCN_DiscAlign);
    // A block at or past the end has nothing to read (a seek past the end).
    if (Length > 0 && (!Bloc->Data || !ReadWhole(&File, Bloc->Data, Length, BlocPosInFile)))
        ArIsError = 1;
    return Bloc;
}

void FArchiveCachedFileReaderGCN::Serialize(void* V, INT Length)
{
    if (Length < 0 || Pos < 0)
    {
        ArIsError = 1;
        return;
    }
    // An empty read (an empty array's) may come with no buffer: nothing to copy to it.
    if (Length == 0)
        return;
    // Bytes past the end are not in any block: they read as zero and mark the archive.
    const INT Avail = Max<INT>(0, Min<INT>(Length, Size - Pos));
    if (Avail < Length)
    {
        appMemset((BYTE*)V + Avail, 0, Length - Avail);
        ArIsError = 1;
        Length = Avail;
    }

    FDataBloc* Bloc = CacheDisk->TouchById(LastBlocId);
    if (!Bloc)
        Bloc = FindOrLoad(Pos);
    BYTE* Dest = (BYTE*)V;
    do
    {
        const INT Offset = Pos - BlocPosInFile;
        const INT Count = Min<INT>(Length, GCN_BlocSize - Offset);
        if (Bloc->Data)
            appMemcpy(Dest, Bloc->Data + Offset, Count);
        Pos += Count;
        Dest += Count;
        Length -= Count;
        if (Pos >= BlocPosInFile + GCN_BlocSize)
            Bloc = FindOrLoad(Pos);
    } while (Length > 0);
}

void FArchiveCachedFileReaderGCN::Seek(INT InPos)
{
    if (InPos < 0)
    {
        ArIsError = 1;
        return;
    }
    Pos = InPos;
    if (Pos < BlocPosInFile || Pos >= BlocPosInFile + GCN_BlocSize)
        FindOrLoad(Pos);
}

UBOOL FArchiveCachedFileReaderGCN::Close()
{
    if (Opened)
        DVDClose(&File);
    Opened = 0;
    for (INT BlocPos = 0; BlocPos >= 0 && BlocPos <= Size; BlocPos += GCN_BlocSize)
        CacheDisk->Release(KeyFor(BlocPos));
    return !ArIsError;
}
