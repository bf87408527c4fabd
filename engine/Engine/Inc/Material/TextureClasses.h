/*=============================================================================
    TextureClasses.h: textures, palettes and cube maps, and the render views
    the render device reads them through.

    A texture owns a chain of mips whose texels packages store already in
    the GPU's tiled layouts. A streamed texture keeps only its reduced part
    in memory; the stream manager links the full-detail block, which starts
    with one int32 offset per mip. Every link change and edit sets
    bRealtimeChanged, which the render view turns into a new revision.

    Texture records and their mips come from package files: every size,
    skip, mip index and streamed offset is checked before texels are read
    or copied, and a copy never leaves the source array or the destination
    the caller described.

    All of this runs on the main thread.
=============================================================================*/
#pragma once

#include "MaterialClasses.h"
#include "RenderResources.h"

// Set by the user-interface texture loader and never cleared: texel arrays
// then go to the fast memory block.
extern UBOOL GTexturesUseFastMemory;

// Texel arithmetic of UTexture::ArithOp.
enum ETextureArithOp
{
    TAO_Assign = 0, TAO_Add, TAO_Subtract, TAO_Multiply, TAO_AssignAlpha, TAO_MultiplyOneMinusAlpha,
    TAO_AssignLtoR, TAO_AssignLtoG, TAO_AssignLtoB, TAO_AssignLtoA,
};

// A mip level's size, without its texels.
struct FMipmapBase
{
    BYTE* DataPtr = nullptr;        // never read
    INT   USize = 0, VSize = 0;
    BYTE  UBits = 0, VBits = 0;
};

// One mip level, owned by its texture through a pointer. Not copyable: the
// package archive keeps the address of its texel array as a lazy loader.
struct FMipmap : FMipmapBase
{
    TLazyArray<BYTE> DataArray;
    INT              HighDetailBytesToSkip = 0;

    FMipmap() {}
    FMipmap(const FMipmap&) = delete;
    FMipmap& operator=(const FMipmap&) = delete;

    // Set only while the mips of a streamed texture of a pre-converted
    // package are read: the full detail stays on the disc.
    static UBOOL ms_bTransientShouldSkip;
};

// The tool-side import record, read and dropped.
struct _TextureImportInfo
{
    FString          Path;
    TArray<FString>  FileNameTable;
    FLOAT            fNormalHeight = 0.f, fNormalMipBlur = 0.f, fOffsetBumpBlur = 0.f;
    BYTE             iType = 0, iFormat = 0, iMergeX = 0, iMergeY = 0;
    INT              bMipMap = 0, bIsBump = 0, bClampU = 0, bClampV = 0, bIgnoreAlpha = 0;
};

class FStaticTexture;
class FStaticCubemap;

class UPalette : public ENGINE_SUPER(UPalette)
{
public:
    DECLARE_ENGINE_CLASS(UPalette)

    void Serialize(FArchive& Ar) override;
    void CountMem(FCountMem& Count) override;
};

class UTexture : public ENGINE_SUPER(UTexture)
{
public:
    DECLARE_ENGINE_CLASS(UTexture)

    // m_pStreamedData is not owned; pTextureInfoStruct and RenderInterface are.

    // UObject.
    void Serialize(FArchive& Ar) override;
    void PostLoad() override;
    void Destroy() override;
    void CountMem(FCountMem& Count) override;
    void PostEditChange() override;

    // UMaterial.
    void UpdateDrawFlags() override { DrawFlags = bAlphaTexture ? MDF_Transparent : MDF_Opaque; }
    FBaseTexture* GetRenderInterface() override;

    virtual void Clear(DWORD ClearFlags);
    virtual void Init(INT InUSize, INT InVSize);
    virtual void MousePosition(DWORD Buttons, FLOAT X, FLOAT Y) {}
    virtual void Click(DWORD Buttons, FLOAT X, FLOAT Y) {}
    virtual void Clear(FColor Color);
    virtual void ArithOp(UTexture* Operand, ETextureArithOp Operation);

