/*=============================================================================
    SaveGameDevice.cpp: the save-game device: its life cycle, the direct
    calls of the menus and the engine, the "GAMESAVE" command, recorded
    failures and user settings applied to the config cache.
=============================================================================*/
#include "SaveGameDevice.h"
#include "FileManagerNAND.h"
#include "SaveGamePrivate.h"
#include "nand/nand.h"
#include "ControllerClasses.h"
#include "Viewport.h"

// Connects the menus, the engine and the console to the current save mode, which does the profile
// work that the forwarding calls ask for. Init must run before those calls, because it creates the
// save point, the formatter and both modes; Destroy ends their use. Saving first fills SavePoint
// and then writes it to the slot through the mode, while loading fills SavePoint from the slot and
// leaves the restore to the next Tick. UserName and SlotNumber choose what the modes work on, and
// failures are kept in LastError. User settings take a separate path: their text is parsed into
// the config cache and then loaded into objects.
USaveGameDevice* USaveGameDevice::Instance = nullptr;
const char* const USaveGameDevice::Dir = "./";
USaveGameDevice::DoSaveMode* USaveGameDevice::DoSaveMode::Instance = nullptr;
USaveGameDevice::DontSaveMode* USaveGameDevice::DontSaveMode::Instance = nullptr;

// Reduces a file-system code to the nature kept in LastError. Codes without a case of their own
// share 4: an oversized save record, recorded as NAND_RESULT_MAXBLOCKS, ends up there.
INT NANDFileManagerErrorToGamesaveError(const FFileError& Error)
{
    switch (Error.Code)
    {
    case NAND_RESULT_OK:             return 0;
    case NAND_RESULT_CORRUPT:        return 1;
    case NAND_RESULT_ECC_CRIT:       return 2;
    case NAND_RESULT_AUTHENTICATION: return 3;
    default:                         return 4;
    }
}

// Init copies this pointer into the device, so a replacement has to be in place before Init to
// take effect.
INT (*PersistFileManagerErrorToGamesaveError)(const FFileError&) = NANDFileManagerErrorToGamesaveError;

FString FUserIniFilename(INT Player)
{
    // The number goes after the whole name, extension included: if GUserIni were "User.ini",
    // player 2 would get "User.ini2". Player 0 keeps the plain name.
    return Player > 0 ? FString::Printf("%s%d", GUserIni, Player) : FString(GUserIni);
}

/*-----------------------------------------------------------------------------
    Life cycle.
-----------------------------------------------------------------------------*/

USaveGameDevice::USaveGameDevice()
{
    Instance = this;
}

void USaveGameDevice::Init(UEngine* InEngine)
{
    Engine = InEngine;
    SavePoint = new FSavePoint;
    // Borrowed, not owned: Destroy clears this pointer without deleting the manager.
    SaveFileManager = GPersistFileManager;
    Formatter = new FSFProfileFormatter(this);
    DoSaveMode::Instance = new DoSaveMode(this);
    DontSaveMode::Instance = new DontSaveMode(this);
    CurrentMode = DoSaveMode::Instance;
    RestoreSavepoint = 0;
    LastError = {0, {0, 0}};
    ConvertExceptionToError = PersistFileManagerErrorToGamesaveError;
}

void USaveGameDevice::Tick(FLOAT DeltaTime)
{
    // A restore is only requested elsewhere, by LaunchFromCheckpoint or the LOAD command, and is
    // carried out here on the next tick.
    if (!RestoreSavepoint)
        return;
    if (SavePoint)
        SavePoint->Restore(Engine, SlotNumber);
    RestoreSavepoint = 0;
}

void USaveGameDevice::Destroy()
{
    delete SavePoint;
    delete Formatter;
    SavePoint = nullptr;
    Formatter = nullptr;
    // The two modes are deleted only while one of them is current. After a first Destroy
    // CurrentMode is null, so a second call skips this block.
    if (CurrentMode && (CurrentMode == DoSaveMode::Instance || CurrentMode == DontSaveMode::Instance))
    {
        delete DoSaveMode::Instance;
        delete DontSaveMode::Instance;
        DoSaveMode::Instance = nullptr;
        DontSaveMode::Instance = nullptr;
    }
    CurrentMode = nullptr;
    SaveFileManager = nullptr;
    // A device constructed later has already taken over Instance and must keep it.
    if (Instance == this)
        Instance = nullptr;
    Super::Destroy();
}

