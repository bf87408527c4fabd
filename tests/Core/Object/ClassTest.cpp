// States, functions and classes: the field hash, parameter figures, function
// binding, replication tables, class names, registration and default objects.
#include <string>
#include "ClassTestSupport.h"

// A class whose static constructor counts its runs and where they ran.
class UTestStaticCtor : public UObject
{
    DECLARE_CLASS(UTestStaticCtor, UObject, ClassFlags_Config | ClassFlags_Abstract, Core)
    UTestStaticCtor() {}
    // Static, so a run for the child would count here as well; the registration test relies on
    // that to see exactly one.
    static inline INT Runs = 0;
    static inline UObject* RanOn = nullptr;
    INT Marker;
    // Writes into the object it runs on. A child that starts from the parent's defaults therefore
    // shows 42 in Marker without a run of its own.
    void StaticConstructor() { Runs++; RanOn = this; Marker = 42; }
};

// Inherits the parent's static constructor: registration does not run it again.
class UTestStaticCtorChild : public UTestStaticCtor
{
    DECLARE_CLASS(UTestStaticCtorChild, UTestStaticCtor, 0, Core)
    UTestStaticCtorChild() {}
};

IMPLEMENT_CLASS(UTestStaticCtor)
IMPLEMENT_CLASS(UTestStaticCtorChild)

