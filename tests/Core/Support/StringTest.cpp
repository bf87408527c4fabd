// FString: construction, slicing, searching, joining and formatting.
#include <gtest/gtest.h>
#include <string>
#include "Core.h"

// Num includes the terminator and Len does not, so "a" has 2 and 1. An empty string stores
// nothing, not even a terminator, and both are 0.
TEST(FString, EmptyAndShortStringsCountTheTerminator)
{
    const FString Empty;
    EXPECT_EQ(Empty.Num(), 0);
    EXPECT_EQ(Empty.Len(), 0);
    // Dereferencing must give a readable "" even when there is no block, since callers hand the
    // result to C string functions.
    EXPECT_NE(*Empty, nullptr);
    EXPECT_STREQ(*Empty, "");

    const FString FromEmpty("");
    EXPECT_EQ(FromEmpty.Num(), 0);
    EXPECT_EQ(FromEmpty.GetData(), nullptr);

    const FString One("a");
    EXPECT_EQ(One.Num(), 2);
    EXPECT_EQ(One.Len(), 1);

    const FString Copy(One);
    EXPECT_STREQ(*Copy, "a");
    // Each string has its own block, so changing or destroying one leaves the other intact.
    EXPECT_NE(Copy.GetData(), One.GetData());
}

TEST(FString, SlicesClampToTheText)
{
    struct FCase { const char* Name; FString Result; const char* Expected; };
    const FString Abc("abc");
    // Counts are clamped at both ends, but a negative start is not moved up to 0: Mid(-1, 2) is
    // empty rather than "a" or "ab". A negative LeftChop removes nothing.
    const FCase Cases[] = {
        { "Left(-1)",      Abc.Left(-1),      ""    },
        { "Left(2)",       Abc.Left(2),       "ab"  },
        { "Left(9)",       Abc.Left(9),       "abc" },
        { "LeftChop(1)",   Abc.LeftChop(1),   "ab"  },
        { "LeftChop(5)",   Abc.LeftChop(5),   ""    },
        { "LeftChop(-1)",  Abc.LeftChop(-1),  "abc" },
        { "Right(100)",    Abc.Right(100),    "abc" },
        { "Right(1)",      Abc.Right(1),      "c"   },
        { "Right(-2)",     Abc.Right(-2),     ""    },
        { "Mid(-1, 2)",    Abc.Mid(-1, 2),    ""    },
        { "Mid(1, 100)",   Abc.Mid(1, 100),   "bc"  },
        { "Mid(1)",        Abc.Mid(1),        "bc"  },
        { "Mid(1, 1)",     Abc.Mid(1, 1),     "b"   },
        { "Mid(3, 1)",     Abc.Mid(3, 1),     ""    },
        { "Mid(1, -1)",    Abc.Mid(1, -1),    ""    },
    };
    for (const FCase& C : Cases)
        EXPECT_STREQ(*C.Result, C.Expected) << C.Name;
    EXPECT_EQ(Abc.Left(0).Num(), 0);                // an empty result owns no block
}

TEST(FString, SearchesAreCaseSensitive)
{
    const FString S("abab");
    EXPECT_EQ(S.InStr("b"), 1);
    // A second argument of 1 searches from the right; the index returned still counts from the
    // left.
    EXPECT_EQ(S.InStr("b", 1), 3);
    EXPECT_EQ(S.InStr("ab", 1), 2);
    EXPECT_EQ(S.InStr("x"), INDEX_NONE);
    EXPECT_EQ(S.InStr("x", 1), INDEX_NONE);
    EXPECT_EQ(S.InStr("AB"), INDEX_NONE);
    EXPECT_EQ(S.InStr("abab", 1), 0);
    // A needle longer than the text leaves a right-hand search no place to start: 4 - 5 is already
    // -1.
    EXPECT_EQ(S.InStr("ababa", 1), INDEX_NONE);
    EXPECT_EQ(FString().InStr("a"), INDEX_NONE);
}

