/*=============================================================================
    gx_texture.cpp: texel formats and texture sampling.

    Texels lie in tiles of 32 bytes (64 for the 32-bit format), tiles left
    to right and rows of tiles top to bottom, each mip level padded to whole
    tiles and following the one before. Reads never leave the bytes
    GXGetTexBufferSize gives for the object: a level's texel is found only
    for coordinates inside the level. Multi-byte texels are big-endian.
    No palette is ever loaded on this system, so a colour-index texel reads
    as its index, as intensity.
=============================================================================*/
#include "gx/gx_raster.h"
#include "gx/gx_sample.h"
#include "gx/gx_recorder.h"

#include "os/os.h"
#include "os/os_arena.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace gxrast
{
namespace
{
    inline uint32_t Be16(const uint8_t* P) { return (uint32_t)P[0] << 8 | P[1]; }
    inline uint8_t  Expand4(uint32_t V) { return (uint8_t)(V << 4 | V); }
    inline uint8_t  Expand5(uint32_t V) { return (uint8_t)(V << 3 | V >> 2); }
    inline uint8_t  Expand6(uint32_t V) { return (uint8_t)(V << 2 | V >> 4); }
    inline uint8_t  Expand3(uint32_t V) { return (uint8_t)(V << 5 | V << 2 | V >> 1); }
    inline GXColor  Grey(uint8_t I, uint8_t A) { return GXColor{ I, I, I, A }; }

    // The start of the tile holding (X, Y) and the texel's place inside it.
    template <uint32_t TW, uint32_t TH, uint32_t Bytes>
    inline const uint8_t* Tile(const uint8_t* Level, uint32_t TilesPerRow, uint32_t& X, uint32_t& Y)
    {
        const uint8_t* const P = Level + ((size_t)(Y / TH) * TilesPerRow + X / TW) * Bytes;
        X %= TW;
        Y %= TH;
        return P;
    }

    GXColor DecodeI4(const uint8_t* L, uint32_t N, uint32_t X, uint32_t Y)
    {
        const uint8_t* const P = Tile<8, 8, 32>(L, N, X, Y);
        const uint8_t B = P[Y * 4 + X / 2];
        const uint8_t I = Expand4(X & 1 ? B & 15 : B >> 4);
        return Grey(I, I);
    }

    GXColor DecodeI8(const uint8_t* L, uint32_t N, uint32_t X, uint32_t Y)
    {
        const uint8_t I = Tile<8, 4, 32>(L, N, X, Y)[Y * 8 + X];
        return Grey(I, I);
    }

    GXColor DecodeIA4(const uint8_t* L, uint32_t N, uint32_t X, uint32_t Y)
    {
        const uint8_t B = Tile<8, 4, 32>(L, N, X, Y)[Y * 8 + X];
        return Grey(Expand4(B & 15), Expand4(B >> 4));
    }

    GXColor DecodeIA8(const uint8_t* L, uint32_t N, uint32_t X, uint32_t Y)
    {
        const uint8_t* const P = Tile<4, 4, 32>(L, N, X, Y) + 2 * (Y * 4 + X);
        return Grey(P[1], P[0]);
    }

    GXColor Color565(uint32_t V)
    {
        return GXColor{ Expand5(V >> 11 & 31), Expand6(V >> 5 & 63), Expand5(V & 31), 255 };
    }

    GXColor DecodeRGB565(const uint8_t* L, uint32_t N, uint32_t X, uint32_t Y)
    {
        return Color565(Be16(Tile<4, 4, 32>(L, N, X, Y) + 2 * (Y * 4 + X)));
    }

    // The top bit picks opaque 5-5-5 or 3-bit alpha with 4-4-4.
    GXColor DecodeRGB5A3(const uint8_t* L, uint32_t N, uint32_t X, uint32_t Y)
    {
        const uint32_t V = Be16(Tile<4, 4, 32>(L, N, X, Y) + 2 * (Y * 4 + X));
        if (V & 0x8000)
            return GXColor{ Expand5(V >> 10 & 31), Expand5(V >> 5 & 31), Expand5(V & 31), 255 };
        return GXColor{ Expand4(V >> 8 & 15), Expand4(V >> 4 & 15), Expand4(V & 15), Expand3(V >> 12 & 7) };
    }

    // Alpha-red plane, then green-blue plane.
    GXColor DecodeRGBA8(const uint8_t* L, uint32_t N, uint32_t X, uint32_t Y)
    {
        const uint8_t* const P = Tile<4, 4, 64>(L, N, X, Y);
        const uint32_t T = 2 * (Y * 4 + X);
        return GXColor{ P[T + 1], P[32 + T], P[33 + T], P[T] };
    }

    GXColor DecodeCI4(const uint8_t* L, uint32_t N, uint32_t X, uint32_t Y)
    {
        const uint8_t B = Tile<8, 8, 32>(L, N, X, Y)[Y * 4 + X / 2];
        return Grey(Expand4(X & 1 ? B & 15 : B >> 4), 255);
    }

    GXColor DecodeCI8(const uint8_t* L, uint32_t N, uint32_t X, uint32_t Y)
    {
        return Grey(Tile<8, 4, 32>(L, N, X, Y)[Y * 8 + X], 255);
    }

    GXColor DecodeCI14(const uint8_t* L, uint32_t N, uint32_t X, uint32_t Y)
    {
        const uint32_t V = Be16(Tile<4, 4, 32>(L, N, X, Y) + 2 * (Y * 4 + X)) & 0x3FFF;
        return Grey((uint8_t)(V >> 6), 255);
    }

    // Four 4 x 4 blocks a tile: two RGB565 colours, then a byte of 2-bit
    // indices per row, the leftmost texel in the top bits. With the first
    // colour not above the second, index 3 is transparent black.
    GXColor DecodeCMPR(const uint8_t* L, uint32_t N, uint32_t X, uint32_t Y)
    {
        const uint8_t* Block = Tile<8, 8, 32>(L, N, X, Y);
        Block += ((Y / 4) * 2 + X / 4) * 8;
        X %= 4;
        Y %= 4;
        const uint32_t C0 = Be16(Block), C1 = Be16(Block + 2);
        const uint32_t Index = Block[4 + Y] >> (6 - 2 * X) & 3;
        const GXColor A = Color565(C0), B = Color565(C1);
        switch (Index)
        {
        case 0: return A;
        case 1: return B;
        case 2:
            if (C0 > C1)
                return GXColor{ (uint8_t)((2 * A.r + B.r) / 3), (uint8_t)((2 * A.g + B.g) / 3),
                                (uint8_t)((2 * A.b + B.b) / 3), 255 };
            return GXColor{ (uint8_t)((A.r + B.r) / 2), (uint8_t)((A.g + B.g) / 2), (uint8_t)((A.b + B.b) / 2), 255 };
        default:
            if (C0 > C1)
                return GXColor{ (uint8_t)((A.r + 2 * B.r) / 3), (uint8_t)((A.g + 2 * B.g) / 3),
                                (uint8_t)((A.b + 2 * B.b) / 3), 255 };
            return GXColor{ 0, 0, 0, 0 };
        }
    }

    FDecode DecoderOf(uint32_t Format)
    {
        switch (Format)
        {
        case GX_TF_I4:     return DecodeI4;
        case GX_TF_I8:
        case GX_CTF_R8:    return DecodeI8;
        case GX_TF_IA4:    return DecodeIA4;
        case GX_TF_IA8:    return DecodeIA8;
        case GX_TF_RGB565: return DecodeRGB565;
        case GX_TF_RGB5A3: return DecodeRGB5A3;
        case GX_TF_RGBA8:  return DecodeRGBA8;
        case GX_TF_CI4:    return DecodeCI4;
        case GX_TF_CI8:    return DecodeCI8;
        case GX_TF_CI14:   return DecodeCI14;
        case GX_TF_CMPR:   return DecodeCMPR;
        default:           return nullptr;
        }
    }

    GXColor Filtered(const FSampler& Sm, uint32_t Level, float S, float T, bool bLinear)
    {
        return bLinear ? Bilinear(Sm, Level, S, T) : Nearest(Sm, Level, S, T);
    }
}

void TileOf(uint32_t Format, uint32_t& Width, uint32_t& Height, uint32_t& Bytes)
{
    Bytes = 32;
    switch (Format)
    {
    case GX_TF_I4: case GX_TF_CI4: case GX_TF_CMPR: Width = 8; Height = 8; break;
    case GX_TF_I8: case GX_TF_IA4: case GX_TF_CI8:
    case GX_CTF_R8:                                 Width = 8; Height = 4; break;
    case GX_TF_RGBA8:                               Width = 4; Height = 4; Bytes = 64; break;
    default:                                        Width = 4; Height = 4; break;
    }
}

namespace
{
    // Levels as GXGetTexBufferSize counts them: down to MaxLOD, and never below 1 x 1.
    float MaxLodOf(const GXTexObj& Obj)
    {
        return Obj.bMipmap ? std::clamp(Obj.MaxLOD, 0.f, (float)(MAX_LEVELS - 1)) : 0.f;
    }

    /*-------------------------------------------------------------------------
        The texture cache: each texture decoded once into linear texels.
        Its own lock: the bands of a draw prepare their samplers at once.
    -------------------------------------------------------------------------*/

    struct FCached
    {
        const void* Image;
        uint32_t    Format, Width, Height, NumLevels;
        uintptr_t   Begin, End;         // the bytes decoded
        std::shared_ptr<const std::vector<GXColor>> Texels;
        // The bytes as they were decoded: after the whole cache is
        // invalidated (bSuspect) an entry serves again only while its
        // memory still holds them, which is cheaper to see than to decode.
        std::vector<uint8_t> Raw;
        bool        bSuspect = false;
    };

    // Past this many texels the cache starts again (a quarter of a GiB).
    constexpr size_t MAX_CACHED_TEXELS = 64u << 20;

    struct FTextureCache
    {
        std::mutex          Lock;
        std::vector<FCached> Entries;
        size_t              Texels = 0;
        // The room of the last entry dropped that nothing samples any more,
        // for the next texture copy: a frame copied every frame then takes
        // no fresh memory, nor clears it before writing it.
        std::shared_ptr<std::vector<GXColor>> SpareTexels;
        std::vector<uint8_t> SpareRaw;
    };

    std::atomic<FTextureCache*>& CacheRoom()
    {
        static std::atomic<FTextureCache*> Room{ new FTextureCache };     // never destroyed: draws may sample at exit
        return Room;
    }

    FTextureCache& Cache()
    {
        return *CacheRoom().load(std::memory_order_acquire);
    }

    void OnCacheWrite(const void* Start, uint32_t Bytes) { InvalidateTextures(Start, Bytes); }

    std::shared_ptr<const std::vector<GXColor>> Decode(const FSampler& Sm)
    {
        size_t Total = 0;
        for (uint32_t i = 0; i < Sm.NumLevels; i++)
            Total += (size_t)Sm.Levels[i].Width * Sm.Levels[i].Height;
        auto Texels = std::make_shared<std::vector<GXColor>>(Total);
        GXColor* Out = Texels->data();
        for (uint32_t i = 0; i < Sm.NumLevels; i++)
        {
            const FLevel& L = Sm.Levels[i];
            for (uint32_t Y = 0; Y < L.Height; Y++)
                for (uint32_t X = 0; X < L.Width; X++)
                    *Out++ = Sm.Decode(L.Data, L.TilesPerRow, X, Y);
        }
        return Texels;
    }

    // Forgets the entries over Begin..End-1; called with the cache's lock held.
    void EraseOverlapping(FTextureCache& C, uintptr_t Begin, uintptr_t End)
    {
        for (size_t i = C.Entries.size(); i-- > 0;)
        {
            FCached& E = C.Entries[i];
            if (E.Begin < End && Begin < E.End)
            {
                C.Texels -= E.Texels->size();
                // Texels are only ever handed out by the cache under its
                // lock: held by none but the entry, they are free to write.
                if (E.Texels.use_count() == 1)
                    C.SpareTexels = std::const_pointer_cast<std::vector<GXColor>>(std::move(E.Texels));
                if (E.Raw.capacity() > C.SpareRaw.capacity())
                    C.SpareRaw.swap(E.Raw);
                C.Entries.erase(C.Entries.begin() + (std::ptrdiff_t)i);
            }
        }
    }

    // Keeps Texels decoded from the Bytes at Image; called with the cache's lock held.
    void Keep(FTextureCache& C, const void* Image, uint32_t Format, uint32_t Width, uint32_t Height, uint32_t NumLevels,
              uint32_t Bytes, std::shared_ptr<const std::vector<GXColor>> Texels, std::vector<uint8_t> Raw = {})
    {
        static std::once_flag Hooked;
        std::call_once(Hooked, [] { OSSetCacheWriteHook(OnCacheWrite); });
        if (C.Texels + Texels->size() > MAX_CACHED_TEXELS)
        {
            C.Entries.clear();
            C.Texels = 0;
        }
        const uintptr_t Begin = (uintptr_t)Image;
        const uint8_t* const Data = (const uint8_t*)Image;
        C.Texels += Texels->size();
        Raw.assign(Data, Data + Bytes);
        C.Entries.push_back(FCached{ Image, Format, Width, Height, NumLevels, Begin, Begin + Bytes, std::move(Texels),
                                     std::move(Raw) });
    }

    std::shared_ptr<const std::vector<GXColor>> CachedDecode(const FSampler& Sm, const GXTexObj& Obj)
    {
        FTextureCache& C = Cache();
        std::lock_guard<std::mutex> Guard(C.Lock);
        for (size_t i = 0; i < C.Entries.size(); i++)
        {
            FCached& E = C.Entries[i];
            if (E.Image != Obj.Image || E.Format != Obj.Format || E.Width != Obj.Width || E.Height != Obj.Height ||
                E.NumLevels != Sm.NumLevels)
                continue;
            if (E.bSuspect && std::memcmp(E.Raw.data(), Obj.Image, E.Raw.size()) != 0)
            {
                C.Texels -= E.Texels->size();
                C.Entries.erase(C.Entries.begin() + (std::ptrdiff_t)i);
                break;
            }
            E.bSuspect = false;
            return E.Texels;
        }
        std::shared_ptr<const std::vector<GXColor>> Texels = Decode(Sm);
        Keep(C, Obj.Image, Obj.Format, Obj.Width, Obj.Height, Sm.NumLevels, TextureBytes(Obj), Texels);
        return Texels;
    }
}

uint32_t TextureBytes(const GXTexObj& Obj)
{
    return GXGetTexBufferSize(Obj.Width, Obj.Height, Obj.Format, Obj.bMipmap, (uint8_t)MaxLodOf(Obj));
}

void RefuseUnfitTexture(GXTexObj& Obj)
{
    const void* const End = Obj.Image ? OSMemoryEndOf(Obj.Image) : nullptr;
    if (!End)
        return;
    const uint64_t Bytes = TextureBytes(Obj), Room = (uintptr_t)End - (uintptr_t)Obj.Image;
    if (Bytes <= Room)
        return;
    OSReport("GX: a texture of %u x %u texels in format %u with %u levels takes %llu bytes, but the memory at %p ends "
             "%llu bytes on: refused\n", Obj.Width, Obj.Height, Obj.Format, (unsigned)MaxLodOf(Obj) + 1,
             (unsigned long long)Bytes, Obj.Image, (unsigned long long)Room);
    Obj.Image = nullptr;
}

void InvalidateTextures(const void* Start, size_t Bytes)
{
    FTextureCache& C = Cache();
    std::lock_guard<std::mutex> Guard(C.Lock);
    EraseOverlapping(C, (uintptr_t)Start, (uintptr_t)Start + Bytes);
}

void InvalidateAllTextures()
{
    FTextureCache& C = Cache();
    std::lock_guard<std::mutex> Guard(C.Lock);
    for (FCached& E : C.Entries)
        E.bSuspect = true;
}

void CacheCopiedTexels(const void* Image, uint32_t Format, uint32_t Width, uint32_t Height,
                       std::shared_ptr<const std::vector<GXColor>> Texels)
{
    FTextureCache& C = Cache();
    const uint32_t Bytes = GXGetTexBufferSize((uint16_t)Width, (uint16_t)Height, Format, GX_FALSE, 0);
    std::lock_guard<std::mutex> Guard(C.Lock);
    // A copy made again into the same place keeps its bytes in the room of the last one.
    EraseOverlapping(C, (uintptr_t)Image, (uintptr_t)Image + Bytes);
    std::vector<uint8_t> Raw;
    Raw.swap(C.SpareRaw);
    Keep(C, Image, Format, Width, Height, 1, Bytes, std::move(Texels), std::move(Raw));
}

std::shared_ptr<std::vector<GXColor>> CopyRoom(size_t Texels)
{
    FTextureCache& C = Cache();
    std::shared_ptr<std::vector<GXColor>> Room;
    {
        std::lock_guard<std::mutex> Guard(C.Lock);
        Room.swap(C.SpareTexels);
    }
    if (!Room)
        Room = std::make_shared<std::vector<GXColor>>();
    Room->resize(Texels);
    return Room;
}

// The sampler's levels located in the object's data, not decoded yet.
static void LocateLevels(FSampler& Sm, const GXTexObj& Obj)
{
    Sm = FSampler{};
    Sm.Decode = Obj.Image && Obj.Width && Obj.Height ? DecoderOf(Obj.Format) : nullptr;
    if (!Sm.Decode)
        return;
    Sm.WrapS = Obj.WrapS;
    Sm.WrapT = Obj.WrapT;
    Sm.MinFilter = Obj.MinFilter;
    Sm.MagFilter = Obj.MagFilter;
    Sm.LodBias = Obj.LODBias;
    const float MaxLod = MaxLodOf(Obj);
    const uint32_t Wanted = (uint32_t)MaxLod + 1;
    uint32_t TW, TH, Bytes;
    TileOf(Obj.Format, TW, TH, Bytes);
    const uint8_t* Data = (const uint8_t*)Obj.Image;
    uint32_t W = Obj.Width, H = Obj.Height;
    while (Sm.NumLevels < Wanted)
    {
        const uint32_t TilesPerRow = (W + TW - 1) / TW;
        Sm.Levels[Sm.NumLevels++] = FLevel{ Data, W, H, TilesPerRow, nullptr };
        Data += (size_t)TilesPerRow * ((H + TH - 1) / TH) * Bytes;
        if (W == 1 && H == 1)
            break;
        W = W > 1 ? W / 2 : 1;
        H = H > 1 ? H / 2 : 1;
    }
    Sm.MinLod = std::clamp(Obj.MinLOD, 0.f, (float)(Sm.NumLevels - 1));
    Sm.MaxLod = std::clamp(MaxLod, Sm.MinLod, (float)(Sm.NumLevels - 1));
}

void PrepareSampler(FSampler& Sm, const GXTexObj& Obj, bool bCached)
{
    LocateLevels(Sm, Obj);
    if (!Sm.Decode)
        return;
    Sm.Decoded = bCached ? CachedDecode(Sm, Obj) : Decode(Sm);
    const GXColor* Texels = Sm.Decoded->data();
    for (uint32_t i = 0; i < Sm.NumLevels; i++)
    {
        Sm.Levels[i].Texels = Texels;
        Texels += (size_t)Sm.Levels[i].Width * Sm.Levels[i].Height;
    }
}

GXColor DecodeTexel(const FSampler& Sm, uint32_t Level, uint32_t X, uint32_t Y)
{
    if (!Sm.Decode || Level >= Sm.NumLevels || X >= Sm.Levels[Level].Width || Y >= Sm.Levels[Level].Height)
        return GXColor{ 0, 0, 0, 255 };
    const FLevel& L = Sm.Levels[Level];
    return Sm.Decode(L.Data, L.TilesPerRow, X, Y);
}

GXColor Sample(const FSampler& Sm, float S, float T, float Lod)
{
    if (!Sm.Decode)
        return GXColor{ 0, 0, 0, 255 };
    Lod += Sm.LodBias;
    if (!(Lod > 0.f))
        return Filtered(Sm, 0, S, T, Sm.MagFilter != GX_NEAR);
    Lod = std::clamp(Lod, Sm.MinLod, Sm.MaxLod);
    switch (Sm.MinFilter)
    {
    case GX_NEAR:   return Nearest(Sm, 0, S, T);
    case GX_LINEAR: return Bilinear(Sm, 0, S, T);
    case GX_NEAR_MIP_NEAR:
    case GX_LIN_MIP_NEAR:
        return Filtered(Sm, (uint32_t)(Lod + 0.5f), S, T, Sm.MinFilter == GX_LIN_MIP_NEAR);
    default:
    {
        const uint32_t Level = (uint32_t)Lod;
        const bool bLinear = Sm.MinFilter == GX_LIN_MIP_LIN;
        const GXColor A = Filtered(Sm, Level, S, T, bLinear);
        if (Level + 1 >= Sm.NumLevels)
            return A;
        return Mix(A, Filtered(Sm, Level + 1, S, T, bLinear), (uint32_t)((Lod - (float)Level) * 256.f));
    }
    }
}
}

// An empty cache: what the old one held is decoded again.
void gxrec::TakeTextureCache(std::chrono::steady_clock::time_point Deadline)
{
    gxrec::TakeRoom(gxrast::CacheRoom(), Deadline, [](gxrast::FTextureCache&, gxrast::FTextureCache&) {});
}

GXColor GXTestDecodeTexel(const GXTexObj* Obj, uint32_t Level, uint32_t X, uint32_t Y)
{
    gxrast::FSampler Sampler;
    if (Obj)
        gxrast::LocateLevels(Sampler, *Obj);
    return gxrast::DecodeTexel(Sampler, Level, X, Y);
}

GXColor GXTestSampleTexture(const GXTexObj* Obj, float S, float T, float Lod)
{
    gxrast::FSampler Sampler;
    if (Obj)
        gxrast::PrepareSampler(Sampler, *Obj, false);
    return gxrast::Sample(Sampler, S, T, Lod);
}