/*-----------------------------------------------------------------------------
    Modes, names and slots.
-----------------------------------------------------------------------------*/

void USaveGameDevice::SetMode(INT NewMode)
{
    if (NewMode == 0)
        CurrentMode = DoSaveMode::Instance;
    else if (NewMode == 1)
    {
        CurrentMode = DontSaveMode::Instance;
        // Slot 0 stays selected after a return to mode 0, until SetSlotNumber picks another. Mode
        // numbers other than 0 and 1 change nothing.
        SlotNumber = 0;
    }
}

INT USaveGameDevice::GetMode()
{
    // The null test matters after Destroy: CurrentMode and both instances are null then, and the
    // comparison alone would report mode 0 instead of -1.
    if (CurrentMode && CurrentMode == DoSaveMode::Instance)
        return 0;
    if (CurrentMode && CurrentMode == DontSaveMode::Instance)
        return 1;
    return -1;
}

INT USaveGameDevice::SetUserName(const FString& Name)
{
    UserName = Name;
    return 1;
}

INT USaveGameDevice::SetSlotNumber(INT Slot)
{
    // DoSaveMode indexes the header's SlotInUse with SlotNumber, so the number must stay within 0
    // to Profile_SlotCount - 1. A refused number leaves the previous slot selected.
    if (Slot < 0 || Slot >= Profile_SlotCount)
        return 0;
    SlotNumber = Slot;
    return 1;
}

void USaveGameDevice::SetLastError(const FFileError& Error)
{
    const INT Nature = ConvertExceptionToError ? ConvertExceptionToError(Error) : NANDFileManagerErrorToGamesaveError(Error);
    LastError = {Nature, Error};
}

// For failures whose nature the caller already knows, such as a damaged profile recorded as 3; the
// conversion is bypassed.
void USaveGameDevice::SetLastErrorNature(INT Nature, const FFileError& Error)
{
    LastError = {Nature, Error};
}

/*-----------------------------------------------------------------------------
    Save points.
-----------------------------------------------------------------------------*/

INT USaveGameDevice::SaveAtCheckpoint(const FString& Checkpoint, const FString& Description)
{
    // A checkpoint save passes an empty URL and a transition save an empty checkpoint name.
    // Writing the slot is a separate step, WriteToSaveSlot.
    SavePoint->Save(FString(), Checkpoint, Description, Engine);
    return 1;
}

void USaveGameDevice::SaveAtTransition(const FString& URL, const FString& Description)
{
    SavePoint->Save(URL, FString(), Description, Engine);
}

INT USaveGameDevice::LaunchFromCheckpoint()
{
    // The answer 1 means that the restore was requested, not that it succeeded.
    RestoreSavepoint = 1;
    return 1;
}

// Serves both directions, depending on the archive. DoSaveMode writes the record to a memory
// buffer through it, so the size can be compared with Profile_SlotBytes before the slot is
// touched.
INT USaveGameDevice::SerializeSavePoint(FArchive& Ar)
{
    if (SavePoint->SerializeRecord(Ar))
        return 1;
    // A count the slot cannot hold is a damaged save, not an empty one.
    if (Ar.IsLoading() && SavePoint->Buffer.Num() == 0)
        SetLastErrorNature(3, BadProfileError);
    return 0;
}

/*-----------------------------------------------------------------------------
    Forwarded to the mode.
-----------------------------------------------------------------------------*/

INT USaveGameDevice::FreeSpaceBootCheck(INT& FreeBlocks, INT& NeededBlocks, INT& FreeInodes, INT& NeededInodes)
{
    // Asks the formatter directly, so the answer does not depend on the current mode.
    return Formatter->FreeSpaceBootCheck(FreeBlocks, NeededBlocks, FreeInodes, NeededInodes);
}

// These forwards use CurrentMode unchecked and are valid only between Init and Destroy.
INT USaveGameDevice::GetProfilesList(TArray<FString>& List) { return CurrentMode->GetProfilesList(List); }
INT USaveGameDevice::CreateProfile(FString& Name)           { return CurrentMode->CreateProfile(Name); }
INT USaveGameDevice::DeleteProfile(FString& Name)           { return CurrentMode->DeleteProfile(Name); }
INT USaveGameDevice::GetSlotsList(TArray<INT>& List)        { return CurrentMode->GetSlotsList(List); }
INT USaveGameDevice::ReadFromSaveSlot()                     { return CurrentMode->ReadFromSaveSlot(); }
UBOOL USaveGameDevice::WriteToSaveSlot()                    { return CurrentMode->WriteToSaveSlot(); }
INT USaveGameDevice::ReadUserConfig(INT Player)             { return CurrentMode->ReadUserConfig(Player); }
UBOOL USaveGameDevice::WriteUserConfig(INT Player)          { return CurrentMode->WriteUserConfig(Player); }

