#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "FileManagerGCN.h"
#include "DiscReadersGCN.h"
#include "ErrorTrap.h"
#include "dvd/dvd_test.h"

namespace fs = std::filesystem;

namespace
{
    // A byte of file Name at Offset: every file holds different bytes.
    BYTE Pattern(size_t Offset, char Seed) { return (BYTE)((Offset * 7 + (Offset >> 11) + Seed) & 0xFF); }

    // A disc of its own in a temporary directory, indexed for the test,
    // "System" current as after the Core's start-up.
    class DiscFileManagerTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            Root = fs::temp_directory_path() / ("ashgrove-disc-" + std::to_string(::getpid()));
            fs::remove_all(Root);
            fs::create_directories(Root / "disc" / "System");
            fs::create_directories(Root / "disc" / "Maps" / "C");
            Write("disc/System/Core.u", 1000, 'a');
            Write("disc/Maps/A.q", 10, 'b');
            Write("disc/Maps/B.txt", 10, 'c');
            Write("disc/Maps/a.qtx", 10, 'd');
            Write("disc/Maps/b.q.bak", 10, 'e');
            Write("disc/Maps/Empty.q", 0, 'f');
            Write("disc/Maps/Tiny", 30, 'g');
            Write("secret.txt", 10, 'h');       // beside the disc, never on it
            DVDTestSetRoot((Root / "disc").c_str());
        }
        void TearDown() override
        {
            DVDTestSetRoot(nullptr);
            fs::remove_all(Root);
        }

        void Write(const std::string& Name, size_t Size, char Seed)
        {
            std::ofstream Out(Root / Name, std::ios::binary);
            for (size_t i = 0; i < Size; i++)
                Out.put((char)Pattern(i, Seed));
        }

        // One manager with its cache for the whole program: the cache's
        // 8 MiB are taken once and never given back, as in the game.
        static FFileManagerGCN_FIO& Shared()
        {
            static FFileManagerGCN_FIO* const Manager = new FFileManagerGCN_FIO;
            return *Manager;
        }

        // A manager as the program starts it.
        static void Start(FFileManagerGCN& Manager)
        {
            Manager.SetDefaultDirectory("System");
            Manager.Init(1);
            DVDTestTakeReads();
        }

        static std::vector<std::string> Sorted(const TArray<FString>& List)
        {
            std::vector<std::string> Names;
            for (INT i = 0; i < List.Num(); i++)
                Names.push_back(*List(i));
            std::sort(Names.begin(), Names.end());
            return Names;
        }

        fs::path Root;
    };

    using Names = std::vector<std::string>;
}

TEST_F(DiscFileManagerTest, PathsResolveInsideTheDisc)
{
    FFileManagerGCN_FIO& Manager = Shared();
    Start(Manager);
    EXPECT_EQ(Manager.FileSize("Core.u"), 1000);
    EXPECT_STREQ(Manager.m_szGCNFileName, "Core.u");
    EXPECT_EQ(Manager.FileSize("../Maps/A.q"), 10);
    EXPECT_EQ(Manager.FileSize("/maps/a.Q"), 10);
    EXPECT_EQ(Manager.FileSize("Missing.u"), -1);
    // Going up stops at the disc's root: nothing beside it can be reached.
    const char* const Escapes[] = { "../secret.txt", "../../secret.txt", "../../../../secret.txt",
                                    "/../secret.txt", "..\\..\\secret.txt" };
    for (const char* Path : Escapes)
    {
        EXPECT_EQ(Manager.FileSize(Path), -1) << Path;
        EXPECT_EQ(Manager.CreateFileReader(Path, 0, GNull), nullptr) << Path;
    }
    const std::string TooLong(600, 'a');
    EXPECT_EQ(Manager.FileSize(TooLong.c_str()), -1);
    EXPECT_EQ(Manager.CreateFileReader(TooLong.c_str(), 0, GNull), nullptr);
}

TEST_F(DiscFileManagerTest, MissingFileWithFlagIsFatal)
{
    FFileManagerGCN& Manager = Shared();
    Start(Manager);
    FErrorTrap Trap;
    EXPECT_THROW(Manager.CreateFileReader("Missing.u", 1, GNull), FTestFatalError);
}

