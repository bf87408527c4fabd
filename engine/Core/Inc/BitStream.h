/*=============================================================================
    BitStream.h: archives over a bit buffer, for network packets.

    Bit i of a buffer is bit (i mod 8) of byte (i div 8), counting from the
    least significant bit; a value of several bits is stored from its least
    significant bit up. Both streams are persistent network archives, so
    every operator<< works on them and multi-byte values travel least
    significant byte first.

    Rules:
    - A writer never grows: it holds at most the bits it was built for. A
      write that does not fit sets ArIsError and writes nothing.
    - A reader never reads past its bits: a read that does not fit sets
      ArIsError (the destination reads as zero). Lengths are checked before
      any arithmetic that could overflow, so a count from a peer can only
      fail the read. Nothing here throws or logs.
    - Bounded integers (SerializeInt, WriteInt, ReadInt) cost only the bits
      their bound needs: a value below 2^k costs k bits, a bound of 0 or 1
      costs none. Writer and reader agree for every value below the bound.
    - FBitWriterMark takes a writer back to an earlier bit count and error
      state, clearing the bits written since, because later writes only set
      bits.
=============================================================================*/
#pragma once

#include "CoreTypes.h"
#include "Containers.h"
#include "Archive.h"

// GShift[i] = 1 << i; GMask[i] = (1 << i) - 1.
extern const BYTE GShift[8];
extern const BYTE GMask[8];

// Copies BitCount bits from Src at SrcBit to Dest at DestBit; the other bits
// of Dest keep their values. A count of 0 or less copies nothing.
void appBitsCpy(BYTE* Dest, INT DestBit, const BYTE* Src, INT SrcBit, INT BitCount);

/*-----------------------------------------------------------------------------
    FBitWriter.
-----------------------------------------------------------------------------*/

class FBitWriter : public FArchive
{
public:
    // A zeroed buffer for InMaxBits bits.
    explicit FBitWriter(INT InMaxBits);
    ~FBitWriter() override {}

    void SerializeBits(void* Src, INT LengthBits) override;
    void Serialize(void* Src, INT LengthBytes) override;
    // Writes Value in the bounded encoding; Value is not changed.
    void SerializeInt(DWORD& Value, DWORD ValueMax) override;

    void WriteInt(DWORD Value, DWORD ValueMax);
    void WriteBit(BYTE Bit);

    BYTE* GetData()           { return Buffer.GetData(); }
    const BYTE* GetData() const { return Buffer.GetData(); }
    INT GetNumBytes() const   { return (Num + 7) >> 3; }
    INT GetNumBits() const    { return Num; }
    void SetOverflowed()      { ArIsError = 1; }

private:
    friend class FBitWriterMark;

    TArray<BYTE> Buffer;
    INT          Num;       // bits written
    INT          Max;       // capacity in bits

    // Room for Count more bits; a negative count never fits.
    bool Fits(SQWORD Count) const { return Count >= 0 && Count <= (SQWORD)Max - Num; }
};

/*-----------------------------------------------------------------------------
    FBitWriterMark.
-----------------------------------------------------------------------------*/

class FBitWriterMark
{
public:
    UBOOL Overflowed;       // the writer's ArIsError when marked
    INT   Num;              // the writer's bit count when marked

    FBitWriterMark()
        : Overflowed(0), Num(0) {}
    explicit FBitWriterMark(const FBitWriter& Writer)
        : Overflowed(Writer.ArIsError), Num(Writer.Num) {}

    // Returns Writer to the mark: bits from the mark on are cleared and the
    // error flag is the one recorded.
    void Pop(FBitWriter& Writer) const;
};

/*-----------------------------------------------------------------------------
    FBitReader.
-----------------------------------------------------------------------------*/

class FBitReader : public FArchive
{
public:
    // A copy of the first CountBits bits of Src (zeros when Src is null).
    explicit FBitReader(const BYTE* Src = nullptr, INT CountBits = 0);
    ~FBitReader() override {}

    // Takes the next CountBits bits of Src, which advances past them. When Src
    // has fewer, both readers are in error and this one holds zeros.
    void SetData(FBitReader& Src, INT CountBits);

    void SerializeBits(void* Dest, INT LengthBits) override;
    void Serialize(void* Dest, INT LengthBytes) override;
    // Reads a value in the bounded encoding; on running out, keeps the bits
    // read so far and sets ArIsError.
    void SerializeInt(DWORD& Value, DWORD ValueMax) override;
    UBOOL AtEnd() override { return ArIsError || Pos == Num; }

    DWORD ReadInt(DWORD ValueMax);
    BYTE  ReadBit();

    BYTE* GetData()             { return Buffer.GetData(); }
    const BYTE* GetData() const { return Buffer.GetData(); }
    INT GetNumBytes() const     { return (Num + 7) >> 3; }
    INT GetNumBits() const      { return Num; }
    INT GetPosBits() const      { return Pos; }

private:
    TArray<BYTE> Buffer;
    INT          Num;       // bits held
    INT          Pos;       // bits read

    // Count more bits are there to read; a negative count never is.
    bool Holds(SQWORD Count) const { return Count >= 0 && Count <= (SQWORD)Num - Pos; }
};
