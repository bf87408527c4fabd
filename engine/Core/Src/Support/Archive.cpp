/*=============================================================================
    Archive.cpp: the archive base, the compact index, byte arrays, the string
    form and the GUID's text.
=============================================================================*/
#include "CorePrivate.h"

// Lazy arrays load as soon as they are attached while this is 0.
UBOOL GLazyLoad = 0;

// Unknown-size archives grow what they read in steps of this many items, so a
// lying count costs at most one step before the archive reports its error.
static constexpr INT UNBOUNDED_READ_STEP = 65536;

/*-----------------------------------------------------------------------------
    FArchive.
-----------------------------------------------------------------------------*/

void FArchive::SerializeBits(void* V, INT LengthBits)
{
    Serialize(V, (LengthBits + 7) / 8);
    if (ArIsLoading && (LengthBits & 7))
        ((BYTE*)V)[LengthBits / 8] &= (BYTE)((1 << (LengthBits & 7)) - 1);
}

void FArchive::SerializeInt(DWORD& Value, DWORD Max)
{
    *this << Value;
}

UBOOL FArchive::AtEnd()
{
    const INT Pos = Tell();
    return Pos != INDEX_NONE && Pos >= TotalSize();
}

UBOOL FArchive::AtStopper()
{
    const INT Pos = Tell();
    return Pos != INDEX_NONE && Stopper != INDEX_NONE && Pos >= Stopper;
}

void FArchive::CountMem(FCountMem& Mem)
{
    Mem.Add(sizeof(FArchive));
}

INT FArchive::BytesLeft()
{
    const INT Pos = Tell();
    const INT Size = TotalSize();
    if (Pos < 0 || Size < 0)
        return INDEX_NONE;
    return Size > Pos ? Size - Pos : 0;
}

UBOOL FArchive::CountFits(INT Count, INT MinBytesEach)
{
    if (Count < 0)
        return 0;
    const INT Left = BytesLeft();
    if (Left < 0)
        return 1;
    return (QWORD)Count * (QWORD)MinBytesEach <= (QWORD)Left;
}

/*-----------------------------------------------------------------------------
    FCompactIndex.
-----------------------------------------------------------------------------*/

FArchive& operator<<(FArchive& Ar, FCompactIndex& I)
{
    if (!Ar.ArIsLoading && !Ar.ArIsSaving)
        return Ar << I.Value;           // counters and walkers see a plain s32

    const INT Given = I.Value;
    DWORD V = Given < 0 ? 0u - (DWORD)Given : (DWORD)Given;
    BYTE Bytes[5] = { 0, 0, 0, 0, 0 };
    if (Ar.ArIsSaving)
    {
        Bytes[0] = (BYTE)((Given < 0 ? 0x80 : 0) | (V < 0x40 ? V : ((V & 0x3F) | 0x40)));
        V >>= 6;
        for (INT i = 1; i < 4; i++, V >>= 7)
            Bytes[i] = (BYTE)(V < 0x80 ? V : ((V & 0x7F) | 0x80));
        Bytes[4] = (BYTE)V;
    }
    I.Value = 0;

    INT Passed = 1;
    if (Ar.ArIsSaving)
    {
        // Every byte is known: one call moves them all.
        if (Bytes[0] & 0x40)
            for (Passed = 2; Passed < 5 && (Bytes[Passed - 1] & 0x80); Passed++) {}
        Ar.Serialize(Bytes, Passed);
    }
    else
    {
        Ar << Bytes[0];
        if (Bytes[0] & 0x40)
        {
            Ar << Bytes[Passed++];
            while (Passed < 5 && (Bytes[Passed - 1] & 0x80))
                Ar << Bytes[Passed++];
        }
    }

    DWORD Rebuilt = Passed == 5 ? Bytes[4] : 0;
    for (INT i = (Passed == 5 ? 3 : Passed - 1); i >= 1; i--)
        Rebuilt = (Rebuilt << 7) + (Bytes[i] & 0x7F);
    Rebuilt = (Rebuilt << 6) + (Bytes[0] & 0x3F);
    if (Bytes[0] & 0x80)
        Rebuilt = 0u - Rebuilt;
    I.Value = (INT)Rebuilt;

    if (Ar.ArIsSaving && I.Value != Given)
        GError->Logf("Mismatch: %08X %08X", (DWORD)I.Value, (DWORD)Given);
    return Ar;
}

