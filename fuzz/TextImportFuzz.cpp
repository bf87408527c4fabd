// Fuzz target for the text import of property values: any text, imported
// into a property of every kind (then exported and imported again), or read
// as the ini section and default-properties text that loading the config of
// a class takes values from (element keys "Name[i]", default indices
// "Name(i)"), must never crash, overrun or hang. Object references in the
// text may name packages: they are looked for and loaded like any other.
//
// Input: a mode byte. Even: a property byte, a port-flags byte, then the
// text. Odd: the ini text, a zero byte, then the default-properties text;
// bit 1 of the mode forces the script defaults.
#include "FuzzKinds.h"
#include "FuzzSupport.h"

namespace
{

FMemoryPackageFiles GFuzzFiles;
FFuzzKinds          GKinds;
UObject*            GScratch = nullptr;
UObject*            GOther = nullptr;

std::string Mode(char Mode, std::initializer_list<char> Head, const std::string& Text)
{
    return std::string(1, Mode) + std::string(Head) + Text;
}

// Imports Text into one element, then what that exports back into it.
void ImportInto(UProperty* Property, INT Element, const std::string& Text, INT PortFlags)
{
    BYTE* const Data = (BYTE*)GScratch + Property->Offset + Element * Property->ElementSize;
    if (!Property->ImportText(Text.c_str(), Data, PortFlags))
        return;
    FString Exported;
    Property->ExportTextItem(Exported, Data, nullptr, PortFlags);
    Property->ImportText(*Exported, Data, PortFlags);
}

void LoadConfigFrom(const std::string& Ini, const std::string& Defaults, UBOOL bForce)
{
    GFuzzFiles.Files["FuzzCfg.ini"] = Ini;
    GConfig->UnloadFile("FuzzCfg.ini");
    GKinds.Class->DefaultPropText = FString(Defaults.c_str());
    GScratch->LoadConfig(0, nullptr, "FuzzCfg.ini", bForce);
}

} // namespace

std::vector<std::string> FuzzSeeds()
{
    const std::string Section = "[TextKinds.FuzzKinds]\n";
    return {
        Mode(0, { 0, 0 }, "7"),
        Mode(0, { 1, 0 }, "-2147483648"),
        Mode(0, { 2, 1 }, "True"),
        Mode(0, { 4, 0 }, "2.5e3"),
        Mode(0, { 5, 4 }, "FuzzKinds'TextKinds.Other'"),
        Mode(0, { 5, 4 }, "Missing.Package.Object"),
        Mode(0, { 6, 2 }, "\"A Name\""),
        Mode(0, { 7, 4 }, "Class'Core.Object'"),
        Mode(0, { 8, 2 }, "\"quoted \\\"text\\\"\""),
        Mode(0, { 9, 0 }, "(1,2,3,,5)"),
        Mode(0, { 10, 0 }, "((In=(A=1,N=\"x\",O=FuzzKinds'TextKinds.Other',B=True),F=1.5,S=\"s\",Ints=(1,2)),(F=2))"),
        Mode(0, { 11, 0 }, "(In=(A=9),Unknown=(1,2),F=3,S=\"t\")"),
        Mode(0, { 12, 0 }, "(X=1.0,Y=2.0,Z=3.0)"),
        Mode(0, { 13, 0 }, "(X=1,Y=2,Z=3)"),
        Mode(0, { 14, 0 }, "(1,2,3,4,5)"),
        Mode(0, { 15, 0 }, "((1,\"a\"),(2,\"b\"))"),
        Mode(0, { 16, 0 }, "Other.FuzzCallback"),
        Mode(1, {}, Section + "Level=3\nCounts[0]=1\nCounts[2]=3\nInts=5\nInts=6\nStructs=(F=1)\nText=\"x\"\n"
                        + std::string(1, '\0') + "Level=4\nCounts(1)=9\nInts(2)=7\nStructs(1)=(In=(A=1))\n"),
        Mode(3, {}, Section + "Ints=1\n" + std::string(1, '\0') + "Ints(1073741823)=1\nCounts(-1)=2\nStructs(99999999)=(F=1)\n"),
    };
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzStartQuiet();
    StartFuzzKindsWorld(GFuzzFiles);
    GConfig = FConfigCacheIni::Factory();
    GConfig->Init("Sys.ini", "Usr.ini", 0);
    UPackage* const Package = UObject::CreatePackage(nullptr, "TextKinds");
    GKinds = BuildFuzzKinds(Package);
    GKinds.Class->ClassFlags |= ClassFlags_Config;
    for (UProperty* Property : GKinds.Properties)
        Property->PropertyFlags |= PropertyFlags_Config;
    const DWORD Flags = ObjectFlags_Public | ObjectFlags_Standalone;
    GOther = UObject::StaticConstructObject(GKinds.Class, Package, FName("Other", FNAME_Add), Flags, nullptr, GError);
    GScratch = UObject::StaticConstructObject(GKinds.Class, Package, FName("Scratch", FNAME_Add), Flags, nullptr, GError);
    FuzzWriteSeedsIfAsked();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    FFuzzInput In{ Data, Size };
    const uint8_t Kind = In.Byte();
    FuzzGuarded([&] {
        if (Kind & 1)
        {
            const std::string Rest = In.Rest();
            const size_t Split = Rest.find('\0');
            LoadConfigFrom(Rest.substr(0, Split), Split == std::string::npos ? "" : Rest.substr(Split + 1), (Kind & 2) != 0);
            return;
        }
        UProperty* const Property = GKinds.Properties[In.Byte() % GKinds.Properties.size()];
        const INT PortFlags = In.Byte() & 0xF;
        const INT Element = Property->ArrayDim > 1 ? (INT)(In.Size % (size_t)Property->ArrayDim) : 0;
        ImportInto(Property, Element, In.Rest(), PortFlags);
    });
    return 0;
}
