// The class of every property kind, filled and saved as a package.
#include <string>

#include "FuzzKinds.h"
#include "FuzzSupport.h"

// "Engine.Actor": the saver loads it to tell actors apart.
namespace FuzzEngine
{
class UActor : public UObject
{
    DECLARE_CLASS(UActor, UObject, 0, Engine)
    UActor() {}
};
IMPLEMENT_CLASS(UActor)
}

void StartFuzzKindsWorld(FMemoryPackageFiles& Files)
{
    FuzzEngine::UActor::StaticClass();
    StartInMemoryPackageWorld(Files);
}

// Data is the start of one FuzzOuter, not an object, and In's members are offset from In in turn.
// Seed tells the copies apart: 3 gives A = 3, FuzzName3, B true, F = 1.5, "outer3" and Ints { 3,
// -3 }.
static void FillOuter(BYTE* Data, const FFuzzKinds& K, UObject* Ref, INT Seed)
{
    BYTE* const In = Data + FuzzMember(K.Outer, "In")->Offset;
    FuzzValue<INT>(In, K.Inner, "A") = Seed;
    FuzzValue<FName>(In, K.Inner, "N") = FName(("FuzzName" + std::to_string(Seed)).c_str(), FNAME_Add);
    FuzzValue<UObject*>(In, K.Inner, "O") = Ref;
    UBoolProperty* const B = (UBoolProperty*)FuzzMember(K.Inner, "B");
    B->SetValue(In + B->Offset, Seed & 1);
    FuzzValue<FLOAT>(Data, K.Outer, "F") = Seed * 0.5f;
    FuzzValue<FString>(Data, K.Outer, "S") = FString(("outer" + std::to_string(Seed)).c_str());
    // AddZeroed appends, so writing elements 0 and 1 relies on the array being empty beforehand.
    FArray& Ints = FuzzValue<FArray>(Data, K.Outer, "Ints");
    Ints.AddZeroed(2, sizeof(INT));
    ((INT*)Ints.GetData())[0] = Seed;
    ((INT*)Ints.GetData())[1] = -Seed;
}

// Fill an object only once, fresh from construction, as its arrays are appended to. Each name must
// match one BuildFuzzKinds added, since FuzzValue uses the property without a null check.
void FillFuzzKinds(UObject* Object, const FFuzzKinds& K, UObject* Ref)
{
    UClass* const C = K.Class;
    FuzzValue<BYTE>(Object, C, "Level") = 7;
    FuzzValue<INT>(Object, C, "Counts", 0) = 1;
    FuzzValue<INT>(Object, C, "Counts", 2) = -5;
    // Bools can share a word as single bits, so the property sets its own bit; a plain write could
    // change bOff too.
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
    // Zeroed memory makes each element's string and array start out valid and empty before
    // FillOuter assigns to them. The seeds 2 and 3 give one false and one true B.
    Structs.AddZeroed(2, OuterSize);
    for (INT i = 0; i < 2; i++)
        FillOuter((BYTE*)Structs.GetData() + i * OuterSize, K, Ref, i + 2);
    FillOuter(&FuzzValue<BYTE>(Object, C, "Spot"), K, Ref, 9);
    // X, Y and Z lie one after another, so each struct can be filled as a plain array of three.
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

std::string SaveFuzzKindsPackage(FMemoryPackageFiles& Files)
{
    UPackage* const Package = UObject::CreatePackage(nullptr, "Seeded");
    const FFuzzKinds K = BuildFuzzKinds(Package);
    // Standalone matches the flag given to SavePackage, which picks the objects to save; the class
    // and structs, only Public, are saved because these objects need them.
    const DWORD Flags = ObjectFlags_Public | ObjectFlags_Standalone;
    UObject* const Other = UObject::StaticConstructObject(K.Class, Package, FName("Other", FNAME_Add), Flags, nullptr, GError);
    UObject* const Thing = UObject::StaticConstructObject(K.Class, Package, FName("Thing", FNAME_Add), Flags, nullptr, GError);
    // Both objects must exist before either is filled, since each refers to the other.
    FillFuzzKinds(Thing, K, Other);
    FillFuzzKinds(Other, K, Thing);
    if (!UObject::SavePackage(Package, nullptr, ObjectFlags_Standalone, "../System/Seeded.u", GLog, nullptr))
        return "";
    return Files.Exists("../System/Seeded.u") ? Files.Text("../System/Seeded.u") : "";
}
