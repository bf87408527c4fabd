/*=============================================================================
    SndFile.cpp: synchronous sound files.
=============================================================================*/
#include "AudioPrivate.h"
#include "dvd/dvd.h"

// Reads disc files synchronously, with each handle carrying its own read offset.
// SND_fn_ulReadFileSnd clips a request to the file, reads the whole 32-byte blocks straight into
// an aligned destination and fetches the rest through a separate 32-byte piece; a small read to an
// unaligned destination passes through a bounce buffer. The offset advances with the data, so
// successive reads continue where the last one stopped, and a seek sets it outright.
// SND_fn_bLoadDataInARAM uses the same read to feed audio memory piece by piece.
struct FSndSyncFile
{
    DVDFileInfo stInfo;
    uint32_t    ulOffset;
};

static const uint32_t DISC_ALIGN = 32;
static const uint32_t BOUNCE_MAX = 1024;          // larger unaligned reads are refused
static const uint32_t ARAM_PIECE = 32768;

// Rounds up to a multiple of 32: 100 becomes 128, and 128 stays 128.
static uint32_t RoundUp32(uint32_t N) { return (N + DISC_ALIGN - 1) & ~(DISC_ALIGN - 1); }

char SND_fn_cGetDirectorySeparator() { return '/'; }

// Both null and SND_INVALID_FILE count as no file, so the calls below accept the result of a
// failed open.
static FSndSyncFile* ValidFile(void* File)
{
    return (File && File != SND_INVALID_FILE) ? (FSndSyncFile*)File : nullptr;
}

void* SND_fn_hOpenFileReadSnd(const char* Path)
{
    FSndSyncFile* File = (FSndSyncFile*)SND_fn_pvMallocSnd(sizeof(FSndSyncFile));
    if (!File)
    {
        SND_fn_vDisplayError(12, "error during the file opening");
        return SND_INVALID_FILE;
    }
    memset(File, 0, sizeof(*File));
    if (!Path || !DVDOpen(Path, &File->stInfo))
    {
        SND_fn_vFreeSnd(File);
        return SND_INVALID_FILE;
    }
    return File;
}

void SND_fn_vCloseFileSnd(void* Handle)
{
    FSndSyncFile* File = ValidFile(Handle);
    if (!File)
        return;
    DVDClose(&File->stInfo);
    SND_fn_vFreeSnd(File);
}

bool SND_fn_bTestFileExistSnd(const char* Path)
{
    void* File = SND_fn_hOpenFileReadSnd(Path);
    if (File == SND_INVALID_FILE)
        return false;
    SND_fn_vCloseFileSnd(File);
    return true;
}

uint32_t SND_fn_ulGetFileLengthSnd(void* Handle)
{
    const FSndSyncFile* File = ValidFile(Handle);
    return File ? DVDGetLength(&File->stInfo) : 0;
}

// The offset is absolute and stored unchecked; one at or past the end makes the next read return
// 0.
uint32_t SND_fn_ulSeekFileSnd(void* Handle, uint32_t Offset, int32_t)
{
    if (FSndSyncFile* File = ValidFile(Handle))
        File->ulOffset = Offset;
    return Offset;
}

// The last piece of a read is 32 bytes; near the file's end the piece is
// taken earlier so that it stays inside the file, and Shift says where the
// wanted bytes start in it.
static bool ReadTailPiece(FSndSyncFile* File, uint32_t Remainder, uint8_t* Out)
{
    uint8_t* Piece = (uint8_t*)SND_fn_pvMallocSndAligned(DISC_ALIGN, DISC_ALIGN);
    if (!Piece)
    {
        SND_fn_vDisplayError(8, "Error in malloc.");
        return false;
    }
    const uint32_t FileEnd = RoundUp32(DVDGetLength(&File->stInfo));
    uint32_t Start = File->ulOffset;
    // For a 126-byte file FileEnd is 128. With the offset at 100 and 26 bytes wanted, a piece from
    // 100 would end at 132, so it starts at 96 and the copy skips 4 bytes.
    if (Start + DISC_ALIGN > FileEnd)
        Start = FileEnd - DISC_ALIGN;
    const bool bRead = SndPlatform().trcDVDRead(&File->stInfo, Piece, DISC_ALIGN, (int32_t)Start) == (int32_t)DISC_ALIGN;
    if (bRead)
        memcpy(Out, Piece + (File->ulOffset - Start), Remainder);
    else
        SND_fn_vDisplayError(13, "Could not read file");
    SND_fn_vFreeSndAligned(Piece, DISC_ALIGN);
    return bRead;
}

