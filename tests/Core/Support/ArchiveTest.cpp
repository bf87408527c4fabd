// The archive base, primitive byte order, compact indices, GUIDs and the
// stored forms of strings, arrays, maps and lazy arrays.
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "Core.h"
#include "ByteArchive.h"
#include "ErrorTrap.h"

namespace
{

typedef std::vector<BYTE> FBytes;

// Writes into a byte vector; seeks back for patched fields. Counts the
// Serialize calls.
class FByteWriter : public FByteVectorArchive
{
public:
    INT Calls = 0;

    // The base's first argument is the loading flag: 0 here, 1 in FByteReader.
    explicit FByteWriter(UBOOL Persistent = 1) : FByteVectorArchive(0, Persistent) {}
    void Serialize(void* V, INT Length) override
    {
        Calls++;
        FByteVectorArchive::Serialize(V, Length);
    }
};

// Reads from a byte vector. With KnowsSize clear it answers -1 to Tell and
// TotalSize, as a bit stream does.
class FByteReader : public FByteVectorArchive
{
public:
    explicit FByteReader(const FBytes& In, UBOOL Persistent = 1, UBOOL KnowsSize = 1)
    :   FByteVectorArchive(1, Persistent, In)
    {
        // With no known size, a loader cannot compare a stored count with the bytes left and has
        // to rely on the archive's error flag. Tests that pass 0 exercise that path.
        bKnowsPosition = KnowsSize;
    }
};

// Keeps lazy loaders the way a package reader does.
class FLazyByteReader : public FByteReader
{
public:
    using FByteReader::FByteReader;
    // Records this archive and its current position, which is all a loader needs to come back for
    // its data later. The base archive keeps no loaders, so plain FByteReader takes the inline
    // path.
    void AttachLazyLoader(FLazyLoader* Loader) override
    {
        Loader->SavedAr = this;
        Loader->SavedPos = Pos;
    }
    void DetachLazyLoader(FLazyLoader* Loader) override
    {
        // Clearing the pointer leaves the loader with no archive to go back to once it is
        // detached.
        Loader->SavedAr = nullptr;
    }
};

// Neither loads nor saves: records the size of every Serialize call.
class FCallRecorder : public FArchive
{
public:
    std::vector<INT> Calls;
    // Only persistence is set. The loading and saving flags keep their default of 0, which is what
    // makes the operators treat this archive as a walker. Serialize does not touch V, so walked
    // values stay as they were.
    explicit FCallRecorder(UBOOL Persistent) { ArIsPersistent = Persistent; }
    void Serialize(void* V, INT Length) override { Calls.push_back(Length); }
};

// Value is taken by copy because the stream operators need an object they may modify, as the same
// operator also loads. Callers can then pass temporaries and constants.
template<class T> FBytes Save(T Value, UBOOL Persistent = 1)
{
    FByteWriter Writer(Persistent);
    Writer << Value;
    return Writer.Bytes;
}

} // namespace

TEST(Archive, NewArchiveDefaults)
{
    const FArchive Ar;
    EXPECT_EQ(Ar.ArVer, 150);
    EXPECT_EQ(Ar.ArNetVer, 3180);
    EXPECT_EQ(Ar.ArLicenseeVer, 101);
    // The bitwise OR is 0 only if all four flags are clear; the sum of 4 in the next check needs
    // all four of its flags set.
    EXPECT_EQ(Ar.ArIsLoading | Ar.ArIsSaving | Ar.ArIsTrans | Ar.ArIsPersistent, 0);
    EXPECT_EQ(Ar.ArForEdit + Ar.ArForClient + Ar.ArForServer + Ar.ArNetPackData, 4);
    EXPECT_EQ(Ar.ArMaxSerializeSize, 0);
    EXPECT_EQ(Ar.Stopper, INDEX_NONE);
}

