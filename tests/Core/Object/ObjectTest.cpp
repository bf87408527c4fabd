// The object base: table and hash, names, destroy and post-load protocols, lookup,
// casting and iteration.
#include "ObjectTestSupport.h"

IMPLEMENT_CLASS(UTestThing)
IMPLEMENT_CLASS(UTestThing2)
IMPLEMENT_CLASS(UTestPackageStandIn)
IMPLEMENT_CLASS(UTestForgetful)
IMPLEMENT_CLASS(UTestCounting)

UObject* ObjectWorld::CorePackage = nullptr;

// Gives the base fields a known state in place of registration or loading. The object enters no
// table: Index stays INDEX_NONE until AddObject assigns a slot. The validity test uses this to get
// an object that is complete but not registered.
void ObjectWorld::Fill(UObject* Obj, UClass* Class, UObject* Outer, const char* Name, DWORD Flags)
{
    Obj->Index = (DWORD)INDEX_NONE;
    Obj->HashNext = nullptr;
    Obj->StateFrame = nullptr;
    Obj->_Linker = nullptr;
    Obj->_LinkerIndex = (DWORD)INDEX_NONE;
    Obj->Outer = Outer;
    Obj->ObjectFlags = Flags;
    Obj->Name = FName(Name, FNAME_Add);
    Obj->Class = Class;
}

// What registration will do for a class: its name, its package, a slot.
void ObjectWorld::RegisterByHand(UClass* Class)
{
    if (Class->GetIndex() != (DWORD)INDEX_NONE)
        return;
    Class->Name = FName(Class->GetRegisterName(), FNAME_Add);
    Class->Outer = CorePackage;
    // Comes last, because the object is filed in the hash by its name; a name set afterwards would
    // leave it in the wrong chain.
    Class->AddObject(INDEX_NONE);
}

void ObjectWorld::SetUpTestSuite()
{
    // Names come before everything else here, since classes and objects are given theirs with
    // FNAME_Add. Another suite in the same process may have started the name table already.
    if (!FName::GetInitialized())
        FName::StaticInit();
    // CorePackage doubles as the mark that the set-up is done, so a repeated call does not make a
    // second Core.
    if (CorePackage)
        return;
    UClass* const Classes[] = {
        UObject::StaticClass(), UField::StaticClass(), UStruct::StaticClass(), UState::StaticClass(),
        UClass::StaticClass(), UFunction::StaticClass(), UTestThing::StaticClass(), UTestThing2::StaticClass(),
        UTestPackageStandIn::StaticClass(), UTestForgetful::StaticClass(), UTestCounting::StaticClass(),
    };
    // The stand-in package class is registered under the name packages have.
    UTestPackageStandIn::StaticClass()->Name = FName("Package", FNAME_Add);
    // Core is an instance of this class, and this class belongs in Core. The circle is broken by
    // adding the class without an outer, making Core from it, and setting the outer afterwards.
    // RegisterByHand could not do this, as it needs CorePackage to exist.
    UTestPackageStandIn::StaticClass()->AddObject(INDEX_NONE);
    CorePackage = MakeLasting<UTestPackageStandIn>(nullptr, "Core", ObjectFlags_Native);
    UTestPackageStandIn::StaticClass()->Outer = CorePackage;
    for (UClass* Class : Classes)
        RegisterByHand(Class);
}

/*-----------------------------------------------------------------------------
    Native registration family.
-----------------------------------------------------------------------------*/

