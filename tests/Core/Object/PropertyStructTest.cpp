// The struct kind: layout, member-wise copies and destruction, the text form
// "(A=1,C=3)" both ways with its failure messages and skipping of unknown
// members, the stored forms (packed for the few, tagged for the rest) and the
// compact network forms of vectors, rotators, compressed positions,
// quaternions and planes.
#include "ClassTestSupport.h"

namespace
{

// Fixture that adds struct builders to ReflectionWorld. A test builds and links a UStruct first
// and then wraps it in a struct property, because the property takes its size and alignment from
// the struct it holds. Tests pass native values with the same layout as raw bytes.
class StructPropertyWorld : public ReflectionWorld
{
protected:
    static void SetUpTestSuite()
    {
        // This static function hides the one in the base class, and the test framework calls just
        // the one it finds by name, so the base setup has to be run by hand, before the extra
        // kinds are registered.
        ReflectionWorld::SetUpTestSuite();
        RegisterTree(UStructProperty::StaticClass());
        RegisterTree(UObjectProperty::StaticClass());
        RegisterTree(UArrayProperty::StaticClass());
    }

    // A linked struct of the given members, chained in order.
    UStruct* LinkedStruct(const char* Name, std::initializer_list<UProperty*(*)(StructPropertyWorld*, UStruct*)> Members)
    {
        UStruct* const Struct = NewStruct(Name);
        std::vector<UField*> Fields;
        // The makers run in list order and each gets Struct as the outer of its new member. That
        // order becomes the chain order and so the memory order.
        for (auto MakeMember : Members)
            Fields.push_back(MakeMember(this, Struct));
        // Link points at the pointer to fill next: first Children, then the Next of the field just
        // added. The first field therefore needs no case of its own, and an empty list leaves
        // Children as it was.
        UField** Link = &Struct->Children;
        for (UField* Field : Fields)
        {
            *Link = Field;
            Link = &Field->Next;
        }
        FArchive Ar;
        // Linking comes after the chain is complete, since it lays out the members it reaches
        // through Children. A field added later would have no offset.
        Struct->Link(Ar, 1);
        return Struct;
    }

    // A linked struct property of Struct in an owner of its own.
    UStructProperty* LinkedStructProperty(const char* Name, UStruct* Struct, DWORD Flags = 0, INT Dim = 1)
    {
        UStructProperty* const Property = NewAlone<UStructProperty>(Name, Flags, Dim);
        // Struct has to be set before LinkAlone, which works out ElementSize from it.
        Property->Struct = Struct;
        return LinkAlone(Property);
    }

    // Static, with the world passed in, so that the MEMBER lambdas can call it without capturing
    // this. Note the argument order: Dim comes before Flags here, while NewProperty takes Flags
    // first.
    template<class T> static UProperty* Member(StructPropertyWorld* W, UStruct* S, const char* Name, INT Dim = 1, DWORD Flags = 0)
    {
        return W->NewProperty<T>(S, Name, Flags, Dim);
    }