TEST(Archive, EndAndStopperNeedAPosition)
{
    FArchive NoPosition;
    EXPECT_FALSE(NoPosition.AtEnd());
    // Position 0 would equal this stopper on an archive that knows its position. The base has
    // none, so the stopper must not count as reached.
    NoPosition.SetStopper(0);
    EXPECT_FALSE(NoPosition.AtStopper());

    FByteReader Reader(FBytes{ 1, 2, 3, 4 });
    EXPECT_FALSE(Reader.AtStopper());               // Stopper -1: never
    Reader.SetStopper(2);
    EXPECT_FALSE(Reader.AtStopper());
    Reader.Pos = 2;
    EXPECT_TRUE(Reader.AtStopper());
    EXPECT_FALSE(Reader.AtEnd());
    Reader.Pos = 4;
    EXPECT_TRUE(Reader.AtEnd());
    EXPECT_TRUE(Reader.Close());
    // Close reports success from the error flag, so setting it by hand is enough to make Close
    // fail.
    Reader.ArIsError = 1;
    EXPECT_FALSE(Reader.Close());
    EXPECT_TRUE(Reader.GetError());
}

TEST(Archive, PersistentPrimitivesAreLittleEndian)
{
    EXPECT_EQ(Save((INT)0x12345678), (FBytes{ 0x78, 0x56, 0x34, 0x12 }));
    EXPECT_EQ(Save((DWORD)0x12345678), (FBytes{ 0x78, 0x56, 0x34, 0x12 }));
    // 1.0f has the bits 0x3F800000, stored low byte first.
    EXPECT_EQ(Save((FLOAT)1.0f), (FBytes{ 0x00, 0x00, 0x80, 0x3F }));
    EXPECT_EQ(Save((WORD)0xABCD), (FBytes{ 0xCD, 0xAB }));
    EXPECT_EQ(Save((SWORD)-2), (FBytes{ 0xFE, 0xFF }));
    EXPECT_EQ(Save((QWORD)0x0102030405060708ull), (FBytes{ 8, 7, 6, 5, 4, 3, 2, 1 }));
    EXPECT_EQ(Save((DOUBLE)1.0), (FBytes{ 0, 0, 0, 0, 0, 0, 0xF0, 0x3F }));
    EXPECT_EQ(Save((BYTE)0xAB), (FBytes{ 0xAB }));
    EXPECT_EQ(Save((char)'z'), (FBytes{ 'z' }));
    // A non-persistent archive moves host order; on this little-endian host
    // that is the same bytes (the console's big-endian order would differ).
    EXPECT_EQ(Save((INT)0x12345678, 0), (FBytes{ 0x78, 0x56, 0x34, 0x12 }));
}

TEST(Archive, PrimitivesReadBackAndConsumeTheirWidth)
{
    FByteWriter Writer;
    // The values include set sign bits, and Q has both its highest and lowest bit set, so a lost
    // half, a swapped half or a wrong sign extension shows up when they are read back.
    INT I = -123456; DWORD D = 0xDEADBEEF; WORD W = 0xBEEF; SWORD S = -300;
    FLOAT F = -2.5f; DOUBLE G = 1e300; QWORD Q = 0x8000000000000001ull; BYTE B = 0x7F; char C = 'c';
    Writer << I << D << W << S << F << G << Q << B << C;
    // The sum is 34: values follow one another with no padding and no type tags.
    EXPECT_EQ(Writer.Bytes.size(), 4u + 4 + 2 + 2 + 4 + 8 + 8 + 1 + 1);

    FByteReader Reader(Writer.Bytes);
    INT I2 = 0; DWORD D2 = 0; WORD W2 = 0; SWORD S2 = 0; FLOAT F2 = 0; DOUBLE G2 = 0; QWORD Q2 = 0; BYTE B2 = 0; char C2 = 0;
    Reader << I2 << D2 << W2 << S2 << F2 << G2 << Q2 << B2 << C2;
    EXPECT_EQ(I2, I); EXPECT_EQ(D2, D); EXPECT_EQ(W2, W); EXPECT_EQ(S2, S);
    EXPECT_EQ(F2, F); EXPECT_EQ(G2, G); EXPECT_EQ(Q2, Q); EXPECT_EQ(B2, B); EXPECT_EQ(C2, C);
    EXPECT_TRUE(Reader.AtEnd());
    EXPECT_FALSE(Reader.ArIsError);
}

