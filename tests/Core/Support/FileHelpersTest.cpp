/*=============================================================================
    FileHelpersTest.cpp: whole-file load and save, bitmaps, touching files
    and temporary names, over real files in a test directory.
=============================================================================*/
#include <gtest/gtest.h>

#include <string>

#include "Core.h"
#include "HostFileManager.h"

static std::string ToStd(const FString& S)
{
    return std::string(*S, (size_t)S.Len());
}

/*-----------------------------------------------------------------------------
    Loading.
-----------------------------------------------------------------------------*/

TEST(FileHelpers, LoadFileToStringDecodesByteOrderMarks)
{
    struct FCase { std::string Bytes; std::string Text; };
    const FCase Cases[] = {
        { std::string(""), "" },
        { std::string("\xFF\xFE", 2), "" },
        { std::string("\xFF\xFE\x41\x00\x3A\x26", 6), "A\x7F" },                 // U+263A narrows to 127
        { std::string("\xFE\xFF\x00\x41\x26\x3A\x00\xE9", 8), "A\x7F\xE9" },     // big-endian
        { std::string("\xFF\xFE\x41", 3), std::string("\xFF\xFE\x41", 3) },      // odd size: bytes as they are
        { std::string("\xFE\xFF", 2), "" },
        { std::string("a\0b\r\n", 5), std::string("a\0b\r\n", 5) },              // 8-bit text keeps every byte
    };
    FHostFileScope Scope;
    for (const FCase& C : Cases)
    {
        Scope.Disk.Put("t.txt", C.Bytes);
        FString Result("stale");
        ASSERT_TRUE(appLoadFileToString(Result, "t.txt"));
        EXPECT_EQ(ToStd(Result), C.Text);
        ASSERT_EQ(Result.Num(), (INT)C.Text.size() + 1);        // terminated, even when empty
        EXPECT_EQ(Result[Result.Len()], 0);
    }
}

TEST(FileHelpers, LoadFailures)
{
    FHostFileScope Scope;
    FString Text("untouched");
    TArray<BYTE> Bytes;
    Bytes.AddItem(7);
    EXPECT_FALSE(appLoadFileToString(Text, "missing.txt"));
    EXPECT_FALSE(appLoadFileToArray(Bytes, "missing.txt"));
    EXPECT_EQ(ToStd(Text), "untouched");
    EXPECT_EQ(Bytes.Num(), 1);

    // A reader that reports an error makes the load fail.
    Scope.Disk.Put("short.txt", "abc");
    Scope.Disk.SizeLie = 5;
    EXPECT_FALSE(appLoadFileToString(Text, "short.txt"));
    EXPECT_FALSE(appLoadFileToArray(Bytes, "short.txt"));
}

TEST(FileHelpers, ArrayAndStringRoundTrips)
{
    FHostFileScope Scope;
    const std::string Binary("\x00\x01\xFF\xFE\x00", 5);
    Scope.Disk.Put("bin.dat", Binary);
    TArray<BYTE> Bytes;
    ASSERT_TRUE(appLoadFileToArray(Bytes, "bin.dat"));
    EXPECT_EQ(std::string((const char*)Bytes.GetData(), (size_t)Bytes.Num()), Binary);

    const FString Text("[S]\r\nKey=Value\r\n");
    ASSERT_TRUE(appSaveStringToFile(Text, "out.ini"));
    EXPECT_EQ(Scope.Disk.Get("out.ini"), ToStd(Text));          // no terminator, no byte-order mark
    FString Back;
    ASSERT_TRUE(appLoadFileToString(Back, "out.ini"));
    EXPECT_EQ(ToStd(Back), ToStd(Text));
}

/*-----------------------------------------------------------------------------
    Saving.
-----------------------------------------------------------------------------*/

TEST(FileHelpers, SaveReplacesOnlyWhenComplete)
{
    FHostFileScope Scope;
    EXPECT_FALSE(appSaveStringToFile(FString(), "empty.ini"));
    EXPECT_FALSE(Scope.Disk.Exists("empty.ini"));
    EXPECT_FALSE(appSaveStringToFile(FString("x"), "nofolder/a.ini"));     // cannot be created

    Scope.Disk.Put("a.ini", "old good text");
    ASSERT_TRUE(appSaveStringToFile(FString("new text"), "a.ini"));
    EXPECT_EQ(Scope.Disk.Get("a.ini"), "new text");
    EXPECT_FALSE(Scope.Disk.Exists("a.ini.tmp"));

    // The disk fills up half way: the save fails and the previous file stays.
    Scope.Disk.DiskSpace = 4;
    EXPECT_FALSE(appSaveStringToFile(FString("a longer replacement"), "a.ini"));
    EXPECT_EQ(Scope.Disk.Get("a.ini"), "new text");
    EXPECT_FALSE(Scope.Disk.Exists("a.ini.tmp"));

    // A new file that cannot be written whole is not left behind half written.
    Scope.Disk.DiskSpace = 4;
    EXPECT_FALSE(appSaveStringToFile(FString("a longer text"), "b.ini"));
    EXPECT_FALSE(Scope.Disk.Exists("b.ini"));
}