    // Has the signature of a member maker, so it can stand in a LinkedStruct list by its bare
    // name. The inner string property is owned by the array and hangs on Inner, not on the
    // struct's chain.
    static UProperty* StringArrayMember(StructPropertyWorld* W, UStruct* S)
    {
        UArrayProperty* const Array = W->NewProperty<UArrayProperty>(S, "Items");
        Array->Inner = W->Make<UStrProperty>(Array, "Inner");
        return Array;
    }
};

// Makes a member maker for LinkedStruct. The lambda captures nothing, which is what lets it
// convert to the plain function pointer the list holds. Member is looked up in the scope of the
// test, so the macro works just inside classes derived from StructPropertyWorld.
#define MEMBER(Kind, Name) [](StructPropertyWorld* W, UStruct* S) -> UProperty* { return Member<Kind>(W, S, Name); }
#define MEMBER_DIM(Kind, Name, Dim) [](StructPropertyWorld* W, UStruct* S) -> UProperty* { return Member<Kind>(W, S, Name, Dim); }

// Native twin of the struct that StructTextWorld builds: A at 0, B at 4, C at 8 and X at 12 to 19.
// It has no padding, so a test can also read it as five INTs in a row.
struct FABC { INT A, B, C; INT X[2]; };

/*-----------------------------------------------------------------------------
    Layout and member-wise operations.
-----------------------------------------------------------------------------*/

TEST_F(StructPropertyWorld, StructsAlignToTheirMembersAndNeedConstructionForOwnedMembers)
{
    UStruct* const Ints = LinkedStruct("TwoInts", {MEMBER(UIntProperty, "A"), MEMBER(UIntProperty, "B")});
    UStruct* const Refs = LinkedStruct("WithRef", {MEMBER(UIntProperty, "A"), MEMBER(UObjectProperty, "R")});
    UStruct* const Texts = LinkedStruct("WithText", {MEMBER(UByteProperty, "K"), MEMBER(UStrProperty, "S")});

    UStruct* const Owner = NewStruct("StructOwner");
    UByteProperty* const Byte = NewProperty<UByteProperty>(Owner, "B");
    UStructProperty* const P1 = NewProperty<UStructProperty>(Owner, "P1");
    P1->Struct = Ints;
    UByteProperty* const Byte2 = NewProperty<UByteProperty>(Owner, "B2");
    UStructProperty* const P2 = NewProperty<UStructProperty>(Owner, "P2");
    P2->Struct = Refs;
    UStructProperty* const P3 = NewProperty<UStructProperty>(Owner, "P3");
    P3->Struct = Texts;
    // P4 holds the same struct as P3 and differs in the native flag alone, which isolates the
    // effect of that flag on NeedCtorLink.
    UStructProperty* const P4 = NewProperty<UStructProperty>(Owner, "P4", PropertyFlags_Native);
    P4->Struct = Texts;
    UStruct* const Bytes = LinkedStruct("FourBytes", {MEMBER(UByteProperty, "R"), MEMBER(UByteProperty, "G"),
                                                      MEMBER(UByteProperty, "B"), MEMBER(UByteProperty, "A")});
    UByteProperty* const Byte3 = NewProperty<UByteProperty>(Owner, "B3");
    UStructProperty* const P5 = NewProperty<UStructProperty>(Owner, "P5");
    P5->Struct = Bytes;
    // The order of this list decides the layout, not the order in which the properties were made.
    LinkAll(Owner, {Byte, P1, Byte2, P2, P3, P4, Byte3, P5});

    // Traced through: B takes byte 0, P1 aligns to 4 and ends at 12, B2 takes 12, P2 aligns to 8
    // and runs from 16 to 32. P3 follows at 32 with 24 bytes: a byte, 7 of padding and a 16-byte
    // string.
    EXPECT_EQ(P1->Offset, 4);
    EXPECT_EQ(P1->ElementSize, 8);
    EXPECT_EQ(P2->Offset, 16);           // a reference inside: the struct aligns to 8
    EXPECT_EQ(P2->ElementSize, 16);
    EXPECT_EQ(P3->Offset, 32);
    EXPECT_EQ(P3->ElementSize, 24);
    EXPECT_EQ(P5->Offset, Byte3->Offset + 1);   // four bytes align as bytes, as the compiler lays out a colour
    EXPECT_EQ(P5->ElementSize, 4);
    // NeedCtorLink rises from the members to the struct property: two INTs need nothing, a string
    // member sets it, and a native property goes without it even though it holds the same string.
    EXPECT_FALSE(P1->PropertyFlags & PropertyFlags_NeedCtorLink);
    EXPECT_TRUE(P3->PropertyFlags & PropertyFlags_NeedCtorLink);
    EXPECT_FALSE(P4->PropertyFlags & PropertyFlags_NeedCtorLink);
    EXPECT_EQ(P1->GetID(), 10);

    FStringOutputDevice Out;
    P1->ExportCppItem(Out, 0);
    EXPECT_STREQ(*Out, "FTwoInts");
}

// Works on an array of two structs with a string inside, where a plain memory copy would make two
// strings share one buffer.
TEST_F(StructPropertyWorld, CopiesAndDestructionGoMemberByMember)
{
    UStruct* const Texts = LinkedStruct("Labelled", {MEMBER(UIntProperty, "N"), MEMBER(UStrProperty, "S")});
    UStructProperty* const Property = LinkedStructProperty("Pair", Texts, 0, 2);
    struct FLabelled { INT N; FString S; };
    // Arrays of FLabelled are handed over as raw memory below, so a size mismatch has to stop the
    // test before anything strides through them wrongly.
    ASSERT_EQ(Property->ElementSize, (INT)sizeof(FLabelled));

    FLabelled Src[2] = {{1, FString("one")}, {2, FString("two")}};
    // Dest[0] already owns a string, so the copy has to replace a live value as well as fill an
    // empty one.
    FLabelled Dest[2] = {{0, FString("old")}, {0, FString()}};
    Property->CopyCompleteValue(Dest, Src);
    EXPECT_EQ(Dest[1].N, 2);
    EXPECT_STREQ(*Dest[1].S, "two");
    // Equal text in different buffers shows that the copy is deep. With a shared buffer, releasing
    // one string would leave the other dangling.
    EXPECT_NE(*Dest[0].S, *Src[0].S);
    EXPECT_TRUE(Property->Identical(&Dest[0], &Src[0]));
    EXPECT_FALSE(Property->Identical(&Dest[0], &Src[1]));
    // A null second value stands for the zero value. Dest[0] holds 1 and "one" here, so it
    // differs; after ClearValue the same comparison holds.
    EXPECT_FALSE(Property->Identical(&Dest[0], nullptr));

    EXPECT_TRUE(Property->HasValue((BYTE*)&Dest[0]));
    Property->ClearValue((BYTE*)&Dest[0]);
    EXPECT_FALSE(Property->HasValue((BYTE*)&Dest[0]));
    EXPECT_TRUE(Property->Identical(&Dest[0], nullptr));

    // Every element's strings are released.
    Property->DestroyValue(Dest);
    // Dest[1] is checked because it is the last element: destroying just the first would leave it
    // filled. The buffer pointer must be null as well, since Dest still runs its own destructors
    // at the end of the scope.
    EXPECT_EQ(Dest[1].S.Len(), 0);
    EXPECT_EQ(((FArray&)Dest[1].S).GetData(), nullptr);

    // The answer comes from the members. Children->Next is the string member S, and flagging it is
    // enough, though the struct property's own flags stay as they were.
    EXPECT_FALSE(Property->IsLocalized());
    ((UProperty*)Texts->Children->Next)->PropertyFlags |= PropertyFlags_Localized;
    EXPECT_TRUE(Property->IsLocalized());
}

/*-----------------------------------------------------------------------------
    Text form.
-----------------------------------------------------------------------------*/

class StructTextWorld : public StructPropertyWorld
{
protected:
    // The property under test, made anew for each test. Its name, Triple, is the prefix of the
    // expected import messages.
    UStructProperty* Property = nullptr;

