// CRC-32 over memory and the text hash built on its table.
#include <gtest/gtest.h>
#include <cstring>
#include "Core.h"

TEST(Crc, TableForTheMsbFirstPolynomial)
{
    EXPECT_EQ(GCRCTable[0], 0x00000000u);
    // Entry 1 is the polynomial itself: 1 starts in the top byte as 0x01000000, seven shifts make
    // it 0x80000000, and the eighth pushes the bit out and XORs the polynomial in.
    EXPECT_EQ(GCRCTable[1], 0x04C11DB7u);
    EXPECT_EQ(GCRCTable[255], 0xB1F740B4u);
}

TEST(MemCrc, KnownValuesAndContinuation)
{
    struct FCase { const char* Text; DWORD Crc; };
    static const FCase Cases[] = {
        { "", 0x00000000 }, { "abc", 0x648CBB73 }, { "123456789", 0xFC891918 },
    };
    for (const FCase& C : Cases)
        EXPECT_EQ(appMemCrc(C.Text, (INT)strlen(C.Text)), C.Crc) << C.Text;
    // An earlier result passed as the third argument carries on the sum, so "12345" then "6789"
    // gives the value of "123456789".
    EXPECT_EQ(appMemCrc("6789", 4, appMemCrc("12345", 5)), 0xFC891918u);
    EXPECT_EQ(appMemCrc("abc", 0, 0x1234u), 0x1234u);
    // A zero or negative length reads nothing and hands the starting value back.
    EXPECT_EQ(appMemCrc("abc", -5, 0x1234u), 0x1234u);
}

TEST(MemCrc, EightByteStepsMatchByteByByte)
{
    BYTE Data[64];
    for (INT i = 0; i < 64; i++)
        Data[i] = (BYTE)(i * 37 + 11);
    // Lengths 0 to 64 cover each remainder after eight-byte steps, while the one-byte calls can
    // never take such a step.
    for (INT Length = 0; Length <= 64; Length++)
    {
        DWORD Chained = 0;
        for (INT i = 0; i < Length; i++)
            Chained = appMemCrc(Data + i, 1, Chained);
        EXPECT_EQ(appMemCrc(Data, Length), Chained) << "length " << Length;
    }
}

TEST(Strihash, LettersHashAlikeInEitherCase)
{
    EXPECT_EQ(appStrihash(""), 0u);
    EXPECT_EQ(appStrihash("Engine"), appStrihash("ENGINE"));
    EXPECT_EQ(appStrihash("engine"), appStrihash("eNgInE"));
    EXPECT_NE(appStrihash("Engine"), appStrihash("Enginf"));
    // Only a..z fold: bytes above 127 and punctuation stay distinct.
    EXPECT_NE(appStrihash("\xE9"), appStrihash("\xC9"));
    // '[' (0x5B) and '{' (0x7B) differ only in bit 0x20, as letter cases do, so clearing that bit
    // blindly would merge them.
    EXPECT_NE(appStrihash("["), appStrihash("{"));
    // One character c from zero: (0 >> 8) ^ T[c & 255].
    EXPECT_EQ(appStrihash("a"), GCRCTable[(BYTE)'A']);
    EXPECT_EQ(appStrihash("\xE9"), GCRCTable[0xE9]);
}
