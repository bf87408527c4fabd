/*=============================================================================
    FileManagerGCN.h: the file manager that reads the game disc, its two
    reader archives and the shared block cache.

    - Files are found, measured and read; nothing is written, deleted or
      created. Paths go to the disc unchanged: relative ones resolve against
      the disc's current directory (SetDefaultDirectory), and the disc never
      lets a path reach outside its root.
    - With UseCache set, Init builds one cache of 64 blocks of 128 KiB and
      readers are FArchiveCachedFileReaderGCN: every read is served from a
      block, the least recently read block is evicted first, and blocks are
      never shared between two readers (each reader has its own 32-bit
      identity, from a counter, in the high half of its block keys). Cached
      readers must be used from one thread at a time.
    - Otherwise readers are FArchiveFileReaderGCN, with a private 64 KiB
      window.
    - Every disc read goes through GDiscRead, which returns only when the
      read has completed.
    - A path longer than 511 characters or a pattern longer than 255 is
      refused (no reader, size -1, empty list), and a read past a file's end
      gives zeros for the missing bytes and sets ArIsError.
    - The second build (ASHGROVE_SECOND_BUILD) has no cache at all, and its
      directory search answers nothing for four content directories.
=============================================================================*/
#pragma once

#include "Core.h"
#include "FileManagerHost.h"

struct DVDFileInfo;

#ifndef ASHGROVE_SECOND_BUILD
#define ASHGROVE_SECOND_BUILD 0
#endif

// Every disc read of the managers: reads Length bytes at Offset into Buffer,
// returns only when the read has completed and answers the bytes
// transferred. The plain read, which tries a failed read again, serves
// until the program installs the console's read with its disc-error
// screens (trcDVDRead).
typedef INT (*FDiscRead)(DVDFileInfo* File, void* Buffer, INT Length, INT Offset);
extern FDiscRead GDiscRead;
INT appPlainDiscRead(DVDFileInfo* File, void* Buffer, INT Length, INT Offset);

enum
{
    GCN_BlocSize      = 0x20000,    // one cache block, 128 KiB
    GCN_BlocCount     = 64,
    GCN_WindowSize    = 0x10000,    // the windowed reader's buffer, 64 KiB
    GCN_DiscAlign     = 32,         // disc buffers and lengths
    GCN_MaxPath       = 512,        // with its terminator
    GCN_MaxPattern    = 256,
};

/*-----------------------------------------------------------------------------
    The block cache.
-----------------------------------------------------------------------------*/

struct FDataBloc
{
    QWORD      FileId = 0;          // reader identity << 32 | block offset
    FDataBloc* Next = nullptr;
    BYTE*      Data = nullptr;      // GCN_BlocSize bytes, 32-aligned, never freed
    INT        BlocId = 0;          // load counter when last loaded
};

class FCacheDisk
{
public:
    // Allocates the 64 blocks and chains them free in table order.
    void Build();

    // The block with BlocId, moved to the front of the used list; null when evicted.
    FDataBloc* TouchById(DWORD BlocId);
    // The used block holding Key; null when none. The list is not reordered.
    FDataBloc* FindByKey(QWORD Key);
    // A block for Key at the front of the used list, taken from the free
    // list or, when none is free, by evicting the tail of the used list.
    FDataBloc* Claim(QWORD Key);
    // Gives the first used block holding Key back to the free list.
    void Release(QWORD Key);

    FDataBloc  DataBlocTable[GCN_BlocCount];
    FDataBloc* FirstFreeBloc = nullptr;
    FDataBloc* FirstUsedBloc = nullptr;
    DWORD      LastBlocId = 0;
};

/*-----------------------------------------------------------------------------
    The managers.
-----------------------------------------------------------------------------*/

class FFileManagerGCN : public FFileManagerGeneric
{
public:
    void      Init(INT Startup) override;
    FArchive* CreateFileReader(const char* Filename, DWORD Flags, FOutputDevice* Error) override;
    FArchive* CreateFileWriter(const char* Filename, DWORD Flags, FOutputDevice* Error) override { return nullptr; }
    INT       FileSize(const char* Filename) override;
    INT       Delete(const char* Filename, INT RequireExists, INT EvenReadOnly) override { return 1; }
    QWORD     GetGlobalTime(const char* Filename) override { return 0; }
    INT       SetGlobalTime(const char* Filename) override { return 0; }
    INT       MakeDirectory(const char* Path, INT Tree) override { return 0; }
    INT       DeleteDirectory(const char* Path, INT RequireExists, INT Tree) override { return 0; }
    TArray<FString> FindFiles(const char* Pattern, INT Files, INT Directories) override;
    INT       SetDefaultDirectory(const char* Dir) override;
    FString   GetDefaultDirectory() override { return FString(); }
    void      CountMem(FCountMem& Mem) override;

    char        m_szGCNFileName[GCN_MaxPath] = "";
    // The last directory set, chosen again after Init indexes the disc.
    char        m_szDefaultDirectory[GCN_MaxPath] = "";
    // Both builds lay the manager out alike; the second never makes the cache.
    FCacheDisk* CacheDisk = nullptr;
    INT         UseCache = 1;

private:
    // Copies Filename into m_szGCNFileName; false when it does not fit.
    UBOOL RememberName(const char* Filename);
};

// The disc manager with writing to the development host: Init notes
// whether a host answers; without one no writer is created.
class FFileManagerGCN_FIO : public FFileManagerGCN
{
public:
    void Init(INT Startup) override;
    // Null without a host, for an existing disc file with
    // FILEWRITE_NoReplaceExisting, and for any ".ini" name; a host file that
    // cannot be created is fatal ("Failed to write: %s") with flag bit 0.
    FArchive* CreateFileWriter(const char* Filename, DWORD Flags, FOutputDevice* Error) override;
    void CountMem(FCountMem& Mem) override;

    INT HostIsRunning = 0;
};

// The name pattern of FindFiles: "*", "*.*", "*rest" (anywhere), "start*",
// "start*end", or the exact name; case-sensitive.
UBOOL GCNMatchesPattern(const char* Name, const char* Pattern);
