// Fuzz target for what the save-game device reads back from flash memory: a
// player profile (its header, its user settings and its three save slots,
// each holding a save point: the place of a save game or of a checkpoint and
// the travel text of the player's items). Damaged bytes must end in the
// device's recorded failures, never in a crash, an overrun or a hang.
//
// The first byte chooses what the rest of the input is:
//   0      the whole profile file, as it lies on the flash;
//   1      the header's bytes, over a valid profile;
//   2      the user settings' bytes, over a valid profile;
//   3 to 5 slot 0 to 2's bytes, over a valid profile.
// Each run then lists the slots, reads the settings, reads the chosen slot
// (slot 0 for the first three), restores its save point (the travel text is
// parsed as the arriving level would), and saves over it.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "FuzzSupport.h"
#include "ProfileDamage.h"
#include "FileManagerNAND.h"
#include "GameEngine/EngineTestSupport.h"
#include "TravelInventory.h"
#include "nand/nand_test.h"

namespace fs = std::filesystem;

// Browsing reads the travel text as the level the player arrives in does, and goes nowhere.
class USaveFuzzEngine : public UGameEngine
{
    DECLARE_CLASS(USaveFuzzEngine, UGameEngine, 0, Engine)
    USaveFuzzEngine() {}
    UBOOL Browse(FURL URL, const FTravelInfo* TravelInfo, FString& Error) override
    {
        (void)URL.String(1, 1);
        if (!TravelInfo)
            return 1;
        for (FTravelInfo::TConstIterator It(*TravelInfo); It; ++It)
        {
            TArray<FTravelEntry> Entries;
            ParseTravelText(*It.Value(), Entries);
            for (const FTravelEntry& Entry : Entries)
                for (const FString& Line : Entry.Parms)
                {
                    FString Name, Value;
                    INT Element = 0;
                    ParseTravelLine(*Line, Name, Element, Value);
                }
        }
        return 1;
    }
};
IMPLEMENT_CLASS(USaveFuzzEngine)

namespace
{

const char* const ProfileName = "Fuzz";

struct FSaveFuzzWorld
{
    FEngineWorld World{"", "[Engine.Player]\r\nVibration=1\r\n"};
    FEngineLevel Map;
    USaveFuzzEngine* Engine = nullptr;
    USaveGameDevice* Device = nullptr;
    std::string Valid;      // a profile with a save game in slot 0 and a checkpoint in slot 1

    FSaveFuzzWorld()
    {
        fs::remove_all(Flash());
        NANDTestSetRoot(Flash().c_str());
        NANDFileManager.Init(0);
        GPersistFileManager = &NANDFileManager;
        FURL::StaticInit();
        Map.Level->URL.Map = "Castle";
        // The first player carries its pawn to the next level.
        APlayerController* const Player = (APlayerController*)PlaceTestActor(Map.Level, ARecordingController::StaticClass());
        Player->Pawn = (APawn*)PlaceTestActor(Map.Level, APawn::StaticClass(), "Hero");
        Player->Pawn->bTravel = 1;
        Player->PlayerReplicationInfo =
            (APlayerReplicationInfo*)PlaceTestActor(Map.Level, APlayerReplicationInfo::StaticClass());
        Player->PlayerReplicationInfo->PlayerName = "Hero";
        Engine = FEngineWorld::New<USaveFuzzEngine>();
        Engine->GLevel = Map.Level;
        Engine->LastURL = FURL(nullptr, "Start", TRAVEL_Absolute);
        URecordingClient* const Client = FEngineWorld::New<URecordingClient>();
        UViewport* const Viewport = ConstructObject<URecordingViewport>(URecordingViewport::StaticClass(), Client);
        Client->Viewports.AddItem(Viewport);
        Engine->Client = Client;
        Viewport->Actor = Player;
        Viewport->bTravelItems = 1;
        Device = FEngineWorld::New<USaveGameDevice>();
        Device->Init(Engine);

        // The device writes the valid profile itself.
        FString Name = ProfileName;
        Device->CreateProfile(Name);
        Device->SetUserName(ProfileName);
        Device->SetSlotNumber(0);
        Device->SaveAtTransition("Bridge?Name=P1?Class=Hero", "Bridge");
        Device->WriteToSaveSlot();
        Device->SetSlotNumber(1);
        Device->SaveAtCheckpoint("Gate", "Gate");
        Device->WriteToSaveSlot();
        Valid = ReadProfile();
    }

    static fs::path Flash() { return fs::temp_directory_path() / ("ashgrove-savefuzz-" + std::to_string(getpid())); }