TEST(FString, EqualityIgnoresCase)
{
    // Comparison ignores case while InStr does not, so two strings can be equal and yet not be
    // found in each other.
    EXPECT_TRUE(FString("ABC") == "abc");
    EXPECT_TRUE(FString("ABC") == FString("abc"));
    EXPECT_TRUE("abc" == FString("aBc"));
    EXPECT_TRUE(FString("abc") != "abd");
    EXPECT_TRUE(FString() == "");
    EXPECT_FALSE(FString("a") == "");
}

TEST(FString, CapsAndLocsTouchOnlyAsciiLetters)
{
    // 0xE9 and 0xC9 differ by 0x20, just as "a" and "A" do, so a conversion that looked at more
    // than the ASCII letters could turn one into the other.
    const char Mixed[] = { 'a', 'Z', '1', (char)0xE9, (char)0xC9, (char)0xFF, 0 };
    const FString S(Mixed);
    const FString Upper = S.Caps();
    const FString Lower = S.Locs();
    const char UpperExpected[] = { 'A', 'Z', '1', (char)0xE9, (char)0xC9, (char)0xFF, 0 };
    const char LowerExpected[] = { 'a', 'z', '1', (char)0xE9, (char)0xC9, (char)0xFF, 0 };
    EXPECT_STREQ(*Upper, UpperExpected);
    EXPECT_STREQ(*Lower, LowerExpected);
}

TEST(FString, AppendAndPathJoin)
{
    struct FCase { const char* Dir; const char* File; const char* Expected; };
    // The slash is added unless Dir is empty or already ends in one. An empty File does not
    // prevent it, so "dir" gives "dir/".
    static const FCase Cases[] = {
        { "dir",  "file", "dir/file" },
        { "dir/", "file", "dir/file" },
        { "",     "file", "file"     },
        { "dir",  "",     "dir/"     },
    };
    for (const FCase& C : Cases)
    {
        EXPECT_STREQ(*(FString(C.Dir) * C.File), C.Expected) << C.Dir << " * " << C.File;
        EXPECT_STREQ(*(FString(C.Dir) * FString(C.File)), C.Expected);
    }

    FString S("ab");
    S += "";
    // Two characters and one terminator: appending nothing must not add a second terminator.
    EXPECT_EQ(S.Num(), 3);
    S += FString("cd");
    S += "e";
    EXPECT_STREQ(*S, "abcde");
    EXPECT_STREQ(*(S + "f"), "abcdef");
    EXPECT_STREQ(*(FString() + FString("x")), "x");
    // The + above built a new string and left S as it was.
    EXPECT_STREQ(*S, "abcde");
}

TEST(FString, AssigningOrAppendingItsOwnText)
{
    FString S("abcdef");
    S += *S;                                        // the source moves when the block grows
    EXPECT_STREQ(*S, "abcdefabcdef");
    // S now holds twelve characters and the source points at the seventh, inside the block being
    // replaced. The text has to be copied before that block is released or overwritten.
    S = *S + 6;                                     // a tail of its own block
    EXPECT_STREQ(*S, "abcdef");
    EXPECT_EQ(S.Num(), 7);
    S = *S;
    EXPECT_STREQ(*S, "abcdef");
    // Through the reference this is an assignment from an FString, itself, whereas S = *S above
    // passes a plain text pointer.
    const FString& SameS = S;
    S = SameS;
    EXPECT_STREQ(*S, "abcdef");
    // A null pointer is taken as empty text.
    S = nullptr;
    EXPECT_EQ(S.Num(), 0);
}

TEST(FString, PrintfIsBoundedByItsBuffer)
{
    EXPECT_STREQ(*FString::Printf("%s=%i", "key", 42), "key=42");
    const std::string Long(5000, 'x');
    const FString Truncated = FString::Printf("%s", Long.c_str());
    // Longer output is cut, not refused: 4095 characters and the terminator make 4096.
    EXPECT_EQ(Truncated.Len(), 4095);
}

