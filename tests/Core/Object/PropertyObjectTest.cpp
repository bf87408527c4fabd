// The reference kinds: object, class and delegate properties. Layout at the
// host's sizes, text export and import through the object lookup (with the
// wrong-class and unresolved cases), clean-up of dying targets, delegate
// signatures and the rebinding of delegates copied into a new owner.
#include "ClassTestSupport.h"

// An object that can be marked as being destroyed and counts its Modify calls.
class UTestDying : public UObject
{
    DECLARE_CLASS(UTestDying, UObject, 0, Core)
    UTestDying() {}
    // The flag stands in for real destruction, so a test can have a dying target that is still a
    // whole object and can be inspected afterwards.
    UBOOL bDying = 0;
    INT ModifyCalls = 0;
    UBOOL IsPendingKill() override { return bDying; }
    void Modify() override { ModifyCalls++; }
};

IMPLEMENT_CLASS(UTestDying)

// A package map that records the object references it is asked to send.
class UTestNetMap : public UPackageMap
{
    DECLARE_CLASS(UTestNetMap, UPackageMap, 0, Core)
    UTestNetMap() {}
    UClass* LastClass = nullptr;
    UObject* LastObject = nullptr;
    UBOOL SerializeObject(FArchive& Ar, UClass* InClass, UObject*& Obj) override
    {
        LastClass = InClass;
        LastObject = Obj;
        // Nothing is written to the archive. The answer 0 lets the caller check that the property
        // hands back the map's own result.
        return 0;
    }
};

IMPLEMENT_CLASS(UTestNetMap)

namespace
{

class ReferenceWorld : public ReflectionWorld
{
protected:
    static void SetUpTestSuite()
    {
        // The base set-up runs first and the reference kinds are added to it. UTestDying is
        // registered as well, because the class import test looks it up by name.
        ReflectionWorld::SetUpTestSuite();
        RegisterTree(UObjectProperty::StaticClass());
        RegisterTree(UClassProperty::StaticClass());
        RegisterTree(UDelegateProperty::StaticClass());
        RegisterTree(UTestDying::StaticClass());
    }

    UObjectProperty* LinkedObject(const char* Name, UClass* PropertyClass, DWORD Flags = 0, INT Dim = 1)
    {
        UObjectProperty* const Property = NewAlone<UObjectProperty>(Name, Flags, Dim);
        Property->PropertyClass = PropertyClass;
        return LinkAlone(Property);
    }

