// Fields and structs: layout against native mirrors, the native-offset check,
// the property chains, replication owners, the stored form of a struct and
// the untagged form of a property block.
#include <cstddef>
#include "ClassTestSupport.h"

// Builds small reflected structs and classes in memory, links them, and compares offsets, sizes,
// bit masks and property chains with a native struct or with worked numbers. Link with 1 computes
// a layout from the field list; Link with 0 keeps the offsets and size already there and checks
// them. StructWorld supplies a reflected copy of FMirror, and StoredStruct adds one source struct
// that is saved to bytes and loaded back into itself. The storage tests rely on that order: they
// save first, then may patch or cut the bytes, and Load clears the struct before reading. The last
// test covers the untagged form, where values are stored without names.
IMPLEMENT_CLASS(UTestRefProperty)

namespace
{

// The native declaration that the reflected struct below describes, member for member.
struct FMirror
{
    // A single byte ahead of a 4-byte INT forces padding: Count has to land at offset 4, not 1.
    BYTE    Kind;
    INT     Count;
    // Both flags occupy one DWORD, so their reflected properties must share an offset and differ
    // only in BitMask.
    DWORD   bReady : 1;
    DWORD   bHidden : 1;
    UObject* Target;
    FName   Tag;
    FString Label;
    FLOAT   Scale;
    // A lone byte at the end makes sizeof(FMirror) include tail padding, which the linked
    // PropertiesSize has to reproduce.
    BYTE    Tail;
};

// Tests reach the mirror's properties by position in Out, so P[2] and P[3] are the two bools and
// P[7] is Scale. Adding or moving a member means changing FMirror, the list in MakeMirrorStruct,
// the Offsets table and those indices together.
class StructWorld : public ReflectionWorld
{
protected:
    // A struct with the members of FMirror, in their order.
    UStruct* MakeMirrorStruct(const char* Name, std::vector<UProperty*>& Out)
    {
        UStruct* const Owner = NewStruct(Name);
        Out = {
            NewProperty<UByteProperty>(Owner, "Kind"), NewProperty<UIntProperty>(Owner, "Count"),
            NewProperty<UBoolProperty>(Owner, "bReady"), NewProperty<UBoolProperty>(Owner, "bHidden"),
            NewProperty<UTestRefProperty>(Owner, "Target"), NewProperty<UNameProperty>(Owner, "Tag"),
            NewProperty<UStrProperty>(Owner, "Label"), NewProperty<UFloatProperty>(Owner, "Scale"),
            NewProperty<UByteProperty>(Owner, "Tail"),
        };
        // Link points at the pointer to fill next: first the owner's Children, then the Next of
        // the property just added. This keeps declaration order without a special case for the
        // head.
        UField** Link = &Owner->Children;
        for (UProperty* Property : Out)
        {
            *Link = Property;
            Link = &Property->Next;
        }
        return Owner;
    }
};

/*-----------------------------------------------------------------------------
    Layout.
-----------------------------------------------------------------------------*/

TEST_F(StructWorld, LinkedLayoutMatchesTheNativeMirror)
{
    std::vector<UProperty*> P;
    UStruct* const Owner = MakeMirrorStruct("MirrorStruct", P);
    FArchive Ar;
    Owner->Link(Ar, 1);

    // offsetof cannot be applied to a bit-field, so the offset of both bools is given as the word
    // right after Count, which is 4 bytes long.
    const size_t Offsets[] = {
        offsetof(FMirror, Kind), offsetof(FMirror, Count), offsetof(FMirror, Count) + 4, offsetof(FMirror, Count) + 4,
        offsetof(FMirror, Target), offsetof(FMirror, Tag), offsetof(FMirror, Label), offsetof(FMirror, Scale),
        offsetof(FMirror, Tail),
    };
    for (size_t i = 0; i < P.size(); i++)
        EXPECT_EQ(P[i]->Offset, (INT)Offsets[i]) << P[i]->GetName();
    EXPECT_EQ(Owner->PropertiesSize, (SWORD)sizeof(FMirror));

    // The bools are the mirror's bit-fields.
    FMirror Native = {};
    // Only the second flag is set. Since both properties read the same word, bReady must come out
    // false and bHidden true, which tells their masks apart.
    Native.bHidden = 1;
    EXPECT_FALSE(P[2]->HasValue((BYTE*)&Native + P[2]->Offset));
    EXPECT_TRUE(P[3]->HasValue((BYTE*)&Native + P[3]->Offset));
}

TEST_F(StructWorld, BlockSizesRoundUpAndEmptyStructsTakeTheParentSize)
{
    UStruct* const Parent = NewStruct("OddParent");
    SetChildren(Parent, { NewProperty<UIntProperty>(Parent, "A"), NewProperty<UByteProperty>(Parent, "B") });
    FArchive Ar;
    Parent->Link(Ar, 1);
    EXPECT_EQ(Parent->PropertiesSize, 8);          // 5 bytes of members, rounded up

    UStruct* const Child = NewStruct("EmptyChild");
    Child->SuperField = Parent;
    // A stale size that linking must overwrite. The child has no members, so its size becomes the
    // parent's 8.
    Child->PropertiesSize = 123;
    Child->Link(Ar, 1);
    EXPECT_EQ(Child->PropertiesSize, 8);
    // Neither struct has an object reference, a config property or a string, so all three chains
    // end up empty.
    EXPECT_EQ(Child->RefLink, nullptr);
    EXPECT_EQ(Child->ConfigLink, nullptr);
    EXPECT_EQ(Child->ConstructorLink, nullptr);
}

// A bool that shares an earlier bool array's first word ends inside the array:
// the block must still hold the whole array, and what follows goes after it.
TEST_F(StructWorld, ABoolMergedIntoABoolArrayKeepsTheArrayInTheBlock)
{
    UStruct* const Owner = NewStruct("FlagArray");
    // Four elements, each in a DWORD of its own, so the array covers bytes 0 to 15.
    UBoolProperty* const Flags = NewProperty<UBoolProperty>(Owner, "bFlags", 0, 4);
    UBoolProperty* const More = NewProperty<UBoolProperty>(Owner, "bMore");
    UIntProperty* const After = NewProperty<UIntProperty>(Owner, "After");
    SetChildren(Owner, { Flags, More, After });
    FArchive Ar;
    Owner->Link(Ar, 1);
    EXPECT_EQ(Flags->Offset, 0);
    EXPECT_EQ(More->Offset, 0);
    // The first bit of word 0 belongs to bFlags[0], so bMore gets the next one, mask 2.
    EXPECT_EQ(More->BitMask, 2u);
    // If the end of the block were taken from bMore, After would start at 4 and overlap bFlags[1].
    // It starts past the array at 16 instead, and its 4 bytes bring the size to 20.
    EXPECT_EQ(After->Offset, 16);
    EXPECT_EQ(Owner->PropertiesSize, 20);
}

TEST_F(StructWorld, NativeLinkKeepsNativeOffsetsAndRejectsDrift)
{
    std::vector<UProperty*> P;
    UStruct* const Owner = MakeMirrorStruct("NativeMirror", P);
    FArchive Ar;
    Owner->Link(Ar, 1);
    // Offsets and masks of the computed layout, kept so the native link below can be shown to
    // leave them unchanged. Properties that are not bools record a mask of 0.
    std::vector<std::pair<INT, DWORD>> Before;
    for (UProperty* Property : P)
        Before.push_back({ Property->Offset, Cast<UBoolProperty>(Property) ? ((UBoolProperty*)Property)->BitMask : 0 });

    // Native declarations join the head of the list: linking must not depend on list order.
    SetChildren(Owner, { P[8], P[7], P[6], P[5], P[4], P[3], P[2], P[1], P[0] });
    // Far from the mirror's real size, so a recomputed value would show at once.
    Owner->PropertiesSize = 4000;                   // the registered size stays
    Owner->Link(Ar, 0);
    EXPECT_EQ(Owner->PropertiesSize, 4000);
    for (size_t i = 0; i < P.size(); i++)
    {
        EXPECT_EQ(P[i]->Offset, Before[i].first) << P[i]->GetName();
        if (Cast<UBoolProperty>(P[i]))
        {
            EXPECT_EQ(((UBoolProperty*)P[i])->BitMask, Before[i].second) << P[i]->GetName();
        }
    }

    P[7]->Offset += 4;                              // a native header that drifted
    EXPECT_FATAL("member Scale lies at offset", Owner->Link(Ar, 0));
    // Undone before the next check, so that the changed mask is the only thing left for the link
    // to reject.
    P[7]->Offset -= 4;
    ((UBoolProperty*)P[3])->BitMask = 0x8;
    // The bit-fields are adjacent, with bHidden in the second bit, so a mask of 0x8 no longer
    // describes the native declaration.
    EXPECT_FATAL("member bHidden", Owner->Link(Ar, 0));
    ((UBoolProperty*)P[3])->BitMask = Before[3].second;
}

// A child's native setting kept in a member its parent holds takes no room
// of the child's: its own members still link from the parent's size, and
// the setting keeps its place, which must lie inside the parent's block.
TEST_F(StructWorld, ANativeMemberInTheParentsBlockKeepsItsPlaceAndTakesNoRoom)
{
    std::vector<UProperty*> P;
    UStruct* const Parent = MakeMirrorStruct("SettingParent", P);
    FArchive Ar;
    Parent->Link(Ar, 1);
    UStruct* const Child = NewStruct("SettingChild");
    Child->SuperField = Parent;
    UStrProperty* const Setting = NewProperty<UStrProperty>(Child, "LabelSetting", PropertyFlags_Config);
    UBoolProperty* const Flag = NewProperty<UBoolProperty>(Child, "ReadySetting", PropertyFlags_Config);
    UIntProperty* const Own = NewProperty<UIntProperty>(Child, "Own");
    SetChildren(Child, { Setting, Flag, Own });
    // These two offsets point into the parent's block: Setting at the mirror's Label, Flag at the
    // word that holds bReady.
    Setting->Offset = (INT)offsetof(FMirror, Label);
    Flag->Offset = (INT)offsetof(FMirror, Count) + 4;
    Flag->BitMask = 1;
    // The child's first member of its own starts exactly where the parent's block ends, as if the
    // two settings before it in the list were not there.
    Own->Offset = (INT)sizeof(FMirror);
    Child->PropertiesSize = (SWORD)(sizeof(FMirror) + 8);
    Child->Link(Ar, 0);
    EXPECT_EQ(Setting->Offset, (INT)offsetof(FMirror, Label));
    EXPECT_EQ(Setting->GetSize(), (INT)sizeof(FString));
    EXPECT_EQ(Flag->BitMask, 1u);
    EXPECT_EQ(Own->Offset, (INT)sizeof(FMirror));
    EXPECT_EQ(Child->PropertiesSize, (SWORD)(sizeof(FMirror) + 8));

    // Starts inside the parent's block, but an FString is longer than the 4 bytes left there, so
    // part of it would lie outside.
    Setting->Offset = (INT)sizeof(FMirror) - 4;       // runs past the parent's block into the child's
    EXPECT_FATAL("member LabelSetting at offset", Child->Link(Ar, 0));
}

/*-----------------------------------------------------------------------------
    Chains and replication owners.
-----------------------------------------------------------------------------*/

TEST_F(StructWorld, ChainsListOwnPropertiesFirstAndEndWithTheParentChain)
{
    UStruct* const Parent = NewStruct("ChainParent");
    UTestRefProperty* const ParentRef = NewProperty<UTestRefProperty>(Parent, "ParentRef");
    UStrProperty* const ParentStr = NewProperty<UStrProperty>(Parent, "ParentStr", PropertyFlags_Config);
    SetChildren(Parent, { ParentRef, ParentStr });
    UStruct* const Child = NewStruct("ChainChild");
    Child->SuperField = Parent;
    UIntProperty* const ChildInt = NewProperty<UIntProperty>(Child, "ChildInt", PropertyFlags_Config);
    UTestRefProperty* const ChildRef = NewProperty<UTestRefProperty>(Child, "ChildRef");
    UStrProperty* const ChildStr = NewProperty<UStrProperty>(Child, "ChildStr");
    SetChildren(Child, { ChildInt, ChildRef, ChildStr });
    FArchive Ar;
    // The parent links first, because the child starts its layout at the parent's size and ends
    // its own chains with the parent's chains.
    Parent->Link(Ar, 1);
    Child->Link(Ar, 1);

    // Takes the link as a pointer to member, so one loop can follow any of the three chains.
    auto Walk = [](UProperty* Head, UProperty* UProperty::*Next)
    {
        std::vector<UProperty*> Out;
        for (UProperty* P = Head; P; P = P->*Next)
            Out.push_back(P);
        return Out;
    };
    EXPECT_EQ(Walk(Child->RefLink, &UProperty::NextRef), (std::vector<UProperty*>{ ChildRef, ParentRef }));
    EXPECT_EQ(Walk(Parent->RefLink, &UProperty::NextRef), (std::vector<UProperty*>{ ParentRef }));
    // Strings are on the constructor chain, while ints and references are not. The config chain
    // below goes by the flag instead, so ParentStr is on both.
    EXPECT_EQ(Walk(Child->ConstructorLink, &UProperty::ConstructorLinkNext), (std::vector<UProperty*>{ ChildStr, ParentStr }));
    EXPECT_EQ(Walk(Child->ConfigLink, &UProperty::ConfigLinkNext), (std::vector<UProperty*>{ ChildInt, ParentStr }));
    EXPECT_EQ(ChildInt->Offset, Parent->PropertiesSize);
}

TEST_F(StructWorld, ReplicatedPropertiesWithIdenticalConditionsShareTheLastOwner)
{
    UClass* const Class = NewClass("RepOwnerClass");
    // Three conditions of one expression each; the first two are the same code.
    const BYTE Code[] = { 0x27, 0x27, 0x28, 0x47 };
    Class->Script.Add(ARRAY_COUNT(Code));
    // Add only makes room for the four bytes; the copy fills them.
    appMemcpy(Class->Script.GetData(), Code, ARRAY_COUNT(Code));
    UIntProperty* const A = NewProperty<UIntProperty>(Class, "RepA", PropertyFlags_Net);
    UIntProperty* const B = NewProperty<UIntProperty>(Class, "RepB", PropertyFlags_Net);
    UIntProperty* const C = NewProperty<UIntProperty>(Class, "RepC", PropertyFlags_Net, 2);
    // RepOffset is where a property's condition starts in Script. A and B start at different
    // offsets but both find 0x27 there, so the match is by code and not by position.
    A->RepOffset = 0;
    B->RepOffset = 1;
    C->RepOffset = 2;
    SetChildren(Class, { A, B, C });
    FArchive Ar;
    Class->Link(Ar, 1);

    // The last property in the list with the same condition owns the group, so A points forward to
    // B while B and C own themselves.
    EXPECT_EQ(A->RepOwner, B);
    EXPECT_EQ(B->RepOwner, B);
    EXPECT_EQ(C->RepOwner, C);
    // Each element of a replicated property has a record; all three are net fields.
    ASSERT_EQ(Class->ClassReps.Num(), 4);
    // Records run A, B, C[0], C[1]. RepIndex gives a property's first record, so C has 2 and its
    // second element is record 3.
    EXPECT_EQ(Class->ClassReps(3).Property, C);
    EXPECT_EQ(Class->ClassReps(3).Index, 1);
    EXPECT_EQ(C->RepIndex, 2);
    EXPECT_EQ(Class->NetFields.Num(), 3);
}

TEST_F(StructWorld, OwnerClassOfAFunctionInAStateIsTheClass)
{
    UClass* const Class = NewClass("OwnerClass");
    UState* const State = Make<UState>(Class, "Idle");
    UFunction* const Function = Make<UFunction>(State, "Tick");
    // The function's direct outer is the state, so the search has to go on outward until it meets
    // a class. A class is its own owner.
    EXPECT_EQ(Function->GetOwnerClass(), Class);
    EXPECT_EQ(Class->GetOwnerClass(), Class);
    EXPECT_STREQ(State->GetNameCPP(), "FIdle");
    EXPECT_FATAL("UField::AddCppProperty", Make<UEnum>(Class, "NoProps")->AddCppProperty(nullptr));
}

/*-----------------------------------------------------------------------------
    The stored form.
-----------------------------------------------------------------------------*/

class StoredStruct : public StructWorld
{
protected:
    UStruct* Parent = nullptr;
    UStruct* Source = nullptr;
    UIntProperty* Count = nullptr;
    UStrProperty* Label = nullptr;

