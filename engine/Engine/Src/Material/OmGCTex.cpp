/*=============================================================================
    OmGCTex.cpp: tiling images into the console GPU's texel layouts, and
    readying loaded light maps for it.
=============================================================================*/
#include "GCTex.h"
#include "Model.h"
#include "TextureClasses.h"

#include <cstring>

void GCTex::GetNbTexelsPerTile(INT Kind, INT& Width, INT& Height)
{
    Width = Height = 0;
    switch (Kind)
    {
    case 0:  Width = 2; Height = 2; break;     // blocks of 4 x 4 texels
    case 8:  Width = 8; Height = 4; break;
    case 16:
    case 32: Width = 4; Height = 4; break;
    }
}

INT GCTex::ComputeNeededSizeForDolphinFormat(INT Kind, INT Width, INT Height, INT Mips)
{
    INT TileW, TileH;
    GetNbTexelsPerTile(Kind, TileW, TileH);
    INT Total = 0;
    for (; Mips > 0 && TileW; Mips--)
    {
        const INT Tiles = ((Width + TileW - 1) / TileW) * ((Height + TileH - 1) / TileH);
        Total += Tiles * (Kind == 32 ? 64 : 32);
        Width = Width / 2 > 1 ? Width / 2 : 1;
        Height = Height / 2 > 1 ? Height / 2 : 1;
    }
    return Total;
}

// A little-endian DXT1 block into the GPU's order: colours big-endian, the
// leftmost texel of each row in the highest two bits.
static void SwapBlock(BYTE* Block)
{
    Exchange(Block[0], Block[1]);
    Exchange(Block[2], Block[3]);
    for (INT Row = 4; Row < 8; Row++)
    {
        const BYTE B = Block[Row];
        Block[Row] = (BYTE)((B & 0x03) << 6 | (B & 0x0C) << 2 | (B & 0x30) >> 2 | (B & 0xC0) >> 6);
    }
}

INT GCTex::ConvertImageToDolphinFormat2(BYTE* Dst, INT Kind, BYTE* Src, INT srcSize, INT Width, INT Height)
{
    Width = Max(Width, 1);
    Height = Max(Height, 1);
    const INT BytesEach = Kind == 0 ? 8 : Kind == 8 ? 1 : Kind == 32 ? 4 : 0;
    // The image comes from outside: it must hold every texel it claims.
    if (!Src || !Dst || !BytesEach || srcSize < 0 || (QWORD)Width * Height * BytesEach > (QWORD)srcSize)
        return 0;
    INT TileW, TileH;
    GetNbTexelsPerTile(Kind, TileW, TileH);
    if (Kind == 0)
        for (INT Block = 0; Block < srcSize / 8; Block++)
            SwapBlock(Src + Block * 8);
    BYTE* Out = Dst;
    for (INT TileY = 0; TileY < Height; TileY += TileH)
        for (INT TileX = 0; TileX < Width; TileX += TileW)
        {
            if (Kind == 32)
            {
                // The AR plane, then the GB plane.
                for (INT t = 0; t < 16; t++)
                {
                    const INT X = TileX + t % 4, Y = TileY + t / 4;
                    const UBOOL bIn = X < Width && Y < Height;
                    const BYTE* const In = Src + 4 * (Y * Width + X);
                    Out[2 * t] = bIn ? In[3] : 0;
                    Out[2 * t + 1] = bIn ? In[0] : 0;
                    Out[32 + 2 * t] = bIn ? In[1] : 0;
                    Out[33 + 2 * t] = bIn ? In[2] : 0;
                }
                Out += 64;
                continue;
            }
            for (INT Y = TileY; Y < TileY + TileH; Y++)
                for (INT X = TileX; X < TileX + TileW; X++)
                {
                    const UBOOL bIn = X < Width && Y < Height;
                    if (Kind == 8)
                        *Out++ = bIn ? Src[Y * Width + X] : 0;
                    else
                    {
                        if (bIn)
                            memcpy(Out, Src + 8 * (Y * Width + X), 8);
                        else
                            memset(Out, 0, 8);
                        Out += 8;
                    }
                }
        }
    return 1;
}