/*-----------------------------------------------------------------------------
    Bitmaps.
-----------------------------------------------------------------------------*/

static DWORD ReadLe(const std::string& Bytes, size_t At, int Width)
{
    DWORD Value = 0;
    for (int i = Width - 1; i >= 0; i--)
        Value = (Value << 8) | (BYTE)Bytes[At + i];
    return Value;
}

TEST(FileHelpers, BitmapLayout)
{
    FHostFileScope Scope;
    // Pixels as their bytes lie in memory: the first three of each are stored.
    DWORD Pixels[4];
    const BYTE Memory[16] = { 1, 2, 3, 9,  4, 5, 6, 9,  7, 8, 10, 9,  11, 12, 13, 9 };
    appMemcpy(Pixels, Memory, sizeof(Memory));

    ASSERT_EQ(appCreateBitmap("shot", 2, 1, Pixels), 0);
    const std::string Wide = Scope.Disk.Get("shot.bmp");
    ASSERT_EQ(Wide.size(), 62u);                                 // 54 + two pixels + 2 padding
    EXPECT_EQ(Wide.substr(0, 2), "BM");
    const struct { size_t At; int Width; DWORD Value; } Fields[] = {
        { 2, 4, 62 }, { 6, 4, 0 }, { 10, 4, 54 }, { 14, 4, 40 }, { 18, 4, 2 }, { 22, 4, 1 },
        { 26, 2, 1 }, { 28, 2, 24 }, { 30, 4, 0 }, { 34, 4, 8 }, { 38, 4, 0 }, { 50, 4, 0 },
    };
    for (const auto& F : Fields)
        EXPECT_EQ(ReadLe(Wide, F.At, F.Width), F.Value) << "field at " << F.At;
    EXPECT_EQ(Wide.substr(54), std::string("\x01\x02\x03\x04\x05\x06\x00\x00", 8));

    // Rows are stored bottom-up, each padded to four bytes.
    ASSERT_EQ(appCreateBitmap("tall", 1, 2, Pixels), 0);
    EXPECT_EQ(Scope.Disk.Get("tall.bmp").substr(54), std::string("\x04\x05\x06\x00\x01\x02\x03\x00", 8));

    EXPECT_EQ(appCreateBitmap("nofolder/shot", 2, 1, Pixels), -1);
    Scope.Disk.DiskSpace = 10;
    EXPECT_EQ(appCreateBitmap("full", 2, 1, Pixels), -1);
    EXPECT_FALSE(Scope.Disk.Exists("full.bmp"));
}

/*-----------------------------------------------------------------------------
    Touching and temporary names.
-----------------------------------------------------------------------------*/

TEST(FileHelpers, UpdateFileModTimeKeepsContents)
{
    FHostFileScope Scope;
    Scope.Disk.Put("cache.dat", "payload");
    EXPECT_TRUE(appUpdateFileModTime("cache.dat"));
    EXPECT_EQ(Scope.Disk.Get("cache.dat"), "payload");
    EXPECT_FALSE(appUpdateFileModTime("nofolder/cache.dat"));
}

TEST(FileHelpers, TempFilenamesSkipFilesInUseAndStayBounded)
{
    FHostFileScope Scope;
    char Name[PACKAGE_PATH_MAX];
    ASSERT_TRUE(appCreateTempFilename("Cache/", Name));
    const std::string First = Name;
    ASSERT_GE(First.size(), 6u + 4 + 4);
    ASSERT_EQ(First.substr(0, 6), "Cache/");
    ASSERT_EQ(First.substr(First.size() - 4), ".tmp");
    const DWORD Counter = (DWORD)std::stoul(First.substr(6, First.size() - 10), nullptr, 16);

    // The next name holds data and is skipped; the one after exists but is empty, and is taken.
    char Next[32], After[32];
    appSprintf(Next, "Cache/%04X.tmp", Counter + 1);
    appSprintf(After, "Cache/%04X.tmp", Counter + 2);
    Scope.Disk.Put(Next, "in use");
    Scope.Disk.Put(After, "");
    ASSERT_TRUE(appCreateTempFilename("Cache/", Name));
    EXPECT_STREQ(Name, After);

    const std::string Long(PACKAGE_PATH_MAX - 8, 'p');
    Name[0] = 'x';
    EXPECT_FALSE(appCreateTempFilename(Long.c_str(), Name));
    EXPECT_STREQ(Name, "");
}