    // A function of Owner with the given parameter kinds, in order.
    UFunction* NewFunction(UStruct* Owner, const char* Name, std::initializer_list<UProperty*(*)(ReferenceWorld*, UFunction*)> Parms)
    {
        UFunction* const Function = Make<UFunction>(Owner, Name);
        std::vector<UField*> Fields;
        // The parameters are passed as maker functions because each one needs the new function as
        // its owner, and that does not exist until this point.
        for (auto MakeParm : Parms)
            Fields.push_back(MakeParm(this, Function));
        // Link points at the slot to fill next, first the function's Children and then the Next of
        // the field just added. This keeps the parameters in the order given, which is the order a
        // delegate signature is compared in.
        UField** Link = &Function->Children;
        for (UField* Field : Fields)
        {
            *Link = Field;
            Link = &Field->Next;
        }
        Function->NumParms = (BYTE)Fields.size();
        return Function;
    }
    static UProperty* IntParm(ReferenceWorld* W, UFunction* F) { return W->NewProperty<UIntProperty>(F, "I", PropertyFlags_Parm); }
    // It differs from IntParm in type by nothing but the out flag, so a mismatch between the two
    // comes from how the value is passed.
    static UProperty* OutIntParm(ReferenceWorld* W, UFunction* F) { return W->NewProperty<UIntProperty>(F, "O", PropertyFlags_Parm | PropertyFlags_OutParm); }
    static UProperty* StrParm(ReferenceWorld* W, UFunction* F) { return W->NewProperty<UStrProperty>(F, "S", PropertyFlags_Parm); }
};

/*-----------------------------------------------------------------------------
    Layout and the property object.
-----------------------------------------------------------------------------*/

TEST_F(ReferenceWorld, ReferencesTakeHostSizesAndOwnedOnesNeedConstruction)
{
    UStruct* const Owner = NewStruct("RefOwner");
    UByteProperty* const Byte = NewProperty<UByteProperty>(Owner, "B");
    UObjectProperty* const Plain = NewProperty<UObjectProperty>(Owner, "Plain");
    UObjectProperty* const Inline = NewProperty<UObjectProperty>(Owner, "Inline", PropertyFlags_ExportObject | PropertyFlags_InlineObject);
    UObjectProperty* const ExportOnly = NewProperty<UObjectProperty>(Owner, "ExportOnly", PropertyFlags_ExportObject);
    UObjectProperty* const Instanced = NewProperty<UObjectProperty>(Owner, "Instanced", PropertyFlags_InstancedObject);
    UByteProperty* const Byte2 = NewProperty<UByteProperty>(Owner, "B2");
    UDelegateProperty* const Delegate = NewProperty<UDelegateProperty>(Owner, "__OnHit__Delegate");
    // The first byte pushes Plain to 8, and the four 8-byte references run up to 40. The second
    // byte sits there and pushes the delegate on to 48.
    LinkAll(Owner, {Byte, Plain, Inline, ExportOnly, Instanced, Byte2, Delegate});

    EXPECT_EQ(Plain->Offset, 8);
    EXPECT_EQ(Plain->ElementSize, 8);
    EXPECT_EQ(Delegate->Offset, 48);
    EXPECT_EQ(Delegate->ElementSize, (INT)sizeof(FScriptDelegate));
    EXPECT_EQ(sizeof(FScriptDelegate), 16u);
    EXPECT_FALSE(Plain->PropertyFlags & PropertyFlags_NeedCtorLink);
    // ExportObject together with InlineObject, or InstancedObject alone, makes the property need
    // construction and destruction. ExportObject alone does not, and neither does a plain
    // reference.
    EXPECT_TRUE(Inline->PropertyFlags & PropertyFlags_NeedCtorLink);
    EXPECT_FALSE(ExportOnly->PropertyFlags & PropertyFlags_NeedCtorLink);
    EXPECT_TRUE(Instanced->PropertyFlags & PropertyFlags_NeedCtorLink);
    EXPECT_TRUE(Delegate->PropertyFlags & PropertyFlags_NeedCtorLink);

    // Tagged data calls a class reference an object reference.
    UClassProperty* const ClassRef = Linked<UClassProperty>("ClassRef");
    EXPECT_EQ(ClassRef->GetID(), 5);
    EXPECT_EQ(Plain->GetID(), 5);
    EXPECT_EQ(Delegate->GetID(), 7);
    EXPECT_TRUE(UClassProperty::StaticClass()->ClassFlags & ClassFlags_IsAObjectProperty);
}

TEST_F(ReferenceWorld, SavingAReferenceToAPerReferenceClassMarksItOwned)
{
    UClass* const Owned = NewClass("OwnedThing", UObject::StaticClass());
    Owned->ClassFlags |= ClassFlags_InstancePerReference;
    UObjectProperty* const Property = LinkedObject("Sub", Owned);

    FRefByteArchive Saver(0, 1);
    Property->Serialize(Saver);
    // Saving changes the property itself: Serialize adds these flag bits because the target class
    // is marked as instanced per reference. Comparing against the whole mask makes the check fail
    // if only one of the two bits is set.
    EXPECT_EQ(Property->PropertyFlags & 0x04000008u, 0x04000008u);

    UObjectProperty* const Loaded = NewProperty<UObjectProperty>(NewStruct("LoadOwner"), "Sub");
    FRefByteArchive Loader(1, 1, Saver.Bytes);
    Loaded->Serialize(Loader);
    EXPECT_FALSE(Loader.IsError());
    EXPECT_EQ(Loaded->PropertyClass, Owned);
    EXPECT_EQ(Loaded->PropertyFlags & 0x04000008u, 0x04000008u);
    // The need for construction is worked out when linking, from the flags just loaded, so it can
    // be tested only after this call.
    LinkAlone(Loaded);
    EXPECT_TRUE(Loaded->PropertyFlags & PropertyFlags_NeedCtorLink);
}

TEST_F(ReferenceWorld, ReferencesTravelThroughThePackageMap)
{
    UObjectProperty* const Property = LinkedObject("Sent", UTestThing::StaticClass());
    UTestNetMap* const Map = Make<UTestNetMap>(CorePackage, "NetMap");
    // The map is sent as its own test object. It is not a UTestThing, which shows that the
    // property passes the pointer and its class on without checking one against the other.
    UObject* Value = Map;
    FBitWriter Writer(64);
    EXPECT_EQ(Property->NetSerializeItem(Writer, Map, &Value), 0);      // the map's answer
    EXPECT_EQ(Map->LastClass, UTestThing::StaticClass());
    EXPECT_EQ(Map->LastObject, Map);
}

/*-----------------------------------------------------------------------------
    Object text.
-----------------------------------------------------------------------------*/

TEST_F(ReferenceWorld, ObjectTextExportsClassAndPathAndReadsBack)
{
    UObjectProperty* const Property = LinkedObject("Target", UTestThing::StaticClass());
    // A package of the test's own, so leftovers of other tests named alike never answer.
    UObject* const Package = Make<UTestPackageStandIn>(nullptr, "RefTextPkg");
    // The object is of a class derived from the property's class. The export has to name the
    // object's own class, TestThing2, and not TestThing.
    UTestThing2* const Thing = Make<UTestThing2>(Package, "RefThing");
    UObject* Value = Thing;
    EXPECT_EQ(Export(Property, (BYTE*)&Value), "TestThing2'RefTextPkg.RefThing'");
    UObject* None = nullptr;
    EXPECT_EQ(Export(Property, (BYTE*)&None), "None");

    // The quoted form, the bare name and None, each from a different start.
    struct FCase { const char* Text; UObject* Expected; size_t Consumed; };
    // The quoted case reads 10 letters of class name, a quote, 19 characters of path and a quote,
    // 31 in all, and leaves the comma. After a bare name the blanks are read too: 8 letters and 2
    // spaces make 10. None is accepted in any case, and a space may stand before the opening
    // quote.
    const FCase Cases[] = {
        {"TestThing2'RefTextPkg.RefThing',", Thing, 31},
        {"RefThing  ,", Thing, 10},
        {"none)", nullptr, 4},
        {"TestThing2 'RefThing'", Thing, 21},
    };
    for (const FCase& C : Cases)
    {
        // The variable starts as the opposite of what is expected, so an import that stores
        // nothing cannot pass.
        UObject* Read = C.Expected ? nullptr : Thing;
        const TCHAR* const End = Property->ImportText(C.Text, (BYTE*)&Read, 0);
        ASSERT_NE(End, nullptr) << C.Text;
        EXPECT_EQ(Read, C.Expected) << C.Text;
        EXPECT_EQ((size_t)(End - C.Text), C.Consumed) << C.Text;
    }
}

TEST_F(ReferenceWorld, ObjectImportRefusesWrongClassesAndReportsOnlyWhenAsked)
{
    FFakeSystemScope System;
    // The capture is set up before the first import, because the test checks both which warnings
    // appear and that none do when they are not asked for.
    FWarnCapture Warnings;
    UObjectProperty* const Property = LinkedObject("Thing2Ref", UTestThing2::StaticClass());
    UObject* const Package = Make<UTestPackageStandIn>(nullptr, "RefCastPkg");
    UTestThing* const Plain = Make<UTestThing>(Package, "PlainThing");
    UObject* Value = Plain;

    // The quoted form finds an object of the wrong family: stored as null, failed.
    EXPECT_EQ(Property->ImportText("TestThing'RefCastPkg.PlainThing'", (BYTE*)&Value, PortFlags_WarnFailures), nullptr);
    // The quoted name does resolve, but to a TestThing where a TestThing2 is required. This
    // failure overwrites the old reference with null, unlike the lookups below, which fail without
    // touching it.
    EXPECT_EQ(Value, nullptr);
    EXPECT_TRUE(Warnings.Contains("bad cast in 'TestThing'RefCastPkg.PlainThing''"));
    EXPECT_FALSE(Warnings.Contains("unresolved"));

    // A bare name is looked up within the property's class only.
    Warnings.Clear();
    Value = Plain;
    EXPECT_EQ(Property->ImportText("PlainThing", (BYTE*)&Value, 0), nullptr);
    EXPECT_EQ(Value, Plain);
    // The import fails in the same way with or without WarnFailures. The flag only decides whether
    // the failure is reported.
    EXPECT_EQ(Warnings.Num(), 0u);
    EXPECT_EQ(Property->ImportText("PlainThing", (BYTE*)&Value, PortFlags_WarnFailures), nullptr);
    EXPECT_TRUE(Warnings.Contains("unresolved reference to 'PlainThing'"));

    // An unknown class, a missing object, a path with no closing quote.
    Warnings.Clear();
    EXPECT_EQ(Property->ImportText("NoSuchClass'RefCastPkg.PlainThing'", (BYTE*)&Value, PortFlags_WarnFailures), nullptr);
    // An unknown class name and a missing object are reported differently: the first as an
    // unresolved cast, the second as an unresolved reference.
    EXPECT_TRUE(Warnings.Contains("unresolved cast in 'NoSuchClass'RefCastPkg.PlainThing''"));
    EXPECT_EQ(Property->ImportText("TestThing2'RefCastPkg.Missing'", (BYTE*)&Value, PortFlags_WarnFailures), nullptr);
    EXPECT_TRUE(Warnings.Contains("unresolved reference to 'TestThing2'RefCastPkg.Missing''"));
    EXPECT_EQ(Property->ImportText("TestThing2'RefCastPkg.PlainThing", (BYTE*)&Value, 0), nullptr);
    // One check covers the three failures above, since none of them may change the value.
    EXPECT_EQ(Value, Plain);
}

TEST_F(ReferenceWorld, ClassImportDropsClassesOutsideTheMetaClassFamily)
{
    UClassProperty* const Property = Linked<UClassProperty>("ThingClass");
    // The two classes do different work. PropertyClass makes the lookup search for class objects,
    // and MetaClass then limits which of the classes found may be stored.
    Property->MetaClass = UTestThing::StaticClass();
    Property->PropertyClass = UClass::StaticClass();

    UObject* Value = nullptr;
    const char* const Good = "TestThing2";
    EXPECT_EQ(Property->ImportText(Good, (BYTE*)&Value, 0), Good + 10);
    EXPECT_EQ(Value, UTestThing2::StaticClass());

    // A class of another family leaves null but the import still succeeds.
    const char* const Other = "TestDying";
    // The name is found and all nine letters are read, so the returned position signals success
    // although the class was dropped. A caller has to look at the stored value to notice.
    EXPECT_EQ(Property->ImportText(Other, (BYTE*)&Value, 0), Other + 9);
    EXPECT_EQ(Value, nullptr);
}

/*-----------------------------------------------------------------------------
    Garbage collection and copies.
-----------------------------------------------------------------------------*/

TEST_F(ReferenceWorld, CleanupClearsOnlyDyingTargetsAndModifiesTheTarget)
{
    UObjectProperty* const Refs = LinkedObject("Refs", UObject::StaticClass(), 0, 2);
    UDelegateProperty* const Delegate = Linked<UDelegateProperty>("__Hit__Delegate");
    UTestDying* const Dying = Make<UTestDying>(CorePackage, "Dying");
    UTestDying* const Living = Make<UTestDying>(CorePackage, "Living");
    Dying->bDying = 1;

    // The living target comes first and the dying one second, so both array elements have to be
    // visited and judged on their own.
    UObject* Values[2] = {Living, Dying};
    Refs->CleanupDestroyed((BYTE*)Values);
    EXPECT_EQ(Values[0], Living);
    EXPECT_EQ(Values[1], nullptr);
    // Modify is called on the object being destroyed, once for each reference cleared, and not on
    // a target that stays.
    EXPECT_EQ(Dying->ModifyCalls, 1);
    EXPECT_EQ(Living->ModifyCalls, 0);

    FScriptDelegate Bound = {Dying, FName("OnHit", FNAME_Add)};
    Delegate->CleanupDestroyed((BYTE*)&Bound);
    EXPECT_EQ(Bound.Object, nullptr);
    // The function name is reset along with the object, so no half-bound delegate remains. The
    // call count below is 2 because it carries on from the cleared reference above.
    EXPECT_EQ(Bound.FunctionName, NAME_None);
    EXPECT_EQ(Dying->ModifyCalls, 2);
}

TEST_F(ReferenceWorld, PlainCopiesShareTheTargetWithoutInstancing)
{
    UObjectProperty* const Owned = LinkedObject("Owned", UObject::StaticClass(), PropertyFlags_InstancedObject, 2);
    UTestThing* const Thing = Make<UTestThing>(CorePackage, "Shared");
    UObject* Src[2] = {Thing, nullptr};
    // The destination holds the source's values the other way round, so both elements must be
    // written, including the one that becomes null.
    UObject* Dest[2] = {nullptr, Thing};
    // Per-owner copies are asked for with an owner and Instance; without them the pointers are copied.
    Owned->CopyCompleteValue(Dest, Src, nullptr, 1);
    EXPECT_EQ(Dest[0], Thing);
    EXPECT_EQ(Dest[1], nullptr);
    Dest[0] = nullptr;
    // An owner is given here but Instance is 0, and the pointer is still shared: neither argument
    // is enough alone to make a new object.
    Owned->CopyCompleteValue(Dest, Src, Thing, 0);
    EXPECT_EQ(Dest[0], Thing);
}

TEST_F(ReferenceWorld, OwnedTargetsAreCopiedForEachOwner)
{
    UObjectProperty* const Owned = LinkedObject("Part", UObject::StaticClass(), PropertyFlags_InstancedObject);
    UObject* const Package = Make<UTestPackageStandIn>(nullptr, "PartPkg");
    UTestThing* const Owner = Make<UTestThing>(Package, "Body");
    // The template lives in another package than the owner, so the check on the copy's outer can
    // tell the two apart.
    UTestThing2* const Template = Make<UTestThing2>(CorePackage, "PartTemplate");
    UObject* Src = Template;
    UObject* Dest = nullptr;
    Owned->CopyCompleteValue(&Dest, &Src, Owner, 1);
    ASSERT_NE(Dest, nullptr);
    // The copy was made by the property and not by Make, so the test has to add it to the
    // fixture's list itself.
    Made.push_back(Dest);
    EXPECT_NE(Dest, Template);
    EXPECT_EQ(Dest->GetClass(), UTestThing2::StaticClass());
    // The copy is placed beside its owner, in the owner's own outer, and not inside the owner.
    EXPECT_EQ(Dest->GetOuter(), Package);

    UObject* NullSrc = nullptr;
    // A null source makes no new object; it replaces the earlier copy's pointer with null. The
    // copy itself is still reachable through Made.
    Owned->CopyCompleteValue(&Dest, &NullSrc, Owner, 1);
    EXPECT_EQ(Dest, nullptr);
}

/*-----------------------------------------------------------------------------
    Delegates.
-----------------------------------------------------------------------------*/

class DelegateWorld : public ReferenceWorld
{
protected:
    UClass* Owner = nullptr;           // holds the delegate property and its signature
    UClass* TargetClass = nullptr;     // the class whose functions delegates name
    UDelegateProperty* Property = nullptr;

