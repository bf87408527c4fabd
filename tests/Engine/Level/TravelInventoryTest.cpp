// Travelling inventory: splitting the travel text into entries, reading
// property lines, and setting the travel properties of the accepted actors.
#include <gtest/gtest.h>
#include <cstddef>
#include "LevelTestSupport.h"
#include "TravelInventory.h"

// An actor with travel values: a number, a three-element array, an actor
// reference, and a number that does not travel.
class ATravelTestActor : public AActor
{
    DECLARE_CLASS(ATravelTestActor, AActor, 0, Engine)
    INT     Ammo;
    INT     Slots[3];
    AActor* Holder;
    INT     Local;
    ATravelTestActor() {}
    // Registers the fields by hand, since travel properties are found by name through the class's
    // property objects. The offsets from offsetof tell the engine where in the actor to write, so
    // a field that moves stays correctly bound.
    void StaticConstructor()
    {
        DeclareInt("Ammo", offsetof(ATravelTestActor, Ammo), 1);
        DeclareInt("Slots", offsetof(ATravelTestActor, Slots), 3);
        DeclareInt("Local", offsetof(ATravelTestActor, Local), 1, 0);
        // The memory is allocated first, with this class as the outer, and the property is then
        // constructed in place. Holder can't go through DeclareInt because it needs an object
        // property that also names the class it may refer to.
        UObject* const Memory = StaticAllocateObject(UObjectProperty::StaticClass(), GetClass(),
                                                     FName("Holder", FNAME_Add), ObjectFlags_Public, nullptr, GError,
                                                     nullptr, nullptr);
        UObjectProperty* const Ref = new(Memory) UObjectProperty(EC_CppProperty, (INT)offsetof(ATravelTestActor, Holder),
                                                                 "Travel", PropertyFlags_TravelValue, AActor::StaticClass());
        Ref->ElementSize = sizeof(AActor*);
    }
    // Flags defaults to the travel flag, so a declaration travels unless it says otherwise. Local
    // passes 0 and is therefore known by name but not settable from travel text.
    void DeclareInt(const char* Name, size_t Offset, INT Dim, DWORD Flags = PropertyFlags_TravelValue)
    {
        UObject* const Memory = StaticAllocateObject(UIntProperty::StaticClass(), GetClass(), FName(Name, FNAME_Add),
                                                     ObjectFlags_Public, nullptr, GError, nullptr, nullptr);
        UIntProperty* const Property = new(Memory) UIntProperty(EC_CppProperty, (INT)Offset, "Travel", Flags);
        // ArrayDim bounds the index a line may use: 3 for Slots allows elements 0 to 2.
        // ElementSize is the size of one element, not of the whole array.
        Property->ArrayDim = (SWORD)Dim;
        Property->ElementSize = sizeof(INT);
    }
};
IMPLEMENT_CLASS(ATravelTestActor)

