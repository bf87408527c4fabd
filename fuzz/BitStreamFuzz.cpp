// Fuzz target for bit streams read with the package map: any bytes, read as
// a stream of bounded integers, bits, names and object indices through a map
// of two loaded packages, and values of every property kind (structs, packed
// vectors and rotators, strings, references) read by their network form and
// sent back again, must never crash, overrun or hang. The map that sends
// object references is the network layer's; this target's stands in for it
// with the map's own numbering.
#include "FuzzKinds.h"
#include "FuzzSupport.h"

// Sends objects by their map index, bounded by the map's object count.
class UFuzzPackageMap : public UPackageMap
{
    DECLARE_CLASS(UFuzzPackageMap, UPackageMap, ClassFlags_Transient, Core)
    UFuzzPackageMap() {}

    UBOOL CanSerializeObject(UObject* Object) override { return 1; }
    UBOOL SerializeObject(FArchive& Ar, UClass* InClass, UObject*& Object) override
    {
        const INT Index = Object ? ObjectToIndex(Object) : INDEX_NONE;
        DWORD Value = Index == INDEX_NONE ? MaxObjectIndex : (DWORD)Index;
        Ar.SerializeInt(Value, MaxObjectIndex + 1);
        if (!Ar.IsLoading())
            return 1;
        Object = Value < MaxObjectIndex && !Ar.IsError() ? IndexToObject((INT)Value, 1) : nullptr;
        if (Object && InClass && !Object->IsA(InClass))
            Object = nullptr;
        return 1;
    }
};
IMPLEMENT_CLASS(UFuzzPackageMap)

namespace
{

FMemoryPackageFiles GFuzzFiles;
UFuzzPackageMap*    GMap = nullptr;
UClass*             GKinds = nullptr;
UObject*            GScratch = nullptr;
std::vector<UProperty*> GProperties;

// Bits written by a writer, as input bytes.
std::string BitsOf(FBitWriter& Writer)
{
    return std::string((const char*)Writer.GetData(), (size_t)Writer.GetNumBytes());
}

// Reads one property value from Reader into the scratch object, then sends
// it and reads it back.
void Property(FBitReader& Reader, UProperty* Property)
{
    const INT Element = (INT)Reader.ReadInt((DWORD)Property->ArrayDim);
    BYTE* const Data = (BYTE*)GScratch + Property->Offset + Element * Property->ElementSize;
    Property->NetSerializeItem(Reader, GMap, Data);
    FBitWriter Writer(1 << 16);
    Property->NetSerializeItem(Writer, GMap, Data);
    FBitReader Back(Writer.GetData(), Writer.GetNumBits());
    Property->NetSerializeItem(Back, GMap, Data);
}

void Step(FBitReader& Reader)
{
    const DWORD Op = Reader.ReadInt(6 + (DWORD)GProperties.size());
    switch (Op)
    {
        case 0:
        {
            FName Name = NAME_None;
            GMap->SerializeName(Reader, Name);
            break;
        }
        case 1:
        {
            UObject* Object = nullptr;
            GMap->SerializeObject(Reader, UObject::StaticClass(), Object);
            break;
        }
        case 2:
            Reader.ReadInt(Reader.ReadInt(0xFFFFFFFF));
            break;
        case 3:
        {
            BYTE Bytes[64];
            Reader.SerializeBits(Bytes, (INT)Reader.ReadInt(8 * sizeof(Bytes) + 1));
            break;
        }
        case 4:
        {
            FBitReader Part;
            Part.SetData(Reader, (INT)Reader.ReadInt(4096));
            while (!Part.AtEnd())
                Part.ReadBit();
            break;
        }
        case 5:
            Reader.ArNetPackData = Reader.ReadBit();
            break;
        default:
            Property(Reader, GProperties[Op - 6]);
            break;
    }
}

} // namespace

std::vector<std::string> FuzzSeeds()
{
    // Every operation once, each with small values.
    std::vector<std::string> Seeds;
    const DWORD Ops = 6 + (DWORD)GProperties.size();
    for (DWORD Op = 0; Op < Ops; Op++)
    {
        FBitWriter Writer(4096);
        for (DWORD Repeat = 0; Repeat < 3; Repeat++)
        {
            Writer.WriteInt(Op, Ops);
            for (INT i = 0; i < 8; i++)
                Writer.WriteInt(Repeat + i, 4);
        }
        Seeds.push_back(BitsOf(Writer));
    }
    return Seeds;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzStartQuiet();
    UFuzzPackageMap::StaticClass();
    StartFuzzKindsWorld(GFuzzFiles);
    const std::string Kinds = SaveFuzzKindsPackage(GFuzzFiles);
    GFuzzFiles.Put("NetKinds", Kinds);
    FTestPackage Words;
    const INT Class = Words.TestClass();
    for (const char* Name : { "Fire", "Water", "Earth" })
        Words.Export(Name, Class, 0, Words.TestData(1, 0));
    GFuzzFiles.Put("Words", Words.Build());

    UObject* const NetKinds = UObject::LoadPackage(nullptr, "NetKinds", 0);
    UObject* const WordsPackage = UObject::LoadPackage(nullptr, "Words", 0);
    GMap = ConstructObject<UFuzzPackageMap>(UFuzzPackageMap::StaticClass());
    for (INT i = 0; i < UObject::GObjLoaders.Num(); i++)
    {
        ULinkerLoad* const Linker = UObject::GetLoader(i);
        if (Linker->LinkerRoot == NetKinds || Linker->LinkerRoot == WordsPackage)
            GMap->AddLinker(Linker);
    }
    GMap->Compute();
    GKinds = NetKinds ? FindObject<UClass>(NetKinds, "FuzzKinds") : nullptr;
    if (GKinds)
    {
        GScratch = UObject::StaticConstructObject(GKinds, UObject::GetTransientPackage(), FName("Scratch", FNAME_Add), 0, nullptr, GError);
        for (TFieldFlagIterator<UProperty, ClassFlags_IsAProperty> It(GKinds); It; ++It)
            GProperties.push_back(*It);
    }
    FuzzWriteSeedsIfAsked();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size > 1 << 16)
        return 0;
    FBitReader Reader(Data, (INT)Size * 8);
    FuzzGuarded([&] {
        for (INT Steps = 0; Steps < 256 && !Reader.AtEnd(); Steps++)
            Step(Reader);
    });
    return 0;
}
