// The object system's life cycle: start-up and registration of the native
// classes, the per-frame check, shut-down, and the shut-down after a fatal
// error. Start-up and shut-down change every table, so each scenario runs in
// a fresh copy of this program, as a real run would see them.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "Core.h"
#include "ErrorTrap.h"
#include "FreshProcess.h"

// Filed under a package that nothing else creates.
class UTestSystemThing : public UObject
{
    DECLARE_CLASS(UTestSystemThing, UObject, 0, SystemTestPkg)
    UTestSystemThing() {}
    // Builds the object in memory that the caller supplies, without registering it. Name and
    // package stay plain text here; registration later makes the real name and the outer from
    // them.
    UTestSystemThing(EStaticConstructor, const char* InName, const char* InPackage)
        : UObject(EC_StaticConstructor, InName, InPackage, 0) {}
};

// Records the order of destroys and frees, and its shut-down calls.
class UTestLifeCycle : public UObject
{
    DECLARE_CLASS(UTestLifeCycle, UObject, 0, Core)
    UTestLifeCycle() {}
    // Static, because the objects that write to it are gone when a test reads it. A test that
    // reads the list clears it just before the step it measures.
    static inline std::vector<std::string> Events;
    INT Shutdowns = 0;
    UBOOL bThrowOnShutdown = 0;
    void Destroy() override
    {
        // Logged before the base class runs, so the entry does not depend on what the base's
        // Destroy leaves of the object.
        Events.push_back(std::string("destroy ") + GetName());
        Super::Destroy();
    }
    // Its destructor runs when the object's own does.
    struct FFreeLog { ~FFreeLog() { Events.push_back("free"); } } FreeLog;
    void ShutdownAfterError() override
    {
        // Counted before the throw, so a call that fails still counts as made: the fatal error
        // test expects 1 for the object that throws.
        Shutdowns++;
        if (bThrowOnShutdown)
            throw FTestFatalError("failed while shutting down");
    }
};

// Its registration registers more while the outer registration runs.
class UTestNestedRegistrant : public UObject
{
    DECLARE_CLASS(UTestNestedRegistrant, UObject, 0, Core)
    UTestNestedRegistrant() {}
    UTestNestedRegistrant(EStaticConstructor, const char* InName, const char* InPackage)
        : UObject(EC_StaticConstructor, InName, InPackage, 0) {}
    static inline UObject* Follower = nullptr;
    // Runs inside the outer ProcessRegistrants pass. Without a Follower it is plain registration;
    // with one, it queues that object and starts a second pass from within the first.
    void Register() override
    {
        Super::Register();
        if (!Follower)
            return;
        // The list grows while the outer pass is still working on it. The nested call must leave
        // Follower alone, so its index is still INDEX_NONE right afterwards, and the outer pass
        // registers it later.
        UObject::GObjRegistrants.AddItem(Follower);
        UObject::ProcessRegistrants();          // nested: returns at once
        EXPECT_EQ(Follower->GetIndex(), (DWORD)INDEX_NONE);
    }
};

IMPLEMENT_CLASS(UTestSystemThing)
IMPLEMENT_CLASS(UTestLifeCycle)
IMPLEMENT_CLASS(UTestNestedRegistrant)