TEST_F(DiscFileManagerTest, FindFilesPatterns)
{
    FFileManagerGCN& Manager = Shared();
    Start(Manager);
    struct FCase { const char* Pattern; INT Files; INT Dirs; Names Expected; };
    const FCase Cases[] = {
        { "../Maps/*.q", 1, 0, { "A.q", "Empty.q", "a.qtx", "b.q.bak" } },
        { "../Maps/*", 1, 1, { "A.q", "B.txt", "C", "Empty.q", "Tiny", "a.qtx", "b.q.bak" } },
        { "../Maps/*", 0, 1, { "C" } },
        { "../Maps/*.*", 1, 0, { "A.q", "B.txt", "Empty.q", "a.qtx", "b.q.bak" } },
        { "..\\Maps\\B*", 1, 0, { "B.txt" } },
        { "../Maps/a*x", 1, 0, { "a.qtx" } },
        { "../Maps/A.q", 1, 0, { "A.q" } },
        { "../Maps/a.q", 1, 0, { } },
        { "../Nowhere/*", 1, 1, { } },
        { "Core.u", 1, 0, { "Core.u" } },
    };
    for (const FCase& C : Cases)
    {
        const Names Got = Sorted(Manager.FindFiles(C.Pattern, C.Files, C.Dirs));
#if ASHGROVE_SECOND_BUILD
        if (std::string(C.Pattern).rfind("../Maps/", 0) == 0)
        {
            EXPECT_TRUE(Got.empty()) << C.Pattern;
            continue;
        }
#endif
        Names Expected = C.Expected;
        std::sort(Expected.begin(), Expected.end());
        EXPECT_EQ(Got, Expected) << C.Pattern;
    }
    EXPECT_EQ(Manager.FindFiles(std::string(300, '*').c_str(), 1, 1).Num(), 0);
}

#if !ASHGROVE_SECOND_BUILD

class CachedReaderTest : public DiscFileManagerTest
{
protected:
    static constexpr INT Blocs = GCN_BlocCount + 1;
    void SetUp() override
    {
        DiscFileManagerTest::SetUp();
        Write("disc/System/Big.u", (size_t)Blocs * GCN_BlocSize + 100, 'z');
        DVDTestSetRoot((Root / "disc").c_str());
        Start(Manager);
    }
    FArchive* Open(const char* Name)
    {
        FArchive* const Ar = Manager.CreateFileReader(Name, 0, GNull);
        EXPECT_NE(Ar, nullptr) << Name;
        return Ar;
    }
    static size_t DiscReads() { return DVDTestTakeReads().size(); }

    FFileManagerGCN& Manager = Shared();
};

TEST_F(CachedReaderTest, ReadsServeTheFileAndClampAtItsEnd)
{
    FArchive* const Ar = Open("Big.u");
    ASSERT_NE(dynamic_cast<FArchiveCachedFileReaderGCN*>(Ar), nullptr);
    std::vector<BYTE> Got(3 * GCN_BlocSize);
    Ar->Seek(GCN_BlocSize - 5);
    Ar->Serialize(Got.data(), (INT)Got.size());
    for (size_t i = 0; i < Got.size(); i++)
        ASSERT_EQ(Got[i], Pattern(GCN_BlocSize - 5 + i, 'z')) << i;
    EXPECT_FALSE(Ar->IsError());

    // Past the end: the bytes there read as zero and the archive is marked.
    const INT Size = Ar->TotalSize();
    BYTE Tail[8];
    Ar->Seek(Size - 4);
    Ar->Serialize(Tail, 8);
    EXPECT_EQ(Tail[3], Pattern(Size - 1, 'z'));
    EXPECT_EQ(Tail[4], 0);
    EXPECT_TRUE(Ar->IsError());
    // Far past the end: nothing is read from the disc, the bytes are zero.
    Ar->Seek(Size + 3 * GCN_BlocSize);
    Tail[0] = 0xFF;
    Ar->Serialize(Tail, 1);
    EXPECT_EQ(Tail[0], 0);
    EXPECT_FALSE(Ar->Close());
    delete Ar;
}

