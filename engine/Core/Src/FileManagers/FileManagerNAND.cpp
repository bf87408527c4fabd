/*=============================================================================
    FileManagerNAND.cpp: the flash-memory file manager: opening readers and
    writers (an existing file through a copy), sizes, deletion, directory
    search and directory trees.
=============================================================================*/
#include "CorePrivate.h"
#include "FileManagerNAND.h"
#include "NANDArchives.h"
#include "FileManagerGCN.h"

// Opens, measures, deletes, lists and copies files in the console's flash memory through the NAND
// library, which Init has to start first. Paths are first converted into fixed-size buffers, and
// one that does not fit fails like a bad path. A new file is written in place, while an existing
// one is first duplicated in a temporary directory and replaced only when its writer closes
// successfully. Failures reach the caller as null, 0, -1 or an empty list, and LastError keeps the
// details of many of them. Copy and Move are built on the same readers and writers.
FFileManagerNAND NANDFileManager;

namespace
{
    // Copies of existing files are made in chunks of this many bytes, in a
    // directory of "/tmp" of their own (emptied with "/tmp" at start-up).
    constexpr INT CopyChunk = 16384;
    constexpr const char* CopyDir = "/tmp/ashcopy";

    // Path as 8-bit text in Out; false when it does not fit.
    UBOOL ToAnsi(const char* Path, char* Out, INT OutSize)
    {
        // A text as long as the buffer is refused too, since the terminator needs the last byte.
        if (!Path || appStrlen(Path) >= OutSize)
            return 0;
        Out[0] = 0;
        appToAnsi(Path, Out, OutSize);
        return 1;
    }

    const char* BaseName(const char* Path)
    {
        const char* Slash = appStrrchr(Path, '/');
        return Slash ? Slash + 1 : Path;
    }

    // The directory part of Path ("." when it has none).
    void DirName(const char* Path, char* Out, INT OutSize)
    {
        // "save.dat" gives ".", "/save.dat" gives "/", and "/a/b.dat" gives "/a": the slash is at
        // index 2, and the count of 3 includes the terminator.
        const char* Slash = appStrrchr(Path, '/');
        if (!Slash)
            appStrncpy(Out, ".", OutSize);
        else if (Slash == Path)
            appStrncpy(Out, "/", OutSize);
        else
            appStrncpy(Out, Path, Min<INT>(OutSize, (INT)(Slash - Path) + 1));
    }

    // Copies the whole of Source into Dest, which ends exactly where Source
    // does: whole chunks, then the last unit written again ending at the
    // end (a source shorter than one unit becomes one unit with filler).
    NANDException CopyContents(NANDFileInfo& Source, NANDFileInfo& Dest)
    {
        uint32_t Length = 0;
        if (const INT Result = NANDGetLength(&Source, &Length); Result != NAND_RESULT_OK)
            return NANDException(Result, NANDSource_Open);
        // The library transfers directly to and from this memory, so it must be aligned for it.
        BYTE* Chunk = (BYTE*)GMalloc->MallocAlign(CopyChunk, NAND_BufferAlign, "NANDFileCopy", nullptr);
        if (!Chunk)
            return NANDException(-128, NANDSource_Write);
        NANDException Failure;
        const INT Size = (INT)Length;
        // Rounds down to whole write units, which works only while the unit is a power of two.
        // With a unit of 32, a 100-byte source has 96 bytes copied by the loop and 4 left for the
        // step after it.
        const INT Aligned = Size & ~(NAND_WriteUnit - 1);
        for (INT Done = 0; Done < Aligned && !Failure.Code; Done += CopyChunk)
        {
            const INT Count = Min(CopyChunk, Aligned - Done);
            const INT Got = NANDRead(&Source, Chunk, Count);
            const INT Put = Got == Count ? NANDWrite(&Dest, Chunk, Count) : 0;
            // A short read without an error code means the source holds less than its stated
            // length, so it is reported as corrupt.
            if (Got != Count)
                Failure = NANDException(Got < 0 ? Got : NAND_RESULT_CORRUPT, NANDSource_Read);
            else if (Put < 0)
                Failure = NANDException(Put, NANDSource_Write);
        }
        if (!Failure.Code && Size > Aligned)
        {
            // For 100 bytes and a unit of 32 this is 68: bytes 68 to 99 are written as one full
            // unit, repeating 68 to 95 with the same content, and the copy ends at 100. For a
            // 10-byte source it is 0.
            const INT UnitStart = Max(Size - NAND_WriteUnit, 0);
            // When the source is shorter than a unit, the read fills only the front of the chunk;
            // the zeros become the filler behind it.
            appMemset(Chunk, 0, NAND_WriteUnit);
            INT Result = NANDSeek(&Source, UnitStart, NAND_SEEK_SET);
            if (Result >= 0)
                Result = NANDRead(&Source, Chunk, NAND_WriteUnit);
            // Each branch runs its step only if the one before succeeded, and Result carries the
            // code of the step that failed.
            if (Result < 0)
                Failure = NANDException(Result, NANDSource_Read);
            else if ((Result = NANDSeek(&Dest, UnitStart, NAND_SEEK_SET)) < 0)
                Failure = NANDException(Result, NANDSource_Seek);
            else if ((Result = NANDWrite(&Dest, Chunk, NAND_WriteUnit)) < 0)
                Failure = NANDException(Result, NANDSource_Write);
        }
        appFree(Chunk);
        // The writer goes on using this same open file, so it is wound back for its first write to
        // land at the start.
        if (!Failure.Code)
            if (const INT Result = NANDSeek(&Dest, 0, NAND_SEEK_SET); Result < 0)
                Failure = NANDException(Result, NANDSource_Seek);
        return Failure;
    }
}

