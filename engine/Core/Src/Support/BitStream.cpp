/*=============================================================================
    BitStream.cpp: bit copying, the bit writer with its marks, the bit reader.
=============================================================================*/
#include "CorePrivate.h"

const BYTE GShift[8] = { 1, 2, 4, 8, 16, 32, 64, 128 };
const BYTE GMask[8]  = { 0, 1, 3, 7, 15, 31, 63, 127 };

// Net archives carry this bit in ArNetVer.
static constexpr INT NetArchiveFlag = (INT)0x80000000;

/*-----------------------------------------------------------------------------
    appBitsCpy.
-----------------------------------------------------------------------------*/

// Up to 8 bits from Src at Bit; touches the second byte only when the bits
// straddle it.
static DWORD ReadUpTo8(const BYTE* Src, INT Bit, INT Count)
{
    const INT Byte  = Bit >> 3;
    const INT Shift = Bit & 7;
    DWORD Value = (DWORD)Src[Byte] >> Shift;
    if (Shift + Count > 8)
        Value |= (DWORD)Src[Byte + 1] << (8 - Shift);
    return Value & ((1u << Count) - 1);
}

// Up to 8 bits into Dest at Bit, keeping the neighbouring bits.
static void WriteUpTo8(BYTE* Dest, INT Bit, DWORD Value, INT Count)
{
    const INT   Byte    = Bit >> 3;
    const INT   Shift   = Bit & 7;
    const DWORD Mask    = ((1u << Count) - 1) << Shift;
    const DWORD Shifted = Value << Shift;
    Dest[Byte] = (BYTE)((Dest[Byte] & ~Mask) | (Shifted & Mask));
    if (Shift + Count > 8)
        Dest[Byte + 1] = (BYTE)((Dest[Byte + 1] & ~(Mask >> 8)) | ((Shifted & Mask) >> 8));
}

void appBitsCpy(BYTE* Dest, INT DestBit, const BYTE* Src, INT SrcBit, INT BitCount)
{
    if (BitCount <= 0)
        return;
    // Both on byte boundaries: whole bytes move at once.
    if (((DestBit | SrcBit) & 7) == 0)
    {
        const INT Bytes = BitCount >> 3;
        appMemcpy(Dest + (DestBit >> 3), Src + (SrcBit >> 3), Bytes);
        DestBit  += Bytes << 3;
        SrcBit   += Bytes << 3;
        BitCount &= 7;
    }
    while (BitCount > 0)
    {
        const INT Count = BitCount < 8 ? BitCount : 8;
        WriteUpTo8(Dest, DestBit, ReadUpTo8(Src, SrcBit, Count), Count);
        DestBit  += Count;
        SrcBit   += Count;
        BitCount -= Count;
    }
}

/*-----------------------------------------------------------------------------
    FBitWriter.
-----------------------------------------------------------------------------*/

FBitWriter::FBitWriter(INT InMaxBits)
    : Num(0), Max(InMaxBits > 0 ? InMaxBits : 0)
{
    Buffer.AddZeroed((Max + 7) >> 3);
    ArIsPersistent = 1;
    ArNetVer      |= NetArchiveFlag;
    ArIsSaving     = 1;
}

void FBitWriter::SerializeBits(void* Src, INT LengthBits)
{
    if (!Fits(LengthBits))
    {
        ArIsError = 1;
        return;
    }
    if (LengthBits == 1)
    {
        if (((BYTE*)Src)[0] & 1)
            Buffer(Num >> 3) |= GShift[Num & 7];
    }
    else
    {
        appBitsCpy(Buffer.GetData(), Num, (const BYTE*)Src, 0, LengthBits);
    }
    Num += LengthBits;
}

void FBitWriter::Serialize(void* Src, INT LengthBytes)
{
    const SQWORD LengthBits = (SQWORD)LengthBytes * 8;
    if (!Fits(LengthBits))
    {
        ArIsError = 1;
        return;
    }
    appBitsCpy(Buffer.GetData(), Num, (const BYTE*)Src, 0, (INT)LengthBits);
    Num += (INT)LengthBits;
}

