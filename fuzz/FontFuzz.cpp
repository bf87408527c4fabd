// Fuzz target for bitmap fonts as a package stores them, in the flat glyph
// layout or the legacy one of pages. Each input that loads has every
// character looked up through the remap table and the glyph table, then is
// saved again. Counts past the data must end in the loader's error, and a
// glyph naming a missing page must find no glyph, never a read past an array.
//
// Input: one byte choosing the licensee version (28 or 29 by its low bit),
// then the font's bytes.
#include "FuzzSupport.h"
#include "GameEngine/EngineTestSupport.h"
#include "Layouts/LayoutArchive.h"

namespace
{

struct FFontFuzzWorld
{
    FEngineWorld World;
    UFont*       Font = FEngineWorld::New<UFont>();

    FFontFuzzWorld() { Font->AddToRoot(); }

    static void Prepare(FLayoutArchive& Ar, INT LicenseeVer)
    {
        Ar.Objects = { FakeObject(1), FakeObject(2) };
        Ar.ArLicenseeVer = LicenseeVer;
    }

    // Two pages, a glyph on each and one on a page that is not there, a remap pair.
    std::string ValidBytes(INT LicenseeVer)
    {
        UFont* const Source = FEngineWorld::New<UFont>();
        for (INT i = 0; i < 3; i++)
        {
            FFontCharacter Glyph{ { { i, 2 * i, 8, 9 } }, (BYTE)i };
            Source->Characters.AddItem(Glyph);
        }
        Source->Textures.AddItem((UTexture*)FakeObject(1));
        Source->Textures.AddItem((UTexture*)FakeObject(2));
        Source->CharRemap.Set('a', 1);
        Source->IsRemapped = 1;
        FLayoutArchive Ar(0, 1);
        Prepare(Ar, LicenseeVer);
        Source->Serialize(Ar);
        return std::string(1, (char)(LicenseeVer & 1)) + std::string(Ar.Bytes.begin(), Ar.Bytes.end());
    }

    void Run(INT LicenseeVer, const std::string& Bytes)
    {
        FLayoutArchive Ar(1, 1, std::vector<BYTE>(Bytes.begin(), Bytes.end()));
        Prepare(Ar, LicenseeVer);
        Font->Serialize(Ar);
        INT Found = 0;
        for (INT c = 0; c < 256; c++)
        {
            UTexture* Page = nullptr;
            if (const FFontCharacter* Glyph = Font->FindGlyph(Font->RemapChar((char)c), &Page))
                Found += Glyph->CellWidth != 0 && Page;
        }
        (void)Found;
        FLayoutArchive Save(0, 1);
        Prepare(Save, LicenseeVer);
        Font->Serialize(Save);
    }
};

FFontFuzzWorld* GWorld = nullptr;

} // namespace

std::vector<std::string> FuzzSeeds()
{
    return { GWorld->ValidBytes(29), GWorld->ValidBytes(28) };
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzStartQuiet();
    GWorld = new FFontFuzzWorld;
    FuzzWriteSeedsIfAsked();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    FFuzzInput In = { Data, Size };
    const INT LicenseeVer = (In.Byte() & 1) ? 29 : 28;
    const std::string Rest = In.Rest();
    FuzzGuarded([&] { GWorld->Run(LicenseeVer, Rest); });
    return 0;
}