// True for an empty path, a drive such as "C:", one or two lone backslashes, and a network root of
// the form \\host or \\host\share. A further backslash after the share, as in \\host\share\dir,
// makes it an ordinary path. MakeDirectory uses this to skip parts that cannot be created.
UBOOL appNANDIsDrive(const char* Path)
{
    if (!Path[0])
        return 1;
    // Setting bit 0x20 folds capital letters to small ones, so one range test covers both.
    if (((Path[0] | 0x20) >= 'a' && (Path[0] | 0x20) <= 'z') && Path[1] == ':' && !Path[2])
        return 1;
    if (!appStrcmp(Path, "\\") || !appStrcmp(Path, "\\\\"))
        return 1;
    if (Path[0] != '\\' || Path[1] != '\\')
        return 0;
    const char* Rest = Path + 2;
    if (!*Rest || *Rest == '\\')
        return 0;
    const char* Slash = appStrchr(Rest, '\\');
    return !Slash || !appStrchr(Slash + 1, '\\');
}

INT FFileManagerNAND::BytesToBlockBytesRoundUp(INT Bytes)
{
    // With blocks of 16384 bytes, 1 and 16384 both give 16384, and 16385 gives 32768. Negative
    // sizes count as 0, and the sum is formed in 64 bits so that adding the block size cannot
    // overflow.
    return (INT)(((QWORD)Max(Bytes, 0) + NAND_FS_BLOCK - 1) / NAND_FS_BLOCK * NAND_FS_BLOCK);
}

void FFileManagerNAND::Init(INT Startup)
{
    NANDInit();
}

/*-----------------------------------------------------------------------------
    Readers and writers.
-----------------------------------------------------------------------------*/

FArchive* FFileManagerNAND::CreateFileReader(const char* Filename, DWORD Flags, FOutputDevice* Error)
{
    char Path[NAND_MaxPathAnsi];
    NANDFileInfo Info;
    const INT Result = ToAnsi(Filename, Path, sizeof(Path)) ? NANDOpen(Path, &Info, NAND_ACCESS_READ) : NAND_RESULT_INVALID;
    if (Result != NAND_RESULT_OK)
    {
        LastError = NANDException(Result, NANDSource_Open);
        if (Flags & 1)
            GError->Logf("Failed to read file: %s", Filename);
        return nullptr;
    }
    uint32_t Length = 0;
    NANDGetLength(&Info, &Length);
    FArchiveFileReaderNAND* Reader = new FArchiveFileReaderNAND(Info, Error, (INT)Length);
    // A reader without its window is of no use, so the caller gets null. LastError is not set
    // here, because no library call failed.
    if (!Reader || !Reader->Buffer)
    {
        delete Reader;
        return nullptr;
    }
    return Reader;
}

