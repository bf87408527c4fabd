/*=============================================================================
    TextureViews.cpp: the render views of textures and cube maps: sizes,
    revisions, and the texels of one mip copied into the layout the render
    device asks for, or painted in a debug colour.
=============================================================================*/
#include "TextureClasses.h"

#include <cmath>
#include <cstring>
#include "Level.h"
#include "UnEngine.h"
#include "Viewport.h"
#include "UnGame.h"

// For the block formats this is a quarter of one row of 4 by 4 blocks, so Height such rows add up
// to the whole mip and a caller that copies block rows multiplies by four. DXT1 at width 64
// returns 32, and 4 * 32 = 128 bytes is 16 blocks of 8. A format not listed returns 0, which makes
// the row copies below move nothing.
INT TextureRowBytes(ETextureFormat Format, INT Width)
{
    switch (Format)
    {
    case TEXF_DXT1: return Width / 2;
    case TEXF_RGBA7: case TEXF_RGBA8: return 4 * Width;
    case TEXF_RGB16: case TEXF_G16: case TEXF_IA8: return 2 * Width;
    case TEXF_RGB8: return 3 * Width;
    case TEXF_P8: case TEXF_DXT3: case TEXF_DXT5: case TEXF_L8: case TEXF_A8: return Width;
    default: return 0;
    }
}

namespace
{
    // Debug colours of mip levels 0 to 11.
    const FColor MipColors[12] = {
        FColor(255, 0, 0, 128), FColor(0, 0, 255, 128), FColor(0, 255, 0, 128), FColor(255, 0, 255, 128),
        FColor(255, 255, 0, 128), FColor(0, 255, 255, 128), FColor(0, 0, 0, 128), FColor(255, 255, 255, 128),
        FColor(64, 128, 192, 128), FColor(128, 192, 64, 128), FColor(192, 64, 128, 128), FColor(128, 128, 128, 128),
    };

    // Blue for small textures through green to red for large ones.
    FColor ScaleColor(INT V)
    {
        // Clamping first keeps the byte casts from wrapping. The two halves meet at green: 0 gives
        // (0, 0, 255), 127 gives (0, 254, 1), 128 gives (0, 255, 0) and 255 gives (254, 1, 0).
        V = Clamp(V, 0, 255);
        if (V < 128)
            return FColor(0, (BYTE)(2 * V), (BYTE)(255 - 2 * V), 128);
        const INT U = V - 128;
        return FColor((BYTE)(2 * U), (BYTE)(255 - 2 * U), 0, 128);
    }

    // Rows of RowBytes from Src to Dest, DestStride apart: one move when they touch.
    void CopyRows(BYTE* Dest, INT DestStride, const BYTE* Src, INT RowBytes, INT Rows)
    {
        // The source rows are tightly packed, so a single move is right only when the destination
        // has no padding. Otherwise each row is placed by its own stride and the padding keeps
        // what it held.
        if (RowBytes == DestStride)
        {
            memcpy(Dest, Src, (size_t)RowBytes * Rows);
            return;
        }
        for (INT Row = 0; Row < Rows; Row++)
            memcpy(Dest + (size_t)Row * DestStride, Src + (size_t)Row * RowBytes, (size_t)RowBytes);
    }

    // Whether the game engine colours textures of this level-of-detail set.
    UBOOL GameColorsSet(BYTE LODSet)
    {
        // The cast to UGameEngine further down relies on the IsA test here. Any link missing on
        // the way to the level info means no colouring.
        if (!GEngine || !GEngine->IsA(UGameEngine::StaticClass()) || !GEngine->Client
            || GEngine->Client->Viewports.Num() == 0)
            return 0;
        UViewport* const Viewport = GEngine->Client->Viewports(0);
        APlayerController* const Player = Viewport ? Viewport->Actor : nullptr;
        ALevelInfo* const Info = Player && Player->XLevel ? Player->XLevel->GetLevelInfo() : nullptr;
        // NetMode 0 is the standalone game, so these colours stay off in network play.
        if (!Info || Info->NetMode != 0)
            return 0;
        const UGameEngine* const Game = (UGameEngine*)GEngine;
        switch (LODSet)
        {
        case 1: return Game->ColorWorldTextures;
        case 5: return Game->ColorInterfaceTextures;
        case 2: case 3: return Game->ColorPlayerAndWeaponTextures;
        default: return 0;
        }
    }
}

