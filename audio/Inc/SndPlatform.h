/*=============================================================================
    SndPlatform.h: what the audio engine asks of the platform layer: the
    disc-read wrappers, the table of disc files kept in flash memory, and the
    flash file calls.

    The platform layer installs its own functions with SndSetPlatformHooks;
    until then the defaults serve: blocking and asynchronous reads go straight
    to the disc, no file has a flash copy, and flash calls fail. Paths are
    console paths: the disc and flash stand-ins keep every one inside their
    root, so a name from sound data cannot reach outside them.
=============================================================================*/
#pragma once

#include <cstdint>

struct DVDFileInfo;

// A flash file and the command block of its asynchronous read. The owner
// slot belongs to the audio engine (it finds its file record from a block).
struct SndFlashFile { void* pHandle; };
struct SndFlashCommandBlock { void* pOwner; void* pPlatform; };
typedef void (*SndFlashCallback)(int32_t Result, SndFlashCommandBlock* Block);

struct FSndPlatformHooks
{
    // Blocking disc read at priority 2: answers Length (retrying until read).
    int32_t (*trcDVDRead)(DVDFileInfo* Info, void* Buffer, int32_t Length, int32_t Offset);
    // Asynchronous prioritised disc read: non-zero when accepted.
    int32_t (*trcDVDReadAsyncPrio)(DVDFileInfo* Info, void* Buffer, int32_t Length, int32_t Offset,
                                   void (*Callback)(int32_t Result, DVDFileInfo* Info), int32_t Prio);
    // The flash path of a disc file's copy, or null.
    const char* (*GetNandCharFilenameOf)(const char* DiscPath);
    // Flash files: 0 is success for each.
    int32_t (*NANDOpen)(const char* Path, SndFlashFile* File);
    int32_t (*NANDSeek)(SndFlashFile* File, int32_t Offset);
    int32_t (*NANDReadAsync)(SndFlashFile* File, void* Buffer, uint32_t Length,
                             SndFlashCallback Callback, SndFlashCommandBlock* Block);
    int32_t (*NANDClose)(SndFlashFile* File);
    int32_t (*NANDGetLength)(SndFlashFile* File, uint32_t* Length);
};

// Installs Hooks (null restores the defaults); answers the table in force.
const FSndPlatformHooks* SndSetPlatformHooks(const FSndPlatformHooks* Hooks);
const FSndPlatformHooks& SndPlatform();
