/*
 * Checks the bit-level copy, the bit writer and the bit reader, mostly by round trip. A test fills
 * an FBitWriter, then hands its bytes and exact bit count to an FBitReader, so AtEnd also proves
 * that reading consumed as many bits as writing produced. Bits count from the least significant
 * bit of the first byte, in the helpers and in the streams. Errors stay on the stream where they
 * happened, and the tests look at the position as well as the flag.
 */
#include <gtest/gtest.h>
#include <vector>
#include "Core.h"

namespace
{

// Bit >> 3 picks the byte and Bit & 7 the bit within it: bit 10 is bit 2 of byte 1. There is no
// range check, so the caller must keep Bit inside the data.
bool GetBit(const BYTE* Data, INT Bit) { return (Data[Bit >> 3] >> (Bit & 7)) & 1; }

// The bits of a writer, least significant first, as "0"/"1" text.
std::string Bits(const FBitWriter& Writer)
{
    std::string Text;
    // Text follows stream order, not the usual way of writing numbers: the value 4 sent in three
    // bits reads "001".
    for (INT i = 0; i < Writer.GetNumBits(); i++)
        Text += GetBit(Writer.GetData(), i) ? '1' : '0';
    return Text;
}

} // namespace

TEST(BitStreamBitsCpy, MatchesABitByBitCopyAtEveryOffset)
{
    BYTE Src[8];
    for (INT i = 0; i < 8; i++)
        Src[i] = (BYTE)(0x5A ^ (i * 37));
    // Offsets 0 to 15 cover each alignment within a byte, both in the first byte and in the
    // second. The furthest bit touched is 15 + 39 = 54, inside the 64 bits of each buffer.
    for (INT DestBit = 0; DestBit < 16; DestBit++)
        for (INT SrcBit = 0; SrcBit < 16; SrcBit++)
            for (INT Count = 0; Count <= 40; Count++)
            {
                // Both buffers start with the same non-zero pattern, so a stray change outside the
                // copied range shows up in the comparison of all eight bytes.
                BYTE Dest[8], Expected[8];
                for (INT i = 0; i < 8; i++)
                    Dest[i] = Expected[i] = (BYTE)(0xC3 + i * 11);
                for (INT i = 0; i < Count; i++)
                {
                    const INT D = DestBit + i;
                    // Clears the target bit, then ors in the source bit. For D = 10 the mask is 1
                    // << 2 in byte 1, and the seven other bits of that byte stay.
                    Expected[D >> 3] = (BYTE)((Expected[D >> 3] & ~(1 << (D & 7))) | (GetBit(Src, SrcBit + i) << (D & 7)));
                }
                appBitsCpy(Dest, DestBit, Src, SrcBit, Count);
                ASSERT_EQ(0, memcmp(Dest, Expected, 8)) << "dest " << DestBit << " src " << SrcBit << " count " << Count;
            }
}

TEST(BitStreamWriter, IsAPersistentNetSavingArchive)
{
    FBitWriter Writer(16);
    FBitReader Reader(nullptr, 16);
    EXPECT_TRUE(Writer.IsSaving() && !Writer.IsLoading() && Writer.IsPersistent() && Writer.IsNet());
    EXPECT_TRUE(Reader.IsLoading() && !Reader.IsSaving() && Reader.IsPersistent() && Reader.IsNet());
    EXPECT_EQ(Writer.NetVer(), ENGINE_NET_VERSION);
}

