// The save-game device on the flash-memory stand-in: profiles and their
// layout, the boot check, save points and their restore, the "GAMESAVE"
// command, and the failures that must leave the previous save whole.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "GameEngine/EngineTestSupport.h"
#include "FileManagerNAND.h"
#include "nand/nand_test.h"

namespace fs = std::filesystem;

// Browsing only records where it would go.
class USaveTestEngine : public UGameEngine
{
    // The class carries the engine's class macros, so the world can create it as an ordinary
    // object and hand it to the device as its game engine.
    DECLARE_CLASS(USaveTestEngine, UGameEngine, 0, Engine)
    USaveTestEngine() {}
    // The log entry is what the tests compare, so its form matters: map, portal, then the slot if
    // the URL has a SAVE_SLOT= option, then "travel" if travel items were passed. Map "M", portal
    // "Gate" and slot 2 give "Browse M #Gate slot 2".
    UBOOL Browse(FURL URL, const FTravelInfo* TravelInfo, FString& Error) override
    {
        // GetOption is asked twice: a null default first tells a missing option from one that is
        // present, and the second call fetches the text.
        LogCall(std::string("Browse ") + *URL.Map + " #" + *URL.Portal + (URL.GetOption("SAVE_SLOT=", nullptr)
                ? std::string(" slot ") + URL.GetOption("SAVE_SLOT=", "") : std::string()) +
                (TravelInfo ? " travel" : ""));
        // The call reports success without loading a level, so the device carries on as after a
        // real change of map.
        return 1;
    }
};
IMPLEMENT_CLASS(USaveTestEngine)

namespace
{

// The lines end in CR LF here but are expected with a plain LF inside the profile, so the text
// changes form between loading and saving.
const char* const UserIni = "[Engine.Player]\r\nVibration=1\r\n";

// A game engine on level "M", a fresh flash memory as the persist manager,
// and an initialised device.
struct FDeviceWorld
{
    // Members are built in declaration order and destroyed in reverse, so the world exists before
    // the level does and outlives it.
    FEngineWorld World{"", UserIni};
    FEngineLevel Map;
    APlayerController* Player1 = nullptr;
    USaveTestEngine* Engine = nullptr;
    USaveGameDevice* Device = nullptr;
    fs::path Flash;

    FDeviceWorld()
    {
        // The process id keeps tests that run at the same time out of each other's directories.
        Flash = fs::temp_directory_path() / ("ashgrove-save-" + std::to_string(getpid()));
        // A directory left by an earlier process with the same id would bring old profiles into
        // the lists and counts.
        fs::remove_all(Flash);
        // The root is set before the file manager is initialised, so that its first access already
        // lands in this directory.
        NANDTestSetRoot(Flash.c_str());
        NANDFileManager.Init(0);
        GPersistFileManager = &NANDFileManager;
        FURL::StaticInit();
        // Checkpoint saves take their map from this URL: checkpoint "C" is stored as "M#C".
        Map.Level->URL.Map = "M";
        // The first player: a pawn that travels and a name.
        Player1 = (APlayerController*)PlaceTestActor(Map.Level, ARecordingController::StaticClass());
        Player1->Pawn = (APawn*)PlaceTestActor(Map.Level, APawn::StaticClass(), "Hero");
        Player1->Pawn->bTravel = 1;
        Player1->PlayerReplicationInfo = (APlayerReplicationInfo*)PlaceTestActor(Map.Level, APlayerReplicationInfo::StaticClass());
        Player1->PlayerReplicationInfo->PlayerName = "Hero";
        Engine = FEngineWorld::New<USaveTestEngine>();
        // The engine gets its level and last URL before the device is initialised with it.
        Engine->GLevel = Map.Level;
        Engine->LastURL = FURL(nullptr, "Start", TRAVEL_Absolute);
        USaveGameDevice::StaticClass();
        Device = FEngineWorld::New<USaveGameDevice>();
        Device->Init(Engine);
        // Setup may log calls too. Tests compare the whole list, so it has to start empty.
        GCalls().clear();
    }
    ~FDeviceWorld()
    {
        // Faults armed by a test are dropped here as well, because a failed ASSERT returns from
        // the test body before its own clean-up.
        NANDTestClearFaults();
        fs::remove_all(Flash);
    }

