/*=============================================================================
    NANDArchives.cpp: the flash-memory reader and writer: 1 KiB windows,
    whole 32-byte units, and a writer that ends a file exactly after its
    last byte.
=============================================================================*/
#include "CorePrivate.h"
#include "FileManagerNAND.h"
#include "NANDArchives.h"
#include "BufferedWrite.h"

namespace
{
    BYTE* AllocWindow(const char* Tag)
    {
        return (BYTE*)GMalloc->MallocAlign(NAND_WindowSize, NAND_BufferAlign, Tag, nullptr);
    }

    INT RoundUp32(INT Value) { return (Value + NAND_WriteUnit - 1) & ~(NAND_WriteUnit - 1); }

    // Both archives' destructors: a file still open is closed as being
    // destroyed (a failure then throws nothing), and the window goes.
    template<class TArchive> void CloseAndFree(TArchive& Ar)
    {
        if (Ar.Opened & 1)
        {
            Ar.Opened |= 2;
            Ar.Close();
        }
        if (Ar.Buffer)
            appFree(Ar.Buffer);
    }
}

/*-----------------------------------------------------------------------------
    FArchiveFileReaderNAND.
-----------------------------------------------------------------------------*/

FArchiveFileReaderNAND::FArchiveFileReaderNAND(const NANDFileInfo& InFile, FOutputDevice* InError, INT InSize)
:   File(InFile)
,   Error(InError)
,   Size(InSize)
{
    ArIsLoading = ArIsPersistent = 1;
    Buffer = AllocWindow("NANDFileReader");
}

FArchiveFileReaderNAND::~FArchiveFileReaderNAND()
{
    CloseAndFree(*this);
}

void FArchiveFileReaderNAND::Raise(INT Code, INT Source)
{
    ArIsError = 1;
    throw NANDException(Code, Source);
}

// Fills the window for Pos: WindowLength bytes, placed to end at the end of
// the file when fewer remain (never before its start); a sequential read
// continues without positioning the file.
void FArchiveFileReaderNAND::Refill(INT WindowLength)
{
    const INT Rest = Size - Pos;
    const INT PreviousBase = BufferBase;
    INT Base = Pos;
    if (WindowLength > Rest)
        Base = Max(Size - WindowLength, 0);
    const UBOOL bSequential = PreviousBase >= 0 && Base == Pos && PreviousBase + WindowLength == Pos;
    BufferBase = -1;
    if (!bSequential)
    {
        const INT Result = NANDSeek(&File, Base, NAND_SEEK_SET);
        if (Result < 0)
            Raise(Result, NANDSource_Seek);
    }
    const INT Result = NANDRead(&File, Buffer, WindowLength);
    if (Result < 0)
        Raise(Result, NANDSource_Read);
    BufferBase = Base;
}

void FArchiveFileReaderNAND::Serialize(void* V, INT Length)
{
    if (Length <= 0)
        return;
    // A read past the end gives zeros for the bytes that are not there.
    const INT Available = Clamp(Size - Pos, 0, Length);
    if (Available < Length)
    {
        appMemset((BYTE*)V + Available, 0, Length - Available);
        ArIsError = 1;
        Length = Available;
    }
    BYTE* Dest = (BYTE*)V;
    while (Length > 0)
    {
        INT Count = Min(Length, (INT)NAND_WindowSize);
        if (BufferBase >= 0 && Pos >= BufferBase && Pos < BufferBase + NAND_WindowSize)
            Count = Min(Count, BufferBase + NAND_WindowSize - Pos);
        else
        {
            const INT Rest = Size - Pos;
            Refill(Rest < NAND_WindowSize ? RoundUp32(Rest) : NAND_WindowSize);
            Count = Min(Count, BufferBase + NAND_WindowSize - Pos);
        }
        appMemcpy(Dest, Buffer + (Pos - BufferBase), Count);
        Dest += Count;
        Pos += Count;
        Length -= Count;
    }
}

UBOOL FArchiveFileReaderNAND::Close()
{
    if (Opened & 1)
    {
        const INT Result = NANDClose(&File);
        const INT bDestroying = Opened & 2;
        Opened = 0;
        if (Result != NAND_RESULT_OK)
        {
            ArIsError = 1;
            if (!bDestroying)
                throw NANDException(Result, NANDSource_Close);
        }
    }
    return !ArIsError;
}

void FArchiveFileReaderNAND::CountMem(FCountMem& Mem)
{
    Mem.Add(sizeof(*this) + NAND_WindowSize);
}

/*-----------------------------------------------------------------------------
    FArchiveFileWriterNAND.
-----------------------------------------------------------------------------*/

FArchiveFileWriterNAND::FArchiveFileWriterNAND(const NANDFileInfo& InFile, FOutputDevice* InError)
:   File(InFile)
,   Error(InError)
{
    ArIsSaving = ArIsPersistent = 1;
    Buffer = AllocWindow("NANDFileWriter");
}

FArchiveFileWriterNAND::~FArchiveFileWriterNAND()
{
    CloseAndFree(*this);
}

void FArchiveFileWriterNAND::WriteThroughCopy(const char* InTempPath, const char* InDestDir)
{
    appStrncpy(TempPath, InTempPath, sizeof(TempPath));
    appStrncpy(DestDir, InDestDir, sizeof(DestDir));
}

void FArchiveFileWriterNAND::Raise(INT Code, INT Source)
{
    ArIsError = 1;
    throw NANDException(Code, Source);
}

