/*=============================================================================
    FileManagerGeneric.cpp: copying and moving files with a manager's own
    readers and writers, optionally through ".qz2" chunks.
=============================================================================*/
#include "CorePrivate.h"
#include "FileManagerHost.h"

namespace
{
    // Writes the low byte first whatever the processor's own byte order, so 0x1234 is stored as 34
    // 12 00 00. GetLE32 must stay its exact reverse.
    void PutLE32(BYTE* P, DWORD V) { P[0] = (BYTE)V; P[1] = (BYTE)(V >> 8); P[2] = (BYTE)(V >> 16); P[3] = (BYTE)(V >> 24); }
    DWORD GetLE32(const BYTE* P)   { return P[0] | ((DWORD)P[1] << 8) | ((DWORD)P[2] << 16) | ((DWORD)P[3] << 24); }

    // The state of one copy. It borrows both archives, which Copy closes and deletes. Its methods
    // return COPY_ codes and stop at the first nonzero one, so COPY_OK has to remain 0.
    struct FCopyJob
    {
        FArchive*      Source;
        FArchive*      Dest;
        INT            Size;
        FCopyProgress* Progress;
        INT            LastPercent = 0;

        // COPY_Canceled when the progress callback says so, else COPY_OK.
        DWORD Report(INT Done)
        {
            // An empty source has no percentage; this also keeps the division below from dividing
            // by zero.
            if (!Progress || Size <= 0)
                return COPY_OK;
            // The product is taken in 64 bits: 30,000,000 bytes times 100 would already overflow
            // an INT.
            const INT Percent = (INT)(((QWORD)Done * 100) / (QWORD)Size);
            // The callback is polled only when the whole percentage changes. LastPercent starts at
            // 0 because Copy has polled that value itself.
            if (Percent == LastPercent)
                return COPY_OK;
            LastPercent = Percent;
            return Progress->Poll(Percent / 100.f) ? COPY_OK : COPY_Canceled;
        }

        DWORD Write(void* Data, INT Length)
        {
            // Serialize returns nothing, so a failed write shows only in the archive's error flag.
            Dest->Serialize(Data, Length);
            return Dest->ArIsError ? COPY_WriteFail : COPY_OK;
        }

        // Reads the source a chunk at a time; Out writes each chunk, then the
        // progress is reported.
        template<class TOut> DWORD Chunks(BYTE* Chunk, TOut Out)
        {
            for (INT Done = 0; Done < Size;)
            {
                const INT Length = Min(Size - Done, (INT)COPY_ChunkSize);
                Source->Serialize(Chunk, Length);
                if (Source->ArIsError)
                    return COPY_ReadFail;
                if (const DWORD Code = Out(Length))
                    return Code;
                // Done does not yet include this chunk: three equal chunks report 0, 33 and 66
                // percent, and Copy makes the final poll.
                if (const DWORD Code = Report(Done))
                    return Code;
                Done += Length;
            }
            return COPY_OK;
        }

        DWORD Plain(BYTE* Chunk)
        {
            return Chunks(Chunk, [&](INT Length) { return Write(Chunk, Length); });
        }

        DWORD Compress(BYTE* Chunk, BYTE* Packed)
        {
            // Each chunk is packed on its own and stored as a record: packed length, unpacked
            // length, then the packed bytes. Decompress can therefore work with one chunk and one
            // packed buffer.
            return Chunks(Chunk, [&](INT Length) -> DWORD {
                INT PackedLength = 0;
                if (!ZLibCompress(Chunk, Length, Packed, COPY_CompressedMax, PackedLength))
                    return COPY_Compress;
                BYTE Sizes[8];
                PutLE32(Sizes, (DWORD)PackedLength);
                PutLE32(Sizes + 4, (DWORD)Length);
                if (const DWORD Code = Write(Sizes, 8))
                    return Code;
                return Write(Packed, PackedLength);
            });
        }

