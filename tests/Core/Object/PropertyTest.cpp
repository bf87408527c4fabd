// The property base and the scalar kinds: layout at the host's sizes, bools
// sharing a word, the export frame, porting, the property object's stored
// form, the token reader, native declarations, and the byte, integer, bool,
// float and pointer kinds' text, archive and network forms.
#include <cmath>
#include <limits>
#include "PropertyTestSupport.h"

// Stands outside the unnamed namespace, at global scope. The class is the owner type that keeps
// each bool in a word of its own, used further down for Parms.
IMPLEMENT_CLASS(UTestUnmergedStruct)

namespace
{

/*-----------------------------------------------------------------------------
    Layout.
-----------------------------------------------------------------------------*/

TEST_F(PropertyWorld, LinkUsesHostSizesAndAlignment)
{
    UStruct* const Owner = NewStruct("LayoutOwner");
    UByteProperty* const Byte = NewProperty<UByteProperty>(Owner, "B");
    UIntProperty* const Int = NewProperty<UIntProperty>(Owner, "I");
    UByteProperty* const Byte2 = NewProperty<UByteProperty>(Owner, "B2");
    UPointerProperty* const Pointer = NewProperty<UPointerProperty>(Owner, "P");
    UNameProperty* const Name = NewProperty<UNameProperty>(Owner, "N");
    UStrProperty* const Str = NewProperty<UStrProperty>(Owner, "S", 0, 2);
    UFloatProperty* const Float = NewProperty<UFloatProperty>(Owner, "F");
    LinkAll(Owner, {Byte, Int, Byte2, Pointer, Name, Str, Float});

    struct FCase { UProperty* Property; INT Offset; INT ElementSize; };
    const FCase Cases[] = {
        {Byte, 0, 1}, {Int, 4, 4}, {Byte2, 8, 1}, {Pointer, 16, 8},
        {Name, 24, 4}, {Str, 32, 16}, {Float, 64, 4},
    };
    for (const FCase& C : Cases)
    {
        EXPECT_EQ(C.Property->Offset, C.Offset) << C.Property->GetName();
        EXPECT_EQ(C.Property->ElementSize, C.ElementSize) << C.Property->GetName();
        // Checks the rule behind the table as well: an offset is a multiple of the alignment that
        // the property itself reports.
        EXPECT_EQ(C.Property->Offset % C.Property->GetMinAlignment(), 0) << C.Property->GetName();
    }
    // The size ends right after F, at 64 + 4. It is not rounded up to the struct's alignment of 8.
    EXPECT_EQ(Owner->GetPropertiesSize(), 68);
    // No flags were passed for either property, so both bits come from linking: pointers turn
    // transient and strings ask for construction.
    EXPECT_TRUE(Pointer->PropertyFlags & PropertyFlags_Transient);
    EXPECT_TRUE(Str->PropertyFlags & PropertyFlags_NeedCtorLink);
    EXPECT_FALSE(Name->PropertyFlags & PropertyFlags_NeedCtorLink);

    // A native member is left to native code, so linking must not claim its construction even
    // though it is a string.
    UStrProperty* const NativeStr = Linked<UStrProperty>("NativeS", PropertyFlags_Native);
    EXPECT_FALSE(NativeStr->PropertyFlags & PropertyFlags_NeedCtorLink);
}

TEST_F(PropertyWorld, ConsecutiveBoolsShareOneWordInBitFieldOrder)
{
    UStruct* const Owner = NewStruct("BoolOwner");
    UBoolProperty* const A = NewProperty<UBoolProperty>(Owner, "bA");
    UBoolProperty* const B = NewProperty<UBoolProperty>(Owner, "bB");
    UBoolProperty* const C = NewProperty<UBoolProperty>(Owner, "bC");
    UIntProperty* const Int = NewProperty<UIntProperty>(Owner, "Count");
    UBoolProperty* const D = NewProperty<UBoolProperty>(Owner, "bD");
    LinkAll(Owner, {A, B, C, Int, D});

    // A run of bools fills one word from the lowest bit up. Count ends the run, so bD gets bit 0
    // of the word behind it instead of the fourth bit of the first word.
    EXPECT_EQ(A->BitMask, 0x1u);
    EXPECT_EQ(B->BitMask, 0x2u);
    EXPECT_EQ(C->BitMask, 0x4u);
    EXPECT_EQ(A->Offset, 0);
    EXPECT_EQ(B->Offset, 0);
    EXPECT_EQ(C->Offset, 0);
    EXPECT_EQ(Int->Offset, 4);
    EXPECT_EQ(D->Offset, 8);            // a bool after a non-bool starts a new word
    EXPECT_EQ(D->BitMask, 0x1u);

    // The same bits as the native declaration of the same members.
    struct FNativeBits { DWORD bA : 1; DWORD bB : 1; DWORD bC : 1; };
    // Script and native code work on the same memory, so the masks must agree with the compiler's
    // bit-field order. With bB alone set the word is 2, which is the mask of B and of neither
    // neighbour.
    FNativeBits Native = {};
    Native.bB = 1;
    EXPECT_FALSE(A->HasValue((BYTE*)&Native));
    EXPECT_TRUE(B->HasValue((BYTE*)&Native));
    EXPECT_FALSE(C->HasValue((BYTE*)&Native));
}

TEST_F(PropertyWorld, TheThirtyThirdBoolAndUnmergedOwnersStartNewWords)
{
    UStruct* const Owner = NewStruct("ManyBools");
    std::vector<UBoolProperty*> Bools;
    for (INT i = 0; i < 33; i++)
        Bools.push_back(NewProperty<UBoolProperty>(Owner, ("b" + std::to_string(i)).c_str()));
    LinkAll(Owner, Bools);
    // Index 31 takes the last bit of the first word. Index 32 no longer fits and starts again at
    // bit 0, four bytes on.
    EXPECT_EQ(Bools[31]->BitMask, 0x80000000u);
    EXPECT_EQ(Bools[31]->Offset, 0);
    EXPECT_EQ(Bools[32]->BitMask, 0x1u);
    EXPECT_EQ(Bools[32]->Offset, 4);

    // The class of the owner makes the difference here: two bools in a row that would share a word
    // in a plain struct get one each, both with mask 1.
    UStruct* const Parms = Make<UTestUnmergedStruct>(CorePackage, "Parms");
    UBoolProperty* const P1 = NewProperty<UBoolProperty>(Parms, "bP1");
    UBoolProperty* const P2 = NewProperty<UBoolProperty>(Parms, "bP2");
    LinkAll(Parms, {P1, P2});
    EXPECT_EQ(P1->Offset, 0);
    EXPECT_EQ(P2->Offset, 4);
    EXPECT_EQ(P2->BitMask, 0x1u);
}

TEST_F(PropertyWorld, NativeDeclarationsJoinTheirOwnerWithOffsetAndFlags)
{
    UStruct* const Owner = NewStruct("NativeOwner");
    // Built over prepared memory the way object creation does: outer first.
    auto Declare = [&](const char* Name, INT InOffset, DWORD Flags) -> UIntProperty*
    {
        void* const Memory = appMalloc(sizeof(UIntProperty), "TestObject");
        // Zeroed first, so that whatever the fields hold later was put there by Fill or by the
        // constructor.
        memset(Memory, 0, sizeof(UIntProperty));
        // The constructor links the property into its owner, so the outer has to be in place
        // before it runs, and the constructor must leave it standing.
        Fill((UObject*)Memory, UIntProperty::StaticClass(), Owner, Name, 0);
        UIntProperty* const Property = new(Memory) UIntProperty(EC_CppProperty, InOffset, "Category", Flags);
        Property->AddObject(INDEX_NONE);
        Made.push_back(Property);
        return Property;
    };
    UIntProperty* const First = Declare("Health", 24, PropertyFlags_Config);
    UIntProperty* const Second = Declare("Armor", 28, PropertyFlags_Native);
    EXPECT_EQ(First->Offset, 24);
    EXPECT_EQ(First->PropertyFlags, (DWORD)PropertyFlags_Config);
    // The memory was zeroed, so the 1 can come from nowhere but the constructor.
    EXPECT_EQ(First->ArrayDim, 1);
    EXPECT_EQ(First->NextRef, nullptr);
    EXPECT_EQ(Second->Offset, 28);
    // Each declaration puts itself at the head of the owner's chain, so the chain runs in reverse
    // order of declaration.
    EXPECT_EQ(Owner->Children, Second);
    EXPECT_EQ(Second->Next, First);
}

/*-----------------------------------------------------------------------------
    The frame, porting and identifiers.
-----------------------------------------------------------------------------*/

TEST_F(PropertyWorld, ExportTextSkipsDefaultsUnlessValueAndDefaultAreOneBlock)
{
    UStruct* const Owner = NewStruct("FrameOwner");
    UIntProperty* const First = NewProperty<UIntProperty>(Owner, "First");
    UIntProperty* const Arr = NewProperty<UIntProperty>(Owner, "Arr", 0, 3);
    LinkAll(Owner, {First, Arr});

    // Value[0] is First and the remaining three are the elements of Arr, so against Default just
    // Arr[1] differs, 6 to 9.
    INT Value[4] = {0, 5, 6, 0};
    INT Default[4] = {0, 5, 9, 0};
    // Starts with text in it, to show that an export that is skipped hands back an empty string
    // and not what was there before.
    FString Text("stale");
    EXPECT_FALSE(Arr->ExportText(0, Text, (BYTE*)Value, (BYTE*)Default, 0));
    EXPECT_STREQ(*Text, "");
    EXPECT_TRUE(Arr->ExportText(1, Text, (BYTE*)Value, (BYTE*)Default, 0));
    EXPECT_STREQ(*Text, "6");
    EXPECT_FALSE(First->ExportText(0, Text, (BYTE*)Value, nullptr, 0));     // zero, no default
    EXPECT_TRUE(Arr->ExportText(0, Text, (BYTE*)Value, nullptr, 0));
    EXPECT_STREQ(*Text, "5");
    // The value is zero and equals its default, yet it is exported: one address for both is the
    // sign that the caller wants everything. The nested struct export relies on the same rule.
    EXPECT_TRUE(First->ExportText(0, Text, (BYTE*)Value, (BYTE*)Value, 0)); // same block: always
    EXPECT_STREQ(*Text, "0");

    // With this port flag a value that is not marked as localized is refused, even though it
    // differs from zero. Setting the property flag is all it takes to let it through.
    EXPECT_FALSE(Arr->ExportText(1, Text, (BYTE*)Value, nullptr, PortFlags_LocalizedOnly));
    Arr->PropertyFlags |= PropertyFlags_Localized;
    EXPECT_TRUE(Arr->ExportText(1, Text, (BYTE*)Value, nullptr, PortFlags_LocalizedOnly));
    EXPECT_STREQ(*Text, "6");
}

TEST_F(PropertyWorld, PortExcludesClassTransientNativeUnportedAndEmpty)
{
    struct FCase { const char* Name; DWORD Flags; INT Dim; UBOOL bPorted; };
    // The row named Class has no flags and one element, so its name alone rules it out.
    const FCase Cases[] = {
        {"Health", 0, 1, 1},
        {"Class", 0, 1, 0},
        {"Temp", PropertyFlags_Transient, 1, 0},
        {"Native", PropertyFlags_Native, 1, 0},
        {"Unported", PropertyFlags_NotPorted, 1, 0},
        {"Empty", 0, 0, 0},
    };
    for (const FCase& C : Cases)
    {
        UIntProperty* const Property = Linked<UIntProperty>(C.Name, C.Flags);
        // The dimension is replaced after linking, so the row with 0 elements tests Port itself
        // and not the layout of an empty array.
        Property->ArrayDim = (SWORD)C.Dim;
        EXPECT_EQ(Property->Port(), C.bPorted) << C.Name;
    }
    EXPECT_FALSE(Linked<UPointerProperty>("Pointer")->Port());   // linking makes it transient
}

namespace
{
    // Gives back other bytes than it was handed, loading or not: what the
    // item keeps shows whether it took them.
    class FScribblingArchive : public FArchive
    {
    public:
        // The flags are set straight on the base, so that each mix of loading and persistent can
        // be tried with the same Serialize.
        FScribblingArchive(UBOOL bLoading, UBOOL bPersistent)
        {
            ArIsLoading = bLoading;
            ArIsPersistent = bPersistent;
        }
        // Overwrites the buffer in every mode. An item that must not change has to keep its own
        // memory away from this call, for instance by handing over a copy.
        void Serialize(void* V, INT Length) override { appMemset(V, 0x5A, Length); }
    };
}

// Only a loading archive writes a pointer or a float back: the collector's
// walk (which neither loads nor saves) leaves what another thread may be
// setting as it found it.
TEST_F(PropertyWorld, OnlyALoadingArchiveWritesPointersAndFloatsBack)
{
    UPointerProperty* const Pointer = Linked<UPointerProperty>("Held");
    UFloatProperty* const Float = Linked<UFloatProperty>("Scale");
    struct FCase { UBOOL bLoading, bPersistent; PTRINT Loaded; };
    // Loading from a persistent archive takes 4 bytes and clears the upper half of the pointer,
    // giving 0x5A5A5A5A. Loading from one that is not persistent fills all 8 bytes.
    const FCase Cases[] = {
        { 0, 0, 0x1234 }, { 0, 1, 0x1234 },
        { 1, 0, (PTRINT)0x5A5A5A5A5A5A5A5Aull }, { 1, 1, 0x5A5A5A5A },      // stored pointers keep 32 bits
    };
    for (const FCase& C : Cases)
    {
        PTRINT Held = 0x1234;
        FLOAT Scale = 2.5f;
        // Not a property: it checks that the archive's own operator for DOUBLE keeps the same
        // rule.
        DOUBLE Wide = 0.25;
        FScribblingArchive Ar(C.bLoading, C.bPersistent);
        Pointer->SerializeItem(Ar, &Held, 0);
        Float->SerializeItem(Ar, &Scale, 0);
        Ar << Wide;
        // Compares the bits, so the check does not depend on what number the pattern makes as a
        // float.
        const UBOOL bScribbled = std::bit_cast<DWORD>(Scale) == 0x5A5A5A5Au;
        EXPECT_EQ(Held, C.Loaded) << C.bLoading << C.bPersistent;
        EXPECT_EQ(bScribbled, C.bLoading) << C.bLoading << C.bPersistent;
        EXPECT_EQ(std::bit_cast<QWORD>(Wide) == 0x5A5A5A5A5A5A5A5Aull, C.bLoading) << C.bLoading << C.bPersistent;
    }
}

TEST_F(PropertyWorld, GetIdIsTheStoredTypeIdentifier)
{
    struct FCase { UProperty* Property; BYTE Id; };
    // These numbers identify a kind in stored data, so changing one would make data already
    // written unreadable or read as another kind.
    const FCase Cases[] = {
        {Linked<UByteProperty>("IdB"), 1}, {Linked<UIntProperty>("IdI"), 2},
        {Linked<UBoolProperty>("IdBool"), 3}, {Linked<UFloatProperty>("IdF"), 4},
        {Linked<UNameProperty>("IdN"), 6}, {Linked<UStrProperty>("IdS"), 13},
        {Linked<UPointerProperty>("IdP"), 16},
    };
    for (const FCase& C : Cases)
        EXPECT_EQ(C.Property->GetID(), C.Id) << C.Property->GetClass()->GetName();
}

/*-----------------------------------------------------------------------------
    The stored property object.
-----------------------------------------------------------------------------*/

TEST_F(PropertyWorld, PropertyObjectStoresDimFlagsCategoryAndRepOffset)
{
    UIntProperty* const Source = Linked<UIntProperty>("Stored", PropertyFlags_Net | PropertyFlags_Config, 3);
    // Set by hand, as a value that a round trip has to bring back. It fits the 2 bytes it is
    // stored in.
    Source->RepOffset = 0x1234;
    // The two versions stand on either side of the change in the width of the dimension: 4 bytes
    // up to 55, 2 bytes from 56 on.
    for (INT Licensee : {55, 56})
    {
        FPropByteArchive Writer(0, 1);
        Writer.SetLicenseeVer(Licensee);
        Source->Serialize(Writer);
        const size_t TagBytes = 4;                              // the object's empty tagged list: None
        const size_t DimBytes = Licensee < 56 ? 4 : 2;
        // After the tag and the dimension come 4 bytes of flags, 4 of category and 2 of RepOffset.
        // That makes 18 bytes at version 55 and 16 at 56.
        ASSERT_EQ(Writer.Bytes.size(), TagBytes + DimBytes + 4 + 4 + 2) << Licensee;
        EXPECT_EQ(Writer.Bytes[0], NAME_None);
        EXPECT_EQ(Writer.Bytes[TagBytes], 3);
        EXPECT_EQ(Writer.Bytes[TagBytes + DimBytes + 4], NAME_None);   // the category is written as None

        UIntProperty* const Loaded = Linked<UIntProperty>(("Loaded" + std::to_string(Licensee)).c_str());
        // The offset is not part of the stored form. Presetting 77 shows that loading resets it to
        // 0, where it stays until the owner is linked.
        Loaded->Offset = 77;
        FPropByteArchive Reader(1, 1, Writer.Bytes);
        Reader.SetLicenseeVer(Licensee);
        Loaded->Serialize(Reader);
        EXPECT_FALSE(Reader.IsError());
        // All bytes have to be used up, or whatever follows the property in an archive would be
        // read from the wrong place.
        EXPECT_EQ(Reader.Pos, Writer.Bytes.size());
        EXPECT_EQ(Loaded->ArrayDim, 3);
        EXPECT_EQ(Loaded->PropertyFlags, (DWORD)(PropertyFlags_Net | PropertyFlags_Config));
        EXPECT_EQ(Loaded->RepOffset, 0x1234);
        EXPECT_EQ(Loaded->Offset, 0);
    }
}

TEST_F(PropertyWorld, StoredDimensionBelowOneFailsTheLoad)
{
    const FPropBytes Bytes = {0, 0, 0, 0, 0, 0, 0, 0};      // ArrayDim 0, no flags, category None
    UIntProperty* const Loaded = Linked<UIntProperty>("BadDim");
    FPropByteArchive Reader(1, 1, Bytes);
    Loaded->Serialize(Reader);
    EXPECT_TRUE(Reader.IsError());
    // The zero must not stay in the object: a dimension of at least 1 is what loops over the
    // elements count on.
    EXPECT_EQ(Loaded->ArrayDim, 1);
}

TEST_F(PropertyWorld, BoolMaskTravelsOnlyThroughVisitingArchives)
{
    // Counts the bytes an archive is given and leaves memory alone.
    class FCountingArchive : public FArchive
    {
    public:
        INT Bytes = 0;
        // Never loads, so the two archives of this test differ in one thing, whether they save.
        explicit FCountingArchive(UBOOL bSaving) { ArIsSaving = bSaving; }
        void Serialize(void* V, INT Length) override { Bytes += Length; }
    };
    UBoolProperty* const Bool = Linked<UBoolProperty>("bMasked");
    FCountingArchive Saver(1), Visitor(0);
    Bool->Serialize(Saver);
    Bool->Serialize(Visitor);
    // Everything else the property serializes is counted on both sides and cancels out, which
    // leaves the mask. A saving archive does not get it, as linking works the mask out again.
    EXPECT_EQ(Visitor.Bytes - Saver.Bytes, 8);      // the mask, widened to 64 bits
    EXPECT_EQ(Bool->BitMask, 1u);
}

/*-----------------------------------------------------------------------------
    Token reader.
-----------------------------------------------------------------------------*/

TEST(PropertyReadToken, TokensEscapesAndStops)
{
    // Consumed is how far the returned pointer has moved, so it counts quotes and escapes that do
    // not show up in the token.
    struct FCase { const char* Text; UBOOL Dotted; const char* Token; INT Consumed; };
    // A backslash takes either another backslash or two hex digits: \41 is 0x41, an A, and \4g is
    // 0x40, an @. A dot belongs to a word just when Dotted is set, while a dash does in any case.
    const FCase Cases[] = {
        {"\"a\\\\b\" rest", 0, "a\\b", 6},
        {"\"\\41\"", 0, "A", 5},
        {"\"\\4g\"", 0, "@", 5},          // a non-hex digit counts as 0
        {"abc.def", 0, "abc", 3},
        {"abc.def", 1, "abc.def", 7},
        {"Name_1-x y", 0, "Name_1-x", 8},
        {"(1,2)", 0, "(", 0},           // punctuation is a token that is not consumed
        {"", 0, "", 0},
        {"\"\"", 0, "", 2},
    };
    for (const FCase& C : Cases)
    {
        TCHAR Token[64];
        // Empty text gives an empty token and a pointer that has not moved, not null. A caller
        // that loops over tokens must check for progress itself, or it would never end.
        const TCHAR* const After = UProperty::ReadToken(C.Text, Token, ARRAY_COUNT(Token), C.Dotted);
        ASSERT_NE(After, nullptr) << C.Text;
        EXPECT_STREQ(Token, C.Token) << C.Text;
        EXPECT_EQ(After - C.Text, C.Consumed) << C.Text;
    }
}

TEST(PropertyReadToken, BadQuotesAndLongTokensFailWithoutOverrun)
{
    FFakeSystemScope System;
    FWarnCapture Warnings;
    struct FCase { std::string Text; UBOOL bWarns; };
    // Two kinds of failure: broken quotes warn, a token that is too long fails without a warning.
    // The quoted run of 20 hits the limit before its missing quote can matter, so it counts as the
    // second kind.
    const FCase Cases[] = {
        {"\"open", 1},
        {"\"line\nbreak\"", 1},
        {"\"cut\\4", 1},
        {"\"cut\\", 1},
        {"\"" + std::string(20, 'q'), 0},      // the limit is hit before the missing quote
        {"\"" + std::string(7, 'q') + "\"", 0},   // 7 characters fill an 8-character buffer
        {std::string(7, 'w'), 0},
        {std::string(500, 'w'), 0},
    };
    for (const FCase& C : Cases)
    {
        Warnings.Clear();
        // The reader is told of 8 characters. The 4 behind them are a guard filled with 0x5A, and
        // any change there is an overrun.
        TCHAR Token[8 + 4];
        memset(Token, 0x5A, sizeof(Token));
        EXPECT_EQ(UProperty::ReadToken(C.Text.c_str(), Token, 8, 0), nullptr) << C.Text;
        for (size_t i = 8; i < sizeof(Token); i++)
            EXPECT_EQ(Token[i], 0x5A) << "overrun at " << i << " for " << C.Text;
        EXPECT_EQ(Warnings.Contains("ReadToken: Bad quoted string"), (bool)C.bWarns) << C.Text;
    }
    TCHAR Token[8];
    // Six characters are the most that an 8-character buffer takes, with or without quotes; the
    // rows above fail with seven.
    EXPECT_NE(UProperty::ReadToken("\"sixsix\"", Token, 8, 0), nullptr);
    EXPECT_NE(UProperty::ReadToken("sixsix", Token, 8, 0), nullptr);
    EXPECT_EQ(UProperty::ReadToken("x", Token, 1, 0), nullptr);    // no room for any token
}

/*-----------------------------------------------------------------------------
    Native declarations.
-----------------------------------------------------------------------------*/

TEST_F(PropertyWorld, ExportCppDeclarations)
{
    // The four flags stand in the order that ExportCpp takes them. Event is 0 in every row.
    struct FCase
    {
        UProperty* Property; UBOOL Local, Parm, Event, Struct; const char* Expected;
    };
    // The same kind is written in several ways. A string is FStringNoInit as a class member,
    // FString in a struct or as a local, and a const reference as a parameter unless it is an out
    // parameter. A parameter array becomes a pointer, and a bool gets its :1 just as a single
    // member.
    const FCase Cases[] = {
        {Linked<UBoolProperty>("bFlag"), 0, 0, 0, 0, "BITFIELD bFlag:1"},
        {Linked<UBoolProperty>("bLocal"), 1, 0, 0, 0, "BITFIELD bLocal"},
        {Linked<UBoolProperty>("bOut", PropertyFlags_Parm | PropertyFlags_OutParm), 0, 1, 0, 0, "BITFIELD& bOut"},
        {Linked<UBoolProperty>("bArr", 0, 2), 0, 0, 0, 0, "BITFIELD bArr[2]"},
        {Linked<UStrProperty>("Title"), 0, 0, 0, 0, "FStringNoInit Title"},
        {Linked<UStrProperty>("Titles", 0, 2), 0, 0, 0, 0, "FStringNoInit Titles[2]"},
        {Linked<UStrProperty>("Label"), 0, 0, 0, 1, "FString Label"},
        {Linked<UStrProperty>("Temp"), 1, 0, 0, 0, "FString Temp"},
        {Linked<UStrProperty>("Msg", PropertyFlags_Parm), 0, 1, 0, 0, "const FString& Msg"},
        {Linked<UStrProperty>("Reply", PropertyFlags_Parm | PropertyFlags_OutParm), 0, 1, 0, 0, "FString& Reply"},
        {Linked<UStrProperty>("Lines", PropertyFlags_Parm, 3), 0, 1, 0, 0, "const FString* Lines"},
        {Linked<UIntProperty>("Count", PropertyFlags_Parm | PropertyFlags_OutParm), 0, 1, 0, 0, "INT& Count"},
        {Linked<UIntProperty>("Values", PropertyFlags_Parm, 4), 0, 1, 0, 0, "INT* Values"},
        {Linked<UIntProperty>("Grid", 0, 4), 0, 0, 0, 0, "INT Grid[4]"},
        {Linked<UFloatProperty>("Speed"), 0, 0, 0, 0, "FLOAT Speed"},
        {Linked<UByteProperty>("Mode"), 0, 0, 0, 0, "BYTE Mode"},
        {Linked<UNameProperty>("Tag"), 0, 0, 0, 0, "FName Tag"},
        {Linked<UPointerProperty>("Handle"), 0, 0, 0, 0, "PTRINT Handle"},
    };
    for (const FCase& C : Cases)
    {
        FStringOutputDevice Out;
        // The expected text has no semicolon or line end; adding those is left to the caller.
        C.Property->ExportCpp(Out, C.Local, C.Parm, C.Event, C.Struct);
        EXPECT_STREQ(*Out, C.Expected);
    }
}

/*-----------------------------------------------------------------------------
    Byte.
-----------------------------------------------------------------------------*/

TEST_F(PropertyWorld, ByteEnumTextExportAndImport)
{
    UByteProperty* const Byte = Linked<UByteProperty>("Mode");
    // Gives the property five names, of which EMode_2, EMode_3 and EMode_4 are used here as the
    // values 2, 3 and 4.
    Byte->Enum = NewEnum("EMode", 5);

    BYTE Value = 2;
    EXPECT_EQ(Export(Byte, &Value), "EMode_2");
    // Beyond the five names, so there is no name to write. The export gives a marker and does not
    // read past the list.
    Value = 7;
    EXPECT_EQ(Export(Byte, &Value), "(INVALID)");

    struct FCase { const char* Text; BYTE Expected; INT Consumed; };
    // Names match in any case, and plain numbers pass even with an enumeration set. Numbers are
    // not held to the names or to the byte range: 12 is taken, and 300 is cut to its low 8 bits,
    // 300 - 256 = 44.
    const FCase Cases[] = {
        {"EMode_3", 3, 7}, {"emode_4)", 4, 7}, {"2", 2, 1}, {"300", 44, 3}, {"12abc", 12, 2},
    };
    for (const FCase& C : Cases)
    {
        Value = 0xEE;
        const TCHAR* const After = Byte->ImportText(C.Text, &Value, 0);
        ASSERT_NE(After, nullptr) << C.Text;
        EXPECT_EQ(Value, C.Expected) << C.Text;
        EXPECT_EQ(After - C.Text, C.Consumed) << C.Text;
    }
    // Longer than a token may be, so the token reader fails first and the import has to pass that
    // failure on.
    const std::string TooLong(2000, 'e');
    for (const char* Bad : {"EMode_9", "None", "-1", "(3)", "\"open", TooLong.c_str()})
    {
        // A value that none of the texts stands for, so a failed import that still wrote something
        // is noticed.
        Value = 0xEE;
        EXPECT_EQ(Byte->ImportText(Bad, &Value, 0), nullptr) << Bad;
        EXPECT_EQ(Value, 0xEE) << Bad;
    }
}

TEST_F(PropertyWorld, ByteWithoutEnumIsANumber)
{
    UByteProperty* const Byte = Linked<UByteProperty>("Plain");
    BYTE Value = 200;
    EXPECT_EQ(Export(Byte, &Value), "200");
    EXPECT_STREQ(Byte->ImportText("17 rest", &Value, 0), " rest");
    EXPECT_EQ(Value, 17);
    // Without an enumeration a text has to start with a digit. On failure the 17 from the import
    // before stays.
    EXPECT_EQ(Byte->ImportText("x17", &Value, 0), nullptr);
    EXPECT_EQ(Value, 17);
}

TEST_F(PropertyWorld, ByteNetWidthFollowsTheEnumeration)
{
    struct FCase { INT Names; INT Bits; };
    // -1 stands for no enumeration. The width is what is needed to count the names: 5 names take 3
    // bits and 2 take 1. 1000 names would need 10 bits, but the value is a byte, so 8 is the
    // limit.
    const FCase Cases[] = {{-1, 8}, {5, 3}, {2, 1}, {256, 8}, {1000, 8}};
    for (const FCase& C : Cases)
    {
        UByteProperty* const Byte = Linked<UByteProperty>(("Net" + std::to_string(C.Names)).c_str());
        if (C.Names >= 0)
            Byte->Enum = NewEnum(("ENet" + std::to_string(C.Names)).c_str(), C.Names);
        EXPECT_EQ(Byte->GetNetBits(), C.Bits) << C.Names;

        // All bits of the width set. For 5 names that is 7, which has no name, so the network form
        // carries whatever fits and does not check it against the list.
        BYTE Value = (BYTE)((1 << C.Bits) - 1);
        FBitWriter Writer(64);
        Byte->NetSerializeItem(Writer, nullptr, &Value);
        EXPECT_EQ(Writer.GetNumBits(), C.Bits) << C.Names;
        FBitReader Reader(Writer.GetData(), Writer.GetNumBits());
        // Starts with all bits set, so in the narrow cases the bits above those received have to
        // be cleared: with 3 bits 0xFF must become 7.
        BYTE Read = 0xFF;
        Byte->NetSerializeItem(Reader, nullptr, &Read);
        EXPECT_EQ(Read, Value) << C.Names;
        EXPECT_FALSE(Reader.IsError());
    }
}

/*-----------------------------------------------------------------------------
    Integer, float, pointer.
-----------------------------------------------------------------------------*/

TEST_F(PropertyWorld, IntegerTextNeverFails)
{
    UIntProperty* const Int = Linked<UIntProperty>("Score");
    struct FCase { const char* Text; INT Expected; INT Consumed; };
    // Import never returns null here. Text without a number in front, even one after a space,
    // leaves the value alone and uses up nothing. "7-3," reads 7 but skips all digits and minus
    // signs, so it stops 3 characters on.
    const FCase Cases[] = {
        {"-12abc", -12, 3}, {"abc", 99, 0}, {"42", 42, 2}, {"7-3,", 7, 3}, {"", 99, 0}, {" 5", 99, 0},
    };
    for (const FCase& C : Cases)
    {
        INT Value = 99;
        const TCHAR* const After = Int->ImportText(C.Text, (BYTE*)&Value, 0);
        ASSERT_NE(After, nullptr) << C.Text;
        EXPECT_EQ(Value, C.Expected) << C.Text;
        EXPECT_EQ(After - C.Text, C.Consumed) << C.Text;
    }
    // Far too many digits for an INT. Just the end position is checked, since the number has no
    // meaningful value.
    const std::string Long(5000, '9');
    INT Value = 0;
    EXPECT_EQ(Int->ImportText(Long.c_str(), (BYTE*)&Value, 0), Long.c_str() + Long.size());

    // Written as a subtraction because 2147483648 does not fit an int before the minus sign is
    // applied. It is also the longest text an INT can give.
    Value = -2147483647 - 1;
    EXPECT_EQ(Export(Int, (BYTE*)&Value), "-2147483648");
}

TEST_F(PropertyWorld, FloatTextAndEquality)
{
    UFloatProperty* const Float = Linked<UFloatProperty>("Speed");
    FLOAT Value = 0.f;
    const char* const Text = "3.5,4";
    EXPECT_EQ(Float->ImportText(Text, (BYTE*)&Value, 0), Text + 3);
    EXPECT_FLOAT_EQ(Value, 3.5f);
    EXPECT_STREQ(Float->ImportText("2)", (BYTE*)&Value, 0), ")");
    // Unlike the integer kind, text that is no number sets the value to 0 and is skipped to its
    // end.
    EXPECT_STREQ(Float->ImportText("junk", (BYTE*)&Value, 0), "");
    EXPECT_EQ(Value, 0.f);
    EXPECT_EQ(Export(Float, (BYTE*)&(Value = 3.5f)), "3.500000");
    Value = std::numeric_limits<FLOAT>::max();
    // The largest float has 39 digits before the point. With the point and six decimals that makes
    // 46 characters, which the export's buffer has to hold.
    EXPECT_EQ(Export(Float, (BYTE*)&Value).size(), 46u);

    FLOAT Zero = 0.f, NegZero = -0.f, NaN = std::nanf("");
    // Floats are compared as numbers, not as bits. The two zeros differ in their sign bit yet
    // count as equal, and -0 counts as no value; a NaN is not even identical to itself.
    EXPECT_TRUE(Float->Identical(&Zero, &NegZero));
    EXPECT_TRUE(Float->Identical(&NegZero, nullptr));
    EXPECT_FALSE(Float->Identical(&NaN, &NaN));
    EXPECT_FALSE(Float->HasValue((BYTE*)&NegZero));
}

TEST_F(PropertyWorld, PointerKeepsHostWidthInMemoryAnd32BitsOnTheWire)
{
    UPointerProperty* const Pointer = Linked<UPointerProperty>("Handle");
    // Needs more than 32 bits, so a form that cuts it can be told from one that keeps it whole.
    // The text form keeps it whole.
    PTRINT Value = (PTRINT)0x123456789ABCull;
    const std::string Text = Export(Pointer, (BYTE*)&Value);
    EXPECT_EQ(Text, "20015998343868");
    PTRINT Read = 0;
    // The end pointer rests on the terminating zero, so the whole number was read.
    EXPECT_EQ(*Pointer->ImportText(Text.c_str(), (BYTE*)&Read, 0), 0);
    EXPECT_EQ(Read, Value);

    FPropByteArchive Stored(0, 1);
    Pointer->SerializeItem(Stored, &Value, 0);
    // A persistent archive gets the low 4 bytes in little-endian order. The archive below is not
    // persistent and gets all 8, so a pointer survives a trip through memory.
    EXPECT_EQ(Stored.Bytes, (FPropBytes{0xBC, 0x9A, 0x78, 0x56}));
    FPropByteArchive Memory(0, 0);
    Pointer->SerializeItem(Memory, &Value, 0);
    EXPECT_EQ(Memory.Bytes.size(), sizeof(PTRINT));

    FBitWriter Writer(64);
    Pointer->NetSerializeItem(Writer, nullptr, &Value);
    EXPECT_EQ(Writer.GetNumBits(), 32);
    FBitReader Reader(Writer.GetData(), Writer.GetNumBits());
    // All bits are set beforehand, so the receiver has to clear the upper half too and not just
    // store the 32 bits that arrived.
    Pointer->NetSerializeItem(Reader, nullptr, &(Read = ~(PTRINT)0));
    EXPECT_EQ(Read, (PTRINT)0x56789ABCu);
}

TEST_F(PropertyWorld, ScalarArchiveAndNetFormsAreLittleEndianAndFixedWidth)
{
    UIntProperty* const Int = Linked<UIntProperty>("Wire");
    UFloatProperty* const Float = Linked<UFloatProperty>("WireF");
    INT IntValue = 0x01020304;
    FLOAT FloatValue = 1.0f;

    FPropByteArchive Stored(0, 1);
    Int->SerializeItem(Stored, &IntValue, 0);
    Float->SerializeItem(Stored, &FloatValue, 0);
    // 1.0f is 0x3F800000, so its bytes come out as 00 00 80 3F, directly behind the integer and
    // without any padding.
    EXPECT_EQ(Stored.Bytes, (FPropBytes{4, 3, 2, 1, 0x00, 0x00, 0x80, 0x3F}));

    FBitWriter Writer(128);
    Int->NetSerializeItem(Writer, nullptr, &IntValue);
    Float->NetSerializeItem(Writer, nullptr, &FloatValue);
    // 32 bits each. The integer is not packed by its size here, unlike the components of a vector.
    EXPECT_EQ(Writer.GetNumBits(), 64);
    FBitReader Reader(Writer.GetData(), Writer.GetNumBits());
    INT IntRead = 0;
    FLOAT FloatRead = 0.f;
    // There is nothing in the stream to tell the values apart, so they have to be read in the
    // order in which they were written.
    Int->NetSerializeItem(Reader, nullptr, &IntRead);
    Float->NetSerializeItem(Reader, nullptr, &FloatRead);
    EXPECT_EQ(IntRead, IntValue);
    EXPECT_EQ(FloatRead, FloatValue);
}

TEST_F(PropertyWorld, ScalarCopyClearAndCompareCoverEveryElement)
{
    UIntProperty* const Int = Linked<UIntProperty>("Ints", 0, 4);
    // Dest has one element more than the property. Its 77 is a guard that catches a copy running
    // too far.
    INT Src[4] = {1, 2, 3, 4}, Dest[5] = {0, 0, 0, 0, 77};
    Int->CopyCompleteValue(Dest, Src);
    EXPECT_EQ(memcmp(Dest, Src, sizeof(Src)), 0);
    EXPECT_EQ(Dest[4], 77);                 // nothing past the value
    // CopyCompleteValue covers all elements, whereas Identical, ClearValue and HasValue work on
    // the single element they are pointed at.
    EXPECT_TRUE(Int->Identical(&Dest[1], &Src[1]));
    Int->ClearValue((BYTE*)&Dest[2]);
    EXPECT_FALSE(Int->HasValue((BYTE*)&Dest[2]));
    EXPECT_TRUE(Int->Identical(&Dest[2], nullptr));

    UByteProperty* const Byte = Linked<UByteProperty>("Bytes", 0, 3);
    BYTE BSrc[3] = {9, 8, 7}, BDest[4] = {0, 0, 0, 55};
    Byte->CopyCompleteValue(BDest, BSrc);
    EXPECT_EQ(memcmp(BDest, BSrc, 3), 0);
    EXPECT_EQ(BDest[3], 55);
}

/*-----------------------------------------------------------------------------
    Bool.
-----------------------------------------------------------------------------*/

class BoolWorld : public PropertyWorld
{
protected:
    // First has mask 1 and Second mask 2 in the same word, so each test can check that working on
    // one leaves the other alone.
    UBoolProperty* First = nullptr;
    UBoolProperty* Second = nullptr;