/*-----------------------------------------------------------------------------
    Bulk reads sized by an untrusted count.
-----------------------------------------------------------------------------*/

// Reads Count bytes at the end of A (element size 1). A size-aware archive
// has been checked already and gets one exact block; any other grows in steps
// and stops at its first error.
static void ReadBytesBounded(FArchive& Ar, FArray& A, INT Count)
{
    const UBOOL Known = Ar.BytesLeft() >= 0;
    for (INT Done = 0; Done < Count && !Ar.ArIsError; )
    {
        const INT Step = Known ? Count - Done : Min(Count - Done, UNBOUNDED_READ_STEP);
        const INT Index = A.Add(Step, 1);
        Ar.Serialize((BYTE*)A.GetData() + Index, Step);
        Done += Step;
    }
}

// Reads Count 16-bit characters, narrowing each above 255 to 127.
static void ReadWideCharsBounded(FArchive& Ar, FString& S, INT Count)
{
    for (INT Done = 0; Done < Count && !Ar.ArIsError; Done++)
    {
        WORD Char = 0;
        Ar << Char;
        S[S.Add(1)] = Char < 256 ? (TCHAR)Char : (TCHAR)127;
    }
}

/*-----------------------------------------------------------------------------
    Byte arrays and strings.
-----------------------------------------------------------------------------*/

FArchive& operator<<(FArchive& Ar, TArray<BYTE>& A)
{
    A.CountBytes(Ar);
    if (!Ar.ArIsLoading)
    {
        FCompactIndex Count(A.Num());
        Ar << Count;
        Ar.Serialize(A.Num() ? A.GetData() : nullptr, A.Num());
        return Ar;
    }
    FCompactIndex Count;
    Ar << Count;
    if (!Ar.CountFits(Count.Value, 1))
    {
        A.Empty();
        Ar.SetError();
        return Ar;
    }
    if (Count.Value == 0)
    {
        A.Empty();
        Ar.Serialize(nullptr, 0);
        return Ar;
    }
    A.Empty(Ar.BytesLeft() >= 0 ? Count.Value : 0);
    ReadBytesBounded(Ar, A, Count.Value);
    A.Shrink();
    return Ar;
}

// Stored: compact count N including the terminator (0 for an empty string),
// then N bytes; a negative N announces -N 16-bit characters. A loaded string
// always ends in a terminator, and its count must fit in what is left.
FArchive& operator<<(FArchive& Ar, FString& S)
{
    Ar.CountBytes(S.ArrayNum, S.ArrayMax);
    if (!Ar.ArIsLoading)
    {
        FCompactIndex Count(S.ArrayNum);
        Ar << Count;
        if (S.ArrayNum > 0)
            Ar.Serialize(S.Data, S.ArrayNum);
        return Ar;
    }

    FCompactIndex Count;
    Ar << Count;
    const UBOOL Wide = Count.Value < 0;
    const INT Magnitude = Wide ? (INT)(0u - (DWORD)Count.Value) : Count.Value;
    if (Magnitude < 0 || (Ar.ArMaxSerializeSize && Magnitude > Ar.ArMaxSerializeSize))
    {
        Ar.ArIsError = 1;
        Ar.ArIsCriticalError = 1;
        return Ar;
    }
    if (!Ar.CountFits(Magnitude, Wide ? 2 : 1))
    {
        Ar.ArIsError = 1;
        return Ar;
    }

    S.Empty(Ar.BytesLeft() >= 0 ? Magnitude : 0);
    if (Wide)
        ReadWideCharsBounded(Ar, S, Magnitude);
    else
        ReadBytesBounded(Ar, S, Magnitude);

    if (S.ArrayNum <= 1)
    {
        S.Empty();                      // a lone terminator is the empty string
        return Ar;
    }
    S[S.ArrayNum - 1] = 0;
    S.Shrink();
    return Ar;
}

/*-----------------------------------------------------------------------------
    FGuid.
-----------------------------------------------------------------------------*/

TCHAR* FGuid::String() const
{
    TCHAR* const Result = appStaticString1024();
    appSnprintf(Result, 1024, "%08X%08X%08X%08X", A, B, C, D);
    appStaticStringJump();
    return Result;
}
