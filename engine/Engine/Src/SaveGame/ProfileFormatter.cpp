/*=============================================================================
    ProfileFormatter.cpp: where a profile's parts live in its file, new
    profiles, the save banner and the free-space check at boot.
=============================================================================*/
#include "SaveGameDevice.h"
#include "FileManagerNAND.h"
#include "SaveGamePrivate.h"
#include "nand/nand.h"

// A profile is one file of fixed size, with a header, a config part and save slots at fixed
// offsets; creation lays these out, and the readers and writers open the file at the same places.
// Names are checked before they become paths, and the current user and slot are taken from the
// device, so both must be set before an archive is asked for. Flash failures are copied from the
// file manager to the device's last error. The banner is built in a temporary file and moved home,
// and the boot check counts it only while it does not exist yet.
const char* const FSFProfileFormatter::Extension = ".prf";
const char* const FSFProfileFormatter::BannerFileName = "banner.bin";

namespace
{
    // The step a banner failure names when the banner cannot be allocated or moved home.
    constexpr INT BannerStep = 8;

    // Null for any other kind of manager, and for a null one; callers test the result before they
    // use it.
    FFileManagerNAND* FlashManager(FFileManager* Files) { return dynamic_cast<FFileManagerNAND*>(Files); }

    // The failure the flash manager last recorded; another manager records
    // none, so its failures count as refused access.
    FFileError ManagerError(FFileManager* Files)
    {
        if (FFileManagerNAND* Flash = FlashManager(Files))
            return Flash->LastError;
        return FFileError{NAND_RESULT_ACCESS, NANDSource_Open};
    }

    // ASCII only. Slashes and the wildcard are left out, so a name stays one plain file name
    // inside the profile directory.
    UBOOL IsNameChar(char C)
    {
        return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == ' ' || C == '-' ||
               C == '_' || C == '.';
    }

    // Writes Count bytes of Value.
    void WriteFill(FArchive& Ar, INT Count, BYTE Value)
    {
        BYTE Chunk[1024];
        appMemset(Chunk, Value, sizeof(Chunk));
        // The last piece is cut to what remains: 2500 bytes go out as 1024, 1024 and 452.
        for (INT Done = 0; Done < Count; Done += sizeof(Chunk))
            Ar.Serialize(Chunk, Min<INT>(sizeof(Chunk), Count - Done));
    }

    // A big-endian value of the banner source; 0 past its end.
    DWORD SourceBE(const TArray<BYTE>& Source, INT Offset, INT Bytes)
    {
        DWORD Value = 0;
        // The shift happens for missing bytes too, so a value cut by the end keeps its high part:
        // a lone last byte 0x12 read as two bytes gives 0x1200.
        for (INT i = 0; i < Bytes; i++)
            Value = Value << 8 | (Offset + i < Source.Num() ? Source(Offset + i) : 0);
        return Value;
    }

    // Copies up to Count bytes at Offset of the source; what it lacks stays zero.
    void CopySource(const TArray<BYTE>& Source, INT Offset, BYTE* Dest, INT Count)
    {
        // With 100 source bytes, offset 90 and a count of 32, 10 bytes are copied; an offset past
        // the end gives 0. Dest must be zeroed beforehand, as the rest is not written.
        const INT Available = Clamp(Source.Num() - Offset, 0, Count);
        if (Available > 0)
            appMemcpy(Dest, Source.GetData() + Offset, Available);
    }

    // Text needs room for NAND_BANNER_TITLE_MAX + 1 units, since the terminator goes after the
    // last one. The units are built from big-endian bytes, whatever the alignment of the source.
    void SourceText(const TArray<BYTE>& Source, INT Offset, uint16_t* Text)
    {
        for (INT i = 0; i < NAND_BANNER_TITLE_MAX; i++)
            Text[i] = (uint16_t)SourceBE(Source, Offset + i * 2, 2);
        Text[NAND_BANNER_TITLE_MAX] = 0;
    }

    // Turns a result code into an exception, so that the steps of WriteBanner read in order and
    // CreateBannerFile handles their failures in one place.
    void Check(INT Result, INT Source)
    {
        if (Result != NAND_RESULT_OK)
            throw NANDException(Result, Source);
    }