// The pattern fills the first mip's bytes from the start; a last partial
// pattern is cut at the array's end.
void GCTex::ColorizeTexture(UTexture* Texture, BYTE R, BYTE G, BYTE B)
{
    if (!Texture || Texture->Mips.Num() == 0)
        return;
    BYTE Pattern[8] = {};
    INT PatternBytes = 0;
    if (Texture->Format == TEXF_DXT1)
    {
        // Colour 0 in RGB565, big-endian; colour 1 and every index 0.
        const WORD C = (WORD)((R & 0xF8) << 8 | (G & 0xFC) << 3 | B >> 3);
        Pattern[0] = (BYTE)(C >> 8);
        Pattern[1] = (BYTE)C;
        PatternBytes = 8;
    }
    else if (Texture->Format == TEXF_RGBA8)
    {
        Pattern[0] = R;
        Pattern[1] = G;
        Pattern[2] = B;
        Pattern[3] = 255;
        PatternBytes = 4;
    }
    TArray<BYTE>& Data = Texture->Mips(0)->DataArray;
    for (INT i = 0; PatternBytes && i < Data.Num(); i++)
        Data(i) = Pattern[i % PatternBytes];
}

/*-----------------------------------------------------------------------------
    Static light-map pages.
-----------------------------------------------------------------------------*/

// Sizes the page's device copy; its block is kept when the size holds.
static BYTE* DeviceBuffer(FStaticLightMapTexture& Texture, INT Bytes)
{
    if (Texture.DeviceData.Num() != Bytes)
    {
        Texture.DeviceData.Empty();
        Texture.DeviceData.AddZeroed(Bytes);
    }
    return Texture.DeviceData.GetData();
}

// Each conversion checks that Data holds every texel its size and format
// claim (pages come from packages) and tiles a copy: Data itself is what
// the next save stores.
static UBOOL ConvertPage(FStaticLightMapTexture& Texture)
{
    const INT W = Texture.Width, H = Texture.Height, Bytes = Texture.Data.Num();
    if (W <= 0 || H <= 0 || W > 1024 || H > 1024)
        return 0;
    FMemMark Mark(GMem);
    switch (Texture.Format)
    {
    case TEXF_RGBA8:
    {
        // Only whole pages are made by this system.
        if (W != LIGHTMAP_PageSize || H != LIGHTMAP_PageSize || Bytes != LIGHTMAP_PageBytes)
            return 0;
        BYTE* const Linear = (BYTE*)GMem.PushBytes(LIGHTMAP_PageBytes, MEM_STACK_DEFAULT_ALIGN);
        SwapLightMapRedBlue(Linear, Texture.Data.GetData(), LIGHTMAP_PageSize * LIGHTMAP_PageSize);
        ConvertLightMap32ToGC(DeviceBuffer(Texture, GCTex::ComputeNeededSizeForDolphinFormat(32, W, H, 1)), Linear);
        return 1;
    }
    case TEXF_P8:
        if (Bytes < W * H)
            return 0;
        return GCTex::ConvertImageToDolphinFormat2(DeviceBuffer(Texture, GCTex::ComputeNeededSizeForDolphinFormat(8, W, H, 1)),
                                                   8, Texture.Data.GetData(), Bytes, W, H);
    case TEXF_DXT1:
    {
        // The block conversion rewrites its source: it works on a copy.
        const INT BW = Max(W / 4, 1), BH = Max(H / 4, 1);
        if (Bytes < BW * BH * 8)
            return 0;
        BYTE* const Blocks = (BYTE*)GMem.PushBytes(Bytes, MEM_STACK_DEFAULT_ALIGN);
        appMemcpy(Blocks, Texture.Data.GetData(), Bytes);
        return GCTex::ConvertImageToDolphinFormat2(DeviceBuffer(Texture, GCTex::ComputeNeededSizeForDolphinFormat(0, BW, BH, 1)),
                                                   0, Blocks, Bytes, BW, BH);
    }
    default:
        return 0;
    }
}

void ConvertStaticLightmapToGCN(FStaticLightMapTexture* Texture)
{
    if (!Texture || Texture->bConverted)
        return;
    if (ConvertPage(*Texture))
        Texture->bConverted = 1;
    else
        Texture->DeviceData.Empty();
}