TEST_F(ObjectWorld, StaticClassBuildsTheClassTreeOnce)
{
    UClass* const Thing2 = UTestThing2::StaticClass();
    EXPECT_EQ(UTestThing2::StaticClass(), Thing2);
    EXPECT_EQ(Thing2->GetSuperClass(), UTestThing::StaticClass());
    EXPECT_EQ(UTestThing::StaticClass()->GetSuperClass(), UObject::StaticClass());
    // The two ends of the tree: Object has no super class, and the class of Class is Class itself,
    // so a walk up the super classes ends while a walk from class to class does not.
    EXPECT_EQ(UObject::StaticClass()->SuperField, nullptr);
    EXPECT_EQ(Thing2->GetClass(), UClass::StaticClass());
    EXPECT_EQ(UClass::StaticClass()->GetClass(), UClass::StaticClass());
    EXPECT_EQ(Thing2->ClassWithin, UObject::StaticClass());
    // A function has to live within a state, whereas the plain test class accepts any object as
    // its outer. A class will do for a function too, because UClass derives from UState.
    EXPECT_EQ(UFunction::StaticClass()->ClassWithin, UState::StaticClass());
    EXPECT_STREQ(Thing2->GetRegisterName(), "TestThing2");
    EXPECT_STREQ(Thing2->GetRegisterPackage(), "Core");
    EXPECT_STREQ(Thing2->ClassConfigNameText, "System");
    // Tests only that the bits of the mask are set; further object flags may be present. The class
    // flags below are compared whole, so one flag too many fails there.
    EXPECT_EQ(Thing2->GetFlags() & 0x04084004u, 0x04084004u);
    EXPECT_EQ(Thing2->ClassFlags, 0x12u);
    // Compared with the 0x12 of the test class, Object has the extra bit 0x1, State the extra
    // 0x40000 and Function the extra 0x80000.
    EXPECT_EQ(UObject::StaticClass()->ClassFlags, 0x13u);
    EXPECT_EQ(UState::StaticClass()->ClassFlags, 0x40012u);
    EXPECT_EQ(UFunction::StaticClass()->ClassFlags, 0x80012u);
    // The size is that of the whole C++ object, base class included, and is stored as an SWORD,
    // hence the cast.
    EXPECT_EQ(Thing2->PropertiesSize, (SWORD)sizeof(UTestThing2));
    EXPECT_EQ(Thing2->ClassConstructor, &UTestThing2::InternalConstructor);
}

TEST_F(ObjectWorld, ClassesBuiltBeforeStartUpWaitOnThePendingList)
{
    // The chain is still whole because this suite registers its classes by hand. The real start-up
    // would have emptied it and left GAutoRegister null.
    std::vector<UObject*> Pending;
    for (UObject* Obj = UObject::GAutoRegister; Obj; Obj = Obj->GetRegisterNext())
        Pending.push_back(Obj);
    // Only membership is checked, since the order of the chain depends on which StaticClass was
    // called first.
    for (UClass* Class : { UObject::StaticClass(), UClass::StaticClass(), UTestThing2::StaticClass() })
        EXPECT_NE(std::find(Pending.begin(), Pending.end(), Class), Pending.end());
}

/*-----------------------------------------------------------------------------
    Table, hash and names.
-----------------------------------------------------------------------------*/

TEST_F(ObjectWorld, FreedSlotsAreReusedLastFreedFirst)
{
    UTestThing* const A = Make<UTestThing>(CorePackage, "SlotA");
    UTestThing* const B = Make<UTestThing>(CorePackage, "SlotB");
    // Kept as numbers, because A and B may no longer be read once they are deleted.
    const DWORD IndexA = A->GetIndex(), IndexB = B->GetIndex();
    EXPECT_EQ(UObject::GObjObjects((INT)IndexA), A);
    Delete(A);
    Delete(B);
    // The slot is emptied but stays in the table, so the indices of all other objects remain
    // right.
    EXPECT_EQ(UObject::GObjObjects((INT)IndexA), nullptr);
    EXPECT_EQ(UObject::StaticFindObject(nullptr, CorePackage, "SlotA"), nullptr);

    // A was freed first and B second, so the free slots are handed out as a stack: C gets B's slot
    // and D gets A's.
    UTestThing* const C = Make<UTestThing>(CorePackage, "SlotC");
    UTestThing* const D = Make<UTestThing>(CorePackage, "SlotD");
    EXPECT_EQ(C->GetIndex(), IndexB);
    EXPECT_EQ(D->GetIndex(), IndexA);
    EXPECT_TRUE(C->IsValid());
}

// The object model answers for a null object (not valid; named "None"): the
// calls are made on purpose, so the undefined-behaviour checker's null check
// stays out of these two helpers.
__attribute__((no_sanitize("undefined"))) static UBOOL NullIsValid(const UObject* Null)
{
    return Null->IsValid();
}

__attribute__((no_sanitize("undefined"))) static const char* NullFullName(const UObject* Null)
{
    return Null->GetFullName();
}