void FArchiveFileWriterNAND::Serialize(void* V, INT Length)
{
    Pos += Max(Length, 0);
    AppendBuffered(Buffer, BufferCount, NAND_WindowSize, (const BYTE*)V, Length, [this] { Flush(); });
}

void FArchiveFileWriterNAND::Seek(INT InPos)
{
    if (InPos == Pos)
        return;
    Flush();
    const INT Result = NANDSeek(&File, InPos, NAND_SEEK_SET);
    if (Result != InPos)
        Raise(Result < 0 ? Result : NAND_RESULT_INVALID, NANDSource_Seek);
    Pos = InPos;
}

void FArchiveFileWriterNAND::Flush()
{
    if (BufferCount == 0)
        return;
    try
    {
        FlushBuffer();
    }
    catch (const NANDException&)
    {
        ArIsError = 1;
        throw;
    }
    BufferCount = 0;
}

void FArchiveFileWriterNAND::FlushBuffer()
{
    const INT Aligned = BufferCount & ~(NAND_WriteUnit - 1);
    const INT Tail = BufferCount - Aligned;
    if (Aligned > 0)
    {
        const INT Result = NANDWrite(&File, Buffer, Aligned);
        if (Result < 0)
            Raise(Result, NANDSource_Write);
    }
    if (Tail > 0 && BufferCount > NAND_WriteUnit)
        WriteTail(Tail);
    else if (Tail > 0)
        WriteShortTail(Tail);
}

// The buffer holds more than one unit: the last 32 bytes go out whole, a
// step back from where the aligned part ended.
void FArchiveFileWriterNAND::WriteTail(INT Tail)
{
    const INT Result = NANDSeek(&File, Tail - NAND_WriteUnit, NAND_SEEK_CUR);
    if (Result < 0)
        Raise(Result, NANDSource_Seek);
    appMemmove(Buffer, Buffer + BufferCount - NAND_WriteUnit, NAND_WriteUnit);
    const INT Written = NANDWrite(&File, Buffer, NAND_WriteUnit);
    if (Written < 0)
        Raise(Written, NANDSource_Write);
}

// The buffer holds only a tail: the 32 bytes that end with it are read,
// patched and written back; near the start of the file the unit at 0 is.
void FArchiveFileWriterNAND::WriteShortTail(INT Tail)
{
    alignas(NAND_WriteUnit) BYTE Block[NAND_WriteUnit];
    const INT Back = NANDSeek(&File, Tail - NAND_WriteUnit, NAND_SEEK_CUR);
    if (Back >= 0)
    {
        appMemset(Block, 0, sizeof(Block));
        const INT Read = NANDRead(&File, Block, NAND_WriteUnit);
        if (Read < 0)
            Raise(Read, NANDSource_Read);
        appMemcpy(Block + NAND_WriteUnit - Tail, Buffer, Tail);
        const INT Again = NANDSeek(&File, Back, NAND_SEEK_SET);
        if (Again < 0)
            Raise(Again, NANDSource_Seek);
        const INT Written = NANDWrite(&File, Block, NAND_WriteUnit);
        if (Written < 0)
            Raise(Written, NANDSource_Write);
        return;
    }
    if (Back != NAND_RESULT_INVALID)
        Raise(Back, NANDSource_Seek);
    const INT Here = NANDTell(&File);
    if (Here < 0)
        Raise(Here, NANDSource_Seek);
    const INT Start = NANDSeek(&File, 0, NAND_SEEK_SET);
    if (Start < 0)
        Raise(Start, NANDSource_Seek);
    appMemset(Block, 0, sizeof(Block));
    const INT Read = NANDRead(&File, Block, NAND_WriteUnit);
    if (Read < 0)
        Raise(Read, NANDSource_Read);
    appMemcpy(Block + Here, Buffer, Tail);
    if (const INT Result = NANDSeek(&File, 0, NAND_SEEK_SET); Result < 0)
        Raise(Result, NANDSource_Seek);
    const INT Written = NANDWrite(&File, Block, NAND_WriteUnit);
    if (Written < 0)
        Raise(Written, NANDSource_Write);
    if (const INT Result = NANDSeek(&File, Here + Tail, NAND_SEEK_SET); Result < 0)
        Raise(Result, NANDSource_Seek);
}

UBOOL FArchiveFileWriterNAND::Close()
{
    if (!(Opened & 1))
        return !ArIsError;
    const INT bDestroying = Opened & 2;
    if (!ArIsError)
    {
        try
        {
            Flush();
        }
        catch (const NANDException&)
        {
            // A flush that fails keeps the file open for the destructor.
            if (!bDestroying)
                throw;
        }
    }
    const INT Result = NANDClose(&File);
    Opened = 0;
    if (Result != NAND_RESULT_OK)
        ArIsError = 1;
    // The copy replaces the file only when everything before went well;
    // otherwise it is dropped and the old file stays as it was.
    INT MoveResult = NAND_RESULT_OK;
    if (TempPath[0])
    {
        if (!ArIsError)
            MoveResult = NANDMove(TempPath, DestDir);
        if (ArIsError || MoveResult != NAND_RESULT_OK)
            NANDDelete(TempPath);
        if (MoveResult != NAND_RESULT_OK)
            ArIsError = 1;
        TempPath[0] = 0;
    }
    if (ArIsError && !bDestroying && (Result != NAND_RESULT_OK || MoveResult != NAND_RESULT_OK))
        throw NANDException(Result != NAND_RESULT_OK ? Result : MoveResult, NANDSource_Close);
    return !ArIsError;
}

void FArchiveFileWriterNAND::CountMem(FCountMem& Mem)
{
    Mem.Add(sizeof(*this) + NAND_WindowSize);
}
