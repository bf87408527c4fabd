// Fuzz target for the objects of raw vertex and index data as a package
// stores them: the object part, the revision, a vertex stream's item size,
// flags and kind, then one array of records. Each input that loads has its
// data block read whole and is saved again. A count the bytes cannot hold
// must end in the loader's error, never in a read past the end.
//
// Input: one byte choosing the class (vector, colour, UV, vertex buffer,
// position-normal-texture, index buffer, skin vertex buffer), then the record.
#include "FuzzSupport.h"
#include "GameEngine/EngineTestSupport.h"
#include "Layouts/LayoutArchive.h"
#include "RenderResourceObjects.h"

namespace
{

UClass* KindClass(BYTE Choice)
{
    UClass* const Classes[] = {
        UVertexStreamVECTOR::StaticClass(), UVertexStreamCOLOR::StaticClass(), UVertexStreamUV::StaticClass(),
        UVertexBuffer::StaticClass(), UVertexStreamPosNormTex::StaticClass(), UIndexBuffer::StaticClass(),
        USkinVertexBuffer::StaticClass(),
    };
    return Classes[Choice % ARRAY_COUNT(Classes)];
}

struct FRenderResourceFuzzWorld
{
    FEngineWorld World;

    static URenderResource* Make(BYTE Choice)
    {
        return (URenderResource*)UObject::StaticConstructObject(KindClass(Choice), UObject::GetTransientPackage(),
                                                                NAME_None, 0, nullptr, GError);
    }

    // A saved object of the chosen class with Count zeroed elements.
    std::string RecordBytes(BYTE Choice, INT Count)
    {
        URenderResource* const Source = Make(Choice);
        Source->Revision = 3;
        // The empty object's form ends in its count: claim Count and add as many zeroed records.
        FLayoutArchive Ar(0, 1);
        Source->Serialize(Ar);
        std::vector<BYTE> Bytes = Ar.Bytes;
        Bytes.back() = (BYTE)Count;
        const INT Element = Cast<UVertexStreamBase>(Source) ? ((UVertexStreamBase*)Source)->ItemSize
                            : Source->IsA(UIndexBuffer::StaticClass()) ? 2 : 64;
        Bytes.resize(Bytes.size() + (size_t)Element * Count, 0);
        return std::string(1, (char)Choice) + std::string(Bytes.begin(), Bytes.end());
    }

    void Run(BYTE Choice, const std::string& Bytes)
    {
        URenderResource* const Object = Make(Choice);
        FLayoutArchive Ar(1, 1, std::vector<BYTE>(Bytes.begin(), Bytes.end()));
        Object->Serialize(Ar);
        if (Ar.IsError())
            return;
        if (UVertexStreamBase* const Stream = Cast<UVertexStreamBase>(Object))
        {
            const BYTE* const Data = (const BYTE*)Stream->GetData();
            volatile BYTE Sum = 0;
            for (INT i = 0; i < Stream->GetDataSize(); i++)
                Sum = Sum + Data[i];
        }
        FLayoutArchive Save(0, 1);
        Object->Serialize(Save);
    }
};

FRenderResourceFuzzWorld* GWorld = nullptr;

} // namespace

std::vector<std::string> FuzzSeeds()
{
    std::vector<std::string> Seeds;
    for (BYTE Choice = 0; Choice < 7; Choice++)
    {
        Seeds.push_back(GWorld->RecordBytes(Choice, 0));
        Seeds.push_back(GWorld->RecordBytes(Choice, 3));
    }
    // A count beyond the stored records.
    std::string Lying = GWorld->RecordBytes(3, 1);
    Lying.resize(Lying.size() - 20);
    Seeds.push_back(Lying);
    return Seeds;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzStartQuiet();
    GWorld = new FRenderResourceFuzzWorld;
    FuzzWriteSeedsIfAsked();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    FFuzzInput In = { Data, Size };
    const BYTE Choice = In.Byte();
    const std::string Rest = In.Rest();
    FuzzGuarded([&] { GWorld->Run(Choice, Rest); });
    FuzzCollectGarbageNowAndThen();
    return 0;
}