    // The banner from its source, written to "/tmp" and moved home.
    void WriteBanner(const TArray<BYTE>& Source, NANDBanner* Banner)
    {
        static const char TempPath[] = "/tmp/banner.bin";
        // A file left by an interrupted attempt would make the create below fail. The result is
        // ignored because normally there is nothing to delete.
        NANDDelete(TempPath);
        Check(NANDCreate(TempPath, NAND_PERM_OWNER_READ | NAND_PERM_OWNER_WRITE, 0), NANDSource_Create);
        NANDFileInfo File;
        Check(NANDOpen(TempPath, &File, NAND_ACCESS_WRITE), NANDSource_Open);
        // Cleared first, because CopySource leaves alone whatever the source is too short to fill.
        appMemset(Banner, 0, sizeof(NANDBanner));
        uint16_t Title[NAND_BANNER_TITLE_MAX + 1], Subtitle[NAND_BANNER_TITLE_MAX + 1];
        // The title starts at byte 32 and the subtitle at byte 96, which leaves 64 bytes, or 32
        // two-byte characters, for the title.
        SourceText(Source, 32, Title);
        SourceText(Source, 96, Subtitle);
        NANDInitBanner(Banner, SourceBE(Source, 4, 4), Title, Subtitle);
        CopySource(Source, offsetof(NANDBanner, bannerTexture), Banner->bannerTexture, NAND_BANNER_TEXTURE);
        // Two bits per icon, the first icon in the lowest pair. A value of 7 gives icon 0 speed 3
        // and icon 1 speed 1; icon 2 has speed 0, which ends the list.
        const DWORD Speeds = SourceBE(Source, 8, 2);
        INT Icons = 0;
        for (; Icons < NAND_BANNER_ICON_MAX; Icons++)
        {
            const DWORD Speed = (Speeds >> (2 * Icons)) & 3;
            // The source has the same layout as the finished banner from the texture on, so one
            // offset serves for the bounds test and the copy.
            const INT Offset = NAND_BANNER_ICON_OFFSET + Icons * NAND_BANNER_ICON;
            // An icon the source does not hold whole ends the icons too.
            if (Speed == 0 || Offset + NAND_BANNER_ICON > Source.Num())
                break;
            NANDSetIconSpeed(Banner, Icons, Speed);
            CopySource(Source, Offset, Banner->iconTexture[Icons], NAND_BANNER_ICON);
        }
        // Only the icons found are counted, so the file ends after the last one rather than at the
        // full size of the structure.
        const INT Length = (INT)NANDBannerSize(Icons);
        const INT Written = NANDWrite(&File, Banner, Length);
        // A short write is a failure as well as a negative result; either value is passed on as
        // the code.
        if (Written != Length)
        {
            NANDClose(&File);
            throw NANDException(Written, NANDSource_Write);
        }
        // Closed before the move, and checked, so that only a completely written file reaches the
        // home directory.
        Check(NANDClose(&File), NANDSource_Close);
        char Home[NAND_MAX_PATH];
        NANDGetHomeDir(Home);
        // The destination is a directory, so the file keeps its name, the one the constructor
        // looks for.
        Check(NANDMove(TempPath, Home), BannerStep);
    }
}

/*-----------------------------------------------------------------------------
    Names and files.
-----------------------------------------------------------------------------*/

FSFProfileFormatter::FSFProfileFormatter(USaveGameDevice* InDevice)
:   FProfileFormatter(InDevice)
{
    // Looked up once here; CreateProfile and FreeSpaceBootCheck then rely on the flag instead of
    // searching the flash again.
    BannerExists = Files() && Files()->FindFiles(BannerFileName, 1, 0).Num() > 0;
    // The size of the banner source in the game's own files, used to estimate the space for a
    // banner still to be made. A missing file counts as 0 instead of a negative size.
    BannerFileSize = Max(GFileManager->FileSize(BannerFileName), 0);
}

FFileManager* FSFProfileFormatter::Files() const
{
    return Device->SaveFileManager;
}

UBOOL FSFProfileFormatter::IsProfileName(const FString& Name)
{
    const INT Length = Name.Len();
    // Single dots are allowed but two in a row are not: "a.b" passes and "a..b" is refused.
    if (Length < 1 || Length > Profile_MaxName || appStrstr(*Name, ".."))
        return 0;
    for (INT i = 0; i < Length; i++)
        if (!IsNameChar((*Name)[i]))
            return 0;
    return 1;
}

FString FSFProfileFormatter::ProfileFilename(const FString& Name)
{
    // A refused name gives an empty string, which Check tests for.
    return IsProfileName(Name) ? FString(USaveGameDevice::Dir) + Name + Extension : FString();
}

void FSFProfileFormatter::SetLastErrorWithManagerError()
{
    Device->SetLastError(ManagerError(Files()));
}