    void SetUp() override
    {
        StructPropertyWorld::SetUp();
        UStruct* const Struct = LinkedStruct("ABC", {MEMBER(UIntProperty, "A"), MEMBER(UIntProperty, "B"),
                                                      MEMBER(UIntProperty, "C"), MEMBER_DIM(UIntProperty, "X", 2)});
        Property = LinkedStructProperty("Triple", Struct);
        // Each test passes an FABC as raw bytes, so its size must match the linked struct or the
        // imports would write outside it.
        ASSERT_EQ(Property->ElementSize, (INT)sizeof(FABC));
    }

    // Exports Value as the difference from Defaults. Null Defaults means compare with zero, and
    // passing Value itself as Defaults asks for every member. The result is a std::string, so
    // comparisons go by content and the text outlives the local FString.
    std::string ExportAgainst(FABC& Value, FABC* Defaults)
    {
        FString Text;
        Property->ExportTextItem(Text, (BYTE*)&Value, (BYTE*)Defaults, 0);
        return *Text;
    }
};

TEST_F(StructTextWorld, ExportListsMembersThatDifferFromTheirDefaults)
{
    FABC Value = {1, 0, 3, {0, 0}};
    FABC Zero = {};
    // Taken before X[1] is changed further down, so it later serves as a default that differs from
    // Value in that one element.
    FABC Same = Value;
    EXPECT_EQ(ExportAgainst(Value, nullptr), "(A=1,C=3)");
    EXPECT_EQ(ExportAgainst(Value, &Zero), "(A=1,C=3)");
    // With nothing to list the result is empty text, not an empty pair of parentheses.
    EXPECT_EQ(ExportAgainst(Value, &Same), "");
    EXPECT_EQ(ExportAgainst(Value, &Value), "(A=1,B=0,C=3,X[0]=0,X[1]=0)");
    Value.X[1] = 8;
    // Array elements are compared one by one: X[0] still equals its default, so X[1] is named
    // alone, with its index.
    EXPECT_EQ(ExportAgainst(Value, &Same), "(X[1]=8)");

    // The text reads back into a zeroed value.
    FABC Back = {};
    const std::string Text = ExportAgainst(Value, nullptr);
    // The text is "(A=1,C=3,X[1]=8)", and import must stop exactly at its end, 16 characters on. B
    // and X[0] are missing from it, so they match just because Back started zeroed.
    EXPECT_EQ(Property->ImportText(Text.c_str(), (BYTE*)&Back, 0), Text.c_str() + Text.size());
    EXPECT_TRUE(Property->Identical(&Back, &Value));
}

// Runs each text against the same starting value and checks four things: where parsing stopped,
// what every member holds, and either the message or the absence of any.
TEST_F(StructTextWorld, ImportAssignsNamedMembersAndReportsBadText)
{
    FFakeSystemScope System;
    FWarnCapture Warnings;
    // A negative Consumed means that import returns null. A null Message means that no warning at
    // all may be logged, so the failure on "A=6", which lacks its parenthesis, has to be silent.
    struct FCase { const char* Text; FABC After; INT Consumed; const char* Message; };
    // A failed import is not rolled back: in "(A=6;B=5)" A is already 6 when the semicolon stops
    // it. Skipping an unknown member counts nested parentheses and ignores those in quotes:
    // "(Zed=(1,(2,3)),C=9)" resumes at the comma after the second closing one and still sets C,
    // using 19 characters.
    const FCase Cases[] = {
        {"(B=5),", {1, 5, 3, {4, 4}}, 5, nullptr},
        {"(B=)", {1, 2, 3, {4, 4}}, 4, nullptr},
        {"()", {1, 2, 3, {4, 4}}, 2, nullptr},
        {"(X[1]=9,A=7)", {7, 2, 3, {4, 9}}, 12, nullptr},
        {"(B[1]=5)", {1, 2, 3, {4, 4}}, -1, "Triple::ImportText: Array index out of bounds in: (B[1]=5)"},
        {"(X[99999999999]=5)", {1, 2, 3, {4, 4}}, -1, "Array index out of bounds"},
        {"(X[1=5)", {1, 2, 3, {4, 4}}, -1, "Triple::ImportText: Illegal array element in: (X[1=5)"},
        {"(A)", {1, 2, 3, {4, 4}}, -1, "Triple::ImportText: Illegal or missing key name in: (A)"},
        {"(A=6;B=5)", {6, 2, 3, {4, 4}}, -1, "Triple::ImportText: Bad termination in: (A=6;B=5)"},
        {"(A=6,B=5", {6, 5, 3, {4, 4}}, -1, "Triple::ImportText: Bad termination in:"},
        {"A=6", {1, 2, 3, {4, 4}}, -1, nullptr},
        // Unknown members are logged, skipped whole, and the import goes on.
        {"(Zed=(1,(2,3)),C=9)", {1, 2, 9, {4, 4}}, 19, "Unknown member Zed in Triple"},
        {"(Zed=\"a,b)\",A=4)", {4, 2, 3, {4, 4}}, 16, "Unknown member Zed in Triple"},
        {"(Zed=\"open,A=4)", {1, 2, 3, {4, 4}}, -1, "Triple::ImportText: Bad quoted string in: (Zed=\"open,A=4)"},
        {"(Zed=((1,A=4)", {1, 2, 3, {4, 4}}, -1, "Triple::ImportText: Incomplete parenthesised struct in: "},
    };
    for (const FCase& C : Cases)
    {
        // Without this, a message left by an earlier row could satisfy the check of a later one.
        Warnings.Clear();
        // No member starts at zero, so a member that was cleared by mistake shows up as clearly as
        // one that was wrongly set.
        FABC Value = {1, 2, 3, {4, 4}};
        const TCHAR* const End = Property->ImportText(C.Text, (BYTE*)&Value, 0);
        if (C.Consumed < 0)
            EXPECT_EQ(End, nullptr) << C.Text;
        else
            EXPECT_EQ(End, C.Text + C.Consumed) << C.Text;
        // Compares the whole struct as five INTs, from its first byte to one past its end, so
        // stray writes to members the text never named are caught too.
        EXPECT_EQ(std::vector<INT>((INT*)&Value, (INT*)(&Value + 1)),
                  std::vector<INT>((const INT*)&C.After, (const INT*)(&C.After + 1))) << C.Text;
        if (C.Message)
            EXPECT_TRUE(Warnings.Contains(C.Message)) << C.Text << "\n" << Warnings.Joined();
        else
            EXPECT_EQ(Warnings.Num(), 0u) << C.Text << "\n" << Warnings.Joined();
    }
}

TEST_F(StructTextWorld, OverlongMemberNamesAreCutAndFail)
{
    FFakeSystemScope System;
    FWarnCapture Warnings;
    // A name of 100 characters does not fit the name buffer. It must fail as a bad key and not be
    // skipped like the short unknown name Zed, which lets an import go on.
    const std::string Text = "(" + std::string(100, 'N') + "=1)";
    FABC Value = {};
    EXPECT_EQ(Property->ImportText(Text.c_str(), (BYTE*)&Value, 0), nullptr);
    EXPECT_TRUE(Warnings.Contains("Illegal or missing key name"));
}

TEST_F(StructPropertyWorld, NestedContainersExportIntoAGrowableText)
{
    UStruct* const Struct = LinkedStruct("Bag", {StringArrayMember});
    UStructProperty* const Property = LinkedStructProperty("Bagged", Struct);
    // The array is the sole member of Bag, at offset 0, so a bare TArray can be passed where the
    // property expects the struct.
    TArray<FString> Items;
    for (INT i = 0; i < 2000; i++)
        Items.AddItem(FString("some longer item text"));
    const std::string Text = Export(Property, (BYTE*)&Items);
    // Each item gives 21 characters, two quotes and a comma. 2000 of them, with the wrapping
    // parentheses and the member name, make 48009 characters.
    EXPECT_GT(Text.size(), 40000u);      // far past any fixed scratch buffer
    EXPECT_EQ(Text.substr(0, 32), "(Items=(\"some longer item text\",");

    TArray<FString> Back;
    EXPECT_NE(Property->ImportText(Text.c_str(), (BYTE*)&Back, 0), nullptr);
    EXPECT_EQ(Back.Num(), 2000);
    Property->DestroyValue(&Back);
}

/*-----------------------------------------------------------------------------
    Stored forms.
-----------------------------------------------------------------------------*/

TEST_F(StructPropertyWorld, ColoursAreAlwaysPackedAndOtherStructsTagged)
{
    // Four byte members give a struct of 4 bytes, so a plain BYTE array can serve as the value.
    UStruct* const Color = LinkedStruct("Color", {MEMBER(UByteProperty, "B"), MEMBER(UByteProperty, "G"),
                                                   MEMBER(UByteProperty, "R"), MEMBER(UByteProperty, "A")});
    UStruct* const Mix = LinkedStruct("Mix", {MEMBER(UIntProperty, "N"), MEMBER(UObjectProperty, "Ref")});
    UStructProperty* const ColorProperty = LinkedStructProperty("Tint", Color);
    UStructProperty* const MixProperty = LinkedStructProperty("Mixed", Mix);

    BYTE Tint[4] = {1, 2, 3, 4};
    FRefByteArchive ColorSaver(0, 1);
    ColorProperty->SerializeItem(ColorSaver, Tint, 0);
    EXPECT_EQ(ColorSaver.Bytes, (FPropBytes{1, 2, 3, 4}));

    struct FMix { INT N; UObject* Ref; } Value = {7, CorePackage};
    // The packed form opens with the first member's value, 7 in little-endian order, while the
    // tagged form has something else in front of it. Four bytes are enough to tell the two apart.
    const FPropBytes Packed = {7, 0, 0, 0};
    FRefByteArchive Tagged(0, 1);
    MixProperty->SerializeItem(Tagged, &Value, 0);
    EXPECT_NE(FPropBytes(Tagged.Bytes.begin(), Tagged.Bytes.begin() + 4), Packed);

    FRefByteArchive Old(0, 1);
    // Same property, same value, another version: an archive at licensee version 27 gets the
    // packed form even for a struct that is otherwise tagged.
    Old.SetLicenseeVer(27);
    MixProperty->SerializeItem(Old, &Value, 0);
    EXPECT_EQ(FPropBytes(Old.Bytes.begin(), Old.Bytes.begin() + 4), Packed);

    // Archives that only visit values walk the packed form and see the reference.
    FRefCollector Collector;
    MixProperty->SerializeItem(Collector, &Value, 0);
    EXPECT_EQ(Collector.Seen, std::vector<UObject*>{CorePackage});
}

/*-----------------------------------------------------------------------------
    Network forms.
-----------------------------------------------------------------------------*/

class StructNetWorld : public StructPropertyWorld
{
protected:
    // Shared by the plain vector tests and by the Location and Velocity members of the compressed
    // position.
    UStruct* Vector = nullptr;
    UStruct* Rotator = nullptr;

