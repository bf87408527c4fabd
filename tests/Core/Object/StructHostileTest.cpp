// Hostile links in stored structs and fields: a parent chain or a field list
// that closes a loop is refused with the archive's error and left null, so
// binding, linking and the field iterators always end.
#include <algorithm>
#include "ClassTestSupport.h"

namespace
{

class HostileStruct : public ReflectionWorld
{
protected:
    static FPropBytes Save(UObject* Object)
    {
        FRefByteArchive Writer(0, 1);
        Object->Serialize(Writer);
        return Writer.Bytes;
    }

    // True when the load ends without the archive's error.
    static UBOOL Load(UObject* Object, const FPropBytes& Bytes)
    {
        FRefByteArchive Reader(1, 1, Bytes);
        Object->Serialize(Reader);
        return !Reader.IsError();
    }

    static INT Handle(UObject* Object) { return (INT)Object->GetIndex() + 1; }

    // Fields walked the way the serialisers walk them; a loop shows as more than Limit.
    static INT CountWalked(UStruct* Struct, INT Limit = 100)
    {
        INT Count = 0;
        for (TFieldIterator<UField> It(Struct); It && Count <= Limit; ++It)
            Count++;
        return Count;
    }
};

TEST_F(HostileStruct, AParentThatLoopsOrIsNoStructIsRefused)
{
    UClass* const Base = NewClass("HostileBase");
    UStruct* const PlainStruct = NewStruct("HostilePlainStruct");
    UIntProperty* const NotAStruct = NewProperty<UIntProperty>(PlainStruct, "NotAStruct");

    enum EParent { SelfParent, DescendantParent, GrandchildParent, PropertyParent, StructParentOfClass };
    const EParent Cases[] = { SelfParent, DescendantParent, GrandchildParent, PropertyParent, StructParentOfClass };
    for (const EParent Case : Cases)
    {
        const std::string Name = "HostileClass" + std::to_string((INT)Case);
        UClass* const Class = NewClass(Name.c_str(), Base);
        UClass* const Child = NewClass((Name + "Child").c_str(), Class);
        UClass* const Grandchild = NewClass((Name + "Grandchild").c_str(), Child);
        FPropBytes Bytes = Save(Class);
        // The stored parent is the first item after the object base, which a class object lacks.
        INT Stored = 0;
        memcpy(&Stored, &Bytes[0], 4);
        ASSERT_EQ(Stored, Handle(Base));
        ASSERT_TRUE(Load(Class, Bytes));

        UObject* const Parents[] = { Class, Child, Grandchild, NotAStruct, PlainStruct };
        const INT Hostile = Handle(Parents[Case]);
        memcpy(&Bytes[0], &Hostile, 4);
        EXPECT_FALSE(Load(Class, Bytes)) << Name;
        EXPECT_EQ(Class->SuperField, nullptr) << Name;
        // Every later walk of the parent chain ends.
        Grandchild->Bind();
        EXPECT_FALSE(Grandchild->IsChildOf(Base)) << Name;
        EXPECT_TRUE(Grandchild->IsChildOf(Class)) << Name;
    }
}

TEST_F(HostileStruct, AFieldWhoseNextLoopsIsRefused)
{
    UStruct* const Owner = NewStruct("HostileFieldOwner");
    UIntProperty* const A = NewProperty<UIntProperty>(Owner, "A");
    UIntProperty* const B = NewProperty<UIntProperty>(Owner, "B");
    UIntProperty* const C = NewProperty<UIntProperty>(Owner, "C");
    SetChildren(Owner, { A, B, C });

    struct FCase { const char* What; UField* Loaded; UField* StoredNext; };
    const FCase Cases[] = {
        { "names itself", A, A },
        { "names its head", C, A },
        { "names the one before it", C, B },
    };
    for (const FCase& Case : Cases)
    {
        SetChildren(Owner, { A, B, C });
        Case.Loaded->Next = Case.StoredNext;
        const FPropBytes Bytes = Save(Case.Loaded);
        SetChildren(Owner, { A, B, C });
        EXPECT_FALSE(Load(Case.Loaded, Bytes)) << Case.What;
        EXPECT_EQ(Case.Loaded->Next, nullptr) << Case.What;
        EXPECT_LE(CountWalked(Owner), 3) << Case.What;
    }

    // A struct listed as its own next field.
    UStruct* const Nested = NewStruct("HostileNextStruct");
    Nested->Next = Nested;
    const FPropBytes Bytes = Save(Nested);
    EXPECT_FALSE(Load(Nested, Bytes));
    EXPECT_EQ(Nested->Next, nullptr);
}

TEST_F(HostileStruct, AStructWhoseChildrenLoopIsRefusedOnLoad)
{
    UStruct* const Owner = NewStruct("HostileChildrenOwner");
    UIntProperty* const A = NewProperty<UIntProperty>(Owner, "A");
    UIntProperty* const B = NewProperty<UIntProperty>(Owner, "B");
    SetChildren(Owner, { A, B });
    const FPropBytes Bytes = Save(Owner);
    B->Next = A;                                    // a list that already loops in memory
    EXPECT_FALSE(Load(Owner, Bytes));
    EXPECT_EQ(Owner->Children, nullptr);
    EXPECT_EQ(CountWalked(Owner), 0);
}

TEST_F(HostileStruct, LinkCutsLoopsItFindsInMemory)
{
    // A field list that comes back to its second field.
    UStruct* const Owner = NewStruct("HostileLinkOwner");
    UIntProperty* const A = NewProperty<UIntProperty>(Owner, "A");
    UIntProperty* const B = NewProperty<UIntProperty>(Owner, "B");
    UIntProperty* const C = NewProperty<UIntProperty>(Owner, "C");
    SetChildren(Owner, { A, B, C });
    C->Next = B;
    FArchive Ar;
    Owner->Link(Ar, 1);
    EXPECT_TRUE(Ar.IsError());
    EXPECT_EQ(C->Next, nullptr);                    // cut where the loop closed
    EXPECT_EQ(CountWalked(Owner), 3);

    // Two structs that name each other as parent.
    UStruct* const First = NewStruct("HostileLinkFirst");
    UStruct* const Second = NewStruct("HostileLinkSecond");
    First->SuperField = Second;
    Second->SuperField = First;
    FArchive Ar2;
    First->Link(Ar2, 1);
    EXPECT_TRUE(Ar2.IsError());
    EXPECT_FALSE(First->IsChildOf(NewStruct("HostileLinkStranger")));

    // A whole chain links as before.
    SetChildren(Owner, { A, B, C });
    FArchive Ar3;
    Owner->Link(Ar3, 1);
    EXPECT_FALSE(Ar3.IsError());
    EXPECT_EQ(C->Offset, 8);
    EXPECT_EQ(Owner->PropertiesSize, 12);
}

// A stored reference in a typed field that names an object of another kind
// (a property as a struct's field list, a package as a property's inner) is
// refused: left null, with the archive's error.
TEST_F(HostileStruct, AReferenceToAnObjectOfTheWrongKindIsRefused)
{
    UStruct* const Owner = NewStruct("HostileKindOwner");
    UIntProperty* const A = NewProperty<UIntProperty>(Owner, "A");
    UIntProperty* const B = NewProperty<UIntProperty>(Owner, "B");
    SetChildren(Owner, { A, B });
    FPropBytes Bytes = Save(A);
    // The stored next field is B's handle: name a struct there, which is a
    // field, and then a plain object, which is not.
    const INT Stored = Handle(B);
    const auto At = std::search(Bytes.begin(), Bytes.end(), (const BYTE*)&Stored, (const BYTE*)&Stored + 4);
    ASSERT_NE(At, Bytes.end());
    for (UObject* Named : { (UObject*)Owner, (UObject*)CorePackage })
    {
        const INT Handle = HostileStruct::Handle(Named);
        memcpy(&*At, &Handle, 4);
        const UBOOL bField = Named->IsA(UField::StaticClass());
        EXPECT_EQ(Load(A, Bytes), bField) << Named->GetName();
        EXPECT_EQ(A->Next, bField ? (UField*)Named : nullptr) << Named->GetName();
        A->Next = nullptr;
    }
}

// A field of another struct chained into a list is laid out by its own
// struct: linking ends the list before it instead of walking it as one's own.
TEST_F(HostileStruct, LinkEndsTheListAtAFieldOfAnotherStruct)
{
    UStruct* const Owner = NewStruct("HostileForeignOwner");
    UStruct* const Other = NewStruct("HostileForeignOther");
    UIntProperty* const A = NewProperty<UIntProperty>(Owner, "A");
    UIntProperty* const Foreign = NewProperty<UIntProperty>(Other, "Foreign");
    SetChildren(Owner, { A, Foreign });
    FArchive Ar;
    Owner->Link(Ar, 1);
    EXPECT_EQ(A->Next, nullptr);
    EXPECT_EQ(CountWalked(Owner), 1);
    EXPECT_EQ(Owner->GetPropertiesSize(), (INT)sizeof(INT));
}

// Values whose description a file left incomplete: an array without its
// element property, a struct that outgrew the element laid out for it. They
// are never read or touched; reading one is the archive's error.
TEST_F(HostileStruct, ValuesWithoutAWholeLayoutAreNeitherReadNorTouched)
{
    UStruct* const Owner = NewStruct("HostileValueOwner");
    UArrayProperty* const Array = NewProperty<UArrayProperty>(Owner, "List");
    Array->ElementSize = sizeof(FArray);
    UStruct* const Big = NewStruct("HostileBig");
    UIntProperty* const X = NewProperty<UIntProperty>(Big, "X");
    UIntProperty* const Y = NewProperty<UIntProperty>(Big, "Y");
    SetChildren(Big, { X, Y });
    FArchive Linker;
    Big->Link(Linker, 1);
    UStructProperty* const Small = NewProperty<UStructProperty>(Owner, "Small");
    Small->Struct = Big;
    Small->ElementSize = sizeof(INT);                // laid out while Big was still empty

    BYTE Value[sizeof(FArray)] = {};
    const FPropBytes Stored = { 3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 };
    for (UProperty* Property : { (UProperty*)Array, (UProperty*)Small })
    {
        SCOPED_TRACE(Property->GetName());
        FRefByteArchive Reader(1, 1, Stored);
        Property->SerializeItem(Reader, Value, 0);
        EXPECT_TRUE(Reader.IsError());
        EXPECT_EQ(memcmp(Value, FPropBytes(sizeof(Value), 0).data(), sizeof(Value)), 0);
        EXPECT_TRUE(Property->Identical(Value, nullptr));
        FString Text;
        Property->ExportTextItem(Text, Value, nullptr, 0);
        EXPECT_EQ(Text.Len(), 0);
        EXPECT_EQ(Property->ImportText("(1,2)", Value, 0), nullptr);
        Property->DestroyValue(Value);
    }
}

} // namespace