/*-----------------------------------------------------------------------------
    User settings.
-----------------------------------------------------------------------------*/

UViewport* SaveGameViewportOf(UEngine* Engine, INT Player)
{
    if (!Engine || !Engine->Client)
        return nullptr;
    // Matched by the index each viewport carries, not by its position in the list.
    for (UViewport* Viewport : Engine->Client->Viewports)
        if (Viewport && Viewport->ViewportIndex == Player)
            return Viewport;
    return nullptr;
}

// Its characters and, per line, the key and value strings with what the
// allocator adds to each, and the section's pair and hash entry (the
// larger, a file's, for every line), counted three times for the old and
// new copies an array holds while it grows.
size_t SettingsParseBytes(const TCHAR* Text)
{
    const size_t AllocationCost = 32;
    const size_t EntryCost = 3 * (sizeof(FConfigFile::TPair) + sizeof(INT));
    // Starting at one line counts a last line that has no line break. "\r\n" counts as two, which
    // keeps the estimate high: "[A]\r\nB=1\r\n" has 10 characters and counts as 5 lines, giving 10
    // + 5 * (64 + EntryCost) bytes.
    size_t Chars = 0, Lines = 1;
    for (; Text[Chars]; Chars++)
        Lines += Text[Chars] == '\n' || Text[Chars] == '\r';
    return Chars + Lines * (2 * AllocationCost + EntryCost);
}

// Whether the block of the user settings has room for their parse now: the
// allocation is tried before the parse makes it, as an allocation that
// fails there is fatal. A refusal is told.
UBOOL SettingsFitTheirBlock(const FString& Text, const FString& IniName)
{
    const size_t Bytes = SettingsParseBytes(*Text);
    void* Room = nullptr;
    // A text that exceeds the whole block is refused without trying; Room stays null and takes the
    // same path as a failed allocation.
    if (Bytes <= SettingsBlockBytes)
    {
        GMalloc->PushMemblock(SMemBlock::UserProfileMem);
        Room = GMalloc->Malloc(Bytes, "UserConfig", appCaller());
        GMalloc->PopMemblock();
    }
    if (!Room)
    {
        GLog->Logf("The user settings %s need up to %llu bytes, more than their memory has free: not read", *IniName,
                   (unsigned long long)Bytes);
        return 0;
    }
    // The trial memory is given back at once so that the parse can use it. The answer therefore
    // holds only until something else allocates from the block.
    GMalloc->Free(Room);
    return 1;
}

INT USaveGameDevice::ApplyUserConfig(const FString& Text, const FString& IniName, INT Player, INT bPerViewport)
{
    FConfigCacheIni* Cache = dynamic_cast<FConfigCacheIni*>(GConfig);
    FString Resolved;
    // Without a config cache or a resolvable name nothing is applied, yet the result is 1: callers
    // take 0 to mean that the settings do not fit, and DoSaveMode then refuses the profile.
    if (!Cache || !Cache->ResolveFilename(*IniName, Resolved))
        return 1;
    // Tested before the cached file is replaced, so a refusal leaves the earlier settings in
    // force.
    if (!SettingsFitTheirBlock(Text, IniName))
        return 0;
    // An empty file goes in first, so no key of the old settings survives the new text. This
    // happens before the push, which keeps the settings block for the parse alone.
    Cache->Set(Resolved, FConfigFile());
    GMalloc->PushMemblock(SMemBlock::UserProfileMem);
    Cache->FConfigCacheIni::TFileMap::Find(Resolved)->ReadFromString(Text);
    GMalloc->PopMemblock();

    // Callers pass Player != 0 here: player 0's settings reach every class configured from "User"
    // and its objects, while player 2's reach only the actor of the viewport with index 2.
    if (!bPerViewport)
    {
        TArray<UClass*> UserClasses;
        for (TObjectIterator<UClass> It; It; ++It)
            if (!appStricmp(*It->ClassConfigName, "User"))
                UserClasses.AddItem(*It);
        // All class defaults are loaded before any live object is.
        for (UClass* Class : UserClasses)
            if (UObject* Defaults = Class->GetDefaultObject())
                Defaults->LoadConfig(1, nullptr, *IniName);
        for (UClass* Class : UserClasses)
            for (FObjectIterator It(Class); It; ++It)
                It->LoadConfig(1, nullptr, *IniName);
        return 1;
    }
    UViewport* Viewport = SaveGameViewportOf(Engine, Player);
    if (Viewport && Viewport->Actor)
        Viewport->Actor->LoadConfig(1, nullptr, *IniName);
    return 1;
}

