#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "Core.h"
#include "ErrorTrap.h"
#include "FileManagerNAND.h"
#include "StandInFixtures.h"
#include "nand/nand_test.h"

namespace
{

namespace fs = std::filesystem;

// A fresh flash root with the home directory current, the manager's
// LastError cleared, and the stand-in's call log on.
class NANDFileManagerTest : public ::testing::Test
{
protected:
    // The root must be set before Init, which works on the flash file system. LastError is cleared
    // and logging switched on only after Init, so that nothing Init does shows up in a test's
    // checks.
    void SetUp() override
    {
        Root = FreshTempPath("nandfm");
        NANDTestSetRoot(Root.c_str());
        NANDTestSetPanicHook([](const char* Text) { throw FStandInPanic(Text); });
        NANDFileManager.Init(0);
        NANDFileManager.LastError = NANDException();
        NANDTestLogCalls(1);
        NANDTestTakeCalls();
    }
    void TearDown() override
    {
        NANDTestClearFaults();
        NANDTestLogCalls(0);
        NANDTestSetPanicHook(nullptr);
        NANDTestSetRoot(nullptr);
        fs::remove_all(Root);
    }

    // The same Count with another Seed differs at every index, so a mix of old and new content
    // cannot pass for either. With Seed 0 the bytes start 1, 8, 15.
    static std::vector<BYTE> Pattern(INT Count, INT Seed = 0)
    {
        std::vector<BYTE> Bytes(Count);
        for (INT i = 0; i < Count; i++)
            Bytes[i] = (BYTE)(i * 7 + Seed + 1);
        return Bytes;
    }

    // Reads around the manager, straight from the host's disk, to see what is really stored. A
    // missing file gives an empty vector.
    std::vector<BYTE> HostBytes(const char* Path)
    {
        std::ifstream File(NANDTestHostPath(Path), std::ios::binary);
        return std::vector<BYTE>(std::istreambuf_iterator<char>(File), {});
    }

    // A failed ASSERT leaves only this helper, not the calling test. Close comes before the delete
    // because its result tells whether the data arrived.
    void WriteFile(const char* Path, const std::vector<BYTE>& Bytes)
    {
        FArchive* Writer = NANDFileManager.CreateFileWriter(Path, 0, GNull);
        ASSERT_NE(Writer, nullptr);
        Writer->Serialize((void*)Bytes.data(), (INT)Bytes.size());
        EXPECT_TRUE(Writer->Close());
        delete Writer;
    }

    // The calls to the data (writes, reads, seeks) since the last take.
    static std::vector<std::string> DataCalls()
    {
        // Taking the calls empties the log, so a bare DataCalls() serves to drop what came before.
        // A line holds the call and its length or offset, and for a seek also the origin:
        // "NANDSeek -24 1" steps back 24 bytes from the current position, while origin 0 counts
        // from the file's start.
        std::vector<std::string> Lines;
        for (const NANDTestCall& Call : NANDTestTakeCalls())
            if (Call.Call == "NANDWrite" || Call.Call == "NANDRead" || Call.Call == "NANDSeek")
                Lines.push_back(Call.Call + " " + std::to_string(Call.Arg) +
                                (Call.Call == "NANDSeek" ? " " + std::to_string(Call.Whence) : ""));
        return Lines;
    }

