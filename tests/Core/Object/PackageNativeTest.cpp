// Packages and the program's native code: top-level packages bind once (and
// register what waited for registration), nested ones ask for nothing;
// natives are found by name through the lookup tables in table order, a
// checked miss is fatal unless the command line holds "nobind"; functions
// and classes bind through their package; natively bound packages never
// become dirty. Each scenario starts the object system in a fresh process.
#include <gtest/gtest.h>
#include <cstring>
#include "Core.h"
#include "ErrorTrap.h"
#include "FreshProcess.h"

// A natively built object filed under the Core, and a class to bind to.
class UTestPackageThing : public UObject
{
    DECLARE_CLASS(UTestPackageThing, UObject, 0, Core)
    UTestPackageThing() {}
    UTestPackageThing(EStaticConstructor, const char* InName, const char* InPackage)
        : UObject(EC_StaticConstructor, InName, InPackage, 0) {}
    void execOne(FFrame& Stack, void* const Result) {}
    void execTwo(FFrame& Stack, void* const Result) {}
};

IMPLEMENT_CLASS(UTestPackageThing)

namespace
{

Native GAlphaOne = static_cast<Native>(&UTestPackageThing::execOne);
Native GBetaOne = static_cast<Native>(&UTestPackageThing::execTwo);
Native GBetaTwo = static_cast<Native>(&UTestPackageThing::execTwo);
UClass* GAutoClass = nullptr;

Native* LookupAlpha(const char* Name)
{
    if (strcmp(Name, "intUAlphaexecOne") == 0)
        return &GAlphaOne;
    if (strcmp(Name, "autoclassUTestPackageThing") == 0)
        return (Native*)(void*)&GAutoClass;
    return nullptr;
}

Native* LookupBeta(const char* Name)
{
    if (strcmp(Name, "intUAlphaexecOne") == 0)
        return &GBetaOne;
    if (strcmp(Name, "intUBetaexecTwo") == 0)
        return &GBetaTwo;
    return nullptr;
}

// Puts the lookup table and the command line back when the scope ends.
class FNativeTablesScope
{
public:
    FNativeTablesScope()
    {
        memcpy(SavedLookups, GNativeLookupFuncs, sizeof(SavedLookups));
        appStrncpy(SavedCmdLine, GCmdLine, ARRAY_COUNT(SavedCmdLine));
        memset(GNativeLookupFuncs, 0, sizeof(SavedLookups));
    }
    ~FNativeTablesScope()
    {
        memcpy(GNativeLookupFuncs, SavedLookups, sizeof(SavedLookups));
        appStrncpy(GCmdLine, SavedCmdLine, ARRAY_COUNT(GCmdLine));
    }

private:
    FNativeLookup SavedLookups[NATIVE_LookupSlots];
    TCHAR         SavedCmdLine[ARRAY_COUNT(GCmdLine)];
};

TEST(PackageNative, TopLevelPackagesBindOnceAndRegisterWhatWaitsNestedOnesAskForNothing)
{
    RunInFreshProcess([] {
        StartObjectSystem();
        UPackage* const Core = FindObject<UPackage>(nullptr, "Core");
        ASSERT_NE(Core, nullptr);
        EXPECT_NE(Core->DllHandle, nullptr);
        EXPECT_TRUE(Core->AttemptedBind);
        EXPECT_FALSE(Core->bDirty);
        EXPECT_EQ(UObject::GObjNoRegister, 1);     // cleared only while the handle is asked for

        // A natively built object that waits for registration is registered
        // as soon as the next top-level package binds.
        UClass* const ThingClass = UTestPackageThing::StaticClass();
        UObject::GObjInitialized = 0;
        void* const Memory = appMalloc(sizeof(UTestPackageThing), "TestObject");
        UObject* const Waiting = new(Memory) UTestPackageThing(EC_StaticConstructor, "Waiting", "Core");
        Waiting->Class = ThingClass;
        UObject::GObjInitialized = 1;
        ASSERT_EQ(UObject::GAutoRegister, Waiting);
        UPackage* const Top = UObject::CreatePackage(nullptr, "TopPkg");
        ASSERT_NE(Top, nullptr);
        EXPECT_NE(Top->DllHandle, nullptr);
        EXPECT_EQ(UObject::GAutoRegister, nullptr);
        EXPECT_TRUE(Waiting->IsValid());
        EXPECT_EQ(FindObject<UTestPackageThing>(Core, "Waiting"), Waiting);

        UPackage* const Inner = UObject::CreatePackage(Top, "Inner");
        ASSERT_NE(Inner, nullptr);
        EXPECT_EQ(Inner->GetOuter(), Top);
        EXPECT_FALSE(Inner->AttemptedBind);
        EXPECT_EQ(Inner->DllHandle, nullptr);
    });
}

TEST(PackageNative, ExportsAreAskedForInTableOrderAndACheckedMissIsFatalUnlessNobind)
{
    RunInFreshProcess([] {
        StartObjectSystem();
        FNativeTablesScope Scope;
        GNativeLookupFuncs[1] = &LookupAlpha;       // slot 0 stays empty
        GNativeLookupFuncs[5] = &LookupBeta;
        UPackage* const Core = FindObject<UPackage>(nullptr, "Core");
        ASSERT_NE(Core, nullptr);

        GCmdLine[0] = 0;
        FErrorTrap Trap;
        EXPECT_EQ(Core->GetDllExport("intUAlphaexecOne", 1), &GAlphaOne);   // the first answer wins
        EXPECT_EQ(Core->GetDllExport("intUBetaexecTwo", 1), &GBetaTwo);
        EXPECT_EQ(Core->GetDllExport("intUGammaexecThree", 0), nullptr);   // unchecked: no error
        EXPECT_FATAL("NotInDll", Core->GetDllExport("intUGammaexecThree", 1));

        appStrncpy(GCmdLine, "Entry -nobind", ARRAY_COUNT(GCmdLine));
        EXPECT_EQ(Core->GetDllExport("intUGammaexecThree", 1), nullptr);
    });
}

TEST(PackageNative, FunctionsAndClassesBindByNameThroughTheirPackage)
{
    RunInFreshProcess([] {
        StartObjectSystem();
        FNativeTablesScope Scope;
        GNativeLookupFuncs[0] = &LookupAlpha;
        GNativeLookupFuncs[2] = &FindCoreUCommandletNative;
        GCmdLine[0] = 0;
        UClass* const Commandlet = UCommandlet::StaticClass();

        UFunction* const Main = ConstructObject<UFunction>(UFunction::StaticClass(), Commandlet, FName("Main", FNAME_Add));
        ASSERT_NE(Main, nullptr);
        Main->FunctionFlags = FunctionFlags_Native;
        Main->Bind();
        EXPECT_TRUE(Main->Func == static_cast<Native>(&UCommandlet::execMain));

        // A native that no table knows: fatal, or with "nobind" its entry stays.
        UFunction* const Help = ConstructObject<UFunction>(UFunction::StaticClass(), Commandlet, FName("Help", FNAME_Add));
        Help->FunctionFlags = FunctionFlags_Native;
        Help->Func = GBetaTwo;
        EXPECT_FATAL("NotInDll", Help->Bind());
        appStrncpy(GCmdLine, "-nobind", ARRAY_COUNT(GCmdLine));
        Help->Bind();
        EXPECT_TRUE(Help->Func == GBetaTwo);
        GCmdLine[0] = 0;

        // A native class without a constructor takes the one of the class its export holds.
        UClass* const Thing = UTestPackageThing::StaticClass();
        Thing->ClassConstructor = nullptr;
        GAutoClass = UObject::StaticClass();
        Thing->Bind();
        EXPECT_EQ(Thing->ClassConstructor, UObject::StaticClass()->ClassConstructor);

        Thing->ClassConstructor = nullptr;
        GNativeLookupFuncs[0] = nullptr;
        EXPECT_FATAL("Can't bind to native class Core.TestPackageThing", Thing->Bind());
        Thing->ClassConstructor = &UTestPackageThing::InternalConstructor;

        // A file can place a native class inside an object that is no package:
        // nothing asks that object for exports.
        GNativeLookupFuncs[0] = &LookupAlpha;
        UObject* const Holder = ConstructObject<UObject>(UTestPackageThing::StaticClass(), Thing->GetOuter(),
                                                         FName("NotAPackage", FNAME_Add));
        UObject* const SavedOuter = Thing->Outer;
        Thing->Outer = Holder;
        Thing->ClassConstructor = nullptr;
        EXPECT_FATAL("Can't bind to native class Core.NotAPackage.TestPackageThing", Thing->Bind());
        UFunction* const Exec = ConstructObject<UFunction>(UFunction::StaticClass(), Thing, FName("One", FNAME_Add));
        Exec->FunctionFlags = FunctionFlags_Native;
        Exec->Bind();
        EXPECT_TRUE(Exec->Func == nullptr);
        Thing->Outer = SavedOuter;
        Thing->ClassConstructor = &UTestPackageThing::InternalConstructor;
    });
}

TEST(PackageNative, OnlyAPackageWithoutANativeHandleBecomesDirty)
{
    RunInFreshProcess([] {
        StartObjectSystem();
        UPackage* const Bound = UObject::CreatePackage(nullptr, "BoundPkg");
        UPackage* const Loose = UObject::CreatePackage(nullptr, "LoosePkg");
        UPackage* const Named = UObject::CreatePackage(nullptr, "Package");
        ASSERT_TRUE(Bound && Loose && Named);
        Loose->DllHandle = nullptr;
        Named->DllHandle = nullptr;

        struct FCase { UPackage* Package; UBOOL bBecomesDirty; };
        const FCase Cases[] = { { Bound, 0 }, { Loose, 1 }, { Named, 0 } };
        for (const FCase& C : Cases)
        {
            // Asked from an object two levels down: the outermost package decides.
            UPackage* const Inner = UObject::CreatePackage(C.Package, "Inner");
            UObject* const Doc = UObject::StaticConstructObject(UTextBuffer::StaticClass(), Inner, FName("Doc", FNAME_Add),
                                                                0, nullptr, GError);
            ASSERT_NE(Doc, nullptr);
            C.Package->bDirty = 0;
            Doc->MarkPackageDirty(1);
            EXPECT_EQ(C.Package->bDirty, C.bBecomesDirty) << C.Package->GetName();
            EXPECT_FALSE(Inner->bDirty);
            Doc->MarkPackageDirty(0);
            EXPECT_FALSE(C.Package->bDirty);
        }
    });
}

} // namespace
