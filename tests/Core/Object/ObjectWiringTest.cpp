// The object base working through its class's properties: stored form,
// reference walks and the release of owned values.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <vector>
#include "ByteArchive.h"
#include "Core.h"
#include "ErrorTrap.h"
#include "FreshProcess.h"

// Every member a script property; Count's default is 5.
class UWiringThing : public UObject
{
    DECLARE_CLASS(UWiringThing, UObject, 0, Core)
    // The NoInit kinds leave the values copied from the defaults alone.
    INT               Count;
    FStringNoInit     Label;
    UObject*          Ref;
    TArrayNoInit<INT> Numbers;
    UWiringThing() {}
    void StaticConstructor()
    {
        UClass* const Class = GetClass();
        new(Class, "Count") UIntProperty(EC_CppProperty, STRUCT_OFFSET(UWiringThing, Count), "", 0);
        new(Class, "Label") UStrProperty(EC_CppProperty, STRUCT_OFFSET(UWiringThing, Label), "", 0);
        new(Class, "Ref") UObjectProperty(EC_CppProperty, STRUCT_OFFSET(UWiringThing, Ref), "", 0, UObject::StaticClass());
        UArrayProperty* const Array = new(Class, "Numbers") UArrayProperty(EC_CppProperty, STRUCT_OFFSET(UWiringThing, Numbers), "", 0);
        new(Array, "NumbersInner") UIntProperty(EC_CppProperty, 0, "", 0);
        Count = 5;
    }
    // What the last console call handed over.
    INT     Calls = 0;
    UObject* CalledWho = nullptr;
    INT     CalledAmount = 0;
    FString CalledNote;
    void ProcessEvent(UFunction* Function, void* Parms, void* Result) override
    {
        Calls++;
        CalledWho = *(UObject**)Parms;
        CalledAmount = *(INT*)((BYTE*)Parms + 8);
        CalledNote = *(FString*)((BYTE*)Parms + 16);
    }
};

IMPLEMENT_CLASS(UWiringThing)

namespace
{

// Start-up changes every table: each scenario runs in a new process of this program.
template<class F> void InFreshObjectSystem(F Body)
{
    RunInFreshProcess([&] {
        StartObjectSystem();
        UWiringThing::StaticClass();
        FFakeSystemScope System;
        Body();
    });
}

UWiringThing* NewThing(const char* Name)
{
    return (UWiringThing*)UObject::StaticConstructObject(UWiringThing::StaticClass(), UObject::GetTransientPackage(),
                                                         FName(Name, FNAME_Add), 0, nullptr, GError);
}

// A persistent byte archive: names as their index, objects as their table slot.
class FWiringArchive : public FNameIndexByteArchive
{
public:
    explicit FWiringArchive(UBOOL bLoading, const std::vector<BYTE>& In = std::vector<BYTE>())
        : FNameIndexByteArchive(bLoading, 1, In) {}
    using FArchive::operator<<;

    FArchive& operator<<(UObject*& Object) override
    {
        INT Index = Object ? (INT)Object->GetIndex() : INDEX_NONE;
        *this << Index;
        if (ArIsLoading)
            Object = Index == INDEX_NONE ? nullptr : UObject::GObjObjects(Index);
        return *this;
    }
};

std::vector<BYTE> Save(UObject* Object)
{
    FWiringArchive Writer(0);
    Object->Serialize(Writer);
    EXPECT_FALSE(Writer.IsError());
    return Writer.Bytes;
}

} // namespace

TEST(ObjectWiring, PropertyValuesRoundTripByTagWithDefaultsLeftOut)
{
    InFreshObjectSystem([] {
        UWiringThing* const Target = NewThing("Target");
        UWiringThing* const Plain = NewThing("Plain");
        EXPECT_EQ(Plain->Count, 5);                         // new objects start from the defaults
        const std::vector<BYTE> PlainBytes = Save(Plain);
        EXPECT_EQ(PlainBytes.size(), 4u);                   // nothing differs: only the closing None
        EXPECT_EQ(PlainBytes[0], NAME_None);

        UWiringThing* const Source = NewThing("Source");
        Source->Label = "a label long enough to own its storage";
        Source->Ref = Target;
        Source->Numbers.AddItem(3);
        Source->Numbers.AddItem(-8);
        const std::vector<BYTE> Bytes = Save(Source);

        UWiringThing* const Loaded = NewThing("Loaded");
        Loaded->Count = 77;                                 // a value the stored form does not mention
        FWiringArchive Reader(1, Bytes);
        Loaded->Serialize(Reader);
        EXPECT_FALSE(Reader.IsError());
        EXPECT_EQ(Reader.Pos, Bytes.size());
        EXPECT_EQ(Loaded->Count, 77);
        EXPECT_STREQ(*Loaded->Label, "a label long enough to own its storage");
        EXPECT_EQ(Loaded->Ref, Target);
        ASSERT_EQ(Loaded->Numbers.Num(), 2);
        EXPECT_EQ(Loaded->Numbers(0), 3);
        EXPECT_EQ(Loaded->Numbers(1), -8);

        // A value moved off its default is written; one equal to it again is not.
        Source->Count = 6;
        const size_t WithCount = Save(Source).size();
        Source->Count = 5;
        EXPECT_GT(WithCount, Bytes.size());
        EXPECT_EQ(Save(Source).size(), Bytes.size());
    });
}

