/*=============================================================================
    LinearArchives.cpp: the archives that record a loading phase into a
    linear-load file and replay it.
=============================================================================*/
#include "DOVOredar.h"
#include "LinearLoad.h"

// Records the reads made from an archive into a linear file, in the order they happen, and later
// serves the same reads from that file front to back. The recorders copy what they read from the
// source; the replayers read the copy while FakePos keeps the caller's position in the source. The
// robust pair also keeps a table that ties source positions to linear ones, so a seek during
// replay can be looked up. The header written by the factories and the reads in the replay
// constructors must stay in the same order.
char GLinearURL[LIN_UrlSize] = "";

namespace
{
    // Low byte first whatever the host's order: 0x01020304 is stored as 04 03 02 01.
    void PutLE32(BYTE* P, DWORD V) { P[0] = (BYTE)V; P[1] = (BYTE)(V >> 8); P[2] = (BYTE)(V >> 16); P[3] = (BYTE)(V >> 24); }
    DWORD GetLE32(const BYTE* P)   { return P[0] | ((DWORD)P[1] << 8) | ((DWORD)P[2] << 16) | ((DWORD)P[3] << 24); }

    void WriteInt(FArchive& Ar, INT Value)
    {
        BYTE Bytes[4];
        PutLE32(Bytes, (DWORD)Value);
        Ar.Serialize(Bytes, 4);
    }

    INT ReadInt(FArchive& Ar)
    {
        BYTE Bytes[4] = {};
        Ar.Serialize(Bytes, 4);
        return (INT)GetLE32(Bytes);
    }

    // The replay constructor reads these three back in this order; the source's size becomes its
    // FakeSize.
    void WriteHeader(FArchive& Linear, FArchive& Source)
    {
        WriteInt(Linear, (INT)LIN_Magic);
        WriteInt(Linear, Source.TotalSize());
        FString Url(GLinearURL);
        Linear << Url;
    }
}

// Serves both directions, so the field order must match in the two branches: RefPos, then
// PosInLinear, eight bytes an entry.
FArchive& operator<<(FArchive& Ar, CrossRefTableEntry& Entry)
{
    if (Ar.ArIsLoading)
    {
        Entry.RefPos = ReadInt(Ar);
        Entry.PosInLinear = ReadInt(Ar);
    }
    else
    {
        WriteInt(Ar, Entry.RefPos);
        WriteInt(Ar, Entry.PosInLinear);
    }
    return Ar;
}

/*-----------------------------------------------------------------------------
    Recording.
-----------------------------------------------------------------------------*/

FArchiveFileReaderSaveLinear::FArchiveFileReaderSaveLinear(FArchive& InAr, FArchive& InLinear) : Ar(InAr), Linear(InLinear)
{
    ArIsLoading = ArIsPersistent = 1;
}

// Owns both archives though it holds them as references. A Close called from here is this class's
// own, never a derived one.
FArchiveFileReaderSaveLinear::~FArchiveFileReaderSaveLinear()
{
    if (LinearFileStillOpen)
        Close();
    delete &Ar;
    delete &Linear;
}

void FArchiveFileReaderSaveLinear::Serialize(void* V, INT Length)
{
    // The source fills V first; the linear file then gets those same bytes.
    Ar.Serialize(V, Length);
    ArIsError |= Ar.ArIsError;
    Linear.Serialize(V, Length);
}

UBOOL FArchiveFileReaderSaveLinear::CloseBoth()
{
    // Cleared first so that the destructor doesn't close again. Both closes run before their
    // results are combined, so a failure of one doesn't skip the other.
    LinearFileStillOpen = 0;
    const UBOOL SourceClosed = Ar.Close();
    const UBOOL LinearClosed = Linear.Close();
    return SourceClosed && LinearClosed;
}

UBOOL FArchiveFileReaderSaveLinear::Close()
{
    BYTE Closing = LIN_Closing;
    Linear.Serialize(&Closing, 1);
    return CloseBoth();
}

FArchiveFileReaderSaveLinearRobust::FArchiveFileReaderSaveLinearRobust(FArchive& InAr, FArchive& InLinear)
    : FArchiveFileReaderSaveLinear(InAr, InLinear)
{
}

FArchiveFileReaderSaveLinearRobust::~FArchiveFileReaderSaveLinearRobust()
{
    // Must happen here, while the object is still the robust one: the base destructor would write
    // the closing byte without the table.
    if (LinearFileStillOpen)
        Close();
}

// A fragment is entered by the seek that follows it, when its start is known and bytes have been
// recorded since. Seek to 100 with the linear file at 50, read 20 bytes, seek to 400: the entry is
// (100, 50), and the next fragment starts at 70.
void FArchiveFileReaderSaveLinearRobust::Seek(INT P)
{
    Ar.Seek(P);
    const INT Here = Linear.Tell();
    if (PreviousRefPos >= 0)
    {
        if (Here != PreviousPosInLinear)
        {
            CrossRefTableEntry Entry;
            Entry.RefPos = PreviousRefPos;
            Entry.PosInLinear = PreviousPosInLinear;
            CrossRefTbl.AddItem(Entry);
        }
        else
            FalseCount++;
    }
    PreviousRefPos = P;
    PreviousPosInLinear = Here;
}

