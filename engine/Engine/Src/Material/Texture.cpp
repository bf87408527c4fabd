/*=============================================================================
    Texture.cpp: textures and palettes: the package record with its mips,
    post-load fix-ups, editing, memory counts and the stream manager's
    links.
=============================================================================*/
#include "Canvas.h"
#include "GCTex.h"
#include "TextureClasses.h"
#include "Core.h"
#include "os/os.h"

#include <cstring>

// Loads, saves, edits and tears down textures and palettes, and links textures to the stream
// manager's data. On loading, Serialize looks the texture up with the manager first, because the
// answer decides whether SerializeMips lets LoadMip leave out the high detail. Sizes read from the
// file are then checked against the stored texels or, for a generated texture, against its own
// chain before texels are made. PostLoad settles the palette, the clamps and MaxLOD from the
// result. Later changes to the streamed pointer raise bRealtimeChanged, and Destroy leaves the
// manager before it frees the mips.
UBOOL GTexturesUseFastMemory = 0;
// SerializeMips sets this for the length of one texture's mip loop and LoadMip reads it. Being
// shared by all mips, it has to be back at 0 before another texture loads.
UBOOL FMipmap::ms_bTransientShouldSkip = 0;

namespace
{
    using Streaming::FStreamManager;

    // Package flag of a package converted for this console.
    constexpr DWORD PKG_PreConverted = 0x100;
    // Licensee versions from which the record carries more.
    constexpr INT LVER_TextureDates = 37, LVER_StreamedSizes = 83, LVER_ImportIgnoreAlpha = 88;
    // Compared with Ar.Ver(), unlike the three above, which are compared with Ar.LicenseeVer().
    constexpr INT VER_TextureImportInfo = 130;
    // Texels a texture made at run time may hold (4096 x 4096).
    constexpr QWORD MaxGeneratedTexels = 4096ull * 4096ull;

    // Pushes the 32-byte alignment every texel array is allocated with.
    struct FAlign32
    {
        // Works by scope: an allocation gets the alignment if it happens while the guard lives, so
        // the guard must be declared before the array is read.
        FAlign32() { GMalloc->PushAlignment(32); }
        ~FAlign32() { GMalloc->PopAlignment(); }
    };

    // Pushes the fast memory block while the user-interface loader asks for it.
    struct FFastTexels
    {
        // Kept from construction so that the pop matches the push even if the global changes in
        // between.
        const UBOOL bPushed = GTexturesUseFastMemory;
        FFastTexels() { if (bPushed) GMalloc->PushMemblock(SMemBlock::FastMem); }
        ~FFastTexels() { if (bPushed) GMalloc->PopMemblock(); }
    };

    // Reads the import record into a local and drops it. The point is to move the archive past it,
    // so the fields and their order must match the stored record exactly.
    void ReadImportInfo(FArchive& Ar)
    {
        _TextureImportInfo Info;
        Ar << Info.Path << Info.FileNameTable << Info.fNormalHeight << Info.fNormalMipBlur << Info.fOffsetBumpBlur
           << Info.iType << Info.iFormat << Info.iMergeX << Info.iMergeY << Info.bMipMap << Info.bIsBump
           << Info.bClampU << Info.bClampV;
        if (Ar.LicenseeVer() >= LVER_ImportIgnoreAlpha)
            Ar << Info.bIgnoreAlpha;
    }

    // The texels of the first mip as RGBA8, or null when it holds fewer
    // bytes than its sizes need.
    BYTE* Rgba8Texels(UTexture* Texture, INT& Width, INT& Height)
    {
        // On this return Width and Height stay unset, so a caller must test the pointer before
        // using them or give them values beforehand.
        if (!Texture || Texture->Format != TEXF_RGBA8 || Texture->Mips.Num() == 0)
            return nullptr;
        Width = Max(Texture->USize, 0);
        Height = Max(Texture->VSize, 0);
        TArray<BYTE>& Data = Texture->Mips(0)->DataArray;
        // Compared in 64 bits so that large sizes cannot wrap: 64 x 32 needs 8192 bytes. Passing
        // also means Width * Height * 4 fits an INT, which the callers' loops rely on.
        return (QWORD)Width * Height * 4 <= (QWORD)Data.Num() ? Data.GetData() : nullptr;
    }
}

