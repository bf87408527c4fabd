// Commandlets: the archive unpacker's listing and extraction (hostile names
// refused, existing files kept), over a stand-in archive and over a packed
// archive file through the Core's archive manager; the dedicated-server loop.
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>
#include "../../Core/HostLink/ArchiveBuilder.h"
#include "EngineTestSupport.h"
#include "ByteArchive.h"
#include "ErrorTrap.h"
#include "FreshProcess.h"
#include "MemoryFileManager.h"

namespace
{

// A reader of one packed file that records the size of every read.
class FPieceReader : public FByteVectorArchive
{
public:
    // Copies the bytes into the base archive but keeps only a reference to the size list, so the
    // recorded sizes can be read after the reader is gone.
    FPieceReader(const std::string& Bytes, std::vector<INT>& Pieces)
        : FByteVectorArchive(1, 0, std::vector<BYTE>(Bytes.begin(), Bytes.end())), Pieces(Pieces)
    {
        bKnowsPosition = 0;
    }
    // Notes the requested length before the base does the read, so the list shows how the caller
    // splits a file.
    void Serialize(void* V, INT Length) override
    {
        Pieces.push_back(Length);
        FByteVectorArchive::Serialize(V, Length);
    }

private:
    std::vector<INT>& Pieces;
};

// Works on its own copy, so the stored name keeps its backslashes: "Maps\A.map" gives
// "Maps/A.map".
std::string Slashed(std::string Name)
{
    for (char& C : Name)
        if (C == '\\')
            C = '/';
    return Name;
}

// The archive: packed names as stored, with their bytes.
class FTestArchive : public FPackedArchive
{
public:
    // Static because the commandlet creates the archive itself and a test has no instance to fill
    // or inspect.
    static std::vector<std::pair<std::string, std::string>> Items;
    static std::vector<INT> Pieces;
    static std::string OpenedWad;

    void Init(INT) override {}
    INT NumItems() const override { return INT(Items.size()); }
    FString ItemName(INT Index) const override { return FString(Items[Index].first.c_str()); }
    INT ItemSize(INT Index) const override { return INT(Items[Index].second.size()); }
    // Expects the name with forward slashes and in the stored case, and compares it with the
    // slashed form of each item. Returns a new reader, or null if nothing matches.
    FArchive* CreateFileReader(const char* Filename, DWORD, FOutputDevice*) override
    {
        for (const auto& Item : Items)
            if (Slashed(Item.first) == Filename)
                return new FPieceReader(Item.second, Pieces);
        return nullptr;
    }
    // Leaves names as they are, so the tests see the unpacker's own treatment of them. The
    // engine's archive, used further down, maps them to upper-case paths.
    FString FromArcFilename(const FString& Name) const override { return Name; }
};
std::vector<std::pair<std::string, std::string>> FTestArchive::Items;
std::vector<INT> FTestArchive::Pieces;
std::string FTestArchive::OpenedWad;

} // namespace

// The unpacker over the stand-in archive.
class UStandInUnpackCommandlet : public UQModUnpackCommandlet
{
    DECLARE_CLASS(UStandInUnpackCommandlet, UQModUnpackCommandlet, ClassFlags_Transient, Engine)
    UStandInUnpackCommandlet() {}
    FPackedArchive* OpenArchive(FFileManager*, const char* Wad) override
    {
        FTestArchive::OpenedWad = Wad;
        return new FTestArchive();
    }
};
IMPLEMENT_CLASS(UStandInUnpackCommandlet)

