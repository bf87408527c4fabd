// The game content package's classes, names and native lookups.
#include <gtest/gtest.h>
#include <string>

#include "GameContent.h"
#include "FreshProcess.h"

namespace
{

// One row per class in the package's list. It keeps the StaticClass functions as pointers rather
// than their results, so building the table calls none of them and each test decides when a class
// is first asked for.
struct FGameContentRow
{
    // The C++ name as the preprocessor spells it, prefix letter included. The object system's name
    // lacks that letter, so the tests compare with Name + 1: "AMoverDoor" becomes "MoverDoor".
    const char* Name;
    UClass* (*StaticClass)();
    UClass* (*ParentStaticClass)();
    // Only the flags the list gives for this class, not the full set it ends up with.
    DWORD Flags;
};

// The list is expanded with a local meaning of GAMECONTENT_CLASS, so a class added there is tested
// here without another edit, apart from the expected total in the first test.
const FGameContentRow Rows[] = {
#define GAMECONTENT_CLASS(TClass, TSuper, TFlags) { #TClass, &TClass::StaticClass, &TSuper::StaticClass, (DWORD)(TFlags) },
#include "GameContentClassList.inl"
#undef GAMECONTENT_CLASS
};

// Searches every package and answers null when no class has the name. The cast holds because the
// search is limited to UClass objects.
UClass* FindClass(const char* Name)
{
    return (UClass*)UObject::StaticFindObject(UClass::StaticClass(), OUTER_Any, Name);
}

// Every class registers in package GameContent with its parent, its own
// flags, config "System" and a layout that linking proved.
TEST(GameContentClasses, RegisterWithTheirParentsFlagsAndPackage)
{
    // Registered classes and names last as long as the process, so a test that depends on what is
    // registered, or in which order, needs a process of its own.
    RunInFreshProcess([] {
        StartObjectSystem();
        RegisterEngineClasses();
        // The loop checks only the rows it is given, so a class dropped from the list would go
        // unnoticed without this total.
        EXPECT_EQ(sizeof(Rows) / sizeof(Rows[0]), 20u);
        for (const FGameContentRow& Row : Rows)
        {
            UClass* const Class = Row.StaticClass();
            ASSERT_NE(Class, nullptr) << Row.Name;
            EXPECT_STREQ(Class->GetName(), Row.Name + 1);
            EXPECT_STREQ(Class->GetOuter()->GetName(), "GameContent") << Row.Name;
            EXPECT_EQ(Class->GetSuperClass(), Row.ParentStaticClass()) << Row.Name;
            // Masked with the row's flags, so flags gained elsewhere do not fail the test. A row
            // with no flags passes whatever the class carries.
            EXPECT_EQ(Class->ClassFlags & Row.Flags, Row.Flags) << Row.Name;
            // The player controller's options are kept in the user ini, which the profile stores.
            EXPECT_STREQ(*Class->ClassConfigName, Class == APC_PlayerController::StaticClass() ? "User" : "System")
                << Row.Name;
            // The same pointer must come back: a second class under this name could otherwise hide
            // behind a matching string.
            EXPECT_EQ(FindClass(Row.Name + 1), Class) << Row.Name;
        }
        // The class the input manager and the game's login look for.
        EXPECT_EQ(FindClass("PC_PlayerController"), APC_PlayerController::StaticClass());
        EXPECT_TRUE(APC_PlayerController::StaticClass()->IsChildOf(APlayerController::StaticClass()));
        for (const char* Option : { "GlobalSoundVolume", "SpeakerVolume", "InitialPointerConfig", "SliceControlMode" })
        {
            // The options are looked up by text, so renaming the member in C++ breaks this at run
            // time, not when compiling.
            UProperty* const Property = FindField<UProperty>(APC_PlayerController::StaticClass(), Option);
            ASSERT_TRUE(Property) << Option;
            EXPECT_TRUE(Property->PropertyFlags & PropertyFlags_Config) << Option;
        }
    });
}

// The fields native code uses are reflected where the C++ members are, and
// the save records are the controller's own script structs.
TEST(GameContentClasses, ControllerFieldsAreReflectedAtTheirMembers)
{
    RunInFreshProcess([] {
        StartObjectSystem();
        RegisterEngineClasses();
        UClass* const Class = APC_PlayerController::StaticClass();
        struct FField { const char* Name; size_t Offset; INT Dim; };
        // Native code reaches these members at the compiler's offsets and script at the reflected
        // ones. If the two differ, each side reads and writes the other's neighbouring fields. Dim
        // is the length of a fixed array, 1 for a single field.
        const FField Fields[] = {
            { "m_aAnimSetNames", offsetof(APC_PlayerController, m_aAnimSetNames), 1 },
            { "LevelStats", offsetof(APC_PlayerController, LevelStats), 19 },
            { "Slots", offsetof(APC_PlayerController, Slots), 4 },
            { "iCurrentSlot", offsetof(APC_PlayerController, iCurrentSlot), 1 },
            { "MapsInfos", offsetof(APC_PlayerController, MapsInfos), 42 },
            { "PointerConfig", offsetof(APC_PlayerController, PointerConfig), 3 },
        };
        for (const FField& F : Fields)
        {
            UProperty* const Property = FindField<UProperty>(Class, F.Name);
            ASSERT_NE(Property, nullptr) << F.Name;
            EXPECT_EQ(Property->Offset, (INT)F.Offset) << F.Name;
            EXPECT_EQ(Property->ArrayDim, F.Dim) << F.Name;
        }
        UStructProperty* const Slots = FindField<UStructProperty>(Class, "Slots");
        ASSERT_NE(Slots, nullptr);
        EXPECT_EQ(Slots->Struct->GetOuter(), Class);
        // ElementSize covers one slot, not the array of four, so it is compared with a single
        // FSlotInfos.
        EXPECT_EQ(Slots->ElementSize, (INT)sizeof(FSlotInfos));
        UStrProperty* const Values = FindField<UStrProperty>(Slots->Struct, "VGameVariableValues");
        ASSERT_NE(Values, nullptr);
        EXPECT_EQ(Values->Offset, (INT)offsetof(FSlotInfos, VGameVariableValues));
        // The reflected size must reach the end of the C++ object. Matching offsets alone would
        // not show a field missing after the last one checked.
        EXPECT_EQ(Class->GetPropertiesSize(), (INT)sizeof(APC_PlayerController));
    });
}

// Registering a door before its parents gives the same classes as
// registering the parents first.
TEST(GameContentClasses, AChildFirstRegistersItsParentsOnce)
{
    RunInFreshProcess([] {
        StartObjectSystem();
        RegisterEngineClasses();
        UClass* const Door = AMoverDoor::StaticClass();
        // Looked up by name on purpose: calling AGameMover::StaticClass() here could register the
        // parent itself and hide a door that failed to do so.
        UClass* const Mover = FindClass("GameMover");
        ASSERT_NE(Mover, nullptr);
        EXPECT_EQ(Door->GetSuperClass(), Mover);
        EXPECT_EQ(AGameMover::StaticClass(), Mover);
        EXPECT_EQ(ADoorTrap::StaticClass()->GetSuperClass(), Door);
        INT Movers = 0;
        // Counts by name over all classes, because a parent registered twice would still satisfy
        // the pointer checks above if they all met the same copy.
        for (TObjectIterator<UClass> It; It; ++It)
            Movers += appStrcmp(It->GetName(), "GameMover") == 0;
        EXPECT_EQ(Movers, 1);
    });
}

TEST(GameContentNames, EnterTheScriptEventNamesInOrder)
{
    RunInFreshProcess([] {
        // Read before the names are registered, when the variable still holds NAME_None; native
        // code must not use these names earlier.
        EXPECT_EQ(GAMECONTENT_DoDumpPlayerStats, FName(NAME_None));
        StartObjectSystem();
        RegisterNamesGameContent();
        EXPECT_STREQ(*GAMECONTENT_VuveredGetEndOfMapBonus, "VuveredGetEndOfMapBonus");
        EXPECT_STREQ(*GAMECONTENT_isChapterUnlocked, "isChapterUnlocked");
        EXPECT_STREQ(*GAMECONTENT_MySampleEvent, "MySampleEvent");
        // Indices grow as new names are entered, so the first name having the lower index shows
        // the order was kept.
        EXPECT_LT(GAMECONTENT_VuveredGetEndOfMapBonus.GetIndex(), GAMECONTENT_MySampleEvent.GetIndex());
        // FNAME_Find does not add a missing name, so the comparison cannot pass by creating the
        // entry it looks for.
        EXPECT_EQ(FName("GetSpentTimeOnSlot", FNAME_Find), GAMECONTENT_GetSpentTimeOnSlot);
    });
}

// Each lookup answers its own rows by their exact names and nothing else.
TEST(GameContentNatives, LookupsAnswerExactNamesOnly)
{
    struct FCase { const char* Name; FNativeLookup Lookup; bool bFound; };
    // The key is "int", the class, "exec" and the function, compared with case: "EnterFreezemode"
    // fails on one letter. A valid key also fails in another class's lookup, and empty and null
    // names answer null.
    const FCase Cases[] = {
        { "intAPC_PlayerControllerexecEnterFreezeMode", &FindGameContentAPC_PlayerControllerNative, true },
        { "intapc_playercontrollerexecenterfreezemode", &FindGameContentAPC_PlayerControllerNative, false },
        { "intAPC_PlayerControllerexecEnterFreezemode", &FindGameContentAPC_PlayerControllerNative, false },
        { "intAPC_PlayerControllerexecUpdateCacheFromVGame", &FindGameContentAPC_PlayerControllerNative, true },
        { "intASampleexecMySampleNativeFct", &FindGameContentASampleNative, true },
        { "intASampleexecMySampleNativeFct", &FindGameContentAPC_PlayerControllerNative, false },
        { "intAMPKillerCycleexecReadCycle", &FindGameContentAMPKillerCycleNative, true },
        { "intAHUD_BaseHudexecSetScopePosition", &FindGameContentAHUD_BaseHudNative, true },
        { "intAHUD_BaseHudexecDrawSpriteWidget", &FindGameContentAHUD_BaseHudNative, true },
        { "intAMPHudNativeexecUpdateOptionsFromMenu", &FindGameContentAMPHudNativeNative, true },
        { "", &FindGameContentAHUD_BaseHudNative, false },
        { nullptr, &FindGameContentASampleNative, false },
    };
    for (const FCase& C : Cases)
        EXPECT_EQ(C.Lookup(C.Name) != nullptr, C.bFound) << (C.Name ? C.Name : "(null)");

    // A lookup answers a pointer to the stored member function pointer, hence the dereference
    // before comparing.
    Native* const Freeze = FindGameContentAPC_PlayerControllerNative("intAPC_PlayerControllerexecEnterFreezeMode");
    ASSERT_NE(Freeze, nullptr);
    EXPECT_TRUE(*Freeze == static_cast<Native>(&APC_PlayerController::execEnterFreezeMode));
}

// The tables hold 1, 19, 1, 43 and 77 natives; the lookups are listed in the
// order the start-up enters them.
TEST(GameContentNatives, TablesAndLookupOrder)
{
    // Expands every class's rows and adds one where the class matches. For "ASample" its single
    // row adds 1 and the other 140 rows add 0.
    auto Count = [](const char* Class) {
        INT N = 0;
#define GAMECONTENT_COUNT_ROW(TClass, Name) N += appStrcmp(#TClass, Class) == 0;
#define GAMECONTENT_COUNT_CLASS(TClass) GAMECONTENT_NATIVES_##TClass(GAMECONTENT_COUNT_ROW)
        GAMECONTENT_NATIVE_CLASSES(GAMECONTENT_COUNT_CLASS)
#undef GAMECONTENT_COUNT_CLASS
#undef GAMECONTENT_COUNT_ROW
        return N;
    };
    // The order matters as much as the numbers, since row i is compared with entry i of the
    // start-up table.
    const struct { const char* Class; INT Natives; FNativeLookup Lookup; } Expected[] = {
        { "ASample", 1, &FindGameContentASampleNative },
        { "APC_PlayerController", 19, &FindGameContentAPC_PlayerControllerNative },
        { "AMPKillerCycle", 1, &FindGameContentAMPKillerCycleNative },
        { "AMPHudNative", 43, &FindGameContentAMPHudNativeNative },
        { "AHUD_BaseHud", 77, &FindGameContentAHUD_BaseHudNative },
    };
    // Must stop the test on failure: with a larger count the loop would read past the end of
    // Expected.
    ASSERT_EQ(GAMECONTENT_NativeClassCount, 5);
    for (INT i = 0; i < GAMECONTENT_NativeClassCount; i++)
    {
        EXPECT_STREQ(GGameContentNativeLookups[i].ClassName, Expected[i].Class);
        EXPECT_EQ(GGameContentNativeLookups[i].Lookup, Expected[i].Lookup) << Expected[i].Class;
        EXPECT_EQ(Count(Expected[i].Class), Expected[i].Natives) << Expected[i].Class;
    }
    // Every row is found under its own name.
#define GAMECONTENT_FIND_ROW(TClass, Name) \
    EXPECT_NE(FindGameContent##TClass##Native("int" #TClass "exec" #Name), nullptr) << #Name;
// Pasting the class name picks that class's row list, which then applies the row macro to each
// native. A new native is therefore covered as soon as it is listed.
#define GAMECONTENT_FIND_CLASS(TClass) GAMECONTENT_NATIVES_##TClass(GAMECONTENT_FIND_ROW)
    GAMECONTENT_NATIVE_CLASSES(GAMECONTENT_FIND_CLASS)
#undef GAMECONTENT_FIND_CLASS
#undef GAMECONTENT_FIND_ROW
}

}
