#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "GCNDrv.h"
#include "TplBuilder.h"
#include "dvd/dvd_test.h"
#include "gx/gx.h"
#include "tpl/tpl.h"

namespace fs = std::filesystem;

namespace
{
    class TextureFileTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            Root = fs::temp_directory_path() / ("ashgrove-tpl-" + std::to_string(::getpid()));
            fs::remove_all(Root);
            fs::create_directories(Root);
        }
        void TearDown() override
        {
            DVDTestSetRoot(nullptr);
            fs::remove_all(Root);
        }

        // Writes the file, indexes the disc and loads it.
        TPLPalette* Load(const std::vector<BYTE>& Bytes)
        {
            std::ofstream(Root / "t.tpl", std::ios::binary).write((const char*)Bytes.data(), (std::streamsize)Bytes.size());
            DVDTestSetRoot(Root.c_str());
            DVDInit();
            TPLPalette* Palette = nullptr;
            TPLGetPalette(&Palette, "/t.tpl");
            return Palette;
        }

        fs::path Root;
    };
}

TEST_F(TextureFileTest, WrapFollowsPowerOfTwoSizes)
{
    TPLPalette* Palette = Load(OneTexture(100, 64));
    ASSERT_NE(Palette, nullptr);
    GXTexObj Obj{};
    TPLGetGXTexObjFromPalette(Palette, &Obj, 0);
    EXPECT_EQ(Obj.WrapS, (DWORD)GX_CLAMP);
    EXPECT_EQ(Obj.WrapT, (DWORD)GX_REPEAT);
    EXPECT_EQ(Obj.Width, 100);
    EXPECT_EQ(Obj.Height, 64);
    EXPECT_EQ(Obj.Format, 6u);
    EXPECT_EQ(Obj.bMipmap, 0);
    EXPECT_EQ(Obj.bEdgeLOD, 1);
    ASSERT_NE(Obj.Image, nullptr);
    EXPECT_EQ(((const BYTE*)Obj.Image)[0], 96);
    ASSERT_NE(Palette->descriptorArray[0].CLUTHeader, nullptr);
    EXPECT_EQ(Palette->descriptorArray[0].CLUTHeader->numEntries, 16);
    TEXFreeTexture(&Palette);
    EXPECT_EQ(Palette, nullptr);
    TEXFreeTexture(&Palette);

    // Four bits a texel, so that the largest sizes fit the loader's memory.
    Palette = Load(OneTexture(1024, 2048, 0, 3, GX_TF_I4));
    ASSERT_NE(Palette, nullptr);
    TPLGetGXTexObjFromPalette(Palette, &Obj, 0);
    EXPECT_EQ(Obj.WrapS, (DWORD)GX_REPEAT);
    EXPECT_EQ(Obj.WrapT, (DWORD)GX_CLAMP);
    EXPECT_EQ(Obj.bMipmap, 1);
    // An index past the table leaves the object as it was.
    GXTexObj Untouched{};
    Untouched.Width = 7;
    TPLGetGXTexObjFromPalette(Palette, &Untouched, 1);
    EXPECT_EQ(Untouched.Width, 7);
    TEXFreeTexture(&Palette);
}

// Filters come from the file: one the GPU does not have filters linearly.
TEST_F(TextureFileTest, FiltersOutsideTheGpusAreLinear)
{
    std::vector<BYTE> Bytes = OneTexture(16, 16);
    Put32(Bytes, 52, GX_NEAR);
    Put32(Bytes, 56, 0x8000);
    TPLPalette* Palette = Load(Bytes);
    ASSERT_NE(Palette, nullptr);
    GXTexObj Obj{};
    TPLGetGXTexObjFromPalette(Palette, &Obj, 0);
    EXPECT_EQ((DWORD)Obj.MinFilter, (DWORD)GX_NEAR);
    EXPECT_EQ((DWORD)Obj.MagFilter, (DWORD)GX_LINEAR);
    TEXFreeTexture(&Palette);
}

TEST_F(TextureFileTest, BadFilesStayNotLoaded)
{
    struct FCase { const char* What; size_t At; DWORD Value; };
    const FCase Cases[] = {
        { "version", 0, 0x0020AF31 },
        { "descriptor count", 4, 0x10000000 },
        { "descriptor array past the end", 8, 124 },
        { "texture header past the end", 12, 100 },
        { "texture data past the end", 40, 128 },
        { "palette header past the end", 16, 0xFFFFFFF0 },
        { "palette data past the end", 88, 0x00100000 },
    };
    for (const FCase& C : Cases)
    {
        std::vector<BYTE> Bytes = OneTexture(64, 64);
        Put32(Bytes, C.At, C.Value);
        ::testing::internal::CaptureStdout();
        TPLPalette* const Palette = Load(Bytes);
        const std::string Printed = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(Palette, nullptr) << C.What;
        if (C.At == 0)
        {
            EXPECT_EQ(Printed, "invalid version number for texture palette\n");
        }
    }
    // Cut anywhere: never loaded, never read past the end.
    const std::vector<BYTE> Whole = OneTexture(64, 64);
    for (size_t Cut = 0; Cut < 97; Cut++)
        EXPECT_EQ(Load(std::vector<BYTE>(Whole.begin(), Whole.begin() + Cut)), nullptr) << Cut;

    TPLPalette* Kept = (TPLPalette*)&Kept;
    TPLGetPalette(&Kept, "/missing.tpl");
    EXPECT_EQ(Kept, (TPLPalette*)&Kept);
}

// The sampler reads every level the header names: a file holding less is
// refused, however the header's sizes are stated.
TEST_F(TextureFileTest, ImageDataMustHoldEveryLevel)
{
    const std::vector<BYTE> Whole = OneTexture(64, 64);
    ASSERT_EQ(Whole.size(), 96u + 64 * 64 * 4);
    TPLPalette* Palette = Load(Whole);
    EXPECT_NE(Palette, nullptr);
    TEXFreeTexture(&Palette);
    EXPECT_EQ(Load(std::vector<BYTE>(Whole.begin(), Whole.end() - 1)), nullptr);

    struct FCase { const char* What; WORD Width, Height; BYTE MinLOD, MaxLOD; size_t Cut; };
    const FCase Cases[] = {
        // 16 x 16 with three levels: 1024 + 256 + 64 bytes; the last level short.
        { "last mip level short", 16, 16, 0, 2, 1 },
        // Sizes whose byte count overflows 32 bits must not wrap to a small one.
        { "size past 32 bits", 16, 16, 0, 0, 0 },
    };
    for (const FCase& C : Cases)
    {
        std::vector<BYTE> Bytes = OneTexture(C.Width, C.Height, C.MinLOD, C.MaxLOD);
        Bytes.resize(Bytes.size() - C.Cut);
        if (C.Cut == 0)
        {
            Put16(Bytes, 32, 0xFFFF);
            Put16(Bytes, 34, 0xFFFF);
        }
        EXPECT_EQ(Load(Bytes), nullptr) << C.What;
    }
    // Equal levels are not a mip chain: one level is enough.
    std::vector<BYTE> OneLevel = OneTexture(16, 16, 2, 2);
    EXPECT_EQ(OneLevel.size(), 96u + 1024);
    Palette = Load(OneLevel);
    EXPECT_NE(Palette, nullptr);
    TEXFreeTexture(&Palette);
}