TEST(BitStreamInt, KnownEncodings)
{
    struct FCase { DWORD Value, Max; const char* Bits; };
    // Bits go out lowest first, and a bit is sent only while the value so far plus that bit is
    // below Max. For 3 of 5: 0 + 1 and 1 + 2 are below 5, 3 + 4 is not, so two bits are enough.
    const FCase Cases[] = {
        { 5, 8, "101" },
        { 4, 5, "001" },
        { 1, 5, "10" },       // 1 + 4 is not below 5: the high bit is not sent
        { 0, 5, "000" },
        { 3, 5, "11" },
        { 0, 1, "" },
        { 0, 0, "" },
        { 255, 256, "11111111" },
        { 0xFFFFFFFEu, 0xFFFFFFFFu, "01111111111111111111111111111111" },
    };
    for (const FCase& C : Cases)
    {
        FBitWriter Writer(64);
        Writer.WriteInt(C.Value, C.Max);
        EXPECT_EQ(Bits(Writer), C.Bits) << C.Value << " of " << C.Max;
        EXPECT_FALSE(Writer.IsError());

        FBitReader Reader(Writer.GetData(), Writer.GetNumBits());
        // Bounds 0 and 1 take no bits, so the reader has nothing to go by and returns 0.
        EXPECT_EQ(Reader.ReadInt(C.Max), C.Max ? C.Value : 0u) << C.Value << " of " << C.Max;
        EXPECT_TRUE(Reader.AtEnd());
        EXPECT_FALSE(Reader.IsError());
    }
    FBitWriter Fresh(8);
    Fresh.WriteInt(5, 8);
    // The whole byte equals 5, so the five bits that were not written are zero.
    EXPECT_EQ(Fresh.GetData()[0], 5);
}

TEST(BitStreamInt, EveryValueBelowTheBoundRoundTrips)
{
    // Bounds that are not powers of two give codes of varying length; the others give a fixed one.
    const DWORD Bounds[] = { 2, 3, 5, 7, 8, 9, 100, 255, 256, 1000 };
    for (DWORD Max : Bounds)
    {
        // The longest run, 1000 values of at most 10 bits, needs no more than 10,000 bits.
        FBitWriter Writer(16 * 1024);
        for (DWORD Value = 0; Value < Max; Value++)
        {
            // SerializeInt takes a variable it could change, so it gets a copy of the loop
            // counter; saving must leave that copy as it was.
            DWORD Copy = Value;
            Writer.SerializeInt(Copy, Max);
            EXPECT_EQ(Copy, Value);
        }
        ASSERT_FALSE(Writer.IsError());
        FBitReader Reader(Writer.GetData(), Writer.GetNumBits());
        // The values lie back to back, so one code of the wrong length would shift all that
        // follow. The assert stops at the first mismatch.
        for (DWORD Value = 0; Value < Max; Value++)
            ASSERT_EQ(Reader.ReadInt(Max), Value) << "bound " << Max;
        EXPECT_TRUE(Reader.AtEnd());
        EXPECT_FALSE(Reader.IsError());
    }
}

TEST(BitStreamInt, OverflowAndUnderflow)
{
    // 8 of 10 bits used: bound 8 needs 3 bits, so nothing is written.
    FBitWriter Writer(10);
    Writer.WriteInt(0xFF, 256);
    Writer.WriteInt(1, 8);
    EXPECT_TRUE(Writer.IsError());
    EXPECT_EQ(Writer.GetNumBits(), 8);

    // A reader of 3 bits asked for bound 256 keeps the 3 bits it had.
    const BYTE Data[] = { 0x05 };
    FBitReader Reader(Data, 3);
    EXPECT_EQ(Reader.ReadInt(256), 5u);
    EXPECT_TRUE(Reader.IsError());
    EXPECT_EQ(Reader.GetPosBits(), 3);

    // Bound 1 reads nothing, even from an empty reader.
    FBitReader Empty(nullptr, 0);
    EXPECT_EQ(Empty.ReadInt(1), 0u);
    EXPECT_FALSE(Empty.IsError());
}

