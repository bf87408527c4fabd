// Maps and bank sets: the map's bank set, script's "__" bank sets, and the
// flash copies of a map's streamed ambiences, on the disc and flash
// stand-ins in a fresh folder.
#include "HuralAudioTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "GCNNandCopy.h"
#include "StandInFixtures.h"
#include "dvd/dvd.h"
#include "dvd/dvd_test.h"
#include "nand/nand.h"
#include "nand/nand_test.h"

namespace fs = std::filesystem;

TEST(HuralGetFilenameOnly, FoldersEndAtBackslashesAndTheNameAtTheFirstDot)
{
    struct FCase { const char* Path; const char* Name; };
    static const FCase Cases[] = {
        { "..\\Maps\\sub\\testleve2.un2", "testleve2" }, { "testleve2", "testleve2" },
        { "two.dots.un2", "two" }, { "Maps/testleve2.un2", "Maps/testleve2" }, { "", "" }, { "dir\\", "" },
    };
    for (const FCase& C : Cases)
        EXPECT_STREQ(*GetFilenameOnly(C.Path), C.Name) << C.Path;
}

class HuralMapsTest : public HuralAudioTest
{
protected:
    void SetUp() override
    {
        HuralAudioTest::SetUp();
        Root = FreshTempPath("ashgrove-huralmaps");
        fs::create_directories(Root / "disc" / "Sounds");
        DVDTestSetRoot((Root / "disc").c_str());
        NANDTestSetRoot((Root / "flash").c_str());
        NANDInit();
        InitNandDrv();
        Start();
    }

    void TearDown() override
    {
        for (TObjectIterator<AZikManager> It; It; ++It)
            It->StrAmbSoundset = nullptr;
        HuralAudioTest::TearDown();
        for (DvdNandFilename& Entry : GDvdNandFilename)
            if (Entry.DvdFilename)
                DeleteNandFile(Entry.NandFilename);
        NANDTestSetRoot(nullptr);
        DVDTestSetRoot(nullptr);
        fs::remove_all(Root);
    }

    // A stream file of Size bytes beside the bank file Sounds/<Name>.sb7, which Set loads.
    void Stream(const std::string& Set, const std::string& Name, uintmax_t Size)
    {
        const fs::path File = Root / "disc" / "Sounds" / (Name + ".ss7");
        std::ofstream(File).close();
        fs::resize_file(File, Size);
        GFakeAudio.BankSets[Set].push_back("Sounds/" + Name + ".sb7");
    }

    // Every music manager in memory streams the ambience named Name (the map takes the first).
    void AmbienceNamed(const char* Name)
    {
        UObject* const Set = UObject::StaticConstructObject(USound::StaticClass(), UObject::GetTransientPackage(),
                                                           FName(Name, FNAME_Add), 0, nullptr, GError);
        NewObject<AZikManager>();
        for (TObjectIterator<AZikManager> It; It; ++It)
            It->StrAmbSoundset = reinterpret_cast<USoundSet*>(Set);
    }

    bool OnFlash(int Slot)
    {
        const std::string Name = "/tmp/kvsdst/amb" + std::to_string(Slot) + ".ss7";
        return fs::exists(NANDTestHostPath(Name.c_str()));
    }

    void LoadMap(const char* Name)
    {
        DVDInit();                      // the disc index sees the files made since
        Device->LoadMap(Name, nullptr);
    }

    fs::path Root;
};

TEST_F(HuralMapsTest, ScriptBankSetsArePrefixedAndLoadingWaits)
{
    GFakeAudio.BankSets["__mg_testleve2"] = {};
    Device->LoadBankset("missing");
    EXPECT_TRUE(GFakeAudio.Calls("SND_fn_hLoadBankSetASync").empty());
    Device->LoadBankset("mg_testleve2");
    EXPECT_EQ(GFakeAudio.Calls("SND_fn_hLoadBankSetASync"),
              (std::vector<std::string>{ "SND_fn_hLoadBankSetASync __mg_testleve2 0" }));
    EXPECT_EQ(GFakeAudio.AsyncSteps, 0) << "returns once loaded";
    Device->UnloadBankset("mg_testleve2");
    EXPECT_EQ(GFakeAudio.AsyncSteps, 1) << "returns at once";
    EXPECT_TRUE(GFakeAudio.LoadedBankSets.empty());

    GFakeAudio.EventNames["Play_Shot"] = 7;
    EXPECT_TRUE(Device->bIsResourceOnDisk("Play_Shot"));
    EXPECT_FALSE(Device->bIsResourceOnDisk("Play_None"));
}