/*-----------------------------------------------------------------------------
    UPalette.
-----------------------------------------------------------------------------*/

void UPalette::Serialize(FArchive& Ar)
{
    Super::Serialize(Ar);
    const FAlign32 Align;
    Ar << (TArray<FColor>&)Colors;
}

void UPalette::CountMem(FCountMem& Count)
{
    Count.BeginUObject(this, "__OnlyPC__.UPalette");
    Super::CountMem(Count);
    Count.EndUObject(true);
}

/*-----------------------------------------------------------------------------
    Construction and teardown.
-----------------------------------------------------------------------------*/

FStaticTexture* UTexture::ConstructTexture()
{
    Format = TEXF_P8;
    Palette = nullptr;
    UBits = VBits = 0;
    USize = VSize = 0;
    MipZero = FColor(64, 128, 64, 0);
    MaxColor = FColor(255, 255, 255, 255);
    OLDbHasComp = 0;
    Day = Month = Year = 0;
    OLDSpecular = 1.0f;
    m_bStreamed = 0;
    m_iStreamerRefs = 0;
    m_pStreamedData = nullptr;
    pTextureInfoStruct = nullptr;
    return new FStaticTexture(this);
}

void UTexture::Destroy()
{
    // Comes first, since the manager was given this object's pointer in InitStreaming and must let
    // go of it before anything is freed.
    if (m_bStreamed && FStreamManager::ms_pInstance)
        FStreamManager::ms_pInstance->UnregisterResourceStreamed(this);
    delete RenderInterface;
    RenderInterface = nullptr;
    delete pTextureInfoStruct;
    pTextureInfoStruct = nullptr;
    EmptyMips();
    Super::Destroy();
}

FBaseTexture* UTexture::GetRenderInterface() { return RenderInterface; }

// Each texel array detaches from its loader as it goes.
void UTexture::EmptyMips()
{
    // The array holds plain pointers that it owns, so each mip is deleted before the array itself
    // is emptied.
    for (FMipmap* Mip : Mips)
        delete Mip;
    Mips.Empty();
}

FMipmap& UTexture::AddMip()
{
    // Mips are allocated one by one, so the returned reference stays good when the pointer array
    // grows.
    FMipmap* const Mip = new FMipmap();
    Mips.AddItem(Mip);
    return *Mip;
}

/*-----------------------------------------------------------------------------
    The package record.
-----------------------------------------------------------------------------*/

void UTexture::Serialize(FArchive& Ar)
{
    Super::Serialize(Ar);
    // Must come before SerializeMips, which uses m_bStreamed to decide whether the high detail is
    // skipped.
    if (Ar.IsLoading() && FStreamManager::ms_pInstance)
        m_bStreamed = FStreamManager::ms_pInstance->FindResourceStreamed(GetPathName()) != INDEX_NONE;
    if (Ar.LicenseeVer() >= LVER_StreamedSizes)
        Ar << m_iSourceUSize << m_iSourceVSize << m_iSourceNumMips << m_iSimplifiedNumMips;
    else if (Ar.IsLoading())
    {
        // Older records lack these sizes, so the texture's own stand in. The mip counts have to
        // wait until SerializeMips has read the mips.
        m_iSourceUSize = USize;
        m_iSourceVSize = VSize;
    }
    // A generated texture goes through the archive with empty arrays and gets zeroed texels back
    // afterwards, after a save as well as a load. Archives that do neither leave its texels alone.
    const UBOOL bGenerated = bParametric && (Ar.IsLoading() || Ar.IsSaving());
    if (bGenerated)
        for (FMipmap* Mip : Mips)
            Mip->DataArray.Empty();
    SerializeMips(Ar);
    if (Ar.IsLoading() && Ar.LicenseeVer() < LVER_StreamedSizes)
        m_iSourceNumMips = m_iSimplifiedNumMips = (BYTE)Mips.Num();
    // Has to run before the allocation below, which trusts the mip sizes.
    if (bGenerated && Ar.IsLoading() && !Ar.IsError() && !GeneratedChainFits())
    {
        Ar.SetError();
        return;
    }
    if (bGenerated)
        for (FMipmap* Mip : Mips)
        {
            // One byte per texel: a 64 x 64 mip gets 4096 zero bytes. Negative sizes count as 0,
            // and a mip above the limit is left with an empty array.
            const QWORD Texels = (QWORD)Max(Mip->USize, 0) * (QWORD)Max(Mip->VSize, 0);
            Mip->DataArray.Empty();
            if (Texels <= MaxGeneratedTexels)
                Mip->DataArray.AddZeroed((INT)Texels);
        }

    if (Ar.Ver() >= VER_TextureImportInfo)
    {
        // Saving writes 0, so no import record follows; on loading, a value of 1 says that one
        // does.
        INT bImportInfo = 0;
        Ar << bImportInfo;
        if (Ar.IsLoading() && bImportInfo == 1)
            ReadImportInfo(Ar);
    }
    if (Ar.LicenseeVer() >= LVER_TextureDates)
    {
        // The archive operators take references, which cannot bind to bit fields, so the date
        // passes through bytes.
        BYTE D = (BYTE)Day, M = (BYTE)Month, Y = (BYTE)Year;
        Ar << D << M << Y;
        // Bit fields beside the settings a drawing thread reads: written only when loaded.
        if (Ar.IsLoading())
        {
            Day = D;
            Month = M;
            Year = Y;
        }
    }
}