    // Registers the texture with the stream manager once its map is loaded.
    void InitStreaming();
    // The stream manager's links; each answers the new reference count.
    INT LinkWithStreamedData(BYTE* Data);
    INT RelinkWithStreamedData(BYTE* Data);
    INT UnlinkFromStreamedData(BYTE* Data);
    UBOOL IsLinked() const { return m_iStreamerRefs > 0; }

    // Loads every mip's texels (unless the texels are made at run time).
    void ForceLoad();
    // Appends a new empty mip.
    FMipmap& AddMip();

private:
    // Sets the constructed defaults and makes the render view.
    FStaticTexture* ConstructTexture();
    void SerializeMips(FArchive& Ar);
    UBOOL StoredChainFits(INT NumMips) const;
    UBOOL GeneratedChainFits() const;
    void LoadMip(FArchive& Ar, FMipmap& Mip);
    void EmptyMips();
};

class UCubemap : public ENGINE_SUPER(UCubemap)
{
public:
    DECLARE_ENGINE_CLASS(UCubemap)

    // CubemapRenderInterface is owned.

    void Destroy() override;
    FBaseTexture* GetRenderInterface() override;

private:
    FStaticCubemap* ConstructCubemap();
};

/*-----------------------------------------------------------------------------
    Render views.
-----------------------------------------------------------------------------*/

// Bytes of one texel row of Width texels; 0 for a format the views do not copy.
INT TextureRowBytes(ETextureFormat Format, INT Width);

class FStaticTexture : public FTexture
{
public:
    QWORD     CacheId;
    UTexture* Texture;
    INT       LastRevision = 1;

    explicit FStaticTexture(UTexture* InTexture);

    QWORD GetCacheId() override { return CacheId; }
    INT GetRevision() override;
    INT GetWidth() override;
    INT GetHeight() override;
    INT GetDepth() override { return Texture->WSize; }
    INT GetFirstMip() override { return 0; }
    INT GetNumMips() override;
    INT GetTextureType() override { return Texture->TextureType; }
    ETextureFormat GetFormat() override { return (ETextureFormat)Texture->Format; }
    void* GetRawTextureData(INT MipIndex) override;
    ETexClampMode GetUClamp() override { return (ETexClampMode)Texture->UClampMode; }
    ETexClampMode GetVClamp() override { return (ETexClampMode)Texture->VClampMode; }
    // DestStride bytes per destination row; the destination holds at least
    // DestStride x the rows of the mip (in 4-row blocks for the block formats).
    void GetTextureData(INT MipIndex, void* Dest, INT DestStride, ETextureFormat DestFormat, INT ColoredMips) override;
    void GetVolumeTextureData(INT MipIndex, void* Dest, INT RowPitch, INT SlicePitch, ETextureFormat DestFormat,
                              INT) override;
    void UnloadRawTextureData(INT MipIndex) override;
    UTexture* GetUTexture() override { return Texture; }

    // The texels of a mip, from the linked block or the mip's array, and how
    // many bytes can be read there; null when there are none.
    BYTE* MipSource(INT MipIndex, INT& Bytes);

private:
    UBOOL DebugColor(INT MipIndex, ETextureFormat DestFormat, INT ColoredMips, FColor& Color);
};

class FStaticCubemap : public FCubemap
{
public:
    UCubemap* Cubemap;
    QWORD     CacheId;
    INT       LastRevision = 1;

    explicit FStaticCubemap(UCubemap* InCubemap);

    QWORD GetCacheId() override { return CacheId; }
    INT GetRevision() override;
    INT GetWidth() override;
    INT GetHeight() override;
    INT GetFirstMip() override;
    INT GetNumMips() override;
    ETextureFormat GetFormat() override;
    ETexClampMode GetUClamp() override;
    ETexClampMode GetVClamp() override;
    FTexture* GetFace(INT Face) override;
};
