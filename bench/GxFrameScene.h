// The GPU stand-in's benchmark scene, 640 x 448: a textured background, a
// perspective grid of lit, textured, depth-tested triangles and 200 blended
// sprites, over a texture the caller gives. Shared by the benchmark and the
// test that holds the fast fill to the reference fill over it.
#pragma once

#include "gx/gx.h"

namespace GxFrameScene
{
    inline void CommonState(GXTexObj& Tex)
    {
        GXSetViewport(0, 0, 640, 448, 0, 1);
        GXSetScissor(0, 0, 640, 448);
        GXSetDispCopySrc(0, 0, 640, 448);
        GXLoadTexObj(&Tex, GX_TEXMAP0);
        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
        GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
        GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
        GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
        GXSetNumChans(1);
        GXSetNumTexGens(1);
        GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
        GXSetNumTevStages(1);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
        GXSetCullMode(GX_CULL_NONE);
    }

    inline void Vertex(float X, float Y, float Z, float S, float T, GXColor C)
    {
        GXPosition3f32(X, Y, Z);
        GXNormal3f32(0.f, 0.f, 1.f);
        GXColor4u8(C.r, C.g, C.b, C.a);
        GXTexCoord2f32(S, T);
    }

    inline void PixelSpace()
    {
        Mtx44 Ortho;
        C_MTXOrtho(Ortho, 0.f, 448.f, 0.f, 640.f, 0.f, 1000.f);
        GXSetProjection(Ortho, GX_ORTHOGRAPHIC);
        Mtx Identity;
        PSMTXIdentity(Identity);
        GXLoadPosMtxImm(Identity, GX_PNMTX0);
        GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
    }

    inline void Scene()
    {
        const GXColor White{ 255, 255, 255, 255 };
        // The background, far away, every pixel.
        PixelSpace();
        GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        Vertex(0, 0, -999, 0, 0, White);
        Vertex(640, 0, -999, 2, 0, White);
        Vertex(640, 448, -999, 2, 2, White);
        Vertex(0, 448, -999, 0, 2, White);
        GXEnd();

        // A lit floor grid in perspective, 32 x 32 cells as strips.
        Mtx44 Perspective;
        C_MTXPerspective(Perspective, 60.f, 640.f / 448.f, 1.f, 500.f);
        GXSetProjection(Perspective, GX_PERSPECTIVE);
        GXLightObj Light{};
        GXInitLightColor(&Light, White);
        GXInitLightPos(&Light, 0.f, 50.f, -20.f);
        GXInitLightAttn(&Light, 1, 0, 0, 1, 0.001f, 0);
        GXLoadLightObjImm(&Light, GX_LIGHT0);
        GXSetChanAmbColor(GX_COLOR0A0, GXColor{ 40, 40, 40, 255 });
        GXSetChanCtrl(GX_COLOR0A0, GX_TRUE, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT0, GX_DF_CLAMP, GX_AF_SPOT);
        for (int Row = 0; Row < 32; Row++)
        {
            GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, 66);
            for (int Col = 0; Col <= 32; Col++)
                for (int Side = 0; Side < 2; Side++)
                {
                    const float X = -40.f + 2.5f * Col, Z = -5.f - 4.f * (Row + Side);
                    Vertex(X, -8.f, Z, Col / 8.f, (Row + Side) / 8.f, White);
                }
            GXEnd();
        }

        // 200 blended sprites of 48 x 48 pixels.
        PixelSpace();
        GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
        for (int i = 0; i < 200; i++)
        {
            const float X = (float)((i * 97) % 592), Y = (float)((i * 61) % 400), Z = -1.f - (float)(i % 50);
            const GXColor C{ (uint8_t)(i * 5), 200, (uint8_t)(255 - i), 160 };
            GXBegin(GX_QUADS, GX_VTXFMT0, 4);
            Vertex(X, Y, Z, 0, 0, C);
            Vertex(X + 48, Y, Z, 1, 0, C);
            Vertex(X + 48, Y + 48, Z, 1, 1, C);
            Vertex(X, Y + 48, Z, 0, 1, C);
            GXEnd();
        }
    }
}
