/*=============================================================================
    GCN2D.h: the GPU set-up the 2D screens share: the console-requirement
    screens, the ROM font and the loading screen draw flat quads in pixels
    of an orthographic frame, coloured by their vertices.

    Each call sets only what it names; blending, combiner stages and
    textures are the caller's.
=============================================================================*/
#pragma once

#include "Core.h"

// A frame of Width x Height pixels whose top row is at Top on the video:
// identity position matrix, orthographic projection, no depth test, no
// culling, every pixel passes the alpha test.
void GCN2DFrame(FLOAT Top, FLOAT Width, FLOAT Height);

// Direct vertices in GX_VTXFMT0: a position of PosCount components of
// Type (PosFrac fraction bits), an RGBA colour and a texture coordinate
// of Type. PosCount is a GXCompCnt and Type a GXCompType, passed as
// integers so that this header does not carry the GPU library to its users.
void GCN2DVertices(INT PosCount, INT Type, BYTE PosFrac);
// One colour channel, straight from the vertices, unlit.
void GCN2DVertexColour();
