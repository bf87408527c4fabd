// Hostile links in stored structs and fields: a parent chain or a field list
// that closes a loop is refused with the archive's error and left null, so
// binding, linking and the field iterators always end.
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

} // namespace