TEST_F(ObjectWorld, ValidityNeedsTheObjectInItsOwnSlot)
{
    UTestThing* const Obj = Make<UTestThing>(CorePackage, "Valid");
    EXPECT_TRUE(Obj->IsValid());
    // The null comes from a failed lookup and not from a literal, so it does not stand as a
    // constant at the call.
    const UObject* const Null = UObject::StaticFindObject(nullptr, nullptr, "NoObjectHasThisName");
    EXPECT_FALSE(NullIsValid(Null));
    UTestThing Loose;
    ObjectWorld::Fill(&Loose, UTestThing::StaticClass(), CorePackage, "Loose", 0);
    EXPECT_FALSE(Loose.IsValid());
    // Now the index is in range and its slot is filled, but with Obj. A range check alone would
    // accept Loose; the slot has to hold this very object.
    Loose.Index = Obj->GetIndex();
    EXPECT_FALSE(Loose.IsValid());
    // Loose is destroyed at the end of the scope. With Obj's index still in it, it would lay claim
    // to a slot that belongs to Obj.
    Loose.Index = (DWORD)INDEX_NONE;
}

TEST_F(ObjectWorld, FullAndPathNames)
{
    UObject* const Package = Make<UTestPackageStandIn>(nullptr, "MyPkg");
    UObject* const Group = Make<UTestThing>(Package, "Group");
    UObject* const Leaf = Make<UTestThing2>(Group, "Leaf");
    const UObject* const Null = UObject::StaticFindObject(nullptr, nullptr, "NoObjectHasThisName");

    struct FCase { const char* Got; const char* Expected; };
    // The rows hold several returned texts at the same time, so the calls cannot all share one
    // buffer, or every row would show the last text. A path stops below the outer given: for
    // MyPkg.Group.Leaf, stopping at Group leaves "Leaf", and stopping at MyPkg leaves
    // "Group.Leaf". Stopping at the object itself leaves nothing, which reads "None".
    const FCase Cases[] = {
        { NullFullName(Null), "None" },
        { Package->GetFullName(), "Package MyPkg" },
        { Leaf->GetFullName(), "TestThing2 MyPkg.Group.Leaf" },
        { Leaf->GetPathName(), "MyPkg.Group.Leaf" },
        { Leaf->GetPathName(Group), "Leaf" },
        { Leaf->GetPathName(Package), "Group.Leaf" },
        { Leaf->GetPathName(Leaf), "None" },
        { UTestThing::StaticClass()->GetFullName(), "Class Core.TestThing" },
    };
    for (const FCase& C : Cases)
        EXPECT_STREQ(C.Got, C.Expected);

    char Buffer[1024];
    // With a buffer from the caller the text goes there and the same pointer comes back, so the
    // result lasts as long as the caller's buffer.
    EXPECT_EQ(Leaf->GetFullName(Buffer), Buffer);
    EXPECT_STREQ(Buffer, "TestThing2 MyPkg.Group.Leaf");
}

TEST_F(ObjectWorld, RenameWithoutANameUsesTheClassCounterAndSkipsTakenNames)
{
    UObject* const Package = Make<UTestPackageStandIn>(nullptr, "RenamePkg");
    UClass* const Class = UTestThing2::StaticClass();
    char Taken[64];
    // Occupies the very name that Rename would try first. The class is TestThing2, but its
    // trailing digit is dropped before the counter is appended: with the counter at 5 this takes
    // "TestThing5", and Rename has to go on to "TestThing6". The object in the way is of another
    // class, which makes no difference to the clash.
    appSnprintf(Taken, sizeof(Taken), "TestThing%i", Class->ClassUnique);
    Make<UTestThing>(Package, Taken);
    const INT Expected = Class->ClassUnique + 1;

    UObject* const Obj = Make<UTestThing2>(Package, "Original");
    Obj->Rename();
    char Want[64];
    appSnprintf(Want, sizeof(Want), "TestThing%i", Expected);
    EXPECT_STREQ(Obj->GetName(), Want);
    // Renaming has to move the object in the hash as well: it is found under the new name and no
    // longer under the old one.
    EXPECT_EQ(UObject::StaticFindObject(nullptr, Package, Want), Obj);
    EXPECT_EQ(UObject::StaticFindObject(nullptr, Package, "Original"), nullptr);

    UObject* const Other = Make<UTestPackageStandIn>(nullptr, "OtherPkg");
    Obj->Rename("Moved", Other);
    EXPECT_EQ(Obj->GetOuter(), Other);
    EXPECT_EQ(UObject::StaticFindObject(nullptr, Other, "Moved"), Obj);
}

/*-----------------------------------------------------------------------------
    Destroy, post-load and serialise routing.
-----------------------------------------------------------------------------*/