TEST(Archive, CountingArchivesSeeEveryByte)
{
    // Whether one call or one per byte, a walker sees the value's full width.
    for (UBOOL Persistent : { 0u, 1u })
    {
        FCallRecorder Recorder(Persistent);
        INT I = 1; DOUBLE G = 2; WORD W = 3;
        Recorder << I << G << W;
        INT Total = 0;
        for (INT Length : Recorder.Calls)
            Total += Length;
        // INT, DOUBLE and WORD give 4 + 8 + 2 = 14. The number of calls is not checked, because a
        // persistent archive may move a value byte by byte.
        EXPECT_EQ(Total, 14) << "persistent " << Persistent;
    }
}

TEST(Archive, SerializeBitsMasksTheLastByteWhenLoading)
{
    FByteReader Reader(FBytes{ 0xFF, 0xFF, 0xFF, 0xFF });
    BYTE Twelve[2] = {};
    // Twelve bits occupy two bytes, and the second keeps its low 12 - 8 = 4 bits, so 0xFF becomes
    // 0x0F. Stray high bits from the stream would otherwise reach the caller.
    Reader.SerializeBits(Twelve, 12);
    EXPECT_EQ(Twelve[0], 0xFF);
    EXPECT_EQ(Twelve[1], 0x0F);
    BYTE Sixteen[2] = {};
    // With a multiple of eight there is no partial byte. A mask built from 16 % 8 = 0 bits would
    // wrongly clear the last one.
    Reader.SerializeBits(Sixteen, 16);
    EXPECT_EQ(Sixteen[1], 0xFF);
    EXPECT_EQ(Reader.Pos, 4);

    FByteWriter Writer;
    BYTE Source[2] = { 0xFF, 0xFF };
    Writer.SerializeBits(Source, 12);
    EXPECT_EQ(Writer.Bytes, (FBytes{ 0xFF, 0xFF }));  // saving leaves the bytes alone
    DWORD Value = 0x01020304;
    Writer.SerializeInt(Value, 7);                    // the base ignores Max: four bytes
    EXPECT_EQ(Writer.Bytes.size(), 6u);
}

TEST(CompactIndex, EncodingsBothWays)
{
    struct FCase { INT Value; FBytes Bytes; };
    // The first byte holds the sign in bit 7, a "more follows" flag in bit 6 and the low six bits
    // of the magnitude; later bytes hold seven bits each, with bit 7 as the flag. So 100 is 36 +
    // 64 * 1, stored as 0x40 | 0x24 = 0x64, then 0x01. Four bytes cover 27 bits; the fifth holds
    // the rest, up to 0x10 for the magnitude 2^31 of the lowest INT.
    const FCase Cases[] = {
        { 0,           { 0x00 } },
        { 1,           { 0x01 } },
        { -1,          { 0x81 } },
        { 63,          { 0x3F } },
        { 64,          { 0x40, 0x01 } },
        { -64,         { 0xC0, 0x01 } },
        { 100,         { 0x64, 0x01 } },
        { 8191,        { 0x7F, 0x7F } },
        { 8192,        { 0x40, 0x80, 0x01 } },
        { 1048576,     { 0x40, 0x80, 0x80, 0x01 } },
        { 134217728,   { 0x40, 0x80, 0x80, 0x80, 0x01 } },
        { MAXINT,      { 0x7F, 0xFF, 0xFF, 0xFF, 0x0F } },
        { (INT)0x80000000, { 0xC0, 0x80, 0x80, 0x80, 0x10 } },
    };
    for (const FCase& C : Cases)
    {
        EXPECT_EQ(Save(FCompactIndex(C.Value)), C.Bytes) << C.Value;
        FByteReader Reader(C.Bytes);
        // A start value that is not in the table shows up a load that leaves the index untouched.
        FCompactIndex Loaded(12345);
        Reader << Loaded;
        EXPECT_EQ(Loaded.Value, C.Value);
        EXPECT_TRUE(Reader.AtEnd()) << C.Value;

        // A cut anywhere leaves an error, never a crash.
        for (size_t Cut = 0; Cut < C.Bytes.size(); Cut++)
        {
            FByteReader Short(C.Bytes);
            Short.CutAt = (INT)Cut;
            FCompactIndex Partial;
            Short << Partial;
            EXPECT_TRUE(Short.ArIsError) << C.Value << " cut at " << Cut;
        }
    }

    // Sign bit set with magnitude zero. Saving 0 gives 0x00, so this form comes only from other
    // data, and it must still load as plain 0.
    FByteReader NegativeZero(FBytes{ 0x80 });
    FCompactIndex Zero(7);
    NegativeZero << Zero;
    EXPECT_EQ(Zero.Value, 0);

    INT Plain = 300;
    FByteWriter Writer;
    // AR_INDEX stores an ordinary INT in compact form: 300 is 44 + 64 * 4, so the bytes are 0x40 |
    // 0x2C = 0x6C and 0x04.
    Writer << AR_INDEX(Plain);
    EXPECT_EQ(Writer.Bytes, (FBytes{ 0x6C, 0x04 }));
}