namespace
{

class ClassWorld : public ReflectionWorld
{
protected:
    // Makes Count functions named Prefix0, Prefix1 and so on, and chains them as the children of
    // State in that order. The list replaces what State held before; a Count of zero leaves it
    // empty. The caller still has to call Link before the field hash knows them.
    std::vector<UFunction*> AddFunctions(UState* State, INT Count, const char* Prefix)
    {
        std::vector<UFunction*> Functions;
        // Link is the pointer to fill next: first the head of the list, then the Next of the
        // function just added. The first function so needs no case of its own, and the last Next
        // is ended after the loop.
        UField** Link = &State->Children;
        for (INT i = 0; i < Count; i++)
        {
            UFunction* const Function = Make<UFunction>(State, (std::string(Prefix) + std::to_string(i)).c_str());
            Functions.push_back(Function);
            *Link = Function;
            Link = &Function->Next;
        }
        *Link = nullptr;
        return Functions;
    }
};

/*-----------------------------------------------------------------------------
    The field hash.
-----------------------------------------------------------------------------*/

TEST_F(ClassWorld, FieldHashSizesAndLookupOfEveryField)
{
    struct FCase { INT Functions; DWORD HashSize; };
    // The sizes fit the smallest power of two, from 2 up, that leaves at most eight functions a
    // bucket: 16 functions still fit 2 buckets, 17 need 4, and 100 need 16 because 8 would hold
    // only 64.
    const FCase Cases[] = { { 1, 2 }, { 8, 2 }, { 9, 2 }, { 16, 2 }, { 17, 4 }, { 20, 4 }, { 64, 8 }, { 100, 16 } };
    for (const FCase& C : Cases)
    {
        // The count is part of the name, so the states and functions of one round never share a
        // name with those of another.
        const std::string Name = "Hashed" + std::to_string(C.Functions);
        UState* const State = Make<UState>(CorePackage, Name.c_str());
        const std::vector<UFunction*> Functions = AddFunctions(State, C.Functions, (Name + "_F").c_str());
        FArchive Ar;
        State->Link(Ar, 1);
        EXPECT_EQ(State->FieldHash.HashSize, C.HashSize) << C.Functions;
        // With more fields than buckets, chains run through overflow slots: all are found.
        for (UFunction* Function : Functions)
            EXPECT_EQ(State->FieldHash.FindOwnField(Function->GetFName()), Function) << Function->GetName();
        EXPECT_EQ(State->FieldHash.FindOwnField(FName("NotAFieldOfAnyState")), nullptr);
    }
}

TEST_F(ClassWorld, AStateWithoutFunctionsFallsThroughToItsParent)
{
    UState* const Parent = Make<UState>(CorePackage, "HashParent");
    const std::vector<UFunction*> Inherited = AddFunctions(Parent, 3, "Inherited");
    UState* const Child = Make<UState>(CorePackage, "HashChild");
    Child->SuperField = Parent;
    // A property is the child's only field, and it gets no place in the hash: the table stays at
    // size 0 even though the list of children is not empty.
    SetChildren(Child, { NewProperty<UIntProperty>(Child, "NotAStruct") });
    FArchive Ar;
    // The parent is linked as well, since the search that starts at the child ends in the parent's
    // own table.
    Parent->Link(Ar, 1);
    Child->Link(Ar, 1);
    EXPECT_EQ(Child->FieldHash.HashSize, 0u);
    // FindField goes on to the parent when the child has no table; FindOwnField, used above, is
    // asked about one state's own fields.
    EXPECT_EQ(Child->FieldHash.FindField(Inherited[1]->GetFName(), Child), Inherited[1]);

    // Linking again rebuilds the table rather than keeping a stale one.
    Parent->Children = nullptr;
    Parent->Link(Ar, 1);
    EXPECT_EQ(Parent->FieldHash.HashSize, 0u);
    EXPECT_EQ(Parent->FieldHash.HashTable, nullptr);
}

/*-----------------------------------------------------------------------------
    Functions.
-----------------------------------------------------------------------------*/

TEST_F(ClassWorld, LoadedFunctionsDeriveTheirParameterFigures)
{
    UFunction* const Function = Make<UFunction>(CorePackage, "ThreeParms");
    UIntProperty* const A = NewProperty<UIntProperty>(Function, "A", PropertyFlags_Parm);
    UIntProperty* const B = NewProperty<UIntProperty>(Function, "B", PropertyFlags_Parm);
    UFloatProperty* const C = NewProperty<UFloatProperty>(Function, "C", PropertyFlags_Parm);
    // Without the parameter flag this is a plain local: it must count neither in NumParms nor in
    // ParmsSize.
    UIntProperty* const Local = NewProperty<UIntProperty>(Function, "Local");
    SetChildren(Function, { A, B, C, Local });
    Function->FunctionFlags = FunctionFlags_Net;
    Function->RepOffset = 0x1234;
    Function->iNative = 7;

    FRefByteArchive Writer(0, 1);
    Function->Serialize(Writer);
    // Wrong on purpose after writing: 3 can only come back if reading counts the parameters again,
    // and RepOffset only if it was in the stored bytes.
    Function->NumParms = 99;
    Function->RepOffset = 0;
    FRefByteArchive Reader(1, 1, Writer.Bytes);
    Function->Serialize(Reader);
    ASSERT_FALSE(Reader.IsError());
    // Reading must use up exactly what writing produced; a field handled on one side only would
    // shift everything stored after it.
    EXPECT_EQ(Reader.Pos, Writer.Bytes.size());
    EXPECT_EQ(Function->NumParms, 3);
    // Three parameters of four bytes each. With no return value the offset is MAXWORD, because 0
    // would be a valid offset.
    EXPECT_EQ(Function->ParmsSize, 12);
    EXPECT_EQ(Function->ReturnValueOffset, MAXWORD);
    EXPECT_EQ(Function->RepOffset, 0x1234);
    EXPECT_EQ(Function->iNative, 7);

    UFunction* const WithReturn = Make<UFunction>(CorePackage, "WithReturn");
    UIntProperty* const Result = NewProperty<UIntProperty>(WithReturn, "ReturnValue", PropertyFlags_Parm | PropertyFlags_ReturnParm);
    // The byte sits at offset 0 and the int is aligned to 4, so the block ends at 8. The return
    // value counts as a parameter too, which makes two.
    SetChildren(WithReturn, { NewProperty<UByteProperty>(WithReturn, "X", PropertyFlags_Parm), Result });
    FRefByteArchive Writer2(0, 1);
    WithReturn->Serialize(Writer2);
    FRefByteArchive Reader2(1, 1, Writer2.Bytes);
    WithReturn->Serialize(Reader2);
    EXPECT_EQ(WithReturn->NumParms, 2);
    EXPECT_EQ(WithReturn->ReturnValueOffset, 4);
    EXPECT_EQ(WithReturn->ParmsSize, 8);
}

TEST_F(ClassWorld, FunctionBoolParametersKeepAWordEach)
{
    UFunction* const Function = Make<UFunction>(CorePackage, "BoolParms");
    UBoolProperty* const A = NewProperty<UBoolProperty>(Function, "bA", PropertyFlags_Parm);
    UBoolProperty* const B = NewProperty<UBoolProperty>(Function, "bB", PropertyFlags_Parm);
    SetChildren(Function, { A, B });
    FArchive Ar;
    Function->Link(Ar, 1);
    // Two bools side by side must not be packed as bits of one word here: the second starts at 4,
    // not at 0.
    EXPECT_EQ(A->Offset, 0);
    EXPECT_EQ(B->Offset, 4);
}

// The lookup hands out a pointer to the native, not the native itself, so the entry has to outlive
// the call.
static Native LookedUp;
static Native* LookupTestNative(const char* Name)
{
    // The key is "int", the class name with its U, "exec" and the function name, run together:
    // UBindOwner and ByName give this one. Other names get null.
    return appStricmp(Name, "intUBindOwnerexecByName") == 0 ? &LookedUp : nullptr;
}

TEST_F(ClassWorld, BindTakesTheInterpreterTheNumberedNativeOrTheNamedOne)
{
    UClass* const Owner = NewClass("BindOwner");
    UFunction* const Script = Make<UFunction>(Owner, "Scripted");
    // Without the native flag the function goes to the script interpreter.
    Script->Bind();
    EXPECT_TRUE(Script->Func == &UObject::ProcessInternal);

    UFunction* const Numbered = Make<UFunction>(Owner, "Numbered");
    // The native flag with a number set takes the entry of that number in GNatives.
    Numbered->FunctionFlags = FunctionFlags_Native;
    Numbered->iNative = 300;
    const Native Saved300 = GNatives[300];          // the Core's native, put back below
    GNatives[300] = &UObject::ProcessInternal;
    Numbered->Bind();
    EXPECT_TRUE(Numbered->Func == GNatives[300]);

    // A number past the table comes from bad data: the entry stays, nothing is read past the table.
    Numbered->iNative = 5000;
    // The earlier Bind left an entry here. It is cleared so that null afterwards proves Bind wrote
    // nothing.
    Numbered->Func = nullptr;
    {
        FWarnCapture Warnings;
        Numbered->Bind();
        EXPECT_TRUE(Warnings.Contains("native number 5000 is past the native table"));
    }
    EXPECT_TRUE(Numbered->Func == nullptr);

    // Natives by name are the exports of the package that holds the class.
    Owner->Outer = Make<UPackage>(nullptr, "BindPackage");
    UFunction* const Named = Make<UFunction>(Owner, "ByName");
    // No number is set this time, so Bind has to look the function up by name.
    Named->FunctionFlags = FunctionFlags_Native;
    LookedUp = &UObject::ProcessInternal;
    // The table of lookups is global like GNatives, so the slot is emptied again once the function
    // is bound.
    GNativeLookupFuncs[5] = &LookupTestNative;
    Named->Bind();
    EXPECT_TRUE(Named->Func == LookedUp);
    GNativeLookupFuncs[5] = nullptr;
    GNatives[300] = Saved300;
}

/*-----------------------------------------------------------------------------
    Classes.
-----------------------------------------------------------------------------*/

TEST_F(ClassWorld, ReplicationTablesInheritRecordsAndSkipOverrides)
{
    UClass* const Parent = NewClass("RepParent");
    // An array of two elements: it takes two replication records, 0 and 1, but only one entry
    // among the net fields.
    UIntProperty* const ParentRep = NewProperty<UIntProperty>(Parent, "ParentRep", PropertyFlags_Net, 2);
    UFunction* const ParentFire = Make<UFunction>(Parent, "ServerFire");
    ParentFire->FunctionFlags = FunctionFlags_Net;
    SetChildren(Parent, { ParentRep, ParentFire });
    FArchive Ar;
    // The parent has to be linked before the child, whose records begin with a copy of the
    // parent's.
    Parent->Link(Ar, 1);

    UClass* const Child = NewClass("RepChild", Parent);
    UIntProperty* const ChildRep = NewProperty<UIntProperty>(Child, "ChildRep", PropertyFlags_Net);
    UFunction* const ChildFire = Make<UFunction>(Child, "ServerFire");
    ChildFire->FunctionFlags = FunctionFlags_Net;
    // SuperField is what marks the override. The child gets no net field of its own for it, as the
    // parent already has one.
    ChildFire->SuperField = ParentFire;             // an override
    UFunction* const ChildReload = Make<UFunction>(Child, "ServerReload");
    ChildReload->FunctionFlags = FunctionFlags_Net;
    SetChildren(Child, { ChildRep, ChildFire, ChildReload });
    Child->Link(Ar, 1);

    EXPECT_EQ(Parent->ClassReps.Num(), 2);
    // Two records inherited from ParentRep and one for ChildRep, which therefore has RepIndex 2.
    // Functions add no records.
    ASSERT_EQ(Child->ClassReps.Num(), 3);
    EXPECT_EQ(Child->ClassReps(0).Property, ParentRep);
    EXPECT_EQ(Child->ClassReps(2).Property, ChildRep);
    EXPECT_EQ(ChildRep->RepIndex, 2);
    EXPECT_EQ(ParentRep->RepIndex, 0);
    // Compared as a set, so the order of the net fields does not matter.
    std::set<UField*> Net(Child->NetFields.GetData(), Child->NetFields.GetData() + Child->NetFields.Num());
    EXPECT_EQ(Net, (std::set<UField*>{ ChildRep, ChildReload }));
    EXPECT_EQ(Parent->NetFields.Num(), 2);
    // Two function entries of one class: both found through the class's field hash.
    EXPECT_EQ(Child->FieldHash.FindOwnField(FName("ServerReload")), ChildReload);
}

TEST_F(ClassWorld, NativeNamesTakeTheActorPrefixDownTheChain)
{
    // The actor class as the engine names it at start-up.
    const FCoreHooks Saved = GCoreHooks;
    GCoreHooks.ActorClass = "Engine.Actor";
    UClass* const Actor = NewClass("Actor");
    UClass* const Pawn = NewClass("Pawn", Actor);
    UClass* const Other = NewClass("Widget");
    // The actor class itself and whatever derives from it get an A; a class outside that chain
    // gets a U.
    EXPECT_STREQ(Actor->GetNameCPP(), "AActor");
    EXPECT_STREQ(Pawn->GetNameCPP(), "APawn");
    EXPECT_STREQ(Other->GetNameCPP(), "UWidget");
    GCoreHooks = Saved;
}

TEST_F(ClassWorld, RegistrationMakesTheDefaultObjectAndInheritsFlags)
{
    // Runs is static and may already have counted, so the test looks at the difference.
    const INT RunsBefore = UTestStaticCtor::Runs;
    // Built while the object system is down, so they wait to be registered.
    UObject::GObjInitialized = 0;
    UClass* const Parent = UTestStaticCtor::StaticClass();
    UClass* const Child = UTestStaticCtorChild::StaticClass();
    UObject::GObjInitialized = 1;
    // Only the child is handed over, yet the parent must come out registered too, with its
    // defaults in place, since the child's are built from them.
    RegisterTree(Child);

    EXPECT_EQ(Parent->ClassConfigName, FName("System"));
    EXPECT_EQ(Parent->Defaults.Num(), (INT)sizeof(UTestStaticCtor));
    UObject* const Default = Parent->GetDefaultObject();
    ASSERT_NE(Default, nullptr);
    EXPECT_EQ(Default->GetClass(), Parent);
    // The default object has a class but no index: it is not entered in the table of objects.
    EXPECT_EQ(Default->GetIndex(), (DWORD)INDEX_NONE);
    EXPECT_EQ(UTestStaticCtor::Runs, RunsBefore + 1);   // the child shares the parent's
    // The static constructor ran on the parent's default object, not on some temporary one.
    EXPECT_EQ(UTestStaticCtor::RanOn, Default);
    // The child's defaults start from the parent's.
    EXPECT_EQ(((UTestStaticCtorChild*)Child->GetDefaultObject())->Marker, 42);

    // The two values differ only in the lowest bit, which is Abstract.
    EXPECT_EQ(Parent->ClassFlags, 0x17u);
    EXPECT_EQ(Child->ClassFlags, 0x16u);                 // Config passes on, Abstract does not

    // Setting a flag for the hierarchy reaches the classes below the parent, never the base class
    // above it.
    Parent->SetClassHierarchyFlag(ClassFlags_PerObjectConfig);
    EXPECT_TRUE(Child->ClassFlags & ClassFlags_PerObjectConfig);
    EXPECT_FALSE(UObject::StaticClass()->ClassFlags & ClassFlags_PerObjectConfig);
}

TEST_F(ClassWorld, AStoredClassLoadsBackWithItsLegacyItemsDropped)
{
    UClass* const Parent = NewClass("StoredClassParent");
    UClass* const Class = NewClass("StoredClass", Parent);
    Class->ClassFlags = 0x4005;
    Class->ClassWithin = Parent;
    Class->ClassConfigName = FName("User");
    // Every byte differs, so swapped halves or a mask cut to 32 bits would show.
    Class->ProbeMask = 0x1122334455667788ull;
    Class->StateFlags = 3;

    FRefByteArchive Writer(0, 1);
    Class->Serialize(Writer);
    // Cleared because the same object is read back into: the values checked below have to come
    // from the stored bytes.
    Class->ClassFlags = 0;
    Class->ClassWithin = nullptr;
    Class->ClassConfigName = NAME_None;
    Class->ProbeMask = 0;
    // This one is not expected back: reading a class must reset ClassUnique to 0, whatever it
    // held.
    Class->ClassUnique = 9;
    FRefByteArchive Reader(1, 1, Writer.Bytes);
    Class->Serialize(Reader);
    ASSERT_FALSE(Reader.IsError());
    EXPECT_EQ(Reader.Pos, Writer.Bytes.size());
    EXPECT_EQ(Class->ClassFlags, 0x4005u);
    EXPECT_EQ(Class->ClassWithin, Parent);
    EXPECT_EQ(Class->ClassConfigName, FName("User"));
    EXPECT_EQ(Class->ProbeMask, 0x1122334455667788ull);
    EXPECT_EQ(Class->StateFlags, 3);
    EXPECT_EQ(Class->ClassUnique, 0);
}

} // namespace