TEST_F(ObjectWorld, ConditionalDestroyRunsOnce)
{
    UTestCounting* const Obj = Make<UTestCounting>(CorePackage, "Counting", 0);
    // The result tells whether this call did the work: 1 when Destroy ran, 0 when the object had
    // been destroyed before.
    EXPECT_EQ(Obj->ConditionalDestroy(), 1u);
    EXPECT_EQ(Obj->ConditionalDestroy(), 0u);
    EXPECT_EQ(Obj->DestroyCalls, 1);
    EXPECT_TRUE(Obj->GetFlags() & ObjectFlags_Destroyed);
    EXPECT_EQ(Obj->GetLinkerIndex(), CorePackage->GetIndex());   // the outer's index after Destroy
    Delete(Obj);                                                  // destroyed already: not again
}

TEST_F(ObjectWorld, DeletingRunsTheMostDerivedDestroyOnce)
{
    UTestCounting* const Obj = Make<UTestCounting>(CorePackage, "DeletedCounting");
    // Read from the static total, as the object's own counter is gone after the delete.
    const INT Before = UTestCounting::TotalDestroys;
    // In C++ a virtual call from a base destructor no longer reaches a derived override, so
    // Destroy must start while the object is still a UTestCounting. A call that reached only the
    // base would add 0 to the total, and a repeated one would add 2.
    Delete(Obj);
    EXPECT_EQ(UTestCounting::TotalDestroys, Before + 1);
}

TEST_F(ObjectWorld, PostLoadRunsOnlyWhenDue)
{
    UTestCounting* const Obj = Make<UTestCounting>(CorePackage, "Loaded");
    Obj->ConditionalPostLoad();
    EXPECT_EQ(Obj->PostLoadCalls, 0);
    // The flag is the request for post-loading. ConditionalPostLoad does nothing without it and
    // clears it when it runs, while PostLoadRouted records that the base version was reached.
    Obj->SetFlags(ObjectFlags_NeedPostLoad);
    Obj->ConditionalPostLoad();
    EXPECT_EQ(Obj->PostLoadCalls, 1);
    EXPECT_FALSE(Obj->GetFlags() & ObjectFlags_NeedPostLoad);
    EXPECT_TRUE(Obj->GetFlags() & ObjectFlags_PostLoadRouted);
}

TEST_F(ObjectWorld, MissingRoutingCallsAreFatal)
{
    UTestForgetful* const Obj = Make<UTestForgetful>(CorePackage, "Forgetful");
    // The overrides of this class do not call their base versions. Those set a flag that the
    // conditional caller checks after the virtual call, and a flag still missing is fatal.
    EXPECT_FATAL("TestForgetful Core.Forgetful failed to route Destroy", Obj->ConditionalDestroy());

    Obj->SetFlags(ObjectFlags_NeedPostLoad);
    EXPECT_FATAL("TestForgetful Core.Forgetful failed to route PostLoad", Obj->ConditionalPostLoad());
    // The override did run: the check comes after the call and does not replace it.
    EXPECT_EQ(Obj->PostLoadCalls, 1);

    // The collector's check: clear, serialise, and the flag tells whether the base ran.
    FArchive Counter;
    Obj->ClearFlags(ObjectFlags_SerializeRouted);
    Obj->Serialize(Counter);
    EXPECT_FALSE(Obj->GetFlags() & ObjectFlags_SerializeRouted);
    UTestThing* const Good = Make<UTestThing>(CorePackage, "Routed");
    Good->Serialize(Counter);
    EXPECT_TRUE(Good->GetFlags() & ObjectFlags_SerializeRouted);
}

TEST_F(ObjectWorld, ArbitraryNamesAreKeptUpToTheLimit)
{
    UClass* const Class = UTestThing::StaticClass();
    // The class and the list of old names outlive this test, so the flags and the count are saved
    // here and restored at the end.
    const DWORD SavedFlags = Class->ClassFlags;
    const INT SavedCount = UObject::NbrOldArbitraryNames;
    Class->ClassFlags |= ClassFlags_ArbitraryNames;

    // With the count at 0, the next name kept must land in entry 0, which is where the check below
    // looks.
    UObject::NbrOldArbitraryNames = 0;
    Delete(Make<UTestThing>(CorePackage, "Arb1"));
    EXPECT_EQ(UObject::NbrOldArbitraryNames, 1);
    EXPECT_STREQ(*UObject::OldArbitraryNames[0], "Arb1");

    // Pretends that the list is full. One more deletion must leave the count at the limit and not
    // write behind the end of the array.
    UObject::NbrOldArbitraryNames = OBJ_MaxOldArbitraryNames;
    Delete(Make<UTestThing>(CorePackage, "Arb2"));
    EXPECT_EQ(UObject::NbrOldArbitraryNames, OBJ_MaxOldArbitraryNames);

    Class->ClassFlags = SavedFlags;
    UObject::NbrOldArbitraryNames = SavedCount;
}

