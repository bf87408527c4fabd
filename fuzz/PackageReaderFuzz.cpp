// Fuzz target for the package reader: any bytes, loaded as a package that
// imports from a small valid one, must end in a load error or a fatal error
// through the error device, never in a crash, an overrun or a hang. The
// seeds hold object references across packages, and a saved package whose
// class has a property of every kind, nested structs and arrays of structs,
// so inputs reach the tagged property values.
#include "FuzzKinds.h"
#include "FuzzSupport.h"

// "Engine.Actor": saving looks for it.
namespace FuzzEngine
{
class UActor : public UObject
{
    DECLARE_CLASS(UActor, UObject, 0, Engine)
    UActor() {}
};
IMPLEMENT_CLASS(UActor)
}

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

void FillOuter(BYTE* Data, const FFuzzKinds& K, UObject* Ref, INT Seed)
{
    BYTE* const In = Data + FuzzMember(K.Outer, "In")->Offset;
    FuzzValue<INT>(In, K.Inner, "A") = Seed;
    FuzzValue<FName>(In, K.Inner, "N") = FName(("FuzzName" + std::to_string(Seed)).c_str(), FNAME_Add);
    FuzzValue<UObject*>(In, K.Inner, "O") = Ref;
    UBoolProperty* const B = (UBoolProperty*)FuzzMember(K.Inner, "B");
    B->SetValue(In + B->Offset, Seed & 1);
    FuzzValue<FLOAT>(Data, K.Outer, "F") = Seed * 0.5f;
    FuzzValue<FString>(Data, K.Outer, "S") = FString(("outer" + std::to_string(Seed)).c_str());
    FArray& Ints = FuzzValue<FArray>(Data, K.Outer, "Ints");
    Ints.AddZeroed(2, sizeof(INT));
    ((INT*)Ints.GetData())[0] = Seed;
    ((INT*)Ints.GetData())[1] = -Seed;
}

// Every kind set away from its default; Ref is another object of the class.
void FillKinds(UObject* Object, const FFuzzKinds& K, UObject* Ref)
{
    UClass* const C = K.Class;
    FuzzValue<BYTE>(Object, C, "Level") = 7;
    FuzzValue<INT>(Object, C, "Counts", 0) = 1;
    FuzzValue<INT>(Object, C, "Counts", 2) = -5;
    UBoolProperty* const On = (UBoolProperty*)FuzzMember(C, "bOn");
    On->SetValue((BYTE*)Object + On->Offset, 1);
    FuzzValue<FLOAT>(Object, C, "Speed") = 2.5f;
    FuzzValue<UObject*>(Object, C, "Target") = Ref;
    FuzzValue<FName>(Object, C, "Label") = FName("FuzzLabel", FNAME_Add);
    FuzzValue<UObject*>(Object, C, "Kind") = UObject::StaticClass();
    FuzzValue<FString>(Object, C, "Text") = FString("every kind");
    FArray& Ints = FuzzValue<FArray>(Object, C, "Ints");
    Ints.AddZeroed(3, sizeof(INT));
    for (INT i = 0; i < 3; i++)
        ((INT*)Ints.GetData())[i] = 10 * i + 1;
    const INT OuterSize = K.Outer->GetPropertiesSize();
    FArray& Structs = FuzzValue<FArray>(Object, C, "Structs");
    Structs.AddZeroed(2, OuterSize);
    for (INT i = 0; i < 2; i++)
        FillOuter((BYTE*)Structs.GetData() + i * OuterSize, K, Ref, i + 2);
    FillOuter(&FuzzValue<BYTE>(Object, C, "Spot"), K, Ref, 9);
    FLOAT* const Where = &FuzzValue<FLOAT>(Object, C, "Where");
    INT* const Turn = &FuzzValue<INT>(Object, C, "Turn");
    INT* const Quad = &FuzzValue<INT>(Object, C, "Quad");
    for (INT i = 0; i < 3; i++)
    {
        Where[i] = i + 1.f;
        Turn[i] = 1000 * (i + 1);
    }
    for (INT i = 0; i < 4; i++)
        Quad[i] = i + 1;
    FScriptDelegate& Delegate = FuzzValue<FScriptDelegate>(Object, C, "__OnFuzz__Delegate");
    Delegate.Object = Ref;
    Delegate.FunctionName = FName("FuzzCallback", FNAME_Add);
}

// A package saved by the saver: the class, its structs and two objects of it.
std::string KindsPackage()
{
    UPackage* const Package = UObject::CreatePackage(nullptr, "Seeded");
    const FFuzzKinds K = BuildFuzzKinds(Package);
    const DWORD Flags = ObjectFlags_Public | ObjectFlags_Standalone;
    UObject* const Other = UObject::StaticConstructObject(K.Class, Package, FName("Other", FNAME_Add), Flags, nullptr, GError);
    UObject* const Thing = UObject::StaticConstructObject(K.Class, Package, FName("Thing", FNAME_Add), Flags, nullptr, GError);
    FillKinds(Thing, K, Other);
    FillKinds(Other, K, Thing);
    if (!UObject::SavePackage(Package, nullptr, ObjectFlags_Standalone, "../System/Seeded.u", GLog, nullptr))
        return "";
    const std::string* const Saved = GFuzzFiles.Find("../System/Seeded.u");
    return Saved ? *Saved : "";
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

std::vector<std::string> FuzzSeeds()
{
    return GSeeds;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzStartQuiet();
    FuzzEngine::UActor::StaticClass();
    StartInMemoryPackageWorld(GFuzzFiles);
    GFuzzFiles.Put("Other", OtherPackage());
    GSeeds = { ImportingPackage(), OtherPackage(), FTestPackage().Build() };
    const std::string Kinds = KindsPackage();
    if (!Kinds.empty())
        GSeeds.push_back(Kinds);
    FuzzWriteSeedsIfAsked();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    GFuzzFiles.Put("Fuzz", std::string((const char*)Data, Size));
    FuzzGuarded([] { UObject::LoadPackage(nullptr, "Fuzz", LoadFlags_NoWarning); });
    ForgetInput();
    return 0;
}
