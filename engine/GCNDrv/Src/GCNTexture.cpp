/*=============================================================================
    GCNTexture.cpp: texture palette files for the console's own screens.
=============================================================================*/
#include "GCNDrv.h"
#include "trcDisc.h"
#include "dvd/dvd.h"
#include "gx/gx.h"
#include "tpl/tpl.h"

#include <cstdio>

namespace
{
    // The file's first disc unit, which holds its header.
    enum { TEX_HeaderRead = 32 };

    // Gets the descriptor count from the file's first 32 bytes, before the whole file is loaded,
    // so that TPLGetPalette can size its block. A file under 12 bytes or a short read gives 0.
    DWORD DescriptorCount(DVDFileInfo& File)
    {
        // Disc reads need a 32-byte aligned buffer and a length that is a multiple of 32.
        alignas(32) BYTE Header[TEX_HeaderRead];
        const INT Length = (INT)DVDGetLength(&File);
        if (Length < 12 || trcDVDRead(&File, Header, TEX_HeaderRead, 0) != TEX_HeaderRead)
            return 0;
        return TPLPeekDescriptorCount(Header, TEX_HeaderRead);
    }

    // A filter as the file gives it; one the GPU does not have filters linearly.
    GXTexFilter FilterFor(DWORD Value)
    {
        return Value <= GX_LIN_MIP_LIN ? (GXTexFilter)Value : GX_LINEAR;
    }

    // A wrap mode by size: only a power of two from 2 to 1024 repeats.
    GXTexWrapMode WrapFor(DWORD Size)
    {
        // A power of two shares no bit with the number below it: 64 & 63 is 0, while 96 & 95 is
        // 64, so 96 clamps.
        const UBOOL bPowerOfTwo = Size >= 2 && Size <= 1024 && (Size & (Size - 1)) == 0;
        return bPowerOfTwo ? GX_REPEAT : GX_CLAMP;
    }
}

UBOOL GC_fn_vTEXUnpackPalette(const void* File, DWORD Length, void* Records, DWORD RecordBytes)
{
    const BYTE* const Bytes = (const BYTE*)File;
    // The version is big-endian. With fewer than four bytes it becomes 0 and no byte is read.
    const DWORD Version = Length >= 4 ? (DWORD)Bytes[0] << 24 | Bytes[1] << 16 | Bytes[2] << 8 | Bytes[3] : 0;
    if (Version != TPL_VERSION)
    {
        printf("invalid version number for texture palette\n");
        return 0;
    }
    return TPLBind(File, Length, Records, RecordBytes) != 0;
}

// On failure *Palette is left as it was, so a caller that tests it must set it to null first.
void TPLGetPalette(TPLPalette** Palette, const char* Path)
{
    DVDFileInfo File;
    if (!Palette || !DVDOpen(Path, &File))
        return;
    const DWORD Length = DVDGetLength(&File);
    const DWORD RecordBytes = TPLRecordBytes(DescriptorCount(File));
    // The read length is rounded up to whole disc units, 100 bytes to 128 for example. If rounding
    // wraps past 32 bits, the result is below Length and nothing is allocated.
    const DWORD FileBytes = Align(Length, 32);
    BYTE* Block = nullptr;
    if (RecordBytes && FileBytes >= Length)
    {
        GMalloc->PushMemblock(SMemBlock::CineMem);
        // One block holds the records first and the file after them, so a single Free of the
        // palette in TEXFreeTexture releases both.
        Block = (BYTE*)GMalloc->MallocAlign(RecordBytes + FileBytes, 32, "Loading", nullptr);
        GMalloc->PopMemblock();
    }
    if (!Block)
    {
        DVDClose(&File);
        return;
    }
    const UBOOL bRead = trcDVDRead(&File, Block + RecordBytes, (INT)FileBytes, 0) == (INT)FileBytes;
    DVDClose(&File);
    if (!bRead || !GC_fn_vTEXUnpackPalette(Block + RecordBytes, Length, Block, RecordBytes))
    {
        GMalloc->Free(Block);
        return;
    }
    *Palette = (TPLPalette*)Block;
}

void TPLGetGXTexObjFromPalette(TPLPalette* Palette, GXTexObj* Object, DWORD Index)
{
    if (!Palette || !Object || Index >= Palette->numDescriptors || !Palette->descriptorArray[Index].textureHeader)
        return;
    const TPLHeader& Header = *Palette->descriptorArray[Index].textureHeader;
    const GXBool bMipmap = TPLHasMipmaps(Header.minLOD, Header.maxLOD);
    // The texture object points at the texels inside the palette's block, so the palette must
    // outlive its use.
    GXInitTexObj(Object, (void*)Header.data, Header.width, Header.height, Header.format,
                 WrapFor(Header.width), WrapFor(Header.height), bMipmap);
    GXInitTexObjLOD(Object, FilterFor(Header.minFilter), FilterFor(Header.magFilter), Header.minLOD,
                    Header.maxLOD, Header.LODBias, 0, Header.edgeLODEnable, GX_ANISO_1);
}

void TEXFreeTexture(TPLPalette** Palette)
{
    if (!Palette || !*Palette)
        return;
    GMalloc->Free(*Palette);
    *Palette = nullptr;
}
