/*=============================================================================
    DiscReadersGCN.h: the disc file manager's two readers (FileManagerGCN.h),
    over the disc library's open files. For the file managers and their
    tests; callers see them as FArchive.
=============================================================================*/
#pragma once

#include "FileManagerGCN.h"
#include "dvd/dvd.h"

/*-----------------------------------------------------------------------------
    Readers.
-----------------------------------------------------------------------------*/

class FArchiveCachedFileReaderGCN : public FArchive
{
public:
    GMALLOC_CLASS_OPERATORS

    FArchiveCachedFileReaderGCN(const DVDFileInfo& InFile, FOutputDevice* InError, FCacheDisk* InCache);
    ~FArchiveCachedFileReaderGCN() override;

    void  Serialize(void* V, INT Length) override;
    void  Seek(INT InPos) override;
    INT   Tell() override       { return Pos; }
    INT   TotalSize() override  { return Size; }
    // Read-ahead requests are ignored and leave Pos unchanged.
    void  Precache(INT) override {}
    UBOOL Close() override;

    DVDFileInfo    File;
    FOutputDevice* Error;
    INT            Size;
    INT            Pos = 0;
    // Starts at 1 because the constructor is handed a file that is already open.
    INT            Opened = 1;
    FCacheDisk*    CacheDisk;
    DWORD          LastBlocId = 0;
    QWORD          FileId = 0;
    INT            BlocPosInFile = 0;
    DWORD          ReaderId;        // unique among open readers

private:
    // Puts the reader in the high half and the block position in the low half, so equal positions
    // in two open readers give different keys: ReaderId 3 with BlocPos 0x8000 gives
    // 0x0000000300008000. The DWORD cast stops a negative BlocPos from sign-extending over the
    // reader's half.
    QWORD KeyFor(INT BlocPos) const { return ((QWORD)ReaderId << 32) | (DWORD)BlocPos; }
    FDataBloc* FindOrLoad(INT Position);
};

// Takes no FCacheDisk: each reader has its own Buffer pointer and base.
class FArchiveFileReaderGCN : public FArchive
{
public:
    GMALLOC_CLASS_OPERATORS

    FArchiveFileReaderGCN(const DVDFileInfo& InFile, FOutputDevice* InError);
    ~FArchiveFileReaderGCN() override;

    void  Serialize(void* V, INT Length) override;
    // Sets only Pos, storing InPos unclamped; the disc, Buffer and BufferBase are not touched.
    void  Seek(INT InPos) override { Pos = InPos; }
    INT   Tell() override          { return Pos; }
    INT   TotalSize() override     { return Size; }
    void  Precache(INT) override   {}
    UBOOL Close() override;

    DVDFileInfo    File;
    FOutputDevice* Error;
    INT            Size;
    INT            Pos = 0;
    // -1 is no valid file offset, whereas 0 would name the start of the file while Buffer is still
    // null.
    INT            BufferBase = -1;
    BYTE*          Buffer = nullptr;
    INT            Opened = 1;

private:
    void Refill();
};
