/*=============================================================================
    SndStream.cpp: streams over asynchronous files, one ring per stream.
=============================================================================*/
#include "AudioPrivate.h"

// Streams a file range through a ring buffer with one asynchronous read in flight at a time.
// Starting a stream fills the ring from its beginning; after that data moves only inside
// SND_fn_eSynchStreamAsyncSnd, which takes in a finished read, copies bytes out and then issues
// the next refill. A caller therefore has to keep calling it for the stream to advance. The state
// becomes STREAM_ALL_READ when the last byte reaches the ring, which can be well before the caller
// has received it.
enum { STREAM_IDLE = 0, STREAM_STREAMING = 1, STREAM_ALL_READ = 2 };

// read_total and file_offset advance only when a read completes, never when it is issued. read_pos
// equal to write_pos can mean an empty or a full ring, so available is what tells the two apart.
struct _tdstSndStrmAsync
{
    int32_t  lState;
    void*    hFile;
    uint32_t read_total;
    uint32_t ulLength;
    uint32_t file_offset;
    uint32_t in_flight;
    uint8_t* ring;
    uint32_t ring_size;
    uint32_t read_pos;
    uint32_t write_pos;
    uint32_t available;
    int32_t  bStartFailed;
    char     szName[256];
};

static const uint32_t MIN_RING = 16000;
static const uint32_t RING_ALIGN = 32;
static const float    DEFAULT_PREFETCH = 0.7f;
static const int32_t  SIZE_HINT_DEFAULT = -2;
static const float    DEFAULT_RING_PER_STREAM = 102400.0f;

static float gs_fPrefetchCurrent = DEFAULT_PREFETCH;
static float gs_fPrefetchLoading = DEFAULT_PREFETCH;
static float gs_fPrefetchInGame = DEFAULT_PREFETCH;
static uint32_t gs_ulConfiguredStreams = 0;
extern int32_t g_lSndNbStreams;

// Creation returns SND_INVALID_FILE on failure, so that value is treated like null and the calls
// below ignore it.
static _tdstSndStrmAsync* ValidStream(void* Stream)
{
    return (Stream && Stream != SND_INVALID_FILE) ? (_tdstSndStrmAsync*)Stream : nullptr;
}

bool SND_fn_bInitStreamAsyncSnd(uint32_t Streams)
{
    // RingSize multiplies by this count, so it must be set before streams are created; a count of
    // zero gives the minimum ring.
    gs_ulConfiguredStreams = Streams;
    gs_fPrefetchCurrent = gs_fPrefetchInGame;
    return SND_fn_bInitAsyncSnd(Streams);
}

void SND_fn_vDesInitStreamAsyncSnd() { SND_fn_vDesInitAsyncSnd(); }

void SND_fn_vSetMaxPrefetchBufferSize(float Size)
{
    // The in-game factor is left alone, so SND_fn_vSwitchPrefetchBufferSize(false) goes back to
    // 0.7 whatever was set here.
    gs_fPrefetchLoading = Size;
    gs_fPrefetchCurrent = Size;
}

void SND_fn_vSwitchPrefetchBufferSize(bool bLoading)
{
    gs_fPrefetchCurrent = bLoading ? gs_fPrefetchLoading : gs_fPrefetchInGame;
}

// With one stream and a factor of 0.5, the default hint gives 51200 bytes, while a hint of 20000
// gives 10000 and is raised to 16000. Rings already created keep their size when the factor
// changes.
static uint32_t RingSize(int32_t size_hint)
{
    const double Bytes = size_hint == SIZE_HINT_DEFAULT
        ? (double)(DEFAULT_RING_PER_STREAM * gs_fPrefetchCurrent * (float)gs_ulConfiguredStreams)
        : (double)((float)gs_ulConfiguredStreams * ((float)size_hint * gs_fPrefetchCurrent));
    // Converting a negative or too large floating value to uint32_t is undefined, so such results
    // become 0 and then the minimum.
    uint32_t Size = (Bytes > 0.0 && Bytes < 4294967295.0) ? (uint32_t)Bytes : 0;
    if (Size <= MIN_RING)
        Size = MIN_RING;
    // Rounding down cannot go below the minimum, because 16000 is itself a multiple of 32. Refill
    // relies on this alignment.
    return Size & ~(RING_ALIGN - 1);
}

