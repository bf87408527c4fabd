/*=============================================================================
    GCN2D.cpp: the 2D screens' frame and vertex set-up.
=============================================================================*/
#include "GCNDrv.h"
#include "GCN2D.h"
#include "gx/gx.h"
#include "mtx/mtx.h"

// Sets the graphics processor up for flat 2D drawing in pixels, with y growing downward and y = 0
// landing on row Top. Depth testing is off, so later quads cover earlier ones. Callers pair this
// with the vertex layout and vertex colour set-up below.
void GCN2DFrame(FLOAT Top, FLOAT Width, FLOAT Height)
{
    Mtx Identity;
    PSMTXIdentity(Identity);
    GXLoadPosMtxImm(Identity, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
    GXSetViewport(0.0f, Top, Width, Height, 0.0f, 1.0f);
    GXSetScissor(0, (uint32_t)Top, (uint32_t)Width, (uint32_t)Height);
    Mtx44 Projection;
    C_MTXOrtho(Projection, 0.0f, Height, 0.0f, Width, 0.0f, 255.0f);
    GXSetProjection(Projection, GX_ORTHOGRAPHIC);
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    GXSetCullMode(GX_CULL_NONE);
    GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
}

void GCN2DVertices(INT PosCount, INT Type, BYTE PosFrac)
{
    // Attributes left enabled by earlier drawing would otherwise be expected in each vertex.
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    // For integer types PosFrac is the number of fraction bits: with 4, a position of 24 means 1.5
    // pixels. Texture coordinates have none.
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, (GXCompCnt)PosCount, (GXCompType)Type, PosFrac);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, (GXCompType)Type, 0);
}

void GCN2DVertexColour()
{
    GXSetNumChans(1);
    // With lighting off, the vertex colour passes through unchanged.
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
}
