/*=============================================================================
    GCNNandCopy.cpp: disc files copied into flash memory, and the table of
    copies.
=============================================================================*/
#include "GCNDrv.h"
#include "GCNNandCopy.h"
#include "trcDisc.h"
#include "dvd/dvd.h"
#include "nand/nand.h"

// Copies disc files into flash memory and remembers which flash file came from which disc file. An
// entry of the table is in use while its DvdFilename is set, and it owns both of its names.
// CopyFileFromDvdToNand adds an entry after the copy has been written and closed, the two lookups
// search the table by name, and DeleteNandFile removes the flash file and then frees the entry.
DvdNandFilename GDvdNandFilename[NAND_CopyTableSize];

namespace
{
    constexpr uint8_t CopyPerm = 0x3C;      // owner and group read and write

    char* CopyName(const char* Name)
    {
        const INT Length = appStrlen(Name);
        char* Copy = (char*)appMalloc(Length + 1, "NAND");
        if (Copy)
            appMemcpy(Copy, Name, Length + 1);
        return Copy;
    }

    void Record(const char* DvdFilename, const char* NandFilename, DWORD DiscLength)
    {
        // Takes the first free entry; with none free, nothing is recorded.
        for (DvdNandFilename& Entry : GDvdNandFilename)
        {
            if (Entry.DvdFilename)
                continue;
            Entry.DvdFilename = CopyName(DvdFilename);
            Entry.NandFilename = CopyName(NandFilename);
            Entry.DiscLength = DiscLength;
            // If either name could not be copied the whole entry is given up, so that no lookup
            // meets half an entry.
            if (!Entry.DvdFilename || !Entry.NandFilename)
            {
                appFree(Entry.DvdFilename);
                appFree(Entry.NandFilename);
                Entry = DvdNandFilename();
            }
            return;
        }
    }

    // Copies the disc file in chunks; 0 when every write succeeded.
    INT CopyChunks(DVDFileInfo& Disc, INT Length, NANDFileInfo& Flash, BYTE* Buffer)
    {
        for (INT Offset = 0; Offset < Length; Offset += NAND_CopyChunkBytes)
        {
            // Disc reads need lengths in multiples of 32, so the last chunk is rounded up: 100
            // remaining bytes become 128. The flash file can thus be longer than the disc file.
            // The buffer suffices as long as NAND_CopyChunkBytes is itself a multiple of 32.
            const INT Count = (Min<INT>(NAND_CopyChunkBytes, Length - Offset) + 31) & ~31;
            trcDVDRead(&Disc, Buffer, Count, Offset);
            if (NANDWrite(&Flash, Buffer, Count) < 0)
                return -1;
        }
        return 0;
    }
}

void InitNandDrv()
{
    for (DvdNandFilename& Entry : GDvdNandFilename)
        Entry = DvdNandFilename();
}

INT CopyFileFromDvdToNand(const char* DvdFilename, const char* NandFilename)
{
    DVDFileInfo Disc;
    if (!DVDOpen(DvdFilename, &Disc))
        return -1;
    NANDFileInfo Flash;
    if (NANDCreate(NandFilename, CopyPerm, 0) != NAND_RESULT_OK || NANDOpen(NandFilename, &Flash, NAND_ACCESS_WRITE) != NAND_RESULT_OK)
    {
        DVDClose(&Disc);
        return -1;
    }
    // Disc reads also need a buffer aligned to 32 bytes.
    BYTE* Buffer = (BYTE*)GMalloc->MallocAlign(NAND_CopyChunkBytes, 32, "NANDCopyFile", nullptr);
    if (!Buffer)
    {
        appMallocFailureMessage(NAND_CopyChunkBytes, "NANDCopyFile", "MallocAlign");
        NANDClose(&Flash);
        DVDClose(&Disc);
        return -1;
    }
    const INT Length = (INT)DVDGetLength(&Disc);
    const INT Copied = CopyChunks(Disc, Length, Flash, Buffer);
    // The flash file is closed in both cases; a failed copy stays -1 whatever the close returns,
    // and a failed close counts as a failed copy.
    const INT Closed = Copied == 0 ? NANDClose(&Flash) : (NANDClose(&Flash), -1);
    DVDClose(&Disc);
    appFree(Buffer);
    if (Closed != NAND_RESULT_OK)
        return -1;
    // Records the length on the disc, without the padding of the last chunk.
    Record(DvdFilename, NandFilename, (DWORD)Length);
    return Length;
}

const char* GetNandCharFilenameOf(const char* DvdFilename)
{
    if (!DvdFilename)
        return nullptr;
    char Buffer[NAND_MAX_PATH * 4];
    const char* Name = appFromAnsi(DvdFilename, Buffer, sizeof(Buffer));
    for (const DvdNandFilename& Entry : GDvdNandFilename)
        if (Entry.DvdFilename && !appStrcmp(Entry.DvdFilename, Name))
            return Entry.NandFilename;
    return nullptr;
}

DWORD GetDiscLengthOfNandFile(const char* NandFilename)
{
    if (!NandFilename)
        return 0;
    // Gives the unpadded length, which the size of the flash file itself does not show; 0 also
    // stands for an unknown name.
    for (const DvdNandFilename& Entry : GDvdNandFilename)
        if (Entry.DvdFilename && Entry.NandFilename && !appStrcmp(Entry.NandFilename, NandFilename))
            return Entry.DiscLength;
    return 0;
}

INT DeleteNandFile(const char* Name)
{
    if (!Name)
        return 0;
    DvdNandFilename* Found = nullptr;
    // Flash names are searched through the whole table first; the name is tried as a disc name if
    // none matched.
    for (DvdNandFilename& Entry : GDvdNandFilename)
        if (Entry.DvdFilename && !appStrcmp(Entry.NandFilename, Name))
            Found = Found ? Found : &Entry;
    for (DvdNandFilename& Entry : GDvdNandFilename)
        if (!Found && Entry.DvdFilename && !appStrcmp(Entry.DvdFilename, Name))
            Found = &Entry;
    // When the flash file cannot be deleted the entry stays, so the table still describes what is
    // in flash memory.
    if (!Found || NANDDelete(Found->NandFilename) != NAND_RESULT_OK)
        return 0;
    appFree(Found->DvdFilename);
    appFree(Found->NandFilename);
    *Found = DvdNandFilename();
    return 1;
}