void FBitWriter::WriteInt(DWORD Value, DWORD ValueMax)
{
    // The loop below writes at most appCeilLogTwo(ValueMax) bits.
    if (!Fits(appCeilLogTwo(ValueMax)))
    {
        ArIsError = 1;
        return;
    }
    // A high bit goes out only while it could still keep the value below the
    // bound, given the bits already sent.
    DWORD Sent = 0;
    for (DWORD Mask = 1; Mask && Sent + Mask < ValueMax; Mask <<= 1)
    {
        if (Value & Mask)
        {
            Buffer(Num >> 3) |= GShift[Num & 7];
            Sent += Mask;
        }
        Num++;
    }
}

void FBitWriter::SerializeInt(DWORD& Value, DWORD ValueMax)
{
    WriteInt(Value, ValueMax);
}

void FBitWriter::WriteBit(BYTE Bit)
{
    if (!Fits(1))
    {
        ArIsError = 1;
        return;
    }
    if (Bit)
        Buffer(Num >> 3) |= GShift[Num & 7];
    Num++;
}

/*-----------------------------------------------------------------------------
    FBitWriterMark.
-----------------------------------------------------------------------------*/

void FBitWriterMark::Pop(FBitWriter& Writer) const
{
    check(Num >= 0 && Num <= Writer.Max);       // a mark of this writer
    BYTE* Data = Writer.Buffer.GetData();
    if (Num & 7)
        Data[Num >> 3] &= GMask[Num & 7];
    const INT Start = (Num + 7) >> 3;
    const INT End   = (Writer.Num + 7) >> 3;
    if (End > Start)
        appMemset(Data + Start, 0, End - Start);
    Writer.ArIsError = Overflowed;
    Writer.Num       = Num;
}

/*-----------------------------------------------------------------------------
    FBitReader.
-----------------------------------------------------------------------------*/

FBitReader::FBitReader(const BYTE* Src, INT CountBits)
    : Num(CountBits > 0 ? CountBits : 0), Pos(0)
{
    Buffer.AddZeroed((Num + 7) >> 3);
    if (Src && Num)
        appMemcpy(Buffer.GetData(), Src, (Num + 7) >> 3);
    ArIsPersistent = 1;
    ArNetVer      |= NetArchiveFlag;
    ArIsLoading    = 1;
}

void FBitReader::SetData(FBitReader& Src, INT CountBits)
{
    Num       = CountBits > 0 ? CountBits : 0;
    Pos       = 0;
    ArIsError = 0;
    Buffer.Empty();
    Buffer.AddZeroed((Num + 7) >> 3);
    // Bits the source does not have fail the source, which its caller checks;
    // this reader then holds that many zero bits.
    Src.SerializeBits(Buffer.GetData(), Num);
    if (CountBits < 0)
        ArIsError = 1;
}

void FBitReader::SerializeBits(void* Dest, INT LengthBits)
{
    if (LengthBits < 0)
    {
        ArIsError = 1;
        return;
    }
    if (LengthBits > 0)
        appMemset(Dest, 0, (LengthBits + 7) >> 3);
    if (!Holds(LengthBits))
    {
        ArIsError = 1;
        return;
    }
    if (LengthBits == 1)
    {
        if (Buffer(Pos >> 3) & GShift[Pos & 7])
            ((BYTE*)Dest)[0] |= 1;
    }
    else
    {
        appBitsCpy((BYTE*)Dest, 0, Buffer.GetData(), Pos, LengthBits);
    }
    Pos += LengthBits;
}

void FBitReader::Serialize(void* Dest, INT LengthBytes)
{
    // Lengths too large for a bit count cannot be in any packet.
    if (LengthBytes < 0 || LengthBytes > MAXINT / 8)
    {
        ArIsError = 1;
        return;
    }
    SerializeBits(Dest, LengthBytes * 8);
}

void FBitReader::SerializeInt(DWORD& Value, DWORD ValueMax)
{
    Value = 0;
    for (DWORD Mask = 1; Mask && Value + Mask < ValueMax; Mask <<= 1)
    {
        if (Pos >= Num)
        {
            ArIsError = 1;
            return;
        }
        if (Buffer(Pos >> 3) & GShift[Pos & 7])
            Value |= Mask;
        Pos++;
    }
}

DWORD FBitReader::ReadInt(DWORD ValueMax)
{
    DWORD Value = 0;
    SerializeInt(Value, ValueMax);
    return Value;
}

BYTE FBitReader::ReadBit()
{
    BYTE Bit = 0;
    SerializeBits(&Bit, 1);
    return Bit;
}
