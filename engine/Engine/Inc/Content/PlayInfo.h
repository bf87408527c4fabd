/*=============================================================================
    PlayInfo.h: descriptions of the config settings of game classes, for the
    menus that edit them.

    Script adds classes (a stack: new settings go to the class on top), lets
    each declare which of its config properties are settings, reads them
    back sorted and grouped, stores the player's edits (held to their
    ranges) and saves them into the classes' defaults and config files.
    Every failure answers false and leaves "<operation> for <subject>:
    <reason>" in LastError, which nothing clears.

    The security level of a setting is stored and sorted on, never checked:
    who may change what is the menus' business, not access control.
=============================================================================*/
#pragma once

#include "Core.h"
#include "EngineClassBase.h"
#include "EngineNatives.h"
#include "NativeFields.h"


// One setting. Script mirrors it field for field.
struct FPlayInfoData
{
    UProperty* ThisProp = nullptr;
    UClass*    ClassFrom = nullptr;
    FString    SettingName, DisplayName, Description, Grouping, Data, ExtraPriv, Value;
    BYTE       RenderType = 0, SecLevel = 0, Weight = 0;
    // The flags take a word of their own, as reflected bools do.
    struct
    {
        DWORD  bMPOnly : 1 = 0, bAdvanced : 1 = 0, bGlobal : 1 = 0, bStruct : 1 = 0;
        DWORD  UnusedBits_ : 28 = 0;
    };
    INT        ArrayDim = 0;      // -1 one value, 0 a dynamic array, else the element count
};

#define FIELDS_FPlayInfoData(F) \
    F(Obj, UProperty, ThisProp) F(Class, ClassFrom) F(Str, SettingName) F(Str, DisplayName) F(Str, Description) \
    F(Str, Grouping) F(Str, Data) F(Str, ExtraPriv) F(Str, Value) F(Byte, RenderType) F(Byte, SecLevel) \
    F(Byte, Weight) F(BitsBegin) F(Bit, bMPOnly) F(Bit, bAdvanced) F(Bit, bGlobal) F(Bit, bStruct) F(BitsEnd) \
    F(Int, ArrayDim)

#define FIELDS_UPlayInfo(F) \
    F(ArrStruct, FPlayInfoData, Settings) \
    F(ArrClass, InfoClasses) \
    F(ArrInt, ClassStack) \
    F(ArrStr, Groups) \
    F(Str, LastError)

class UPlayInfo : public ENGINE_SUPER(UPlayInfo)
{
    DECLARE_ENGINE_CLASS(UPlayInfo)
    DECLARE_ENGINE_NATIVES(UPlayInfo)

    // The sort mode Compare follows; 0 except while Sort runs.
    static BYTE SortType;

    // Negative when A sorts first, 0 when every key of the mode is equal.
    static INT Compare(const FPlayInfoData& A, const FPlayInfoData& B);
    // Corrects Value in place to Range (int and float "x;min:max", string
    // the longest length); always true.
    UBOOL ValidateRange(const UProperty* Property, FString& Value, FString& Range) const;
};

// Splits "(a,b,...)" at the top-level commas outside double quotes; a part
// in double quotes loses them. The part after the last comma always counts.
void SplitIntoArray(FString Value, TArray<FString>& Parts);