UBOOL FSFProfileFormatter::GetProfilesList(TArray<FString>& List)
{
    const FString Pattern = FString(USaveGameDevice::Dir) + "*" + Extension;
    for (const FString& Name : Files()->FindFiles(*Pattern, 1, 0))
    {
        // Drops the four characters of ".prf", so "Anna.prf" is listed as "Anna"; the 4 must
        // follow any change to Extension. Names are added to what List already holds.
        List.AddItem(Name.Left(Name.Len() - 4));
        // Listed as it is; only its size is looked at here, so a damaged
        // file is named before anything tries to read it.
        const INT Size = Files()->FileSize(*(FString(USaveGameDevice::Dir) + Name));
        if (Size != Profile_FileSize)
            GLog->Logf("Profile %s is damaged (it is %i bytes long, not %i)", *List(List.Num() - 1), Size, (INT)Profile_FileSize);
    }
    return 1;
}

UBOOL FSFProfileFormatter::CreateProfile(FString& Name)
{
    if (!IsProfileName(Name))
        return 0;
    // The result is not looked at: a banner that cannot be made does not keep the player from
    // having a profile.
    if (!BannerExists)
        CreateBannerFile();
    FArchive* Ar = Files()->CreateFileWriter(*ProfileFilename(Name), FILEWRITE_Append, GNull);
    if (!Ar)
    {
        SetLastErrorWithManagerError();
        return 0;
    }
    UBOOL bOk = 0;
    try
    {
        INT Version = Profile_Version;
        *Ar << Version;
        // The header is seven bytes: the four of the version and three zeros.
        WriteFill(*Ar, 3, 0);
        CheckedSeek(*Ar, Profile_ConfigOffset);
        WriteFill(*Ar, Profile_ConfigBytes, 0);
        for (INT Slot = 0; Slot < Profile_SlotCount; Slot++)
        {
            CheckedSeek(*Ar, Profile_SlotOffset + Slot * Profile_SlotBytes);
            // Each slot is filled with its own number, so every byte of slot 2 is 2.
            WriteFill(*Ar, Profile_SlotBytes, (BYTE)Slot);
        }
        // Last step of the block, so an exception anywhere before it leaves bOk at 0.
        bOk = Ar->Close();
    }
    catch (const FFileError& Error)
    {
        Device->SetLastError(Error);
    }
    delete Ar;
    return bOk;
}

UBOOL FSFProfileFormatter::DeleteProfile(FString& Name)
{
    if (!IsProfileName(Name))
        return 0;
    // The 1 requires the file to exist, so deleting a missing profile is reported as a failure.
    const UBOOL bDeleted = Files()->Delete(*ProfileFilename(Name), 1, 0);
    if (!bDeleted)
        SetLastErrorWithManagerError();
    return bDeleted;
}

UBOOL FSFProfileFormatter::Check()
{
    const FString Name = ProfileFilename(Device->UserName);
    // Judges by size alone and reads nothing. A refused user name gives 0 without asking the file
    // manager.
    return Name.Len() && Files()->FileSize(*Name) == Profile_FileSize;
}

/*-----------------------------------------------------------------------------
    Readers and writers at the three places of a profile.
-----------------------------------------------------------------------------*/

FArchive* FSFProfileFormatter::OpenReader(INT Offset)
{
    FArchive* Ar = Files()->CreateFileReader(*ProfileFilename(Device->UserName), 0, GNull);
    if (!Ar)
    {
        SetLastErrorWithManagerError();
        return nullptr;
    }
    CheckedSeek(*Ar, Offset);
    return Ar;
}

FArchive* FSFProfileFormatter::OpenWriter(INT Offset)
{
    // Opened to append rather than replace, because the file also holds the parts that this writer
    // does not touch.
    FArchive* Ar = Files()->CreateFileWriter(*ProfileFilename(Device->UserName), FILEWRITE_Append, GNull);
    if (!Ar)
    {
        SetLastErrorWithManagerError();
        return nullptr;
    }
    try
    {
        CheckedSeek(*Ar, Offset);
    }
    catch (...)
    {
        // The caller never receives the archive when the seek throws, so it is freed here before
        // the exception goes on.
        delete Ar;
        throw;
    }
    return Ar;
}

namespace
{
    // The slot's offset, or -1 (recorded) for a slot outside the profile.
    INT SlotOffset(USaveGameDevice* Device)
    {
        // Slots lie end to end: slot 2 starts two slot sizes after Profile_SlotOffset.
        if (Device->SlotNumber >= 0 && Device->SlotNumber < Profile_SlotCount)
            return Profile_SlotOffset + Device->SlotNumber * Profile_SlotBytes;
        Device->SetLastError(FFileError{NAND_RESULT_INVALID, NANDSource_Seek});
        return -1;
    }
}

