/*=============================================================================
    FileManagerGCN.cpp: the disc file manager, its windowed reader, the
    directory search and the plain disc read.
=============================================================================*/
#include "CorePrivate.h"
#include "FileManagerGCN.h"
#include "DiscReadersGCN.h"
#include "HostChannel.h"

#include <cstring>

/*-----------------------------------------------------------------------------
    The disc read.
-----------------------------------------------------------------------------*/

// Read priority of synchronous reads: below streaming, above background work.
enum { GCN_ReadPrio = 2 };

// Blocks the caller until the drive has delivered. A negative result is never passed on, so
// callers only see byte counts of zero or more. The DVD library expects an aligned Buffer, a
// Length in whole 32-byte units and an Offset that is a multiple of 4, which Refill arranges
// before it calls.
INT appPlainDiscRead(DVDFileInfo* File, void* Buffer, INT Length, INT Offset)
{
    // A failed read is tried again until the drive completes it.
    for (;;)
    {
        const INT Result = DVDReadPrio(File, Buffer, Length, Offset, GCN_ReadPrio);
        if (Result >= 0)
            return Result;
    }
}

// The windowed reader calls the disc through this pointer, so another read function can take the
// place of the plain one. A replacement has to return the number of bytes read, because Refill
// takes anything below the requested length as a failed try.
FDiscRead GDiscRead = &appPlainDiscRead;

/*-----------------------------------------------------------------------------
    FArchiveFileReaderGCN.
-----------------------------------------------------------------------------*/

FArchiveFileReaderGCN::FArchiveFileReaderGCN(const DVDFileInfo& InFile, FOutputDevice* InError)
    : File(InFile), Error(InError), Size((INT)InFile.length)
{
    ArIsLoading = ArIsPersistent = 1;
    // The drive writes straight into this window, hence the aligned allocation. When it fails the
    // reader still exists, but with its error flag set, and Serialize refuses to work without a
    // buffer.
    Buffer = (BYTE*)GMalloc->MallocAlign(GCN_WindowSize, GCN_DiscAlign, "FArchiveFileReaderGCN", nullptr);
    if (!Buffer)
        ArIsError = 1;
}

FArchiveFileReaderGCN::~FArchiveFileReaderGCN()
{
    if (Buffer)
        GMalloc->Free(Buffer);
    Buffer = nullptr;
    Close();
}

// A window round Pos that ends at the file's end when the file ends inside
// it; it never starts before the file.
void FArchiveFileReaderGCN::Refill()
{
    // Disc offsets must be multiples of 4, so the window may start up to 3 bytes before Pos.
    INT Base = Pos & ~3;
    const INT Rest = Size - Base;
    INT Length = GCN_WindowSize;
    if (Rest < GCN_WindowSize)
        Length = Align(Max(Rest, 0), (INT)GCN_DiscAlign);
    if (Length > Rest)
    {
        // Rounding the length up can push the window past the file's end, so its start moves back
        // by the excess in steps of 4. With 32-byte alignment, Size 1000 and Pos 990: Base 988,
        // Rest 12, Length 32, Back 20, so the read covers 968 to 1000 exactly. With Size 1001 it
        // covers 972 to 1004, 3 bytes over.
        const INT Back = (Length - Rest) & ~3;
        Base = Base > Back ? Base - Back : 0;
    }
    // The old window counts as lost before the first try, since a failed read may have overwritten
    // part of it. If no try succeeds, -1 stays and tells Serialize that there is nothing to copy.
    BufferBase = -1;
    enum { MaxTries = 4 };
    for (INT Try = 0; Try < MaxTries; Try++)
    {
        if (GDiscRead(&File, Buffer, Length, Base) >= Length)
        {
            BufferBase = Base;
            return;
        }
    }
    ArIsError = 1;
}

