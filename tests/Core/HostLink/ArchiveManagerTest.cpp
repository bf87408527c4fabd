// Files served out of the packed content archive.
#include <gtest/gtest.h>

#include "ArchiveBuilder.h"
#include "ErrorTrap.h"
#include "MemoryFileManager.h"

namespace
{
    // Counts the seeks that reach the archive stream.
    class FSeekCounter : public TMemoryArchive<std::string>
    {
    public:
        // The count lives in the disc object, so a test can still read it whichever archive object
        // does the seeking.
        FSeekCounter(std::string& InBytes, INT& InSeeks) : TMemoryArchive(InBytes, 1), Seeks(InSeeks) {}
        void Seek(INT P) override { Seeks++; TMemoryArchive::Seek(P); }
        INT& Seeks;
    };

    // Only the packed archive is opened through the counter; loose files use the plain memory
    // reader.
    class FDisc : public FMemoryFileManager
    {
    public:
        INT Seeks = 0;
        FArchive* CreateFileReader(const char* Name, DWORD Flags, FOutputDevice* Error) override
        {
            // Exists is asked first because indexing Files adds the name, which would turn a
            // missing archive into an empty one.
            if (std::string(Name) == "gcngame.qmd" && Exists(Name))
                return new FSeekCounter(Files[Name], Seeks);
            return FMemoryFileManager::CreateFileReader(Name, Flags, Error);
        }
    };

    class ArchiveManagerTest : public ::testing::Test
    {
    protected:
        // The global manager is swapped for the memory disc during each test and put back
        // afterwards, so later tests do not reach a destroyed Disc.
        void SetUp() override { Saved = GFileManager; GFileManager = &Disc; }
        void TearDown() override { GFileManager = Saved; }
        void Pack(const FArchiveBuilder& Builder) { Disc.Files["gcngame.qmd"] = Builder.Build(); }
        std::string ReadAll(FArchive* Ar, INT Length)
        {
            std::string Bytes(Length, 0);
            Ar->Serialize(Bytes.data(), Length);
            return Bytes;
        }

        // Disc must be declared before Arc, which is built with its address and has to be
        // destroyed first.
        FDisc           Disc;
        FFileManager*   Saved = nullptr;
        FFileManagerArc Arc{&Disc, "gcngame.qmd"};
    };

    // The items are 16 and 14 bytes long, so they lie at offsets 0 and 16 and the item table
    // starts at 30. Offsets and lengths in the tests below rest on these texts.
    FArchiveBuilder TwoItems()
    {
        FArchiveBuilder Builder;
        Builder.Items = { { "SOUNDS/X.SB", "sound bank bytes" }, { "System/Engine.q", "engine package" } };
        return Builder;
    }
}

