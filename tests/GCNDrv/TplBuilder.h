// Texture palette files built in memory for tests: big-endian, one texture
// with a palette.
#pragma once

#include <algorithm>
#include <vector>

#include "GCNDrv.h"
#include "gx/gx.h"
#include "tpl/tpl.h"

inline void Put32(std::vector<BYTE>& B, size_t At, DWORD V)
{
    if (B.size() < At + 4)
        B.resize(At + 4);
    B[At] = (BYTE)(V >> 24); B[At + 1] = (BYTE)(V >> 16); B[At + 2] = (BYTE)(V >> 8); B[At + 3] = (BYTE)V;
}
inline void Put16(std::vector<BYTE>& B, size_t At, WORD V)
{
    if (B.size() < At + 2)
        B.resize(At + 2);
    B[At] = (BYTE)(V >> 8); B[At + 1] = (BYTE)V;
}

// One texture of Width x Height (RGBA8 unless asked) with a palette: header
// at 0, descriptor at 12, texture header at 32, palette header at 80,
// texture data at 96 running to the end of the file, the palette's inside
// it at 112.
inline std::vector<BYTE> OneTexture(WORD Width, WORD Height, BYTE MinLOD = 0, BYTE MaxLOD = 0,
                                    DWORD Format = GX_TF_RGBA8)
{
    const DWORD Image = GXGetTexBufferSize(Width, Height, Format, TPLHasMipmaps(MinLOD, MaxLOD), MaxLOD);
    std::vector<BYTE> B(96 + std::max<size_t>(Image, 32), 0);
    Put32(B, 0, TPL_VERSION);
    Put32(B, 4, 1);
    Put32(B, 8, 12);
    Put32(B, 12, 32);
    Put32(B, 16, 80);
    Put16(B, 32, Height);
    Put16(B, 34, Width);
    Put32(B, 36, Format);
    Put32(B, 40, 96);           // data
    Put32(B, 44, 0);            // wrap S and T in the file: not used
    Put32(B, 48, 0);
    Put32(B, 52, GX_LINEAR);
    Put32(B, 56, GX_LINEAR);
    B[64] = 1;                  // edge LOD
    B[65] = MinLOD;
    B[66] = MaxLOD;
    Put16(B, 80, 16);
    Put32(B, 84, 5);
    Put32(B, 88, 112);
    for (size_t i = 96; i < B.size(); i++)
        B[i] = (BYTE)i;
    return B;
}
