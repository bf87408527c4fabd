/*=============================================================================
    SaveModes.cpp: the two save modes: DoSaveMode reads and writes profiles
    through the formatter, catching and recording every file-system
    failure; DontSaveMode saves nothing.
=============================================================================*/
#include "SaveGameDevice.h"
#include "FileManagerNAND.h"
#include "SaveGamePrivate.h"
#include "nand/nand.h"
#include "ControllerClasses.h"
#include "Viewport.h"
#include "EngineSeams.h"

typedef USaveGameDevice::DoSaveMode FDoSaveMode;

namespace
{
    // Closes and deletes the archive whatever happens.
    struct FOwnedArchive
    {
        explicit FOwnedArchive(FArchive* InAr) : Ar(InAr) {}
        ~FOwnedArchive() { delete Ar; }
        FOwnedArchive(const FOwnedArchive&) = delete;
        FOwnedArchive& operator=(const FOwnedArchive&) = delete;
        explicit operator bool() const { return Ar != nullptr; }
        FArchive* operator->() const { return Ar; }
        FArchive& operator*() const { return *Ar; }
        FArchive* Ar;
    };

    // Runs Body, recording a file-system failure it throws; 0 then.
    template<class F> INT Guarded(USaveGameDevice* Device, F Body)
    {
        try
        {
            return Body();
        }
        catch (const FFileError& Error)
        {
            Device->SetLastError(Error);
            return 0;
        }
    }

    // A profile that is not exactly its size, or has another version, is
    // recorded as unreadable data.
    void RecordBadProfile(USaveGameDevice* Device)
    {
        Device->SetLastErrorNature(3, BadProfileError);
    }

    UBOOL ReadHeader(FProfileFormatter* Formatter, GameSaveHeader& Header)
    {
        FOwnedArchive Ar(Formatter->CreateHeaderReader());
        if (!Ar)
            return 0;
        *Ar << Header.Version;
        Ar->Serialize(Header.SlotInUse, sizeof(Header.SlotInUse));
        return Ar->Close();
    }

    /*-------------------------------------------------------------------------
        Damaged profiles. A profile that does not hold what its header says
        is refused whole: it is named on the log, the failure is recorded as
        unreadable data (the menus then tell the player), and nothing is
        written over it. The file is the player's: only the player, asked,
        replaces or deletes it.
    -------------------------------------------------------------------------*/

    // Why the settings at the reader's place are not one text inside their
    // block, as the writer puts them: a length, the characters and a zero.
    FString SettingsDamage(FArchive& Ar)
    {
        FCompactIndex Count;
        Ar << Count;
        if (Ar.IsError() || Count.Value < 0)
            return "its settings are not a text";
        if (Count.Value > Profile_ConfigBytes - (Ar.Tell() - Profile_ConfigOffset))
            return "its settings run past their block";
        TArray<BYTE> Chars;
        Chars.Add(Count.Value);
        Ar.Serialize(Chars.GetData(), Chars.Num());
        if (Ar.IsError())
            return "its settings are cut short";
        for (INT i = 0; i < Chars.Num(); i++)
        {
            const BYTE C = Chars(i);
            const UBOOL bText = i == Chars.Num() - 1 ? C == 0 : C >= 0x20 || C == '\t' || C == '\n' || C == '\r';
            if (!bText)
                return "its settings are not a text";
        }
        if (Chars.Num() && SettingsParseBytes((const TCHAR*)Chars.GetData()) > SettingsBlockBytes)
            return "its settings are more than the memory kept for them holds";
        if (Chars.Num() && GEngineHooks.ProgressDamage)
            return GEngineHooks.ProgressDamage(FString((const TCHAR*)Chars.GetData()));
        return FString();
    }

    // Why a save's place is not one the game travels to as it stands: text
    // the travel reads whole (its parse keeps 1,023 characters), with no
    // format mark (no place the game saves has one), naming no slot but one
    // of the profile's, and holding what the game's own rules allow.
    FString PlaceDamage(const FString& Place)
    {
        const INT MaxPlace = 1023;
        if (Place.Len() > MaxPlace)
            return FString::Printf("its place is %i characters long, more than a travel reads (%i)", Place.Len(), MaxPlace);
        if (Place.InStr("%") >= 0)
            return "its place holds a format mark";
        // Its options as the travel reads them; whether the travel goes is the travel's to say.
        const FURL URL(nullptr, *Place, TRAVEL_Absolute);
        if (const TCHAR* const Slot = URL.GetOption("SAVE_SLOT=", nullptr))
            if (appStrlen(Slot) != 1 || Slot[0] < '0' || Slot[0] >= '0' + Profile_SlotCount)
                return FString::Printf("its place names save slot %s", Slot);
        return GEngineHooks.SavedPlaceDamage ? GEngineHooks.SavedPlaceDamage(URL) : FString();
    }