    // Reads the host's file directly, past the device and the file manager, so a test sees what
    // was really stored. A missing file gives an empty vector, which is why callers check the size
    // before they index into it.
    std::vector<BYTE> Profile(const char* Name)
    {
        std::ifstream File(NANDTestHostPath((std::string(Name) + ".prf").c_str()), std::ios::binary);
        return std::vector<BYTE>(std::istreambuf_iterator<char>(File), {});
    }
    // The result tells whether the command was handled, not whether its work succeeded. What the
    // command prints is thrown away.
    UBOOL Exec(const char* Cmd) { return Device->Exec(Cmd, *GNull); }
    // Creates the profile Name; with bSignIn, its user becomes the device's user.
    UBOOL NewProfile(const char* Name, UBOOL bSignIn = 0)
    {
        FString Text = Name;
        // A failed creation returns before the sign-in, so the device keeps the user it had.
        if (!Device->CreateProfile(Text))
            return 0;
        if (bSignIn)
            Device->SetUserName(Name);
        return 1;
    }

    // The place and travel-pair count of the device's save point.
    std::string Place(INT* Pairs = nullptr)
    {
        // Each call makes a new reader at the start of the buffer, so looking at the save point
        // does not use it up.
        FBufferReader Ar(Device->SavePoint->Buffer);
        FString Text;
        FCompactIndex Count;
        // The order is the stored format: the place as a string, then the number of travel pairs
        // in compact form. The pairs themselves follow and are left unread.
        Ar << Text << Count;
        if (Pairs)
            *Pairs = Count.Value;
        return *Text;
    }
};

} // namespace

TEST(SaveGameDevice, NewProfileLayout)
{
    // The world sets globals such as GPersistFileManager and the flash root, and its destructor
    // does not put them back. A process for each test keeps them from reaching the next one.
    RunInFreshProcess([] {
        FDeviceWorld W;
        ASSERT_TRUE(W.NewProfile("Ann"));
        const std::vector<BYTE> File = W.Profile("Ann");
        // The size is 204832 bytes ahead of the slots plus 3 slots of 9216: 204832 + 27648 =
        // 232480.
        ASSERT_EQ(File.size(), 232480u);
        EXPECT_EQ(std::vector<BYTE>(File.begin(), File.begin() + 7), (std::vector<BYTE>{3, 0, 1, 0, 0, 0, 0}));
        for (INT Slot = 0; Slot < 3; Slot++)
        {
            // Slot 0 starts at 204832, slot 1 at 214048 and slot 2 at 223264. The last byte of
            // slot 2 is at 232479, the end of the file. A fresh slot carries its own number at
            // both ends, so a shifted or short slot shows.
            const size_t At = 204832 + Slot * 9216;
            EXPECT_EQ(File[At], Slot);
            EXPECT_EQ(File[At + 9215], Slot);
        }
        // The user settings: the ini text as one string.
        std::string Text(File.begin() + 33, File.begin() + 33 + File[32]);
        EXPECT_NE(Text.find("[Engine.Player]\nVibration=1\n"), std::string::npos) << Text;
        EXPECT_STREQ(*W.Device->UserName, "") << "the name is set only while the settings are written";

        TArray<FString> Profiles;
        W.Device->GetProfilesList(Profiles);
        ASSERT_EQ(Profiles.Num(), 1);
        EXPECT_STREQ(*Profiles(0), "Ann");
        // Listing the slots works on the signed-in user's profile, and creating the profile did
        // not sign anyone in.
        W.Device->SetUserName("Ann");
        TArray<INT> Slots;
        ASSERT_TRUE(W.Device->GetSlotsList(Slots));
        EXPECT_EQ(Slots.Num(), 3);
        // A used slot is reported as 1, as the save test shows, so a sum of 0 means that a new
        // profile has no saves.
        EXPECT_EQ(Slots(0) + Slots(1) + Slots(2), 0);
    });
}

