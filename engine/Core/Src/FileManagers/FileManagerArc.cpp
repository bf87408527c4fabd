/*=============================================================================
    FileManagerArc.cpp: the packed archive's manager, its item readers and
    the name mapping between requests and archive items.
=============================================================================*/
#include "CorePrivate.h"
#include "FileManagerArc.h"

namespace
{
    // The lowest byte comes first whatever the host's byte order: 78 56 34 12 reads as 0x12345678.
    DWORD GetLE32(const BYTE* P) { return P[0] | ((DWORD)P[1] << 8) | ((DWORD)P[2] << 16) | ((DWORD)P[3] << 24); }

    void SerializeLE32(FArchive& Ar, DWORD& Value)
    {
        // Filled from Value beforehand so that one call serves both directions: saving writes
        // these bytes, loading overwrites them.
        BYTE Bytes[4] = { (BYTE)Value, (BYTE)(Value >> 8), (BYTE)(Value >> 16), (BYTE)(Value >> 24) };
        Ar.Serialize(Bytes, 4);
        if (Ar.ArIsLoading)
            Value = GetLE32(Bytes);
    }

    char Fold(char C)
    {
        if (C == '\\')
            return '/';
        return C >= 'a' && C <= 'z' ? (char)(C - 'a' + 'A') : C;
    }
}

// The order of these four fields is the table's layout in the archive, for loading and saving
// alike.
FArchive& operator<<(FArchive& Ar, FArchiveItem& Item)
{
    Ar << Item.Filename;
    SerializeLE32(Ar, Item.Offset);
    SerializeLE32(Ar, Item.Size);
    SerializeLE32(Ar, Item.Extra);
    return Ar;
}

/*-----------------------------------------------------------------------------
    Names.
-----------------------------------------------------------------------------*/

FString ToArcFilename(const char* Filename)
{
    // Requests are relative to the System folder, items to its parent: "../Maps/A.unr" becomes
    // "Maps/A.unr", and "Core.int" becomes "System/Core.int".
    if (Filename[0] == '.' && Filename[1] == '.' && (Filename[2] == '\\' || Filename[2] == '/'))
        return FString(Filename + 3);
    return FString("System/") + Filename;
}

FString FromArcFilename(const char* ArcName)
{
    FString Name(ArcName);
    // The name comes back in upper case with forward slashes: "System\Core.u" gives "CORE.U", and
    // "Maps/A.unr" gives "../MAPS/A.UNR".
    for (INT i = 0; i < Name.Len(); i++)
        Name[i] = Fold(Name[i]);
    if (appStrnicmp(*Name, "System/", 7) == 0)
        return FString(*Name + 7);
    return FString("../") + Name;
}

INT WildcardMatch(const char* Pattern, const char* Name)
{
    for (; *Pattern; Pattern++, Name++)
    {
        if (*Pattern == '*')
        {
            while (Pattern[1] == '*')
                Pattern++;
            // The star is tried against every tail, the empty one included, so "A*C" matches both
            // "AC" and "abbc". Runs of stars were merged above to spare needless recursion.
            for (const char* Tail = Name;; Tail++)
            {
                if (WildcardMatch(Pattern + 1, Tail))
                    return 1;
                if (!*Tail)
                    return 0;
            }
        }
        if (!*Name || Fold(*Pattern) != Fold(*Name))
            return 0;
    }
    return *Name == 0;
}

/*-----------------------------------------------------------------------------
    The manager.
-----------------------------------------------------------------------------*/

FFileManagerArc::~FFileManagerArc()
{
    delete Ar;
}

void FFileManagerArc::Init(INT Startup)
{
    FM->Init(Startup);
    // A reader that was current must seek again, because the new stream does not stand at its
    // position.
    Cur = nullptr;
    delete Ar;      // a stream a phase switch opened before: closed, not leaked
    Ar = GFileManager->CreateFileReader(Wad, 0, GNull);
    if (!Ar)
        return;
    const INT Size = Ar->TotalSize();
    // The trailer comes first: it supplies the CRC and the table offset that the next two steps
    // use.
    ReadTrailer(Size);
    if (Verify && (appStrlen(Wad) < 4 || appStricmp(Wad + appStrlen(Wad) - 4, ".exe") != 0))
        CheckCrc(Size);
    LoadTable(Size);
}

