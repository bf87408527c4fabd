/*=============================================================================
    FileManagerNAND.h: the file manager of the console's flash memory, where
    profiles, save slots, checkpoints and the save banner live, and its
    reader and writer archives.

    - The single static instance NANDFileManager becomes GPersistFileManager
      at start-up; GFileManager stays the disc stack.
    - Readers and writers buffer in 1 KiB windows (64-byte aligned) and give
      the flash only whole 32-byte units. The writer still makes a file end
      exactly after its last byte: a tail is written by stepping back so the
      last 32 bytes go out whole (bytes written twice are identical).
    - Writing an existing file goes through a copy in "/tmp/ashcopy" that a
      successful Close moves over the file in one step (NANDMove). The file
      is updated as in place (unwritten bytes keep their old values, a
      shorter write keeps the longer length), and a writer that fails or is
      dropped after a failure leaves the old file whole.
    - Failures inside a reader or writer are thrown as NANDException after
      setting ArIsError; manager operations never throw: they answer null,
      0 or -1 and keep the failure in LastError. Only the two creation calls
      with flag bit 0 end the program through GError.
    - Reads past the end of a file give zeros for the missing bytes and set
      ArIsError; a file shorter than 32 bytes reads from a window at 0.
    - A path longer than 255 characters is refused (code
      NAND_RESULT_INVALID in LastError); a pattern longer than 63 finds
      nothing.
    - MakeDirectory with Tree walks through parts that exist already.
    - No locks: one thread per archive; the manager is used from the main
      thread.
=============================================================================*/
#pragma once

#include "Core.h"

// A failure of the flash file system: Code is the platform's result,
// Source the step (ENANDSource), or the bytes written for a short banner write.
struct NANDException : FFileError
{
    NANDException(INT InCode = 0, INT InSource = 0)
    {
        Code = InCode;
        Source = InSource;
    }
};

enum ENANDSource
{
    NANDSource_Create  = 1,
    NANDSource_Delete  = 2,
    NANDSource_Open    = 3,
    NANDSource_Close   = 4,
    NANDSource_Seek    = 5,
    NANDSource_Read    = 6,
    NANDSource_Write   = 7,
    NANDSource_ReadDir = 8,
};

enum
{
    NAND_WindowSize   = 1024,   // reader and writer buffers
    NAND_WriteUnit    = 32,
    NAND_BufferAlign  = 64,
    NAND_FilePerm     = 0x34,   // owner read and write, group read
    NAND_CopyFilePerm = 0x3C,   // owner and group read and write
    NAND_MaxPathAnsi  = 256,    // a converted path, with its terminator
    NAND_MaxPattern   = 64,     // a converted pattern, with its terminator
    NAND_DirNameBytes = 13,     // one name of a directory listing
};

/*-----------------------------------------------------------------------------
    The manager.
-----------------------------------------------------------------------------*/

class FFileManagerNAND : public FFileManager
{
public:
    void      Init(INT Startup) override;
    FArchive* CreateFileReader(const char* Filename, DWORD Flags, FOutputDevice* Error) override;
    FArchive* CreateFileWriter(const char* Filename, DWORD Flags, FOutputDevice* Error) override;
    INT       FileSize(const char* Filename) override;
    INT       Delete(const char* Filename, INT RequireExists, INT EvenReadOnly) override;
    INT       IsReadOnly(const char* Filename) override { return 0; }
    DWORD     Copy(const char* Dest, const char* Src, INT Replace, INT EvenIfReadOnly, INT Attributes,
                   DWORD Compress, FCopyProgress* Progress) override;
    INT       Move(const char* Dest, const char* Src, INT Replace, INT EvenIfReadOnly, INT Attributes) override;
    QWORD     GetGlobalTime(const char* Filename) override { return 0; }
    INT       SetGlobalTime(const char* Filename) override { return 0; }
    INT       MakeDirectory(const char* Path, INT Tree) override;
    INT       DeleteDirectory(const char* Path, INT RequireExists, INT Tree) override;
    TArray<FString> FindFiles(const char* Pattern, INT Files, INT Directories) override;
    INT       SetDefaultDirectory(const char* Dir) override;
    FString   GetDefaultDirectory() override;
    void      CountMem(FCountMem& Mem) override {}

    // Bytes raised to the next whole 16 KiB file-system block.
    static INT BytesToBlockBytesRoundUp(INT Bytes);

    // The last failure of Delete, CreateFileReader, CreateFileWriter or
    // FindFiles (also of the banner); never cleared.
    NANDException LastError;

private:
    FArchive* CreateWriterThroughCopy(const char* Path, DWORD Flags, FOutputDevice* Error);
    FArchive* OpenWriter(const char* Path, DWORD Flags, FOutputDevice* Error);
};

extern FFileManagerNAND NANDFileManager;

// The drive or root test of MakeDirectory's tree walk: the empty text, a
// letter and a colon, "\", "\\", and "\\server" with at most one more "\".
UBOOL appNANDIsDrive(const char* Path);