    // Why the slot record at the reader's place is not one whole save point
    // inside its slot; the record is read into Into.
    FString RecordDamage(FArchive& Ar, FSavePoint& Into)
    {
        const INT Start = Ar.Tell();
        if (!Into.SerializeRecord(Ar) || Ar.Tell() - Start > Profile_SlotBytes)
            return "its record does not fit its slot";
        FString Place;
        if (!Into.Holds() || !Into.ReadPlace(Place))
            return "its record is not a save point";
        return PlaceDamage(Place);
    }

    struct FProfileCheck
    {
        UBOOL bExists = 0;          // the file could be opened
        FString Damage;             // empty when the profile is whole
        GameSaveHeader Header = {};
    };

    // The current profile against its header: its size, version and slot
    // marks and, with bWhole, its settings and every slot it marks in use.
    // A failure of the flash throws (the modes record it).
    FProfileCheck CheckProfile(USaveGameDevice* Device, UBOOL bWhole)
    {
        FProfileCheck Result;
        FOwnedArchive Ar(Device->Formatter->CreateHeaderReader());
        if (!Ar)
            return Result;
        Result.bExists = 1;
        GameSaveHeader& Header = Result.Header;
        *Ar << Header.Version;
        Ar->Serialize(Header.SlotInUse, sizeof(Header.SlotInUse));
        if (!Device->Formatter->Check())
            Result.Damage = FString::Printf("it is not %i bytes long", (INT)Profile_FileSize);
        else if (Header.Version != Profile_Version)
            Result.Damage = FString::Printf("its version is %08X, not %08X", (DWORD)Header.Version, (DWORD)Profile_Version);
        for (INT Slot = 0; Slot < Profile_SlotCount && !Result.Damage.Len(); Slot++)
            if (Header.SlotInUse[Slot] > 1)
                Result.Damage = FString::Printf("slot %i is marked %i", Slot, (INT)Header.SlotInUse[Slot]);
        if (bWhole && !Result.Damage.Len())
        {
            Ar->Seek(Profile_ConfigOffset);
            Result.Damage = SettingsDamage(*Ar);
        }
        for (INT Slot = 0; bWhole && Slot < Profile_SlotCount && !Result.Damage.Len(); Slot++)
        {
            if (!Header.SlotInUse[Slot])
                continue;
            FSavePoint Record;
            Ar->Seek(Profile_SlotOffset + Slot * Profile_SlotBytes);
            if (const FString Why = RecordDamage(*Ar, Record); Why.Len())
                Result.Damage = FString::Printf("slot %i: %s", Slot, *Why);
        }
        Ar->Close();
        return Result;
    }

    // Refuses the current profile: named on the log, recorded as unreadable data.
    INT RefuseProfile(USaveGameDevice* Device, const FString& Why)
    {
        GLog->Logf("Profile %s is damaged (%s): refused", *Device->UserName, *Why);
        RecordBadProfile(Device);
        return 0;
    }

    // Before a write of the game's own: an existing profile that is damaged
    // anywhere is left as it is. A missing one fails at its writer, as before.
    UBOOL MayWriteProfile(USaveGameDevice* Device)
    {
        const FProfileCheck Check = CheckProfile(Device, 1);
        if (!Check.bExists || !Check.Damage.Len())
            return 1;
        RefuseProfile(Device, Check.Damage);
        return 0;
    }

    UBOOL WriteHeader(FProfileFormatter* Formatter, GameSaveHeader& Header)
    {
        FOwnedArchive Ar(Formatter->CreateHeaderWriter());
        if (!Ar)
            return 0;
        *Ar << Header.Version;
        Ar->Serialize(Header.SlotInUse, sizeof(Header.SlotInUse));
        return Ar->Close();
    }

