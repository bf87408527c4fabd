/*=============================================================================
    SndStream.cpp: streams over asynchronous files, one ring per stream.
=============================================================================*/
#include "AudioPrivate.h"

enum { STREAM_IDLE = 0, STREAM_STREAMING = 1, STREAM_ALL_READ = 2 };

struct FSndStream
{
    int32_t  lState;
    void*    hFile;
    uint32_t ulReadTotal;
    uint32_t ulLength;
    uint32_t ulFileOffset;
    uint32_t ulInFlight;
    uint8_t* pRing;
    uint32_t ulRingSize;
    uint32_t ulReadPos;
    uint32_t ulWritePos;
    uint32_t ulAvailable;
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

static FSndStream* ValidStream(void* Stream)
{
    return (Stream && Stream != SND_INVALID_FILE) ? (FSndStream*)Stream : nullptr;
}

bool SND_fn_bInitStreamAsyncSnd(uint32_t Streams)
{
    gs_ulConfiguredStreams = Streams;
    gs_fPrefetchCurrent = gs_fPrefetchInGame;
    return SND_fn_bInitAsyncSnd(Streams);
}

void SND_fn_vDesInitStreamAsyncSnd() { SND_fn_vDesInitAsyncSnd(); }

void SND_fn_vSetMaxPrefetchBufferSize(float Size)
{
    gs_fPrefetchLoading = Size;
    gs_fPrefetchCurrent = Size;
}

void SND_fn_vSwitchPrefetchBufferSize(bool bLoading)
{
    gs_fPrefetchCurrent = bLoading ? gs_fPrefetchLoading : gs_fPrefetchInGame;
}

static uint32_t RingSize(int32_t SizeHint)
{
    const double Bytes = SizeHint == SIZE_HINT_DEFAULT
        ? (double)(DEFAULT_RING_PER_STREAM * gs_fPrefetchCurrent * (float)gs_ulConfiguredStreams)
        : (double)((float)gs_ulConfiguredStreams * ((float)SizeHint * gs_fPrefetchCurrent));
    uint32_t Size = (Bytes > 0.0 && Bytes < 4294967295.0) ? (uint32_t)Bytes : 0;
    if (Size <= MIN_RING)
        Size = MIN_RING;
    return Size & ~(RING_ALIGN - 1);
}

void* SND_fn_hCreateStreamAsyncSnd(const char* Name, int32_t SizeHint)
{
    FSndStream* Stream = (FSndStream*)SND_fn_pvMallocSnd(sizeof(FSndStream));
    if (!Stream)
    {
        SND_fn_vDisplayError(10, "SndStrmFile: Not enough memory to open file.");
        return SND_INVALID_FILE;
    }
    memset(Stream, 0, sizeof(*Stream));
    Stream->hFile = SND_INVALID_FILE;
    SND_fn_vStrncpy(Stream->szName, Name ? Name : "", sizeof(Stream->szName));
    Stream->ulRingSize = RingSize(SizeHint);
    Stream->pRing = (uint8_t*)SND_fn_pvMallocSndAligned(Stream->ulRingSize, RING_ALIGN);
    if (!Stream->pRing)
    {
        SND_fn_vDisplayError(10, "SndStrmFile: Not enough memory for streaming buffer.");
        SND_fn_vFreeSnd(Stream);
        return SND_INVALID_FILE;
    }
    Stream->hFile = SND_fn_hOpenFileReadAsyncSnd(Stream->szName);
    if (Stream->hFile == SND_INVALID_FILE)
    {
        SND_fn_vFreeSndAligned(Stream->pRing, RING_ALIGN);
        SND_fn_vFreeSnd(Stream);
        return SND_INVALID_FILE;
    }
    g_lSndNbStreams++;
    return Stream;
}

void SND_fn_vStartStreamAsyncSnd(void* Handle, uint32_t Offset, uint32_t Length)
{
    FSndStream* Stream = ValidStream(Handle);
    if (!Stream || Length == 0 || Stream->lState == STREAM_STREAMING)
        return;
    Stream->ulInFlight = Stream->ulReadTotal = 0;
    Stream->ulReadPos = Stream->ulWritePos = Stream->ulAvailable = 0;
    Stream->ulFileOffset = Offset;
    Stream->ulLength = Length;
    const uint32_t First = Length < Stream->ulRingSize ? Length : Stream->ulRingSize;
    Stream->bStartFailed = !SND_fn_bReadFileAsyncSnd(Stream->hFile, First, Stream->ulFileOffset, Stream->pRing);
    if (!Stream->bStartFailed)
    {
        Stream->ulInFlight = First;
        Stream->lState = STREAM_STREAMING;
    }
}

// Takes a completed read into the ring; false when it came back short.
static bool TakeCompletedRead(FSndStream* Stream)
{
    uint32_t Got = 0;
    if (!Stream->ulInFlight || !SND_fn_bTestLastAsyncReadSnd(Stream->hFile, &Got))
        return true;
    if (Got != Stream->ulInFlight)
    {
        SndReportf(13, "Error reading file %s; cannot read expected number of bytes.", Stream->szName);
        return false;
    }
    Stream->ulWritePos += Got;
    if (Stream->ulWritePos >= Stream->ulRingSize)
        Stream->ulWritePos = 0;
    Stream->ulAvailable += Got;
    Stream->ulReadTotal += Got;
    Stream->ulFileOffset += Got;
    if (Stream->ulReadTotal >= Stream->ulLength)
        Stream->lState = STREAM_ALL_READ;
    Stream->ulInFlight = 0;
    return true;
}

static void CopyOut(FSndStream* Stream, uint8_t* Dst, uint32_t Count)
{
    const uint32_t ToEnd = Stream->ulRingSize - Stream->ulReadPos;
    const uint32_t First = Count < ToEnd ? Count : ToEnd;
    memcpy(Dst, Stream->pRing + Stream->ulReadPos, First);
    memcpy(Dst + First, Stream->pRing, Count - First);
    Stream->ulReadPos = (Stream->ulReadPos + Count) % Stream->ulRingSize;
}

// Issues the next refill when one is due; false when it could not be issued.
static bool Refill(FSndStream* Stream)
{
    if (Stream->lState != STREAM_STREAMING || Stream->ulInFlight)
        return true;
    uint32_t Free = Stream->ulRingSize - Stream->ulAvailable;
    bool bStopsAtEnd = false;
    if (Stream->ulWritePos + Free >= Stream->ulRingSize)
    {
        Free = Stream->ulRingSize - Stream->ulWritePos;
        bStopsAtEnd = true;
    }
    bool bFinal = false;
    if ((uint64_t)Stream->ulReadTotal + Free >= Stream->ulLength)
    {
        Free = Stream->ulLength - Stream->ulReadTotal;
        bFinal = true;
    }
    else if (Free < Stream->ulRingSize / 8 && !bStopsAtEnd)
        Free = 0;                                    // small reads wait until more room is free
    if (!bFinal)
        Free &= ~(RING_ALIGN - 1);
    if (!Free)
        return true;
    if (!SND_fn_bReadFileAsyncSnd(Stream->hFile, Free, Stream->ulFileOffset, Stream->pRing + Stream->ulWritePos))
        return false;
    Stream->ulInFlight = Free;
    return true;
}

int32_t SND_fn_eSynchStreamAsyncSnd(void* Handle, uint32_t Wanted, void* Dst, uint32_t* Delivered)
{
    if (Delivered)
        *Delivered = 0;
    FSndStream* Stream = ValidStream(Handle);
    if (!Stream)
        return SND_STREAM_INVALID;
    if (Wanted == 0)
        return SND_STREAM_OK;
    if (Stream->bStartFailed)
        return SND_STREAM_FAILED;
    if (!TakeCompletedRead(Stream))
        return SND_STREAM_FAILED;
    int32_t Result;
    uint32_t Given = 0;
    if (Stream->ulAvailable >= Wanted)
    {
        Result = (Stream->lState == STREAM_ALL_READ && Stream->ulAvailable == Wanted) ? SND_STREAM_LAST : SND_STREAM_OK;
        Given = Wanted;
    }
    else if ((Stream->lState == STREAM_ALL_READ && Stream->ulAvailable > 0) || Wanted > Stream->ulRingSize)
    {
        Result = Wanted > Stream->ulRingSize ? SND_STREAM_OVER_RING : SND_STREAM_FAILED;
        Given = Stream->ulAvailable;
    }
    else
        Result = SND_STREAM_NOT_READY;
    const uint32_t ReadPos = Stream->ulReadPos;
    CopyOut(Stream, (uint8_t*)Dst, Given);
    Stream->ulAvailable -= Given;
    if (!Refill(Stream))
    {
        // Nothing counts as delivered, so the bytes stay in the ring for the next call.
        Stream->ulReadPos = ReadPos;
        Stream->ulAvailable += Given;
        Given = 0;
        Result = SND_STREAM_FAILED;
    }
    if (Delivered)
        *Delivered = Given;
    return Result;
}

void SND_fn_vAbortLastStreamAsyncSnd(void* Handle)
{
    FSndStream* Stream = ValidStream(Handle);
    if (!Stream)
        return;
    Stream->lState = STREAM_IDLE;
    Stream->bStartFailed = 0;
    Stream->ulReadTotal = Stream->ulLength = Stream->ulFileOffset = Stream->ulInFlight = 0;
    Stream->ulReadPos = Stream->ulWritePos = Stream->ulAvailable = 0;
}

bool SND_fn_bIsLastStreamAsyncDoneSnd(void* Handle)
{
    const FSndStream* Stream = ValidStream(Handle);
    return Stream && Stream->lState == STREAM_ALL_READ;
}

void SND_fn_vDestroyStreamAsyncSnd(void* Handle)
{
    FSndStream* Stream = ValidStream(Handle);
    if (!Stream)
        return;
    SND_fn_vAbortLastStreamAsyncSnd(Stream);
    SND_fn_vCloseFileAsyncSnd(Stream->hFile);       // settles a read still in flight first
    SND_fn_vFreeSndAligned(Stream->pRing, RING_ALIGN);
    SND_fn_vFreeSnd(Stream);
    g_lSndNbStreams--;
}

uint32_t SND_fn_ulGetStreamFileLengthSnd(void* Handle)
{
    const FSndStream* Stream = ValidStream(Handle);
    return Stream ? SND_fn_ulGetFileLengthAsyncSnd(Stream->hFile) : 0;
}
