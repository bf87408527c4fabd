// Fuzz target for the package reader: any bytes, loaded as a package that
// imports from a small valid one, must end in a load error or a fatal error
// through the error device, never in a crash, an overrun or a hang. The
// seeds hold object references across packages, and a saved package whose
// class has a property of every kind, nested structs and arrays of structs,
// so inputs reach the tagged property values, and a class with functions,
// a state and their code, so inputs reach the code check and its refusals.
#include "FuzzKinds.h"
#include "FuzzScript.h"
#include "FuzzSupport.h"

namespace
{

FMemoryPackageFiles      GFuzzFiles;
std::vector<std::string> GSeeds;

// The package every input can import from.
std::string OtherPackage()
{
    FTestPackage P;
    const INT Class = P.TestClass();
    const INT Outer = P.Export("Shared", Class, 0, P.TestData(3, 0));
    P.Export("Inner", Class, Outer, P.TestData(4, Outer));
    return P.Build();
}

std::string ImportingPackage()
{
    FTestPackage P;
    const INT Class = P.TestClass();
    const INT Other = P.Import("Core", "Package", 0, "Other");
    const INT Shared = P.Import("Core", "PkgTestObject", Other, "Shared");
    const INT First = P.Export("First", Class, 0, P.TestData(1, Shared));
    P.Export("Second", Class, First, P.TestData(2, First));
    P.DataOrder = { 1, 0 };
    return P.Build();
}

// Everything the input made goes again, so each run starts from the same world.
void ForgetInput()
{
    UObject::GObjBeginLoadCount = 0;
    UObject::GObjLoaded.Empty();
    UObject::GImportCount = 0;
    UObject::ResetLoaders(nullptr, 0, 0);
    UObject* const Fuzz = UObject::StaticFindObject(UPackage::StaticClass(), nullptr, "Fuzz");
    UObject* const Other = UObject::StaticFindObject(UPackage::StaticClass(), nullptr, "Other");
    TArray<UObject*> Made;
    for (INT i = 0; i < UObject::GObjObjects.Num(); i++)
    {
        UObject* const Object = UObject::GObjObjects(i);
        if (Object && ((Fuzz && Object->IsIn(Fuzz)) || (Other && Object->IsIn(Other))))
            Made.AddItem(Object);
    }
    // As the collector does: all are destroyed before any is freed, since
    // destroying an object still reads its outer (and a class its
    // properties), and freeing one whose class went first reads nothing of it.
    for (INT i = 0; i < Made.Num(); i++)
        Made(i)->ConditionalDestroy();
    GIsGarbageCollecting = 1;
    for (INT i = 0; i < Made.Num(); i++)
        delete Made(i);
    GIsGarbageCollecting = 0;
}

// After a fatal error the program would have ended: the world is as the
// error left it, halfway through a load, and no teardown can trust it. The
// input's packages and linkers are set aside untouched, out of the next
// input's way, instead.
void SetInputAside()
{
    static INT Count = 0;
    UObject::GObjBeginLoadCount = 0;
    UObject::GObjLoaded.Empty();
    UObject::GImportCount = 0;
    for (const char* Name : { "Fuzz", "Other" })
    {
        UObject* const Package = UObject::StaticFindObject(UPackage::StaticClass(), nullptr, Name);
        if (!Package)
            continue;
        for (INT i = UObject::GObjLoaders.Num() - 1; i >= 0; i--)
            if (UObject::GetLoader(i)->LinkerRoot == Package)
                UObject::GObjLoaders.Remove(i);
        Package->Rename(("SetAside" + std::to_string(Count++)).c_str());
    }
}

} // namespace

std::vector<std::string> FuzzSeeds()
{
    return GSeeds;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzStartQuiet();
    StartFuzzKindsWorld(GFuzzFiles);
    GFuzzFiles.Put("Other", OtherPackage());
    GSeeds = { ImportingPackage(), OtherPackage(), FTestPackage().Build() };
    const std::string Kinds = SaveFuzzKindsPackage(GFuzzFiles);
    if (!Kinds.empty())
        GSeeds.push_back(Kinds);
    const std::string Scripted = SaveFuzzScriptPackage(GFuzzFiles);
    if (!Scripted.empty())
        GSeeds.push_back(Scripted);
    FuzzWriteSeedsIfAsked();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    GFuzzFiles.Put("Fuzz", std::string((const char*)Data, Size));
    UBOOL bFatal = 1;
    FuzzGuarded([&] {
        UObject::LoadPackage(nullptr, "Fuzz", LoadFlags_NoWarning);
        bFatal = 0;
    });
    if (bFatal)
        SetInputAside();
    else
        ForgetInput();
    return 0;
}