TEST(SaveGameDevice, ProfileNamesAreCheckedBeforeTheyBecomePaths)
{
    RunInFreshProcess([] {
        FDeviceWorld W;
        // "NineChars" has one character too many; the accepted "A b-c_.2" below has exactly eight.
        // The others are empty or hold separators, a colon, a wildcard or dots that climb to the
        // parent.
        for (const char* Bad : {"NineChars", "", "../x", "a/b", "a\\b", "a:b", "..", "x*"})
        {
            FString Name = Bad;
            EXPECT_FALSE(W.Device->CreateProfile(Name)) << Bad;
            // An empty file name is how the formatter refuses, so a caller has to test for it
            // before opening anything.
            EXPECT_STREQ(*FSFProfileFormatter::ProfileFilename(Name), "") << Bad;
        }
        // The 1 says that the command was recognised; it comes back even though the name is
        // refused.
        EXPECT_EQ(W.Exec("GAMESAVE CREATE USER=../../evil"), 1);
        EXPECT_FALSE(fs::exists(W.Flash / "title" / "evil.prf"));
        EXPECT_STREQ(*FSFProfileFormatter::ProfileFilename("A b-c_.2"), "./A b-c_.2.prf");
        FString Ann = "Ann";
        ASSERT_TRUE(W.Device->CreateProfile(Ann));
        FString Missing = "Bob";
        EXPECT_FALSE(W.Device->DeleteProfile(Missing));
        // The name itself is valid, so the request gets as far as the delete call, and the
        // recorded source shows that the failure came from there.
        EXPECT_EQ(W.Device->LastError.Exception.Source, NANDSource_Delete);
        EXPECT_TRUE(W.Device->DeleteProfile(Ann));
    });
}

TEST(SaveGameDevice, AProfileOfTheWrongSizeOrVersionHasNatureThree)
{
    RunInFreshProcess([] {
        FDeviceWorld W;
        ASSERT_TRUE(W.NewProfile("Ann", 1));
        const std::string Host = NANDTestHostPath("Ann.prf");
        // One byte short is enough to refuse the profile, so the size has to match exactly.
        fs::resize_file(Host, 232479);
        TArray<INT> Slots;
        EXPECT_FALSE(W.Device->GetSlotsList(Slots));
        EXPECT_EQ(W.Device->GetLastError(), 3);
        EXPECT_EQ(W.Device->LastError.Exception.Source, 8);

        // Growing the file restores the right length, with a zero for the byte that was cut, so
        // the next refusal cannot come from the size.
        fs::resize_file(Host, 232480);
        // The first byte goes from 3 to 4 and the other three stay as they were. The temporary
        // stream closes at the end of the statement, so the bytes are on disk before the device
        // reads them.
        std::fstream(Host, std::ios::in | std::ios::out | std::ios::binary).write("\x04\x00\x01\x00", 4);
        // The first failure also left a 3. Without this reset the check below would pass on the
        // old value.
        W.Device->LastError = {0, {0, 0}};
        EXPECT_FALSE(W.Device->GetSlotsList(Slots));
        EXPECT_EQ(W.Device->GetLastError(), 3);
    });
}

// A profile whose size is not a profile's is named when the profiles are
// listed, and still listed; a whole one is not named.
TEST(SaveGameDevice, ListingNamesAProfileOfTheWrongSize)
{
    RunInFreshProcess([] {
        FDeviceWorld W;
        ASSERT_TRUE(W.NewProfile("ash"));
        ASSERT_TRUE(W.NewProfile("Ann"));
        const std::string Host = NANDTestHostPath("ash.prf");
        const INT Whole = (INT)fs::file_size(Host);
        // With 232480 as the whole size these are 0, 1, 116240, 232479 and 232481: empty, nearly
        // empty, half, and one byte off on either side.
        for (const INT Size : { 0, 1, Whole / 2, Whole - 1, Whole + 1 })
        {
            fs::resize_file(Host, (uintmax_t)Size);
            // A capture for each size keeps the message of one pass from satisfying the next.
            FLogCapture Log;
            TArray<FString> Profiles;
            W.Device->GetProfilesList(Profiles);
            EXPECT_EQ(Profiles.Num(), 2) << Size;
            const std::string Told = "Profile ash is damaged (it is " + std::to_string(Size) + " bytes long, not "
                + std::to_string(Whole) + ")";
            EXPECT_TRUE(Log.Contains(Told.c_str())) << Log.Joined();
            EXPECT_FALSE(Log.Contains("Profile Ann")) << Log.Joined();
        }
    });
}