    fs::path Root;
};

typedef std::vector<std::string> FLines;

TEST_F(NANDFileManagerTest, WriterEndsTheFileAfterItsLastByteInWholeUnits)
{
    struct FCase { INT Count; INT Length; };
    // Writes go out in units of 32 bytes, so a tail is written as a full unit that overlaps bytes
    // already stored. For 1030 bytes, 1024 are written, 6 remain, and the last unit covers 998 to
    // 1029. Ten bytes have nothing before them to overlap, so that file grows to 32. No data means
    // no unit and length 0.
    const FCase Cases[] = {{40, 40}, {10, 32}, {1024, 1024}, {1030, 1030}, {2049, 2049}, {0, 0}};
    INT Index = 0;
    for (const FCase& C : Cases)
    {
        const std::string Name = "w" + std::to_string(Index++) + ".bin";
        const std::vector<BYTE> Bytes = Pattern(C.Count);
        WriteFile(Name.c_str(), Bytes);
        const std::vector<BYTE> Stored = HostBytes(Name.c_str());
        // The length must be an ASSERT: std::equal below reads as many bytes from Stored as Bytes
        // holds.
        ASSERT_EQ((INT)Stored.size(), C.Length) << C.Count;
        EXPECT_TRUE(std::equal(Bytes.begin(), Bytes.end(), Stored.begin())) << C.Count;
    }
}

TEST_F(NANDFileManagerTest, WriterCallsForFortyAndTenBytes)
{
    WriteFile("forty.bin", Pattern(40));
    // After 32 bytes 8 remain; stepping back 24 puts the last unit at 8, and it ends exactly at
    // 40. The parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(DataCalls(), (FLines{"NANDWrite 32", "NANDSeek -24 1", "NANDWrite 32"}));
    WriteFile("ten.bin", Pattern(10));
    // The step back fails at the file's start: the unit at 0 is read, patched and written.
    EXPECT_EQ(DataCalls(), (FLines{"NANDSeek -22 1", "NANDSeek 0 0", "NANDRead 32", "NANDSeek 0 0", "NANDWrite 32",
                                   "NANDSeek 10 0"}));
    EXPECT_EQ(HostBytes("ten.bin").size(), 32u);
    WriteFile("kib.bin", Pattern(1024));
    EXPECT_EQ(DataCalls(), (FLines{"NANDWrite 1024"}));
}

TEST_F(NANDFileManagerTest, ExistingFilesAreUpdatedAsInPlaceThroughACopy)
{
    const std::vector<BYTE> Old = Pattern(3000, 5);
    WriteFile("p.prf", Old);
    FArchive* Writer = NANDFileManager.CreateFileWriter("p.prf", 0x10, GNull);
    ASSERT_NE(Writer, nullptr);
    BYTE Mark[3] = {0xAA, 0xBB, 0xCC};
    // The second write lies before the first, so the writer has to move backwards and still keep
    // both changes.
    Writer->Seek(1500);
    Writer->Serialize(Mark, 3);
    Writer->Seek(0);
    Writer->Serialize(Mark, 1);
    EXPECT_EQ(HostBytes("p.prf"), Old) << "nothing reaches the file before Close";
    EXPECT_TRUE(Writer->Close());
    delete Writer;
    std::vector<BYTE> Expected = Old;
    Expected[0] = 0xAA;
    Expected[1500] = 0xAA, Expected[1501] = 0xBB, Expected[1502] = 0xCC;
    EXPECT_EQ(HostBytes("p.prf"), Expected) << "old bytes around the writes and the longer length stay";
    // The copy is edited in tmp/ashcopy and must be gone once Close has put it in place. The
    // directory itself has to remain, as is_empty throws for a missing path.
    EXPECT_TRUE(fs::is_empty(Root / "tmp" / "ashcopy"));
}

TEST_F(NANDFileManagerTest, AFailingWriteLeavesTheOldFileWhole)
{
    const std::vector<BYTE> Old = Pattern(5000, 9);
    WriteFile("q.prf", Old);
    // The third write is counted over the whole file name, copy included: the first two make the
    // copy of the 5000 old bytes, so the fault hits the first write of new data.
    NANDTestFail("NANDWrite", "q.prf", NAND_RESULT_ECC_CRIT, 3);
    FArchive* Writer = NANDFileManager.CreateFileWriter("q.prf", 0, GNull);
    ASSERT_NE(Writer, nullptr) << "the copy takes one write and one unit";
    const std::vector<BYTE> New = Pattern(4000, 77);
    try
    {
        Writer->Serialize((void*)New.data(), (INT)New.size());
        ADD_FAILURE() << "the third write fails";
    }
    catch (const NANDException& Failure)
    {
        EXPECT_EQ(Failure.Code, NAND_RESULT_ECC_CRIT);
        EXPECT_EQ(Failure.Source, NANDSource_Write);
    }
    EXPECT_TRUE(Writer->IsError());
    // Deleted without Close, the writer must drop its half-written copy and not put it over the
    // old file.
    delete Writer;
    EXPECT_EQ(HostBytes("q.prf"), Old);
    EXPECT_FALSE(fs::exists(Root / "tmp" / "ashcopy" / "q.prf"));
}

TEST_F(NANDFileManagerTest, ManagerFailuresAreRecordedNotThrown)
{
    // With 0 as second argument a missing file still counts as deleted, though LastError records
    // it. With 1 the same call answers 0.
    EXPECT_EQ(NANDFileManager.Delete("none.bin", 0, 0), 1);
    EXPECT_EQ(NANDFileManager.LastError.Source, NANDSource_Delete);
    EXPECT_EQ(NANDFileManager.LastError.Code, NAND_RESULT_NOEXISTS);
    EXPECT_EQ(NANDFileManager.Delete("none.bin", 1, 0), 0);

    EXPECT_EQ(NANDFileManager.CreateFileReader("none.bin", 0, GNull), nullptr);
    EXPECT_EQ(NANDFileManager.LastError.Source, NANDSource_Open);
    EXPECT_EQ(NANDFileManager.FileSize("none.bin"), -1);

    NANDTestFail("NANDCreate", "*", NAND_RESULT_MAXFILES);
    EXPECT_EQ(NANDFileManager.CreateFileWriter("new.bin", 1, GNull), nullptr) << "a creation failure is never fatal";
    EXPECT_EQ(NANDFileManager.LastError.Code, NAND_RESULT_MAXFILES);
    EXPECT_EQ(NANDFileManager.LastError.Source, NANDSource_Create);

    const std::string Long(300, 'a');
    // A name of 300 characters is refused as invalid before it can reach the library's own limits.
    EXPECT_EQ(NANDFileManager.CreateFileWriter(Long.c_str(), 0, GNull), nullptr);
    EXPECT_EQ(NANDFileManager.LastError.Code, NAND_RESULT_INVALID);

    FErrorTrap Trap;
    EXPECT_THROW(NANDFileManager.CreateFileReader("none.bin", 1, GNull), FTestFatalError);
    NANDTestFail("NANDOpen", "*", NAND_RESULT_ACCESS);
    // Flag 1 makes a failed open fatal, for writers as for readers, unlike the failed creation
    // above with the same flag.
    EXPECT_THROW(NANDFileManager.CreateFileWriter("new2.bin", 1, GNull), FTestFatalError);
}

TEST_F(NANDFileManagerTest, ReaderWindowsEndAtTheFileEnd)
{
    const std::vector<BYTE> Bytes = Pattern(100);
    WriteFile("r.bin", Bytes);
    FArchive* Reader = NANDFileManager.CreateFileReader("r.bin", 0, GNull);
    ASSERT_NE(Reader, nullptr);
    EXPECT_EQ(Reader->TotalSize(), 100);
    DataCalls();
    Reader->Seek(90);
    BYTE Got[10];
    Reader->Serialize(Got, 10);
    // From 90 only 10 bytes are left, which round up to one unit of 32; ending it at 100 makes it
    // start at 68. The window then holds 68 to 99, so the read at 70 needs no call.
    EXPECT_EQ(DataCalls(), (FLines{"NANDSeek 68 0", "NANDRead 32"}));
    EXPECT_TRUE(std::equal(Got, Got + 10, Bytes.begin() + 90));
    Reader->Seek(70);
    Reader->Serialize(Got, 4);
    EXPECT_TRUE(DataCalls().empty()) << "served from the window";

    BYTE Past[20];
    Reader->Seek(95);
    // Five bytes exist from 95 on. The other 15 of the request must come back as zeros, not as
    // whatever the buffer held.
    Reader->Serialize(Past, 20);
    EXPECT_TRUE(std::equal(Past, Past + 5, Bytes.begin() + 95));
    EXPECT_EQ(Past[5], 0);
    EXPECT_EQ(Past[19], 0);
    EXPECT_TRUE(Reader->IsError()) << "a read past the end is clamped and flagged";
    delete Reader;
}

TEST_F(NANDFileManagerTest, ReaderReadsSequentiallyAndRaisesItsFailures)
{
    const std::vector<BYTE> Bytes = Pattern(2500);
    WriteFile("s.bin", Bytes);
    FArchive* Reader = NANDFileManager.CreateFileReader("s.bin", 0, GNull);
    ASSERT_NE(Reader, nullptr);
    DataCalls();
    std::vector<BYTE> Got(2500);
    Reader->Serialize(Got.data(), 2500);
    EXPECT_EQ(Got, Bytes);
    // After two windows of 1024 the position is 2048 and 452 bytes are left. They round up to 480,
    // and 2500 - 480 gives the start 2020, which is why this window alone needs a seek.
    EXPECT_EQ(DataCalls(), (FLines{"NANDSeek 0 0", "NANDRead 1024", "NANDRead 1024", "NANDSeek 2020 0", "NANDRead 480"}))
        << "windows follow on without a seek; the last is the rest rounded up to 32, ending at the end";

    NANDTestFail("NANDRead", "s.bin", NAND_RESULT_CORRUPT);
    // The window now covers the file's end, so reading at 0 has to go to the library, where the
    // fault waits.
    Reader->Seek(0);
    try
    {
        Reader->Serialize(Got.data(), 1);
        ADD_FAILURE() << "the read fails";
    }
    catch (const NANDException& Failure)
    {
        EXPECT_EQ(Failure.Source, NANDSource_Read);
        EXPECT_EQ(Failure.Code, NAND_RESULT_CORRUPT);
    }
    EXPECT_TRUE(Reader->IsError());
    delete Reader;

    // A file shorter than one unit (made outside the writer) reads from a window at 0.
    std::ofstream(NANDTestHostPath("tiny.bin"), std::ios::binary) << "abc";
    FArchive* Tiny = NANDFileManager.CreateFileReader("tiny.bin", 0, GNull);
    ASSERT_NE(Tiny, nullptr);
    char Text[3];
    Tiny->Serialize(Text, 3);
    EXPECT_EQ(std::string(Text, 3), "abc");
    EXPECT_FALSE(Tiny->IsError());
    delete Tiny;
}

TEST_F(NANDFileManagerTest, FindFilesAsksTheListedDirectory)
{
    ASSERT_TRUE(NANDFileManager.MakeDirectory("prof", 0));
    ASSERT_TRUE(NANDFileManager.MakeDirectory("prof/inner", 0));
    WriteFile("prof/A.prf", Pattern(32));
    WriteFile("prof/B.prf", Pattern(32));
    WriteFile("prof/note.txt", Pattern(32));
    WriteFile("inner", Pattern(32));   // a file of the current directory with a directory's name

    TArray<FString> Files = NANDFileManager.FindFiles("prof/*.prf", 1, 0);
    ASSERT_EQ(Files.Num(), 2);
    EXPECT_STREQ(*Files(0), "A.prf");
    EXPECT_STREQ(*Files(1), "B.prf");
    // The entry's type must be asked for as prof/inner. Asking for the bare name would find the
    // file "inner" in the current directory and lose the directory from this list.
    TArray<FString> Dirs = NANDFileManager.FindFiles("prof/*", 0, 1);
    ASSERT_EQ(Dirs.Num(), 1);
    EXPECT_STREQ(*Dirs(0), "inner");
    EXPECT_EQ(NANDFileManager.FindFiles("prof/*", 1, 0).Num(), 3);
    EXPECT_EQ(NANDFileManager.FindFiles("none/*", 1, 1).Num(), 0);
    EXPECT_EQ(NANDFileManager.LastError.Code, 0) << "a missing directory is no error";
    const std::string Long = std::string(70, 'x') + "/*";
    EXPECT_EQ(NANDFileManager.FindFiles(Long.c_str(), 1, 1).Num(), 0);
}

TEST_F(NANDFileManagerTest, DirectoryTreesAndDefaults)
{
    // The result is 1 although three directories are made, so it is a success flag and not a
    // count.
    EXPECT_EQ(NANDFileManager.MakeDirectory("/tmp/a/b/c", 1), 1) << "through the existing /tmp";
    EXPECT_TRUE(fs::is_directory(Root / "tmp" / "a" / "b" / "c"));
    EXPECT_EQ(NANDFileManager.MakeDirectory("/tmp/a/b/c", 1), 0) << "nothing made";
    EXPECT_EQ(NANDFileManager.MakeDirectory("x/y", 1), 0) << "the first part of a relative path is taken as existing";
    EXPECT_TRUE(NANDFileManager.SetDefaultDirectory("/tmp/a"));
    EXPECT_STREQ(*NANDFileManager.GetDefaultDirectory(), "/tmp/a");
    EXPECT_FALSE(NANDFileManager.SetDefaultDirectory("/tmp/none"));
    // The tree is removed with c still inside b.
    EXPECT_EQ(NANDFileManager.DeleteDirectory("/tmp/a/b", 0, 1), 1);

    struct FCase { const char* Path; UBOOL bDrive; };
    // A drive is an empty path, a bare "c:", or backslashes with at most a server and a share. A
    // third part, as in \\srv\a\b, makes it an ordinary path, and so does anything after the
    // colon.
    const FCase Cases[] = {{"", 1}, {"c:", 1}, {"\\", 1}, {"\\\\", 1}, {"\\\\srv", 1}, {"\\\\srv\\share", 1},
                           {"\\\\srv\\a\\b", 0}, {"/tmp", 0}, {"c:x", 0}};
    for (const FCase& C : Cases)
        EXPECT_EQ(appNANDIsDrive(C.Path), C.bDrive) << C.Path;
    // Blocks are 16384 bytes: 232480 needs 14.2 of them, so 15 are counted, giving 245760. An
    // exact multiple stays as it is.
    EXPECT_EQ(FFileManagerNAND::BytesToBlockBytesRoundUp(232480), 245760);
    EXPECT_EQ(FFileManagerNAND::BytesToBlockBytesRoundUp(16384), 16384);
    EXPECT_EQ(FFileManagerNAND::BytesToBlockBytesRoundUp(30000), 32768);
}

}