// Reads Size bytes (already clipped) at the file's offset into an aligned Out.
static uint32_t ReadAligned(FSndSyncFile* File, uint32_t Size, uint8_t* Out)
{
    const uint32_t Start = File->ulOffset;
    // Only whole blocks go straight to Out, since a rounded-up read would write past the caller's
    // Size bytes. For 100 bytes, Body is 96 and the last 4 come from ReadTailPiece.
    const uint32_t Body = Size & ~(DISC_ALIGN - 1);
    if (Body)
    {
        const int32_t Got = SndPlatform().trcDVDRead(&File->stInfo, Out, (int32_t)Body, (int32_t)File->ulOffset);
        if (Got != (int32_t)Body)
        {
            SND_fn_vDisplayError(13, "Could not read file");
            return 0;
        }
        File->ulOffset += Body;
    }
    const uint32_t Remainder = Size - Body;
    if (Remainder)
    {
        if (!ReadTailPiece(File, Remainder, Out + Body))
            return 0;
        File->ulOffset += Remainder;
    }
    return File->ulOffset - Start;
}

uint32_t SND_fn_ulReadFileSnd(void* Handle, uint32_t Size, void* Dst)
{
    FSndSyncFile* File = ValidFile(Handle);
    if (!File || !Dst)
        return 0;
    const uint32_t Length = DVDGetLength(&File->stInfo);
    if (Length == 0 || File->ulOffset >= Length)
        return 0;
    // Comparing with what is left, not adding Size to the offset, keeps a huge Size from wrapping
    // around.
    if (Size > Length - File->ulOffset)
        Size = Length - File->ulOffset;
    // Disc reads start on a multiple of 4. After reading 10 bytes from offset 0 the offset is 10,
    // and the next read returns 0 until a seek puts it back on a word.
    if (Size == 0 || (File->ulOffset & 3))
        return 0;
    if (((uintptr_t)Dst & (DISC_ALIGN - 1)) == 0)
        return ReadAligned(File, Size, (uint8_t*)Dst);
    if (Size > BOUNCE_MAX)
        return 0;
    uint8_t* Bounce = (uint8_t*)SND_fn_pvMallocSndAligned(BOUNCE_MAX + DISC_ALIGN, DISC_ALIGN);
    if (!Bounce)
    {
        SND_fn_vDisplayError(8, "Cannot read in unaligned buffer, allocation of temporary buffer failed.");
        return 0;
    }
    const uint32_t Read = ReadAligned(File, Size, Bounce);
    memcpy(Dst, Bounce, Read);
    SND_fn_vFreeSndAligned(Bounce, DISC_ALIGN);
    return Read;
}

bool SND_fn_bLoadDataInARAM(void* Handle, void* audio_address, uint32_t Size)
{
    if (!ValidFile(Handle))
        return false;
    // The piece is aligned to 32 so that the reads take the direct path; unaligned, 32768 bytes
    // would exceed BOUNCE_MAX and be refused.
    uint8_t* Piece = (uint8_t*)SND_fn_pvMallocSndAligned(ARAM_PIECE, DISC_ALIGN);
    if (!Piece)
        return false;
    uint8_t* Target = (uint8_t*)audio_address;
    // 70000 bytes go as two pieces of 32768 and a last one of 4464, so main memory use stays at
    // one piece whatever the Size.
    while (Size >= ARAM_PIECE)
    {
        SND_fn_ulReadFileSnd(Handle, ARAM_PIECE, Piece);
        SND_fn_v_SendToAram(Piece, Target, ARAM_PIECE);
        Target += ARAM_PIECE;
        Size -= ARAM_PIECE;
    }
    if (Size)
    {
        SND_fn_ulReadFileSnd(Handle, Size, Piece);
        SND_fn_v_SendToAram(Piece, Target, Size);
    }
    SND_fn_vFreeSndAligned(Piece, DISC_ALIGN);
    return true;
}