INT USaveGameDevice::RestoreUserConfig(INT Player)
{
    // The extra 1 makes DoSaveMode first copy the class defaults into the controller's config
    // properties, so a property the profile does not mention does not keep its present value.
    if (DoSaveMode* const Saving = dynamic_cast<DoSaveMode*>(CurrentMode))
        return Saving->ReadUserConfig(Player, 1);
    return CurrentMode->ReadUserConfig(Player);
}

UBOOL USaveGameDevice::ResetDefaultUserConfig()
{
    FString Text;
    // Read from the ini file itself, not from a profile. CreateProfile calls this first, so that a
    // new profile's settings start from that file.
    if (!appLoadFileToString(Text, GUserIni, GFileManager))
        return 0;
    ApplyUserConfig(Text, FString(GUserIni), 0, 0);
    return 1;
}

/*-----------------------------------------------------------------------------
    The "GAMESAVE" command.
-----------------------------------------------------------------------------*/

UBOOL USaveGameDevice::Exec(const TCHAR* Cmd, FOutputDevice& Ar)
{
    if (!ParseCommand(&Cmd, "GAMESAVE"))
        return 0;
    const UBOOL bSave = ParseCommand(&Cmd, "SAVE");
    // TRAVEL is tried only when SAVE did not match, as a match moves Cmd on. "GAMESAVE SAVE
    // TRAVEL" thus saves a checkpoint named TRAVEL.
    const UBOOL bTravel = !bSave && ParseCommand(&Cmd, "TRAVEL");
    if (bSave || bTravel)
    {
        // The second token is read and not used.
        FString Target, Description;
        ParseToken(Cmd, Target, 1);
        ParseToken(Cmd, Description, 1);
        if (bTravel)
            SaveAtTransition(Target, Description);
        else
            SaveAtCheckpoint(Target, Description);
        CurrentMode->WriteToSaveSlot();
        return 1;
    }
    if (ParseCommand(&Cmd, "LOAD"))
    {
        // A failed read requests no restore.
        if (CurrentMode->ReadFromSaveSlot())
            RestoreSavepoint = 1;
        return 1;
    }
    if (ParseCommand(&Cmd, "SET"))
    {
        FString Name;
        INT Slot = 0;
        if (Parse(Cmd, "USER=", Name))
        {
            UserName = Name;
            TArray<INT> Slots;
            // The list itself is dropped; in DoSaveMode the call checks the newly named profile
            // and records a damaged one in LastError.
            CurrentMode->GetSlotsList(Slots);
            return 1;
        }
        if (Parse(Cmd, "SLOT=", Slot))
        {
            // A number out of range leaves the slot unchanged, but the command still counts as
            // handled.
            SetSlotNumber(Slot);
            return 1;
        }
        return 0;
    }
    if (ParseCommand(&Cmd, "CONFIG"))
    {
        if (ParseCommand(&Cmd, "READ"))
            CurrentMode->ReadUserConfig(0);
        else if (ParseCommand(&Cmd, "WRITE"))
            CurrentMode->WriteUserConfig(0);
        return 0;
    }
    if (ParseCommand(&Cmd, "LIST"))
    {
        TArray<FString> Profiles;
        CurrentMode->GetProfilesList(Profiles);
        return 0;
    }
    const UBOOL bCreate = ParseCommand(&Cmd, "CREATE");
    if (bCreate || ParseCommand(&Cmd, "DELETE"))
    {
        FString Name;
        // Without USER= no profile is created or deleted.
        if (!Parse(Cmd, "USER=", Name))
            return 0;
        if (bCreate)
            CurrentMode->CreateProfile(Name);
        else
            CurrentMode->DeleteProfile(Name);
        return 1;
    }
    return 0;
}