/*-----------------------------------------------------------------------------
    FStaticTexture.
-----------------------------------------------------------------------------*/

FStaticTexture::FStaticTexture(UTexture* InTexture)
:   CacheId(MakeCacheID(CID_RenderTexture)), Texture(InTexture)
{}

INT FStaticTexture::GetRevision()
{
    // Reading the revision consumes the flag: one change raises the number once, and later calls
    // return the same number until the texture is marked again.
    if (Texture->bRealtimeChanged)
    {
        LastRevision++;
        Texture->bRealtimeChanged = 0;
    }
    return LastRevision;
}

// A linked texture answers with its source size, because its texels then come from the streamed
// block and not from the mip arrays.
INT FStaticTexture::GetWidth() { return Texture->IsLinked() ? Texture->m_iSourceUSize : Texture->USize; }
INT FStaticTexture::GetHeight() { return Texture->IsLinked() ? Texture->m_iSourceVSize : Texture->VSize; }

INT FStaticTexture::GetNumMips()
{
    // A streamed texture offers its full chain only while linked, and the simplified count
    // otherwise. For texture type 2 the source count is divided by six, so 60 mips are reported as
    // 10.
    if (Texture->m_bStreamed)
        return Texture->IsLinked() ? Texture->m_iSourceNumMips : Texture->m_iSimplifiedNumMips;
    return Texture->TextureType == 2 ? Texture->m_iSourceNumMips / 6 : Texture->m_iSourceNumMips;
}

void* FStaticTexture::GetRawTextureData(INT MipIndex)
{
    // The linked answer ignores MipIndex and is the start of the whole block, offset table
    // included. MipSource is the way to the texels of one mip.
    if (Texture->IsLinked())
        return Texture->m_pStreamedData;
    if (MipIndex < 0 || MipIndex >= Texture->Mips.Num())
        return nullptr;
    return Texture->Mips(MipIndex)->DataArray.GetData();
}

void FStaticTexture::UnloadRawTextureData(INT MipIndex)
{
    // Parametric textures keep their arrays, as they do in GetTextureData.
    if (!Texture->bParametric && MipIndex >= 0 && MipIndex < Texture->Mips.Num())
        Texture->Mips(MipIndex)->DataArray.Unload();
}

// The streamed block starts with one int32 offset per mip of the full
// texture; the mip's own array otherwise.
BYTE* FStaticTexture::MipSource(INT MipIndex, INT& Bytes)
{
    // Bytes is the limit the copies check before they read, and it stays 0 on the early null
    // returns.
    Bytes = 0;
    if (MipIndex < 0 || MipIndex >= Texture->Mips.Num())
        return nullptr;
    if (Texture->IsLinked())
    {
        if (!Texture->m_pStreamedData || MipIndex >= Texture->m_iSourceNumMips)
            return nullptr;
        INT Offset;
        memcpy(&Offset, Texture->m_pStreamedData + 4 * MipIndex, 4);
        // Offsets count from the start of the block, so one that lands inside the table cannot be
        // a mip. With 10 mips the table takes 40 bytes and any offset below 40, zero and negative
        // ones included, is refused.
        if (Offset < 4 * Texture->m_iSourceNumMips)
            return nullptr;
        // The stream manager sized the block for the full mips it describes.
        Bytes = INT_MAX;
        return Texture->m_pStreamedData + Offset;
    }
    TArray<BYTE>& Data = Texture->Mips(MipIndex)->DataArray;
    Bytes = Data.Num();
    return Data.Num() ? Data.GetData() : nullptr;
}

