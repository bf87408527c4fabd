/*=============================================================================
    SndFile.h: sound files on disc and in flash memory.

    - Synchronous files read the project, bank headers and whole regions into
      audio memory; unaligned or odd-sized reads are bounced through small
      aligned blocks.
    - Asynchronous files read from the flash copy when the platform keeps one,
      otherwise from disc. Each file keeps its own completion: the drive's
      callback marks the record, and the next read, test or close of the file
      collects it. Closing a file cancels (disc) or waits out (flash) a read
      in flight, so no read lands in freed memory.
    - Streams: a ring per stream refilled by asynchronous reads in the
      background and drained by one SND_fn_eSynchStreamAsyncSnd per frame.
    - A stream whose first read cannot be issued answers "failed", never
      "not ready" forever.
    - Handles are record addresses; SND_INVALID_FILE (-1) is no file.
    - Asynchronous reads of an odd size, at an offset between words or into an
      unaligned buffer go through a bounce buffer. A read that would pass the file's end is refused, so no
      count from sound data can make the drive read outside its file.
=============================================================================*/
#pragma once

#include <cstdint>

#define SND_INVALID_FILE ((void*)(intptr_t)-1)

char SND_fn_cGetDirectorySeparator();

void*    SND_fn_hOpenFileReadSnd(const char* Path);
uint32_t SND_fn_ulReadFileSnd(void* File, uint32_t Size, void* Dst);
uint32_t SND_fn_ulSeekFileSnd(void* File, uint32_t Offset, int32_t Origin);
void     SND_fn_vCloseFileSnd(void* File);
bool     SND_fn_bTestFileExistSnd(const char* Path);
uint32_t SND_fn_ulGetFileLengthSnd(void* File);
bool     SND_fn_bLoadDataInARAM(void* File, void* audio_address, uint32_t Size);

bool  SND_fn_bInitAsyncSnd(uint32_t Streams);
void  SND_fn_vDesInitAsyncSnd();
void* SND_fn_hOpenFileReadAsyncSnd(const char* Path);
bool  SND_fn_bReadFileAsyncSnd(void* File, uint32_t Size, uint32_t Offset, void* Dst);
bool  SND_fn_bTestLastAsyncReadSnd(void* File, uint32_t* Size);
void  SND_fn_vCloseFileAsyncSnd(void* File);
// The length of an open asynchronous file (0 when unknown), so readers can
// check what a file claims against what it holds.
uint32_t SND_fn_ulGetFileLengthAsyncSnd(void* File);

void        SND_ClearLastSoundBankLoadedFilenames();
const char* SND_GetLastSoundBankLoadedFilename(int32_t Index);
int32_t     SND_GetNumberOfDVDReadAsync();
int32_t     SND_GetNumberOfNANDReadAsync();
float       SND_GetTimeBetween2CallsOfReadFileAsyncSnd();
float       SND_GetSizeReadInStream();
int32_t     SND_GetNumberOfStream();
void        SND_UpdateStreamingProfile(int32_t Size);

enum
{
    SND_STREAM_OK = 0,           // wanted bytes delivered, more follow
    SND_STREAM_LAST = 1,         // wanted bytes delivered, the last of the stream
    SND_STREAM_OVER_RING = 2,    // wanted passes the ring: what was there was delivered
    SND_STREAM_FAILED = 3,       // a read failed, or the end came with fewer bytes
    SND_STREAM_NOT_READY = 4,    // nothing delivered yet
    SND_STREAM_INVALID = 5,
};

bool  SND_fn_bInitStreamAsyncSnd(uint32_t Streams);
void  SND_fn_vDesInitStreamAsyncSnd();
void  SND_fn_vSetMaxPrefetchBufferSize(float Size);
void  SND_fn_vSwitchPrefetchBufferSize(bool bLoading);
void* SND_fn_hCreateStreamAsyncSnd(const char* Name, int32_t size_hint);
void  SND_fn_vStartStreamAsyncSnd(void* Stream, uint32_t Offset, uint32_t Length);
int32_t SND_fn_eSynchStreamAsyncSnd(void* Stream, uint32_t Wanted, void* Dst, uint32_t* Delivered);
void  SND_fn_vAbortLastStreamAsyncSnd(void* Stream);
bool  SND_fn_bIsLastStreamAsyncDoneSnd(void* Stream);
void  SND_fn_vDestroyStreamAsyncSnd(void* Stream);
uint32_t SND_fn_ulGetStreamFileLengthSnd(void* Stream);
