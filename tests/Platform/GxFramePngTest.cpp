// The frame files' own packer: every kind of picture it meets (flat runs,
// rows repeating the row above, repeating textures, noise, pixels differing
// only in alpha, sides of one pixel, rows too long for the window) must come
// back from the file pixel for pixel, as zlib's checked inflate and libpng
// read it, whether its rows are packed on one thread or in strips on several.
#include <gtest/gtest.h>

#include "gx/gx_raster.h"
#include "gx/gx_test.h"

#include <png.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace
{
    struct FPictureCase
    {
        const char* Name;
        uint16_t    Width, Height;
        std::function<GXColor(uint32_t X, uint32_t Y)> At;
    };

    uint32_t Noise(uint32_t X, uint32_t Y)
    {
        uint32_t V = X * 73856093u ^ Y * 19349663u;
        V ^= V >> 13;
        V *= 0x5bd1e995u;
        return V ^ V >> 15;
    }

    GXColor Of(uint32_t V, uint8_t Alpha = 255)
    {
        return GXColor{ (uint8_t)V, (uint8_t)(V >> 8), (uint8_t)(V >> 16), Alpha };
    }

    const std::vector<FPictureCase>& Cases()
    {
        static const std::vector<FPictureCase> List = {
            { "flat", 640, 480, [](uint32_t, uint32_t) { return Of(0x204060); } },
            { "one pixel", 1, 1, [](uint32_t, uint32_t) { return Of(0xFFFFFF); } },
            { "one column", 1, 37, [](uint32_t, uint32_t Y) { return Of(Y / 5 * 0x10101); } },
            { "one row", 333, 1, [](uint32_t X, uint32_t) { return Of(X / 7 * 0x30201); } },
            { "noise", 641, 93, [](uint32_t X, uint32_t Y) { return Of(Noise(X, Y)); } },
            { "vertical stripes", 517, 61, [](uint32_t X, uint32_t) { return Of(X % 9 < 4 ? 0xFF8000 : 0x0040FF); } },
            { "horizontal bands", 203, 150, [](uint32_t, uint32_t Y) { return Of(Y / 3 % 2 ? 0x112233 : 0x332211); } },
            // A texture of 5 x 3 texels repeated: pairs of pixels seen before, at every distance.
            { "repeating texture", 640, 47, [](uint32_t X, uint32_t Y) { return Of(Noise(X % 5, Y % 3)); } },
            // Runs of one colour whose alpha changes: the file keeps only the colour.
            { "alpha apart", 255, 20, [](uint32_t X, uint32_t Y) { return Of(Y < 10 ? 0x808080 : Noise(X / 16, Y), (uint8_t)(X * 7 + Y)); } },
            // Noise in blocks: runs, rows above and repeats that end at a row's end.
            { "blocks", 97, 71, [](uint32_t X, uint32_t Y) { return Of(Noise(X / 6, Y / 4) & 0x030303); } },
            // A row longer than deflate's window of 32 KiB: no row above to repeat.
            { "rows past the window", 12000, 3, [](uint32_t X, uint32_t Y) { return Of(Y == 2 ? Noise(X / 3, 0) : Noise(X / 3, Y)); } },
        };
        return List;
    }

    GXTestBuffer Picture(const FPictureCase& Case)
    {
        GXTestBuffer P;
        P.Width = Case.Width;
        P.Height = Case.Height;
        for (uint32_t Y = 0; Y < Case.Height; Y++)
            for (uint32_t X = 0; X < Case.Width; X++)
                P.Color.push_back(Case.At(X, Y));
        return P;
    }

    uint32_t Be32(const uint8_t* P) { return (uint32_t)P[0] << 24 | (uint32_t)P[1] << 16 | (uint32_t)P[2] << 8 | P[3]; }

    // The file's rows as its IDAT chunks' zlib stream gives them (its check
    // sum and every chunk's CRC checked); empty when any check fails.
    std::vector<uint8_t> InflatedRows(const std::vector<uint8_t>& File)
    {
        std::vector<uint8_t> Stream;
        for (size_t At = 8; At + 12 <= File.size();)
        {
            const uint32_t Size = Be32(&File[At]);
            if (At + 12 + Size > File.size() ||
                crc32(0L, &File[At + 4], 4 + Size) != Be32(&File[At + 8 + Size]))
                return {};
            if (std::string((const char*)&File[At + 4], 4) == "IDAT")
                Stream.insert(Stream.end(), File.begin() + (std::ptrdiff_t)(At + 8), File.begin() + (std::ptrdiff_t)(At + 8 + Size));
            At += 12 + Size;
        }
        std::vector<uint8_t> Rows(64u << 20);
        uLongf Length = Rows.size();
        if (uncompress(Rows.data(), &Length, Stream.data(), Stream.size()) != Z_OK)
            return {};
        Rows.resize(Length);
        return Rows;
    }
}

