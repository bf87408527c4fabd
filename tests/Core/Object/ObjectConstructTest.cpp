// Object allocation and construction: refusals, naming of unnamed objects,
// replacement in place, and property blocks copied from defaults or a template.
#include <string>
#include "ClassTestSupport.h"

// Built before the object system runs and never registered.
class UTestNeverRegistered : public UObject
{
    // Nothing in this suite passes this class to RegisterByHand, so the tests can use it both for
    // the refusal and for the exception made while a registration runs.
    DECLARE_CLASS(UTestNeverRegistered, UObject, 0, Core)
    UTestNeverRegistered() {}
};

IMPLEMENT_CLASS(UTestNeverRegistered)

// A class that declares no constructor of its own, as plain data classes do.
class UTestNoConstructor : public UObject
{
    DECLARE_CLASS(UTestNoConstructor, UObject, 0, Core)
public:
    // Has no initialiser, so creating the object with empty parentheses and creating it without
    // them give different results for this class.
    INT Value;
};

IMPLEMENT_CLASS(UTestNoConstructor)

namespace
{

// Fixture for tests that go through the real allocator. The package class is registered once for
// the suite. Each test then gets its own ordinary package and its own transient package, and the
// two globals that steer naming are saved and put back around it.
class ConstructWorld : public ReflectionWorld
{
protected:
    static void SetUpTestSuite()
    {
        ReflectionWorld::SetUpTestSuite();
        // Read before RegisterByHand gives the class an index. The flag is true when the class had
        // no index yet, which means that this suite is the one that adds it and has to take it out
        // again.
        bPackageClassRegistered = UPackage::StaticClass()->GetIndex() == (DWORD)INDEX_NONE;
        RegisterByHand(UPackage::StaticClass());
        // Creates the class object without a RegisterByHand call after it, so the refusal test
        // finds a class that exists but is not registered.
        UTestNeverRegistered::StaticClass();
    }

    // The package class leaves the table as the suite found it: left in, it
    // would make each class that registers itself later build a second
    // package "Core" beside the world's own, where names no longer resolve.
    static void TearDownTestSuite()
    {
        // A class that was in the table before the suite started belongs to someone else and stays
        // there.
        if (!bPackageClassRegistered)
            return;
        UClass* const Package = UPackage::StaticClass();
        // The order matters: the slot is found through the index, so the index is reset last.
        // Resetting it first would leave a stale pointer in the table. With INDEX_NONE back in
        // place, a later suite can again tell that the class is unregistered.
        Package->UnhashObject();
        UObject::GObjObjects(Package->GetIndex()) = nullptr;
        Package->Index = (DWORD)INDEX_NONE;
    }
    static inline UBOOL bPackageClassRegistered = 0;

    void SetUp() override
    {
        ReflectionWorld::SetUp();
        // Both globals are saved before anything below changes them, so TearDown can restore what
        // was there before this test.
        SavedTransientPkg = UObject::GObjTransientPkg;
        SavedTransientNaming = GTransientNaming;
        // A new number for each test keeps package names apart: the first test gets CtorPkg0 and
        // CtorTransient0, the second CtorPkg1 and CtorTransient1.
        const std::string Suffix = std::to_string(PkgCount++);
        Pkg = Make<UPackage>(nullptr, ("CtorPkg" + Suffix).c_str());
        // As after start-up: unnamed objects elsewhere get unique names.
        UObject::GObjTransientPkg = Make<UPackage>(nullptr, ("CtorTransient" + Suffix).c_str());
        // With naming off, unnamed objects that count as transient take the bare class name. Tests
        // that need numbered names there switch it on themselves.
        GTransientNaming = 0;
    }

    void TearDown() override
    {
        // The global points at a package made for this test, so it is put back before the base
        // class cleans up.
        UObject::GObjTransientPkg = SavedTransientPkg;
        GTransientNaming = SavedTransientNaming;
        ReflectionWorld::TearDown();
    }

    // Constructs through the allocator and deletes the object at the end of the test.
    UObject* Construct(UClass* Class, UObject* Outer, const char* Name = nullptr, DWORD Flags = 0,
                       UObject* Template = nullptr)
    {
        // Without a name the allocator receives NAME_None and has to choose one itself, which is
        // what the naming tests rely on.
        const FName ObjName = Name ? FName(Name, FNAME_Add) : FName(NAME_None);
        // Errors go to GError, so a refusal on this path is fatal. The refusal test calls
        // StaticAllocateObject with its own device to read the message instead.
        UObject* const Obj = UObject::StaticConstructObject(Class, Outer, ObjName, Flags, Template, GError);
        // Replacement in place returns an address that may already be in Made. Adding it again
        // would have the same object deleted twice at the end of the test.
        if (Obj && std::find(Made.begin(), Made.end(), Obj) == Made.end())
            Made.push_back(Obj);
        return Obj;
    }

