/*=============================================================================
    gx_raster.h: the stand-in's rasteriser, shared by its sources (not for
    callers).

    Every draw the recorder closes is also drawn, when a picture is wanted
    and at the latest at GXDrawDone (gx_frames.cpp): its vertices are moved through the position matrix and
    the projection, lit by the colour channels, given their texture
    coordinates by the generators, clipped to the near and far planes,
    mapped through the viewport and filled, within the scissor, into the
    embedded frame buffer (EFB). Each pixel runs the
    combiner stages over the sampled textures and the rasterised colours,
    the alpha test, the depth test, fog and blending, and is stored in the
    pixel format set. The copy to the display takes a rectangle of the EFB
    out as a picture (and, when asked, a PNG file).

    The EFB holds a pixel as R, G, B, A bytes already cut to the pixel
    format's bits, and depth as a 24-bit number (16 bits widened for the
    16-bit format). Everything here runs under the recorder's lock, on the
    caller's thread and on the threads that fill bands of rows beside it.
=============================================================================*/
#pragma once

#include "gx/gx.h"
#include "gx/gx_test.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace gxrast
{
    // The largest frame the embedded buffer holds.
    enum { EFB_WIDTH = 640, EFB_HEIGHT = 528, MAX_Z24 = 0xFFFFFF };

    // The rows a thread fills of a batch that several fill at once: band
    // Band of Bands, rows Top..Bottom-1 cut into Bands runs one below the
    // other, the first taking every row above them too and the last every
    // row below, so that each row of the EFB is one band's. A band's rows
    // lie together, so that its thread reads the textures and rows that one
    // part of the picture needs, not strips of all of it.
    struct FBandRows
    {
        int Band = 0, Bands = 1;
        int Top = 0, Bottom = EFB_HEIGHT;
    };

    // A vertex as the writers and display lists give it, before transform.
    struct FVertex
    {
        float   Pos[3];
        float   Nrm[3];
        GXColor Clr[2];
        float   Tex[GX_MAX_TEXCOORD][2];
    };

    struct FEfb
    {
        std::vector<GXColor>  Color;
        std::vector<uint32_t> Depth;
    };

    // The EFB, cleared to black and the farthest depth on first use.
    FEfb& Efb();
    void  ResetEfb(FEfb& Efb);

    struct FTransformed;

    // Fills the draw's primitives into rows Top..Bottom-1 of the EFB (the
    // scissor still applies), only those of the band (FBandRows); draws into
    // rows apart may run at once. Threads drawing bands of one draw share
    // through Shared its vertices moved to clip space and its triangles set
    // up, made by whichever comes first, and each fills only the triangles
    // reaching its rows. bSameState says that S is the very state object of
    // the call before on this thread (whose room, with Shared, is Before),
    // whose set-up may then serve again.
    void DrawPrimitive(const GXTestState& S, uint32_t Primitive, const FVertex* Vertices, size_t Count,
                       int Top = 0, int Bottom = EFB_HEIGHT, const FBandRows& Band = {}, FTransformed* Shared = nullptr,
                       bool bSameState = false, const FTransformed* Before = nullptr);
    // Makes Shared ready for the bands of DrawPrimitive ahead of them, on
    // any thread, unless one of them came first; Before as DrawPrimitive's,
    // null unless the draw before has the same state.
    void PrepareDraw(const GXTestState& S, uint32_t Primitive, const FVertex* Vertices, size_t Count, int Top, int Bottom,
                     FTransformed& Shared, const FTransformed* Before);

    // The copy rectangle of the state (the whole 640 x 480 frame when none is set),
    // held inside the EFB.
    void CopyRect(const GXTestState& S, uint32_t& Left, uint32_t& Top, uint32_t& Width, uint32_t& Height);
    // Reads the copy rectangle out when Picture is given (scaled and
    // gamma-corrected as the display copy asks); clears it after when asked.
    void CopyOut(const GXTestState& S, bool bClear, GXTestBuffer* Picture);
    // CopyOut in pieces for threads sharing the rows as DrawPrimitive's bands
    // do: the picture sized once, then each band's rows read out and cleared,
    // then FinishDisplayCopy once every band is done.
    void SizeCopy(const GXTestState& S, GXTestBuffer& Picture);
    void CopyOutRows(const GXTestState& S, bool bClear, GXTestBuffer* Picture, const FBandRows& Band = {});
    // The rows Top..Bottom-1 that the state's scissor leaves (none when First >= Last).
    void ScissorRows(const GXTestState& S, int Top, int Bottom, int& First, int& Last);
    // The display copy's vertical scale and gamma applied to its picture.
    void FinishDisplayCopy(const GXTestState& S, GXTestBuffer& Picture);
    // A GXCopyTex with the state's copy source, destination and format.
    void CopyToTexture(const GXTestState& S, void* Dest, bool bClear);

    /*-------------------------------------------------------------------------
        Textures.
    -------------------------------------------------------------------------*/

    typedef GXColor (*FDecode)(const uint8_t* Level, uint32_t TilesPerRow, uint32_t X, uint32_t Y);

    // A mip level: where its tiled texels lie, and the same texels decoded
    // into rows of R, G, B, A (the texture cache's copy) for sampling.
    struct FLevel
    {
        const uint8_t* Data;
        uint32_t       Width, Height, TilesPerRow;
        const GXColor* Texels;
    };

    enum { MAX_LEVELS = 12 };

    // A texture object made ready for sampling: its levels located in its
    // data and decoded, and the decoder of its format.
    struct FSampler
    {
        FDecode  Decode = nullptr;          // null: no data, samples are black
        FLevel   Levels[MAX_LEVELS];
        uint32_t NumLevels = 0;
        uint32_t WrapS = GX_CLAMP, WrapT = GX_CLAMP;
        uint32_t MinFilter = GX_NEAR, MagFilter = GX_NEAR;
        float    MinLod = 0, MaxLod = 0, LodBias = 0;
        std::shared_ptr<const std::vector<GXColor>> Decoded;   // what Levels' texels point into
    };

    // Prepares a sampler. Decoded texels come from the texture cache, which
    // keeps them until the texture's memory is said to be written (the data
    // cache flushed over it, a texture copy into it, the texture object made
    // again over it), or the whole cache is invalidated and the memory no
    // longer holds what was decoded; without the cache they are decoded for
    // this sampler alone.
    void    PrepareSampler(FSampler& Sampler, const GXTexObj& Obj, bool bCached = true);
    void    InvalidateTextures(const void* Start, size_t Bytes);
    // The whole cache said stale (GXInvalidateTexAll): each texture is
    // decoded again where its memory no longer holds what was decoded.
    void    InvalidateAllTextures();
    // What a texture copy wrote at Image (one level, Width x Height in
    // Format), kept decoded as the copy made it.
    void    CacheCopiedTexels(const void* Image, uint32_t Format, uint32_t Width, uint32_t Height,
                              std::shared_ptr<const std::vector<GXColor>> Texels);
    // Room for Texels texels a texture copy writes in full before it keeps
    // them: a copy's room the cache dropped when it can, its old texels left.
    std::shared_ptr<std::vector<GXColor>> CopyRoom(size_t Texels);
    // The bytes a texture object's levels take, as GXGetTexBufferSize counts them.
    uint32_t TextureBytes(const GXTexObj& Obj);
    // Drops the image of a texture object whose levels run past the end of
    // the console memory the image lies in, with a message: it then samples
    // as a texture without data.
    void    RefuseUnfitTexture(GXTexObj& Obj);
    // Texture coordinates are fractions of the texture's size; Lod is the
    // base-2 logarithm of texels per pixel.
    GXColor Sample(const FSampler& Sampler, float S, float T, float Lod);
    GXColor DecodeTexel(const FSampler& Sampler, uint32_t Level, uint32_t X, uint32_t Y);

    // The tile of a texture format in texels and bytes.
    void TileOf(uint32_t Format, uint32_t& Width, uint32_t& Height, uint32_t& Bytes);

    // Writes an RGB picture as a PNG file; false when it cannot.
    bool WritePng(const char* Path, const GXTestBuffer& Picture);
}
