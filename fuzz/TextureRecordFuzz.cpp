// Fuzz target for the texture record as a package stores it: source sizes,
// mips with their skipped high detail, the import record and the date. Each
// input that loads is fixed up, has every mip copied through its render view
// into the formats the render device asks for, and is saved again. A skip
// outside the stored bytes must end in the loader's error, and no copy may
// read past a mip's texels.
//
// Input: one byte choosing the versions (bit 0: licensee 82 or 88; bit 1:
// package version 129 or 130; bit 2: a streamed texture of a pre-converted
// package; bits 3-4: the format, P8, DXT1, RGBA8 or G16; bit 5: a texture
// made at run time, whose mips the record sizes but stores no texels for),
// then the record.
#include "FuzzSupport.h"
#include "GameEngine/EngineTestSupport.h"
#include "Layouts/LayoutArchive.h"

namespace
{

const BYTE Formats[4] = { TEXF_P8, TEXF_DXT1, TEXF_RGBA8, TEXF_G16 };

struct FTextureFuzzWorld
{
    FEngineWorld World;

    static void Prepare(FLayoutArchive& Ar, BYTE Choice)
    {
        Ar.ArLicenseeVer = (Choice & 1) ? 88 : 82;
        Ar.ArVer = (Choice & 2) ? 130 : 129;
    }

    // A texture of two mips in the chosen layout; the first mip's skip is Skip.
    std::string RecordBytes(BYTE Choice, INT Skip)
    {
        UTexture* const Source = FEngineWorld::New<UTexture>();
        Source->Format = Formats[(Choice >> 3) & 3];
        Source->bParametric = (Choice & 0x20) != 0;
        Source->Init(8, 8);
        FMipmap& Small = Source->AddMip();
        Small.USize = Small.VSize = 4;
        Small.DataArray.AddZeroed(64);
        Source->Mips(0)->HighDetailBytesToSkip = Skip;
        FLayoutArchive Ar(0, 1);
        Prepare(Ar, Choice);
        Source->Serialize(Ar);
        return std::string(1, (char)Choice) + std::string(Ar.Bytes.begin(), Ar.Bytes.end());
    }

    void Run(BYTE Choice, const std::string& Bytes)
    {
        UPackage* const Package = (UPackage*)UObject::GetTransientPackage();
        const DWORD SavedFlags = Package->PackageFlags;
        if (Choice & 4)
            Package->PackageFlags |= 0x100;
        UTexture* const Texture = FEngineWorld::New<UTexture>();
        Texture->Format = Formats[(Choice >> 3) & 3];
        Texture->m_bStreamed = (Choice & 4) != 0;
        Texture->bParametric = (Choice & 0x20) != 0;
        FLayoutArchive Ar(1, 1, std::vector<BYTE>(Bytes.begin(), Bytes.end()));
        Prepare(Ar, Choice);
        Texture->Serialize(Ar);
        Package->PackageFlags = SavedFlags;
        if (Ar.IsError())
            return;
        Texture->PostLoad();
        FTexture* const View = Texture->GetRenderInterface()->GetTextureInterface();
        std::vector<BYTE> Out;
        for (INT Mip = -1; Mip <= Texture->Mips.Num(); Mip++)
        {
            const FMipmap* const Record = Mip >= 0 && Mip < Texture->Mips.Num() ? Texture->Mips(Mip) : nullptr;
            const INT Width = Record ? Clamp(Record->USize, 4, 256) : 4;
            const INT Height = Record ? Clamp(Record->VSize, 4, 256) : 4;
            // Mips larger than the buffer would be would overrun it: the render
            // device sizes its buffer by the mip too.
            if (Record && (Record->USize > 256 || Record->VSize > 256))
                continue;
            for (ETextureFormat Dest : { TEXF_RGBA8, TEXF_DXT1, (ETextureFormat)Texture->Format })
            {
                const INT Stride = 4 * Width;
                Out.assign((size_t)Stride * Height, 0);
                View->GetTextureData(Mip, Out.data(), Stride, Dest, 0);
            }
        }
        FLayoutArchive Save(0, 1);
        Prepare(Save, Choice);
        Texture->Serialize(Save);
    }
};

FTextureFuzzWorld* GWorld = nullptr;

} // namespace

std::vector<std::string> FuzzSeeds()
{
    std::vector<std::string> Seeds;
    for (BYTE Choice : { 0x00, 0x03, 0x07, 0x0D, 0x16, 0x1F, 0x23, 0x32 })
        Seeds.push_back(GWorld->RecordBytes(Choice, 16));
    // Skips outside the stored bytes.
    Seeds.push_back(GWorld->RecordBytes(0x05, 1000));
    Seeds.push_back(GWorld->RecordBytes(0x15, -5));
    return Seeds;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzStartQuiet();
    GWorld = new FTextureFuzzWorld;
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
