/*=============================================================================
    NANDArchives.h: the flash-memory reader and writer the file manager
    hands out, over the flash library's open files. Private to the file
    managers; callers see them as FArchive.
=============================================================================*/
#pragma once

#include "FileManagerNAND.h"
#include "nand/nand.h"

/*-----------------------------------------------------------------------------
    The reader.
-----------------------------------------------------------------------------*/

class FArchiveFileReaderNAND : public FArchive
{
public:
    GMALLOC_CLASS_OPERATORS

    // Takes over an open file. Buffer is the 1 KiB window; null when it
    // could not be allocated (the creation call then gives no reader).
    FArchiveFileReaderNAND(const NANDFileInfo& InFile, FOutputDevice* InError, INT InSize);
    ~FArchiveFileReaderNAND() override;

    void  Serialize(void* V, INT Length) override;
    void  Seek(INT InPos) override { Pos = InPos; }
    INT   Tell() override          { return Pos; }
    INT   TotalSize() override     { return Size; }
    UBOOL Close() override;
    void  CountMem(FCountMem& Mem) override;

    NANDFileInfo   File;
    FOutputDevice* Error;
    INT            Size;
    INT            Pos = 0;
    INT            BufferBase = -1;
    BYTE*          Buffer = nullptr;
    INT            Opened = 1;      // bit 0 open, bit 1 being destroyed

private:
    void Refill(INT WindowLength);
    [[noreturn]] void Raise(INT Code, INT Source);
};

/*-----------------------------------------------------------------------------
    The writer.
-----------------------------------------------------------------------------*/

class FArchiveFileWriterNAND : public FArchive
{
public:
    GMALLOC_CLASS_OPERATORS

    FArchiveFileWriterNAND(const NANDFileInfo& InFile, FOutputDevice* InError);
    ~FArchiveFileWriterNAND() override;

    void  Serialize(void* V, INT Length) override;
    void  Seek(INT InPos) override;
    INT   Tell() override { return Pos; }
    void  Flush() override;
    UBOOL Close() override;
    void  CountMem(FCountMem& Mem) override;

    // Writing goes to the copy TempPath; a successful Close moves it into
    // DestDir, over the file it copies.
    void WriteThroughCopy(const char* InTempPath, const char* InDestDir);

    BYTE*          Buffer = nullptr;
    NANDFileInfo   File;
    FOutputDevice* Error;
    INT            Pos = 0;
    INT            BufferCount = 0;
    INT            Opened = 1;      // bit 0 open, bit 1 being destroyed
    char           TempPath[NAND_MAX_PATH] = "";
    char           DestDir[NAND_MAX_PATH] = "";

private:
    void FlushBuffer();
    void WriteTail(INT Tail);
    void WriteShortTail(INT Tail);
    [[noreturn]] void Raise(INT Code, INT Source);
};