void FFileManagerArc::ReadTrailer(INT Size)
{
    // Zeroed, so a file too short for a trailer is decoded from known bytes and rejected by the
    // checks below.
    BYTE Trailer[ARC_TrailerSize] = {};
    if (Size >= (INT)ARC_TrailerSize)
    {
        Ar->Seek(Size - ARC_TrailerSize);
        Ar->Serialize(Trailer, ARC_TrailerSize);
    }
    else
        Ar->ArIsError = 1;
    Header.Magic = (INT)GetLE32(Trailer);
    Header.TableOffset = (INT)GetLE32(Trailer + 4);
    Header.FileSize = (INT)GetLE32(Trailer + 8);
    Header.Ver = (INT)GetLE32(Trailer + 12);
    Header.CRC = (INT)GetLE32(Trailer + 16);
    if (Ar->ArIsError || (DWORD)Header.Magic != ARC_Magic || Header.Ver != (INT)ARC_Version || Header.FileSize != Size
        || Header.TableOffset < 0 || Header.TableOffset > Size - (INT)ARC_TrailerSize)
        GError->Logf("The module %s is incomplete -- probably due to an incomplete or failed download", Wad);
}

void FFileManagerArc::CheckCrc(INT Size)
{
    TArray<BYTE> Piece;
    Piece.AddZeroed(ARC_CrcPiece);
    DWORD Crc = 0;
    Ar->Seek(0);
    // The trailer holds the CRC and is left out of the sum. Each piece continues from the previous
    // Crc, so the piece size does not change the result.
    for (INT Done = 0, End = Size - ARC_TrailerSize; Done < End;)
    {
        const INT Length = Min(End - Done, (INT)ARC_CrcPiece);
        Ar->Serialize(&Piece(0), Length);
        if (Ar->ArIsError)
            GError->Logf("The module %s can't be read", Wad);
        Crc = appMemCrc(&Piece(0), Length, Crc);
        Done += Length;
    }
    if (Crc != (DWORD)Header.CRC)
        GError->Logf("The module %s is corrupt -- probably due to an incomplete or corrupt download", Wad);
}

void FFileManagerArc::LoadTable(INT Size)
{
    Ar->Seek(Header.TableOffset);
    *Ar << Header.Items;
    UBOOL Sound = !Ar->ArIsError && Ar->Tell() <= Size - (INT)ARC_TrailerSize;
    for (INT i = 0; Sound && i < Header.Items.Num(); i++)
    {
        const FArchiveItem& Item = Header.Items(i);
        // Item data must end at or before the table. The sum is 64-bit because offset 0xFFFFFFF0
        // plus size 0x20 would wrap to 0x10 in 32 bits and pass. The size limit is there because
        // the readers keep it in an INT.
        Sound = (QWORD)Item.Offset + Item.Size <= (QWORD)Header.TableOffset && Item.Size <= 0x7FFFFFFF;
    }
    if (!Sound)
    {
        // Emptied before the error is reported, so no lookup can find an item with a bad range.
        Header.Items.Empty();
        GError->Logf("The module %s is incomplete -- probably due to an incomplete or failed download", Wad);
    }
}

const FArchiveItem* FFileManagerArc::FindItem(const char* Filename) const
{
    const FString Request = ToArcFilename(Filename);
    // The request is the pattern, so case and slash direction do not matter, and a request with a
    // star gets the first matching item in table order.
    for (INT i = 0; i < Header.Items.Num(); i++)
        if (WildcardMatch(*Request, *Header.Items(i).Filename))
            return &Header.Items(i);
    return nullptr;
}

FArchive* FFileManagerArc::CreateFileReader(const char* Filename, DWORD Flags, FOutputDevice* Error)
{
    const FArchiveItem* const Item = Ar ? FindItem(Filename) : nullptr;
    if (!Item)
        return FM->CreateFileReader(Filename, Flags, Error);
    return new("FFileReaderArc") FFileReaderArc(this, *Item);
}

