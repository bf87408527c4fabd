/*=============================================================================
    SndFileAsync.cpp: asynchronous sound files, the last bank names and the
    loading statistics.
=============================================================================*/
#include "AudioPrivate.h"
#include "dvd/dvd.h"

#include <atomic>

// Reads files from flash or disc in the background, one read at a time for each file. A read goes
// straight to the destination when size, offset and address allow it, otherwise into an aligned
// bounce buffer. The drive's callback only sets atomic marks in the file's record; Collect, called
// by the next read, the test or the close, does the copying and returns the file to idle. A caller
// therefore starts a read, polls SND_fn_bTestLastAsyncReadSnd until it returns true, and only then
// uses the data. Open files are linked in a list, and closing one first settles any read in
// flight.
enum { ASYNC_CLOSED = 0, ASYNC_READING = 2, ASYNC_IDLE = 3, ASYNC_CLOSING = 4 };

struct FSndAsyncFile
{
    DVDFileInfo          stDisc;            // first: the disc callback hands this back
    SndFlashFile         stFlash;
    SndFlashCommandBlock stFlashBlock;
    int32_t  is_flash;
    int32_t  lState;
    uint32_t ulRequested;
    int32_t  bounced;
    uint8_t* bounce_buffer;
    uint32_t ulBounceShift;                 // where the wanted bytes start in the bounce buffer
    // Collect may write here long after the read call has returned, so the caller's buffer must
    // stay valid until the test returns true or the file is closed.
    void*    pDestination;
    std::atomic<int32_t> lCompleted;        // set by the drive's callback, cleared by Collect
    std::atomic<int32_t> lInFlight;         // a read was issued and its callback has not run
    FSndAsyncFile* pNext;
    FSndAsyncFile* pPrev;
};

static struct { FSndAsyncFile* pFirst; FSndAsyncFile* pLast; int32_t lCount; } gs_listAsyncFiles = { nullptr, nullptr, 0 };

static const uint32_t MAX_STREAMS = 10;
static const uint32_t BANK_NAME_COUNT = 10;
static const uint32_t BANK_NAME_SIZE = 256;
static const uint32_t DISC_ALIGN = 32;
static const int32_t  ASYNC_DISC_PRIO = 1;

static char lastSoundBankLoadedFilename[BANK_NAME_COUNT][BANK_NAME_SIZE];
// Counts reads now in flight, not a running total: IssueRead adds one and the callback takes it
// away. It is atomic because the callback runs at interrupt level.
static std::atomic<int32_t> gs_lNbDVDReadAsync(0);
static std::atomic<int32_t> gs_lNbNANDReadAsync(0);
int32_t g_lSndNbStreams = 0;

static FSndAsyncFile* ValidFile(void* File)
{
    return (File && File != SND_INVALID_FILE) ? (FSndAsyncFile*)File : nullptr;
}

bool SND_fn_bInitAsyncSnd(uint32_t Streams) { return Streams <= MAX_STREAMS; }
void SND_fn_vDesInitAsyncSnd() {}

/*-----------------------------------------------------------------------------
    Bank names and statistics.
-----------------------------------------------------------------------------*/

static void RememberBankName(const char* Path)
{
    // Looks at the last dot only and compares case exactly, so "a.b.sb7" is kept and "a.SB7" is
    // not.
    const char* Dot = strrchr(Path, '.');
    if (!Dot || strcmp(Dot, ".sb7") != 0)
        return;
    // Names fill the first empty slot. Once all ten are taken, further names are dropped until
    // SND_ClearLastSoundBankLoadedFilenames runs.
    for (uint32_t I = 0; I < BANK_NAME_COUNT; I++)
        if (!lastSoundBankLoadedFilename[I][0])
        {
            SND_fn_vStrncpy(lastSoundBankLoadedFilename[I], Path, BANK_NAME_SIZE);
            return;
        }
}

void SND_ClearLastSoundBankLoadedFilenames()
{
    memset(lastSoundBankLoadedFilename, 0, sizeof(lastSoundBankLoadedFilename));
}

