// Recording loading phases into linear-load files and replaying them.
#include <gtest/gtest.h>

#include "../../Core/HostLink/ArchiveBuilder.h"
#include "ErrorTrap.h"
#include "GCNMain.h"
#include "LinearLoad.h"
#include "MemoryFileManager.h"

namespace
{
    // Letters from a to z only. The step of 7 visits all 26 before repeating, so equal letters lie
    // 26 bytes apart. The seed shifts the start: seed 1 begins with b, seed 2 with c.
    std::string Bytes(size_t Size, int Seed)
    {
        std::string Out(Size, 0);
        for (size_t i = 0; i < Size; i++)
            Out[i] = (char)('a' + (i * 7 + Seed) % 26);
        return Out;
    }

    // Reads four bytes, least significant first, whatever the host's byte order. The top byte is
    // widened to DWORD before its shift, so a value such as -1 does not overflow an int. At + 4
    // must not pass the end; nothing checks it.
    INT LE32At(const std::string& File, size_t At)
    {
        const BYTE* P = (const BYTE*)File.data() + At;
        return (INT)(P[0] | P[1] << 8 | P[2] << 16 | (DWORD)P[3] << 24);
    }

    // The manager's hook is a plain function without an object, so the count is global and SetUp
    // resets it for each test.
    INT GCollections = 0;
    void CountCollection() { GCollections++; }

    // The disc (also the host, for the recorded files), the archive manager
    // and the robust linear-load manager over it, installed as GFileManager.
    class LinearLoadTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            Saved = GFileManager;
            SavedSwitcher = GLinearLoadSwitcher;
            FArchiveBuilder Builder;
            Builder.Items = { { "Maps/Town.qmd", Bytes(3000, 1) }, { "System/Engine.q", Bytes(2000, 2) },
                              { "Sounds/Unread.sb", Bytes(500, 3) } };
            Disc.Files["gcngame.qmd"] = Builder.Build();
            // The same bytes as the archive's item, under the upper-case path by which a replay
            // asks for the loose file.
            Disc.Files["../SOUNDS/UNREAD.SB"] = Bytes(500, 3);
            GFileManager = &Linear;
            Arc.Init(1);
            GCollections = 0;
            Manager.CollectGarbage = CountCollection;
        }
        // The flags are globals and outlive the fixture, so they are cleared here even when a test
        // stopped halfway. The archive's reader goes first, while the linear manager is still
        // installed.
        void TearDown() override
        {
            delete Arc.Ar;
            Arc.Ar = nullptr;
            GLinearLoad = GLinearSave = GLinearGeneric = GLinearMapOnly = GLinearPostMapOnly = 0;
            GFileManager = Saved;
            GLinearLoadSwitcher = SavedSwitcher;
        }

        // Goes through a fresh reader each time, so no position carries over. The name must exist:
        // the reader is used without a null check.
        std::string Read(const char* Name, INT At, INT Length)
        {
            FArchive* const Ar = Arc.CreateFileReader(Name, 0, GNull);
            Ar->Seek(At);
            std::string Out(Length, 0);
            Ar->Serialize(Out.data(), Length);
            delete Ar;
            return Out;
        }

        // The loading this test records and replays: the map in two reads,
        // the engine package, then the map's start again.
        void LoadSomething(FArchive* Map, FArchive* Engine, std::string& Out)
        {
            // Both readers must stand at their start. Out grows by 3 x 1000 + 100 = 3,100 bytes.
            // The last read overwrites only the first 100 bytes of Piece, hence the substr.
            std::string Piece(1000, 0);
            Map->Serialize(Piece.data(), 1000);  Out += Piece;
            Map->Serialize(Piece.data(), 1000);  Out += Piece;
            Engine->Serialize(Piece.data(), 1000); Out += Piece;
            Map->Seek(0);
            Map->Serialize(Piece.data(), 100);   Out += Piece.substr(0, 100);
        }

        // The order of these members matters: each manager takes the address of the one above it,
        // and they are destroyed in reverse.
        FMemoryFileManager       Disc;
        FFileManagerArc          Arc{&Disc, "gcngame.qmd"};
        FFileManagerLinearRobust Linear{&Arc, "gcngame.qmd"};
        FLinearLoadManager       Manager;
        FFileManager*            Saved = nullptr;
        FLinearLoadSwitcher*     SavedSwitcher = nullptr;
    };
}