TEST(GxFramePng, EveryKindOfPictureReadsBackPixelForPixel)
{
    const std::filesystem::path Path =
        std::filesystem::temp_directory_path() / ("gxframe_png_" + std::to_string(getpid()) + ".png");
    for (const unsigned Threads : { 1u, 3u })
    {
        GXTestSetRasterThreads(Threads);
        for (const FPictureCase& Case : Cases())
        {
            SCOPED_TRACE(std::string(Case.Name) + ", " + std::to_string(Threads) + " threads");
            const GXTestBuffer P = Picture(Case);
            ASSERT_TRUE(gxrast::WritePng(Path.c_str(), P));
            std::ifstream In(Path, std::ios::binary);
            const std::vector<uint8_t> File((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());

            // The rows as stored: a filter byte of none, then R, G, B.
            const std::vector<uint8_t> Rows = InflatedRows(File);
            ASSERT_EQ(Rows.size(), (size_t)P.Height * (1 + 3 * (size_t)P.Width));
            size_t Apart = 0;
            for (uint32_t Y = 0, At = 0; Y < P.Height; Y++)
            {
                Apart += Rows[At++] != 0;
                for (uint32_t X = 0; X < P.Width; X++, At += 3)
                {
                    const GXColor C = P.At(X, Y);
                    Apart += Rows[At] != C.r || Rows[At + 1] != C.g || Rows[At + 2] != C.b;
                }
            }
            EXPECT_EQ(Apart, 0u);

            png_image Image{};
            Image.version = PNG_IMAGE_VERSION;
            ASSERT_TRUE(png_image_begin_read_from_memory(&Image, File.data(), File.size())) << Image.message;
            Image.format = PNG_FORMAT_RGB;
            std::vector<uint8_t> Pixels(PNG_IMAGE_SIZE(Image));
            ASSERT_TRUE(png_image_finish_read(&Image, nullptr, Pixels.data(), 0, nullptr)) << Image.message;
            ASSERT_EQ(Image.width, P.Width);
            ASSERT_EQ(Image.height, P.Height);
            Apart = 0;
            for (size_t i = 0; i < P.Color.size(); i++)
                Apart += Pixels[i * 3] != P.Color[i].r || Pixels[i * 3 + 1] != P.Color[i].g || Pixels[i * 3 + 2] != P.Color[i].b;
            EXPECT_EQ(Apart, 0u);
        }
    }
    GXTestSetRasterThreads(0);
    std::filesystem::remove(Path);
}

// The packer must find the repeats of a rendered frame: a flat frame and a
// repeating texture come out far smaller than their pixels.
TEST(GxFramePng, RunsAndRepeatsAreFound)
{
    const std::filesystem::path Path =
        std::filesystem::temp_directory_path() / ("gxframe_png_size_" + std::to_string(getpid()) + ".png");
    for (const FPictureCase& Case : Cases())
    {
        const std::string Name = Case.Name;
        if (Name != "flat" && Name != "repeating texture" && Name != "vertical stripes")
            continue;
        const GXTestBuffer P = Picture(Case);
        ASSERT_TRUE(gxrast::WritePng(Path.c_str(), P));
        EXPECT_LT(std::filesystem::file_size(Path), (size_t)P.Width * P.Height * 3 / 20) << Name;
    }
    std::filesystem::remove(Path);
}