namespace
{

// Keeps only the text of each captured line, in order, so a whole run can be compared with one
// list.
std::vector<std::string> Texts(const FWarnCapture& Warn)
{
    std::vector<std::string> Out;
    for (const FCapturedLine& Line : Warn.Lines)
        Out.push_back(Line.Text);
    return Out;
}

// Runs the unpacker over the given items on a memory disk.
template<class F> void WithUnpacker(std::vector<std::pair<std::string, std::string>> Items, F Body)
{
    // The file manager, the exit flag and the archive's items are all process-wide, so each use
    // gets a process of its own.
    RunInFreshProcess([&] {
        FEngineWorld World;
        FFakeSystemScope System;     // warnings pass the start-up gate
        FMemoryFileManager Memory;
        GFileManager = &Memory;
        FTestArchive::Items = std::move(Items);
        UQModUnpackCommandlet* const Unpacker = FEngineWorld::New<UStandInUnpackCommandlet>();
        // Cleared first, so that a set flag after Main is known to come from the run.
        GIsRequestingExit = 0;
        Body(*Unpacker, Memory);
        // Memory is destroyed before World, so the global must point back to the world's disk
        // before this scope ends.
        GFileManager = &World.Disk;
    });
}

} // namespace

TEST(Commandlets, ListingNamesEveryPackedFileButTheManifests)
{
    // Manifests are recognised whatever their case, and with either the ini or the int extension.
    WithUnpacker({{"Maps\\A.map", "aaa"}, {"manifest.ini", "x"}, {"MANIFEST.INT", "y"}, {"b.txt", "bb"}},
                 [](UQModUnpackCommandlet& Unpacker, FMemoryFileManager& Memory) {
                     FWarnCapture Warn;
                     // The mode letter works in both cases: this listing uses -L, a later one -l.
                     EXPECT_EQ(Unpacker.Main("-L game.qmd"), 0);
                     EXPECT_EQ(Texts(Warn), (std::vector<std::string>{"Maps/A.map", "b.txt"}));
                     EXPECT_EQ(FTestArchive::OpenedWad, "game.qmd");
                     EXPECT_TRUE(Memory.Files.empty());
                     EXPECT_TRUE(GIsRequestingExit);
                 });
}

TEST(Commandlets, ExtractionCopiesInPiecesAndKeepsExistingFiles)
{
    WithUnpacker({{"Maps\\A.map", std::string(2500, 'a')}, {"b.txt", "bb"}, {"manifest.ini", "x"}},
                 [](UQModUnpackCommandlet& Unpacker, FMemoryFileManager& Memory) {
                     // Makes opening b.txt for writing fail, which is how the unpacker learns that
                     // a file is already there.
                     Memory.FailWrites.insert("b.txt");     // already there: never replaced
                     FWarnCapture Warn;
                     EXPECT_EQ(Unpacker.Main("-x game.qmd"), 0);
                     EXPECT_EQ(Memory.Text("Maps/A.map"), std::string(2500, 'a'));
                     // 2500 bytes are copied as 1024 + 1024 + 452. No piece of 2 follows, so b.txt
                     // is not read once its writer has failed.
                     EXPECT_EQ(FTestArchive::Pieces, (std::vector<INT>{1024, 1024, 452}));
                     const std::string Rule(50, '=');
                     // The manifest is passed over without a line. The failed b.txt is announced
                     // but not counted, so the total is 1, and the run still returns 0.
                     EXPECT_EQ(Texts(Warn), (std::vector<std::string>{
                                                Rule, " Unpacking [game.qmd] ...", Rule,
                                                " + [Maps/A.map] (2500 bytes) ...",
                                                " + [b.txt] (2 bytes) ...", "Failed to create archive writer.",
                                                "   (perhaps file already exists?)",
                                                "", "    Unpacked 1 files.", ""}));
                 });
}

TEST(Commandlets, NamesThatLeaveTheOutputDirectoryAreRefused)
{
    // One case per rule: climbing out at the start, an absolute path, a drive letter, a "."
    // component, and climbing out after entering a folder. The last item shows that a refusal does
    // not stop the rest.
    WithUnpacker({{"..\\..\\evil.txt", "e"}, {"/etc/evil", "e"}, {"C:/evil", "e"}, {"a/./b", "e"}, {"ok/../../x", "e"},
                  {"fine/name.txt", "ok"}},
                 [](UQModUnpackCommandlet& Unpacker, FMemoryFileManager& Memory) {
                     FWarnCapture Warn;
                     Unpacker.Main("-x game.qmd");
                     EXPECT_EQ(Memory.Files.size(), 1u);
                     EXPECT_TRUE(Memory.Exists("fine/name.txt"));
                     // The message shows the name with forward slashes, although it was stored
                     // with backslashes.
                     EXPECT_NE(Warn.Joined().find("Refused to unpack [../../evil.txt]."), std::string::npos) << Warn.Joined();
                     EXPECT_NE(Warn.Joined().find("    Unpacked 1 files."), std::string::npos);
                 });
    // Two dots inside a longer component such as "b..c" are harmless; only a component that is
    // exactly ".." climbs.
    EXPECT_TRUE(IsSafeUnpackPath("a/b..c/d"));
    EXPECT_FALSE(IsSafeUnpackPath(""));
}