namespace
{

TEST(TravelText, EntriesSkipHeaderAndOpeningLinesAndEndAtClosingBrace)
{
    // The text mixes both line endings, puts extra words around the CLASS and NAME keys of the
    // first header and omits them in the second, so the parser may rely on none of these.
    const char* const Text =
        "Begin Object CLASS=Game.Sword NAME=Sword0 Extra\r\n"
        "{\r\n"
        "Ammo=3\r\n"
        "  Holder=Pawn0\r\n"
        "}\r\n"
        "CLASS=Game.Hero NAME=Pawn0\n"
        "{\n"
        "Slots[2]=7\n"
        "}\n";
    TArray<FTravelEntry> Entries;
    ParseTravelText(Text, Entries);
    ASSERT_EQ(Entries.Num(), 2);
    EXPECT_STREQ(*Entries(0).ClassName, "Game.Sword");
    EXPECT_STREQ(*Entries(0).Name, "Sword0");
    ASSERT_EQ(Entries(0).Parms.Num(), 2);
    EXPECT_STREQ(*Entries(0).Parms(0), "Ammo=3");
    // The indent survives here; ParseTravelLine is what drops leading blanks later.
    EXPECT_STREQ(*Entries(0).Parms(1), "  Holder=Pawn0");
    EXPECT_STREQ(*Entries(1).ClassName, "Game.Hero");
    ASSERT_EQ(Entries(1).Parms.Num(), 1);
    EXPECT_STREQ(*Entries(1).Parms(0), "Slots[2]=7");
}

TEST(TravelText, LinesHaveNameOptionalIndexAndValue)
{
    struct Case { const char* Line; UBOOL Ok; const char* Name; INT Element; const char* Value; };
    // The value starts after the first equals sign, so "Slots[2]=a=b" gives "a=b". An index too
    // large to hold becomes MAXWORD rather than wrapping round to a small, valid element. An
    // unclosed bracket, a missing equals sign or a stray character after the name rejects the
    // line.
    const Case Cases[] = {
        { "Ammo=3", 1, "Ammo", 0, "3" },
        { " \tSlots[2]=a=b", 1, "Slots", 2, "a=b" },
        { "Slots[99999999999]=1", 1, "Slots", (INT)MAXWORD, "1" },
        { "Slots[2=1", 0, "", 0, "" },
        { "Ammo 3", 0, "", 0, "" },
        { "Ammo-1=3", 0, "", 0, "" },
    };
    // A value longer than any fixed line is kept whole.
    const std::string Long = "Note=" + std::string(400, 'v');
    FString LongName, LongValue;
    INT LongElement = -1;
    ASSERT_TRUE(ParseTravelLine(Long.c_str(), LongName, LongElement, LongValue));
    EXPECT_EQ(LongValue.Len(), 400);
    for (const Case& C : Cases)
    {
        SCOPED_TRACE(C.Line);
        FString Name, Value;
        // Starting from -1 proves that a line without an index has 0 written for it.
        INT Element = -1;
        EXPECT_EQ(ParseTravelLine(C.Line, Name, Element, Value), C.Ok);
        // What a rejected line leaves in its outputs is not promised, so they are compared only on
        // success.
        if (C.Ok)
        {
            EXPECT_STREQ(*Name, C.Name);
            EXPECT_EQ(Element, C.Element);
            EXPECT_STREQ(*Value, C.Value);
        }
    }
}

class TravelInventory : public LevelWorld
{
protected:
    // A static function hides the base one instead of overriding it, so the base setup has to be
    // called here, and before the class is requested.
    static void SetUpTestSuite()
    {
        LevelWorld::SetUpTestSuite();
        ATravelTestActor::StaticClass();
    }
    // Gives every field a known value, so that an untouched field can be told from a written one.
    ATravelTestActor* NewTraveller()
    {
        ATravelTestActor* const Actor = Spawn<ATravelTestActor>();
        Actor->Ammo = 0;
        Actor->Slots[0] = Actor->Slots[1] = Actor->Slots[2] = 0;
        Actor->Holder = nullptr;
        Actor->Local = 0;
        return Actor;
    }
};

TEST_F(TravelInventory, TravelValuesAreSetAndOthersIgnored)
{
    ATravelTestActor* const Sword = NewTraveller();
    TArray<FAcceptInfo> Accepted;
    FAcceptInfo Info(Sword, "Sword0");
    // Property names match without regard to case. Of the lines that follow, Slots[3] is one past
    // the last element, Local lacks the travel flag and Nothing names no property; each is skipped
    // without stopping the rest.
    Info.Parms.AddItem("ammo=5");
    Info.Parms.AddItem("Slots[2]=9");
    Info.Parms.AddItem("Slots[3]=4");
    Info.Parms.AddItem("Local=8");
    Info.Parms.AddItem("Nothing=1");
    Accepted.AddItem(Info);
    ApplyTravelProperties(Accepted);
    EXPECT_EQ(Sword->Ammo, 5);
    EXPECT_EQ(Sword->Slots[2], 9);
    EXPECT_EQ(Sword->Slots[0], 0);
    EXPECT_EQ(Sword->Slots[1], 0);
    EXPECT_EQ(Sword->Local, 0);
}

TEST_F(TravelInventory, ActorReferencesResolveAgainstAcceptedNamesInAnyOrder)
{
    ATravelTestActor* const First = NewTraveller();
    ATravelTestActor* const Second = NewTraveller();
    AActor* const Kept = NewTraveller();
    First->Holder = Kept;
    Second->Holder = Kept;
    TArray<FAcceptInfo> Accepted;
    FAcceptInfo A(First, "Shield");
    // First refers to an actor that is listed after it, and in different case. It resolves only if
    // the names of all accepted actors are searched, not just those already handled.
    A.Parms.AddItem("Holder=HOLSTER");
    FAcceptInfo B(Second, "Holster");
    // A name that no accepted actor carries leaves the old reference in place instead of clearing
    // it.
    B.Parms.AddItem("Holder=Nobody");
    Accepted.AddItem(A);
    Accepted.AddItem(B);
    ApplyTravelProperties(Accepted);
    EXPECT_EQ(First->Holder, Second);
    EXPECT_EQ(Second->Holder, Kept);
}

} // namespace
