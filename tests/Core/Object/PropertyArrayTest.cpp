// The container kinds: dynamic arrays (layout, text forms with empty items
// and LocalizedOnly, deep copies, the stored form with counts that lie, the
// element-wise growth step), fixed arrays and maps.
#include "ClassTestSupport.h"

namespace
{

// The helpers follow one order that linking depends on: make the container alone in an owner, make
// its inner with the container as the owner, then link. An inner that belongs to another owner is
// refused by Link, as a later test shows, so the inner cannot simply be borrowed from elsewhere.
class ContainerWorld : public ReflectionWorld
{
protected:
    static void SetUpTestSuite()
    {
        ReflectionWorld::SetUpTestSuite();
        RegisterTree(UArrayProperty::StaticClass());
        RegisterTree(UFixedArrayProperty::StaticClass());
        RegisterTree(UMapProperty::StaticClass());
    }

    // A linked dynamic array of TInner in an owner of its own.
    template<class TInner> UArrayProperty* LinkedArray(const char* Name, DWORD Flags = 0, INT Dim = 1)
    {
        UArrayProperty* const Array = NewAlone<UArrayProperty>(Name, Flags, Dim);
        Array->Inner = Make<TInner>(Array, "Inner");
        return LinkAlone(Array);
    }

    template<class TInner> UFixedArrayProperty* LinkedFixed(const char* Name, INT Count)
    {
        UFixedArrayProperty* const Fixed = NewAlone<UFixedArrayProperty>(Name);
        Fixed->Inner = Make<TInner>(Fixed, "Inner");
        // The count has to be set before linking, because the element size is worked out then as
        // the count times the inner's size. Three pointers, for example, give 24 bytes.
        Fixed->Count = Count;
        return LinkAlone(Fixed);
    }