// A streamed texture's mips keep only the part after HighDetailBytesToSkip;
// the full detail comes from the stream manager.
void UTexture::LoadMip(FArchive& Ar, FMipmap& Mip)
{
    // Without the skip the array reads itself whole. With it, the array's header is read by hand
    // below: the end position, the count, then the bytes.
    if (!FMipmap::ms_bTransientShouldSkip)
    {
        const FFastTexels Fast;
        Ar << Mip.DataArray;
        return;
    }
    INT EndPos = 0;
    FCompactIndex Count;
    Ar << EndPos << Count;
    const INT Skip = Mip.HighDetailBytesToSkip;
    // The skip comes from the file: it must lie within the stored bytes.
    if (Skip < 0 || Skip > Count.Value || !Ar.CountFits(Count.Value, 1))
    {
        Ar.SetError();
        return;
    }
    // With 5000 stored bytes and a skip of 4000, the archive moves on 4000 and the last 1000 are
    // kept. A skip equal to the count leaves the array empty.
    const INT Rest = Count.Value - Skip;
    if (Rest > 0)
    {
        Ar.Seek(Ar.Tell() + Skip);
        Mip.DataArray.Add(Rest);
        Ar.Serialize(Mip.DataArray.GetData(), Rest);
    }
    // Puts the archive just behind the array however much was read, so that the mip's sizes come
    // next.
    Ar.Seek(EndPos);
}

// The GPU's tile of a format it binds, in texels, and the bytes it takes;
// 0 for the formats it does not bind.
static INT GPUTileOf(BYTE Format, INT& Width, INT& Height)
{
    // The tiles give 4 bits a texel for DXT1 (32 bytes for 8 x 8), 8 for A8, 16 for IA8 and 32 for
    // the RGBA formats.
    switch (Format)
    {
    case TEXF_DXT1:  Width = 8; Height = 8; return 32;
    case TEXF_A8:    Width = 8; Height = 4; return 32;
    case TEXF_IA8:   Width = 4; Height = 4; return 32;
    case TEXF_RGBA7:
    case TEXF_RGBA8: Width = 4; Height = 4; return 64;
    default:         Width = Height = 1; return 0;
    }
}