        DWORD Decompress(BYTE* Chunk, BYTE* Packed)
        {
            while (Source->Tell() < Size)
            {
                // Fewer than 8 bytes cannot hold the two lengths of a record, so the file is
                // damaged or cut short.
                if (Size - Source->Tell() < 8)
                    return COPY_Decompress;
                BYTE Sizes[8];
                Source->Serialize(Sizes, 8);
                if (Source->ArIsError)
                    return COPY_ReadFail;
                const DWORD PackedLength = GetLE32(Sizes), Length = GetLE32(Sizes + 4);
                // The lengths come from the file and are checked against both buffers before use.
                // They stay unsigned until then, so a huge value cannot pass as a negative one.
                if (PackedLength > COPY_CompressedMax || Length > COPY_ChunkSize)
                    return COPY_Decompress;
                Source->Serialize(Packed, (INT)PackedLength);
                if (Source->ArIsError)
                    return COPY_ReadFail;
                if (ZLibUncompress(Packed, (INT)PackedLength, Chunk, COPY_ChunkSize) != (INT)Length)
                    return COPY_Decompress;
                if (const DWORD Code = Write(Chunk, (INT)Length))
                    return Code;
                // Progress follows the packed bytes consumed, since Size is the size of the packed
                // source.
                if (const DWORD Code = Report(Source->Tell()))
                    return Code;
            }
            return COPY_OK;
        }
    };
}

// The caller gives plain names both ways: packing adds the suffix to the destination, unpacking
// adds it to the source.
DWORD FFileManagerGeneric::Copy(const char* Dest, const char* Src, INT Replace, INT EvenIfReadOnly, INT Attributes,
                                DWORD Compress, FCopyProgress* Progress)
{
    // A cancel here comes before anything is opened, so no destination file is touched.
    if (Progress && !Progress->Poll(0.f))
        return COPY_Canceled;
    FString SourceName(Src), DestName(Dest);
    if (Compress == 1)
        DestName += ".qz2";
    else if (Compress == 2)
        SourceName += ".qz2";

    FArchive* const Source = CreateFileReader(*SourceName, 0, GNull);
    if (!Source)
        return COPY_ReadFail;
    const DWORD WriteFlags = (Replace ? 0 : FILEWRITE_NoReplaceExisting) | (EvenIfReadOnly ? 4 : 0);
    FArchive* const Destination = CreateFileWriter(*DestName, WriteFlags, GNull);
    if (!Destination)
    {
        delete Source;
        return COPY_WriteFail;
    }

    FCopyJob Job{Source, Destination, Source->TotalSize(), Progress};
    BYTE* const Chunk = (BYTE*)appMalloc(COPY_ChunkSize, "Copy");
    BYTE* const Packed = (BYTE*)appMalloc(COPY_CompressedMax, "Copy");
    DWORD Code = !Chunk || !Packed ? COPY_ReadFail
               : Compress == 0      ? Job.Plain(Chunk)
               : Compress == 1      ? Job.Compress(Chunk, Packed)
               : Compress == 2      ? Job.Decompress(Chunk, Packed)
                                    : COPY_Compress;    // an unknown way of copying copies nothing
    appFree(Packed);
    appFree(Chunk);

    // Closing can still write buffered data, so success is known only after it.
    if (Code == COPY_OK && !Destination->Close())
        Code = COPY_WriteFail;
    delete Destination;
    // The writer is deleted first, so the incomplete file is no longer open when it is removed.
    if (Code != COPY_OK)
        Delete(*DestName, 0, 0);
    if (Code == COPY_OK && !Source->Close())
        Code = COPY_ReadFail;
    delete Source;
    if (Code == COPY_OK && Progress && !Progress->Poll(1.f))
        Code = COPY_Canceled;
    return Code;
}

INT FFileManagerGeneric::Move(const char* Dest, const char* Src, INT Replace, INT EvenIfReadOnly, INT Attributes)
{
    if (Copy(Dest, Src, Replace, EvenIfReadOnly, Attributes, 0, nullptr) != COPY_OK)
        return 0;
    // Reached only after a complete copy; a failed one leaves the source in place.
    Delete(Src, 1, 1);
    return 1;
}