    // The ini's text as its file is written: values of any length whole.
    FString IniText(const FString& IniName)
    {
        FConfigCacheIni* Cache = dynamic_cast<FConfigCacheIni*>(GConfig);
        FConfigFile* File = Cache ? Cache->Find(*IniName, 1) : nullptr;
        FString Text;
        if (File)
            File->WriteToString(Text);
        return Text;
    }

    // The player's controller takes its class's values of its config properties.
    void ConfigFromDefaults(UEngine* Engine, INT Player)
    {
        UViewport* Viewport = SaveGameViewportOf(Engine, Player);
        UObject* Controller = Viewport ? Viewport->Actor : nullptr;
        BYTE* const Defaults = Controller ? (BYTE*)Controller->GetClass()->GetDefaultObject() : nullptr;
        if (!Defaults)
            return;
        for (TFieldFlagIterator<UProperty, ClassFlags_IsAProperty> It(Controller->GetClass()); It; ++It)
            if (It->PropertyFlags & PropertyFlags_Config)
                It->CopyCompleteValue((BYTE*)Controller + It->Offset, Defaults + It->Offset, Controller);
    }

    // The player's controller refreshes its config properties and saves them.
    void SaveControllerConfig(UEngine* Engine, INT Player, const FString& IniName)
    {
        UViewport* Viewport = SaveGameViewportOf(Engine, Player);
        UObject* Controller = Viewport ? Viewport->Actor : nullptr;
        if (!Controller)
            return;
        if (UFunction* Update = Controller->FindFunction(FName("UpdateConfig", FNAME_Find)))
            Controller->ProcessEvent(Update, nullptr);
        Controller->SaveConfig(0x4000, *IniName);
    }
}

INT FDoSaveMode::GetProfilesList(TArray<FString>& List)
{
    return Guarded(Device, [&] { return Device->Formatter->GetProfilesList(List); });
}

INT FDoSaveMode::CreateProfile(FString& Name)
{
    Device->ResetDefaultUserConfig();
    if (!Guarded(Device, [&] { return Device->Formatter->CreateProfile(Name); }))
        return 0;
    Device->UserName = Name;
    const INT Result = WriteUserConfig(0);
    Device->UserName = FString();
    return Result;
}

INT FDoSaveMode::DeleteProfile(FString& Name)
{
    return Guarded(Device, [&] { return Device->Formatter->DeleteProfile(Name); });
}

INT FDoSaveMode::GetSlotsList(TArray<INT>& List)
{
    return Guarded(Device, [&]() -> INT {
        if (!Device->Formatter->Check())
        {
            RecordBadProfile(Device);
            return 0;
        }
        // The menus ask often: a damaged profile is recorded, and told where it is read.
        const FProfileCheck Check = CheckProfile(Device, 0);
        if (!Check.bExists)
            return 0;
        if (Check.Damage.Len())
        {
            RecordBadProfile(Device);
            return 0;
        }
        for (BYTE InUse : Check.Header.SlotInUse)
            List.AddItem(InUse);
        return 1;
    });
}

INT FDoSaveMode::ReadFromSaveSlot()
{
    return Guarded(Device, [&]() -> INT {
        FProfileCheck Check = CheckProfile(Device, 0);
        if (!Check.bExists)
            return 0;
        // The reader refuses a slot outside the profile.
        FOwnedArchive Ar(Device->Formatter->CreateSlotReader());
        if (!Ar)
            return 0;
        const UBOOL bInUse = Check.Header.SlotInUse[Device->SlotNumber] != 0;
        if (!Check.Damage.Len() && bInUse)
            Check.Damage = RecordDamage(*Ar, *Device->SavePoint);
        if (!Ar->Close() && !Check.Damage.Len())
            return 0;
        if (!Check.Damage.Len() && bInUse)
            return 1;
        Device->SavePoint->Buffer.Empty(FSavePoint::MaxBytes);
        RecordBadProfile(Device);
        if (!Check.Damage.Len())
        {
            GLog->Logf("Save slot %i of profile %s holds no save", Device->SlotNumber, *Device->UserName);
            return 0;
        }
        // A damaged save is refused as a damaged checkpoint is: the player
        // is told, and nothing of it is played.
        GLog->Logf("Save slot %i of profile %s is damaged (%s): refused", Device->SlotNumber, *Device->UserName,
                   *Check.Damage);
        if (UUserInterfaceSubsystem* const UI = Device->Engine ? Device->Engine->GetUserInterface() : nullptr)
            UI->StartDialogBox(5, Device->GetLastError());
        return 0;
    });
}