/*-----------------------------------------------------------------------------
    Lookup.
-----------------------------------------------------------------------------*/

TEST_F(ObjectWorld, FindObjectByOuterAndAnyPackage)
{
    UObject* const PkgA = Make<UTestPackageStandIn>(nullptr, "FindPkgA");
    UObject* const PkgB = Make<UTestPackageStandIn>(nullptr, "FindPkgB");
    UObject* const Group = Make<UTestThing>(PkgB, "Grp");
    UObject* const InA = Make<UTestThing>(PkgA, "Twin");
    // This "Twin" lies one level deeper than the other, is of the derived class and is made later.
    // The lookups below tell the two apart by each of these differences.
    UObject* const InB = Make<UTestThing2>(Group, "Twin");

    EXPECT_EQ(UObject::StaticFindObject(nullptr, PkgA, "Twin"), InA);
    EXPECT_EQ(UObject::StaticFindObject(nullptr, Group, "Twin"), InB);
    EXPECT_EQ(UObject::StaticFindObject(nullptr, OUTER_Any, "Twin"), InB);       // hashed last
    EXPECT_EQ(UObject::StaticFindObject(nullptr, nullptr, "Twin"), nullptr);    // only top level
    EXPECT_EQ(UObject::StaticFindObject(nullptr, nullptr, "FindPkgA"), PkgA);
    // A path with dots narrows the search by its leading parts. With OUTER_Any, "FindPkgB.Twin"
    // succeeds although Grp lies in between; the full path from the top level, with a null outer,
    // finds the same object.
    EXPECT_EQ(UObject::StaticFindObject(nullptr, OUTER_Any, "FindPkgA.Twin"), InA);
    EXPECT_EQ(UObject::StaticFindObject(nullptr, OUTER_Any, "FindPkgB.Twin"), InB);   // outer in its chain
    EXPECT_EQ(UObject::StaticFindObject(nullptr, nullptr, "FindPkgB.Grp.Twin"), InB);
    EXPECT_EQ(UObject::StaticFindObject(nullptr, OUTER_Any, "NoSuchPkg.Twin"), nullptr);
    EXPECT_EQ(UObject::StaticFindObject(nullptr, OUTER_Any, "Tw%in"), nullptr);
    EXPECT_EQ(UObject::StaticFindObject(nullptr, OUTER_Any, "NeverRegisteredAnywhere"), nullptr);
    // The failed lookup must not have added its text to the name table, so a plain search for the
    // name still gives NAME_None.
    EXPECT_EQ(FName("NeverRegisteredAnywhere", FNAME_Find), NAME_None);

    // The last argument asks for the exact class. The object is a UTestThing2, so a search for
    // UTestThing finds it with 0 and misses it with 1.
    EXPECT_EQ(UObject::StaticFindObject(UTestThing::StaticClass(), Group, "Twin", 0), InB);
    EXPECT_EQ(UObject::StaticFindObject(UTestThing::StaticClass(), Group, "Twin", 1), nullptr);
    EXPECT_EQ(UObject::StaticFindObject(UTestThing2::StaticClass(), PkgA, "Twin"), nullptr);
    EXPECT_EQ(FindObject<UTestThing2>(OUTER_Any, "Twin"), InB);
    EXPECT_EQ(FindObjectChecked<UTestThing>(PkgA, "Twin"), InA);
    EXPECT_TRUE(InB->IsIn(PkgB));
    // A null outer counts as containing every object, while no object counts as lying in itself.
    EXPECT_TRUE(InB->IsIn(nullptr));
    EXPECT_FALSE(InB->IsIn(InB));
}

TEST_F(ObjectWorld, CheckedLookupOfAMissingObjectIsFatal)
{
    // Turns the fatal error into an exception for both calls, so a missing object ends the lookup
    // instead of coming back as null.
    FErrorTrap Trap;
    EXPECT_THROW(FindObjectChecked<UTestThing>(CorePackage, "NotThere"), FTestFatalError);
    EXPECT_THROW(UObject::StaticFindObjectChecked(nullptr, OUTER_Any, "NotThere"), FTestFatalError);
}

