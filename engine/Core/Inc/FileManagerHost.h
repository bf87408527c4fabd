/*=============================================================================
    FileManagerHost.h: what every console file manager shares (copying and
    moving, with an optional chunked compression), writing files on the
    development host, and the host's plain text files.

    - Copy answers a result code (ECopyResult). A copy that fails after the
      destination was opened deletes the destination. Compress 1 writes
      ".qz2" chunks (the destination's name gets ".qz2"), 2 reads them (the
      source's name has ".qz2"); any other value fails with COPY_Compress.
      A chunk is its compressed size and its plain size (4 bytes each,
      little-endian) and the zlib stream; a chunk that claims more than
      COPY_CompressedMax / COPY_ChunkSize bytes stops the copy with
      COPY_Decompress. zlib's allocations go through ZLibCalloc/ZLibFree.
    - The host writer exists only while a host answers; it never writes
      ".ini" files; a failed host write sets ArIsError and makes Close
      answer 0.
    - FFileGCN is a write-only buffered text file on the host; without a
      host (FIOAvailable 0) it is not valid and writes nothing.
=============================================================================*/
#pragma once

#include "Core.h"

// zlib's allocation functions, routed to GMalloc with the tag "Zlib".
extern "C" void* ZLibCalloc(unsigned Items, unsigned Size);
extern "C" void  ZLibFree(void* Block);

// zlib's one-shot compression (the stream zlib's compress writes, default
// level) and decompression, allocating through the hooks above. Compress
// answers 1 with the packed length when the whole stream fit in OutCapacity.
// Uncompress answers the unpacked length of a complete stream that fit in
// OutCapacity, else -1.
UBOOL ZLibCompress(const BYTE* In, INT InLength, BYTE* Out, INT OutCapacity, INT& OutLength);
INT   ZLibUncompress(const BYTE* In, INT InLength, BYTE* Out, INT OutCapacity);

// Told how far a copy has come (0 to 1); answering 0 cancels it.
class FCopyProgress
{
public:
    virtual UBOOL Poll(FLOAT Fraction) = 0;

protected:
    ~FCopyProgress() = default;
};

enum ECopyResult : DWORD
{
    COPY_OK         = 0,
    COPY_ReadFail   = 2,
    COPY_WriteFail  = 3,
    COPY_Compress   = 4,
    COPY_Decompress = 5,
    COPY_Canceled   = 6,
};

enum
{
    COPY_ChunkSize      = 32768,
    COPY_CompressedMax  = 33096,
    FIO_WriteBufferSize = 0x1C00,   // 7,168: one host write
};

class FFileManagerGeneric : public FFileManager
{
public:
    DWORD Copy(const char* Dest, const char* Src, INT Replace, INT EvenIfReadOnly, INT Attributes,
               DWORD Compress, FCopyProgress* Progress) override;
    INT   Move(const char* Dest, const char* Src, INT Replace, INT EvenIfReadOnly, INT Attributes) override;
};

// A file being written on the host, through a 7,168-byte buffer.
class FArchiveFileWriterGCN_FIO : public FArchive
{
public:
    GMALLOC_CLASS_OPERATORS

    FArchiveFileWriterGCN_FIO(INT InFile, FOutputDevice* InError);
    ~FArchiveFileWriterGCN_FIO() override;

    void  Serialize(void* V, INT Length) override;
    void  Seek(INT InPos) override;
    INT   Tell() override { return Pos; }
    UBOOL Close() override;

    BYTE*          Buffer;
    INT            File;
    FOutputDevice* Error;
    INT            Pos = 0;
    INT            BufferCount = 0;

private:
    void Flush() override;
};

// A plain buffered text file on the host, for dumps.
class FFileGCN : public FFile
{
public:
    // Mode 1 opens for reading, anything else creates or truncates for writing.
    FFileGCN(const char* Filename, INT Mode);
    ~FFileGCN() override;

    virtual INT Write(const void* Data, INT Length);
    virtual INT Read(void* Data, INT Length) { return 0; }
    UBOOL IsValid() const override { return Handle != -1; }
    // Formats at most 8,191 characters; the rest is cut.
    void  Print(const char* Format, ...) override FORMAT_PRINTF(2, 3);

    INT   Handle = -1;
    char* Cache = nullptr;
    DWORD Current = 0;

    static INT FIOAvailable;        // 1 when the host answered at start
};