FArchive* FSFProfileFormatter::CreateHeaderReader() { return OpenReader(0); }
FArchive* FSFProfileFormatter::CreateConfigReader() { return OpenReader(Profile_ConfigOffset); }
FArchive* FSFProfileFormatter::CreateHeaderWriter() { return OpenWriter(0); }
FArchive* FSFProfileFormatter::CreateConfigWriter() { return OpenWriter(Profile_ConfigOffset); }

FArchive* FSFProfileFormatter::CreateSlotReader()
{
    const INT Offset = SlotOffset(Device);
    // A refused slot has already recorded its error, so the file is not opened and that error
    // stays the last one.
    return Offset < 0 ? nullptr : OpenReader(Offset);
}

FArchive* FSFProfileFormatter::CreateSlotWriter()
{
    const INT Offset = SlotOffset(Device);
    return Offset < 0 ? nullptr : OpenWriter(Offset);
}

/*-----------------------------------------------------------------------------
    The banner and the boot check.
-----------------------------------------------------------------------------*/

UBOOL FSFProfileFormatter::CreateBannerFile()
{
    FFileManagerNAND* Flash = FlashManager(Files());
    FString SourceName = BannerFileName;
    // appStricmp gives 0 for equal text. Only the source differs for Japanese; the file written to
    // the flash has the same name in each language.
    if (!appStricmp(UObject::GetLanguage(), "JPN"))
        SourceName = FString::Printf("banner.%s.bin", UObject::GetLanguage());
    TArray<BYTE> Source;
    // Declared outside the try block so that it can be freed after a failure at any step.
    NANDBanner* Banner = nullptr;
    try
    {
        if (!appLoadFileToArray(Source, *SourceName, GFileManager))
            throw NANDException(NAND_RESULT_NOEXISTS, NANDSource_Open);
        // NAND transfers need a buffer aligned to 32 bytes, which an ordinary allocation need not
        // give.
        Banner = (NANDBanner*)GMalloc->MallocAlign(sizeof(NANDBanner), 32, "NANDBanner", nullptr);
        if (!Banner)
            throw NANDException(-128, BannerStep);
        WriteBanner(Source, Banner);
    }
    catch (const NANDException& Error)
    {
        if (Flash)
            Flash->LastError = Error;
    }
    if (Banner)
        appFree(Banner);
    // Set after a failure too, so the banner is tried once per formatter. The failure itself is
    // kept only in the flash manager's LastError.
    BannerExists = 1;
    return 1;
}

INT FSFProfileFormatter::FreeSpaceBootCheck(INT& FreeBlocks, INT& NeededBlocks, INT& FreeInodes, INT& NeededInodes)
{
    uint32_t FreeBytes = 0, FreeEntries = 0;
    NANDFreeBlocks(&FreeBytes, &FreeEntries);
    // Rounded down, while NeededBlocks below is rounded up: a partly free block does not count,
    // and a need one byte over a block counts as two.
    FreeBlocks = (INT)(FreeBytes / NAND_USER_BLOCK);
    FreeInodes = (INT)FreeEntries;

    INT Need = FFileManagerNAND::BytesToBlockBytesRoundUp(Profile_FileSize);
    NeededInodes = 1;
    if (!BannerExists)
    {
        NeededInodes = 2;
        // Each file is rounded up on its own before adding, since two files cannot share a block.
        Need += FFileManagerNAND::BytesToBlockBytesRoundUp(BannerFileSize);
    }
    uint32_t Answer = 0;
    // The check takes file system blocks, while the counts handed back are in the larger user
    // blocks.
    const INT Result = NANDCheck(Need / NAND_FS_BLOCK, NeededInodes, &Answer);
    NeededBlocks = (Need + NAND_USER_BLOCK - 1) / NAND_USER_BLOCK;
    if (Result != NAND_RESULT_OK)
        return Result;
    // The first shortage found decides the answer, the system's before the home directory's and
    // space before entries: lacking both system space and home entries gives -1, not -4.
    if (Answer & NAND_CHECK_SYS_NOSPACE)
        return -1;
    if (Answer & NAND_CHECK_SYS_INODE)
        return -3;
    if (Answer & NAND_CHECK_HOME_NOSPACE)
        return -2;
    if (Answer & NAND_CHECK_HOME_INODE)
        return -4;
    return 0;
}