TEST(ObjectWiring, AReferenceHeldOnlyByAPropertyKeepsItsTargetAlive)
{
    InFreshObjectSystem([] {
        UWiringThing* const Holder = NewThing("Holder");
        UWiringThing* const Target = NewThing("Target");
        UWiringThing* const Inner = NewThing("Inner");
        Holder->AddToRoot();
        Holder->Ref = Target;
        Target->Ref = Inner;                                // reached through two properties
        UObject::CollectGarbage(ObjectFlags_Native);
        EXPECT_TRUE(Target->IsValid());
        EXPECT_TRUE(Inner->IsValid());
        EXPECT_EQ(Holder->Ref, Target);

        Holder->Ref = nullptr;
        UObject::CollectGarbage(ObjectFlags_Native);
        EXPECT_EQ(UObject::StaticFindObject(UWiringThing::StaticClass(), UObject::GetTransientPackage(), "Target"), nullptr);
        EXPECT_EQ(UObject::StaticFindObject(UWiringThing::StaticClass(), UObject::GetTransientPackage(), "Inner"), nullptr);
        EXPECT_TRUE(Holder->IsValid());
    });
}

TEST(ObjectWiring, DestroyReleasesOwnedValuesOnce)
{
    InFreshObjectSystem([] {
        UWiringThing* const Thing = NewThing("Thing");
        Thing->Label = "owned text that must be released exactly once";
        for (INT i = 0; i < 100; i++)
            Thing->Numbers.AddItem(i);
        EXPECT_TRUE(Thing->ConditionalDestroy());
        EXPECT_EQ(Thing->Label.Len(), 0);
        EXPECT_EQ(Thing->Numbers.Num(), 0);
        EXPECT_FALSE(Thing->ConditionalDestroy());
        // The collector frees the object itself; the native members' destructors
        // then see empty values (a leak or a double free shows under a memory checker).
        UObject::CollectGarbage(ObjectFlags_Native);
        EXPECT_EQ(UObject::StaticFindObject(UWiringThing::StaticClass(), UObject::GetTransientPackage(), "Thing"), nullptr);
    });
}

TEST(ObjectWiring, ClassDefaultsReleaseTheirValuesWithTheClass)
{
    InFreshObjectSystem([] {
        UWiringThing* const Defaults = (UWiringThing*)UWiringThing::StaticClass()->GetDefaultObject();
        ASSERT_NE(Defaults, nullptr);
        EXPECT_EQ(Defaults->GetClass(), UWiringThing::StaticClass());
        EXPECT_EQ(Defaults->GetIndex(), (DWORD)INDEX_NONE);
        EXPECT_EQ(Defaults->Count, 5);
        Defaults->Label = "a default text owned by the class defaults";
        UWiringThing* const Thing = NewThing("Copy");
        EXPECT_STREQ(*Thing->Label, "a default text owned by the class defaults");
        EXPECT_NE(*Thing->Label, *Defaults->Label);         // a copy, not shared storage
        UObject::StaticExit();                              // destroys the class and its defaults
    });
}

namespace
{

template<class T> T* Parm(UFunction* Function, const char* Name, INT Offset, INT Size, DWORD Flags)
{
    T* const Property = (T*)UObject::StaticConstructObject(T::StaticClass(), Function, FName(Name, FNAME_Add), 0, nullptr, GError);
    Property->Offset = Offset;
    Property->ElementSize = Size;
    Property->ArrayDim = 1;
    Property->PropertyFlags = Flags;
    return Property;
}

// An exec function "Grant(Who, Amount, optional Note)" found through the class's field hash.
UFunction* MakeGrant(DWORD FunctionFlags)
{
    UClass* const Class = UWiringThing::StaticClass();
    UFunction* const Function = (UFunction*)UObject::StaticConstructObject(UFunction::StaticClass(), Class,
                                                                           FName("Grant", FNAME_Add), 0, nullptr, GError);
    UObjectProperty* const Who = Parm<UObjectProperty>(Function, "Who", 0, 8, PropertyFlags_Parm);
    Who->PropertyClass = UWiringThing::StaticClass();
    UIntProperty* const Amount = Parm<UIntProperty>(Function, "Amount", 8, 4, PropertyFlags_Parm);
    UStrProperty* const Note = Parm<UStrProperty>(Function, "Note", 16, 16, PropertyFlags_Parm | PropertyFlags_OptionalParm);
    Function->Children = Who;
    Who->Next = Amount;
    Amount->Next = Note;
    Function->FunctionFlags = FunctionFlags;
    Function->ParmsSize = 32;
    Class->FieldHash.HashSize = 2;
    Class->FieldHash.HashTable = (FFieldHashNode*)appMalloc(2 * sizeof(FFieldHashNode), "FieldHash");
    memset(Class->FieldHash.HashTable, 0, 2 * sizeof(FFieldHashNode));
    Class->FieldHash.HashTable[Function->GetFName().GetIndex() & 1].Field = Function;
    return Function;
}

} // namespace

