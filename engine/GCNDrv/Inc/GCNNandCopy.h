/*=============================================================================
    GCNNandCopy.h: copies of disc files kept in flash memory, and the table
    that remembers which disc file each copy stands for.

    - CopyFileFromDvdToNand makes a new flash file (an existing one is left
      untouched and the copy fails) holding the disc file's bytes, its
      length rounded up to 32; every disc read goes through trcDVDRead. It
      answers the disc file's length, or -1 after closing what it opened (a
      partly written flash file stays behind).
    - The table has 32 entries; a copy made while all are taken is not
      recorded. Names are compared exactly, letter case included.
    - No lock: the table is used from one thread at a time.
=============================================================================*/
#pragma once

#include "Core.h"

enum
{
    NAND_CopyTableSize  = 32,
    NAND_CopyChunkBytes = 0x40000,      // 256 KiB per read and write
};

struct DvdNandFilename
{
    char* DvdFilename;      // null: the entry is free
    char* NandFilename;
    DWORD DiscLength;       // the disc file's length when it was copied
};

extern DvdNandFilename GDvdNandFilename[NAND_CopyTableSize];

// Clears the table (start-up).
void InitNandDrv();
INT CopyFileFromDvdToNand(const char* DvdFilename, const char* NandFilename);
// The flash name recorded for a disc name, or null.
const char* GetNandCharFilenameOf(const char* DvdFilename);
// The disc length recorded for a flash name (a copy's data, short of its padding), or 0.
DWORD GetDiscLengthOfNandFile(const char* NandFilename);
// Deletes a recorded copy named by its flash name or its disc name; 1 when deleted.
INT DeleteNandFile(const char* Name);