void FArchiveFileReaderGCN::Serialize(void* V, INT Length)
{
    if (Length < 0 || Pos < 0 || !Buffer)
    {
        ArIsError = 1;
        return;
    }
    // Reading past the end still delivers what exists. With Size 100, Pos 90 and Length 16, 10
    // bytes are read, the last 6 are zeroed and the error flag is set.
    const INT Avail = Max<INT>(0, Min<INT>(Length, Size - Pos));
    if (Avail < Length)
    {
        std::memset((BYTE*)V + Avail, 0, Length - Avail);
        ArIsError = 1;
        Length = Avail;
    }
    BYTE* Dest = (BYTE*)V;
    while (Length > 0)
    {
        // The test uses the full window size even when Refill read less near the end of the file.
        // That holds because Length was already cut to the file's end, and a shortened window
        // always reaches that end.
        const UBOOL bUsable = BufferBase >= 0 && Pos >= BufferBase && Pos < BufferBase + GCN_WindowSize;
        if (!bUsable)
            Refill();
        // Refill gave up. The unread rest is zeroed so the caller never works on leftover memory,
        // and Pos stays at the first byte not delivered.
        if (BufferBase < 0)
        {
            std::memset(Dest, 0, Length);
            return;
        }
        // A read may span windows: with 100 bytes left in the window, a 300-byte read copies 100,
        // refills, then copies 200.
        const INT Count = Min<INT>(Min<INT>(Length, GCN_WindowSize), BufferBase + GCN_WindowSize - Pos);
        appMemcpy(Dest, Buffer + (Pos - BufferBase), Count);
        Pos += Count;
        Dest += Count;
        Length -= Count;
    }
}

// Can be called repeatedly, as the destructor does after an explicit Close: Opened lets the disc
// file be closed once. The result also reports read errors from earlier on.
UBOOL FArchiveFileReaderGCN::Close()
{
    if (Opened)
        DVDClose(&File);
    Opened = 0;
    return !ArIsError;
}

/*-----------------------------------------------------------------------------
    FFileManagerGCN.
-----------------------------------------------------------------------------*/

void FFileManagerGCN::Init(INT Startup)
{
#if !ASHGROVE_SECOND_BUILD
    // Built once; a later Init keeps the existing cache and the readers that use it.
    if (UseCache && !CacheDisk)
    {
        CacheDisk = new FCacheDisk;
        CacheDisk->Build();
    }
#endif
    // Indexing the disc goes back to its root: the directory the Core chose stays.
    DVDInit();
    if (m_szDefaultDirectory[0])
        DVDChangeDir(m_szDefaultDirectory);
}

UBOOL FFileManagerGCN::RememberName(const char* Filename)
{
    // The limit leaves room for the terminator. A refused name leaves the previously remembered
    // one in place.
    if (!Filename || appStrlen(Filename) >= GCN_MaxPath)
        return 0;
    appStrncpy(m_szGCNFileName, Filename, GCN_MaxPath);
    return 1;
}

// The disc's entry number of a file, -1 for none. The disc separates folders
// with '/'; the game's paths may use '\\' (a demo in "..\\Demos"), as
// FindFiles takes them. Names too long for the disc name no file.
static INT DiscEntry(const char* Filename)
{
    if (!Filename || appStrlen(Filename) >= GCN_MaxPath)
        return -1;
    char Path[GCN_MaxPath];
    appStrncpy(Path, Filename, GCN_MaxPath);
    for (char* C = Path; *C; C++)
        if (*C == '\\')
            *C = '/';
    return Path[0] ? DVDConvertPathToEntrynum(Path) : -1;
}

FArchive* FFileManagerGCN::CreateFileReader(const char* Filename, DWORD Flags, FOutputDevice* Error)
{
    const INT Entry = DiscEntry(Filename);
    if (Entry == -1)
    {
        if (Flags & 1)
            GError->Logf("Failed to read file: %s", Filename ? Filename : "");
        return nullptr;
    }
    RememberName(Filename);
    // The reader copies this structure and closes the file itself, so it is not closed here.
    DVDFileInfo Info;
    DVDFastOpen(Entry, &Info);
#if !ASHGROVE_SECOND_BUILD
    if (UseCache && CacheDisk)
        return new("GCNFileReader") FArchiveCachedFileReaderGCN(Info, Error, CacheDisk);
#endif
    return new("GCNFileReader") FArchiveFileReaderGCN(Info, Error);
}

INT FFileManagerGCN::FileSize(const char* Filename)
{
    if (!RememberName(Filename))
        return -1;
    const INT Entry = DiscEntry(Filename);
    if (Entry == -1)
        return -1;
    DVDFileInfo Info;
    DVDFastOpen(Entry, &Info);
    const INT Length = (INT)Info.length;
    // No reader takes over the file here, so it has to be closed on the spot.
    DVDClose(&Info);
    return Length;
}

INT FFileManagerGCN::SetDefaultDirectory(const char* Dir)
{
    if (Dir && appStrlen(Dir) < GCN_MaxPath)
        appStrncpy(m_szDefaultDirectory, Dir, GCN_MaxPath);
    DVDChangeDir(Dir);
    return 0;
}

