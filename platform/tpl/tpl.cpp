/*=============================================================================
    tpl.cpp: the texture palette reader: big-endian fields, every offset
    checked against the file's length before it is followed.
=============================================================================*/
#include "tpl/tpl.h"
#include "gx/gx.h"

#include <cstring>
#include <new>

namespace
{
    // Sizes of the records in the file. They are spelled out because the host structs hold real
    // pointers and so differ in size.
    constexpr uint32_t kHeaderBytes = 12;
    constexpr uint32_t kDescriptorBytes = 8;
    constexpr uint32_t kTextureBytes = 36;
    constexpr uint32_t kClutBytes = 12;

    constexpr uint32_t RoundUp(uint32_t Value, uint32_t Align) { return (Value + Align - 1) / Align * Align; }

    // A view of the file that owns nothing. The accessors do not check their offset, so a
    // successful Holds over the bytes must come first.
    struct FReader
    {
        const uint8_t* Bytes;
        uint32_t Length;

        bool Holds(uint32_t Offset, uint32_t Size) const
        {
            // Written as a subtraction because Offset + Size can wrap: with a Length of 100, an
            // Offset of 90 and a Size of 0xFFFFFFF0 would add up to 74, whereas here the size is
            // compared with the 10 bytes left.
            return Offset <= Length && Size <= Length - Offset;
        }
        uint32_t U32(uint32_t At) const
        {
            return (uint32_t)Bytes[At] << 24 | (uint32_t)Bytes[At + 1] << 16 | (uint32_t)Bytes[At + 2] << 8 | Bytes[At + 3];
        }
        uint16_t U16(uint32_t At) const { return (uint16_t)(Bytes[At] << 8 | Bytes[At + 1]); }
        float F32(uint32_t At) const
        {
            // The bytes are put in host order as an integer first, then copied as bits, not
            // converted as a number.
            const uint32_t Bits = U32(At);
            float Value;
            std::memcpy(&Value, &Bits, sizeof(Value));
            return Value;
        }
    };

    // The record offsets inside the block of host records.
    struct FLayout
    {
        uint32_t Descriptors, Textures, Cluts, Total;
    };

    FLayout LayoutFor(uint32_t Count)
    {
        // The palette, then the arrays of descriptors, textures and CLUTs, each starting on a
        // multiple of 8 for the pointers inside. TPLRecordBytes and TPLBind both take their
        // figures from here, so the size asked for is the size used.
        FLayout L;
        L.Descriptors = RoundUp(sizeof(TPLPalette), 8);
        L.Textures = L.Descriptors + RoundUp(Count * (uint32_t)sizeof(TPLDescriptor), 8);
        L.Cluts = L.Textures + RoundUp(Count * (uint32_t)sizeof(TPLHeader), 8);
        L.Total = RoundUp(L.Cluts + Count * (uint32_t)sizeof(TPLClutHeader), 32);
        return L;
    }

    bool ReadTexture(const FReader& R, uint32_t At, TPLHeader& Out)
    {
        if (!R.Holds(At, kTextureBytes))
            return false;
        const uint32_t Data = R.U32(At + 8);
        if (!R.Holds(Data, 1))
            return false;
        // The sampler reads every level the header names, so all of them
        // must be in the file.
        const uint8_t MinLod = R.Bytes[At + 33], MaxLod = R.Bytes[At + 34];
        // The file stores the height before the width, while GXGetTexBufferSize takes the width
        // first.
        const uint32_t Image = GXGetTexBufferSize(R.U16(At + 2), R.U16(At), R.U32(At + 4),
                                                  TPLHasMipmaps(MinLod, MaxLod), MaxLod);
        if (!R.Holds(Data, Image))
            return false;
        Out.height = R.U16(At);
        Out.width = R.U16(At + 2);
        Out.format = R.U32(At + 4);
        // The image is not copied: the record points into the file, which must stay in memory as
        // long as the records are used.
        Out.data = R.Bytes + Data;
        Out.wrapS = R.U32(At + 12);
        Out.wrapT = R.U32(At + 16);
        Out.minFilter = R.U32(At + 20);
        Out.magFilter = R.U32(At + 24);
        Out.LODBias = R.F32(At + 28);
        Out.edgeLODEnable = R.Bytes[At + 32];
        Out.minLOD = R.Bytes[At + 33];
        Out.maxLOD = R.Bytes[At + 34];
        Out.unpacked = 1;
        return true;
    }