    static std::vector<INT> Ints(const TArray<INT>& Array)
    {
        // Copying into a vector lets a whole array be compared in one check. An empty array yields
        // an empty range, so it compares equal to an empty vector.
        return std::vector<INT>(Array.GetData(), Array.GetData() + Array.Num());
    }
    static void SetInts(TArray<INT>& Array, std::initializer_list<INT> Values)
    {
        // Emptying first makes the call replace the contents rather than append to them.
        Array.Empty();
        for (INT V : Values)
            Array.AddItem(V);
    }
};

/*-----------------------------------------------------------------------------
    Layout and declarations.
-----------------------------------------------------------------------------*/

TEST_F(ContainerWorld, ContainersLinkTheirInnersAndTakeHostSizes)
{
    UStruct* const Owner = NewStruct("BoxOwner");
    UByteProperty* const Byte = NewProperty<UByteProperty>(Owner, "B");
    UArrayProperty* const Array = NewProperty<UArrayProperty>(Owner, "Names");
    Array->Inner = Make<UStrProperty>(Array, "Inner");
    UFixedArrayProperty* const Fixed = NewProperty<UFixedArrayProperty>(Owner, "Slots");
    Fixed->Inner = Make<UPointerProperty>(Fixed, "Inner");
    Fixed->Count = 3;
    UMapProperty* const Map = NewProperty<UMapProperty>(Owner, "Lookup", PropertyFlags_Native);
    Map->Key = Make<UIntProperty>(Map, "Key");
    Map->Value = Make<UStrProperty>(Map, "Value");
    // The order of this list is the order of layout. The byte takes offset 0, so the array is
    // padded up to 8; its header ends at 24, where the three 8-byte pointers begin, and these end
    // at 48, where the map begins.
    LinkAll(Owner, {Byte, Array, Fixed, Map});

    // The inner is laid out relative to one element, not to the owner, so its offset stays 0
    // although the array itself sits at 8.
    EXPECT_EQ(Array->Inner->Offset, 0);
    EXPECT_EQ(Array->Inner->ElementSize, (INT)sizeof(FString));
    EXPECT_EQ(Array->Offset, 8);
    EXPECT_EQ(Array->ElementSize, (INT)sizeof(FArray));
    EXPECT_EQ(Fixed->Offset, 24);
    EXPECT_EQ(Fixed->ElementSize, 3 * (INT)sizeof(PTRINT));
    EXPECT_EQ(Map->Offset, 48);
    EXPECT_EQ(Map->ElementSize, (INT)sizeof(TMap<INT, FString>));
    EXPECT_TRUE(Array->PropertyFlags & PropertyFlags_NeedCtorLink);
    EXPECT_FALSE(Fixed->PropertyFlags & PropertyFlags_NeedCtorLink);   // its inner needs none
    EXPECT_FALSE(Map->PropertyFlags & PropertyFlags_NeedCtorLink);     // native storage
    EXPECT_EQ(Array->GetID(), 9);
    EXPECT_EQ(Fixed->GetID(), 15);
    EXPECT_EQ(Map->GetID(), 14);

    // The same container kind as the pointer slots above, now with strings inside: the need for
    // construction and destruction comes from the inner and is passed up to the container.
    UFixedArrayProperty* const Strings = LinkedFixed<UStrProperty>("Strings", 2);
    EXPECT_TRUE(Strings->PropertyFlags & PropertyFlags_NeedCtorLink);

    FStringOutputDevice Out;
    // The second argument chooses between the two spellings of the array type: 0 gives
    // TArrayNoInit and 1 gives TArray. All four results go into one device with spaces between
    // them, so a single comparison covers them.
    Array->ExportCppItem(Out, 0);
    Out.Log(" ");
    Array->ExportCppItem(Out, 1);
    Out.Log(" ");
    Fixed->ExportCppItem(Out, 0);
    Out.Log(" ");
    Map->ExportCppItem(Out, 0);
    EXPECT_STREQ(*Out, "TArrayNoInit<FString> TArray<FString> PTRINT[3] TMap<INT,FString>");
}

TEST_F(ContainerWorld, NativeDeclarationTakesTheInnerFromInside)
{
    UArrayProperty* const Array = LinkedArray<UIntProperty>("Declared");
    // LinkedArray has already given the array an inner, so this shows that AddCppProperty replaces
    // the present one instead of keeping the first.
    UIntProperty* const Other = Make<UIntProperty>(Array, "Other");
    Array->AddCppProperty(Other);
    EXPECT_EQ(Array->Inner, Other);
}

/*-----------------------------------------------------------------------------
    Dynamic array text.
-----------------------------------------------------------------------------*/

TEST_F(ContainerWorld, ArrayTextExportsItemsAndEmptyArraysAsNothing)
{
    UArrayProperty* const Property = LinkedArray<UIntProperty>("Numbers");
    TArray<INT> Value;
    EXPECT_EQ(Export(Property, (BYTE*)&Value), "");
    SetInts(Value, {1, 2, 3});
    EXPECT_EQ(Export(Property, (BYTE*)&Value), "(1,2,3)");

    // LocalizedOnly leaves elements equal to their defaults as empty items.
    TArray<INT> Defaults;
    // Against 1,2,3 these defaults decide each item: 1 equals its default and is left empty, 2
    // differs from 9 and is written, and 3 has no default to match, so it is written too.
    SetInts(Defaults, {1, 9});
    FString Text;
    Property->ExportTextItem(Text, (BYTE*)&Value, (BYTE*)&Defaults, PortFlags_LocalizedOnly);
    EXPECT_STREQ(*Text, "(,2,3)");

    UArrayProperty* const Names = LinkedArray<UStrProperty>("Words");
    TArray<FString> Words;
    Words.AddItem(FString("a b"));
    // The empty string is exported as an empty item rather than as a pair of quotes, so two items
    // come out as one quoted string, a comma and nothing after it.
    Words.AddItem(FString(""));
    EXPECT_EQ(Export(Names, (BYTE*)&Words), "(\"a b\",)");
}

TEST_F(ContainerWorld, ArrayImportHandlesEmptyItemsAndStopsAtBadText)
{
    UArrayProperty* const Property = LinkedArray<UIntProperty>("Imported");
    // Consumed is the number of characters read, or -1 where ImportText must return null. After is
    // checked in both situations, since a failed import can still have changed the array.
    struct FCase { const char* Text; INT PortFlags; std::vector<INT> Before; std::vector<INT> After; INT Consumed; };
    // An empty item is zeroed unless LocalizedOnly is set, which keeps the old value: 7,8,9 read
    // with "(,5)" becomes 7,5. A comma right before the closing bracket adds no item, so "(,)"
    // gives one zero and not two. The slot is added before its text is read, which is why "(1,x)"
    // fails but leaves 1,0. Without an opening bracket the array is left as it was.
    const FCase Cases[] = {
        {"()", 0, {4, 4}, {}, 2},
        {"(,5)", 0, {4, 4, 4}, {0, 5}, 4},
        {"(,5)", PortFlags_LocalizedOnly, {7, 8, 9}, {7, 5}, 4},
        {"(1,)", 0, {}, {1}, 4},
        {"(,)", 0, {}, {0}, 3},
        {"(1,,3)x", 0, {}, {1, 0, 3}, 6},
        {"(1,x)", 0, {}, {1, 0}, -1},       // neither "," nor ")" after the second item
        {"(1,2", 0, {}, {1, 2}, -1},
        {"1,2)", 0, {6}, {6}, -1},
    };
    for (const FCase& C : Cases)
    {
        TArray<INT> Value;
        for (INT V : C.Before)
            Value.AddItem(V);
        const TCHAR* const End = Property->ImportText(C.Text, (BYTE*)&Value, C.PortFlags);
        // The Google Test macros are built to stand in an if and else without braces, so the else
        // belongs to the test of Consumed.
        if (C.Consumed < 0)
            EXPECT_EQ(End, nullptr) << C.Text;
        else
            EXPECT_EQ(End, C.Text + C.Consumed) << C.Text;
        EXPECT_EQ(Ints(Value), C.After) << C.Text;
        // Once the opening bracket has been read, the array ends with no spare capacity, even when
        // the import fails later. The case without a bracket is left out because its array still
        // has whatever capacity AddItem gave it.
        if (C.Text[0] == '(')
        {
            EXPECT_EQ(Value.ArrayMax, Value.Num()) << C.Text;
        }
    }
}

TEST_F(ContainerWorld, ArrayOfStringsRoundTripsThroughText)
{
    UArrayProperty* const Property = LinkedArray<UStrProperty>("Lines");
    TArray<FString> Value;
    // Three old strings are read over by two new ones, so a leftover third element would show up
    // in the count and in the text exported at the end.
    Value.AddItem(FString("old"));
    Value.AddItem(FString("older"));
    Value.AddItem(FString("oldest"));
    const char* const Text = "(\"one\",\"two words\")";
    EXPECT_EQ(Property->ImportText(Text, (BYTE*)&Value, 0), Text + strlen(Text));
    // This stops the test on a wrong count, because the lines after it index the elements.
    ASSERT_EQ(Value.Num(), 2);
    EXPECT_STREQ(*Value(0), "one");
    EXPECT_STREQ(*Value(1), "two words");
    EXPECT_EQ(Export(Property, (BYTE*)&Value), Text);
}

/*-----------------------------------------------------------------------------
    Copies, clearing and destruction.
-----------------------------------------------------------------------------*/

TEST_F(ContainerWorld, CopiesAreDeepSoEachArrayOwnsItsStorage)
{
    UArrayProperty* const Property = LinkedArray<UStrProperty>("Owned");
    TArray<FString> Src;
    Src.AddItem(FString("left"));
    Src.AddItem(FString("right"));
    TArray<FString> Dest;
    // The destination starts with an element of its own, so the copy has to replace contents and
    // not just fill an empty array.
    Dest.AddItem(FString("stale"));

    // The single-value copy and the complete one both copy the storage.
    Property->CopySingleValue(&Dest, &Src);
    ASSERT_EQ(Dest.Num(), 2);
    EXPECT_NE(Dest.GetData(), Src.GetData());
    // Dereferencing a string gives a pointer to its characters, so this compares addresses, not
    // text. Separate array blocks would not be enough: if the strings shared their characters,
    // destroying one array would leave the other pointing at freed memory.
    EXPECT_NE(*Dest(0), *Src(0));
    Src(0) = FString("changed");
    EXPECT_STREQ(*Dest(0), "left");

    TArray<FString> Second;
    Property->CopyCompleteValue(&Second, &Dest);
    EXPECT_NE(Second.GetData(), Dest.GetData());
    Property->CopySingleValue(&Second, &Second);                // a copy onto itself keeps the value
    EXPECT_STREQ(*Second(1), "right");

    // Destroying one leaves the other intact; a second destroy is harmless.
    Property->DestroyValue(&Dest);
    // The null block and zero capacity are what allow the second DestroyValue, and afterwards the
    // destructor of the local itself, to find nothing left to free.
    EXPECT_EQ(Dest.GetData(), nullptr);
    EXPECT_EQ(Dest.ArrayMax, 0);
    Property->DestroyValue(&Dest);
    EXPECT_STREQ(*Second(0), "left");

    UArrayProperty* const Numbers = LinkedArray<UIntProperty>("Flat");
    TArray<INT> A, B;
    SetInts(A, {5, 6, 7});
    Numbers->CopySingleValue(&B, &A);
    EXPECT_EQ(Ints(B), Ints(A));
    EXPECT_NE(B.GetData(), A.GetData());
    EXPECT_TRUE(Numbers->Identical(&A, &B));
    // A null second value stands for the empty array. Three elements therefore differ from it,
    // while after ClearValue the array matches it and has given up its block.
    EXPECT_FALSE(Numbers->Identical(&A, nullptr));
    Numbers->ClearValue((BYTE*)&B);
    EXPECT_TRUE(Numbers->Identical(&B, nullptr));
    EXPECT_EQ(B.GetData(), nullptr);
}

TEST_F(ContainerWorld, StaticArraysOfArraysDestroyEveryElement)
{
    // With a dimension of 2 the value is two arrays side by side. The checks on the second one
    // catch a copy or a destroy that handles only the first.
    UArrayProperty* const Property = LinkedArray<UStrProperty>("Pair", 0, 2);
    TArray<FString> Value[2];
    Value[0].AddItem(FString("a"));
    Value[1].AddItem(FString("b"));
    TArray<FString> Copy[2];
    Property->CopyCompleteValue(Copy, Value);
    EXPECT_STREQ(*Copy[1](0), "b");
    Property->DestroyValue(Copy);
    EXPECT_EQ(Copy[0].Num(), 0);
    EXPECT_EQ(Copy[1].Num(), 0);
    EXPECT_EQ(Copy[1].GetData(), nullptr);
}

// Records what a count reports, call by call.
class FRecordingCount : public FCountMem
{
public:
    // The calls are kept in order instead of being summed, so a test can tell the header, the
    // elements and the slack apart by position.
    std::vector<size_t> Added, Lost;
    void Add(size_t Bytes) override { Added.push_back(Bytes); }
    void AddFArrayLostMemory(size_t Bytes) override { Lost.push_back(Bytes); }
};

TEST_F(ContainerWorld, MemoryCountsTheBlockAndItsUnusedSlack)
{
    UArrayProperty* const Numbers = LinkedArray<UIntProperty>("Counted");
    TArray<INT> Value;
    // Ten slots are reserved and three are used. With 4-byte integers the block counts as 40 bytes
    // on top of the array header, and the seven unused slots are reported as 28 bytes lost.
    Value.Empty(10);
    for (INT V : {1, 2, 3})
        Value.AddItem(V);
    ASSERT_EQ(Value.ArrayMax, 10);
    FRecordingCount Flat;
    Numbers->CountContentMem(Flat, (BYTE*)&Value);
    EXPECT_EQ(Flat.Added, (std::vector<size_t>{sizeof(FArray), 4 * (size_t)Value.ArrayMax}));
    EXPECT_EQ(Flat.Lost, (std::vector<size_t>{4 * (size_t)(Value.ArrayMax - 3)}));

    // Inner values that own memory count themselves; the slack is added once more.
    UArrayProperty* const Words = LinkedArray<UStrProperty>("CountedWords");
    TArray<FString> Text;
    Text.AddItem(FString("abc"));
    FRecordingCount Deep;
    Words->CountContentMem(Deep, (BYTE*)&Text);
    // The capacity is read back rather than assumed, because AddItem decides how far the block
    // grows.
    const size_t Slack = sizeof(FString) * (size_t)(Text.ArrayMax - 1);
    // One string gives at least three entries: the array header, the size of the string itself,
    // and the slack at the end. Whatever else the string reports falls in between, so the slack is
    // looked up from the back.
    ASSERT_GE(Deep.Added.size(), 3u);
    EXPECT_EQ(Deep.Added.front(), sizeof(FArray));
    EXPECT_EQ(Deep.Added[1], sizeof(FString));
    EXPECT_EQ(Deep.Added.back(), Slack);
    EXPECT_EQ(Deep.Lost.back(), Slack);
}

/*-----------------------------------------------------------------------------
    Stored form.
-----------------------------------------------------------------------------*/

TEST_F(ContainerWorld, StoredArraysRoundTripAndReplaceOldElements)
{
    UArrayProperty* const Property = LinkedArray<UStrProperty>("Stored");
    TArray<FString> Value;
    Value.AddItem(FString("first"));
    Value.AddItem(FString("second"));
    FRefByteArchive Saver(0, 1);
    Property->SerializeItem(Saver, &Value, 0);
    EXPECT_EQ(Saver.Bytes[0], 2);        // the count as a compact index

    TArray<FString> Loaded;
    // Five old elements against two stored ones: loading has to replace the array, and neither
    // append to it nor leave the last three behind.
    for (INT i = 0; i < 5; i++)
        Loaded.AddItem(FString("stale"));
    FRefByteArchive Loader(1, 1, Saver.Bytes);
    Property->SerializeItem(Loader, &Loaded, 0);
    EXPECT_FALSE(Loader.IsError());
    ASSERT_EQ(Loaded.Num(), 2);
    EXPECT_STREQ(*Loaded(1), "second");
}

TEST_F(ContainerWorld, AStoredCountThatLiesSizesNothing)
{
    UArrayProperty* const Property = LinkedArray<UIntProperty>("Lying");
    // A count of about a billion followed by one integer.
    FPropBytes Bytes = {0x7F, 0xFF, 0xFF, 0xFF, 0x0F, 1, 0, 0, 0};
    {
        FRefByteArchive Sized(1, 1, Bytes);
        TArray<INT> Value;
        SetInts(Value, {3});
        Property->SerializeItem(Sized, &Value, 0);
        EXPECT_TRUE(Sized.IsError());
        // Only four bytes follow the count, so an archive that knows its size can refuse the count
        // before any memory is taken. The element that was there before is gone as well.
        EXPECT_EQ(Value.Num(), 0);
        EXPECT_EQ(Value.ArrayMax, 0);
    }
    {
        // An archive that cannot tell its size reads until the data runs out.
        FPropByteArchive Unsized(1, 1, Bytes);
        TArray<INT> Value;
        Property->SerializeItem(Unsized, &Value, 0);
        EXPECT_TRUE(Unsized.IsError());
        // The array is allowed to grow only in limited steps while data keeps arriving. The
        // capacity left after the failure thus stays small, however large the stored count was.
        EXPECT_LE(Value.ArrayMax, 4096);
    }
    {
        FPropBytes Negative = {0x81};    // -1
        FRefByteArchive Sized(1, 1, Negative);
        TArray<INT> Value;
        Property->SerializeItem(Sized, &Value, 0);
        // A negative count is an error and is not quietly read as an empty array.
        EXPECT_TRUE(Sized.IsError());
        EXPECT_EQ(Value.Num(), 0);
    }
}

TEST_F(ContainerWorld, ElementWiseGrowthIsBoundedByWhatAStaticArrayCouldHold)
{
    UArrayProperty* const Property = LinkedArray<UIntProperty>("ElementWise");
    TArray<INT> Value;
    FArchive Ar;
    // Index 5 in an empty array grows it to six elements, all zeroed, and returns the address of
    // the last one inside the array's own block.
    BYTE* const Fifth = Property->GrowToStoredIndex(Ar, &Value, 5);
    ASSERT_NE(Fifth, nullptr);
    EXPECT_EQ(Fifth, (BYTE*)&Value(5));
    EXPECT_EQ(Ints(Value), std::vector<INT>(6, 0));
    // An index already within the array just returns its address. The array is not cut back to it,
    // so elements can be stored in any order.
    EXPECT_EQ(Property->GrowToStoredIndex(Ar, &Value, 2), (BYTE*)&Value(2));
    EXPECT_EQ(Value.Num(), 6);
    EXPECT_FALSE(Ar.IsError());

    // One index below the range, one far above it and one just past the largest signed word. Each
    // gets a fresh archive, so an error left by one cannot pass for the next.
    for (INT Index : {-1, 1 << 30, MAXSWORD + 1})
    {
        FArchive Bad;
        EXPECT_EQ(Property->GrowToStoredIndex(Bad, &Value, Index), nullptr) << Index;
        EXPECT_TRUE(Bad.IsError()) << Index;
    }
    EXPECT_EQ(Value.Num(), 6);
}

/*-----------------------------------------------------------------------------
    Fixed arrays and maps.
-----------------------------------------------------------------------------*/

TEST_F(ContainerWorld, FixedArraysTakeExactlyTheirCount)
{
    UFixedArrayProperty* const Property = LinkedFixed<UIntProperty>("Pair2", 2);
    INT Value[2] = {9, 9};
    struct FCase { const char* Text; INT Consumed; INT A; INT B; };
    // The count must match exactly. "(4)" fails with the second element at 0 instead of 9, so an
    // accepted bracket clears the old values; "(4,5,6)" fails only after both elements are filled.
    // The first case stops after the bracket and leaves the comma to the caller, and text without
    // a bracket changes nothing.
    const FCase Cases[] = {
        {"(4,5),", 5, 4, 5},
        {"(4)", -1, 4, 0},
        {"(4,5,6)", -1, 4, 5},
        {"4,5", -1, 9, 9},
    };
    for (const FCase& C : Cases)
    {
        Value[0] = Value[1] = 9;
        const TCHAR* const End = Property->ImportText(C.Text, (BYTE*)Value, 0);
        if (C.Consumed < 0)
            EXPECT_EQ(End, nullptr) << C.Text;
        else
            EXPECT_EQ(End, C.Text + C.Consumed) << C.Text;
        EXPECT_EQ(Value[0], C.A) << C.Text;
        EXPECT_EQ(Value[1], C.B) << C.Text;
    }

    INT Other[2] = {4, 5};
    Value[0] = 4;
    Value[1] = 5;
    EXPECT_EQ(Export(Property, (BYTE*)Value), "(4,5)");
    EXPECT_TRUE(Property->Identical(Value, Other));
    Other[1] = 0;
    EXPECT_FALSE(Property->Identical(Value, Other));
    // The answer is false although the elements are 4 and 5, so HasValue cannot be used to find
    // out whether a fixed array is all zero.
    EXPECT_FALSE(Property->HasValue((BYTE*)Value));

    FRefByteArchive Saver(0, 1);
    Property->SerializeItem(Saver, Value, 0);
    // The eight bytes are just the two integers. No count is stored with the value, so the reader
    // has to take it from the property.
    EXPECT_EQ(Saver.Bytes, (FPropBytes{4, 0, 0, 0, 5, 0, 0, 0}));
}

TEST_F(ContainerWorld, FixedArraysOfStringsCopyAndReleaseEachElement)
{
    UFixedArrayProperty* const Property = LinkedFixed<UStrProperty>("Labels", 2);
    FString Src[2] = {FString("x"), FString("y")};
    FString Dest[2];
    Property->CopyCompleteValue(Dest, Src);
    EXPECT_STREQ(*Dest[1], "y");
    EXPECT_NE(*Dest[1], *Src[1]);
    const char* const Text = "(\"p\",\"q\")";
    EXPECT_EQ(Property->ImportText(Text, (BYTE*)Dest, 0), Text + strlen(Text));
    EXPECT_STREQ(*Dest[0], "p");
    // Both strings are left empty rather than merely freed, because the local array still runs
    // their destructors at the end of the test.
    Property->DestroyValue(Dest);
    EXPECT_EQ(Dest[0].Len(), 0);
    EXPECT_EQ(Dest[1].Len(), 0);
}

TEST_F(ContainerWorld, StoredFixedArraysKeepTheirInnerAndRefuseNegativeCounts)
{
    UFixedArrayProperty* const Property = LinkedFixed<UIntProperty>("Kept", 3);
    FRefByteArchive Saver(0, 1);
    Property->Serialize(Saver);
    // The count is the last thing the property stores, as a plain four-byte integer with the low
    // byte first. The damaged copy below relies on that: changing the final byte alone turns 3
    // into a negative number.
    EXPECT_EQ(FPropBytes(Saver.Bytes.end() - 4, Saver.Bytes.end()), (FPropBytes{3, 0, 0, 0}));

    UFixedArrayProperty* const Loaded = NewProperty<UFixedArrayProperty>(NewStruct("KeptOwner2"), "Kept");
    FRefByteArchive Loader(1, 1, Saver.Bytes);
    Loaded->Serialize(Loader);
    EXPECT_FALSE(Loader.IsError());
    EXPECT_EQ(Loaded->Inner, Property->Inner);
    EXPECT_EQ(Loaded->Count, 3);

    FPropBytes Negative = Saver.Bytes;
    Negative.back() = 0xFF;             // the count becomes negative
    UFixedArrayProperty* const Bad = NewProperty<UFixedArrayProperty>(NewStruct("KeptOwner3"), "Kept");
    FRefByteArchive BadLoader(1, 1, Negative);
    Bad->Serialize(BadLoader);
    EXPECT_TRUE(BadLoader.IsError());
    EXPECT_EQ(Bad->Count, 0);

    // A count no property block can hold is refused when it is laid out.
    Loaded->Count = 100000;
    FArchive LinkAr;
    Loaded->Link(LinkAr, nullptr);
    EXPECT_TRUE(LinkAr.IsError());
    EXPECT_EQ(Loaded->ElementSize, 0);
}

// Element properties come from a file: one that leads back to a container
// around it would make linking recurse for ever, and one holding a static
// array of its own would put values past the element the container sized.
TEST_F(ContainerWorld, ElementPropertiesThatLoopOrHoldStaticArraysAreRefusedWhenLinked)
{
    UArrayProperty* const Self = NewAlone<UArrayProperty>("SelfArray");
    Self->Inner = Self;

    UArrayProperty* const Outer = NewAlone<UArrayProperty>("LoopOuter");
    UArrayProperty* const Middle = Make<UArrayProperty>(Outer, "Inner");
    Outer->Inner = Middle;
    // This loop closes one level down, yet the check below looks at the outermost array: Outer has
    // to lose Middle, not just Middle its own element.
    Middle->Inner = Outer;

    UArrayProperty* const Dimmed = NewAlone<UArrayProperty>("DimmedInner");
    Dimmed->Inner = Make<UStrProperty>(Dimmed, "Inner");
    Dimmed->Inner->ArrayDim = 3;

    UFixedArrayProperty* const Fixed = NewAlone<UFixedArrayProperty>("SelfFixed");
    Fixed->Inner = Fixed;
    Fixed->Count = 2;

    // A member of a struct named as an array's element: linked as the
    // element, it would take an offset in the struct's block.
    UStruct* const Elsewhere = NewStruct("ElementElsewhere");
    UArrayProperty* const Borrowing = NewAlone<UArrayProperty>("BorrowedInner");
    Borrowing->Inner = NewProperty<UIntProperty>(Elsewhere, "Member");

    UMapProperty* const Map = NewAlone<UMapProperty>("LoopMap");
    UArrayProperty* const MapValue = Make<UArrayProperty>(Map, "Value");
    // The key is a sound element, so only the value slot is listed among the cases.
    Map->Key = Make<UNameProperty>(Map, "Key");
    Map->Value = MapValue;
    MapValue->Inner = Map;

    // Element is the address of the slot inside the container and not the property in it, because
    // Link is expected to set that slot to null and the check reads it afterwards.
    struct FCase { const char* What; UProperty* Container; UProperty** Element; };
    const FCase Cases[] = {
        { "an array of itself", Self, (UProperty**)&Self->Inner },
        { "an array of an array of it", Outer, (UProperty**)&Outer->Inner },
        { "a static array as the element", Dimmed, (UProperty**)&Dimmed->Inner },
        { "a property of another owner", Borrowing, (UProperty**)&Borrowing->Inner },
        { "a fixed array of itself", Fixed, (UProperty**)&Fixed->Inner },
        { "a map whose value holds it", Map, (UProperty**)&Map->Value },
    };
    for (const FCase& Case : Cases)
    {
        FArchive Ar;
        Case.Container->Link(Ar, nullptr);
        EXPECT_TRUE(Ar.IsError()) << Case.What;
        EXPECT_EQ(*Case.Element, nullptr) << Case.What;
    }

    // Left without an element, each holds nothing and touches nothing.
    EXPECT_EQ(Fixed->ElementSize, 0);
    FArray Value;
    // The data starts with a count of 2, but without an inner there is no element size to read by.
    // The array must report an error and stay empty, and DestroyValue must also cope with the
    // missing inner.
    FRefByteArchive Reader(1, 1, FPropBytes{2, 0, 0, 0});
    Dimmed->SerializeItem(Reader, &Value, 0);
    EXPECT_TRUE(Reader.IsError());
    EXPECT_EQ(Value.Num(), 0);
    Dimmed->DestroyValue(&Value);
}

TEST_F(ContainerWorld, MapsAreDeclaredButNeverPorted)
{
    UStruct* const Owner = NewStruct("MapOwner");
    UMapProperty* const Property = NewProperty<UMapProperty>(Owner, "Table");
    Property->Key = Make<UNameProperty>(Property, "Key");
    Property->Value = Make<UIntProperty>(Property, "Value");
    LinkAll(Owner, {Property});
    // The flag is set here because this map lacks the native flag that kept it off in the layout
    // test.
    EXPECT_TRUE(Property->PropertyFlags & PropertyFlags_NeedCtorLink);

    TMap<FName, INT> A, B;
    A.Set(FName("Left", FNAME_Add), 1);
    // One map has an entry and the other has none, yet they count as identical: the comparison
    // does not look at the contents.
    EXPECT_TRUE(Property->Identical(&A, &B));
    EXPECT_TRUE(Property->Identical(&A, nullptr));
    EXPECT_EQ(Export(Property, (BYTE*)&A), "");
    const char* const Text = "(Left=1)";
    // The start of the text comes back, which means that nothing was read. That differs from null,
    // the answer the array kinds give for a failed import.
    EXPECT_EQ(Property->ImportText(Text, (BYTE*)&A, 0), Text);
    Property->CopyCompleteValue(&B, &A);
    EXPECT_EQ(B.Num(), 0);
}

} // namespace