TEST(Commandlets, AnUnknownModeOrAMissingArchiveEndsTheRun)
{
    WithUnpacker({}, [](UQModUnpackCommandlet& Unpacker, FMemoryFileManager&) {
        {
            // The inner scope ends this capture before the fatal case below is run.
            FWarnCapture Warn;
            EXPECT_EQ(Unpacker.Main("-q game.qmd"), 0);
            EXPECT_EQ(Texts(Warn), (std::vector<std::string>{"Unknown Command [-q]"}));
            EXPECT_TRUE(GIsRequestingExit);
        }
        // Unlike an unknown mode, which warns and returns 0, a missing archive name is fatal.
        EXPECT_FATAL("Source file not specified", Unpacker.Main("-x"));
    });
}

namespace
{

// Runs the unpacker with the engine's own archive reader over an archive file
// written to the host disk; the working folder is the disk's System folder.
template<class F> void WithPackedFile(const FArchiveBuilder& Builder, F Body)
{
    RunInFreshProcess([&] {
        FEngineWorld World;
        FFakeSystemScope System;
        World.Disk.Put("Mod.qmd", Builder.Build());
        // Town.qnr is unpacked to ../MAPS, so that folder is made beforehand.
        World.Disk.MakeDirectory("../MAPS", 0);
        // The real class this time, so its own OpenArchive reads the file just written.
        UQModUnpackCommandlet* const Unpacker = FEngineWorld::New<UQModUnpackCommandlet>();
        GIsRequestingExit = 0;
        Body(*Unpacker, World.Disk);
    });
}

// Town.qnr has 3000 bytes, more than two 1024-byte pieces, so its copy takes several reads. The
// manifest is there to be skipped.
FArchiveBuilder ModArchive()
{
    FArchiveBuilder Builder;
    Builder.Items = { { "System/Tuned.ini", "[Tuned]" }, { "Maps/Town.qnr", std::string(3000, 't') },
                      { "System/Manifest.ini", "manifest" } };
    return Builder;
}

} // namespace

TEST(Commandlets, APackedArchiveFileIsListedAndExtractedUnderTheGameRoot)
{
    WithPackedFile(ModArchive(), [](UQModUnpackCommandlet& Unpacker, FEngineDisk& Disk) {
        {
            FWarnCapture Warn;
            Unpacker.Main("-l Mod.qmd");
            // Names come out in upper case and relative to the System folder: "System/" falls away
            // and "Maps/" becomes "../MAPS/".
            EXPECT_EQ(Texts(Warn), (std::vector<std::string>{ "TUNED.INI", "../MAPS/TOWN.QNR" }));
        }
        FWarnCapture Warn;
        Unpacker.Main("-x Mod.qmd");
        EXPECT_EQ(Disk.Get("TUNED.INI"), "[Tuned]");
        EXPECT_EQ(Disk.Get("../MAPS/TOWN.QNR"), std::string(3000, 't'));
        EXPECT_FALSE(Disk.Exists("MANIFEST.INI"));
        EXPECT_NE(Warn.Joined().find("    Unpacked 2 files."), std::string::npos) << Warn.Joined();
    });
}