TEST(SaveGameDevice, FreeSpaceBootCheck)
{
    RunInFreshProcess([] {
        FDeviceWorld W;
        W.World.Disk.Put("banner.bin", std::string(30000, 'b'));
        // The formatter is built after the banner source is on the disc, and already knows the
        // source's size and that no banner has been made.
        FSFProfileFormatter Formatter(W.Device);
        EXPECT_EQ(Formatter.BannerExists, 0);
        EXPECT_EQ(Formatter.BannerFileSize, 30000);
        INT FreeBlocks = 0, NeededBlocks = 0, FreeInodes = 0, NeededInodes = 0;
        NANDTestLogCalls(1);
        // Taking the calls empties the log, so the loop below sees what the boot check itself
        // asked for.
        NANDTestTakeCalls();
        EXPECT_EQ(Formatter.FreeSpaceBootCheck(FreeBlocks, NeededBlocks, FreeInodes, NeededInodes), 0);
        // The profile's 232480 bytes fill 15 blocks of 16384 and the banner's 30000 fill 2, which
        // makes 17 blocks or 278528 bytes. In units of 131072 that is 2.125, rounded up to 3. The
        // two inodes match the two files.
        EXPECT_EQ(NeededBlocks, 3);
        EXPECT_EQ(NeededInodes, 2);
        for (const NANDTestCall& Call : NANDTestTakeCalls())
        {
            if (Call.Call == "NANDCheck")
            {
                // The file system is asked in blocks of 16384 bytes, here 17, while the caller is
                // told a count in the larger unit.
                EXPECT_EQ(Call.Arg, 278528 / 16384);
            }
        }

        // Free space rounds down: the 5000 bytes beyond three whole blocks do not count as a
        // fourth.
        NANDTestSetHomeQuota(3 * 131072 + 5000, -1);
        Formatter.FreeSpaceBootCheck(FreeBlocks, NeededBlocks, FreeInodes, NeededInodes);
        EXPECT_EQ(FreeBlocks, 3);
        NANDTestSetHomeQuota(-1, -1);

        struct FCase { INT Bits; INT Result; };
        // Each pair is an answer of the file system and the check's result. The last three set two
        // bits at once and fix which one wins: 4 over 1, 8 over 2, and 1 over 2.
        const FCase Cases[] = {{0, 0}, {4, -1}, {8, -3}, {1, -2}, {2, -4}, {4 | 1, -1}, {8 | 2, -3}, {1 | 2, -2}};
        for (const FCase& C : Cases)
        {
            NANDTestSetCheckAnswer(C.Bits);
            EXPECT_EQ(Formatter.FreeSpaceBootCheck(FreeBlocks, NeededBlocks, FreeInodes, NeededInodes), C.Result) << C.Bits;
        }
        NANDTestSetCheckAnswer(-1);
        // Once the banner exists its share drops out. The profile's 15 small blocks are 245760
        // bytes, 1.875 large ones, so 2 blocks and 1 inode remain.
        Formatter.BannerExists = 1;
        Formatter.FreeSpaceBootCheck(FreeBlocks, NeededBlocks, FreeInodes, NeededInodes);
        EXPECT_EQ(NeededBlocks, 2);
        EXPECT_EQ(NeededInodes, 1);
    });
}