namespace
{

// A native object as class registration builds one, made after start-up.
template<class T = UTestSystemThing> UObject* NewNativeObject(const char* Name, const char* Package)
{
    // Raw memory and placement new bypass ConstructObject, so the object is in no table until the
    // test calls ConditionalRegister. That lets a test choose the moment of registration and catch
    // its fatal errors.
    void* const Memory = appMalloc(sizeof(T), "TestObject");
    UObject* const Obj = new(Memory) T(EC_StaticConstructor, Name, Package);
    // This constructor is given only a name and a package, so the class is filled in by hand. The
    // fatal messages print it, as in "TestSystemThing SystemTestPkg.Twin".
    Obj->Class = T::StaticClass();
    return Obj;
}

TEST(ObjectSystem, StartUpRegistersTheNativeClassesInTheirPackages)
{
    RunInFreshProcess([] {
        UTestSystemThing::StaticClass();        // waits for start-up like the Core's classes
        StartObjectSystem();
        EXPECT_TRUE(UObject::GetInitialized());
        // A finished start-up leaves nothing behind: the chain of waiting objects is empty, the
        // list of registrants is used up, and the nesting count is back at 0.
        EXPECT_EQ(UObject::GAutoRegister, nullptr);
        EXPECT_EQ(UObject::GObjRegistrants.Num(), 0);
        EXPECT_EQ(UObject::GObjRegisterCount, 0);

        UPackage* const Core = FindObject<UPackage>(nullptr, "Core");
        // A failed ASSERT returns from the lambda, so the lookups below never run with a null
        // outer, which would search the top level instead.
        ASSERT_NE(Core, nullptr);
        // Every class the start-up asks for is there by name, before anything else
        // asks for its class object.
        static const char* const StartUpClasses[] = {
            "Object", "Class", "State", "Subsystem", "System", "Property", "StructProperty", "Field",
            "MapProperty", "ArrayProperty", "FixedArrayProperty", "StrProperty", "NameProperty",
            "ClassProperty", "ObjectProperty", "FloatProperty", "BoolProperty", "IntProperty",
            "PointerProperty", "ByteProperty", "DelegateProperty", "Language", "TextBufferFactory",
            "Factory", "Package", "Commandlet", "LinkerSave", "Linker", "LinkerLoad", "Enum", "TextBuffer",
            "PackageMap", "Const", "Function", "Struct", "Exporter" };
        for (const char* Name : StartUpClasses)
            EXPECT_NE(FindObject<UClass>(Core, Name), nullptr) << Name;
        UPackage* const Editor = FindObject<UPackage>(nullptr, "Editor");
        ASSERT_NE(Editor, nullptr);
        EXPECT_NE(FindObject<UClass>(Editor, "ObjectExporterT3D"), nullptr);
        UClass* const Classes[] = { UObject::StaticClass(), UClass::StaticClass(), UField::StaticClass(),
                                    UPackage::StaticClass(), UFunction::StaticClass(), UTextBuffer::StaticClass() };
        for (UClass* Class : Classes)
        {
            EXPECT_TRUE(Class->IsValid()) << Class->GetRegisterName();
            EXPECT_EQ(Class->GetOuter(), Core);
            EXPECT_STREQ(Class->GetName(), Class->GetRegisterName());
            // The class must be the same object by both routes, StaticClass and a lookup by name.
            // A second class object registered under the same name would show up here.
            EXPECT_EQ(FindObject<UClass>(Core, Class->GetRegisterName()), Class);
            EXPECT_NE(Class->GetDefaultObject(), nullptr) << Class->GetName();
        }
        EXPECT_STREQ(UObjectExporterT3D::StaticClass()->GetPathName(), "Editor.ObjectExporterT3D");

        // Registration made the package that no one had made before.
        UPackage* const Made = FindObject<UPackage>(nullptr, "SystemTestPkg");
        ASSERT_NE(Made, nullptr);
        EXPECT_EQ(UTestSystemThing::StaticClass()->GetOuter(), Made);

        UPackage* const Transient = UObject::GetTransientPackage();
        ASSERT_NE(Transient, nullptr);
        EXPECT_STREQ(Transient->GetFullName(), "Package Transient");
        // Membership in the root set keeps the package from the garbage collector even when
        // nothing else refers to it.
        EXPECT_NE(UObject::GObjRoot.FindItemIndex(Transient), INDEX_NONE);
        ASSERT_NE(UObject::GObjPackageRemap, nullptr);
        EXPECT_EQ(UObject::GObjPackageRemap->Num(), 1);

        // After start-up a new class registers at once, and objects can be made.
        UClass* const Late = UTestLifeCycle::StaticClass();
        EXPECT_TRUE(Late->IsValid());
        // The call names no outer, only OUTER_Any, and the object lands in the transient package,
        // as the checks below confirm.
        UTestLifeCycle* const Obj = ConstructObject<UTestLifeCycle>(Late, OUTER_Any, FName("Made", FNAME_Add));
        ASSERT_NE(Obj, nullptr);
        EXPECT_EQ(Obj->GetOuter(), Transient);
        EXPECT_EQ(FindObject<UTestLifeCycle>(Transient, "Made"), Obj);
    });
}

TEST(ObjectSystem, RegistrationRefusesBadAndDuplicateNativeObjects)
{
    RunInFreshProcess([] {
        StartObjectSystem();
        UObject* const First = NewNativeObject("Twin", "SystemTestPkg");
        First->ConditionalRegister();
        EXPECT_TRUE(First->IsValid());
        // The object was not loaded from a package file, so registration leaves it without a
        // linker index.
        EXPECT_EQ(First->GetLinkerIndex(), (DWORD)INDEX_NONE);
        First->ConditionalRegister();               // registered already: nothing happens
        // FindItemIndex returns the first slot that holds the object. If the second call had added
        // it again, its own index would be the later slot and the two numbers would differ.
        EXPECT_EQ(UObject::GObjObjects.FindItemIndex(First), (INT)First->GetIndex());

        // In all three cases the object itself is built without trouble, and the error comes from
        // ConditionalRegister. A second "Twin" in the same package is refused rather than
        // replacing the first, which stays registered.
        EXPECT_FATAL("Autoregistered object TestSystemThing SystemTestPkg.Twin already exists",
                     NewNativeObject("Twin", "SystemTestPkg")->ConditionalRegister());
        EXPECT_FATAL("has invalid name", NewNativeObject("", "SystemTestPkg")->ConditionalRegister());
        EXPECT_FATAL("is unpackaged", NewNativeObject("Loose", nullptr)->ConditionalRegister());
    });
}

TEST(ObjectSystem, NestedRegistrationReturnsAndTheOuterPassPicksUpWhatWasQueued)
{
    RunInFreshProcess([] {
        UTestNestedRegistrant::StaticClass();
        StartObjectSystem();                        // the registrant's class registers normally
        UObject* const Leader = NewNativeObject<UTestNestedRegistrant>("Leader", "SystemTestPkg");
        UObject* const Follower = NewNativeObject("Follower", "SystemTestPkg");
        // Set only after start-up, and only Leader goes on the list below. Follower can therefore
        // be registered in no other way than through Leader's Register.
        UTestNestedRegistrant::Follower = Follower;

        UObject::GObjRegistrants.AddItem(Leader);
        // The outer pass registers Leader, whose Register queues Follower and calls this function
        // again. The inner call returns with Follower untouched, then the outer pass reaches it.
        // Both are valid in the end, and the count is 0 again.
        UObject::ProcessRegistrants();
        EXPECT_TRUE(Leader->IsValid());
        EXPECT_TRUE(Follower->IsValid());
        EXPECT_EQ(UObject::GObjRegistrants.Num(), 0);
        EXPECT_EQ(UObject::GObjRegisterCount, 0);
    });
}

TEST(ObjectSystem, ExitDestroysEverythingBeforeFreeingAndEmptiesTheTables)
{
    RunInFreshProcess([] {
        StartObjectSystem();
        UClass* const Class = UTestLifeCycle::StaticClass();
        UPackage* const Pkg = UObject::CreatePackage(nullptr, "ExitPkg");
        ASSERT_NE(Pkg, nullptr);
        for (const char* Name : { "First", "Second" })
            ASSERT_NE(UObject::StaticConstructObject(Class, Pkg, FName(Name, FNAME_Add), 0, nullptr, GError), nullptr);
        const FName Doomed("OnlyUsedByTheDoomed", FNAME_Add);
        UTestLifeCycle::Events.clear();

        UObject::StaticExit();
        // Both destroys come before the first free, since one object's Destroy may still touch
        // another, which must not have been freed by then. Handling the objects one at a time
        // would give destroy, free, destroy, free.
        const std::vector<std::string> Expected = { "destroy First", "destroy Second", "free", "free" };
        EXPECT_EQ(UTestLifeCycle::Events, Expected);

        EXPECT_FALSE(UObject::GetInitialized());
        EXPECT_EQ(UObject::GObjObjects.Num(), 0);
        EXPECT_EQ(UObject::GObjAvailable.Num(), 0);
        EXPECT_EQ(UObject::GObjRoot.Num(), 0);
        EXPECT_EQ(UObject::GObjPackageRemap, nullptr);
        EXPECT_EQ(UObject::GetTransientPackage(), nullptr);
        EXPECT_EQ(UObject::StaticFindObject(nullptr, OUTER_Any, "Object"), nullptr);

        // Native class objects were destroyed but keep their memory.
        EXPECT_TRUE(Class->GetFlags() & ObjectFlags_Destroyed);
        EXPECT_TRUE(UObject::StaticClass()->GetFlags() & ObjectFlags_Destroyed);
        // Names nobody native holds are gone; the hardcoded ones stay.
        EXPECT_EQ(FName::GetEntry(Doomed.GetIndex()), nullptr);
        // FNAME_Find adds nothing, so the match shows that the entry for "Core" survived and was
        // not simply made anew.
        EXPECT_EQ(FName("Core", FNAME_Find), FName(NAME_Core));
    });
}

TEST(ObjectSystem, NoGarbageCollectionSwitchKeepsEveryObjectAtExit)
{
    RunInFreshProcess([] {
        // Has to be in the command line before StartObjectSystem, because GNoGC already has its
        // value when that returns.
        appStrncpy(GCmdLine, "-NOGC", ARRAY_COUNT(GCmdLine));
        StartObjectSystem();
        EXPECT_TRUE(GNoGC);
        UObject* const Obj = ConstructObject<UTestLifeCycle>(UTestLifeCycle::StaticClass());
        UTestLifeCycle::Events.clear();
        UObject::StaticExit();
        // An empty list means that neither Destroy nor a destructor has run, so Obj still points
        // to a live object and its flags can be read.
        EXPECT_TRUE(UTestLifeCycle::Events.empty());
        EXPECT_FALSE(Obj->GetFlags() & ObjectFlags_Destroyed);
    });
}

TEST(ObjectSystem, AFatalErrorShutsEveryObjectDownOnce)
{
    RunInFreshProcess([] {
        UObject::StaticShutdownAfterError();       // nothing to do before start-up
        StartObjectSystem();
        UTestLifeCycle* const Thrower = ConstructObject<UTestLifeCycle>(UTestLifeCycle::StaticClass());
        UTestLifeCycle* const Other = ConstructObject<UTestLifeCycle>(UTestLifeCycle::StaticClass());
        Thrower->bThrowOnShutdown = 1;

        // The error device's handling, as the platform's does it.
        GNativeDuplicate = 12;
        try
        {
            // The trap lives only inside the try block. It is gone before the handler runs, so the
            // shut-down there happens without it.
            FErrorTrap Trap;
            UObject::StaticTick();
            // Reached only if StaticTick returns normally; the handler is then skipped and the
            // counts below say nothing about shut-down.
            ADD_FAILURE() << "no fatal error";
        }
        catch (const FTestFatalError& Error)
        {
            EXPECT_STREQ(Error.what(), "Duplicate native registered: 12");
            UObject::StaticShutdownAfterError();
        }
        GNativeDuplicate = 0;

        EXPECT_EQ(Thrower->Shutdowns, 1);
        EXPECT_EQ(Other->Shutdowns, 1);             // an exception from one stops no other
        EXPECT_TRUE(Other->GetFlags() & ObjectFlags_ErrorShutdownDone);
        EXPECT_TRUE(UObject::StaticClass()->GetFlags() & ObjectFlags_ErrorShutdownDone);

        // Both routes are tried again, the one for the whole system and the one for a single
        // object. The flag left by the first shut-down keeps the count at 1.
        UObject::StaticShutdownAfterError();
        Other->ConditionalShutdownAfterError();
        EXPECT_EQ(Other->Shutdowns, 1);

        // Made after the system-wide pass, so it has not been shut down yet. The first conditional
        // call does the work and the second finds the flag set, which gives 1 and not 2.
        UTestLifeCycle* const Late = ConstructObject<UTestLifeCycle>(UTestLifeCycle::StaticClass());
        Late->ConditionalShutdownAfterError();
        Late->ConditionalShutdownAfterError();
        EXPECT_EQ(Late->Shutdowns, 1);
    });
}

TEST(ObjectSystemTick, DuplicateNativesAndCastsAreFatal)
{
    struct FCase { INT Native; INT Cast; const char* Expected; };
    // The last row sets both numbers. The native one is checked first and its error is fatal, so 3
    // and 4 report only the 3.
    const FCase Cases[] = {
        { 7, 0, "Duplicate native registered: 7" },
        { 0, 9, "Duplicate cast registered: 9" },
        { 3, 4, "Duplicate native registered: 3" },
    };
    for (const FCase& C : Cases)
    {
        GNativeDuplicate = C.Native;
        GCastDuplicate = C.Cast;
        EXPECT_FATAL(C.Expected, UObject::StaticTick());
    }
    // These are globals of this process, and a value left in them would make the next tick fatal.
    // The final tick runs without a trap and shows that two zeros pass.
    GNativeDuplicate = 0;
    GCastDuplicate = 0;
    UObject::StaticTick();
}

TEST(ObjectSystemLanguage, ChangingTheLanguageReloadsTheWordsOnlyWhenItDiffers)
{
    // Copied into a string, so the value to restore does not depend on text that SetLanguage
    // changes in the meantime.
    const std::string Saved = UObject::GetLanguage();
    // A marker in place of the real word: as long as "Nothing" is still there, the words have not
    // been loaded again.
    appStrncpy(GNone, "Nothing", ARRAY_COUNT(GNone));
    UObject::SetLanguage("INT");                    // the same language in another case
    EXPECT_STREQ(GNone, "Nothing");
    UObject::SetLanguage("det");
    EXPECT_STREQ(UObject::GetLanguage(), "det");
    EXPECT_STRNE(GNone, "Nothing");
    UObject::SetLanguage(Saved.c_str());
    // Must come after SetLanguage, which loads the words anew and would overwrite these. They are
    // globals that other tests in this process read too.
    appStrncpy(GNone, "None", ARRAY_COUNT(GNone));
    appStrncpy(GTrue, "True", ARRAY_COUNT(GTrue));
    appStrncpy(GFalse, "False", ARRAY_COUNT(GFalse));
    appStrncpy(GYes, "Yes", ARRAY_COUNT(GYes));
    appStrncpy(GNo, "No", ARRAY_COUNT(GNo));
}

} // namespace
