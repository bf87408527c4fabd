// Fuzz target for the package reader: any bytes, loaded as a package that
// imports from a small valid one, must end in a load error or a fatal error
// through the error device, never in a crash, an overrun or a hang.
//
// Set ASHGROVE_FUZZ_WRITE_SEEDS=<dir> to write the seed packages there and exit.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Core.h"
#include "../tests/Core/PackageTestSupport.h"

IMPLEMENT_CLASS(UPkgTestObject)

namespace
{

struct FFuzzFatal {};

class FFuzzErrorDevice : public FOutputDeviceError
{
public:
    void Serialize(const TCHAR*, EName) override { throw FFuzzFatal(); }
    void HandleError() override {}
};

FFuzzErrorDevice    GFuzzError;
FQuietFeedback      GFuzzWarn;
FQuietLog           GFuzzLog;
FMemoryPackageFiles GFuzzFiles;

// The packages every input can import from, and the seeds.
std::string OtherPackage()
{
    FTestPackage P;
    const INT Class = P.TestClass();
    const INT Outer = P.Export("Shared", Class, 0, P.TestData(3, 0));
    P.Export("Inner", Class, Outer, P.TestData(4, Outer));
    return P.Build();
}

std::string SeedPackage()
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

void WriteSeeds(const char* Dir)
{
    const std::string Seeds[] = { SeedPackage(), OtherPackage(), FTestPackage().Build() };
    for (size_t i = 0; i < sizeof(Seeds) / sizeof(Seeds[0]); i++)
    {
        const std::string Path = std::string(Dir) + "/seed" + std::to_string(i);
        if (FILE* const F = std::fopen(Path.c_str(), "wb"))
        {
            std::fwrite(Seeds[i].data(), 1, Seeds[i].size(), F);
            std::fclose(F);
        }
    }
}

INT Depth(const UObject* Object)
{
    INT Result = 0;
    for (; Object; Object = Object->GetOuter())
        Result++;
    return Result;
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
    // Gather first: deleting an outer would leave its inners' outer chains dangling.
    TArray<UObject*> Made;
    for (INT i = 0; i < UObject::GObjObjects.Num(); i++)
    {
        UObject* const Object = UObject::GObjObjects(i);
        if (Object && ((Fuzz && Object->IsIn(Fuzz)) || (Other && Object->IsIn(Other))))
            Made.AddItem(Object);
    }
    // Inners before their outers: destroying an object still reads its outer.
    if (Made.Num() > 1)
        Sort(&Made(0), Made.Num(), [](UObject* const& A, UObject* const& B) { return Depth(B) - Depth(A); });
    for (INT i = 0; i < Made.Num(); i++)
        delete Made(i);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FMallocAnsi* const Malloc = new FMallocAnsi;
    GMalloc = Malloc;
    Malloc->Init();
    GError = &GFuzzError;
    GWarn = &GFuzzWarn;
    GLog = &GFuzzLog;
    StartInMemoryPackageWorld(GFuzzFiles);
    GFuzzFiles.Put("Other", OtherPackage());
    if (const char* const SeedDir = std::getenv("ASHGROVE_FUZZ_WRITE_SEEDS"))
    {
        WriteSeeds(SeedDir);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    GFuzzFiles.Put("Fuzz", std::string((const char*)Data, Size));
    try
    {
        UObject::LoadPackage(nullptr, "Fuzz", LoadFlags_NoWarning);
    }
    catch (const FFuzzFatal&)
    {
        // A fatal error is the system's own clean stop for data it cannot use.
    }
    ForgetInput();
    return 0;
}
