// Writing files and text files on the development host.
#include "HostPeerFixture.h"

#include "ErrorTrap.h"
#include "FileManagerGCN.h"

namespace
{
    // What the program's start-up does with "exit.log" when started with "AUTO".
    void WriteExitLog(FFileManager& Manager, const char* State)
    {
        // A failed ASSERT leaves only this helper, so the calling test goes on to its own check of
        // the file.
        FArchive* const Ar = Manager.CreateFileWriter("exit.log", 0, GNull);
        ASSERT_NE(Ar, nullptr);
        FString Text = FString(State) + "  -  command line : AUTO\r\n";
        // Len() leaves out the terminator: the tests compare the whole file, and a stray zero byte
        // at its end would fail them.
        Ar->Serialize(const_cast<char*>(*Text), Text.Len());
        EXPECT_TRUE(Ar->Close());
        delete Ar;
    }
}

TEST_F(HostPeerTest, TheExitLogOnTheHostSaysLaunchingThenExiting)
{
    ASSERT_EQ(Connected, 1);
    FFileManagerGCN_FIO Manager;
    Manager.HostIsRunning = FIOQuery();
    WriteExitLog(Manager, "NOT OK  -  launching");
    EXPECT_EQ(HostFile("exit.log"), "NOT OK  -  launching  -  command line : AUTO\r\n");
    // The second text is six characters shorter (14 against 20 before the common tail), so
    // creating the file must empty it, or the end of the first text would remain.
    WriteExitLog(Manager, "OK  -  exiting");
    EXPECT_EQ(HostFile("exit.log"), "OK  -  exiting  -  command line : AUTO\r\n");
}

TEST_F(HostPeerTest, TheHostWriterBuffersSeeksAndRefusesIniFiles)
{
    ASSERT_EQ(Connected, 1);
    FFileManagerGCN_FIO Manager;
    Manager.HostIsRunning = 1;
    EXPECT_EQ(Manager.CreateFileWriter("User.ini", 0, GNull), nullptr);

    FArchive* const Ar = Manager.CreateFileWriter("dump.bin", 0, GNull);
    ASSERT_NE(Ar, nullptr);
    // The pattern repeats only every 256 bytes, since 7 is odd, so a block lost, doubled or
    // shifted by less than that shows in the comparison.
    std::vector<BYTE> Bytes(20000);
    for (size_t i = 0; i < Bytes.size(); i++)
        Bytes[i] = (BYTE)(i * 7);
    Ar->Serialize(Bytes.data(), (INT)Bytes.size());
    EXPECT_EQ(Ar->Tell(), 20000);
    // Going back overwrites bytes 4 and 5 in place (28 and 35 before) and neither cuts the file
    // nor adds to it.
    Ar->Seek(4);
    BYTE Patch[2] = { 0xAA, 0xBB };
    Ar->Serialize(Patch, 2);
    // There is no Close here: deleting the writer must itself send what is still buffered, because
    // the host's file is read straight afterwards.
    delete Ar;
    Bytes[4] = 0xAA;
    Bytes[5] = 0xBB;
    EXPECT_EQ(HostFile("dump.bin"), std::string(Bytes.begin(), Bytes.end()));

    Manager.HostIsRunning = 0;
    EXPECT_EQ(Manager.CreateFileWriter("dump2.bin", 0, GNull), nullptr);
}

TEST_F(HostPeerTest, AFailedHostWriteMarksTheWriterAndItsClose)
{
    ASSERT_EQ(Connected, 1);
    FArchiveFileWriterGCN_FIO Writer(4242, GNull);      // a handle the host never gave
    BYTE Data[16] = {};
    // Serialize returns nothing, so a refused write can only be learnt from Close or from
    // ArIsError.
    Writer.Serialize(Data, sizeof(Data));
    EXPECT_FALSE(Writer.Close());
    EXPECT_TRUE(Writer.ArIsError);
}

TEST_F(HostPeerTest, AHostFileThatCannotBeCreatedIsFatalOnlyWhenAsked)
{
    ASSERT_EQ(Connected, 1);
    FFileManagerGCN_FIO Manager;
    Manager.HostIsRunning = 1;
    // The host refuses a name that starts at its file system's root. With 0 as second argument
    // that is a null writer, with 1 a fatal error.
    EXPECT_EQ(Manager.CreateFileWriter("/escape.lin", 0, GNull), nullptr);
    FErrorTrap Trap;
    EXPECT_THROW(Manager.CreateFileWriter("/escape.lin", 1, GNull), FTestFatalError);
}

TEST_F(HostPeerTest, TextFilesArePrintedToTheHost)
{
    ASSERT_EQ(Connected, 1);
    const INT Saved = FFileGCN::FIOAvailable;
    FFileGCN::FIOAvailable = 1;
    {
        // The inner scope closes the file before its contents are compared.
        FFileGCN File("names.txt", 0);
        ASSERT_TRUE(File.IsValid());
        File.Print("%s=%d\n", "Actors", 42);
        const std::string Long(9000, 'q');
        File.Print("%s", Long.c_str());                 // cut at 8,191 characters
        EXPECT_EQ(File.Read(nullptr, 4), 0);
    }
    EXPECT_EQ(HostFile("names.txt"), "Actors=42\n" + std::string(8191, 'q'));
    FFileGCN::FIOAvailable = 0;
    FFileGCN Absent("absent.txt", 0);
    EXPECT_FALSE(Absent.IsValid());
    EXPECT_EQ(Absent.Write("x", 1), 0);
    FFileGCN::FIOAvailable = Saved;
}
