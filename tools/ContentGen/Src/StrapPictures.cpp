/*=============================================================================
    StrapPictures.cpp: the start-up screens' pictures, drawn here: a small
    RGBA8 texture file for the legal notice and one for the wrist-strap
    warning, each a plain ground with bands across it standing for lines
    of text. The screens stretch them over the frame.
=============================================================================*/
#include "ContentGen.h"
#include "GCTex.h"
#include "GCNMain.h"

#include <algorithm>

namespace
{
    void Put32(std::string& B, size_t At, DWORD V)
    {
        B[At] = (char)(V >> 24); B[At + 1] = (char)(V >> 16); B[At + 2] = (char)(V >> 8); B[At + 3] = (char)V;
    }
    void Put16(std::string& B, size_t At, WORD V)
    {
        B[At] = (char)(V >> 8); B[At + 1] = (char)V;
    }

    // Header at 0, one descriptor at 12, the texture header at 32 and the
    // tiled texels at 96; no palette.
    std::string TextureFile(const FStrapPicture& Picture)
    {
        const INT W = STRAP_PictureWidth, H = STRAP_PictureHeight;
        std::vector<BYTE> Linear(W * H * 4);
        for (INT Y = 0; Y < H; Y++)
            for (INT X = 0; X < W; X++)
            {
                const UBOOL bBand = Picture.Bands.Contains(Y);
                const FColor C = bBand ? Picture.Band : Picture.Ground;
                BYTE* const P = &Linear[(Y * W + X) * 4];
                P[0] = C.R; P[1] = C.G; P[2] = C.B; P[3] = 255;
            }
        const INT Tiled = GCTex::ComputeNeededSizeForDolphinFormat(32, W, H, 1);
        std::string B(96 + Tiled, '\0');
        if (!GCTex::ConvertImageToDolphinFormat2((BYTE*)&B[96], 32, Linear.data(), (INT)Linear.size(), W, H))
            return std::string();
        Put32(B, 0, 0x0020AF30);
        Put32(B, 4, 1);
        Put32(B, 8, 12);
        Put32(B, 12, 32);
        Put16(B, 32, (WORD)H);
        Put16(B, 34, (WORD)W);
        Put32(B, 36, 6);                // RGBA8
        Put32(B, 40, 96);
        Put32(B, 52, 1);                // linear filters
        Put32(B, 56, 1);
        return B;
    }
}

UBOOL FStrapPicture::FBands::Contains(INT Y) const
{
    for (INT i = 0; i < Num; i++)
        if (Y >= Rows[i][0] && Y < Rows[i][1])
            return 1;
    return 0;
}

const FStrapPicture& StrapWarningPicture()
{
    static const FStrapPicture Picture{ "../straps/strap_43.int.tpl", FColor(32, 64, 160, 255), FColor(240, 240, 240, 255),
                                        { 3, { { 8, 12 }, { 20, 28 }, { 34, 38 } } } };
    return Picture;
}

const FStrapPicture& LegalNoticePicture()
{
    static const FStrapPicture Picture{ "../legal.tpl", FColor(0, 0, 0, 255), FColor(200, 200, 200, 255),
                                        { 2, { { 16, 20 }, { 26, 30 } } } };
    return Picture;
}

std::vector<std::string> StrapWarningPaths()
{
    // The screen asks for the picture of the console's language, which
    // the program knows by a code of its own: every language it can name
    // gets the same picture.
    std::vector<std::string> Paths = { StrapWarningPicture().Path };
    for (INT Code = 0; Code < 256; Code++)
    {
        const std::string Path = std::string("../straps/strap_43.") + LanguageForCode((BYTE)Code) + ".tpl";
        if (std::find(Paths.begin(), Paths.end(), Path) == Paths.end())
            Paths.push_back(Path);
    }
    return Paths;
}

UBOOL WriteStrapPictures(std::vector<FContentFile>& Written)
{
    const std::string Legal = TextureFile(LegalNoticePicture());
    const std::string Strap = TextureFile(StrapWarningPicture());
    std::vector<std::pair<std::string, const std::string*>> Files = { { LegalNoticePicture().Path, &Legal } };
    for (const std::string& Path : StrapWarningPaths())
        Files.push_back({ Path, &Strap });
    for (const auto& [Path, Bytes] : Files)
    {
        if (Bytes->empty() || !WriteContentBytes(Path, *Bytes))
            return 0;
        Written.push_back({ "", Path });
    }
    return 1;
}
