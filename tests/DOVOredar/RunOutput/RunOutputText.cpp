/*=============================================================================
    RunOutputText.cpp: texts of a frame against the font they are drawn in:
    the glyphs the font file lays out, with the ink its page holds, must be
    where the picture shows ink, the right way up.
=============================================================================*/
#include "RunOutput.h"

#include "os/os_font.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>

namespace fs = std::filesystem;

namespace RunOutput
{
    namespace
    {
        // The font file's fields, read in its byte order; every read checked against its length.
        class FFontReader
        {
        public:
            // The reader owns the file's bytes and walks them once. At never passes their end, so
            // Bytes.size() - At cannot wrap. One failed read clears bOk for good, which lets
            // ReadMenuFont read a run of fields and ask Ok() afterwards.
            explicit FFontReader(std::string InBytes) : Bytes(std::move(InBytes)) {}

            bool Skip(size_t Count)
            {
                // Compared with what is left rather than by adding to At, so a huge count from the
                // file cannot overflow. On failure At stays put.
                if (Count > Bytes.size() - At)
                    return bOk = false;
                At += Count;
                return true;
            }
            // Reads Size bytes, at most 4, as one number. After a failure it returns 0, so callers
            // must check Ok() before they trust a zero.
            uint32_t Unsigned(int Size)
            {
                if (!bOk || (size_t)Size > Bytes.size() - At)
                {
                    bOk = false;
                    return 0;
                }
                uint32_t Value = 0;
                for (int i = 0; i < Size; i++)
                {
                    // Bytes are taken from the most significant down: in little-endian order 34 12
                    // is read from its end and gives 0x1234. The cast keeps bytes from 0x80 up
                    // from turning negative.
                    const uint32_t Byte = (uint8_t)Bytes[At + (bBigEndian ? i : Size - 1 - i)];
                    Value = Value << 8 | Byte;
                }
                At += Size;
                return Value;
            }
            bool Ok() const { return bOk; }
            // Set by ReadMenuFont once it has seen the marker; fields read before that come low
            // byte first.
            bool bBigEndian = false;

        private:
            std::string Bytes;
            size_t At = 0;
            bool bOk = true;
        };

        // The console's ROM font, which the menu font's page is baked from
        // at half its size: a texel of the page has ink when any of the
        // ROM's four texels it stands for has.
        class FRomInk
        {
        public:
            FRomInk()
            {
                Buffer.assign(OS_FONT_SIZE_ANSI + 32, 0);
                // Moves up to the next multiple of 32: an address ending in 5 gains 27, an aligned
                // one nothing. The 32 spare bytes make room for this. Header points into Buffer,
                // so Buffer must not be resized afterwards.
                uint8_t* const Aligned = Buffer.data() + ((32 - ((uintptr_t)Buffer.data() & 31)) & 31);
                Header = OSInitFont((OSFontHeader*)Aligned) ? (const OSFontHeader*)Aligned : nullptr;
            }
            bool Loaded() const { return Header != nullptr; }

            // The glyph of Char at half size as Width x Height texels.
            std::vector<uint8_t> HalfGlyph(uint16_t Char, int Width, int Height) const
            {
                // Starts all clear, and stays so for characters outside printable ASCII or without
                // a sheet: such a glyph keeps its size but has no ink.
                std::vector<uint8_t> Ink((size_t)Width * Height, 0);
                const char Text[2] = { (char)Char, 0 };
                void* Sheet = nullptr;
                int32_t X = 0, Y = 0, Advance = 0;
                OSGetFontTexture(Text, &Sheet, &X, &Y, &Advance);
                if (!Sheet || Char < 0x20 || Char > 0x7E)
                    return Ink;
                // Each texel looks at a 2 x 2 block of the sheet, k giving the offsets (0, 0), (1,
                // 0), (0, 1) and (1, 1), and stops at the first ink. Texel (3, 1) reads columns X
                // + 6 and X + 7 of rows Y + 2 and Y + 3.
                for (int GY = 0; GY < Height; GY++)
                    for (int GX = 0; GX < Width; GX++)
                        for (int k = 0; k < 4 && !Ink[(size_t)GY * Width + GX]; k++)
                            Ink[(size_t)GY * Width + GX] = Texel((const uint8_t*)Sheet, X + 2 * GX + k % 2, Y + 2 * GY + k / 2);
                return Ink;
            }

