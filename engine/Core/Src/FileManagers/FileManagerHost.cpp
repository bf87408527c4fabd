/*=============================================================================
    FileManagerHost.cpp: writing files on the development host and the
    host's text files.
=============================================================================*/
#include "CorePrivate.h"
#include "FileManagerGCN.h"
#include "HostChannel.h"
#include "BufferedWrite.h"

#include <cstdarg>
#include <cstring>

/*-----------------------------------------------------------------------------
    The host writer.
-----------------------------------------------------------------------------*/

FArchiveFileWriterGCN_FIO::FArchiveFileWriterGCN_FIO(INT InFile, FOutputDevice* InError)
    : Buffer((BYTE*)GMalloc->MallocAlign(FIO_WriteBufferSize, 32, "FArchiveFileWriterGCN_FIO", nullptr)),
      File(InFile), Error(InError)
{
    ArIsSaving = ArIsPersistent = 1;
    if (!Buffer)
        ArIsError = 1;
}

FArchiveFileWriterGCN_FIO::~FArchiveFileWriterGCN_FIO()
{
    // Close comes before the buffer is freed because it still flushes from it.
    Close();
    if (Buffer)
        GMalloc->Free(Buffer);
}

void FArchiveFileWriterGCN_FIO::Flush()
{
    if (BufferCount && FIOFwrite(File, Buffer, BufferCount) != BufferCount)
        ArIsError = 1;
    // Emptied even after a failed write: the bytes are dropped, the error flag remains, and the
    // buffer has room again.
    BufferCount = 0;
}

void FArchiveFileWriterGCN_FIO::Serialize(void* V, INT Length)
{
    if (!Buffer || !File || Length <= 0)
        return;
    Pos += Length;
    AppendBuffered(Buffer, BufferCount, FIO_WriteBufferSize, (const BYTE*)V, Length, [this] { Flush(); });
}

void FArchiveFileWriterGCN_FIO::Seek(INT InPos)
{
    if (InPos != Pos && File)
    {
        // Buffered bytes belong to the old position, so they must go out before the host file
        // moves. Seeking to the current position skips all this.
        Flush();
        if (FIOFseek(File, InPos, 0) < 0)
            ArIsError = 1;
    }
    Pos = InPos;
}

UBOOL FArchiveFileWriterGCN_FIO::Close()
{
    if (File)
    {
        Flush();
        if (!FIOFclose(File))
            ArIsError = 1;
        // Marks the file as closed, so the destructor's second Close does not touch the handle and
        // Serialize ignores further data.
        File = 0;
    }
    return !ArIsError;
}

FArchive* FFileManagerGCN_FIO::CreateFileWriter(const char* Filename, DWORD Flags, FOutputDevice* Error)
{
    if (!HostIsRunning)
        return nullptr;
    // Existence is judged by the disc manager's FileSize, where -1 means the file was not found.
    if ((Flags & FILEWRITE_NoReplaceExisting) && FFileManagerGCN::FileSize(Filename) != -1)
        return nullptr;
    if (std::strstr(Filename, ".ini"))
        return nullptr;
    const INT File = FIOFopen(Filename, FIO_ModeCreate);
    if (File == -1)
    {
        if (Flags & 1)
            GError->Logf("Failed to write: %s", Filename);
        return nullptr;
    }
    return new("GCNFileWriter") FArchiveFileWriterGCN_FIO(File, Error);
}

/*-----------------------------------------------------------------------------
    Text files on the host.
-----------------------------------------------------------------------------*/

FFileGCN::FFileGCN(const char* Filename, INT Mode)
{
    if (!FIOAvailable)
        return;
    // Mode 1 opens for reading; any other value creates the file.
    Handle = FIOFopen(Filename, Mode == 1 ? FIO_ModeRead : FIO_ModeCreate);
    Cache = (char*)GMalloc->MallocAlign(FIO_WriteBufferSize, 32, "FFileGCN", nullptr);
    Current = 0;
}

FFileGCN::~FFileGCN()
{
    if (IsValid())
    {
        // Write sends only full buffers, so the last partial one goes out here, before the handle
        // is closed.
        if (Current)
            FIOFwrite(Handle, Cache, (INT)Current);
        FIOFclose(Handle);
        Handle = -1;
    }
    if (Cache)
        GMalloc->Free(Cache);
}

INT FFileGCN::Write(const void* Data, INT Length)
{
    if (!IsValid() || !Cache || Length <= 0)
        return 0;
    const char* In = (const char*)Data;
    for (INT Left = Length; Left > 0;)
    {
        // Never zero, because Current is reset as soon as the buffer fills; the loop therefore
        // always moves forward.
        const INT Piece = Min(Left, FIO_WriteBufferSize - (INT)Current);
        appMemcpy(Cache + Current, In, Piece);
        Current += Piece;
        In += Piece;
        Left -= Piece;
        if (Current == FIO_WriteBufferSize)
        {
            FIOFwrite(Handle, Cache, (INT)Current);
            Current = 0;
        }
    }
    return Length;
}

void FFileGCN::Print(const char* Format, ...)
{
    char Text[8192];
    va_list Args;
    va_start(Args, Format);
    const int Wanted = std::vsnprintf(Text, sizeof(Text), Format, Args);
    va_end(Args);
    // vsnprintf returns the length the whole text would need. A text of 10000 characters is cut to
    // the 8191 that fit before the terminator.
    if (Wanted > 0)
        Write(Text, Min(Wanted, (int)sizeof(Text) - 1));
}