    void SetUp() override
    {
        StructWorld::SetUp();
        Parent = NewStruct("StoredParent");
        Source = NewStruct("StoredSource");
        // The source is not linked here; the round-trip test depends on loading to do that.
        Source->SuperField = Parent;
        Source->StructFlags = 0x1234;
        Count = NewProperty<UIntProperty>(Source, "Count");
        Label = NewProperty<UStrProperty>(Source, "Label");
        SetChildren(Source, { Count, Label });
        Source->Script.AddItem(0x0B);               // EX_Nothing, without the closing token
    }

    FPropBytes Save(INT LicenseeVer = PACKAGE_FILE_VERSION_LICENSEE)
    {
        FRefByteArchive Writer(0, 1);
        Writer.SetLicenseeVer(LicenseeVer);
        Source->Serialize(Writer);
        return Writer.Bytes;
    }

    // Loads into the source object itself, so its properties' outer is the loaded struct.
    UBOOL Load(const FPropBytes& Bytes, INT LicenseeVer = PACKAGE_FILE_VERSION_LICENSEE)
    {
        FRefByteArchive Reader(1, 1, Bytes);
        Reader.SetLicenseeVer(LicenseeVer);
        // Cleared so that values found after a load must have come from the bytes. The properties'
        // own Next links are left alone, so Label still follows Count once Children is restored.
        Source->SuperField = nullptr;
        Source->Children = nullptr;
        Source->StructFlags = 0;
        Source->Script.Empty();
        Source->Serialize(Reader);
        // Having no error is not enough: the reader must also stop exactly at the end, so bytes
        // left unread count as a failure.
        return !Reader.IsError() && (size_t)Reader.Pos == Bytes.size();
    }
};

TEST_F(StoredStruct, SaveAppendsTheClosingTokenAndLoadsBack)
{
    for (INT Version : { 55, 56 })
    {
        // The previous round left two bytes of script, so each version starts again from a single
        // token without the closing one.
        Source->Script.Empty();
        Source->Script.AddItem(0x0B);
        const FPropBytes Bytes = Save(Version);
        // Saving changes the source struct itself: the closing token is added to its live Script,
        // not just to the stored bytes.
        ASSERT_EQ(Source->Script.Num(), 2);
        EXPECT_EQ(Source->Script(1), 0x47);
        // The stored script size (just before the two code bytes) counts the appended token.
        INT StoredSize = 0;
        // The data ends with the 4-byte size and then two code bytes, so the size starts 6 bytes
        // from the end.
        memcpy(&StoredSize, &Bytes[Bytes.size() - 6], 4);
        EXPECT_EQ(StoredSize, 2);

        ASSERT_TRUE(Load(Bytes, Version)) << Version;
        EXPECT_EQ(Source->SuperField, Parent);
        EXPECT_EQ(Source->Children, Count);
        EXPECT_EQ(Source->StructFlags, 0x1234);
        ASSERT_EQ(Source->Script.Num(), 2);
        EXPECT_EQ(Source->Script(0), 0x0B);
        // The parent is empty, so Count starts at 0. It ends at 4, but the string needs 8-byte
        // alignment, so Label goes to 8.
        EXPECT_EQ(Count->Offset, 0);                // linked on load
        EXPECT_EQ(Label->Offset, 8);
        EXPECT_EQ(Source->ConstructorLink, Label);
        // Load zeroes the flags. Setting them again keeps the next round's save meaningful even if
        // the check above failed, since EXPECT does not stop the test.
        Source->StructFlags = 0x1234;
    }
}

TEST_F(StoredStruct, LoadingNeverDeletesAnObjectTheFileNames)
{
    FPropBytes Bytes = Save();
    UObject* const Bystander = Make<UTestThing>(CorePackage, "Bystander");
    // The legacy reference follows the object's tagged list (None, 4 bytes),
    // SuperField and Next (4-byte handles each).
    const size_t LegacyAt = 12;
    // Stored handles are the object index plus one, which leaves 0 free for a null reference.
    const INT Handle = (INT)Bystander->GetIndex() + 1;
    memcpy(&Bytes[LegacyAt], &Handle, 4);
    // The load must still succeed with a live object in the legacy slot: the handle is read past
    // and the object stays valid and findable by name.
    ASSERT_TRUE(Load(Bytes));
    EXPECT_TRUE(Bystander->IsValid());
    EXPECT_EQ(UObject::StaticFindObject(nullptr, CorePackage, "Bystander"), Bystander);
}

TEST_F(StoredStruct, EveryTruncationFailsCleanly)
{
    const FPropBytes Bytes = Save();
    // Runs from empty input up to one byte short. The full length is left out because that load
    // succeeds.
    for (size_t Cut = 0; Cut < Bytes.size(); Cut++)
        EXPECT_FALSE(Load(FPropBytes(Bytes.begin(), Bytes.begin() + Cut))) << "cut at " << Cut;
}

TEST_F(StoredStruct, AScriptSizeLargerThanTheDataIsRefused)
{
    FPropBytes Bytes = Save();
    // Positive as an INT, so it cannot be refused merely for being negative; it has to be compared
    // with the data that is left.
    const INT Huge = 0x40000000;
    memcpy(&Bytes[Bytes.size() - 6], &Huge, 4);
    EXPECT_FALSE(Load(Bytes));
    // The script must not be grown to the claimed size before the refusal.
    EXPECT_LT(Source->Script.Num(), 64);
}

TEST_F(StoredStruct, ACollectorSeesEveryChildField)
{
    FRefCollector Collector;
    Source->Serialize(Collector);
    EXPECT_NE(std::find(Collector.Seen.begin(), Collector.Seen.end(), Count), Collector.Seen.end());
    // Children names only Count. Label is reached through Count's Next, so finding it shows that
    // the whole list was visited.
    EXPECT_NE(std::find(Collector.Seen.begin(), Collector.Seen.end(), Label), Collector.Seen.end());
    EXPECT_NE(std::find(Collector.Seen.begin(), Collector.Seen.end(), Parent), Collector.Seen.end());
}

/*-----------------------------------------------------------------------------
    The untagged form.
-----------------------------------------------------------------------------*/

TEST_F(StructWorld, SerializeBinStopsEarlyOnlyForOldBoundedReads)
{
    UStruct* const Owner = NewStruct("BinStruct");
    UIntProperty* const Values = NewProperty<UIntProperty>(Owner, "Values", 0, 3);
    UIntProperty* const Skipped = NewProperty<UIntProperty>(Owner, "Skipped", PropertyFlags_Native);
    SetChildren(Owner, { Values, Skipped });
    FArchive Ar;
    Owner->Link(Ar, 1);

    // The fourth value lies in Skipped, the native property after the three ints, so 99 must not
    // reach the writer.
    INT Source[4] = { 10, 20, 30, 99 };
    FRefByteArchive Writer(0, 1);
    Owner->SerializeBin(Writer, (BYTE*)Source, 0);
    ASSERT_EQ(Writer.Bytes.size(), 12u);            // native storage is never archived

    struct FCase { INT Version; INT MaxRead; INT Expected[3]; };
    // With a limit of 8 bytes, version 27 reads two 4-byte ints and stops, leaving the third at
    // -1. A limit of 0 means none, and version 28 ignores the limit.
    const FCase Cases[] = {
        { 27, 8, { 10, 20, -1 } },                  // old data ends early: the rest keep their values
        { 27, 0, { 10, 20, 30 } },
        { 28, 8, { 10, 20, 30 } },
    };
    for (const FCase& C : Cases)
    {
        INT Loaded[4] = { -1, -1, -1, -1 };
        // The reader gets all 12 bytes in each case, so an early stop comes from MaxRead and not
        // from the data running out.
        FRefByteArchive Reader(1, 1, Writer.Bytes);
        Reader.SetLicenseeVer(C.Version);
        Owner->SerializeBin(Reader, (BYTE*)Loaded, C.MaxRead);
        for (INT i = 0; i < 3; i++)
            EXPECT_EQ(Loaded[i], C.Expected[i]) << "version " << C.Version << " element " << i;
        // Native storage is left alone on reading too, so the slot keeps its starting value.
        EXPECT_EQ(Loaded[3], -1);
    }
}

} // namespace