TEST(BitStreamBits, ReadBitPastTheEnd)
{
    const BYTE Data[] = { 0x02 };
    FBitReader Reader(Data, 2);
    EXPECT_EQ(Reader.ReadBit(), 0);
    EXPECT_EQ(Reader.ReadBit(), 1);
    // Reaching the end is no error by itself; only the third read, which finds no bit, sets it.
    EXPECT_TRUE(Reader.AtEnd());
    EXPECT_FALSE(Reader.IsError());
    EXPECT_EQ(Reader.ReadBit(), 0);
    EXPECT_TRUE(Reader.IsError());
    EXPECT_TRUE(Reader.AtEnd());
}

TEST(BitStreamBits, WriteBitAndSerializeBitsAtUnalignedPositions)
{
    FBitWriter Writer(40);
    Writer.WriteBit(1);
    Writer.WriteBit(0);
    Writer.WriteBit(7);                             // any non-zero byte is a one
    BYTE Pattern[2] = { 0xA5, 0x1F };
    // Thirteen bits are all of 0xA5 and the low five of 0x1F. They start at bit 3 and end at bit
    // 16, so the Serialize call after them is byte aligned again.
    Writer.SerializeBits(Pattern, 13);
    Writer.Serialize(Pattern, 2);
    ASSERT_FALSE(Writer.IsError());
    EXPECT_EQ(Writer.GetNumBits(), 3 + 13 + 16);
    EXPECT_EQ(Writer.GetNumBytes(), 4);

    FBitReader Reader(Writer.GetData(), Writer.GetNumBits());
    EXPECT_EQ(Reader.ReadBit(), 1);
    EXPECT_EQ(Reader.ReadBit(), 0);
    EXPECT_EQ(Reader.ReadBit(), 1);
    // The filler has its top three bits set, so Got[1] can only become 0x1F if the read clears the
    // bits beyond the 13.
    BYTE Got[2] = { 0xEE, 0xEE };
    Reader.SerializeBits(Got, 13);
    EXPECT_EQ(Got[0], 0xA5);
    EXPECT_EQ(Got[1], 0x1F);                        // bits past the 13 read as zero
    Reader.Serialize(Got, 2);
    EXPECT_EQ(Got[0], 0xA5);
    EXPECT_EQ(Got[1], 0x1F);
    EXPECT_TRUE(Reader.AtEnd());
    EXPECT_FALSE(Reader.IsError());
}

TEST(BitStreamBits, IntegersPassLeastSignificantByteFirst)
{
    FBitWriter Writer(64);
    Writer.WriteBit(1);                             // unaligned on purpose
    INT Value = 0x12345678;
    Writer << Value;
    EXPECT_EQ(Writer.GetNumBits(), 33);

    FBitWriter Aligned(32);
    Aligned << Value;
    EXPECT_EQ(Aligned.GetData()[0], 0x78);
    EXPECT_EQ(Aligned.GetData()[3], 0x12);

    FBitReader Reader(Writer.GetData(), Writer.GetNumBits());
    INT Back = 0;
    Reader.ReadBit();
    Reader << Back;
    EXPECT_EQ(Back, 0x12345678);
    EXPECT_FALSE(Reader.IsError());
}

TEST(BitStreamBits, LengthsThatDoNotFitFailWithoutTouchingMemory)
{
    BYTE Big[16] = {};
    struct FCase { const char* Name; INT Bits; };
    // One bit is already used in each case, so adding MAXINT to the position would overflow an
    // INT.
    const FCase Cases[] = {
        { "one past the end", 17 },
        { "negative", -8 },
        { "overflowing the position", MAXINT },
    };
    for (const FCase& C : Cases)
    {
        FBitWriter Writer(16);
        Writer.WriteBit(1);
        Writer.SerializeBits(Big, C.Bits);
        EXPECT_TRUE(Writer.IsError()) << C.Name;
        EXPECT_EQ(Writer.GetNumBits(), 1) << C.Name;

        const BYTE Data[2] = { 0xFF, 0xFF };
        FBitReader Reader(Data, 16);
        Reader.ReadBit();
        BYTE Dest[2] = { 0x77, 0x77 };
        Reader.SerializeBits(Dest, C.Bits > 16 ? 16 : C.Bits);     // sized for what it may zero
        if (C.Bits > 16 || C.Bits < 0)
        {
            EXPECT_TRUE(Reader.IsError()) << C.Name;
            EXPECT_EQ(Reader.GetPosBits(), 1) << C.Name;
        }
    }
    FBitReader Reader(nullptr, 16);
    // MAXINT / 4 is 536,870,911, and eight times that does not fit an INT. Big has only 16 bytes,
    // so the length must be refused before anything is copied.
    Reader.Serialize(Big, MAXINT / 4);              // bytes whose bit count overflows
    EXPECT_TRUE(Reader.IsError());
    FBitWriter Writer(16);
    Writer.Serialize(Big, MAXINT / 4);
    EXPECT_TRUE(Writer.IsError());
    EXPECT_EQ(Writer.GetNumBits(), 0);
}