UBOOL FStaticTexture::DebugColor(INT MipIndex, ETextureFormat DestFormat, INT ColoredMips, FColor& Color)
{
    const INT Mode = GEngine ? GEngine->bColoredTextureMode : 0;
    if (!ColoredMips && !Mode && !GameColorsSet(Texture->LODSet))
        return 0;
    // This test comes before the mip colours, so in mode 3 a texture that is not streamed keeps
    // its real texels even when ColoredMips is set.
    if (Mode == 3 && !Texture->m_bStreamed)
        return 0;
    const QWORD Texels = (QWORD)Max(Texture->USize, 0) * (QWORD)Max(Texture->VSize, 0);
    switch (Mode)
    {
    case 3:
        Color = Texture->IsLinked() ? FColor(0, 255, 0, 255) : FColor(255, 0, 0, 255);
        return 1;
    case 1:
        // Each doubling of the texel count adds 32 to the scale, starting from 4096 texels. 64 by
        // 64 gives (12 - 12) * 32 = 0, blue; 256 by 256 gives 128, green; 1024 by 1024 gives 256,
        // clamped to 255, red.
        Color = ScaleColor(((INT)appCeilLogTwo((DWORD)Min<QWORD>(Texels, 0xFFFFFFFFu)) - 12) * 32);
        return 1;
    case 2:
    {
        QWORD Bytes = DestFormat == TEXF_DXT1 ? Texels / 2 : Texels * 4;
        // A full mip chain adds about a third to the top level (1/4 + 1/16 and so on). A 512 by
        // 512 DXT1 texture has 131072 bytes, 174762 with its mips; the logarithm is about 17.415,
        // which gives 173 on the scale.
        if (Texture->Mips.Num() > 1)
            Bytes += Bytes / 3;
        const DOUBLE Log = Bytes ? log2((DOUBLE)Bytes) : 0.0;
        Color = ScaleColor((INT)Clamp((Log - 12.0) * 32.0, 0.0, 255.0));
        return 1;
    }
    default:
        // An explicit request for mip colours wins over the colour of the level-of-detail set.
        // Mips beyond 11 share the last table entry.
        if (ColoredMips)
            Color = MipColors[Clamp(MipIndex, 0, 11)];
        else
            switch (Texture->LODSet)
            {
            case 1: case 4: Color = FColor(255, 0, 0, 255); break;
            case 2: case 3: Color = FColor(0, 0, 255, 255); break;
            case 5: Color = FColor(0, 255, 0, 255); break;
            default: Color = FColor(255, 255, 255, 255); break;
            }
        return 1;
    }
}