TEST(ObjectWiring, ConsoleCallsReadTheirParametersFromTheLine)
{
    InFreshObjectSystem([] {
        GIsScriptable = 1;
        MakeGrant(FunctionFlags_Exec);
        UWiringThing* const Thing = NewThing("Thing");
        UWiringThing* const Player = NewThing("Player");
        FLineOutputDevice Out;

        // The executor fills the leading object parameter; the text fills the rest.
        EXPECT_TRUE(Thing->ScriptConsoleExec("Grant 12 some words", Out, Player));
        EXPECT_EQ(Thing->Calls, 1);
        EXPECT_EQ(Thing->CalledWho, Player);
        EXPECT_EQ(Thing->CalledAmount, 12);
        EXPECT_STREQ(*Thing->CalledNote, "some words");

        // A missing optional parameter stops reading but the call goes ahead.
        EXPECT_TRUE(Thing->ScriptConsoleExec("Grant 3", Out, Player));
        EXPECT_EQ(Thing->Calls, 2);
        EXPECT_EQ(Thing->CalledAmount, 3);
        EXPECT_TRUE(Out.Lines.empty());

        // Without an executor the object comes from the text; one that does not
        // resolve is a required parameter that fails: reported, nothing called.
        EXPECT_TRUE(Thing->ScriptConsoleExec("Grant NoSuchObjectAnywhere 4", Out, nullptr));
        EXPECT_EQ(Thing->Calls, 2);
        EXPECT_EQ(Out.Lines.size(), 1u);

        EXPECT_FALSE(Thing->ScriptConsoleExec("Nonsense 1", Out, Player));
    });
}

TEST(ObjectWiring, ConsoleIgnoresFunctionsThatAreNotExec)
{
    InFreshObjectSystem([] {
        GIsScriptable = 1;
        MakeGrant(0);
        UWiringThing* const Thing = NewThing("Thing");
        FLineOutputDevice Out;
        EXPECT_FALSE(Thing->ScriptConsoleExec("Grant 12", Out, nullptr));
        EXPECT_EQ(Thing->Calls, 0);
    });
}

TEST(ObjectWiring, PostLoadGivesAnObjectItsOwnCopyOfASharedSubobject)
{
    InFreshObjectSystem([] {
        UClass* const Class = UWiringThing::StaticClass();
        UProperty* const RefProperty = FindField<UProperty>(Class, "Ref");
        ASSERT_NE(RefProperty, nullptr);
        RefProperty->PropertyFlags |= PropertyFlags_NeedCtorLink;      // an instanced subobject
        FArchive NoArchive;
        Class->Link(NoArchive, 0);                                      // joins the constructor list
        UWiringThing* const Template = NewThing("Template");
        Template->Count = 41;
        ((UWiringThing*)Class->GetDefaultObject())->Ref = Template;

        UWiringThing* const Loaded = NewThing("Loaded");
        UWiringThing* const Own = NewThing("Own");
        Loaded->Ref = Template;                                         // as a load leaves it: shared
        Loaded->SetFlags(ObjectFlags_NeedPostLoad);
        Loaded->ConditionalPostLoad();
        ASSERT_NE(Loaded->Ref, nullptr);
        EXPECT_NE(Loaded->Ref, Template);
        EXPECT_EQ(Loaded->Ref->GetClass(), Class);
        EXPECT_EQ(((UWiringThing*)Loaded->Ref)->Count, 41);

        UWiringThing* const Keeps = NewThing("Keeps");
        Keeps->Ref = Own;                                               // set by the object: left alone
        Keeps->SetFlags(ObjectFlags_NeedPostLoad);
        Keeps->ConditionalPostLoad();
        EXPECT_EQ(Keeps->Ref, Own);
    });
}