        private:
            std::vector<uint8_t> Buffer;
            const OSFontHeader* Header = nullptr;

            // An I4 texel of the sheet, in the GPU's 8 x 8 tiles: 1 when it is not clear.
            uint8_t Texel(const uint8_t* Sheet, int X, int Y) const
            {
                // A glyph's cell may reach past the sheet; what lies there is clear. Header is
                // read unchecked, so Loaded() must hold before any glyph is asked for.
                if (X < 0 || Y < 0 || X >= Header->sheetWidth || Y >= Header->sheetHeight)
                    return 0;
                // A tile of 64 four-bit texels takes 32 bytes, the left texel of each pair in the
                // high half. Texel (11, 2) is index 19 of tile 1: byte 32 + 9 = 41, low half.
                const int Tile = (Y / 8) * (Header->sheetWidth / 8) + X / 8, Index = (Y % 8) * 8 + X % 8;
                const uint8_t Byte = Sheet[Tile * 32 + Index / 2];
                return ((Index & 1) ? (Byte & 0x0F) : (Byte >> 4)) != 0;
            }
        };
    }

    // The pointer leads into Glyphs and must not outlive the font. Null means the font lacks the
    // character: LayOut skips it, JudgeGlyphs refuses the text.
    const FFontGlyph* FFont::Find(uint16_t Char) const
    {
        const auto It = Glyphs.find(Char);
        return It == Glyphs.end() ? nullptr : &It->second;
    }