TEST_F(ObjectWorld, PackageNameFromFileName)
{
    struct FCase { const char* Path; const char* Package; };
    // The folders are dropped up to the last slash, and the name ends at its first dot: "a.b.c"
    // gives "a", not "a.b". The dots in "../Maps/" come before the slash and do not count.
    static const FCase Cases[] = {
        { "../Maps/Level1.unr", "Level1" }, { "Engine.u", "Engine" }, { "dvd:/System/Core.u", "Core" },
        { "NoExtension", "NoExtension" }, { "a.b.c", "a" },
    };
    for (const FCase& C : Cases)
    {
        char Buffer[256];
        EXPECT_STREQ(ResolvePackageNameFromFilename(C.Path, Buffer, ARRAY_COUNT(Buffer)), C.Package) << C.Path;
    }
    // Six bytes hold five characters and the closing zero, so "LongerName" is cut to "Longe" and
    // the buffer is not overrun.
    char Small[6];
    EXPECT_STREQ(ResolvePackageNameFromFilename("LongerName.u", Small, ARRAY_COUNT(Small)), "Longe");
}

/*-----------------------------------------------------------------------------
    Casting and iteration.
-----------------------------------------------------------------------------*/

TEST_F(ObjectWorld, CastsFollowTheClassChain)
{
    UObject* const Base = Make<UTestThing>(CorePackage, "CastBase");
    UObject* const Derived = Make<UTestThing2>(CorePackage, "CastDerived");
    EXPECT_EQ(Cast<UClass>(nullptr), nullptr);
    // IsA accepts a null class, whereas IsChildOf(nullptr) further down is false. The two are not
    // interchangeable when the class may be null.
    EXPECT_TRUE(Base->IsA(nullptr));
    EXPECT_EQ(Cast<UTestThing>(Derived), Derived);
    EXPECT_EQ(Cast<UTestThing2>(Base), nullptr);
    EXPECT_EQ(Cast<UClass>(Base), nullptr);
    EXPECT_EQ(Cast<UClass>(UTestThing::StaticClass()), UTestThing::StaticClass());
    EXPECT_TRUE(UTestThing2::StaticClass()->IsChildOf(UTestThing::StaticClass()));
    EXPECT_FALSE(UTestThing::StaticClass()->IsChildOf(UTestThing2::StaticClass()));
    EXPECT_FALSE(UTestThing::StaticClass()->IsChildOf(nullptr));
    EXPECT_EQ(CastChecked<UTestThing>(Derived), Derived);
    EXPECT_FATAL("Cast of TestThing Core.CastBase to TestThing2 failed", CastChecked<UTestThing2>(Base));
    // Unlike Cast, which hands a null back, CastChecked treats a null object as a failure too.
    EXPECT_FATAL("Cast of NULL to TestThing failed", CastChecked<UTestThing>(nullptr));
}

TEST_F(ObjectWorld, IteratorsVisitLiveInstancesOfTheClass)
{
    Make<UTestThing>(CorePackage, "IterA");
    UObject* const B = Make<UTestThing2>(CorePackage, "IterB");
    Make<UTestThing>(CorePackage, "IterC");
    // As a UTestThing2 it would count as a UTestThing as well. Its deletion leaves an empty slot
    // that the iterator has to step over.
    Delete(B);

    std::vector<std::string> Seen;
    for (TObjectIterator<UTestThing> It; It; ++It)
        Seen.push_back(It->GetName());
    // The iterator follows the table, and freed slots are used again, so the order of the visit
    // need not be the order of creation.
    std::sort(Seen.begin(), Seen.end());
    EXPECT_EQ(Seen, (std::vector<std::string>{ "IterA", "IterC" }));

    INT Classes = 0;
    for (TObjectIterator<UClass> It; It; ++It)
        Classes++;
    // Eleven is the number of classes in the suite's list. Others may be registered in this
    // process as well, so this is only a lower limit.
    EXPECT_GE(Classes, 11);
    // No object of this class is alive here, so a new iterator stands at its end at once.
    EXPECT_FALSE(TObjectIterator<UTestForgetful>());
}

/*-----------------------------------------------------------------------------
    Functions and states by name.
-----------------------------------------------------------------------------*/