TEST_F(CachedReaderTest, EmptyFileOpensAndBlockBoundaries)
{
    FArchive* const Empty = Open("../Maps/Empty.q");
    EXPECT_EQ(Empty->TotalSize(), 0);
    EXPECT_TRUE(Empty->Close());
    delete Empty;
    DiscReads();

    FArchiveCachedFileReaderGCN* const Ar = (FArchiveCachedFileReaderGCN*)Open("Big.u");
    EXPECT_EQ(DiscReads(), 1u);                         // the first block at open
    std::vector<BYTE> Got(GCN_BlocSize);
    Ar->Serialize(Got.data(), GCN_BlocSize);
    // Ending on the boundary loads the next block at once.
    EXPECT_EQ(DiscReads(), 1u);
    EXPECT_EQ(Ar->BlocPosInFile, GCN_BlocSize);
    Ar->Seek(GCN_BlocSize + 1000);
    EXPECT_EQ(DiscReads(), 0u);                         // inside the current block
    Ar->Seek(5 * GCN_BlocSize);
    EXPECT_EQ(DiscReads(), 1u);                         // outside: read at seek time
    delete Ar;
}

TEST_F(CachedReaderTest, ReadersNeverShareAndTheTailIsEvicted)
{
    FArchiveCachedFileReaderGCN* const A = (FArchiveCachedFileReaderGCN*)Open("Big.u");
    FArchiveCachedFileReaderGCN* const B = (FArchiveCachedFileReaderGCN*)Open("Big.u");
    EXPECT_EQ(DiscReads(), 2u);                         // the same block, once per reader
    EXPECT_NE(A->ReaderId, B->ReaderId);

    // B walks 64 more blocks: A's block, read least recently, goes first.
    BYTE Byte;
    for (INT i = 1; i < Blocs; i++)
    {
        B->Seek(i * GCN_BlocSize);
        B->Serialize(&Byte, 1);
        EXPECT_EQ(Byte, Pattern((size_t)i * GCN_BlocSize, 'z'));
    }
    DiscReads();
    EXPECT_EQ(Manager.CacheDisk->FindByKey(A->FileId), nullptr);
    A->Serialize(&Byte, 1);
    EXPECT_EQ(Byte, Pattern(0, 'z'));
    EXPECT_EQ(DiscReads(), 1u);                         // reloaded from its position

    // Closing one reader frees only its own blocks.
    const QWORD KeyOfB = B->FileId;
    delete A;
    EXPECT_NE(Manager.CacheDisk->FindByKey(KeyOfB), nullptr);
    delete B;
    EXPECT_EQ(Manager.CacheDisk->FirstUsedBloc, nullptr);
}

#endif

TEST_F(DiscFileManagerTest, WindowedReaderEndsItsWindowAtTheFileEnd)
{
    FFileManagerGCN Manager;
#if !ASHGROVE_SECOND_BUILD
    Manager.UseCache = 0;
#endif
    Start(Manager);
    FArchive* const Ar = Manager.CreateFileReader("Core.u", 0, GNull);
    ASSERT_NE(dynamic_cast<FArchiveFileReaderGCN*>(Ar), nullptr);
    BYTE Got[10];
    Ar->Seek(990);
    Ar->Serialize(Got, 10);
    for (INT i = 0; i < 10; i++)
        EXPECT_EQ(Got[i], Pattern(990 + i, 'a'));
    const std::vector<DVDTestRead> Reads = DVDTestTakeReads();
    ASSERT_EQ(Reads.size(), 1u);
    EXPECT_EQ(Reads[0].Offset + Reads[0].Length, 1000u);    // the file's end
    EXPECT_LE(Reads[0].Offset, 990u);

    // Past the end: the bytes there read as zero and the archive is marked,
    // never served from the window still held.
    Ar->Seek(996);
    BYTE Tail[8];
    appMemset(Tail, 0xFF, sizeof(Tail));
    Ar->Serialize(Tail, 8);
    EXPECT_EQ(Tail[3], Pattern(999, 'a'));
    for (INT i = 4; i < 8; i++)
        EXPECT_EQ(Tail[i], 0) << i;
    EXPECT_TRUE(Ar->IsError());
    delete Ar;

    // A file shorter than one disc unit is readable from any position.
    FArchive* const Tiny = Manager.CreateFileReader("../Maps/Tiny", 0, GNull);
    ASSERT_NE(Tiny, nullptr);
    Tiny->Seek(29);
    Tiny->Serialize(Got, 1);
    EXPECT_EQ(Got[0], Pattern(29, 'g'));
    EXPECT_FALSE(Tiny->IsError());
    delete Tiny;
}