    bool ReadClut(const FReader& R, uint32_t At, TPLClutHeader& Out)
    {
        if (!R.Holds(At, kClutBytes))
            return false;
        const uint32_t Data = R.U32(At + 8);
        if (!R.Holds(Data, 1))
            return false;
        Out.numEntries = R.U16(At);
        Out.unpacked = 1;
        Out.format = R.U32(At + 4);
        // Points into the file too, with the same demand on its lifetime.
        Out.data = R.Bytes + Data;
        return true;
    }
}

uint32_t TPLRecordBytes(uint32_t NumDescriptors)
{
    // 0 stands for a count over the limit; even a palette without descriptors needs room for its
    // own record.
    return NumDescriptors > TPL_MAX_DESCRIPTORS ? 0 : LayoutFor(NumDescriptors).Total;
}

uint32_t TPLPeekDescriptorCount(const void* File, uint32_t Length)
{
    const FReader R{(const uint8_t*)File, Length};
    // The count comes straight from the file, with neither version nor limit tested. It lets a
    // caller size the block with TPLRecordBytes before TPLBind does the full check.
    return File && R.Holds(0, kHeaderBytes) ? R.U32(4) : 0;
}

int32_t TPLBind(const void* File, uint32_t Length, void* Records, uint32_t RecordBytes)
{
    const FReader R{(const uint8_t*)File, Length};
    if (!File || !Records || !R.Holds(0, kHeaderBytes) || R.U32(0) != TPL_VERSION)
        return 0;
    const uint32_t Count = R.U32(4);
    const uint32_t Array = R.U32(8);
    // The limit must be tested first: for a count above it TPLRecordBytes returns 0, which any
    // RecordBytes would satisfy, and the multiplication could wrap.
    if (Count > TPL_MAX_DESCRIPTORS || RecordBytes < TPLRecordBytes(Count) || !R.Holds(Array, Count * kDescriptorBytes))
        return 0;

    const FLayout L = LayoutFor(Count);
    uint8_t* const Base = (uint8_t*)Records;
    TPLPalette* const Palette = new (Base) TPLPalette{};
    TPLDescriptor* const Descriptors = (TPLDescriptor*)(Base + L.Descriptors);
    TPLHeader* const Textures = (TPLHeader*)(Base + L.Textures);
    TPLClutHeader* const Cluts = (TPLClutHeader*)(Base + L.Cluts);
    for (uint32_t i = 0; i < Count; i++)
    {
        const uint32_t TextureAt = R.U32(Array + i * kDescriptorBytes);
        const uint32_t ClutAt = R.U32(Array + i * kDescriptorBytes + 4);
        Descriptors[i] = TPLDescriptor{nullptr, nullptr};
        // An offset of 0 means the descriptor has no texture, and its slot in the block is left
        // unused. A bad record ends the bind with part of the block already written, so the
        // records may be used only after a result of 1.
        if (TextureAt && !ReadTexture(R, TextureAt, *new (&Textures[i]) TPLHeader{}))
            return 0;
        if (ClutAt && !ReadClut(R, ClutAt, *new (&Cluts[i]) TPLClutHeader{}))
            return 0;
        Descriptors[i].textureHeader = TextureAt ? &Textures[i] : nullptr;
        Descriptors[i].CLUTHeader = ClutAt ? &Cluts[i] : nullptr;
    }
    // Filled in last, once every descriptor has passed its checks.
    Palette->versionNumber = TPL_VERSION;
    Palette->numDescriptors = Count;
    Palette->descriptorArray = Descriptors;
    return 1;
}