UBOOL FArchiveFileReaderSaveLinearRobust::Close()
{
    CrossRefTableEntry Closing;
    Closing.RefPos = -1;
    // Taken before the closing byte is written, so this entry marks the end of the recorded bytes.
    // Its RefPos of -1 keeps it from being taken for a fragment.
    Closing.PosInLinear = Linear.Tell();
    CrossRefTbl.AddItem(Closing);
    BYTE Byte = LIN_Closing;
    Linear.Serialize(&Byte, 1);
    const INT TablePos = Linear.Tell();
    Linear << CrossRefTbl;
    // The table's position fills the last four bytes, where the replay looks for it first.
    WriteInt(Linear, TablePos);
    return CloseBoth();
}

/*-----------------------------------------------------------------------------
    Replay.
-----------------------------------------------------------------------------*/

FArchiveFileReaderLoadLinear::FArchiveFileReaderLoadLinear(FArchive& InLinear) : Linear(InLinear)
{
    ArIsLoading = ArIsPersistent = 1;
    Magic = ReadInt(Linear);
    FakeSize = ReadInt(Linear);
    // Read only to move past it to what follows the header.
    FString MapName;
    Linear << MapName;
}

FArchiveFileReaderLoadLinear::~FArchiveFileReaderLoadLinear()
{
    if (LinearFileStillOpen)
        Close();
    delete &Linear;
}

void FArchiveFileReaderLoadLinear::Serialize(void* V, INT Length)
{
    Linear.Serialize(V, Length);
    ArIsError |= Linear.ArIsError;
    FakePos += Length;
}

UBOOL FArchiveFileReaderLoadLinear::Close()
{
    // Magic is tested as it stands now: the robust constructor replaces the header's value with
    // the second number.
    if ((DWORD)Magic == LIN_Magic)
    {
        BYTE Closing = 0;
        Linear.Serialize(&Closing, 1);
    }
    LinearFileStillOpen = 0;
    return Linear.Close();
}

FArchiveFileReaderLoadLinearRobust::FArchiveFileReaderLoadLinearRobust(FArchive& InLinear)
    : FArchiveFileReaderLoadLinear(InLinear)
{
    Magic = ReadInt(Linear);
    if ((DWORD)Magic != LIN_RobustMagic)
        return;
    const INT Start = Linear.Tell();
    const INT Size = Linear.TotalSize();
    Linear.Seek(Size - 4);
    const INT TablePos = ReadInt(Linear);
    // With Start 40 and Size 1000, positions 40 to 996 are accepted. Otherwise the table stays
    // empty and reading resumes at Start.
    if (TablePos < Start || TablePos > Size - 4)
    {
        ArIsError = 1;
        Linear.Seek(Start);
        return;
    }
    Linear.Seek(TablePos);
    Linear << CrossRefTbl;
    // Every fragment must lie in the recorded bytes, in order.
    for (INT i = 0; i < CrossRefTbl.Num() && !ArIsError; i++)
    {
        const CrossRefTableEntry& Entry = CrossRefTbl(i);
        const INT Previous = i ? CrossRefTbl(i - 1).PosInLinear : Start;
        if (Entry.PosInLinear < Previous || Entry.PosInLinear > TablePos)
            ArIsError = 1;
    }
    if (Linear.ArIsError)
        ArIsError = 1;
    // One bad entry drops the whole table; FindInLinear then returns -1 for any position.
    if (ArIsError)
        CrossRefTbl.Empty();
    // The error has been passed on to this archive above; the linear file itself goes back to the
    // first recorded byte.
    Linear.ArIsError = 0;
    Linear.Seek(Start);
}

FArchiveFileReaderLoadLinearRobust::~FArchiveFileReaderLoadLinearRobust()
{
    delete AuxiliaryReader;
    AuxiliaryReader = nullptr;
}

// Turns FakePos into a linear position, or -1. It tries the next fragment, then the one before
// that, and only then scans the table, so a replay that seeks as the recording did needs no scan.
INT FArchiveFileReaderLoadLinearRobust::FindInLinear()
{
    const INT Last = CrossRefTbl.Num() - 1;
    if (Last < 0)
        return -1;
    FragmentIndex = Min(FragmentIndex + 1, Last);
    const CrossRefTableEntry& Here = CrossRefTbl(FragmentIndex);
    if (Here.RefPos == FakePos)
        return Here.PosInLinear;
    if (FragmentIndex > 0)
    {
        const CrossRefTableEntry& Before = CrossRefTbl(FragmentIndex - 1);
        const INT D = FakePos - Before.RefPos;
        // An entry's length is the distance to the next entry's linear position. With (100, 50)
        // and (400, 70), position 105 gives 55, and 120 is already outside.
        if (D >= 0 && D < Here.PosInLinear - Before.PosInLinear)
        {
            FragmentIndex--;
            return Before.PosInLinear + D;
        }
    }
    INT Found = -1;
    // The last entry serves only as an end. The scan doesn't stop at a hit, so of several
    // fragments holding the position the latest wins.
    for (INT i = 0; i < Last; i++)
    {
        const CrossRefTableEntry& A = CrossRefTbl(i);
        const INT D = FakePos - A.RefPos;
        if (A.RefPos >= 0 && D >= 0 && D < CrossRefTbl(i + 1).PosInLinear - A.PosInLinear)
        {
            FragmentIndex = i;
            Found = A.PosInLinear + D;
        }
    }
    return Found;
}

