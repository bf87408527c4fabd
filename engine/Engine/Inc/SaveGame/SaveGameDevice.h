/*=============================================================================
    SaveGameDevice.h: the save-game device (player profiles, their user
    settings and save slots on flash memory), the save point it fills and
    restores, and the profile formatter that lays a profile out.

    - A profile is "./" + name + ".prf" on the flash-memory manager
      (GPersistFileManager at Init), always 232,480 bytes: a header (version
      0x10003 and three slot-in-use bytes, little-endian), the user settings
      (one string, at most 204,800 bytes) and three save slots of 9,216
      bytes. Names are 1 to 8 characters of letters, digits, space, '-',
      '_' and '.', never "..": any other name has no file.
    - File-system failures never escape the device: they are kept in
      LastError (a nature for the menus and the failure) and the operation
      answers 0. A save point that does not fit its slot is refused and
      recorded the same way; a slot outside 0 to 2 is refused.
    - The save point holds its bytes in the console's native order (strings
      and compact indices only, so the order does not show).
    - Main thread only; one device at a time (USaveGameDevice::Instance).
=============================================================================*/
#pragma once

#include "Core.h"

class UEngine;
class USaveGameDevice;
class FFileManager;

// The save-game device's recorded failure: Nature for the menus (0 none,
// 1 file system corrupt, 2 flash error, 3 data unreadable or wrong, 4
// other) and the failure itself.
struct FError
{
    INT        Nature;
    FFileError Exception;
};

// The failure recorded (with nature 3) for a profile of the wrong size or
// version, and for a save that is damaged when read.
inline constexpr FFileError BadProfileError = {0, 8};

// The nature of a flash file-system result.
INT NANDFileManagerErrorToGamesaveError(const FFileError& Error);
extern INT (*PersistFileManagerErrorToGamesaveError)(const FFileError&);

// The user-ini file of a player: GUserIni, with the player number appended
// for players above 0.
FString FUserIniFilename(INT Player);

/*-----------------------------------------------------------------------------
    Archives over byte arrays (not persistent: native order).
-----------------------------------------------------------------------------*/

class FBufferReader : public FArchive
{
public:
    explicit FBufferReader(const TArray<BYTE>& InBytes) : Bytes(InBytes) { ArIsLoading = 1; }
    // A read past the end copies nothing and sets ArIsError.
    void  Serialize(void* V, INT Length) override;
    void  Seek(INT InPos) override { Pos = InPos; }
    INT   Tell() override          { return Pos; }
    INT   TotalSize() override     { return Bytes.Num(); }
    UBOOL AtEnd() override         { return Pos >= Bytes.Num(); }

    const TArray<BYTE>& Bytes;
    INT Pos = 0;
};

class FBufferWriter : public FArchive
{
public:
    explicit FBufferWriter(TArray<BYTE>& InBytes) : Bytes(InBytes) { ArIsSaving = 1; }
    void Serialize(void* V, INT Length) override;
    INT  Tell() override      { return Bytes.Num(); }
    INT  TotalSize() override { return Bytes.Num(); }

    TArray<BYTE>& Bytes;
};

/*-----------------------------------------------------------------------------
    The save point.
-----------------------------------------------------------------------------*/

class FSavePoint
{
public:
    enum { MaxBytes = 9216 };

    FSavePoint() { Buffer.Empty(MaxBytes); }

    // The place (URL, or the current map with "#" and Portal) and the travel
    // items of the first viewport's player.
    void Save(const FString& URL, const FString& Portal, const FString& InDescription, UEngine* Engine);
    // Browses to the saved place, with "SAVE_SLOT=" Slot when Slot >= 0; 0
    // when the buffer does not read back or the engine is not a game engine.
    UBOOL Restore(UEngine* Engine, INT Slot);
    // Whether the buffer holds one whole save point: a place and its travel
    // pairs, and nothing after them.
    UBOOL Holds() const;
    // The buffer as a slot's record: a compact count and the bytes. Loading,
    // a count outside 0 to MaxBytes empties the buffer, reads no bytes and
    // answers 0; otherwise the answer is whether the archive read or wrote
    // without error.
    UBOOL SerializeRecord(FArchive& Ar);
    // The saved place alone; false when the buffer does not read back.
    UBOOL ReadPlace(FString& Place) const;