INT FDoSaveMode::WriteToSaveSlot()
{
    if (!Guarded(Device, [&] { return MayWriteProfile(Device); }))
        return 0;
    TArray<BYTE> Record;
    FBufferWriter Writer(Record);
    Device->SerializeSavePoint(Writer);
    if (Record.Num() > Profile_SlotBytes)
    {
        // Refused, not fatal: the previous save stays and the menus hear of it.
        GLog->Logf("generated save slot %d for user %s is %d bytes long but must not exceed %d bytes",
                   Device->SlotNumber, *Device->UserName, Record.Num(), (INT)Profile_SlotBytes);
        Device->SetLastError(FFileError{NAND_RESULT_MAXBLOCKS, NANDSource_Write});
        return 0;
    }
    return Guarded(Device, [&]() -> INT {
        {
            FOwnedArchive Ar(Device->Formatter->CreateSlotWriter());
            if (!Ar)
                return 0;
            Ar->Serialize(Record.GetData(), Record.Num());
            if (!Ar->Close())
                return 0;
        }
        GameSaveHeader Header = {};
        if (!ReadHeader(Device->Formatter, Header))
            return 0;
        Header.SlotInUse[Device->SlotNumber] = 1;
        return WriteHeader(Device->Formatter, Header);
    });
}

INT FDoSaveMode::ReadUserConfig(INT Player)
{
    return ReadUserConfig(Player, 0);
}

INT FDoSaveMode::ReadUserConfig(INT Player, UBOOL bFromDefaults)
{
    return Guarded(Device, [&]() -> INT {
        if (!Device->Formatter->Check())
        {
            RecordBadProfile(Device);
            return 0;
        }
        // The settings come from a profile read whole: choosing a profile is
        // where a damaged one is found and refused.
        if (const FProfileCheck Check = CheckProfile(Device, 1); !Check.bExists)
            return 0;
        else if (Check.Damage.Len())
            return RefuseProfile(Device, Check.Damage);
        FOwnedArchive Ar(Device->Formatter->CreateConfigReader());
        if (!Ar)
            return 0;
        FString Text;
        *Ar << Text;
        if (Ar->IsError() || !Ar->Close())
            return 0;
        // The controller starts again only from settings that will be applied.
        const FString IniName = FUserIniFilename(Player);
        if (bFromDefaults && SettingsFitTheirBlock(Text, IniName))
            ConfigFromDefaults(Device->Engine, Player);
        if (!Device->ApplyUserConfig(Text, IniName, Player, Player != 0))
            return RefuseProfile(Device, "its settings do not fit the memory kept for them");
        GLog->Logf("User configuration of player %d read from profile %s", Player, *Device->UserName);
        return 1;
    });
}

INT FDoSaveMode::WriteUserConfig(INT Player)
{
    if (!Guarded(Device, [&] { return MayWriteProfile(Device); }))
        return 0;
    const FString IniName = FUserIniFilename(Player);
    SaveControllerConfig(Device->Engine, Player, IniName);
    FString Text = IniText(IniName);
    if (Text.Len() == 0)
        return 1;
    if (Text.Len() > Profile_ConfigBytes - 4)
        GError->Logf("generated %s.ini for profile %s is %d bytes long but profile is limited to %d\n", *IniName,
                     *Device->UserName, Text.Len() + 4, (INT)Profile_ConfigBytes);
    const INT Written = Guarded(Device, [&]() -> INT {
        FOwnedArchive Ar(Device->Formatter->CreateConfigWriter());
        if (!Ar)
            return 0;
        *Ar << Text;
        return Ar->Close();
    });
    GConfig->UnloadFile(*IniName);
    if (Written)
    {
        GLog->Logf("User configuration of player %d written to profile %s", Player, *Device->UserName);
        Device->ApplyUserConfig(Text, IniName, Player, Player != 0);
    }
    return Written;
}

INT USaveGameDevice::DontSaveMode::GetSlotsList(TArray<INT>& List)
{
    for (INT i = 0; i < Profile_SlotCount; i++)
        List.AddItem(0);
    return 1;
}