    void SetUp() override
    {
        StructPropertyWorld::SetUp();
        Vector = LinkedStruct("Vector", {MEMBER(UFloatProperty, "X"), MEMBER(UFloatProperty, "Y"), MEMBER(UFloatProperty, "Z")});
        Rotator = LinkedStruct("Rotator", {MEMBER(UIntProperty, "Pitch"), MEMBER(UIntProperty, "Yaw"), MEMBER(UIntProperty, "Roll")});
    }

    // Sends Value through the property and reads it back into Out.
    static void SendAndReceive(UStructProperty* Property, void* Value, void* Out, FBitWriter& Writer)
    {
        Property->NetSerializeItem(Writer, nullptr, Value);
        // A fatal check in a helper ends the helper alone; the calling test goes on, with Out as
        // it was before the call.
        ASSERT_FALSE(Writer.IsError());
        // The reader is given exactly the bits that were written. AtEnd then proves that reading
        // uses as many bits as writing, neither of which an equal value alone would show.
        FBitReader Reader(Writer.GetData(), Writer.GetNumBits());
        Property->NetSerializeItem(Reader, nullptr, Out);
        EXPECT_FALSE(Reader.IsError());
        EXPECT_TRUE(Reader.AtEnd());
    }
};

TEST_F(StructNetWorld, VectorsArePackedToWholeUnitsWithABitCount)
{
    UStructProperty* const Property = LinkedStructProperty("Location", Vector);
    // SentBits is the number in front of the components. All three are sent with the same width,
    // so the largest one sets it for the others.
    struct FCase { FLOAT In[3]; FLOAT Out[3]; DWORD SentBits; };
    // Fractions are cut toward zero, so -3.2 becomes -3. The last row starts with 3.e9, which does
    // not fit an INT, so it has to be limited before it is converted; the small 7 beside it
    // travels at the same full width.
    const FCase Cases[] = {
        {{12.7f, -3.2f, 0.f}, {12.f, -3.f, 0.f}, 3},
        {{0.f, 0.f, 0.f}, {0.f, 0.f, 0.f}, 0},
        {{-1.f, 0.5f, 1.f}, {-1.f, 0.f, 1.f}, 0},
        {{3.e9f, -5.e6f, 7.f}, {1048575.f, -1048576.f, 7.f}, 19},     // held at the 20-bit edge
    };
    for (const FCase& C : Cases)
    {
        FBitWriter Writer(256);
        FLOAT Out[3] = {9.f, 9.f, 9.f};
        SendAndReceive(Property, (void*)C.In, Out, Writer);
        for (INT i = 0; i < 3; i++)
            EXPECT_EQ(Out[i], C.Out[i]) << C.In[0] << " component " << i;

        // A second reader goes over the same bits by hand, so the layout itself is checked and not
        // just that sender and receiver agree.
        FBitReader Reader(Writer.GetData(), Writer.GetNumBits());
        const DWORD SentBits = Reader.ReadInt(20);
        EXPECT_EQ(SentBits, C.SentBits) << C.In[0];
        // The bias makes every component non-negative. For 12 the count is 3, the bias 16 and the
        // range 32, so 28 is sent. At the edge the count is 19, and 1048575 + 1048576 = 2097151 is
        // the last value below 2^21.
        const DWORD Bias = 1u << (SentBits + 1);
        EXPECT_EQ(Reader.ReadInt(2 * Bias), (DWORD)((INT)C.Out[0] + (INT)Bias)) << C.In[0];
    }
}

TEST_F(StructNetWorld, RotatorsSendOnlyTheirHighBytes)
{
    UStructProperty* const Property = LinkedStructProperty("Facing", Rotator);
    // Covers a value whose high byte is zero, a plain one and a negative one. -256 has 0xFF00 in
    // its low 16 bits, so it comes back as the positive 0xFF00, the same angle in 16-bit terms.
    INT In[3] = {0x00FF, 0x1234, -256};
    // Preset to non-zero, so a component that is sent as zero has to be written and may not be
    // left alone.
    INT Out[3] = {7, 7, 7};
    FBitWriter Writer(256);
    SendAndReceive(Property, In, Out, Writer);
    EXPECT_EQ(Out[0], 0);
    EXPECT_EQ(Out[1], 0x1200);
    EXPECT_EQ(Out[2], 0xFF00);
    // Each component costs one flag bit, plus 8 bits when its high byte is not zero: pitch takes
    // 1, yaw and roll 9 each.
    EXPECT_EQ(Writer.GetNumBits(), 1 + 9 + 9);
}

TEST_F(StructNetWorld, QuaternionsSendThreeComponentsWithNonNegativeW)
{
    UStruct* const Quat = LinkedStruct("Quat", {MEMBER(UFloatProperty, "X"), MEMBER(UFloatProperty, "Y"),
                                                 MEMBER(UFloatProperty, "Z"), MEMBER(UFloatProperty, "W")});
    UStructProperty* const Property = LinkedStructProperty("Turn", Quat);
    // W is not sent; the receiver rebuilds it as the positive root of 1 minus the squares. A
    // quaternion and its negation are the same rotation, so a value with negative W goes out with
    // all signs flipped: here sqrt(1 - 0.75) = 0.5.
    FLOAT In[4] = {0.5f, 0.5f, 0.5f, -0.5f};
    FLOAT Out[4] = {};
    FBitWriter Writer(256);
    SendAndReceive(Property, In, Out, Writer);
    EXPECT_FLOAT_EQ(Out[0], -0.5f);
    EXPECT_FLOAT_EQ(Out[1], -0.5f);
    EXPECT_FLOAT_EQ(Out[2], -0.5f);
    EXPECT_FLOAT_EQ(Out[3], 0.5f);
    EXPECT_EQ(In[3], -0.5f);             // the sender's value is left as it was
    EXPECT_EQ(Writer.GetNumBits(), 96);

    // Components from a peer that are not of unit length never give a NaN.
    FLOAT Long[4] = {1.f, 1.f, 1.f, 1.f};
    FBitWriter LongWriter(256);
    SendAndReceive(Property, Long, Out, LongWriter);
    // The squares add up to 3, so the root would be taken of -2. W has to end at 0 instead.
    EXPECT_EQ(Out[3], 0.f);
}

TEST_F(StructNetWorld, PlanesAndCompressedPositionsUseTheirCompactForms)
{
    // Has the same four members as the Quat struct of the other test yet travels in another form,
    // so the struct's name is what tells them apart.
    UStruct* const Plane = LinkedStruct("Plane", {MEMBER(UFloatProperty, "X"), MEMBER(UFloatProperty, "Y"),
                                                   MEMBER(UFloatProperty, "Z"), MEMBER(UFloatProperty, "W")});
    UStructProperty* const PlaneProperty = LinkedStructProperty("Wall", Plane);
    FLOAT PlaneIn[4] = {1.9f, -2.5f, 40000.f, 0.f};
    FLOAT PlaneOut[4] = {};
    FBitWriter PlaneWriter(256);
    SendAndReceive(PlaneProperty, PlaneIn, PlaneOut, PlaneWriter);
    EXPECT_EQ(PlaneOut[0], 1.f);
    EXPECT_EQ(PlaneOut[1], -2.f);
    // Components are cut to whole numbers and sent as 16 signed bits each, without a limit: 40000
    // - 65536 = -25536.
    EXPECT_EQ(PlaneOut[2], -25536.f);    // the low 16 bits of 40000
    EXPECT_EQ(PlaneWriter.GetNumBits(), 64);

    // Not built with LinkedStruct, because each member needs its own Struct set before the whole
    // is linked.
    UStruct* const Position = NewStruct("CompressedPosition");
    UStructProperty* const Location = NewProperty<UStructProperty>(Position, "Location");
    UStructProperty* const Rotation = NewProperty<UStructProperty>(Position, "Rotation");
    UStructProperty* const Velocity = NewProperty<UStructProperty>(Position, "Velocity");
    Location->Struct = Vector;
    Rotation->Struct = Rotator;
    Velocity->Struct = Vector;
    SetChildren(Position, {Location, Rotation, Velocity});
    FArchive Ar;
    Position->Link(Ar, 1);
    ASSERT_EQ(Position->PropertiesSize, 36);
    UStructProperty* const Property = LinkedStructProperty("Where", Position);

    struct FPosition { FLOAT L[3]; INT R[3]; FLOAT V[3]; };
    FPosition In = {{12.7f, -3.2f, 0.f}, {0x1234, 0x5678, 0x9999}, {0.f, 0.f, 300.f}};
    FPosition Out = {};
    // Roll goes in as 0x9999 and must come out as 0. The preset 5 shows that the receiver writes
    // that zero itself.
    Out.R[2] = 5;
    FBitWriter Writer(512);
    SendAndReceive(Property, &In, &Out, Writer);
    EXPECT_EQ(Out.L[0], 12.f);
    EXPECT_EQ(Out.L[1], -3.f);
    EXPECT_EQ(Out.R[0], 0x1200);
    EXPECT_EQ(Out.R[1], 0x5600);
    EXPECT_EQ(Out.R[2], 0);
    EXPECT_EQ(Out.V[2], 300.f);
}

TEST_F(StructNetWorld, WithoutNetPackingAVectorTakesTheGenericForm)
{
    UStructProperty* const Property = LinkedStructProperty("Loose", Vector);
    FLOAT In[3] = {1.5f, 2.f, 3.f};
    // The other network tests pass a null map. The generic form goes by the members' network
    // indices, so it is given a real one.
    UPackageMap* const Map = Make<UPackageMap>(CorePackage, "LooseMap");
    FBitWriter Writer(256);
    // Switches the compact form off for this writer, although the struct is still named Vector.
    Writer.ArNetPackData = 0;
    Property->NetSerializeItem(Writer, Map, In);
    // No member of a struct built here comes from a package, so none has a
    // network index and nothing is sent.
    EXPECT_EQ(Writer.GetNumBits(), 0);
}

} // namespace