TEST(CompactIndex, WalkersMoveAPlainInt)
{
    FCallRecorder Recorder(1);
    // In compact form 100000 would take three bytes, since two reach only 8191. A walker must see
    // the four bytes of the INT in memory instead.
    FCompactIndex Index(100000);
    Recorder << Index;
    INT Total = 0;
    for (INT Length : Recorder.Calls)
        Total += Length;
    EXPECT_EQ(Total, 4);
    EXPECT_EQ(Index.Value, 100000);
}

TEST(Guid, SixteenBytesAFirstAndItsText)
{
    FGuid Guid(0x01234567, 0x89ABCDEF, 0xDEADBEEF, 0x0000000A);
    const FBytes Bytes = Save(Guid);
    ASSERT_EQ(Bytes.size(), 16u);
    // The GUID is stored as four DWORDs, each low byte first, so these bytes run opposite to the
    // text form checked below.
    EXPECT_EQ(FBytes(Bytes.begin(), Bytes.begin() + 4), (FBytes{ 0x67, 0x45, 0x23, 0x01 }));

    FByteReader Reader(Bytes);
    FGuid Loaded;
    Reader << Loaded;
    EXPECT_TRUE(Loaded == Guid);
    EXPECT_FALSE(Loaded != Guid);
    EXPECT_TRUE(FGuid() == FGuid(0, 0, 0, 0));

    // Each of the four parts is padded to eight digits; without that, 0x0000000A would shorten the
    // text.
    EXPECT_STREQ(Guid.String(), "0123456789ABCDEFDEADBEEF0000000A");
    // The FGuid temporaries are gone once each statement ends, so the text must live outside the
    // object.
    const TCHAR* const First = FGuid(1, 2, 3, 4).String();
    const TCHAR* const Second = FGuid(5, 6, 7, 8).String();
    EXPECT_STREQ(First, "00000001000000020000000300000004");    // scratch slots do not overlap
    EXPECT_STREQ(Second, "00000005000000060000000700000008");
}

TEST(StringArchive, StoredForms)
{
    // An empty string is a bare count of 0 with no terminator, while "A" has count 2 because the
    // terminator is counted.
    EXPECT_EQ(Save(FString()), (FBytes{ 0x00 }));
    EXPECT_EQ(Save(FString("A")), (FBytes{ 0x02, 0x41, 0x00 }));
    EXPECT_EQ(Save(FString("\xE9")), (FBytes{ 0x02, 0xE9, 0x00 }));     // high bytes as they are

    const FString Long = FString::Printf("%0100d", 7);
    FByteReader Reader(Save(Long));
    FString Loaded("old");
    Reader << Loaded;
    EXPECT_EQ(Loaded.Len(), 100);
    // 100 characters plus the terminator, with no slack left over from loading.
    EXPECT_EQ(Loaded.ArrayMax, 101);
    EXPECT_STREQ(*Loaded, *Long);
    EXPECT_TRUE(Reader.AtEnd());
}