void FStaticTexture::GetTextureData(INT MipIndex, void* Dest, INT DestStride, ETextureFormat DestFormat,
                                    INT ColoredMips)
{
    if (MipIndex < 0 || MipIndex >= Texture->Mips.Num() || !Dest)
        return;
    FMipmap& Mip = *Texture->Mips(MipIndex);
    // Parametric and linked textures are neither loaded nor unloaded here: the first keep their
    // arrays, the second read from the streamed block.
    const UBOOL bKeep = Texture->bParametric || Texture->IsLinked();
    if (!bKeep)
        Mip.DataArray.Load();
    INT SrcBytes = 0;
    const BYTE* const Src = MipSource(MipIndex, SrcBytes);
    const ETextureFormat Format = (ETextureFormat)Texture->Format;
    BYTE* const Out = (BYTE*)Dest;
    const INT Width = Max(Mip.USize, 0), Height = Max(Mip.VSize, 0);
    // A mip narrower or lower than 4 texels still occupies one whole block, so a 2 by 1 mip counts
    // as 1 by 1 blocks.
    const INT BlocksX = Max(Width, 4) / 4, BlocksY = Max(Height, 4) / 4;
    FColor Color;
    // The empty branch leaves Dest untouched but still falls through to the unload at the end,
    // which an early return would skip.
    if (!Src || (Format == TEXF_P8 && !Texture->Palette))
        ;
    else if (DebugColor(MipIndex, DestFormat, ColoredMips, Color))
    {
        // Packs the colour as 5:6:5 by dropping the low bits of each channel: (255, 0, 0) becomes
        // 0xF800 and (64, 128, 192) becomes 0x4418.
        const WORD C = (WORD)((Color.R & 0xF8) << 8 | (Color.G & 0xFC) << 3 | Color.B >> 3);
        BYTE Block[16] = {};
        INT BlockBytes = 0;
        if (DestFormat == TEXF_DXT1)
        {
            BlockBytes = 8;
            Block[6] = (BYTE)(C >> 8);
            Block[7] = (BYTE)C;
        }
        else if (DestFormat == TEXF_DXT3 || DestFormat == TEXF_DXT5)
        {
            BlockBytes = 16;
            memset(Block, DestFormat == TEXF_DXT3 ? 0x77 : 0xFF, 8);
            if (DestFormat == TEXF_DXT5)
            {
                Block[0] = 0x80;
                Block[1] = 0x81;
            }
            Block[14] = (BYTE)(C >> 8);
            Block[15] = (BYTE)C;
        }
        else if (DestFormat == TEXF_RGBA8)
        {
            const BYTE Word[4] = { Color.A, Color.R, Color.G, Color.B };
            // The count comes from the stride and not from the width, so the padding at the end of
            // each row is painted too.
            for (INT i = 0; i < DestStride * Height / 4; i++)
                memcpy(Out + 4 * i, Word, 4);
        }
        // BlockBytes is still 0 for formats without blocks, which skips this loop; RGBA8 has been
        // filled above by then.
        for (INT Y = 0; BlockBytes && Y < BlocksY; Y++)
            for (INT X = 0; X < BlocksX; X++)
                memcpy(Out + (size_t)Y * DestStride + X * BlockBytes, Block, (size_t)BlockBytes);
    }
    else if (DestFormat == TEXF_DXT1 || DestFormat == TEXF_DXT3 || DestFormat == TEXF_DXT5)
    {
        // One row of blocks spans four texel rows. A DXT1 mip 2 texels wide is measured as 4,
        // which gives 4 * 2 = 8 bytes, exactly one block.
        const INT RowBytes = 4 * TextureRowBytes(Format, Max(Width, 4));
        // A source shorter than the mip needs is not copied even in part. The 64-bit product keeps
        // a large mip from overflowing the comparison.
        if ((QWORD)RowBytes * BlocksY <= (QWORD)SrcBytes)
            CopyRows(Out, DestStride, Src, RowBytes, BlocksY);
    }
    else if (Format == DestFormat)
    {
        const INT RowBytes = TextureRowBytes(Format, Width);
        if ((QWORD)RowBytes * Height <= (QWORD)SrcBytes)
            CopyRows(Out, DestStride, Src, RowBytes, Height);
    }
    else if (Format == TEXF_P8 && DestFormat == TEXF_RGBA8)
    {
        static FColor Table[256];
        // A palette may hold fewer than 256 colours. Clearing the table makes indices past its end
        // yield zero texels and not colours left by an earlier texture.
        memset(Table, 0, sizeof(Table));
        const TArray<FColor>& Colors = Texture->Palette->Colors;
        for (INT i = 0; i < Min(Colors.Num(), 256); i++)
            Table[i] = Colors(i);
        // Index 0 is the transparent colour of a masked texture, whatever the palette holds there.
        if (Texture->bMasked)
            Table[0] = FColor(0, 0, 0, 0);
        if ((QWORD)Width * Height <= (QWORD)SrcBytes)
            for (INT Y = 0; Y < Height; Y++)
            {
                // The stride is rounded down to whole 4-byte pixels, so each row starts on a pixel
                // boundary relative to Dest.
                BYTE* const Row = Out + (size_t)Y * (DestStride & ~3);
                for (INT X = 0; X < Width; X++)
                    memcpy(Row + 4 * X, &Table[Src[Y * Width + X]], 4);
            }
    }
    else if (Format == TEXF_G16 && DestFormat == TEXF_RGBA8)
    {
        // What remains of the stride after a row, in whole pixels: width 3 with stride 16 skips 4
        // bytes.
        const INT Skip = (DestStride - 4 * Width) & ~3;
        if ((QWORD)Width * Height * 2 <= (QWORD)SrcBytes)
        {
            BYTE* Cursor = Out;
            for (INT Y = 0; Y < Height; Y++)
            {
                for (INT X = 0; X < Width; X++, Cursor += 4)
                {
                    const BYTE H = Src[2 * (Y * Width + X)];
                    Cursor[0] = Cursor[1] = Cursor[2] = H;
                    Cursor[3] = 255;
                }
                Cursor += Skip;
            }
        }
    }
    // Balances the load at the top and has to come last, since Src points into this array until
    // the copy is done.
    if (!bKeep)
        Mip.DataArray.Unload();
}