    TArray<BYTE> Buffer;
    FString      Description;
};

/*-----------------------------------------------------------------------------
    The profile formatter.
-----------------------------------------------------------------------------*/

struct GameSaveHeader
{
    INT  Version;
    BYTE SlotInUse[3];
};

enum
{
    Profile_Version      = 0x10003,
    Profile_FileSize     = 232480,
    Profile_ConfigOffset = 32,
    Profile_ConfigBytes  = 204800,
    Profile_SlotOffset   = 204832,
    Profile_SlotBytes    = 9216,
    Profile_SlotCount    = 3,
    Profile_MaxName      = 8,
};

class FProfileFormatter
{
public:
    explicit FProfileFormatter(USaveGameDevice* InDevice) : Device(InDevice) {}
    virtual ~FProfileFormatter() {}

    // Keep this order.
    virtual UBOOL GetProfilesList(TArray<FString>& List) = 0;
    virtual UBOOL CreateProfile(FString& Name) = 0;
    virtual UBOOL DeleteProfile(FString& Name) = 0;
    virtual UBOOL Check() = 0;
    virtual FArchive* CreateHeaderReader() = 0;
    virtual FArchive* CreateSlotReader() = 0;
    virtual FArchive* CreateConfigReader() = 0;
    virtual FArchive* CreateHeaderWriter() = 0;
    virtual FArchive* CreateSlotWriter() = 0;
    virtual FArchive* CreateConfigWriter() = 0;
    virtual INT FreeSpaceBootCheck(INT& FreeBlocks, INT& NeededBlocks, INT& FreeInodes, INT& NeededInodes) = 0;

    USaveGameDevice* Device;
};

class FSFProfileFormatter : public FProfileFormatter
{
public:
    static const char* const Extension;         // ".prf"
    static const char* const BannerFileName;    // "banner.bin"

    explicit FSFProfileFormatter(USaveGameDevice* InDevice);

    UBOOL GetProfilesList(TArray<FString>& List) override;
    UBOOL CreateProfile(FString& Name) override;
    UBOOL DeleteProfile(FString& Name) override;
    UBOOL Check() override;
    FArchive* CreateHeaderReader() override;
    FArchive* CreateSlotReader() override;
    FArchive* CreateConfigReader() override;
    FArchive* CreateHeaderWriter() override;
    FArchive* CreateSlotWriter() override;
    FArchive* CreateConfigWriter() override;
    INT FreeSpaceBootCheck(INT& FreeBlocks, INT& NeededBlocks, INT& FreeInodes, INT& NeededInodes) override;

    // "./" + Name + ".prf", or empty for a name that is not allowed.
    static FString ProfileFilename(const FString& Name);
    static UBOOL IsProfileName(const FString& Name);
    // Makes the save banner in the home directory from the disc's
    // "banner.bin"; always 1, a failure is kept in the flash manager.
    UBOOL CreateBannerFile();
    void SetLastErrorWithManagerError();
    void CheckedSeek(FArchive& Ar, INT Pos) { Ar.Seek(Pos); }

    INT BannerExists = 0;
    INT BannerFileSize = 0;

private:
    FArchive* OpenReader(INT Offset);
    FArchive* OpenWriter(INT Offset);
    FFileManager* Files() const;
};

/*-----------------------------------------------------------------------------
    The device.
-----------------------------------------------------------------------------*/

class USaveGameDevice : public USubsystem
{
    DECLARE_CLASS(USaveGameDevice, USubsystem, ClassFlags_Transient | ClassFlags_Config, Engine)
    USaveGameDevice();

    // What the device does with profiles and slots: the real work, or nothing.
    class Mode
    {
    public:
        explicit Mode(USaveGameDevice* InDevice) : Device(InDevice) {}
        virtual ~Mode() {}
        // Keep this order. 1 success, 0 failure.
        virtual INT GetProfilesList(TArray<FString>& List) = 0;
        virtual INT CreateProfile(FString& Name) = 0;
        virtual INT DeleteProfile(FString& Name) = 0;
        virtual INT ReadUserConfig(INT Player) = 0;
        virtual INT WriteUserConfig(INT Player) = 0;
        virtual INT GetSlotsList(TArray<INT>& List) = 0;
        virtual INT ReadFromSaveSlot() = 0;
        virtual INT WriteToSaveSlot() = 0;