TEST_F(HuralMapsTest, StreamedAmbiencesAreCopiedWithinTheirLimitsAndKeptForTheNextMap)
{
    Stream("__amb_x", "big", 0x400000);
    Stream("__amb_x", "one", 0x200000);
    Stream("__amb_x", "two", 0x200000);
    Stream("__amb_x", "three", 0x200000);
    GFakeAudio.BankSets["__amb_x"].push_back("Sounds/nofile.sb7");
    GFakeAudio.BankSets["__amb_x"].push_back("Sounds/" + std::string(260, 'n') + ".sb7");
    GFakeAudio.BankSets["testleve2"] = {};
    AmbienceNamed("amb_x");

    LoadMap("..\\Maps\\testleve2.un2");
    EXPECT_EQ(Device->m_CurrentMapName, FString("testleve2"));
    EXPECT_FALSE(OnFlash(0)) << "4 MiB is too big";
    EXPECT_TRUE(OnFlash(1));
    EXPECT_TRUE(OnFlash(2));
    EXPECT_FALSE(OnFlash(3)) << "the total would reach 6 MiB";
    EXPECT_EQ(GFakeAudio.LoadedBankSets, (std::vector<std::string>{ "__amb_x", "testleve2" }));
    EXPECT_EQ(Device->m_CurrentZISindex[3], -1);
    EXPECT_EQ(Device->LastFightTime, -1.0);

    // The next map with the same ambience copies nothing and deletes nothing
    // (the files left over are gone from the disc, so a copy would show).
    fs::remove(Root / "disc" / "Sounds" / "three.ss7");
    LoadMap("testleve2");
    EXPECT_TRUE(OnFlash(1));
    EXPECT_TRUE(OnFlash(2));
    EXPECT_FALSE(OnFlash(3));
    EXPECT_EQ(GetNandCharFilenameOf("Sounds/one.ss7"), std::string("/tmp/kvsdst/amb1.ss7"));

    // A map whose ambience lists other files drops the old copies.
    GFakeAudio.BankSets["__amb_y"] = {};
    Stream("__amb_y", "other", 100);
    AmbienceNamed("amb_y");
    LoadMap("testleve2");
    EXPECT_FALSE(OnFlash(1));
    EXPECT_FALSE(OnFlash(2));
    EXPECT_TRUE(OnFlash(0));
}

#ifdef ASHGROVE_CONTENTGEN
// The content generator's disc: the test level's ambience bank set
// "mg_testleve2" loads its one bank, and the stream beside that bank is
// copied to flash as it is. The fake holds the bank sets the generated
// project lists.
TEST_F(HuralMapsTest, TheGeneratedTestLevelLoadsItsBankSetsAndCopiesItsAmbience)
{
    const std::string Generate = "'" ASHGROVE_CONTENTGEN "' '" + (Root / "disc").string() + "' > /dev/null 2>&1";
    ASSERT_EQ(std::system(Generate.c_str()), 0);
    const fs::path StreamFile = Root / "disc" / "Sounds" / "bin" / "mg_testleve2.ss7";
    ASSERT_TRUE(fs::exists(Root / "disc" / "Sounds" / "bin" / "mg_testleve2.sb7"));
    ASSERT_TRUE(fs::exists(StreamFile));
    std::ifstream StreamIn(StreamFile, std::ios::binary);
    const std::string Stream(std::istreambuf_iterator<char>(StreamIn), {});
    GFakeAudio.BankSets["testleve2"] = { "Sounds/bin/General.sb7" };
    GFakeAudio.BankSets["__mg_testleve2"] = { "Sounds/bin/mg_testleve2.sb7" };
    AmbienceNamed("mg_testleve2");

    LoadMap("testleve2");
    EXPECT_EQ(GFakeAudio.LoadedBankSets, (std::vector<std::string>{ "__mg_testleve2", "testleve2" }));
    ASSERT_TRUE(OnFlash(0));
    std::ifstream Copy(NANDTestHostPath("/tmp/kvsdst/amb0.ss7"), std::ios::binary);
    const std::string Copied(std::istreambuf_iterator<char>(Copy), {});
    // The copy is the stream, padded to whole 32-byte disc reads.
    EXPECT_EQ(Copied.size(), (Stream.size() + 31) & ~size_t(31));
    EXPECT_TRUE(Copied.compare(0, Stream.size(), Stream) == 0) << "the copy differs from the disc's stream";
    EXPECT_EQ(GetNandCharFilenameOf("Sounds/bin/mg_testleve2.ss7"), std::string("/tmp/kvsdst/amb0.ss7"));
}
#endif

TEST_F(HuralMapsTest, UnloadingAMapWithItsOwnBankSetForgetsEveryEvent)
{
    GFakeAudio.BankSets["testleve2"] = {};
    LoadMap("testleve2");
    USound* const Sound = NewObject<USound>();
    Sound->EventHandle = FakeHandle('e', 7);
    GFakeAudio.Log.clear();

    Device->UnloadMap();
    EXPECT_EQ(Sound->EventHandle, nullptr);
    const std::vector<std::string> Expected = {
        "HM_fn_vKillAllSoundObjects type1", "HM_fn_vKillAllSoundObjects type2", "SND_fn_vKillAllSoundObjects null",
        "HM_fn_vChangeVolumeSoundObjectType type1 -2 0 0", "HM_fn_vChangeVolumeSoundObjectType type2 -1 0 0",
        "SND_fn_hUnLoadBankSetASync testleve2 0", "SND_fn_vPurgeUnloadedBank",
    };
    EXPECT_EQ(GFakeAudio.Log, Expected);
    EXPECT_EQ(GFakeAudio.AsyncSteps, 0) << "waits for the unload";
}
