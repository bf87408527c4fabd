// Tiling images into the GPU's layouts: sizes, the 8-bit and 32-bit tiles,
// and compressed blocks turned into the GPU's byte order.
#include <gtest/gtest.h>
#include <cstring>
#include <vector>

#include "Engine.h"

namespace
{
TEST(GCTex, NeededSizesCountWholeTilesOfEveryLevel)
{
    struct FCase { INT Kind, Width, Height, Mips, Bytes; };
    const FCase Cases[] = {
        { 32, 128, 128, 1, 65536 }, { 8, 10, 6, 1, 128 }, { 0, 1, 1, 1, 32 }, { 32, 4, 4, 3, 192 },
        { 16, 8, 8, 1, 128 }, { 32, 4, 4, 0, 0 }, { 4, 64, 64, 1, 0 },
    };
    for (const FCase& C : Cases)
        EXPECT_EQ(GCTex::ComputeNeededSizeForDolphinFormat(C.Kind, C.Width, C.Height, C.Mips), C.Bytes)
            << "kind " << C.Kind << " " << C.Width << "x" << C.Height << " mips " << C.Mips;
    INT W = 1, H = 1;
    GCTex::GetNbTexelsPerTile(4, W, H);
    EXPECT_EQ(W, 0);
    EXPECT_EQ(H, 0);
}

TEST(GCTex, EightBitImagesFillTilesRowByRowWithZeroPadding)
{
    std::vector<BYTE> Src(6 * 5);
    for (size_t i = 0; i < Src.size(); i++)
        Src[i] = (BYTE)(i + 1);
    std::vector<BYTE> Dst(64, 0xEE);
    ASSERT_EQ(GCTex::ConvertImageToDolphinFormat2(Dst.data(), 8, Src.data(), (INT)Src.size(), 6, 5), 1);
    EXPECT_EQ(Dst[0], 1);
    EXPECT_EQ(Dst[5], 6);
    EXPECT_EQ(Dst[6], 0);               // x = 6 lies outside
    EXPECT_EQ(Dst[8], 7);               // row 1
    EXPECT_EQ(Dst[32], 25);             // second tile row starts at y = 4
    EXPECT_EQ(Dst[40], 0);              // y = 5 lies outside
}

TEST(GCTex, ThirtyTwoBitTilesHoldTheAlphaRedThenTheGreenBluePlane)
{
    std::vector<BYTE> Src;
    for (INT i = 0; i < 16; i++)
        Src.insert(Src.end(), { 10, 20, 30, 40 });
    std::vector<BYTE> Dst(64);
    ASSERT_EQ(GCTex::ConvertImageToDolphinFormat2(Dst.data(), 32, Src.data(), (INT)Src.size(), 4, 4), 1);
    for (INT t = 0; t < 16; t++)
    {
        EXPECT_EQ(Dst[2 * t], 40);
        EXPECT_EQ(Dst[2 * t + 1], 10);
        EXPECT_EQ(Dst[32 + 2 * t], 20);
        EXPECT_EQ(Dst[33 + 2 * t], 30);
    }
}

TEST(GCTex, CompressedBlocksTakeTheGPUsByteAndIndexOrder)
{
    std::vector<BYTE> Src = { 0x34, 0x12, 0xCD, 0xAB, 0x1B, 0x00, 0xFF, 0x01 };
    std::vector<BYTE> Dst(32, 0xEE);
    ASSERT_EQ(GCTex::ConvertImageToDolphinFormat2(Dst.data(), 0, Src.data(), 8, 1, 1), 1);
    const BYTE Expected[] = { 0x12, 0x34, 0xAB, 0xCD, 0xE4, 0x00, 0xFF, 0x40 };
    for (INT i = 0; i < 8; i++)
        EXPECT_EQ(Dst[i], Expected[i]) << i;
    for (INT i = 8; i < 32; i++)
        EXPECT_EQ(Dst[i], 0) << i;      // the other three blocks of the tile lie outside
}

// Images come from files: a short or missing one converts nothing.
TEST(GCTex, ShortMissingOrUntileableImagesFail)
{
    std::vector<BYTE> Src(16), Dst(128, 0xEE);
    EXPECT_EQ(GCTex::ConvertImageToDolphinFormat2(Dst.data(), 8, nullptr, 16, 4, 4), 0);
    EXPECT_EQ(GCTex::ConvertImageToDolphinFormat2(Dst.data(), 8, Src.data(), 15, 4, 4), 0);
    EXPECT_EQ(GCTex::ConvertImageToDolphinFormat2(Dst.data(), 32, Src.data(), 16, 4, 4), 0);
    EXPECT_EQ(GCTex::ConvertImageToDolphinFormat2(Dst.data(), 16, Src.data(), 16, 2, 2), 0);
    EXPECT_EQ(Dst[0], 0xEE);
}

// Light-map pages come from packages: the device copy is made only when Data
// holds every texel claimed, and Data itself is never changed.
TEST(GCTex, StaticLightMapsConvertIntoTheirOwnCopyOnlyWhenWhole)
{
    struct FCase { const char* What; BYTE Format; INT Width, Height, Bytes, Converted; };
    const FCase Cases[] = {
        { "page", TEXF_RGBA8, 128, 128, 65536, 65536 },
        { "short page", TEXF_RGBA8, 128, 128, 65535, 0 },
        { "not a page", TEXF_RGBA8, 64, 64, 16384, 0 },
        { "palette", TEXF_P8, 6, 5, 30, 64 },
        { "short palette", TEXF_P8, 6, 5, 29, 0 },
        { "no texels", TEXF_P8, 6, 5, 0, 0 },
        { "blocks", TEXF_DXT1, 8, 4, 16, 32 },
        { "short blocks", TEXF_DXT1, 8, 8, 16, 0 },
        { "negative size", TEXF_DXT1, -8, 4, 16, 0 },
        { "other format", TEXF_A8, 4, 4, 16, 0 },
    };
    for (const FCase& C : Cases)
    {
        FStaticLightMapTexture T;
        T.Format = C.Format;
        T.Width = C.Width;
        T.Height = C.Height;
        for (INT i = 0; i < C.Bytes; i++)
            T.Data.AddItem((BYTE)(i * 7 + 1));
        const TArray<BYTE> Stored = T.Data;
        ConvertStaticLightmapToGCN(&T);
        EXPECT_EQ(T.bConverted, C.Converted ? 1 : 0) << C.What;
        EXPECT_EQ(T.DeviceData.Num(), C.Converted) << C.What;
        EXPECT_TRUE(T.Data.Num() == Stored.Num()
                    && (!Stored.Num() || !memcmp(T.Data.GetData(), Stored.GetData(), Stored.Num())))
            << C.What;
    }

    // Stored (B, G, R, A) texels reach the device copy as red, green, blue.
    FStaticLightMapTexture Page;
    Page.Format = TEXF_RGBA8;
    Page.Width = Page.Height = 128;
    Page.Data.AddZeroed(65536);
    Page.Data(0) = 30;
    Page.Data(1) = 20;
    Page.Data(2) = 10;
    Page.Data(3) = 255;
    ConvertStaticLightmapToGCN(&Page);
    ASSERT_EQ(Page.DeviceData.Num(), 65536);
    EXPECT_EQ(Page.DeviceData(1), 10);      // R of the AR plane
    EXPECT_EQ(Page.DeviceData(32), 20);
    EXPECT_EQ(Page.DeviceData(33), 30);
    // A page already converted is left as it is.
    Page.Data(2) = 99;
    ConvertStaticLightmapToGCN(&Page);
    EXPECT_EQ(Page.DeviceData(1), 10);
}
}