INT FFileManagerArc::FileSize(const char* Filename)
{
    const FArchiveItem* const Item = FindItem(Filename);
    return Item ? (INT)Item->Size : FM->FileSize(Filename);
}

TArray<FString> FFileManagerArc::FindFiles(const char* Pattern, INT Files, INT Directories)
{
    // The underlying manager's names come first; an archive item is added only if its name is not
    // there yet, ignoring case.
    TArray<FString> Result = FM->FindFiles(Pattern, Files, Directories);
    if (!Ar)
        return Result;
    const FString ArcPattern = ToArcFilename(Pattern);
    for (INT i = 0; i < Header.Items.Num(); i++)
    {
        if (!WildcardMatch(*ArcPattern, *Header.Items(i).Filename))
            continue;
        const FString Name = FromArcFilename(*Header.Items(i).Filename);
        UBOOL Known = 0;
        for (INT j = 0; j < Result.Num() && !Known; j++)
            Known = appStricmp(*Result(j), *Name) == 0;
        if (!Known)
            Result.AddItem(Name);
    }
    return Result;
}

void FFileManagerArc::CountMem(FCountMem& Mem)
{
    Mem.iTotalSize += (DWORD)sizeof(*this);
    Mem.iTotalSize += (DWORD)(Header.Items.Num() * sizeof(FArchiveItem));
    for (INT i = 0; i < Header.Items.Num(); i++)
        Mem.iTotalSize += (DWORD)Header.Items(i).Filename.Len() + 1;
    if (Ar)
        Mem.iTotalSize += (DWORD)sizeof(FArchive);
}

/*-----------------------------------------------------------------------------
    Item readers.
-----------------------------------------------------------------------------*/

FFileManagerArc::FFileReaderArc::FFileReaderArc(FFileManagerArc* InMgr, const FArchiveItem& Item)
    : Mgr(InMgr), Base((INT)Item.Offset), Size((INT)Item.Size)
{
    ArIsLoading = ArIsPersistent = 1;
}

FFileManagerArc::FFileReaderArc::~FFileReaderArc()
{
    // Otherwise a later reader allocated at the same address would pass for the current one and
    // read without seeking.
    if (Mgr->Cur == this)
        Mgr->Cur = nullptr;
}

void FFileManagerArc::FFileReaderArc::Serialize(void* V, INT Length)
{
    if (Length <= 0)
        return;
    // With Size 100, Pos 90 and Length 20, 10 bytes are read and the other 10 become zero with the
    // error flag set. At or past the end this is 0.
    const INT Inside = Clamp(Size - Pos, 0, Length);
    if (Inside < Length)
    {
        appMemset((BYTE*)V + Inside, 0, Length - Inside);
        ArIsError = 1;
    }
    if (Inside && Mgr->Ar)
    {
        // All item readers share the manager's one stream. Cur names the reader whose position it
        // holds, so only a change of reader costs a seek; any other code that moves the stream
        // must clear Cur.
        if (Mgr->Cur != this)
        {
            Mgr->Cur = this;
            Mgr->Ar->Seek(Base + Pos);
        }
        Mgr->Ar->Serialize(V, Inside);
        ArIsError |= Mgr->Ar->ArIsError;
    }
    else if (Inside)
    {
        appMemset(V, 0, Inside);
        ArIsError = 1;
    }
    // Advances by the full request even past the end, so later reads there also give zeros.
    Pos += Length;
}

void FFileManagerArc::FFileReaderArc::Seek(INT P)
{
    Pos = P;
    // A reader that is not current only records the position; its next Serialize does the seek.
    if (Mgr->Cur == this && Mgr->Ar)
        Mgr->Ar->Seek(Base + P);
}

void FFileManagerArc::FFileReaderArc::Precache(INT HintCount)
{
    // The hint applies from the stream's present position, which belongs to this reader only while
    // it is current.
    if (Mgr->Cur == this && Mgr->Ar)
        Mgr->Ar->Precache(HintCount);
}