TEST(SaveGameDevice, TheBannerIsMadeOnceFromTheDiscSource)
{
    RunInFreshProcess([] {
        FDeviceWorld W;
        // The source has room for the fixed part and two icons: 24736 + 2 * 4608 = 33952 bytes.
        std::string Source(24736 + 2 * 4608, '\0');
        Source[7] = 0x11;                           // flag, big-endian
        // Each icon has two bits, the lowest for icon 0: 0x07 is binary 00 01 11, read from the
        // right as 3, 1 and 0. The first zero ends the icons, so two are copied.
        Source[9] = 0x07;                           // icons 0 and 1 at speeds 3 and 1, icon 2 none
        Source[33] = 'T';                           // title "T"
        Source[160] = 'i';                          // banner image
        Source[24736 + 4608] = 'j';                 // icon 1
        W.World.Disk.Put("banner.bin", Source);
        // Nothing asks for the banner by name here; creating the first profile makes it too.
        ASSERT_TRUE(W.NewProfile("Ann"));
        std::ifstream File(NANDTestHostPath("banner.bin"), std::ios::binary);
        const std::vector<BYTE> Banner{std::istreambuf_iterator<char>(File), {}};
        ASSERT_EQ(Banner.size(), 24736u + 2 * 4608u);
        EXPECT_EQ(Banner[7], 0x11);
        EXPECT_EQ(Banner[9], 0x07);
        EXPECT_EQ(Banner[33], 'T');
        EXPECT_EQ(Banner[160], 'i');
        EXPECT_EQ(Banner[24736 + 4608], 'j');
        // The banner is put together under tmp and then moved into place, so no working copy may
        // stay behind.
        EXPECT_FALSE(fs::exists(W.Flash / "tmp" / "banner.bin"));

        // Without icon speeds the banner has no icon; a failure only marks it made.
        fs::remove(NANDTestHostPath("banner.bin"));
        Source[9] = 0;
        // The changed source has to be put on the disc again, since the disc got its contents from
        // the earlier call.
        W.World.Disk.Put("banner.bin", Source);
        FSFProfileFormatter Formatter(W.Device);
        EXPECT_TRUE(Formatter.CreateBannerFile());
        EXPECT_EQ(fs::file_size(NANDTestHostPath("banner.bin")), 24736u);
        // The fault hits the final move, the step that would put the finished banner in place.
        NANDTestFail("NANDMove", "*", NAND_RESULT_MAXFILES);
        fs::remove(NANDTestHostPath("banner.bin"));
        // A banner that cannot be made does not stop the caller: the result is still true, and the
        // cause is found in the file manager's last error.
        EXPECT_TRUE(Formatter.CreateBannerFile());
        EXPECT_EQ(NANDFileManager.LastError.Code, NAND_RESULT_MAXFILES);
        EXPECT_EQ(NANDFileManager.LastError.Source, 8);
        EXPECT_EQ(Formatter.BannerExists, 1);
    });
}

TEST(SaveGameDevice, SavePointsHoldThePlaceAndRestoreToTheSlot)
{
    RunInFreshProcess([] {
        FDeviceWorld W;
        // A checkpoint is joined to the current map, while a transition's URL is stored as given,
        // options included.
        W.Device->SaveAtCheckpoint("C", "ignored");
        INT Pairs = -1;
        EXPECT_EQ(W.Place(&Pairs), "M#C");
        EXPECT_EQ(Pairs, 0);
        W.Device->SaveAtTransition("A?Game=X", "");
        EXPECT_EQ(W.Place(), "A?Game=X");

        ASSERT_TRUE(W.NewProfile("Ann"));
        EXPECT_EQ(W.Exec("GAMESAVE SET USER=Ann"), 1);
        EXPECT_EQ(W.Exec("GAMESAVE SET SLOT=2"), 1);
        // The command also writes the save point into the chosen slot, which the slot list then
        // confirms.
        EXPECT_EQ(W.Exec("GAMESAVE SAVE Gate \"a description\""), 1);
        TArray<INT> Slots;
        ASSERT_TRUE(W.Device->GetSlotsList(Slots));
        EXPECT_EQ(Slots(2), 1);
        EXPECT_EQ(Slots(0), 0);

        // This replaces the save point in memory and leaves the slot alone, so "M#Gate" after the
        // load must have come from the profile.
        W.Device->SaveAtTransition("Elsewhere", "");
        EXPECT_EQ(W.Exec("GAMESAVE LOAD"), 1);
        EXPECT_EQ(W.Place(), "M#Gate");
        // Loading only asks for the restore. The change of map waits for the next Tick, which
        // clears the request, so it happens once.
        EXPECT_EQ(W.Device->RestoreSavepoint, 1);
        W.Device->Tick(0.1f);
        EXPECT_EQ(W.Device->RestoreSavepoint, 0);
        EXPECT_EQ(GCalls(), (std::vector<std::string>{"Browse M #Gate slot 2"}));
    });
}

