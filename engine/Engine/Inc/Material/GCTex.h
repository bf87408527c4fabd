/*=============================================================================
    GCTex.h: texel data in the console GPU's tiled layouts.

    A "kind" is the bits per texel of a GPU format, 0 for the block-
    compressed one (whose sizes are counted in 4 x 4 blocks). Images are
    cut into tiles of 32 bytes (64 for 32-bit texels) laid left to right,
    top to bottom, and padded to whole tiles with zeros.
=============================================================================*/
#pragma once

#include "Core.h"

class UTexture;

class GCTex
{
public:
    // The tile of a kind in texels (blocks for kind 0); 0 x 0 for a kind without one.
    static void GetNbTexelsPerTile(INT Kind, INT& Width, INT& Height);
    // Bytes a texture needs in the GPU's layout, all Mips levels included.
    static INT ComputeNeededSizeForDolphinFormat(INT Kind, INT Width, INT Height, INT Mips);
    // Tiles a linear image of SrcSize bytes into Dst, which holds
    // ComputeNeededSizeForDolphinFormat(Kind, Width, Height, 1) bytes. Kind 0
    // rewrites the source blocks into the GPU's byte order first. 1 on
    // success; 0 for no source, a kind it cannot tile, or a source shorter
    // than the image.
    static INT ConvertImageToDolphinFormat2(BYTE* Dst, INT Kind, BYTE* Src, INT srcSize, INT Width, INT Height);
    // Fills the first mip of a DXT1 or RGBA8 texture with one opaque colour.
    static void ColorizeTexture(UTexture* Texture, BYTE R, BYTE G, BYTE B);
};
