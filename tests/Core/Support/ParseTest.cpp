/*
 * Checks the text parsers on literal streams. The keyed readers (Parse, ParseUBOOL, ParseObject)
 * search a stream for a key and return whether the key was there, not whether its value was well
 * formed; a missing key leaves the output alone, so outputs start from marker values.
 * ParseCommand, ParseNext, ParseToken and ParseLine instead move the caller's pointer, so each
 * check on them depends on where the last read stopped. The helpers Tokens and Lines drain a whole
 * stream that way, to be compared with a table.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

#include "Core.h"
#include "ErrorTrap.h"

TEST(ParseValue, KeysMatchOnlyAtWordStarts)
{
    INT Port = -1;
    EXPECT_TRUE(Parse("MAP=Level1 PORT=7777", "PORT=", Port));
    EXPECT_EQ(Port, 7777);
    Port = -1;
    // "PORT=" does occur inside "XPORT=", but a letter stands before it, so it is no match.
    EXPECT_FALSE(Parse("XPORT=1", "PORT=", Port));
    EXPECT_EQ(Port, -1);
    // A dash before the key counts as a word start, and case is ignored.
    EXPECT_TRUE(Parse("a -port=12", "PORT=", Port));
    EXPECT_EQ(Port, 12);
}

TEST(ParseValue, SeparatorsAndAllowedChars)
{
    // Allowed lists characters that would otherwise end an unquoted value; null adds none.
    struct FCase { const char* Stream; const char* Allowed; const char* Value; };
    // In quotes, a backslash before a quote or another backslash is dropped, and before anything
    // else it stays: \d comes out as \d. A missing closing quote lets the value run to the end.
    static const FCase Cases[] = {
        { "NAME=a,b", nullptr, "a" },
        { "NAME=a,b", ",", "a,b" },
        { "NAME=a b,c", ",", "a" },
        { "NAME=a\tb", nullptr, "a" },
        { "NAME=a\r\nb", nullptr, "a" },
        { "NAME=a b", " ", "a b" },
        { "NAME=", nullptr, "" },
        { "NAME=\"a b\" rest", nullptr, "a b" },
        { "NAME=\"a\\\"b\\\\c\\d\"x", nullptr, "a\"b\\c\\d" },
        { "NAME=\"open to the end", nullptr, "open to the end" },
    };
    for (const FCase& C : Cases)
    {
        // The marker gives the "NAME=" row its meaning: a key without a value must write an empty
        // string over it.
        char Value[64] = "untouched";
        EXPECT_TRUE(Parse(C.Stream, "NAME=", Value, 64, C.Allowed)) << C.Stream;
        EXPECT_STREQ(Value, C.Value) << C.Stream;
    }
}

TEST(ParseValue, BufferLimitHoldsForBothForms)
{
    // The buffer is larger than the limit of 4 passed below, so the bytes from index 4 on show any
    // overrun.
    char Value[8];
    memset(Value, '#', sizeof(Value));
    EXPECT_TRUE(Parse("K=abcdefgh", "K=", Value, 4));
    EXPECT_STREQ(Value, "abc");
    EXPECT_EQ(Value[4], '#');

    memset(Value, '#', sizeof(Value));
    EXPECT_TRUE(Parse("K=\"abcdefgh\"", "K=", Value, 4));
    EXPECT_STREQ(Value, "abc");
    EXPECT_EQ(Value[4], '#');

    // Without the key not even a terminator may be written.
    memset(Value, '#', sizeof(Value));
    EXPECT_FALSE(Parse("Q=1", "K=", Value, 4));
    EXPECT_EQ(Value[0], '#');
}

TEST(ParseValue, Numbers)
{
    DWORD U = 0;
    // A negative number read into a DWORD wraps: -1 becomes 4294967295.
    EXPECT_TRUE(Parse("N=-1", "N=", U));
    EXPECT_EQ(U, 4294967295u);
    // Leading blanks are skipped and reading stops at the first character that is no digit, so "
    // 42x" is 42.
    EXPECT_TRUE(Parse("N= 42x", "N=", U));
    EXPECT_EQ(U, 42u);
    // Text without digits still returns true and stores 0, so the result alone does not tell it
    // from "N=0".
    EXPECT_TRUE(Parse("N=x", "N=", U));
    EXPECT_EQ(U, 0u);
    INT I = 0;
    EXPECT_TRUE(Parse("N=-12", "N=", I));
    EXPECT_EQ(I, -12);
    FLOAT F = 0;
    EXPECT_TRUE(Parse("SPEED=2.5 N=1", "speed=", F));
    EXPECT_FLOAT_EQ(F, 2.5f);
}

TEST(ParseValue, GuidNeedsExactlyThirtyTwoDigits)
{
    FGuid G;
    // Non-zero fields, so that the zeroing of a malformed value below can be seen.
    G.A = G.B = G.C = G.D = 5;
    EXPECT_TRUE(Parse("GUID=0123456789ABCDEF00000001FFFFFFFF", "GUID=", G));
    EXPECT_EQ(G.A, 0x01234567u);
    EXPECT_EQ(G.B, 0x89ABCDEFu);
    EXPECT_EQ(G.C, 0x00000001u);
    EXPECT_EQ(G.D, 0xFFFFFFFFu);

    // One digit short clears all four fields, yet the call returns true because the key was found.
    EXPECT_TRUE(Parse("GUID=0123456789ABCDEF00000001FFFFFFF", "GUID=", G));   // 31 digits
    EXPECT_EQ(G.A | G.B | G.C | G.D, 0u);
    G.A = 9;
    EXPECT_FALSE(Parse("ID=1", "GUID=", G));
    EXPECT_EQ(G.A, 9u);
}

TEST(ParseValue, UboolWords)
{
    struct FCase { const char* Stream; UBOOL Value; };
    static const FCase Cases[] = {
        { "SOUND=On", 1 }, { "SOUND=true", 1 }, { "SOUND=1", 1 }, { "SOUND=TRUE x", 1 },
        { "SOUND=Off", 0 }, { "SOUND=False", 0 }, { "SOUND=0", 0 }, { "SOUND=yes", 0 },
        { "SOUND=", 0 },
    };
    for (const FCase& C : Cases)
    {
        // 7 is neither of the parsed results, so an output left unwritten fails the comparison.
        UBOOL OnOff = 7;
        EXPECT_TRUE(ParseUBOOL(C.Stream, "SOUND=", OnOff)) << C.Stream;
        EXPECT_EQ(OnOff, C.Value) << C.Stream;
    }
    UBOOL OnOff = 7;
    EXPECT_FALSE(ParseUBOOL("MUSIC=1", "SOUND=", OnOff));
    EXPECT_EQ(OnOff, 7u);
}

TEST(ParseValue, UboolAcceptsTheLocalisedTrue)
{
    // GTrue is shared by the whole process: its text is put back at the end, or later tests would
    // run with "Vrai".
    char Saved[64];
    strcpy(Saved, GTrue);
    strcpy(GTrue, "Vrai");
    UBOOL OnOff = 0;
    EXPECT_TRUE(ParseUBOOL("SOUND=vrai", "SOUND=", OnOff));
    EXPECT_EQ(OnOff, 1u);
    strcpy(GTrue, Saved);
}

TEST(ParseParam, SwitchesNeedADashOrSlash)
{
    struct FCase { const char* Stream; const char* Param; UBOOL Found; };
    // The parameter need only be a prefix of the switch, so "-LOGFILE=x" has LOG. In "-nolog" the
    // character before "log" is an "o", which fails, but the search goes on and finds a later
    // "-log".
    static const FCase Cases[] = {
        { "-log", "LOG", 1 },
        { "a -LOGFILE=x", "LOG", 1 },
        { "log", "LOG", 0 },
        { "xLOG", "LOG", 0 },
        { "-STRICT", "STRICT", 1 },
        { "/strict", "STRICT", 1 },
        { "-SOAKINGX", "SOAKING", 1 },
        { "a-b -nolog -log", "LOG", 1 },
        { "-nolog", "LOG", 0 },
        { "", "LOG", 0 },
        { "-", "LOG", 0 },
    };
    for (const FCase& C : Cases)
        EXPECT_EQ(ParseParam(C.Stream, C.Param), C.Found) << C.Stream;
}

TEST(ParseCommand, WholeWordsAdvanceTheStream)
{
    // A failed match still skips the leading blanks; the word itself stays for the next attempt.
    const char* Stream = "  SETX 1";
    EXPECT_FALSE(ParseCommand(&Stream, "SET"));
    EXPECT_STREQ(Stream, "SETX 1");

    // A match consumes the word and the blanks after it, leaving the stream at the argument.
    Stream = "SET  X";
    EXPECT_TRUE(ParseCommand(&Stream, "set"));
    EXPECT_STREQ(Stream, "X");

    Stream = "\tEXIT";
    EXPECT_TRUE(ParseCommand(&Stream, "EXIT"));
    EXPECT_STREQ(Stream, "");

    Stream = "EX";
    EXPECT_FALSE(ParseCommand(&Stream, "EXIT"));
    EXPECT_STREQ(Stream, "EX");
}

TEST(ParseNext, SkipsBlanksAndCommentLines)
{
    const char* Stream = "  ; comment\n  next";
    ParseNext(&Stream);
    EXPECT_STREQ(Stream, "next");
    Stream = "; only a comment";
    ParseNext(&Stream);
    EXPECT_STREQ(Stream, "");
    // A lone carriage return ends a comment too: ";a" stops there and ";b" is a second comment.
    Stream = "\r\n;a\r;b\n x";
    ParseNext(&Stream);
    EXPECT_STREQ(Stream, "x");
}

// Every token of a stream, for the table below.
static std::vector<std::string> Tokens(const char* Text, INT Size, UBOOL UseEscape)
{
    std::vector<std::string> Result;
    const char* Stream = Text;
    char Buffer[64];
    // The guard ends the loop should ParseToken stop advancing. Size must not exceed the 64 bytes
    // of Buffer.
    for (INT Guard = 0; *Stream && Guard < 20; Guard++)
    {
        const UBOOL bGot = ParseToken(Stream, Buffer, Size, UseEscape);
        Result.push_back(bGot ? Buffer : "<none>");
    }
    return Result;
}

TEST(ParseToken, QuotedAndUnquotedTokens)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(Tokens("a  b\tc", 64, 0), (V{ "a", "b", "c" }));
    EXPECT_EQ(Tokens("\"a b\" c", 64, 0), (V{ "a b", "c" }));
    EXPECT_EQ(Tokens("\"a\\\"b\"", 64, 1), (V{ "a\"b" }));
    // Without escapes the backslash is plain text, so the second quote closes the token; the rest,
    // b", is read as an unquoted token that keeps its quote.
    EXPECT_EQ(Tokens("\"a\\\"b\"", 64, 0), (V{ "a\\", "b\"" }));
    EXPECT_EQ(Tokens("\"\" x", 64, 0), (V{ "<none>", "x" }));
    // Unquoted: the rest is consumed and dropped. Quoted: the rest stays.
    EXPECT_EQ(Tokens("abcdef g", 4, 0), (V{ "abc", "g" }));
    // The second read starts at def" with no opening quote, so it is unquoted: three characters
    // fit and the quote is dropped.
    EXPECT_EQ(Tokens("\"abcdef\"", 4, 0), (V{ "abc", "def" }));
    // An escape at the very end stops the token without running off the text.
    EXPECT_EQ(Tokens("\"ab\\", 64, 1), (V{ "ab" }));
}

TEST(ParseToken, StringForms)
{
    const char* Stream = " first \"second one\"";
    FString Arg;
    EXPECT_TRUE(ParseToken(Stream, Arg, 0));
    EXPECT_STREQ(*Arg, "first");
    EXPECT_STREQ(*ParseToken(Stream, 0), "second one");
    // At the end this form returns false and keeps the old Arg, while the form returning a string
    // can only give an empty one.
    EXPECT_FALSE(ParseToken(Stream, Arg, 0));
    EXPECT_STREQ(*Arg, "first");
    EXPECT_EQ(ParseToken(Stream, 0).Len(), 0);
}

// Every line of a stream with its return values, for the tables below.
static std::vector<std::string> Lines(const char* Text, INT Size, UBOOL Exact)
{
    std::vector<std::string> Result;
    const char* Stream = Text;
    char Buffer[64];
    // The loop stops at the first false, so an empty string in the result is a line that ParseLine
    // did report.
    for (INT Guard = 0; Guard < 20 && ParseLine(&Stream, Buffer, Size, Exact); Guard++)
        Result.push_back(Buffer);
    return Result;
}

TEST(ParseLine, CommentsBarsAndEmptyLines)
{
    using V = std::vector<std::string>;
    // With Exact off, "//" hides text only up to the next bar, and the bar ends the line.
    EXPECT_EQ(Lines("a//b|c\nd", 64, 0), (V{ "a", "c", "d" }));
    EXPECT_EQ(Lines("a\n\n\r\nb", 64, 0), (V{ "a", "b" }));
    EXPECT_EQ(Lines("say \"x|y//z\"|next", 64, 0), (V{ "say \"x|y//z\"", "next" }));
    EXPECT_EQ(Lines("a//b|c", 64, 1), (V{ "a//b|c" }));
    // With Exact on, empty lines are kept, and a CR LF pair counts as one line end.
    EXPECT_EQ(Lines("a\r\n\r\nb", 64, 1), (V{ "a", "", "b" }));
    // A line too long for the buffer is continued by the next call, three characters at a time,
    // and nothing is lost.
    EXPECT_EQ(Lines("abcdefg", 4, 0), (V{ "abc", "def", "g" }));
    EXPECT_EQ(Lines("", 64, 0), (V{}));
}

TEST(ParseLine, StringFormAssignsEvenAtTheEnd)
{
    const char* Stream = "one\ntwo";
    FString Line("stale");
    EXPECT_TRUE(ParseLine(&Stream, Line));
    EXPECT_STREQ(*Line, "one");
    EXPECT_TRUE(ParseLine(&Stream, Line));
    EXPECT_STREQ(*Line, "two");
    // Unlike ParseToken's string form, a failed read here empties the output.
    EXPECT_FALSE(ParseLine(&Stream, Line));
    EXPECT_EQ(Line.Len(), 0);
}

TEST(ParseValue, StringAndNameForms)
{
    FString Value;
    EXPECT_TRUE(Parse("MAP=\"Level One\" X=1", "MAP=", Value));
    EXPECT_STREQ(*Value, "Level One");
    EXPECT_FALSE(Parse("X=1", "MAP=", Value));
    EXPECT_STREQ(*Value, "Level One");

    // Declared before Name, so it is destroyed after it.
    const FNameTableScope Names;
    FName Name(NAME_None);
    EXPECT_TRUE(Parse("CLASS=Engine.Actor", "CLASS=", Name));
    EXPECT_STREQ(*Name, "Engine.Actor");
    const std::string Long(100, 'n');
    EXPECT_TRUE(Parse(("CLASS=" + Long).c_str(), "CLASS=", Name));
    EXPECT_EQ(strlen(*Name), 63u);
}

TEST(ParseValue, ObjectNamedNoneIsNull)
{
    // The pointer's own address serves as a non-null marker and must not be dereferenced.
    UObject* Object = reinterpret_cast<UObject*>(&Object);
    EXPECT_FALSE(ParseObject("CLASS=x", "OBJ=", nullptr, Object, nullptr));
    EXPECT_NE(Object, nullptr);
    // True with a null object: a caller has to test the pointer as well as the result.
    EXPECT_TRUE(ParseObject("OBJ=none X=1", "OBJ=", nullptr, Object, nullptr));
    EXPECT_EQ(Object, nullptr);
}
