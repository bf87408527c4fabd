/*=============================================================================
    GCNSoundPlatform.cpp: the audio engine's disc and flash reads.
=============================================================================*/
#include "GCNDrv.h"
#include "GCNNandCopy.h"
#include "GCNSoundPlatform.h"
#include "trcDisc.h"
#include "Audio.h"
#include "nand/nand.h"

namespace
{
    // A flash file of the audio engine: the flash record it opened, and how
    // long its data is. A copy of a disc file is padded to 32 bytes, so its
    // data is as long as the disc file (0: the file's own length).
    struct FFlashFile
    {
        NANDFileInfo Info;
        uint32_t     DataLength = 0;
    };

    FFlashFile* FileOf(SndFlashFile* File) { return File ? (FFlashFile*)File->pHandle : nullptr; }
    NANDFileInfo* FlashOf(SndFlashFile* File) { return File && File->pHandle ? &FileOf(File)->Info : nullptr; }

    int32_t FlashOpen(const char* Path, SndFlashFile* File)
    {
        FFlashFile* const Flash = new FFlashFile();
        if (NANDOpen(Path, &Flash->Info, NAND_ACCESS_READ) != NAND_RESULT_OK)
        {
            delete Flash;
            File->pHandle = nullptr;
            return -1;
        }
        Flash->DataLength = GetDiscLengthOfNandFile(Path);
        File->pHandle = Flash;
        return 0;
    }

    int32_t FlashSeek(SndFlashFile* File, int32_t Offset)
    {
        NANDFileInfo* const Info = FlashOf(File);
        return Info && NANDSeek(Info, Offset, NAND_SEEK_SET) == Offset ? 0 : -1;
    }

    // One read in flight per command block of the audio engine: the flash
    // block and the audio engine's callback travel together.
    struct FFlashRead
    {
        NANDCommandBlock  Block;
        SndFlashCallback  Callback;
        SndFlashCommandBlock* Owner;
    };

    void FlashReadDone(int32_t Result, NANDCommandBlock* Block)
    {
        FFlashRead* const Read = (FFlashRead*)Block->userData;
        const SndFlashCallback Callback = Read->Callback;
        SndFlashCommandBlock* const Owner = Read->Owner;
        Owner->pPlatform = nullptr;
        delete Read;
        if (Callback)
            Callback(Result, Owner);
    }

    int32_t FlashRead(SndFlashFile* File, void* Buffer, uint32_t Length, SndFlashCallback Callback,
                      SndFlashCommandBlock* Owner)
    {
        NANDFileInfo* const Info = FlashOf(File);
        if (!Info || !Owner)
            return -1;
        FFlashRead* const Read = new FFlashRead{{nullptr}, Callback, Owner};
        Read->Block.userData = Read;
        Owner->pPlatform = Read;
        if (NANDReadAsync(Info, Buffer, Length, &FlashReadDone, &Read->Block) == NAND_RESULT_OK)
            return 0;
        Owner->pPlatform = nullptr;
        delete Read;
        return -1;
    }

    int32_t FlashClose(SndFlashFile* File)
    {
        NANDFileInfo* const Info = FlashOf(File);
        if (!Info)
            return -1;
        const int32_t Result = NANDClose(Info);
        delete FileOf(File);
        File->pHandle = nullptr;
        return Result == NAND_RESULT_OK ? 0 : -1;
    }

    // A stream reads to the end of its data: for a copy, the disc file's end, not the padding's.
    int32_t FlashLength(SndFlashFile* File, uint32_t* Length)
    {
        NANDFileInfo* const Info = FlashOf(File);
        if (!Info || NANDGetLength(Info, Length) != NAND_RESULT_OK)
            return -1;
        const uint32_t Data = FileOf(File)->DataLength;
        if (Data && Data < *Length)
            *Length = Data;
        return 0;
    }
}

void GCNInstallSoundPlatform()
{
    // The asynchronous disc read keeps the audio engine's own: the disc
    // error screens come from the blocking reads and the drive's polling.
    SndSetPlatformHooks(nullptr);
    static FSndPlatformHooks Hooks;
    Hooks = SndPlatform();
    Hooks.trcDVDRead = &trcDVDRead;
    Hooks.GetNandCharFilenameOf = &GetNandCharFilenameOf;
    Hooks.NANDOpen = &FlashOpen;
    Hooks.NANDSeek = &FlashSeek;
    Hooks.NANDReadAsync = &FlashRead;
    Hooks.NANDClose = &FlashClose;
    Hooks.NANDGetLength = &FlashLength;
    SndSetPlatformHooks(&Hooks);
}