TEST(BitStreamMark, PopClearsTheBitsWrittenSinceAndRestoresTheError)
{
    FBitWriter Writer(32);
    for (INT i = 0; i < 11; i++)
        Writer.WriteBit(1);
    // The mark is taken at bit 11, in the middle of a byte, so Pop has to keep the low part of
    // byte 1 and clear the rest.
    const FBitWriterMark Mark(Writer);
    for (INT i = 11; i < 30; i++)
        Writer.WriteBit(1);
    // The error is set by hand, as 30 of 32 bits would not cause one.
    Writer.SetOverflowed();

    Mark.Pop(Writer);
    EXPECT_EQ(Writer.GetNumBits(), 11);
    EXPECT_FALSE(Writer.IsError());
    EXPECT_EQ(Writer.GetData()[0], 0xFF);
    EXPECT_EQ(Writer.GetData()[1], 0x07);           // bits 8 to 10 kept
    EXPECT_EQ(Writer.GetData()[2], 0x00);
    EXPECT_EQ(Writer.GetData()[3], 0x00);

    // Later writes start on clear bits.
    Writer.WriteInt(0, 4);
    // Bound 4 takes two bits, so two zeros follow the eleven ones.
    EXPECT_EQ(Bits(Writer), "1111111111100");

    FBitWriter Failed(4);
    Failed.SetOverflowed();
    const FBitWriterMark FailedMark(Failed);
    Failed.WriteBit(1);
    FailedMark.Pop(Failed);
    EXPECT_TRUE(Failed.IsError());                  // the error recorded in the mark comes back
}

TEST(BitStreamReader, SetDataTakesTheNextBitsOfAnotherReader)
{
    const BYTE Data[] = { 0xB4, 0x0F };             // 00101101 11110000, least significant first
    FBitReader Source(Data, 12);
    // Two bits are skipped so that SetData has to copy from an unaligned position.
    Source.ReadBit();
    Source.ReadBit();
    FBitReader Part;
    Part.SetData(Source, 7);
    EXPECT_EQ(Source.GetPosBits(), 9);
    EXPECT_EQ(Part.GetNumBits(), 7);
    EXPECT_FALSE(Part.IsError());
    // Shifting 0x0FB4 right by 2 gives 0x3ED, and its low seven bits are 0x6D.
    EXPECT_EQ(Part.GetData()[0], (BYTE)((0x0FB4 >> 2) & 0x7F));

    // Asking for more than the source holds fails the source, not the new
    // reader: it holds the four bits asked for, all zero.
    FBitReader Rest;
    // Nine of the 12 bits are used, so three remain and four are asked for.
    Rest.SetData(Source, 4);
    EXPECT_TRUE(Source.IsError());
    EXPECT_FALSE(Rest.IsError());
    EXPECT_EQ(Rest.GetNumBits(), 4);
    EXPECT_EQ(Rest.ReadInt(16), 0u);
    EXPECT_TRUE(Rest.AtEnd());
}