        USaveGameDevice* Device;
    };
    class DoSaveMode;
    class DontSaveMode;

    static USaveGameDevice* Instance;
    static const char* const Dir;       // "./"

    // USubsystem and the engine's calls.
    virtual void Init(UEngine* InEngine);
    void Tick(FLOAT DeltaTime) override;
    UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar) override;
    void Destroy() override;
    virtual INT GetMode();
    virtual void SetMode(INT NewMode);
    virtual void SaveAtTransition(const FString& URL, const FString& Description);
    virtual UBOOL WriteToSaveSlot();
    virtual UBOOL WriteUserConfig(INT Player);
    // The nature of the last failure (0 none).
    virtual INT GetLastError() { return LastError.Nature; }
    virtual FString GetUserName() { return UserName; }

    // The menus' calls.
    INT SaveAtCheckpoint(const FString& Checkpoint, const FString& Description);
    INT LaunchFromCheckpoint();
    INT FreeSpaceBootCheck(INT& FreeBlocks, INT& NeededBlocks, INT& FreeInodes, INT& NeededInodes);
    INT SetUserName(const FString& Name);
    // A slot outside 0 to 2 is refused (0) and the slot stays.
    INT SetSlotNumber(INT Slot);
    INT GetProfilesList(TArray<FString>& List);
    INT CreateProfile(FString& Name);
    INT DeleteProfile(FString& Name);
    INT GetSlotsList(TArray<INT>& List);
    INT ReadFromSaveSlot();
    INT ReadUserConfig(INT Player);
    // The player's records put back as the profile holds them, after the
    // game moved them on for a save that did not happen: the controller's
    // config values start again from its class's, which the profile's last
    // read set, as a read alone keeps a value the profile holds empty.
    // Nothing changes when the profile cannot be read.
    INT RestoreUserConfig(INT Player);
    UBOOL ResetDefaultUserConfig();
    INT ApplyUserConfig(const FString& Text, const FString& IniName, INT Player, INT bPerViewport);
    // The buffer as a compact count and its bytes; a count outside 0 to
    // 9,216 empties the buffer and fails (nature 3).
    INT SerializeSavePoint(FArchive& Ar);
    void SetLastError(const FFileError& Error);
    // Records Nature directly, with Error as the failure.
    void SetLastErrorNature(INT Nature, const FFileError& Error);

    UEngine*           Engine = nullptr;
    FSavePoint*        SavePoint = nullptr;
    FProfileFormatter* Formatter = nullptr;
    FFileManager*      SaveFileManager = nullptr;
    INT                SlotNumber = 0;
    FString            UserName;
    INT                RestoreSavepoint = 0;
    FError             LastError = {0, {0, 0}};
    INT (*ConvertExceptionToError)(const FFileError&) = nullptr;
    Mode*              CurrentMode = nullptr;
};

class USaveGameDevice::DoSaveMode : public USaveGameDevice::Mode
{
public:
    using Mode::Mode;
    static DoSaveMode* Instance;
    INT GetProfilesList(TArray<FString>& List) override;
    INT CreateProfile(FString& Name) override;
    INT DeleteProfile(FString& Name) override;
    INT ReadUserConfig(INT Player) override;
    INT WriteUserConfig(INT Player) override;
    INT GetSlotsList(TArray<INT>& List) override;
    INT ReadFromSaveSlot() override;
    INT WriteToSaveSlot() override;
    // With bFromDefaults the player's controller takes its class's config
    // values before the profile's are applied.
    INT ReadUserConfig(INT Player, UBOOL bFromDefaults);
};

class USaveGameDevice::DontSaveMode : public USaveGameDevice::Mode
{
public:
    using Mode::Mode;
    static DontSaveMode* Instance;
    INT GetProfilesList(TArray<FString>& List) override { return 0; }
    INT CreateProfile(FString& Name) override { return 0; }
    INT DeleteProfile(FString& Name) override { return 0; }
    INT ReadUserConfig(INT Player) override { return 0; }
    INT WriteUserConfig(INT Player) override { return 1; }
    INT GetSlotsList(TArray<INT>& List) override;
    INT ReadFromSaveSlot() override { return 0; }
    INT WriteToSaveSlot() override { return 1; }
};