TEST(StringArchive, LoadingOddCounts)
{
    struct FCase { const char* Name; FBytes Bytes; const char* Expected; UBOOL Error; };
    // A count of 3 with no zero at the end loses its last character to the terminator, giving
    // "ab". A negative count means 16-bit characters: 0x83 is -3, read as 0x0041, 0x1234 and 0,
    // and 0x1234 turns into 0x7F. Counts larger than the bytes left must raise the error before
    // the old text is touched.
    const FCase Cases[] = {
        { "terminator only",    { 0x01, 0x00 },                          "",    0 },
        { "empty",              { 0x00 },                                "",    0 },
        { "no terminator",      { 0x03, 'a', 'b', 'c' },                 "ab",  0 },
        { "wide",               { 0x83, 0x41, 0x00, 0x34, 0x12, 0x00, 0x00 }, "A\x7F", 0 },
        { "count past the end", { 0x0A, 'a', 'b' },                      "old", 1 },
        { "wide past the end",  { 0x83, 0x41, 0x00, 0x00 },              "old", 1 },
        { "huge count",         { 0x7F, 0xFF, 0xFF, 0xFF, 0x07, 'a' },   "old", 1 },
    };
    for (const FCase& C : Cases)
    {
        FByteReader Reader(C.Bytes);
        FString S("old");
        Reader << S;
        EXPECT_STREQ(*S, C.Expected) << C.Name;
        EXPECT_EQ(Reader.ArIsError, (INT)C.Error) << C.Name;
        if (!S.Len())
        {
            // An empty result holds no elements at all, not even a terminator, also when the
            // stream did contain one.
            EXPECT_EQ(S.Num(), 0) << C.Name;
        }
    }
}

TEST(StringArchive, MaxSerializeSizeRejectsLongStrings)
{
    FByteReader Reader(Save(FString("abcdef")));
    Reader.ArMaxSerializeSize = 6;                  // the stored count 7 exceeds it
    FString S("kept");
    Reader << S;
    EXPECT_STREQ(*S, "kept");
    EXPECT_TRUE(Reader.ArIsError);
    EXPECT_TRUE(Reader.ArIsCriticalError);
}

TEST(StringArchive, UnknownSizeArchiveStopsAtItsFirstError)
{
    // A peer claims about 2^31 characters and sends three.
    FByteReader Reader(FBytes{ 0x7F, 0xFF, 0xFF, 0xFF, 0x07, 'a', 'b', 'c' }, 1, 0);
    FString S;
    Reader << S;
    EXPECT_TRUE(Reader.ArIsError);
    EXPECT_LE(S.ArrayMax, 65536 + 65536 / 8 + 4);   // one step, not two gigabytes
    // Whatever part of the text was kept must still end in a zero, or later string calls would run
    // past it.
    if (S.Num())
    {
        EXPECT_EQ(S[S.Num() - 1], 0);
    }

    FByteReader Honest(Save(FString("hello")), 1, 0);
    FString Fine;
    Honest << Fine;
    EXPECT_STREQ(*Fine, "hello");
    EXPECT_EQ(Fine.ArrayMax, 6);
}

TEST(ArrayArchive, IntArraysRoundTripWithoutSlack)
{
    TArray<INT> Source;
    for (INT i = 0; i < 70; i++)
        Source.AddItem(i * 1000);
    FByteWriter Writer;
    Writer << Source;
    EXPECT_EQ(Writer.Bytes.size(), 2u + 70 * 4);   // count 70 takes two bytes

    FByteReader Reader(Writer.Bytes);
    TArray<INT> Loaded;
    // An element already present must be replaced, not have the loaded ones appended after it.
    Loaded.AddItem(-1);
    Reader << Loaded;
    ASSERT_EQ(Loaded.Num(), 70);
    EXPECT_EQ(Loaded.ArrayMax, 70);
    EXPECT_EQ(Loaded(69), 69000);
    EXPECT_TRUE(Reader.AtEnd());
}