TEST(FString, ReplaceOnlyTheFirstMatch)
{
    EXPECT_STREQ(*FString("a-b-c").Replace("-", "+"), "a+b-c");
    EXPECT_STREQ(*FString("abc").Replace("x", "y"), "abc");
    EXPECT_STREQ(*FString("abc").Replace("abc", ""), "");
    EXPECT_STREQ(*FString("ABC").Replace("b", "x"), "ABC");     // case-sensitive
}

TEST(FString, SplitAtFirstOrLastSeparator)
{
    FString Left("untouched"), Right("untouched");
    EXPECT_TRUE(FString("a.b.c").Split(".", &Left, &Right));
    EXPECT_STREQ(*Left, "a");
    EXPECT_STREQ(*Right, "b.c");
    // The last argument set to 1 cuts at the last separator instead of the first.
    EXPECT_TRUE(FString("a.b.c").Split(".", &Left, &Right, 1));
    EXPECT_STREQ(*Left, "a.b");
    EXPECT_STREQ(*Right, "c");
    // Either output may be null when that half is not wanted. Both characters of the separator are
    // dropped.
    EXPECT_TRUE(FString("a=>b").Split("=>", nullptr, &Right));
    EXPECT_STREQ(*Right, "b");

    EXPECT_FALSE(FString("abc").Split(".", &Left, &Right));
    EXPECT_STREQ(*Left, "a.b");                     // outputs untouched when absent
    // Left still dates from the "a.b.c" split and Right from the "a=>b" one, which passed no Left.
    EXPECT_STREQ(*Right, "b");

    FString Self("key=value");
    // Writing Left replaces the text being split, so the right half must not be read from Self
    // after that.
    EXPECT_TRUE(Self.Split("=", &Self, &Right));    // an output may be the string itself
    EXPECT_STREQ(*Self, "key");
    EXPECT_STREQ(*Right, "value");
}

TEST(FString, ParseIntoArrayKeepsEmptyParts)
{
    struct FCase { const char* Text; std::vector<std::string> Parts; };
    // N separators give N + 1 parts, which is why empty text gives one empty part and not none.
    const FCase Cases[] = {
        { "a,,b", { "a", "", "b" } },
        { "",     { "" } },
        { "a,",   { "a", "" } },
        { ",",    { "", "" } },
        { "abc",  { "abc" } },
    };
    for (const FCase& C : Cases)
    {
        TArray<FString> Parts;
        EXPECT_EQ(FString(C.Text).ParseIntoArray(",", &Parts), (INT)C.Parts.size()) << C.Text;
        std::vector<std::string> Got;
        for (const FString& Part : Parts)
            Got.push_back(*Part);
        EXPECT_EQ(Got, C.Parts) << C.Text;
    }

    TArray<FString> Appended;
    Appended.AddItem("first");
    // The result is the size of the whole array, the earlier item included: 1 + 2 = 3.
    EXPECT_EQ(FString("x::y").ParseIntoArray("::", Appended), 3);   // not emptied first
    EXPECT_STREQ(*Appended(2), "y");
}

TEST(FString, HexValue)
{
    struct FCase { const char* Text; INT Value; };
    // Each character multiplies the value so far by 16 and adds its own: "1g" is 1 * 16 - 1 = 15.
    // Eight digits fill all 32 bits, so "DEADBEEF" comes out as a negative INT.
    static const FCase Cases[] = {
        { "",         0 },
        { "1f",       31 },
        { "FF",       255 },
        { "DEADBEEF", (INT)0xDEADBEEF },
        { "g",        -1 },                         // an unknown character counts as -1
        { "1g",       15 },
    };
    for (const FCase& C : Cases)
        EXPECT_EQ(FString(C.Text).HexValue(), C.Value) << C.Text;
}