    void SetUp() override
    {
        ReferenceWorld::SetUp();
        Owner = NewClass("Watcher", UObject::StaticClass());
        TargetClass = NewClass("Listener", UObject::StaticClass());
        // The signature's name is wrapped in 12 characters, two underscores before it and
        // "__Delegate" after it. Taking these off leaves OnHit, the name of the function made
        // next.
        Property = NewProperty<UDelegateProperty>(Owner, "__OnHit__Delegate");
        UFunction* const Signature = NewFunction(Owner, "OnHit", {IntParm, OutIntParm});
        Property->Function = Signature;
        Owner->Children = Signature;
        UFunction* const Fits = NewFunction(TargetClass, "Handle", {IntParm, OutIntParm});
        // Each unfit function breaks the signature in one respect: one parameter too many, a
        // second parameter that is not an out parameter, or a first one of another type. If
        // binding goes wrong, the failing case therefore points at the rule concerned.
        UFunction* const TooMany = NewFunction(TargetClass, "HandleMore", {IntParm, OutIntParm, IntParm});
        UFunction* const WrongOut = NewFunction(TargetClass, "HandleByValue", {IntParm, IntParm});
        UFunction* const WrongKind = NewFunction(TargetClass, "HandleText", {StrParm, OutIntParm});
        SetChildren(TargetClass, {Fits, TooMany, WrongOut, WrongKind});
        // Linking also gives the property its offset, which the copy test uses to place the value
        // in its block.
        LinkAll(Owner, {Property});
    }
};

TEST_F(DelegateWorld, ImportBindsOnlyFunctionsThatFitTheSignature)
{
    UObject* const Listener = Make<UTestThing>(CorePackage, "Ear");
    // The object is created as a UTestThing and then given TargetClass as its class, so that a
    // search for its functions goes through those set up above.
    Listener->Class = TargetClass;

    struct FCase { const char* Text; UObject* Object; const char* Function; };
    const FCase Cases[] = {
        {"Ear.handle", Listener, "Handle"},         // the function's own name, whatever the case given
        {"Listener.Handle", TargetClass, "Handle"}, // a class searches its own functions
        {"Ear.HandleMore", nullptr, "None"},
        {"Ear.HandleByValue", nullptr, "None"},
        {"Ear.HandleText", nullptr, "None"},
        {"Ear.Missing", nullptr, "None"},
        {"Nobody.Handle", nullptr, "None"},
        {"Ear", nullptr, "None"},
    };
    for (const FCase& C : Cases)
    {
        // The value starts out bound, so the cases that find nothing must clear it and cannot pass
        // by leaving it alone.
        FScriptDelegate Value = {Owner, FName("Stale", FNAME_Add)};
        const TCHAR* const End = Property->ImportText(C.Text, (BYTE*)&Value, 0);
        // The whole text is read even when nothing fits. A null object in the value, not the
        // returned position, is what tells that binding failed.
        EXPECT_EQ(End, C.Text + strlen(C.Text)) << C.Text;
        EXPECT_EQ(Value.Object, C.Object) << C.Text;
        EXPECT_STREQ(*Value.FunctionName, C.Function) << C.Text;
    }

    FScriptDelegate Bound = {Listener, FName("Handle", FNAME_Add)};
    EXPECT_EQ(Export(Property, (BYTE*)&Bound), "Ear.Handle");
    FScriptDelegate Unbound = {nullptr, FName("Handle", FNAME_Add)};
    // Without an object the function name is dropped from the text, although the value still holds
    // Handle.
    EXPECT_EQ(Export(Property, (BYTE*)&Unbound), "None.None");
    // Against the zero value only the object counts.
    EXPECT_TRUE(Property->Identical(&Unbound, nullptr));
    EXPECT_FALSE(Property->Identical(&Bound, &Unbound));
}

TEST_F(DelegateWorld, ShortNamesAndOverlongPartsFailWithoutOverrun)
{
    UObject* const Listener = Make<UTestThing>(CorePackage, "Ear");
    Listener->Class = TargetClass;
    // Twelve characters or fewer leave no signature name.
    UDelegateProperty* const Short = NewProperty<UDelegateProperty>(Owner, "Delegate");
    LinkAll(Owner, {Short});
    FScriptDelegate Value = {Listener, NAME_None};
    EXPECT_NE(Short->ImportText("Ear.Handle", (BYTE*)&Value, 0), nullptr);
    EXPECT_EQ(Value.Object, nullptr);

    const std::string LongObject = std::string(80, 'x') + ".Handle";
    const std::string LongFunction = "Ear." + std::string(80, 'y');
    // One text has the overlong part before the dot and the other after it. In both the import
    // reads to the very end and unbinds the delegate, so no tail of the long name is left for the
    // caller to trip over.
    for (const std::string& Text : {LongObject, LongFunction})
    {
        Value = {Listener, FName("Handle", FNAME_Add)};
        EXPECT_EQ(Property->ImportText(Text.c_str(), (BYTE*)&Value, 0), Text.c_str() + Text.size());
        EXPECT_EQ(Value.Object, nullptr);
        EXPECT_EQ(Value.FunctionName, NAME_None);
    }
}

TEST_F(DelegateWorld, ADelegateOutsideAClassIsFatalOnImport)
{
    UObject* const Listener = Make<UTestThing>(CorePackage, "Ear");
    Listener->Class = TargetClass;
    // Linked places this property in an owner that is not a class. The import needs a class to
    // search for the signature, and its cast stops the program instead of just leaving the value
    // unbound.
    UDelegateProperty* const Stray = Linked<UDelegateProperty>("__Stray__Delegate");
    FScriptDelegate Value = {nullptr, NAME_None};
    EXPECT_FATAL("to Class failed", Stray->ImportText("Ear.Handle", (BYTE*)&Value, 0));
}

TEST_F(DelegateWorld, CopiesIntoANamedOwnerRebindToIt)
{
    // The value lies in the new object's block at the property's offset.
    UTestThing* const NewOwner = Make<UTestThing>(CorePackage, "Fresh");
    UTestThing* const Other = Make<UTestThing>(CorePackage, "Other");
    const FName Handle("Handle", FNAME_Add);
    // The block reaches exactly to the end of the delegate. CopyCompleteValue finds the holding
    // object by going back from the destination by the property's offset, so the value must lie at
    // that offset and not in a separate variable.
    std::vector<BYTE> Block(Property->Offset + sizeof(FScriptDelegate));
    FScriptDelegate* const Dest = (FScriptDelegate*)&Block[Property->Offset];
    // The destination is cleared before each copy, so no result carries over from the one before.
    // Instance is 0 throughout: rebinding depends on the owner and not on that argument.
    auto Copy = [&](FScriptDelegate Src, UObject* CopyOwner) -> FScriptDelegate
    {
        *Dest = {nullptr, NAME_None};
        Property->CopyCompleteValue(Dest, &Src, CopyOwner, 0);
        return *Dest;
    };
    // No real object lies here. The start of the block serves only as the address that the rebound
    // delegate is compared with.
    UObject* const Container = (UObject*)Block.data();

    // Bound to a class the owner belongs to: the owner.
    EXPECT_EQ(Copy({UTestThing::StaticClass(), Handle}, NewOwner).Object, NewOwner);
    // Bound to a plain object with a function: the object that holds the value.
    EXPECT_EQ(Copy({Other, Handle}, NewOwner).Object, Container);
    // Without a function name, or into an owner still being made: as it was.
    EXPECT_EQ(Copy({Other, NAME_None}, NewOwner).Object, Other);
    const FName Named = NewOwner->Name;
    // An owner without a name counts as still being made, so the delegate keeps its old target.
    // The name is put back afterwards, which leaves the object as it was.
    NewOwner->Name = NAME_None;
    EXPECT_EQ(Copy({Other, Handle}, NewOwner).Object, Other);
    NewOwner->Name = Named;
    // With no owner there is nothing to rebind to, and the function name must still come across
    // unchanged.
    EXPECT_EQ(Copy({Other, Handle}, nullptr).FunctionName, Handle);
}

} // namespace