TEST_F(LinearLoadTest, PhaseFilesFollowTheMapAndTheMode)
{
    // The map loses its extension, the mode loses its package, and the Name option plays no part
    // in either.
    Manager.Setup(&Linear, "Town.qmd?GAME=Pkg.Mode?Name=Me");
    EXPECT_STREQ(Manager.MapName, "Town");
    EXPECT_STREQ(Manager.ModeName, "Mode");
    EXPECT_EQ(GLinearLoadSwitcher, &Manager);
    const char* const Specific[] = { "common.Town.lin", "Town.lin", "postmap.Mode.Town.lin", "tuffa.Town.lin" };
    // In the same order as the names, so that index i pairs a switch with its expected file.
    void (FLinearLoadManager::*Switches[])() = { &FLinearLoadManager::SwitchToCommon, &FLinearLoadManager::SwitchToMap,
                                                 &FLinearLoadManager::SwitchToPostMap, &FLinearLoadManager::SwitchToTuffa };
    for (int i = 0; i < 4; i++)
    {
        (Manager.*Switches[i])();
        EXPECT_STREQ(Linear.Src, Specific[i]);
    }
    // Generic names drop the map and the mode, except in the map phase, which keeps its map's
    // name.
    GLinearGeneric = 1;
    Manager.Setup(&Linear, "Town.qmd");
    const char* const Generic[] = { "common.lin", "Town.lin", "postmap.lin", "tuffa.lin" };
    for (int i = 0; i < 4; i++)
    {
        (Manager.*Switches[i])();
        EXPECT_STREQ(Linear.Src, Generic[i]);
    }
    Manager.ChangeMode("MyGame.CaptureGame");
    EXPECT_STREQ(Manager.ModeName, "CaptureGame");
    Manager.ChangeMode("Deathmatch");
    EXPECT_STREQ(Manager.ModeName, "Deathmatch");
    Manager.ChangeMap("Harbour.qmd");
    EXPECT_STREQ(Manager.MapName, "Harbour");
    // An overlong name is cut to 63 characters.
    Manager.ChangeMap(std::string(200, 'L').c_str());
    EXPECT_EQ(std::string(Manager.MapName), std::string(63, 'L'));
    // Only LinearFile is emptied; Src still names the last phase, tuffa, from the loop above.
    Manager.SwitchToNaught();
    EXPECT_STREQ(Linear.LinearFile, "");
    EXPECT_STREQ(Linear.Src, "tuffa.lin");
    // Neither saving nor loading is switched on here, so none of the switches collected garbage;
    // the recording test below expects one collection.
    EXPECT_EQ(GCollections, 0);
}

TEST_F(LinearLoadTest, MapOnlyLinearisesTheMapPhaseAlone)
{
    GLinearMapOnly = 1;
    Manager.Setup(&Linear, "Town");
    Manager.SwitchToCommon();
    // An empty LinearFile means that no file is linearised in this phase; the map phase puts the
    // archive's name there.
    EXPECT_STREQ(Linear.LinearFile, "");
    Manager.SwitchToMap();
    EXPECT_STREQ(Linear.LinearFile, "gcngame.qmd");
    Manager.SwitchToPostMap();
    EXPECT_STREQ(Linear.LinearFile, "");
    Manager.SwitchToTuffa();
    EXPECT_STREQ(Linear.LinearFile, "");
}