void FArchiveFileReaderLoadLinearRobust::OpenLooseFile()
{
    // The archive manager beneath the linear-load manager knows the items.
    FFileManagerLinear* const LinearManager = GFileManager->IsLinear() ? (FFileManagerLinear*)GFileManager : nullptr;
    // Only the outer manager is vouched for by IsLinear; the one beneath may be of another kind,
    // which leaves no loose file to open.
    FFileManagerArc* const Arc = LinearManager ? dynamic_cast<FFileManagerArc*>(LinearManager->FM) : nullptr;
    if (!Arc)
        return;
    for (INT i = 0; i < Arc->Header.Items.Num(); i++)
    {
        const FArchiveItem& Item = Arc->Header.Items(i);
        // The sum is made in 64 bits, since an offset plus a size could wrap in 32 and miss the
        // item.
        if ((DWORD)FakePos < Item.Offset || (QWORD)(DWORD)FakePos >= (QWORD)Item.Offset + Item.Size)
            continue;
        AuxiliaryReader = Arc->FM->CreateFileReader(*FromArcFilename(*Item.Filename), 0, GNull);
        if (AuxiliaryReader)
            AuxiliaryReader->Seek(FakePos - (INT)Item.Offset);
        return;
    }
}

// The first read after a seek picks the source, the linear file or a loose one, and later reads
// stay with it until the next seek.
void FArchiveFileReaderLoadLinearRobust::Serialize(void* V, INT Length)
{
    if (JustSought)
    {
        delete AuxiliaryReader;
        AuxiliaryReader = nullptr;
        JustSought = 0;
        const INT Target = FindInLinear();
        if (Target >= 0)
        {
            if (Linear.Tell() != Target)
                Linear.Seek(Target);
        }
        else
        {
            OpenLooseFile();
            if (!AuxiliaryReader)
            {
                // The caller gets zeros rather than whatever its buffer held, and FakePos still
                // moves on.
                appMemset(V, 0, Length);
                ArIsError = 1;
                FakePos += Length;
                JustSought = 1;     // nothing serves this fragment: keep failing until the next seek
                return;
            }
        }
    }
    if (AuxiliaryReader)
    {
        AuxiliaryReader->Serialize(V, Length);
        ArIsError |= AuxiliaryReader->ArIsError;
        // Moved by hand, as the base Serialize, which otherwise does it, is not reached.
        FakePos += Length;
        return;
    }
    FArchiveFileReaderLoadLinear::Serialize(V, Length);
}

/*-----------------------------------------------------------------------------
    Factories.
-----------------------------------------------------------------------------*/

FArchiveFileReaderLoadLinearFactory       ArchiveFileReaderLoadLinearFactory;
FArchiveFileReaderLoadLinearRobustFactory ArchiveFileReaderLoadLinearRobustFactory;

FArchive* FArchiveFileReaderLoadLinearFactory::CreateFileReaderSaveLinear(FArchive& Source, FArchive& Linear)
{
    FArchiveFileReaderSaveLinear* const Recorder = new("ReaderSaveLinear") FArchiveFileReaderSaveLinear(Source, Linear);
    // Written straight to the linear file, before the recorder has copied any read.
    WriteHeader(Linear, Source);
    return Recorder;
}

FArchive* FArchiveFileReaderLoadLinearFactory::CreateFileReaderLoadLinear(FArchive& Linear)
{
    return new("ReaderLoadLinear") FArchiveFileReaderLoadLinear(Linear);
}

FArchive* FArchiveFileReaderLoadLinearRobustFactory::CreateFileReaderSaveLinear(FArchive& Source, FArchive& Linear)
{
    FArchiveFileReaderSaveLinearRobust* const Recorder = new("ReaderSaveLinear") FArchiveFileReaderSaveLinearRobust(Source, Linear);
    WriteHeader(Linear, Source);
    // Follows the common header, where the robust replay constructor reads its second magic
    // number.
    WriteInt(Linear, (INT)LIN_RobustMagic);
    return Recorder;
}

FArchive* FArchiveFileReaderLoadLinearRobustFactory::CreateFileReaderLoadLinear(FArchive& Linear)
{
    return new("ReaderLoadLinear") FArchiveFileReaderLoadLinearRobust(Linear);
}