void FFileManagerGCN::CountMem(FCountMem& Mem)
{
    size_t Bytes = sizeof(*this);
#if !ASHGROVE_SECOND_BUILD
    if (CacheDisk)
        Bytes += sizeof(FCacheDisk) + (size_t)GCN_BlocCount * GCN_BlocSize;
#endif
    Mem.iTotalSize += (DWORD)Bytes;
}

/*-----------------------------------------------------------------------------
    Directory search.
-----------------------------------------------------------------------------*/

UBOOL GCNMatchesPattern(const char* Name, const char* Pattern)
{
    const INT PatternLen = appStrlen(Pattern);
    // The two catch-all patterns must be tested before the leading star: "*.*" would otherwise
    // look for the literal text ".*" in the name.
    if (appStrcmp(Pattern, "*") == 0)
        return 1;
    if (appStrcmp(Pattern, "*.*") == 0)
        return appStrchr(Name, '.') != nullptr;
    if (Pattern[0] == '*')
        return appStrstr(Name, Pattern + 1) != nullptr;
    if (PatternLen > 0 && Pattern[PatternLen - 1] == '*')
        return appStrncmp(Name, Pattern, PatternLen - 1) == 0;
    if (const char* Star = appStrchr(Pattern, '*'))
    {
        const INT Head = (INT)(Star - Pattern);
        const INT Tail = PatternLen - Head - 1;
        const INT NameLen = appStrlen(Name);
        // For "Save*.sav" and "Save01.sav", Head and Tail are both 4 and NameLen is 10, so the end
        // is compared from character 6. The NameLen test keeps that start from falling before the
        // name.
        return NameLen >= Tail && appStrncmp(Name, Pattern, Head) == 0 &&
               appStrcmp(Name + NameLen - Tail, Star + 1) == 0;
    }
    return appStrcmp(Name, Pattern) == 0;
}

#if ASHGROVE_SECOND_BUILD
// This build keeps its content in archives: these directories are not searched.
static UBOOL IsHiddenContentDirectory(const char* Directory)
{
    static const char* const Hidden[] = { "../Maps/", "../Textures/", "../StaticMeshes/", "../Animations/" };
    for (const char* Dir : Hidden)
        if (appStricmp(Directory, Dir) == 0)
            return 1;
    return 0;
}
#endif

TArray<FString> FFileManagerGCN::FindFiles(const char* InPattern, INT Files, INT Directories)
{
    TArray<FString> Result;
    if (!InPattern || appStrlen(InPattern) >= GCN_MaxPattern)
        return Result;
    char Directory[GCN_MaxPattern + 2];
    appStrncpy(Directory, InPattern, GCN_MaxPattern);
    for (char* C = Directory; *C; C++)
        if (*C == '\\')
            *C = '/';

    char* const Slash = appStrrchr(Directory, '/');
    char Pattern[GCN_MaxPattern];
    // The pattern is copied out before the directory is cut, because Slash[1] is the pattern's
    // first character. "..\\Maps\\*.dat" becomes "../Maps/" and "*.dat".
    appStrncpy(Pattern, Slash ? Slash + 1 : Directory, ARRAY_COUNT(Pattern));
    if (Slash)
        Slash[1] = 0;
    else
        appStrncpy(Directory, "./", ARRAY_COUNT(Directory));
#if ASHGROVE_SECOND_BUILD
    if (IsHiddenContentDirectory(Directory))
        return Result;
#endif

    DVDDir Dir;
    if (!DVDOpenDir(Directory, &Dir))
        return Result;
    DVDDirEntry Entry;
    while (DVDReadDir(&Dir, &Entry))
    {
        if (!GCNMatchesPattern(Entry.name, Pattern))
            continue;
        if (appStricmp(Entry.name, ".") == 0 || appStricmp(Entry.name, "..") == 0)
            continue;
        if ((Entry.isDir && Directories) || (!Entry.isDir && Files))
            Result.AddItem(FString(Entry.name));
    }
    DVDCloseDir(&Dir);
    return Result;
}

/*-----------------------------------------------------------------------------
    FFileManagerGCN_FIO.
-----------------------------------------------------------------------------*/

void FFileManagerGCN_FIO::Init(INT Startup)
{
    FFileManagerGCN::Init(Startup);
    // The host is looked for once, here; CreateFileWriter relies on this answer and returns null
    // without a host.
    HostIsRunning = FIOQuery();
}

void FFileManagerGCN_FIO::CountMem(FCountMem& Mem)
{
    FFileManagerGCN::CountMem(Mem);
    // The base class counts only its own size, so the field added by this class is counted on top.
    Mem.iTotalSize += (DWORD)sizeof(HostIsRunning);
}