FArchive* FFileManagerNAND::CreateFileWriter(const char* Filename, DWORD Flags, FOutputDevice* Error)
{
    char Path[NAND_MaxPathAnsi];
    // Creating the file doubles as the test for its existence: only the "exists" result leads to
    // the copy, so there is no separate lookup.
    const INT Created = ToAnsi(Filename, Path, sizeof(Path)) ? NANDCreate(Path, NAND_FilePerm, 0) : NAND_RESULT_INVALID;
    if (Created == NAND_RESULT_EXISTS)
        return CreateWriterThroughCopy(Path, Flags, Error);
    if (Created != NAND_RESULT_OK)
    {
        LastError = NANDException(Created, NANDSource_Create);
        return nullptr;
    }
    return OpenWriter(Path, Flags, Error);
}

// Opens a file that must already exist, either one just created or the temporary copy. The object
// returned is always an FArchiveFileWriterNAND, which CreateWriterThroughCopy relies on for its
// cast.
FArchive* FFileManagerNAND::OpenWriter(const char* Path, DWORD Flags, FOutputDevice* Error)
{
    NANDFileInfo Info;
    const INT Result = NANDOpen(Path, &Info, NAND_ACCESS_RW);
    if (Result != NAND_RESULT_OK)
    {
        LastError = NANDException(Result, NANDSource_Open);
        if (Flags & 1)
            GError->Logf("Failed to write: %s", Path);
        return nullptr;
    }
    FArchiveFileWriterNAND* Writer = new FArchiveFileWriterNAND(Info, Error);
    if (!Writer || !Writer->Buffer)
    {
        delete Writer;
        return nullptr;
    }
    return Writer;
}

// An existing file is copied into CopyDir under its own name; the writer
// works on the copy and its successful Close moves the copy over the file.
FArchive* FFileManagerNAND::CreateWriterThroughCopy(const char* Path, DWORD Flags, FOutputDevice* Error)
{
    char TempPath[NAND_MAX_PATH], DestDir[NAND_MAX_PATH];
    if (appStrlen(BaseName(Path)) > NAND_MAX_NAME)
    {
        LastError = NANDException(NAND_RESULT_INVALID, NANDSource_Create);
        return nullptr;
    }
    // Only the last part of the name is kept, so "/a/slot.dat" and "/b/slot.dat" share one
    // temporary path. Two existing files of the same name must therefore not be open for writing
    // at once.
    appSnprintf(TempPath, sizeof(TempPath), "%s/%s", CopyDir, BaseName(Path));
    DirName(Path, DestDir, sizeof(DestDir));
    // The result is ignored because the directory is usually there already; if it really cannot be
    // made, creating the file in it fails below.
    NANDCreateDir(CopyDir, NAND_FilePerm, 0);
    // A copy left from an earlier attempt would make the create below fail as already existing.
    NANDDelete(TempPath);
    if (const INT Result = NANDCreate(TempPath, NAND_FilePerm, 0); Result != NAND_RESULT_OK)
    {
        LastError = NANDException(Result, NANDSource_Create);
        return nullptr;
    }
    NANDFileInfo Source;
    if (const INT Result = NANDOpen(Path, &Source, NAND_ACCESS_READ); Result != NAND_RESULT_OK)
    {
        NANDDelete(TempPath);
        LastError = NANDException(Result, NANDSource_Open);
        if (Flags & 1)
            GError->Logf("Failed to write: %s", Path);
        return nullptr;
    }
    FArchiveFileWriterNAND* Writer = (FArchiveFileWriterNAND*)OpenWriter(TempPath, Flags, Error);
    if (!Writer)
    {
        NANDClose(&Source);
        NANDDelete(TempPath);
        return nullptr;
    }
    // The copy goes directly to the writer's open file, past its buffer, which is still empty at
    // this point.
    const NANDException Failure = CopyContents(Source, Writer->File);
    NANDClose(&Source);
    // Set before the failure check, so the writer knows its temporary file even when the copy went
    // wrong and its destructor has to drop it.
    Writer->WriteThroughCopy(TempPath, DestDir);
    if (Failure.Code)
    {
        LastError = Failure;
        Writer->SetError();     // the destructor drops the copy
        delete Writer;
        return nullptr;
    }
    return Writer;
}