    // A class as script would declare it: a native parent and its own properties.
    UClass* NewScriptClass(const char* Name, UClass* Super)
    {
        // The two members set next are taken from the parent: the constructor, so that the
        // parent's native code builds the object, and the within class, so that the same outers
        // are accepted.
        UClass* const Class = NewClass(Name, Super);
        Class->ClassWithin = Super->ClassWithin;
        Class->ClassConstructor = Super->ClassConstructor;
        return Class;
    }

    // Makes a class ready for Construct. Properties have to be added before this call, because
    // linking works on the children present at that moment.
    void LinkWithDefaults(UClass* Class)
    {
        FArchive Ar;
        // Linking comes first: the default object is a block of properties, and their offsets have
        // to be known before it can be filled.
        Class->Link(Ar, 1);
        UObject::InitClassDefaultObject(Class, 1);
    }

    // Values that own memory are released before the objects go.
    static void ReleaseValues(UObject* Obj) { UObject::ExitProperties((BYTE*)Obj, Obj->GetClass()); }
    // Empties the defaults block of a class whose properties own memory.
    static void ReleaseDefaults(UClass* Class)
    {
        // Must run before Empty. The strings are reached through the block, so freeing the block
        // first would lose their buffers.
        UObject::ExitProperties(Class->Defaults.GetData(), Class);
        Class->Defaults.Empty();
    }

    // Walks the hash chain that belongs to the object's name and counts how often the object
    // itself turns up; 0 means it is not linked there.
    static INT CountInBucket(UObject* Obj)
    {
        INT Count = 0;
        // Masking picks the bucket and equals a remainder only for a power of two. With 16
        // buckets, for example, name index 35 would land in bucket 3.
        for (UObject* It = UObject::GObjHash[Obj->GetFName().GetIndex() & (OBJ_HashBuckets - 1)]; It; It = It->HashNext)
            Count += It == Obj;
        return Count;
    }

