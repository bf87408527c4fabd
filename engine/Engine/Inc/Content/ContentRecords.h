/*=============================================================================
    ContentRecords.h: the content cache's seven record kinds and the content
    sets that shipped with the game.

    Script mirrors every record field for field, so each keeps the member
    order of its field list below; the lists are reflected once
    (NativeStructs.inl), and linking proves that the C++ offsets are the ones
    the host's layout rules give. A flag takes a 32-bit word of its own, as a
    reflected bool does: the unused rest of the word keeps the next field
    off it, and stays zero.

    Records are values: every field starts empty or 0, and assignment copies
    member by member.
=============================================================================*/
#pragma once

#include "Core.h"

class UTexture;

// One content set: the packages and the maps that shipped together.
struct FStandard
{
    TArray<FString> Packages;
    TArray<FString> Maps;
};

struct FMapRecord
{
    FString Acronym, MapName, TextName, FriendlyName, Author, Description;
    INT     PlayerCountMin = 0, PlayerCountMax = 0;
    FString ScreenshotRef, ExtraInfo;
    INT     RecordIndex = 0;
};

struct FGameRecord
{
    FString ClassName, GameName, Description, TextName, GameAcronym, MapListClassName, MapPrefix, ScreenshotRef,
        HUDMenu, RulesMenu;
    DWORD   bTeamGame : 1 = 0;
    DWORD   UnusedBits_ : 31 = 0;
    BYTE    GameTypeGroup = 0;
    INT     RecordIndex = 0;
};

struct FWeaponRecord
{
    FString ClassName, PickupClassName, AttachmentClassName, Description, TextName, FriendlyName;
    INT     RecordIndex = 0;
};

struct FMutatorRecord
{
    FString ClassName, FriendlyName, Description, IconMaterialName, ConfigMenuClassName, GroupName;
    INT     RecordIndex = 0;
    BYTE    bActivated = 0;
};

struct FCrosshairRecord
{
    FString   FriendlyName;
    UTexture* CrosshairTexture = nullptr;
    INT       RecordIndex = 0;
};

struct FVehicleRecord
{
    FString ClassName, FriendlyName, Description;
    INT     RecordIndex = 0;
};

struct FAnnouncerRecord
{
    FString ClassName, FriendlyName, PackageName, FallbackPackage;
    DWORD   bEnglishOnly : 1 = 0;
    DWORD   UnusedBits_ : 31 = 0;
    INT     RecordIndex = 0;
};

// The reflected field lists (NativeFields.h vocabulary), in member order.
#define FIELDS_FStandard(F) F(ArrStr, Packages) F(ArrStr, Maps)
#define FIELDS_FMapRecord(F) \
    F(Str, Acronym) F(Str, MapName) F(Str, TextName) F(Str, FriendlyName) F(Str, Author) F(Str, Description) \
    F(Int, PlayerCountMin) F(Int, PlayerCountMax) F(Str, ScreenshotRef) F(Str, ExtraInfo) F(Int, RecordIndex)
#define FIELDS_FGameRecord(F) \
    F(Str, ClassName) F(Str, GameName) F(Str, Description) F(Str, TextName) F(Str, GameAcronym) \
    F(Str, MapListClassName) F(Str, MapPrefix) F(Str, ScreenshotRef) F(Str, HUDMenu) F(Str, RulesMenu) \
    F(BitsBegin) F(Bit, bTeamGame) F(BitsEnd) F(Byte, GameTypeGroup) F(Int, RecordIndex)
#define FIELDS_FWeaponRecord(F) \
    F(Str, ClassName) F(Str, PickupClassName) F(Str, AttachmentClassName) F(Str, Description) F(Str, TextName) \
    F(Str, FriendlyName) F(Int, RecordIndex)
#define FIELDS_FMutatorRecord(F) \
    F(Str, ClassName) F(Str, FriendlyName) F(Str, Description) F(Str, IconMaterialName) \
    F(Str, ConfigMenuClassName) F(Str, GroupName) F(Int, RecordIndex) F(Byte, bActivated)
#define FIELDS_FCrosshairRecord(F) F(Str, FriendlyName) F(Obj, UTexture, CrosshairTexture) F(Int, RecordIndex)
#define FIELDS_FVehicleRecord(F) F(Str, ClassName) F(Str, FriendlyName) F(Str, Description) F(Int, RecordIndex)
#define FIELDS_FAnnouncerRecord(F) \
    F(Str, ClassName) F(Str, FriendlyName) F(Str, PackageName) F(Str, FallbackPackage) \
    F(BitsBegin) F(Bit, bEnglishOnly) F(BitsEnd) F(Int, RecordIndex)