// A pre-converted texture keeps its whole chain, in the GPU's tiled layout,
// in the first mip's bytes, where the GPU reads it from.
UBOOL UTexture::StoredChainFits(INT NumMips) const
{
    INT TileW, TileH;
    const INT TileBytes = GPUTileOf(Format, TileW, TileH);
    // Passes without a check where there is nothing to measure: a format the GPU does not bind,
    // generated texels, or no mips.
    if (!TileBytes || bParametric || !Mips.Num())
        return 1;
    if (TextureType == 2)
        NumMips /= 6;                   // the count of all six faces
    // Larger than the GPU takes, or more levels than such a size has.
    if (USize < 1 || VSize < 1 || USize > 1024 || VSize > 1024 || NumMips > 11)
        return 0;
    // Level by level as the GPU walks them, down to 1 x 1.
    QWORD Need = 0;
    INT W = USize, H = VSize;
    for (INT Level = 0; Level < Max(NumMips, 1); Level++)
    {
        // Partial tiles count as whole ones. A 64 x 64 DXT1 chain of 7 levels needs 2048 + 512 +
        // 128 + 4 * 32 = 2816 bytes, the last four levels taking one tile each.
        Need += (QWORD)((W + TileW - 1) / TileW) * ((H + TileH - 1) / TileH) * TileBytes;
        if (W == 1 && H == 1)
            break;
        W = Max(W / 2, 1);
        H = Max(H / 2, 1);
    }
    return Need <= (QWORD)Mips(0)->DataArray.Num();
}

// A generated texture stores no texels: the sizes of its mips alone say
// what is made for it, so each must fit its level of the chain from the
// first mip, halving down to 1 x 1, and there are no more mips than levels.
UBOOL UTexture::GeneratedChainFits() const
{
    if (!Mips.Num())
        return 1;
    // A first mip with a zero or negative size is treated as 1 texel on that side.
    const INT FirstU = Max(Mips(0)->USize, 1), FirstV = Max(Mips(0)->VSize, 1);
    INT W = FirstU, H = FirstV;
    for (INT Level = 1; Level < Mips.Num(); Level++)
    {
        const FMipmap& Mip = *Mips(Level);
        // Taken before the halving, since 1 x 1 halves to itself and would otherwise allow endless
        // mips. From 64 x 32 the chain has 7 levels, so an eighth mip fails; a mip smaller than
        // its level passes.
        const UBOOL bPastTheEnd = W == 1 && H == 1;
        W = Max(W / 2, 1);
        H = Max(H / 2, 1);
        if (bPastTheEnd || Mip.USize > W || Mip.VSize > H)
        {
            GWarn->Logf("Texture %s: mip %d of %d is %d x %d, more than its chain from %d x %d allows", GetName(),
                        Level, Mips.Num(), Mip.USize, Mip.VSize, FirstU, FirstV);
            return 0;
        }
    }
    return 1;
}

