/*=============================================================================
    SndPlatform.cpp: the default platform wrappers of the audio engine.
=============================================================================*/
#include "AudioPrivate.h"
#include "dvd/dvd.h"

// Gives the audio engine one table of function pointers for disc and flash file access. The
// built-in table reads the disc through the DVD library and answers the flash calls with failure,
// so SndPlatform() has a full set of callable entries before any other table is installed.
static int32_t DefaultDVDRead(DVDFileInfo* Info, void* Buffer, int32_t Length, int32_t Offset)
{
    static const int32_t DISC_SYNC_PRIO = 2;
    const int32_t Result = DVDReadPrio(Info, Buffer, Length, Offset, DISC_SYNC_PRIO);
    // A negative code from the disc passes through unchanged; otherwise the requested Length is
    // reported, not the count DVDReadPrio returned.
    return Result < 0 ? Result : Length;
}

static int32_t DefaultDVDReadAsync(DVDFileInfo* Info, void* Buffer, int32_t Length, int32_t Offset,
                                   DVDCallback Callback, int32_t Prio)
{
    return DVDReadAsyncPrio(Info, Buffer, Length, Offset, Callback, Prio);
}

static const char* NoFlashCopy(const char*) { return nullptr; }
static int32_t NoFlashOpen(const char*, SndFlashFile*) { return -1; }
static int32_t NoFlashSeek(SndFlashFile*, int32_t) { return -1; }
static int32_t NoFlashRead(SndFlashFile*, void*, uint32_t, SndFlashCallback, SndFlashCommandBlock*) { return -1; }
static int32_t NoFlashClose(SndFlashFile*) { return -1; }
static int32_t NoFlashLength(SndFlashFile*, uint32_t*) { return -1; }

static const FSndPlatformHooks GDefaultHooks = {
    DefaultDVDRead, DefaultDVDReadAsync, NoFlashCopy, NoFlashOpen, NoFlashSeek, NoFlashRead, NoFlashClose, NoFlashLength,
};
static const FSndPlatformHooks* GHooks = &GDefaultHooks;

const FSndPlatformHooks* SndSetPlatformHooks(const FSndPlatformHooks* Hooks)
{
    const FSndPlatformHooks* Old = GHooks;
    // The pointer is stored, not the table, so a caller's table must outlive its use. Null goes
    // back to the defaults.
    GHooks = Hooks ? Hooks : &GDefaultHooks;
    return Old;
}

const FSndPlatformHooks& SndPlatform() { return *GHooks; }