TEST_F(LinearLoadTest, ARecordedPhaseReplaysTheSameBytesFromItsFile)
{
    // Record.
    GLinearSave = 1;
    Manager.Setup(&Linear, "Town.qmd");
    Manager.SwitchToMap();
    ASSERT_NE(dynamic_cast<FArchiveFileReaderSaveLinearRobust*>(Arc.Ar), nullptr);
    FArchive* Map = Arc.CreateFileReader("../Maps/Town.qmd", 0, GNull);
    FArchive* Engine = Arc.CreateFileReader("Engine.q", 0, GNull);
    std::string Recorded;
    LoadSomething(Map, Engine, Recorded);
    // Leaving the phase completes the file, table included, while both item readers are still
    // open.
    Manager.SwitchToNaught();
    delete Map;
    delete Engine;
    EXPECT_EQ(GCollections, 1);
    EXPECT_EQ(Recorded.substr(0, 2000), Bytes(3000, 1).substr(0, 2000));

    // The file: header, the 3,100 bytes read, the closing byte, the table and its position.
    const std::string File = Disc.Text("Town.lin");
    EXPECT_EQ((DWORD)LE32At(File, 0), LIN_Magic);
    // Read from the back: the last four bytes give the table's start, and the eight before them
    // are its last entry, a pair of integers.
    const INT TablePos = LE32At(File, File.size() - 4);
    ASSERT_GT(TablePos, 0);
    EXPECT_EQ((BYTE)File[TablePos - 1], LIN_Closing);
    // The last entry closes the table at the closing byte.
    EXPECT_EQ(LE32At(File, File.size() - 12), -1);
    EXPECT_EQ(LE32At(File, File.size() - 8), TablePos - 1);

    // Replay: the archive itself is never read.
    GLinearSave = 0;
    GLinearLoad = 1;
    // Forgets the reads made while recording, so that the list below shows the replay's alone.
    Disc.Reads.clear();
    Manager.ChangeMap("Town.qmd");      // the next travel names the archive again
    Manager.SwitchToMap();
    auto* const Replay = dynamic_cast<FArchiveFileReaderLoadLinearRobust*>(Arc.Ar);
    ASSERT_NE(Replay, nullptr);
    Map = Arc.CreateFileReader("../Maps/Town.qmd", 0, GNull);
    Engine = Arc.CreateFileReader("Engine.q", 0, GNull);
    std::string Replayed;
    LoadSomething(Map, Engine, Replayed);
    EXPECT_EQ(Replayed, Recorded);
    EXPECT_EQ(Disc.Reads, (std::vector<std::string>{ "Town.lin" }));

    // A re-read of the fragment just read is found inside it (step b).
    Map->Seek(50);
    std::string Again(10, 0);
    Map->Serialize(Again.data(), 10);
    EXPECT_EQ(Again, Bytes(3000, 1).substr(50, 10));
    // Still null: the ten bytes lie within the 100 that LoadSomething read last, so no loose file
    // was opened.
    EXPECT_EQ(Replay->AuxiliaryReader, nullptr);

    // A place never recorded comes from the item's loose file, and Tell follows it.
    FArchive* const Unread = Arc.CreateFileReader("../Sounds/Unread.sb", 0, GNull);
    Unread->Seek(100);
    std::string Loose(20, 0);
    Unread->Serialize(Loose.data(), 20);
    EXPECT_EQ(Loose, Bytes(500, 3).substr(100, 20));
    // The loose file and the archive's item hold equal bytes, so only the auxiliary reader and the
    // disc's list of reads show which one served them.
    EXPECT_NE(Replay->AuxiliaryReader, nullptr);
    EXPECT_EQ(Disc.Reads.back(), "../SOUNDS/UNREAD.SB");
    // The position counts in the archive: 3000 bytes of map and 2000 of engine come first, then
    // the seek to 100 and the 20 bytes read.
    EXPECT_EQ(Replay->Tell(), 5000 + 100 + 20);
    delete Unread;
    delete Map;
    delete Engine;
    Manager.SwitchToNaught();
}

TEST_F(LinearLoadTest, SeeksWithoutReadsBetweenThemAreCountedNotRecorded)
{
    GLinearSave = 1;
    Manager.Setup(&Linear, "Town");
    Manager.SwitchToMap();
    auto* const Recorder = dynamic_cast<FArchiveFileReaderSaveLinearRobust*>(Arc.Ar);
    ASSERT_NE(Recorder, nullptr);
    char Byte;
    // The seek to 10 is overtaken by the one to 20 before any read, which makes the one false
    // seek. The read then records 20. The seek to 30 has no read after it and adds no entry.
    Recorder->Seek(10);
    Recorder->Seek(20);
    Recorder->Serialize(&Byte, 1);
    Recorder->Seek(30);
    EXPECT_EQ(Recorder->FalseCount, 1);
    ASSERT_EQ(Recorder->CrossRefTbl.Num(), 1);
    EXPECT_EQ(Recorder->CrossRefTbl(0).RefPos, 20);
    Manager.SwitchToNaught();
}