void UTexture::SerializeMips(FArchive& Ar)
{
    const UBOOL bStamped = Ar.LicenseeVer() >= LVER_StreamedSizes;
    if (!Ar.IsLoading())
    {
        // The writing order here must mirror the loading loop below: skip count if the version has
        // it, texels, then sizes and bits.
        FCompactIndex Count(Mips.Num());
        Ar << Count;
        for (FMipmap* Mip : Mips)
        {
            {
                const FAlign32 Align;
                if (bStamped)
                    Ar << Mip->HighDetailBytesToSkip;
                const FFastTexels Fast;
                Ar << Mip->DataArray;
            }
            Ar << Mip->USize << Mip->VSize << Mip->UBits << Mip->VBits;
        }
        return;
    }

    FCompactIndex Count;
    Ar << Count;
    // Every mip takes at least its sizes and an empty array.
    if (Count.Value < 0 || !Ar.CountFits(Count.Value, 14))
    {
        Ar.SetError();
        return;
    }
    EmptyMips();

    // The package flags sit on the outermost object, so the chain of outers is climbed to its end
    // and its class checked before the cast.
    UObject* Outermost = this;
    while (Outermost->GetOuter())
        Outermost = Outermost->GetOuter();
    if (!Outermost->IsA(UPackage::StaticClass()))
    {
        GError->Logf("Cast of %s to %s failed", Outermost->GetFullName(), "Package");
        return;
    }
    const UBOOL bPreConverted = (((UPackage*)Outermost)->PackageFlags & PKG_PreConverted) != 0;
    // A streamed texture from a package that is not pre-converted leaves the flag at 0 and is read
    // whole.
    if (bPreConverted)
        FMipmap::ms_bTransientShouldSkip = m_bStreamed;
    else
        OSReport("ERROR: TEXTURE NOT PRECONVERTED in package %s\n", Outermost->GetName());

    // Lazy loading is off for the loop so that texels are read now, while the alignment guard is
    // in force. The former value goes back afterwards, also when the loop stops on an error.
    const UBOOL SavedLazyLoad = GLazyLoad;
    GLazyLoad = 0;
    for (INT i = 0; i < Count.Value && !Ar.IsError(); i++)
    {
        FMipmap& Mip = AddMip();
        {
            const FAlign32 Align;
            if (bStamped)
                Ar << Mip.HighDetailBytesToSkip;
            LoadMip(Ar, Mip);
        }
        Ar << Mip.USize << Mip.VSize << Mip.UBits << Mip.VBits;
    }
    GLazyLoad = SavedLazyLoad;

    // Copied and reset ahead of the early return below, so that the flag cannot leak into the next
    // texture.
    const UBOOL bSkipped = FMipmap::ms_bTransientShouldSkip;
    FMipmap::ms_bTransientShouldSkip = 0;
    if (Mips.Num())
    {
        // After a skip the texture takes its sizes from the first mip; otherwise the first mip
        // takes the texture's.
        if (bSkipped)
        {
            USize = Mips(0)->USize;
            VSize = Mips(0)->VSize;
        }
        else
        {
            Mips(0)->USize = USize;
            Mips(0)->VSize = VSize;
        }
    }
    // The chain lies in the first mip's bytes, so the recorded source count is used where the
    // version has one, not the number of mip objects. Skipped textures are left out because part
    // of their bytes was not read.
    if (bPreConverted && !bSkipped && !Ar.IsError() && !StoredChainFits(bStamped ? m_iSourceNumMips : Mips.Num()))
    {
        GWarn->Logf("Texture %s: %d x %d with %d mips is more than its stored texels", GetName(), USize, VSize,
                    bStamped ? (INT)m_iSourceNumMips : Mips.Num());
        Ar.SetError();
        return;
    }

    FStreamManager* const Streamer = FStreamManager::ms_pInstance;
    // Trace mode tints streamed textures with (255, 0, 255) and the rest with (255, 255, 0). Fonts
    // and the two named kinds keep their own texels.
    if (Streamer && Streamer->m_bTraceMode && !(GetOuter() && GetOuter()->IsA(UFont::StaticClass()))
        && !appStrstr(GetName(), "FontMono") && !appStrstr(GetName(), "FresnelCurve"))
    {
        if (m_bStreamed)
            GCTex::ColorizeTexture(this, 255, 0, 255);
        else
            GCTex::ColorizeTexture(this, 255, 255, 0);
    }
}

void UTexture::PostLoad()
{
    Super::PostLoad();
    if (Format == TEXF_P8)
    {
        if (!Palette)
        {
            Palette = (UPalette*)StaticConstructObject(UPalette::StaticClass(), GetOuter(), NAME_None, 0, nullptr,
                                                       GError, nullptr);
            if (Palette)
            {
                // Builds a grey ramp in which index 128 becomes (128, 128, 128, 0), so a paletted
                // texture without a palette still has 256 entries to look up.
                Palette->Colors.Empty(256);
                for (INT i = 0; i < 256; i++)
                    Palette->Colors.AddItem(FColor((BYTE)i, (BYTE)i, (BYTE)i, 0));
            }
        }
    }
    else
        Palette = nullptr;
    UClamp = Clamp(UClamp, 0, USize);
    VClamp = Clamp(VClamp, 0, VSize);
    // MaxLOD is the first mip that is small enough, or the last one if none is. A 256 x 256 chain
    // gives 3, its 32 x 32 mip; 256 x 32 gives 1, since the first mip is still 256 wide. With no
    // mips it stays at -1.
    MaxLOD = Mips.Num() - 1;
    for (INT i = 0; i < Mips.Num(); i++)
    {
        const FMipmap& Mip = *Mips(i);
        if (Mip.USize < 64 || (Mip.VSize < 64 && Mip.USize < 256 && Mip.VSize < 256))
        {
            MaxLOD = i;
            break;
        }
    }
}

void UTexture::PostEditChange()
{
    Super::PostEditChange();
    bRealtimeChanged = 1;
    if (pTextureInfoStruct)
    {
        pTextureInfoStruct->bClampU = UClampMode;
        pTextureInfoStruct->bClampV = VClampMode;
    }
}