TEST(ArrayArchive, LoadingReplacesTheElements)
{
    TArray<FString> Source;
    // The empty string in the middle takes a single 0x00 byte, so the elements after it must still
    // line up.
    Source.AddItem("one");
    Source.AddItem("");
    Source.AddItem("three");
    FByteWriter Writer;
    Writer << Source;
    EXPECT_EQ(Writer.Bytes, (FBytes{ 0x03, 0x04, 'o', 'n', 'e', 0, 0x00, 0x06, 't', 'h', 'r', 'e', 'e', 0 }));

    FByteReader Reader(Writer.Bytes);
    TArray<FString> Loaded;
    // Five old elements against three loaded ones, so any left behind would show in the count.
    for (INT i = 0; i < 5; i++)
        Loaded.AddItem("stale");
    Reader << Loaded;
    ASSERT_EQ(Loaded.Num(), 3);
    EXPECT_STREQ(*Loaded(0), "one");
    EXPECT_STREQ(*Loaded(1), "");
    EXPECT_STREQ(*Loaded(2), "three");

    FByteReader EmptyReader(FBytes{ 0x00 });
    EmptyReader << Loaded;
    EXPECT_EQ(Loaded.Num(), 0);
    // Loading an empty array gives up the storage as well as the elements.
    EXPECT_EQ(Loaded.ArrayMax, 0);
}

TEST(ArrayArchive, CountsThatCannotBeReal)
{
    struct FCase { const char* Name; FBytes Bytes; };
    // The second row claims 5 elements with 4 bytes left, which is too many for INTs and for
    // single bytes alike. The last count decodes to 1073741823; times four that is beyond the
    // range of an INT, so a check on the total size must not overflow.
    const FCase Cases[] = {
        { "negative",         { 0x81, 0, 0, 0, 0 } },
        { "past the end",     { 0x05, 1, 0, 0, 0 } },
        { "huge",             { 0x7F, 0xFF, 0xFF, 0xFF, 0x07 } },
    };
    for (const FCase& C : Cases)
    {
        FByteReader Reader(C.Bytes);
        TArray<INT> Ints;
        Ints.AddItem(5);
        Reader << Ints;
        EXPECT_TRUE(Reader.ArIsError) << C.Name;
        // A failed array load ends empty, whereas a string refused for its count keeps its old
        // text.
        EXPECT_EQ(Ints.Num(), 0) << C.Name;

        FByteReader ByteReader(C.Bytes);
        TArray<BYTE> Bytes;
        ByteReader << Bytes;
        EXPECT_TRUE(ByteReader.ArIsError) << C.Name;
        EXPECT_EQ(Bytes.Num(), 0) << C.Name;
    }

    // Without a known size the loop stops at the archive's first error.
    FByteReader Unknown(FBytes{ 0x7F, 0xFF, 0xFF, 0xFF, 0x07, 1, 0, 0, 0 }, 1, 0);
    TArray<INT> Ints;
    Unknown << Ints;
    EXPECT_TRUE(Unknown.ArIsError);
    // The four bytes after the count fill one INT and the next read fails; the bound also allows
    // for that failed element being kept.
    EXPECT_LE(Ints.Num(), 2);
}

TEST(ArrayArchive, ByteArraysMoveInOneBlock)
{
    TArray<BYTE> Source;
    for (BYTE B : { 7, 8, 9 })
        Source.AddItem(B);
    FByteWriter Writer;
    Writer << Source;
    EXPECT_EQ(Writer.Bytes, (FBytes{ 0x03, 7, 8, 9 }));
    // Count 3 fits in one compact byte and so takes one call. Saving the elements one at a time
    // would raise the total to 4.
    EXPECT_EQ(Writer.Calls, 2);                     // the count, then the block

    FByteReader Reader(Writer.Bytes);
    TArray<BYTE> Loaded;
    Reader << Loaded;
    EXPECT_EQ(Loaded.Num(), 3);
    EXPECT_EQ(Loaded.ArrayMax, 3);
    EXPECT_EQ(Loaded(2), 9);

    FByteWriter EmptyWriter;
    TArray<BYTE> Empty;
    EmptyWriter << Empty;
    EXPECT_EQ(EmptyWriter.Bytes, (FBytes{ 0x00 }));
}