    void SetUp() override
    {
        PropertyWorld::SetUp();
        UStruct* const Owner = NewStruct("BoolPair");
        First = NewProperty<UBoolProperty>(Owner, "bFirst");
        Second = NewProperty<UBoolProperty>(Owner, "bSecond");
        LinkAll(Owner, {First, Second});
    }
};

TEST_F(BoolWorld, ImportAcceptsTheWordsInAnyCaseAndTouchesOnlyItsBit)
{
    struct FCase { const char* Text; DWORD Before; DWORD After; INT Consumed; };
    // Second owns bit 2 and bit 1 belongs to First. Importing true over 1 gives 3 and importing
    // false over 3 gives 1, so the neighbour's bit comes through in both directions.
    const FCase Cases[] = {
        {"true", 0x1, 0x3, 4}, {"TRUE", 0x0, 0x2, 4}, {"1", 0x1, 0x3, 1}, {"True,x", 0, 2, 4},
        {"false", 0x3, 0x1, 5}, {"0", 0x2, 0x0, 1}, {"FaLsE", 0x2, 0x0, 5},
    };
    for (const FCase& C : Cases)
    {
        DWORD Word = C.Before;
        const TCHAR* const After = Second->ImportText(C.Text, (BYTE*)&Word, 0);
        ASSERT_NE(After, nullptr) << C.Text;
        EXPECT_EQ(Word, C.After) << C.Text;
        EXPECT_EQ(After - C.Text, C.Consumed) << C.Text;
    }
    const std::string TooLong(3000, 't');
    // Of the numbers, just 0 and 1 count as bools, so 2 is refused. A refusal leaves the whole
    // word as it was.
    for (const char* Bad : {"yes", "", "2", "(", TooLong.c_str()})
    {
        DWORD Word = 0x1;
        EXPECT_EQ(Second->ImportText(Bad, (BYTE*)&Word, 0), nullptr) << Bad;
        EXPECT_EQ(Word, 0x1u) << Bad;
    }
}

TEST_F(BoolWorld, LocalisedWordsExportAndImport)
{
    // GTrue and GFalse are global buffers shared with the other tests, so their text is saved here
    // and put back at the end. The checks between must be of the kind that goes on after a
    // failure; one that returned early would leave the changed words behind.
    TCHAR SavedTrue[64], SavedFalse[64];
    strcpy(SavedTrue, GTrue);
    strcpy(SavedFalse, GFalse);
    strcpy(GTrue, "Vrai");
    strcpy(GFalse, "Faux");

    // Second is true and First is false, so one word serves both exports.
    DWORD Word = 0x2;
    // Without the port flag the fixed English word is written, whatever the localized words are.
    EXPECT_EQ(Export(Second, (BYTE*)&Word), "True");
    EXPECT_EQ(Export(Second, (BYTE*)&Word, PortFlags_LocalizedBools), "Vrai");
    EXPECT_EQ(Export(First, (BYTE*)&Word, PortFlags_LocalizedBools), "Faux");
    EXPECT_EQ(Export(First, (BYTE*)&Word), "False");
    // Import needs no flag: it knows the localized words in any case, beside the English ones.
    EXPECT_NE(First->ImportText("vrai", (BYTE*)&Word, 0), nullptr);
    EXPECT_EQ(Word, 0x3u);
    EXPECT_NE(Second->ImportText("FAUX", (BYTE*)&Word, 0), nullptr);
    EXPECT_EQ(Word, 0x1u);

    strcpy(GTrue, SavedTrue);
    strcpy(GFalse, SavedFalse);
}

TEST_F(BoolWorld, CompareCopyAndClearSeeOnlyTheirBit)
{
    DWORD A = 0x1, B = 0x0;
    EXPECT_TRUE(Second->Identical(&A, &B));     // the words differ only in another bool's bit
    EXPECT_FALSE(First->Identical(&A, &B));
    // Null stands for false, so a bool that is set differs from it.
    EXPECT_FALSE(First->Identical(&A, nullptr));

    // Every bit outside the pair is set, as if other bools owned them, and all of them have to
    // survive the copies and the clear.
    DWORD Dest = 0xFFFFFFF0;
    First->CopySingleValue(&Dest, &A);
    EXPECT_EQ(Dest, 0xFFFFFFF1u);
    Second->CopySingleValue(&Dest, &B);
    // Second is clear in B and was already clear in Dest, so the word must stay the same, with
    // First's new bit still in it.
    EXPECT_EQ(Dest, 0xFFFFFFF1u);
    First->ClearValue((BYTE*)&Dest);
    EXPECT_EQ(Dest, 0xFFFFFFF0u);
}

TEST_F(BoolWorld, ArchiveFormIsOneByteAndNetFormOneBit)
{
    DWORD Word = 0x2;
    FPropByteArchive Stored(0, 1);
    First->SerializeItem(Stored, &Word, 0);
    Second->SerializeItem(Stored, &Word, 0);
    // The stored byte is 0 or 1, not the masked word: Second's mask is 2, yet it is written as 1.
    // Stored data thus does not depend on which bit a bool has.
    EXPECT_EQ(Stored.Bytes, (FPropBytes{0, 1}));

    FPropByteArchive Reader(1, 1, FPropBytes{1, 0});
    // Bit 0x100 belongs to neither bool. Loading 1 and 0 sets First and clears Second, so 0x102
    // becomes 0x101 with the foreign bit kept.
    DWORD Read = 0x2 | 0x100;
    First->SerializeItem(Reader, &Read, 0);
    Second->SerializeItem(Reader, &Read, 0);
    EXPECT_EQ(Read, 0x101u);

    FBitWriter Writer(8);
    First->NetSerializeItem(Writer, nullptr, &Word);
    Second->NetSerializeItem(Writer, nullptr, &Word);
    EXPECT_EQ(Writer.GetNumBits(), 2);
    // Bits fill a byte from the lowest up: First's 0 goes to bit 0 and Second's 1 to bit 1, which
    // gives 2.
    EXPECT_EQ(Writer.GetData()[0], 0x2);
    FBitReader BitReader(Writer.GetData(), Writer.GetNumBits());
    // The opposite of what was sent, so both bits have to change for the check to pass.
    DWORD NetRead = 0x1;
    First->NetSerializeItem(BitReader, nullptr, &NetRead);
    Second->NetSerializeItem(BitReader, nullptr, &NetRead);
    EXPECT_EQ(NetRead, 0x2u);
}

} // namespace