void UTexture::CountMem(FCountMem& Count)
{
    if (appStrstr(GetFullName(), "Editor"))
        return;
    Count.BeginUObject(this, "Texture");
    Super::CountMem(Count);
    // The mip objects are counted by number in use, the pointer array by its allocated size, slack
    // included.
    Count.Add((size_t)Mips.Num() * sizeof(FMipmap) + (size_t)Mips.ArrayMax * sizeof(FMipmap*));
    if (Mips.Num())
    {
        const size_t Texels = (size_t)Mips(0)->DataArray.Num();
        // Counts the first mip's bytes alone; for DXT3 and DXT5 they are multiplied by four, so
        // 1000 bytes count as 4000.
        Count.Add(Format == TEXF_DXT3 || Format == TEXF_DXT5 ? Texels * 4 : Texels);
    }
    Count.Add(sizeof(FStaticTexture));
    Count.EndUObject(true);
}

/*-----------------------------------------------------------------------------
    Editing.
-----------------------------------------------------------------------------*/

void UTexture::Init(INT InUSize, INT InVSize)
{
    USize = UClamp = InUSize;
    VSize = VClamp = InVSize;
    // Rounds up to a power of two: 100 gives 7 bits, so the mip is 128 wide while USize stays 100.
    UBits = (BYTE)appCeilLogTwo((DWORD)Max(InUSize, 0));
    VBits = (BYTE)appCeilLogTwo((DWORD)Max(InVSize, 0));
    EmptyMips();
    FMipmap& Mip = AddMip();
    Mip.USize = 1 << UBits;
    Mip.VSize = 1 << VBits;
    Mip.UBits = UBits;
    Mip.VBits = VBits;
    const QWORD Texels = (QWORD)Max(InUSize, 0) * (QWORD)Max(InVSize, 0);
    // Format must be set before Init, as it picks the size. At 100 x 50, RGBA8 gets 20000 bytes,
    // matching the USize x VSize that Rgba8Texels checks; a format of one byte a texel gets 128 x
    // 64 = 8192.
    const QWORD Bytes = Format == TEXF_RGBA8 ? Texels * 4 : Format == TEXF_G16 ? Texels * 2
                                                                              : (QWORD)Mip.USize * Mip.VSize;
    if (Bytes <= MaxGeneratedTexels * 4)
        Mip.DataArray.AddZeroed((INT)Bytes);
}

void UTexture::Clear(DWORD ClearFlags)
{
    // Without the bit of value 2 the call does nothing.
    if (!(ClearFlags & 2))
        return;
    for (FMipmap* Mip : Mips)
    {
        Mip->HighDetailBytesToSkip = 0;
        if (Mip->DataArray.Num())
            memset(Mip->DataArray.GetData(), 0, (size_t)Mip->DataArray.Num());
    }
}

void UTexture::Clear(FColor Color)
{
    INT Width, Height;
    BYTE* const Texels = Rgba8Texels(this, Width, Height);
    if (!Texels)
        return;
    for (INT i = 0; i < Width * Height; i++)
        memcpy(Texels + 4 * i, &Color, 4);
}

