/*=============================================================================
    SaveModes.cpp: the two save modes: DoSaveMode reads and writes profiles
    through the formatter, catching and recording every file-system
    failure; DontSaveMode saves nothing.
=============================================================================*/
#include "EnginePrivate.h"
#include "FileManagerNAND.h"
#include "SaveGamePrivate.h"
#include "nand/nand.h"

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

    UBOOL WriteHeader(FProfileFormatter* Formatter, GameSaveHeader& Header)
    {
        FOwnedArchive Ar(Formatter->CreateHeaderWriter());
        if (!Ar)
            return 0;
        *Ar << Header.Version;
        Ar->Serialize(Header.SlotInUse, sizeof(Header.SlotInUse));
        return Ar->Close();
    }

    FString IniText(const FString& IniName)
    {
        FConfigCacheIni* Cache = dynamic_cast<FConfigCacheIni*>(GConfig);
        FConfigFile* File = Cache ? Cache->Find(*IniName, 1) : nullptr;
        FString Text;
        if (!File)
            return Text;
        const char* Quote = File->Quotes ? "\"" : "";
        for (FConfigFile::TConstIterator Section(*File); Section; ++Section)
        {
            Text += FString::Printf("[%s]%s", *Section.Key(), "\n");
            for (FConfigSection::TConstIterator Key(Section.Value()); Key; ++Key)
                Text += FString::Printf("%s=%s%s%s%s", *Key.Key(), Quote, *Key.Value(), Quote, "\n");
            Text += "\n";
        }
        return Text;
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
        GameSaveHeader Header = {};
        if (!ReadHeader(Device->Formatter, Header))
            return 0;
        if (Header.Version != Profile_Version)
        {
            RecordBadProfile(Device);
            return 0;
        }
        for (BYTE InUse : Header.SlotInUse)
            List.AddItem(InUse);
        return 1;
    });
}

INT FDoSaveMode::ReadFromSaveSlot()
{
    return Guarded(Device, [&]() -> INT {
        FOwnedArchive Ar(Device->Formatter->CreateSlotReader());
        if (!Ar)
            return 0;
        const INT Result = Device->SerializeSavePoint(*Ar);
        return Ar->Close() && Result;
    });
}

INT FDoSaveMode::WriteToSaveSlot()
{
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
    return Guarded(Device, [&]() -> INT {
        if (!Device->Formatter->Check())
        {
            RecordBadProfile(Device);
            return 0;
        }
        FOwnedArchive Ar(Device->Formatter->CreateConfigReader());
        if (!Ar)
            return 0;
        FString Text;
        *Ar << Text;
        if (Ar->IsError() || !Ar->Close())
            return 0;
        Device->ApplyUserConfig(Text, FUserIniFilename(Player), Player, Player != 0);
        GLog->Logf("User configuration of player %d read from profile %s", Player, *Device->UserName);
        return 1;
    });
}

INT FDoSaveMode::WriteUserConfig(INT Player)
{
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