/*-----------------------------------------------------------------------------
    Files and directories.
-----------------------------------------------------------------------------*/

INT FFileManagerNAND::FileSize(const char* Filename)
{
    char Path[NAND_MaxPathAnsi];
    NANDFileInfo Info;
    if (!ToAnsi(Filename, Path, sizeof(Path)) || NANDOpen(Path, &Info, NAND_ACCESS_READ) != NAND_RESULT_OK)
        return -1;
    uint32_t Length = 0;
    const INT Result = NANDGetLength(&Info, &Length);
    NANDClose(&Info);
    return Result == NAND_RESULT_OK ? (INT)Length : -1;
}

INT FFileManagerNAND::Delete(const char* Filename, INT RequireExists, INT EvenReadOnly)
{
    char Path[NAND_MaxPathAnsi];
    const INT Result = ToAnsi(Filename, Path, sizeof(Path)) ? NANDDelete(Path) : NAND_RESULT_INVALID;
    if (Result != NAND_RESULT_OK)
        LastError = NANDException(Result, NANDSource_Delete);
    // A missing file counts as deleted unless the caller requires it to exist; LastError records
    // the miss either way.
    return Result == NAND_RESULT_OK || (Result == NAND_RESULT_NOEXISTS && !RequireExists);
}

INT FFileManagerNAND::DeleteDirectory(const char* Path, INT RequireExists, INT Tree)
{
    char Ansi[NAND_MaxPathAnsi];
    return ToAnsi(Path, Ansi, sizeof(Ansi)) && NANDDelete(Ansi) == NAND_RESULT_OK;
}

INT FFileManagerNAND::MakeDirectory(const char* Path, INT Tree)
{
    char Ansi[NAND_MaxPathAnsi];
    if (!ToAnsi(Path, Ansi, sizeof(Ansi)))
        return 0;
    if (!Tree)
        return NANDCreateDir(Ansi, NAND_FilePerm, 0) == NAND_RESULT_OK;
    // Every prefix that ends at a '/' or at the end, but the first, is made
    // unless it is a drive or root; 1 when at least one was made.
    char Prefix[NAND_MaxPathAnsi];
    INT Made = 0;
    INT Boundaries = 0;
    for (INT i = 0;; i++)
    {
        const char C = Ansi[i];
        if (C == '/' || C == 0)
        {
            Prefix[i] = 0;
            // For "/save/demos" the prefixes are an empty one, "/save" and "/save/demos"; the
            // counter skips the first and the other two are made.
            if (Boundaries++ > 0 && !appNANDIsDrive(Prefix))
            {
                // A part that is there already is walked through.
                const INT Result = NANDCreateDir(Prefix, NAND_FilePerm, 0);
                if (Result != NAND_RESULT_OK && Result != NAND_RESULT_EXISTS)
                    return 0;
                // Stays 0 when every part was there already, so 0 does not always mean an error.
                Made |= Result == NAND_RESULT_OK;
            }
        }
        if (!C)
            break;
        // Writes the character over the terminator set above, so the prefix goes on growing past
        // each slash.
        Prefix[i] = C;
    }
    return Made;
}