TEST(SaveGameDevice, ModesSlotsAndNames)
{
    RunInFreshProcess([] {
        FDeviceWorld W;
        EXPECT_EQ(W.Device->GetMode(), 0);
        W.Device->SetSlotNumber(2);
        // Changing the mode also puts the slot back to 0, so a slot chosen earlier does not carry
        // over.
        W.Device->SetMode(1);
        EXPECT_EQ(W.Device->GetMode(), 1);
        EXPECT_EQ(W.Device->SlotNumber, 0);
        // An unknown mode is ignored and the current one stays.
        W.Device->SetMode(5);
        EXPECT_EQ(W.Device->GetMode(), 1);
        TArray<INT> Slots;
        // No profile exists at this point. In mode 1 the slot list and the writes succeed without
        // one, while creating a profile and reading a slot are refused.
        EXPECT_TRUE(W.Device->GetSlotsList(Slots));
        EXPECT_EQ(Slots.Num(), 3);
        FString Name = "Ann";
        EXPECT_FALSE(W.Device->CreateProfile(Name));
        EXPECT_TRUE(W.Device->WriteToSaveSlot());
        EXPECT_TRUE(W.Device->WriteUserConfig(0));
        EXPECT_FALSE(W.Device->ReadFromSaveSlot());
        W.Device->SetMode(0);

        // The valid slots are 0 to 2, so these are the nearest values outside. Both the direct
        // call and the command must leave the slot at 0.
        for (INT Bad : {-1, 3})
        {
            EXPECT_FALSE(W.Device->SetSlotNumber(Bad));
            W.Exec(*FString::Printf("GAMESAVE SET SLOT=%d", Bad));
            EXPECT_EQ(W.Device->SlotNumber, 0);
        }
        // The first player's file has the plain name; a higher index is appended after the
        // extension.
        EXPECT_STREQ(*FUserIniFilename(0), "TestUser.ini");
        EXPECT_STREQ(*FUserIniFilename(2), "TestUser.ini2");
        W.Device->SetUserName("Zed");
        EXPECT_STREQ(*W.Device->GetUserName(), "Zed");

        struct FNature { INT Code; INT Nature; };
        // Four codes have a nature of their own, 0 to 3. The last two differ and share 4.
        for (const FNature& N : {FNature{0, 0}, FNature{-4, 1}, FNature{-5, 2}, FNature{-15, 3}, FNature{-9, 4}, FNature{-1, 4}})
            EXPECT_EQ(NANDFileManagerErrorToGamesaveError(FFileError{N.Code, 7}), N.Nature) << N.Code;
    });
}

TEST(SaveGameDevice, GamesaveCommandResults)
{
    RunInFreshProcess([] {
        FDeviceWorld W;
        ASSERT_TRUE(W.NewProfile("Ann"));
        struct FCase { const char* Cmd; UBOOL Result; };
        // The cases run in order on one device, so later ones rely on earlier ones: the user is
        // set before the saves, and Bob is created before he is deleted. The last case shows that
        // letter case does not matter.
        const FCase Cases[] = {
            {"GAMESAVE SET USER=Ann", 1}, {"GAMESAVE SET SLOT=1", 1}, {"GAMESAVE SET", 0},
            {"GAMESAVE SAVE C", 1}, {"GAMESAVE TRAVEL A", 1}, {"GAMESAVE LOAD", 1},
            {"GAMESAVE CONFIG READ", 0}, {"GAMESAVE CONFIG WRITE", 0}, {"GAMESAVE LIST", 0},
            {"GAMESAVE CREATE USER=Bob", 1}, {"GAMESAVE CREATE", 0}, {"GAMESAVE DELETE USER=Bob", 1},
            {"GAMESAVE DELETE", 0}, {"GAMESAVE OTHER", 0}, {"OTHER", 0}, {"gamesave set slot=2", 1},
        };
        for (const FCase& C : Cases)
            EXPECT_EQ(W.Exec(C.Cmd), C.Result) << C.Cmd;
        EXPECT_EQ(W.Device->SlotNumber, 2);
        // The load came after the travel save and read slot 1 back. Had the travel not been
        // written to the slot, the place would be "M#C" from the save before it.
        EXPECT_EQ(W.Place(), "A") << "the last save was the travel";
        EXPECT_FALSE(fs::exists(NANDTestHostPath("Bob.prf")));
        // A result of 0 from a command is not a recorded failure: the incomplete and unknown
        // commands above leave no error.
        EXPECT_EQ(W.Device->LastError.Nature, 0);
    });
}