const char* SND_GetLastSoundBankLoadedFilename(int32_t Index)
{
    if (Index < 0 || Index >= (int32_t)BANK_NAME_COUNT)
        return nullptr;
    // An unused slot gives an empty string; null is returned only for an index outside 0 to 9.
    return lastSoundBankLoadedFilename[Index];
}

int32_t SND_GetNumberOfDVDReadAsync()  { return gs_lNbDVDReadAsync.load(); }
int32_t SND_GetNumberOfNANDReadAsync() { return gs_lNbNANDReadAsync.load(); }
float   SND_GetTimeBetween2CallsOfReadFileAsyncSnd() { return 0.0f; }
float   SND_GetSizeReadInStream() { return 0.0f; }
int32_t SND_GetNumberOfStream() { return g_lSndNbStreams; }
void    SND_UpdateStreamingProfile(int32_t) {}

/*-----------------------------------------------------------------------------
    Completion: the callbacks run at the drive's interrupt level and only mark
    their own file.
-----------------------------------------------------------------------------*/

static void DiscCallback(int32_t Result, DVDFileInfo* Info)
{
    gs_lNbDVDReadAsync--;
    FSndAsyncFile* File = (FSndAsyncFile*)Info;
    if (Result >= 0)
        File->lCompleted.store(1);
    // This must be the callback's last touch of the record: once the mark is 0, a waiting close
    // may free it. lCompleted is set before it so that the close also sees the finished read.
    File->lInFlight.store(0);
}

static void FlashCallback(int32_t Result, SndFlashCommandBlock* Block)
{
    gs_lNbNANDReadAsync--;
    // The command block is not at the start of the record, so the record is found through pOwner,
    // set when the file was opened.
    FSndAsyncFile* File = (FSndAsyncFile*)Block->pOwner;
    if (Result >= 0)
        File->lCompleted.store(1);
    File->lInFlight.store(0);
}

static void Collect(FSndAsyncFile* File)
{
    // The exchange takes the mark and clears it in one step, so a finished read is collected once.
    if (!File->lCompleted.exchange(0))
        return;
    if (File->bounced)
    {
        memcpy(File->pDestination, File->bounce_buffer + File->ulBounceShift, File->ulRequested);
        SND_fn_vFreeSndAligned(File->bounce_buffer, DISC_ALIGN);
        File->bounce_buffer = nullptr;
        File->bounced = 0;
    }
    File->lState = ASYNC_IDLE;
}

/*-----------------------------------------------------------------------------
    Open, read, test, close.
-----------------------------------------------------------------------------*/

static bool OpenOnMedium(FSndAsyncFile* File, const char* Path)
{
    // Flash is tried first and the disc is the fallback. The two report success differently:
    // NANDOpen with 0, DVDOpen with a nonzero value.
    const char* FlashPath = SndPlatform().GetNandCharFilenameOf(Path);
    if (FlashPath && SndPlatform().NANDOpen(FlashPath, &File->stFlash) == 0)
    {
        File->is_flash = 1;
        return true;
    }
    return DVDOpen(Path, &File->stDisc) != 0;
}

void* SND_fn_hOpenFileReadAsyncSnd(const char* Path)
{
    if (!Path)
        return SND_INVALID_FILE;
    FSndAsyncFile* File = (FSndAsyncFile*)SND_fn_pvMallocSnd(sizeof(FSndAsyncFile));
    if (!File)
        return SND_INVALID_FILE;
    memset((void*)File, 0, sizeof(*File));
    // The record comes from a raw allocation, so the atomics are constructed in place after the
    // memset, and the close destroys them by hand before freeing it.
    new (&File->lCompleted) std::atomic<int32_t>(0);
    new (&File->lInFlight) std::atomic<int32_t>(0);
    File->stFlashBlock.pOwner = File;
    if (!OpenOnMedium(File, Path))
    {
        SND_fn_vFreeSnd(File);
        return SND_INVALID_FILE;
    }
    File->lState = ASYNC_IDLE;
    File->pPrev = gs_listAsyncFiles.pLast;
    if (gs_listAsyncFiles.pLast)
        gs_listAsyncFiles.pLast->pNext = File;
    else
        gs_listAsyncFiles.pFirst = File;
    gs_listAsyncFiles.pLast = File;
    gs_listAsyncFiles.lCount++;
    RememberBankName(Path);
    return File;
}