// Builds a state's field hash the way linking does: two buckets, then overflow slots.
static void BuildFieldHash(UState* State, const std::vector<UField*>& Fields)
{
    FFieldHash& Hash = State->FieldHash;
    Hash.HashSize = 2;
    // One overflow slot for each field is enough even if all of them fall into the same bucket:
    // three fields get 2 + 3 = 5 nodes. The memory belongs to the state's hash and is given back
    // by FieldHash.Free.
    Hash.HashTable = (FFieldHashNode*)appMalloc((INT)(sizeof(FFieldHashNode) * (2 + Fields.size())), "FieldHash");
    // The block from appMalloc has no defined content, and the nodes must read as empty before the
    // first field is added.
    memset(Hash.HashTable, 0, sizeof(FFieldHashNode) * (2 + Fields.size()));
    // Counted across the whole loop and not per field, so that fields which collide get different
    // overflow slots.
    DWORD Overflow = 0;
    for (UField* Field : Fields)
        Hash.AddField(Field, Overflow);
}

TEST_F(ObjectWorld, FunctionsAreFoundInTheCurrentStateBeforeTheClass)
{
    UClass* const Class = UTestThing2::StaticClass();
    UClass* const Parent = UTestThing::StaticClass();
    UFunction* const ClassFire = Make<UFunction>(Class, "Fire");
    UFunction* const ParentReload = Make<UFunction>(Parent, "Reload");
    UState* const Firing = Make<UState>(Class, "Firing");
    // Shares its name with the class's function, so the result of a lookup shows which of the two
    // places was searched first.
    UFunction* const StateFire = Make<UFunction>(Firing, "Fire");
    // Functions and states sit in the same hash, so the lookups by name also have to check the
    // kind of what they find.
    BuildFieldHash(Class, { ClassFire, Firing });
    BuildFieldHash(Parent, { ParentReload });
    BuildFieldHash(Firing, { StateFire });

    UTestThing2* const Obj = Make<UTestThing2>(CorePackage, "Shooter");
    EXPECT_EQ(Obj->FindFunction(FName("Fire")), ClassFire);
    EXPECT_EQ(Obj->FindFunction(FName("Reload")), ParentReload);      // from the super class
    EXPECT_EQ(Obj->FindFunction(FName("Firing")), nullptr);           // a state, not a function
    EXPECT_EQ(Obj->FindState(FName("Firing")), Firing);
    EXPECT_EQ(Obj->FindState(FName("Fire")), nullptr);

    // Up to here the object has no state frame, and the lookups went to the class alone. The new
    // frame starts with the class itself as its state, which is why "Fire" needs a real state to
    // change its meaning.
    Obj->InitExecution();
    ASSERT_NE(Obj->StateFrame, nullptr);
    EXPECT_EQ(Obj->StateFrame->StateNode, Class);
    EXPECT_EQ(Obj->StateFrame->Node, Class);
    EXPECT_EQ(Obj->StateFrame->ProbeMask, ~(QWORD)0);
    EXPECT_TRUE(Obj->GetFlags() & ObjectFlags_HasStack);
    Obj->StateFrame->StateNode = Firing;
    EXPECT_EQ(Obj->FindFunction(FName("Fire")), StateFire);
    // The second argument leaves the current state out of the search, so the class's own function
    // comes back although the state has one too.
    EXPECT_EQ(Obj->FindFunction(FName("Fire"), 1), ClassFire);
    EXPECT_EQ(Obj->FindState(FName("Firing")), Firing);

    // FindField walks the Children lists and not the hash. The hash has held the function since
    // the start of the test, yet nothing is found until the lists are linked below.
    EXPECT_EQ(FindField<UFunction>(Class, "fire"), nullptr);          // not in the field lists yet
    Class->Children = Firing;
    // The state stands in front of the function, so a search for a function has to pass an entry
    // of another kind to reach it.
    Firing->Next = ClassFire;
    Parent->Children = ParentReload;
    EXPECT_EQ(FindField<UFunction>(Class, "fire"), ClassFire);        // the state of that name is skipped
    EXPECT_EQ(FindField<UFunction>(Class, "RELOAD"), ParentReload);
    EXPECT_EQ(FindField<UState>(Class, "firing"), Firing);
    EXPECT_EQ(FindField<UFunction>(Class, "NoFieldHasThisName"), nullptr);  // not even a name

    // With scripting off the checked lookup gives null even for a function that exists, so callers
    // must expect a null. With scripting on it returns the function or fails fatally.
    GIsScriptable = 0;
    EXPECT_EQ(Obj->FindFunctionChecked(FName("Fire")), nullptr);
    GIsScriptable = 1;
    EXPECT_EQ(Obj->FindFunctionChecked(FName("Fire")), StateFire);
    EXPECT_FATAL("Failed to find function Reloaded in TestThing2 Core.Shooter", Obj->FindFunctionChecked(FName("Reloaded")));
    GIsScriptable = 0;

    // The classes live on after this test, but the fields in their lists and hashes belong to it.
    // Left linked, they would lead later lookups to objects that no longer exist.
    Class->Children = nullptr;
    Parent->Children = nullptr;
    Class->FieldHash.Free();
    Parent->FieldHash.Free();
    Firing->FieldHash.Free();
}