TEST(SaveGameDevice, AFailedWriteLeavesThePreviousSaveWhole)
{
    RunInFreshProcess([] {
        FDeviceWorld W;
        ASSERT_TRUE(W.NewProfile("Ann", 1));
        W.Device->SaveAtCheckpoint("First", "");
        ASSERT_TRUE(W.Device->WriteToSaveSlot());
        // This copy is taken after a good save, and both failed writes below are compared with it
        // byte for byte.
        const std::vector<BYTE> Before = W.Profile("Ann");

        W.Device->SaveAtCheckpoint("Second", "");
        NANDTestFail("NANDWrite", "*.prf", NAND_RESULT_ECC_CRIT, 3);
        EXPECT_FALSE(W.Device->WriteToSaveSlot());
        EXPECT_EQ(W.Device->GetLastError(), 2);
        EXPECT_EQ(W.Device->LastError.Exception.Source, NANDSource_Write);
        EXPECT_EQ(W.Profile("Ann"), Before);

        // Too large for its slot: refused and recorded, not fatal.
        FErrorTrap Trap;
        // The place alone has 10000 characters, more than the 9216 bytes of a slot.
        W.Device->SaveAtTransition(FString(std::string(10000, 'x').c_str()), "");
        // The failed write left nature 2; the reset makes the 4 below belong to this attempt.
        W.Device->LastError = {0, {0, 0}};
        EXPECT_FALSE(W.Device->WriteToSaveSlot());
        EXPECT_EQ(W.Device->GetLastError(), 4);
        EXPECT_EQ(W.Profile("Ann"), Before);
        NANDTestClearFaults();

        // The device still holds the oversized save point, so "M#First" shows that the slot was
        // read again and replaced it.
        EXPECT_TRUE(W.Device->ReadFromSaveSlot());
        EXPECT_EQ(W.Place(), "M#First");
    });
}

TEST(SaveGameDevice, ASavePointCountOutsideItsSlotIsNatureThree)
{
    RunInFreshProcess([] {
        FDeviceWorld W;
        ASSERT_TRUE(W.NewProfile("Ann", 1));
        W.Device->SetSlotNumber(1);
        const std::string Host = NANDTestHostPath("Ann.prf");
        // 9217 is one more than the slot's size; the other two are negative and far too large.
        for (INT Count : {9217, -1, 1 << 20})
        {
            TArray<BYTE> Bytes;
            FBufferWriter Ar(Bytes);
            FCompactIndex Index(Count);
            // The count goes through the archive so that it has the variable-length form the
            // device reads, whatever its size.
            Ar << Index;
            // Opening for reading and writing keeps the rest of the profile; opening for output
            // alone would empty the file.
            std::fstream File(Host, std::ios::in | std::ios::out | std::ios::binary);
            // Slot 1 begins at 204832 + 9216 = 214048, and its first bytes are the length of the
            // save point stored there.
            File.seekp(204832 + 9216);
            File.write((const char*)Bytes.GetData(), Bytes.Num());
            // Closing flushes the bytes before the device opens the file.
            File.close();
            // The device is given a filled save point, so the empty buffer afterwards shows that a
            // failed read discards it instead of keeping the old one.
            W.Device->SaveAtCheckpoint("Kept", "");
            W.Device->LastError = {0, {0, 0}};
            EXPECT_FALSE(W.Device->ReadFromSaveSlot()) << Count;
            EXPECT_EQ(W.Device->GetLastError(), 3) << Count;
            EXPECT_EQ(W.Device->SavePoint->Buffer.Num(), 0) << Count;
        }
        // The profile still holds the last bad count, so this load fails inside although the
        // command counts as handled.
        EXPECT_EQ(W.Exec("GAMESAVE LOAD"), 1);
        EXPECT_EQ(W.Device->RestoreSavepoint, 0) << "a failed load restores nothing";
    });
}