// A disc read starts on a whole word and stays inside the file's area (its
// length rounded up to 32): a read that starts between words or runs near the
// end is taken from earlier and bounced, and Shift says where the wanted
// bytes begin in it.
static bool PlaceDiscRead(FSndAsyncFile* File, uint32_t Size, uint32_t Offset, uint32_t* Rounded, uint32_t* ReadOffset)
{
    const uint64_t Length = DVDGetLength(&File->stDisc);
    const uint64_t Area = (Length + DISC_ALIGN - 1) & ~(uint64_t)(DISC_ALIGN - 1);
    // The sum is taken in 64 bits, so a large Offset plus Size cannot wrap and pass as inside the
    // file.
    if ((uint64_t)Offset + Size > Length)
        return false;
    uint64_t Start = Offset & ~3u;
    // The bytes skipped in front count towards the span: 20 bytes at offset 70 start at 68, so 2 +
    // 20 rounds up to 32, with a shift of 2.
    const uint64_t Span = ((Offset - Start) + (uint64_t)Size + DISC_ALIGN - 1) & ~(uint64_t)(DISC_ALIGN - 1);
    if (Span > Area)
        return false;
    // In a 126-byte file the area is 128. Ten bytes at 110 would read from 108 to 140, so the read
    // moves back to 96 and the shift becomes 14; the wanted bytes still fit, as they end inside
    // the area.
    if (Start + Span > Area)
        Start = Area - Span;
    *ReadOffset = (uint32_t)Start;
    *Rounded = (uint32_t)Span;
    File->ulBounceShift = Offset - (uint32_t)Start;
    return true;
}

static bool IssueRead(FSndAsyncFile* File, void* Target, uint32_t Rounded, uint32_t ReadOffset)
{
    if (File->is_flash)
    {
        if (SndPlatform().NANDSeek(&File->stFlash, (int32_t)ReadOffset) != 0)
            return false;
        // The count and the mark are raised before the call because the callback may run before it
        // returns; raised afterwards, the mark could stay up for good. A refused read takes both
        // back.
        gs_lNbNANDReadAsync++;
        File->lInFlight.store(1);
        if (SndPlatform().NANDReadAsync(&File->stFlash, Target, Rounded, FlashCallback, &File->stFlashBlock) == 0)
            return true;
        File->lInFlight.store(0);
        gs_lNbNANDReadAsync--;
        return false;
    }
    gs_lNbDVDReadAsync++;
    File->lInFlight.store(1);
    // Nonzero means the disc read was accepted, the reverse of the flash call above.
    if (SndPlatform().trcDVDReadAsyncPrio(&File->stDisc, Target, (int32_t)Rounded, (int32_t)ReadOffset,
                                          DiscCallback, ASYNC_DISC_PRIO))
        return true;
    File->lInFlight.store(0);
    gs_lNbDVDReadAsync--;
    return false;
}