TArray<FString> FFileManagerNAND::FindFiles(const char* Pattern, INT Files, INT Directories)
{
    TArray<FString> Result;
    char Text[NAND_MaxPattern];
    if (!ToAnsi(Pattern, Text, sizeof(Text)))
        return Result;
    appStrncpy(Text, appUnixPath(Text), sizeof(Text));
    char Dir[NAND_MaxPattern + 2];
    const char* Slash = appStrrchr(Text, '/');
    const char* NamePattern = Slash ? Slash + 1 : Text;
    if (Slash)
        appStrncpy(Dir, Text, Min<INT>(sizeof(Dir), (INT)(Slash - Text) + 2));
    else
        appStrncpy(Dir, "./", sizeof(Dir));

    uint32_t Count = 0;
    // Without a name buffer the call only counts the entries; the second call below fills a buffer
    // sized from that count.
    const INT Listed = NANDReadDir(Dir, nullptr, &Count);
    if (Listed != NAND_RESULT_OK)
    {
        // A directory that is absent or may not be read simply yields no files and is not recorded
        // as a failure.
        if (Listed != NAND_RESULT_ACCESS && Listed != NAND_RESULT_NOEXISTS)
            LastError = NANDException(Listed, NANDSource_ReadDir);
        return Result;
    }
    if (Count == 0)
        return Result;
    char* Names = (char*)GMalloc->MallocAlign((size_t)Count * NAND_DirNameBytes, 32, "FFileManagerNAND", nullptr);
    if (!Names)
        return Result;
    if (NANDReadDir(Dir, Names, &Count) == NAND_RESULT_OK)
    {
        const char* Name = Names;
        // The names lie packed one behind the other, each with its terminator. The step sits in
        // the loop header so that skipped entries are passed over as well.
        for (uint32_t i = 0; i < Count; Name += appStrlen(Name) + 1, i++)
        {
            if (!appStricmp(Name, ".") || !appStricmp(Name, "..") || !GCNMatchesPattern(Name, NamePattern))
                continue;
            // Whether the entry is a directory is asked of the listed
            // directory, not of the current one.
            char Full[NAND_MaxPattern + NAND_DirNameBytes + 2];
            appSnprintf(Full, sizeof(Full), "%s%s", Dir, Name);
            uint32_t Inner = 0;
            // Listing an entry succeeds only if it is a directory, which makes this the test for
            // its kind.
            const UBOOL bDirectory = NANDReadDir(Full, nullptr, &Inner) == NAND_RESULT_OK;
            if (bDirectory ? Directories : Files)
                Result.AddItem(FString(Name));
        }
    }
    appFree(Names);
    return Result;
}

INT FFileManagerNAND::SetDefaultDirectory(const char* Dir)
{
    char Ansi[NAND_MaxPathAnsi];
    return ToAnsi(Dir, Ansi, sizeof(Ansi)) && NANDChangeDir(Ansi) == NAND_RESULT_OK;
}

FString FFileManagerNAND::GetDefaultDirectory()
{
    char Dir[NAND_MAX_PATH] = {};
    NANDGetCurrentDir(Dir);
    return FString(Dir);
}

/*-----------------------------------------------------------------------------
    Copy and move, through this manager's own archives.
-----------------------------------------------------------------------------*/

DWORD FFileManagerNAND::Copy(const char* Dest, const char* Src, INT Replace, INT EvenIfReadOnly, INT Attributes,
                             DWORD Compress, FCopyProgress* Progress)
{
    // Returns 1 for success and 0 for failure, and Move depends on that. Without Replace, an
    // existing destination ends the copy before anything is opened.
    if (!Replace && FileSize(Dest) >= 0)
        return 0;
    FArchive* Reader = CreateFileReader(Src, 0, GNull);
    if (!Reader)
        return 0;
    FArchive* Writer = CreateFileWriter(Dest, 0, GNull);
    UBOOL bOk = Writer != nullptr;
    try
    {
        BYTE Chunk[NAND_WindowSize];
        for (INT Done = 0, Size = Reader->TotalSize(); bOk && Done < Size; Done += NAND_WindowSize)
        {
            const INT Count = Min<INT>(NAND_WindowSize, Size - Done);
            Reader->Serialize(Chunk, Count);
            Writer->Serialize(Chunk, Count);
        }
        // Close is part of the copy: for an existing destination it is the step that puts the new
        // content in place. It stays inside the try block so that a failure thrown by it is caught
        // and kept in LastError.
        bOk = bOk && Writer->Close() && !Reader->IsError();
    }
    catch (const NANDException& Failure)
    {
        LastError = Failure;
        bOk = 0;
    }
    delete Writer;
    delete Reader;
    return bOk;
}

INT FFileManagerNAND::Move(const char* Dest, const char* Src, INT Replace, INT EvenIfReadOnly, INT Attributes)
{
    // The source is deleted only after a successful copy, and the move counts as done only if that
    // deletion succeeds too.
    return Copy(Dest, Src, Replace, EvenIfReadOnly, Attributes, 0, nullptr) && Delete(Src, 1, EvenIfReadOnly);
}
