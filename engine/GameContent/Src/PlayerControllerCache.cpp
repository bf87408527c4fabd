/*=============================================================================
    PlayerControllerCache.cpp: a save slot's copy of the game variables.

    The game-variables object (script class "VGame") marks the properties
    that a save keeps with a property flag. A slot keeps them as text,
    name=value, or name[i]=value for an element of a static array, each
    followed by a comma, only for values that differ from the class
    defaults, in the class walk's order. Restoring reads such text back;
    entries that are malformed, too long or name nothing are skipped.
=============================================================================*/
#include "GameContentPrivate.h"

namespace
{
    // Properties of the game object that a save keeps.
    constexpr DWORD PROPERTY_SavedProgress = 0x10000;
    // The longest entry and name a slot's text may hold; longer ones are skipped.
    constexpr INT MaxEntryChars = 303;
    constexpr INT MaxNameChars = 255;
    // Digits of an element index: more could overflow and no array is that long.
    constexpr INT MaxIndexDigits = 5;

    UClass* GameVariablesClass()
    {
        return (UClass*)UObject::StaticFindObject(UClass::StaticClass(), OUTER_Any, "VGame");
    }

    // The first live object of the class, in object-table order.
    UObject* FirstGameVariables(UClass* Class)
    {
        for (FObjectIterator It; *It; ++It)
        {
            if (!It->IsA(Class) || (It->GetFlags() & (ObjectFlags_Destroyed | ObjectFlags_Unreachable)))
                continue;
            AActor* const Actor = Cast<AActor>(*It);
            if (!Actor || !Actor->bDeleteMe)
                return *It;
        }
        return nullptr;
    }

    BYTE* ClassDefaults(UClass* Class)
    {
        return Class->Defaults.Num() ? Class->Defaults.GetData() : nullptr;
    }

    UBOOL IsNameChar(char C)
    {
        return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '_';
    }

    // One entry of a slot's text, split into its parts.
    struct FEntry
    {
        char Name[MaxNameChars + 1];
        INT Index = 0;
        const char* Value = nullptr;
    };

    // Entry is terminated; false when it is malformed or its name too long.
    UBOOL ParseEntry(const char* Entry, FEntry& Out)
    {
        const char* C = Entry;
        while (*C == ' ')
            C++;
        INT NameLen = 0;
        while (IsNameChar(C[NameLen]))
            NameLen++;
        if (NameLen > MaxNameChars)
            return 0;
        appMemcpy(Out.Name, C, NameLen);
        Out.Name[NameLen] = 0;
        C += NameLen;
        if (*C == '[')
        {
            C++;
            INT Digits = 0;
            Out.Index = 0;
            for (; *C >= '0' && *C <= '9'; C++)
                if (++Digits <= MaxIndexDigits)
                    Out.Index = Out.Index * 10 + (*C - '0');
            if (!Digits || Digits > MaxIndexDigits || *C != ']')
                return 0;
            C++;
        }
        if (*C != '=')
            return 0;
        Out.Value = C + 1;
        return 1;
    }

    // The saved property of that name (any letter case) with room for Index.
    UProperty* SavedProperty(UClass* Class, const char* Name, INT Index)
    {
        for (TFieldIterator<UProperty> It(Class); It; ++It)
            if ((It->PropertyFlags & PROPERTY_SavedProgress) && Index < It->ArrayDim && !appStricmp(It->GetName(), Name))
                return *It;
        return nullptr;
    }

    void ImportEntry(UClass* Class, UObject* Object, const char* Entry)
    {
        FEntry Parsed;
        if (!ParseEntry(Entry, Parsed))
            return;
        if (UProperty* const Property = SavedProperty(Class, Parsed.Name, Parsed.Index))
            Property->ImportText(Parsed.Value, (BYTE*)Object + Property->Offset + Parsed.Index * Property->ElementSize,
                                 0);
    }

    // Each comma-separated entry of Text, terminated in a copy of its own.
    void ImportEntries(UClass* Class, UObject* Object, const char* Text)
    {
        char Entry[MaxEntryChars + 1];
        for (const char* Start = Text;;)
        {
            const char* End = Start;
            while (*End && *End != ',')
                End++;
            const INT Len = (INT)(End - Start);
            if (Len <= MaxEntryChars)
            {
                appMemcpy(Entry, Start, Len);
                Entry[Len] = 0;
                ImportEntry(Class, Object, Entry);
            }
            if (!*End)
                return;
            Start = End + 1;
        }
    }
}

UBOOL APC_PlayerController::UpdateCacheFromVGame(INT Slot)
{
    if (Slot < 0 || Slot >= GAMECONTENT_SlotCount)
        return 0;
    UClass* const Class = GameVariablesClass();
    UObject* const Object = Class ? FirstGameVariables(Class) : nullptr;
    if (!Object)
        return 0;

    FString Text;
    FString Value;
    for (TFieldIterator<UProperty> It(Class); It; ++It)
    {
        if (!(It->PropertyFlags & PROPERTY_SavedProgress))
            continue;
        for (INT i = 0; i < It->ArrayDim; i++)
        {
            if (!It->ExportText(i, Value, (BYTE*)Object, ClassDefaults(Class), 0))
                continue;
            Text += It->GetName();
            if (It->ArrayDim != 1)
                Text += FString::Printf("[%i]", i);
            Text += FString::Printf("=%s,", *Value);
        }
    }
    Slots[Slot].VGameVariableValues = Text;
    return 1;
}

UBOOL APC_PlayerController::UpdateVGameFromCache(INT Slot)
{
    if (Slot < 0 || Slot >= GAMECONTENT_SlotCount)
        return 0;
    UClass* const Class = GameVariablesClass();
    if (!Class)
        return 0;
    UObject* Object = FirstGameVariables(Class);
    if (!Object)
    {
        if (!XLevel || !Class->IsChildOf(AActor::StaticClass()))
            return 0;
        Object = XLevel->SpawnActor(Class, NAME_None, FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0));
        if (!Object)
            return 0;
        if (Level)
            if (UObjectProperty* const Field = FindField<UObjectProperty>(Level->GetClass(), "theVGame"))
                *(UObject**)((BYTE*)Level + Field->Offset) = Object;
    }
    ImportEntries(Class, Object, *Slots[Slot].VGameVariableValues);
    return 1;
}