bool SND_fn_bReadFileAsyncSnd(void* Handle, uint32_t Size, uint32_t Offset, void* Dst)
{
    SND_UpdateStreamingProfile((int32_t)Size);
    FSndAsyncFile* File = ValidFile(Handle);
    if (!File)
        return false;
    // Picks up an earlier read that has finished but was never tested; otherwise the file would
    // still count as reading and refuse this one.
    Collect(File);
    if (File->lState != ASYNC_IDLE || Size == 0)
        return false;
    uint32_t Rounded = (Size + DISC_ALIGN - 1) & ~(DISC_ALIGN - 1);
    uint32_t ReadOffset = Offset;
    File->ulBounceShift = 0;
    // Only disc reads may be moved and are checked against the file's length here; a flash read
    // keeps its offset and is just rounded up in size.
    if (!File->is_flash && !PlaceDiscRead(File, Size, Offset, &Rounded, &ReadOffset))
        return false;
    void* Target = Dst;
    const bool bAligned = ((uintptr_t)Dst & (DISC_ALIGN - 1)) == 0;
    // Reading straight into Dst needs a 32-byte aligned address and a size and offset that were
    // not changed. A request for 100 bytes is read as 128 and would overrun Dst by 28 without the
    // bounce buffer.
    if (Rounded != Size || ReadOffset != Offset || !bAligned)
    {
        File->bounce_buffer = (uint8_t*)SND_fn_pvMallocSndAligned(Rounded, DISC_ALIGN);
        if (!File->bounce_buffer)
        {
            SND_fn_vDisplayError(10, "Error while allocating memory");
            return false;
        }
        File->bounced = 1;
        File->pDestination = Dst;
        Target = File->bounce_buffer;
    }
    File->lState = ASYNC_READING;
    File->ulRequested = Size;
    if (IssueRead(File, Target, Rounded, ReadOffset))
        return true;
    if (File->bounced)
        SND_fn_vFreeSndAligned(File->bounce_buffer, DISC_ALIGN);
    File->bounce_buffer = nullptr;
    File->bounced = 0;
    File->lState = ASYNC_IDLE;              // nothing is in flight: the file may read again
    return false;
}

// Returns true whenever the file is idle, so also before its first read, when the size is 0, and
// again on repeated calls. The size is what was asked for, without the rounding.
bool SND_fn_bTestLastAsyncReadSnd(void* Handle, uint32_t* Size)
{
    FSndAsyncFile* File = ValidFile(Handle);
    if (!File)
        return false;
    Collect(File);
    if (File->lState != ASYNC_IDLE)
        return false;
    if (Size)
        *Size = File->ulRequested;
    return true;
}

// A read still in flight must not land in the record or its bounce buffer
// once they are freed: disc reads are cancelled, flash reads waited out.
static void SettleReadInFlight(FSndAsyncFile* File)
{
    if (!File->lInFlight.load())
        return;
    if (!File->is_flash)
        DVDCancel(&File->stDisc.cb);
    // Applies to a cancelled disc read as well: the record can be freed only after the callback
    // has cleared the mark.
    while (File->lInFlight.load())
        appSleep(0.001f);
}

void SND_fn_vCloseFileAsyncSnd(void* Handle)
{
    FSndAsyncFile* File = ValidFile(Handle);
    if (!File)
        return;
    SettleReadInFlight(File);
    File->lState = ASYNC_CLOSING;
    if (File->is_flash)
        SndPlatform().NANDClose(&File->stFlash);
    else
        DVDClose(&File->stDisc);
    File->lState = ASYNC_CLOSED;
    if (File->pPrev) File->pPrev->pNext = File->pNext; else gs_listAsyncFiles.pFirst = File->pNext;
    if (File->pNext) File->pNext->pPrev = File->pPrev; else gs_listAsyncFiles.pLast = File->pPrev;
    gs_listAsyncFiles.lCount--;
    // A read that finished but was never tested is still copied to its destination here, so that
    // buffer must outlive the close. Collect also frees the bounce buffer then; the check below
    // catches one left by a read that did not complete.
    Collect(File);
    if (File->bounce_buffer)
        SND_fn_vFreeSndAligned(File->bounce_buffer, DISC_ALIGN);
    File->lCompleted.~atomic();
    File->lInFlight.~atomic();
    SND_fn_vFreeSnd(File);
}

uint32_t SND_fn_ulGetFileLengthAsyncSnd(void* Handle)
{
    FSndAsyncFile* File = ValidFile(Handle);
    if (!File)
        return 0;
    if (!File->is_flash)
        return DVDGetLength(&File->stDisc);
    // A flash length that cannot be obtained is reported as 0, the same as for an invalid handle.
    uint32_t Length = 0;
    return SndPlatform().NANDGetLength(&File->stFlash, &Length) == 0 ? Length : 0;
}