void* SND_fn_hCreateStreamAsyncSnd(const char* Name, int32_t size_hint)
{
    _tdstSndStrmAsync* Stream = (_tdstSndStrmAsync*)SND_fn_pvMallocSnd(sizeof(_tdstSndStrmAsync));
    if (!Stream)
    {
        SND_fn_vDisplayError(10, "SndStrmFile: Not enough memory to open file.");
        return SND_INVALID_FILE;
    }
    memset(Stream, 0, sizeof(*Stream));
    // Zero is not the invalid handle value here, so the field is set apart from the memset.
    Stream->hFile = SND_INVALID_FILE;
    SND_fn_vStrncpy(Stream->szName, Name ? Name : "", sizeof(Stream->szName));
    Stream->ring_size = RingSize(size_hint);
    Stream->ring = (uint8_t*)SND_fn_pvMallocSndAligned(Stream->ring_size, RING_ALIGN);
    if (!Stream->ring)
    {
        SND_fn_vDisplayError(10, "SndStrmFile: Not enough memory for streaming buffer.");
        SND_fn_vFreeSnd(Stream);
        return SND_INVALID_FILE;
    }
    Stream->hFile = SND_fn_hOpenFileReadAsyncSnd(Stream->szName);
    if (Stream->hFile == SND_INVALID_FILE)
    {
        SND_fn_vFreeSndAligned(Stream->ring, RING_ALIGN);
        SND_fn_vFreeSnd(Stream);
        return SND_INVALID_FILE;
    }
    g_lSndNbStreams++;
    return Stream;
}

void SND_fn_vStartStreamAsyncSnd(void* Handle, uint32_t Offset, uint32_t Length)
{
    _tdstSndStrmAsync* Stream = ValidStream(Handle);
    // A running stream must be aborted before it can start again; one that is idle or fully read
    // may start directly.
    if (!Stream || Length == 0 || Stream->lState == STREAM_STREAMING)
        return;
    Stream->in_flight = Stream->read_total = 0;
    Stream->read_pos = Stream->write_pos = Stream->available = 0;
    Stream->file_offset = Offset;
    Stream->ulLength = Length;
    const uint32_t First = Length < Stream->ring_size ? Length : Stream->ring_size;
    // This function returns nothing, so a failed first read is remembered and reported by the next
    // synch call.
    Stream->bStartFailed = !SND_fn_bReadFileAsyncSnd(Stream->hFile, First, Stream->file_offset, Stream->ring);
    if (!Stream->bStartFailed)
    {
        Stream->in_flight = First;
        Stream->lState = STREAM_STREAMING;
    }
}

// Takes a completed read into the ring; false when it came back short.
static bool TakeCompletedRead(_tdstSndStrmAsync* Stream)
{
    uint32_t Got = 0;
    if (!Stream->in_flight || !SND_fn_bTestLastAsyncReadSnd(Stream->hFile, &Got))
        return true;
    if (Got != Stream->in_flight)
    {
        SndReportf(13, "Error reading file %s; cannot read expected number of bytes.", Stream->szName);
        return false;
    }
    Stream->write_pos += Got;
    // Refill never issues a read past the ring's end, so write_pos can reach ring_size but not
    // pass it, and going back to 0 is enough.
    if (Stream->write_pos >= Stream->ring_size)
        Stream->write_pos = 0;
    Stream->available += Got;
    Stream->read_total += Got;
    Stream->file_offset += Got;
    if (Stream->read_total >= Stream->ulLength)
        Stream->lState = STREAM_ALL_READ;
    Stream->in_flight = 0;
    return true;
}

static void CopyOut(_tdstSndStrmAsync* Stream, uint8_t* Dst, uint32_t Count)
{
    // In a 16000-byte ring with read_pos 15000, a Count of 2500 copies 1000 bytes from the end and
    // 1500 from the start, leaving read_pos at 1500. Count must not exceed available.
    const uint32_t ToEnd = Stream->ring_size - Stream->read_pos;
    const uint32_t First = Count < ToEnd ? Count : ToEnd;
    memcpy(Dst, Stream->ring + Stream->read_pos, First);
    memcpy(Dst + First, Stream->ring, Count - First);
    Stream->read_pos = (Stream->read_pos + Count) % Stream->ring_size;
}