void FStaticTexture::GetVolumeTextureData(INT MipIndex, void* Dest, INT RowPitch, INT SlicePitch,
                                          ETextureFormat DestFormat, INT)
{
    // No conversion exists for volumes: unless the requested format is the texture's own, Dest is
    // left as it was.
    if (MipIndex < 0 || MipIndex >= Texture->Mips.Num() || !Dest || DestFormat != Texture->Format)
        return;
    FMipmap& Mip = *Texture->Mips(MipIndex);
    Mip.DataArray.Load();
    const INT Width = Max(Mip.USize, 0), Height = Max(Mip.VSize, 0);
    // Depth halves with each mip and never falls below one slice: WSize 16 gives 4 slices at mip 2
    // and 1 at mip 5. The index test keeps the shift count within the width of an INT.
    const INT Slices = Max(MipIndex < 31 ? Texture->WSize >> MipIndex : 0, 1);
    const INT RowBytes = TextureRowBytes((ETextureFormat)Texture->Format, Width);
    // The whole volume is checked before the first slice is written, so a short array yields
    // nothing and not a partial volume.
    if ((QWORD)RowBytes * Height * Slices > (QWORD)Mip.DataArray.Num())
        return;
    const BYTE* Src = Mip.DataArray.GetData();
    BYTE* Out = (BYTE*)Dest;
    for (INT Slice = 0; Slice < Slices; Slice++)
    {
        CopyRows(Out, RowPitch, Src, RowBytes, Height);
        Src += (size_t)RowBytes * Height;
        // Source slices follow each other directly, while the destination advances by its own
        // pitch, which may include padding.
        Out += (size_t)SlicePitch;
    }
}

/*-----------------------------------------------------------------------------
    FStaticCubemap: the first face answers for the cube.
-----------------------------------------------------------------------------*/

FStaticCubemap::FStaticCubemap(UCubemap* InCubemap)
:   Cubemap(InCubemap), CacheId(MakeCacheID(CID_RenderTexture))
{}

// A change to the cube or to any of its faces has to show in this one number. Several faces
// changed since the last call raise it by more than one, so compare it for difference and not for
// steps of one.
INT FStaticCubemap::GetRevision()
{
    if (Cubemap->bRealtimeChanged)
    {
        LastRevision++;
        Cubemap->bRealtimeChanged = 0;
    }
    for (UTexture* Face : Cubemap->Faces)
        if (Face && Face->bRealtimeChanged)
        {
            LastRevision++;
            Face->bRealtimeChanged = 0;
        }
    return LastRevision;
}

// Each question builds a view of the first face, as a new view would answer.
#define FIRST_FACE_ANSWER(Expr, Default) \
    if (!Cubemap->Faces[0]) \
        return Default; \
    FStaticTexture Face(Cubemap->Faces[0]); \
    return Face.Expr;

// The view is a temporary on the stack, so nothing of it outlives the call. Without a first face
// the defaults together describe a wrapped 4 by 4 RGBA8 texture with one mip.
INT FStaticCubemap::GetWidth() { FIRST_FACE_ANSWER(GetWidth(), 4) }
INT FStaticCubemap::GetHeight() { FIRST_FACE_ANSWER(GetHeight(), 4) }
INT FStaticCubemap::GetFirstMip() { FIRST_FACE_ANSWER(GetFirstMip(), 0) }
INT FStaticCubemap::GetNumMips() { FIRST_FACE_ANSWER(GetNumMips(), 1) }
ETextureFormat FStaticCubemap::GetFormat() { FIRST_FACE_ANSWER(GetFormat(), TEXF_RGBA8) }
ETexClampMode FStaticCubemap::GetUClamp() { FIRST_FACE_ANSWER(GetUClamp(), TC_Wrap) }
ETexClampMode FStaticCubemap::GetVClamp() { FIRST_FACE_ANSWER(GetVClamp(), TC_Wrap) }
#undef FIRST_FACE_ANSWER

// Unlike the questions above, this hands out the face's own render interface and not a temporary
// view. Callers must expect null for an index outside 0 to 5, an empty face or a face without a
// texture interface.
FTexture* FStaticCubemap::GetFace(INT Face)
{
    if (Face < 0 || Face >= 6 || !Cubemap->Faces[Face])
        return nullptr;
    FBaseTexture* const View = Cubemap->Faces[Face]->GetRenderInterface();
    return View ? View->GetTextureInterface() : nullptr;
}