void UTexture::ArithOp(UTexture* Operand, ETextureArithOp Operation)
{
    if (!Operand || Operand->Mips.Num() == 0)
        return;
    // Brings in texels still waiting in the loader, since Rgba8Texels judges the array by what it
    // holds now.
    Operand->Mips(0)->DataArray.Load();
    INT Width, Height;
    BYTE* const Texels = Rgba8Texels(this, Width, Height);
    if (!Texels)
        return;
    INT OpWidth = 0, OpHeight = 0;
    const BYTE* const OpTexels = Rgba8Texels(Operand, OpWidth, OpHeight);
    // Picks the nearest operand texel below: a 128-wide operand on a 256-wide texture gives 0.5,
    // so X = 101 reads texel 50. An empty side gets 0 rather than a division by zero.
    const FLOAT ScaleX = Width ? (FLOAT)Operand->USize / (FLOAT)USize : 0.f;
    const FLOAT ScaleY = Height ? (FLOAT)Operand->VSize / (FLOAT)VSize : 0.f;
    for (INT Y = 0; Y < Height; Y++)
        for (INT X = 0; X < Width; X++)
        {
            // Stays zero when the operand is not RGBA8 or the position falls outside it, so Assign
            // then writes zeros and Add changes nothing.
            BYTE S[4] = { 0, 0, 0, 0 };
            const INT SX = (INT)((FLOAT)X * ScaleX), SY = (INT)((FLOAT)Y * ScaleY);
            if (OpTexels && SX >= 0 && SY >= 0 && SX < OpWidth && SY < OpHeight)
                memcpy(S, OpTexels + 4 * (SY * OpWidth + SX), 4);
            BYTE* const D = Texels + 4 * (Y * Width + X);
            switch (Operation)
            {
            case TAO_Assign: memcpy(D, S, 4); break;
            // Sums are formed as INT and limited before the cast: 200 + 100 gives 255, not 44.
            case TAO_Add: for (INT c = 0; c < 4; c++) D[c] = (BYTE)Min(D[c] + S[c], 255); break;
            case TAO_Subtract: for (INT c = 0; c < 4; c++) D[c] = (BYTE)Max(D[c] - S[c], 0); break;
            case TAO_Multiply: for (INT c = 0; c < 4; c++) D[c] = (BYTE)(D[c] * S[c] / 255); break;
            case TAO_AssignAlpha: D[0] = D[1] = D[2] = S[3]; D[3] = 255; break;
            case TAO_MultiplyOneMinusAlpha:
                for (INT c = 0; c < 3; c++)
                    D[c] = (BYTE)(D[c] * (255 - S[3]) / 255);
                D[3] = 255;
                break;
            case TAO_AssignLtoR: case TAO_AssignLtoG: case TAO_AssignLtoB: case TAO_AssignLtoA:
                // Relies on the four LtoR to LtoA values being consecutive and in channel order.
                D[Operation - TAO_AssignLtoR] = S[0];
                break;
            default: break;
            }
        }
}

void UTexture::ForceLoad()
{
    // Generated texels are made in Serialize, not stored, so there is nothing to load.
    if (bParametric)
        return;
    for (FMipmap* Mip : Mips)
        Mip->DataArray.Load();
}

/*-----------------------------------------------------------------------------
    Streaming.
-----------------------------------------------------------------------------*/

void UTexture::InitStreaming()
{
    m_iStreamerRefs = 0;
    FStreamManager* const Streamer = FStreamManager::ms_pInstance;
    m_bStreamed = Streamer ? (BYTE)(Streamer->RegisterResourceStreamed(GetPathName(), this) != 0) : 0;
    // m_bStreamed can be set only when a manager exists, which is what guards the pointer here.
    if (m_bStreamed && Streamer->m_bTraceMode)
        bRealtimeChanged = 1;
}

INT UTexture::LinkWithStreamedData(BYTE* Data)
{
    // The first link takes the pointer; later ones just raise the count and their Data is ignored.
    // Moving to other data goes through RelinkWithStreamedData, which leaves the count alone.
    if (++m_iStreamerRefs == 1)
    {
        m_pStreamedData = Data;
        bRealtimeChanged = 1;
    }
    return m_iStreamerRefs;
}

INT UTexture::RelinkWithStreamedData(BYTE* Data)
{
    if (Data != m_pStreamedData)
    {
        m_pStreamedData = Data;
        bRealtimeChanged = 1;
    }
    return m_iStreamerRefs;
}

INT UTexture::UnlinkFromStreamedData(BYTE* Data)
{
    m_iStreamerRefs--;
    // The count drops on each call, but the pointer is cleared only if it is the one being
    // unlinked. Unlinking an old address after a relink therefore keeps the new data.
    if (Data == m_pStreamedData)
    {
        m_pStreamedData = nullptr;
        bRealtimeChanged = 1;
    }
    return m_iStreamerRefs;
}

/*-----------------------------------------------------------------------------
    UCubemap.
-----------------------------------------------------------------------------*/

FStaticCubemap* UCubemap::ConstructCubemap() { return new FStaticCubemap(this); }

void UCubemap::Destroy()
{
    // The cubemap owns this render object besides the base's RenderInterface, which Super::Destroy
    // deletes along with the mips.
    delete CubemapRenderInterface;
    CubemapRenderInterface = nullptr;
    Super::Destroy();
}

FBaseTexture* UCubemap::GetRenderInterface() { return CubemapRenderInterface; }