// Issues the next refill when one is due; false when it could not be issued.
static bool Refill(_tdstSndStrmAsync* Stream)
{
    if (Stream->lState != STREAM_STREAMING || Stream->in_flight)
        return true;
    uint32_t Free = Stream->ring_size - Stream->available;
    bool bStopsAtEnd = false;
    // One read fills one contiguous piece. With write_pos 12000 and 8000 bytes free in a
    // 16000-byte ring, this read takes 4000 and the next one starts at 0.
    if (Stream->write_pos + Free >= Stream->ring_size)
    {
        Free = Stream->ring_size - Stream->write_pos;
        bStopsAtEnd = true;
    }
    bool bFinal = false;
    // The sum is made in 64 bits so that it cannot wrap for lengths near the 32-bit limit. The
    // final read may have any size.
    if ((uint64_t)Stream->read_total + Free >= Stream->ulLength)
    {
        Free = Stream->ulLength - Stream->read_total;
        bFinal = true;
    }
    else if (Free < Stream->ring_size / 8 && !bStopsAtEnd)
        Free = 0;                                    // small reads wait until more room is free
    // Keeping the earlier reads to multiples of 32 keeps write_pos aligned. A short piece at the
    // ring's end is exempt from the wait above, since it would never grow.
    if (!bFinal)
        Free &= ~(RING_ALIGN - 1);
    if (!Free)
        return true;
    if (!SND_fn_bReadFileAsyncSnd(Stream->hFile, Free, Stream->file_offset, Stream->ring + Stream->write_pos))
        return false;
    Stream->in_flight = Free;
    return true;
}

int32_t SND_fn_eSynchStreamAsyncSnd(void* Handle, uint32_t Wanted, void* Dst, uint32_t* Delivered)
{
    if (Delivered)
        *Delivered = 0;
    _tdstSndStrmAsync* Stream = ValidStream(Handle);
    if (!Stream)
        return SND_STREAM_INVALID;
    // A request for nothing returns before the ring is touched, so it neither takes in a read nor
    // starts one.
    if (Wanted == 0)
        return SND_STREAM_OK;
    if (Stream->bStartFailed)
        return SND_STREAM_FAILED;
    if (!TakeCompletedRead(Stream))
        return SND_STREAM_FAILED;
    int32_t Result;
    uint32_t Given = 0;
    if (Stream->available >= Wanted)
    {
        // LAST needs an exact match: with 5000 bytes left, asking for 5000 gives LAST, while
        // asking for 6000 gives FAILED with 5000 delivered.
        Result = (Stream->lState == STREAM_ALL_READ && Stream->available == Wanted) ? SND_STREAM_LAST : SND_STREAM_OK;
        Given = Wanted;
    }
    else if ((Stream->lState == STREAM_ALL_READ && Stream->available > 0) || Wanted > Stream->ring_size)
    {
        Result = Wanted > Stream->ring_size ? SND_STREAM_OVER_RING : SND_STREAM_FAILED;
        Given = Stream->available;
    }
    else
        Result = SND_STREAM_NOT_READY;
    const uint32_t ReadPos = Stream->read_pos;
    CopyOut(Stream, (uint8_t*)Dst, Given);
    // The room is released before Refill so that the bytes just copied out count as free.
    Stream->available -= Given;
    if (!Refill(Stream))
    {
        // Nothing counts as delivered, so the bytes stay in the ring for the next call.
        Stream->read_pos = ReadPos;
        Stream->available += Given;
        Given = 0;
        Result = SND_STREAM_FAILED;
    }
    if (Delivered)
        *Delivered = Given;
    return Result;
}

void SND_fn_vAbortLastStreamAsyncSnd(void* Handle)
{
    _tdstSndStrmAsync* Stream = ValidStream(Handle);
    if (!Stream)
        return;
    Stream->lState = STREAM_IDLE;
    Stream->bStartFailed = 0;
    Stream->read_total = Stream->ulLength = Stream->file_offset = Stream->in_flight = 0;
    Stream->read_pos = Stream->write_pos = Stream->available = 0;
}

bool SND_fn_bIsLastStreamAsyncDoneSnd(void* Handle)
{
    const _tdstSndStrmAsync* Stream = ValidStream(Handle);
    // Undelivered bytes may still be waiting in the ring when this is true.
    return Stream && Stream->lState == STREAM_ALL_READ;
}

void SND_fn_vDestroyStreamAsyncSnd(void* Handle)
{
    _tdstSndStrmAsync* Stream = ValidStream(Handle);
    if (!Stream)
        return;
    SND_fn_vAbortLastStreamAsyncSnd(Stream);
    SND_fn_vCloseFileAsyncSnd(Stream->hFile);       // settles a read still in flight first
    // The ring goes after the close, because a pending read writes into it.
    SND_fn_vFreeSndAligned(Stream->ring, RING_ALIGN);
    SND_fn_vFreeSnd(Stream);
    g_lSndNbStreams--;
}

uint32_t SND_fn_ulGetStreamFileLengthSnd(void* Handle)
{
    const _tdstSndStrmAsync* Stream = ValidStream(Handle);
    return Stream ? SND_fn_ulGetFileLengthAsyncSnd(Stream->hFile) : 0;
}
