/*=============================================================================
    SndMemory.cpp: the memory callback table, aligned blocks, audio-memory
    transfers and the discarding error display.
=============================================================================*/
#include "AudioPrivate.h"

// Routes the engine's allocations through the callback table in ms_poInstance, which must be set
// before the first allocation or free. Aligned blocks are built on plain ones: a header just below
// the address handed out records the size and the underlying block, which is how reallocation and
// freeing find their way back. Audio memory has its own pair of callbacks, and transfers to it are
// plain copies, complete on return. Error reports funnel into SND_fn_vDisplayError, which passes
// them to one hook or drops them when none is set.
SND_SMemInterface* SND_SMemInterface::ms_poInstance = nullptr;

static int32_t GSndMallocInit = 0;
static int32_t GSndAramInit = 0;
static SndErrorHook GSndErrorHook = nullptr;

// Words before an aligned block: the size asked for, then the underlying
// block's address. Pointer-sized on this host, so the header is 16 bytes.
static const uint32_t ALIGNED_HEADER = 16;

int32_t SND_fn_bInitMallocSnd()   { GSndMallocInit = 1; return 1; }
void    SND_fn_vDesInitMallocSnd() { GSndMallocInit = 0; }
int32_t SND_fn_eInitAramAlloc()   { GSndAramInit = 1; return 1; }

void* SND_fn_pvMallocSnd(uint32_t Size)
{
    return SND_SMemInterface::ms_poInstance->m_pMallocCallback(Size);
}

void SND_fn_vFreeSnd(void* Block)
{
    SND_SMemInterface::ms_poInstance->m_pFreeCallback(Block);
}

void* SND_fn_pvReAllocSnd(void* Block, uint32_t Size)
{
    return SND_SMemInterface::ms_poInstance->m_pReAllocCallback(Block, Size);
}

static uint32_t AlignedSize(const void* Block)
{
    uint32_t Size;
    memcpy(&Size, (const uint8_t*)Block - ALIGNED_HEADER, sizeof(Size));
    return Size;
}

// Reads the pointer kept in the last bytes before the block. Only addresses from
// SND_fn_pvMallocSndAligned have one; a plain block must go to SND_fn_vFreeSnd instead.
static void* AlignedRaw(const void* Block)
{
    void* Raw;
    memcpy(&Raw, (const uint8_t*)Block - sizeof(void*), sizeof(Raw));
    return Raw;
}

void* SND_fn_pvMallocSndAligned(uint32_t Size, uint32_t Alignment)
{
    if (Size == 0)
        return nullptr;
    // Rounds the alignment up to a multiple of 4: 30 gives 4 * (29 / 4 + 1) = 32, and 1 gives 4.
    const uint32_t Step = 4 * ((Alignment - 1) / 4 + 1);
    // Step spare bytes cover the worst shift below; the 64-bit sum keeps a huge Size from wrapping
    // to a small request.
    const uint64_t Total = (uint64_t)Size + Step + ALIGNED_HEADER;
    if (Total > 0xFFFFFFFFu)
        return nullptr;
    uint8_t* Raw = (uint8_t*)SND_fn_pvMallocSnd((uint32_t)Total);
    if (!Raw)
        return nullptr;
    // With Step 32 and Raw ending in 0x08, Result starts at 0x18, Rem is 24, and 8 more bytes
    // bring it to 0x20.
    uint8_t* Result = Raw + ALIGNED_HEADER;
    const uintptr_t Rem = (uintptr_t)Result % Step;
    if (Rem)
        Result += Step - Rem;
    // memcpy is used because a Step of 4 can leave the header off a pointer boundary.
    memcpy(Result - ALIGNED_HEADER, &Size, sizeof(Size));
    memcpy(Result - sizeof(void*), &Raw, sizeof(Raw));
    return Result;
}

void* SND_fn_pvReAllocSndAligned(void* Block, uint32_t Size, uint32_t Alignment)
{
    if (Size == 0)
    {
        if (Block)
            SND_fn_vFreeSndAligned(Block, Alignment);
        return nullptr;
    }
    // The new block is obtained before the old one goes, so both exist for a moment and memory
    // must hold the two.
    void* New = SND_fn_pvMallocSndAligned(Size, Alignment);
    if (!New)
        return nullptr;                  // the caller keeps its block and its capacity
    if (Block)
    {
        const uint32_t Old = AlignedSize(Block);
        memcpy(New, Block, Old < Size ? Old : Size);
        SND_fn_vFreeSndAligned(Block, Alignment);
    }
    return New;
}

void SND_fn_vFreeSndAligned(void* Block, uint32_t)
{
    if (Block)
        SND_fn_vFreeSnd(AlignedRaw(Block));
}

void SND_fn_vMemCopySnd(void* Dst, const void* Src, uint32_t Count) { memcpy(Dst, Src, Count); }
void SND_fn_vMemsetSnd(void* Dst, int32_t Value, uint32_t Count)     { memset(Dst, Value & 0xFF, Count); }

void* SND_fn_pvAramAlloc(uint32_t Size) { return SND_SMemInterface::ms_poInstance->m_pAudioMallocCallback(Size); }
void  SND_fn_vAramFree(void* Block)    { SND_SMemInterface::ms_poInstance->m_pAudioFreeCallback(Block); }

// Audio memory is plain memory that the DSP reads; the cache flush after the
// copy has nothing to do on this host.
void SND_fn_v_SendToAram(const void* Src, void* Dst, uint32_t Size)      { memcpy(Dst, Src, Size); }
void SND_fn_v_SendToAramAsync(const void* Src, void* Dst, uint32_t Size) { memcpy(Dst, Src, Size); }
// The value equals TRANSFER_FINISHED in SndAram.cpp, so a hardware transfer is over at its first
// synch.
int32_t SND_fn_eTestASyncTransfer() { return 3; }

void* HuralMalloc(uint32_t Size) { return SND_fn_pvMallocSnd(Size); }
void  HuralFree(void* Block)     { SND_fn_vFreeSnd(Block); }

/*-----------------------------------------------------------------------------
    Error display: reports are accepted and dropped.
-----------------------------------------------------------------------------*/

void SND_fn_vInitErrorSnd() {}
void SND_fn_vDesInitErrorSnd() {}
void SND_fn_vDisableDisplayError() {}

void SND_fn_vDisplayError(int32_t Code, const char* Text)
{
    if (GSndErrorHook)
        GSndErrorHook(Code, Text ? Text : "");
}

void SND_fn_vDisplayErrorEx(int32_t Code, const char* Text, int32_t)
{
    SND_fn_vDisplayError(Code, Text);
}

// Reports the condition with code -1 and returns: execution goes on after a failed assertion.
void _snd_assert(const char* Condition, const char*, int32_t)
{
    SND_fn_vDisplayError(-1, Condition);
}

void _snd_debugger_output(const char*) {}

// Hands back the previous hook so that the caller can restore it; null turns reports off.
SndErrorHook SndTestSetErrorHook(SndErrorHook Hook)
{
    SndErrorHook Old = GSndErrorHook;
    GSndErrorHook = Hook;
    return Old;
}

void SndReportf(int32_t Code, const char* Format, ...)
{
    char Text[512];
    va_list Args;
    va_start(Args, Format);
    // Text beyond 511 characters is cut, and the result is still terminated.
    vsnprintf(Text, sizeof(Text), Format, Args);
    va_end(Args);
    SND_fn_vDisplayError(Code, Text);
}