    // Parses the header, the glyph records and the character table in file order, then adds ink
    // from the ROM font. Glyphs is filled only after every check has passed, though Size may be
    // written before a failure. Fault is a phrase without a subject, which the caller puts the
    // file's name before.
    bool ReadMenuFont(const fs::path& File, FFont& Font, std::string& Fault)
    {
        std::ifstream In(File, std::ios::binary);
        if (!In)
        {
            Fault = "cannot be read";
            return false;
        }
        FFontReader R(std::string((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>()));
        std::string Signature;
        // Eleven bytes: the ten letters and the zero that ends them, which is why the comparison
        // gives its length explicitly.
        for (int i = 0; i < 11; i++)
            Signature += (char)R.Unsigned(1);
        if (!R.Ok() || Signature != std::string("Tuffa Font", 11))
        {
            Fault = "is not a font file";
            return false;
        }
        // The version comes before the marker that tells the byte order, so both are read low byte
        // first and the version is swapped afterwards if need be.
        const uint32_t VersionBytes = R.Unsigned(2), Marker = R.Unsigned(2);
        // The marker's first byte in the file's order is 0xAB.
        R.bBigEndian = (Marker >> 8) != 0xAB;
        // A big-endian 147 is stored as 00 93, read as 0x9300 and swapped back to 0x0093. The
        // signed cast makes versions from 0x8000 up negative, and the range check refuses them.
        const int Version = (int16_t)(R.bBigEndian ? VersionBytes >> 8 | (VersionBytes & 0xFF) << 8 : VersionBytes);
        if (!R.Ok() || Marker == 0 || Version <= 110 || Version > 147)
        {
            Fault = "is a font file of a version or byte order this check does not read";
            return false;
        }
        // The header's length depends on the version, and nothing marks where a field begins: one
        // wrong skip shifts every later read. The block skipped from version 143 on carries its
        // own length.
        R.Skip(64);
        if (Version >= 143)
            R.Skip(R.Unsigned(4));
        if (Version >= 145)
            R.Skip(20);
        if (Version >= 142)
            R.Skip(1);
        Font.Size = (int)R.Unsigned(1);
        if (Version >= 140)
            R.Skip(4);
        R.Skip(4);
        const uint32_t Count = R.Unsigned(2);
        std::vector<FFontGlyph> Records;
        // Count comes from the file, so the loop also stops at the first failed read. Records keep
        // the file's order because the table refers to them by position.
        for (uint32_t i = 0; i < Count && R.Ok(); i++)
        {
            FFontGlyph G;
            G.Char = (uint16_t)R.Unsigned(2);
            G.Width = (int)R.Unsigned(1);
            G.Height = (int)R.Unsigned(1);
            // Left and Top are signed bytes: 0xFF is -1, a glyph that starts one texel left of the
            // pen.
            G.Left = (int8_t)R.Unsigned(1);
            G.Top = (int8_t)R.Unsigned(1);
            G.Advance = (int)R.Unsigned(1);
            R.Skip(16 + (Version > 146 ? 2 : 0));
            Records.push_back(G);
        }
        // The table maps each character to its glyph.
        std::map<uint16_t, uint32_t> Table;
        // Each of the 256 high bytes has a flag, and only a set flag is followed by 256 indexes.
        // An entry counts only if it lies within the records and its glyph names the same
        // character, so entries standing for no glyph drop out. High 0 with Low 0x41 is "A".
        for (uint32_t High = 0; High < 256 && R.Ok(); High++)
            if (R.Unsigned(1))
                for (uint32_t Low = 0; Low < 256 && R.Ok(); Low++)
                    if (const uint32_t Index = R.Unsigned(2); Index < Records.size() && Records[Index].Char == (High << 8 | Low))
                        Table[(uint16_t)(High << 8 | Low)] = Index;
        if (!R.Ok() || Records.empty() || Font.Size == 0)
        {
            Fault = "ends before its glyphs and their table";
            return false;
        }
        // Loaded only after the file has parsed, so a bad file is reported as such even where the
        // ROM font is missing.
        const FRomInk Rom;
        if (!Rom.Loaded())
        {
            Fault = "has no page to compare with: the ROM font is missing";
            return false;
        }
        // Only glyphs the table reaches enter the font. Ink gets exactly Width x Height texels,
        // which InkAt and InkExtent rely on when they index it.
        for (const auto& [Char, Index] : Table)
        {
            FFontGlyph G = Records[Index];
            G.Ink = Rom.HalfGlyph(Char, G.Width, G.Height);
            Font.Glyphs[Char] = std::move(G);
        }
        return true;
    }

    namespace
    {
        // A colour of the picture as three numbers.
        struct FRgb
        {
            double C[3] = { 0.0, 0.0, 0.0 };
        };

        // Does not check its coordinates; callers stay within a box that Inside has accepted.
        FRgb PixelAt(const FPicture& Picture, int X, int Y)
        {
            const uint8_t* const P = &Picture.Rgb[((size_t)Y * Picture.Width + X) * 3];
            return FRgb{ { (double)P[0], (double)P[1], (double)P[2] } };
        }

        // Where each glyph of a text lies at a scale: pen X, glyph tops at Y.
        struct FPlacedGlyph
        {
            // Borrowed from the font, which must outlive the layout.
            const FFontGlyph* Glyph;
            double X0, Y0;
        };

        // Top is the text's highest glyph top, so that glyph starts at Y and lower ones further
        // down: with Top 14, a glyph's Top of 10 and a scale of 0.5, it starts at Y + 2. A
        // character without a glyph takes no space.
        std::vector<FPlacedGlyph> LayOut(const FFont& Font, const std::string& Text, double ScaleX, double ScaleY,
                                         double X, double Y, int Top)
        {
            std::vector<FPlacedGlyph> Placed;
            double Pen = X;
            for (const char Char : Text)
            {
                const FFontGlyph* const G = Font.Find((uint8_t)Char);
                if (!G)
                    continue;
                Placed.push_back({ G, Pen + G->Left * ScaleX, Y + (Top - G->Top) * ScaleY });
                Pen += G->Advance * ScaleX;
            }
            return Placed;
        }

        // The glyph's ink under a point of its quad, in texels, filtered as
        // the GPU filters the page: bilinear, clear beyond its cell.
        double InkAt(const FFontGlyph& G, double U, double V)
        {
            // Texel centres lie at halves: U = 0.5 is texel 0 alone, and U = 1.0 is half texel 0
            // and half texel 1. Rounding down rather than towards zero gives texel -1 left of the
            // first centre, where the glyph fades out.
            const double FU = U - 0.5, FV = V - 0.5;
            const int U0 = (int)std::floor(FU), V0 = (int)std::floor(FV);
            const double A = FU - U0, B = FV - V0;
            const auto T = [&](int X, int Y) -> double {
                return X < 0 || Y < 0 || X >= G.Width || Y >= G.Height ? 0.0 : G.Ink[(size_t)Y * G.Width + X];
            };
            return (1 - A) * (1 - B) * T(U0, V0) + A * (1 - B) * T(U0 + 1, V0) + (1 - A) * B * T(U0, V0 + 1) +
                   A * B * T(U0 + 1, V0 + 1);
        }

        // How much ink a text laid out so puts on each pixel of the box (0 to 1).
        std::vector<double> ExpectedInk(const std::vector<FPlacedGlyph>& Placed, double ScaleX, double ScaleY,
                                        const int* Box)
        {
            const int W = Box[2] - Box[0], H = Box[3] - Box[1];
            std::vector<double> Ink((size_t)W * H, 0.0);
            for (const FPlacedGlyph& P : Placed)
            {
                // Clipped to the box so that Ink is never indexed outside it; the extra pixel on
                // the right and below takes in the filter's fade past the cell.
                const int X0 = std::max(Box[0], (int)std::floor(P.X0));
                const int X1 = std::min(Box[2], (int)std::ceil(P.X0 + P.Glyph->Width * ScaleX) + 1);
                const int Y0 = std::max(Box[1], (int)std::floor(P.Y0));
                const int Y1 = std::min(Box[3], (int)std::ceil(P.Y0 + P.Glyph->Height * ScaleY) + 1);
                for (int Y = Y0; Y < Y1; Y++)
                    for (int X = X0; X < X1; X++)
                    {
                        double& Cell = Ink[(size_t)(Y - Box[1]) * W + (X - Box[0])];
                        // The pixel's centre is carried back into the glyph's texels. Where
                        // neighbouring glyphs overlap the stronger ink counts, which keeps the
                        // value from passing 1.
                        Cell = std::max(Cell, InkAt(*P.Glyph, (X + 0.5 - P.X0) / ScaleX, (Y + 0.5 - P.Y0) / ScaleY));
                    }
            }
            return Ink;
        }

        // The largest difference in one channel, not a sum: (10, 20, 30) and (12, 50, 30) are 30
        // apart.
        double Distance(const FRgb& A, const FRgb& B)
        {
            double Most = 0.0;
            for (int c = 0; c < 3; c++)
                Most = std::max(Most, std::abs(A.C[c] - B.C[c]));
            return Most;
        }

        // The ink of the text's extent, the texels of the font as one image at scale 1.
        struct FInkExtent
        {
            // Starts inside out, so the first inked texel sets all four edges and a text without
            // ink stays Empty.
            double X0 = 1e9, Y0 = 1e9, X1 = -1e9, Y1 = -1e9;
            bool Empty() const { return X1 < X0; }
        };
        // Measured in texels with the pen at 0, which lets FitText get the scale by dividing the
        // pixels seen by this size. The right and lower edges lie one past the last ink.
        FInkExtent InkExtent(const FFont& Font, const std::string& Text, int Top)
        {
            FInkExtent E;
            for (const FPlacedGlyph& P : LayOut(Font, Text, 1.0, 1.0, 0.0, 0.0, Top))
                for (int Y = 0; Y < P.Glyph->Height; Y++)
                    for (int X = 0; X < P.Glyph->Width; X++)
                        if (P.Glyph->Ink[(size_t)Y * P.Glyph->Width + X])
                        {
                            E.X0 = std::min(E.X0, P.X0 + X);
                            E.X1 = std::max(E.X1, P.X0 + X + 1);
                            E.Y0 = std::min(E.Y0, P.Y0 + Y);
                            E.Y1 = std::max(E.Y1, P.Y0 + Y + 1);
                        }
            return E;
        }
    }


    // Never below 0, even when every glyph's top is negative. InkExtent and JudgeText must be
    // given the same value, or their layouts shift against each other.
    int FontTop(const FFont& Font, const std::string& Text)
    {
        int Top = 0;
        for (const char Char : Text)
            if (const FFontGlyph* const G = Font.Find((uint8_t)Char))
                Top = std::max(Top, G->Top);
        return Top;
    }

    // Reaches to the right edge of the last glyph's cell, not to the pen after it. A text without
    // any known glyph is 0 wide.
    double TextWidth(const FFont& Font, const std::string& Text, double Scale)
    {
        const std::vector<FPlacedGlyph> Placed = LayOut(Font, Text, Scale, Scale, 0.0, 0.0, 0);
        return Placed.empty() ? 0.0 : Placed.back().X0 + Placed.back().Glyph->Width * Scale;
    }

    namespace
    {
        // One number per colour, to count by: (223, 40, 40) is 0xDF2828.
        uint32_t Packed(const uint8_t* P) { return (uint32_t)P[0] << 16 | (uint32_t)P[1] << 8 | P[2]; }

        // The most common colour of the box.
        FRgb CommonColour(const FPicture& Picture, const int* Box)
        {
            std::map<uint32_t, size_t> Counts;
            for (int Y = Box[1]; Y < Box[3]; Y++)
                for (int X = Box[0]; X < Box[2]; X++)
                    Counts[Packed(&Picture.Rgb[((size_t)Y * Picture.Width + X) * 3])]++;
            if (Counts.empty())
                return FRgb();
            // On a tie the smallest packed colour wins, as the map is in rising order and the
            // first maximum is taken, so the result is repeatable.
            const uint32_t G = std::max_element(Counts.begin(), Counts.end(), [](const auto& A, const auto& B) {
                                   return A.second < B.second;
                               })->first;
            return FRgb{ { (double)(G >> 16), (double)(G >> 8 & 0xFF), (double)(G & 0xFF) } };
        }

        // Right and lower edges are exclusive and may equal the picture's size; an empty box is
        // refused.
        bool Inside(const FPicture& Picture, const int* Box)
        {
            return Box[0] >= 0 && Box[1] >= 0 && Box[0] < Box[2] && Box[1] < Box[3] && Box[2] <= (int)Picture.Width &&
                   Box[3] <= (int)Picture.Height;
        }
    }

    // Measures one given layout without searching: the expected ink is laid out, ground and ink
    // colours are taken from the picture, and each pixel is compared. On an early return Judged is
    // not set, and FitText passes over a fit whose Judged is zero.
    FTextFit JudgeText(const FPicture& Picture, const FFont& Font, const std::string& Text, const int* Box,
                       double ScaleX, double ScaleY, double X, double Y)
    {
        FTextFit Fit;
        Fit.ScaleX = ScaleX;
        Fit.ScaleY = ScaleY;
        Fit.X = X;
        Fit.Y = Y;
        if (!Inside(Picture, Box) || !(ScaleX > 0.0) || !(ScaleY > 0.0))
            return Fit;
        const int W = Box[2] - Box[0], H = Box[3] - Box[1];
        const std::vector<double> Ink =
            ExpectedInk(LayOut(Font, Text, ScaleX, ScaleY, X, Y, FontTop(Font, Text)), ScaleX, ScaleY, Box);
        // The ground: the most common colour where no ink falls; the ink's
        // colour: the mean of the pixels the glyphs cover whole.
        std::map<uint32_t, size_t> Grounds;
        FRgb InkColour;
        size_t Full = 0;
        for (int Yp = 0; Yp < H; Yp++)
            for (int Xp = 0; Xp < W; Xp++)
            {
                // Pixels with some ink but under three quarters are left out of both colours,
                // since theirs is a blend that would blur either one.
                const double C = Ink[(size_t)Yp * W + Xp];
                const uint8_t* const P = &Picture.Rgb[((size_t)(Box[1] + Yp) * Picture.Width + Box[0] + Xp) * 3];
                if (C == 0.0)
                    Grounds[Packed(P)]++;
                else if (C >= 0.75)
                {
                    for (int c = 0; c < 3; c++)
                        InkColour.C[c] += P[c];
                    Full++;
                }
            }
        // Without a clear pixel and a well covered one, there are no two colours to measure
        // between.
        if (Grounds.empty() || !Full)
            return Fit;
        const uint32_t G = std::max_element(Grounds.begin(), Grounds.end(), [](const auto& A, const auto& B) {
                               return A.second < B.second;
                           })->first;
        const FRgb Ground{ { (double)(G >> 16), (double)(G >> 8 & 0xFF), (double)(G & 0xFF) } };
        // The squared length of the step from ground to ink, by which each pixel's position along
        // that step is divided below.
        double Span = 0.0;
        for (int c = 0; c < 3; c++)
        {
            InkColour.C[c] /= (double)Full;
            Span += (InkColour.C[c] - Ground.C[c]) * (InkColour.C[c] - Ground.C[c]);
            Fit.Ground[c] = Ground.C[c];
            Fit.Ink[c] = InkColour.C[c];
        }
        Fit.Contrast = Distance(InkColour, Ground);
        // Every pixel's ink as the picture shows it (how far it lies from the
        // ground towards the ink's colour) against the glyphs' there: their
        // correlation, and where the glyphs leave no doubt (three quarters
        // ink or clear) how often the two disagree, the ink and the clear
        // judged apart, so that a text of thin strokes on a wide ground
        // does not pass on its ground alone.
        size_t Judged[2] = { 0, 0 }, Wrong[2] = { 0, 0 };
        double Sum[5] = { 0.0, 0.0, 0.0, 0.0, 0.0 };    // seen, glyphs, their squares, their product
        for (int Yp = 0; Yp < H; Yp++)
            for (int Xp = 0; Xp < W; Xp++)
            {
                const double C = Ink[(size_t)Yp * W + Xp];
                const FRgb P = PixelAt(Picture, Box[0] + Xp, Box[1] + Yp);
                // Projects the pixel on the line from ground to ink: with ground 20, ink 220 and a
                // pixel of 120 in every channel, 60000 / 120000 gives 0.5. A zero Span means both
                // colours are the same and nothing is seen.
                double Along = 0.0;
                for (int c = 0; c < 3; c++)
                    Along += (P.C[c] - Ground.C[c]) * (InkColour.C[c] - Ground.C[c]);
                const double Seen = Span > 0.0 ? std::clamp(Along / Span, 0.0, 1.0) : 0.0;
                const double Terms[5] = { Seen, C, Seen * Seen, C * C, Seen * C };
                for (int t = 0; t < 5; t++)
                    Sum[t] += Terms[t];
                // Edge pixels still count in the correlation, but are too unsure to be called
                // right or wrong.
                if (C > 0.25 && C < 0.75)
                    continue;
                const bool bInk = C >= 0.75;
                // The index is 0 for clear pixels and 1 for ink.
                Judged[bInk]++;
                Wrong[bInk] += bInk != (Seen >= 0.5);
            }
        const double N = (double)W * H;
        // Variance as the mean of the squares less the square of the mean. An even area gives 0,
        // or slightly less by rounding, so both are tested before the root and the division.
        const double VarSeen = Sum[2] / N - (Sum[0] / N) * (Sum[0] / N), VarInk = Sum[3] / N - (Sum[1] / N) * (Sum[1] / N);
        Fit.Correlation = VarSeen > 0.0 && VarInk > 0.0
                              ? (Sum[4] / N - Sum[0] / N * Sum[1] / N) / std::sqrt(VarSeen * VarInk) : 0.0;
        Fit.Judged = Judged[0] + Judged[1];
        // Below the least contrast the figures are set to the worst, since faint noise could
        // correlate by chance. Judged stays above zero, so the text is still reported with its
        // layout.
        const bool bSeen = Judged[0] && Judged[1] && Fit.Contrast >= TextMinContrast;
        // The worse of the two shares: 10 of 1000 clear pixels and 20 of 50 ink pixels wrong give
        // 40%, where one share over all would give under 3%.
        Fit.Misjudged = bSeen ? std::max((double)Wrong[0] / Judged[0], (double)Wrong[1] / Judged[1]) : 1.0;
        if (!bSeen)
            Fit.Correlation = 0.0;
        return Fit;
    }

    // Finds the layout near the given one whose ink correlates best, by calling JudgeText on a
    // grid of scales and offsets. If a scale is not positive or a position is NaN, all four are
    // replaced by an estimate from the picture.
    FTextFit FitText(const FPicture& Picture, const FFont& Font, const std::string& Text, const int* Box, double ScaleX,
                     double ScaleY, double X, double Y)
    {
        FTextFit Best;
        if (!Inside(Picture, Box))
            return Best;
        // The first judged fit is taken whatever its correlation; later ones must beat it, so a
        // tie keeps the earlier.
        const auto Consider = [&Best](const FTextFit& Fit) {
            if (Fit.Judged && (!Best.Judged || Fit.Correlation > Best.Correlation))
                Best = Fit;
        };
        const int Top = FontTop(Font, Text);
        const FInkExtent Extent = InkExtent(Font, Text, Top);
        // Without a layout given, the text's extent is where the box holds ink.
        const bool bFree = !(ScaleX > 0.0) || !(ScaleY > 0.0) || std::isnan(X) || std::isnan(Y);
        if (bFree)
        {
            const FRgb Ground = CommonColour(Picture, Box);
            // Starts inside out, past the far edges and before the near ones, so Seen[2] < Seen[0]
            // still holds if no pixel stands out from the ground.
            int Seen[4] = { Box[2], Box[3], Box[0] - 1, Box[1] - 1 };
            for (int Yp = Box[1]; Yp < Box[3]; Yp++)
                for (int Xp = Box[0]; Xp < Box[2]; Xp++)
                    if (Distance(PixelAt(Picture, Xp, Yp), Ground) > 48.0)
                    {
                        Seen[0] = std::min(Seen[0], Xp);
                        Seen[1] = std::min(Seen[1], Yp);
                        Seen[2] = std::max(Seen[2], Xp);
                        Seen[3] = std::max(Seen[3], Yp);
                    }
            // Also keeps the divisions below from using an extent that was never set.
            if (Seen[2] < Seen[0] || Extent.Empty())
                return Best;
            // Seen holds the last inked pixel itself, hence the + 1. Ink in columns 100 to 149 and
            // an extent from 2 to 102 texels give a scale of 50 / 100 = 0.5 and X = 100 - 2 * 0.5
            // = 99.
            ScaleX = (Seen[2] + 1 - Seen[0]) / (Extent.X1 - Extent.X0);
            ScaleY = (Seen[3] + 1 - Seen[1]) / (Extent.Y1 - Extent.Y0);
            X = Seen[0] - Extent.X0 * ScaleX;
            Y = Seen[1] - Extent.Y0 * ScaleY;
        }
        // Judged over the text's extent and a little around it, within the box.
        const int Judged[4] = { std::max(Box[0], (int)std::floor(X) - 3), std::max(Box[1], (int)std::floor(Y) - 3),
                                std::min(Box[2], (int)std::ceil(X + TextWidth(Font, Text, ScaleX * 1.05)) + 3),
                                std::min(Box[3], (int)std::ceil(Y + Top * ScaleY * 1.05) + 3) };
        // Kept from before the search, which may stretch the scale; JudgeGlyphs needs both.
        const double StartScaleY = ScaleY;
        // Coarse steps first, then finer ones around the best of them.
        const int Steps = bFree ? 2 : 1;
        // An estimated layout is tried up to 4% wider and 6% taller or less, a given one up to 2%
        // and 3%, both up to a pixel each way. Every try is judged over the same box, so the
        // correlations compare.
        for (int kx = -Steps; kx <= Steps; kx++)
            for (int ky = -Steps; ky <= Steps; ky++)
                for (int dy = -2; dy <= 2; dy++)
                    for (int dx = -2; dx <= 2; dx++)
                        Consider(JudgeText(Picture, Font, Text, Judged, ScaleX * (1.0 + 0.02 * kx),
                                           ScaleY * (1.0 + 0.03 * ky), X + 0.5 * dx, Y + 0.5 * dy));
        // A copy, because Consider changes Best during the loops and the finer grid must keep its
        // centre.
        const FTextFit Coarse = Best;
        for (int kx = -1; kx <= 1; kx++)
            for (int ky = -1; ky <= 1; ky++)
                for (int dy = -2; dy <= 2; dy++)
                    for (int dx = -2; dx <= 2; dx++)
                        Consider(JudgeText(Picture, Font, Text, Judged, Coarse.ScaleX * (1.0 + 0.01 * kx),
                                           Coarse.ScaleY * (1.0 + 0.015 * ky), Coarse.X + 0.25 * dx,
                                           Coarse.Y + 0.25 * dy));
        Best.StartScaleY = StartScaleY;
        return Best;
    }
}

namespace RunOutput
{
    // Reads four words from At on: "font", the file, the least correlation and the largest
    // misjudged share. A failure may leave Judge partly filled.
    bool ReadGlyphJudge(const std::vector<std::string>& Words, size_t At, FGlyphJudge& Judge, std::string& Fault)
    {
        // Takes a plain share only: "6%" is refused because the number stops before the sign, and
        // NaN fails the range.
        const auto Share = [](const std::string& Text, double& Value) {
            char* End = nullptr;
            Value = std::strtod(Text.c_str(), &End);
            return !Text.empty() && !*End && Value >= 0.0 && Value <= 1.0;
        };
        // The count is checked first, so that no word past the end is read.
        if (Words.size() < At + 4 || Words[At] != "font")
        {
            Fault = "font <font file> <min correlation> <max misjudged> is missing";
            return false;
        }
        if (!Share(Words[At + 2], Judge.MinCorrelation) || !Share(Words[At + 3], Judge.MaxMisjudged))
        {
            Fault = "the tolerances \"" + Words[At + 2] + "\" and \"" + Words[At + 3] + "\" are not shares from 0 to 1";
            return false;
        }
        if (!ReadMenuFont(Words[At + 1], Judge.Font, Fault))
        {
            // ReadMenuFont gives only what is wrong, such as "is not a font file"; the name goes
            // in front here.
            Fault = "the font " + Words[At + 1] + " " + Fault;
            return false;
        }
        return true;
    }