// A loading archive whose object references come from a list and whose other
// bytes are zero: enough to feed a state frame hostile nodes.
class FObjectFeedArchive : public FArchive
{
public:
    // Marked as loading, so that SerializeStateFrame reads from this archive and takes its nodes
    // from the list.
    explicit FObjectFeedArchive(std::initializer_list<UObject*> InObjects) : Objects(InObjects) { ArIsLoading = ArIsPersistent = 1; }
    void Serialize(void* V, INT Length) override { memset(V, 0, Length); }
    FArchive& operator<<(UObject*& Object) override
    {
        // Once the list is used up, further references read as null and not from beyond its end.
        Object = Next < Objects.size() ? Objects[Next++] : nullptr;
        return *this;
    }
private:
    // A copy, since the array behind an initializer list does not outlive the statement that
    // creates the archive.
    std::vector<UObject*> Objects;
    size_t Next = 0;
};

TEST_F(ObjectWorld, LoadedStateFrameRefusesNodesThatAreNotStructs)
{
    UClass* const Class = UTestThing2::StaticClass();
    UTestThing2* const Obj = Make<UTestThing2>(CorePackage, "Hostile");
    UTestThing* const NotAStruct = Make<UTestThing>(CorePackage, "NotAStruct");

    // The references are handed out in order: the first becomes the frame's node, the second its
    // state. A node that is no struct sets the archive's error and leaves both Node and Code null,
    // so nothing can run from it.
    FObjectFeedArchive BadNode({ NotAStruct, Class });
    Obj->SerializeStateFrame(BadNode);
    EXPECT_TRUE(BadNode.GetError());
    EXPECT_EQ(Obj->StateFrame->Node, nullptr);
    EXPECT_EQ(Obj->StateFrame->Code, nullptr);

    // Here the node is good and only the state is wrong, which must be refused just the same.
    FObjectFeedArchive BadState({ Class, NotAStruct });
    Obj->SerializeStateFrame(BadState);
    EXPECT_TRUE(BadState.GetError());

    // The counterpart with two proper structs shows that the errors above come from the wrong
    // objects and not from the zero bytes.
    FObjectFeedArchive Good({ Class, Class });
    Obj->SerializeStateFrame(Good);
    EXPECT_FALSE(Good.GetError());
    EXPECT_EQ(Obj->StateFrame->Node, Class);
}

// A value names an object of the class in the outer: found, it is the
// result; "None" clears the result; anything else leaves it untouched.
TEST_F(ObjectWorld, ParseObjectFindsByNameAndLeavesTheResultWhenNothingIsFound)
{
    UObject* const Target = Make<UTestThing>(CorePackage, "ParseTarget");
    UObject* const Other = Make<UTestThing>(CorePackage, "ParseOther");
    struct FCase { const char* Stream; UClass* Class; UBOOL bFound; UObject* Result; };
    // The return value says whether the text was understood, not whether there is an object:
    // "OBJ=none" returns 1 with a null result.
    const FCase Cases[] = {
        { "OBJ=ParseTarget", UTestThing::StaticClass(), 1, Target },
        { "X=1 OBJ=parsetarget", UObject::StaticClass(), 1, Target },      // names compare without case; a parent class finds it
        { "OBJ=none", UTestThing::StaticClass(), 1, nullptr },
        { "OBJ=ParseMissing", UTestThing::StaticClass(), 0, Other },
        { "OBJ=ParseTarget", UTestThing2::StaticClass(), 0, Other },       // of another class
        { "XOBJ=ParseTarget", UTestThing::StaticClass(), 0, Other },       // no word start
    };
    for (const FCase& C : Cases)
    {
        // Starts as Other and not as null, so the three outcomes can be told apart: Target for a
        // hit, null for "none", and Other when the result was left untouched.
        UObject* Result = Other;
        EXPECT_EQ(ParseObject(C.Stream, "OBJ=", C.Class, Result, CorePackage), C.bFound) << C.Stream;
        EXPECT_EQ(Result, C.Result) << C.Stream;
    }
}