    // The outer for objects that should count as ordinary, non-transient ones.
    UObject* Pkg = nullptr;
    UPackage* SavedTransientPkg = nullptr;
    INT SavedTransientNaming = 0;
    // Shared by all tests of the suite and never reset, so a package name is not used twice.
    static inline INT PkgCount = 0;
};

/*-----------------------------------------------------------------------------
    Refusals.
-----------------------------------------------------------------------------*/

// The in-place constructor must not value-initialise: for a class without a
// constructor of its own that zeroes the whole object, the record the
// allocation filled in (name, index, class, outer) with it.
TEST_F(ConstructWorld, AClassWithoutItsOwnConstructorKeepsTheObjectsRecord)
{
    // The class relies on an implicit constructor, so the way the in-place construction is written
    // decides whether the fields checked below survive.
    UObject* const Obj = Construct(UTestNoConstructor::StaticClass(), Pkg, "Bare");
    ASSERT_NE(Obj, nullptr);
    EXPECT_STREQ(*Obj->GetFName(), "Bare");
    EXPECT_EQ(Obj->GetOuter(), Pkg);
    EXPECT_EQ(Obj->GetClass(), UTestNoConstructor::StaticClass());
    // Checked with ASSERT because the next line uses the index to read the object table.
    ASSERT_NE(Obj->GetIndex(), (DWORD)INDEX_NONE);
    EXPECT_EQ(UObject::GObjObjects(Obj->GetIndex()), Obj);
    EXPECT_EQ(FindObject<UTestNoConstructor>(Pkg, "Bare"), Obj);
}

// Each row breaks one precondition of allocation. A refusal has to return null, write exactly one
// line and leave no object behind.
TEST_F(ConstructWorld, RefusalsReportOneLineAndReturnNull)
{
    // A live object of the wrong kind, used as the outer of a function in the last row. This
    // refusal therefore comes from the outer's class and not from a missing outer.
    UObject* const Thing = Make<UTestThing>(Pkg, "NotAState");
    struct FCase { UClass* Class; UObject* Outer; const char* Expected; };
    const FCase Cases[] = {
        { nullptr, Pkg, "Empty class for object Refused" },
        { UTestNeverRegistered::StaticClass(), Pkg, "Unregistered class for Refused" },
        { UField::StaticClass(), Pkg, "Abstract" },                 // localised texts are their keys here
        { UTestThing::StaticClass(), nullptr, "NotPackaged" },
        { UTestPackageStandIn::StaticClass(), nullptr, "NotPackaged" },  // only the package class itself
        { UFunction::StaticClass(), Thing, "NotWithin" },           // functions live in states
    };
    for (const FCase& C : Cases)
    {
        // A new device for each case, so the count of one line below cannot include a line from
        // the case before.
        FLineOutputDevice Error;
        EXPECT_EQ(UObject::StaticAllocateObject(C.Class, C.Outer, FName("Refused", FNAME_Add), 0, nullptr, &Error, nullptr, nullptr), nullptr);
        ASSERT_EQ(Error.Num(), 1u) << C.Expected;
        EXPECT_TRUE(Error.Contains(C.Expected)) << Error.Joined();
    }
    // Looks in any package and for any class: none of the refusals may have left a half-made
    // object under the name.
    EXPECT_EQ(UObject::StaticFindObject(nullptr, OUTER_Any, "Refused"), nullptr);
    // The same refusal through Construct reports to GError and ends in a fatal error.
    EXPECT_FATAL("Empty class for object", Construct(nullptr, Pkg, "Fatal"));

    // While a registration runs, classes that wait for theirs may be instantiated.
    UObject::GObjRegisterCount = 1;
    // The class and package would be refused with a count of 0, as the table above shows. Only the
    // raised count lets this call through.
    UObject* const Early = Construct(UTestNeverRegistered::StaticClass(), Pkg, "Early");
    // Put back before the assertions, since a failing ASSERT leaves the test at once and would
    // carry the raised count into later tests.
    UObject::GObjRegisterCount = 0;
    ASSERT_NE(Early, nullptr);
    EXPECT_TRUE(Early->IsValid());

    // The counterpart of the two NotPackaged rows: for the package class itself a null outer is
    // valid and makes a top-level package.
    UObject* const TopLevel = Construct(UPackage::StaticClass(), nullptr, "TopLevelPkg");
    ASSERT_NE(TopLevel, nullptr);
    EXPECT_EQ(UObject::StaticFindObject(UPackage::StaticClass(), nullptr, "TopLevelPkg"), TopLevel);
}

/*-----------------------------------------------------------------------------
    Naming.
-----------------------------------------------------------------------------*/

TEST_F(ConstructWorld, UniqueNamesCutTrailingDigitsAndSkipTakenNumbers)
{
    // One character longer than the 62 that a generated name may have, so the base has to be cut
    // to 61 to leave room for the digit.
    const std::string Long(63, 'L');
    struct FCase { std::string ClassName; const char* Taken; std::string Expected; INT CounterAfter; };
    // In the first row only the digits at the end go, so the base is Trigger7Box and the 7 inside
    // stays. Number 0 is taken, number 1 is free, and the counter ends at 2, one past the number
    // used.
    const FCase Cases[] = {
        { "Trigger7Box12", "Trigger7Box0", "Trigger7Box1", 2 },
        { "Plain", nullptr, "Plain0", 1 },
        { "2024", "0", "1", 2 },                                   // only digits: the base is empty
        { Long, nullptr, std::string(61, 'L') + "0", 1 },           // at most 62 characters
    };
    for (const FCase& C : Cases)
    {
        UClass* const Class = NewScriptClass(C.ClassName.c_str(), UTestThing::StaticClass());
        LinkWithDefaults(Class);
        // The name is held by an object of the parent class, not of the class under test. A number
        // therefore counts as taken whatever the class of its holder in that package.
        if (C.Taken)
            Make<UTestThing>(Pkg, C.Taken);
        UObject* const Obj = Construct(Class, Pkg);
        ASSERT_NE(Obj, nullptr);
        EXPECT_STREQ(Obj->GetName(), C.Expected.c_str());
        // The counter belongs to the class and has moved past skipped numbers too: 2 after one
        // skip, 1 where the first number was free.
        EXPECT_EQ(Class->ClassUnique, C.CounterAfter) << C.ClassName;
        EXPECT_EQ(UObject::StaticFindObject(Class, Pkg, C.Expected.c_str(), 1), Obj);
    }
}

// Covers the three ways to count as transient: directly in the transient package, deeper inside
// it, or by flag alone.
TEST_F(ConstructWorld, UnnamedTransientObjectsShareTheirClassNameUntilNamingIsOn)
{
    UPackage* const Transient = UObject::GObjTransientPkg;
    // An object between the package and Inner, so the check has to follow the chain of outers and
    // not look at the direct outer only.
    UObject* const Group = Make<UTestThing>(Transient, "Group");
    UClass* const Class = NewScriptClass("Shared", UTestThing::StaticClass());
    LinkWithDefaults(Class);

    UObject* const A = Construct(Class, Transient);
    UObject* const B = Construct(Class, Transient);
    UObject* const Inner = Construct(Class, Group);
    // Lies in the ordinary package, so only the flag can give it the shared name.
    UObject* const Flagged = Construct(Class, Pkg, nullptr, ObjectFlags_Transient);
    for (UObject* Obj : { A, B, Inner, Flagged })
    {
        ASSERT_NE(Obj, nullptr);
        EXPECT_STREQ(Obj->GetName(), "Shared");
        EXPECT_TRUE(Obj->IsValid());
    }
    // A and B have the same class, outer and name. For an explicit name that would mean
    // replacement in place; an unnamed object must not overwrite an earlier one.
    EXPECT_NE(A, B);
    // Shared names use up no number, which is why the next ordinary object starts at 0.
    EXPECT_EQ(Class->ClassUnique, 0);

    EXPECT_STREQ(Construct(Class, Pkg)->GetName(), "Shared0");
    GTransientNaming = 1;
    // The counter goes on from the ordinary object before it, although this one lies in another
    // package: numbers run per class, not per outer.
    EXPECT_STREQ(Construct(Class, Transient)->GetName(), "Shared1");

    // Before the transient package exists every unnamed object counts as going there.
    GTransientNaming = 0;
    // The same call with the same outer gave a numbered name above. TearDown puts the saved
    // package back.
    UObject::GObjTransientPkg = nullptr;
    EXPECT_STREQ(Construct(Class, Pkg)->GetName(), "Shared");
}

TEST_F(ConstructWorld, ArbitraryNamesComeFromThePoolThenFromOneCounter)
{
    // The pool and the counter are global, so they are saved here and restored in the last lines.
    // The checks between use EXPECT, which carries on after a failure and so still reaches the
    // restore.
    const INT SavedPool = UObject::NbrOldArbitraryNames;
    const INT SavedCounter = UObject::CurArbitraryNameIndex;
    // An empty pool and a counter at 0 make the expected names exact: the first one has to be
    // Arb0.
    UObject::NbrOldArbitraryNames = 0;
    UObject::CurArbitraryNameIndex = 0;
    UClass* const First = NewScriptClass("ArbFirst", UTestThing::StaticClass());
    UClass* const Second = NewScriptClass("ArbSecond", UTestThing::StaticClass());
    for (UClass* Class : { First, Second })
    {
        LinkWithDefaults(Class);
        Class->ClassFlags |= ClassFlags_ArbitraryNames;
    }

    // Two different classes draw 0 and 1 in turn, which shows that the counter is not kept per
    // class.
    UObject* const A = Construct(First, Pkg);
    UObject* const B = Construct(Second, Pkg);
    EXPECT_STREQ(A->GetName(), "Arb0");
    EXPECT_STREQ(B->GetName(), "Arb1");

    // Deleting A hands its name back, so the pool holds one entry and the next unnamed object
    // takes that before the counter moves.
    Delete(A);
    EXPECT_EQ(UObject::NbrOldArbitraryNames, 1);
    UObject* const C = Construct(Second, Pkg);
    EXPECT_STREQ(C->GetName(), "Arb0");
    EXPECT_EQ(UObject::NbrOldArbitraryNames, 0);

    // Replaced in place, the object keeps its name in use: the pool must not offer it.
    EXPECT_EQ(Construct(Second, Pkg, "Arb0"), C);
    EXPECT_EQ(UObject::NbrOldArbitraryNames, 0);
    // The counter stood at 2 after Arb0 and Arb1. Had the replacement put Arb0 into the pool, this
    // object would have received the name that C still uses.
    EXPECT_STREQ(Construct(Second, Pkg)->GetName(), "Arb2");

    UObject::NbrOldArbitraryNames = SavedPool;
    UObject::CurArbitraryNameIndex = SavedCounter;
}

/*-----------------------------------------------------------------------------
    Replacement in place.
-----------------------------------------------------------------------------*/

TEST_F(ConstructWorld, ReplacingKeepsAddressIndexAndSomeFlags)
{
    UClass* const Class = UTestCounting::StaticClass();
    // Public is passed at construction and must be gone after the replacement, since it is not
    // among the flags that carry over.
    UObject* const Old = Construct(Class, Pkg, "Replaced", ObjectFlags_Public);
    ASSERT_NE(Old, nullptr);
    // Four more flags on the old object: the first three should outlive it, Standalone should not.
    Old->SetFlags(ObjectFlags_Native | ObjectFlags_PerObjectLocalized | ObjectFlags_Marked | ObjectFlags_Standalone);
    // These three readings are taken before the replacement, because afterwards the old object's
    // memory holds the new one.
    const DWORD OldIndex = Old->GetIndex();
    const INT FreeSlots = UObject::GObjAvailable.Num();
    const INT Destroys = UTestCounting::TotalDestroys;

    UObject* const New = Construct(Class, Pkg, "Replaced", ObjectFlags_Transactional);
    EXPECT_EQ(New, Old);
    EXPECT_EQ(New->GetIndex(), OldIndex);
    EXPECT_EQ(UObject::GObjObjects((INT)OldIndex), New);
    // The slot never goes through the free list. If it did, another object could be given the
    // index while this one still uses it.
    EXPECT_EQ(UObject::GObjAvailable.Num(), FreeSlots);
    // The old object is destroyed exactly once before its memory is used again, so whatever it
    // owns can be released.
    EXPECT_EQ(UTestCounting::TotalDestroys, Destroys + 1);
    EXPECT_EQ(((UTestCounting*)New)->DestroyCalls, 0);      // a new object, constructed anew
    // The new flags are the passed Transactional plus the kept Native, PerObjectLocalized and
    // Marked. Public and Standalone are dropped.
    EXPECT_EQ(New->GetFlags(), ObjectFlags_Transactional | ObjectFlags_Native | ObjectFlags_PerObjectLocalized | ObjectFlags_Marked);
    // The old entry has to leave the chain before the new one goes in. Linking the same address a
    // second time would bend the chain into a loop.
    EXPECT_EQ(CountInBucket(New), 1);
    EXPECT_EQ(UObject::StaticFindObject(Class, Pkg, "Replaced", 1), New);

    // Same name and outer but another class: a second object beside the first.
    UObject* const Other = Construct(UTestThing::StaticClass(), Pkg, "Replaced");
    // Replacement needs the class to match as well, so the address of the first object is not
    // reused here.
    EXPECT_NE(Other, New);
    EXPECT_EQ(UObject::StaticFindObject(UTestThing::StaticClass(), Pkg, "Replaced", 1), Other);
    EXPECT_EQ(UObject::StaticFindObject(Class, Pkg, "Replaced", 1), New);
    EXPECT_EQ(CountInBucket(New), 1);
    New->ClearFlags(ObjectFlags_Native);
}

// Serves as a constructor address that differs from the standard one, so the test can tell a kept
// pointer from a reset one.
static void TestClassConstructor(void* Memory) { UClass::InternalConstructor(Memory); }

TEST_F(ConstructWorld, ReplacingAClassKeepsItsWithinConstructorAndAbstractBit)
{
    UClass* const Old = (UClass*)Construct(UClass::StaticClass(), Pkg, "ReplacedClass");
    ASSERT_NE(Old, nullptr);
    Old->ClassWithin = UTestThing::StaticClass();
    Old->ClassConstructor = &TestClassConstructor;
    // Two flags of which only Abstract should be kept; Localized shows that the old flags are not
    // simply copied as a whole.
    Old->ClassFlags = ClassFlags_Abstract | ClassFlags_Localized;

    UClass* const New = (UClass*)Construct(UClass::StaticClass(), Pkg, "ReplacedClass");
    EXPECT_EQ(New, Old);
    // These members are set on the class object and not read from its defaults, so a plain
    // reconstruction would lose them.
    EXPECT_EQ(New->ClassWithin, UTestThing::StaticClass());
    EXPECT_EQ(New->ClassConstructor, &TestClassConstructor);
    EXPECT_EQ(New->ClassFlags, (DWORD)ClassFlags_Abstract);    // the rest comes from the new class data
}

/*-----------------------------------------------------------------------------
    Property blocks.
-----------------------------------------------------------------------------*/

TEST_F(ConstructWorld, DefaultsAndTemplatesAreCopiedWithOwnStorage)
{
    UClass* const Class = NewScriptClass("Labelled", UTestThing::StaticClass());
    UIntProperty* const Health = NewProperty<UIntProperty>(Class, "Health");
    UStrProperty* const Label = NewProperty<UStrProperty>(Class, "Label");
    SetChildren(Class, { Health, Label });
    LinkWithDefaults(Class);
    // The link starts at Label although Health is declared first: a plain integer needs no
    // construction or release, a string does.
    ASSERT_EQ(Class->ConstructorLink, Label);
    // Both helpers find a value by its offset from the start of a block. That works for an object
    // and for a class's defaults alike, since the two share one layout.
    auto LabelOf = [&](void* Block) -> FString& { return *(FString*)((BYTE*)Block + Label->Offset); };
    auto HealthOf = [&](void* Block) -> INT& { return *(INT*)((BYTE*)Block + Health->Offset); };
    LabelOf(Class->Defaults.GetData()) = "Hello";
    HealthOf(Class->Defaults.GetData()) = 50;

    UObject* const A = Construct(Class, Pkg, "LabelA");
    UObject* const B = Construct(Class, Pkg, "LabelB");
    for (UObject* Obj : { A, B })
    {
        EXPECT_STREQ(*LabelOf(Obj), "Hello");
        EXPECT_EQ(HealthOf(Obj), 50);
        // Equal text but separate buffers. A plain byte copy would leave both strings pointing at
        // one buffer, which would then be freed twice.
        EXPECT_NE(LabelOf(Obj).GetData(), LabelOf(Class->Defaults.GetData()).GetData());
        EXPECT_EQ(Obj->GetClass(), Class);
        EXPECT_EQ(Obj->GetOuter(), Pkg);
    }
    EXPECT_NE(LabelOf(A).GetData(), LabelOf(B).GetData());

    LabelOf(A) = "From the template";
    HealthOf(A) = 7;
    // A template takes the place of the class defaults: C gets 7 from A and not the 50 that the
    // defaults still hold.
    UObject* const C = Construct(Class, Pkg, "LabelC", 0, A);
    EXPECT_STREQ(*LabelOf(C), "From the template");
    EXPECT_EQ(HealthOf(C), 7);
    EXPECT_NE(LabelOf(C).GetData(), LabelOf(A).GetData());

    // A subclass's default object starts from its parent's defaults, with its own copies.
    UClass* const Child = NewScriptClass("LabelledChild", Class);
    // Linked only after the parent's defaults were set to Hello, so that is the value the child's
    // block picks up.
    LinkWithDefaults(Child);
    UObject* const ChildDefaults = Child->GetDefaultObject();
    EXPECT_EQ(ChildDefaults->GetClass(), Child);
    // A default object lives in its class's Defaults block and has no slot in the object table,
    // although its class and outer are filled in.
    EXPECT_EQ(ChildDefaults->GetIndex(), (DWORD)INDEX_NONE);
    EXPECT_EQ(ChildDefaults->GetOuter(), Child->GetOuter());
    EXPECT_STREQ(*LabelOf(ChildDefaults), "Hello");
    EXPECT_NE(LabelOf(ChildDefaults).GetData(), LabelOf(Class->Defaults.GetData()).GetData());

    for (UObject* Obj : { A, B, C })
        ReleaseValues(Obj);
    // The defaults blocks hold strings of their own, separate from those of the three objects, so
    // they are released separately.
    ReleaseDefaults(Child);
    ReleaseDefaults(Class);
}

TEST_F(ConstructWorld, TypedConstructionIntoAnyPackageUsesTheTransientPackage)
{
    UPackage* const Transient = UObject::GObjTransientPkg;
    // With naming on, the object gets a numbered name even though it goes into the transient
    // package.
    GTransientNaming = 1;
    UTestThing* const Obj = ConstructObject<UTestThing>(UTestThing::StaticClass());
    ASSERT_NE(Obj, nullptr);
    // This call bypasses Construct, so the object is entered in the clean-up list by hand.
    Made.push_back(Obj);
    EXPECT_EQ(Obj->GetOuter(), Transient);
    EXPECT_EQ(UObject::GetTransientPackage(), Transient);
}

} // namespace