TEST(SaveGameDevice, TheFirstPlayersTravelItemsAreSavedAndRestored)
{
    RunInFreshProcess([] {
        FDeviceWorld W;
        URecordingClient* Client = FEngineWorld::New<URecordingClient>();
        UViewport* Viewport = ConstructObject<URecordingViewport>(URecordingViewport::StaticClass(), Client);
        // The device finds the player through the client's viewport and its actor. Without this
        // chain a save has no travel pairs, as in the other tests.
        Client->Viewports.AddItem(Viewport);
        W.Engine->Client = Client;
        Viewport->Actor = W.Player1;
        Viewport->bTravelItems = 0;
        W.Device->SaveAtCheckpoint("C", "");
        INT Pairs = -1;
        W.Place(&Pairs);
        EXPECT_EQ(Pairs, 0) << "travel items only when the viewport keeps them";

        Viewport->bTravelItems = 1;
        W.Device->SaveAtCheckpoint("C", "");
        // One pair follows the count: the player's name as the key and the travel text as the
        // value. Reaching the end of the buffer proves that nothing comes after it.
        FBufferReader Ar(W.Device->SavePoint->Buffer);
        FString Place, Key, Value;
        FCompactIndex Count;
        Ar << Place << Count << Key << Value;
        EXPECT_EQ(Count.Value, 1);
        EXPECT_STREQ(*Key, "Hero");
        EXPECT_STREQ(*Value, *W.Player1->TravelText());
        EXPECT_NE(Value.InStr("Name=Hero"), INDEX_NONE) << *Value;     // the pawn's travel text
        EXPECT_TRUE(Ar.AtEnd());
        W.Device->LaunchFromCheckpoint();
        // A Tick of zero length is enough, so the restore depends on the request and not on
        // elapsed time. With a pair stored, the travel items are now passed to Browse.
        W.Device->Tick(0.0f);
        EXPECT_EQ(GCalls(), (std::vector<std::string>{"Browse M #C slot 0 travel"}));
    });
}

TEST(SaveGameDevice, UserSettingsGoIntoTheProfile)
{
    RunInFreshProcess([] {
        FDeviceWorld W;
        ASSERT_TRUE(W.NewProfile("Ann", 1));
        GConfig->SetString("Engine.Player", "Vibration", "0", "TestUser.ini");
        EXPECT_EQ(W.Exec("GAMESAVE CONFIG WRITE"), 0) << "written, but not handled";
        std::vector<BYTE> File = W.Profile("Ann");
        // The byte at 32 is taken as the whole length, which works while the settings are short
        // enough for a one-byte count.
        std::string Text(File.begin() + 33, File.begin() + 33 + File[32]);
        EXPECT_NE(Text.find("Vibration=0"), std::string::npos) << Text;

        // The value in memory now differs from the stored one, so a 0 after the read can only come
        // from the profile.
        GConfig->SetString("Engine.Player", "Vibration", "7", "TestUser.ini");
        EXPECT_TRUE(W.Device->ReadUserConfig(0));
        EXPECT_STREQ(GConfig->GetStr("Engine.Player", "Vibration", "TestUser.ini"), "0");

        // A value longer than any formatted line is written and read back whole.
        const std::string Long(5000, 'K');
        GConfig->SetString("Engine.Player", "LastMap", Long.c_str(), "TestUser.ini");
        EXPECT_TRUE(W.Device->WriteUserConfig(0));
        // Blanking the value first keeps the long text in memory from passing for the one read
        // back.
        GConfig->SetString("Engine.Player", "LastMap", "", "TestUser.ini");
        EXPECT_TRUE(W.Device->ReadUserConfig(0));
        const FConfigSection* const Player = GConfig->GetSectionPrivate("Engine.Player", 0, 1, "TestUser.ini");
        const FString* const Back = Player ? Player->Find(FString("LastMap")) : nullptr;
        // A missing section or key compares as an empty string, so the test fails with a message
        // instead of following a null pointer.
        EXPECT_EQ(Back ? std::string(**Back) : std::string(), Long);

        // Player 2's ini is empty: nothing is written and the write succeeds.
        const std::vector<BYTE> Before = W.Profile("Ann");
        EXPECT_TRUE(W.Device->WriteUserConfig(2));
        EXPECT_EQ(W.Profile("Ann"), Before);
    });
}
