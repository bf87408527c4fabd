/*
 * Checks the exact results of the app helpers for logarithms, strings, float conversion, random
 * numbers, parsing, scratch text and byte order. Several tests walk a table of inputs and expected
 * results and stream the input into the failure message. Bounded writers get buffers filled with a
 * marker, so a write past the limit shows. The random generators and the scratch-string ring keep
 * state between calls, so their tests seed first, find their place in the sequence, or accept that
 * the ring has wrapped.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

#include "Core.h"
#include "ErrorTrap.h"

TEST(AppCeilLogTwo, SmallestPowerOfTwoCoveringTheArgument)
{
    struct FCase { DWORD Arg; DWORD Bits; };
    // Zero and one both need 0 bits. 5 gives 3 because 4 < 5 <= 8, and 4294967295 gives 32 even
    // though 2^32 itself does not fit a DWORD.
    static const FCase Cases[] = {
        { 0, 0 }, { 1, 0 }, { 2, 1 }, { 3, 2 }, { 4, 2 }, { 5, 3 }, { 256, 8 }, { 257, 9 },
        { 65536, 16 }, { 65537, 17 }, { 16777216, 24 }, { 16777217, 25 }, { 4294967295u, 32 },
    };
    for (const FCase& C : Cases)
        EXPECT_EQ(appCeilLogTwo(C.Arg), C.Bits) << C.Arg;
}

TEST(AppCeilLogTwo, BitLengthTableIsReadyBeforeStartUp)
{
    // An entry holds the bit length of its index: 3 is binary 11 and gives 2, 4 is 100 and gives
    // 3. Index 256 is read too, so the table needs at least 257 entries.
    EXPECT_EQ(GLogs[0], 0);
    EXPECT_EQ(GLogs[1], 1);
    EXPECT_EQ(GLogs[3], 2);
    EXPECT_EQ(GLogs[4], 3);
    EXPECT_EQ(GLogs[255], 8);
    EXPECT_EQ(GLogs[256], 9);
}

TEST(AppStrfind, MatchesOnlyAtWordStartsIgnoringCase)
{
    struct FCase { const char* Str; const char* Find; INT Offset; };
    // In "xname=1 name=2" the match at 1 follows a letter and is passed over, so the search must
    // go on to the one at 8. A hyphen does not belong to a word, and an empty search text finds
    // nothing.
    static const FCase Cases[] = {
        { "bMyNAME=1", "name=", -1 },
        { "-NAME=1", "name=", 1 },
        { "NAME=1", "name=", 0 },
        { "xname=1 name=2", "NAME=", 8 },
        { "a9name=1", "name=", -1 },       // a digit before it is part of the word
        { "abc", "", -1 },
        { "", "a", -1 },
    };
    for (const FCase& C : Cases)
    {
        const char* Found = appStrfind(C.Str, C.Find);
        EXPECT_EQ(Found ? (INT)(Found - C.Str) : -1, C.Offset) << C.Str << " / " << C.Find;
    }
}

TEST(AppStricmp, CaseBlindOrderAndPrefixes)
{
    EXPECT_LT(appStricmp("abc", "ABD"), 0);
    EXPECT_GT(appStricmp("ABD", "abc"), 0);
    EXPECT_EQ(appStricmp("Abc", "aBC"), 0);
    EXPECT_GT(appStricmp("a", ""), 0);
    // '_' is 95, between 'A' at 65 and 'a' at 97, so folding to upper case would reverse this
    // sign.
    EXPECT_LT(appStricmp("_", "a"), 0);            // folds to lower case, as the C locale's table does
    // These two bytes differ by 0x20, just as ASCII letter pairs do, so a fold that flips that bit
    // without a range check would make them equal.
    EXPECT_NE(appStricmp("\xe9", "\xc9"), 0);      // high-bit bytes are never folded
    EXPECT_EQ(appStrnicmp("abcX", "ABCY", 3), 0);
    EXPECT_NE(appStrnicmp("abcX", "ABCY", 4), 0);
    EXPECT_EQ(appStrnicmp("a", "b", 0), 0);
    EXPECT_EQ(appStrnicmp("a", "b", -3), 0);
    EXPECT_EQ(appStrnicmp("ab", "AB", 10), 0);     // both end together before the count
}

TEST(AppStrPrefix, DifferenceOfFirstMismatch)
{
    EXPECT_EQ(appStrPrefix("Engine.Foo", "ENGINE"), 0);
    EXPECT_EQ(appStrPrefix("abc", ""), 0);
    // The result is the upper-cased prefix character minus the upper-cased text character. When
    // the text ends first its terminator counts as 0, which leaves 'C' itself.
    EXPECT_EQ(appStrPrefix("abc", "abd"), 'D' - 'C');
    EXPECT_EQ(appStrPrefix("ab", "abc"), 'C');
}

TEST(AppFExt, ExtensionOfLastComponent)
{
    EXPECT_STREQ(appFExt("C:dir/file.tga"), "tga");
    // The dot in the directory name must not count. With no dot in the last component, the whole
    // component comes back rather than an empty string.
    EXPECT_STREQ(appFExt("a.b/file"), "file");
    EXPECT_STREQ(appFExt("file.tar.gz"), "gz");
    EXPECT_STREQ(appFExt("file."), "");
}

TEST(AppFloatToInt, RoundingDirections)
{
    EXPECT_EQ(appFloor(-1.5f), -2);
    EXPECT_EQ(appCeil(-1.5f), -1);
    EXPECT_EQ(appTrunc(-1.5f), -1);
    EXPECT_EQ(appRound(-1.5f), -1);     // truncates, like the console's conversion
    EXPECT_EQ(appRound(2.7f), 2);
    EXPECT_EQ(appCeil(2.1f), 3);
    EXPECT_NEAR(appFractional(2.3f), 0.3f, 1e-6f);
    // The fraction is measured from the floor, not from the truncated value: -0.25 - (-1) = 0.75,
    // so negative input still gives a positive result.
    EXPECT_FLOAT_EQ(appFractional(-0.25f), 0.75f);
    EXPECT_FLOAT_EQ(appFractional(4.0f), 0.0f);
}

TEST(AppRand, CStandardExampleSequence)
{
    // The generator keeps its state between calls, so it must be seeded here before the fixed
    // sequence can be expected.
    appRandInit(1);
    static const INT Expected[] = { 16838, 5758, 10113, 17515, 31051, 5627, 23010, 7419, 16212, 4086 };
    for (INT Value : Expected)
        EXPECT_EQ(appRand(), Value);
    for (INT i = 0; i < 1000; i++)
    {
        const FLOAT F = appFrand();
        ASSERT_GE(F, 0.0f);
        // Exactly 1.0 is accepted from appFrand, while appSRand below must stay under it.
        ASSERT_LE(F, 1.0f);
    }
}

// Independent model of the engine's own generator, started from seed 0.
static std::vector<FLOAT> SRandSequence(INT Count)
{
    std::vector<FLOAT> Values;
    DWORD Seed = 0;
    for (INT i = 0; i < Count; i++)
    {
        // The step relies on unsigned arithmetic wrapping modulo 2^32.
        Seed = Seed * 196314165u + 907633515u;
        // The low 23 bits become the mantissa under the exponent of 1.0, giving a float in [1, 2);
        // taking off 1 moves it to [0, 1). The first seed is 907633515, whose low 23 bits are
        // 1663851, and 1663851 / 8388608 is about 0.19835.
        const DWORD Bits = 0x3f800000u | (Seed & 0x7fffffu);
        FLOAT F;
        memcpy(&F, &Bits, 4);
        Values.push_back(F - 1.0f);
    }
    return Values;
}

TEST(AppSRand, FollowsItsOwnSequenceInUnitInterval)
{
    const std::vector<FLOAT> Reference = SRandSequence(4096);
    EXPECT_NEAR(Reference[0], 0.1983465f, 1e-6f);
    // Other code may have drawn before us: find where we are, then follow.
    const FLOAT First = appSRand();
    size_t At = 0;
    // Exact float comparison works because both sides come from the same bit pattern. The low 23
    // bits do not repeat within 4096 steps, so the first match is the true position.
    while (At < Reference.size() && Reference[At] != First)
        At++;
    // Nine more values are needed after the match, so this also fails if 4086 or more draws were
    // made earlier in the process.
    ASSERT_LT(At + 10, Reference.size()) << "appSRand left the sequence that starts at seed 0";
    for (size_t i = At + 1; i < At + 10; i++)
    {
        const FLOAT F = appSRand();
        EXPECT_EQ(F, Reference[i]);
        EXPECT_GE(F, 0.0f);
        EXPECT_LT(F, 1.0f);
    }
}

TEST(AppStrtoi, BehavesAsThirtyTwoBitStrtoul)
{
    struct FCase { const char* Text; INT Base; DWORD Value; INT EndOffset; };
    // A minus sign negates in unsigned arithmetic, so "-1" becomes 4294967295, but an out-of-range
    // value saturates without being negated. EndOffset counts blanks and sign as consumed; when no
    // digits are found, as in "--1", End goes back to the start of the text.
    static const FCase Cases[] = {
        { "-1", 10, 4294967295u, 2 },
        { "42abc", 10, 42, 2 },
        { "  +7", 10, 7, 4 },
        { "4294967295", 10, 4294967295u, 10 },
        { "4294967296", 10, 4294967295u, 10 },      // out of range saturates
        { "-4294967296", 10, 4294967295u, 11 },
        { "ff", 16, 255, 2 },
        { "x", 10, 0, 0 },
        { "--1", 10, 0, 0 },
        { "", 10, 0, 0 },
    };
    for (const FCase& C : Cases)
    {
        TCHAR* End = nullptr;
        EXPECT_EQ(appStrtoi(C.Text, &End, C.Base), C.Value) << C.Text;
        EXPECT_EQ((INT)(End - C.Text), C.EndOffset) << C.Text;
    }
}

TEST(AppItoa, ExtremesFit)
{
    EXPECT_STREQ(appItoa(-2147483647 - 1), "-2147483648");
    EXPECT_STREQ(appItoa(0), "0");
}

TEST(AppBoundedCopies, NeverWritePastTheBuffer)
{
    TCHAR Buffer[9];
    memset(Buffer, '#', sizeof(Buffer));
    // The limit includes the terminator: 4 leaves room for three characters and the zero at index
    // 3, so index 4 keeps its marker.
    appStrncpy(Buffer, "abcdefghijk", 4);
    EXPECT_STREQ(Buffer, "abc");
    EXPECT_EQ(Buffer[4], '#');

    memset(Buffer, '#', sizeof(Buffer));
    strcpy(Buffer, "abc");
    // Here the limit is the size of the whole buffer, not the number of characters to add: "abc"
    // plus four more and the terminator make 8.
    appStrncat(Buffer, "defghijk", 8);
    EXPECT_STREQ(Buffer, "abcdefg");
    EXPECT_EQ(Buffer[8], '#');      // a plain strncat of MaxLen - Len would terminate here
    appStrncat(Buffer, "xyz", 8);
    EXPECT_STREQ(Buffer, "abcdefg");
    // A text already MaxLen long, or longer, is left whole.
    TCHAR Long[16] = "abcdefghij";
    for (const INT MaxLen : { 10, 8 })
    {
        appStrncat(Long, "xyz", MaxLen);
        EXPECT_STREQ(Long, "abcdefghij") << MaxLen;
    }

    TCHAR Small[6];
    memset(Small, '#', sizeof(Small));
    // No size is passed, yet the text is cut to the six-byte array. The full text "abcdef-42" has
    // 9 characters; the result is the 5 stored, not the 9 that snprintf would report.
    EXPECT_EQ(appSprintf(Small, "%s-%d", "abcdef", 42), 5);
    EXPECT_STREQ(Small, "abcde");
    EXPECT_EQ(appSnprintf(Buffer, 4, "%d", 7), 1);
    EXPECT_STREQ(Buffer, "7");
}

TEST(AppSpc, ClampedToTheBuffer)
{
    EXPECT_STREQ(appSpc(3), "   ");
    EXPECT_STREQ(appSpc(0), "");
    EXPECT_EQ(strlen(appSpc(300)), 255u);
    EXPECT_STREQ(appSpc(-5), "");
    // A short request after a long one must still end at its own length.
    EXPECT_STREQ(appSpc(1), " ");
}

TEST(AppStaticString, ShortResultsPackAndTheRingStaysInBounds)
{
    TCHAR* First = appStaticString1024();
    strcpy(First, "abc");
    // The jump closes the slot just past its terminator, so the text has to be written before it.
    // "abc" uses 4 bytes, which puts the next slot at First + 4.
    appStaticStringJump();
    TCHAR* Second = appStaticString1024();
    strcpy(Second, "x");
    appStaticStringJump();
    EXPECT_TRUE(Second == First + 4 || Second < First);     // packed, unless the ring wrapped
    EXPECT_STREQ(First, "abc");

    TCHAR* Lowest = Second;
    TCHAR* Highest = Second;
    // A hundred full slots take 102400 bytes, about three times the area, so the ring is forced to
    // wrap.
    for (INT i = 0; i < 100; i++)
    {
        TCHAR* Slot = appStaticString1024();
        memset(Slot, 'a', 1023);
        Slot[1023] = 0;
        appStaticStringJump();
        Lowest = Slot < Lowest ? Slot : Lowest;
        Highest = Slot > Highest ? Slot : Highest;
    }
    // Every slot keeps 1024 bytes inside the 32768-byte area.
    EXPECT_LE(Highest - Lowest, 32768 - 1024);

    // A slot closed without a terminator still moves on by at most one slot.
    TCHAR* Open = appStaticString1024();
    memset(Open, 'b', 1024);
    appStaticStringJump();
    TCHAR* Next = appStaticString1024();
    appStaticStringJump();
    EXPECT_TRUE(Next == Open + 1024 || Next < Open);
}

TEST(AppCharacterSets, ConversionKeepsLatin1AndIsBounded)
{
    UNICHAR Wide[8];
    const TCHAR Text[] = { 'a', (TCHAR)233, 'b', 0 };
    appToUnicode(Text, Wide, 8);
    // The byte must be widened as unsigned; sign extension would give 0xFFE9 here.
    EXPECT_EQ(Wide[1], 233);
    EXPECT_EQ(Wide[3], 0);
    EXPECT_EQ((BYTE)appFromUnicode(Wide)[1], 233);

    const UNICHAR Smiley[] = { 'x', 0x263A, 0 };
    // 0x263A does not fit in one byte and is replaced by 0x7F instead of being cut to its low byte
    // 0x3A.
    EXPECT_STREQ(appFromUnicode(Smiley), "x\x7f");

    for (UNICHAR& C : Wide)
        C = 0xffff;
    // The limit counts characters, not bytes, and includes the terminator, so Wide[4] must keep
    // its filler.
    appToUnicode("abcdefghij", Wide, 4);
    EXPECT_EQ(Wide[2], 'c');
    EXPECT_EQ(Wide[3], 0);
    EXPECT_EQ(Wide[4], 0xffff);

    TCHAR Narrow[5];
    memset(Narrow, '#', sizeof(Narrow));
    const UNICHAR Long[] = { 'a', 'b', 'c', 'd', 'e', 'f', 0 };
    appFromUnicode(Long, Narrow, 4);
    EXPECT_STREQ(Narrow, "abc");
    EXPECT_EQ(Narrow[4], '#');

    memset(Narrow, '#', sizeof(Narrow));
    const TCHAR* Src = "abcdefgh";
    // The return value is the source pointer, not the buffer that was filled.
    EXPECT_EQ(appToAnsi(Src, Narrow, 4), Src);
    EXPECT_STREQ(Narrow, "abc");
    EXPECT_EQ(Narrow[4], '#');

    EXPECT_EQ(appToUnicode(nullptr), nullptr);
    EXPECT_EQ(appFromUnicode(nullptr), nullptr);
    // Two results from the ring are both valid at once.
    const UNICHAR One[] = { '1', 0 };
    const UNICHAR Two[] = { '2', 0 };
    const TCHAR* A = appFromUnicode(One);
    const TCHAR* B = appFromUnicode(Two);
    EXPECT_STREQ(A, "1");
    EXPECT_STREQ(B, "2");
}

TEST(AppByteSwap, ReversesTwoFourAndEightBytes)
{
    WORD W = 0x1234;
    appByteSwap(&W, 2);
    EXPECT_EQ(W, 0x3412);
    DWORD D = 0x12345678;
    appByteSwap(&D, 4);
    EXPECT_EQ(D, 0x78563412u);
    QWORD Q = 0x0102030405060708ull;
    appByteSwap(&Q, 8);
    EXPECT_EQ(Q, 0x0807060504030201ull);
    BYTE Three[3] = { 1, 2, 3 };
    EXPECT_FATAL("Tried to Byte Swap something besides 2 or 4 bytes!", appByteSwap(Three, 3));
}

TEST(AppShortFileName, DropsDirectories)
{
    EXPECT_STREQ(appShortFileName("a/b\\c.h"), "c.h");
    EXPECT_STREQ(appShortFileName("plain.h"), "plain.h");
    EXPECT_STREQ(appGetEditorVersion(), "1.97.2");
}

TEST(AppFuncs, FloatToIntSaturates)
{
    struct FCase { FLOAT In; INT Trunc; INT Floor; INT Ceil; };
    // A plain cast to INT is undefined for 3e9 or NaN, so these need a defined answer: the nearest
    // end of the range, and 0 for NaN. appRound shares the Trunc column because it cuts toward
    // zero.
    const FCase Cases[] = {
        { 2.7f, 2, 2, 3 }, { -2.7f, -2, -3, -2 },
        { 3e9f, MAXINT, MAXINT, MAXINT }, { -3e9f, (INT)0x80000000, (INT)0x80000000, (INT)0x80000000 },
        { __builtin_nanf(""), 0, 0, 0 },
    };
    for (const FCase& C : Cases)
    {
        EXPECT_EQ(appTrunc(C.In), C.Trunc) << C.In;
        EXPECT_EQ(appRound(C.In), C.Trunc) << C.In;
        EXPECT_EQ(appFloor(C.In), C.Floor) << C.In;
        EXPECT_EQ(appCeil(C.In), C.Ceil) << C.In;
    }
}

TEST(AppFuncs, AtoiSaturatesLikeThe32BitConversion)
{
    // Saturation is signed here, unlike appStrtoi above, which stops at 4294967295.
    EXPECT_EQ(appAtoi("99999999999"), MAXINT);
    EXPECT_EQ(appAtoi("-99999999999"), (INT)0x80000000);
    EXPECT_EQ(appAtoi("  -42x"), -42);
}