TEST_F(LinearLoadTest, APlainReplayServesTheRecordedOrderWhateverIsAsked)
{
    GLinearSave = 1;
    FFileManagerLinear Plain(&Arc, "gcngame.qmd", ArchiveFileReaderLoadLinearFactory);
    GFileManager = &Plain;
    Manager.Setup(&Plain, "Town");
    Manager.SwitchToMap();
    FArchive* const Engine = Arc.CreateFileReader("Engine.q", 0, GNull);
    std::string First(10, 0);
    Engine->Serialize(First.data(), 10);
    delete Engine;
    Manager.SwitchToNaught();
    // The plain recording ends with the closing byte itself; no table follows it.
    EXPECT_EQ((BYTE)Disc.Text("Town.lin").back(), LIN_Closing);

    GLinearSave = 0;
    GLinearLoad = 1;
    Manager.ChangeMap("Town");
    Manager.SwitchToMap();
    FArchive* const Map = Arc.CreateFileReader("../Maps/Town.qmd", 0, GNull);
    std::string Served(10, 0);
    Map->Serialize(Served.data(), 10);
    // The map was asked for, but the engine's bytes come back, beginning with c where the map
    // begins with b.
    EXPECT_EQ(Served, First);
    delete Map;
    Manager.SwitchToNaught();
    // Plain is local to this test, so the global must stop pointing at it before it goes out of
    // scope.
    GFileManager = &Linear;
}

TEST_F(LinearLoadTest, BrokenRecordingsAndRecordingWithoutAHostStopTheProgram)
{
    Manager.Setup(&Linear, "Town");
    GLinearLoad = 1;
    Disc.Files["Town.lin"] = std::string(64, 'x');
    {
        FErrorTrap Trap;
        EXPECT_THROW(Manager.SwitchToMap(), FTestFatalError);
    }
    GLinearLoad = 0;
    GLinearSave = 1;
    // A refused write is how the memory disc plays a console without a host.
    Disc.FailWrites.insert("Town.lin");
    FErrorTrap Trap;
    try
    {
        Manager.SwitchToMap();
        // Reached only when the switch raised no fatal error.
        ADD_FAILURE() << "recorded without a host";
    }
    catch (const FTestFatalError& Error)
    {
        EXPECT_NE(std::string(Error.what()).find("Linear recording needs the development host: Town.lin"), std::string::npos);
    }
}

TEST_F(LinearLoadTest, AMissingPhaseFileReadsEverythingFromTheDisc)
{
    GLinearLoad = 1;
    Manager.Setup(&Linear, "Town");
    Manager.SwitchToMap();
    EXPECT_EQ(Arc.Ar, nullptr);
    // Text unlike the archive's item, so the bytes read show where they came from.
    Disc.Files["../MAPS/TOWN.QMD"] = "from the disc";
    EXPECT_EQ(Read("../MAPS/TOWN.QMD", 0, 13), "from the disc");
}

// At the start-up the archive is opened before any phase names its linear
// file: recording has nowhere to write it, so it is read as it is.
TEST_F(LinearLoadTest, TheArchiveOpenedBeforeAnyPhaseIsNeitherRecordedNorReplayed)
{
    for (INT* Flag : { &GLinearSave, &GLinearLoad })
    {
        *Flag = 1;
        // An attempt to record under the empty name would fail to write and end in a fatal error.
        Disc.FailWrites.insert("");
        FErrorTrap Trap;
        Arc.Init(1);
        ASSERT_NE(Arc.Ar, nullptr);
        EXPECT_EQ(dynamic_cast<FArchiveFileReaderSaveLinearRobust*>(Arc.Ar), nullptr);
        EXPECT_EQ(Disc.Files.count(""), 0u);
        EXPECT_EQ(Read("../Maps/Town.qmd", 0, 3000), Bytes(3000, 1));
        *Flag = 0;
    }
}