TEST(MapArchive, PairsRoundTripAndRehash)
{
    TMap<FString, INT> Source;
    Source.Set("Alpha", 1);
    Source.Set("Beta", 0x0200);
    FByteWriter Writer;
    Writer << Source;
    // The stream holds the count and then key and value for each pair, with 0x0200 stored as 0, 2,
    // 0, 0. No hash data is saved.
    EXPECT_EQ(Writer.Bytes, (FBytes{ 0x02, 0x06, 'A', 'l', 'p', 'h', 'a', 0, 1, 0, 0, 0,
                                     0x05, 'B', 'e', 't', 'a', 0, 0, 2, 0, 0 }));

    FByteReader Reader(Writer.Bytes);
    TMap<FString, INT> Loaded;
    Loaded.Set("stale", 9);
    Reader << Loaded;
    EXPECT_EQ(Loaded.Num(), 2);
    // Finding a key after loading depends on the hash being rebuilt from the pairs, and keys match
    // whatever their case.
    EXPECT_EQ(Loaded.FindRef("ALPHA"), 1);
    EXPECT_EQ(Loaded.FindRef("beta"), 0x200);
    EXPECT_EQ(Loaded.Find("stale"), nullptr);
    // Adding a key after the load checks that the rebuilt hash can still grow.
    Loaded.Set("gamma", 3);
    EXPECT_EQ(Loaded.FindRef("Gamma"), 3);
}

TEST(LazyArray, SavesItsEndPositionFirst)
{
    TLazyArray<BYTE> Lazy;
    for (BYTE B : { 1, 2, 3 })
        Lazy.AddItem(B);
    FByteWriter Writer;
    BYTE Before = 0xAA;
    Writer << Before << Lazy;
    // The field after 0xAA is the position just past the data: 1 + 4 + 1 + 3 = 9, for the marker
    // byte, the field itself, the count and the elements.
    EXPECT_EQ(Writer.Bytes, (FBytes{ 0xAA, 9, 0, 0, 0, 3, 1, 2, 3 }));
    // The end is known only after the elements are written, so the field is patched by seeking
    // back. The writer must then return to the end, or the next value would overwrite data.
    EXPECT_EQ(Writer.Pos, 9);
}

TEST(LazyArray, LoadsAtOnceLaterOrInline)
{
    const FBytes Stored{ 0xAA, 9, 0, 0, 0, 3, 1, 2, 3, 0x55 };
    // GLazyLoad is global and is put back at the end for the tests that follow. The checks here
    // are EXPECT rather than ASSERT because an ASSERT that fails returns at once and would skip
    // that.
    const UBOOL SavedLazy = GLazyLoad;

    {
        // A reader that keeps loaders, lazy loading on: the data waits.
        GLazyLoad = 1;
        FLazyByteReader Reader(Stored);
        // Skips the 0xAA byte so that reading starts at the stored end position.
        Reader.Pos = 1;
        // Declared after Reader and so destroyed before it, while the archive it is attached to
        // still exists.
        TLazyArray<BYTE> Lazy;
        Reader << Lazy;
        // The reader jumps to the stored end position without loading any elements.
        EXPECT_EQ(Reader.Pos, 9);
        EXPECT_EQ(Lazy.Num(), 0);
        Lazy.Load();
        EXPECT_EQ(Lazy.Num(), 3);
        EXPECT_EQ(Reader.Pos, 9);                   // back where it was
        // Unload drops the elements but leaves the loader attached, so the second Load can fetch
        // them again from the same place.
        Lazy.Unload();
        EXPECT_EQ(Lazy.Num(), 0);
        Lazy.Load();
        EXPECT_EQ(Lazy(2), 3);
    }
    {
        // Lazy loading off: loaded as soon as attached.
        GLazyLoad = 0;
        FLazyByteReader Reader(Stored);
        Reader.Pos = 1;
        TLazyArray<BYTE> Lazy;
        Reader << Lazy;
        EXPECT_EQ(Lazy.Num(), 3);
        EXPECT_EQ(Reader.Pos, 9);
    }
    {
        // An archive that keeps no loaders reads the data in place.
        GLazyLoad = 1;
        // GLazyLoad is on here too, so the immediate load comes from the kind of archive and not
        // from the global.
        FByteReader Reader(Stored);
        Reader.Pos = 1;
        TLazyArray<BYTE> Lazy;
        Reader << Lazy;
        EXPECT_EQ(Lazy.Num(), 3);
        EXPECT_EQ(Reader.Pos, 9);
        BYTE After = 0;
        Reader << After;
        // Reading 0x55 proves that the inline load consumed exactly the array's bytes.
        EXPECT_EQ(After, 0x55);
    }
    GLazyLoad = SavedLazy;
}
