/*=============================================================================
    RomFontText.h: reading text that the crash monitor drew with the ROM
    font back out of a picture, glyph by glyph against the font's own
    bitmaps.

    The font is the console's ROM font reduced as the monitor reduces it:
    its size its cell less a third, its spacing (-1 pixel) halved in whole
    pixels. Text line L has its cells' tops at L times the size; a glyph is
    its sheet cell stretched over size x size pixels, sampled between
    texels, added to what is below. The pen starts at the left edge and
    moves by each glyph's advance width scaled to the size in 1/16 pixel
    (truncated), plus the spacing.

    A line is read where the text told for it stands: at each of its
    characters' places the glyph of the printable ASCII set whose drawing,
    with the told neighbours around it, lies closest to the picture is the
    character read there. A picture taller or shorter than the frame it was
    drawn in (the video's vertical scale) is compared row for row through
    the same nearest-row scaling.
=============================================================================*/
#pragma once

#include "os/os_font.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace RomFontText
{
    // A picture as grey levels (its brightest channel), row by row.
    struct FGrey
    {
        uint32_t Width = 0, Height = 0;
        std::vector<uint8_t> Level;
        uint8_t At(uint32_t X, uint32_t Y) const { return Level[(size_t)Y * Width + X]; }
    };

    inline FGrey GreyOf(uint32_t Width, uint32_t Height, const uint8_t* Rgb, uint32_t Stride)
    {
        FGrey Grey;
        Grey.Width = Width;
        Grey.Height = Height;
        Grey.Level.resize((size_t)Width * Height);
        for (uint32_t Y = 0; Y < Height; Y++)
            for (uint32_t X = 0; X < Width; X++)
            {
                const uint8_t* const P = Rgb + (size_t)Y * Width * Stride + (size_t)X * Stride;
                Grey.Level[(size_t)Y * Width + X] = std::max({ P[0], P[1], P[2] });
            }
        return Grey;
    }

    class FReducedFont
    {
    public:
        enum { SUBPIXELS = 16, FIRST = 0x20, LAST = 0x7E };

        // False when the ROM font cannot be had.
        bool Load()
        {
            Buffer.assign(OS_FONT_SIZE_SJIS, 0);
            OSFontHeader* const Font = (OSFontHeader*)Buffer.data();
            if (!OSInitFont(Font))
                return false;
            Header = *Font;
            Size = Header.cellWidth - Header.cellWidth / 3;
            Space = -1 / 2;
            // The sheet's 4-bit texels in 8x8 tiles, as 8-bit levels.
            const uint8_t* const Sheet = Buffer.data() + Header.sheetImage;
            Texels.assign((size_t)Header.sheetWidth * Header.sheetHeight, 0);
            for (uint32_t Y = 0; Y < Header.sheetHeight; Y++)
                for (uint32_t X = 0; X < Header.sheetWidth; X++)
                {
                    const uint32_t Tile = (Y / 8) * (Header.sheetWidth / 8) + X / 8, Texel = (Y % 8) * 8 + X % 8;
                    const uint8_t Byte = Sheet[Tile * 32 + Texel / 2];
                    Texels[(size_t)Y * Header.sheetWidth + X] = (uint8_t)(((Texel & 1) ? Byte & 0x0F : Byte >> 4) * 17);
                }
            Patches.assign((size_t)(LAST - FIRST + 1) * SUBPIXELS, {});
            for (int Char = FIRST; Char <= LAST; Char++)
                for (int Phase = 0; Phase < SUBPIXELS; Phase++)
                    Patches[(size_t)(Char - FIRST) * SUBPIXELS + Phase] = Draw(Char, Phase);
            return true;
        }

        int LineHeight() const { return Size; }

        // The pen's places of each character of Text, in 1/16 pixel.
        std::vector<int> Places(const std::string& Text) const
        {
            std::vector<int> Pen;
            int At = 0;
            for (char Char : Text)
            {
                Pen.push_back(At);
                At += Advance((uint8_t)Char) * Size * SUBPIXELS / Header.cellWidth + Space * SUBPIXELS;
            }
            return Pen;
        }

        // The text of line Line of Picture, read at the places of Told; its
        // characters outside the printable set are read as what they are.
        std::string ReadLine(const FGrey& Picture, uint32_t FrameHeight, int Line, const std::string& Told) const
        {
            const std::vector<int> Pen = Places(Told);
            const int Top = Line * Size;
            const int Left = 0, Right = (int)Picture.Width + Size;
            // The told line drawn whole, one row band of the frame.
            std::vector<int> Band((size_t)Size * (size_t)(Right - Left + Size + 2), 0);
            const int BandWidth = Right - Left + Size + 2;
            const auto Add = [&](int Char, int At, int Sign) {
                if (Char < FIRST || Char > LAST)
                    return;
                const std::vector<uint8_t>& P = Patch(Char, At % SUBPIXELS);
                const int X0 = At / SUBPIXELS;
                for (int Y = 0; Y < Size; Y++)
                    for (int X = 0; X <= Size; X++)
                        if (X0 + X < BandWidth)
                            Band[(size_t)Y * BandWidth + X0 + X] += Sign * P[(size_t)Y * (Size + 1) + X];
            };
            for (size_t i = 0; i < Told.size(); i++)
                Add((uint8_t)Told[i], Pen[i], 1);
            std::string Read;
            for (size_t i = 0; i < Told.size(); i++)
            {
                const int Char = (uint8_t)Told[i];
                if (Char < FIRST || Char > LAST)
                {
                    Read += Told[i];
                    continue;
                }
                const int X0 = Pen[i] / SUBPIXELS;
                if (X0 + Size > (int)Picture.Width)
                    break;                  // past the frame's right edge
                Add(Char, Pen[i], -1);
                int Best = ' ';
                long BestError = -1;
                for (int Candidate = FIRST; Candidate <= LAST; Candidate++)
                {
                    const std::vector<uint8_t>& P = Patch(Candidate, Pen[i] % SUBPIXELS);
                    long Error = 0;
                    for (int Y = 0; Y < Size; Y++)
                        for (int X = 0; X <= Size && X0 + X < (int)Picture.Width; X++)
                        {
                            const int Model = std::min(255, Band[(size_t)Y * BandWidth + X0 + X] + P[(size_t)Y * (Size + 1) + X]);
                            Error += std::labs((long)Model - (long)Sampled(Picture, FrameHeight, X0 + X, Top + Y));
                        }
                    if (BestError < 0 || Error < BestError)
                        BestError = Error, Best = Candidate;
                }
                Add(Char, Pen[i], 1);
                Read += (char)Best;
            }
            return Read;
        }

        // Pixels of Picture brighter than a faint trace on the frame's rows
        // outside the lines Lines.
        size_t InkOutside(const FGrey& Picture, uint32_t FrameHeight, const std::vector<int>& Lines) const
        {
            size_t Ink = 0;
            for (uint32_t Row = 0; Row < FrameHeight; Row++)
            {
                const int Line = (int)Row / Size;
                if (std::find(Lines.begin(), Lines.end(), Line) != Lines.end())
                    continue;
                for (uint32_t X = 0; X < Picture.Width; X++)
                    Ink += Sampled(Picture, FrameHeight, (int)X, (int)Row) > 48;
            }
            return Ink;
        }

    private:
        int Advance(int Char) const
        {
            if (Char < Header.firstChar || Char > Header.lastChar)
                Char = Header.invalChar;
            return Buffer[Header.widthTable + (size_t)(Char - Header.firstChar)];
        }

        uint8_t Texel(int X, int Y) const
        {
            X = std::clamp(X, 0, (int)Header.sheetWidth - 1);
            Y = std::clamp(Y, 0, (int)Header.sheetHeight - 1);
            return Texels[(size_t)Y * Header.sheetWidth + X];
        }

        // The glyph at pen phase Phase (1/16 pixel into its first pixel):
        // Size rows of Size + 1 pixels.
        std::vector<uint8_t> Draw(int Char, int Phase) const
        {
            std::vector<uint8_t> Out((size_t)Size * (Size + 1), 0);
            const int Index = Char - Header.firstChar;
            const int SheetX = (Index % Header.sheetColumn) * Header.cellWidth;
            const int SheetY = (Index / Header.sheetColumn) * Header.cellHeight;
            const double X0 = (double)Phase / (double)SUBPIXELS;
            const double Scale = (double)Header.cellWidth / Size;
            for (int Y = 0; Y < Size; Y++)
                for (int X = 0; X <= Size; X++)
                {
                    const double CX = X + 0.5 - X0;
                    if (CX < 0.0 || CX >= Size)
                        continue;
                    const double S = SheetX + CX * Scale - 0.5, T = SheetY + (Y + 0.5) * Scale - 0.5;
                    const int SX = (int)std::floor(S), TY = (int)std::floor(T);
                    const double FS = S - SX, FT = T - TY;
                    const double Top = Texel(SX, TY) * (1 - FS) + Texel(SX + 1, TY) * FS;
                    const double Bottom = Texel(SX, TY + 1) * (1 - FS) + Texel(SX + 1, TY + 1) * FS;
                    Out[(size_t)Y * (Size + 1) + X] = (uint8_t)std::lround(Top * (1 - FT) + Bottom * FT);
                }
            return Out;
        }

        const std::vector<uint8_t>& Patch(int Char, int Phase) const
        {
            return Patches[(size_t)(Char - FIRST) * SUBPIXELS + Phase];
        }

        // The picture's level at the frame's pixel (X, Row): the picture's
        // rows are the frame's scaled to its height, nearest row first.
        uint8_t Sampled(const FGrey& Picture, uint32_t FrameHeight, int X, int Row) const
        {
            if (X < 0 || X >= (int)Picture.Width || Row < 0 || Row >= (int)FrameHeight)
                return 0;
            if (Picture.Height == FrameHeight)
                return Picture.At((uint32_t)X, (uint32_t)Row);
            const double Scale = (double)Picture.Height / FrameHeight;
            const uint32_t Y = std::min<uint32_t>((uint32_t)((Row + 0.5) * Scale), Picture.Height - 1);
            return Picture.At((uint32_t)X, Y);
        }

        std::vector<uint8_t> Buffer;
        OSFontHeader Header{};
        int Size = 0, Space = 0;
        std::vector<uint8_t> Texels;
        std::vector<std::vector<uint8_t>> Patches;
    };
}