    // An empty string means no fault, but with bSmall set it means the text was too small to be
    // judged, so callers must look at both.
    std::string JudgeGlyphs(const FPicture& Picture, const FGlyphJudge& Judge, const std::string& Text, const int* Box,
                            const FTextFit* Hint, bool& bSmall, FTextFit* Found)
    {
        bSmall = false;
        // Checked before the fit, because LayOut would skip the character and judge the rest as if
        // it were the whole text.
        for (const char Char : Text)
            if (!Judge.Font.Find((uint8_t)Char))
                return std::string("the font has no glyph for '") + Char + "'";
        // Zero scales and NaN positions make FitText estimate the layout itself.
        const FTextFit Fit = Hint ? FitText(Picture, Judge.Font, Text, Box, Hint->ScaleX, Hint->ScaleY, Hint->X, Hint->Y)
                                  : FitText(Picture, Judge.Font, Text, Box, 0.0, 0.0, NAN, NAN);
        if (Found)
            *Found = Fit;
        // The smaller of the two scales decides, so a text does not become large enough merely
        // because the search stretched it.
        if (Fit.Judged && std::min(Fit.ScaleY, Fit.StartScaleY) < TextMinScale)
        {
            bSmall = true;
            return std::string();
        }
        if (Fit.Judged && Fit.Correlation >= Judge.MinCorrelation && Fit.Misjudged <= Judge.MaxMisjudged)
            return std::string();
        char Why[224];
        // With no fit judged there are no figures to quote, so the message is a different one.
        if (!Fit.Judged)
            std::snprintf(Why, sizeof(Why), "no ink of the font's glyphs in its box");
        else
            std::snprintf(Why, sizeof(Why),
                          "its ink is not the font's glyphs (the best layout, %.2f x %.2f from (%.1f, %.1f), correlates "
                          "%.2f, %.0f%% misjudged; at least %.2f and at most %.0f%%): upside down, mirrored or misplaced",
                          Fit.ScaleX, Fit.ScaleY, Fit.X, Fit.Y, Fit.Correlation, Fit.Misjudged * 100.0,
                          Judge.MinCorrelation, Judge.MaxMisjudged * 100.0);
        return Why;
    }
}
