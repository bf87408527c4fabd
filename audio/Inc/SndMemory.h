/*=============================================================================
    SndMemory.h: the audio engine's memory layer and error reporting.

    Every byte the audio engine allocates goes through SND_SMemInterface, a
    table of six callbacks that the host installs (ms_poInstance) before the
    engine starts: general allocation, reallocation and release, then the same
    three for audio memory. Blocks of the general allocation must be 32-byte
    aligned: disc reads land in them.

    Aligned blocks carry two words before the caller's address: the size asked
    for and where the underlying block starts (a pointer-sized slot on this
    host). Error reports are formatted by their callers and discarded here;
    tests may watch them through SndTestSetErrorHook.
=============================================================================*/
#pragma once

#include <cstddef>
#include <cstdint>

// The 16.16 fixed-point number of the audio engine: value x 65536.
typedef int32_t SndReal;

struct SND_SMemInterface
{
    void* (*m_pMallocCallback)(uint32_t Size);
    void* (*m_pReAllocCallback)(void* Block, uint32_t Size);
    void  (*m_pFreeCallback)(void* Block);
    void* (*m_pAudioMallocCallback)(uint32_t Size);
    void* (*m_pAudioReAllocCallback)(void* Block, uint32_t Size);
    void  (*m_pAudioFreeCallback)(void* Block);

    static SND_SMemInterface* ms_poInstance;
};

int32_t SND_fn_bInitMallocSnd();
void    SND_fn_vDesInitMallocSnd();
int32_t SND_fn_eInitAramAlloc();

void* SND_fn_pvMallocSnd(uint32_t Size);
void  SND_fn_vFreeSnd(void* Block);

// An array of Count values from the sound heap, every entry Fill (zero by
// default); null when the heap has no room or the size passes 32 bits.
template<class T> T* SndNewArray(uint32_t Count, T Fill = T())
{
    const uint64_t Bytes = (uint64_t)Count * sizeof(T);
    T* const Array = Bytes <= 0xFFFFFFFFu ? (T*)SND_fn_pvMallocSnd((uint32_t)Bytes) : nullptr;
    if (Array)
        for (uint32_t I = 0; I < Count; I++)
            Array[I] = Fill;
    return Array;
}

// Gives an array of the sound heap back and forgets it.
template<class T> void SndFreeArray(T*& Array)
{
    if (Array)
        SND_fn_vFreeSnd((void*)Array);
    Array = nullptr;
}
void* SND_fn_pvReAllocSnd(void* Block, uint32_t Size);
void* SND_fn_pvMallocSndAligned(uint32_t Size, uint32_t Alignment);
// Keeps the old block when the new one cannot be had (the caller still owns it).
void* SND_fn_pvReAllocSndAligned(void* Block, uint32_t Size, uint32_t Alignment);
void  SND_fn_vFreeSndAligned(void* Block, uint32_t Alignment);
void  SND_fn_vMemCopySnd(void* Dst, const void* Src, uint32_t Count);
void  SND_fn_vMemsetSnd(void* Dst, int32_t Value, uint32_t Count);

void* SND_fn_pvAramAlloc(uint32_t Size);
void  SND_fn_vAramFree(void* Block);
void  SND_fn_v_SendToAram(const void* Src, void* Dst, uint32_t Size);
void  SND_fn_v_SendToAramAsync(const void* Src, void* Dst, uint32_t Size);
int32_t SND_fn_eTestASyncTransfer();

void* HuralMalloc(uint32_t Size);
void  HuralFree(void* Block);

/*-----------------------------------------------------------------------------
    Error reporting. Codes: 8 warnings and "not loaded", 10 allocation,
    12 file open, 13 read, 23 no free play slot, 24 unknown resource type.
-----------------------------------------------------------------------------*/

void SND_fn_vInitErrorSnd();
void SND_fn_vDesInitErrorSnd();
void SND_fn_vDisplayError(int32_t Code, const char* Text);
void SND_fn_vDisplayErrorEx(int32_t Code, const char* Text, int32_t Level);
void SND_fn_vDisableDisplayError();
void _snd_assert(const char* Condition, const char* File, int32_t Line);
void _snd_debugger_output(const char* Text);

// Sees every report (code and text) for tests; null stops watching.
typedef void (*SndErrorHook)(int32_t Code, const char* Text);
SndErrorHook SndTestSetErrorHook(SndErrorHook Hook);