TEST(ArchiveNames, MapBetweenRequestsAndItems)
{
    // A leading "../" or "..\" is dropped, and a name without a directory is placed in System/.
    // Going back, names turn to upper case, System/ disappears and other directories regain "../".
    EXPECT_STREQ(*ToArcFilename("..\\Sounds\\X.sb"), "Sounds\\X.sb");
    EXPECT_STREQ(*ToArcFilename("../Maps/A.qmd"), "Maps/A.qmd");
    EXPECT_STREQ(*ToArcFilename("../"), "");
    EXPECT_STREQ(*ToArcFilename("Engine.q"), "System/Engine.q");
    EXPECT_STREQ(*FromArcFilename("Maps/A.qmd"), "../MAPS/A.QMD");
    EXPECT_STREQ(*FromArcFilename("System\\Engine.q"), "ENGINE.Q");
    // A pattern must cover the whole name, ignoring case and treating both slashes as equal. "*.Q"
    // therefore rejects "a.qx", and a star may stand for nothing.
    struct { const char* Pattern; const char* Name; INT Match; } Cases[] = {
        { "Sounds\\X.sb", "SOUNDS/X.SB", 1 }, { "System/*.q", "SYSTEM/ENGINE.Q", 1 }, { "*.Q", "a.qx", 0 },
        { "*", "", 1 }, { "a*b*c", "aXXbYYc", 1 }, { "a*b*c", "aXXbYY", 0 }, { "abc", "ab", 0 }, { "ab", "abc", 0 },
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(WildcardMatch(Case.Pattern, Case.Name), Case.Match) << Case.Pattern << " ~ " << Case.Name;
}

TEST_F(ArchiveManagerTest, ServesItemsAndPassesEverythingElseBeneath)
{
    Pack(TwoItems());
    Disc.Files["../Maps/Loose.qmd"] = "loose";
    // The same file also lies loose on the disc with other bytes, so the read below proves that
    // the archive comes first.
    Disc.Files["../SOUNDS/X.SB"] = "disc copy";
    Arc.Init(1);
    ASSERT_NE(Arc.Ar, nullptr);

    FArchive* const Sound = Arc.CreateFileReader("..\\Sounds\\X.sb", 0, GNull);
    ASSERT_NE(Sound, nullptr);
    EXPECT_EQ(Sound->TotalSize(), 16);
    EXPECT_EQ(ReadAll(Sound, 16), "sound bank bytes");
    delete Sound;
    FArchive* const Engine = Arc.CreateFileReader("Engine.q", 0, GNull);
    EXPECT_EQ(ReadAll(Engine, 14), "engine package");
    delete Engine;
    EXPECT_EQ(Arc.FileSize("Engine.q"), 14);

    FArchive* const Loose = Arc.CreateFileReader("../Maps/Loose.qmd", 0, GNull);
    ASSERT_NE(Loose, nullptr);
    EXPECT_EQ(ReadAll(Loose, 5), "loose");
    delete Loose;
    EXPECT_EQ(Arc.FileSize("../Maps/Loose.qmd"), 5);
    EXPECT_EQ(Arc.CreateFileReader("../Maps/None.qmd", 0, GNull), nullptr);
}

TEST_F(ArchiveManagerTest, FindFilesAddsMatchingItemsOnce)
{
    class FListingDisc : public FDisc
    {
    public:
        // Answers one fixed name whatever the pattern, in lower case, so the archive's upper-case
        // item is recognised as a duplicate only if case is ignored.
        TArray<FString> FindFiles(const char*, INT, INT) override
        {
            TArray<FString> Found;
            Found.AddItem(FString("../sounds/x.sb"));
            return Found;
        }
    } Listing;
    Listing.Files["gcngame.qmd"] = TwoItems().Build();
    GFileManager = &Listing;
    FFileManagerArc Manager(&Listing, "gcngame.qmd");
    Manager.Init(1);
    const TArray<FString> Found = Manager.FindFiles("../*", 1, 0);
    // The disc's name first, the sound bank not twice, and "../*" becomes "*", which takes System/ too.
    ASSERT_EQ(Found.Num(), 2);
    EXPECT_STREQ(*Found(0), "../sounds/x.sb");
    EXPECT_STREQ(*Found(1), "ENGINE.Q");
    const TArray<FString> System = Manager.FindFiles("*.q", 1, 0);
    ASSERT_EQ(System.Num(), 2);
    EXPECT_STREQ(*System(1), "ENGINE.Q");
    // Listing dies at the end of this test, before TearDown runs, so the global pointer is moved
    // off it here.
    GFileManager = &Disc;
}

TEST_F(ArchiveManagerTest, ReadersTakingTurnsSeekTheStreamOnlyWhenTheyTakeIt)
{
    Pack(TwoItems());
    Arc.Init(1);
    FArchive* const A = Arc.CreateFileReader("..\\Sounds\\X.sb", 0, GNull);
    FArchive* const B = Arc.CreateFileReader("Engine.q", 0, GNull);
    // Counting starts here, so the seeks made while the archive was opened and its table read are
    // left out.
    Disc.Seeks = 0;
    char Byte;
    for (int i = 0; i < 3; i++)
        A->Serialize(&Byte, 1);
    // The readers share one stream. A seeks when it takes the stream over, and its next two reads
    // simply follow on; each later change of reader costs one more seek.
    EXPECT_EQ(Disc.Seeks, 1);
    B->Serialize(&Byte, 1);
    B->Serialize(&Byte, 1);
    EXPECT_EQ(Disc.Seeks, 2);
    A->Serialize(&Byte, 1);
    EXPECT_EQ(Byte, 'n');           // "sou" then "n": A's place was kept
    EXPECT_EQ(Disc.Seeks, 3);
    B->Seek(7);                     // not B's turn: the stream moves at its next read
    EXPECT_EQ(Disc.Seeks, 3);
    B->Serialize(&Byte, 1);
    EXPECT_EQ(Byte, 'p');
    delete A;
    delete B;
    // Deleting the reader that holds the stream must clear Cur, or the manager would keep pointing
    // at a destroyed reader.
    EXPECT_EQ(Arc.Cur, nullptr);
}

TEST_F(ArchiveManagerTest, ReadsStopAtTheItemsEnd)
{
    Pack(TwoItems());
    Arc.Init(1);
    FArchive* const Sound = Arc.CreateFileReader("..\\Sounds\\X.sb", 0, GNull);
    Sound->Seek(12);
    // The item has 16 bytes, so only four are left from 12. The rest is zeros, not the start of
    // the engine package that follows it in the archive.
    EXPECT_EQ(ReadAll(Sound, 8), std::string("ytes") + std::string(4, '\0'));
    EXPECT_TRUE(Sound->ArIsError);
    delete Sound;
}

TEST_F(ArchiveManagerTest, AMissingArchiveLeavesTheManagerTransparent)
{
    Disc.Files["../SOUNDS/X.SB"] = "disc copy";
    // A missing archive is no fatal error: Init returns with Ar null, and the request an archive
    // could have answered goes to the disc.
    Arc.Init(1);
    EXPECT_EQ(Arc.Ar, nullptr);
    FArchive* const Sound = Arc.CreateFileReader("../SOUNDS/X.SB", 0, GNull);
    ASSERT_NE(Sound, nullptr);
    EXPECT_EQ(ReadAll(Sound, 9), "disc copy");
    delete Sound;
}

TEST_F(ArchiveManagerTest, DamagedArchivesStopTheProgram)
{
    // Cut, when not empty, replaces the built archive altogether.
    struct FCase { const char* What; FArchiveBuilder Builder; INT Verify; std::string Cut; const char* Message; };
    FArchiveBuilder Version = TwoItems();   Version.Version = 2;
    FArchiveBuilder Size = TwoItems();      Size.SizeSkew = 1;
    // Moves the engine package's offset from 16 to 116, well past the 30 bytes of item data.
    FArchiveBuilder Offset = TwoItems();    Offset.OffsetSkew = 100;
    FArchiveBuilder Crc = TwoItems();       Crc.CrcSkew = 1;
    const FCase Cases[] = {
        { "version 2", Version, 0, "", "is incomplete" },
        { "size", Size, 0, "", "is incomplete" },
        { "item past the data", Offset, 0, "", "is incomplete" },
        { "crc", Crc, 1, "", "is corrupt" },
        { "shorter than a trailer", TwoItems(), 0, "abc", "is incomplete" },
    };
    for (const FCase& Case : Cases)
    {
        Disc.Files["gcngame.qmd"] = Case.Cut.empty() ? Case.Builder.Build() : Case.Cut;
        FFileManagerArc Manager(&Disc, "gcngame.qmd");
        Manager.Verify = Case.Verify;
        // The trap turns the fatal error into an exception that the test can catch, and lasts for
        // one case.
        FErrorTrap Trap;
        try
        {
            Manager.Init(1);
            ADD_FAILURE() << Case.What << ": no fatal error";
        }
        catch (const FTestFatalError& Error)
        {
            EXPECT_NE(std::string(Error.what()).find(Case.Message), std::string::npos) << Case.What << ": " << Error.what();
        }
    }
    // The CRC is not checked without Verify.
    Disc.Files["gcngame.qmd"] = Crc.Build();
    FFileManagerArc Manager(&Disc, "gcngame.qmd");
    Manager.Init(1);
    EXPECT_EQ(Manager.Header.Items.Num(), 2);
}