    // The world lives as long as the process; its folders go at exit.
    void RemoveFolders() const
    {
        fs::remove_all(Flash());
        fs::remove_all(fs::path(World.Disk.HostPath("x")).parent_path().parent_path());
    }

    fs::path ProfilePath() const { return NANDTestHostPath((std::string(ProfileName) + ".prf").c_str()); }

    std::string ReadProfile() const
    {
        std::ifstream In(ProfilePath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(In), {});
    }

    void WriteProfile(const std::string& Bytes) const
    {
        std::ofstream(ProfilePath(), std::ios::binary | std::ios::trunc).write(Bytes.data(), (std::streamsize)Bytes.size());
    }

    // The valid profile with Part's bytes over the Size bytes at Offset.
    std::string Patched(INT Offset, INT Size, const std::string& Part) const
    {
        std::string Bytes = Valid;
        Bytes.replace((size_t)Offset, Part.size() < (size_t)Size ? Part.size() : (size_t)Size, Part.substr(0, (size_t)Size));
        return Bytes;
    }

    void Run(uint8_t Mode, const std::string& Rest)
    {
        INT Slot = 0;
        switch (Mode % 6)
        {
        case 0: WriteProfile(Rest); break;
        case 1: WriteProfile(Patched(0, Profile_ConfigOffset, Rest)); break;
        case 2: WriteProfile(Patched(Profile_ConfigOffset, Profile_ConfigBytes, Rest)); break;
        default:
            Slot = Mode % 6 - 3;
            WriteProfile(Patched(Profile_SlotOffset + Slot * Profile_SlotBytes, Profile_SlotBytes, Rest));
            break;
        }
        Device->SetUserName(ProfileName);
        Device->LastError = {0, {0, 0}};
        TArray<INT> Slots;
        Device->GetSlotsList(Slots);
        Device->ReadUserConfig(0);
        Device->SetSlotNumber(Slot);
        if (Device->ReadFromSaveSlot())
            Device->SavePoint->Restore(Engine, Slot);
        Device->SaveAtCheckpoint("Gate", "Gate");
        Device->WriteToSaveSlot();
    }
};

FSaveFuzzWorld* GWorld = nullptr;

std::string Input(uint8_t Mode, const std::string& Bytes) { return std::string(1, (char)Mode) + Bytes; }

} // namespace

std::vector<std::string> FuzzSeeds()
{
    const std::string& Valid = GWorld->Valid;
    // No whole valid profile: it would make every input of the run as long.
    std::vector<std::string> Seeds = {
        Input(1, Valid.substr(0, Profile_ConfigOffset)),
        Input(2, Valid.substr(Profile_ConfigOffset, 256)),
        Input(3, Valid.substr(Profile_SlotOffset, 256)),
        Input(4, Valid.substr(Profile_SlotOffset + Profile_SlotBytes, 256)),
        Input(5, Valid.substr(Profile_SlotOffset + 2 * Profile_SlotBytes, 16)),
        Input(0, Valid.substr(0, 1000)),
    };
    // The damages the device refuses, each as the start of the part of the
    // profile it spoils (a profile cut short stays with the input of mode 0).
    struct FPart { uint8_t Mode; INT Offset, Bytes; };
    const FPart Parts[] = { { 1, 0, Profile_ConfigOffset }, { 2, Profile_ConfigOffset, 4200 },
                            { 3, Profile_SlotOffset, 256 }, { 4, Profile_SlotOffset + Profile_SlotBytes, 256 },
                            { 5, Profile_SlotOffset + 2 * Profile_SlotBytes, 256 } };
    auto AddDamaged = [&](const FProfileDamage& Damage) {
        const std::string Damaged = Damage.Apply(Valid);
        if (Damaged.size() != Valid.size())
            return;
        for (const FPart& Part : Parts)
            if (Damaged.compare(Part.Offset, Part.Bytes, Valid, Part.Offset, Part.Bytes) != 0)
                Seeds.push_back(Input(Part.Mode, Damaged.substr(Part.Offset, Part.Bytes)));
    };
    for (const FProfileDamage& Damage : SlotDamages)
        AddDamaged(Damage);
    for (const FProfileDamage& Damage : ProfileDamages)
        AddDamaged(Damage);
    return Seeds;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzStartQuiet();
    GWorld = new FSaveFuzzWorld;
    std::atexit([] { GWorld->RemoveFolders(); });
    FuzzWriteSeedsIfAsked();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    FFuzzInput In = { Data, Size };
    const uint8_t Mode = In.Byte();
    const std::string Rest = In.Rest();
    FuzzGuarded([&] { GWorld->Run(Mode, Rest); });
    return 0;
}
