// String helpers, sndCString, fixed point and small maths.
#include "AudioTestHost.h"

// Checks the small helpers of the sound code: 16.16 arithmetic and time conversion, bounded string
// copies, number parsing, sndCString and the table arctangent. The tests are independent and
// mostly compare fixed inputs with exact results, including zero divisors, overflow and null
// arguments. Copies that do not fit are cut and reported as an error, which FSndErrors collects.
TEST(SndFixedPoint, ProductsAndQuotients)
{
    struct FCase { SndReal A, B, Product; };
    // In 16.16, 98304 is 1.5, 131072 is 2.0 and 196608 is 3.0.
    static const FCase Cases[] = {
        { 98304, 131072, 196608 }, { -98304, 131072, -196608 }, { -98304, -131072, 196608 },
        { 0x10000, 0x10000, 0x10000 }, { 0x8000, 0x8000, 0x4000 }, { 0, -5, 0 },
    };
    for (const FCase& C : Cases)
        EXPECT_EQ(SND_fn_rMulRealRealSnd(C.A, C.B), C.Product) << C.A << " x " << C.B;
    EXPECT_EQ(SND_fn_rMulRealRealQuickSnd(98304, 131072), 196608);
    // 0x7FFF x 0x7FFF is 0x3FFF0001; shifted left by 16, the low 32 bits leave 0x00010000, which
    // is 1.0. Multiplication wraps where division saturates.
    EXPECT_EQ(SND_fn_rMulRealRealSnd(0x7FFF0000, 0x7FFF0000), (SndReal)(uint32_t)((0x7FFFu * 0x7FFFu) << 16));  // wraps
    EXPECT_EQ(SND_fn_rDivRealRealSnd(0x30000, 0x20000), 0x18000);
    EXPECT_EQ(SND_fn_rDivRealRealSnd(5, 0), 0);
    EXPECT_EQ(SND_fn_rDivRealRealSnd(0x7FFFFFFF, 1), INT32_MAX);   // saturates
    EXPECT_EQ(SND_fn_rAbsRealSnd(-3), 3);
}

TEST(SndFixedPoint, TwinsAndTimes)
{
    SndReal High, Low;
    SND_fn_vSndRealTwinToSndReal((int32_t)0xFF800180, &High, &Low);   // -0.5 and 1.5 in 8.8
    EXPECT_EQ(High, -0x8000);
    EXPECT_EQ(Low, 0x18000);
    SND_fn_vSndRealTwinToSndReal(0, nullptr, nullptr);
    EXPECT_EQ(SND_fn_rConvertFloatTimeToRealTime(-1.0f), -65536);
    EXPECT_EQ(SND_fn_rConvertFloatTimeToRealTime(-2.0f), -131072);
    EXPECT_EQ(SND_fn_rConvertFloatTimeToRealTime(1.25f), 0x14000);
    EXPECT_EQ(SND_fn_fConvertRealTimeToFloatTime(-131072), -2.0f);
    EXPECT_EQ(SND_fn_fConvertRealTimeToFloatTime(0x8000), 0.5f);
}

TEST(SndStrings, CopiesReportTruncation)
{
    FSndErrors Errors;
    // Room for 36 characters and the terminator, so the 40-character source loses four.
    char Field[37];
    const char* Forty = "0123456789012345678901234567890123456789";
    SND_fn_vStrncpy(Field, Forty, sizeof(Field));
    EXPECT_EQ(strlen(Field), 36u);
    EXPECT_TRUE(Errors.Has("Could not copy entirely source into destination string."));
    Errors.Clear();
    char Small[8];
    SND_fn_vStrncpy(Small, "abc", sizeof(Small));
    EXPECT_EQ(Small[7], 0);
    // The size is that of the whole buffer, not the room left: "abc" takes three of the seven
    // usable characters, so "defg" fits and the 'h' is cut.
    SND_fn_vStrncat(Small, "defgh", sizeof(Small));
    EXPECT_STREQ(Small, "abcdefg");
    EXPECT_TRUE(Errors.Has("Could not copy entirely"));
    EXPECT_EQ(SND_fn_lStriCmp("Bank_A", "bank_a"), 0);
    EXPECT_LT(SND_fn_lStriCmp("a", "b"), 0);
}

TEST(SndStrings, StringToLong)
{
    struct FCase { const char* Text; int32_t Value; };
    // Parsing stops at the first character that is not a digit, and no digits at all give 0.
    static const FCase Cases[] = { { "-12a", -12 }, { "", 0 }, { "42", 42 }, { "-", 0 }, { "7x9", 7 } };
    for (const FCase& C : Cases)
        EXPECT_EQ(SND_fn_lStringToLong(C.Text), C.Value) << C.Text;
}

TEST(SndStrings, CStringCopiesAppendsAndFormats)
{
    FSndTestMemory Memory;
    {
        sndCString Name("Music");
        Name.CopyString("ab", 5);                    // a shorter source changes nothing
        EXPECT_STREQ(Name, "Music");
        Name.Append("_01", 3);
        Name += 'x';
        EXPECT_STREQ(Name, "Music_01x");
        EXPECT_EQ(Name.CompareNoCase("MUSIC_01X"), 0);
        sndCString Empty;
        EXPECT_EQ(Empty.CompareNoCase(""), 0);
        EXPECT_EQ(Empty.CompareNoCase("a"), -1);
        EXPECT_EQ(Name.CompareNoCase(nullptr), 1);
        EXPECT_EQ(Name.Format(nullptr), 0x80070057u);
        // Longer than the 512 characters that Format keeps; the cut is not an error, as the result
        // is still 0.
        const std::string Long(600, 'z');
        EXPECT_EQ(Name.Format("%s", Long.c_str()), 0u);
        EXPECT_EQ(Name.GetLength(), 512u);
        Name = "";
        EXPECT_EQ(Name.GetLength(), 0u);
        EXPECT_STREQ(Name, "");
    }
    EXPECT_EQ(FSndTestMemory::Live(), 0u);
}

TEST(SndMaths, FastAtanSettlesOnTheRowBelow)
{
    // The result is in turns: 45 degrees would be 0.125, but the row below is 44 degrees, 44 / 360
    // = 0.1222. Row 1 is 1 / 360 = 0.0028, and a huge input ends at a quarter turn.
    EXPECT_FLOAT_EQ(SND_fn_fFastAtan(1.0f), 0.1222f);
    EXPECT_FLOAT_EQ(SND_fn_fFastAtan(-1.0f), -0.1222f);
    EXPECT_EQ(SND_fn_fFastAtan(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(SND_fn_fFastAtan(0.001f), 0.0028f);     // row 0 with t > 0 becomes row 1
    EXPECT_FLOAT_EQ(SND_fn_fFastAtan(1e20f), 0.25f);
    // The tolerance is inclusive: a difference of exactly 0.5 still counts as equal.
    EXPECT_TRUE(SND_SndFloatEqual(1.0f, 1.5f, 0.5f));
    EXPECT_FALSE(SND_SndFloatEqual(1.0f, 1.6f, 0.5f));
}
