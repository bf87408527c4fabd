// Fuzz target for texture palette files (the console's own screens): any
// bytes, measured, bound into host records as a loaded file is, and every
// texture of it set up for drawing, must never crash, overrun or hang.
#include <algorithm>

#include "FuzzSupport.h"
#include "../tests/GCNDrv/TplBuilder.h"

std::vector<std::string> FuzzSeeds()
{
    const auto AsString = [](const std::vector<BYTE>& B) { return std::string(B.begin(), B.end()); };
    std::vector<BYTE> NoPalette = OneTexture(64, 32);
    Put32(NoPalette, 16, 0);
    std::vector<BYTE> Two = OneTexture(8, 8, 0, 3);
    Put32(Two, 4, 2);
    Put32(Two, 20, 32);                 // the second descriptor shares the texture
    return { AsString(OneTexture(16, 16)), AsString(OneTexture(1000, 3, 1, 4)), AsString(NoPalette), AsString(Two) };
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzStartQuiet();
    FuzzWriteSeedsIfAsked();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    // As the disc hands it over: a copy of the file, its length, and records
    // sized by the count its header claims.
    const std::vector<BYTE> File(Data, Data + Size);
    const DWORD Length = (DWORD)Size;
    const DWORD RecordBytes = TPLRecordBytes(TPLPeekDescriptorCount(File.data(), std::min<DWORD>(Length, 32)));
    if (!RecordBytes)
        return 0;
    std::vector<uint64_t> Records((RecordBytes + 7) / 8);
    if (!GC_fn_vTEXUnpackPalette(File.data(), Length, Records.data(), RecordBytes))
        return 0;
    TPLPalette* const Palette = (TPLPalette*)Records.data();
    for (DWORD Index = 0; Index <= Palette->numDescriptors; Index++)
    {
        GXTexObj Object;
        TPLGetGXTexObjFromPalette(Palette, &Object, Index);
        const TPLClutHeader* const Clut = Index < Palette->numDescriptors ? Palette->descriptorArray[Index].CLUTHeader : nullptr;
        if (Clut && Clut->data)
            (void)*(volatile const uint8_t*)Clut->data;       // where the palette's data starts lies in the file
    }
    return 0;
}