TEST(Commandlets, AHostilePackedArchiveIsRefused)
{
    // Item names that would leave the game's root: nothing of them is written.
    FArchiveBuilder Names;
    Names.Items = { { "../../evil.txt", "e" }, { "System/../../evil2.txt", "e" }, { "/tmp/evil3", "e" },
                    { "System/fine.txt", "ok" } };
    WithPackedFile(Names, [](UQModUnpackCommandlet& Unpacker, FEngineDisk& Disk) {
        FWarnCapture Warn;
        Unpacker.Main("-x Mod.qmd");
        EXPECT_EQ(Disk.Get("FINE.TXT"), "ok");
        // Looks in each place where the climbing names could land, counted from the System folder.
        EXPECT_FALSE(Disk.Exists("../../../EVIL.TXT") || Disk.Exists("../../EVIL.TXT") || Disk.Exists("../../EVIL2.TXT"));
        // Stored as "../../evil.txt" from the game's root, the name gains one more "../" when seen
        // from System.
        EXPECT_NE(Warn.Joined().find("Refused to unpack [../../../EVIL.TXT]."), std::string::npos) << Warn.Joined();
        EXPECT_NE(Warn.Joined().find("    Unpacked 1 files."), std::string::npos);
    });
    // An item past the archive's data, or a wrong checksum: the archive is refused whole.
    struct { DWORD OffsetSkew, CrcSkew; const char* Fatal; } Cases[] = {
        { 1000, 0, "The module Mod.qmd is incomplete" }, { 0, 1, "The module Mod.qmd is corrupt" },
    };
    // Both kinds of damage must be found before extraction starts: not even the first item,
    // TUNED.INI, may be written.
    for (const auto& Case : Cases)
    {
        FArchiveBuilder Damaged = ModArchive();
        Damaged.OffsetSkew = Case.OffsetSkew;
        Damaged.CrcSkew = Case.CrcSkew;
        WithPackedFile(Damaged, [&](UQModUnpackCommandlet& Unpacker, FEngineDisk& Disk) {
            EXPECT_FATAL(Case.Fatal, Unpacker.Main("-x Mod.qmd"));
            EXPECT_FALSE(Disk.Exists("TUNED.INI"));
        });
    }
}

namespace
{
// Stops the server loop after three ticks.
class UStoppingEngine : public UTestEngine
{
    DECLARE_CLASS(UStoppingEngine, UTestEngine, 0, Engine)
    UStoppingEngine() {}
    // Static because the server creates the engine itself from the ini, so the test can reach the
    // count only through the class.
    static INT Ticks;
    void Tick(FLOAT DeltaSeconds) override
    {
        EXPECT_GE(DeltaSeconds, 0.0f);
        // Sets the flag on the third tick exactly; the loop has to notice it before a fourth.
        if (++Ticks == 3)
            GIsRequestingExit = 1;
    }
};
INT UStoppingEngine::Ticks = 0;
IMPLEMENT_CLASS(UStoppingEngine)
} // namespace

TEST(Commandlets, TheServerLoopTicksTheIniEngineUntilExit)
{
    RunInFreshProcess([] {
        FEngineWorld World("GameEngine=Engine.StoppingEngine\r\n");   // continues [Engine.Engine]
        UStoppingEngine::StaticClass();
        UServerCommandlet* const Server = FEngineWorld::New<UServerCommandlet>();
        // The loop runs until this flag is set, so it has to start cleared.
        GIsRequestingExit = 0;
        EXPECT_EQ(Server->Main(""), 0);
        // Exactly three also proves that the ini's engine class was the one created and ticked.
        EXPECT_EQ(UStoppingEngine::Ticks, 3);
        EXPECT_FALSE(GIsRunning);
        // The mode flags are read from the class default object, so they hold before any instance
        // runs.
        const UCommandlet* const Defaults = (UCommandlet*)UServerCommandlet::StaticClass()->GetDefaultObject();
        EXPECT_TRUE(Defaults->IsServer && Defaults->LazyLoad && !Defaults->IsClient);
        const UCommandlet* const Unpack = (UCommandlet*)UQModUnpackCommandlet::StaticClass()->GetDefaultObject();
        EXPECT_TRUE(Unpack->IsEditor && Unpack->ShowErrorCount && Unpack->IsClient);
    });
}
