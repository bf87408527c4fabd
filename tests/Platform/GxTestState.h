// What the GPU stand-in's tests share: colours compared and shown, and the
// state most of their draws start from.
#pragma once

#include "gx/gx.h"
#include "gx/gx_test.h"

#include <cstddef>
#include <string>

namespace GxTests
{
inline bool Same(GXColor A, GXColor B) { return A.r == B.r && A.g == B.g && A.b == B.b && A.a == B.a; }

inline std::string Text(GXColor C)
{
    return "(" + std::to_string(C.r) + ", " + std::to_string(C.g) + ", " + std::to_string(C.b) + ", " +
           std::to_string(C.a) + ")";
}

// The pixels whose colour or depth differ between two pictures of one size.
inline size_t PixelsApart(const GXTestBuffer& A, const GXTestBuffer& B)
{
    size_t Differ = 0;
    for (size_t i = 0; i < A.Color.size(); i++)
        Differ += !Same(A.Color[i], B.Color[i]) || A.Depth[i] != B.Depth[i];
    return Differ;
}

// Over a reset GPU: pixel coordinates (x right, y down, eye depth 0..-1000),
// one unlit channel of the vertex colour passed on by one stage, positions
// and colours given directly, no culling. Without bSetChannel the colour
// channel stays as the GPU starts.
inline void UnlitVertexColour(bool bSetChannel = true)
{
    GXTestReset();
    Mtx44 Projection;
    C_MTXOrtho(Projection, 0.f, 480.f, 0.f, 640.f, 0.f, 1000.f);
    GXSetProjection(Projection, GX_ORTHOGRAPHIC);
    Mtx Identity;
    PSMTXIdentity(Identity);
    GXLoadPosMtxImm(Identity, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
    GXSetNumChans(1);
    if (bSetChannel)
        GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
    GXSetNumTexGens(0);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetCullMode(GX_CULL_NONE);
}
}

#define EXPECT_COLOR(Actual, Expected) \
    EXPECT_TRUE(GxTests::Same(Actual, Expected)) << GxTests::Text(Actual) << " is not " << GxTests::Text(Expected)
